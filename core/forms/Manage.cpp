/*
 * Builds the launcher window and starts the other screens from it. The click handlers that need a
 * screen right check it before they touch devices or open anything, and those that can change the
 * day or the user end in refreshState. That method turns the current DayView into visible buttons
 * and status lines, so the window holds no day state of its own. OpenState, the login identity and
 * ScreenRights are shared with the login dialog, which is why the settings handler has to save and
 * restore them.
 */
#include "core/forms/Manage.h"

#include <QDateTime>

#include "core/BackOffice.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/devices/DataModule.h"
#include "core/forms/ENV.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/FormUtil.h"
#include "core/forms/Login.h"
#include "core/forms/Numbering.h"
#include "core/session/BusinessDay.h"
#include "core/session/Globals.h"
#include "core/session/Rights.h"
#include "core/settings/TerminalSettings.h"

// The constructor does not set this pointer, so it stays null until it is assigned elsewhere.
TfmManage* fmManage = nullptr;

namespace {

// The parent owns the returned button. LoadPicture gives a null pixmap for a missing file, and
// that is passed on to setPicture as it is.
ImageButton* pictureButton(QWidget* parent, const QString& caption, const QString& picture,
                           const QRect& geometry) {
    auto* b = new ImageButton(caption, parent);
    b->setGeometry(geometry);
    b->setPicture(LoadPicture(picture));
    return b;
}

}  // namespace

TfmManage::TfmManage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmManage"));
    setWindowTitle(QStringLiteral("▒QUORIN▒"));
    // A hidden widget receives its resize event when it is first shown. resizeEvent therefore runs
    // after WEB, Image1 and Image7 exist, though the size is set before them.
    resize(1022, 736);
    // The background by palette: a style sheet here would reach every form the
    // launcher owns and take their own fonts from them.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xdf, 0xe5, 0xea));
    setPalette(background);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 1022, 90);
    Image1->setStyleSheet(QStringLiteral("background:#2f5d8a;"));
    const QPixmap banner = LoadPicture(QStringLiteral("o_main.JPG"));
    if (!banner.isNull()) {
        Image1->setPixmap(banner);
        // resizeEvent widens this label with the window; scaling stretches the banner along with
        // it.
        Image1->setScaledContents(true);
    }

    QFont titleFont = ProgramFont(QStringLiteral("굴림체"));
    titleFont.setPixelSize(26);
    titleFont.setBold(true);
    lGMZ = new QLabel(this);
    lGMZ->setGeometry(20, 12, 600, 40);
    lGMZ->setFont(titleFont);
    // The text labels lie on top of the banner, so their background has to let it through.
    lGMZ->setStyleSheet(QStringLiteral("color:white; background:transparent;"));
    Label1 = new QLabel(this);
    Label1->setGeometry(20, 54, 300, 28);
    Label1->setStyleSheet(QStringLiteral("color:white; background:transparent;"));
    lPOS = new QLabel(this);
    lPOS->setGeometry(330, 54, 460, 28);
    lPOS->setStyleSheet(QStringLiteral("color:white; background:transparent;"));
    lTime = new QLabel(this);
    lTime->setGeometry(800, 54, 200, 28);
    lTime->setStyleSheet(QStringLiteral("color:white; background:transparent;"));
    Image7 = pictureButton(this, QStringLiteral("닫기"), QStringLiteral("btn_close.png"),
                           QRect(940, 10, 70, 38));
    Image7->setFaceColor(QColor(0x8a, 0x3b, 0x3b));

    // The button column: rows start 80 apart and are 70 high, which leaves gaps of 10, from 104
    // down to 504.
    const int x = 12, w = 186, h = 70;
    Image8 = pictureButton(this, QStringLiteral("매출등록"), QStringLiteral("btn_sale.png"),
                           QRect(x, 104, w, h));
    Image9 = pictureButton(this, QStringLiteral("업무개시"), QStringLiteral("btn_open.png"),
                           QRect(x, 184, w, h));
    Image10 = pictureButton(this, QStringLiteral("마감등록"), QStringLiteral("btn_closing.png"),
                            QRect(x, 264, w, h));
    Image11 = pictureButton(this, QStringLiteral("담당자변경"), QStringLiteral("btn_user.png"),
                            QRect(x, 344, w, h));
    Image12 = pictureButton(this, QStringLiteral("환경설정"), QStringLiteral("btn_env.png"),
                            QRect(x, 424, w, h));
    SpeedButton3 = pictureButton(this, QStringLiteral("고객관리"), QStringLiteral("btn_member.png"),
                                 QRect(x, 504, w, h));
    Image4 = new QLabel(this);
    Image4->setGeometry(x, 600, w, 56);
    SpeedButton1 = new ImageButton(QStringLiteral("패스워드변경"), this);
    SpeedButton1->setGeometry(x, 600, w, 56);
    SpeedButton1->setFaceColor(QColor(0x55, 0x6b, 0x2f));

    WEB = CreateBackOfficePage(this);
    WEB->setGeometry(210, 100, 800, 624);

    Timer1 = new QTimer(this);
    // The clock text is first written on the first tick, so the label stays empty for about a
    // second.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        lTime->setText(
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    });
    Timer1->start();

    connect(Image7, &QAbstractButton::clicked, this, &QWidget::close);
    connect(Image8, &QAbstractButton::clicked, this, &TfmManage::Image8Click);
    connect(Image9, &QAbstractButton::clicked, this, &TfmManage::Image9Click);
    connect(Image10, &QAbstractButton::clicked, this, &TfmManage::Image10Click);
    connect(Image11, &QAbstractButton::clicked, this, &TfmManage::Image11Click);
    connect(Image12, &QAbstractButton::clicked, this, &TfmManage::Image12Click);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TfmManage::SpeedButton1Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TfmManage::SpeedButton3Click);
    // Must come last, because it uses the labels and buttons created above.
    refreshState();
}

