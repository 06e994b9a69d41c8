// The flows of the request families built in this folder, on the common
// flow: checks, optional argument dump, build, exchange and, where the
// family moves money, the automatic cancellation.
#include "approval_link/families/OtherFlows.h"

#include <cstring>
#include <string_view>

#include "approval_link/CardRequests.h"
#include "approval_link/Flow.h"
#include "approval_link/Texts.h"
#include "approval_link/families/FamilyRequests.h"
#include "approval_link/families/RuleDownload.h"

namespace draskel::flows {
namespace {

// The checks combine as bits. kTI leaves out the track check for the download, dongle and taxi
// flows, which pass a null track to RunFlow.
constexpr unsigned kTIC = CheckTradeType | CheckTerminalId | CheckTrack;
constexpr unsigned kTI = CheckTradeType | CheckTerminalId;
// Room for the largest record-counted reply the receive area holds.
constexpr std::size_t kCountedCapacity = 120 + 68 * 101;

// Each row gives a label, request length, reply size and checks by position, then optional
// settings that take their defaults where the row ends early. The functions below choose a row and
// add the arguments and a builder; RunFlow does the rest.
const FamilySpec kPhone{text::kLabelPhone, fam::kPhoneLen, 367, kTIC, Dump::None, &kCancelPhone};
// Takes the same card arguments and reply size as kPhone, but the row stops after the checks and
// so names no cancellation function.
const FamilySpec kCavv{text::kLabelCavv, fam::kCavvLen, 367, kTIC};
// The -3 stands where kAuthT and the cash rows spell out 0. kMember uses -3 as well, and kQzCert
// uses -2, so the value belongs to the family and should not be copied from a neighbouring row.
const FamilySpec kPayBack{text::kLabelAuth, fam::kPayBackLen, 575, kTIC,
                          Dump::None,       &kCancelPayBack,  -3};
const FamilySpec kQzCert{text::kLabelAuth, fam::kQzCertLen,       402, kTIC,
                         Dump::None,       &kCancelCertification, -2};
const FamilySpec kSwitch{text::kLabelSwitch, fam::kSwitchLen, 570, kTIC,
                         Dump::None,         &kCancelSwitch};
// The initializer is positional, so 0, false and true have to be spelled out here just to reach
// the EotText setting behind them.
const FamilySpec kAuthT{
    text::kLabelAuthT,    fam::kAuthTLen, 367, kTIC, Dump::None, &kCancelApproval, 0, false, true,
    EotText::WithoutBlank};
// PointRequest chooses between this row and kPoint2. They share label, reply size and checks but
// have their own request length and cancellation function.
const FamilySpec kPoint{text::kLabelPoint, fam::kPointLen, 233, kTIC, Dump::None, &kCancelPoint};
const FamilySpec kPoint2{text::kLabelPoint, fam::kPoint2Len, 233, kTIC, Dump::None, &kCancelPoint2};
const FamilySpec kDebit{text::kLabelDebit, fam::kDebitLen, 229, kTIC, Dump::None, &kCancelDebit};
// Serves cash variants 1, 2 and 4. The reply size of 192 is repeated as the size of the local area
// in CashBillRequest, so the two have to change together. Dump::AfterChecks goes with the dump
// function passed there.
const FamilySpec kCash{text::kLabelCash,
                       fam::kCashLen,
                       192,
                       kTIC,
                       Dump::AfterChecks,
                       &kCancelCashBill,
                       0,
                       true,
                       true,
                       EotText::WithoutBlank,
                       text::kCashReplyReceived};
// Variant 3 has its own request length and cancellation function and asks for no dump, which is
// why CashBillRequest gives RunFlow an empty dump for it.
const FamilySpec kCash3{text::kLabelCash,
                        fam::kCash3Len,
                        192,
                        kTIC,
                        Dump::None,
                        &kCancelCashBill3,
                        0,
                        false,
                        true,
                        EotText::WithoutBlank,
                        text::kCashReplyReceived};
// Only the terminal ID is checked, because BillRequest has neither a trade type nor a track and
// passes null for both.
const FamilySpec kBill{text::kLabelBill, fam::kBillLen, 175, CheckTerminalId};
const FamilySpec kDownLoad{text::kLabelDownload, fam::kDownLoadLen, 595, kTI};
const FamilySpec kDongle{text::kLabelDongle, fam::kDongleLen, 786, kTI};
const FamilySpec kBlackList{text::kLabelBlackList, fam::kChkCardBlLen, 106, kTIC};
const FamilySpec kTrade{text::kLabelHistory, fam::kChkTradeLen, 261, kTIC};
const FamilySpec kTrade2{text::kLabelHistory, fam::kChkTrade2Len, 263, kTIC};
// The trade type is not checked because ChkTradeRequest3 has none to pass. The reply size is 120 +
// 68 * 101 = 6988 bytes, where kTrade and kTrade2 have 261 and 263. This is the one row that sets
// the twelfth value, so every setting before it is written out.
const FamilySpec kTrade3{text::kLabelHistory,
                         fam::kChkTrade3Len,
                         kCountedCapacity,
                         CheckTerminalId | CheckTrack,
                         Dump::None,
                         nullptr,
                         0,
                         false,
                         true,
                         EotText::WithBlank,
                         nullptr,
                         true};
// Dump::AfterChecks goes with the dump function that UniMemberShipRequest passes; a row with
// Dump::None gets an empty one instead.
const FamilySpec kMember{text::kLabelAuth,  fam::kMemberLen,    270, kTIC,
                         Dump::AfterChecks, &kCancelMembership, -3};
// The ninth value is false here, while the other rows that spell it out have true. The null and
// the 0 before it are there to reach that position.
const FamilySpec kTaxi{
    text::kLabelHistory, fam::kTaxiLen, 274, kTI, Dump::None, nullptr, 0, false, false};

// The main-link flows call this once for RunFlow and again inside their builders, so both calls
// have to give the same link for a request to be built with the message of the link that sends it.
VanLink& mainLink() {
    return DraskelApp::instance().mainLink();
}

// All eleven parameters have the same type, so two swapped arguments still compile. The order has
// to match the members of fam::CardArgs as well as the callers below, with the approval number
// ahead of its date.
fam::CardArgs cardArgs(const char* trd, const char* term, const char* mch, const char* track,
                       const char* swipe, const char* month, const char* amt, const char* svc,
                       const char* tax, const char* auNo, const char* auDate) {
    return {trd, term, mch, track, swipe, month, amt, svc, tax, auNo, auDate};
}

// Shared by the five card-shaped families. Only the trade type, terminal ID and track are handed
// over for checking; the other fields reach nothing but the builder. The empty braces mean no dump
// function.
int runCard(const FamilySpec& family, char* reply, const fam::CardArgs& a, const Builder& build) {
    return RunFlow(mainLink(), family, reply, {a.trdType, a.termId, a.track}, {}, build);
}

// Compares only the first two characters, so "G2" and "G2X" both match. The length test comes
// first to keep a shorter text such as "G" from being indexed past its end.
bool isG2(const char* trd) {
    std::string_view t = argText(trd);
    return t.size() >= 2 && t[0] == 'G' && t[1] == '2';
}

}  // namespace

// Gathers the card fields once and uses them twice: runCard takes the checked ones from them, and
// the builder writes the record from them.
int PhoneRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* strSwipe,
                 const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                 const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                 int nCryptFlag) {
    fam::CardArgs a = cardArgs(strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth,
                               strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate);
    // The builder captures a and nCryptFlag by reference, so it may run only while this call is
    // active. The same holds for the builders of the other flows.
    return runCard(kPhone, pReply, a, [&](Record& r) {
        return fam::BuildPhoneRequest(r, mainLink().message(), a, nCryptFlag);
    });
}

