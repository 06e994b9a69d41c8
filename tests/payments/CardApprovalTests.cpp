// The card approval dialog's flow: the card read, the checks before the
// route, the VAT split, the dispatch and the manual approval.
#include <gtest/gtest.h>

#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "core/CardNumber.h"
#include "payments/CardApproval.h"
#include "sale/LineCommands.h"

namespace {

using namespace payments;

// Drives the card approval functions on a plain CardState, with a recording lambda installed as
// route 5, so a test sees the request that would go out without a host. Most tests read a card
// through readyDialog, run RunApproval or ApproveButton, then look at routed, lMsg and notices.
// The manual approval has no route here, so its tests check the W_VAN rows and modalResult
// instead. LastTrack, ScreenRights and the routes are globals that outlive a CardState, which is
// why the fixture and the loops reset them.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");

class CardFlowTest : public paytest::Terminal {
protected:
    // The base class prepares the terminal first; the rights are then blanked to full length, so a
    // test starts with no right and can grant one by writing into slot 0.
    void SetUp() override {
        Terminal::SetUp();
        ScreenRights = QStringList(kScreenRightCount, QString());
        setCardRoute(5,
                     [this](CardState& d, const QString& track, int months, std::int64_t amount) {
                         // The VAT and supply amounts are taken from the state at the moment of
                         // the call, so the record also proves that the split was made before the
                         // dispatch.
                         routed.push_back({track, months, amount, d.VatAmount, d.SupplyAmount});
                     });
    }
    // Both routes are emptied because their lambdas refer to this fixture or to a local of one
    // test; left in place, they would dangle in the next test.
    void TearDown() override {
        setCardRoute(5, {});
        setCardRoute(105, {});
        Terminal::TearDown();
    }
    // Brings the dialog to the point where approval can start: amount and months filled in, card
    // read, focus on the months field.
    CardState readyDialog(const QString& amount, const QString& months = "00") {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        d.Edit5 = months;
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        return d;
    }
    struct Routed {
        QString track;
        int months;
        std::int64_t amount, vat, supply;
    };
    std::vector<Routed> routed;
};

// The amount limits are inclusive: 100 and 10,000,000 reach the route, 99 and 10,000,001 do not.
// Text that is no number gets the message for too small an amount. One month is refused whether
// written "1" or "01".
TEST_F(CardFlowTest, MonthsAndAmountChecks) {
    struct Case {
        const char* amount;
        const char* months;
        const char* message;  // nullptr: the route runs
    } cases[] = {
        {"10,000", "01", "할부개월수를 잘못입력하셨습니다."},
        {"10,000", "1", "할부개월수를 잘못입력하셨습니다."},
        {"10,000", "00", nullptr},
        {"10,000", "03", nullptr},
        {"99", "00", "100원 이상만 결제됩니다."},
        {"100", "00", nullptr},
        {"10,000,000", "00", nullptr},
        {"10,000,001", "00", "금액을 확인하십시요."},
        {"abc", "00", "100원 이상만 결제됩니다."},
    };
    for (const Case& c : cases) {
        // Every case reads the same card, and a repeat of the last track is dropped, so without
        // this readyDialog would fail from the second case on.
        LastTrack.clear();
        routed.clear();
        CardState d = readyDialog(c.amount, c.months);
        RunApproval(d);
        if (c.message) {
            EXPECT_EQ(d.lMsg, QString(c.message)) << c.amount << " " << c.months;
            EXPECT_TRUE(routed.empty()) << c.amount;
        } else {
            // An ASSERT, because the lines below index routed[0].
            ASSERT_EQ(routed.size(), 1u)
                << c.amount << " " << c.months << " " << d.lMsg.toStdString();
            // The route gets the track padded with spaces to 37 characters; this one has 36, so
            // one space is added.
            EXPECT_EQ(routed[0].track, kTrack.leftJustified(37, QLatin1Char(' ')));
            EXPECT_EQ(routed[0].months, QString(c.months).toInt());
        }
    }
}

// The VAT is an eleventh of the amount, rounded, and the supply amount is the rest, so the two add
// up to what is charged: 15,000 / 11 = 1363.6 gives 1364, leaving 13,636.
TEST_F(CardFlowTest, VatSplit) {
    struct Case {
        const char* amount;
        std::int64_t vat, supply;
    } cases[] = {{"1,100", 100, 1000}, {"1,000", 91, 909}, {"15,000", 1364, 13636}};
    for (const Case& c : cases) {
        LastTrack.clear();
        routed.clear();
        CardState d = readyDialog(c.amount);
        RunApproval(d);
        ASSERT_EQ(routed.size(), 1u);
        EXPECT_EQ(routed[0].vat, c.vat) << c.amount;
        EXPECT_EQ(routed[0].supply, c.supply) << c.amount;
        EXPECT_EQ(d.ServiceAmount, 0);
    }
}

// The card read still succeeds without a terminal ID; it is RunApproval that stops, before the
// route is called.
TEST_F(CardFlowTest, EmptyTerminalIdStops) {
    TermNO.clear();
    CardState d = readyDialog("5,000");
    RunApproval(d);
    EXPECT_EQ(d.lMsg, "신용카드 가맹점 ID를 환경설정에서 입력하신 후 사용하십시요.");
    EXPECT_TRUE(routed.empty());
}

// With true as its second argument CardRead moves on to the amount field (Edit2), with false to
// the months field (Edit5).
TEST_F(CardFlowTest, SameCardTwiceDropsTheSecondRead) {
    CardState d;
    d.Edit1 = kTrack;
    EXPECT_EQ(CardRead(d, true), ReadFocus::Edit2);
    EXPECT_EQ(d.trackHint, kTrack);
    EXPECT_EQ(d.Label1, "NO:" + MaskCardNo("9410123456789012") + " 유효:2812");
    // The leading ';' is stripped before the comparison, so this counts as the same card. The drop
    // empties the field and moves no focus.
    d.Edit1 = ";" + kTrack;
    EXPECT_EQ(CardRead(d, true), ReadFocus::None);
    EXPECT_TRUE(d.Edit1.isEmpty());
    // A drop also ends the memory of the card: a third identical read is accepted, so the cashier
    // is not locked out of using it.
    d.Edit1 = kTrack;
    EXPECT_EQ(CardRead(d, true), ReadFocus::Edit2);
}

// The position of '=' decides: at 13 or later the track is taken, at 12 it is a misread that
// returns the focus to the card field with a message. Text without '=' or over the length limit
// gives None. The hint stays empty unless the track was accepted.
TEST_F(CardFlowTest, ReadValidation) {
    struct Case {
        const char* text;
        ReadFocus focus;
        const char* hint;
    } cases[] = {
        {";9410123456789012=2812101123456789012", ReadFocus::Edit5,
         "9410123456789012=2812101123456789012"},
        {"123456789012=2812", ReadFocus::Edit5, "123456789012=2812"},          // '=' at 13
        {"12345678901=2812", ReadFocus::Edit1, ""},                            // '=' at 12
        {"9410123456789012", ReadFocus::None, ""},                             // no '='
        {"94101234567890123456789012345678901234567=1", ReadFocus::None, ""},  // over 40
    };
    for (const Case& c : cases) {
        LastTrack.clear();
        CardState d;
        d.Edit1 = c.text;
        EXPECT_EQ(CardRead(d, false), c.focus) << c.text;
        EXPECT_EQ(d.trackHint, QString(c.hint)) << c.text;
        if (c.focus == ReadFocus::Edit1) {
            EXPECT_EQ(d.lMsg, "카드 읽기 오류.. 다시 읽혀주십시요.");
        }
    }
}

TEST_F(CardFlowTest, CardApprovedTodayAsksFirst) {
    // The probe is global, so the last line of the test takes it out again.
    setBillCommOpenProbe([] { return true; });
    StoreDb().execute(
        "INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, ISEQ, SEQ, MJDT, TRS, TRKDATA) "
        "VALUES ('1000','1001','Z1','01',1,1,'20261217','CB','9410123456789012=2812')");
    // The stored row holds a shorter track than the one read, so the question cannot depend on the
    // whole track being equal.
    answers << "mrCancel";
    CardState d;
    d.Edit1 = kTrack;
    EXPECT_EQ(CardRead(d, false), ReadFocus::None);
    EXPECT_EQ(notices.last(),
              "해당 번호는 금일 본포스에서 승인된적 있는카드입니다. 계속 진행하시겠습니까?");
    EXPECT_TRUE(d.Edit1.isEmpty());
    // Cancelled approvals do not count.
    StoreDb().execute("UPDATE W_VAN SET CANGB = '1'");
    notices.clear();
    // LastTrack is not cleared here, yet the card is accepted: answering the question with cancel
    // must not make the next read count as a repeat.
    d.Edit1 = kTrack;
    EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
    EXPECT_TRUE(notices.isEmpty());
    setBillCommOpenProbe({});
}

// None of these numbers has a route. The card read does not mind; the refusal comes at the
// dispatch, names the number, and leaves Approved at 0 and W_VAN empty.
TEST_F(CardFlowTest, UnknownVanRefusesAndRecordsNothing) {
    for (int van : {14, 99, 15}) {
        VanGB = van;
        LastTrack.clear();
        notices.clear();
        CardState d = readyDialog("5,000");
        RunApproval(d);
        ASSERT_FALSE(notices.isEmpty());
        EXPECT_EQ(notices.last(), "지원되는 Van이 아닙니다." + QString::number(van));
        EXPECT_EQ(d.Approved, 0);
        EXPECT_EQ(count("W_VAN"), 0);
    }
}

// Route 105 needs both the dialog's unionPay and the store's CHINESSCARD; with only the first, the
// request goes the ordinary way.
TEST_F(CardFlowTest, UnionPaySwitchNeedsTheStoreSetting) {
    std::vector<int> unionCalls;
    setCardRoute(105,
                 [&](CardState&, const QString&, int, std::int64_t) { unionCalls.push_back(1); });
    CardState d = readyDialog("5,000");
    d.unionPay = true;
    RunApproval(d);  // CHINESSCARD off: the ordinary route
    EXPECT_EQ(routed.size(), 1u);
    EXPECT_TRUE(unionCalls.empty());
    CHINESSCARD = true;
    RunApproval(d);
    EXPECT_EQ(unionCalls.size(), 1u);
}

// The card is matched by its number against the approvals already listed. Cancel leaves the button
// enabled for another try. The fake route approves nothing, so the true after "mrOK" means only
// that the request was dispatched.
TEST_F(CardFlowTest, ApproveButtonAsksForACardAlreadyListed) {
    CardState d = readyDialog("5,000");
    sale::CardApproval listed;
    listed.cardNo = "9410123456789012";
    d.approvals << listed;
    answers << "mrCancel";
    EXPECT_FALSE(ApproveButton(d));
    EXPECT_TRUE(routed.empty());
    EXPECT_TRUE(d.approveEnabled);
    answers << "mrOK";
    EXPECT_TRUE(ApproveButton(d));
    EXPECT_EQ(routed.size(), 1u);
    EXPECT_FALSE(d.approveEnabled);
}

// The card field is filled without a CardRead, so both entry points must check it themselves. A
// keyed number passes only with '=' and its expiry.
TEST_F(CardFlowTest, NoCardNoRequest) {
    const struct {
        const char* what;
        const char* edit1;  // the card field when approve is pressed
        bool viaButton;     // the "승인" button, else Enter in the months field
        bool sent;
    } cases[] = {
        {"button before any read", "", true, false},
        {"months field before any read", "", false, false},
        {"digits keyed without an expiry", "9410123456789012", true, false},
        {"number keyed with its expiry", "9410123456789012=2812", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        routed.clear();
        CardState d;
        d.Edit1 = c.edit1;
        d.Edit2 = "5,000";
        d.lMsg.clear();
        if (c.viaButton)
            EXPECT_EQ(ApproveButton(d), c.sent);
        else
            RunApproval(d);
        EXPECT_EQ(routed.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The 21 keyed characters are padded to 37 like a swiped track.
            EXPECT_EQ(routed[0].track, QString("9410123456789012=2812").leftJustified(37));
        } else {
            EXPECT_EQ(d.lMsg, "카드를 읽혀주십시요.");
            EXPECT_TRUE(d.approveEnabled);  // a card read next can still be approved
        }
    }
}

// Each case passes the check that stopped the one before: the right, then the approval number,
// then the amount. The first case fails all three, so its notice proves that the right comes
// first.
TEST_F(CardFlowTest, ManualApprovalChecksInOrder) {
    struct Case {
        bool right;
        const char* apprNo;
        const char* amount;
        const char* notice;
        const char* msg;
    } cases[] = {
        {false, "", "0", "권한이 없습니다.", nullptr},
        {true, "", "0", "승인번호,거래일자를 입력하십시요.", nullptr},
        {true, "12345678", "0", nullptr, "결제금액을 입력하십시요."},
    };
    for (const Case& c : cases) {
        // Takes back the right that the previous case may have been given.
        ScreenRights = QStringList(kScreenRightCount, QString());
        if (c.right) ScreenRights[0] = "40012";
        notices.clear();
        CardState d;
        d.Edit6 = c.apprNo;
        d.Edit7 = "20261217";
        d.Edit2 = c.amount;
        ManualApproval(d, false);
        if (c.notice) {
            ASSERT_FALSE(notices.isEmpty());
            EXPECT_EQ(notices.last(), c.notice);
        }
        if (c.msg) {
            EXPECT_EQ(d.lMsg, c.msg);
        }
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_EQ(count("W_VAN"), 0);
    }
    ScreenRights[0] = "40012";
    CardState d;
    d.BillNo = "Z012612170001";
    d.Edit6 = "12345678";
    d.Edit7 = "20261217";
    d.Edit2 = "3,000";
    d.ComboBox1 = "01KB국민";
    // The second argument chooses the kind: true records DS and closes with mrYes, false records
    // CS and closes with mrOk.
    ManualApproval(d, true);
    EXPECT_EQ(d.modalResult, mrYes);
    EXPECT_EQ(d.Approved, 1);
    EXPECT_EQ(rows("SELECT TRS FROM W_VAN")[0]["TRS"].toString(), "DS");
    CardState m = d;
    // The second approval starts with an empty list, so nothing listed by the first can influence
    // it.
    m.approvals.clear();
    ManualApproval(m, false);
    EXPECT_EQ(m.modalResult, mrOk);
    EXPECT_EQ(rows("SELECT TRS FROM W_VAN ORDER BY SEQ").last()["TRS"].toString(), "CS");
}

// The card return pays the whole bill back: the dialog refuses it before
// recording anything while the bill, or this dialog, holds a charge.
TEST_F(CardFlowTest, CardReturnIsRefusedBeforeItIsRecordedWhileTheBillHoldsTenders) {
    struct Case {
        const char* name;
        bool returnRefused;
        const char* chargedHere;  // TRS of an approval this dialog listed, or none
    } cases[] = {
        {"the bill holds tenders", true, nullptr},
        {"a card approved in this dialog", false, "CB"},
        {"a manual approval in this dialog", false, "CS"},
    };
    // With this right and the fields below, a return goes through in ManualApprovalChecksInOrder,
    // so here only the charges can be what refuses it.
    ScreenRights[0] = "40012";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit6 = "12345678";
        d.Edit7 = "20261217";
        d.Edit2 = "3,000";
        d.ComboBox1 = "01KB국민";
        d.returnRefused = c.returnRefused;
        if (c.chargedHere) {
            sale::CardApproval a;
            a.trs = c.chargedHere;
            a.amount = 3000;
            d.approvals = {a};
        }
        ManualApproval(d, true);
        // Comparing the whole list also proves that no second notice follows.
        EXPECT_EQ(notices, QStringList{sale::kReturnRefused});
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_EQ(d.approvals.size(), c.chargedHere ? 1 : 0);
        EXPECT_EQ(count("W_VAN"), 0);
    }
}

}  // namespace
