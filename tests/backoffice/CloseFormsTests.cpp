// The cash float and the day closing on screen, offscreen, on a SQLite store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>

#include "DataTestSupport.h"
#include "backoffice/forms/CloseSale.h"
#include "backoffice/forms/SaleReady.h"
#include "core/StoreConnection.h"
#include "core/db/DbSchema.h"
#include "core/forms/Login.h"
#include "core/session/Globals.h"
#include "core/session/Password.h"
#include "core/session/Rights.h"
#include "core/settings/TerminalSettings.h"
#include "tests/support/FormFixture.h"

namespace {

using formtest::app;
using formtest::whenModal;

// Fixture for the form tests: a fresh SQLite store in a temporary program folder, an open sale day
// for terminal 01 and a logged-in cashier held in the session globals. The forms take no store or
// user as arguments, so each test depends on these globals and may change them; SetUp assigns them
// again every time.
class CloseForms : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because Qt widgets can only be built once an application object exists.
        app();
        m_folder = std::make_unique<datatest::ProgramFolder>();
        m_folder->write("Quorin.ini",
                        "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\n");
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        DBIP = "127.0.0.1";
        // Takes no arguments, so the store codes have to be in the globals before it runs.
        MakeSiteFilters();
        SaleDate = "20250314";
        OpenState = "1";
        DbConfig c;
        c.database = m_folder->path("store.db");
        // The database file lies inside the program folder, so each test starts from an empty
        // store that UpgradeSchema then fills with tables. An ASSERT that fails here ends SetUp at
        // once, before rows go into missing tables.
        ASSERT_TRUE(StoreDb().open(c));
        ASSERT_TRUE(UpgradeSchema(StoreDb()));
        // Two users with different levels: 1001 is the cashier at the desk, 9001 the one who
        // confirms a cancel. W_Staff holds the password hashed, while LoginPwd below holds it as
        // typed.
        for (auto [id, name, pwd, lvl] :
             {std::tuple{"1001", "이계산", "1111", "1"}, std::tuple{"9001", "박점장", "9999", "5"}})
            ASSERT_EQ(StoreDb().execute(
                          "INSERT INTO W_Staff (COMPNO, GMZNO, UserID, UserName, PWD, LVL, CanGB) "
                          "VALUES ('1000','1001',:ID,:N,:P,:L,'0')",
                          {{"ID", id}, {"N", name}, {"P", HashPassword(pwd)}, {"L", lvl}}),
                      1);
        // These rights belong to level 5, that of 9001, and differ from the cashier's 40045 set
        // below. The cancel test can therefore tell whose rights the session ends up with.
        StoreDb().execute(
            "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
            "('1000','1001',5,'40040, 40009, ')");
        // An open day has an empty CloseDAY; the closing tests look at this field to see whether
        // the day was closed.
        StoreDb().execute(
            "INSERT INTO W_TimeOrigin (COMPNO, GMZNO, PosNo, SALEORIGIN, GUBUN, OpenDay, CloseDAY) "
            "VALUES ('1000', '1001', '01', '20250314', '1', '20250314080000', '')");
        LoginID = "1001";
        LoginName = "이계산";
        LoginPwd = "1111";
        LoginLevel = "1";
        ScreenRights = ParseScreenRights("40045, ");
    }
    // The store is closed before the folder goes, because its database file is in that folder and
    // some systems refuse to delete an open file.
    void TearDown() override {
        StoreDb().close();
        m_folder.reset();
    }
    QVariant value(const QString& sql) { return StoreDb().scalar(sql); }

    std::unique_ptr<datatest::ProgramFolder> m_folder;
};

}  // namespace

