// The layout editor without its window: paging, refusals, the rows it
// writes, and the sale screen's reading of them.
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "backoffice/MenuLayout.h"
#include "core/LikePattern.h"
#include "sale/MasterDataLoad.h"

using namespace backoffice;

namespace {

// The entry date handed to the editor, which later tests find again in InputDT; seeded rows carry
// 20260101 instead.
const QString kToday = QStringLiteral("20260315");

// The tests check the editor on two sides: the buttons it holds in memory and the rows it leaves
// in W_hMenuGubun and W_hMenu. Seeded rows belong to store 1001 and, unless told otherwise, to
// terminal 01.
class LayoutStore : public backtest::StoreFixture {
protected:
    // iseq is the group's number across all pages, nine to a page, so group 10 is the first button
    // of page 2. Colours are stored as text.
    void addGroup(int iseq, const QString& name, const QString& font = "", const QString& back = "",
                  const QString& pos = "01") {
        exec(
            "INSERT INTO W_hMenuGubun (COMPNO, GMZNO, POSNO, iSeq, GubunCD, GubunNm, InputDT, "
            "FontColor, BackColor) "
            "VALUES ('1000','1001',:P,:S,'',:N,'20260101',:F,:B)",
            {{"P", pos}, {"S", iseq}, {"N", name}, {"F", font}, {"B", back}});
    }
    // iseq names the group the button belongs to. menuNo runs through all pages of that group, 25
    // to a page.
    void addMenu(int iseq, int menuNo, const QString& code, const QString& name, int amount,
                 const QString& pos = "01") {
        exec(
            "INSERT INTO W_hMenu (COMPNO, GMZNO, POSNO, ISEQ, MENUNO, STOCKCODE, STOCKNAME, "
            "AMOUNT, INPUTDT, FONTCOLOR,"
            " BACKCOLOR, UPDT) VALUES ('1000','1001',:P,:S,:M,:C,:N,:A,'20260101','','','')",
            {{"P", pos}, {"S", iseq}, {"M", menuNo}, {"C", code}, {"N", name}, {"A", amount}});
    }
    void addGoods(const QString& code, const QString& name, const QVariant& price,
                  const QString& vat = "과세", const QString& store = "1001") {
        exec(
            "INSERT INTO W_HCSOURCE (COMPNO, GMZNO, SOURCECODE, SOURCENAME, SALEAMT, VATGB) "
            "VALUES ('1000',:G,:C,:N,:A,:V)",
            {{"G", store}, {"C", code}, {"N", name}, {"A", price}, {"V", vat}});
    }
    // Returns the first value of any query as an integer, so it also serves to read a single
    // MENUNO.
    int count(const QString& sql, const QVariantMap& p = {}) { return scalar(sql, p).toInt(); }
};

TEST_P(LayoutStore, GroupPagingStopsAtTheLastPage) {
    // One group at the start of each of 20 pages: 1, 10, 19 and so on up to 172. No page is empty,
    // so only the last page can stop the paging.
    for (int page = 0; page < 20; ++page)
        addGroup(page * 9 + 1, QStringLiteral("G%1").arg(page * 9 + 1));
    struct Case {
        int chosenIndex;
        int forwardsAllowed;
        int lastGroup;
    };
    // The chosen button keeps its place while paging: index 8 is group 9, and 19 pages of nine
    // later it is 9 + 171 = 180.
    for (const Case& c : {Case{8, 19, 180}, Case{0, 19, 172}, Case{7, 19, 179}}) {
        SCOPED_TRACE(c.chosenIndex);
        MenuLayout layout(StoreDb());
        ASSERT_TRUE(layout.open());
        ASSERT_TRUE(layout.chooseGroup(c.chosenIndex));
        int forwards = 0;
        while (layout.groupPage(true)) ++forwards;
        // groupPage returns false both at the end and on a failed query; an empty error text shows
        // that the loop ended at the last page.
        EXPECT_TRUE(layout.error().isEmpty()) << layout.error().toStdString();
        EXPECT_EQ(forwards, c.forwardsAllowed);
        EXPECT_EQ(layout.CurrentGroup, c.lastGroup);
        EXPECT_EQ(layout.groups[0].number, 172);
        EXPECT_EQ(layout.groups[0].caption, "G172");
    }
}

TEST_P(LayoutStore, EmptyGroupPageIsShownOnceThenForwardIsRefused) {
    // Groups 1 and 20 leave page 2, groups 10 to 18, without any row.
    addGroup(1, "식사");
    addGroup(20, "음료");  // page 3
    MenuLayout layout(StoreDb());
    ASSERT_TRUE(layout.open());
    EXPECT_EQ(layout.pressedGroup, 0);
    EXPECT_FALSE(layout.groupPage(false));
    EXPECT_TRUE(layout.groupPage(true));  // page 2: empty
    // An empty page is still shown, but it is marked, and the mark blocks a further step forward.
    // Group 20 on page 3 therefore cannot be reached by paging.
    EXPECT_TRUE(layout.GroupPageEmpty);
    EXPECT_EQ(layout.groups[0].number, 10);
    EXPECT_EQ(layout.CurrentGroup, 10);
    EXPECT_FALSE(layout.groupPage(true));
    // The refused step leaves page and numbers as they were.
    EXPECT_EQ(layout.groups[0].number, 10);
    EXPECT_TRUE(layout.groupPage(false));
    // Going back to a page with groups clears the mark, so the empty page can be entered once
    // more.
    EXPECT_FALSE(layout.GroupPageEmpty);
    EXPECT_TRUE(layout.groupPage(true));
    EXPECT_TRUE(layout.groupPage(false));
    EXPECT_EQ(layout.groups[0].caption, "식사");
}

TEST_P(LayoutStore, MenuRowsShowAtTheirPositionOnTheirPage) {
    addGroup(1, "식사");
    // Number 25 is the last button of page 1, 26 the first and 50 the last of page 2. The arrays
    // count from 0, so these are indexes 24, 0 and 24.
    addMenu(1, 25, "A25", "비빔밥", 8000);
    addMenu(1, 50, "A50", "냉면", 9000);
    addMenu(1, 26, "A26", "국밥", 7000);
    // 30 would be index 4 of page 2, but the row is for terminal 02.
    addMenu(1, 30, "X", "다른단말", 1, "02");
    MenuLayout layout(StoreDb());
    ASSERT_TRUE(layout.open());
    EXPECT_EQ(layout.menus[24].hint, "A25");
    // The wrapped name ends in its three CRs, and the amount follows with a thousands separator.
    EXPECT_EQ(layout.menus[24].caption, "비빔밥\r\r\r8,000");
    EXPECT_TRUE(layout.menus[0].caption.isEmpty());
    EXPECT_FALSE(layout.menuPage(false));
    ASSERT_TRUE(layout.menuPage(true));
    EXPECT_EQ(layout.menus[24].hint, "A50");
    EXPECT_EQ(layout.menus[0].hint, "A26");
    EXPECT_TRUE(layout.menus[4].caption.isEmpty());  // MENUNO 30 belongs to terminal 02
    // Page 2 is already shown here, so the loop starts at 2 and its last step reaches page 10,
    // after which forward is refused.
    for (int page = 2; page < MenuLayout::kMenuPages; ++page) EXPECT_TRUE(layout.menuPage(true));
    EXPECT_EQ(layout.MenuPage, 10);
    EXPECT_FALSE(layout.menuPage(true));
}

TEST_P(LayoutStore, ShapesTurnSilverOnAGroupChoiceAndWhiteOnAGroupPage) {
    addGroup(1, "식사");
    addGroup(10, "음료");
    addMenu(1, 1, "A1", "비빔밥", 8000);
    // The colours are written as decimal text, the form the editor reads; this gives one button a
    // colour of its own to tell apart from the default.
    exec("UPDATE W_hMenu SET BACKCOLOR = '16755884', FONTCOLOR = '255' WHERE MENUNO = 1");
    MenuLayout layout(StoreDb());
    ASSERT_TRUE(layout.open());
    ASSERT_TRUE(layout.chooseGroup(0));
    EXPECT_EQ(layout.menus[0].shape, 16755884);
    EXPECT_EQ(layout.menus[0].font, 255);
    // A button without a row turns silver when a group is chosen, while button 1 keeps its stored
    // colour.
    EXPECT_EQ(layout.menus[1].shape, kSilver);
    // This moves on to group 10, which has no menus. All menu buttons become white, including the
    // one that had a stored colour.
    ASSERT_TRUE(layout.groupPage(true));
    for (const auto& m : layout.menus) EXPECT_EQ(m.shape, kWhite);
    for (const auto& g : layout.groups)
        EXPECT_TRUE(g.number == 10 ? g.caption == "음료" : g.caption.isEmpty());
}

// A colour that is not a number makes open() fail, and the error quotes the offending text so that
// the row can be found.
TEST_P(LayoutStore, BadStoredColourStopsTheFilling) {
    addGroup(1, "식사", "red");
    MenuLayout layout(StoreDb());
    EXPECT_FALSE(layout.open());
    EXPECT_TRUE(layout.error().contains("red"));
}

TEST_P(LayoutStore, RegisteringOnACaptionedButtonIsRefusedButRecolours) {
    addGroup(1, "식사");
    addMenu(1, 3, "A3", "비빔밥", 8000);
    addGoods("B1", "콜라", 2000);
    MenuLayout layout(StoreDb());
    ASSERT_TRUE(layout.open());
    // Set before the calls so that a recoloured button can be told from an untouched one.
    layout.backSample = kPresetColors[2];

    // The button already has a caption, so no row is written and the old name stays. The sample
    // colour is taken over all the same, although the result is false.
    EXPECT_FALSE(layout.registerGroup("새구분", kToday));
    EXPECT_EQ(notices().value(0), "메뉴구분을 먼저 지우신후 등록하십시요");
    EXPECT_EQ(layout.groups[0].shape, kPresetColors[2]);
    EXPECT_EQ(layout.groups[0].caption, "식사");
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_hMenuGubun WHERE GubunNm = '새구분'"), 0);

    const LayoutGoods cola{"B1", "콜라", "2000"};
    // chooseMenu counts from 1, so button 3 is menus[2].
    layout.chooseMenu(3);
    EXPECT_FALSE(layout.placeGoods(true, &cola, kToday));
    EXPECT_EQ(notices().value(1), "메뉴를 먼저 지우신후 등록하십시요");
    EXPECT_EQ(layout.menus[2].shape, kPresetColors[2]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_hMenu WHERE STOCKCODE = 'B1'"), 0);

    // The pressed button still has a caption here, yet the notice is about the missing name: the
    // name is checked first.
    EXPECT_FALSE(layout.registerGroup("  ", kToday));
    EXPECT_EQ(notices().value(2), "메뉴구분명을 입력하십시요.");
}

TEST_P(LayoutStore, PlacingRefusalsInTheirOrder) {
    MenuLayout layout(StoreDb());
    ASSERT_TRUE(layout.open());
    const LayoutGoods cola{"B1", "콜라", "2000"};
    // The first call fails all three conditions and the second the last two, yet each gives one
    // notice, that of the first condition not met. After open() no menu button is chosen, which is
    // what stops the third call.
    EXPECT_FALSE(layout.placeGoods(false, nullptr, kToday));
    EXPECT_FALSE(layout.placeGoods(true, nullptr, kToday));
    EXPECT_FALSE(layout.placeGoods(true, &cola, kToday));
    EXPECT_EQ(notices(), QStringList({"조회된 상품이 없습니다.", "선택된 상품이 없습니다.",
                                      "배치될곳을 선택하십시요"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_hMenu"), 0);
}

TEST_P(LayoutStore, EditorLayoutIsWhatTheSaleScreenLoads) {
    addGoods("B1", "콜라", 2000);
    // A button row of group 2 although no such group is registered: choosing the group still shows
    // it.
    addMenu(2, 28, "OLD", "지난메뉴", 100);
    MenuLayout layout(StoreDb());
    ASSERT_TRUE(layout.open());
    // Index 1 is group 2, the group of the old row.
    ASSERT_TRUE(layout.chooseGroup(1));
    layout.fontSample = 255;
    layout.backSample = kPresetColors[0];
    // The blanks are cut off before saving; the sale screen shows the bare name below.
    ASSERT_TRUE(layout.registerGroup(" 음료 ", kToday));
    ASSERT_TRUE(layout.menuPage(true));
    // Position 3 on page 2 is number 28, where the old row lies.
    layout.chooseMenu(3);
    EXPECT_EQ(layout.menus[2].hint, "OLD");
    // The button must be emptied first, since placing on a captioned one is refused.
    EXPECT_TRUE(layout.removeGoods());
    QList<LayoutGoods> goods;
    ASSERT_TRUE(LoadLayoutGoods(StoreDb(), QString(), &goods));
    ASSERT_EQ(goods.size(), 1);
    const LayoutGoods cider{"B2", "사이다", "1500.5"};  // a price with decimals is placed at 1
    ASSERT_TRUE(layout.placeGoods(true, &cider, kToday));
    // Right after placing, the caption has one CR between name and price; the wrapping to three
    // CRs appears on buttons loaded from rows.
    EXPECT_EQ(layout.menus[2].caption, "사이다\r1");
    layout.chooseMenu(4);
    ASSERT_TRUE(layout.placeGoods(true, &goods[0], kToday));
    EXPECT_EQ(layout.menus[3].caption, "콜라\r2,000");

    // The rows as written: MENUNO = position + 25 per page, colours as decimal text.
    EXPECT_EQ(count("SELECT MENUNO FROM W_hMenu WHERE STOCKCODE = 'B2'"), 28);
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_hMenu WHERE STOCKCODE = 'OLD'"), 0);
    EXPECT_EQ(scalar("SELECT AMOUNT FROM W_hMenu WHERE STOCKCODE = 'B2'").toDouble(), 1.0);
    EXPECT_EQ(scalar("SELECT BACKCOLOR FROM W_hMenu WHERE STOCKCODE = 'B1'").toString(),
              "16755884");
    EXPECT_EQ(scalar("SELECT FontColor FROM W_hMenuGubun WHERE iSeq = 2").toString(), "255");
    EXPECT_EQ(scalar("SELECT InputDT FROM W_hMenuGubun WHERE iSeq = 2").toString(), kToday);

    // The sale screen's own loader reads the rows just written, so a change in the stored form
    // that only the editor understands fails here.
    sale::MasterData md;
    QString error;
    ASSERT_TRUE(sale::LoadMasterData(StoreDb(), md, SiteWhere, PosWhere, {}, &error))
        << error.toStdString();
    const auto groupButtons = md.groupButtons();
    ASSERT_EQ(groupButtons.size(), 1);
    EXPECT_EQ(groupButtons[0].caption, "음료");
    EXPECT_EQ(groupButtons[0].tag, 2);
    const auto menuButtons = md.menuButtons(2);
    ASSERT_EQ(menuButtons.size(), 2);
    // The buttons come in the order of their numbers: B2 at 28, then B1 at 29, though B1 was
    // listed first in the goods.
    EXPECT_EQ(menuButtons[0].hint, "B2");
    EXPECT_EQ(menuButtons[1].hint, "B1");
    EXPECT_EQ(menuButtons[1].caption, "콜라");

    // A deleted group keeps its buttons; registering it again shows them.
    MenuLayout again(StoreDb());
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(again.chooseGroup(1));
    EXPECT_EQ(again.groups[1].font, 255);
    ASSERT_TRUE(again.deleteGroup());
    // Only the group row goes; both menu rows stay under group 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_hMenuGubun"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_hMenu"), 2);
    // The deletion emptied the caption and the button is still the chosen one, so registering is
    // accepted and links the old rows again.
    ASSERT_TRUE(again.registerGroup("음료2", kToday));
    ASSERT_TRUE(again.menuPage(true));
    EXPECT_EQ(again.menus[3].hint, "B1");
}

TEST_P(LayoutStore, GoodsListLeavesOutDiscontinuedAndOtherStores) {
    addGoods("C1", "100% 주스", 3000);
    addGoods("C2", "1000원 주스", 1000);
    addGoods("C3", "단종 주스", 1000, "단종");
    addGoods("C4", "남의 주스", 1000, "과세", "1002");
    QList<LayoutGoods> goods;
    ASSERT_TRUE(LoadLayoutGoods(StoreDb(), QString(), &goods));
    ASSERT_EQ(goods.size(), 2);
    // The percent sign is taken literally. As a wildcard, "0%" would also match "1000원 주스". The
    // single hit also shows that the list is replaced and not extended.
    ASSERT_TRUE(LoadLayoutGoods(StoreDb(), "0%", &goods));
    ASSERT_EQ(goods.size(), 1);
    EXPECT_EQ(goods[0].code, "C1");
    // A quote is ordinary text to search for: the query succeeds and finds nothing.
    ASSERT_TRUE(LoadLayoutGoods(StoreDb(), "'", &goods));
    EXPECT_TRUE(goods.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, LayoutStore,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(MenuLayoutRules, PositionsPricesAndPatterns) {
    // Positions run from 1 to 25 and start again on each page: 26 gives 1, 50 gives 25 and 249
    // gives 24.
    for (const auto& [menuNo, pos] :
         {std::pair{1, 1}, {25, 25}, {26, 1}, {50, 25}, {250, 25}, {249, 24}}) {
        SCOPED_TRACE(menuNo);
        EXPECT_EQ(MenuPosition(menuNo), pos);
    }
    // Only a whole number is taken as the price. Decimals, empty text and letters all give 1, so
    // 1500.5 is not rounded.
    for (const auto& [listed, price] :
         {std::pair{"2000", 2000}, {"1500.5", 1}, {"", 1}, {"abc", 1}}) {
        SCOPED_TRACE(listed);
        EXPECT_EQ(PlacedPrice(listed), price);
    }
    // The percent sign, the underscore and the backslash itself each get a backslash in front, and
    // the whole is then set between two open percent signs.
    EXPECT_EQ(LikeContains("a%b_c\\"), "%a\\%b\\_c\\\\%");
}

TEST(Captions, MenuAndGift) {
    // A caption is filled up to three CRs so that the price lands on the same line: no break in
    // the name means three are appended.
    EXPECT_EQ(WrapMenuCaption("비빔밥"), "비빔밥\r\r\r");  // 6 bytes
    // 14 bytes with one blank: the blank breaks, two CRs follow.
    EXPECT_EQ(WrapMenuCaption("돌솥 비빔밥정식"), "돌솥\r비빔밥정식\r\r");
    // A short text keeps its blanks.
    EXPECT_EQ(WrapMenuCaption("김 밥"), "김 밥\r\r\r");
    // Four blanks in a long text: no CR appended.
    EXPECT_EQ(WrapMenuCaption("a b c d e fghij"), "a\rb\rc\rd\re\rfghij");
}

}  // namespace
