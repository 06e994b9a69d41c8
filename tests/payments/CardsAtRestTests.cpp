// Card numbers at rest: every writer of the store keeps them masked, and a
// cancel reads the card again and sends only the card whose kept digits
// agree; on both engines.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/VanRecord.h"
#include "payments/routes/FdikRoute.h"

namespace {

using namespace payments;

// The sixteen digits before the '=' are the card number. Its masked form, 94101234****9012, keeps
// the first eight and the last four.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
// It differs from kTrack in its first four digits only. A check of the last four alone would take
// it for the same card, so the refusal has to rest on the leading digits too.
const QString kOtherTrack = QStringLiteral("5550123456789012=2812101123456789012");

class CardsAtRestTest : public paytest::EngineTerminal {
protected:
    // useCardCancel outlives a test, so it is put back here, which also runs when a test stops at
    // a failed ASSERT.
    void TearDown() override {
        useCardCancel = false;
        EngineTerminal::TearDown();
    }
    // A card approval of the Torvi route through the fake link.
    void approveCard(const QString& billNo) {
        // The reply has to be in place before ApproveButton, which sends the request and reads the
        // answer in one call.
        fakes.link.reply = paytest::approvalReply(367);
        CardState d;
        d.BillNo = billNo;
        d.Edit1 = kTrack;
        d.Edit2 = "15,000";
        LastTrack.clear();
        // A failed ASSERT leaves only this helper, not the test that called it. The approval needs
        // the card read first, and that read moves on to Edit5.
        ASSERT_EQ(CardRead(d, false), ReadFocus::Edit5);
        ASSERT_TRUE(ApproveButton(d));
        ASSERT_EQ(d.Approved, 1) << notices.join('|').toStdString();
    }
    // Builds an accepted reply of 192 bytes: the result at 62, eight digits of date from 66, six
    // of time from 74, and the approval number from 80. It must be set before each issue or cancel
    // that is to get its own number.
    void cashReply(const char* apprNo) {
        fakes.link.reply = paytest::Reply(192)
                               .put(62, "0000")
                               .put(66, "20261217")
                               .put(74, "101500")
                               .put(80, apprNo)
                               .bytes;
    }
    // Every text held in any table of the store.
    QStringList storeTexts() {
        // Each engine lists its tables its own way; on PostgreSQL the list is held to the current
        // schema, which leaves out the system tables.
        const QString tables =
            engine() == DbEngine::Sqlite
                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                : QStringLiteral(
                      "SELECT table_name FROM information_schema.tables WHERE "
                      "table_schema = current_schema()");
        QStringList names;
        for (const QVariantMap& t : rows(tables)) names << t.first().toString();
        // Guards the search itself: with an empty list of tables no text would be found and the
        // tests would pass for nothing. Case is ignored because PostgreSQL folds unquoted names to
        // lower case.
        EXPECT_TRUE(names.contains("W_VAN", Qt::CaseInsensitive)) << names.join(' ').toStdString();
        QStringList texts;
        // The table name goes in front of each value, so a failed check shows where the number was
        // kept.
        for (const QString& name : names)
            for (const QVariantMap& row : rows(QStringLiteral("SELECT * FROM ") + name))
                for (const QVariant& v : row) texts << name + QLatin1Char(' ') + v.toString();
        return texts;
    }

