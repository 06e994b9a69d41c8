// The cash-receipt dialog's flow and the W_CASHR record.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/CashReceipt.h"
#include "payments/TorviRoute.h"
#include "payments/routes/NcvanRoute.h"
#include "payments/routes/OutsideLibrary.h"

namespace {

using namespace payments;

// A receipt as the dialog lists it, from the texts of its row.
sale::CashReceipt listed(const QString& seq, const QStringList& t) {
    // QStringList::value gives an empty text past the end, so a short list leaves the later fields
    // empty.
    sale::CashReceipt r;
    r.seq = seq.toInt();
    r.approvalNo = t.value(0);
    r.amount = wonOf(t.value(1));
    // Only the text "취소" makes a cancel, "02"; any other text, or none, counts as an issue, "01".
    r.apprGb = t.value(2) == QStringLiteral("취소") ? QStringLiteral("02") : QStringLiteral("01");
    r.customerNo = t.value(3);
    r.dateTime = t.value(4);
    r.iseq = t.value(5).toInt();
    r.msg1 = t.value(6);
    r.msg2 = t.value(7);
    r.msg3 = t.value(8);
    r.msg4 = t.value(9);
    r.purpose = t.value(10);
    return r;
}

// Some tests go through CashIssue and CashCancel against the fake link, others call the recording
// step alone through record(), which needs no reply.
class CashTest : public paytest::EngineTerminal {
protected:
    paytest::FakeScope fakes;
    // A dialog opened to issue, not yet shown or cleaned. The amount is the text as typed, commas
    // included; tests that need another bill or kind of number change the fields afterwards.
    CashState issueDialog(const QString& number, const QString& amount) {
        CashState d;
        d.Tag = 1;
        d.BillNo = "Z012612170001";
        d.Edit1 = number;
        d.Edit2 = amount;
        return d;
    }
    // Writes an approval as if the host had just given it. kind is "1" for an issue and "2" for a
    // cancel, and the answer is the SEQ the row gets within its bill.
    int record(CashState& d, const QString& kind, const QString& apprNo = "CR0000000001") {
        return RecordCashReceiptResult(d, "Torvi", apprNo, "20261217", "101500", "정상", "국세청",
                                       "", "", kind);
    }
    // The dialog the whole-sale cancel opens for receipt SEQ seq of bill "B";
    // apprNo, when given, is the approval it names.
    CashState cancelDialog(int seq, const QString& apprNo = {}) {
        // BillNo names the sale being undone and CancelBillNo the bill the cancel row goes under;
        // the two are kept apart until the cancel is recorded.
        CashState c;
        c.Tag = 3;
        c.BillNo = "B";
        c.CancelBillNo = "-B";
        c.CancelCashSeq = 1;
        c.CashSeq = 1;
        c.OrgSeq = seq;
        if (!apprNo.isEmpty()) {
            c.OrgApprNo = apprNo;
            c.OrgApprDate = "20261217";
        }
        // Loads the receipt from the store, so it must have been recorded before this helper is
        // called.
        CashFormShow(c);
        return c;
    }
};

// Both receipts come from one dialog, which keeps its CashSeq after the first. They therefore
// share ISEQ 1 and get SEQ 1 and 2.
TEST_P(CashTest, FirstAndSecondReceiptOfABill) {
    CashState d = issueDialog("01012345678", "10,000");
    EXPECT_EQ(record(d, "1"), 1);
    EXPECT_EQ(d.CashSeq, 1);
    EXPECT_EQ(d.modalResult, mrOk);
    d.Edit2 = "5,000";
    EXPECT_EQ(record(d, "1", "CR0000000002"), 2);
    const auto r = rows("SELECT * FROM W_CASHR ORDER BY SEQ");
    ASSERT_EQ(r.size(), 2);
    const QVariantMap& a = r[0];
    EXPECT_EQ(a["BILLNO"].toString(), "Z012612170001");
    EXPECT_EQ(a["ISEQ"].toInt(), 1);
    EXPECT_EQ(a["SEQ"].toInt(), 1);
    EXPECT_EQ(a["MJDT"].toString(), "20261217");
    // The date and the time of the approval joined, 20261217 and 101500.
    EXPECT_EQ(a["INPUTDT"].toString(), "20261217101500");
    EXPECT_EQ(a["TERMNO"].toString(), "1234567890");
    EXPECT_EQ(a["CARDNO"].toString(), "01012345678");
    EXPECT_EQ(a["SERIALNO"].toString(), "101500");
    EXPECT_EQ(a["SENDCOMP"].toString(), "Torvi");
    EXPECT_EQ(a["APPRNO"].toString(), "CR0000000001");
    EXPECT_EQ(a["RTNCD"].toString(), "00");
    EXPECT_EQ(a["GRDT"].toString(), "20261217");
    EXPECT_EQ(a["GRTM"].toString(), "101500");
    EXPECT_EQ(a["APPRGB"].toString(), "01");
    EXPECT_EQ(a["WCC"].toString(), "S");
    EXPECT_EQ(a["TRACKII"].toString(), "01012345678");
    // POINT holds the amount without its comma, and OGPOINT below the purpose, here the default of
    // 1.
    EXPECT_EQ(a["POINT"].toInt(), 10000);
    EXPECT_EQ(a["OREGNO"].toString(), "1001");
    EXPECT_EQ(a["OGPOINT"].toInt(), 1);
    EXPECT_EQ(a["MSG1"].toString(), "정상");
    EXPECT_EQ(a["CANGB"].toString(), "0");
    EXPECT_EQ(r[1]["SEQ"].toInt(), 2);
    // The dialog's own list grows with each record, without being shown again.
    ASSERT_EQ(d.receipts.size(), 2);
    EXPECT_EQ(QString::number(d.receipts[0].seq), "1");
    EXPECT_EQ(CashReceiptListTexts(d.receipts[0]),
              (QStringList{"CR0000000001", "10,000", "발행", "01012345678", "20261217101500", "1",
                           "정상", "국세청", "", "", "1"}));
}

TEST_P(CashTest, SequenceLogLines) {
    // "CashR-SEQ-Read" is written whenever the SEQ was counted, also when the
    // count finds no row yet.
    const auto logText = [] {
        // Reads the whole log of the day. It only grows, so what must be absent has to be checked
        // before the second receipt is recorded.
        QFile f(ErrLogPath(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // This dialog has no CashSeq yet, so ISEQ is looked up and SEQ starts at 1 without a count.
    CashState first = issueDialog("01012345678", "10,000");
    record(first, "1");
    EXPECT_TRUE(logText().contains("CashR-iSEQ-Read1"));
    EXPECT_FALSE(logText().contains("CashR-SEQ-Read"));
    CashState again = issueDialog("01012345678", "10,000");
    again.BillNo = "Z012612170002";
    // With CashSeq already given, ISEQ is not looked up and SEQ is counted instead. The bill is
    // new, so the count finds nothing and the line ends in 1.
    again.CashSeq = 1;
    record(again, "1");
    EXPECT_TRUE(logText().contains("CashR-SEQ-Read1")) << logText().toStdString();
    EXPECT_TRUE(logText().contains("CashR-Save"));
}

TEST_P(CashTest, CardNumbersAreKeptMaskedOtherNumbersWhole) {
    // 10 card, 11 resident, 12 business, 13 phone.
    struct Case {
        const char* typed;
        int idKind;
        // CARDNO is the first sixteen characters of what TRACKII keeps, so a nineteen-digit number
        // shows seven asterisks and one digit there.
        const char* cardNo;
        const char* trackII;
    } cases[] = {
        {"9410123456789012=2812101", 10, "94101234****9012", "94101234****9012"},
        {"9410-1234-5678-9012", 10, "94101234****9012", "94101234****9012"},
        {"94101234567890", 10, "94101234****90", "94101234****90"},
        // As long as a card number: a card's, whatever kind was pressed.
        {"94101234567890", 13, "94101234****90", "94101234****90"},
        {"6212.3456.7890.1234.567", 13, "62123456*******4", "62123456*******4567"},
        {"94101234567890123456789012345678", 13, "94101234*******2", "94101234*******2345"},
        {"01012345678", 13, "01012345678", "01012345678"},
        {"010-1234-5678", 13, "010-1234-5678", "010-1234-5678"},
        {"1234567890", 12, "1234567890", "1234567890"},
        {"8001011234567", 11, "8001011234567", "8001011234567"},
    };
    // A number over nineteen digits is cut to nineteen before it is masked. The one of thirty-two
    // digits therefore ends in 2345, its sixteenth to nineteenth digits, and not in its last four,
    // 5678.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        StoreDb().execute("DELETE FROM W_CASHR");
        CashState d = issueDialog(c.typed, "1,000");
        d.idKind = c.idKind;
        // CleanCustomerNumber is not called here, so the masking, and the dropping of separators
        // and of what follows the '=', is the work of the recording step alone.
        record(d, "1");
        const auto r = rows("SELECT CARDNO, TRACKII FROM W_CASHR");
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0]["CARDNO"].toString(), c.cardNo);
        EXPECT_EQ(r[0]["TRACKII"].toString(), c.trackII);
    }
}

TEST_P(CashTest, ExpenseProofIsKeptAsPurpose2) {
    CashState d = issueDialog("1234567890", "1,000");
    d.purpose = 2;
    record(d, "1");
    EXPECT_EQ(rows("SELECT OGPOINT FROM W_CASHR")[0]["OGPOINT"].toInt(), 2);
    // The purpose is the last of the eleven list texts, at index 10.
    EXPECT_EQ(CashReceiptListTexts(d.receipts[0]).value(10), "2");
}

TEST_P(CashTest, WholeSaleCancelMarksExactlyTheRow) {
    // Three receipts of bill B; the one with SEQ 2 is cancelled.
    CashState issue = issueDialog("01012345678", "3,000");
    issue.BillNo = "B";
    // Gives AP1 to AP3 the SEQ 1 to 3 under one ISEQ, alike in number and amount, so only SEQ
    // tells them apart.
    for (int i = 0; i < 3; ++i) record(issue, "1", QString("AP%1").arg(i + 1));
    // Cancels SEQ 2 and then SEQ 3, each from a dialog of its own; SEQ 1 is left alone to show
    // that the mark does not spread over the bill.
    for (int seq : {2, 3}) {
        CashState c = cancelDialog(seq);
        // The form lists just the receipt asked for, although the bill has three.
        ASSERT_EQ(c.receipts.size(), 1);
        EXPECT_TRUE(c.panel1);
        EXPECT_TRUE(c.panel3);
        EXPECT_EQ(c.Edit1, "01012345678");
        EXPECT_EQ(c.Edit2, "3,000");
        // The cancel rows are numbered within bill "-B" from 1, so the original SEQ 2 gives 1 and
        // SEQ 3 gives 2.
        EXPECT_EQ(record(c, "2", QString("CN%1").arg(seq)), seq - 1);
        // Recording the cancel moves the dialog on to the cancel bill.
        EXPECT_EQ(c.BillNo, "-B");
        EXPECT_EQ(QString::number(c.receipts[0].seq), QString::number(seq - 1));
        EXPECT_EQ(CashReceiptListTexts(c.receipts[0]).value(2), "취소");
    }
    const auto orig = rows("SELECT SEQ, CANGB, CANNO FROM W_CASHR WHERE BILLNO = 'B' ORDER BY SEQ");
    ASSERT_EQ(orig.size(), 3);
    EXPECT_EQ(orig[0]["CANGB"].toString(), "0");
    EXPECT_EQ(orig[1]["CANGB"].toString(), "1");
    EXPECT_EQ(orig[1]["CANNO"].toString(), "1001");
    EXPECT_EQ(orig[2]["CANGB"].toString(), "1");
    const auto cancels = rows("SELECT * FROM W_CASHR WHERE BILLNO = '-B' ORDER BY SEQ");
    ASSERT_EQ(cancels.size(), 2);
    EXPECT_EQ(cancels[0]["ISEQ"].toInt(), 1);
    EXPECT_EQ(cancels[0]["SEQ"].toInt(), 1);
    EXPECT_EQ(cancels[0]["APPRGB"].toString(), "02");
    // OBILLNO, OISEQ and OSEQ lead back to the row undone. They are needed because the cancel's
    // own SEQ does not match it.
    EXPECT_EQ(cancels[0]["OBILLNO"].toString(), "B");
    EXPECT_EQ(cancels[0]["OISEQ"].toInt(), 1);
    EXPECT_EQ(cancels[0]["OSEQ"].toInt(), 2);
    EXPECT_EQ(cancels[0]["POINT"].toInt(), 3000);
    EXPECT_EQ(cancels[1]["SEQ"].toInt(), 2);
    EXPECT_EQ(cancels[1]["OSEQ"].toInt(), 3);
}

TEST_P(CashTest, AReceiptKeptMaskedAsksForItsNumberAgain) {
    // A receipt rebuilt from the approval journal keeps its number masked.
    CashState issue = issueDialog("01012345678", "3,000");
    issue.BillNo = "B";
    record(issue, "1", "AP1");
    // Masks the stored number by hand. The first eight digits, 01012345, are all that is left to
    // compare a typed number with.
    StoreDb().execute("UPDATE W_CASHR SET TRACKII = '01012345****' WHERE BILLNO = 'B'");
    CashState c = cancelDialog(1, "AP1");
    ASSERT_EQ(c.receipts.size(), 1);
    EXPECT_TRUE(c.Edit1.isEmpty());
    // The field must be open for typing, as the number cannot be filled in from the store.
    EXPECT_FALSE(c.edit1ReadOnly);
    EXPECT_EQ(c.lMsg, kMaskedNumberAsk);
    fakes.link.reply = paytest::Reply(192).put(62, "0000").put(80, "CN0000000001").bytes;
    struct Try {
        const char* typed;
        bool sent;
    };
    // One dialog takes all three tries, and the accepted one comes last because the calls are not
    // cleared in between. 01099998888 departs from the kept digits at the fourth; 010-1234-5678
    // agrees with them once its hyphens are ignored.
    for (const Try& t : {Try{"", false}, Try{"01099998888", false}, Try{"010-1234-5678", true}}) {
        SCOPED_TRACE(t.typed);
        c.Edit1 = t.typed;
        CashCancel(c);
        EXPECT_EQ(!fakes.link.calls.empty(), t.sent);
        if (!t.sent) {
            EXPECT_NE(c.modalResult, mrOk);
        }
    }
    EXPECT_EQ(fakes.link.calls, std::vector<std::string>{"H2"});
    // The number sent is the typed one; no asterisk may reach the host.
    EXPECT_EQ(fakes.link.lastCash.track.find('*'), std::string::npos);
    EXPECT_EQ(c.modalResult, mrOk);
    EXPECT_EQ(rows("SELECT CANGB FROM W_CASHR WHERE BILLNO = 'B'")[0]["CANGB"].toString(), "1");
}

// A receipt cancel is journalled under the receipt it undoes. The cash
// family answers -1 for a connection never made and for one dropped after
// the request alike, and -2 for no answer: either may have cancelled the
// receipt, so it stays in the journal as unknown and nothing more is sent
// for it until the sale history settled it. A refusal may be sent again.
TEST_P(CashTest, AReceiptCancelIsJournalledAndAnUnansweredOneIsNeverSentAgain) {
    const std::string approved = paytest::Reply(192).put(62, "0000").put(80, "CN0000000001").bytes;
    struct Case {
        const char* name;
        int status;
        std::string reply;
        // Whether the host may have cancelled the receipt although no approval came back. It
        // decides if a second press may send.
        bool mayBeMade;
    };
    const Case cases[] = {
        {"no answer", -2, "", true},
        {"dropped or never connected", -1, "", true},
        {"refused", 0, paytest::Reply(192).put(62, "8001").bytes, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StoreDb().execute("DELETE FROM W_CASHR");
        // Each case cancels the same receipt, B with ISEQ 1 and SEQ 1. An unknown entry left from
        // the case before would hold back the first press.
        QFile::remove(ApprovalJournal::instance().path());
        fakes.link.calls.clear();
        notices.clear();
        CashState issue = issueDialog("01012345678", "3,000");
        issue.BillNo = "B";
        record(issue, "1", "AP1");
        CashState c = cancelDialog(1, "AP1");
        fakes.link.status = k.status;
        fakes.link.reply = k.reply;
        CashCancel(c);
        ASSERT_EQ(fakes.link.calls, std::vector<std::string>{"H2"});
        JournalEntry e;
        // Looked up by the receipt and not by the dialog, so a cancel opened anew would meet the
        // same entry. e is read further down only where an entry was expected.
        ASSERT_EQ(
            PendingCancel(ApprovalJournal::instance(), kCashCancelKind, CancelRef("B", 1, 1), &e),
            k.mayBeMade);
        // Pressed again in the same dialog: sent only when the first cannot
        // have been made.
        fakes.link.status = 0;
        // The link would now approve, so if the second press sends nothing, it is the journal that
        // stopped it.
        fakes.link.reply = approved;
        CashCancel(c);
        // After a refusal nothing is pending, so the second press is sent and completes the
        // cancel.
        if (!k.mayBeMade) {
            EXPECT_EQ(fakes.link.calls.size(), 2u);
            EXPECT_EQ(c.modalResult, mrOk);
            continue;
        }
        // The cashier was told it may have been made, with the receipt.
        ASSERT_FALSE(notices.isEmpty());
        EXPECT_TRUE(notices[0].contains("취소되었을 수 있습니다")) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].contains("금액: 3,000원"));
        EXPECT_EQ(e.state, JournalState::Unknown);
        EXPECT_EQ(e.amount, 3000);
        // Still the one call of the first press, and the original stays unmarked.
        EXPECT_EQ(fakes.link.calls.size(), 1u);
        EXPECT_NE(c.modalResult, mrOk);
        EXPECT_EQ(rows("SELECT CANGB FROM W_CASHR WHERE BILLNO = 'B'")[0]["CANGB"].toString(), "0");
        // Once the sale history settled it, the cancel is sent, and the
        // journal lets go of it when the cancel row is in.
        ApprovalJournal::instance().settled(e.id, "checked: not cancelled");
        CashCancel(c);
        EXPECT_EQ(fakes.link.calls.size(), 2u);
        EXPECT_EQ(c.modalResult, mrOk);
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    }
}