// Follows the same path as PhoneRequest with its own row and builder. A change to the parameter
// order has to be made in cardArgs and in all five callers.
int CAVVRequest(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
                const char* strTrackData, const char* strSwipe, const char* strMonth,
                const char* strTradeAmt, const char* strSvcAmt, const char* strTaxAmt,
                const char* strAuNo, const char* strAuDate, int nCryptFlag) {
    fam::CardArgs a = cardArgs(strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth,
                               strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate);
    return runCard(kCavv, pReply, a, [&](Record& r) {
        return fam::BuildCAVVRequest(r, mainLink().message(), a, nCryptFlag);
    });
}

// strArg1 is not part of CardArgs. It goes straight to the builder through the capture, so
// RunFlow's argument checks do not see it.
int PayBackRequest(char* pReply, const char* strTrdType, const char* strTermID,
                   const char* strMchData, const char* strTrackData, const char* strSwipe,
                   const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                   const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                   const char* strArg1, int nCryptFlag) {
    fam::CardArgs a = cardArgs(strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth,
                               strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate);
    return runCard(kPayBack, pReply, a, [&](Record& r) {
        return fam::BuildPayBackRequest(r, mainLink().message(), a, strArg1, nCryptFlag);
    });
}

// The three family arguments bypass CardArgs and are handed to the builder in the order given.
int QZCertAuthRequest(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strTrackData, const char* strSwipe,
                      const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                      const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                      const char* strArg1, const char* strArg2, const char* strArg3,
                      int nCryptFlag) {
    fam::CardArgs a = cardArgs(strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth,
                               strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate);
    return runCard(kQzCert, pReply, a, [&](Record& r) {
        return fam::BuildQZCertAuthRequest(r, mainLink().message(), a, strArg1, strArg2, strArg3,
                                           nCryptFlag);
    });
}

