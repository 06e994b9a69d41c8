#pragma once
// Card data that arrives on the receipt-printer line (plain track text,
// complete once a 200 ms tick sees no growth) and on the card-reader line
// (STX ... ETX frames, "@" for a bad read), handed to whichever payment form
// is active as if the cashier had pressed Enter there. Widget-free: the
// payment forms are reached through CardRouteTarget, the ports and timer
// through CardRoutingPorts.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSerialPort;
class QTimer;

// The fields and handlers of a payment form that the routing uses.
class CardRouteTarget {
public:
    enum Kind { Credit2, CardRead, CardRead2, CashRecp3, SignPadKicc, Other };
    virtual ~CardRouteTarget() = default;
    virtual Kind kind() const = 0;
    virtual QString formName() const = 0;
    // BitBtn1 enabled ("승인" of TfmCredit2, "승인취소" of TfmCardRead).
    virtual bool approveEnabled() const { return false; }
    virtual QString edit1() const { return {}; }
    virtual void setEdit1(const QString&) {}
    virtual QString swipeText() const { return {}; }
    virtual void setSwipeText(const QString&) {}
    virtual void setSwiped(bool) {}
    // Edit1KeyDown (TfmCredit2) or FormKeyDown (the others) with Enter.
    virtual void pressEnter() {}
    // TfmCashRecp3: speedbutton10 pressed (Down), without its click handler.
    virtual void pressCardNumberButton() {}
    virtual void focusEdit2() {}
    virtual void clearMessage() {}
};

// The masked trace of a card text: its card number masked as MaskCardNoPlain
// masks it (the first eight digits and at most the last four) + "=****"
// (whatever precedes the first digit is kept in front; blanks, '-' and '.'
// between digits do not count).
QString MaskedCardTrace(const QString& text);

class CardRouter {
public:
    using Logger = std::function<void(const QString&)>;
    using Beeper = std::function<void()>;

    CardRouter();
    void setLogger(Logger log) { m_log = std::move(log); }
    void setBeeper(Beeper beep) { m_beep = std::move(beep); }
    // The active payment form; nullptr when none is shown.
    void setActiveForm(CardRouteTarget* form) { m_active = form; }
    CardRouteTarget* activeForm() const { return m_active; }

    // Printer line.
    void billCommData(const QByteArray& bytes);
    void tCreditTimer();
    bool collecting() const { return m_collecting; }
    QString CardText() const { return m_cardText; }

    // Reader line.
    void comReaderData(const QByteArray& bytes);
    void Timer4Timer();
    void RouteReaderTrack(const QString& track);
    QString ReaderText() const { return m_readerText; }
    void clearReaderText() { m_readerText.clear(); }

private:
    void routePrinterTrack(const QString& text);
    void log(const QString& text) {
        if (m_log) m_log(text);
    }

    Logger m_log;
    Beeper m_beep;
    CardRouteTarget* m_active = nullptr;
    QByteArray m_readBuffer;  // the last raw chunk of the printer line
    QString m_cardText;
    bool m_collecting = false;
    int m_tag = 0;
    QString m_readerText;
    QString m_readerTrack;
};

// Binds a router to the two serial ports and the 200 ms collection timer.
class CardRoutingPorts : public QObject {
    Q_OBJECT
public:
    explicit CardRoutingPorts(CardRouter& router, QObject* parent = nullptr);
    void attachBillComm(QSerialPort* port);
    void attachReader(QSerialPort* port);
    // The collection tick; tests shorten it.
    void setTickInterval(int ms);
    QTimer* tCredit() const { return m_tCredit; }

private:
    void onBillComm();
    void onReader();
    void onTick();

    CardRouter& m_router;
    QTimer* m_tCredit;
    QSerialPort* m_billComm = nullptr;
    QSerialPort* m_reader = nullptr;
};

class TDM;

// The program's one router, fed by the data module's ports.
CardRouter& TheCardRouter();
// Feeds TheCardRouter() from DM's billComm and comReader data and runs its
// tCredit tick; the card traces go to the error log. The program calls it
// once, after creating DM.
void AttachCardRouting(TDM* dm);
