/*
 * A cheque inquiry dialog: it gathers number, issue date, amount and kind, lets ChequeCheck look
 * at them first, and sends the inquiry only if nothing is refused. Refusal, progress and answer
 * all appear in lMsg, and the dialog stays open for the next cheque. Kind buttons fill in amount
 * and code, while the keypad turns its presses into key events for the focused field. The buttons
 * refuse the focus so that the cursor stays in that field.
 */
#include "payments/forms/CheckCash.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"

TfmCheckCash::TfmCheckCash(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCheckCash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(600, 546);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    Image1 = PlaceLabel(this, QString(), 0, 0, 600, 546);
    Image1->setScaledContents(true);
    if (QFile::exists(AppPath + QStringLiteral("image/PG43S.jpg")))
        Image1->setPixmap(LoadPicture(QStringLiteral("PG43S.jpg")));

    PlaceLabel(this, QStringLiteral("수표조회"), 20, 10, 300, 36);
    PlaceLabel(this, QStringLiteral("수표번호"), 20, 60, 110, 36);
    Edit1 = PlaceEdit(this, 135, 60, 250, 36, 14);
    // The second input of the cheque-number area: Enter in it goes on to the
    // date; kept out of sight so that the number is typed into Edit1.
    Edit5 = PlaceEdit(this, 135, -100, 10, 10, 0);
    PlaceLabel(this, QStringLiteral("발행일자"), 20, 104, 110, 36);
    Edit2 = PlaceEdit(this, 135, 104, 120, 36, 6);
    PlaceLabel(this, QStringLiteral("수표금액"), 20, 148, 110, 36);
    Edit4 = PlaceEdit(this, 135, 148, 160, 36, 8);
    Edit4->setMaxLength(9);  // "1,000,000" from the kind button fits
    Edit4->setAlignment(Qt::AlignRight);
    PlaceLabel(this, QStringLiteral("수표권종"), 20, 192, 110, 36);
    Edit3 = PlaceEdit(this, 135, 192, 80, 36, 10);
    // The kind code is set by the kind buttons and cannot be typed.
    Edit3->setEnabled(false);

    const QString captions[] = {QStringLiteral("10만원"), QStringLiteral("30만원"),
                                QStringLiteral("50만원"), QStringLiteral("100만원"),
                                QStringLiteral("기타")};
    // Addresses of the members, so that the loop can store each button it creates. Captions,
    // members and ChequeKinds() are matched by index, so a new or moved kind has to change in all
    // three.
    ImageButton** kindButtons[] = {&SpeedButton5, &SpeedButton8, &SpeedButton9, &SpeedButton10,
                                   &SpeedButton11};
    for (int i = 0; i < 5; ++i) {
        const payments::ChequeKind& kind = payments::ChequeKinds()[i];
        ImageButton* b = PlaceButton(this, captions[i], 20 + i * 112, 244, 106, 50);
        b->setObjectName(QString::fromLatin1(kind.buttonName));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this,
                [this, i] { KindClick(payments::ChequeKinds()[i]); });
        *kindButtons[i] = b;
    }

    struct Key {
        const char* name;
        const char* hint;
        const char* caption;
    };
    const Key keys[] = {{"SpeedButton17", "7", "7"},      {"SpeedButton18", "8", "8"},
                        {"SpeedButton19", "9", "9"},      {"SpeedButton20", "4", "4"},
                        {"SpeedButton21", "5", "5"},      {"SpeedButton22", "6", "6"},
                        {"SpeedButton23", "1", "1"},      {"SpeedButton24", "2", "2"},
                        {"SpeedButton25", "3", "3"},      {"SpeedButton2", "0", "0"},
                        {"SpeedButton3", "BACK", "지움"}, {"SpeedButton4", "ENTER", "다음"}};
    // Three keys to a row: BACK has i = 10, so it stands in column 1 of row 3, at x 20 + 72 = 92
    // and y 300 + 150 = 450.
    for (int i = 0; i < 12; ++i) {
        ImageButton* b = PlaceButton(this, QString::fromUtf8(keys[i].caption), 20 + (i % 3) * 72,
                                     300 + (i / 3) * 50, 68, 46);
        b->setObjectName(QString::fromLatin1(keys[i].name));
        // The click handler reads this property, not the caption, so a key may be labelled freely.
        b->setProperty("hint", QString::fromLatin1(keys[i].hint));
        // If the key took the focus, SpeedButton2Click would send the digit to the key itself
        // instead of the field.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, b] { SpeedButton2Click(b); });
        keypad << b;
    }
    SpeedButton1 = PlaceButton(this, QStringLiteral("조  회"), 260, 300, 150, 96);
    SpeedButton6 = PlaceButton(this, QStringLiteral("닫  기"), 420, 300, 150, 96);
    for (ImageButton* b : {SpeedButton1, SpeedButton6}) b->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TfmCheckCash::SpeedButton1Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &QDialog::reject);
    lMsg = PlaceLabel(this, QString(), 20, 506, 560, 30);
    lMsg->setStyleSheet(QStringLiteral("color:red;"));

    // Edit5 was created between Edit1 and Edit2. This order puts it behind Edit4, so the keypad's
    // ENTER goes from number to date to amount without stopping at the unseen field.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit4);
    Edit5->installEventFilter(this);
    Edit1->setFocus();
}

// Fills amount and code together, then moves to the next field to type: the amount if the kind
// asks for it, otherwise the date.
void TfmCheckCash::KindClick(const payments::ChequeKind& kind) {
    Edit4->setText(kind.amount);
    Edit3->setText(kind.code);
    (kind.focusAmount ? Edit4 : Edit2)->setFocus();
}

void TfmCheckCash::SpeedButton2Click(ImageButton* Sender) {
    const QString hint = Sender->property("hint").toString();
    if (hint == QLatin1String("ENTER")) {
        focusNextChild();
        return;
    }
    QWidget* target = QApplication::focusWidget();
    // With no focus, or with the focus in another window, the key is dropped, so digits cannot
    // land outside this dialog.
    if (!target || target->window() != this) return;
    int key = 0;
    QString text;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (hint == QLatin1String("BACK")) {
        key = Qt::Key_Backspace;
    } else if (hint.size() == 1 && hint[0].isDigit()) {
        // A "7" becomes Key_7 with the text "7". The text is needed too, since a line edit inserts
        // the text of the event and not its key code.
        key = Qt::Key_0 + hint[0].digitValue();
        text = hint;
        mods = Qt::KeypadModifier;
    }
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void TfmCheckCash::SpeedButton1Click() {
    // Filled by position: number, date, amount, kind code. Edit4 therefore comes before Edit3.
    const payments::ChequeFields fields{Edit1->text(), Edit2->text(), Edit4->text(), Edit3->text()};
    // An empty answer means the fields are accepted; any other text is the reason shown, and no
    // inquiry is made.
    const QString refused = payments::ChequeCheck(fields);
    if (!refused.isEmpty()) {
        lMsg->setText(refused);
        return;
    }
    lMsg->setText(payments::kChequeProcessing);
    // setText only schedules a paint, which would wait for the event loop until the inquiry has
    // returned. repaint() draws the progress text at once.
    lMsg->repaint();
    lMsg->setText(payments::InquireCheque(VanGB, fields));
}

bool TfmCheckCash::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit5 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The Enter is used up here and does not reach the dialog; other keys go to the field
            // as usual.
            Edit2->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
