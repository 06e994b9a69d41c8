// The whole-sale cancellation on both engines: the rows it writes and marks,
// a stop half way and its repeat, a database failure at each step with a
// repeat that completes it once, and the refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <deque>
#include <functional>
#include <thread>
#include <utility>

#include "HistoryFixture.h"
#include "backoffice/SaleCancel.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "core/StoreConnection.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/JournalRecovery.h"
#include "payments/routes/FdikRoute.h"

using namespace backoffice;
using historytest::context;

namespace {

const char* const kSale = "Z012503140002";
const char* const kNewBill = "Z012503150001";

// The screen of the cancellation: rights, questions and the two dialogs.
// Each dialog sends only while the claim stands, as the real ones do; the
// cash-receipt dialog records its cancel as the dialog does: the cancel row
// under the new bill and the mark on the receipt.
class FakeHost : public CancelHost {
public:
    explicit FakeHost(Db& db) : m_db(db) {}
    bool hasRight(const QString& id) override { return right && id == "40012"; }
    void notice(const QString& text) override { notices << text; }
    bool confirm(const QString& text) override {
        if (text == kAskCancel) return answer;
        questions << text;
        if (text.startsWith(kCancelledElsewhere)) {
            if (whileAskedToTakeOver) std::exchange(whileAskedToTakeOver, nullptr)();
            return takeOver;
        }
        if (text == kAskSendAgain) return sendAgain;
        return cancelFound;
    }
    bool checkServer() override { return true; }
    int cancelCard(const Payment& card, const payments::ClaimCheck& claimStands) override {
        cardsOffered << card.approvalNo;
        if (whileDialogOpen) std::exchange(whileDialogOpen, nullptr)();
        if (dialogMs > 0) QThread::msleep(dialogMs);
        int r = 1;
        if (!cardResults.empty()) {
            r = cardResults.front();
            cardResults.pop_front();
        }
        if (r != 1) return r;
        if (!claimStands()) return 0;
        cardsSent << card.approvalNo;
        return r;
    }
    bool cancelCashReceipt(const Payment& r, const CancelBill& bill, const QString& saleBillNo,
                           const payments::ClaimCheck& claimStands) override {
        receiptsOffered << r.approvalNo;
        if (!receiptOk || !claimStands()) return false;
        receiptsSent << r.approvalNo;
        const int seq =
            m_db.scalar("SELECT COUNT(*) FROM W_CASHR WHERE BILLNO = :B", {{"B", bill.billNo}})
                .toInt() +
            1;
        DbTransaction tx(m_db);
        m_db.insert("W_CASHR", {{"COMPNO", "1000"},
                                {"GMZNO", "1001"},
                                {"POSNO", "01"},
                                {"BILLNO", bill.billNo},
                                {"ISEQ", 1},
                                {"SEQ", seq},
                                {"MJDT", "20250315"},
                                {"APPRGB", "02"},
                                {"POINT", qint64(r.amount)},
                                {"OBILLNO", saleBillNo},
                                {"OISEQ", r.iseq},
                                {"OSEQ", r.seq}});
        m_db.execute("UPDATE W_CASHR SET CANGB = '1' WHERE BILLNO = :B AND SEQ = :S",
                     {{"B", saleBillNo}, {"S", r.seq}});
        return tx.commit();
    }
    QDateTime pcNow() override { return QDateTime(QDate(2025, 3, 15), QTime(10, 20, 30)); }

    bool right = true;
    bool answer = true;
    bool receiptOk = true;
    bool takeOver = false;     // another terminal's claim is taken over
    bool cancelFound = false;  // the VAN's record shows an earlier cancel
    bool sendAgain = false;    // ... or shows it was never made
    std::function<void()> whileAskedToTakeOver;
    std::deque<int> cardResults;
    std::function<void()> whileDialogOpen;  // run once, in the first card dialog
    unsigned long dialogMs = 0;             // how long each card dialog stays open
    QStringList notices, questions, cardsOffered, receiptsOffered;
    QStringList cardsSent, receiptsSent;  // VAN cancels the dialogs sent

private:
    Db& m_db;
};

}  // namespace

