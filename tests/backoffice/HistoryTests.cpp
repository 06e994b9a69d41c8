// The sale-history searches, the detail of a bill and the slip collection on
// both engines; the list texts and marks without a database.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "HistoryFixture.h"
#include "payments/ApprovalJournal.h"
#include "payments/JournalRecovery.h"

using namespace backoffice;
using historytest::context;

namespace {

// Keeps the order of the rows, so comparing with an expected list checks the sorting as well.
QStringList billsOf(const QList<SaleRow>& rows) {
    QStringList out;
    for (const SaleRow& r : rows) out << r.billNo;
    return out;
}

}  // namespace

class HistoryLookup : public historytest::HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the rows below would be written regardless.
        if (IsSkipped() || HasFatalFailure()) return;
        // REGNO decides whether a slip counts as collected: 0 from the helper's defaults means not
        // yet, 1 means done. This cash sale therefore shows in the uncollected list as well.
        header("Z012503140001", "01", "20250314", 1, "101500", 30000, 0);
        header("Z012503140002", "01", "20250314", 2, "113000", 0, 50000, {{"REGSEQ", 1}});
        header("Z012503140003", "01", "20250314", 3, "120500", 8000, 0, {{"REGNO", "1"}});
        header("Z022503140001", "02", "20250314", 1, "120000", 0, 20000, {{"REGSEQ", 1}});
        header("Z012503130005", "01", "20250313", 5, "190000", 0, 9000,
               {{"REGSEQ", 1}, {"REGNO", "1"}});
        // Same bill number as the first sale. A search that forgot the store condition would
        // return it a second time.
        header("Z012503140001", "01", "20250314", 1, "090000", 0, 7000, {},
               "1002");  // another store
        // The same card is used at terminals 01 and 02, so a card search has to return both bills.
        van("Z012503140002", "01", "20250314", 1, "12345678", "9410123412341234=2512", 50000);
        van("Z022503140001", "02", "20250314", 1, "87654321", "9410123412341234=2512", 20000);
        van("Z012503130005", "01", "20250313", 1, "11112222", "5500112233445566=2601", 9000);
        // Repeats both the card and the approval number of store 1001's sale.
        van("Z012503140001", "01", "20250314", 1, "12345678", "9410123412341234=2512", 7000, "CB",
            {}, "1002");
        // Rebuilt from the approval journal at another terminal: the number kept masked.
        header("Z032503140001", "03", "20250314", 1, "110000", 0, 15000, {{"REGSEQ", 1}});
        van("Z032503140001", "03", "20250314", 1, "55556666", "94101234****1234", 15000);
    }
    QStringList search(SearchMode mode, const QString& value, bool uncollected = false) {
        SearchCriteria c;
        c.mode = mode;
        c.value = value;
        // The day searched comes from the criteria and not from the context, whose saleDate is a
        // day later.
        c.date = "20250314";
        c.uncollectedOnly = uncollected;
        QList<SaleRow> rows;
        QString error;
        EXPECT_TRUE(SearchSales(*db, context(), c, &rows, &error)) << error.toStdString();
        return billsOf(rows);
    }
};

TEST_P(HistoryLookup, CriteriaSelectTheirBills) {
    struct Case {
        const char* name;
        SearchMode mode;
        const char* value;
        bool uncollected;
        QStringList want;
    };
    // Expected bills are listed newest first across terminals too: the card searches give 12:00,
    // 11:30 and 11:00.
    const Case cases[] = {
        // The date search alone is held to this terminal and day, newest first.
        {"date", SearchMode::Date, "", false, {"Z012503140003", "Z012503140002", "Z012503140001"}},
        {"date, slips not collected",
         SearchMode::Date,
         "",
         true,
         {"Z012503140002", "Z012503140001"}},
        {"receipt of another day", SearchMode::Receipt, "Z012503130005", false, {"Z012503130005"}},
        {"receipt, slip already collected", SearchMode::Receipt, "Z012503130005", true, {}},
        // Card and approval searches reach every terminal but not another store.
        // A masked approval is found by the digits it keeps.
        {"card track",
         SearchMode::Card,
         "9410123412341234=2512",
         false,
         {"Z022503140001", "Z012503140002", "Z032503140001"}},
        {"whole card number",
         SearchMode::Card,
         "9410123412341234",
         false,
         {"Z022503140001", "Z012503140002", "Z032503140001"}},
        {"card number begun",
         SearchMode::Card,
         "94101234",
         false,
         {"Z022503140001", "Z012503140002", "Z032503140001"}},
        {"another card of the same first eight digits",
         SearchMode::Card,
         "9410123412345678=2512",
         false,
         {}},
        {"card wildcard matches itself", SearchMode::Card, "%", false, {}},
        {"card wildcard before '='", SearchMode::Card, "9410_234%=", false, {}},
        {"approval", SearchMode::Approval, "87654321", false, {"Z022503140001"}},
        {"approval, uncollected only", SearchMode::Approval, "11112222", true, {}},
    };
    // The card wildcards would find sales if they reached LIKE as patterns: % matches every
    // number, and 9410_234% matches 9410123412341234. The card ending in 5678 shares its first
    // eight digits with the masked one and is ruled out by the last four. Approval 11112222
    // exists, but its slip is collected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(c.mode, c.value, c.uncollected), c.want);
    }
}