    paytest::FakeScope fakes;
};

// Several writers fill one store first, and only then is every table searched, so a copy left in
// an unexpected table or column is found as well.
TEST_P(CardsAtRestTest, ACardSaleAndACardCashReceiptLeaveNoWholeCardNumber) {
    approveCard("Z012612170001");
    // A manual approval with the number typed.
    CardState manual;
    manual.BillNo = "Z012612170002";
    // Typed with hyphens, so the search below looks for this number both with and without them.
    manual.Edit1 = "5500-1122-3344-5566";
    manual.Edit2 = "3,000";
    manual.Edit6 = "98765432";
    manual.Edit7 = "20261217";
    SaveManualRecord(manual);
    // A cash receipt for a card read, then its cancel with the card read again.
    CashState issue;
    issue.BillNo = "Z012612170003";
    // A track as a reader gives it. CleanCustomerNumber drops the ';' and everything from the '='
    // on, leaving 4111222233334444.
    issue.Edit1 = ";4111222233334444=2812101?";
    CleanCustomerNumber(issue);
    issue.Edit2 = "5,000";
    cashReply("CR0000000001");
    CashIssue(issue, false);
    ASSERT_EQ(issue.modalResult, mrOk) << issue.lMsg.toStdString();
    CashState cancel;
    // The cancel finds the receipt just issued by its bill, CashSeq and OrgSeq, so the issue has
    // to have been stored before this form is shown.
    cancel.Tag = 3;
    cancel.BillNo = "Z012612170003";
    cancel.CancelBillNo = "Z012612170004";
    cancel.CancelCashSeq = 1;
    cancel.CashSeq = 1;
    cancel.OrgSeq = 1;
    cancel.OrgApprNo = "CR0000000001";
    cancel.OrgApprDate = "20261217";
    CashFormShow(cancel);
    EXPECT_EQ(cancel.lMsg, kMaskedNumberAsk);
    // Agrees with the kept 41112222 and 4444, so the cancel goes on with this number and not with
    // the masked text.
    cancel.Edit1 = "4111222233334444";
    cashReply("CN0000000001");
    CashCancel(cancel);
    ASSERT_EQ(cancel.modalResult, mrOk) << cancel.lMsg.toStdString();
    // The FDIK cash receipt keeps its own table.
    CashState fdik;
    fdik.Edit1 = "6011000011112222";
    fdik.idKind = 10;
    fdik.Edit2 = "2,000";
    QString error;
    // The row writer is called directly, so this receipt adds no call to the link.
    ASSERT_TRUE(routes::WriteFdikCashRow(
        StoreDb(), fdik, "1", {"FD0001", "", "", QDateTime(QDate(2026, 12, 17), QTime(10, 0))},
        &error))
        << error.toStdString();

    // D7 is the card approval, H1 the receipt and H2 its cancel. The manual approval and the FDIK
    // row send nothing.
    EXPECT_EQ(fakes.link.calls, (std::vector<std::string>{"D7", "H1", "H2"}));
    // The host was sent the whole numbers read; the store kept none of them.
    EXPECT_EQ(fakes.link.lastCash.track.substr(0, 16), "4111222233334444");
    const QStringList texts = storeTexts();
    // The last entry looks for the rest of a track, which could stay behind even where the number
    // before it was masked.
    for (const char* whole : {"9410123456789012", "5500112233445566", "5500-1122-3344-5566",
                              "4111222233334444", "6011000011112222", "=2812"}) {
        SCOPED_TRACE(whole);
        for (const QString& t : texts) EXPECT_FALSE(t.contains(whole)) << t.toStdString();
    }
    // Ordered by bill, the card sale comes first and the manual approval second. Of sixteen digits
    // eight and four are kept, which leaves four asterisks; the typed hyphens are gone.
    const auto van = rows("SELECT TRKDATA FROM W_VAN ORDER BY BILLNO");
    ASSERT_EQ(van.size(), 2);
    EXPECT_EQ(van[0]["TRKDATA"].toString(), "94101234****9012");
    EXPECT_EQ(van[1]["TRKDATA"].toString(), "55001122****5566");
    for (const QVariantMap& r : rows("SELECT CARDNO, TRACKII FROM W_CASHR")) {
        EXPECT_EQ(r["CARDNO"].toString(), "41112222****4444");
        EXPECT_EQ(r["TRACKII"].toString(), "41112222****4444");
    }
    EXPECT_EQ(rows("SELECT TRACKII FROM HCASHRECPAPPR")[0]["TRACKII"].toString(),
              "60110000****2222");
}

TEST_P(CardsAtRestTest, ACancelWithAnotherCardIsRefusedBeforeAnythingIsSent) {
    approveCard("Z012612170001");
    // The dialog is filled from the stored row, so all it knows of the card is the masked TRKDATA.
    const QVariantMap row = rows("SELECT * FROM W_VAN").value(0);
    useCardCancel = true;
    // Gives each attempt a fresh dialog, so no message or track is carried over. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    const auto opened = [&] {
        CancelState d;
        d.CancelTRS = row["TRS"].toString();
        d.CancelTrack = row["TRKDATA"].toString();
        d.CancelAmount = Digits9(row["TOTAMOUNT"].toLongLong());
        d.CancelApprNo = row["PASSNO"].toString().trimmed();
        d.CancelApprDate = row["SALEDATE"].toString().left(8);
        d.CancelMonths = row["MONTHDIV"].toString();
        CancelDialogOpened(d);
        EXPECT_EQ(d.lMsg, kMaskedCardAsk);
        return d;
    };
    // Forgets the approval's own call, so an empty list below means that no cancel was sent. The
    // link holds a good reply, so a refusal cannot come from the link.
    fakes.link.calls.clear();
    fakes.link.reply = paytest::approvalReply(367);

    CancelState swiped = opened();
    swiped.SwipeText = kOtherTrack;
    EXPECT_EQ(CancelCardRead(swiped), CancelReadResult::Refused);
    EXPECT_EQ(swiped.lMsg, kOtherCard);
    // Pressed however it was reached, the cancel sends no other card and none.
    struct Press {
        const char* read;
        QString msg;
    };
    // CardTrack is set directly, past CancelCardRead, so CancelApproval has to compare the card
    // itself. An empty track asks for the card again, another card is named as such, and both
    // answer -1.
    for (const Press& p : {Press{"", kMaskedCardAsk}, Press{"5550123456789012=2812", kOtherCard}}) {
        SCOPED_TRACE(p.read);
        CancelState d = opened();
        d.CardTrack = p.read;
        EXPECT_EQ(CancelApproval(d), -1);
        EXPECT_EQ(d.lMsg, p.msg);
    }
    EXPECT_TRUE(fakes.link.calls.empty());