class SaleCancellation : public historytest::HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        header(kSale, "01", "20250314", 2, "113000", 9000, 80000,
               {{"POINTAMT", 1000},
                {"ADDPOINT", 300},
                {"PREGSEQ", 1},
                {"POINTCARD", "M0001"},
                {"PREGNO", "홍길동"},
                {"GREGSEQ", 1},
                {"GIFTAMT", 5000},
                {"OGIFT", 5000},
                {"ASEQ", 7},
                {"CASHSEQ", 1},
                {"REGSEQ", 1},
                {"CARDNO", "94101234****"},
                {"CANGB", "0"}});
        line(kSale, "20250314", 1, "A1", "불고기", 2, 15000, "과세", {{"PSEQ", 2}});
        line(kSale, "20250314", 2, "B2", "냉면", 1, 9000, "과세", {{"PSEQ", 2}});
        van(kSale, "01", "20250314", 1, "11110001", "9410123412341234=2512", 50000);
        van(kSale, "01", "20250314", 2, "11110002", "5500112233445566=2601", 30000);
        cashr(kSale, "20250314", 1, "555000111", 9000);
        gift(kSale, "20250314", 1, "상품권A", 5000);
        put("W_POINT",
            {{"POSNO", "01"}, {"BILLNO", kSale}, {"ISEQ", 1}, {"SEQ", 1}, {"CARDNO", "M0001"}});
        put("W_GG", {{"GGNO", "M0001"},
                     {"GGNAME", "홍길동"},
                     {"GAYONGPT", 2000},
                     {"VISITCNT", 5},
                     {"SALEPRICE", 500000}});
        for (int seq : {1, 2})
            put("W_DCLINE", {{"POSNO", "01"},
                             {"ISEQ", 7},
                             {"SEQ", seq},
                             {"MJDT", "20250314"},
                             {"BILLNO", kSale}});
        // A cash-only sale of the same day.
        header("Z012503140003", "01", "20250314", 3, "120000", 12000, 0);
        line("Z012503140003", "20250314", 1, "C3", "비빔밥", 1, 12000);
    }
    CancelOutcome cancel(FakeHost& host, const QString& billNo = kSale,
                         QList<Payment>* shown = nullptr) {
        return cancelAt(*db, context(), host, billNo, shown);
    }
    // The cancellation at a terminal: the list and detail read there, then
    // the cancel button.
    static CancelOutcome cancelAt(Db& at, const HistoryContext& ctx, FakeHost& host,
                                  const QString& billNo, QList<Payment>* shown = nullptr) {
        SaleRow sale;
        QList<SaleLine> lines;
        QList<Payment> pays;
        QString error;
        EXPECT_TRUE(LoadSale(at, ctx, billNo, &sale, &error)) << error.toStdString();
        EXPECT_TRUE(LoadSaleDetail(at, ctx, billNo, &lines, &pays, &error)) << error.toStdString();
        const CancelOutcome out = RunSaleCancellation(at, ctx, &sale, pays, host);
        if (shown) *shown = pays;
        return out;
    }
    // Another terminal of the store on a connection of its own.
    static HistoryContext secondTerminal() {
        HistoryContext c = context();
        c.posNo = "02";
        c.loginId = "1003";
        return c;
    }
    // Columns of the rows a statement selects, "|" between columns and "; "
    // between rows; numbers as whole numbers.
    QString rows(const QString& sql) {
        bool ok = false;
        QSqlQuery q = db->exec(sql, {}, &ok);
        EXPECT_TRUE(ok) << sql.toStdString() << " " << db->lastError().toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                bool num = false;
                const double d = v.toString().toDouble(&num);
                cols << (v.isNull()                             ? QString("null")
                         : num && !v.toString().startsWith('0') ? QString::number(qint64(d))
                                                                : v.toString());
            }
            out << cols.join('|');
        }
        return out.join("; ");
    }
    // A real database error on the next INSERT or UPDATE of table whose new
    // row matches cond.
    void inject(const QString& table, const QString& event, const QString& cond) {
        if (GetParam() == DbEngine::Sqlite)
            exec("CREATE TRIGGER inject BEFORE " + event + " ON " + table + " WHEN NEW." + cond +
                 " BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
        else
            exec("ALTER TABLE " + table + " ADD CONSTRAINT inject CHECK (NOT (" + cond + "))");
        m_injected = table;
    }
    void heal() {
        if (GetParam() == DbEngine::Sqlite)
            exec("DROP TRIGGER inject");
        else
            exec("ALTER TABLE " + m_injected + " DROP CONSTRAINT inject");
    }
    void expectSaleUntouched() {
        EXPECT_EQ(
            rows(QString("SELECT CANGB, REGSEQ, PREGSEQ FROM W_WHSALETOTAL WHERE BILLNO = '%1'")
                     .arg(kSale)),
            "0|1|1");
        EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE PANMEGB = '반품'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALE WHERE QTY < 0"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM W_GIFT WHERE AMOUNT < 0"), 0);
        EXPECT_EQ(rows("SELECT GAYONGPT, VISITCNT, SALEPRICE FROM W_GG"), "2000|5|500000");
        EXPECT_EQ(count("SELECT COUNT(*) FROM W_DCLINE WHERE CANGB = '1'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM W_POINT WHERE CANGB = '1'"), 0);
    }
    void expectCancelledOnce() {
        struct Row {
            const char* what;
            QString sql;
            QString want;
        };
        const Row table[] = {
            {"card copies keep positive amounts and point at their approvals",
             QString("SELECT SEQ, TRS, TOTAMOUNT, PASSNO, POSNO, MJDT, OBILLNO, OISEQ, OSEQ, "
                     "COALESCE(CANGB, '0') FROM "
                     "W_VAN WHERE BILLNO = '%1' ORDER BY SEQ")
                 .arg(kNewBill),
             QString("1|CD|50000|11110001|01|20250315|%1|1|1|0; "
                     "2|CD|30000|11110002|01|20250315|%1|1|2|0")
                 .arg(kSale)},
            {"approvals marked",
             QString("SELECT SEQ, CANGB, CANNO FROM W_VAN WHERE BILLNO = '%1' ORDER BY SEQ")
                 .arg(kSale),
             "1|1|1002; 2|1|1002"},
            {"member points, visit and sales reversed",
             "SELECT GAYONGPT, VISITCNT, SALEPRICE FROM W_GG", "2700|4|411000"},
            {"point record marked", "SELECT CANGB, CANNO FROM W_POINT", "1|1002"},
            {"discount lines cancelled", "SELECT SEQ, CANGB, CANDT FROM W_DCLINE ORDER BY SEQ",
             "1|1|20250315; 2|1|20250315"},
            {"negative gift copy",
             QString("SELECT BILLNO, ISEQ, SEQ, MJDT, QTY, AMOUNT, SMAN, OBILLNO, OMJDT, OSMAN "
                     "FROM W_GIFT WHERE AMOUNT < 0"),
             QString("%1|1|1|20250315|-1|-5000|1002|%2|20250314|1001").arg(kNewBill, kSale)},
            {"source gift unchanged",
             QString("SELECT AMOUNT FROM W_GIFT WHERE BILLNO = '%1'").arg(kSale), "5000"},
            {"sale marked cancelled, sequences cleared",
             QString("SELECT CANGB, CANMAN, CASHSEQ, REGSEQ, REGNO, CARDNO, PREGSEQ, GREGSEQ, "
                     "PANMEGB FROM "
                     "W_WHSALETOTAL WHERE BILLNO = '%1'")
                 .arg(kSale),
             "1|1002|0|0|||0|0|판매"},
            {"negative header copy under today's number",
             QString("SELECT MJDT, POSNO, PSEQ, TOTALAMT, CASH, CREDIT, GIFTAMT, POINTAMT, "
                     "ADDPOINT, OGIFT, PANMEGB, "
                     "CANGB, CARDNO, REGSEQ, PREGSEQ, POINTCARD, INPUTID, SMAN, OMJDT, OPOSNO, "
                     "OPSEQ, OBILLNO FROM "
                     "W_WHSALETOTAL WHERE BILLNO = '%1'")
                 .arg(kNewBill),
             QString("20250315|01|1|-89000|-9000|-80000|-5000|-1000|-300|-5000|반품|1||0|0|M0001|"
                     "1002|1002|20250314|01|2|%1")
                 .arg(kSale)},
            {"negative line copies",
             QString("SELECT ISEQ, PSEQ, MJDT, QTY, AMOUNT, DANGA, PANMEGB, OMJDT, OPOSNO, OPSEQ, "
                     "UPID, OBILLNO FROM "
                     "W_WHSALE WHERE BILLNO = '%1' ORDER BY ISEQ")
                 .arg(kNewBill),
             QString("1|1|20250315|-2|-30000|15000|반품|20250314|0|2|1002|%1; "
                     "2|1|20250315|-1|-9000|9000|반품|20250314|0|2|1002|%1")
                 .arg(kSale)},
            {"one cancel receipt",
             QString("SELECT APPRGB, POINT, OBILLNO FROM W_CASHR WHERE BILLNO = '%1'")
                 .arg(kNewBill),
             QString("02|9000|%1").arg(kSale)},
        };
        for (const Row& r : table) {
            SCOPED_TRACE(r.what);
            EXPECT_EQ(rows(r.sql).toStdString(), r.want.toStdString());
        }
        // Stamps: start stamp on the copies, cancel stamp on the header.
        const QString candt =
            value(QString("SELECT CANDT FROM W_WHSALETOTAL WHERE BILLNO = '%1'").arg(kSale))
                .toString();
        EXPECT_EQ(candt.size(), 14);
        EXPECT_EQ(
            value(QString("SELECT CANDT FROM W_WHSALETOTAL WHERE BILLNO = '%1'").arg(kNewBill))
                .toString(),
            candt);
        EXPECT_EQ(
            value(QString("SELECT CLOSEDT FROM W_WHSALETOTAL WHERE BILLNO = '%1'").arg(kNewBill))
                .toString(),
            candt);
    }

    QString m_injected;
};

