/*
 * Declares the functions that run one request of a family each and return an int result. In
 * OtherFlows.cpp most of them pair a fixed FamilySpec with a builder and let RunFlow check, build
 * and exchange on a link. Families with variants take a bool or a number that selects among rows
 * and builders. CashBillRequest and BillRequest have two forms, of which the plain one forwards to
 * the other with the main link. The two rule requests take a separate path and return -1 for a
 * null reply area.
 */
#pragma once
// The flows of the request exports built in this folder. The main-link
// exports call the plain forms; the partner adapters run the same flows on
// their own links through the VanLink forms.
namespace draskel {
// A forward declaration is enough, as the link is only passed by reference here.
class VanLink;
}

namespace draskel::flows {

// Trade type, terminal ID and track are the arguments the flow checks. The four families after
// this one start with the same parameters in the same order.
int PhoneRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate, int nCryptFlag);
// Same parameters as PhoneRequest, but its row names no cancellation function.
int CAVVRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, int nCryptFlag);
// The family argument comes after strAuDate and before nCryptFlag.
int PayBackRequest(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, int nCryptFlag);
// The three family arguments reach the builder without passing the flow's checks.
int QZCertAuthRequest(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strTrackData, const char* strSwipe,
                      const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                      const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                      const char* strArg1, const char* strArg2, const char* strArg3,
                      int nCryptFlag);
// Two family arguments follow the card fields; like those of the other families they are not
// checked by the flow.
int SwitchRequest(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  const char* strArg1, const char* strArg2, int nCryptFlag);
// args[0..7]: family arguments 1-8.
int AuthTRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* const args[8],
                 int nCryptFlag);
// args: 7 (PointRequest) or 12 (PointRequest2) family arguments.
int PointRequest(char* pReply, bool second, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* const* args,
                 int nCryptFlag);
// args has to point to six entries; the size in the declaration is documentation and not a check.
int DebitRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* const args[6],
                 int nCryptFlag);

// The cash-receipt families; which one is the variant's number (1-4).
struct CashBillCall {
    // Every pointer starts as null, so a caller sets just the fields its variant uses. The struct
    // owns none of the strings; they must stay valid until CashBillRequest returns.
    const char* strTrdType = nullptr;
    const char* strTermID = nullptr;
    const char* strMchData = nullptr;
    // One of the three checked fields, with strTrdType and strTermID. The argument dump logs it
    // through DumpHidden.
    const char* strTrackData = nullptr;
    const char* strTradeAmt = nullptr;
    const char* strSvcAmt = nullptr;
    const char* strTaxAmt = nullptr;
    const char* strInsYn = nullptr;
    const char* strSwipe = nullptr;
    const char* strAuNo = nullptr;        // 4 only
    const char* strAuDate = nullptr;      // 4 only
    const char* strCancelCode = nullptr;  // 4 only
    // Handed to the builder for variant 3 without a test for null, so that caller has to set it.
    const char* const* extra = nullptr;   // 3 only: family arguments 1-5
    // Goes to the builder of whichever variant runs, and to the log for all but 3.
    int nCryptFlag = 0;
};
// Numbers other than 2, 3 and 4 run as variant 1. For variant 2, a non-null pReply always receives
// 192 bytes, even when the flow fails.
int CashBillRequest(VanLink& link, int which, char* pReply, const CashBillCall& c);
// Calls the form above with the main link.
int CashBillRequest(int which, char* pReply, const CashBillCall& c);

// The terminal ID is the only argument checked, as there is no trade type or track.
int BillRequest(VanLink& link, char* pReply, const char* strTermID, const char* strMchData,
                const char* strChkType, const char* strChkNoHead, const char* strChkNoTail,
                const char* strChkKind, const char* strChkAmt, const char* strIssueDate,
                const char* strChkExtra);
// Calls the form above with the main link.
int BillRequest(char* pReply, const char* strTermID, const char* strMchData, const char* strChkType,
                const char* strChkNoHead, const char* strChkNoTail, const char* strChkKind,
                const char* strChkAmt, const char* strIssueDate, const char* strChkExtra);

// Takes no track and no crypt flag; trade type and terminal ID are checked.
int DownLoadRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strDownCode, const char* strSerialNo,
                    const char* strBizNo);
// args must point to five entries. Like DownLoadRequest it has no track.
int DongleLogRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* const args[5]);
// The track is required by the checks here, although no amount or approval fields go with it.
int ChkCardBl(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
              const char* strTrackData, int nCryptFlag);
// args: family arguments 1-5 (ChkTradeRequest) or 1-6 (ChkTradeRequest2).
int ChkTradeRequest(char* pReply, bool second, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* const* args,
                    int nCryptFlag);
// Has no trade type parameter, and the track stands between the second and third family arguments.
// Its row allows a reply of up to 6988 bytes.
int ChkTradeRequest3(char* pReply, const char* strTermID, const char* strMchData,
                     const char* strArg1, const char* strArg2, const char* strTrackData,
                     const char* strArg3, int nCryptFlag);
// nCryptFlag is not last here: GoodCode and the fields after it follow. strAuNo and strAuDate go
// into the record only for trade type G2.
int UniMemberShipRequest(char* pReply, const char* strTrdType, const char* strTermID,
                         const char* strMchData, const char* strTrackData, const char* strSwipe,
                         const char* strTradeAmt, const char* strAuNo, const char* strAuDate,
                         int nCryptFlag, const char* GoodCode, int IsDongleUse,
                         const char* DongleComType, const char* MobileType, const char* CardType);
// args must point to nineteen entries.
int TaxiRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* const args[19]);
// Returns -1 at once when pReply is null.
int RoYalRuleRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strBizNo, const char* pDir);
// pLastFile is passed on unchanged; only pReply is tested for null.
int RoYalRuleRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strBizNo, const char* pDir,
                      char* pLastFile);

}  // namespace draskel::flows
