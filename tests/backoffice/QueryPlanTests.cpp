// The look-ups a store makes every day find their rows through an index on
// both engines, so they cost the same with years of history as on the first
// day. The plan each engine chooses for the statements the routines send is
// checked, never their time.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <functional>

#include "DataTestSupport.h"
#include "backoffice/CloseSale.h"
#include "backoffice/SaleHistory.h"
#include "core/StoreConnection.h"
#include "sale/RestoreApprovals.h"

namespace {

using namespace backoffice;

// The filter comes in two forms, one to open a WHERE clause and one to extend it. The spaces at
// both ends keep it apart from the SQL joined to it.
const QString kSiteWhere = QStringLiteral(" WHERE COMPNO = '1000' AND GMZNO = '1001' ");
const QString kSiteAnd = QStringLiteral(" AND COMPNO = '1000' AND GMZNO = '1001' ");

// A statement as it was sent, with its values: the plan is asked for with both.
struct Statement {
    QString sql;
    QVariantMap params;
};

// Answers the approvals check without a user: each question gets a yes, and notices and log lines
// are dropped. That leaves the database statements as the only thing to observe.
struct QuietHost : sale::SaleHost {
    void notice(const QString&) override {}
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return true; }
    bool checkServer(bool) override { return true; }
    QString saleDate() override { return QStringLiteral("20250315"); }
    std::int64_t nextPSeq(const QString&) override { return 1; }
    void writeFixedLog(const QString&) override {}
};

