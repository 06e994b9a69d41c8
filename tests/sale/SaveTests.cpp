/*
 * Stores bills on SQLite and PostgreSQL and reads the tables back to see what a save leaves
 * behind. A test fills the shared bill, then save() works out the totals, spreads the payments
 * over the lines and calls StoreSale, in that order, since each step uses the one before. FakeHost
 * answers in place of the cashier and keeps what it was told. Failures are real ones, made with
 * triggers, constraints, held locks and dropped sessions, so rollback and retry are tested against
 * the database itself. The last two tests check the pay kind and the receipt plan without a
 * database.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTimer>

#include "DataTestSupport.h"
#include "core/Money.h"
#include "core/StoreConnection.h"
#include "sale/Allocation.h"
#include "sale/CashTender.h"
#include "sale/LineCommands.h"
#include "sale/SaleSave.h"
#include "sale/VanRow.h"

using namespace sale;
using datatest::EngineTest;

// Lets GoogleTest print a QString as readable text in failure messages. It has to stand in the
// global namespace, where QString lives, because argument-dependent lookup would not find it
// inside the unnamed namespace.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// Plays the cashier and the program around a save. Texts are collected for the tests to inspect,
// while answer and server are set beforehand to steer the questions and the server check.
class FakeHost : public SaleHost {
public:
    QStringList notices, questions;
    bool answer = true;
    bool server = true;
    void notice(const QString& t) override { notices << t; }
    bool askOk(const QString& t) override {
        questions << t;
        return answer;
    }
    bool hasRight(const QString&) override { return true; }
    bool checkServer(bool) override { return server; }
    QString saleDate() override { return QStringLiteral("20250314"); }
    // Each bill gets sequence 1, whatever is stored. The header failure below relies on this with
    // its condition PSEQ = 1.
    std::int64_t nextPSeq(const QString&) override { return 1; }
    void writeFixedLog(const QString&) override {}
    // Kept apart from notices: a wait text is put up and later taken down with an empty text, and
    // a save that waited but succeeded must leave notices empty.
    void waitNotice(const QString& t) override { waits << t; }
    QStringList waits;
};

// An item of goods as the bill holds it; setLineFigures works out the figures from price and
// quantity, so the tests give only those two.
BillLine item(const QString& code, std::int64_t price, std::int64_t qty) {
    BillLine r;
    r.name = QStringLiteral("메뉴") + code;
    r.code = code;
    r.goodsKind = kTaxable;
    setLineFigures(r, price, qty);
    return r;
}

// A payment sits among the bill's rows like goods but has the payment flag set. An empty code
// becomes gift code 0.
BillLine payment(const QString& name, std::int64_t amount, const QString& kind,
                 const QString& code = {}) {
    BillLine r;
    r.payment = true;
    r.name = name;
    r.price = r.amount = amount;
    r.qty = 1;
    r.giftKind = kind;
    r.giftCode = code.toInt();
    return r;
}

// A card approval of bill Z012503140001 whose W_VAN row the store did not
// take when it was approved.
CardApproval unstoredApproval(const QString& passNo, std::int64_t amount) {
    CardApproval a;
    a.approvalNo = passNo;
    a.amount = amount;
    a.trs = QStringLiteral("CB");
    a.dateTime = QStringLiteral("20250314101500");
    a.seq = 1;
    // Every column VanRowColumns knows is first entered with a null text, then the known values
    // overwrite theirs. The row is therefore complete, and not being empty is what marks the
    // approval as still to be stored.
    for (const auto& column : VanRowColumns({})) a.unstoredRow.insert(column.first, QString());
    const QVariantMap values{{"COMPNO", "1000"},
                             {"GMZNO", "1001"},
                             {"BILLNO", "Z012503140001"},
                             {"POSNO", "01"},
                             {"ISEQ", 1},
                             {"SEQ", 1},
                             {"MJDT", "20250314"},
                             {"TRS", "CB"},
                             {"STATUS", "0"},
                             {"SALEDATE", a.dateTime},
                             {"PASSNO", passNo},
                             {"TRKDATA", "94101234****9012"},
                             {"MONTHDIV", "00"},
                             {"TOTAMOUNT", qint64(amount)},
                             {"SRVAMOUNT", 0}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        a.unstoredRow.insert(it.key(), it.value());
    return a;
}

// The card's payment row and record on the bill, as the card command books them.
void bookCard(Bill& bill, const CardApproval& a) {
    BillLine r;
    r.payment = true;
    r.name = QStringLiteral("신용카드");
    r.price = r.amount = a.amount;
    r.code = QStringLiteral("1");
    r.cardApproval = a;
    bill.appendRow(r);
    // The approval is held twice, on the payment row and in the first free CreditList slot, a free
    // slot being one with amount 0. Leaving the loop after the first match keeps it from filling
    // the other free slots. A save has to bring both copies up to date.
    for (CardApproval& slot : bill.CreditList)
        if (slot.amount == 0) {
            slot = a;
            break;
        }
    bill.CardSeq = 1;
    bill.lCredit += a.amount;
}

// Sets up one site, one member and an empty bill for each test, on the engine given by the test
// parameter. The bill, the context and stage are shared with the helpers, so a test that stores
// several bills has to clear or renumber the bill itself.
class SaveTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx.compCode = "1000";
        ctx.gmzno = "1001";
        ctx.posNo = "01";
        ctx.saleDate = "20250314";
        ctx.loginId = "1001";
        // The filter carries its own WHERE and the spaces around it, ready to be joined to a
        // statement.
        ctx.siteWhere = " WHERE COMPNO = '1000' AND GMZNO = '1001' ";
        ctx.alertPhoneNo = "01000000000";
        ctx.cashRate = 5;
        ctx.cardRate = 2;
        // A fixed PC time that the server's clock will not show, so a stamp taken from the wrong
        // clock is noticed.
        ctx.pcNow = QDateTime(QDate(2025, 3, 14), QTime(12, 30, 15));
        // The member starts with 1000 usable points, 3 visits and 100000 in sales; the expected
        // balances below are counted from these.
        ASSERT_EQ(
            db->execute("INSERT INTO W_GG (COMPNO, GMZNO, GGNO, GGNAME, GAYONGPT, NUJUKPT, "
                        "VISITCNT, SALEPRICE) "
                        "VALUES ('1000', '1001', '10000001', '김회원', 1000, 5000, 3, 100000)"),
            1)
            << db->lastError().toStdString();
        bill.clear("01");
        bill.BillNo = "Z012503140001";
        bill.billSeqHint = "1";
    }

    // Reads a single value. A failing statement is reported as a test failure, but the test goes
    // on with whatever value came back.
    QVariant value(const QString& sql) {
        bool ok = false;
        const QVariant v = db->scalar(sql, {}, &ok);
        EXPECT_TRUE(ok) << sql.toStdString() << " " << db->lastError().toStdString();
        return v;
    }
    int count(const QString& table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }
    // Bill n of the day, for the member: one item of amount, paid in cash.
    void memberCashBill(int n, std::int64_t amount) {
        // The number is padded to four digits, so n = 2 gives Z012503140002. Clearing first
        // removes the rows and payments of an earlier bill.
        bill.clear("01");
        bill.BillNo = QStringLiteral("Z01250314%1").arg(n, 4, 10, QLatin1Char('0'));
        bill.billSeqHint = QString::number(n);
        bill.memberNo = "10000001";
        bill.appendRow(item("A001", amount, 1));
        bill.lCash = amount;
    }

    // The totals have to be worked out before the payments are spread, and both before the bill is
    // stored. Tests that need another connection or host repeat these steps themselves.
    bool save(const QString& kind = QStringLiteral("판매")) {
        bill.RecalcTotals(settings());
        AllocatePayments(bill, settings());
        return StoreSale(bill, *db, host, ctx, kind, stage);
    }
    // The rates are copied from ctx, so a test that changes them there changes the bill's figures
    // and the save together.
    BillSettings settings() const {
        BillSettings s;
        s.cashRate = ctx.cashRate;
        s.cardRate = ctx.cardRate;
        return s;
    }
    // A real database error on the next insert into table (where cond).
    void inject(const QString& table, const QString& cond) {
        // The condition must begin with a column name, because SQLite gets it joined to NEW. The
        // trigger or constraint stays in force for each matching insert until heal(). PostgreSQL
        // also checks the rows already in the table, so none may match beforehand. Both are named
        // inject, or carry the word in their message, which the tests look for in the notice.
        if (GetParam() == DbEngine::Sqlite)
            ASSERT_GE(db->execute("CREATE TRIGGER inject BEFORE INSERT ON " + table + " WHEN NEW." +
                                  cond + " BEGIN SELECT RAISE(ABORT, 'injected fault'); END"),
                      0)
                << db->lastError().toStdString();
        else
            ASSERT_GE(db->execute("ALTER TABLE " + table + " ADD CONSTRAINT inject CHECK (NOT (" +
                                  cond + "))"),
                      0)
                << db->lastError().toStdString();
        m_injected = table;
    }
    // Must run before the next inject() on SQLite, where the trigger name would otherwise be
    // taken, and before a retry can succeed.
    void heal() {
        if (GetParam() == DbEngine::Sqlite)
            db->execute("DROP TRIGGER inject");
        else
            db->execute("ALTER TABLE " + m_injected + " DROP CONSTRAINT inject");
    }

    SaveContext ctx;
    Bill bill;
    FakeHost host;
    int stage = 0;
    // The table that has the constraint; PostgreSQL needs it to drop the constraint, while SQLite
    // drops the trigger by name alone.
    QString m_injected;
};

}  // namespace

TEST_P(SaveTest, CashSaleStoresHeaderAndLines) {
    bill.appendRow(item("A001", 3000, 2));
    // A payment row of 0 stands between the goods on purpose: it is not stored as a line, yet it
    // must leave its gap in the numbering.
    bill.appendRow(payment("신용카드", 0, "CB"));
    bill.appendRow(item("B002", 7000, 1));
    bill.RecalcTotals(settings());
    // The cashier keys in 20,000 for a bill of 13,000, with the comma as shown on screen.
    // CashTender must read it, keep 13,000 as cash and give 7,000 back.
    bill.lCalc = "20,000";
    ASSERT_EQ(CashTender(bill, host, settings(), true).kind, CommandResult::Save);
    QString payKind;
    AllocatePayments(bill, settings());
    ASSERT_TRUE(StoreSale(bill, *db, host, ctx, "판매", stage, &payKind))
        << host.notices.join('|').toStdString();
    EXPECT_EQ(payKind, "현금");
    EXPECT_EQ(stage, 0);

    QSqlQuery q = db->exec(
        "SELECT BILLNO, MJDT, POSNO, PSEQ, TOTALAMT, CASH, RECVAMT, SENDAMT, REGNO, REGSEQ, "
        "CASHSEQ, POINTCARD, GREGSEQ, GJGB, PANMEGB, VATGB, VAT, CLOSEDT, ITIME, CHECKIN, "
        "INPUTID, ACCEPTAMT FROM W_WHSALETOTAL");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Z012503140001");
    EXPECT_EQ(q.value(1).toString(), "20250314");
    EXPECT_EQ(q.value(2).toString(), "01");
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toDouble(), 13000);
    EXPECT_EQ(q.value(5).toDouble(), 13000);  // the cash kept in the drawer
    EXPECT_EQ(q.value(6).toDouble(), 20000);
    EXPECT_EQ(q.value(7).toDouble(), 7000);
    EXPECT_EQ(q.value(8).toString(), "1");
    EXPECT_EQ(q.value(9).toInt(), 0);
    EXPECT_EQ(q.value(10).toInt(), 0);
    EXPECT_EQ(q.value(11).toString(), "");
    EXPECT_EQ(q.value(12).toInt(), 0);
    EXPECT_EQ(q.value(13).toString(), "현금");
    EXPECT_EQ(q.value(14).toString(), "판매");
    // The tax is contained in the price and rounded per line: 6000 / 11 gives 545 and 7000 / 11
    // gives 636, together 1181. Rounding 13000 / 11 once would give 1182.
    EXPECT_EQ(q.value(16).toDouble(), 545 + 636);
    // Every stamp takes the server's clock, not the PC's (2025-03-14 12:30:15).
    const QString closeDt = q.value(17).toString();
    EXPECT_EQ(closeDt.size(), 14);
    EXPECT_NE(closeDt, "20250314123015");
    EXPECT_EQ(q.value(18).toString(), closeDt);
    // ITIME is the time part of the same stamp, the six characters after the date.
    EXPECT_EQ(q.value(19).toString(), closeDt.mid(8));
    EXPECT_EQ(value("SELECT INPUTDT FROM W_WHSALETOTAL").toString(), closeDt);
    EXPECT_EQ(value("SELECT PNTM FROM W_WHSALE WHERE ISEQ = 1").toString(), closeDt);
    EXPECT_EQ(q.value(21).toDouble(), 13000);
    EXPECT_FALSE(q.next());

    // Payment rows keep their positions: line numbers 1 and 3.
    q = db->exec("SELECT ISEQ, STOCKCODE, QTY, AMOUNT, CASH, GJGB FROM W_WHSALE ORDER BY ISEQ");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), "A001");
    EXPECT_EQ(q.value(2).toDouble(), 2);
    EXPECT_EQ(q.value(3).toDouble(), 6000);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    // The factor 13 / 13 is 1, so this asks for 7000 as the second line's cash: a bill paid wholly
    // in cash gives each line its own amount.
    EXPECT_EQ(q.value(4).toDouble() + 6000.0 * 13 / 13, 7000 + 6000.0);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(count("W_GIFT"), 0);
    EXPECT_EQ(count("W_POINT"), 0);
}

TEST_P(SaveTest, SlipToCollectMarkFollowsThePad) {
    struct Case {
        int cardSeq;
        bool signedOnPad;
        const char* regno;
    };
    // Without a card transaction there is no slip to collect, and a pad signature replaces it, so
    // both store 1. Only a card signed on paper stores 0.
    const Case cases[] = {{0, false, "1"}, {1, false, "0"}, {1, true, "1"}};
    int n = 0;
    for (const Case& c : cases) {
        bill.clear("01");
        // One digit is appended to three zeros, so this numbering holds for at most nine cases.
        bill.BillNo = QStringLiteral("Z01250314000%1").arg(++n);
        bill.billSeqHint = QString::number(n);
        bill.appendRow(item("A001", 5000, 1));
        bill.lCredit = 5000;
        bill.CardSeq = c.cardSeq;
        ctx.signedOnPad = c.signedOnPad;
        ASSERT_TRUE(save());
        EXPECT_EQ(value("SELECT REGNO FROM W_WHSALETOTAL WHERE BILLNO = '" + bill.BillNo + "'")
                      .toString(),
                  QString::fromUtf8(c.regno))
            << c.cardSeq << c.signedOnPad;
        EXPECT_EQ(
            value("SELECT REGSEQ FROM W_WHSALETOTAL WHERE BILLNO = '" + bill.BillNo + "'").toInt(),
            c.cardSeq);
    }
}

TEST_P(SaveTest, CertificateRows) {
    bill.appendRow(item("A001", 10000, 1));
    bill.appendRow(payment("문화상품권", 5000, "타사", "3"));
    bill.appendRow(payment("자사상품권사용", 5000, "자사", "12"));
    // The two certificate kinds are summed separately, 5000 each, and lGift is their total.
    // Together they cover the item of 10000.
    bill.loGift = bill.liGift = 5000;
    bill.lGift = 10000;
    ASSERT_TRUE(save());
    QSqlQuery q = db->exec(
        "SELECT ISEQ, SEQ, GCODE, GNAME, GUBUN, QTY, DANGA, AMOUNT, SMAN FROM W_GIFT ORDER BY SEQ");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    // Code 3 is stored with two digits as 03, while 12 stays as it is. GUBUN tells the kinds
    // apart: 1 for 타사 and 0 for 자사.
    EXPECT_EQ(q.value(2).toString(), "03");
    EXPECT_EQ(q.value(3).toString(), "문화상품권");
    EXPECT_EQ(q.value(4).toString(), "1");
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(7).toDouble(), 5000);
    EXPECT_EQ(q.value(8).toString(), "1001");
    ASSERT_TRUE(q.next());
    // SEQ follows the row's place on the bill counted from zero: the item is row 0, the
    // certificates are rows 1 and 2.
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), "12");
    EXPECT_EQ(q.value(4).toString(), "0");
    EXPECT_FALSE(q.next());
    EXPECT_EQ(value("SELECT GJGB FROM W_WHSALETOTAL").toString(), "상품");
    EXPECT_EQ(value("SELECT GREGSEQ FROM W_WHSALETOTAL").toInt(), 1);
}

TEST_P(SaveTest, MemberPoints) {
    struct Case {
        const char* what;
        std::int64_t cash, card, used;
        double cashRate, cardRate;
        double gayong, bpoint, point;
        int visits;
    };
    // Cash and card earn at their own rates: 10000 at 5% is 500 and 20000 at 2% is 400, so 1000
    // becomes 1900. Using 300 points lowers that to 1600, and the used part earns nothing. Halves
    // round to the even number: 10 at 5% is 0.5 and gives 0, while 15 gives 0.75 and becomes 1. A
    // visit counts even when no points are earned.
    const Case cases[] = {
        {"rates", 10000, 20000, 0, 5, 2, 1900, 900, 30000, 4},
        {"points used", 10000, 20000, 300, 5, 2, 1600, 900, 30000, 4},
        {"no rates still a visit", 10000, 0, 0, 0, 0, 1000, 0, 10000, 4},
        {"half to even", 10, 0, 0, 5, 0, 1000, 0, 10, 4},
        {"0.75 rounds up", 15, 0, 0, 5, 0, 1001, 1, 15, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse one bill number and one member, so the stored rows and the member's
        // figures are put back before each of them.
        db->execute("DELETE FROM W_POINT");
        db->execute("DELETE FROM W_WHSALETOTAL");
        db->execute("DELETE FROM W_WHSALE");
        db->execute("UPDATE W_GG SET GAYONGPT = 1000, VISITCNT = 3, SALEPRICE = 100000");
        ctx.cashRate = c.cashRate;
        ctx.cardRate = c.cardRate;
        bill.clear("01");
        bill.BillNo = "Z012503140001";
        bill.billSeqHint = "1";
        bill.memberNo = "10000001";
        bill.lGGNAME = "김회원";
        // The item costs the sum of the three payments, so the bill is paid exactly, points
        // included.
        bill.appendRow(item("A001", c.cash + c.card + c.used, 1));
        bill.lCash = c.cash;
        bill.lCredit = c.card;
        bill.lPoint = c.used;
        bill.PointUsed = double(c.used);
        ASSERT_TRUE(save()) << host.notices.join('|').toStdString();
        QSqlQuery q = db->exec(
            "SELECT CASH, CREDIT, POINT, USEPOINT, BPOINT, GPOINT, OGPOINT, ONPOINT, SENDCOMP, "
            "RTNCD, APPRGB, WCC, CARDNO, TRACKII, GGNAME, ISEQ, SEQ, INPUTDT FROM W_POINT");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(2).toDouble(), c.point);
        EXPECT_EQ(q.value(3).toDouble(), double(c.used));
        EXPECT_EQ(q.value(4).toDouble(), c.bpoint);
        // GPOINT is the balance after the sale and has to agree with the member's own row, checked
        // below; OGPOINT is the balance before it.
        EXPECT_EQ(q.value(5).toDouble(), c.gayong);
        EXPECT_EQ(q.value(6).toDouble(), 1000);
        EXPECT_EQ(q.value(7).toDouble(), 1000);
        EXPECT_EQ(q.value(8).toString(), "IVAN");
        EXPECT_EQ(q.value(9).toString(), "00");
        EXPECT_EQ(q.value(10).toString(), "01");
        EXPECT_EQ(q.value(11).toString(), "S");
        EXPECT_EQ(q.value(12).toString(), "10000001");
        EXPECT_EQ(q.value(13).toString(), "10000001");
        EXPECT_EQ(q.value(14).toString(), "김회원");
        // The point stamps take the server's clock like the bill's.
        const QString closeDt = value("SELECT CLOSEDT FROM W_WHSALETOTAL").toString();
        EXPECT_EQ(q.value(17).toString(), closeDt);
        EXPECT_EQ(value("SELECT GAYONGPT FROM W_GG").toDouble(), c.gayong);
        EXPECT_EQ(value("SELECT VISITCNT FROM W_GG").toInt(), c.visits);
        EXPECT_EQ(value("SELECT LASTDT FROM W_GG").toString(), closeDt.left(8));
        EXPECT_EQ(value("SELECT PREGSEQ FROM W_WHSALETOTAL").toInt(), 1);
        EXPECT_EQ(value("SELECT POINTCARD FROM W_WHSALETOTAL").toString(), "10000001");
    }
}

// Texts the save leaves blank are stored as '' (the sale history, the day
// closing and the reports test "= ''"), never as NULL, on both engines.
TEST_P(SaveTest, BlankTextsAreStoredAsEmptyTextsNotNull) {
    const struct {
        const char* table;
        const char* column;
    } blanks[] = {
        {"W_WHSALETOTAL", "POINTCARD"}, {"W_WHSALETOTAL", "CARDNO"}, {"W_WHSALETOTAL", "ADVCARD"},
        {"W_WHSALETOTAL", "AREGNO"},    {"W_WHSALE", "GGNO"},        {"W_WHSALE", "JRGB"},
        {"W_WHSALE", "BIGO"},           {"W_POINT", "OGMZNO"},
    };
    // A walk-in's bill, then a member's (who gets the W_POINT row).
    bill.appendRow(item("A001", 3000, 2));
    bill.lCash = 6000;
    ASSERT_TRUE(save()) << host.notices.join('|').toStdString();
    memberCashBill(2, 3000);
    ASSERT_TRUE(save()) << host.notices.join('|').toStdString();
    for (const auto& b : blanks) {
        SCOPED_TRACE(std::string(b.table) + "." + b.column);
        const QString from = QStringLiteral(" FROM ") + b.table + " WHERE " + b.column;
        // In SQL a NULL is never equal to '', so a row with NULL would drop out of those readers
        // without an error. The second count shows that the blank was really written, not just
        // that the table had no NULL.
        EXPECT_EQ(value("SELECT COUNT(*)" + from + " IS NULL").toInt(), 0);
        EXPECT_GE(value("SELECT COUNT(*)" + from + " = ''").toInt(), 1);
    }
}

// A member without a W_GG row (removed at the back office) reads zero
// points: the bill and its point row are stored without a question.
TEST_P(SaveTest, AMemberWithoutARowReadsZeroPoints) {
    // The number is not in W_GG. Starting from zero, 10000 in cash at 5% gives a balance of 500.
    bill.memberNo = "10000099";
    bill.appendRow(item("A001", 10000, 1));
    bill.lCash = 10000;
    ASSERT_TRUE(save()) << host.notices.join('|').toStdString();
    EXPECT_TRUE(host.questions.isEmpty());
    EXPECT_TRUE(host.notices.isEmpty());
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    EXPECT_EQ(value("SELECT OGPOINT FROM W_POINT").toDouble(), 0);
    EXPECT_EQ(value("SELECT GPOINT FROM W_POINT").toDouble(), 500);
    EXPECT_EQ(value("SELECT PREGSEQ FROM W_WHSALETOTAL").toInt(), 1);
    // The bill itself takes over the new balance as text, for display.
    EXPECT_EQ(bill.lGAYONG, "500");
    EXPECT_EQ(value("SELECT GAYONGPT FROM W_GG").toDouble(), 1000)
        << "the other member is untouched";
}

TEST_P(SaveTest, AFailureAtAnyStageStoresNothingAndTheRetryStoresTheBillOnce) {
    struct Case {
        const char* what;
        const char* table;
        const char* cond;
        const char* notice;
        const char* step;
    };
    // Each condition hits a later step of the save than the one before. SEQ = 6 is the second
    // certificate, since the five items take rows 0 to 4, and ISEQ = 3 fails after two lines have
    // gone in. In both cases the rollback has to remove rows that were already written.
    const Case cases[] = {
        {"approval row", "W_VAN", "SEQ = 1", "승인자료 등록중오류", "승인"},
        {"points", "W_POINT", "SEQ = 1", "오류로 취소되었습니다.", "고객"},
        {"certificates", "W_GIFT", "SEQ = 6", "상품권 자료 등록중 오류", "상품"},
        {"header", "W_WHSALETOTAL", "PSEQ = 1", "합계자료 등록중오류", "합계"},
        {"third line", "W_WHSALE", "ISEQ = 3", "매출자료 등록중오류2", "매출2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t :
             {"W_POINT", "W_GIFT", "W_WHSALETOTAL", "W_WHSALE", "MSG_DATA", "W_VAN"})
            db->execute(QStringLiteral("DELETE FROM ") + t);
        db->execute("UPDATE W_GG SET GAYONGPT = 1000, VISITCNT = 3, SALEPRICE = 100000");
        bill.clear("01");
        bill.BillNo = "Z012503140001";
        bill.billSeqHint = "1";
        bill.memberNo = "10000001";
        // Five items of 1000 are paid with two certificates of 1000, a card payment of 1000 and
        // 2000 in cash. The bill thus has something to store at each step that is made to fail.
        for (int i = 0; i < 5; ++i) bill.appendRow(item(QString("C%1").arg(i), 1000, 1));
        bill.appendRow(payment("문화상품권", 1000, "타사", "1"));
        bill.appendRow(payment("문화상품권", 1000, "타사", "1"));
        bill.loGift = bill.lGift = 2000;
        bookCard(bill, unstoredApproval("87654321", 1000));
        bill.lCash = 2000;
        host.notices.clear();
        // With true, a failing point step would let the save go on without points, and the points
        // case would store the bill.
        host.answer = false;  // the points question: do not go on without them
        inject(c.table, c.cond);
        EXPECT_FALSE(save());
        EXPECT_EQ(stage, 0);
        for (const char* t : {"W_POINT", "W_GIFT", "W_WHSALETOTAL", "W_WHSALE", "W_VAN"})
            EXPECT_EQ(count(t), 0) << t;
        // The approval must lose its waiting row only when the save is complete. Emptied during a
        // save that is rolled back, it would leave the retry nothing to write to W_VAN.
        EXPECT_FALSE(bill.CreditList[0].unstoredRow.isEmpty()) << "kept for the retry";
        EXPECT_EQ(value("SELECT VISITCNT FROM W_GG").toInt(), 3);
        ASSERT_FALSE(host.notices.isEmpty());
        EXPECT_TRUE(host.notices.last().contains(QString::fromUtf8(c.notice)))
            << host.notices.last().toStdString();
        // The database's own message is part of the notice, so the cashier's text also shows the
        // cause.
        EXPECT_TRUE(host.notices.last().contains("inject")) << host.notices.last().toStdString();
        // The alert message outlives the rollback that removed the bill's rows. It starts with the
        // bill number and the failed step.
        EXPECT_EQ(count("MSG_DATA"), 1);
        const QString sms = value("SELECT SMS_TXT FROM MSG_DATA").toString();
        EXPECT_TRUE(sms.startsWith(QStringLiteral("Z012503140001") + QString::fromUtf8(c.step)))
            << sms.toStdString();
        EXPECT_EQ(value("SELECT CALL_TO FROM MSG_DATA").toString(), "01000000000");
        EXPECT_EQ(value("SELECT MSG_TYPE FROM MSG_DATA").toString(), "4");

        heal();
        // The same bill object is saved again without being rebuilt, as after a retry by the
        // cashier. The counts show each row once, and the visits go from 3 to 4, not 5.
        ASSERT_TRUE(save()) << host.notices.join('|').toStdString();
        EXPECT_EQ(count("W_WHSALETOTAL"), 1);
        EXPECT_EQ(count("W_WHSALE"), 5);
        EXPECT_EQ(count("W_GIFT"), 2);
        EXPECT_EQ(count("W_POINT"), 1);
        EXPECT_EQ(count("W_VAN"), 1);
        EXPECT_EQ(value("SELECT VISITCNT FROM W_GG").toInt(), 4);
    }
}

// An approval whose W_VAN row neither the store nor the journal took: the
// bill's save writes the row, once, so the day's card figures and the
// history agree and the card can be cancelled from the history.
TEST_P(SaveTest, CardMoneyOnABillAlwaysHasItsApprovalRow) {
    struct Case {
        const char* what;
        bool storedByNow;    // the start (or a late insert) wrote it already
        bool earlierStored;  // another approval of the bill is stored
        int seq;
    };
    const Case cases[] = {
        {"missing from the store", false, false, 1},
        {"in the store by now", true, false, 1},
        {"after another approval of the bill", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"W_WHSALETOTAL", "W_WHSALE", "W_VAN"})
            db->execute(QStringLiteral("DELETE FROM ") + t);
        bill.clear("01");
        bill.BillNo = "Z012503140001";
        bill.billSeqHint = "1";
        bill.appendRow(item("A001", 20000, 1));
        const CardApproval kept = unstoredApproval("87654321", 15000);
        if (c.earlierStored) {
            CardApproval earlier = unstoredApproval("11110000", 5000);
            ASSERT_EQ(db->insert("W_VAN", VanRowColumns(earlier.unstoredRow)), 1)
                << db->lastError().toStdString();
            // Emptying the row marks the earlier approval as stored, so the save must leave it
            // alone and write only the other one.
            earlier.unstoredRow.clear();
            bookCard(bill, earlier);
        } else {
            bill.lCash = 5000;
        }
        // The row is in the store although the bill still carries it as waiting. The save has to
        // notice this and not insert it a second time.
        if (c.storedByNow) {
            ASSERT_EQ(db->insert("W_VAN", VanRowColumns(kept.unstoredRow)), 1)
                << db->lastError().toStdString();
        }
        bookCard(bill, kept);
        ASSERT_TRUE(save()) << host.notices.join('|').toStdString();
        EXPECT_EQ(value("SELECT COUNT(*) FROM W_VAN WHERE PASSNO = '87654321'").toInt(), 1);
        // Both approvals were made with SEQ 1. When the earlier one already has that number on the
        // bill, the later one is stored as 2, and the bill's card slot must show the same number.
        EXPECT_EQ(value("SELECT SEQ FROM W_VAN WHERE PASSNO = '87654321'").toInt(), c.seq);
        EXPECT_EQ(value("SELECT TRKDATA FROM W_VAN WHERE PASSNO = '87654321'").toString(),
                  "94101234****9012");
        // The card amount in the header must equal the approvals behind it: 15000 alone, or 5000 +
        // 15000 when there are two.
        EXPECT_EQ(
            value("SELECT CREDIT FROM W_WHSALETOTAL").toDouble(),
            value("SELECT SUM(TOTAMOUNT) FROM W_VAN WHERE BILLNO = 'Z012503140001'").toDouble());
        EXPECT_EQ(bill.CreditList[c.earlierStored ? 1 : 0].seq, c.seq);
        // The copies on the payment rows must be emptied too; one still waiting could be written
        // again by the next save.
        for (const BillLine& r : bill.rows) {
            if (r.cardApproval) {
                EXPECT_TRUE(r.cardApproval->unstoredRow.isEmpty());
            }
        }
        // The same bill saved again (repeat sale mode) writes no second row.
        bill.BillNo = "Z012503140002";
        bill.billSeqHint = "2";
        // Only the bill number is new. The approval belongs to the first bill, so W_VAN still
        // holds a single row for it.
        ASSERT_TRUE(save()) << host.notices.join('|').toStdString();
        EXPECT_EQ(value("SELECT COUNT(*) FROM W_VAN WHERE PASSNO = '87654321'").toInt(), 1);
    }
}

TEST_P(SaveTest, PointsFailureGoesOnWithoutPointsWhenTheCashierSaysSo) {
    bill.memberNo = "10000001";
    bill.appendRow(item("A001", 5000, 1));
    bill.lCash = 5000;
    host.answer = true;
    inject("W_POINT", "SEQ = 1");  // the point step fails
    ASSERT_TRUE(save());
    heal();
    // The failure is put to the cashier once. After a yes, the bill is stored without a point row,
    // and the alert message is sent all the same.
    EXPECT_EQ(host.questions.size(), 1);
    EXPECT_EQ(count("W_POINT"), 0);
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    EXPECT_EQ(count("MSG_DATA"), 1);

    // The member is found but the point row fails: the header must not name
    // a point transaction that was rolled back, nor show its balance.
    db->execute("DELETE FROM W_WHSALETOTAL");
    db->execute("DELETE FROM W_WHSALE");
    memberCashBill(1, 5000);
    inject("W_POINT", "SEQ = 1");
    ASSERT_TRUE(save());
    heal();
    EXPECT_EQ(count("W_POINT"), 0);
    // PREGSEQ 0 in the header means no point transaction, in step with the empty W_POINT and the
    // member's unchanged 1000 points.
    EXPECT_EQ(value("SELECT PREGSEQ FROM W_WHSALETOTAL").toInt(), 0);
    EXPECT_EQ(value("SELECT GAYONGPT FROM W_GG").toDouble(), 1000);
    EXPECT_EQ(bill.PointSeq, 0);
    EXPECT_EQ(bill.lGAYONG, "0");
}

// Another connection holds what the save needs (SQLite: the store's write
// lock; PostgreSQL: the member's row). The save waits in short slices: the
// event loop runs (the holder's own timer lets go) and the screen says what
// it waits for; a hold longer than the store's wait fails the save whole.
TEST_P(SaveTest, ASaveWaitsForAHeldStoreWithTheScreenAlive) {
    struct Case {
        const char* what;
        bool released;  // the holder lets go while the save waits
    } cases[] = {{"held for a second", true}, {"held past the wait", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"W_POINT", "W_WHSALETOTAL", "W_WHSALE", "MSG_DATA"})
            db->execute(QStringLiteral("DELETE FROM ") + t);
        DbConfig slow = m_config;
        // The connection is reopened with a wait of 2 seconds. A hold of 1 second fits into it,
        // and one that is never released runs past it without slowing the test much.
        slow.timeoutSeconds = 2;
        db->close();
        ASSERT_TRUE(db->open(slow)) << db->lastError().toStdString();
        memberCashBill(1, 5000);
        host.waits.clear();
        host.notices.clear();
        // A held member row could also fail just the point step. Answering no makes that fail the
        // whole save, instead of storing the bill without points.
        host.answer = false;

        Db holder(QStringLiteral("holder"));
        ASSERT_TRUE(holder.open(m_config)) << holder.lastError().toStdString();
        ASSERT_TRUE(holder.begin()) << holder.lastError().toStdString();
        // Sets VISITCNT to its own value: the lock is taken and held until the transaction ends,
        // but no data changes.
        ASSERT_EQ(holder.execute("UPDATE W_GG SET VISITCNT = VISITCNT WHERE GGNO = '10000001'"), 1)
            << holder.lastError().toStdString();
        QTimer letGo;
        letGo.setSingleShot(true);
        // The timer runs on the same thread as the save, so it can fire only if the save lets the
        // event loop run. A save that blocked the thread would never see the lock released.
        QObject::connect(&letGo, &QTimer::timeout, [&] { holder.commit(); });
        if (c.released) letGo.start(1000);
        const bool stored = save();
        // In the held case the timer was not started, so the transaction is still open and has to
        // be ended before the tables are counted.
        if (holder.inTransaction()) holder.rollback();
        holder.close();

        EXPECT_EQ(stored, c.released) << host.notices.join('|').toStdString();
        EXPECT_EQ(count("W_WHSALETOTAL"), c.released ? 1 : 0);
        EXPECT_EQ(count("W_POINT"), c.released ? 1 : 0);
        // Waiting is no error: a save that got through leaves no notice, and one that gave up must
        // leave at least one.
        EXPECT_EQ(host.notices.isEmpty(), c.released) << host.notices.join('|').toStdString();
        ASSERT_FALSE(host.waits.isEmpty());
        EXPECT_TRUE(host.waits.first().startsWith("매장 데이터베이스 사용중\r매출자료 저장 대기중"))
            << host.waits.first().toStdString();
        EXPECT_TRUE(host.waits.last().isEmpty()) << "the notice is taken down";
    }
}

TEST_P(SaveTest, ServerDownStoresNothing) {
    bill.appendRow(item("A001", 5000, 1));
    bill.lCash = 5000;
    host.server = false;
    // The server check stops the save before anything is written, so there is no bill and no alert
    // message either.
    EXPECT_FALSE(save());
    EXPECT_EQ(count("W_WHSALETOTAL"), 0);
    EXPECT_EQ(count("MSG_DATA"), 0);
}

// The program's own server check, on the program's connection.
class ProgramCheckHost : public FakeHost {
public:
    // FakeHost ignores closeOnFail; this one passes it on, so a failed check really closes the
    // program's connection.
    bool checkServer(bool closeOnFail) override { return CheckServer(closeOnFail); }
};

// A save that failed on a dropped connection can be completed: the retry
// opens the connection again once the server takes it.
TEST_P(SaveTest, APaidBillIsStoredOnceTheServerIsBack) {
    // The save goes through the program's own connection here, while db stays a second connection
    // to the same database for counting and for ending sessions.
    ASSERT_TRUE(StoreDb().open(m_config)) << StoreDb().lastError().toStdString();
    // A failed ASSERT leaves the test at once; the destructor still closes the global connection,
    // so the next test does not inherit it.
    struct CloseAtEnd {
        ~CloseAtEnd() { StoreDb().close(); }
    } closeAtEnd;
    ProgramCheckHost checking;
    // Does what save() does, but with StoreDb() and the checking host in place of db and host. It
    // rebuilds the bill each time, so a retry with the same number stores the same content.
    auto store = [&](const char* billNo) {
        bill.clear("01");
        bill.BillNo = billNo;
        bill.billSeqHint = QString(billNo).right(1);
        bill.appendRow(item("A001", 3000, 1));
        bill.lCash = 3000;
        bill.RecalcTotals(settings());
        AllocatePayments(bill, settings());
        return StoreSale(bill, StoreDb(), checking, ctx, "판매", stage);
    };
    // A failed check closed the connection; the server is fine.
    StoreDb().close();
    ASSERT_TRUE(store("Z012503140001")) << m_folder.notices.join('|').toStdString();
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    // What follows ends server sessions, which SQLite does not have.
    if (GetParam() != DbEngine::Postgres) return;

    // The server drops the connection and takes no new one for a while.
    const QString name = m_config.database;
    // The admin connection goes to another database, because PostgreSQL does not let a session
    // block connections to the database it is in.
    Db admin("pg-admin-block");
    ASSERT_TRUE(
        admin.open(datatest::postgresConfig(qEnvironmentVariable("QUORIN_PG_DB", "postgres"))))
        << admin.lastError().toStdString();
    const int pid = StoreDb().scalar("SELECT pg_backend_pid()").toInt();
    // New connections are blocked before the session is ended; the other way round, the save could
    // simply connect again. Sessions already open are not affected, so db can still end the other
    // one and count rows.
    ASSERT_GE(admin.execute("ALTER DATABASE " + name + " ALLOW_CONNECTIONS false"), 0)
        << admin.lastError().toStdString();
    ASSERT_TRUE(db->scalar("SELECT pg_terminate_backend(:PID)", {{"PID", pid}}).toBool());
    EXPECT_FALSE(store("Z012503140002"));
    EXPECT_FALSE(m_folder.notices.isEmpty());
    EXPECT_FALSE(StoreDb().isOpen()) << "the failed check closed it";
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    // Back: the cashier's retry stores the bill, once.
    ASSERT_GE(admin.execute("ALTER DATABASE " + name + " ALLOW_CONNECTIONS true"), 0)
        << admin.lastError().toStdString();
    EXPECT_TRUE(store("Z012503140002")) << m_folder.notices.join('|').toStdString();
    EXPECT_EQ(count("W_WHSALETOTAL"), 2);
    // A dropped connection alone does not even fail the save.
    m_folder.notices.clear();
    const int pid2 = StoreDb().scalar("SELECT pg_backend_pid()").toInt();
    // This time new connections are allowed. The save finds its session gone, connects again and
    // stores the bill without any notice.
    ASSERT_TRUE(db->scalar("SELECT pg_terminate_backend(:PID)", {{"PID", pid2}}).toBool());
    EXPECT_TRUE(store("Z012503140003"));
    EXPECT_TRUE(m_folder.notices.isEmpty());
    EXPECT_EQ(count("W_WHSALETOTAL"), 3);
}

TEST_P(SaveTest, BillSequencePerTerminalAndDay) {
    resetGlobals();
    CompCode = "1000";
    gmzno = "1001";
    PosNo = "01";
    SaleDate = "20250314";
    MakeSiteFilters();
    // NextPSeq() reads through the program's connection, while save() writes through db; both are
    // open on the same database.
    ASSERT_TRUE(StoreDb().open(m_config)) << StoreDb().lastError().toStdString();
    EXPECT_EQ(NextPSeq(), 1);
    bill.appendRow(item("A001", 5000, 1));
    bill.lCash = 5000;
    ASSERT_TRUE(save());
    EXPECT_EQ(NextPSeq(), 2);
    // Another terminal's bills and another day's do not count.
    db->execute("UPDATE W_WHSALETOTAL SET PSEQ = 7");
    // The next number follows the highest one stored, not the count of bills: a single bill with
    // sequence 7 gives 8.
    EXPECT_EQ(NextPSeq(), 8);
    PosNo = "02";
    // The filters are built anew after each change of terminal or day, before the next number is
    // asked for.
    MakeSiteFilters();
    EXPECT_EQ(NextPSeq(), 1);
    PosNo = "01";
    SaleDate = "20250315";
    MakeSiteFilters();
    EXPECT_EQ(NextPSeq(), 1);
    StoreDb().close();
}

// Runs each SaveTest once per engine; GetParam() tells the helpers which one is in use.
INSTANTIATE_TEST_SUITE_P(Engines, SaveTest, ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(SalePolicy, PayKindRules) {
    struct Case {
        std::int64_t cash, card, point, gift;
        int cashSeq;
        const char* want;
    };
    // Two kinds of payment together are 복합, and cash with a cash receipt number is 현영 instead of
    // 현금. Negative amounts, as on a return, count like positive ones: a card amount of -1000 is
    // still 카드.
    const Case cases[] = {
        {1000, 1000, 0, 0, 0, "복합"}, {0, 1000, 0, 1000, 0, "복합"}, {1000, 0, 0, 0, 1, "현영"},
        {1000, 0, 0, 0, 0, "현금"},    {0, 1000, 0, 0, 0, "카드"},    {0, 0, 0, 1000, 0, "상품"},
        {0, 0, 1000, 0, 0, "PT"},      {0, -1000, 0, 0, 0, "카드"},   {-1000, 0, 0, 0, 0, "현금"},
    };
    for (const Case& c : cases) {
        Bill b;
        b.lCash = c.cash;
        b.lCredit = c.card;
        b.lPoint = c.point;
        b.lGift = c.gift;
        b.CashSeq = c.cashSeq;
        EXPECT_EQ(PayKindOf(b), QString::fromUtf8(c.want)) << c.cash << " " << c.card;
    }
}

TEST(SalePolicy, ReceiptAndDrawer) {
    struct Case {
        int prn;
        const char* payKind;
        std::int64_t cash;
        bool autoOpen, answer;
        bool print, kick;
    };
    // Setting 0 prints, and the drawer follows autoOpen. Setting 1 goes by the answer: yes prints
    // and leaves the drawer shut, no prints nothing but still opens it for cash. Setting 3 prints
    // for card but not for cash, and opens the drawer for both. Setting 4 prints for 현영 and not
    // for card. Where nothing is printed, these rows open the drawer only when the cash is not 0.
    const Case cases[] = {
        {0, "현금", 13000, true, false, true, true}, {0, "현금", 13000, false, false, true, false},
        {1, "현금", 13000, true, true, true, false}, {1, "현금", 13000, true, false, false, true},
        {1, "카드", 0, true, false, false, false},   {3, "현금", 13000, true, false, false, true},
        {3, "카드", 0, true, false, true, true},     {4, "현영", 5000, true, false, true, true},
        {4, "카드", 0, true, false, false, false},   {2, "현금", 5000, true, false, false, true},
        {5, "현금", 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        // The answer is handed over as a callback, not as a value, so PlanReceipt itself decides
        // whether to ask.
        const ReceiptPlan p = PlanReceipt(c.prn, QString::fromUtf8(c.payKind), c.cash, c.autoOpen,
                                          [&] { return c.answer; });
        EXPECT_EQ(p.print, c.print) << c.prn << c.payKind;
        EXPECT_EQ(p.kick, c.kick) << c.prn << c.payKind;
    }
}