TEST_P(SaleCancellation, CancelsEveryPaymentAndWritesTheNegativeBill) {
    FakeHost host(*db);
    const CancelOutcome out = cancel(host);
    ASSERT_EQ(out.stage, CancelStage::Done) << host.notices.join("\n").toStdString();
    EXPECT_EQ(out.bill.billNo, kNewBill);
    EXPECT_EQ(host.cardsOffered, QStringList({"11110001", "11110002"}));
    EXPECT_EQ(host.receiptsOffered, QStringList{"555000111"});
    EXPECT_TRUE(host.notices.isEmpty());
    expectCancelledOnce();
}

TEST_P(SaleCancellation, SimpleCancelWritesDS) {
    FakeHost host(*db);
    host.cardResults = {3, 1};
    ASSERT_EQ(cancel(host).stage, CancelStage::Done);
    EXPECT_EQ(rows(QString("SELECT TRS, TOTAMOUNT FROM W_VAN WHERE BILLNO = '%1' ORDER BY SEQ")
                       .arg(kNewBill)),
              "DS|50000; CD|30000");
}

TEST_P(SaleCancellation, CashOnlySaleNeedsNoDialog) {
    FakeHost host(*db);
    ASSERT_EQ(cancel(host, "Z012503140003").stage, CancelStage::Done);
    EXPECT_TRUE(host.cardsOffered.isEmpty());
    EXPECT_TRUE(host.receiptsOffered.isEmpty());
    EXPECT_EQ(
        rows(QString(
            "SELECT BILLNO, CASH, PANMEGB, OBILLNO FROM W_WHSALETOTAL WHERE PANMEGB = '반품'")),
        QString("%1|-12000|반품|Z012503140003").arg(kNewBill));
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALE WHERE QTY < 0"), 1);
    // Nothing of the other sale moved.
    EXPECT_EQ(rows("SELECT GAYONGPT FROM W_GG"), "2000");
}

TEST_P(SaleCancellation, AStopHalfWayKeepsItsNumberAndTheRepeatOffersTheRest) {
    FakeHost host(*db);
    host.cardResults = {1, 0};  // the second card's dialog is closed
    ASSERT_EQ(cancel(host).stage, CancelStage::Stopped);
    EXPECT_EQ(host.receiptsOffered, QStringList{"555000111"});  // still offered
    expectSaleUntouched();
    EXPECT_EQ(rows(QString("SELECT SEQ, PASSNO FROM W_VAN WHERE BILLNO = '%1'").arg(kNewBill)),
              "1|11110001");
    // The sale screen's next bill passes the reserved number by.
    EXPECT_EQ(NextPSeqOf(*db, context().siteAnd, "01", "20250315"), 2);

    FakeHost again(*db);
    const CancelOutcome out = cancel(again);
    ASSERT_EQ(out.stage, CancelStage::Done) << again.notices.join("\n").toStdString();
    EXPECT_EQ(out.bill.billNo, kNewBill);
    EXPECT_EQ(again.cardsOffered, QStringList{"11110002"});
    EXPECT_TRUE(again.receiptsOffered.isEmpty());
    expectCancelledOnce();
}

TEST_P(SaleCancellation, OnlyCancelsOfAnotherBillReserveANumber) {
    // A receipt cancelled within its own open bill: that bill's approvals
    // come back under the same number after a restart.
    cashr("Z012503150001", "20250315", 2, "555000222", 1000,
          {{"APPRGB", "02"}, {"OBILLNO", "Z012503150001"}});
    EXPECT_EQ(NextPSeqOf(*db, context().siteAnd, "01", "20250315"), 1);
    van("Z012503150003", "01", "20250315", 1, "11110001", "9410123412341234=2512", 50000, "CD",
        {{"OBILLNO", kSale}});
    EXPECT_EQ(NextPSeqOf(*db, context().siteAnd, "01", "20250315"), 4);
    EXPECT_EQ(NextPSeqOf(*db, context().siteAnd, "02", "20250315"),
              1);  // another terminal's numbers
}