// Works like PayBackRequest, with two family arguments passed beside the card fields.
int SwitchRequest(char* pReply, const char* strTrdType, const char* strTermID,
                  const char* strMchData, const char* strTrackData, const char* strSwipe,
                  const char* strMonth, const char* strTradeAmt, const char* strSvcAmt,
                  const char* strTaxAmt, const char* strAuNo, const char* strAuDate,
                  const char* strArg1, const char* strArg2, int nCryptFlag) {
    fam::CardArgs a = cardArgs(strTrdType, strTermID, strMchData, strTrackData, strSwipe, strMonth,
                               strTradeAmt, strSvcAmt, strTaxAmt, strAuNo, strAuDate);
    return runCard(kSwitch, pReply, a, [&](Record& r) {
        return fam::BuildSwitchRequest(r, mainLink().message(), a, strArg1, strArg2, nCryptFlag);
    });
}

// Calls RunFlow directly, since the family's fields come as an array and not as CardArgs. The 8 in
// the parameter is not enforced by the language, so the caller must supply eight entries.
int AuthTRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* const args[8],
                 int nCryptFlag) {
    return RunFlow(mainLink(), kAuthT, pReply, {strTrdType, strTermID, strTrackData}, {},
                   [&](Record& r) {
                       return fam::BuildAuthTRequest(r, mainLink().message(), strTrdType, strTermID,
                                                     strMchData, strTrackData, args, nCryptFlag);
                   });
}

// second chooses the row and is also passed to the builder. Both uses must agree, because the row
// fixes the request length and the builder fills the record. args is a plain pointer because its
// entry count depends on second.
int PointRequest(char* pReply, bool second, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* const* args,
                 int nCryptFlag) {
    return RunFlow(mainLink(), second ? kPoint2 : kPoint, pReply,
                   {strTrdType, strTermID, strTrackData}, {}, [&](Record& r) {
                       return fam::BuildPointRequest(r, mainLink().message(), second, strTrdType,
                                                     strTermID, strMchData, strTrackData, args,
                                                     nCryptFlag);
                   });
}

// The array parameter is really a pointer, so the caller has to make sure that six entries exist;
// nothing here tests it.
int DebitRequest(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* strTrackData, const char* const args[6],
                 int nCryptFlag) {
    return RunFlow(mainLink(), kDebit, pReply, {strTrdType, strTermID, strTrackData}, {},
                   [&](Record& r) {
                       return fam::BuildDebitRequest(r, mainLink().message(), strTrdType, strTermID,
                                                     strMchData, strTrackData, args, nCryptFlag);
                   });
}

