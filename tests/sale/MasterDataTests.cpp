/*
 * Checks the in-memory lists of menu groups, menus and goods: how entries become button names,
 * hints and rectangles, and how a goods code is found. Entries are added first, and the buttons
 * are worked out anew at each call, so a changed entry shows in the next list. Goods look-up needs
 * buildIndex after the last addition.
 */
#include <gtest/gtest.h>

#include "sale/MasterData.h"

using namespace sale;

TEST(MasterData, GroupButtonsComeFromTheFirstTwentyEntriesOnly) {
    MasterData md;
    for (int i = 1; i <= 25; ++i) md.addMenuGroup({i, QStringLiteral("G%1").arg(i)});
    auto buttons = md.groupButtons();
    ASSERT_EQ(buttons.size(), 20);
    EXPECT_EQ(buttons[0].geometry, QRect(612, 0, 74, 40));
    EXPECT_EQ(buttons[10].geometry, QRect(612, 82, 74, 40));
    // Five buttons fill a row, and rows are 41 apart: index 19 is row 3, column 4, so y is 123.
    EXPECT_EQ(buttons[19].geometry, QRect(612 + 4 * 74, 123, 74, 40));
    EXPECT_EQ(buttons[19].tag, 20);

    // An entry numbered 0 gets no button and does not let the 21st entry in.
    md.MenuGubunList[2].iseq = 0;
    buttons = md.groupButtons();
    ASSERT_EQ(buttons.size(), 19);
    EXPECT_EQ(buttons[2].tag, 4);
    EXPECT_EQ(buttons[2].geometry, QRect(612 + 2 * 74, 0, 74, 40));
    EXPECT_EQ(buttons[18].tag, 20);
    EXPECT_EQ(buttons[18].geometry, QRect(612 + 3 * 74, 123, 74, 40));
}

TEST(MasterData, MenuButtonsAndPositions) {
    MasterData md;
    for (int n = 1; n <= 30; ++n)
        md.addMenu(1, {n * 10, QStringLiteral("C%1").arg(n), QStringLiteral("M%1").arg(n)});
    md.addMenu(2, {5, "X1", "x"});
    md.addMenu(181, {5, "X2", "y"});  // outside the groups: ignored
    auto b = md.menuButtons(1);
    ASSERT_EQ(b.size(), 20);
    EXPECT_EQ(b[0].name, "sbM1");
    EXPECT_EQ(b[0].hint, "C1");
    EXPECT_EQ(b[0].geometry, QRect(612, 72, 140, 40));
    // Buttons run down a column of 13 before the next starts: index 19 is 13 + 6, so column 1, row
    // 6.
    EXPECT_EQ(b[19].geometry, QRect(612 + 140, 72 + 6 * 41, 140, 40));
    EXPECT_EQ(md.MenuList[1][0].stockCode, "X1");  // position restarts per group
    EXPECT_EQ(md.menuButtons(2).size(), 1);

    // A hole (menu number 0) makes no button; the count goes on.
    md.MenuList[0][1].menuNo = 0;
    b = md.menuButtons(1);
    EXPECT_EQ(b.size(), 19);
    EXPECT_EQ(b[1].hint, "C3");

    md.clear();
    EXPECT_TRUE(md.menuButtons(1).isEmpty());
    EXPECT_TRUE(md.groupButtons().isEmpty());
}

TEST(MasterData, StockSearchIgnoresCaseAndStopsAtTheFirstEmptyCode) {
    MasterData md;
    md.addStock({"ABC123", "a", 100, "과세", 0, "", ""});
    md.addStock({"abc123", "dup", 200, "과세", 0, "", ""});
    md.addStock({"", "end", 0, "", 0, "", ""});
    md.addStock({"AFTER", "x", 1, "", 0, "", ""});
    md.buildIndex();
    // Of two codes that differ in case alone, the first one added wins.
    EXPECT_EQ(md.findStock("abc123"), 0);
    EXPECT_EQ(md.findStock("AFTER"), -1);
    EXPECT_EQ(md.findStock(""), -1);
    // With the four entries above this is more than kMaxStock; the surplus is dropped.
    for (int i = 0; i < 20010; ++i) md.addStock({QString::number(i), "", 0, "", 0, "", ""});
    EXPECT_EQ(md.StockList.size(), kMaxStock);
}