TEST_P(HistoryLookup, AnApprovalRebuiltFromTheJournalIsFoundByItsCard) {
    // Only the header is written; the approval row has to come from the recovery.
    header("Z042503140001", "04", "20250314", 1, "100000", 0, 8000, {{"REGSEQ", 1}});
    // Declared before the journal so that it is destroyed after it: the directory is removed only
    // once the journal object is gone.
    QTemporaryDir dir;
    payments::ApprovalJournal journal(dir.filePath("approvals.journal"));
    payments::JournalEntry e;
    e.kind = "card";
    e.trdType = "D7";
    e.amount = 8000;
    e.card = "5500112233449999=2601";
    e.billNo = "Z042503140001";
    e.saleDate = "20250314";
    e.posNo = "04";
    // The request is recorded first, then the approval is attached to the same entry through its
    // id, with the W_VAN columns to be restored.
    ASSERT_TRUE(journal.sent(e));
    ASSERT_TRUE(journal.approved(e.id, {{"COMPNO", "1000"},
                                        {"GMZNO", "1001"},
                                        {"BILLNO", "Z042503140001"},
                                        {"POSNO", "04"},
                                        {"ISEQ", 1},
                                        {"MJDT", "20250314"},
                                        {"TRS", "CB"},
                                        {"SALEDATE", "20250314100000"},
                                        {"PASSNO", "44443333"},
                                        {"TRKDATA", "5500112233449999=2601"},
                                        {"TOTAMOUNT", 8000}}));
    // One approved entry gives one recovered row. The messages passed to the callback are not
    // needed here.
    ASSERT_EQ(payments::RecoverApprovalJournal(journal, *db, [](const QString&) {}), 1);
    const QString kept =
        value("SELECT TRKDATA FROM W_VAN WHERE BILLNO = 'Z042503140001'").toString().trimmed();
    EXPECT_EQ(kept, "55001122****9999");  // the journal keeps numbers masked
    // A full number matches a masked one when the first eight and last four digits agree; ending
    // in 0000 it does not. The planted card 5500112233445566 begins with the same eight digits and
    // must not come up either.
    EXPECT_EQ(search(SearchMode::Card, "5500112233449999=2601"), QStringList{"Z042503140001"});
    EXPECT_EQ(search(SearchMode::Card, "5500112233440000=2601"), QStringList());
}

TEST_P(HistoryLookup, EmptyCardNumberIsRefused) {
    // Nothing at all, nothing before the '=', and only blanks. An empty number would fit every
    // card, so the search returns false with no rows instead of listing everything.
    for (const char* track : {"", "=2512", "  "}) {
        SCOPED_TRACE(track);
        SearchCriteria c;
        c.mode = SearchMode::Card;
        c.value = track;
        QList<SaleRow> rows;
        QString error;
        EXPECT_FALSE(SearchSales(*db, context(), c, &rows, &error));
        EXPECT_TRUE(rows.isEmpty());
    }
}

TEST_P(HistoryLookup, CollectedSlipLeavesTheUncollectedList) {
    QString error;
    // Collecting sets REGNO to 1, which is what the uncollected filter reads. The cash sale is
    // then the only one left on that list.
    ASSERT_TRUE(CollectSlip(*db, context(), "Z012503140002", &error)) << error.toStdString();
    EXPECT_EQ(search(SearchMode::Date, "", true), QStringList{"Z012503140001"});
    EXPECT_EQ(
        value("SELECT REGNO FROM W_WHSALETOTAL WHERE GMZNO = '1001' AND BILLNO = 'Z012503140002'")
            .toString(),
        "1");
}

