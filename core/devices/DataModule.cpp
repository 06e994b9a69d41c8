#include "core/devices/DataModule.h"

#include "core/ErrorLog.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"
#include "core/settings/StoreSettings.h"
#include "core/settings/TerminalSettings.h"
#include "text/Fields.h"

TDM* DM = nullptr;

namespace {
constexpr int kCreditMs = 200;
constexpr int kReconnectMs = 30 * 60 * 1000;
}  // namespace

TDM::TDM(QObject* parent)
    : QObject(parent),
      DB2(&StoreDb()),
      billComm(new QSerialPort(this)),
      comReader(new QSerialPort(this)),
      DspComm(new QSerialPort(this)),
      tCredit(new QTimer(this)),
      tConn(new QTimer(this)),
      Timer4(new QTimer(this)) {
    DM = this;
    tCredit->setInterval(kCreditMs);
    tConn->setInterval(kReconnectMs);
    Timer4->setSingleShot(true);
    connect(DB2, &Db::connected, this, &TDM::DB2AfterConnect);
    connect(DB2, &Db::disconnected, this, &TDM::DB2AfterDisconnect);
    connect(tConn, &QTimer::timeout, this, &TDM::tConnTimer);
    connect(billComm, &QSerialPort::readyRead, this, &TDM::onBillCommReady);
    connect(comReader, &QSerialPort::readyRead, this, &TDM::onComReaderReady);
}

TDM::~TDM() {
    // DataModuleDestroy: no task bar to show again on Linux.
    tConn->stop();
    disconnect(DB2, nullptr, this, nullptr);
    if (DM == this) DM = nullptr;
}

TDM::Start TDM::DataModuleCreate() {
    // Dates are formatted explicitly as yyyy-MM-dd wherever they are shown,
    // so there is no process-wide date format to set.
    LoadTerminalSettings();
    // Without a store and a terminal there is nothing to log in to; the
    // dialogs that would follow close at once, so the program ends.
    const bool endRequested = gmzno.isEmpty() && PosNo.isEmpty();
    MakeSiteFilters();
    // A store database that could not be reached is tried again later; a
    // login file that may not be used, a server that refused this terminal,
    // or a schema that does not fit this program, ends the start here.
    bool mustStop = false;
    ConnectDatabase(&mustStop);
    if (mustStop) return Start::Refused;
    LoadStoreSettings();
    if (QZ) {
        LoyaltyReceipt.clear();
        if (!endRequested && hooks.ruleDownload) hooks.ruleDownload();
    }
    if (hooks.registerFonts) hooks.registerFonts();
    if (endRequested) return Start::Refused;
    // Before anyone can start a bill, so the restore finds every approval.
    if (hooks.recoverApprovals) hooks.recoverApprovals();
    // The login refuses every cashier while the store cannot be reached:
    // closing it then is the start failing, not the cashier's choice.
    if (hooks.login && !hooks.login(0)) return DB2->isOpen() ? Start::Closed : Start::Refused;
    return Start::LoggedIn;
}

QString TDM::ComPortPath(int n) {
    const QString configured =
        ReadTerminalString(QStringLiteral("COM") + QString::number(n), {}, QStringLiteral("Ports"));
    if (!configured.isEmpty()) return configured;
    return QStringLiteral("/dev/ttyS") + QString::number(n - 1);
}

bool TDM::openPort(QSerialPort* port, int number, const QString& label) {
    port->setPortName(ComPortPath(number));
    port->setBaudRate(QSerialPort::Baud9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (port->open(QIODevice::ReadWrite)) return true;
    ShowMsgBox(
        label + QStringLiteral("[") + QString::number(number) +
            QStringLiteral("] 를 Open 할때 에러가 발생했습니다.\n\n\r장치 설정을 확인하세요."),
        kMsgNotice);
    return false;
}

void TDM::OpenPorts(bool ForSale) {
    if (ForSale && hooks.saleDeviceForms) hooks.saleDeviceForms();
    if (billComm->isOpen()) billComm->close();
    if (DspComm->isOpen()) DspComm->close();

    DspChangeDate = ReadTerminalBool(QStringLiteral("DspChangeDate"), false);
    RECPRT = ReadTerminalInteger(QStringLiteral("RECPRT"), 0);
    RecPrnType = ReadTerminalInteger(QStringLiteral("RecPrnType"), 0);
    Serial = ReadTerminalInteger(QStringLiteral("Serial"), 0);
    DSP = ReadTerminalInteger(QStringLiteral("DSP"), 0);
    DspType = ReadTerminalInteger(QStringLiteral("DSPtype"), 0);
    SignPadNO = ReadTerminalInteger(QStringLiteral("SignPadNO"), 0);

    if (RECPRT >= 0) ReceiptPrinterOn = true;
    // Once set, the cut command stays for the rest of the run.
    if (RecPrnType == 7) CutCommand = QString(QChar(qtext::ESC)) + QStringLiteral("iAP");

    if (RECPRT > 0) {
        openPort(billComm, RECPRT, QStringLiteral("영수증포트"));
    } else if (RECPRT == 0) {
        PrintToLpt = true;
    }
    // The reader stays open from the first opening on, so tracks keep coming
    // whichever window is open.
    if (Serial > 0 && !comReader->isOpen())
        openPort(comReader, Serial, QStringLiteral("시리얼장치포트"));
    if (DSP > 0) openPort(DspComm, DSP, QStringLiteral("고객표시장치포트"));
    if ((DspType == 5 || DspType == 7) && hooks.displayHolderForms) hooks.displayHolderForms();
}

void TDM::ClosePorts() {
    if (billComm->isOpen()) billComm->close();
    if (DspComm->isOpen()) DspComm->close();
}

void TDM::DB2AfterConnect() {
    if (FirstConnect) {
        DBName = QStringLiteral("Quorin");
        FirstConnect = false;
    } else {
        DBReconnected = true;
    }
}

void TDM::DB2AfterDisconnect() {
    tConn->start();
}

void TDM::tConnTimer() {
    // An open bill is left alone, but not a paid one that waits for the
    // store: it needs the connection back.
    const bool awaiting = hooks.billAwaitingSave && hooks.billAwaitingSave();
    if (!awaiting && hooks.saleScreenBusy && hooks.saleScreenBusy()) return;
    if (CheckServer(false)) return;
    DB2->close();
    // A failed reopen is reported; the timer tries again in 30 minutes.
    if (!DB2->open()) {
        WriteErrLog(QStringLiteral("store database: ") + DB2->lastError());
        ShowMsgBox(StoreConnectionNotice(DB2->config(), DB2->lastError()), kMsgNotice);
    }
}

void TDM::onBillCommReady() {
    ReadBuffer = billComm->readAll();
    emit billCommData(ReadBuffer);
}

void TDM::onComReaderReady() {
    emit comReaderData(comReader->readAll());
}
