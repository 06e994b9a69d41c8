// The editors' windows over a SQLite store: what a click writes and shows.
#include <gtest/gtest.h>

#include <QApplication>

#include "StoreFixture.h"
#include "backoffice/forms/Buy.h"
#include "backoffice/forms/Gg.h"
#include "backoffice/forms/MasterForms.h"
#include "backoffice/forms/ProdLayer.h"
#include "backoffice/forms/User.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/FormUtil.h"

namespace {

QApplication* app() {
    if (!QCoreApplication::instance()) {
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

class EditorForms : private ApplicationFirst, public backtest::StoreFixture {};

TEST_P(EditorForms, StaffScreenRegistersEditsAndSavesRights) {
    exec(
        "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
        "('1000','1001',3,'40010, ')");
    TfmUser form;
    form.Edit12->setText("k7");
    form.Edit1->setText("박직원");
    form.Edit13->setText("1234");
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
    form.LVClick();
    EXPECT_FALSE(form.LV->isEnabled());
    EXPECT_TRUE(form.Edit13->text().isEmpty());
    EXPECT_EQ(form.cboStaffLevel->currentText(), "3");
    form.Edit1->setText("박팀장");
    form.BitBtn2Click();
    EXPECT_TRUE(form.LV->isEnabled());
    EXPECT_EQ(form.LV->topLevelItem(0)->text(1), "박팀장");
    EXPECT_EQ(scalar("SELECT UserName FROM W_Staff WHERE UserID='k7'").toString(), "박팀장");

    form.SpeedButton1Click(3);
    EXPECT_EQ(form.LV2->topLevelItem(1)->checkState(0), Qt::Checked);  // 40010
    form.SpeedButton11Click();
    EXPECT_EQ(form.LV2->topLevelItem(0)->checkState(0), Qt::Unchecked);
    form.LV2Click(form.LV2->topLevelItem(0));
    form.SpeedButton10Click();
    const QString saved = scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq=3").toString();
    EXPECT_TRUE(saved.startsWith("40040, 40010, 40008, "));
    EXPECT_TRUE(saved.endsWith("40016, "));

    form.LV->setCurrentItem(form.LV->topLevelItem(0));
    form.SpeedButton7Click();
    EXPECT_EQ(form.LV->topLevelItemCount(), 0);
    EXPECT_EQ(scalar("SELECT CanGB FROM W_Staff WHERE UserID='k7'").toString(), "1");
}

TEST_P(EditorForms, LayoutEditorPlacesTheSelectedGoods) {
    exec(
        "INSERT INTO W_HCSOURCE (COMPNO, GMZNO, SOURCECODE, SOURCENAME, SALEAMT, VATGB) "
        "VALUES ('1000','1001','B1','콜라',2000,'과세')");
    TfmProdLayer form;
    ASSERT_EQ(form.LV->topLevelItemCount(), 1);
    form.Shape15MouseDown(form.Shape16);
    EXPECT_EQ(form.layout.fontSample, backoffice::kPresetColors[1]);
    form.SpeedButton2->setChecked(true);
    form.Shape15MouseDown(form.Shape17);
    EXPECT_EQ(form.layout.backSample, backoffice::kPresetColors[2]);
    form.sbG3Click(0);
    form.Edit1->setText("음료");
    form.SpeedButton12Click();
    EXPECT_EQ(form.sbG[0]->text(), "음료");
    form.sbM01Click(2);
    form.LV->setCurrentItem(form.LV->topLevelItem(0));
    form.SpeedButton14Click();
    EXPECT_EQ(form.sbM[1]->text(), "콜라\n2,000");
    EXPECT_EQ(form.sbM[1]->toolTip(), "B1");
    EXPECT_EQ(scalar("SELECT BACKCOLOR FROM W_hMenu WHERE MENUNO=2").toString(), "10223481");
}

TEST_P(EditorForms, GoodsScreenSavesRefusesAndExports) {
    exec(
        "INSERT INTO W_hStockGoo (COMPNO, GMZNO, GubunCode, GubunName) VALUES "
        "('1000','1001','01','식사')");
    TfrmBuy form;
    ASSERT_EQ(form.DBGrid1->topLevelItemCount(), 1);
    ASSERT_EQ(form.ComboBox2->count(), 1);

    form.SpeedButton6Click();
    EXPECT_EQ(form.Edit3->text(), "02");
    form.Edit4->setText("음료");
    form.BitBtn5Click();
    EXPECT_EQ(form.DBGrid1->topLevelItemCount(), 2);
    EXPECT_EQ(form.ComboBox2->count(), 2);

    form.NewGoodsClick();
    form.Edit8->setText("A1");
    form.Edit9->setText("콜라,사이다");
    form.BitBtn9Click();
    EXPECT_EQ(notices().value(0), "특수문자는 입력할 수 없습니다.");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_HCSOURCE").toInt(), 0);
    form.Edit9->setText("콜라");
    form.Edit10->setText("2,000");
    form.ComboBox2->setCurrentIndex(0);
    form.BitBtn9Click();
    EXPECT_EQ(scalar("SELECT SALEAMT FROM W_HCSOURCE WHERE SOURCECODE='A1'").toInt(), 2000);
    EXPECT_EQ(scalar("SELECT GUBUNCODE FROM W_HCSOURCE WHERE SOURCECODE='A1'").toString(), "01");
    EXPECT_TRUE(form.Edit8->text().isEmpty());  // ready for the next item

    form.DBGrid1->setCurrentItem(form.DBGrid1->topLevelItem(0));
    ASSERT_EQ(form.DBGrid2->topLevelItemCount(), 1);
    EXPECT_EQ(form.DBGrid2->topLevelItem(0)->text(2), "2,000");
    notices().clear();
    form.SpeedButton8Click();
    EXPECT_EQ(notices(), QStringList{"상품구분자료와 연결되어 있어서 삭제할 수 없습니다."});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_hStockGoo").toInt(), 2);

    const QString path = m_folder.path("goods.xls");
    ASSERT_TRUE(form.ExportGoods(path));
    EXPECT_TRUE(m_folder.read("goods.xls").startsWith(QByteArray::fromHex("0908")));

    form.DBGrid2->setCurrentItem(form.DBGrid2->topLevelItem(0));
    form.EditGoodsClick();
    EXPECT_EQ(form.BitBtn9->text(), "자료수정");
    EXPECT_EQ(form.ComboBox2->currentText().mid(20), "01");
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("단종"));
    form.BitBtn9Click();
    EXPECT_FALSE(form.pnlStock->isVisible());
    EXPECT_EQ(scalar("SELECT VATGB FROM W_HCSOURCE WHERE SOURCECODE='A1'").toString(), "단종");
}

TEST_P(EditorForms, MemberScreenSearchesAddsEditsAndDeletes) {
    exec(
        "INSERT INTO W_GG (COMPNO, GMZNO, GGNO, CARDNO, GGNAME, VISITCNT, GAYONGPT, NUJUKPT) "
        "VALUES "
        "('1000','1001','0000000000000041','0000000000000041','김철수',1200,1000,2000)");
    TfrmGg form;
    form.show();
    EXPECT_EQ(form.DBGrid1->rowCount(), 0);
    EXPECT_FALSE(form.sb3->isEnabled());
    form.btnSearchClick();
    ASSERT_EQ(form.DBGrid1->rowCount(), 1);
    EXPECT_TRUE(form.sb3->isEnabled());
    EXPECT_EQ(form.lCount->text(), "1");
    EXPECT_EQ(form.lVisits->text(), "1,200");
    EXPECT_EQ(form.lAccum->text(), "2,000");
    EXPECT_TRUE(form.DBGrid1->isColumnHidden(1));

    // A swiped card whose number is not known starts a new member with it.
    form.NewMemberClick();
    form.MaskEdit2->setText(";1234567890123456=2512?");
    form.MaskEdit2Enter();
    EXPECT_EQ(form.MaskEdit1->text(), "90123456");
    EXPECT_EQ(form.MaskEdit2->text(), "");
    form.SpeedButton3Click();
    EXPECT_EQ(form.MaskEdit1->text(), "00000000");
    EXPECT_EQ(form.MaskEdit2->text(), "00000042");
    form.edGgName->setText("홍길동");
    form.MaskEdit3->setText("0503034123456");
    form.ResidentEnter();
    EXPECT_EQ(form.MaskEdit4->text(), "20050303");
    EXPECT_EQ(form.lGender->text(), "여");
    form.edGgTel->setText("010-2222-3333");
    form.TelephoneExit();
    EXPECT_EQ(form.edGgHp->text(), "010-2222-3333");
    form.edGgAddr->setText("중앙로 1");
    form.SaveMember(true);
    EXPECT_FALSE(form.pnlGg1->isVisible());
    EXPECT_EQ(scalar("SELECT BIRTHDAY FROM W_GG WHERE CARDNO='0000000000000042'").toString(),
              "20050303");
    EXPECT_EQ(scalar("SELECT ADDR2 FROM W_GG WHERE CARDNO='0000000000000042'").toString(),
              "중앙로 1");

    form.btnSearchClick();
    ASSERT_EQ(form.DBGrid1->rowCount(), 2);
    form.DBGrid1->setCurrentCell(1, 0);
    form.DBGrid1DblClick();
    EXPECT_TRUE(form.pnlGg1->isVisible());
    EXPECT_EQ(form.edGgAddr->text(), "중앙로 1");
    form.MaskEdit2->setText("000000421");  // 17 characters in all
    notices().clear();
    form.SaveMember(false);
    EXPECT_EQ(notices(), QStringList{"고객코드는 최대 16자리까지 입력가능합니다."});
    form.MaskEdit2->setText("00000042");
    form.edGgName->setText("홍길순");
    form.SaveMember(false);
    EXPECT_EQ(scalar("SELECT GGNAME FROM W_GG WHERE CARDNO='0000000000000042'").toString(),
              "홍길순");
    EXPECT_EQ(form.DBGrid1->currentRow(), 1);

    const QString path = m_folder.path("members.xlsx");
    EXPECT_TRUE(form.ExportMembers(path));
    EXPECT_TRUE(m_folder.read("members.xlsx").startsWith("PK"));

    form.DBGrid1->setCurrentCell(0, 0);
    form.BitBtn4Click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_GG").toInt(), 1);
    EXPECT_EQ(form.DBGrid1->rowCount(), 1);
}

TEST_P(EditorForms, OpenersAreRegistered) {
    RegisterMasterForms();
    EXPECT_TRUE(HasFormOpener("TfmUser"));
    EXPECT_TRUE(HasFormOpener("TfmProdLayer"));
    EXPECT_TRUE(HasFormOpener("TfrmBuy"));
    EXPECT_TRUE(HasFormOpener("TfrmGg"));
}

INSTANTIATE_TEST_SUITE_P(Engines, EditorForms, ::testing::Values(DbEngine::Sqlite),
                         datatest::engineParamName);

TEST(LayoutColours, StoredColoursAreBlueGreenRed) {
    EXPECT_EQ(GuiColorToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(GuiColorToQColor(16755884), QColor(0xAC, 0xAC, 0xFF));
    EXPECT_EQ(QColorToGuiColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    app();
    EXPECT_EQ(GuiColorToQColor(-16777201), QApplication::palette().color(QPalette::Button));
}

}  // namespace