TEST_P(HistoryLookup, DetailListsLinesAndPaymentsInOrder) {
    const char* bill = "Z012503140002";
    // Lines and vouchers are inserted with the higher number first, so the expected order can only
    // come from the query.
    line(bill, "20250314", 2, "B2", "냉면", 1, 9000);
    line(bill, "20250314", 1, "A1", "불고기", 2, 15000, "면세");
    // SetUp already wrote approval 1 of this bill; this one is the second.
    van(bill, "01", "20250314", 2, "12345679", "9410123412341234=2512", 50000, "CD",
        {{"CANGB", "1"}});
    cashr(bill, "20250314", 1, "555000111", 11000);
    cashr(bill, "20250314", 2, "555000112", 11000, {{"APPRGB", "02"}});
    gift(bill, "20250314", 2, "상품권B", -5000);
    gift(bill, "20250314", 1, "상품권A", 10000);
    QList<SaleLine> lines;
    QList<Payment> pays;
    QString error;
    ASSERT_TRUE(LoadSaleDetail(*db, context(), bill, &lines, &pays, &error)) << error.toStdString();
    ASSERT_EQ(lines.size(), 2);
    // Every row says which bill it was read from.
    SaleRow sale;
    sale.billNo = bill;
    EXPECT_TRUE(DetailBelongsTo(sale, lines, pays));
    for (const Payment& p : pays) EXPECT_EQ(p.billNo, bill);
    SaleRow other = sale;
    other.billNo = "Z012503140001";
    EXPECT_FALSE(DetailBelongsTo(other, lines, pays));
    // One side that disagrees is enough to reject the detail, even when the other is empty. With
    // both empty nothing contradicts the sale, so the answer is true.
    EXPECT_FALSE(DetailBelongsTo(other, {}, pays));
    EXPECT_FALSE(DetailBelongsTo(other, lines, {}));
    EXPECT_TRUE(DetailBelongsTo(other, {}, {}));
    EXPECT_EQ(lines[0].stockName, "불고기");
    // The line amount has thousands separators and the unit price has none: 30,000 against 15000.
    EXPECT_EQ(lines[0].columns(), QStringList({"2", "30,000", "0", "0", "0", "0", "0", "", "1", "0",
                                               "0", "", "A1", "15000", "면세"}));
    struct Want {
        const char* caption;
        RowMark mark;
        const char* col0;
    };
    // Cards come first, then cash receipts, then vouchers, each by their SEQ. A receipt is marked
    // as a return by its APPRGB of 02, a voucher by its negative amount.
    const Want want[] = {
        {"신용카드", RowMark::None, "12345678"},
        {"신용카드", RowMark::Cancelled, "12345679"},  // cancelled wins over the cancel copy
        {"현금영수증", RowMark::None, "555000111"},
        {"현금영수증", RowMark::Return, "555000112"},
        {"상품권A", RowMark::None, "1"},
        {"상품권B", RowMark::Return, "1"}};
    ASSERT_EQ(pays.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pays[i].caption(), want[i].caption);
        EXPECT_EQ(pays[i].mark(), want[i].mark);
        EXPECT_EQ(pays[i].columns().value(0), want[i].col0);
    }
    EXPECT_EQ(pays[0].columns(), QStringList({"12345678", "50,000", "9410123412341234=2512",
                                              "20250314101010", "00", "국민카드", "정상승인",
                                              "M7788", "1", "CB", "1", "T100", "", "S1", "W1"}));
    // The fourth column joins SENDDT and SENDTM: 20250314 and 101500 give 20250314101500.
    EXPECT_EQ(pays[2].columns(),
              QStringList({"555000111", "11,000", "01012345678", "20250314101500", "1", "",
                           "국세청", "126", "1", "01", "1"}));
}

