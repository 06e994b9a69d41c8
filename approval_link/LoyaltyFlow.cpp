// The loyalty approval export. Its approvals ("RA") are never cancelled
// automatically; the log keeps the reply so the cashier can find them.
#include "approval_link/FamilyFlows.h"
#include "approval_link/Flow.h"
#include "approval_link/LoyaltyRequest.h"
#include "approval_link/Texts.h"

namespace draskel::flows {

namespace {

// The values are positional and must follow the member order of FamilySpec. The closing -2 is what
// a failed exchange returns, while a refused argument, failed build or failed connect gives -1.
const FamilySpec kRoyal{text::kLabelAuth,
                        kRoyalRequestLen,
                        kRoyalReplyLen,
                        CheckTradeType | CheckTerminalId | CheckTrack,
                        Dump::None,
                        &kCancelApprovalSign,
                        -2};

}  // namespace

// pReply needs 690 bytes, and after a failed exchange all of them are zeroed.
int RoYalAuthRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strTrackData, const char* strSwipe,
                     const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                     const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                     const char* strRoyalNo, const char* strSignFlag, const char* strPadData,
                     const char* strSignLen, const char* pSignData, const char* strRoyalFlag,
                     const char* strRoyalKind, const char* strRoyalData, int nCryptFlag) {
    CardArgs a{strTrdType,  strTermID, strMchData, strTrackData, strSwipe,  strMonth,
               strTradeAmt, strSvcAmt, strTaxAmt,  strAuNo,      strAuDate, nCryptFlag};
    // The inner braces fill the SignatureArgs member, so flag, pad data, length and data must keep
    // this order.
    RoyalArgs x{strRoyalNo,
                {strSignFlag, strPadData, strSignLen, pSignData},
                strRoyalFlag,
                strRoyalKind,
                strRoyalData};
    VanLink& link = DraskelApp::instance().mainLink();
    // The empty dumper is never called under Dump::None. Capturing by reference works because
    // RunFlow calls the builder before it returns.
    return RunFlow(link, kRoyal, pReply, {strTrdType, strTermID, strTrackData}, {},
                   [&](Record& r) { return BuildRoYalAuthRequest(link.message(), r, a, x); });
}

}  // namespace draskel::flows
