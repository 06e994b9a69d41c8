// The editors' windows over a SQLite store: what a click writes and shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "StoreFixture.h"
#include "backoffice/forms/Buy.h"
#include "backoffice/forms/Gg.h"
#include "backoffice/forms/MasterForms.h"
#include "backoffice/forms/ProdLayer.h"
#include "backoffice/forms/User.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/FormUtil.h"
#include "tests/support/XlsxReadBack.h"

namespace {

// Creates the widget application on the first call and returns the same one later. It is never
// deleted, so it lives until the process ends. The result is null if a plain QCoreApplication
// already exists.
QApplication* app() {
    if (!QCoreApplication::instance()) {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static and not locals that vanish on return.
        static int argc = 1;
        static char name[] = "backoffice-forms-tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The widget application must exist before the fixture's program folder.
struct ApplicationFirst {
    ApplicationFirst() { app(); }
};

// Base classes are constructed in the order they are listed, so the application exists before
// StoreFixture's constructor runs. Swapping the two bases would break that.
class EditorForms : private ApplicationFirst, public backtest::StoreFixture {};

TEST_P(EditorForms, StaffScreenRegistersEditsAndSavesRights) {
    // Rights are kept per level, with iSeq as the level. Each code is followed by a comma and a
    // blank, the last one too.
    exec(
        "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
        "('1000','1001',3,'40010, ')");
    TfmUser form;
    form.Edit12->setText("k7");
    form.Edit1->setText("박직원");
    form.Edit13->setText("1234");
    // Index 2 is level "3", as the text read back after loading the row confirms.
    form.cboStaffLevel->setCurrentIndex(2);
    form.ComboBox1->setCurrentIndex(10);
    form.Edit2->setText("9,000");
    form.SpeedButton6Click();
    EXPECT_EQ(form.lMsg->text(), "등록되었습니다.");
    ASSERT_EQ(form.LV->topLevelItemCount(), 1);
    EXPECT_EQ(form.LV->topLevelItem(0)->text(0), "k7");
    EXPECT_EQ(form.LV->topLevelItem(0)->text(6), "");  // the password never reaches the list
    EXPECT_EQ(scalar("SELECT SIGUB FROM W_Staff WHERE UserID='k7'").toString(), "A");
    EXPECT_EQ(scalar("SELECT GUBYU FROM W_Staff WHERE UserID='k7'").toInt(), 0);

    form.LV->setCurrentItem(form.LV->topLevelItem(0));
    // Loading a row into the fields locks the list, so the selection cannot move away from the
    // record being edited. BitBtn2Click saves and unlocks it.
    form.LVClick();
    EXPECT_FALSE(form.LV->isEnabled());
    // The stored password is not loaded back into its field.
    EXPECT_TRUE(form.Edit13->text().isEmpty());
    EXPECT_EQ(form.cboStaffLevel->currentText(), "3");
    form.Edit1->setText("박팀장");
    form.BitBtn2Click();
    EXPECT_TRUE(form.LV->isEnabled());
    EXPECT_EQ(form.LV->topLevelItem(0)->text(1), "박팀장");
    EXPECT_EQ(scalar("SELECT UserName FROM W_Staff WHERE UserID='k7'").toString(), "박팀장");

    // Loads the rights of level 3, seeded above with 40010 alone.
    form.SpeedButton1Click(3);
    EXPECT_EQ(form.LV2->topLevelItem(1)->checkState(0), Qt::Checked);  // 40010
    // This leaves the first row unticked, so it is the click on that row below that puts 40040 at
    // the head of the saved list.
    form.SpeedButton11Click();
    EXPECT_EQ(form.LV2->topLevelItem(0)->checkState(0), Qt::Unchecked);
    form.LV2Click(form.LV2->topLevelItem(0));
    form.SpeedButton10Click();
    const QString saved = scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq=3").toString();
    EXPECT_TRUE(saved.startsWith("40040, 40010, 40008, "));
    EXPECT_TRUE(saved.endsWith("40016, "));

    form.LV->setCurrentItem(form.LV->topLevelItem(0));
    // Deleting a staff member keeps the row in W_Staff and sets CanGB to 1; only the list drops
    // it.
    form.SpeedButton7Click();
    EXPECT_EQ(form.LV->topLevelItemCount(), 0);
    EXPECT_EQ(scalar("SELECT CanGB FROM W_Staff WHERE UserID='k7'").toString(), "1");
}

// A click on a right's box toggles it once, as a click on its name does, and
// the save keeps what the list shows.
TEST_P(EditorForms, ARightsBoxTogglesOncePerClick) {
    exec(
        "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
        "('1000','1001',3,'40010, ')");
    TfmUser form;
    // The list needs a real layout before the position of a row can be asked for, so the form is
    // shown and its pending events are handled first.
    form.show();
    QApplication::processEvents();
    form.SpeedButton1Click(3);
    // Every level button keeps its caption; the level shown looks pressed.
    const ImageButton* levels[] = {form.SpeedButton1, form.SpeedButton2, form.SpeedButton3,
                                   form.SpeedButton4, form.SpeedButton5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(levels[i]->text(), QStringLiteral("%1등급").arg(i + 1));
        EXPECT_EQ(levels[i]->isChecked(), i == 2);
    }
    QTreeWidgetItem* row = form.LV2->topLevelItem(1);  // 40010
    ASSERT_EQ(row->text(1), "40010");
    ASSERT_EQ(row->checkState(0), Qt::Checked);
    // The box has no widget of its own, so its place is worked out from the row's rectangle and
    // the style's rule for check marks.
    const QRect cell = form.LV2->visualItemRect(row);
    QStyleOptionViewItem option;
    option.initFrom(form.LV2);
    option.rect = cell;
    // Without this flag the style option describes an item that has no check box to locate.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint box =
        form.LV2->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, form.LV2)
            .center();
    // Halfway across the row, well away from the box, so this click can only be handled as one on
    // the name.
    const QPoint name(cell.left() + cell.width() / 2, cell.center().y());
    // Sends real mouse events, because a click on the box can be handled twice, once by the view
    // and once by the form's own handler, and two toggles would cancel out. Calling the handler
    // directly would not show that.
    const auto click = [&](QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The first button is the one that changed, the second the set still held afterwards:
            // left during the press, none after the release. Item views take mouse input on their
            // viewport, so the event goes there.
            QMouseEvent e(type, at, form.LV2->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(form.LV2->viewport(), &e);
        }
        QApplication::processEvents();
    };
    // Box, name and box again: off, on, off. The right starts ticked, so it ends unticked and the
    // save must drop it.
    click(box);
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    click(name);
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    click(box);
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    form.SpeedButton10Click();
    EXPECT_FALSE(
        scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq=3").toString().contains("40010"))
        << scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq=3").toString().toStdString()
        << "|" << form.lMsg->text().toStdString() << "|" << notices().join("/").toStdString();

    // Without the on-screen keyboard program the button says so.
    notices().clear();
    form.SpeedButton8->click();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices()[0].startsWith("화상 키보드 프로그램이 없습니다."))
        << notices()[0].toStdString();
}

TEST_P(EditorForms, LayoutEditorPlacesTheSelectedGoods) {
    exec(
        "INSERT INTO W_HCSOURCE (COMPNO, GMZNO, SOURCECODE, SOURCENAME, SALEAMT, VATGB) "
        "VALUES ('1000','1001','B1','콜라',2000,'과세')");
    TfmProdLayer form;
    ASSERT_EQ(form.LV->topLevelItemCount(), 1);
    // All preset shapes share this handler and the shape passed in tells which colour was meant.
    // The editor starts in font mode, so the second preset goes to the font sample.
    form.Shape15MouseDown(form.Shape16);
    EXPECT_EQ(form.layout.fontSample, backoffice::kPresetColors[1]);
    // Switches the shared handler to background mode, so the next preset lands in backSample.
    form.SpeedButton2->setChecked(true);
    form.Shape15MouseDown(form.Shape17);
    EXPECT_EQ(form.layout.backSample, backoffice::kPresetColors[2]);
    // Groups are numbered from 0 here, while sbM01Click below takes menu numbers from 1.
    form.sbG3Click(0);
    form.Edit1->setText("음료");
    form.SpeedButton12Click();
    EXPECT_EQ(form.sbG[0]->text(), "음료");
    // Menu number 2 is the button at index 1 and the row with MENUNO 2.
    form.sbM01Click(2);
    form.LV->setCurrentItem(form.LV->topLevelItem(0));
    // Puts the selected goods on the chosen menu button: name and grouped price as the caption,
    // the goods code as the tooltip. The sample colours are stored along with it.
    form.SpeedButton14Click();
    EXPECT_EQ(form.sbM[1]->text(), "콜라\n2,000");
    EXPECT_EQ(form.sbM[1]->toolTip(), "B1");
    // The colour is stored as a decimal number with blue in the high byte: 155 x 65536 + 255 x 256
    // + 121 = 10223481, which is red 121, green 255, blue 155.
    EXPECT_EQ(scalar("SELECT BACKCOLOR FROM W_hMenu WHERE MENUNO=2").toString(), "10223481");
}

// Clicked as a manager clicks: "배경색상" then a preset colours the button's
// background, the font keeps its colour, and the mode button that is on looks
// pressed.
TEST_P(EditorForms, LayoutEditorColourModesByClicks) {
    exec(
        "INSERT INTO W_HCSOURCE (COMPNO, GMZNO, SOURCECODE, SOURCENAME, SALEAMT, VATGB) "
        "VALUES ('1000','1001','B1','콜라',2000,'과세')");
    exec(
        "INSERT INTO W_hMenuGubun (COMPNO, GMZNO, POSNO, iSeq, GubunCD, GubunNm) VALUES "
        "('1000','1001','01',1,'','음료')");
    TfmProdLayer form;
    form.show();
    QApplication::processEvents();
    // These targets are plain widgets and not item views, so the events go to the widget itself,
    // at its centre.
    const auto click = [](QWidget* w) {
        const QPoint at = w->rect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
        QApplication::processEvents();
    };
    ASSERT_TRUE(form.sbG[0]->isChecked());  // group 1 is pressed at opening
    // Chooses menu number 1, whose row is read back after the save.
    click(form.sbM[0]);
    // Both buttons are captured before the switch. The pictures are compared later because
    // isChecked() alone would not show whether a button also looks pressed.
    const QImage fontModeOn = form.SpeedButton1->grab().toImage();
    const QImage backModeOff = form.SpeedButton2->grab().toImage();
    click(form.SpeedButton2);
    EXPECT_TRUE(form.SpeedButton2->isChecked());
    EXPECT_FALSE(form.SpeedButton1->isChecked());
    EXPECT_NE(form.SpeedButton2->grab().toImage(), backModeOff);
    EXPECT_NE(form.SpeedButton1->grab().toImage(), fontModeOn);
    click(form.Shape17);
    EXPECT_EQ(form.layout.backSample, backoffice::kPresetColors[2]);
    // The font sample is still its starting black, so the preset went to the background alone.
    EXPECT_EQ(form.layout.fontSample, backoffice::kBlack);

    // Changing the colour mode must not release the chosen group or menu button, or the goods
    // below would have nowhere to go.
    EXPECT_TRUE(form.sbG[0]->isChecked());
    EXPECT_TRUE(form.sbM[0]->isChecked());
    form.LV->setCurrentItem(form.LV->topLevelItem(0));
    click(form.SpeedButton14);
    EXPECT_EQ(scalar("SELECT BACKCOLOR FROM W_hMenu WHERE MENUNO=1").toString(), "10223481");
    EXPECT_EQ(scalar("SELECT FONTCOLOR FROM W_hMenu WHERE MENUNO=1").toString(), "0");

    // Back in font mode the next preset changes only the font sample, and the background keeps the
    // third preset.
    click(form.SpeedButton1);
    click(form.Shape16);
    EXPECT_EQ(form.layout.fontSample, backoffice::kPresetColors[1]);
    EXPECT_EQ(form.layout.backSample, backoffice::kPresetColors[2]);
}

TEST_P(EditorForms, GoodsScreenSavesRefusesAndExports) {
    exec(
        "INSERT INTO W_hStockGoo (COMPNO, GMZNO, GubunCode, GubunName) VALUES "
        "('1000','1001','01','식사')");
    TfrmBuy form;
    ASSERT_EQ(form.DBGrid1->topLevelItemCount(), 1);
    // The category box on the goods panel is filled from the same categories as the grid, so both
    // counts have to move together.
    ASSERT_EQ(form.ComboBox2->count(), 1);

    // Starts a new category and proposes the next free code, "02" after the seeded "01".
    form.SpeedButton6Click();
    EXPECT_EQ(form.Edit3->text(), "02");
    form.Edit4->setText("음료");
    form.BitBtn5Click();
    EXPECT_EQ(form.DBGrid1->topLevelItemCount(), 2);
    EXPECT_EQ(form.ComboBox2->count(), 2);

    form.NewGoodsClick();
    form.Edit8->setText("A1");
    // The comma makes the name invalid. The save must stop with a notice and write nothing, as the
    // count of 0 shows.
    form.Edit9->setText("콜라,사이다");
    form.BitBtn9Click();
    EXPECT_EQ(notices().value(0), "특수문자는 입력할 수 없습니다.");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_HCSOURCE").toInt(), 0);
    form.Edit9->setText("콜라");
    // A grouped price is accepted and stored as the plain number 2000.
    form.Edit10->setText("2,000");
    // Index 0 is the category "01", which the saved row must carry.
    form.ComboBox2->setCurrentIndex(0);
    form.BitBtn9Click();
    EXPECT_EQ(scalar("SELECT SALEAMT FROM W_HCSOURCE WHERE SOURCECODE='A1'").toInt(), 2000);
    EXPECT_EQ(scalar("SELECT GUBUNCODE FROM W_HCSOURCE WHERE SOURCECODE='A1'").toString(), "01");
    EXPECT_TRUE(form.Edit8->text().isEmpty());  // ready for the next item

    // Selecting a category is enough to fill the goods grid; no handler is called here.
    form.DBGrid1->setCurrentItem(form.DBGrid1->topLevelItem(0));
    ASSERT_EQ(form.DBGrid2->topLevelItemCount(), 1);
    EXPECT_EQ(form.DBGrid2->topLevelItem(0)->text(2), "2,000");
    notices().clear();
    // Category 01 is selected and A1 belongs to it, so the delete is refused and both categories
    // stay.
    form.SpeedButton8Click();
    EXPECT_EQ(notices(), QStringList{"상품구분자료와 연결되어 있어서 삭제할 수 없습니다."});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_hStockGoo").toInt(), 2);

    const QString path = m_folder.path("goods.xls");
    ASSERT_TRUE(form.ExportGoods(path));
    // The bytes 09 08 open a binary Excel workbook, so the sheet really is in the old .xls format
    // and not just named so.
    EXPECT_TRUE(m_folder.read("goods.xls").startsWith(QByteArray::fromHex("0908")));

    form.DBGrid2->setCurrentItem(form.DBGrid2->topLevelItem(0));
    // Loads the goods into the same panel that adds new ones. The button's caption changes to tell
    // the two uses apart.
    form.EditGoodsClick();
    EXPECT_EQ(form.BitBtn9->text(), "자료수정");
    // A category entry has its code from character 20 on, after the name, so a reader of the box
    // must cut it there.
    EXPECT_EQ(form.ComboBox2->currentText().mid(20), "01");
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("단종"));
    form.BitBtn9Click();
    EXPECT_FALSE(form.pnlStock->isVisible());
    EXPECT_EQ(scalar("SELECT VATGB FROM W_HCSOURCE WHERE SOURCECODE='A1'").toString(), "단종");
}

TEST_P(EditorForms, GoodsFoundBySearchStayListedThroughSaveAndDelete) {
    exec(
        "INSERT INTO W_hStockGoo (COMPNO, GMZNO, GubunCode, GubunName) VALUES "
        "('1000','1001','01','식사'), ('1000','1001','02','음료')");
    // Two goods in each category. The word searched for below is in both names of 02 and in the
    // middle of K2's name in 01.
    exec(
        "INSERT INTO W_HCSOURCE (COMPNO, GMZNO, SOURCECODE, SOURCENAME, SALEAMT, VATGB, "
        "GUBUNCODE) VALUES ('1000','1001','A1','콜라',2000,'과세','02'), "
        "('1000','1001','B1','콜라제로',2000,'과세','02'), "
        "('1000','1001','K1','김밥',3000,'과세','01'), "
        "('1000','1001','K2','라면콜라보',4000,'과세','01')");
    const auto listed = [](const TfrmBuy& form) {
        QStringList codes;
        for (int i = 0; i < form.DBGrid2->topLevelItemCount(); ++i)
            codes << form.DBGrid2->topLevelItem(i)->text(0);
        return codes;
    };
    TfrmBuy form;
    ASSERT_EQ(listed(form), QStringList({"K1", "K2"}));  // the first category
    form.Edit1->setText("콜라");
    // The search covers every category and matches anywhere in the name, so K2 is listed next to
    // A1 and B1.
    form.SearchClick();
    ASSERT_EQ(listed(form), QStringList({"A1", "B1", "K2"}));
    form.Edit1->setText("김밥");  // typed, not searched: the list keeps the search it shows

    form.DBGrid2->setCurrentItem(form.DBGrid2->topLevelItem(1));
    form.EditGoodsClick();
    form.Edit10->setText("2500");
    // Saving reloads the grid with the search last run. Using the text now in Edit1 would list K1
    // instead.
    form.BitBtn9Click();
    EXPECT_EQ(scalar("SELECT SALEAMT FROM W_HCSOURCE WHERE SOURCECODE='B1'").toInt(), 2500);
    EXPECT_EQ(listed(form), QStringList({"A1", "B1", "K2"}));
    // The reload rebuilds the rows, so the edited goods must be selected again with the new price
    // showing.
    ASSERT_TRUE(form.DBGrid2->currentItem());
    EXPECT_EQ(form.DBGrid2->currentItem()->text(0), "B1");
    EXPECT_EQ(form.DBGrid2->currentItem()->text(2), "2,500");

    form.DBGrid2->setCurrentItem(form.DBGrid2->topLevelItem(0));
    // Deletes A1. The grid still shows the search result, now without it, and does not fall back
    // to a category.
    form.SpeedButton9Click();
    EXPECT_EQ(listed(form), QStringList({"B1", "K2"}));

    // Choosing a category lists that category again.
    form.DBGrid1->setCurrentItem(form.DBGrid1->topLevelItem(1));
    // Category 02 held A1 and B1; with A1 deleted only B1 is left.
    EXPECT_EQ(listed(form), QStringList({"B1"}));
}

TEST_P(EditorForms, MemberScreenSearchesAddsEditsAndDeletes) {
    exec(
        "INSERT INTO W_GG (COMPNO, GMZNO, GGNO, CARDNO, GGNAME, VISITCNT, GAYONGPT, NUJUKPT) "
        "VALUES "
        "('1000','1001','0000000000000041','0000000000000041','김철수',1200,1000,2000)");
    TfrmGg form;
    form.show();
    // The form opens with an empty grid and loads members only on a search. The buttons that need
    // a row, such as sb3, stay disabled until then.
    EXPECT_EQ(form.DBGrid1->rowCount(), 0);
    EXPECT_FALSE(form.sb3->isEnabled());
    form.btnSearchClick();
    ASSERT_EQ(form.DBGrid1->rowCount(), 1);
    EXPECT_TRUE(form.sb3->isEnabled());
    EXPECT_EQ(form.lCount->text(), "1");
    EXPECT_EQ(form.lVisits->text(), "1,200");
    EXPECT_EQ(form.lAccum->text(), "2,000");
    // The name column is hidden on the grid but still filled, and the export below writes it as
    // column B.
    EXPECT_TRUE(form.DBGrid1->isColumnHidden(1));

    // A swiped card whose number is not known starts a new member with it.
    form.NewMemberClick();
    // A swipe delivers the card number between ';' and '='. From 1234567890123456 the last eight
    // digits, 90123456, go to the first field and the second is emptied.
    form.MaskEdit2->setText(";1234567890123456=2512?");
    form.MaskEdit2Enter();
    EXPECT_EQ(form.MaskEdit1->text(), "90123456");
    EXPECT_EQ(form.MaskEdit2->text(), "");
    // Proposes the number after the seeded member's 41. The 16 digits are split over the two
    // fields, eight in each.
    form.SpeedButton3Click();
    EXPECT_EQ(form.MaskEdit1->text(), "00000000");
    EXPECT_EQ(form.MaskEdit2->text(), "00000042");
    form.edGgName->setText("홍길동");
    // The first six digits are the birth date 05-03-03. The seventh, 4, stands for a woman born in
    // the 2000s, which gives 20050303 and the gender shown.
    form.MaskEdit3->setText("0503034123456");
    form.ResidentEnter();
    EXPECT_EQ(form.MaskEdit4->text(), "20050303");
    EXPECT_EQ(form.lGender->text(), "여");
    form.edGgTel->setText("010-2222-3333");
    // Leaving the telephone field copies a mobile number into the mobile field, which is still
    // empty here.
    form.TelephoneExit();
    EXPECT_EQ(form.edGgHp->text(), "010-2222-3333");
    form.edGgAddr->setText("중앙로 1");
    // True adds a new member, false updates the one loaded. CARDNO is the two number fields
    // joined, 00000000 and 00000042.
    form.SaveMember(true);
    EXPECT_FALSE(form.pnlGg1->isVisible());
    EXPECT_EQ(scalar("SELECT BIRTHDAY FROM W_GG WHERE CARDNO='0000000000000042'").toString(),
              "20050303");
    EXPECT_EQ(scalar("SELECT ADDR2 FROM W_GG WHERE CARDNO='0000000000000042'").toString(),
              "중앙로 1");

    form.btnSearchClick();
    ASSERT_EQ(form.DBGrid1->rowCount(), 2);
    form.DBGrid1->setCurrentCell(1, 0);
    // Opens the selected member in the panel with the fields filled from the stored row.
    form.DBGrid1DblClick();
    EXPECT_TRUE(form.pnlGg1->isVisible());
    EXPECT_EQ(form.edGgAddr->text(), "중앙로 1");
    form.MaskEdit2->setText("000000421");  // 17 characters in all
    notices().clear();
    form.SaveMember(false);
    EXPECT_EQ(notices(), QStringList{"고객코드는 최대 16자리까지 입력가능합니다."});
    // The refused save leaves the panel open, so the number is put right and the same edit goes
    // on.
    form.MaskEdit2->setText("00000042");
    form.edGgName->setText("홍길순");
    form.SaveMember(false);
    EXPECT_EQ(scalar("SELECT GGNAME FROM W_GG WHERE CARDNO='0000000000000042'").toString(),
              "홍길순");
    // Saving refreshes the grid but keeps the edited row selected.
    EXPECT_EQ(form.DBGrid1->currentRow(), 1);

    // The sheet holds what the grid shows, cell for cell, the visit count
    // and available points as numbers.
    const QString path = m_folder.path("members.xlsx");
    EXPECT_TRUE(form.ExportMembers(path));
    const auto cells = xlsxtest::readSheet(path);
    ASSERT_EQ(form.DBGrid1->columnCount(), 15);
    for (int r = 0; r < form.DBGrid1->rowCount(); ++r)
        for (int c = 0; c < form.DBGrid1->columnCount(); ++c) {
            // Grid row 0 is sheet row 3, because two rows stand above the data. With 15 columns
            // the letters run from A to O, so one letter is enough.
            const QString ref = QChar('A' + c) + QString::number(r + 3);
            SCOPED_TRACE(ref.toStdString());
            const QString shown = form.DBGrid1->item(r, c)->text();
            const xlsxtest::Cell cell = cells.value(ref);
            // Columns 6 and 8 are the visit count and the available points. Other columns stay
            // text, so a card number keeps its leading zeros.
            if (c == 6 || c == 8) {
                EXPECT_EQ(cell.type, "n");
                EXPECT_EQ(cell.value.toDouble(), shown.toDouble());
            } else {
                // An empty grid cell has no type in the sheet.
                EXPECT_EQ(cell.type, shown.isEmpty() ? "" : "inlineStr");
                EXPECT_EQ(cell.value, shown);
            }
        }
    EXPECT_EQ(cells.value("A3").value, "0000000000000041");
    EXPECT_EQ(cells.value("B4").value, "홍길순");
    // Two members fill sheet rows 3 and 4, so row 5 must not exist.
    EXPECT_FALSE(cells.contains("A5"));

    form.DBGrid1->setCurrentCell(0, 0);
    // Unlike a staff member, a member is removed from the table itself.
    form.BitBtn4Click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_GG").toInt(), 1);
    EXPECT_EQ(form.DBGrid1->rowCount(), 1);
}

// A long list gets its grid cells as the grid shows its rows: a row
// scrolled to shows its member, and the rows never shown take no cells.
TEST_P(EditorForms, MemberGridMakesTheCellsOfTheRowsItShows) {
    constexpr int kMembers = 400;
    // One transaction around the 400 inserts, so they are committed together and not one by one.
    DbTransaction tx(*db);
    for (int i = 1; i <= kMembers; ++i)
        exec(
            "INSERT INTO W_GG (COMPNO, GMZNO, GGNO, CARDNO, GGNAME, VISITCNT) VALUES "
            "('1000', '1001', :NO, :NO, :NAME, :VISITS)",
            {{"NO", QString("%1").arg(i, 16, 10, QChar('0'))},
             {"NAME", QString("회원%1").arg(i)},
             {"VISITS", i}});
    db->commit();
    TfrmGg form;
    form.show();
    form.btnSearchClick();
    ASSERT_EQ(form.DBGrid1->rowCount(), kMembers);
    // Counts the rows that have a cell in the first column. A row without one has never been
    // filled.
    const auto shown = [&] {
        int rows = 0;
        for (int r = 0; r < form.DBGrid1->rowCount(); ++r)
            rows += form.DBGrid1->item(r, 0) != nullptr;
        return rows;
    };
    // The search leaves the last row selected and in view.
    ASSERT_NE(form.DBGrid1->item(kMembers - 1, 0), nullptr);
    EXPECT_EQ(form.DBGrid1->item(kMembers - 1, 0)->text(), "0000000000000400");
    // All 400 rows exist, but far fewer than 50 have cells: filling them all would fail here.
    EXPECT_LT(shown(), 50);

    for (const int row : {0, 199}) {
        SCOPED_TRACE(row);
        form.DBGrid1->scrollTo(form.DBGrid1->model()->index(row, 0),
                               QAbstractItemView::PositionAtTop);
        // Cells are made when the grid paints its rows, and scrolling alone does not paint at
        // once. Grabbing the viewport forces it before the cells are read.
        form.DBGrid1->viewport()->grab();  // painted as on screen
        ASSERT_NE(form.DBGrid1->item(row, 0), nullptr);
        // Rows count from 0 and members from 1, so row 199 must show member 200.
        EXPECT_EQ(form.DBGrid1->item(row, 0)->text(),
                  QString("%1").arg(row + 1, 16, 10, QChar('0')));
        EXPECT_EQ(form.DBGrid1->item(row, 1)->text(), QString("회원%1").arg(row + 1));
        EXPECT_EQ(form.DBGrid1->item(row, 6)->text(), QString::number(row + 1));
    }
    // The end, the start and the middle of the list have now been shown, so up to three screens of
    // rows may hold cells, still far from 400.
    EXPECT_LT(shown(), 100);
}

TEST_P(EditorForms, MemberScreenKeysMenuAndNotices) {
    exec(
        "INSERT INTO W_GG (COMPNO, GMZNO, GGNO, CARDNO, GGNAME, GUBUN) VALUES "
        "('1000','1001','1234567890123456','1234567890123456','(주)상사','사업자')");
    TfrmGg form;
    form.show();
    // Sends the key straight to the widget, so it works without the window being active on screen.
    const auto press = [](QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };

    // A business member is not loaded into the panel.
    form.NewMemberClick();
    form.MaskEdit1->setText("12345678");
    // Together with the first field this makes 1234567890123456, the seeded business member.
    // Return looks the number up, gives the notice and leaves the panel unfilled.
    form.MaskEdit2->setText("90123456");
    press(form.MaskEdit2, Qt::Key_Return);
    EXPECT_EQ(notices(), QStringList{"선택한 고객자료는 '사업자' 로 분류되어 있으니\n\n\r"
                                     "고객구분을 '사업자' 로 변경한 후 수정하세요."});
    EXPECT_TRUE(form.edGgName->text().isEmpty());

    struct Move {
        QWidget* from;
        int key;
        QWidget* to;
    };
    // Return moves forward through the fields and Escape moves back. Where both widgets are the
    // same, the key must leave the focus where it is: Escape in MaskEdit4, and either key in the
    // address.
    const Move moves[] = {
        {form.MaskEdit1, Qt::Key_Return, form.MaskEdit2},
        {form.MaskEdit2, Qt::Key_Escape, form.MaskEdit1},
        {form.edGgName, Qt::Key_Return, form.MaskEdit3},
        {form.edGgName, Qt::Key_Escape, form.MaskEdit2},
        {form.MaskEdit3, Qt::Key_Escape, form.edGgName},
        {form.MaskEdit4, Qt::Key_Escape, form.MaskEdit4},
        {form.cboBirthGb, Qt::Key_Return, form.edGgTel},
        {form.cboBirthGb, Qt::Key_Escape, form.MaskEdit4},
        {form.edGgTel, Qt::Key_Return, form.edGgHp},
        {form.edGgTel, Qt::Key_Escape, form.MaskEdit4},
        {form.edGgHp, Qt::Key_Escape, form.edGgTel},
        {form.edGgEmail, Qt::Key_Return, form.edCarNo},
        {form.edGgEmail, Qt::Key_Escape, form.edGgHp},
        {form.edCarNo, Qt::Key_Return, form.MaskEdit5},
        {form.MaskEdit5, Qt::Key_Return, form.edPostLine},
        {form.edPostLine, Qt::Key_Escape, form.MaskEdit5},
        {form.MaskEdit6, Qt::Key_Escape, form.edGgEmail},
        {form.MaskEdit6, Qt::Key_Return, form.edPostLine},  // empty postal code
        {form.edGgAddr, Qt::Key_Return, form.edGgAddr},
        {form.edGgAddr, Qt::Key_Escape, form.edGgAddr},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(m.from->metaObject()->className())
                         .arg(m.key)
                         .toStdString());
        // Every move starts from its own field, so a failed one does not shift the start of the
        // next.
        m.from->setFocus();
        press(m.from, m.key);
        // The form's own focusWidget() is asked because it names the focused child even when the
        // window is not active, as can happen offscreen.
        EXPECT_EQ(form.focusWidget(), m.to);
    }