    CancelState own = opened();
    // The same card with the reader's leading ';', which is no longer in the track sent.
    own.SwipeText = ";" + kTrack;
    ASSERT_EQ(CancelCardRead(own), CancelReadResult::ShowCancelButton);
    EXPECT_EQ(CancelApproval(own), 1) << notices.join('|').toStdString();
    ASSERT_EQ(fakes.link.calls.size(), 1u);
    // What goes out is the track just read, sixteen digits and "=2812", and not the masked one
    // from the store.
    EXPECT_EQ(fakes.link.lastCard.track.substr(0, 21), "9410123456789012=2812");
}

// A cash receipt the store refused is written at the next start from the
// approval journal, and keeps its number as the store would have kept it: a
// telephone, business or resident number whole, so its cancel sends it
// again without asking; a card number masked, so its cancel asks for it.
TEST_P(CardsAtRestTest, AReceiptWrittenAtTheStartKeepsItsNumberAsTheStoreWould) {
    struct Case {
        const char* typed;
        const char* kept;  // TRACKII; CARDNO holds its first 16 characters
        bool asked;
    };
    // The length decides: up to thirteen digits stay whole, fourteen and more are masked. Fourteen
    // keep eight, four asterisks and the last two; nineteen keep eight, seven asterisks and the
    // last four.
    const Case cases[] = {
        {"01098765432", "01098765432", false},
        {"010-9876-5432", "010-9876-5432", false},
        {"1234567890", "1234567890", false},
        {"8001011234567", "8001011234567", false},
        {"94101234567890", "94101234****90", true},
        {"6212345678901234567", "62123456*******4567", true},
    };
    const bool sqlite = engine() == DbEngine::Sqlite;
    if (!sqlite) {
        // Made once for all cases, since on PostgreSQL a trigger needs a function to call; the
        // trigger itself comes and goes with each case.
        ASSERT_TRUE(StoreDb().runScript(
            "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
            "END $$ LANGUAGE plpgsql;\n"))
            << StoreDb().lastError().toStdString();
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case has its own bill, Z012612170001 to Z012612170006, so its row is found without
        // clearing the table.
        const QString bill = QStringLiteral("Z01261217%1").arg(++n, 4, 10, QLatin1Char('0'));
        ASSERT_GE(StoreDb().execute(
                      sqlite ? "CREATE TRIGGER refuse BEFORE INSERT ON W_CASHR BEGIN "
                               "SELECT RAISE(ABORT, 'refused'); END"
                             : "CREATE TRIGGER refuse BEFORE INSERT ON W_CASHR FOR EACH ROW "
                               "EXECUTE FUNCTION refuse()"),
                  0)
            << StoreDb().lastError().toStdString();
        CashState issue;
        issue.BillNo = bill;
        issue.Edit1 = c.typed;
        CleanCustomerNumber(issue);
        issue.Edit2 = "5,000";
        cashReply("CR0000000001");
        CashIssue(issue, false);
        // The dialog still ends with mrOk although the row was refused, because the host had
        // already approved the receipt.
        ASSERT_EQ(issue.modalResult, mrOk) << issue.lMsg.toStdString();
        // The trigger has to go before the recovery, or the recovered row would be refused too.
        ASSERT_GE(
            StoreDb().execute(sqlite ? "DROP TRIGGER refuse" : "DROP TRIGGER refuse ON W_CASHR"),
            0);
        ASSERT_EQ(count("W_CASHR WHERE BILLNO = '" + bill + "'"), 0);
        QFile journal(ApprovalJournal::instance().path());
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        if (c.asked) {
            EXPECT_FALSE(journal.readAll().contains(c.typed)) << "the journal keeps it masked";
        }

        // Exactly one each time: the entries of earlier cases were settled by their own recovery
        // and are not written twice.
        ASSERT_EQ(RecoverApprovalJournal(ApprovalJournal::instance(), StoreDb(),
                                         [this](const QString& t) { notices << t; }),
                  1);
        const auto row =
            rows("SELECT CARDNO, TRACKII, ISEQ, SEQ FROM W_CASHR WHERE BILLNO = :B", {{"B", bill}});
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row[0]["TRACKII"].toString(), c.kept);
        EXPECT_EQ(row[0]["CARDNO"].toString(), QString(c.kept).left(16));

        // ISEQ and SEQ are taken from the recovered row, so the cancel looks it up under the
        // numbers the recovery gave it.
        CashState cancel;
        cancel.Tag = 3;
        cancel.BillNo = bill;
        cancel.CashSeq = row[0]["ISEQ"].toInt();
        cancel.OrgSeq = row[0]["SEQ"].toInt();
        CashFormShow(cancel);
        ASSERT_EQ(cancel.receipts.size(), 1);
        // Compared both ways: a masked number must bring the question, and a whole one must not.
        EXPECT_EQ(cancel.lMsg == kMaskedNumberAsk, c.asked) << cancel.lMsg.toStdString();
        if (!c.asked) {
            EXPECT_EQ(cancel.Edit1, c.kept);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CardsAtRestTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

}  // namespace
