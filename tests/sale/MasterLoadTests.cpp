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
    EXPECT_EQ(md.GiftCodeList.size(), 4);
    EXPECT_EQ(md.GiftCodeList[0].code, 1);
    EXPECT_EQ(md.groupButtons().size(), 5);
    const auto menus = md.menuButtons(1);
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus[0].hint, "A001");

    // A menu removed meanwhile does not come back on the next opening.
    ASSERT_EQ(db->execute("DELETE FROM W_hMenu WHERE STOCKCODE = 'A001'"), 1);
    ASSERT_TRUE(LoadMasterData(*db, md, kSite, kPos, {}, &error));
    EXPECT_NE(md.menuButtons(1)[0].hint, "A001");
    EXPECT_EQ(md.menuButtons(1).size(), menus.size() - 1);

    // A failing query reports instead of leaving stale entries behind.
    EXPECT_FALSE(LoadMasterData(*db, md, kSite + " AND NOSUCHCOLUMN = 1 ", kPos, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(md.StockList.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MasterLoadTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);