    notices().clear();
    form.sb10->click();
    EXPECT_EQ(notices(), QStringList{"서비스 준비중입니다."});

    // The menu entries are actions of the grid, which ActionsContextMenu shows on a right click.
    // Both are present but disabled.
    QStringList menu;
    for (const QAction* a : form.DBGrid1->actions()) {
        menu << a->text();
        EXPECT_FALSE(a->isEnabled());
    }
    EXPECT_EQ(form.DBGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(menu, QStringList({"개인 전환", "사업자 전환"}));

    // Offscreen nothing opens the sheet: the notice tells where it was written.
    form.btnSearchClick();
    // The export button needs rows, so it becomes usable only after the search.
    ASSERT_TRUE(form.sb9->isEnabled());
    notices().clear();
    form.sb9->click();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices()[0].startsWith("엑셀 프로그램이 설치되어 있지 않거나 찾을 수 없습니다."));
    // The file name varies between exports, so it is found by its pattern. The notice must end
    // with the full path of that very file.
    const QStringList written = QDir(AppPath + "export").entryList({"members_*.xlsx"}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(notices()[0].endsWith(AppPath + "export/" + written[0]));
}

// The member sheet (names, birthdays, phones, addresses) is written 0600
// into a folder of its owner's only, whatever the umask leaves open.
TEST_P(EditorForms, TheMemberExportIsTheOwnersOnly) {
    const auto modeOf = [](const QString& path) {
        // The keyword struct is needed because the type and the function share the name stat.
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // Keeps the permission bits and drops the file type, so the result compares directly with
        // 0600 or 0700.
        return st.st_mode & 0777;
    };
    exec(
        "INSERT INTO W_GG (COMPNO, GMZNO, GGNO, CARDNO, GGNAME, HPHONE) VALUES "
        "('1000','1001','0000000000000007','0000000000000007','홍길동','010-1234-5678')");
    // This mask would leave an ordinary new file at 0644 and a folder at 0755, so the modes
    // checked below come only from the export setting them itself. The mask belongs to the whole
    // process and is put back at the end for the other tests.
    const mode_t oldMask = ::umask(022);
    TfrmGg form;
    form.show();
    form.btnSearchClick();
    ASSERT_TRUE(form.sb9->isEnabled());
    form.sb9->click();
    const QStringList written = QDir(AppPath + "export").entryList({"members_*"}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(modeOf(AppPath + "export/" + written[0]), 0600u);
    // The folder is checked as well as the file: nobody but the owner may list or enter it.
    EXPECT_EQ(modeOf(AppPath + "export"), 0700u);
    ::umask(oldMask);
}

TEST_P(EditorForms, OpenersAreRegistered) {
    // Openers are looked up by the form's class name, so each name below must match the registered
    // text exactly.
    RegisterMasterForms();
    EXPECT_TRUE(HasFormOpener("TfmUser"));
    EXPECT_TRUE(HasFormOpener("TfmProdLayer"));
    EXPECT_TRUE(HasFormOpener("TfrmBuy"));
    EXPECT_TRUE(HasFormOpener("TfrmGg"));
}

// The windows run on SQLite alone; the closing tests in CloseSaleTests.cpp also run on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, EditorForms, ::testing::Values(DbEngine::Sqlite),
                         datatest::engineParamName);

TEST(LayoutColours, StoredColoursAreBlueGreenRed) {
    EXPECT_EQ(GuiColorToQColor(0x0000FF), QColor(255, 0, 0));
    // 16755884 is 0xFFACAC. Read as blue, green, red this is blue FF, green AC, red AC, and QColor
    // takes them in the opposite order.
    EXPECT_EQ(GuiColorToQColor(16755884), QColor(0xAC, 0xAC, 0xFF));
    // The way back: red 12, green 34 and blue 56 are packed with blue on top as 0x563412.
    EXPECT_EQ(QColorToGuiColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    // The palette read below belongs to the application, so one must exist. This test has no
    // fixture that would create it.
    app();
    // A negative value is not split into colour bytes; this one names a system colour and is taken
    // from the current palette, so the result follows the desktop's theme.
    EXPECT_EQ(GuiColorToQColor(-16777201), QApplication::palette().color(QPalette::Button));
}

}  // namespace
