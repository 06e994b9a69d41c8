// The second monitor as a window: the slide show over the DownLoad folder
// (broken and upper-case files skipped), the animated picture of VanGB 5,
// the copy of the bill and the idle panel, a movie that cannot be played,
// and the sale screen opening and closing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QTreeWidget>

#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "sale/forms/DUALS.h"
#include "sale/forms/Main_O.h"
#include "tests/support/FormFixture.h"

namespace {

using formtest::app;

// A 1x1 GIF.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// The folder must exist already. A failed ASSERT leaves this helper but not the calling test,
// which then runs on without the file.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The format is named explicitly, so the content is a real JPEG whatever the case of the file's
// ending. A skipped c.JPG is therefore skipped for its name and not for its content.
void writePicture(const QString& path, QColor colour) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, "JPG"));
}

// Reads one pixel inside the shown picture. The label must hold a pixmap of at least 5 by 5 pixels
// for the position to be valid.
QRgb shownColour(const QLabel* l) {
    return l->pixmap().toImage().pixel(4, 4);
}

}  // namespace

TEST(DualMonitor, SlidesSkipBrokenAndUpperCaseFiles) {
    app();
    datatest::ProgramFolder folder;
    // VanGB is a global that outlives a test, so it is set before the window is built.
    VanGB = 1;
    const QString dl = folder.path("DownLoad");
    QDir().mkpath(dl);
    writePicture(dl + "/a.jpg", Qt::red);
    writeFile(dl + "/b.jpg", "not a picture");
    writePicture(dl + "/c.JPG", Qt::blue);
    TfmDUALS f;
    f.show();
    EXPECT_EQ(f.pos(), QPoint(1025, 0));
    EXPECT_FALSE(f.Panel2->isHidden()) << "the idle panel shows while no bill is rung up";
    EXPECT_EQ(f.slides().names(), QStringList({"a.jpg", "b.jpg", "c.JPG"}));
    // JPEG is lossy, so red is tested with a threshold and not as an exact colour.
    EXPECT_GT(qRed(shownColour(f.Image1)), 200);
    // The timer's handler is called directly, which makes one slide step without waiting for the
    // interval.
    f.Timer3Timer();  // b.jpg is broken: a.jpg stays
    EXPECT_GT(qRed(shownColour(f.Image1)), 200);
    f.Timer3Timer();  // c.JPG is not shown
    EXPECT_GT(qRed(shownColour(f.Image1)), 200);
    // The third step goes past the last of the three names and back to the start. Broken and
    // skipped files have used up a step like the others.
    f.Timer3Timer();
    EXPECT_EQ(f.slides().index(), 1);
}

TEST(DualMonitor, VanGb5ShowsTheAnimationAndAMissingFolderStopsTheSlides) {
    app();
    datatest::ProgramFolder folder;
    VanGB = 5;
    {
        // Windows are built anew after each change of the folder, so each one meets the folder as
        // it is at that moment.
        TfmDUALS f;
        f.show();
        EXPECT_EQ(f.Image1->movie(), nullptr) << "no DownLoad folder, no animation";
    }
    QDir().mkpath(folder.path("DownLoad"));
    writeFile(folder.path("DownLoad/index_bg3.gif"), kGif);
    writePicture(folder.path("DownLoad/a.jpg"), Qt::red);
    {
        TfmDUALS f;
        f.show();
        ASSERT_NE(f.Image1->movie(), nullptr);
        // a.jpg lies in the folder as well, so the empty list comes from the mode and not from a
        // lack of pictures.
        EXPECT_TRUE(f.slides().names().isEmpty()) << "VanGB 5 has no slide list";
    }
    VanGB = 1;
    QDir(folder.path("DownLoad")).removeRecursively();
    TfmDUALS f;
    f.show();
    // With the folder gone there is nothing to step through, and the slide timer must not keep
    // running.
    EXPECT_FALSE(f.Timer3->isActive());
}

TEST(DualMonitor, TheBillHidesTheIdlePanelUntilTenSecondsAfterANewBill) {
    app();
    datatest::ProgramFolder folder;
    TfmDUALS f;
    f.show();
    // The mirror is filled by hand, so the window is tested without a bill or a sale screen behind
    // it.
    sale::DualMirror m;
    m.lSaleTotal = "9,000";
    m.lRecv = "1,000";
    m.rows = {{"1", "비빔밥", "9,000", "1", "9,000"}};
    f.MirrorToDual(m);
    EXPECT_TRUE(f.Panel2->isHidden());
    EXPECT_EQ(f.lSaleTotal->text(), "9,000");
    EXPECT_EQ(f.lRecv->text(), "1,000");
    ASSERT_EQ(f.LV->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV->topLevelItem(0)->text(1), "비빔밥");
    // Starts the wait only; the panel comes back when the timer fires. The handler is called
    // directly below in place of a ten second wait, and it must also stop its timer so that the
    // wait happens once.
    f.ResumeDualIdle();
    EXPECT_TRUE(f.Timer2->isActive());
    EXPECT_EQ(f.Timer2->interval(), 10000);
    f.Timer2Timer();
    EXPECT_FALSE(f.Panel2->isHidden());
    EXPECT_FALSE(f.Timer2->isActive());
}