// Dispatches on which: 3 has its own row and builder, 4 has its own builder on the kCash row, and
// 2 uses the common builder but receives into a local area. Any other number runs like 1.
int CashBillRequest(VanLink& link, int which, char* pReply, const CashBillCall& c) {
    // Fields are assigned by name, so the member order of fam::CashArgs does not matter here.
    // extra and nCryptFlag stay outside and go to the builders separately.
    fam::CashArgs a;
    a.trdType = c.strTrdType;
    a.termId = c.strTermID;
    a.mchData = c.strMchData;
    a.track = c.strTrackData;
    a.tradeAmt = c.strTradeAmt;
    a.svcAmt = c.strSvcAmt;
    a.taxAmt = c.strTaxAmt;
    a.insYn = c.strInsYn;
    a.swipe = c.strSwipe;
    a.auNo = c.strAuNo;
    a.auDate = c.strAuDate;
    a.cancelCode = c.strCancelCode;
    // The track is the one field logged through DumpHidden; the other strings use DumpText. A new
    // field that holds card data belongs with the track. Variant 3 never receives this function.
    auto dump = [&](VanLog& log) {
        DumpText(log, "strTrdType  : { %*s }", c.strTrdType);
        DumpText(log, "strTermID   : { %*s }", c.strTermID);
        DumpText(log, "strMchData  : { %*s }", c.strMchData);
        DumpHidden(log, "strTrackData: { %*s }", c.strTrackData);
        DumpText(log, "strTradeAmt : { %*s }", c.strTradeAmt);
        DumpText(log, "strSvcAmt   : { %*s }", c.strSvcAmt);
        DumpText(log, "strTaxAmt   : { %*s }", c.strTaxAmt);
        DumpText(log, "strInsYn    : { %*s }", c.strInsYn);
        DumpText(log, "strSwipe    : { %*s }", c.strSwipe);
        DumpNumber(log, "nCryptFlag  : { %*d }", c.nCryptFlag);
    };
    // Takes the message from the link argument and not from mainLink(), so that a partner's
    // request is built with the message of the link it is sent on. c.extra is read for variant 3
    // only.
    auto build = [&](Record& r) {
        VanMessage& msg = link.message();
        if (which == 3) return fam::BuildCashBillRequest3(r, msg, a, c.extra, c.nCryptFlag);
        if (which == 4) return fam::BuildCashBillRequest4(r, msg, a, c.nCryptFlag);
        return fam::BuildCashBillRequest(r, msg, a, c.nCryptFlag);
    };
    // These three values feed the checks of both kCash and kCash3, which each ask for trade type,
    // terminal ID and track.
    CheckedArgs checked{c.strTrdType, c.strTermID, c.strTrackData};
    // Variant 3 leaves here with an empty dump, so the lines below deal with the kCash row only.
    if (which == 3) return RunFlow(link, kCash3, pReply, checked, {}, build);
    // Every variant but 2 lets RunFlow work on the caller's buffer directly.
    if (which != 2) return RunFlow(link, kCash, pReply, checked, dump, build);
    // The reply passes through a zeroed area that is always copied back whole.
    char area[192] = {};
    // The result does not decide whether the area is copied. After a failed flow the caller still
    // gets 192 bytes, zero wherever RunFlow wrote nothing, so a variant 2 buffer needs room for
    // all of them.
    int result = RunFlow(link, kCash, area, checked, dump, build);
    // RunFlow was given the local area, so a null pReply does not show up there; it has to be
    // tested before the copy.
    if (pReply) std::memcpy(pReply, area, sizeof area);
    return result;
}

// Same flow on the main link, for callers that have no link of their own.
int CashBillRequest(int which, char* pReply, const CashBillCall& c) {
    return CashBillRequest(mainLink(), which, pReply, c);
}

