/*
 * Runs card approval as a modal screen: it builds the controls, turns key presses, clicks and
 * routed swipes into handler calls, and leaves the payment logic to functions in payments that
 * work on st. A handler that runs such a flow calls pull() to copy the controls into st, then the
 * flow, then push() to show the outcome, and finish() where the flow may end the dialog. m_inFlow
 * keeps the guarded handlers from starting inside one another. The event filter records the
 * focused field in InputEdit, which is where the on-screen keypad types.
 */
#include "payments/forms/Credit2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTreeWidget>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/forms/FormUtil.h"
#include "core/forms/TestMark.h"
#include "core/session/Globals.h"
#include "payments/CardApproval.h"
#include "payments/Links.h"
#include "payments/Loyalty.h"
#include "payments/VanRecord.h"

TfmCredit2* fmCredit2 = nullptr;

namespace {

ImageButton* button(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
    auto* b = new ImageButton(caption, parent);
    b->setGeometry(x, y, w, h);
    return b;
}

// Items are added in the order of rows, so an item's top-level index is also its index in rows;
// the selection handler relies on that when it passes the index on.
void fillList(QTreeWidget* list, const QList<payments::ListRow>& rows) {
    list->clear();
    for (const payments::ListRow& r : rows) {
        QStringList cols{r.caption};
        cols << r.sub;
        list->addTopLevelItem(new QTreeWidgetItem(cols));
    }
}

}  // namespace

