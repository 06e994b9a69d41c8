// The cheque dialog: the kind buttons fill the amount and kind and move the
// focus; the keypad types into the focused field; the inquiry button shows
// the check text or the processing text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "DataTestSupport.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "payments/forms/CheckCash.h"

namespace {

// The pointer is static, so the application is made on the first call and both tests share it.
// argc and argv are static too, because QApplication refers to them for its whole life.
QApplication* app() {
    static int argc = 1;
    static char name[] = "cheque-form-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return a;
}

// Looks a button up by its "hint" property, not by its place in the keypad. An unknown hint gives
// nullptr and the tests click the result directly, so a hint used here must exist on the form.
ImageButton* key(TfmCheckCash& f, const QString& hint) {
    for (ImageButton* b : f.keypad)
        if (b->property("hint").toString() == hint) return b;
    return nullptr;
}

}  // namespace

TEST(ChequeDialog, KindButtonsFillAmountAndKindAndMoveTheFocus) {
    app();
    datatest::ProgramFolder folder;
    TfmCheckCash f;
    f.show();
    // QApplication::focusWidget() reports a widget of the active window only, so the focus checks
    // need this.
    QApplication::setActiveWindow(&f);
    ASSERT_EQ(f.size(), QSize(600, 546));
    struct Case {
        ImageButton* button;
        const char* amount;
        const char* code;
        QLineEdit* focus;
    };
    // The rows run in order on one form. SpeedButton11 comes after "1,000,000" was filled in, so
    // its empty amount shows that the button clears Edit4.
    const Case cases[] = {
        {f.SpeedButton5, "100,000", "13", f.Edit2}, {f.SpeedButton8, "300,000", "14", f.Edit2},
        {f.SpeedButton9, "500,000", "15", f.Edit2}, {f.SpeedButton10, "1,000,000", "16", f.Edit2},
        {f.SpeedButton11, "", "19", f.Edit4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        f.Edit1->setFocus();
        c.button->click();
        EXPECT_EQ(f.Edit4->text(), c.amount);
        EXPECT_EQ(f.Edit3->text(), c.code);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
    EXPECT_FALSE(f.Edit3->isEnabled());
}

TEST(ChequeDialog, KeypadTypesIntoTheFocusedFieldAndTheInquiryChecksFirst) {
    app();
    datatest::ProgramFolder folder;
    VanGB = 3;
    TfmCheckCash f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.Edit1->setFocus();
    // 1, 2, 3 give "123", BACK drops the 3, and 4 makes it "124".
    for (const char* k : {"1", "2", "3", "BACK", "4"}) key(f, k)->click();
    EXPECT_EQ(f.Edit1->text(), "124");
    key(f, "ENTER")->click();
    EXPECT_EQ(QApplication::focusWidget(), f.Edit2);
    for (const char* k : {"2", "6", "1", "2", "1", "7"}) key(f, k)->click();
    EXPECT_EQ(f.Edit2->text(), "261217");

    f.SpeedButton1->click();
    EXPECT_EQ(f.lMsg->text(), "수표금액를 입력하십시요");
    f.Edit4->setText("250000");
    f.SpeedButton1->click();
    EXPECT_EQ(f.lMsg->text(), "수표권종를 입력하십시요");
    // This button sets the kind but empties the amount, so the amount has to be entered again
    // before the inquiry gets past the checks.
    f.SpeedButton11->click();
    f.Edit4->setText("250000");
    f.SpeedButton1->click();
    // VanGB 3 has no cheque inquiry: the processing text stays.
    EXPECT_EQ(f.lMsg->text(), "수표조회 처리중... 잠시만 기다려주십시요.");
    EXPECT_TRUE(folder.notices.isEmpty());
}