// The store name and day state are read at each showing, not just at construction, and the
// back-office page is opened anew each time.
void TfmManage::showEvent(QShowEvent* e) {
    lGMZ->setText(GmzName);
    refreshState();
    QWidget::showEvent(e);
    WEB->open(BackOfficeUrl());
}

void TfmManage::resizeEvent(QResizeEvent* e) {
    // The page fills what the banner and the button panel leave.
    WEB->setGeometry(210, 100, qMax(200, width() - 222), qMax(200, height() - 112));
    Image1->setGeometry(0, 0, width(), 90);
    Image7->move(width() - 82, 10);
    QWidget::resizeEvent(e);
}

// Takes one DayView and applies it throughout, so buttons and date line agree. Sale and closing
// share a flag and appear or vanish together. Call it after any change of day or identity.
void TfmManage::refreshState() {
    const LauncherDayView view = DayView();
    Image8->setVisible(view.saleVisible);
    Image10->setVisible(view.saleVisible);
    Image9->setVisible(view.openVisible);
    Label1->setText(view.dateLine);
    Image11->setVisible(true);
    Image12->setVisible(true);
    lPOS->setText(PosLine());
}

// The checks run from cheap to costly: day state, right, ports, then server. DM may be null, in
// which case the sale screen opens without device ports.
void TfmManage::Image8Click() {
    if (OpenState != QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("업무개시후 작업하십시요."), kMsgNotice);
        return;
    }
    if (!CheckScreenRight(QStringLiteral("40007"))) return;
    if (DM) DM->OpenPorts(true);
    if (!CheckServer(false)) return;  // the ports stay open until the next opening
    OpenRegisteredForm(QStringLiteral("TfmMain_O"), this);
    if (DM) DM->ClosePorts();
}

void TfmManage::Image9Click() {
    if (!CheckScreenRight(QStringLiteral("40008"))) return;
    OpenBusinessDay();
    // Refreshed whatever OpenBusinessDay did, so the buttons follow the state it left.
    refreshState();
}

void TfmManage::Image10Click() {
    if (!CheckScreenRight(QStringLiteral("40009"))) return;
    // The ports are opened once the right is granted, so a refusal leaves the devices untouched.
    if (DM) DM->OpenPorts(false);
    OpenRegisteredForm(QStringLiteral("TfmCloseSale"), this);
    if (DM) DM->ClosePorts();
}

void TfmManage::Image11Click() {
    // The dialog is on the stack with this window as parent. It is destroyed first and removes
    // itself from the parent's children, so it is not deleted twice.
    TfmLogin login(1, this);
    if (login.exec() == QDialog::Accepted) refreshState();
}

void TfmManage::Image12Click() {
    // The manager's confirmation must not leave the manager's identity or
    // rights with the cashier: all five come back afterwards.
    const QString id = LoginID, level = LoginLevel, pwd = LoginPwd, name = LoginName;
    const QStringList rights = ScreenRights;
    // Captures by reference, so it must be called while the saved copies are in scope: once on the
    // cancelled path and once at the end.
    auto restore = [&] {
        LoginID = id;
        LoginLevel = level;
        LoginPwd = pwd;
        LoginName = name;
        ScreenRights = rights;
    };
    {
        // The inner block destroys the login dialog before the settings dialog opens.
        TfmLogin login(2, this);
        if (login.exec() != QDialog::Accepted) {
            restore();
            return;
        }
    }
    // Runs before restore(), so it tests the rights of whoever just confirmed. If a cashier
    // without this right calls a manager who has it, the settings open, and the cashier's rights
    // return afterwards.
    if (CheckScreenRight(QStringLiteral("40040"))) {
        TfmENV env(this);
        if (env.exec() == QDialog::Accepted) LoadTerminalSettings();
    }
    // Comes before refreshState so that the status line is built from the restored identity.
    restore();
    refreshState();
}

void TfmManage::SpeedButton1Click() {
    TfmNumbering pad(this);
    // Set before exec(), because the keypad reads it in its showEvent.
    pad.Masked = true;
    if (pad.exec() != QDialog::Accepted) return;
    ChangeLoginPassword(pad.EnteredText);
}

void TfmManage::SpeedButton3Click() {
    if (!CheckScreenRight(QStringLiteral("40026"))) return;
    OpenRegisteredForm(QStringLiteral("TfrmGg"), this);
}