// The trade type and track slots are null because this request has neither; that works only as
// long as kBill asks for the terminal check alone.
int BillRequest(VanLink& link, char* pReply, const char* strTermID, const char* strMchData,
                const char* strChkType, const char* strChkNoHead, const char* strChkNoTail,
                const char* strChkKind, const char* strChkAmt, const char* strIssueDate,
                const char* strChkExtra) {
    // Filled by position from nine strings of one type, so this order has to follow the members of
    // fam::BillArgs.
    fam::BillArgs b{strTermID,  strMchData, strChkType,   strChkNoHead, strChkNoTail,
                    strChkKind, strChkAmt,  strIssueDate, strChkExtra};
    return RunFlow(link, kBill, pReply, {nullptr, strTermID, nullptr}, {},
                   [&](Record& r) { return fam::BuildBillRequest(r, link.message(), b); });
}

// Adds the main link and forwards the rest unchanged. The compiler tells the two forms apart by
// the first argument.
int BillRequest(char* pReply, const char* strTermID, const char* strMchData, const char* strChkType,
                const char* strChkNoHead, const char* strChkNoTail, const char* strChkKind,
                const char* strChkAmt, const char* strIssueDate, const char* strChkExtra) {
    return BillRequest(mainLink(), pReply, strTermID, strMchData, strChkType, strChkNoHead,
                       strChkNoTail, strChkKind, strChkAmt, strIssueDate, strChkExtra);
}

// There is no track in this request, so its slot is null and kDownLoad uses kTI. Adding the track
// check to that row would need a track parameter here.
int DownLoadRequest(char* pReply, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strDownCode, const char* strSerialNo,
                    const char* strBizNo) {
    return RunFlow(
        mainLink(), kDownLoad, pReply, {strTrdType, strTermID, nullptr}, {}, [&](Record& r) {
            return fam::BuildDownLoadRequest(r, mainLink().message(), strTrdType, strTermID,
                                             strMchData, strDownCode, strSerialNo, strBizNo);
        });
}

// Has no track and no crypt flag. args must hold five entries, which are passed on without being
// looked at.
int DongleLogRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* const args[5]) {
    return RunFlow(mainLink(), kDongle, pReply, {strTrdType, strTermID, nullptr}, {},
                   [&](Record& r) {
                       return fam::BuildDongleLogRequest(r, mainLink().message(), strTrdType,
                                                         strTermID, strMchData, args);
                   });
}

// Apart from the header fields only the track goes into this request, so it is both checked by the
// flow and handed to the builder.
int ChkCardBl(char* pReply, const char* strTrdType, const char* strTermID, const char* strMchData,
              const char* strTrackData, int nCryptFlag) {
    return RunFlow(mainLink(), kBlackList, pReply, {strTrdType, strTermID, strTrackData}, {},
                   [&](Record& r) {
                       return fam::BuildChkCardBl(r, mainLink().message(), strTrdType, strTermID,
                                                  strMchData, strTrackData, nCryptFlag);
                   });
}

// As in PointRequest, second selects the row and the builder's layout together, and decides how
// many entries args must have: five, or six when it is true.
int ChkTradeRequest(char* pReply, bool second, const char* strTrdType, const char* strTermID,
                    const char* strMchData, const char* strTrackData, const char* const* args,
                    int nCryptFlag) {
    return RunFlow(mainLink(), second ? kTrade2 : kTrade, pReply,
                   {strTrdType, strTermID, strTrackData}, {}, [&](Record& r) {
                       return fam::BuildChkTradeRequest(r, mainLink().message(), second, strTrdType,
                                                        strTermID, strMchData, strTrackData, args,
                                                        nCryptFlag);
                   });
}

// strTrackData sits between strArg2 and strArg3 and keeps that place in the builder call, which is
// easy to get wrong as all are strings. The null trade type matches the checks in kTrade3.
int ChkTradeRequest3(char* pReply, const char* strTermID, const char* strMchData,
                     const char* strArg1, const char* strArg2, const char* strTrackData,
                     const char* strArg3, int nCryptFlag) {
    return RunFlow(
        mainLink(), kTrade3, pReply, {nullptr, strTermID, strTrackData}, {}, [&](Record& r) {
            return fam::BuildChkTradeRequest3(r, mainLink().message(), strTermID, strMchData,
                                              strArg1, strArg2, strTrackData, strArg3, nCryptFlag);
        });
}

