/*
 * The cash-receipt dialog as a view of payments::CashState. Its handlers keep to one round: pull()
 * copies the widgets into st, a payments function works on st, and push() writes the result back.
 * Without the pull the function would see old input, and without the push the screen would lag
 * behind. Issue and cancel then close the dialog if st.modalResult was set. The on-screen keypad
 * sends key events to the focused field, and the card router reaches Edit1 through the small
 * overrides at the end.
 */
#include "payments/forms/CashRecp3.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "core/forms/FormUtil.h"
#include "core/forms/TestMark.h"
#include "core/session/Globals.h"

TfmCashRecp3* fmCashRecp3 = nullptr;

namespace {

// With toggle the button is checkable, which it must be for a QButtonGroup to keep one of its
// buttons pressed.
ImageButton* button(QWidget* parent, const QString& caption, int x, int y, int w, int h,
                    bool toggle = false) {
    auto* b = PlaceButton(parent, caption, x, y, w, h);
    b->setCheckable(toggle);
    return b;
}

}  // namespace

TfmCashRecp3::TfmCashRecp3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCashRecp3"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(800, 600);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    Image1 = PlaceLabel(this, QString(), 0, 0, 800, 600);
    Image1->setScaledContents(true);
    if (QFile::exists(AppPath + QStringLiteral("image/PG41S.jpg")))
        Image1->setPixmap(LoadPicture(QStringLiteral("PG41S.jpg")));

    // The terminal number stands on the second line of lCardName, in line
    // with the fields below and named like them.
    lCardName = PlaceLabel(this, QStringLiteral("\n") + CashTermNO, 150, 10, 400, 50);
    PlaceLabel(this, QStringLiteral("단말기번호"), 20, 34, 120, 22);
    PlaceLabel(this, QStringLiteral("인식번호"), 20, 80, 120, 36);
    Edit1 = PlaceEdit(this, 150, 80, 400, 36, 30);
    Edit1->setInputMethodHints(Qt::ImhLatinOnly);
    PlaceLabel(this, QStringLiteral("금    액"), 20, 124, 120, 36);
    Edit2 = PlaceEdit(this, 150, 124, 200, 36, 0);
    Edit2->setAlignment(Qt::AlignRight);
    PlaceLabel(this, QStringLiteral("승인번호"), 20, 168, 120, 36);
    Edit3 = PlaceEdit(this, 150, 168, 200, 36, 10);
    PlaceLabel(this, QStringLiteral("승인일자"), 20, 212, 120, 36);
    Edit4 = PlaceEdit(this, 150, 212, 200, 36, 8);
    // Lies above the visible area but can still hold the focus; Enter in it leads to Edit2.
    Edit5 = PlaceEdit(this, 150, -100, 10, 10, 0);

    speedbutton10 = button(this, QStringLiteral("카드번호"), 20, 270, 120, 50, true);
    speedbutton11 = button(this, QStringLiteral("주민번호"), 145, 270, 120, 50, true);
    speedbutton12 = button(this, QStringLiteral("사업자번호"), 270, 270, 120, 50, true);
    speedbutton13 = button(this, QStringLiteral("전화번호"), 395, 270, 120, 50, true);
    // A QButtonGroup is exclusive by default, so one kind is checked at a time. pull() relies on
    // this when it turns the buttons into a number.
    auto* kinds = new QButtonGroup(this);
    for (auto* b : {speedbutton10, speedbutton11, speedbutton12, speedbutton13})
        kinds->addButton(b);
    speedbutton13->setChecked(true);
    RbButton1 = button(this, QStringLiteral("소비자소득"), 20, 330, 180, 50, true);
    RbButton2 = button(this, QStringLiteral("사업자지출"), 205, 330, 180, 50, true);
    auto* purposes = new QButtonGroup(this);
    purposes->addButton(RbButton1);
    purposes->addButton(RbButton2);
    RbButton1->setChecked(true);

    // Covers the kind and purpose buttons when shown. It is created after them and so lies on top,
    // which puts the cancel reasons in their place.
    Panel3 = new QWidget(this);
    Panel3->setGeometry(20, 270, 500, 110);
    Panel3->setAutoFillBackground(true);
    RbButton5 = button(Panel3, QStringLiteral("거래취소"), 0, 0, 160, 50, true);
    RbButton4 = button(Panel3, QStringLiteral("오류발급"), 165, 0, 160, 50, true);
    RbButton3 = button(Panel3, QStringLiteral("기   타"), 330, 0, 160, 50, true);
    auto* reasons = new QButtonGroup(this);
    // The ids 1, 2 and 3 are the same numbers that pull() stores in st.cancelReason for these
    // buttons.
    reasons->addButton(RbButton5, 1);
    reasons->addButton(RbButton4, 2);
    reasons->addButton(RbButton3, 3);
    RbButton5->setChecked(true);
    Panel3->hide();
    // After a choice the cursor returns to the number field, ready for typing; a disabled Edit1 is
    // left alone.
    for (auto* b : {speedbutton10, speedbutton11, speedbutton12, speedbutton13, RbButton1,
                    RbButton2, RbButton3, RbButton4, RbButton5})
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (Edit1->isEnabled()) Edit1->setFocus();
        });

    SpeedButton1 = button(this, QStringLiteral("영수증발행"), 560, 80, 220, 60);
    SpeedButton5 = button(this, QStringLiteral("자진발급"), 560, 150, 220, 60);
    SpeedButton7 = button(this, QStringLiteral("발행취소"), 560, 220, 220, 60);
    SpeedButton6 = button(this, QStringLiteral("닫기"), 560, 290, 220, 60);
    // Panel1 lies over the two issue buttons and Panel2 over the cancel button. Showing one hides
    // the buttons beneath it and keeps them from being pressed, so they must be created after
    // those buttons.
    Panel1 = new QWidget(this);
    Panel1->setGeometry(555, 75, 230, 140);
    Panel1->setAutoFillBackground(true);
    Panel1->hide();
    Panel2 = new QWidget(this);
    Panel2->setGeometry(555, 215, 230, 70);
    Panel2->setAutoFillBackground(true);
    Panel2->hide();

    const QStringList hints = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "BACK", "ENTER"};
    for (int i = 0; i < hints.size(); ++i) {
        // Three keys to a row: for "5", i is 4, so it stands in column 1 of row 1, at x 540 + 82 =
        // 622 and y 370 + 46 = 416.
        auto* k = button(this, hints[i], 540 + (i % 3) * 82, 370 + (i / 3) * 46, 78, 42);
        k->setToolTip(hints[i]);
        // The hint is copied into the lambda, since the list is gone when the constructor returns.
        connect(k, &QAbstractButton::clicked, this, [this, h = hints[i]] { SpeedButton2Click(h); });
    }
    lRegNo = PlaceLabel(this, QString(), 20, 400, 500, 30);
    lReg = PlaceLabel(this, QString(), 20, 440, 500, 30);
    lMsg = PlaceLabel(this, st.lMsg, 20, 560, 760, 30);
    // Starts at y 600, just below the 600-pixel dialog, so it is not seen on screen.
    LV2 = new QTreeWidget(this);
    LV2->setGeometry(20, 600, 760, 100);  // drawn from st.receipts; holds nothing of its own
    QStringList heads{"SEQ", "승인번호", "결제금액 ", "구분", "카드번호", "거래일자"};
    // Six named heads and six blank ones make twelve columns.
    for (int i = 5; i < 11; ++i) heads << QString();
    LV2->setHeaderLabels(heads);

    // Both issue buttons run the same handler; the flag alone marks a self-issued receipt.
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(false); });
    connect(SpeedButton5, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(true); });
    connect(SpeedButton7, &QAbstractButton::clicked, this, &TfmCashRecp3::SpeedButton7Click);
    // A card number is not shown on screen; the other numbers are.
    connect(speedbutton10, &QAbstractButton::toggled, this,
            [this](bool on) { Edit1->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); });
    connect(SpeedButton6, &QAbstractButton::clicked, this, [this] { done(payments::mrCancel); });
    connect(LV2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { LV2Click(LV2->indexOfTopLevelItem(item)); });
    Edit1->installEventFilter(this);
    Edit5->installEventFilter(this);
    installEventFilter(this);
}

