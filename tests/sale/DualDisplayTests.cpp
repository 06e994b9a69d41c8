// The second monitor's logic without a window: the bill it copies, the
// advertisement rotation and the slide list.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "sale/DualDisplay.h"

using namespace sale;

TEST(DualMirror, CopiesTheMoneyAndTheFirstFiveColumns) {
    Bill bill;
    BillLine item;
    item.name = "비빔밥";
    item.price = 9000;
    item.qty = 2;
    item.amount = 18000;
    item.goodsKind = kTaxable;
    bill.appendRow(item);
    bill.lSaleTotal = 18000;
    bill.lSaleAmt = 1000;
    bill.lAccept = 17000;
    bill.lCash = 20000;
    bill.lSendAmt = 3000;
    // The mirror is a set of finished texts taken at this moment. Later changes of the bill need a
    // new call of MirrorOf, as the checks on the change below do.
    DualMirror m = MirrorOf(bill);
    EXPECT_EQ(m.lSaleTotal, "18,000");
    // The discount is positive in the bill and gets its minus sign in the mirror.
    EXPECT_EQ(m.lSale, "-1,000");
    EXPECT_EQ(m.lAccept, "17,000");
    EXPECT_EQ(m.lCash, "20,000");
    EXPECT_EQ(m.lRecv, "3,000");  // the change
    ASSERT_EQ(m.rows.size(), 1);
    // The row number was not set on the item; appendRow gives it.
    EXPECT_EQ(m.rows[0], QStringList({"1", "비빔밥", "9,000", "2", "18,000"}));
    bill.lSendAmt = 0;
    // Change is shown only when the amount is above zero: 3000 gives "3,000", while 0 and -500
    // both give "0", so the customer does not see a debt as change.
    EXPECT_EQ(MirrorOf(bill).lRecv, "0");
    bill.lSendAmt = -500;  // still due
    EXPECT_EQ(MirrorOf(bill).lRecv, "0");
}

TEST(AdRotation, FlashIsSkippedAndTheIndexWraps) {
    struct Case {
        const char* name;
        QStringList files;
        QStringList started;  // what each of eight ticks starts, with an end after each movie
        QList<int> indexes;
    };
    // The index is the entry the next tick will try, counted from 1. In the first case tick one
    // meets the Flash file, starts nothing and moves to 2; tick two starts ad2.avi, finds the
    // third entry empty and goes back to 1. In the last case 4.avi is not reached, because the
    // empty third entry ends the round.
    const Case cases[] = {
        {"flash and movie",
         {"ad1.swf", "ad2.avi", "", "", ""},
         {"", "ad2.avi", "", "ad2.avi", "", "ad2.avi", "", "ad2.avi"},
         {2, 1, 2, 1, 2, 1, 2, 1}},
        {"all empty",
         {"", "", "", "", ""},
         {"", "", "", "", "", "", "", ""},
         {1, 1, 1, 1, 1, 1, 1, 1}},
        {"five movies, back to 1 at 6",
         {"1.avi", "2.avi", "3.avi", "4.avi", "5.avi", "6.avi"},
         {"1.avi", "2.avi", "3.avi", "4.avi", "5.avi", "1.avi", "2.avi", "3.avi"},
         {2, 3, 4, 5, 1, 2, 3, 4}},
        {"an empty key ends the round",
         {"1.avi", "2.avi", "", "4.avi", ""},
         {"1.avi", "2.avi", "1.avi", "2.avi", "1.avi", "2.avi", "1.avi", "2.avi"},
         {2, 1, 2, 1, 2, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdRotation r;
        for (int tick = 0; tick < 8; ++tick) {
            SCOPED_TRACE(tick);
            ASSERT_FALSE(r.playing());
            const QString file = r.startNext(c.files);
            EXPECT_EQ(file, c.started[tick]);
            EXPECT_EQ(r.playing(), !file.isEmpty());
            EXPECT_EQ(r.index(), c.indexes[tick]);
            // Called even after a tick that started nothing, so it has to be harmless on an idle
            // rotation.
            r.finished();
        }
    }
}

TEST(SlideShow, ListsPicturesInAnyCaseAndShowsOnlyTheLowerCaseOnes) {
    QTemporaryDir dir;
    for (const char* name : {"a.jpg", "b.gif", "c.JPG", "d.txt", "e.jpeg"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SlideShow s;
    ASSERT_TRUE(s.load(dir.path()));
    // The list is in name order and leaves out d.txt and e.jpeg: the ending .jpeg does not count
    // as a picture.
    EXPECT_EQ(s.names(), QStringList({"a.jpg", "b.gif", "c.JPG"}));
    EXPECT_EQ(s.current(), "a.jpg");
    EXPECT_EQ(s.next(), "b.gif");
    EXPECT_EQ(s.next(), "c.JPG");
    EXPECT_EQ(s.next(), "a.jpg");
    EXPECT_EQ(SlideKindOf("a.jpg"), SlideKind::Picture);
    EXPECT_EQ(SlideKindOf("b.gif"), SlideKind::Animation);
    // An upper-case ending is listed and takes its turn in next(), but its kind tells the window
    // to show nothing for it.
    EXPECT_EQ(SlideKindOf("c.JPG"), SlideKind::Skip);

    // A failed load also drops the names of the earlier one, and next() on the empty list returns
    // an empty text.
    EXPECT_FALSE(s.load(dir.filePath("missing")));
    EXPECT_TRUE(s.names().isEmpty());
    EXPECT_EQ(s.next(), "");
}