TEST_P(SaleCancellation, AFailureAtEachStepLeavesTheSaleWholeAndARepeatCompletesItOnce) {
    struct Step {
        const char* name;
        const char* table;
        const char* event;
        const char* cond;
        CancelStage stage;
        QString notice;
    };
    const Step steps[] = {
        {"card cancel record", "W_VAN", "INSERT", "TRS = 'CD'", CancelStage::Stopped,
         kCardRecordFailed},
        {"member points", "W_GG", "UPDATE", "VISITCNT = 4", CancelStage::Failed, kSaleCancelFailed},
        {"point record", "W_POINT", "UPDATE", "CANGB = '1'", CancelStage::Failed,
         kSaleCancelFailed},
        {"loyalty discount", "W_DCLINE", "UPDATE", "CANGB = '1'", CancelStage::Failed,
         kSaleCancelFailed},
        {"gift copy", "W_GIFT", "INSERT", "AMOUNT < 0", CancelStage::Failed, kSaleCancelFailed},
        {"sale mark", "W_WHSALETOTAL", "UPDATE", "CANGB = '1'", CancelStage::Failed,
         kSaleCancelFailed},
        {"header copy", "W_WHSALETOTAL", "INSERT", "PANMEGB = '반품'", CancelStage::Failed,
         kSaleCancelFailed},
        {"line copies", "W_WHSALE", "INSERT", "QTY < 0", CancelStage::Failed, kSaleCancelFailed},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        TearDown();
        SetUp();
        inject(s.table, s.event, s.cond);
        FakeHost host(*db);
        EXPECT_EQ(cancel(host).stage, s.stage);
        ASSERT_FALSE(host.notices.isEmpty());
        EXPECT_TRUE(host.notices.last().startsWith(s.notice)) << host.notices.last().toStdString();
        EXPECT_TRUE(host.notices.last().contains("inject")) << host.notices.last().toStdString();
        expectSaleUntouched();
        heal();
        FakeHost again(*db);
        ASSERT_EQ(cancel(again).stage, CancelStage::Done) << again.notices.join("\n").toStdString();
        expectCancelledOnce();
    }
}

TEST_P(SaleCancellation, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        bool right, answer;
        QString saleDate;
        QStringList notices;
    };
    const Case cases[] = {
        {"no right", false, true, "20250315", {kNoRight}},
        {"short sale date", true, true, "2025031", {kBadSaleDate}},
        {"question declined", true, false, "20250315", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host(*db);
        host.right = c.right;
        host.answer = c.answer;
        HistoryContext ctx = context();
        ctx.saleDate = c.saleDate;
        SaleRow sale;
        QString error;
        ASSERT_TRUE(LoadSale(*db, ctx, kSale, &sale, &error));
        QList<Payment> pays;
        EXPECT_EQ(RunSaleCancellation(*db, ctx, &sale, pays, host).stage, CancelStage::Refused);
        EXPECT_EQ(host.notices, c.notices);
        expectSaleUntouched();
    }
    FakeHost host(*db);
    QList<Payment> none;
    EXPECT_EQ(RunSaleCancellation(*db, context(), nullptr, none, host).stage, CancelStage::Refused);
    EXPECT_TRUE(host.notices.isEmpty());
}

TEST_P(SaleCancellation, NeitherTheSaleNorItsNewBillCanBeCancelledAgain) {
    FakeHost host(*db);
    ASSERT_EQ(cancel(host).stage, CancelStage::Done);
    for (const char* bill : {kSale, kNewBill}) {
        SCOPED_TRACE(bill);
        FakeHost again(*db);
        EXPECT_EQ(cancel(again, bill).stage, CancelStage::Refused);
        EXPECT_EQ(again.notices, QStringList{kMarkedSale});
        EXPECT_TRUE(again.cardsOffered.isEmpty());
    }
    expectCancelledOnce();
}

TEST_P(SaleCancellation, PaymentsCancelledHereTakeTheReturnMark) {
    FakeHost host(*db);
    host.cardResults = {1, 0};  // the second card's dialog is closed
    QList<Payment> shown;
    ASSERT_EQ(cancel(host, kSale, &shown).stage, CancelStage::Stopped);
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0].mark(), RowMark::Return);  // cancelled here
    EXPECT_EQ(shown[1].mark(), RowMark::None);    // offered again by a repeat
    EXPECT_EQ(shown[2].mark(), RowMark::Return);  // the receipt
    // Read again, the cancelled approval shows the cancelled mark.
    QList<SaleLine> lines;
    QList<Payment> again;
    QString error;
    ASSERT_TRUE(LoadSaleDetail(*db, context(), kSale, &lines, &again, &error));
    EXPECT_EQ(again[0].mark(), RowMark::Cancelled);
    // Nothing stays claimed for a dialog that sent nothing.
    EXPECT_EQ(rows(QString("SELECT SEQ, COALESCE(CANGB, '0'), COALESCE(CANNO, '') FROM W_VAN "
                           "WHERE BILLNO = '%1' ORDER BY SEQ")
                       .arg(kSale)),
              "1|1|1002; 2|0|");
}

TEST_P(SaleCancellation, PaymentsReadForAnotherBillAreNeverOffered) {
    SaleRow cashOnly;
    QString error;
    ASSERT_TRUE(LoadSale(*db, context(), "Z012503140003", &cashOnly, &error));
    QList<SaleLine> lines;
    QList<Payment> ofTheOtherSale;
    ASSERT_TRUE(LoadSaleDetail(*db, context(), kSale, &lines, &ofTheOtherSale, &error));
    for (int keep : {int(ofTheOtherSale.size()), 1}) {
        SCOPED_TRACE(keep);
        QList<Payment> pays = ofTheOtherSale.mid(0, keep);
        FakeHost host(*db);
        EXPECT_EQ(RunSaleCancellation(*db, context(), &cashOnly, pays, host).stage,
                  CancelStage::Refused);
        EXPECT_EQ(host.notices, QStringList{kOtherSaleDetail});
        EXPECT_TRUE(host.cardsOffered.isEmpty());
        EXPECT_TRUE(host.receiptsOffered.isEmpty());
    }
    // A list that lacks one of the sale's payments is refused too: the sale
    // would be cancelled while that card stays charged.
    SaleRow sale;
    ASSERT_TRUE(LoadSale(*db, context(), kSale, &sale, &error));
    for (int drop : {-1, 0, 2}) {
        SCOPED_TRACE(drop);
        QList<Payment> pays = drop < 0 ? QList<Payment>() : ofTheOtherSale;
        if (drop >= 0) pays.removeAt(drop);
        FakeHost host(*db);
        EXPECT_EQ(RunSaleCancellation(*db, context(), &sale, pays, host).stage,
                  CancelStage::Refused);
        EXPECT_EQ(host.notices, QStringList{kOtherSaleDetail});
        EXPECT_TRUE(host.cardsOffered.isEmpty());
    }
    expectSaleUntouched();
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_VAN WHERE COALESCE(CANGB, '0') <> '0'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE CANGB = '1'"), 0);
}