TfmCashRecp3::~TfmCashRecp3() {
    if (TheCardRouter().activeForm() == this) TheCardRouter().setActiveForm(nullptr);
    if (fmCashRecp3 == this) fmCashRecp3 = nullptr;
}

// FormShow settles st and the widgets before the router can deliver a card to the dialog.
void TfmCashRecp3::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
    TheCardRouter().setActiveForm(this);
    MarkTestMode(this);
}

// Enter is handled for Edit1 and Edit5 only. F1 pressed in a field arrives here for the dialog,
// because a line edit ignores it and Qt passes ignored keys on to the parent. Returning true ends
// the event.
bool TfmCashRecp3::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == this && key == Qt::Key_F1) {
            FormKeyDown(key);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == Edit1) {
                Edit1KeyDown();
                return true;
            }
            if (o == Edit5) {
                Edit2->setFocus();
                return true;
            }
        }
    } else if (o == Edit1 && e->type() == QEvent::FocusIn && speedbutton10->isChecked()) {
        Edit1->clear();  // ready for the next card
    }
    return QDialog::eventFilter(o, e);
}

// Takes the input from the widgets into st. It must run before each payments call, and also before
// push(), which would otherwise overwrite what was typed.
void TfmCashRecp3::pull() {
    st.Edit1 = Edit1->text();
    st.Edit2 = Edit2->text();
    st.Edit3 = Edit3->text();
    st.Edit4 = Edit4->text();
    // The numbers 10 to 13 follow the button names; 13 also stands when none of the first three is
    // checked.
    st.idKind = speedbutton10->isChecked()   ? 10
                : speedbutton11->isChecked() ? 11
                : speedbutton12->isChecked() ? 12
                                             : 13;
    st.purpose = RbButton2->isChecked() ? 2 : 1;
    // Reason 1 is the fallback, matching RbButton5, which starts checked.
    st.cancelReason = RbButton4->isChecked() ? 2 : RbButton3->isChecked() ? 3 : 1;
    st.lMsg = lMsg->text();
    // An original approval number or date already in st is kept; only an empty one is filled from
    // the field.
    st.OrgApprNo = st.OrgApprNo.isEmpty() ? Edit3->text() : st.OrgApprNo;
    st.OrgApprDate = st.OrgApprDate.isEmpty() ? Edit4->text() : st.OrgApprDate;
}

