#pragma once
// The three calls both terminal libraries offer. The rule engine looks up
// the first two by name; a terminal program calls VT_EXT_IcInit once before
// any chip-card command (Vantri_EXT only; Vantri_TIME answers 0).

#ifdef __cplusplus
extern "C" {
#endif

#define VT_EXT_MAX_COMMAND 400
#define VT_EXT_MAX_RESPONSE 500
#define VT_EXT_LENGTH_TEXT_ROOM 11

// Local time as 14 digits YYYYMMDDhhmmss, no terminator; 0.
int VT_EXT_GetDateTime(char* pcp_DateTime);
// Sends a raw APDU to target 2 (security module) or any other (customer
// card); 0 with the response (data and status word) and its length as
// decimal text, or 1.
int VT_EXT_CmdApdu(int ip_Target, int ip_CmdLen, const unsigned char* pucp_Cmd, char* pcp_ResLen,
                   unsigned char* pucp_Res, int ip_CardType, const char* pcp_CmdKind);
// Connects the first two PC/SC readers: 0, or -1.
int VT_EXT_IcInit(void);

#ifdef __cplusplus
}
#endif