// Each test hands a real routine to expectIndexed(), which records the statements it sends, asks
// the engine for the plan of each one and looks for index names in the result. The SQL is not
// copied here, so a changed statement is checked in its new form.
class DailyPlans : public datatest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fillHistory();
        // A few weeks of history are still small enough for a scan to be the
        // cheapest plan; the question is whether an index serves the
        // statement.
        if (GetParam() == DbEngine::Postgres) {
            // PostgreSQL then picks a sequential scan only where no index can serve, so one in the
            // plan is a real finding. The setting belongs to this connection, which also runs the
            // EXPLAIN.
            ASSERT_GE(db->execute("SET enable_seqscan = off"), 0) << db->lastError().toStdString();
        }
    }

    // 28 days of 50 bills, with approvals, receipts, certificates and
    // floats, and the engine's statistics of them: with empty tables the
    // planner's choice between indexes says nothing.
    void fillHistory() {
        // Yields i from 0 to 1399, which is 28 times 50; the statements below derive their rows
        // from it.
        const QString days =
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1399) ";
        const QString bill = "'B' || CAST(i AS VARCHAR(10))";
        // Integer division puts 50 bills on each day: i = 49 gives 20250101, i = 50 gives 20250102
        // and i = 1399 gives 20250128. More than 31 days would run past the end of January into
        // dates that do not exist.
        const QString day = "CAST(20250101 + i / 50 AS VARCHAR(8))";
        // The remainders spread the rows: three bills in five have a card approval, one in ten a
        // cash receipt, one in twenty a certificate, and each day has one float. ANALYZE must stay
        // last, as it measures what the inserts before it left.
        for (const QString& sql :
             {days +
                  "INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ, CASH, "
                  "PANMEGB, SMAN) SELECT '1000', '1001', " +
                  bill + ", " + day + ", '01', i % 50 + 1, 1000, '판매', '1001' FROM n",
              days +
                  "INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT, TRS, PASSNO, "
                  "TRKDATA) SELECT '1000', '1001', " +
                  bill + ", '01', " + day +
                  ", 'CB', CAST(30000000 + i AS VARCHAR(8)), '9410' || CAST(10000000 + i AS "
                  "VARCHAR(8)) || '=2912' FROM n WHERE i % 5 < 3",
              days +
                  "INSERT INTO W_CASHR (COMPNO, GMZNO, POSNO, BILLNO, MJDT, APPRNO) SELECT "
                  "'1000', '1001', '01', " +
                  bill + ", " + day + ", CAST(80000000 + i AS VARCHAR(8)) FROM n WHERE i % 10 = 3",
              days +
                  "INSERT INTO W_GIFT (COMPNO, GMZNO, POSNO, BILLNO, MJDT, GUBUN, AMOUNT, "
                  "SMAN) SELECT '1000', '1001', '01', " +
                  bill + ", " + day + ", '1', 10000, '1001' FROM n WHERE i % 20 = 4",
              days +
                  "INSERT INTO W_ReadyAmt (COMPNO, GMZNO, POSNO, iSeq, SALEDT, USERID, "
                  "Amount) SELECT '1000', '1001', '01', i, " +
                  day + ", '1001', 100000 FROM n WHERE i % 50 = 0",
              QString("ANALYZE")})
            ASSERT_GE(db->execute(sql), 0) << sql.toStdString() << db->lastError().toStdString();
    }

    QList<Statement> statementsOf(const std::function<void()>& routine) {
        QList<Statement> out;
        // The callback writes into the local list, so it has to be removed before the list is
        // returned. Otherwise the EXPLAIN statements that follow would be traced into a list that
        // is gone.
        db->setStatementTrace([&](const QString& sql, const QVariantMap& p) {
            out.append({sql, p});
        });
        routine();
        db->setStatementTrace({});
        return out;
    }

    // The engine's plan, one line per step. PostgreSQL cannot prepare an
    // EXPLAIN: the values go in as literals, which also gives the plan a
    // statement with these values gets.
    QString plan(const Statement& s) {
        bool ok = false;
        QSqlQuery q;
        if (GetParam() == DbEngine::Sqlite) {
            // SQLite takes the values as bound parameters even in an EXPLAIN.
            q = db->exec("EXPLAIN QUERY PLAN " + s.sql, s.params, &ok);
        } else {
            static const QRegularExpression name(":([A-Za-z_][A-Za-z0-9_]*)");
            QString sql;
            // Marks how much of the statement is already copied. For "A = :X AND B = :Y" the loop
            // copies "A = ", adds the literal for X, copies " AND B = " and adds the one for Y;
            // the rest follows after the loop.
            qsizetype from = 0;
            for (auto it = name.globalMatch(s.sql); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // Stays null when no parameter has this name, and is then written as NULL.
                QVariant value;
                for (auto p = s.params.cbegin(); p != s.params.cend(); ++p)
                    if (p.key().compare(m.captured(1), Qt::CaseInsensitive) == 0) value = *p;
                // The field takes the type of the value, so the driver quotes text and leaves
                // numbers bare, as the engine expects of literals.
                QSqlField field(QString(), value.metaType());
                field.setValue(value);
                sql += s.sql.mid(from, m.capturedStart() - from) +
                       db->handle().driver()->formatValue(field);
                from = m.capturedEnd();
            }
            // With no placeholder the position is still 0 and the whole statement is added here.
            q = db->exec("EXPLAIN " + sql + s.sql.mid(from), {}, &ok);
        }
        EXPECT_TRUE(ok) << db->lastError().toStdString() << " in " << s.sql.toStdString();
        QStringList lines;
        // SQLite returns id, parent, an unused column and the description; PostgreSQL returns one
        // text column.
        const int column = GetParam() == DbEngine::Sqlite ? 3 : 0;
        while (q.next()) lines << q.value(column).toString();
        return lines.join('\n');
    }

    // Every statement of the routine finds its rows through an index, and
    // together they use each of the indexes named.
    void expectIndexed(const std::function<void()>& routine, const QStringList& indexes) {
        const QList<Statement> statements = statementsOf(routine);
        // Without a statement the loop below would check nothing and the test would pass.
        ASSERT_FALSE(statements.isEmpty());
        QString all;
        for (const Statement& s : statements) {
            SCOPED_TRACE(s.sql.toStdString());
            const QString p = plan(s);
            if (GetParam() == DbEngine::Sqlite) {
                // SQLite writes SEARCH for a look-up by key and SCAN for reading from end to end,
                // even when it scans an index, so that fails as well. CONSTANT ROW is a SELECT
                // without a table and reads nothing.
                static const QRegularExpression scan("\\bSCAN (?!CONSTANT ROW)");
                EXPECT_FALSE(p.contains(scan)) << p.toStdString();
            } else {
                EXPECT_FALSE(p.contains("Seq Scan")) << p.toStdString();
            }
            // Collected over the whole routine, because the named indexes may be used by different
            // statements.
            all += p + '\n';
        }
        // Case is ignored because PostgreSQL folds unquoted names to lower case and reports
        // IX_W_VAN_CARD as ix_w_van_card.
        for (const QString& index : indexes)
            EXPECT_TRUE(all.contains(index, Qt::CaseInsensitive))
                << index.toStdString() << " not in\n"
                << all.toStdString();
    }

    HistoryContext history() const {
        HistoryContext c;
        c.siteWhere = kSiteWhere;
        c.siteAnd = kSiteAnd;
        c.compCode = "1000";
        c.gmzno = "1001";
        c.posNo = "01";
        c.saleDate = "20250315";
        c.loginId = "1001";
        return c;
    }
};