// The counterpart of pull(), which also sets what the user cannot enter: read-only flags, panels
// and texts. Checking a button releases the others of its group, and a change of speedbutton10
// switches the echo mode of Edit1 through its toggled signal.
void TfmCashRecp3::push() {
    Edit1->setText(st.Edit1);
    Edit2->setText(st.Edit2);
    Edit3->setText(st.Edit3);
    Edit4->setText(st.Edit4);
    Edit1->setReadOnly(st.edit1ReadOnly);
    if (!st.keptNumber.isEmpty()) Edit1->setEnabled(true);  // the number is asked again
    Edit2->setReadOnly(st.edit2ReadOnly);
    (st.idKind == 10   ? speedbutton10
     : st.idKind == 11 ? speedbutton11
     : st.idKind == 12 ? speedbutton12
                       : speedbutton13)
        ->setChecked(true);
    (st.purpose == 2 ? RbButton2 : RbButton1)->setChecked(true);
    Panel1->setVisible(st.panel1);
    Panel2->setVisible(st.panel2);
    Panel3->setVisible(st.panel3);
    lMsg->setText(st.lMsg);
    lRegNo->setText(st.lRegNo);
    lReg->setText(st.lReg);
    // The list is rebuilt each time. clear() deletes the old items, so no item pointer may be kept
    // across a push().
    LV2->clear();
    for (const sale::CashReceipt& r : st.receipts) {
        // Column 0 is the sequence number; the texts of CashReceiptListTexts follow from column 1.
        QStringList cols{QString::number(r.seq)};
        cols << payments::CashReceiptListTexts(r);
        LV2->addTopLevelItem(new QTreeWidgetItem(cols));
    }
    // A row of -1 or one past the end selects nothing. Setting the current item emits no
    // itemClicked, so LV2Click is not entered again.
    if (st.selectedRow >= 0 && st.selectedRow < LV2->topLevelItemCount())
        LV2->setCurrentItem(LV2->topLevelItem(st.selectedRow));
}