TEST_P(CashTest, InsertFailureStillClosesAndListsTheReceipt) {
    CashState d = issueDialog("01012345678", "10,000");
    // With the table gone the insert cannot succeed. The approval already exists at the host, so
    // the dialog still closes with mrOk, answers SEQ 1 and lists the receipt, and the cashier gets
    // a notice.
    StoreDb().execute("DROP TABLE W_CASHR");
    EXPECT_EQ(record(d, "1"), 1);
    EXPECT_EQ(d.modalResult, mrOk);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().endsWith("\r오류로 저장하지못하였습니다"));
    EXPECT_EQ(d.receipts.size(), 1);
}

TEST_P(CashTest, CancelMarkAndRowAreOneTransaction) {
    CashState issue = issueDialog("01012345678", "3,000");
    issue.BillNo = "B";
    record(issue, "1");
    // The cancel row cannot be written: the mark must not stay behind.
    if (GetParam() == DbEngine::Sqlite) {
        // The trigger refuses only rows with APPRGB '02'. The mark on the original is an update
        // and passes, so it can be undone only by rolling back the transaction.
        ASSERT_GE(StoreDb().execute(
                      "CREATE TRIGGER no_cancel BEFORE INSERT ON W_CASHR WHEN NEW.APPRGB = '02' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                  0);
    } else {
        ASSERT_TRUE(
            StoreDb().runScript("CREATE FUNCTION no_cancel() RETURNS trigger AS $$ BEGIN RAISE "
                                "EXCEPTION 'refused'; END $$ "
                                "LANGUAGE plpgsql;\n"
                                "CREATE TRIGGER no_cancel BEFORE INSERT ON W_CASHR FOR EACH ROW "
                                "WHEN (NEW.APPRGB = '02') "
                                "EXECUTE FUNCTION no_cancel();\n"))
            << StoreDb().lastError().toStdString();
    }
    CashState c = cancelDialog(1);
    record(c, "2");
    // The mark is back at "0" and the original is the only row.
    EXPECT_EQ(rows("SELECT CANGB FROM W_CASHR WHERE BILLNO = 'B'")[0]["CANGB"].toString(), "0");
    EXPECT_EQ(count("W_CASHR"), 1);
    // The failed write does not keep the dialog open: the result is still mrOk.
    EXPECT_EQ(c.modalResult, mrOk);
}

// Zero and negative amounts are stopped before sending, and so is anything over 10,000,000; that
// amount itself is still sent. Issue and cancel share the limits but have their own messages.
TEST_P(CashTest, AmountChecks) {
    struct Case {
        bool cancel;
        const char* amount;
        const char* msg;
        bool sent;
    } cases[] = {
        {false, "0", "현금결제금액을 입력하십시요", false},
        {false, "-20,000", "현금결제금액을 입력하십시요", false},
        {false, "10,000,001", "현금결제금액을 확인하십시요", false},
        {false, "10,000,000", nullptr, true},
        {true, "0", "취소금액을 입력하십시요.", false},
        {true, "-5,000", "취소금액을 입력하십시요.", false},
        {true, "10,000,001", "취소결제금액을 확인하십시요", false},
        {true, "10,000,000", nullptr, true},
    };
    for (const Case& c : cases) {
        fakes.link.calls.clear();
        // The host refuses whatever is sent, so no case leaves a row behind for the next.
        fakes.link.reply = paytest::Reply(192).put(62, "9999").bytes;
        CashState d = issueDialog("01012345678", c.amount);
        // A cancel needs an original in the list. It has the same amount as the field, so only the
        // amount limits can stop it.
        d.receipts << listed("1",
                             {"A", c.amount, "발행", "01012345678", "", "1", "", "", "", "", "1"});
        if (c.cancel)
            CashCancel(d);
        else
            CashIssue(d, false);
        // Cases that are sent have no message here, since the refusal of the host sets its own.
        if (c.msg) {
            EXPECT_EQ(d.lMsg, QString(c.msg)) << c.amount;
        }
        EXPECT_EQ(!fakes.link.calls.empty(), c.sent) << c.amount << " cancel " << c.cancel;
    }
}

TEST_P(CashTest, NoIdAndSelfIssue) {
    CashState d = issueDialog("", "10,000");
    CashIssue(d, false);
    EXPECT_EQ(d.lMsg, "ID를 입력하십시요");
    fakes.link.reply = paytest::Reply(192).put(62, "9999").bytes;
    // With self issue the typed number and the pressed kind give way to the fixed 0100001234 and
    // kind 13. insYn is "0" although the purpose was 2, which in a plain issue gives "1".
    d.Edit1 = "12345";
    d.idKind = 10;
    d.purpose = 2;
    CashIssue(d, true);
    // Ten digits and twenty-seven blanks, a field of thirty-seven characters.
    EXPECT_EQ(fakes.link.lastCash.track, std::string("0100001234").append(27, ' '));
    EXPECT_EQ(fakes.link.lastCash.swipe, "K");
    EXPECT_EQ(fakes.link.lastCash.insYn, "0");
    EXPECT_EQ(d.idKind, 13);
}

// A leading ';' marks a card read: the number is cut out up to the '=' and the kind becomes 10. A
// typed number stays as it is with kind 13, and so does an empty one.
TEST_P(CashTest, CustomerNumberCleanUp) {
    struct Case {
        const char* in;
        const char* out;
        int kind;
    } cases[] = {
        {";9410123456789012=2812101?", "9410123456789012", 10},
        {"01012345678", "01012345678", 13},
        {"", "", 13},
    };
    for (const Case& c : cases) {
        CashState d;
        d.Edit1 = c.in;
        CleanCustomerNumber(d);
        EXPECT_EQ(d.Edit1, QString(c.out));
        EXPECT_EQ(d.idKind, c.kind);
    }
}

TEST_P(CashTest, SupplyVatSplitIsRemembered) {
    vatGB = 1;
    CashState d = issueDialog("0", "10,000");
    SplitSupplyAndVat(d);
    // 10,000 divided by 1.1 is 9090.9, rounded to 9,091; the VAT is the 909 left over, so the two
    // always add up to the amount.
    EXPECT_EQ(d.SupplyAmount, 9091);
    EXPECT_EQ(d.VatAmount, 909);
    // A second call with the same amount must not split the supply amount again.
    SplitSupplyAndVat(d);
    EXPECT_EQ(d.SupplyAmount, 9091);
    EXPECT_EQ(d.VatAmount, 909);
    // For a smaller amount the remembered VAT is scaled by 5,000 / 10,000, and the supply amount
    // is what remains: 5,000 less 454 is 4,546.
    d.Edit2 = "5,000";
    SplitSupplyAndVat(d);
    EXPECT_EQ(d.VatAmount, 454);  // 909 x 0.5 rounded half to even
    EXPECT_EQ(d.SupplyAmount, 4546);
    // With vatGB at 0 the whole amount is the supply amount.
    vatGB = 0;
    CashState n = issueDialog("0", "10,000");
    SplitSupplyAndVat(n);
    EXPECT_EQ(n.SupplyAmount, 10000);
    EXPECT_EQ(n.VatAmount, 0);
}

TEST_P(CashTest, VansWithoutAStepSendNothing) {
    // For these values no request is made and nothing is reported, so the waiting text set at the
    // start is still there at the end.
    for (int van : {0, 13, 20}) {
        CashVanGB = van;
        notices.clear();
        CashState d = issueDialog("01012345678", "10,000");
        CashIssue(d, false);
        EXPECT_EQ(d.lMsg, "현금영수증 처리중... 잠시만 기다려주십시요.");
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_TRUE(fakes.link.calls.empty());
    }
    // A VAN whose client library this installation lacks.
    CashVanGB = 4;
    routes::OutsideLibrary missing(QStringLiteral("NoSuchVanClient"));
    routes::setNcvanLibrary(&missing);
    CashState d = issueDialog("01012345678", "10,000");
    CashIssue(d, false);
    // The route was given the address of a local object, so it has to let go of it before the test
    // ends.
    routes::setNcvanLibrary(nullptr);
    EXPECT_EQ(notices.last(), "NCVAN 모듈이 없습니다.");
    EXPECT_EQ(count("W_CASHR"), 0);
}

TEST_P(CashTest, ACancelRowCannotBeCancelled) {
    CashState d;
    // "취소" makes this a cancel row, and its last text gives it purpose 2.
    d.receipts << listed("1", {"A", "3,000", "취소", "0101", "", "1", "", "", "", "", "2"});
    d.selectedRow = 0;
    // Selecting the row sets the panels and takes over the receipt's purpose. CashCancel below
    // relies on those panels to refuse.
    CashRowSelected(d);
    EXPECT_TRUE(d.panel2);
    EXPECT_FALSE(d.panel1);
    EXPECT_EQ(d.purpose, 2);
    // The covered button does nothing even when a key press reaches it.
    d.Edit1 = "0101";
    d.Edit2 = "3,000";
    CashCancel(d);
    EXPECT_TRUE(fakes.link.calls.empty());
    EXPECT_EQ(d.modalResult, mrNone);
    // In cancel mode the issue buttons are covered the same way.
    CashState c = issueDialog("01012345678", "10,000");
    // panel1 is set by hand here, as no form was shown. Self issue is tried, and it is held back
    // by the same panel.
    c.panel1 = true;
    CashIssue(c, true);
    EXPECT_TRUE(fakes.link.calls.empty());
    EXPECT_EQ(c.modalResult, mrNone);
}

TEST_P(CashTest, CancelWithoutALoadedOriginalIsRefused) {
    CashState d = issueDialog("01012345678", "10,000");
    // Tag 3 without CashFormShow leaves the list of receipts empty, so there is no original to
    // cancel. The number and amount in the fields are not enough.
    d.Tag = 3;
    CashCancel(d);
    EXPECT_TRUE(fakes.link.calls.empty());
    EXPECT_EQ(d.modalResult, mrNone);
}

TEST_P(CashTest, TorviCashReceiptRequestAndReply) {
    vatGB = 1;
    // The first message starts at 92 and the second at 117, which gives the first 25 bytes. Blanks
    // around them are not kept in the row.
    const std::string reply = paytest::Reply(192)
                                  .put(62, "8419")
                                  .put(66, "20261217")
                                  .put(74, "101500")
                                  .put(80, "CR1234567890")
                                  .put(92, "MESSAGE ONE")
                                  .put(117, "MESSAGE TWO")
                                  .bytes;
    fakes.link.reply = reply;
    CashState d = issueDialog("01012345678", "10,000");
    d.purpose = 2;
    CashIssue(d, false);
    EXPECT_EQ(fakes.link.calls, std::vector<std::string>{"H1"});
    const CashRequestArgs& a = fakes.link.lastCash;
    EXPECT_EQ(a.termId, "1234567890");
    // The amounts are zero-filled, ten digits for tradeAmt and nine for the other two. Supply and
    // VAT go separately: 9,091 and 909 make up the 10,000.
    EXPECT_EQ(a.tradeAmt, "0000009091");
    EXPECT_EQ(a.svcAmt, "000000000");
    EXPECT_EQ(a.taxAmt, "000000909");
    // Purpose 2 is sent as "1". The number was typed and is no card's, so swipe is "K", and an
    // issue names no earlier approval.
    EXPECT_EQ(a.insYn, "1");
    EXPECT_EQ(a.swipe, "K");
    EXPECT_EQ(a.auNo, "");
    EXPECT_EQ(d.modalResult, mrOk);  // "8419" counts as approved
    const auto r = rows("SELECT APPRNO, SENDDT, SENDTM, MSG1, MSG2, SENDCOMP FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["APPRNO"].toString(), "CR1234567890");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "101500");
    EXPECT_EQ(r[0]["MSG1"].toString(), "MESSAGE ONE");
    EXPECT_EQ(r[0]["MSG2"].toString(), "MESSAGE TWO");
}

TEST_P(CashTest, TorviCashCancelRequestAndRefusal) {
    CashState d = issueDialog("9410123456789012", "3,000");
    // Kind 10 makes swipe "S" below, where the telephone number of an issue gives "K".
    d.idKind = 10;
    // The cancel names the approval it undoes by its number and its date, and both are passed on
    // unchanged as auNo and auDate.
    d.OrgApprNo = "CR1";
    d.OrgApprDate = "20261216";
    d.cancelReason = 2;
    d.receipts << listed(
        "1", {"CR1", "3,000", "발행", "9410123456789012", "", "1", "", "", "", "", "1"});
    fakes.link.reply = paytest::Reply(192).put(62, "7001").put(92, "REFUSED").bytes;
    CashCancel(d);
    EXPECT_EQ(fakes.link.calls, std::vector<std::string>{"H2"});
    EXPECT_EQ(fakes.link.lastCash.tradeAmt, "0000003000");
    EXPECT_EQ(fakes.link.lastCash.svcAmt, "000000000");
    EXPECT_EQ(fakes.link.lastCash.auNo, "CR1");
    EXPECT_EQ(fakes.link.lastCash.auDate, "20261216");
    EXPECT_EQ(fakes.link.lastCash.cancelCode, "2");
    EXPECT_EQ(fakes.link.lastCash.swipe, "S");
    // On a refusal the text of the host becomes the dialog's message. The dialog stays open and no
    // row is written.
    EXPECT_EQ(d.lMsg, "REFUSED");
    EXPECT_EQ(d.modalResult, mrNone);
    EXPECT_EQ(count("W_CASHR"), 0);
}

TEST_P(CashTest, PadReadsTheCustomerNumber) {
    SignPadNO = 2;
    SignPadUse = true;
    TorviSignModel = "TVS-9010";
    fakes.link.reply = paytest::Reply(192).put(62, "9999").bytes;
    // The number is left empty so that the pad is asked for it. The pad's answer replaces the kind
    // pressed, 11, with 13.
    CashState d = issueDialog("", "10,000");
    d.idKind = 11;
    CashIssue(d, false);
    EXPECT_EQ(d.Edit1, "01098765432");
    EXPECT_EQ(d.idKind, 13);
    // The model is set before anything else is asked of the pad.
    EXPECT_EQ(fakes.pad.calls.front(), "set TVS-9010");
    // A pad that does not take its model ends in a notice about the chosen model.
    fakes.pad.setResult = -1;
    CashState e = issueDialog("", "10,000");
    CashIssue(e, false);
    EXPECT_EQ(notices.last(), "서명패드기종을 선택하지않았거나 잘못선택하셨습니다.");
}

// Runs each test of the fixture once per engine, with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, CashTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

}  // namespace