TEST_P(SaleCancellation, ASecondTerminalIsRefusedBeforeItSendsAnything) {
    Db second("second-terminal");
    ASSERT_TRUE(second.open(m_config)) << second.lastError().toStdString();
    // The second terminal's list, read before anything was cancelled.
    SaleRow stale;
    QList<SaleLine> staleLines;
    QList<Payment> stalePays;
    QString error;
    ASSERT_TRUE(LoadSale(second, secondTerminal(), kSale, &stale, &error));
    ASSERT_TRUE(LoadSaleDetail(second, secondTerminal(), kSale, &staleLines, &stalePays, &error));
    FakeHost first(*db);
    FakeHost other(second);
    CancelOutcome otherOut;
    // While the first terminal's card dialog is open, the second cancels too,
    // its cashier agreeing to anything: a claim that young is not offered.
    other.takeOver = true;
    first.whileDialogOpen = [&] { otherOut = cancelAt(second, secondTerminal(), other, kSale); };
    const CancelOutcome out = cancel(first);
    ASSERT_EQ(out.stage, CancelStage::Done) << first.notices.join("\n").toStdString();
    EXPECT_EQ(otherOut.stage, CancelStage::Refused);
    EXPECT_EQ(other.notices, QStringList{kCancelledElsewhere + "01"});
    EXPECT_TRUE(other.questions.isEmpty());
    EXPECT_TRUE(other.cardsOffered.isEmpty());
    EXPECT_TRUE(other.receiptsOffered.isEmpty());
    expectCancelledOnce();
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_VAN WHERE POSNO = '02'"), 0);
    // Once it is done, the second terminal's stale list is refused as well.
    FakeHost late(second);
    EXPECT_EQ(RunSaleCancellation(second, secondTerminal(), &stale, stalePays, late).stage,
              CancelStage::Refused);
    EXPECT_EQ(late.notices, QStringList{kMarkedSale});
    EXPECT_TRUE(late.cardsOffered.isEmpty());
    expectCancelledOnce();
}

TEST_P(SaleCancellation, AClaimLeftByAStopIsTakenOverUnaskedOnlyByItsTerminal) {
    inject("W_VAN", "INSERT", "TRS = 'CD'");
    FakeHost host(*db);
    host.cardResults = {1, 0};  // cancelled at the VAN, but not recorded
    ASSERT_EQ(cancel(host).stage, CancelStage::Stopped);
    heal();
    EXPECT_EQ(rows(QString("SELECT SEQ, CANGB, CANNO FROM W_VAN WHERE BILLNO = '%1' ORDER BY SEQ")
                       .arg(kSale)),
              "1|2|01; 2|0|null");
    Db second("second-terminal");
    ASSERT_TRUE(second.open(m_config)) << second.lastError().toStdString();
    FakeHost other(second);
    other.takeOver = true;
    EXPECT_EQ(cancelAt(second, secondTerminal(), other, kSale).stage, CancelStage::Refused);
    EXPECT_TRUE(other.questions.isEmpty());  // the claim is too young to be offered
    EXPECT_EQ(other.notices, QStringList{kCancelledElsewhere + "01"});
    EXPECT_TRUE(other.cardsOffered.isEmpty());
    FakeHost again(*db);
    again.cardResults = {3, 1};  // the VAN has it cancelled: a simple cancel records it
    ASSERT_EQ(cancel(again).stage, CancelStage::Done) << again.notices.join("\n").toStdString();
    EXPECT_EQ(again.cardsOffered, QStringList({"11110001", "11110002"}));
    EXPECT_EQ(rows(QString("SELECT TRS, OSEQ, COALESCE(CANGB, '0') FROM W_VAN WHERE BILLNO = "
                           "'%1' ORDER BY SEQ")
                       .arg(kNewBill)),
              "DS|1|0; CD|2|0");
}

