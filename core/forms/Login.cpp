/*
 * Runs the login dialog and closes it with Accepted once TryLogin returns Ok for the typed id,
 * password and Tag. The login button, a double click on either date label, the pad's ENTER and the
 * keyboard's Enter in the password field all end in sbLoginClick, so there is one place that
 * decides. Other outcomes leave the dialog open for another try. Pad digits are sent as key events
 * to the focused widget, so the line edits treat them like typed ones. Showing it with Tag 0 also
 * fills the shared business-day values, which the launcher reads later.
 */
#include "core/forms/Login.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>

#include "core/DesktopOpen.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/forms/FormUtil.h"
#include "core/session/BusinessDay.h"
#include "core/session/Globals.h"
#include "core/session/LoginCheck.h"
#include "core/settings/TerminalSettings.h"
#include "platform/SystemClock.h"

namespace {
const char* const kVersion = "1.0.0.1";

// A key of the login's number pad: a rounded face, darker while pressed,
// painted here rather than through a style sheet, which would restyle and
// re-polish the whole form on its way to the first login.
class PadButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Replaces QPushButton's painting completely, so a focus frame or disabled look would have to
    // be drawn here too. The caption comes from text(), and isDown() picks the colour.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? QColor(0x2c, 0x3a, 0x47) : QColor(0x4f, 0x63, 0x75));
        p.drawRoundedRect(rect(), 6, 6);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// QLabel has no double-click signal. A plain callback supplies one without Q_OBJECT, so this local
// class needs no moc step.
class DoubleClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (onDoubleClick) onDoubleClick();
    }
};
}  // namespace

QString TfmLogin::programVersion() {
    return QString::fromLatin1(kVersion);
}