TEST_P(DailyPlans, TheSaleHistorySearches) {
    struct Case {
        const char* name;
        SearchCriteria criteria;
        QStringList indexes;
    } cases[] = {
        {"by the first digits of a card number",
         {SearchMode::Card, "94101234=2912", {}, false},
         {"IX_W_VAN_CARD"}},
        {"by a whole card number, kept whole or masked",
         {SearchMode::Card, "9410123456789012", {}, false},
         {"IX_W_VAN_CARD"}},
        {"by approval number", {SearchMode::Approval, "30001234", {}, false}, {"IX_W_VAN_PASSNO"}},
        {"by date", {SearchMode::Date, {}, "20250315", false}, {"IX_W_WHSALETOTAL_MJDT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The search itself must succeed but need not find a sale: only its plans count. 20250315
        // is later than the last filled day, 20250128.
        expectIndexed(
            [&] {
                QList<SaleRow> rows;
                QString error;
                EXPECT_TRUE(SearchSales(*db, history(), c.criteria, &rows, &error))
                    << error.toStdString();
            },
            c.indexes);
    }
}

TEST_P(DailyPlans, TheDayClosingFigures) {
    // The fields are given by position. The second filter also narrows to one register, which
    // works because it already opens the WHERE clause.
    const CloseContext ctx{
        kSiteAnd, kSiteWhere + " AND POSNO = '01' ", "1000", "1001", "01", "20250315", "1001",
        "관리자"};
    expectIndexed(
        [&] {
            CloseTotals t;
            QString error;
            EXPECT_TRUE(ComputeCloseTotals(*db, ctx, &t, &error)) << error.toStdString();
        },
        {"IX_W_WHSALETOTAL_MJDT", "IX_W_GIFT_DAY", "IX_W_READYAMT_DAY"});
}

TEST_P(DailyPlans, TheNextBillNumberAndTheEarlierApprovalsCheck) {
    // The history ends on 20250128, so 20250315 has no bill yet and its first number is 1.
    expectIndexed([&] { EXPECT_EQ(NextPSeqOf(*db, kSiteAnd, "01", "20250315"), 1); },
                  {"IX_W_WHSALETOTAL_MJDT", "IX_W_VAN_DAY", "IX_W_CASHR_DAY"});
    QuietHost host;
    const sale::TerminalKey terminal{"1000", "1001", "01"};
    // This run for the day before is not traced. It leaves the terminal checked once, so the
    // traced run takes the everyday path and not the look back to the last closing, which the next
    // test covers.
    ASSERT_EQ(sale::ReportStrayApprovals(host, *db, terminal, "20250314"), 0);
    expectIndexed(
        [&] { EXPECT_EQ(sale::ReportStrayApprovals(host, *db, terminal, "20250315"), 0); },
        {"IX_W_VAN_DAY", "IX_W_CASHR_DAY"});
}

// A terminal never checked looks back to the last day it closed: finding
// that day reads the closings through their index too.
TEST_P(DailyPlans, TheFirstEarlierApprovalsCheck) {
    // One closing for each of the 28 filled days, 20250101 to 20250128.
    ASSERT_GE(db->execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i "
                          "< 27) INSERT INTO W_CloseSale (COMPNO, GMZNO, MJDT, POSNO, iSeq) SELECT "
                          "'1000', '1001', CAST(20250101 + i AS VARCHAR(8)), '01', 1 FROM n"),
              0)
        << db->lastError().toStdString();
    // Needed again: this table was still empty when the set-up took its statistics.
    ASSERT_GE(db->execute("ANALYZE"), 0);
    QuietHost host;
    const sale::TerminalKey terminal{"1000", "1001", "01"};
    expectIndexed(
        [&] { EXPECT_EQ(sale::ReportStrayApprovals(host, *db, terminal, "20250315"), 0); },
        {"IX_W_CloseSale", "IX_W_VAN_DAY", "IX_W_CASHR_DAY"});
}

INSTANTIATE_TEST_SUITE_P(Engines, DailyPlans,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

}  // namespace