TEST_F(CloseForms, FloatRegistersTheKeypadAmount) {
    TfrmSaleReady f;
    f.FormShow();
    EXPECT_EQ(f.lUSER->text(), "이계산");
    // Pressed with no amount typed: the form must answer with a message and write no row.
    f.SpeedButton2Click();
    EXPECT_EQ(f.lMsg->text(), "금액을 올바르게 입력하십시요");
    EXPECT_EQ(value("SELECT COUNT(*) FROM W_ReadyAmt").toInt(), 0);
    for (const char* k : {"1", "00", "00"}) f.SpeedButton6Click(k);
    // The keys append as text, so 1, 00 and 00 make 10000. The field pads the grouped amount with
    // leading spaces, and the comparison includes them.
    EXPECT_EQ(f.edCash->text(), "         10,000");
    f.SpeedButton2Click();
    EXPECT_EQ(f.lMsg->text(), "등록 되었습니다.");
    EXPECT_EQ(f.edCash->text(), "");
    ASSERT_EQ(f.LV->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV->topLevelItem(0)->text(1), "1001:이계산");
    EXPECT_EQ(f.LV->topLevelItem(0)->text(2), "10,000");
    EXPECT_EQ(value("SELECT Amount FROM W_ReadyAmt WHERE USERID = '1001' AND GUBUN = 0").toInt(),
              10000);
    // The field was emptied by the first registration, so these keys make 5000 and do not continue
    // the 10000. The cashier's first float of the day got GUBUN 0, and this second one gets 1.
    for (const char* k : {"5", "00", "0"}) f.SpeedButton6Click(k);
    f.SpeedButton2Click();
    EXPECT_EQ(value("SELECT GUBUN FROM W_ReadyAmt WHERE Amount = 5000").toInt(), 1);

    // Shown again, the list comes from the table.
    TfrmSaleReady again;
    again.FormShow();
    ASSERT_EQ(again.LV->topLevelItemCount(), 2);
    EXPECT_EQ(again.LV->topLevelItem(1)->text(2), "5,000");
}

TEST_F(CloseForms, FloatCancelAsksAnotherLoginAndKeepsTheCashier) {
    TfrmSaleReady f;
    f.FormShow();
    for (const char* k : {"3", "0000"}) f.SpeedButton6Click(k);
    f.SpeedButton2Click();
    ASSERT_EQ(f.LV->topLevelItemCount(), 1);

    // Nothing selected: no login is asked, nothing changes.
    bool asked = false;
    // The watch is set before the click because a modal login would keep SpeedButton1Click from
    // returning until something closes it.
    whenModal(
        [&](QWidget* w) {
            asked = true;
            w->close();
        },
        5);
    f.SpeedButton1Click();
    // The watch closes whatever dialog it meets and refers to a local variable. It has to expire
    // before the next one is armed, or it could take the login meant for the refusal step.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 200) QApplication::processEvents();  // let the watch run out
    EXPECT_FALSE(asked);

    f.LV->setCurrentItem(f.LV->topLevelItem(0));
    // The confirming login is turned down: nothing marked, the cashier stays.
    whenModal([&](QWidget* w) {
        auto* login = qobject_cast<TfmLogin*>(w);
        ASSERT_NE(login, nullptr);
        login->reject();
    });
    f.SpeedButton1Click();
    // Registering leaves CanGB null, so null here shows that the refused login wrote no cancel
    // mark.
    EXPECT_TRUE(value("SELECT CanGB FROM W_ReadyAmt").isNull());
    EXPECT_EQ(f.LV->topLevelItemCount(), 1);

    // Read before the confirming login, so the last check can show that 9001 was not remembered as
    // the terminal's user.
    const QString saved = ReadTerminalString("SaveLoginID");
    whenModal([&](QWidget* w) {
        auto* login = qobject_cast<TfmLogin*>(w);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->Tag, 2);
        login->edID->setText("9001");
        login->edPWD->setText("9999");
        login->sbLoginClick();
    });
    f.SpeedButton1Click();
    EXPECT_EQ(f.lMsg->text(), "삭제되었습니다.");
    EXPECT_EQ(f.LV->topLevelItemCount(), 0);
    // A cancelled float leaves the list but not the table: the row stays, marked with CanGB 1 and
    // the confirming user in CMan.
    EXPECT_EQ(value("SELECT CanGB FROM W_ReadyAmt").toString(), "1");
    EXPECT_EQ(value("SELECT CMan FROM W_ReadyAmt").toString(), "9001");
    // Confirming as 9001 must leave the whole session with 1001, including the typed password and
    // the rights. 40045 comes from SetUp, and 40040 would be present only if the rights of level 5
    // had stayed behind.
    EXPECT_EQ(LoginID, "1001");
    EXPECT_EQ(LoginName, "이계산");
    EXPECT_EQ(LoginPwd, "1111");
    EXPECT_EQ(LoginLevel, "1");
    EXPECT_TRUE(HasScreenRight("40045"));
    EXPECT_FALSE(HasScreenRight("40040"));
    EXPECT_EQ(SaleDate, "20250314");
    EXPECT_EQ(OpenState, "1");
    EXPECT_EQ(ReadTerminalString("SaveLoginID"), saved);
}

