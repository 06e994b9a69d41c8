// The CardTran route: the argument tables of approvals, cancels and cash
// receipts, the mapping of the library's outputs and its failures, through
// the library's stand-in.
#include <gtest/gtest.h>

#include "RouteTestSupport.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/routes/CardTranRoute.h"
#include "payments/routes/OutsideLibrary.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;

const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kLib = "CARDTRAN_SCENARIO";

// Issue and cancel build the customer field differently. Issue appends =0000 unless the number is
// a track with its own separator. Cancel always appends it and also fills short numbers with
// blanks: for kind 11 the 8 digits of 80010112 get 5 blanks to make 13, and for kind 12 the 7
// digits of 1234567 get 3 to make 10.
TEST(CardTranArguments, CustomerNumbersByKind) {
    struct Case {
        int idKind;
        const char* number;
        const char* issue;
        const char* cancel;
    };
    const Case cases[] = {
        {13, "01012345678", "01012345678=0000", "01012345678=0000"},
        {10, "9410123456789012=2812", "9410123456789012=2812", "9410123456789012=2812=0000"},
        {11, "8001011234567", "8001011234567=0000", "8001011234567=0000"},
        {11, "80010112", "80010112=0000", "80010112     =0000"},
        {12, "1234567", "1234567=0000", "1234567   =0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CashState d;
        d.idKind = c.idKind;
        d.Edit1 = c.number;
        EXPECT_EQ(CsqIssueCustomer(d), c.issue);
        EXPECT_EQ(CsqCancelCustomer(d), c.cancel);
    }
}

// Sets the terminal up for CardTran with a fixed clock, so the timestamps in requests and rows can
// be compared exactly.
class CardTranRouteTest : public routetest::RouteTerminal {
protected:
    // Cards and cash receipts get different addresses, ports and terminal numbers on purpose: a
    // call that used the wrong set would show in the captured arguments.
    void SetUp() override {
        RouteTerminal::SetUp();
        VanGB = 13;
        CashVanGB = 14;
        VanIP = "10.1.2.3";
        VanPort = 7300;
        CashVanIP = "10.1.2.4";
        CashVanPort = 7400;
        CashTermNO = "CASH01";
        scenario(kLib, "");
        m_clock.allowSet(false);
        qplatform::SystemClock::install(&m_clock);
    }
    // The clock is a member of this fixture and one test installs a library object of its own, so
    // both pointers are withdrawn here before they can outlive what they point to.
    void TearDown() override {
        qplatform::SystemClock::install(nullptr);
        setCardTranLibrary(nullptr);
        RouteTerminal::TearDown();
    }
    // Like a sale at the till, with remain as the amount of the bill still unpaid. ApproveButton
    // returns true even when the library fails, so callers look at the rows and the dialog state.
    CardState approve(const QString& amount, std::int64_t remain) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        d.RemainAmount = remain;
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    CashState cash(const QString& number) {
        CashState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = number;
        d.Edit2 = "11,000";
        return d;
    }
    // Appears in requests and rows as 20261217153045.
    qplatform::FakeClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45))};
};

// Makes the four kinds of call once each and compares the argument lines in the order they were
// made. Swiped cards go out with S and typed customer numbers with K.
TEST_F(CardTranRouteTest, EachCallCarriesItsArguments) {
    approve("15,000", 15000);
    CancelState c;
    c.CardTrack = "9410123456789012=2812";
    // The texts are converted on the way: 000012000 goes out as 12000, the months 03 as 3, and the
    // date 20261201 without its century as 261201.
    c.CancelAmount = "000012000";
    c.CancelApprNo = "CT123456";
    c.CancelApprDate = "20261201";
    c.CancelMonths = "03";
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    CashState issue = cash("01012345678");
    issue.purpose = 2;
    SendCsqCashReceipt(issue, "1");
    CashState cancel = cash("8001011234567");
    cancel.idKind = 11;
    cancel.Edit3 = "CR998877";
    cancel.Edit4 = "20261201";
    CancelCsqCashReceipt(cancel, "2");
    const QStringList calls = captured(kLib);
    // Stops the test if a call is missing, since the loop below indexes four lines.
    ASSERT_EQ(calls.size(), 4);
    const QString expected[] = {
        "CardAuthRequest 10.1.2.3 7300 30 1 0 0 [1234567890] [] [01] [20261217153045] [S] "
        "[94101234********=******************* ] 0 15000 0 []",
        "CardCancelRequest 10.1.2.3 7300 20 1 0 1 [1234567890] [01] [20261217153045] [] [S] "
        "[94101234********=****] 3 12000 [261201] [CT123456]",
        "CardAuthRequest 10.1.2.4 7400 20 5 0 0 [CASH01] [] [01] [20261217153045] [K] "
        "[01012345678=0000] 2 11000 0 []",
        "CardCancelRequest 10.1.2.4 7400 20 5 0 1 [CASH01] [01] [20261217153045] [] [K] "
        "[80010112*****=****] 1 11000 [261201] [CR998877]",
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].toStdString(), expected[i].toStdString());
    }
}

