// The card approval exports: the 324-byte card request and its variants.
#include <cstring>
#include <vector>

#include "approval_link/CardRequests.h"
#include "approval_link/FamilyFlows.h"
#include "approval_link/Flow.h"
#include "approval_link/Texts.h"

namespace draskel::flows {

namespace {

// Serves CUPRequest as well. The -3 for a failed exchange is turned into -2 by AuthRequest and
// AuthRequestOn, while AuthRequestN and CUPRequest pass it on.
const FamilySpec kAuthN{text::kLabelAuth,
                        kCardRequestLen,
                        kCardReplyLen,
                        CheckTradeType | CheckTerminalId | CheckTrack,
                        Dump::BeforeChecks,
                        &kCancelApproval,
                        -3};
// The reply is 390 bytes, 23 more than the plain card reply, so a buffer sized for AuthRequest is
// too small here. The cancellation is still the plain card one.
const FamilySpec kAuthQzt{text::kLabelAuth,
                          kCardRequestLen,
                          kQztReplyLen,
                          CheckTradeType | CheckTerminalId | CheckTrack,
                          Dump::AfterChecks,
                          &kCancelApproval,
                          -3};
// Dump::None goes with the empty dump function that AuthRequest3 hands to RunFlow; another mode
// here needs a real function there. The request length has to stay equal to the 2506 in
// kCancelApprovalLong, because the cancellation is made from a copy of that many bytes.
const FamilySpec kAuth3{text::kLabelAuth,
                        kAuth3RequestLen,
                        kCardReplyLen,
                        CheckTradeType | CheckTerminalId | CheckTrack,
                        Dump::None,
                        &kCancelApprovalLong,
                        -2};
// 1431 bytes is also the request length in kCancelApprovalSign, whose family picks the cancel type
// from the one sent: D7 gives D8, SA gives SC.
const FamilySpec kAuthDesc{text::kLabelAuth,
                           kAuthDescRequestLen,
                           kCardReplyLen,
                           CheckTradeType | CheckTerminalId | CheckTrack,
                           Dump::None,
                           &kCancelApprovalSign,
                           -2};

// The exports here share this one link, which is a reason why calls must not overlap.
// AuthRequestOn is the exception and takes its link from the caller.
VanLink& mainLink() {
    return DraskelApp::instance().mainLink();
}

// The dump of the card header arguments; pass is logged (as '*') only where
// the family has it. The approval date is logged under the number's label.
void dumpCardHeader(VanLog& log, const CardArgs& a, const char* pass, bool hasPass) {
    DumpText(log, "strTrdType  : { %*s }", a.tradeType);
    DumpText(log, "strTermID   : { %*s }", a.termId);
    DumpText(log, "strMchData  : { %*s }", a.merchant);
    // Card data, like pass below, has to go through DumpHidden. DumpText is for values that may be
    // read in the log.
    DumpHidden(log, "strTrackData: { %*s }", a.track);
    DumpText(log, "strSwipe    : { %*s }", a.swipe);
    DumpText(log, "strMonth    : { %*s }", a.month);
    DumpText(log, "strTradeAmt : { %*s }", a.amount);
    DumpText(log, "strSvcAmt   : { %*s }", a.svc);
    DumpText(log, "strTaxAmt   : { %*s }", a.tax);
    DumpText(log, "strAuNo     : { %*s }", a.auNo);
    DumpText(log, "strAuNo     : { %*s }", a.auDate);
    // hasPass decides and not the pointer, so a CUP call with a null pass still reaches this line.
    if (hasPass) DumpHidden(log, "pPass       : { %*s }", pass);
    DumpNumber(log, "nCryptFlag  : { %*d }", a.cryptFlag);
}

// Picks out the arguments that the CheckTradeType, CheckTerminalId and CheckTrack bits are about.
// The order has to match the fields of CheckedArgs.
CheckedArgs checked(const CardArgs& a) {
    return {a.tradeType, a.termId, a.track};
}

// The plain card approval on any link, before -3 is folded into -2.
int authOn(VanLink& link, char* pReply, const CardArgs& a) {
    // The lambdas hold references to link and a, which belong to the caller, so they have to run
    // before this function returns. The builder takes its message state from the same link that is
    // handed to RunFlow.
    return RunFlow(
        link, kAuthN, pReply, checked(a),
        [&](VanLog& log) { dumpCardHeader(log, a, nullptr, false); },
        [&](Record& r) { return BuildAuthRequest(link.message(), r, a); });
}

}  // namespace

// Returns the result unfolded, so the caller can tell a failed exchange (-3) from a time-out (-2).
int AuthRequestN(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 int nCryptFlag) {
    // Filled by position: the first eleven members are all const char*, so a swapped pair would
    // compile and end up in the wrong field of the record.
    CardArgs a{strTrdType,  strTermID, strMchData, strTrackData, strSwipe,  strMonth,
               strTradeAmt, strSvcAmt, strTaxAmt,  strAuNo,      strAuDate, nCryptFlag};
    return authOn(mainLink(), pReply, a);
}

// The same approval on a link chosen by the caller. The company code and encryptor then come from
// that link's message object and not from the main link's.
int AuthRequestOn(VanLink& link, char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  int nCryptFlag) {
    CardArgs a{strTrdType,  strTermID, strMchData, strTrackData, strSwipe,  strMonth,
               strTradeAmt, strSvcAmt, strTaxAmt,  strAuNo,      strAuDate, nCryptFlag};
    int r = authOn(link, pReply, a);
    // After this, -2 can mean either a time-out or a failed exchange. 0 and -1 pass through
    // unchanged.
    return r == -3 ? -2 : r;
}

int AuthRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, int nCryptFlag) {
    // Going through AuthRequestN keeps the link, checks, dump and cancellation the same; only the
    // return code differs.
    int r =
        AuthRequestN(pReply, strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth,
                     strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
    return r == -3 ? -2 : r;
}

int AuthRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 int nCryptFlag) {
    // The reply passes through a zeroed area of its own and is always copied over.
    std::vector<char> area(kCardReplyLen, 0);
    int r =
        AuthRequest(area.data(), strTrdType, strTermID, strMchData, strTrackData, strSwipe,
                    strMonth, strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate, nCryptFlag);
    // Copies all 367 bytes whatever r is, so after a failure the caller's old contents are gone,
    // replaced by zeros where nothing was written. A null pReply skips only this copy; the request
    // itself has still been run.
    if (pReply) std::memcpy(pReply, area.data(), area.size());
    return r;
}

