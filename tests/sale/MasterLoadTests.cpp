#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "sale/MasterDataLoad.h"

using namespace sale;
using datatest::EngineTest;

namespace {

class MasterLoadTest : public EngineTest {};

const QString kSite = QStringLiteral(" WHERE COMPNO = '1000' AND GMZNO = '1001' ");
const QString kPos = QStringLiteral(" WHERE COMPNO = '1000' AND GMZNO = '1001' AND POSNO = '01' ");

}  // namespace

TEST_P(MasterLoadTest, DemoStoreLoadsAndReloadsFromEmpty) {
    QString error;
    ASSERT_TRUE(ApplyDemoData(*db, &error)) << error.toStdString();
    ASSERT_EQ(db->execute("INSERT INTO W_HCSOURCE (COMPNO, GMZNO, SOURCECODE, SOURCENAME, SALEAMT) "
                          "VALUES ('1000', '1001', 'NOPRICE', '가격없음', NULL)"),
              1)
        << db->lastError().toStdString();
    MasterData md;
    int progressCalls = 0;
    ASSERT_TRUE(LoadMasterData(
        *db, md, kSite, kPos, [&](int, int, int) { ++progressCalls; }, &error))
        << error.toStdString();
    EXPECT_GT(progressCalls, 0);
    const int noPrice = md.findStock("noprice");
    ASSERT_GE(noPrice, 0);
    EXPECT_EQ(md.StockList[noPrice].price, 0);
    EXPECT_GE(md.findStock("A001"), 0);
    EXPECT_EQ(md.GiftCodeList.size(), 3);
    EXPECT_EQ(md.GiftCodeList[0].code, 1);
    EXPECT_EQ(md.groupButtons().size(), 5);
    const auto menus = md.menuButtons(1);
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus[0].hint, "A001");

    // A menu removed meanwhile does not come back on the next opening.
    ASSERT_EQ(db->execute("DELETE FROM W_hMenu WHERE STOCKCODE = 'A001' AND POSNO = '01'"), 1);
    ASSERT_TRUE(LoadMasterData(*db, md, kSite, kPos, {}, &error));
    EXPECT_NE(md.menuButtons(1)[0].hint, "A001");
    EXPECT_EQ(md.menuButtons(1).size(), menus.size() - 1);

    // A failing query reports instead of leaving stale entries behind.
    EXPECT_FALSE(LoadMasterData(*db, md, kSite + " AND NOSUCHCOLUMN = 1 ", kPos, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(md.StockList.isEmpty());
}

// What a newcomer tries first works on the demo store as delivered.
TEST_P(MasterLoadTest, DemoStoreServesANewcomer) {
    QString error;
    ASSERT_TRUE(ApplyDemoData(*db, &error)) << error.toStdString();
    const auto number = [&](const char* sql) { return db->scalar(QString::fromUtf8(sql)).toInt(); };
    // The demo member has more points than a point payment needs at least.
    EXPECT_GE(number("SELECT GAYONGPT FROM W_GG WHERE CARDNO = '10000001'"),
              number("SELECT ENVNAME FROM W_ENV WHERE ENVCODE = 'usePointMin'"));
    EXPECT_GT(number("SELECT ENVNAME FROM W_ENV WHERE ENVCODE = 'usePointMin'"), 0);
    // The goods editor lists every item under a category of the store.
    EXPECT_EQ(number("SELECT COUNT(*) FROM W_hStockGoo"), 5);
    EXPECT_EQ(number("SELECT COUNT(*) FROM W_HCSOURCE s WHERE NOT EXISTS (SELECT 1 FROM "
                     "W_hStockGoo g WHERE g.COMPNO = s.COMPNO AND g.GMZNO = s.GMZNO AND "
                     "g.GubunCode = s.GUBUNCODE)"),
              0);
    // The picker for other companies' certificates lists only those.
    EXPECT_GT(number("SELECT COUNT(*) FROM W_GiftCode"), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM W_GiftCode WHERE Gubun <> '타사'"), 0);
    // The demo cashier's level carries the closing right.
    const QString rights =
        db->scalar(QStringLiteral("SELECT a.AU_ScreenID FROM W_AUTHORITY a JOIN W_Staff s "
                                  "ON a.iSeq = CAST(s.LVL AS INTEGER) WHERE s.UserID = '1001'"))
            .toString();
    EXPECT_TRUE(rights.split(QStringLiteral(", ")).contains(QStringLiteral("40009")))
        << rights.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, MasterLoadTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);