TEST(DualMonitor, AMovieThatCannotBePlayedIsLeftForTheNext) {
    app();
    datatest::ProgramFolder folder;
    writeFile(folder.path("ad1.avi"), "not a movie");
    // Ten entries, of which the first two are filled. The empty third one ends the round, so after
    // the Flash file the index returns to 1.
    DualDisplayFile = QStringList(10, QString());
    DualDisplayFile[0] = folder.path("ad1.avi");
    DualDisplayFile[1] = folder.path("ad2.swf");
    TfmDUALS f;
    f.show();
    f.Timer1Timer();
    EXPECT_EQ(f.playingFile(), folder.path("ad1.avi"));
    QElapsedTimer t;
    t.start();
    // The failure of the movie is noticed while events are processed and ticks go on, so the loop
    // does both. The five second limit keeps the test from hanging if the end of the movie is not
    // noticed.
    while (f.rotation().playing() && t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        f.Timer1Timer();
    }
    EXPECT_FALSE(f.rotation().playing());
    f.Timer1Timer();  // the Flash file is skipped
    EXPECT_FALSE(f.rotation().playing());
    EXPECT_EQ(f.rotation().index(), 1);
}

TEST(DualMonitor, TheSaleScreenOpensMirrorsAndClosesIt) {
    app();
    datatest::ProgramFolder folder;
    // A failed ASSERT inside openStore leaves just that function; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(formtest::openStore(folder));
    // These globals describe the shop, the terminal and the options, and are set before the sale
    // screen is built. useDualMonitor is the one behind the second window expected below.
    CompCode = "1000";
    gmzno = "1001";
    PosNo = "01";
    LoginID = "1001";
    MakeSiteFilters();
    ScreenRights = QStringList{"40007", "40015"};
    useCashButton = true;
    useDualMonitor = true;
    ReceiptPrn = 2;
    {
        TfmMain_O f;
        f.show();
        ASSERT_NE(fmDUALS, nullptr);
        EXPECT_FALSE(fmDUALS->Panel2->isHidden());
        // The test screen is 800 pixels wide: nothing is right of the sale
        // screen, and the customer display stays off the sale.
        ASSERT_EQ(QGuiApplication::screenAt(QPoint(TfmDUALS::kLeft, 0)), nullptr);
        EXPECT_FALSE(fmDUALS->isVisible());
        // The menu button is found by its product code, so the test does not depend on where it
        // stands on the screen.
        for (auto* b : f.findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("sbM") && b->property("hint") == "A001") b->click();
        EXPECT_TRUE(fmDUALS->Panel2->isHidden());
        EXPECT_EQ(fmDUALS->LV->topLevelItemCount(), 1);
        EXPECT_EQ(fmDUALS->lAccept->text(), "9,000");
        f.SpeedButton18->click();  // exact cash, then a new bill
        // The finished bill stays on the customer's screen until the idle
        // panel returns.
        EXPECT_EQ(f.LV->topLevelItemCount(), 0);
        // The two lists part here: the sale screen is already empty for the new bill while the
        // customer's copy still has its line.
        ASSERT_EQ(fmDUALS->LV->topLevelItemCount(), 1);
        EXPECT_EQ(fmDUALS->LV->topLevelItem(0)->text(4), "9,000");
        EXPECT_EQ(fmDUALS->lCash->text(), "9,000");
        EXPECT_TRUE(fmDUALS->Panel2->isHidden());
        EXPECT_TRUE(fmDUALS->Timer2->isActive());
        fmDUALS->Timer2Timer();
        EXPECT_FALSE(fmDUALS->Panel2->isHidden());
        // The next bill's first item takes the idle panel away again.
        for (auto* b : f.findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("sbM") && b->property("hint") == "A001") b->click();
        EXPECT_TRUE(fmDUALS->Panel2->isHidden());
        ASSERT_EQ(fmDUALS->LV->topLevelItemCount(), 1);
        EXPECT_EQ(fmDUALS->lAccept->text(), "9,000");
        f.close();
        // Closing the sale screen must also reset the global pointer, so nothing may use the
        // second window after this.
        EXPECT_EQ(fmDUALS, nullptr);
    }
    // Closed after the inner block, when the sale screen that used the store is already destroyed.
    StoreDb().close();
}
