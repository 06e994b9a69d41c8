#pragma once
// The data module DM: the store database connection DB2, the serial ports of
// the receipt printer (billComm), card reader (comReader) and pole display
// (DspComm), the card-data and reconnect timers, and the start-up sequence
// up to the cashier's login. It lives from start-up to the end of the
// program; every form reaches it through DM.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>

#include "core/db/Db.h"

class TDM : public QObject {
    Q_OBJECT
public:
    // What the start-up needs from the forms; the program installs them.
    struct Hooks {
        std::function<void()> ruleDownload;        // TfmQZDown, when QZ is on
        std::function<void()> registerFonts;       // the program folder's font files
        std::function<bool(int tag)> login;        // TfmLogin; false = cancelled
        std::function<void()> saleDeviceForms;     // second monitor, pad forms (for a sale)
        std::function<void()> displayHolderForms;  // OPOS display holders (DspType 5, 7)
        std::function<bool()> saleScreenBusy;      // the sale screen is active with bill rows
        std::function<bool()> billAwaitingSave;    // a paid bill there waits to be stored
        std::function<void()> recoverApprovals;    // the approval journal's start-up pass
    };

    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // How the start-up sequence ended: at a logged-in cashier, closed by
    // the cashier at the login, or refused (no store or terminal, a store
    // database this terminal may not use, or a login closed while the store
    // could not be reached), which the program's exit status reports.
    enum class Start { LoggedIn, Closed, Refused };
    Start DataModuleCreate();

    void OpenPorts(bool ForSale);
    void ClosePorts();

    // COMn's device: key "COMn" of section Ports in Quorin.ini, else
    // /dev/ttyS{n-1}.
    static QString ComPortPath(int n);

    Db* DB2;
    QSerialPort* billComm;
    QSerialPort* comReader;
    QSerialPort* DspComm;
    QTimer* tCredit;
    QTimer* tConn;
    QTimer* Timer4;

    QByteArray CardText;    // card text collected from billComm
    QByteArray ReaderText;  // raw text collected from comReader
    QByteArray ReaderTrack;
    QByteArray ReadBuffer;  // the last chunk read from billComm

    Hooks hooks;

public slots:
    void DB2AfterConnect();
    void DB2AfterDisconnect();
    void tConnTimer();

signals:
    // Bytes as they arrive; the card routing listens.
    void billCommData(const QByteArray& chunk);
    void comReaderData(const QByteArray& chunk);

private:
    bool openPort(QSerialPort* port, int number, const QString& label);
    void onBillCommReady();
    void onComReaderReady();
};

extern TDM* DM;