TEST_P(SaleCancellation, TwoTerminalsRacingCancelEachPaymentOnce) {
    // Both terminals press "취 소" at the same moment, each on a connection
    // of its own in a thread of its own.
    struct Terminal {
        HistoryContext ctx;
        QString connection;
        CancelStage stage = CancelStage::Refused;
        QStringList cards, receipts, notices, questions;
    };
    Terminal terminals[2];
    terminals[0].ctx = context();
    terminals[0].connection = "race-01";
    terminals[1].ctx = secondTerminal();
    terminals[1].connection = "race-02";
    std::atomic<int> ready{0};
    const DbConfig config = m_config;
    std::vector<std::thread> threads;
    for (Terminal& t : terminals)
        threads.emplace_back([&t, &ready, config] {
            Db at(t.connection);
            const bool open = at.open(config);
            ++ready;
            if (!open) return;
            FakeHost host(at);
            host.dialogMs = 30;
            host.takeOver = true;  // the cashier agrees to every question
            while (ready < 2) QThread::yieldCurrentThread();
            t.stage = cancelAt(at, t.ctx, host, kSale).stage;
            t.cards = host.cardsSent;
            t.receipts = host.receiptsSent;
            t.notices = host.notices;
            t.questions = host.questions;
        });
    for (std::thread& th : threads) th.join();
    int done = 0;
    QStringList cards, receipts;
    for (const Terminal& t : terminals) {
        done += t.stage == CancelStage::Done;
        cards += t.cards;
        receipts += t.receipts;
        if (t.stage != CancelStage::Done) {
            EXPECT_EQ(t.stage, CancelStage::Refused);
            EXPECT_EQ(t.cards, QStringList());
            // Refused as cancelled, or as claimed at the other terminal;
            // never asked to take that young claim over.
            const QString other = t.ctx.posNo == "01" ? "02" : "01";
            EXPECT_TRUE(t.notices == QStringList{kMarkedSale} ||
                        t.notices == QStringList{kCancelledElsewhere + other})
                << t.notices.join("\n").toStdString();
            EXPECT_TRUE(t.questions.isEmpty()) << t.questions.join("\n").toStdString();
        }
    }
    EXPECT_EQ(done, 1);
    cards.sort();
    EXPECT_EQ(cards, QStringList({"11110001", "11110002"}));  // one VAN cancel each
    EXPECT_EQ(receipts, QStringList{"555000111"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_VAN WHERE TRS = 'CD'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE PANMEGB = '반품'"), 1);
}

// Terminal 01 claimed the sale's payments and went out of service. Terminal
// 02, whose cashier agrees to everything unless told otherwise, is refused
// a claim young enough to be at the VAN, by the store's clock; an older one
// is taken over only when the cashier agrees and 01 has not sent meanwhile.
TEST_P(SaleCancellation, AnotherTerminalsClaimIsTakenOverOnlyWhenOldAndTheCashierAgrees) {
    QList<Payment> open01;
    {
        QList<SaleLine> lines;
        QList<Payment> pays;
        QString error;
        ASSERT_TRUE(LoadSaleDetail(*db, context(), kSale, &lines, &pays, &error));
        for (const Payment& p : pays)
            if (p.kind != PaymentKind::Gift) open01 << p;
    }
    const auto claimAt01 = [&](const QString& stamp) {
        QString error, refusal;
        ASSERT_EQ(ClaimPayments(*db, context(), open01, stamp, {}, nullptr, &refusal, &error),
                  ClaimResult::Claimed)
            << error.toStdString();
    };
    // 01 back in service confirms its claims just before sending.
    const auto sendAt01 = [&] {
        for (const Payment& p : open01) {
            QString error;
            EXPECT_EQ(RenewClaim(*db, context(), p, &error), ClaimRenewal::Renewed);
        }
    };
    Db second("second-terminal");
    ASSERT_TRUE(second.open(m_config)) << second.lastError().toStdString();
    const QString elsewhere = kCancelledElsewhere + "01";
    struct Case {
        const char* name;
        int age;  // seconds since 01 claimed, by the store's clock
        bool agree;
        bool sentWhileAsked;
        CancelStage stage;
        bool asked;
        QStringList notices;
    };
    const Case cases[] = {
        {"just claimed", 0, true, false, CancelStage::Refused, false, {elsewhere}},
        {"younger than a cancel can take",
         kClaimHeldSeconds - 20,
         true,
         false,
         CancelStage::Refused,
         false,
         {elsewhere}},
        {"old, declined", kClaimHeldSeconds + 20, false, false, CancelStage::Refused, true, {}},
        {"old, 01 sends while asked",
         kClaimHeldSeconds + 20,
         true,
         true,
         CancelStage::Refused,
         true,
         {elsewhere}},
        {"old, agreed", 3600, true, false, CancelStage::Done, true, {}},
    };
    QString stamp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stamp = db->serverNow().addSecs(-c.age).toString("yyyyMMddHHmmss");
        claimAt01(stamp);
        FakeHost other(second);
        other.takeOver = c.agree;
        other.sendAgain = true;  // the cashier finds the receipt's cancel absent at the VAN
        if (c.sentWhileAsked) other.whileAskedToTakeOver = sendAt01;
        EXPECT_EQ(cancelAt(second, secondTerminal(), other, kSale).stage, c.stage);
        EXPECT_EQ(other.notices, c.notices);
        ASSERT_EQ(other.questions.isEmpty(), !c.asked);
        if (c.asked) {
            const QString& q = other.questions[0];
            EXPECT_TRUE(q.startsWith(kCancelledElsewhere + "01 (" +
                                     payments::JournalStampText(stamp) + ")"))
                << q.toStdString();
            for (const char* part : {"VAN 취소내역을 먼저 확인하십시요", "[단순취소]",
                                     "현금영수증은 건마다 VAN 취소내역에 있는지"})
                EXPECT_TRUE(q.contains(QString::fromUtf8(part))) << part;
        }
        if (c.stage == CancelStage::Done) {
            EXPECT_EQ(other.cardsSent, QStringList({"11110001", "11110002"}));
            EXPECT_EQ(other.receiptsSent, QStringList{"555000111"});
        } else {
            EXPECT_TRUE(other.cardsOffered.isEmpty());
            expectSaleUntouched();
            EXPECT_EQ(count("SELECT COUNT(*) FROM W_VAN WHERE CANGB = '2' AND CANNO = '01'"), 2);
        }
    }
    // Cancelled once, under terminal 02's bill, and the take-over is logged.
    EXPECT_EQ(rows("SELECT POSNO, TRS, OSEQ FROM W_VAN WHERE OBILLNO IS NOT NULL ORDER BY OSEQ"),
              "02|CD|1; 02|CD|2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE PANMEGB = '반품'"), 1);
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = cp949::decode(log.readAll());
    EXPECT_EQ(logged.count(QString("취소 예약 인계: 매출 %1 단말기 01 (%2) -> 02 사용자 1003")
                               .arg(kSale, payments::JournalStampText(stamp))),
              1)
        << logged.toStdString();
}

// Terminal 01's card dialog stays open long past a claim's life; meanwhile
// terminal 02 takes the claims over and cancels the sale. When 01's cashier
// then presses the cancel, 01 sends nothing, says why and offers no other
// dialog.
TEST_P(SaleCancellation, ATerminalWhoseClaimWasTakenOverSendsNothing) {
    Db second("second-terminal");
    ASSERT_TRUE(second.open(m_config)) << second.lastError().toStdString();
    FakeHost first(*db);
    FakeHost other(second);
    other.takeOver = true;
    other.sendAgain = true;
    CancelOutcome otherOut;
    first.whileDialogOpen = [&] {
        for (const char* table : {"W_VAN", "W_CASHR"})
            exec(QString("UPDATE %1 SET CANDT = '20250315093000' WHERE CANNO = '01'").arg(table));
        otherOut = cancelAt(second, secondTerminal(), other, kSale);
    };
    EXPECT_EQ(cancel(first).stage, CancelStage::Stopped);
    EXPECT_EQ(first.notices, QStringList{kClaimTaken});
    EXPECT_EQ(first.cardsOffered, QStringList{"11110001"});
    EXPECT_TRUE(first.cardsSent.isEmpty());
    EXPECT_TRUE(first.receiptsOffered.isEmpty());
    ASSERT_EQ(otherOut.stage, CancelStage::Done) << other.notices.join("\n").toStdString();
    EXPECT_EQ(other.cardsSent, QStringList({"11110001", "11110002"}));
    EXPECT_EQ(other.receiptsSent, QStringList{"555000111"});
    EXPECT_EQ(rows("SELECT POSNO, TRS, OSEQ FROM W_VAN WHERE OBILLNO IS NOT NULL ORDER BY OSEQ"),
              "02|CD|1; 02|CD|2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE PANMEGB = '반품'"), 1);
}