// Every cashier of the float list is shown whole, as registered and as
// listed again: the list is sized from its texts in its own font, and rather
// than cut a long name ("100…") it scrolls sideways.
TEST_F(CloseForms, FloatListShowsEveryCashierWhole) {
    const struct {
        const char* id;
        const char* name;
        const char* keys;  // the amount on the keypad
    } cashiers[] = {
        {"1001", "이계산", "100"},
        {"1002", "남궁현수", "900000"},
        {"12345678", "가나다라마바사아자차", "9999999999"},
    };
    for (const auto& c : cashiers) {
        if (QByteArray(c.id) == "1001") continue;  // the fixture's cashier
        ASSERT_EQ(StoreDb().execute(
                      "INSERT INTO W_Staff (COMPNO, GMZNO, UserID, UserName, PWD, LVL, CanGB) "
                      "VALUES ('1000','1001',:ID,:N,'','1','0')",
                      {{"ID", c.id}, {"N", QString::fromUtf8(c.name)}}),
                  1);
    }
    // A day of floats before them: their rows lie out of the list's sight.
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(StoreDb().execute(
                      "INSERT INTO W_ReadyAmt (COMPNO, GMZNO, POSNO, iSeq, SALEDT, GUBUN, "
                      "InputDT, USERID, Amount) VALUES ('1000','1001','01',:SEQ,'20250314',:SEQ,"
                      "'20250314090000','1001',1000)",
                      {{"SEQ", i + 1}}),
                  1);
    TfrmSaleReady f;
    // Shown for real rather than through FormShow alone, since column and viewport widths mean
    // something only after layout. Showing also fills the list, as the 24 rows below confirm.
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(f.LV->topLevelItemCount(), 24);
    // Guards the test itself: if all rows fitted, a list that measures only its visible rows would
    // pass too.
    ASSERT_GT(f.LV->visualItemRect(f.LV->topLevelItem(23)).bottom(), f.LV->viewport()->height())
        << "the rows after these would be in sight";
    // Checks every row in all three columns, so a wide text added later must widen its column
    // without cutting an earlier one.
    const auto expectWhole = [&f](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        const QFontMetrics fm(f.LV->font());
        // Qt's common style keeps this margin free on both sides of an item's text and shortens
        // what does not fit. With a margin of 3, a text 60 pixels wide needs a column of at least
        // 66.
        const int margin =
            f.LV->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, f.LV) + 1;
        for (int row = 0; row < f.LV->topLevelItemCount(); ++row)
            for (int c = 0; c < 3; ++c) {
                const QString text = f.LV->topLevelItem(row)->text(c);
                EXPECT_LE(fm.horizontalAdvance(text) + 2 * margin, f.LV->columnWidth(c))
                    << text.toStdString();
            }
        // The cashiers' column takes the room the others leave, and the list
        // scrolls sideways only as far as its columns reach.
        const int columns = f.LV->columnWidth(0) + f.LV->columnWidth(1) + f.LV->columnWidth(2);
        // At least the viewport's width means no empty strip beside the columns; more than that is
        // allowed and is what makes the list scroll. The header length check rules out any width
        // beyond the three columns.
        EXPECT_GE(columns, f.LV->viewport()->width());
        EXPECT_EQ(f.LV->header()->length(), columns);
    };
    for (const auto& c : cashiers) {
        // Changing the globals while the form is open makes the next registration belong to this
        // cashier, without a new login or a new form.
        LoginID = c.id;
        LoginName = QString::fromUtf8(c.name);
        f.SpeedButton6Click("CLEAR");
        f.SpeedButton6Click(c.keys);
        f.SpeedButton2Click();
        ASSERT_EQ(f.lMsg->text(), "등록 되었습니다.");
        expectWhole(c.id);
    }
    // Reads the list again from the table: 24 earlier rows plus 3 new ones make 27, so index 24 is
    // the first float registered above.
    f.FormShow();
    ASSERT_EQ(f.LV->topLevelItemCount(), 27);
    EXPECT_EQ(f.LV->topLevelItem(24)->text(1), "1001:이계산");
    expectWhole("listed again");
}

