// The member search dialog offscreen over a demo store: one member closes
// it, several are listed, Enter searches by card, the pad types digits.
#include <gtest/gtest.h>

#include <QApplication>

#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "sale/MemberLookup.h"
#include "sale/forms/GGfind.h"

// GoogleTest finds this by argument-dependent look-up, so it must stand in the global namespace,
// where QString is, and not in the unnamed one below.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// Creates the one QApplication a process may have, and does nothing if it exists. Qt keeps
// references to argc and argv, so they are static and outlive this call.
void app() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "member-form-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Each test gets a new store file with three members: two names begin with 김 and one with 이, so a
// name prefix can give several hits or exactly one.
class MemberForm : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        folder = std::make_unique<datatest::ProgramFolder>();
        DbConfig c;
        c.database = folder->path("store.db");
        ASSERT_TRUE(StoreDb().open(c)) << StoreDb().lastError().toStdString();
        QString error;
        // Creates the tables in the empty database; the inserts below depend on it.
        ASSERT_TRUE(UpgradeSchema(StoreDb(), &error)) << error.toStdString();
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        MakeSiteFilters();
        const char* rows[][4] = {{"M01", "1111222233334444", "김철수", "010-1234-5678"},
                                 {"M02", "01099990001", "김영희", "010-9999-0001"},
                                 {"M03", "", "이영수", "011-222-3333"}};
        for (const auto& r : rows)
            ASSERT_EQ(StoreDb().insert("W_GG", {{"COMPNO", "1000"},
                                                {"GMZNO", "1001"},
                                                {"GGNO", r[0]},
                                                {"CARDNO", r[1]},
                                                {"GGNAME", QString::fromUtf8(r[2])},
                                                {"HPHONE", r[3]}}),
                      1);
    }
    void TearDown() override {
        // The pad reader is global and would otherwise serve the next test. The database is then
        // closed before the folder that holds its file is removed.
        sale::setPadKeypadReader({});
        StoreDb().close();
        folder.reset();
    }
    std::unique_ptr<datatest::ProgramFolder> folder;
};

}  // namespace

TEST_F(MemberForm, OneHitClosesSeveralAreListed) {
    TofmGGfind f;
    f.show();
    EXPECT_EQ(f.ActiveEdit, f.Edit1);  // ggFindOpt unset: the name field
    f.Edit1->setText("김");
    f.BitBtn1Click();
    EXPECT_TRUE(f.Panel1->isVisible());
    ASSERT_EQ(f.LV->topLevelItemCount(), 2);
    // Hits are sorted by name, so 김영희 (M02) comes before 김철수, and item 1 chosen below is M01.
    EXPECT_EQ(f.LV->topLevelItem(0)->text(1), "김영희");
    // With no row selected the button gives a message and leaves the dialog open.
    f.BitBtn4Click();
    EXPECT_EQ(f.lMsg->text(), "선택하십시요.");
    f.LV->setCurrentItem(f.LV->topLevelItem(1));
    f.BitBtn4Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.MemberNo, "M01");

    TofmGGfind one;
    one.show();
    one.Edit1->setText("이");
    one.BitBtn1Click();
    EXPECT_EQ(one.result(), QDialog::Accepted);
    EXPECT_EQ(one.MemberNo, "M03");
}

TEST_F(MemberForm, NothingTypedOrFoundKeepsTheDialog) {
    TofmGGfind f;
    f.show();
    f.BitBtn1Click();
    // No telephone or card number ends in 0000, so this search runs and finds nothing, unlike the
    // first, which has no criterion.
    f.Edit3->setText("0000");
    f.BitBtn1Click();
    EXPECT_EQ(folder->notices,
              QStringList({"검색조건을 입력하십시요.", "검색된 회원이 없습니다."}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.MemberNo.isEmpty());
}

TEST_F(MemberForm, EnterSearchesTheActiveTextAsACardNumber) {
    const struct {
        int field;  // 1..5
        // Text up to and including the first @ is dropped, so the search uses 1111222233334444.
        const char* typed;
        const char* member;
    } cases[] = {{4, "01099990001", "M02"}, {5, "swipe@1111222233334444", "M01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TofmGGfind f;
        f.show();
        QLineEdit* edit =
            QList<QLineEdit*>{f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5}[c.field - 1];
        // Enter works on the active field, so the field must be made active before the key is
        // sent.
        f.Edit1Enter(edit);
        edit->setText(c.typed);
        f.FormKeyDown(Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.MemberNo, c.member);
        // The next look-up starts in the field used last.
        EXPECT_EQ(ReadTerminalInteger("ggFindOpt", 0), c.field);
    }
}

// Pad keys edit the active field alone: 010, then 1 gives 0101, BACK gives 010, and 0 gives 0100.
TEST_F(MemberForm, KeypadAndPadWriteTheActiveField) {
    TofmGGfind f;
    f.show();
    f.Edit1Enter(f.Edit4);
    f.prefixButtons[0]->click();  // "010"
    f.keypad[6]->click();         // "1"
    f.keypad[10]->click();        // BACK
    f.keypad[9]->click();         // "0"
    EXPECT_EQ(f.Edit4->text(), "0100");
    f.keypad[11]->click();  // CLEAR
    EXPECT_TRUE(f.Edit4->text().isEmpty());

    sale::setPadKeypadReader([] {
        sale::PadKeypadResult r;
        r.ran = true;
        // A negative code means that the pad ran but gave no text: its message is shown and the
        // dialog stays open.
        r.code = -9;
        r.message = "서명 취소";
        return r;
    });
    f.BitBtn7Click();
    EXPECT_EQ(folder->notices, QStringList({"서명 취소"}));
    EXPECT_TRUE(f.isVisible());
    // Digits from the pad while the name field is active search names.
    sale::setPadKeypadReader([] {
        sale::PadKeypadResult r;
        r.ran = true;
        r.text = "이";
        return r;
    });
    f.Edit1Enter(f.Edit1);
    // Text from the pad is put in the active field and searched at once; as 이 fits one member, M03
    // is taken without another key.
    f.BitBtn7Click();
    EXPECT_EQ(f.Edit1->text(), "이");
    EXPECT_EQ(f.MemberNo, "M03");
}