// Joins the membership row, the dump below and BuildUniMemberShipRequest. The same arguments are
// used three times: for the checks, for the log and for the record.
int UniMemberShipRequest(char* pReply, const char* strTrdType, const char* strTermID,
                         const char* strMchData, const char* strTrackData, const char* strSwipe,
                         const char* strTradeAmt, const char* strAuNo, const char* strAuDate,
                         int nCryptFlag, const char* GoodCode, int IsDongleUse,
                         const char* DongleComType, const char* MobileType, const char* CardType) {
    // Positional, and not in the order of the parameters: nCryptFlag stands in the middle of the
    // parameter list but is left out here and goes to the builder on its own.
    fam::MemberArgs m{strTrdType,    strTermID,  strMchData, strTrackData, strSwipe,
                      strTradeAmt,   strAuNo,    strAuDate,  GoodCode,     IsDongleUse,
                      DongleComType, MobileType, CardType};
    // Reads the function's parameters and not m, so a new argument has to be added here as well as
    // to MemberArgs. The track alone goes through DumpHidden.
    auto dump = [&](VanLog& log) {
        DumpText(log, "strTrdType   : { %*s }", strTrdType);
        DumpText(log, "strTermID    : { %*s }", strTermID);
        DumpText(log, "strMchData   : { %*s }", strMchData);
        DumpHidden(log, "strTrackData : { %*s }", strTrackData);
        DumpText(log, "strSwipe     : { %*s }", strSwipe);
        DumpText(log, "strTradeAmt  : { %*s }", strTradeAmt);
        // Mirrors the G2 condition in BuildUniMemberShipRequest, so these two values are logged
        // only when the record also carries them.
        if (isG2(strTrdType)) {
            DumpText(log, "strAuNo     : { %*s }", strAuNo);
            DumpText(log, "strAuNo     : { %*s }", strAuDate);
        }
        DumpNumber(log, "nCryptFlag   : { %*d }", nCryptFlag);
        DumpText(log, "GoodCode   : { %*s }", GoodCode);
        DumpNumber(log, "IsDongleUse  : { %*d }", IsDongleUse);
        DumpText(log, "DongleComType: { %*s }", DongleComType);
        DumpText(log, "MobileType   : { %*s }", MobileType);
        DumpText(log, "CardType     : { %*s }", CardType);
    };
    // dump is passed where most flows have empty braces, since kMember asks for one after the
    // checks.
    return RunFlow(
        mainLink(), kMember, pReply, {strTrdType, strTermID, strTrackData}, dump, [&](Record& r) {
            return fam::BuildUniMemberShipRequest(r, mainLink().message(), m, nCryptFlag);
        });
}

// The nineteen entries of args go to the builder untouched; the caller must supply all of them.
// There is no track, hence the null and the kTI checks.
int TaxiRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                 const char* strMchData, const char* const args[19]) {
    return RunFlow(mainLink(), kTaxi, pReply, {strTrdType, strTermID, nullptr}, {}, [&](Record& r) {
        return fam::BuildTaxiRequest2(r, mainLink().message(), strTrdType, strTermID, strMchData,
                                      args);
    });
}

// Does not use a FamilySpec. The work is done by the function of the same name in fam, so the
// prefix is needed to reach the form that takes a link.
int RoYalRuleRequest(char* pReply, const char* strTrdType, const char* strTermID,
                     const char* strMchData, const char* strBizNo, const char* pDir) {
    // Refuses a missing reply area before the main link is even fetched.
    if (!pReply) return -1;
    return fam::RoYalRuleRequest(mainLink(), pReply, strTrdType, strTermID, strMchData, strBizNo,
                                 pDir);
}

// Same as RoYalRuleRequest with an extra pLastFile, which is handed on as given; the test here
// covers pReply alone.
int RoYalRuleRequest2(char* pReply, const char* strTrdType, const char* strTermID,
                      const char* strMchData, const char* strBizNo, const char* pDir,
                      char* pLastFile) {
    if (!pReply) return -1;
    return fam::RoYalRuleRequest2(mainLink(), pReply, strTrdType, strTermID, strMchData, strBizNo,
                                  pDir, pLastFile);
}

}  // namespace draskel::flows
