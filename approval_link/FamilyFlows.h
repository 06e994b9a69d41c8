/*
 * Declares the entry points that run card and loyalty requests. Each takes the caller's reply
 * buffer and the request fields as separate texts, and returns an int status. RoYalAuthRequest
 * shows the path behind such a call: the texts are grouped into argument structs, the main link is
 * fetched, and RunFlow checks, builds and exchanges the record. No buffer size is passed, so
 * pReply must have room for the family's whole reply, 690 bytes in the loyalty case.
 */
#pragma once
// The request flows of the main link, one function per export, with the
// export's arguments. Each family lives in its own file.

namespace draskel {
// A forward declaration is enough, because VanLink appears here only as a reference parameter.
class VanLink;
}

namespace draskel::flows {

// CardFlows.cpp
// AuthRequest on any link: the card approval with its cancellation and -2.
int AuthRequestOn(VanLink& link, char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  int nCryptFlag);
// Same parameters in the same order as AuthRequestOn, minus the link.
int AuthRequestN(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag);
int AuthRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, int nCryptFlag);
// AuthRequestN, AuthRequest and this function have identical signatures, so the compiler accepts
// one where another was meant.
int AuthRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag);
// The extra text strArg1 sits between strAuDate and nCryptFlag. CUPRequest has the same parameter
// types, so a mix-up of the two also compiles.
int AuthQZTRequest(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, int nCryptFlag);
// The signature group here is flag, length, data, with no pad data. The extra texts are split
// around pPass: two before it and three after.
int AuthRequest3(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 const char* strArg1, const char* strArg2, const char* pPass, const char* strArg3,
                 const char* strArg4, const char* strArg5, const char* strSignFlag,
                 const char* strSignLen, const char* pSignData, int nCryptFlag);
// The signature group here is flag, pad data, length, data, the order RoYalAuthRequest also uses.
// Neighbouring texts share one type, so a swapped pair goes unnoticed at compile time.
int AuthDescRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* strSwipe,
                    const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                    const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                    const char* strSignFlag, const char* strPadData, const char* strSignLen,
                    const char* pSignData, int nCryptFlag);
// Extends the AuthRequest list with pPass, placed just before nCryptFlag.
int CUPRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
               const char* strTrackData, const char* strSwipe, const char* strMonth,
               const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
               const char* strAuNo, const char* strAuDate, const char* pPass, int nCryptFlag);

// LoyaltyFlow.cpp
int RoYalAuthRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strSwipe,
                     const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                     const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                     const char* strRoyalNo, const char* strSignFlag, const char* strPadData,
                     const char* strSignLen, const char* pSignData, const char* strRoyalFlag,
                     const char* strRoyalKind, const char* strRoyalData, int nCryptFlag);

}  // namespace draskel::flows
