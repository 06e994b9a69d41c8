// The NICE (VanGB 3) and KOVAN (VanGB 12) routes: the shared request layout
// written from its table, the reply positions, the network cancels that
// follow failed exchanges and confirmations, and their pads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "../CardDialogOf.h"
#include "RouteTestSupport.h"
#include "core/Money.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/Links.h"
#include "payments/routes/KovanRoute.h"
#include "payments/routes/NiceKovanPads.h"
#include "payments/routes/NiceRoute.h"
#include "payments/routes/OutsideLibrary.h"
#include "platform/SystemClock.h"
#include "sale/CardCommand.h"
#include "tests/support/AgreeingSaleHost.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

// kStored is kTrack cut off after the four digits that follow the "=". The layout checks feed the
// builders this short form and expect it blank-filled to 37 columns, so a change to the card
// number here must be made in both constants.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kStored = "9410123456789012=2812";
const std::string kNice = "NICEPOS_SCENARIO";
const std::string kKovan = "HPOSAPP_SCENARIO";
const std::string kNicePad = "NICE_PAD_SCENARIO";
const std::string kKovanPad = "KOVAN_PAD_SCENARIO";
constexpr int kCaptureWords = 4;  // Pos_Send / Kovan_Send2 host= port= sign=

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
// Fills s with blanks on the right to n columns. s must not be longer than n: the subtraction is
// unsigned, so a longer s would ask for an enormous string instead of cutting the field.
std::string pad(const std::string& s, std::size_t n) {
    return s + sp(n - s.size());
}

// Positions 8-240 written from the table.
std::string body(const std::string& term, const std::string& code, const std::string& h1,
                 char entry, const std::string& track, const std::string& months,
                 const std::string& service, const std::string& vat, const std::string& amount,
                 const std::string& original) {
    // The fields add up to 233 bytes, which with the seven-byte header in front end at position
    // 240. The terminal number, time and code take the first 26, and the entry character follows
    // 48 bytes, so it sits at offset 55 of a whole request. An original approval is 14 characters
    // plus 12 blanks, the same 26 columns that stay blank without one; the "0" after it lands on
    // position 151.
    return pad(term, 10) + "1217153045" + code + h1 + sp(10) + pad(term, 10) + entry + "37" +
           pad(track, 37) + months + service + vat + amount +
           (original.empty() ? sp(26) : original + sp(12)) + "0" + sp(9) + sp(80);
}

class NiceKovanTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        RouteTerminal::SetUp();
        // The time in the requests comes from this clock: 15:30:45 on 17 December gives the
        // "1217153045" that body() writes out as a literal.
        qplatform::SystemClock::install(&m_clock);
        TermNO = "2345678901";
        CashTermNO = "CASH000003";
        VanGB = 3;
        CashVanGB = 3;
        VanIP = "10.3.3.3";
        VanPort = 7502;
        CashVanPort = 7502;
        SignPadNO = 4;
        for (const std::string& e : {kNice, kKovan, kNicePad, kKovanPad}) scenario(e, "");
    }
    void TearDown() override {
        // The clock is a member of the fixture, so the global pointer to it is dropped before the
        // fixture goes away. The pad runner and NICE library hooks are put back for the same
        // reason: a test may have pointed them at one of its own local objects.
        qplatform::SystemClock::install(nullptr);
        setVanPadRunner({});
        setNiceLibrary(nullptr);
        RouteTerminal::TearDown();
    }
    // Reads the test card and presses approve, returning the dialog state for the caller to judge.
    // ApproveButton is expected to return true even where the host declines or times out, so
    // Approved, not that result, tells whether the card was charged.
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        // Several tests approve the same card more than once, so each read starts with no earlier
        // track remembered.
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    // Returns the request bytes of the captured sends in call order, skipping confirmations such
    // as Pos_Ack. With one approval, entry 0 is the approval itself and the entries after it are
    // its network cancels.
    QList<std::string> sent(const std::string& env) {
        QList<std::string> out;
        for (const QString& line : captured(env))
            if (line.startsWith("Pos_Send") || line.startsWith("Kovan_Send2"))
                out << capturedBytes(line, kCaptureWords);
        return out;
    }
    // Builds a receipt for a fixed 11,000 won. An empty number leaves Edit1 for the pad to fill,
    // which the pad tests rely on.
    CashState cash(const QString& number, int kind) {
        CashState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = number;
        d.idKind = kind;
        d.Edit2 = "11,000";
        return d;
    }
    qplatform::FakeClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45))};
};