TfmCredit2::TfmCredit2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCredit2"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(640, 480);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    auto* background = PlaceLabel(this, QString(), 0, 0, 640, 480);
    background->setPixmap(LoadPicture(QStringLiteral("PG30S.jpg")));
    background->setScaledContents(true);

    PlaceLabel(this, QStringLiteral("카드번호"), 20, 20, 100, 30);
    Edit1 = PlaceEdit(this, 130, 20, 300, 30, 38);
    // The card field holds the track: the screen shows only the masked line.
    Edit1->setEchoMode(QLineEdit::Password);
    Label1 = PlaceLabel(this, QString(), 130, 54, 400, 24);
    PlaceLabel(this, QStringLiteral("결제금액"), 20, 84, 100, 30);
    Edit2 = PlaceEdit(this, 130, 84, 180, 30, 10);
    Edit2->setAlignment(Qt::AlignRight);
    PlaceLabel(this, QStringLiteral("할부개월"), 20, 120, 100, 30);
    Edit5 = PlaceEdit(this, 130, 120, 60, 30, 2);
    Edit5->setText(QStringLiteral("00"));
    MonthButton = button(this, QStringLiteral("할부개월선택"), 200, 120, 130, 30);
    Edit3 = PlaceEdit(this, -200, -200, 10, 10, 0);  // the reader's third track lands here
    Label4 = PlaceLabel(this, QString(), 340, 84, 80, 30);
    lMsg = PlaceLabel(this, st.lMsg, 20, 430, 600, 30);

    BitBtn1 = button(this, QStringLiteral("승인"), 450, 20, 170, 60);
    BitBtn5 = button(this, QStringLiteral("쿠폰조회"), 450, 90, 170, 40);
    BitBtn5->hide();
    SpeedButton1 = button(this, QStringLiteral("수동"), 450, 140, 80, 40);
    SpeedButton6 = button(this, QStringLiteral("닫기"), 540, 140, 80, 40);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setGeometry(340, 120, 24, 30);
    Image5 = PlaceLabel(this, QString(), 364, 120, 30, 30);
    Label9 = PlaceLabel(this, QStringLiteral("은련"), 396, 120, 50, 30);

    // Keypad: twelve buttons named by their hint.
    const QStringList hints = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "CLEAR", "0", "BACK"};
    // Three to a row: i = 11 (BACK) is column 2, row 3, so x = 20 + 140 = 160 and y = 160 + 150 =
    // 310. The same string is caption and key name, so a new caption here also changes what
    // KeypadClick receives.
    for (int i = 0; i < hints.size(); ++i) {
        auto* k = button(this, hints[i], 20 + (i % 3) * 70, 160 + (i / 3) * 50, 66, 46);
        k->setToolTip(hints[i]);
        // A key that took the focus would make the field lose it, and coming back to Edit1 clears
        // the card number.
        k->setFocusPolicy(Qt::NoFocus);
        connect(k, &QAbstractButton::clicked, this, [this, h = hints[i]] { KeypadClick(h); });
    }

    Panel1 = new QWidget(this);
    Panel1->setGeometry(240, 190, 380, 230);
    Panel1->setAutoFillBackground(true);
    PlaceLabel(Panel1, QStringLiteral("카드사"), 10, 10, 90, 28);
    Edit4 = PlaceEdit(Panel1, 100, 10, 160, 28, 20);
    PlaceLabel(Panel1, QStringLiteral("매입사"), 10, 44, 90, 28);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setGeometry(100, 44, 160, 28);
    ComboBox1->addItems({"01KB국민", "02큐지카드", "03삼성카드", "04현대카드", "05외환카드",
                         "06신한카드", "07롯데카드", "08NH카드"});
    PlaceLabel(Panel1, QStringLiteral("승인번호"), 10, 78, 90, 28);
    Edit6 = PlaceEdit(Panel1, 100, 78, 160, 28, 12);
    PlaceLabel(Panel1, QStringLiteral("거래일자"), 10, 112, 90, 28);
    Edit7 = PlaceEdit(Panel1, 100, 112, 160, 28, 8);
    SpeedButton5 = button(Panel1, QStringLiteral("수동승인"), 10, 160, 170, 50);
    SpeedButton7 = button(Panel1, QStringLiteral("카드반품"), 190, 160, 170, 50);
    Panel1->hide();

    // Siblings created later lie on top, so this panel covers the keypad and Panel1 where they
    // overlap, and Panel3 in turn covers this one. Reordering the blocks changes which panel can
    // be pressed.
    Panel2 = new QWidget(this);
    Panel2->setGeometry(200, 150, 300, 140);
    Panel2->setAutoFillBackground(true);
    const QStringList months = {"00", "02", "03", "04", "05", "06", "07",
                                "09", "10", "11", "12", "18", "24", "36"};
    // Five to a row: "18" is i = 11, column 1, row 2, so x = 5 + 58 = 63 and y = 5 + 88 = 93. A
    // pick fills Edit5 and closes the panel; it does not start the approval.
    for (int i = 0; i < months.size(); ++i) {
        auto* m = button(Panel2, months[i], 5 + (i % 5) * 58, 5 + (i / 5) * 44, 54, 40);
        connect(m, &QAbstractButton::clicked, this, [this, v = months[i]] {
            Edit5->setText(v);
            Panel2->hide();
        });
    }
    Panel2->hide();

    Panel3 = new QWidget(this);
    Panel3->setGeometry(20, 83, 600, 330);
    Panel3->setAutoFillBackground(true);
    LV = new QTreeWidget(Panel3);
    LV->setGeometry(5, 5, 590, 250);
    LV->setHeaderLabels({"쿠폰번호", "코드", "쿠폰명", "유효기간", "한도금액"});
    LV->setRootIsDecorated(false);
    auto* use = button(Panel3, QStringLiteral("쿠폰사용승인"), 5, 265, 190, 55);
    auto* noUse = button(Panel3, QStringLiteral("미사용승인"), 205, 265, 190, 55);
    auto* close3 = button(Panel3, QStringLiteral("닫  기"), 405, 265, 190, 55);
    Panel3->hide();
    // Placed at -300, outside the visible area: pull() and push() carry these values to and from
    // st just as they do for controls on screen.
    edCNO = PlaceEdit(this, -300, -300, 10, 10, 10);
    edRate = PlaceEdit(this, -300, -300, 10, 10, 0);
    Edit8 = PlaceEdit(this, -300, -300, 10, 10, 0);
    rb1 = new QRadioButton(this);
    rb2 = new QRadioButton(this);
    rb3 = new QRadioButton(this);
    for (QRadioButton* rb : {rb1, rb2, rb3}) rb->setGeometry(-300, -300, 10, 10);

    LV2 = new QTreeWidget(this);
    LV2->setGeometry(20, 480, 600, 100);  // drawn from st.approvals; holds nothing of its own
    QStringList heads{"구분", "승인번호", "결제금액 ", "매입사 ", "카드번호", "거래일자"};
    // Six named heads plus eleven blank ones (i = 5 to 15) make 17 columns.
    for (int i = 5; i < 16; ++i) heads << QString();
    LV2->setHeaderLabels(heads);

    connect(BitBtn1, &QAbstractButton::clicked, this, &TfmCredit2::BitBtn1Click);
    connect(BitBtn5, &QAbstractButton::clicked, this, &TfmCredit2::BitBtn5Click);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TfmCredit2::SpeedButton1Click);
    connect(SpeedButton5, &QAbstractButton::clicked, this, &TfmCredit2::SpeedButton5Click);
    connect(SpeedButton7, &QAbstractButton::clicked, this, &TfmCredit2::SpeedButton7Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TfmCredit2::SpeedButton6Click);
    connect(MonthButton, &QAbstractButton::clicked, this,
            [this] { Panel2->setVisible(!Panel2->isVisible()); });
    Image5->installEventFilter(this);
    // The current item is null when the list loses its last selection, for instance on clearing,
    // so only a real row is passed on.
    connect(LV, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) LVSelectItem(LV->indexOfTopLevelItem(item));
    });
    connect(use, &QAbstractButton::clicked, this, [this] {
        pull();
        payments::CouponApprove(st, true);
        push();
        finish();
    });
    connect(noUse, &QAbstractButton::clicked, this, [this] {
        pull();
        payments::CouponApprove(st, false);
        push();
        finish();
    });
    // Leaves the dialog open: there is no finish(), and push() sets the panel's visibility from
    // what CouponClose left in st.
    connect(close3, &QAbstractButton::clicked, this, [this] {
        pull();
        payments::CouponClose(st);
        push();
    });
    // Only these six fields get the Enter handling and can become InputEdit; the off-screen fields
    // stay outside both.
    for (QLineEdit* e : {Edit1, Edit2, Edit4, Edit5, Edit6, Edit7}) e->installEventFilter(this);

    // With a signature pad in use, a bitmap left on disk from before is removed, so this dialog
    // starts without one.
    if (SignPadUse) QFile::remove(AppPath + QString::fromLatin1(payments::kSignBitmap));
}

