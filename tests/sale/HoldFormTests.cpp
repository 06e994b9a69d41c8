// The hold-slot picker offscreen: captions of held bills, the notice on an
// empty bill, and what the opener reads.
#include <gtest/gtest.h>

#include <QApplication>

#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "sale/forms/SetMenu2.h"

// Lets googletest print a QString as text. It has to be in the global namespace, where QString is
// declared, because googletest finds it by argument-dependent lookup.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

class HoldPicker : public ::testing::Test {
protected:
    void SetUp() override {
        // A process may have one QApplication, so it is made by the first test that needs it. Qt
        // keeps references to argc and argv, which is why they are static.
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "hold-form-tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        folder = std::make_unique<datatest::ProgramFolder>();
        DbConfig c;
        c.database = folder->path("store.db");
        ASSERT_TRUE(StoreDb().open(c)) << StoreDb().lastError().toStdString();
        QString error;
        ASSERT_TRUE(UpgradeSchema(StoreDb(), &error)) << error.toStdString();
        // The hold belongs to terminal 02 while the context below is terminal 01: the picker has
        // to show the holds of the whole store.
        ASSERT_EQ(StoreDb().insert("W_TABLE_SUB", {{"COMPNO", "1000"},
                                                   {"GMZNO", "1001"},
                                                   {"POSNO", "02"},
                                                   {"TABLENO", 3},
                                                   {"AMOUNT", 18000},
                                                   {"POINTCARD", "1001"},
                                                   {"MEMNAME", QStringLiteral("박회원")}}),
                  1);
        ctx = {"1000", "1001", "01", " WHERE COMPNO = '1000' AND GMZNO = '1001' "};
    }
    void TearDown() override {
        // The database file lies in the folder, so the connection is closed before the folder
        // goes.
        StoreDb().close();
        folder.reset();
    }
    std::unique_ptr<datatest::ProgramFolder> folder;
    sale::HoldContext ctx;
};

}  // namespace

TEST_F(HoldPicker, OccupiedSlotRecallsFreeSlotHolds) {
    for (bool hasItems : {false, true}) {
        SCOPED_TRACE(hasItems);
        TfmSetMenu2 f;
        f.HasItems = hasItems;
        f.Context = ctx;
        f.show();
        // Buttons count from 0 and slots from 1, so slot 3 is rbS[2]. The button's text separates
        // its parts with \r, and the caption drawn from it uses line breaks.
        EXPECT_EQ(f.rbS[2]->text(), "3\r박회원\r18000");
        EXPECT_EQ(f.rbS[3]->text(), "4");
        // The held slot shows its three lines on a face unlike a free one's.
        EXPECT_EQ(f.rbS[2]->captionText(), "3\n박회원\n18000");
        EXPECT_NE(f.rbS[2]->faceColor(), f.rbS[3]->faceColor());
        EXPECT_EQ(f.rbS[3]->faceColor(), f.rbS[48]->faceColor());
        // A click on a free slot means hold. With no items it gives the notice and leaves the
        // dialog open, so the held slot can still be clicked and recalled; with items it accepts
        // at once.
        f.rbS[3]->click();
        if (!hasItems) {
            EXPECT_EQ(folder->notices, QStringList({"보류할 품목이 없습니다."}));
            EXPECT_TRUE(f.isVisible());
            f.rbS[2]->click();
            EXPECT_EQ(f.SlotAction, "2");
            EXPECT_EQ(f.SelectedSlot, 3);
            // The hold carries the terminal that made it, which the opener needs to recall it.
            EXPECT_EQ(f.SelectedHeld.posNo, "02");
        } else {
            EXPECT_EQ(f.SlotAction, "1");
            EXPECT_EQ(f.SelectedSlot, 4);
        }
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
}
