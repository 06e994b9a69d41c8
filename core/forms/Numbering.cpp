/*
 * Collects a string from twelve pad buttons or the keyboard and hands it back in EnteredText. Pad
 * clicks, and Enter in the input line, go through SpeedButton12Click, which tells the keys apart
 * by their tooltip. The opener sets Masked, runs exec() and reads EnteredText after Accepted.
 */
#include "core/forms/Numbering.h"

#include <QKeyEvent>

#include "core/forms/FormUtil.h"

TfmNumbering::TfmNumbering(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmNumbering"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(301, 340);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 300, 340);
    Image1->setStyleSheet(QStringLiteral("background:#33414e;"));
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(20, 21, 260, 22);
    Edit1->setFrame(false);
    QFont ef = ProgramFont(QStringLiteral("휴먼둥근헤드라인"));
    ef.setPixelSize(19);
    Edit1->setFont(ef);
    Edit1->installEventFilter(this);

    struct Key {
        // Address of the member to fill, so that one loop can create each button and store it.
        // eventFilter later relies on SpeedButton37 having been set this way.
        QPushButton** button;
        int x, y;
        const char* hint;
        const char* caption;
    };
    const Key keys[] = {
        {&SpeedButton12, 10, 63, "1", "1"},   {&SpeedButton13, 107, 63, "2", "2"},
        {&SpeedButton23, 202, 63, "3", "3"},  {&SpeedButton24, 10, 131, "4", "4"},
        {&SpeedButton25, 107, 131, "5", "5"}, {&SpeedButton26, 202, 131, "6", "6"},
        {&SpeedButton27, 10, 198, "7", "7"},  {&SpeedButton28, 107, 198, "8", "8"},
        {&SpeedButton29, 202, 198, "9", "9"}, {&SpeedButton1, 10, 264, "BACK", "취소"},
        {&SpeedButton11, 107, 264, "0", "0"}, {&SpeedButton37, 202, 264, "ENTER", "확인"},
    };
    QFont bf = ProgramFont(QStringLiteral("굴림체"));
    bf.setPixelSize(24);
    bf.setBold(true);
    for (const Key& k : keys) {
        // Captions may be Korean and are read as UTF-8; the hints are plain ASCII.
        auto* b = new QPushButton(QString::fromUtf8(k.caption), this);
        b->setGeometry(k.x, k.y, 85, 64);
        b->setToolTip(QString::fromLatin1(k.hint));
        b->setFlat(true);
        b->setFont(bf);
        b->setCursor(Qt::PointingHandCursor);
        // Keeps the focus in Edit1, so typing and tapping can be mixed.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(
            QStringLiteral("QPushButton{color:white; background:#4f6375; border-radius:6px;}"
                           "QPushButton:pressed{background:#2c3a47;}"));
        connect(b, &QPushButton::clicked, this, [this, b] { SpeedButton12Click(b); });
        *k.button = b;
    }
}

void TfmNumbering::SpeedButton12Click(QPushButton* Sender) {
    // The tooltip is the key's identity here: changing its text changes what the button does.
    const QString k = Sender->toolTip();
    if (k == QLatin1String("BACK")) {
        // BACK cancels the dialog; it does not delete a character.
        reject();
    } else if (k == QLatin1String("ENTER")) {
        // Stored on ENTER only, so a cancelled dialog leaves EnteredText as it was. An empty line
        // is accepted too and yields an empty string.
        EnteredText = Edit1->text();
        accept();
    } else {
        // Appends at the end wherever the cursor stands: "4" followed by "0" gives "40".
        Edit1->setText(Edit1->text() + k);
    }
}

void TfmNumbering::showEvent(QShowEvent* e) {
    const QPixmap picture = LoadPicture(QStringLiteral("NUMBER.jpg"));
    if (!picture.isNull()) Image1->setPixmap(picture);
    // The mode is never set back, so an instance shown masked stays masked.
    if (Masked) Edit1->setEchoMode(QLineEdit::Password);
    CenterOnMainWindow(this);
    QDialog::showEvent(e);
    Edit1->setFocus();
}

bool TfmNumbering::eventFilter(QObject* o, QEvent* e) {
    // Edit1KeyDown: Enter in the input line acts as the ENTER button.
    if (o == Edit1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SpeedButton12Click(SpeedButton37);
            // Consumed here; otherwise Enter would reach QDialog, which could press one of the pad
            // buttons as its default.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
