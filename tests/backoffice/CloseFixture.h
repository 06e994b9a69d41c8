#pragma once
// A sale day of store 1000/1001 on 2025-03-14 for the closing and float
// tests: floats and mid-day rows on two terminals, sales, returns and a
// cancelled sale, card and cash-receipt bills, own and other gift
// certificates, a held bill, and rows of another day and another store that
// must stay out.
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace closetest {

inline const char* const kSite = " AND COMPNO = '1000' AND GMZNO = '1001' ";
inline const char* const kPos01 = " WHERE COMPNO = '1000' AND GMZNO = '1001' AND POSNO ='01'";

class DayTest : public datatest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // W_ReadyAmt: POSNO, iSeq, SALEDT, GUBUN, USERID, Amount, CanGB, GMZNO
        struct Ready {
            const char* pos;
            int seq;
            const char* date;
            int gubun;
            const char* user;
            int amount;
            const char* canGb;
            const char* gmz;
        };
        const Ready ready[] = {
            {"01", 1, "20250314", 0, "1001", 100000, nullptr, "1001"},
            {"02", 1, "20250314", 0, "1001", 50000, nullptr, "1001"},  // another terminal counts
            {"01", 2, "20250314", 1, "1001", 30000, "1", "1001"},      // cancelled
            {"01", 3, "20250314", 2, "1002", 70000, "0", "1001"},
            {"01", 4, "20250314", 3, "1001", -40000, nullptr, "1001"},  // mid-day settlement
            {"01", 5, "20250313", 0, "1001", 20000, nullptr, "1001"},   // another day
            {"01", 9, "20250314", 7, "1001", 90000, nullptr, "1002"},   // another store
            {"01", 6, "20250314", 4, "1004", 100000, nullptr, "1001"},
        };
        for (const Ready& r : ready)
            exec(
                "INSERT INTO W_ReadyAmt (COMPNO, GMZNO, POSNO, iSeq, SALEDT, GUBUN, InputDT, "
                "USERID, Amount, CanGB) "
                "VALUES ('1000', :G, :P, :S, :D, :GU, :IN, :U, :A, :C)",
                {{"G", r.gmz},
                 {"P", r.pos},
                 {"S", r.seq},
                 {"D", r.date},
                 {"GU", r.gubun},
                 {"IN", QString(r.date) + "09" +
                            QStringLiteral("%1").arg(r.seq, 2, 10, QLatin1Char('0')) + "00"},
                 {"U", r.user},
                 {"A", r.amount},
                 {"C",
                  r.canGb ? QVariant(QString(r.canGb)) : QVariant(QMetaType(QMetaType::QString))}});
        // W_WHSALETOTAL: BILLNO, POSNO, MJDT, PANMEGB, SMAN, INPUTID, CASH, CREDIT, IGIFT, CASHSEQ,
        // CANGB
        struct Sale {
            const char* bill;
            const char* pos;
            const char* date;
            const char* kind;
            const char* sman;
            const char* input;
            int cash, credit, igift, cashSeq;
            const char* canGb;
        };
        const Sale sales[] = {
            {"B01", "01", "20250314", "판매", "1001", "1001", 200000, 0, 0, 0, "0"},
            {"B02", "01", "20250314", "판매", "1001", "1001", 80000, 0, 0, 0,
             "1"},  // cancelled later
            {"B03", "01", "20250314", "반품", "1001", "1001", -80000, 0, 0, 0,
             "0"},  // its negative copy
            {"B04", "01", "20250314", "판매", "1001", "1001", 0, 50000, 0, 0, "0"},  // card only
            {"B05", "02", "20250314", "판매", "1001", "1001", 30000, 0, 10000, 0, "0"},
            {"B06", "01", "20250314", "판매", "1002", "1001", 40000, 0, 0, 0, "0"},  // rung by 1002
            {"B07", "01", "20250314", "반품", "1001", "1002", -5000, 0, 0, 0,
             "0"},  // returned by 1002
            {"B08", "01", "20250314", "판매", "1001", "1001", 25000, 0, 0, 1,
             "0"},  // with a cash receipt
            {"B09", "01", "20250313", "판매", "1001", "1001", 10000, 0, 0, 0, "0"},  // another day
            {"B10", "01", "20250314", "판매", "1001", "1001", 0, 0, 20000, 0,
             "0"},  // own gift only
            // 1004: 280,000 in cash, 30,000 of it cancelled by the same cashier
            {"C01", "01", "20250314", "판매", "1004", "1004", 150000, 0, 0, 0, "0"},
            {"C02", "01", "20250314", "판매", "1004", "1004", 100000, 0, 0, 0, "0"},
            {"C03", "01", "20250314", "판매", "1004", "1004", 30000, 0, 0, 0, "1"},
            {"C04", "01", "20250314", "반품", "1004", "1004", -30000, 0, 0, 0, "0"},
        };
        for (const Sale& s : sales)
            exec(
                "INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PANMEGB, SMAN, "
                "INPUTID, CASH, "
                "CREDIT, IGIFT, CASHSEQ, CANGB) VALUES ('1000', '1001', :B, :D, :P, :K, :S, :I, "
                ":C, :CR, :IG, "
                ":CS, :CG)",
                {{"B", s.bill},
                 {"D", s.date},
                 {"P", s.pos},
                 {"K", s.kind},
                 {"S", s.sman},
                 {"I", s.input},
                 {"C", s.cash},
                 {"CR", s.credit},
                 {"IG", s.igift},
                 {"CS", s.cashSeq},
                 {"CG", s.canGb}});
        // W_GIFT: BILLNO, ISEQ, GUBUN ('1' other company), QTY, AMOUNT, SMAN, CANGB
        struct Gift {
            const char* bill;
            int iseq;
            const char* gubun;
            int qty, amount;
            const char* sman;
            const char* canGb;
        };
        const Gift gifts[] = {
            {"B01", 1, "1", 2, 20000, "1001", "0"},
            {"B01", 2, "1", 1, 5000, "1001", "1"},   // cancelled
            {"B01", 3, "0", 1, 10000, "1001", "0"},  // own certificate
            {"B06", 1, "1", 3, 30000, "1002", "0"},
            {"B08", 1, "1", 1, 50000, "1001", nullptr},
        };
        for (const Gift& g : gifts)
            exec(
                "INSERT INTO W_GIFT (COMPNO, GMZNO, POSNO, BILLNO, ISEQ, SEQ, MJDT, GUBUN, QTY, "
                "AMOUNT, SMAN, CANGB) "
                "VALUES ('1000', '1001', '01', :B, :I, 1, '20250314', :G, :Q, :A, :S, :C)",
                {{"B", g.bill},
                 {"I", g.iseq},
                 {"G", g.gubun},
                 {"Q", g.qty},
                 {"A", g.amount},
                 {"S", g.sman},
                 {"C",
                  g.canGb ? QVariant(QString(g.canGb)) : QVariant(QMetaType(QMetaType::QString))}});
        // A bill on hold at the counter: not a sale until it is recalled and paid.
        exec(
            "INSERT INTO W_TABLE (COMPNO, GMZNO, POSNO, TABLENO, ISEQ, STOCKCODE, STOCKNAME, "
            "DANGA, QTY, AMOUNT) "
            "VALUES ('1000', '1001', '01', 3, 1, 'A01', '비빔밥', 9000, 2, 18000)");
        exec(
            "INSERT INTO W_TABLE_SUB (COMPNO, GMZNO, POSNO, TABLENO, AMOUNT) VALUES ('1000', "
            "'1001', '01', 3, 18000)");
        exec(
            "INSERT INTO W_TimeOrigin (COMPNO, GMZNO, PosNo, SALEORIGIN, GUBUN, OpenDay, CloseDAY) "
            "VALUES ('1000', '1001', '01', '20250314', '1', '20250314080000', '')");
        exec(
            "INSERT INTO W_Staff (COMPNO, GMZNO, UserID, UserName, PWD, LVL, CanGB) "
            "VALUES ('1000', '1001', '1001', '이계산', 'x', '1', '0')");
        exec(
            "INSERT INTO W_Staff (COMPNO, GMZNO, UserID, UserName, PWD, LVL, CanGB) "
            "VALUES ('1000', '1001', '1002', '김직원', 'x', '1', '0')");
    }

    void exec(const QString& sql, const QVariantMap& params = {}) {
        ASSERT_EQ(db->execute(sql, params), 1)
            << sql.toStdString() << " " << db->lastError().toStdString();
    }
    QVariant value(const QString& sql, const QVariantMap& params = {}) {
        bool ok = false;
        const QVariant v = db->scalar(sql, params, &ok);
        EXPECT_TRUE(ok) << sql.toStdString() << " " << db->lastError().toStdString();
        return v;
    }
    // A real database error on the next write of table that meets cond.
    void inject(const QString& table, const QString& when, const QString& cond) {
        if (GetParam() == DbEngine::Sqlite)
            ASSERT_GE(
                db->execute("CREATE TRIGGER inject BEFORE " + when + " ON " + table + " WHEN NEW." +
                            cond + " BEGIN SELECT RAISE(ABORT, 'injected fault'); END"),
                0)
                << db->lastError().toStdString();
        else
            ASSERT_GE(db->execute("ALTER TABLE " + table + " ADD CONSTRAINT inject CHECK (NOT (" +
                                  cond + "))"),
                      0)
                << db->lastError().toStdString();
    }
};

}  // namespace closetest