// Both pointers are compared first, so destroying this form does not unregister another one that
// has since taken its place.
TfmCredit2::~TfmCredit2() {
    if (TheCardRouter().activeForm() == this) TheCardRouter().setActiveForm(nullptr);
    if (fmCredit2 == this) fmCredit2 = nullptr;
}

// Runs on each show, so the option-dependent controls follow the current settings. From here on
// the router delivers swipes to this form; it is withdrawn in the destructor, not on hiding.
// Focusing Edit1 brings up the prompt to read a card, through the event filter.
void TfmCredit2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    st.ReplyShopNo.clear();
    BitBtn5->setVisible(QZ && QZCOUPON);
    Image5->setVisible(CHINESSCARD);
    Label9->setVisible(CHINESSCARD);
    CheckBox1->setVisible(CHINESSCARD);
    TheCardRouter().setActiveForm(this);
    Edit1->setFocus();
    MarkTestMode(this);
}

bool TfmCredit2::eventFilter(QObject* o, QEvent* e) {
    if (o == Image5 && e->type() == QEvent::MouseButtonPress) {
        CheckBox1->toggle();
        return true;
    }
    auto* ed = qobject_cast<QLineEdit*>(o);
    if (!ed) return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn) {
        InputEdit = ed;
        if (ed == Edit2 || ed == Edit5) {
            // The amount is edited as bare digits: this undoes the commas and the left padding
            // added on leaving Edit2. Selecting all lets the first typed digit replace the old
            // value.
            ed->setText(RemoveComma(ed->text()).trimmed());
            ed->selectAll();
        } else if (ed == Edit1) {
            // Entering the card field starts a new read: the old track, its masked line and the
            // hint in st go together, so a second swipe is not appended to the first.
            Label1->clear();
            st.trackHint.clear();
            lMsg->setText(QStringLiteral("카드를 읽혀주십시요."));
            Edit1->clear();
        }
    } else if (e->type() == QEvent::FocusOut && ed == Edit2) {
        // Converting to an integer drops any fraction. The formatted text is padded on the left to
        // ten characters, so a six-character amount gets four spaces.
        Edit2->setText(
            formatMoney(static_cast<std::int64_t>(MoneyToFloat(Edit2->text()))).rightJustified(10));
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (ed == Edit1) {
                Edit1KeyDown();
            } else if (ed == Edit5) {
                Edit5KeyDown();
            } else {
                focusNextChild();
            }
            // Enter is consumed here; passed on, it could also reach the dialog's own
            // default-button handling.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Must run before a flow, which sees only st: anything typed since the last pull() is unknown to
// it until then.
void TfmCredit2::pull() {
    st.Edit1 = Edit1->text();
    st.Edit2 = Edit2->text();
    st.Edit5 = Edit5->text();
    st.Edit4 = Edit4->text();
    st.Edit6 = Edit6->text();
    st.Edit7 = Edit7->text();
    st.ComboBox1 = ComboBox1->currentText();
    st.unionPay = CheckBox1->isChecked();
    st.edCNO = edCNO->text();
    st.edRate = edRate->text();
    st.Edit8 = Edit8->text();
    st.lMsg = lMsg->text();
    st.approveEnabled = BitBtn1->isEnabled();
    // 1, 2 or 3 for the checked button, 0 when none is checked; push() maps the number back.
    st.couponKindButton = rb1->isChecked() ? 1 : rb2->isChecked() ? 2 : rb3->isChecked() ? 3 : 0;
}

// Does not write back Edit2, Edit4, Edit6, Edit7, ComboBox1 or CheckBox1. For those the control is
// the master, and the next pull() overwrites whatever st holds.
void TfmCredit2::push() {
    Edit1->setText(st.Edit1);
    Edit5->setText(st.Edit5);
    Label1->setText(st.Label1);
    Label1->setToolTip(QString());  // the track never shows on screen
    Label4->setText(st.Label4);
    lMsg->setText(st.lMsg);
    BitBtn1->setEnabled(st.approveEnabled);
    edCNO->setText(st.edCNO);
    edRate->setText(st.edRate);
    Edit8->setText(st.Edit8);
    rb1->setChecked(st.couponKindButton == 1);
    rb2->setChecked(st.couponKindButton == 2);
    rb3->setChecked(st.couponKindButton == 3);
    Panel3->setVisible(st.couponPanelVisible);
    // Refilled after every inquiry (the same count may bring other coupons),
    // otherwise left alone so the cashier's choice stays selected.
    if (LV->topLevelItemCount() != st.couponRows.size() ||
        m_shownCouponInquiry != st.couponInquiries) {
        // Clearing and refilling can move the current item, and that signal would call
        // LVSelectItem from inside push().
        QSignalBlocker block(LV);
        fillList(LV, st.couponRows);
        m_shownCouponInquiry = st.couponInquiries;
    }
    LV2->clear();
    for (const sale::CardApproval& a : st.approvals) {
        QStringList cols{QStringLiteral("신용카드")};
        cols << payments::ApprovalListTexts(a);
        LV2->addTopLevelItem(new QTreeWidgetItem(cols));
    }
}

// Called after push(), so the controls already show the final state. With mrNone the dialog stays
// open for another try.
void TfmCredit2::finish() {
    if (st.modalResult != payments::mrNone) done(st.modalResult);
}

// Reached by Enter in the card field and by pressEnter() for a routed swipe. A call that arrives
// while a flow is running is dropped, not queued.
void TfmCredit2::Edit1KeyDown() {
    if (m_inFlow) return;
    // Restores the flag on every way out of the function, an exception included.
    const QScopedValueRollback<bool> inFlow(m_inFlow, true);
    pull();
    const payments::ReadFocus focus = payments::CardRead(st, Edit2->isEnabled());
    push();
    // Focus moves only after push(): gaining focus clears Edit1 and sets the prompt, and a later
    // push() would put the old text and message back.
    switch (focus) {
        case payments::ReadFocus::Edit1:
            Edit1->setFocus();
            break;
        case payments::ReadFocus::Edit2:
            Edit2->setFocus();
            break;
        case payments::ReadFocus::Edit3:
            Edit3->setFocus();
            break;
        case payments::ReadFocus::Edit5:
            Edit5->setFocus();
            break;
        case payments::ReadFocus::None:
            break;
    }
}

// Enter in the instalment field starts the approval directly, with the months just typed picked up
// by pull().
void TfmCredit2::Edit5KeyDown() {
    if (m_inFlow) return;
    const QScopedValueRollback<bool> inFlow(m_inFlow, true);
    pull();
    payments::RunApproval(st);
    push();
    finish();
}

void TfmCredit2::BitBtn1Click() {
    if (m_inFlow) return;
    const QScopedValueRollback<bool> inFlow(m_inFlow, true);
    pull();
    payments::ApproveButton(st);
    push();
    finish();
}

// No finish(): an inquiry only updates the controls and may open the coupon panel, leaving the
// approval still to be made.
void TfmCredit2::BitBtn5Click() {
    if (m_inFlow) return;
    const QScopedValueRollback<bool> inFlow(m_inFlow, true);
    pull();
    payments::CouponInquiry(st);
    push();
}

// row indexes st.couponRows, because the list was filled in that order. A selection made while a
// flow runs is ignored by the flow.
void TfmCredit2::LVSelectItem(int row) {
    if (m_inFlow) return;
    const QScopedValueRollback<bool> inFlow(m_inFlow, true);
    pull();
    payments::LVSelectItem(st, row);
    push();
}

void TfmCredit2::SpeedButton1Click() {
    Panel1->setVisible(!Panel1->isVisible());
    // Each opening of the panel resets the transaction date to today, replacing a date typed
    // earlier.
    if (Panel1->isVisible())
        Edit7->setText(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}

void TfmCredit2::SpeedButton5Click() {
    if (m_inFlow) return;
    const QScopedValueRollback<bool> inFlow(m_inFlow, true);
    pull();
    // The flag is the only difference between the two manual buttons: false approves, true
    // returns.
    payments::ManualApproval(st, false);
    push();
    finish();
}

void TfmCredit2::SpeedButton7Click() {
    if (m_inFlow) return;
    const QScopedValueRollback<bool> inFlow(m_inFlow, true);
    pull();
    payments::ManualApproval(st, true);
    push();
    finish();
}

// Ends the dialog directly, without pull() or push(); st.modalResult is not set, so the cancel is
// seen in the dialog's own result.
void TfmCredit2::SpeedButton6Click() {
    WriteErrLog(QStringLiteral("VAN-닫기버튼"));
    done(payments::mrCancel);
}

void TfmCredit2::KeypadClick(const QString& hint) {
    // No filtered field has had the focus yet, so there is nowhere to type.
    if (!InputEdit) return;
    if (hint == QStringLiteral("CLEAR")) {
        InputEdit->clear();
        return;
    }
    // Digit key codes are consecutive, so "7" becomes Key_0 + 7 = Key_7. BACK is recognised by its
    // key code and carries no text.
    const int key = hint == QStringLiteral("BACK") ? Qt::Key_Backspace : Qt::Key_0 + hint.toInt();
    const QString text = hint == QStringLiteral("BACK") ? QString() : hint;
    const Qt::KeyboardModifiers mods =
        hint == QStringLiteral("BACK") ? Qt::NoModifier : Qt::KeypadModifier;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    // Sending real key events makes the field treat a touch like typing: it inserts at the cursor,
    // replaces a selection and keeps its length limit. sendEvent returns after delivery, so events
    // on the stack are enough.
    QApplication::sendEvent(InputEdit, &press);
    QApplication::sendEvent(InputEdit, &release);
}

// Reads the button itself, since st.approveEnabled is only as recent as the last pull() or push().
bool TfmCredit2::approveEnabled() const {
    return BitBtn1->isEnabled();
}
QString TfmCredit2::edit1() const {
    return Edit1->text();
}
// Changes the control only; the text reaches st at the next pull(), such as the one pressEnter()
// leads to.
void TfmCredit2::setEdit1(const QString& text) {
    Edit1->setText(text);
}