TEST_F(CloseForms, ClosingDeskCountsSettlesAndCloses) {
    StoreDb().execute(
        "INSERT INTO W_ReadyAmt (COMPNO, GMZNO, POSNO, iSeq, SALEDT, GUBUN, InputDT, USERID, "
        "Amount) "
        "VALUES ('1000','1001','01',1,'20250314',0,'20250314090000','1001',100000)");
    StoreDb().execute(
        "INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PANMEGB, SMAN, INPUTID, "
        "CASH) "
        "VALUES ('1000','1001','B1','20250314','01','판매','1001','1001',280000)");
    // Declared before the form because the Print callback refers to it; locals are destroyed in
    // reverse order, so the list outlives the form.
    QList<PrintLines> printed;
    TfmCloseSale f;
    f.Print = [&](const PrintLines& lines, QString*) {
        printed.push_back(lines);
        return true;
    };
    f.FormShow();
    EXPECT_EQ(f.lReady->text(), "100,000");
    EXPECT_EQ(f.lCash->text(), "280,000");
    // The cash expected in the drawer is float plus cash sales: 100,000 + 280,000 = 380,000.
    EXPECT_EQ(f.lJanak->text(), "380,000");
    // The printer's reset is for the printer: the list starts with the title.
    EXPECT_EQ(f.ListBox1->item(0)->text(), "             <<  마 감 정  산  >>");

    // Nothing counted: no settlement.
    f.cbZClick();
    EXPECT_EQ(f.lMsg->text(), "정산할 금액을 입력하십시요.");
    EXPECT_TRUE(printed.isEmpty());

    // Letters typed into a count field count 0.
    f.Edit[2]->setText("ab");
    EXPECT_EQ(f.count().total(), 0);
    // Two 50,000 notes with the button, typed keys into the 1,000 field.
    f.BitBtn[1]->click();
    f.BitBtn[1]->click();
    EXPECT_EQ(f.Edit[1]->text(), "2");
    EXPECT_EQ(f.lJanak2->text(), "합 계 : 100,000");
    // Entering a field empties it and makes it the target of the keypad. The 5 typed next would
    // add 5 x 1,000, and CLEAR takes it out again, so the total returns to the two 50,000 notes.
    f.Edit2Enter(4);
    EXPECT_EQ(f.Edit[4]->text(), "");
    f.SpeedButton23Click("5");
    f.SpeedButton23Click("CLEAR");
    EXPECT_EQ(f.count().total(), 100000);

    f.cbZClick();
    // A settlement is stored as a negative row in the float table, which lowers the expected cash
    // from 380,000 to 280,000. It prints two equal copies.
    EXPECT_EQ(value("SELECT Amount FROM W_ReadyAmt WHERE Amount < 0").toInt(), -100000);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_EQ(f.totals().midAmt, -100000);
    EXPECT_EQ(f.lJanak->text(), "280,000");
    EXPECT_EQ(f.Edit[1]->text(), "2");  // the counts stay

    // The final closing prints the report and records the day.
    printed.clear();
    // The closing uses the count fields as the settlement left them, which is why WON50000 is
    // stored as 2.
    f.sbCClick();
    ASSERT_EQ(printed.size(), 1);
    // Only the start of the printout is compared, so the form may print further lines after the
    // report.
    EXPECT_EQ(printed[0].mid(0, f.reportLines().size()), f.reportLines());
    EXPECT_EQ(value("SELECT SubTotal FROM W_CloseSale WHERE iSeq = 1").toInt(), 280000);
    EXPECT_EQ(value("SELECT CalcAmt2 FROM W_CloseSale WHERE iSeq = 1").toInt(), 180000);
    EXPECT_EQ(value("SELECT WON50000 FROM W_CloseSale WHERE iSeq = 1").toInt(), 2);
    EXPECT_FALSE(value("SELECT CloseDAY FROM W_TimeOrigin").toString().isEmpty());
    EXPECT_TRUE(m_folder->notices.isEmpty()) << m_folder->notices.join("|").toStdString();

    // A report the printer refused is said so; the closing is still recorded.
    f.Print = [](const PrintLines&, QString* error) {
        *error = "printer offline";
        return false;
    };
    f.sbCClick();
    ASSERT_EQ(m_folder->notices.size(), 1);
    EXPECT_EQ(m_folder->notices[0], "출력 오류 : printer offline");
    // Closing the same day again adds a row with the next iSeq and keeps the first one.
    EXPECT_EQ(value("SELECT MAX(iSeq) FROM W_CloseSale").toInt(), 2);

    // The table choice goes back to the terminal settings on close.
    f.CheckBox2->setChecked(true);
    f.SpeedButton6Click();
    // The default passed is false, so true can only come from a setting written when the form
    // closed.
    EXPECT_TRUE(ReadTerminalBool("CloseNoDelete", false));
}