// strArg1 goes to the builder alone, which zero-fills it into 9 characters at 308. It does not
// appear in the dump.
int AuthQZTRequest(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, int nCryptFlag) {
    CardArgs a{strTrdType,  strTermID, strMchData, strTrackData, strSwipe,  strMonth,
               strTradeAmt, strSvcAmt, strTaxAmt,  strAuNo,      strAuDate, nCryptFlag};
    VanLink& link = mainLink();
    return RunFlow(
        link, kAuthQzt, pReply, checked(a),
        [&](VanLog& log) { dumpCardHeader(log, a, nullptr, false); },
        [&](Record& r) { return BuildAuthQZTRequest(link.message(), r, a, strArg1); });
}

int AuthRequest3(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 const char* strArg1, const char* strArg2, const char* pPass, const char* strArg3,
                 const char* strArg4, const char* strArg5, const char* strSignFlag,
                 const char* strSignLen, const char* pSignData, int nCryptFlag) {
    CardArgs a{strTrdType,  strTermID, strMchData, strTrackData, strSwipe,  strMonth,
               strTradeAmt, strSvcAmt, strTaxAmt,  strAuNo,      strAuDate, nCryptFlag};
    // pPass stands between strArg2 and strArg3 both in the export and in Auth3Args, so the order
    // here is not a slip. The nullptr is padData, for which this layout has no field.
    Auth3Args x{strArg1,
                strArg2,
                pPass,
                strArg3,
                strArg4,
                strArg5,
                {strSignFlag, nullptr, strSignLen, pSignData}};
    VanLink& link = mainLink();
    return RunFlow(link, kAuth3, pReply, checked(a), {},
                   [&](Record& r) { return BuildAuthRequest3(link.message(), r, a, x); });
}

int AuthDescRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* strSwipe,
                    const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                    const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                    const char* strSignFlag, const char* strPadData, const char* strSignLen,
                    const char* pSignData, int nCryptFlag) {
    CardArgs a{strTrdType,  strTermID, strMchData, strTrackData, strSwipe,  strMonth,
               strTradeAmt, strSvcAmt, strTaxAmt,  strAuNo,      strAuDate, nCryptFlag};
    // Pad data is part of this record: 16 characters at 323, ahead of the signature flag at 339.
    SignatureArgs s{strSignFlag, strPadData, strSignLen, pSignData};
    VanLink& link = mainLink();
    return RunFlow(link, kAuthDesc, pReply, checked(a), {},
                   [&](Record& r) { return BuildAuthDescRequest(link.message(), r, a, s); });
}

// pPass is used twice, hidden in the dump and as the protected 16-character field at 143. Because
// the spec is kAuthN and nothing is folded, a failed exchange returns -3.
int CUPRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
               const char* strTrackData, const char* strSwipe, const char* strMonth,
               const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
               const char* strAuNo, const char* strAuDate, const char* pPass, int nCryptFlag) {
    CardArgs a{strTrdType,  strTermID, strMchData, strTrackData, strSwipe,  strMonth,
               strTradeAmt, strSvcAmt, strTaxAmt,  strAuNo,      strAuDate, nCryptFlag};
    VanLink& link = mainLink();
    // Same lengths, checks and cancellation as the plain card approval.
    return RunFlow(
        link, kAuthN, pReply, checked(a), [&](VanLog& log) { dumpCardHeader(log, a, pPass, true); },
        [&](Record& r) { return BuildCUPRequest(link.message(), r, a, pPass); });
}

}  // namespace draskel::flows