TEST_F(NiceKovanTest, RequestsFollowTheLayout) {
    const std::string zeros = "000000000";
    const std::string card =
        body("2345678901", "020010", "H1", 'A', kStored, "03", zeros, zeros, "000015000", "");
    // Only the length is set. The request announces the signature's size but does not contain its
    // bytes, so no picture is needed to check the layout.
    NiceSignature sig;
    sig.taken = true;
    sig.length = 1000;
    CancelState c;
    c.CancelTrack = QString::fromStdString(pad(kStored, 37));
    c.CancelMonths = "3";
    c.CancelAmount = "000020000";
    c.CancelApprNo = "40012345";
    // Twelve digits go in, but only the first six reach the request: the original field is
    // expected as "40012345" followed by "261217".
    c.CancelApprDate = "261217153045";
    CashState phone = cash("01012345678", 13);
    phone.VatAmount = 1000;
    CashState cardNo = cash("9410123456789012=", 10);
    cardNo.purpose = 2;
    // A network cancel is the approval's own body with just the code replaced, so the time, track,
    // months and amount still match the approval it undoes. The expected code changes from 020010
    // to 042010.
    NiceBody net = NiceApprovalBody("1217153045", QString::fromStdString(kStored), 3, 15000);
    net.code = kNiceNetCancel;
    struct Case {
        const char* name;
        std::string bytes, expected;
    };
    const NiceBody approval =
        NiceApprovalBody("1217153045", QString::fromStdString(kStored), 3, 15000);
    // The signed case shows how the lengths build up. The tail after "1034" is 1 + 10 + 4 + 19 =
    // 34 bytes, and with the 1,000 signature bytes that makes 1034. Adding the four digits of that
    // length itself gives 1038, and 257 + 1038 is the 1295 in the header. The plain NICE requests
    // carry no "N" or "Y" flag, hence 0256 instead of 0257, while KOVAN writes 0240 with or
    // without the flag.
    const Case cases[] = {
        {"NICE approval", NiceCardRequest(approval, NiceSignature{}), "0257TAX" + card + "N"},
        {"NICE signed approval", NiceCardRequest(approval, sig),
         "1295SIG" + card + "Y" + "1034" + "1" + "2345678901" + "3045" +
             pad("9410123456789012", 19)},
        {"NICE cancel", NiceCardRequest(NiceCancelBody(c, "1217153045"), NiceSignature{}),
         "0257TAX" +
             body("2345678901", "042030", "H1", 'A', kStored, "03", zeros, zeros, "000020000",
                  "40012345261217") +
             "N"},
        {"NICE network cancel", NicePlainRequest(net),
         "0256TAX" +
             body("2345678901", "042010", "H1", 'A', kStored, "03", zeros, zeros, "000015000", "")},
        {"NICE cash, phone", NicePlainRequest(NiceCashBody(phone, "1217153045", "1")),
         "0256TAX" + body("CASH000003", "020021", "HI", '@', "01012345678=0000", "01", zeros,
                          "000001000", "000011000", "")},
        {"NICE cash cancel, card", NicePlainRequest(NiceCashBody(cardNo, "1217153045", "2")),
         "0256TAX" + body("CASH000003", "042021", "HI", 'A', "9410123456789012=", "02", zeros,
                          zeros, "000011000", "")},
        {"KOVAN approval", KovanCardRequest(approval), "0240TAX" + card + "N"},
        {"KOVAN cash", KovanPlainRequest(NiceCashBody(phone, "1217153045", "1")),
         "0240TAX" + body("CASH000003", "020021", "HI", '@', "01012345678=0000", "01", zeros,
                          "000001000", "000011000", "")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Compared as hex so that a shifted blank or a wrong byte is readable in the failure text.
        EXPECT_EQ(hex(k.bytes), hex(k.expected));
    }
}

TEST_F(NiceKovanTest, NiceApprovalIsConfirmedAndRecorded) {
    CardState d = approve("15,000");
    EXPECT_EQ(d.Approved, 1) << notices.join("|").toStdString() << d.lMsg.toStdString();
    const auto r = rows("SELECT * FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    // The remaining columns are compared exactly. MESSAGE1 is checked apart, after trimming,
    // because its padding is not part of what this test fixes.
    const QVariantMap expected = {
        {"CUSTNO", "20261217"},   {"SERINO", "0000012345"},
        {"SNDCOD", "01"},         {"CRDKND", "NICE카드"},
        {"RCVCOD", "02"},         {"RCVNAM", "NICE매입"},
        {"SHOPNO", "987654321"},  {"SALEDATE", "261217153045"},
        {"PASSNO", "40012345"},   {"STATUS", ""},
        {"TERMNO", "2345678901"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(r[0]["MESSAGE1"].toString().trimmed(), "정상승인");
    // The confirmation being the last call also shows that no network cancel followed a good
    // approval.
    EXPECT_EQ(captured(kNice).last(), "Pos_Ack");
    EXPECT_TRUE(captured(kNice).first().startsWith("Pos_Send host=10.3.3.3 port=7502 sign=null "));
}

TEST_F(NiceKovanTest, FailedExchangesAndConfirmationsSendTheNetworkCancel) {
    struct Case {
        const char* name;
        std::string env, scenario;
        int vanGB;
        // The count includes the approval: 2 means one cancel was enough, and 5 means the approval
        // plus four cancels, which is where the route gives up when each one is answered 9999.
        int sends;  // the approval and the network cancels
    };
    const Case cases[] = {
        {"NICE time-out, cancel answered 6002", kNice, "mode=timeout\nnetcode=6002", 3, 2},
        {"NICE time-out, cancel answered 9999", kNice, "mode=timeout\nnetcode=9999", 3, 5},
        {"NICE confirmation -1", kNice, "ack=-1", 3, 2},
        {"NICE confirmation 0 counts as failed", kNice, "ack=0", 3, 2},
        {"KOVAN confirmation -1", kKovan, "ack=-1\nnetcode=9999", 12, 5},
        {"KOVAN time-out", kKovan, "mode=timeout", 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VanGB = c.vanGB;
        // Captures pile up over calls, so they are emptied for each case; otherwise sends from the
        // case before would be counted too.
        clearCaptured(c.env);
        scenario(c.env, c.scenario);
        notices.clear();
        CardState d = approve("15,000");
        EXPECT_EQ(count("W_VAN"), 0);
        // The cashier sees one notice however many cancels were sent.
        EXPECT_EQ(notices, QStringList{"카드사와의 통신오류"});
        const QList<std::string> s = sent(c.env);
        ASSERT_EQ(s.size(), c.sends);
        EXPECT_FALSE(captured(c.env).join('|').contains("3456789012"));  // never a whole card
        // Starts at 1 because entry 0 is the approval. The header alone tells the routes apart
        // here: NICE cancels use the 0256 length and KOVAN cancels 0240.
        for (int i = 1; i < s.size(); ++i) {
            EXPECT_EQ(s[i].substr(0, 4), c.vanGB == 3 ? "0256" : "0240");
            // The terminal number, the approval's time and the code form
            // one digit run, which the capture stars after its first eight
            // digits (the body's bytes are checked against its layout).
            EXPECT_EQ(s[i].substr(7, 28), "23456789" + std::string(18, '*') + "H1");
        }
    }
}

// Through the dispatch's journal: what the route settles leaves nothing
// pending; an approval the store did not take stays approved with its row.
TEST_F(NiceKovanTest, TheJournalKeepsOnlyApprovalsTheStoreDidNotTake) {
    struct Case {
        const char* name;
        std::string env, scenario;
        int vanGB;
        bool storeDown;
        int vanRows;
        bool keptApproved;
    };
    const Case cases[] = {
        {"NICE approval", kNice, "", 3, false, 1, false},
        {"KOVAN approval", kKovan, "", 12, false, 1, false},
        {"NICE refusal", kNice, "mode=decline\nmessage=한도초과", 3, false, 0, false},
        {"NICE confirmation failed, network cancel", kNice, "ack=-1", 3, false, 0, false},
        {"KOVAN approval, store refuses the row", kKovan, "", 12, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VanGB = c.vanGB;
        StoreDb().execute("DELETE FROM W_VAN");
        scenario(c.env, c.scenario);
        // Renaming the table makes the insert fail while the host still approves. It is renamed
        // back before the count below, which needs W_VAN to exist again.
        if (c.storeDown) StoreDb().execute("ALTER TABLE W_VAN RENAME TO W_VAN_AWAY");
        approve("15,000");
        if (c.storeDown) StoreDb().execute("ALTER TABLE W_VAN_AWAY RENAME TO W_VAN");
        EXPECT_EQ(count("W_VAN"), c.vanRows);
        const QList<JournalEntry> kept = ApprovalJournal::instance().pending();
        ASSERT_EQ(kept.size(), c.keptApproved ? 1 : 0);
        if (c.keptApproved) {
            EXPECT_EQ(kept[0].state, JournalState::Approved);
            EXPECT_EQ(kept[0].record.value("TOTAMOUNT").toLongLong(), 15000);
            // Settling the entry by hand empties the journal, so later checks of the pending list
            // do not find this approval.
            ApprovalJournal::instance().settled(kept[0].id, "test");
        }
    }
}

// An "approved" reply without an approval number can be neither recorded
// nor cancelled: the cashier is told it may have been charged, with what
// identifies the charge, and the dialog stays open.
TEST_F(NiceKovanTest, AnApprovalWithoutItsNumberIsAnUnknownOutcome) {
    struct Case {
        const char* name;
        std::string env;
        int vanGB;
    } cases[] = {{"NICE", kNice, 3}, {"KOVAN", kKovan, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VanGB = c.vanGB;
        scenario(c.env, "approval=");
        notices.clear();
        const CardState d = approve("15,000");
        EXPECT_EQ(count("W_VAN"), 0);
        // The state must look as if nothing was approved, with the amount still in Edit2. An entry
        // in approvals would put a charge on the bill that has no number to cancel it by.
        EXPECT_TRUE(d.approvals.isEmpty());
        EXPECT_EQ(d.Approved, 0);
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_EQ(d.Edit2, "15,000");
        // Nothing says it was completed beside the notice that it may have
        // been charged.
        EXPECT_EQ(d.lMsg, "");
        ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
        // The notice names the amount and the card with its first eight and last four digits,
        // enough to look the charge up without showing the whole number.
        for (const char* part : {"승인되었을 수 있습니다", "15,000", "94101234****9012"})
            EXPECT_TRUE(notices[0].contains(QString::fromUtf8(part))) << notices[0].toStdString();
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty()) << "shown: settled";
    }
    // A cash receipt issued without its number is told the same way.
    VanGB = CashVanGB = 3;
    scenario(kNice, "approval=");
    notices.clear();
    CashState receipt = cash("01012345678", 13);
    CashIssue(receipt, false);
    EXPECT_EQ(count("W_CASHR"), 0);
    EXPECT_EQ(receipt.modalResult, mrNone);
    ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
    EXPECT_TRUE(notices[0].contains("승인되었을 수 있습니다")) << notices[0].toStdString();
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

namespace {

// One taxable line of quantity 1, so the bill's total is the amount passed in. RecalcTotals has to
// follow appendRow, since the totals are worked out from the rows.
sale::Bill billOf(std::int64_t amount) {
    sale::Bill bill;
    bill.BillNo = "Z012612170001";
    sale::BillLine item;
    item.name = "불고기";
    item.goodsKind = sale::kTaxable;
    item.price = item.amount = amount;
    item.qty = 1;
    bill.appendRow(item);
    bill.RecalcTotals(sale::BillSettings{});
    return bill;
}

// What the sale screen reads back from a dialog the cashier closed.
sale::CardDialogResult closed(CardState& d) {
    // mrNone means the dialog is still open. Closing it then counts as a cancel, yet approvals
    // already made in it must still reach the bill, which is what the two tests below check.
    if (d.modalResult == mrNone) d.modalResult = mrCancel;
    return paytest::cardDialogOf(d);
}

}  // namespace

// A dialog that keeps the amount still to pay stays open after a partial
// approval; a return pressed in it afterwards is refused before it is
// recorded, and the approval goes onto the bill when the dialog closes.
TEST_F(NiceKovanTest, AReturnAfterAnApprovalInOneDialogKeepsTheApprovalOnTheBill) {
    ScreenRights = QStringList{"40012"};
    sale::Bill bill = billOf(30000);
    saletest::AgreeingSaleHost host;
    // Plays the card dialog for CardCommand: it receives the amount still to pay and the limits,
    // works the dialog state as a cashier would, and returns what the sale screen reads back.
    const auto open = [&](const QString& amount, const QString& billNo, int cardSeq,
                          const sale::CardDialogLimits& limits) {
        CardState d;
        d.BillNo = billNo;
        d.CardSeq = cardSeq;
        // CardCommand decides the limits, but the dialog enforces them. They must be copied into
        // the state before the first approval, or the return further down would not be refused.
        d.freeSlots = limits.freeSlots;
        d.returnRefused = limits.returnRefused;
        d.RemainAmount = wonOf(amount);
        d.Edit1 = kTrack;
        d.Edit2 = "10,000";
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        // The bill is 30,000 and 10,000 has just been approved, so 20,000 remains and approval
        // alone does not close the dialog.
        EXPECT_EQ(d.modalResult, mrNone) << "20,000 still to pay: the dialog stays open";
        d.Edit2 = "5,000";
        d.Edit6 = "30001234";
        d.Edit7 = "20261216";
        // Clears whatever the approval said, so the comparison below sees the refusal alone.
        notices.clear();
        ManualApproval(d, true);
        EXPECT_EQ(notices, QStringList{sale::kReturnRefused});
        EXPECT_EQ(d.modalResult, mrNone);
        return closed(d);
    };
    const auto out =
        sale::CardCommand(bill, host, {sale::BillSettings{}, false, false, SaleDate, {}}, open,
                          [](const sale::DiscountLine&) { return 1; });
    EXPECT_EQ(rows("SELECT TRS FROM W_VAN ORDER BY SEQ").size(), 1) << "no return recorded";
    EXPECT_FALSE(out.returnPath);
    EXPECT_TRUE(host.seen.isEmpty());
    // The first approval is on the bill although the dialog was closed without a result: 10,000
    // paid by card and 20,000 of the 30,000 left to pay.
    EXPECT_EQ(bill.CreditList[0].approvalNo.trimmed(), "40012345");
    EXPECT_EQ(bill.lCredit, 10000);
    EXPECT_EQ(bill.lSend2, 20000);
    EXPECT_EQ(out.result.kind, sale::CommandResult::Changed);
}

// A bill keeps ten card records. A dialog that stays open after a partial
// approval refuses an approval past the records still free before anything
// is sent, so every approval charged is on the bill.
TEST_F(NiceKovanTest, AnOpenDialogRefusesAnApprovalPastTheBillsFreeRecords) {
    ScreenRights = QStringList{"40012"};
    struct Case {
        const char* name;
        // The second attempt in the open dialog. Both ways of approving must respect the same
        // limit, so each is tried against a bill with one free record.
        std::function<void(CardState&)> again;
    };
    const Case cases[] = {
        {"the approve key",
         [](CardState& d) {
             d.Edit1 = kTrack;
             LastTrack.clear();
             CardRead(d, false);
             RunApproval(d);
         }},
        {"a manual approval",
         [](CardState& d) {
             d.Edit6 = "30001234";
             d.Edit7 = "20261216";
             ManualApproval(d, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDb().execute("DELETE FROM W_VAN");
        clearCaptured(kNice);
        sale::Bill bill = billOf(30000);
        // Nine of the ten records are taken at 1,000 each, which leaves one free and matches the
        // 9,000 set in lCredit below. The amount to pay is then 30,000 - 9,000 = 21,000.
        for (int i = 0; i < 9; ++i) {
            sale::TCredit& taken = bill.CreditList[static_cast<std::size_t>(i)];
            taken.amount = 1000;
            taken.trs = "CB";
            taken.approvalNo = "E" + QString::number(i);
        }
        bill.CardSeq = 1;
        bill.lCredit = 9000;
        bill.RecalcTotals(sale::BillSettings{});
        saletest::AgreeingSaleHost host;
        // Starts at -1 so that a dialog that was never opened fails the check instead of passing
        // by chance.
        int toldFree = -1;
        const auto open = [&](const QString& amount, const QString& billNo, int cardSeq,
                              const sale::CardDialogLimits& limits) {
            toldFree = limits.freeSlots;
            CardState d;
            d.BillNo = billNo;
            d.CardSeq = cardSeq;
            d.freeSlots = limits.freeSlots;
            d.RemainAmount = wonOf(amount);
            d.Edit1 = kTrack;
            d.Edit2 = "10,000";
            LastTrack.clear();
            EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
            EXPECT_TRUE(ApproveButton(d));
            // 21,000 less the 10,000 approved leaves 11,000. That approval also used the last free
            // record, so the next attempt must be refused although money is still owed.
            EXPECT_EQ(d.modalResult, mrNone) << "11,000 still to pay: the dialog stays open";
            d.Edit2 = "5,000";
            notices.clear();
            c.again(d);
            EXPECT_EQ(notices, QStringList{sale::kTooManyApprovals});
            EXPECT_EQ(d.approvals.size(), 1);
            return closed(d);
        };
        const auto out =
            sale::CardCommand(bill, host, {sale::BillSettings{}, false, false, SaleDate, {}}, open,
                              [](const sale::DiscountLine&) { return 1; });
        EXPECT_EQ(toldFree, 1);
        // One send for two attempts: the limit is tested before the request goes out, so there is
        // no charge to undo and nothing pending in the journal.
        EXPECT_EQ(sent(kNice).size(), 1) << "the refused approval was never sent";
        EXPECT_EQ(count("W_VAN"), 1);
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
        EXPECT_TRUE(host.seen.isEmpty()) << host.seen.join("|").toStdString();
        // The tenth record holds the approval, and the card total is 9,000 + 10,000 = 19,000.
        EXPECT_EQ(bill.CreditList[9].approvalNo.trimmed(), "40012345");
        EXPECT_EQ(bill.lCredit, 19000);
        EXPECT_EQ(out.result.kind, sale::CommandResult::Changed);
    }
}

TEST_F(NiceKovanTest, RefusalsShowTheHostTextAndSendNoCancel) {
    scenario(kNice, "mode=decline\nmessage=한도초과");
    CardState d = approve("15,000");
    EXPECT_EQ(d.lMsg.trimmed(), "오류 : 한도초과");
    // A decline is a definite answer, so the approval is the single send. A network cancel is for
    // exchanges whose outcome is uncertain.
    EXPECT_EQ(sent(kNice).size(), 1);
    EXPECT_EQ(count("W_VAN"), 0);
    // A module name that cannot be found stands for a terminal without the NICE library. The route
    // must report it in a notice rather than fail silently.
    OutsideLibrary missing(QStringLiteral("NoSuchNiceModule"));
    setNiceLibrary(&missing);
    notices.clear();
    approve("15,000");
    EXPECT_EQ(notices, QStringList{"NICE 모듈이 없습니다."});
}

TEST_F(NiceKovanTest, NiceSignatureTravelsBesideTheRequest) {
    SignPadUse = true;
    // The pad's answer begins with a four-digit length, 1000, followed by that many signature
    // bytes.
    scenario(kNicePad, "signature=1000" + std::string(1000, 'S'));
    CardState d = approve("15,000");
    ASSERT_EQ(d.Approved, 1) << notices.join("|").toStdString();
    const QString call = captured(kNice).first();
    EXPECT_TRUE(call.contains(" sign=1000 "));
    const std::string req = capturedBytes(call, kCaptureWords);
    EXPECT_EQ(req.substr(0, 7), "1295SIG");
    // Offset 240 is just past the 7-byte header and the 233-byte body: "Y" marks a signed request,
    // and 1034 is the 1,000 signature bytes plus the 34-byte tail.
    EXPECT_EQ(req.substr(240, 5), "Y1034");
    // The amount on the pad is right-aligned in 16 columns; "15,000원" has seven characters, so
    // nine blanks come before it.
    EXPECT_TRUE(captured(kNicePad).contains("5 66 " + QString(29, ' ') +
                                            QString("15,000원").rightJustified(16, ' ') +
                                            "서명해주세요.."));
}

TEST_F(NiceKovanTest, NicePadNumberDecodesItsPairs) {
    // Each pair is the hexadecimal code of one character: 31 is "1" and 35 is "5". In the next
    // line the pair "X4" is not hexadecimal and adds nothing to the number.
    EXPECT_EQ(DecodeNicePadNumber("3135"), "15");
    EXPECT_EQ(DecodeNicePadNumber("303132X4"), "012");
    SignPadUse = true;
    scenario(kNicePad, "number=3031303939393938383838");
    // The number is left empty so that the receipt asks the pad for it. The eleven pairs in the
    // scenario decode to 01099998888, which must end up in Edit1 as if typed.
    CashState d = cash("", 13);
    CashIssue(d, false);
    EXPECT_EQ(d.Edit1, "01099998888");
    EXPECT_EQ(count("W_CASHR"), 1) << notices.join("|").toStdString();
}

TEST_F(NiceKovanTest, NiceCashReceiptRecordsTheApprovalOf239) {
    // A twelve-digit approval number must come through whole, both in the dialog and in W_CASHR;
    // the card replies in these tests have only eight digits.
    scenario(kNice, "approval=123456789012");
    CashState d = cash("01012345678", 13);
    CashIssue(d, false);
    EXPECT_EQ(d.lRegNo, "123456789012");
    const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM, MSG1, MSG2, MSG4 FROM W_CASHR");
    ASSERT_EQ(r.size(), 1) << notices.join("|").toStdString();
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "NICE");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "123456789012");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
    EXPECT_EQ(r[0]["MSG1"].toString(), "정상승인");
    EXPECT_EQ(r[0]["MSG4"].toString(), "안내3");
    // Offset 55 is the entry character: 7 header bytes and 48 body bytes precede it. "@" marks a
    // typed number here, where a card track has "A".
    EXPECT_EQ(sent(kNice).first().substr(55, 1), "@");
}

TEST_F(NiceKovanTest, NiceCashFailures) {
    scenario(kNice, "mode=timeout");
    CashState d = cash("01012345678", 13);
    CashIssue(d, false);
    EXPECT_EQ(notices, QStringList{"카드사와의 통신오류"});
    const QList<std::string> s = sent(kNice);
    ASSERT_EQ(s.size(), 2);
    // The first 33 bytes are the header, terminal number, time and code (7 + 10 + 10 + 6). The
    // comparison is split there, and the issue's trailing blanks are removed to match how the
    // cancel was captured.
    std::string rest = s[0].substr(33);
    rest.erase(rest.find_last_not_of(' ') + 1);
    // The code sits in a digit run the capture stars; the rest is the issue's.
    EXPECT_EQ(s[1].substr(0, 33), s[0].substr(0, 33));
    EXPECT_EQ(s[1].substr(33), rest);
    EXPECT_EQ(s[1].back(), '0');  // the "0" of 151, the blanks after it dropped
    scenario(kNice, "ack=-1");
    clearCaptured(kNice);
    notices.clear();
    // Issues the same receipt again, this time with the exchange succeeding and the confirmation
    // failing. The notice differs from the time-out's, and no row may be stored.
    CashIssue(d, false);
    EXPECT_EQ(notices, QStringList{"망취소..다시시도하십시요."});
    EXPECT_EQ(count("W_CASHR"), 0);
}

TEST_F(NiceKovanTest, KovanSignedRequestIsTheUnsignedOne) {
    VanGB = 12;
    CardState plain = approve("15,000");
    ASSERT_EQ(plain.Approved, 1) << notices.join("|").toStdString();
    // Switched on only now, so the first approval goes without a signature and the second with
    // one, everything else being equal.
    SignPadUse = true;
    CardState signedOne = approve("15,000");
    ASSERT_EQ(signedOne.Approved, 1) << notices.join("|").toStdString();
    const QStringList calls = captured(kKovan).filter("Kovan_Send2");
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].contains(" signlen=0 "));
    EXPECT_TRUE(calls[1].contains(" signlen=19 "));
    EXPECT_EQ(hex(capturedBytes(calls[0], kCaptureWords)),
              hex(capturedBytes(calls[1], kCaptureWords)));
    // 7 header bytes, 233 body bytes and the one-character signature flag.
    EXPECT_EQ(capturedBytes(calls[0], kCaptureWords).size(), 241u);
    // The pad's picture ends under the one signature name, replacing the old.
    EXPECT_TRUE(QFile::exists(AppPath + kSignBitmap));
    EXPECT_FALSE(QFile::exists(AppPath + "SIGNDATA/" + kSignBitmap));
}

TEST_F(NiceKovanTest, KovanCancelIgnoresItsConfirmation) {
    VanGB = 12;
    scenario(kKovan, "ack=-1");
    CancelState c;
    c.CardTrack = QString::fromStdString(pad(kStored, 37));
    c.CancelAmount = "000015000";
    c.CancelApprNo = "40012345";
    c.CancelApprDate = "261217";
    // The host accepted the cancel, so the result is 1 even though the confirmation failed. The
    // confirmation is still the last call, which shows that no network cancel was sent for a
    // cancel.
    EXPECT_EQ(CancelApproval(c), 1);
    EXPECT_EQ(captured(kKovan).last(), "Kovan_Ack");
    scenario(kKovan, "mode=decline\nmessage=원거래없음");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(c.lMsg.trimmed(), "오류 : 원거래없음");
}

TEST_F(NiceKovanTest, KovanPadRestartsAfterAnEmptySignature) {
    // The pad first reports an empty signature and only then a finished one, so the session must
    // ask again instead of closing with no data.
    scenario(kKovanPad, "events=SIGN_EMPTY,DoneSign");
    KovanPadSession s(MakeKovanPadControl());
    s.AmountText = "15,000원";
    EXPECT_EQ(RunVanPad(s), mrOk);
    EXPECT_EQ(s.PadData, "KOVANSIGN0123456789");
    // Two calls starting with "4 " are expected, one for each round of signing.
    EXPECT_EQ(captured(kKovanPad).filter(QRegularExpression("^4 ")).size(), 2);
}

TEST_F(NiceKovanTest, KovanCashReceiptsUseTheCardHost) {
    VanGB = 12;
    CashVanGB = 12;
    VanPort = 10902;
    CashVanIP = "";
    CashState d = cash("01012345678", 13);
    CashIssue(d, false);
    const auto r = rows("SELECT SENDCOMP FROM W_CASHR");
    ASSERT_EQ(r.size(), 1) << notices.join("|").toStdString();
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "KOVAN");
    EXPECT_TRUE(captured(kKovan).first().startsWith("Kovan_Send2 host=10.3.3.3 port=10902 "));
}

// The KOVAN host is this installation's own setting (Van12Host): without it
// each step says so before anything goes out, the pad included.
TEST_F(NiceKovanTest, WithoutItsHostKovanSaysSoAndSendsNothing) {
    VanGB = 12;
    CashVanGB = 12;
    VanIP.clear();
    CashVanIP.clear();
    // With the pad in use, an unguarded step would reach it first, so the check that the pad was
    // not called means something.
    SignPadUse = true;
    const QString noHost = QStringLiteral(
        "KOVAN 서버 주소가 없습니다.\rQuorin.ini 의 Van12Host 에 KOVAN 서버 주소를 넣으십시요.");
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"approval", [this] { EXPECT_EQ(approve("15,000").Approved, 0); }},
        {"cancel",
         [] {
             CancelState c;
             c.CardTrack = QString::fromStdString(pad(kStored, 37));
             c.CancelAmount = "000015000";
             c.CancelApprNo = "40012345";
             c.CancelApprDate = "261217";
             EXPECT_EQ(CancelApproval(c), -1);
         }},
        {"cash receipt, number on the pad",
         [this] {
             // The empty number would normally send the cashier to the pad; the missing host has
             // to be reported before that.
             CashState d = cash("", 13);
             CashIssue(d, false);
         }},
        {"cash receipt, number typed",
         [this] {
             CashState d = cash("01012345678", 13);
             CashIssue(d, false);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        notices.clear();
        step.run();
        ASSERT_FALSE(notices.isEmpty());
        // Only the first notice is compared, since a step may add its own failure text after it.
        EXPECT_EQ(notices.first(), noHost);
    }
    EXPECT_TRUE(captured(kKovan).isEmpty()) << captured(kKovan).join('\n').toStdString();
    EXPECT_TRUE(captured(kKovanPad).isEmpty());
    EXPECT_EQ(count("W_VAN"), 0);
    EXPECT_EQ(count("W_CASHR"), 0);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

}  // namespace