// A cash receipt taken over from a terminal that may have sent its cancel
// is asked about, by its approval number and amount: found in the VAN's
// record it is recorded without sending; sent only once the cashier found
// none there; not checked, nothing is sent and the claim stays.
TEST_P(SaleCancellation, ATakenOverReceiptIsAskedAboutNotSentAgain) {
    struct Case {
        const char* name;
        bool found, sendAgain;
        CancelStage stage;
        QStringList sent;
        const char* receipt;  // CANGB|CANNO of the receipt after it
    };
    const Case cases[] = {
        {"found at the VAN: recorded unsent", true, false, CancelStage::Done, {}, "1|1003"},
        {"absent at the VAN: sent", false, true, CancelStage::Done, {"555000111"}, "1|02"},
        {"not checked: waits", false, false, CancelStage::Stopped, {}, "2|02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Terminal 01 died inside the receipt's cancel long ago.
        exec(QString("UPDATE W_CASHR SET CANGB = '2', CANNO = '01', CANDT = '20250315093000' "
                     "WHERE BILLNO = '%1'")
                 .arg(kSale));
        Db second("second-terminal");
        ASSERT_TRUE(second.open(m_config)) << second.lastError().toStdString();
        FakeHost other(second);
        other.takeOver = true;
        other.cancelFound = c.found;
        other.sendAgain = c.sendAgain;
        EXPECT_EQ(cancelAt(second, secondTerminal(), other, kSale).stage, c.stage)
            << other.notices.join("\n").toStdString();
        ASSERT_GE(other.questions.size(), 2);
        // The take-over question speaks of what the receipts get, not of
        // the card dialog's simple cancel.
        EXPECT_TRUE(other.questions[0].contains("현금영수증은 건마다 VAN 취소내역에 있는지"));
        EXPECT_FALSE(other.questions[0].contains("[단순취소]"));
        EXPECT_TRUE(other.questions[1].contains("현금영수증 승인번호: 555000111  금액: 9,000원"))
            << other.questions[1].toStdString();
        EXPECT_TRUE(other.questions[1].endsWith(kAskRecordCancel));
        EXPECT_EQ(other.questions.size(), c.found ? 2 : 3);
        EXPECT_EQ(other.cardsSent, QStringList({"11110001", "11110002"}));
        EXPECT_EQ(other.receiptsSent, c.sent);
        EXPECT_EQ(rows(QString("SELECT CANGB, CANNO FROM W_CASHR WHERE BILLNO = '%1'").arg(kSale)),
                  c.receipt);
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM W_CASHR WHERE APPRGB = '02' AND OBILLNO = "
                                "'%1'")
                            .arg(kSale)),
                  c.stage == CancelStage::Done ? 1 : 0);
    }
}

