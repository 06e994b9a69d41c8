/*
 * Writes the sales rows that the history lookups read, and supplies the context that limits those
 * lookups to one store. The row helpers fill in a complete row of defaults, with() lays a test's
 * own columns over them where the helper accepts any, and put() adds the company and store keys
 * and inserts the row. Rows belong together only through the bill number and date that the test
 * passes; no helper checks that a header exists. The raw SQL helpers turn a database error into a
 * test failure. All of them need the db member of the base fixture, so its SetUp has to run first.
 */
#pragma once
// Past sales of store 1000/1001 for the sale-history tests: bill headers,
// lines, approvals, cash receipts and certificates written row by row, on
// either engine.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "backoffice/SaleHistory.h"

namespace historytest {

// The spaces at both ends let it be joined to SQL text on either side. siteAnd below is the same
// condition for a query that already has a WHERE, so the two must name the same store.
inline const char* const kSiteWhere = " WHERE COMPNO = '1000' AND GMZNO = '1001' ";

inline backoffice::HistoryContext context() {
    backoffice::HistoryContext c;
    c.siteWhere = kSiteWhere;
    c.siteAnd = " AND COMPNO = '1000' AND GMZNO = '1001' ";
    c.compCode = "1000";
    c.gmzno = "1001";
    c.posNo = "01";
    // One day after the sales that HistoryTests.cpp plants on 20250314; searches there set their
    // own date.
    c.saleDate = "20250315";
    c.loginId = "1002";
    return c;
}

// row with the columns of more set (replaced or added).
inline DbRow with(DbRow row, const DbRow& more) {
    // With {"REGNO", "1"} over a row that has REGNO "0", the value is replaced in place; a REGSEQ
    // the row lacks is appended. Appending blindly would name a column twice in the INSERT, which
    // PostgreSQL refuses.
    for (const auto& [column, v] : more) {
        bool found = false;
        for (auto& entry : row)
            if (entry.first == column) {
                entry.second = v;
                found = true;
            }
        if (!found) row.append({column, v});
    }
    return row;
}

class HistoryTest : public datatest::EngineTest {
protected:
    // Adds the store key itself, so another store is chosen through gmz and not through a GMZNO
    // column in the row. A failed ASSERT leaves only this helper; the calling test carries on,
    // marked as failed.
    void put(const QString& table, DbRow row, const char* gmz = "1001") {
        row.prepend({"GMZNO", gmz});
        row.prepend({"COMPNO", "1000"});
        ASSERT_EQ(db->insert(table, row), 1)
            << table.toStdString() << " " << db->lastError().toStdString();
    }
    // A sale header; the time is HHNNSS of the day.
    void header(const char* bill, const char* pos, const char* date, int pseq, const char* time,
                qint64 cash, qint64 credit, DbRow more = {}, const char* gmz = "1001") {
        // The totals are worked out from cash and credit before more is applied. Overriding CASH
        // alone therefore leaves TOTALAMT, ACCEPTAMT and RECVAMT as they were.
        DbRow row{{"BILLNO", bill},
                  {"MJDT", date},
                  {"POSNO", pos},
                  {"PSEQ", pseq},
                  {"CLOSEDT", QString(date) + time},
                  {"CHECKIN", time},
                  {"CHECKOUT", time},
                  {"TOTALAMT", cash + credit},
                  {"CASH", cash},
                  {"CREDIT", credit},
                  {"ACCEPTAMT", cash + credit},
                  {"RECVAMT", cash + credit},
                  {"PANMEGB", "판매"},
                  {"GJGB", "일반"},
                  {"REGNO", "0"},
                  {"SMAN", "1001"},
                  {"INPUTID", "1001"},
                  {"INPUTDT", QString(date) + time},
                  {"VATGB", 1}};
        row = with(row, more);
        put("W_WHSALETOTAL", row, gmz);
    }
    void line(const char* bill, const char* date, int iseq, const char* code, const char* name,
              int qty, qint64 price, const char* vatGb = "과세", DbRow more = {}) {
        // AMOUNT is quantity times price: 2 at 15000 gives 30000. The terminal is fixed at 01.
        DbRow row{
            {"BILLNO", bill}, {"MJDT", date},          {"POSNO", "01"},     {"PSEQ", 1},
            {"ISEQ", iseq},   {"STOCKCODE", code},     {"STOCKNAME", name}, {"QTY", qty},
            {"DANGA", price}, {"AMOUNT", qty * price}, {"VATGB", vatGb},    {"PANMEGB", "판매"},
            {"SMAN", "1001"}};
        row = with(row, more);
        put("W_WHSALE", row);
    }
    void van(const char* bill, const char* pos, const char* date, int seq, const char* passNo,
             const char* track, qint64 amount, const char* trs = "CB", DbRow more = {},
             const char* gmz = "1001") {
        // The time in SALEDATE is fixed, so it does not follow the header's time.
        DbRow row{{"BILLNO", bill},
                  {"POSNO", pos},
                  {"ISEQ", 1},
                  {"SEQ", seq},
                  {"MJDT", date},
                  {"TRS", trs},
                  {"TERMNO", "T100"},
                  {"SERINO", "S1"},
                  {"SALEDATE", QString(date) + "101010"},
                  {"MESSAGE1", "정상승인"},
                  {"PASSNO", passNo},
                  {"RCVNAM", "국민카드"},
                  {"SHOPNO", "M7788"},
                  {"WRKINDEX", "W1"},
                  {"TRKDATA", track},
                  {"MONTHDIV", "00"},
                  {"TOTAMOUNT", amount}};
        row = with(row, more);
        put("W_VAN", row, gmz);
    }
    void cashr(const char* bill, const char* date, int seq, const char* apprNo, qint64 amount,
               DbRow more = {}) {
        // The amount goes into POINT. It is a whole number here, so a fraction has to come in
        // through more.
        DbRow row{{"POSNO", "01"},      {"BILLNO", bill},
                  {"ISEQ", 1},          {"SEQ", seq},
                  {"MJDT", date},       {"SENDDT", date},
                  {"SENDTM", "101500"}, {"APPRNO", apprNo},
                  {"APPRGB", "01"},     {"TRACKII", "01012345678"},
                  {"POINT", amount},    {"OGPOINT", 1},
                  {"MSG1", "국세청"},   {"MSG2", "126"}};
        row = with(row, more);
        put("W_CASHR", row);
    }
    void gift(const char* bill, const char* date, int seq, const char* name, qint64 amount) {
        // The quantity is fixed at 1, so unit price and amount are equal. A negative amount stands
        // for a voucher handed back.
        put("W_GIFT", {{"POSNO", "01"},
                       {"BILLNO", bill},
                       {"ISEQ", 1},
                       {"SEQ", seq},
                       {"MJDT", date},
                       {"GCODE", "G1"},
                       {"GNAME", name},
                       {"GUBUN", "1"},
                       {"QTY", 1},
                       {"DANGA", amount},
                       {"AMOUNT", amount},
                       {"RATE", 0},
                       {"REPAY", 0},
                       {"SMAN", "1001"}});
    }
    QVariant value(const QString& sql, const QVariantMap& p = {}) {
        bool ok = false;
        const QVariant v = db->scalar(sql, p, &ok);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The test goes on with whatever the query gave.
        EXPECT_TRUE(ok) << sql.toStdString() << " " << db->lastError().toStdString();
        return v;
    }
    void exec(const QString& sql, const QVariantMap& p = {}) {
        // A statement that touches no row returns 0 and passes; only a negative result is a
        // failure.
        ASSERT_GE(db->execute(sql, p), 0)
            << sql.toStdString() << " " << db->lastError().toStdString();
    }
    qint64 count(const QString& sql, const QVariantMap& p = {}) {
        return value(sql, p).toLongLong();
    }
};

}  // namespace historytest