// Runs at every show. pull() comes first, so an opener must put initial texts into the widgets;
// values written to st.Edit1 to st.Edit4 would be overwritten here.
void TfmCashRecp3::FormShow() {
    pull();
    payments::CashFormShow(st);
    push();
}

void TfmCashRecp3::SpeedButton1Click(bool selfIssue) {
    pull();
    payments::CashIssue(st, selfIssue);
    push();
    // mrNone keeps the dialog open with its message. The check follows push(), so the widgets are
    // up to date when the opener regains control.
    if (st.modalResult != payments::mrNone) done(st.modalResult);
}

// Same round as an issue; the pull has just set the cancel reason and filled in a missing original
// number or date.
void TfmCashRecp3::SpeedButton7Click() {
    pull();
    payments::CashCancel(st);
    push();
    if (st.modalResult != payments::mrNone) done(st.modalResult);
}

// Runs on Enter in Edit1 and puts the result of CleanCustomerNumber back into the field; the
// dialog stays open.
void TfmCashRecp3::Edit1KeyDown() {
    pull();
    payments::CleanCustomerNumber(st);
    push();
}

// Works with the row number rather than the clicked item, because push() deletes that item.
void TfmCashRecp3::LV2Click(int row) {
    pull();
    st.selectedRow = row;
    payments::CashRowSelected(st);
    push();
}

void TfmCashRecp3::FormKeyDown(int key) {
    if (key != Qt::Key_F1) return;
    // Each F1 switches between the two pictures: the first press loads e_PG41S.JPG, the next
    // PG41S.JPG. The prefix changes even if the picture cannot be loaded.
    ImagePrefix = ImagePrefix.isEmpty() ? QStringLiteral("e_") : QString();
    const QPixmap p = LoadPicture(ImagePrefix + QStringLiteral("PG41S.JPG"));
    if (!p.isNull()) Image1->setPixmap(p);  // a missing picture keeps the old one
}

// ENTER moves the focus on and sends no key event, so the Enter handling of eventFilter is not
// run. The other keys become a press and a release for the focused widget, so the field's own
// length limit and read-only state still apply.
void TfmCashRecp3::SpeedButton2Click(const QString& hint) {
    QWidget* target = QApplication::focusWidget();
    if (hint == QStringLiteral("ENTER")) {
        focusNextChild();
        return;
    }
    if (!target) return;
    const bool back = hint == QStringLiteral("BACK");
    // The digit keys are consecutive in Qt, so "7" gives Key_0 + 7 = Key_7.
    const int key = back ? Qt::Key_Backspace : Qt::Key_0 + hint.toInt();
    QKeyEvent press(QEvent::KeyPress, key, back ? Qt::NoModifier : Qt::KeypadModifier,
                    back ? QString() : hint);
    QKeyEvent release(QEvent::KeyRelease, key, back ? Qt::NoModifier : Qt::KeypadModifier,
                      back ? QString() : hint);
    // sendEvent delivers at once and does not take ownership, so events on the stack are enough.
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

QString TfmCashRecp3::edit1() const {
    return Edit1->text();
}
void TfmCashRecp3::setEdit1(const QString& text) {
    Edit1->setText(text);
}
// setChecked emits toggled but not clicked: Edit1 switches to password echo while the focus stays
// where it is.
void TfmCashRecp3::pressCardNumberButton() {
    speedbutton10->setChecked(true);
}
void TfmCashRecp3::focusEdit2() {
    Edit2->setFocus();
}
// Only the label is cleared here; st.lMsg follows at the next pull().
void TfmCashRecp3::clearMessage() {
    lMsg->clear();
}