// An earlier run of this terminal sent a cancel and died. What the journal
// kept of it decides, before any dialog, how it is settled: the host's
// answer is recorded; without one the cashier's check of the VAN's record
// decides between recording it and sending it again.
TEST_P(SaleCancellation, AnEarlierCancelInTheJournalIsSettledBeforeAnyDialog) {
    struct Case {
        const char* name;
        bool hostAnswered;
        bool found, sendAgain;  // the cashier's check of the VAN's record
        CancelStage stage;
        int questions;
        QStringList cardsOffered;
    };
    const Case cases[] = {
        {"host answered: recorded unasked", true, false, false, CancelStage::Done, 0, {"11110002"}},
        {"no answer, found at the VAN: recorded",
         false,
         true,
         false,
         CancelStage::Done,
         1,
         {"11110002"}},
        {"no answer, absent at the VAN: sent again",
         false,
         false,
         true,
         CancelStage::Done,
         2,
         {"11110001", "11110002"}},
        {"no answer, not checked: waits",
         false,
         false,
         false,
         CancelStage::Stopped,
         2,
         {"11110002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        payments::ApprovalJournal& journal = payments::ApprovalJournal::instance();
        QFile::remove(journal.path());
        payments::JournalEntry e;
        e.kind = payments::kCardCancelKind;
        e.amount = 50000;
        e.card = "9410123412341234=2512";
        e.billNo = kSale;
        e.ref = payments::CancelRef(kSale, 1, 1);
        ASSERT_TRUE(journal.sent(e));
        if (c.hostAnswered) {
            ASSERT_TRUE(journal.approved(e.id, {}));
        }
        exec(QString("UPDATE W_VAN SET CANGB = '2', CANNO = '01', CANDT = '20250315101500' "
                     "WHERE BILLNO = '%1'")
                 .arg(kSale));
        FakeHost host(*db);
        host.cancelFound = c.found;
        host.sendAgain = c.sendAgain;
        EXPECT_EQ(cancel(host).stage, c.stage) << host.notices.join("\n").toStdString();
        EXPECT_EQ(host.questions.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_TRUE(host.questions[0].startsWith(payments::kCancelUnanswered));
            EXPECT_TRUE(host.questions[0].contains("금액: 50,000원"));
            EXPECT_TRUE(host.questions[0].contains("카드: 94101234****1234"));
            EXPECT_TRUE(host.questions[0].endsWith(kAskRecordCancel));
        }
        EXPECT_EQ(host.cardsOffered, c.cardsOffered);
        EXPECT_EQ(host.receiptsOffered, QStringList{"555000111"});
        if (c.stage == CancelStage::Done) {
            expectCancelledOnce();
            EXPECT_TRUE(journal.pending().isEmpty());
        } else {
            // Nothing recorded for it, the claim kept: no terminal sends it.
            EXPECT_EQ(rows(QString("SELECT CANGB, CANNO FROM W_VAN WHERE BILLNO = '%1' AND SEQ = 1")
                               .arg(kSale)),
                      "2|01");
            EXPECT_EQ(journal.pending().size(), 1);
        }
    }
}

// A receipt cancel the host made, left in the journal by a crash, is
// recorded where the route that sent it keeps its receipts: a copy under the
// new bill in W_CASHR, or the FDIK route's own HCASHRECPAPPR row (as its
// dialog writes one, REGNO the receipt's SEQ); the receipt is marked with it.
TEST_P(SaleCancellation, AReceiptCancelTheHostMadeIsRecordedFromTheJournal) {
    struct Case {
        const char* route;
        QString trd;
        QString cashCopy;  // the W_CASHR row under the new bill
        QString ownRow;    // the HCASHRECPAPPR row
    };
    const Case cases[] = {
        {"W_CASHR", "H2",
         QString("01|1|1|20250315|CN0000777|02|9000|01012345678|%1|1|1|0").arg(kSale), ""},
        {"FDIK", payments::routes::kFdikCashCancelTrd, "",
         "1|02|CN0000777|9000|01012345678|1|1002|20250315|RUVU|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        TearDown();
        SetUp();
        PosNo = "01";
        LoginID = "1002";
        SaleDate = "20250315";
        payments::ApprovalJournal& journal = payments::ApprovalJournal::instance();
        QFile::remove(journal.path());
        payments::JournalEntry e;
        e.kind = payments::kCashCancelKind;
        e.trdType = c.trd;
        e.amount = 9000;
        e.card = "01012345678";
        e.billNo = kSale;
        e.ref = payments::CancelRef(kSale, 1, 1);
        ASSERT_TRUE(journal.sent(e));
        ASSERT_TRUE(journal.approved(e.id, {{"APPRNO", "CN0000777"}}));
        FakeHost host(*db);
        ASSERT_EQ(cancel(host).stage, CancelStage::Done) << host.notices.join("\n").toStdString();
        EXPECT_TRUE(host.receiptsOffered.isEmpty());
        EXPECT_TRUE(host.questions.isEmpty());
        EXPECT_EQ(
            rows(QString("SELECT POSNO, ISEQ, SEQ, MJDT, APPRNO, APPRGB, POINT, TRACKII, OBILLNO, "
                         "OISEQ, OSEQ, COALESCE(CANGB, '0') FROM W_CASHR WHERE BILLNO = '%1'")
                     .arg(kNewBill)),
            c.cashCopy);
        EXPECT_EQ(rows("SELECT REGNO, APPRGB, APPRNO, POINT, TRACKII, CANGB, CANNO, GRDT, "
                       "SENDCOMP, VANFEE FROM HCASHRECPAPPR"),
                  c.ownRow);
        EXPECT_EQ(rows(QString("SELECT CANGB, CANNO FROM W_CASHR WHERE BILLNO = '%1'").arg(kSale)),
                  "1|1002");
        EXPECT_TRUE(journal.pending().isEmpty());
    }
}

// A start finds an unfinished cancel of this terminal in its journal: kept
// and told while the store has not recorded it; let go without a word once
// this terminal recorded it; told (with what identifies it, and to check the
// VAN's record, since both terminals may have sent it) and let go once
// another terminal, which took the claim over, recorded it.
TEST_P(SaleCancellation, TheStartKeepsAnUnfinishedCancelUntilTheStoreHasItRecorded) {
    struct Case {
        const char* name;
        const char* kind;
        const char* recordedAt;  // the terminal of the cancel's copy
        bool told;
    };
    const Case cases[] = {
        {"card recorded here", "card-cancel", "01", false},
        {"card recorded at 02", "card-cancel", "02", true},
        {"receipt recorded here", "cash-cancel", "01", false},
        {"receipt recorded at 02", "cash-cancel", "02", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SiteWhere = historytest::kSiteWhere;
        PosNo = "01";
        const bool card = QString(c.kind) == payments::kCardCancelKind;
        payments::ApprovalJournal& journal = payments::ApprovalJournal::instance();
        QFile::remove(journal.path());
        payments::JournalEntry e;
        e.kind = c.kind;
        e.amount = card ? 50000 : 9000;
        e.card = card ? "9410123412341234=2512" : "01012345678";
        e.billNo = kSale;
        e.ref = payments::CancelRef(kSale, 1, 1);
        ASSERT_TRUE(journal.sent(e));
        QStringList told;
        const auto start = [&] {
            told.clear();
            payments::RecoverApprovalJournal(journal, *db, [&](const QString& t) { told << t; });
        };
        start();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QString("매출 %1").arg(kSale))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("취소되었을 수 있습니다"));
        ASSERT_EQ(journal.pending().size(), 1);  // kept for the sale history
        // Recorded meanwhile: the mark, and the copy under the bill of the
        // terminal that recorded it.
        const QString bill = QString("Z") + c.recordedAt + "2503150001";
        const DbRow copy{{"OBILLNO", kSale}, {"OISEQ", 1}, {"OSEQ", 1}};
        if (card) {
            exec(
                QString("UPDATE W_VAN SET CANGB = '1' WHERE BILLNO = '%1' AND SEQ = 1").arg(kSale));
            van(qPrintable(bill), c.recordedAt, "20250315", 1, "11110001", "94101234****1234",
                50000, "CD", copy);
        } else {
            exec(QString("UPDATE W_CASHR SET CANGB = '1' WHERE BILLNO = '%1'").arg(kSale));
            cashr(qPrintable(bill), "20250315", 1, "555000999", 9000,
                  historytest::with(copy, {{"POSNO", c.recordedAt}, {"APPRGB", "02"}}));
        }
        start();
        EXPECT_TRUE(journal.pending().isEmpty());
        if (!c.told) {
            EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
            continue;
        }
        ASSERT_EQ(told.size(), 1);
        for (const QString& part :
             {QString("다른 단말기(02)에서 이 매출을 취소로 기록하였습니다"),
              QString("VAN 취소내역을 확인하십시요"), QString("매출 %1").arg(kSale),
              QString(card ? "금액: 50,000원  일시: " : "금액: 9,000원  일시: "),
              QString(card ? "카드: 94101234****1234" : "카드: ")})
            EXPECT_TRUE(told[0].contains(part)) << part.toStdString() << "\n"
                                                << told[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleCancellation,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);