// One dialog state takes both cards. Of the 20000 due, 5,000 leaves 15000 and the second card
// brings it to 0, which closes the dialog with mrCancel. NOTICE numbers the approvals within the
// dialog.
TEST_F(CardTranRouteTest, ApprovalsAreMappedAndNumberedInTheDialog) {
    CardState d;
    d.BillNo = "Z012612170001";
    d.RemainAmount = 20000;
    for (const char* amount : {"5,000", "15,000"}) {
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        LastTrack.clear();
        CardRead(d, false);
        ApproveButton(d);
    }
    const auto r = rows("SELECT * FROM W_VAN ORDER BY NOTICE");
    ASSERT_EQ(r.size(), 2) << notices.join("|").toStdString();
    EXPECT_EQ(r[0]["NOTICE"].toString(), "1");
    EXPECT_EQ(r[1]["NOTICE"].toString(), "2");
    // CRDKND keeps the blanks of the library's field, while RCVNAM holds the same name without
    // them.
    const QVariantMap expected = {
        {"TRS", "CB"},
        {"CUSTNO", "20261217"},
        {"PASSNO", "CT123456"},
        {"SNDCOD", "01"},
        {"RCVCOD", "02"},
        {"CRDKND", "CTCARD  "},
        {"RCVNAM", "CTCARD"},
        {"SHOPNO", "123456789012345"},
        {"SERINO", "SER0001"},
        {"STATUS", "0"},
        {"SALEDATE", "20261217153045"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(d.Approved, 1);
    EXPECT_EQ(d.RemainAmount, 0);
    EXPECT_EQ(d.modalResult, mrCancel);
    // Once the rows are saved, no approval may be left waiting in the journal.
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

// The kind of failure decides where the text goes: with no answer the library's message becomes a
// notice, with a decline it goes to lMsg, and with null outputs both stay empty. No row is written
// in these cases.
TEST_F(CardTranRouteTest, FailuresRecordNothing) {
    struct Case {
        const char* scenario;
        QString notice;
        QString lMsg;
    };
    const Case cases[] = {
        {"mode=none\nmessage=LINE DOWN", "LINE DOWN", ""},
        {"mode=decline\nmessage=한도초과", "", "한도초과"},
        {"mode=nulls", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        notices.clear();
        CardState d = approve("15,000", 15000);
        EXPECT_EQ(count("W_VAN"), 0);
        EXPECT_EQ(notices.join("|"), c.notice);
        EXPECT_EQ(d.lMsg, c.lMsg);
        EXPECT_EQ(d.modalResult, mrNone);
    }
    // A library name that cannot be loaded stands for a till without the module. Approval and
    // cancel each report this with their own wording, so the last two notices are compared in
    // order.
    OutsideLibrary missing(QStringLiteral("NoSuchCardTran"));
    setCardTranLibrary(&missing);
    approve("15,000", 15000);
    CancelState c;
    c.CancelMonths = "0";
    c.CancelAmount = "1000";
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(notices.mid(notices.size() - 2),
              (QStringList{"씨스케어VAN 모듈이 없습니다.", "씨스케어 모듈이 없습니다."}));
}

// With CashVanGB at 14 the receipt goes through this library and is stored with CSQ as its sender.
// The library's one timestamp is split into SENDDT and SENDTM.
TEST_F(CardTranRouteTest, CashReceiptsAreRecordedAsCsq) {
    CashState d = cash("01012345678");
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    EXPECT_EQ(d.lRegNo, "CT123456");
    auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM, MSG1 FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "CSQ");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "CT123456");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
    EXPECT_EQ(r[0]["MSG1"].toString(), "261217");
    // An overlong answer value is read no further than its limit.
    scenario(kLib, "mode=overlong");
    CashState longer = cash("01012345678");
    SendCsqCashReceipt(longer, "1");
    // Newest first, so r[0] is the overlong receipt and not the one issued before it.
    r = rows("SELECT MSG1 FROM W_CASHR ORDER BY SEQ DESC");
    ASSERT_EQ(r.size(), 2) << notices.join("|").toStdString() << longer.lMsg.toStdString()
                           << longer.modalResult << captured(kLib).join("\n").toStdString();
    EXPECT_LE(r[0]["MSG1"].toString().size(), 255);
}

// A receipt is issued first so that the cancel has one to refer to, by the number CT123456 and its
// date. The newest row must then carry the values of the cancel, not those of the original.
TEST_F(CardTranRouteTest, ACashCancelRecordsTheLibrarysNumberAndMessage) {
    CashState d = cash("01012345678");
    SendCsqCashReceipt(d, "1");
    ASSERT_EQ(count("W_CASHR"), 1) << notices.join("|").toStdString();
    CashState c = cash("01012345678");
    c.Tag = 2;
    c.Edit3 = "CT123456";
    c.Edit4 = "261217";
    // Set only after the issue, so the new number and message can come from nothing but the
    // cancel.
    scenario(kLib, "value=CX765432\nmessage=취소완료");
    CancelCsqCashReceipt(c, "2");
    const auto r = rows("SELECT APPRNO, MSG1 FROM W_CASHR ORDER BY SEQ DESC");
    ASSERT_GE(r.size(), 1) << notices.join("|").toStdString() << c.lMsg.toStdString();
    EXPECT_EQ(r[0]["APPRNO"].toString(), "CX765432");
    EXPECT_EQ(r[0]["MSG1"].toString(), "취소완료");
    // A refused cancel brings the library's reason to the cashier through lMsg.
    scenario(kLib, "mode=decline\nmessage=원거래없음");
    CashState refused = cash("01012345678");
    CancelCsqCashReceipt(refused, "2");
    EXPECT_EQ(refused.lMsg, "원거래없음");
}

// With 13 in place of 14 CashIssue ends quietly: the library is not called, no notice appears and
// no row is written.
TEST_F(CardTranRouteTest, VanGB13SendsNoCashReceipt) {
    CashVanGB = 13;
    CashState d = cash("01012345678");
    CashIssue(d, false);
    EXPECT_TRUE(captured(kLib).isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(count("W_CASHR"), 0);
}

}  // namespace