TfmLogin::TfmLogin(int tag, QWidget* parent) : QDialog(parent), Tag(tag) {
    setObjectName(QStringLiteral("fmLogin"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(801, 600);
    // Created first so that it lies at the bottom of the stacking order; every later child is
    // drawn over the picture.
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 801, 600);
    // The ground shown where the picture is missing.
    QPalette ground = Image1->palette();
    ground.setColor(QPalette::Window, QColor(0xe9, 0xed, 0xf1));
    Image1->setPalette(ground);
    Image1->setAutoFillBackground(true);
    const QPixmap picture = LoadPicture(QStringLiteral("Login_ja2.jpg"));
    if (!picture.isNull()) Image1->setPixmap(picture);

    QFont big = ProgramFont(QStringLiteral("굴림체"));
    big.setPixelSize(20);
    auto* l1 = new DoubleClickLabel(this);
    auto* l3 = new DoubleClickLabel(this);
    l1->onDoubleClick = [this] { sbLoginClick(); };
    l3->onDoubleClick = [this] { sbLoginClick(); };
    Label1 = l1;
    Label3 = l3;
    Label1->setGeometry(60, 120, 300, 30);
    Label3->setGeometry(60, 150, 300, 30);
    Label1->setFont(big);

    auto* idCaption = new QLabel(QStringLiteral("아이디"), this);
    idCaption->setGeometry(60, 220, 90, 36);
    auto* pwdCaption = new QLabel(QStringLiteral("패스워드"), this);
    pwdCaption->setGeometry(60, 270, 90, 36);
    edID = new QLineEdit(this);
    edID->setObjectName(QStringLiteral("edID"));
    edID->setGeometry(150, 220, 220, 36);
    edID->setMaxLength(20);
    edID->setFont(big);
    edPWD = new QLineEdit(this);
    edPWD->setObjectName(QStringLiteral("edPWD"));
    edPWD->setGeometry(150, 270, 220, 36);
    // The line edit itself enforces this limit, for the pad as well as the keyboard: a ninth
    // character is dropped.
    edPWD->setMaxLength(8);
    edPWD->setEchoMode(QLineEdit::Password);
    edPWD->setFont(big);
    // The filter sees Enter before the line edits do. Unfiltered, it would travel on to QDialog,
    // which presses its default button, and QPushButtons inside a dialog, the pad keys included,
    // are candidates for that.
    edID->installEventFilter(this);
    edPWD->installEventFilter(this);

    sbLogin = new ImageButton(QStringLiteral("로그인"), this);
    sbLogin->setGeometry(60, 340, 150, 56);
    sbClose = new ImageButton(QStringLiteral("종료"), this);
    sbClose->setGeometry(220, 340, 150, 56);
    sbClose->setFaceColor(QColor(0x8a, 0x3b, 0x3b));
    ImageButton15 = new ImageButton(QStringLiteral("원격지원"), this);
    ImageButton15->setGeometry(60, 520, 150, 40);
    ImageButton15->setFaceColor(QColor(0x55, 0x6b, 0x2f));
    Label6 = new QLabel(this);
    Label6->setGeometry(620, 560, 170, 24);
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label6->setText(programVersion());
    WriteErrLog(QStringLiteral("Ver.") + programVersion());

    connect(sbLogin, &QAbstractButton::clicked, this, &TfmLogin::sbLoginClick);
    connect(sbClose, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ImageButton15, &QAbstractButton::clicked, this, &TfmLogin::ImageButton15Click);

    const char* hints[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "BACK", "0", "ENTER"};
    QFont padFont = ProgramFont(QStringLiteral("굴림체"));
    padFont.setPixelSize(24);
    padFont.setBold(true);
    for (int i = 0; i < 12; ++i) {
        const QString hint = QString::fromLatin1(hints[i]);
        // Only the caption is translated. padClick works on the hint, so a caption can change
        // without touching the key handling.
        const QString caption = hint == QLatin1String("BACK")    ? QStringLiteral("지움")
                                : hint == QLatin1String("ENTER") ? QStringLiteral("확인")
                                                                 : hint;
        auto* b = new PadButton(caption, this);
        b->setToolTip(hint);
        // padClick sends its keys to the focused widget, so pressing a pad key must not take the
        // focus from the field being filled.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(padFont);
        // Three columns, filled row by row. "0" is i = 10: column 1, row 3, so x = 450 + 100 = 550
        // and y = 200 + 240 = 440. Steps of 100 and 80 leave 8 pixels between keys.
        b->setGeometry(450 + (i % 3) * 100, 200 + (i / 3) * 80, 92, 72);
        // The hint is captured by value because the loop's own copy is gone when the click
        // arrives.
        connect(b, &QPushButton::clicked, this, [this, hint] { padClick(hint); });
        padButtons << b;
    }
}

void TfmLogin::showEvent(QShowEvent* e) {
    if (Tag == 1 || Tag == 2) {
        Label1->clear();
        Label3->clear();
        sbLogin->setEnabled(true);
    }
    if (Tag == 0) {
        // Just the first character is kept; the launcher compares it with "1" before it opens the
        // sale screen.
        OpenState = GetBusinessDay().left(1);
        SaleDate = GetLoginSaleDate(qplatform::SystemClock::instance().now());
        SaleDateConfirmed = true;
        Label3->clear();
        Label1->setText(FormatMask(SaleDate, QStringLiteral("@@@@-@@-@@")));
        QFont f = Label3->font();
        f.setPointSize(12);
        Label3->setFont(f);
        // Paint the date now; running pending events here could end the
        // dialog before its own loop starts.
        Label1->repaint();
        LastSaleDate = SaleDate;
        // The remembered id is filled in at start-up login only; the other tags leave the field as
        // it is.
        edID->setText(ReadTerminalString(QStringLiteral("SaveLoginID")));
    }
    // Cleared at every showing, so a reused dialog never starts with the previous password.
    edPWD->clear();
    CenterOnMainWindow(this);
    QDialog::showEvent(e);
    // With an id already present the user only has to type the password, so the focus skips ahead.
    if (edID->text().isEmpty())
        edID->setFocus();
    else
        edPWD->setFocus();
}

void TfmLogin::sbLoginClick() {
    if (TryLogin(edID->text(), edPWD->text(), Tag) == LoginOutcome::Ok) accept();
}

// ENTER is handled here without a key event: in the password field it logs in, elsewhere it moves
// to the next field. Digits and BACK become a press and release pair for the focused widget, and
// are dropped when nothing has the focus.
void TfmLogin::padClick(const QString& hint) {
    QWidget* target = focusWidget();
    if (hint == QLatin1String("ENTER")) {
        if (target == edPWD) {
            sbLoginClick();
            // accept() hides the dialog, so being visible still means that the login did not pass.
            if (isVisible()) focusNextChild();
        } else {
            focusNextChild();
        }
        return;
    }
    if (!target) return;
    const bool back = hint == QLatin1String("BACK");
    // Qt's digit key codes are consecutive: hint "7" gives Key_0 + 7, which is Key_7. Backspace
    // carries no text, since the line edit acts on its key code.
    const int key = back ? Qt::Key_Backspace : Qt::Key_0 + hint.toInt();
    const Qt::KeyboardModifiers mods = back ? Qt::NoModifier : Qt::KeypadModifier;
    const QString text = back ? QString() : hint;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    // sendEvent delivers at once and does not take ownership, so events on the stack are
    // sufficient.
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

bool TfmLogin::eventFilter(QObject* o, QEvent* e) {
    if ((o == edID || o == edPWD) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edPWD) {
                sbLoginClick();
                // After a refused login the keyboard user returns to the id field, whereas the
                // pad's ENTER moves on to the next widget.
                if (isVisible() && result() != QDialog::Accepted) edID->setFocus();
            } else {
                edPWD->setFocus();
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfmLogin::ImageButton15Click() {
    // Trimming makes an entry of blanks count as not configured, which leads to the notice instead
    // of the browser.
    const QString url = ReadTerminalString(QStringLiteral("RemoteSupportURL")).trimmed();
    if (url.isEmpty()) {
        ShowMsgBox(QStringLiteral("원격지원 주소가 설정되어 있지 않습니다.\n\n") +
                       QStringLiteral("Quorin.ini 의 [Quorin] RemoteSupportURL 에 주소를 "
                                      "넣으십시요."),
                   kMsgNotice);
        return;
    }
    if (!OpenInBrowser(QUrl(url)))
        ShowMsgBox(QStringLiteral("원격지원 페이지를 열 수 없습니다.\n\n") + url, kMsgNotice);
}