// The desk opens with no count field entered: a denomination the cashier
// never touches keeps its "0", on the screen and in the report.
TEST_F(CloseForms, OpeningTheDeskEntersNoCountField) {
    // Written before the form is built, so that it finds the choice when it opens.
    ASSERT_TRUE(WriteTerminalSettings({{"CloseNoDelete", "1"}}));  // with the count table
    TfmCloseSale f;
    f.show();
    // An activated window may give the focus to its first field, and entering a count field
    // empties it. A field that took the focus on opening would show an empty text here instead of
    // 0.
    f.activateWindow();
    QApplication::processEvents();
    for (const QLineEdit* e : f.Edit) EXPECT_EQ(e->text(), "0");
    // On a screen narrower than the desk (offscreen: 800 pixels) its left edge,
    // with the denomination buttons, stays on the screen.
    EXPECT_GE(f.x(), QGuiApplication::primaryScreen()->geometry().left());
    f.BitBtn[1]->click();
    // Running FormShow again rebuilds the report from the counts already entered: one 50,000 note
    // is kept, and the untouched 100,000 line still prints its 0.
    f.FormShow();
    QStringList report;
    for (int i = 0; i < f.ListBox1->count(); ++i) report << f.ListBox1->item(i)->text();
    EXPECT_TRUE(report.contains("    십만원권    0              0"))
        << report.join("\n").toStdString();
    EXPECT_TRUE(report.contains("    오만원권    1         50,000"))
        << report.join("\n").toStdString();
}

TEST_F(CloseForms, ClosingRefusedWhenTheFiguresCannotBeRead) {
    TfmCloseSale f;
    f.Print = [](const PrintLines&, QString*) { return true; };
    f.FormShow();
    // Dropped only after the desk has opened, so the first read succeeds and the failure falls on
    // the closing itself. Neither the closing row nor CloseDAY may then be written.
    StoreDb().execute("DROP TABLE W_GIFT");
    f.sbCClick();
    ASSERT_EQ(m_folder->notices.size(), 1);
    EXPECT_TRUE(m_folder->notices[0].startsWith("등록중 오류 :"))
        << m_folder->notices[0].toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM W_CloseSale").toInt(), 0);
    EXPECT_EQ(value("SELECT CloseDAY FROM W_TimeOrigin").toString(), "");
}

TEST_F(CloseForms, ThousandsOfCashBillsShowGroupedAndStoreWhole) {
    {
        // One transaction for all 1,200 bills, since SQLite would otherwise commit each insert to
        // disk by itself. It is committed before the form reads the store.
        DbTransaction tx(StoreDb());
        for (int i = 0; i < 1200; ++i)
            ASSERT_EQ(
                StoreDb().execute(
                    "INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PANMEGB, SMAN, "
                    "INPUTID, CASH) VALUES "
                    "('1000','1001',:B,'20250314','01','판매','1001','1001',1000)",
                    {{"B", QString::number(i)}}),
                1);
        ASSERT_TRUE(tx.commit());
    }
    TfmCloseSale f;
    f.Print = [](const PrintLines&, QString*) { return true; };
    f.FormShow();
    EXPECT_EQ(f.lCashCnt->text(), "1,200");
    EXPECT_EQ(f.lCash->text(), "1,200,000");
    EXPECT_EQ(f.ListBox1->item(8)->text(), " 현    금 : 1,200      1,200,000");
    f.sbCClick();
    // The label shows 1,200 with a comma, which QString::toInt would turn into 0. The stored count
    // must be the whole number, not one read back from the grouped text.
    EXPECT_EQ(value("SELECT CashCnt FROM W_CloseSale").toInt(), 1200);
}