TEST_P(HistoryLookup, SaleRowColumns) {
    SearchCriteria c;
    c.mode = SearchMode::Receipt;
    c.value = "Z012503130005";
    // The bill is from the 13th and is still found: a search by receipt number is not held to the
    // date.
    c.date = "20250314";
    QList<SaleRow> rows;
    QString error;
    ASSERT_TRUE(SearchSales(*db, context(), c, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 1);
    const QStringList cols = rows[0].columns("20250314");
    // The checks below go by position, so adding or moving a column means adjusting the indexes
    // here.
    ASSERT_EQ(cols.size(), 30);
    EXPECT_EQ(cols[0], "판매/일반");
    EXPECT_EQ(cols[1], "03-13 19");  // another day: month, day and hour
    EXPECT_EQ(cols[2], "9,000");
    EXPECT_EQ(cols[6], "9,000");
    EXPECT_EQ(cols[21], "1");
    EXPECT_EQ(cols[28], "2025-03-13 19:00");
    // Same row, but the list's day is now the day of the sale, so the time is shown with minutes
    // and no date.
    EXPECT_EQ(rows[0].columns("20250313")[1], "19:00");
}

// Amounts stored with a fraction come back to whole won half to even, on
// both engines and whatever form the engine hands them over in.
TEST_P(HistoryLookup, AmountsWithAFractionRoundHalfToEven) {
    const char* bill = "Z012503140009";
    // These columns replace the zeros that the helper fills in. Most are exact halves: 2.5 and 3.5
    // together rule out both rounding up and cutting off, since they must give 2 and 4. 1234.49
    // and 1234.51 show that other fractions go to the nearest won.
    header(bill, "01", "20250314", 9, "150000", 0, 0,
           {{"TOTALAMT", 2.5},
            {"CASH", 3.5},
            {"CREDIT", -2.5},
            {"SALEAMT", 0.5},
            {"ACCEPTAMT", 1234.49},
            {"RECVAMT", 1234.51},
            {"VAT", 1235.5},
            {"IGIFT", -1235.5},
            {"ADDPOINT", 99.5}});
    // The amount parameter takes whole won only, so the fraction is set through the extra columns.
    van(bill, "01", "20250314", 1, "12340009", "9410123412341234=2512", 0, "CB",
        {{"TOTAMOUNT", 12000.5}});
    cashr(bill, "20250314", 1, "555000119", 0, {{"POINT", 11001.5}});
    SearchCriteria c;
    c.mode = SearchMode::Receipt;
    c.value = bill;
    QList<SaleRow> rows;
    QString error;
    ASSERT_TRUE(SearchSales(*db, context(), c, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 1);
    const SaleRow& r = rows[0];
    // Pairs each value read with its column name, so that a failure names the column.
    const struct {
        const char* column;
        std::int64_t read, want;
    } amounts[] = {
        {"TOTALAMT", r.totalAmt, 2},
        {"CASH", r.cash, 4},
        {"CREDIT", r.credit, -2},
        {"SALEAMT", r.saleAmt, 0},
        {"ACCEPTAMT", r.acceptAmt, 1234},
        {"RECVAMT", r.recvAmt, 1235},
        {"VAT", r.vat, 1236},
        {"IGIFT", r.iGift, -1236},
        {"ADDPOINT", r.addPoint, 100},
    };
    for (const auto& a : amounts) {
        SCOPED_TRACE(a.column);
        EXPECT_EQ(a.read, a.want);
    }
    // The list texts are made from the rounded amounts; index 2 is the total and index 6 the
    // credit.
    EXPECT_EQ(r.columns("20250314")[2], "2");
    EXPECT_EQ(r.columns("20250314")[6], "-2");
    QList<SaleLine> lines;
    QList<Payment> pays;
    ASSERT_TRUE(LoadSaleDetail(*db, context(), bill, &lines, &pays, &error)) << error.toStdString();
    ASSERT_EQ(pays.size(), 2);
    // 12000.5 goes down to the even 12000 and 11001.5 up to the even 11002.
    EXPECT_EQ(pays[0].amount, 12000);
    EXPECT_EQ(pays[1].amount, 11002);
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryLookup,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(HistoryRows, MarksAndSeller) {
    struct Case {
        const char* panmeGb;
        const char* canGb;
        RowMark mark;
        const char* seller;
    };
    // A return stays a return even with canGb 1. Payments differ: there the cancelled mark wins.
    const Case cases[] = {
        {"판매", "0", RowMark::None, "1001"},
        {"판매", "1", RowMark::Cancelled, "1001"},
        {"반품", "1", RowMark::Return, "1002"},  // a return shows who entered it
        {"반품", "0", RowMark::Return, "1002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panmeGb) + c.canGb);
        SaleRow r;
        r.panmeGb = c.panmeGb;
        r.canGb = c.canGb;
        // The blanks around both ids check that seller() trims whichever one it returns.
        r.sman = " 1001 ";
        r.inputId = "1002 ";
        EXPECT_EQ(r.mark(), c.mark);
        EXPECT_EQ(r.seller(), c.seller);
    }
}

TEST(HistoryRows, SelectionAfterSearch) {
    struct Case {
        int last, count, want;
    };
    // The last position is kept while it fits. Past the end (5 of 3) or with no earlier row (-1)
    // the last row, 2, is chosen; an empty list gives -1.
    const Case cases[] = {{0, 3, 0}, {2, 3, 2}, {5, 3, 2}, {-1, 3, 2}, {0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last << "/" << c.count);
        EXPECT_EQ(RowAfterSearch(c.last, c.count), c.want);
    }
}

TEST(HistoryRows, ApprovalNumberAndCardNumber) {
    // Exactly eight digits pass; seven and nine do not.
    EXPECT_TRUE(ValidApprovalNumber("12345678"));
    EXPECT_FALSE(ValidApprovalNumber("1234567"));
    EXPECT_FALSE(ValidApprovalNumber("123456789"));
    // The number is the part before the '='. For "=2512" that part is empty, one of the inputs
    // that EmptyCardNumberIsRefused expects the search to turn down.
    EXPECT_EQ(CardSearchNumber("9410123412341234=2512"), "9410123412341234");
    EXPECT_EQ(CardSearchNumber("9410123412341234"), "9410123412341234");
    EXPECT_EQ(CardSearchNumber("=2512"), "");
}
