#pragma once
// The loyalty rule engine's exported calls. Every buffer belongs to the
// caller; texts are CP949. Each call returns 0 or a negative public error
// code (VT_GetLastError returns the recorded code).

#ifdef __cplusplus
extern "C" {
#endif

// Buffer sizes the callers provide.
#define VT_COUNT_TEXT_ROOM 11     /* pcp_SucCampainCnt, pcp_FailCampainCnt, pcp_FileCnt, ... */
#define VT_RULE_NAMES_DEFAULT 810 /* pcp_SucRuleNames unless VT_SetConfigData type 5 says more */
#define VT_FILE_LIST_ROOM 5401    /* pcp_FileList of VT_GetRuleFileList */
#define VT_LOAD_RULE_ID_LIST_ROOM 1851 /* pcp_List of VT_GetLoadRuleIdList */
#define VT_LAST_ERROR_FUNC_ROOM 41
#define VT_LAST_ERROR_MSG_ROOM 256
#define VT_VERSION_ROOM 8 /* no terminator is written */
#define VT_ADD_MSG_ROOM 51
#define VT_PRINT_MSG_ROOM 5097
#define VT_DISPLAY_MSG_ROOM 228

int VT_SetConfigData(void* ignored, const char* pcp_Data, int ip_Len, int ip_Type);
int VT_Load(int ip_Type, int ip_ResIdLen, const char* pcp_ResId, int ip_FilePathLen,
            const char* pcp_FilePath, char* pcp_SucCampainCnt, char* pcp_FailCampainCnt,
            int ip_StoreNameLen, const char* pcp_StoreName, const char* pcp_DllName,
            char* pcp_SucRuleNames);
int VT_GetRuleFileList(int ip_FilePathLen, const char* pcp_FilePath, char* pcp_FileCnt,
                       char* pcp_FileListLen, char* pcp_FileList);
int VT_GetLoadRuleIdList(char* pcp_List);
int VT_GetVersion(char* pcp_VersionLen, char* pcp_Version);
int VT_GetLastError(char* pcp_Func, char* pcp_Msg, int* pi_Code);

int VT_ProcBefore(int ip_ApprovalPrice, const char* pcp_CouponNum, int ip_InTransType,
                  int ip_Unused, char* pcp_OutAddMsgLen, char* pcp_OutAddMsg,
                  char* pcp_OutErrMsgLen, char* pcp_OutErrMsg, int ip_Unused2, int ip_Unused3,
                  char* pcp_Spare);
int VT_ProcDecide(int ip_ApprovalPrice, int ip_TransType, int ip_IcType, const char* pucp_AddAmount,
                  char* pucp_AfterProcFlag, char* pucp_RecordNum, char* pucp_PrintMsgLen,
                  char* pcp_PrintMsg, int ip_DiscountPrice);
int VT_ProcAfter(int ip_TransType, int ip_IcType, int ip_RecordNum, const char* pcp_CardNum);
int VT_ProcTran(int ip_TransType, const char* pcp_InCouponNum, const char* pcp_InTransNum,
                const char* pcp_InTransDate, char* pcp_OutAddMsg);
int VT_GetCouponList(int ip_SearchType, int ip_IcType, int ip_Len, const char* pcp_AddAmount,
                     char* pcp_DisplayMsgLen, char* pcp_DisplayMsg, char* pcp_CouponCnt);
int VT_SetPreviewRuleData(char* pcp_ErrText, const char* pcp_Value, int ip_Size, int ip_Tag);
int VT_GetPreviewReceipt(const char* pcp_Unused, const char* pcp_Kinds, int ip_TrnsAcmlCnt,
                         int ip_TrnsAcmlAmt, int ip_DiscountPrice, const char* pcp_CouponNum,
                         int ip_LogOn);

#ifdef __cplusplus
}
#endif
