/*
 * Turns the raw bytes of two serial lines into card tracks and hands each to the active payment
 * form. Printer-line text has no frame, so chunks are gathered until a timer tick finds no growth;
 * reader-line text is routed as soon as a whole STX/ETX frame is in. Both paths end in a switch on
 * the form's kind, and without an active form the track is dropped. CardRouter owns no port or
 * timer: CardRoutingPorts or AttachCardRouting feeds it and keeps the tick running only while a
 * collection is open.
 */
#include "core/devices/CardRouting.h"

#include <QSerialPort>
#include <QTimer>

#include "core/CardNumber.h"
#include "core/ErrorLog.h"
#include "core/devices/DataModule.h"

namespace {

constexpr int kPrinterChunkMax = 1024;
constexpr int kReaderChunkMax = 100;
constexpr int kMaxTrack = 40;
const QChar kStx(0x02);
const QChar kEtx(0x03);
const QChar kCr(0x0D);

// A NUL ends the text, and what follows it in the same chunk is lost. Latin-1 gives one character
// per byte, so the length checks count bytes.
QString chunkText(const QByteArray& bytes, int max) {
    QByteArray b = bytes.left(max);
    const int nul = int(b.indexOf('\0'));
    if (nul >= 0) b.truncate(nul);
    return QString::fromLatin1(b);
}

}  // namespace

QString MaskedCardTrace(const QString& text) {
    // Counted on the number's digits, not on characters: a sentinel, "%B" or
    // noise in front, or blanks typed between groups, would otherwise move
    // hidden digits into view; nothing after the number (a track-1 name, the
    // expiry, the service code) is written.
    int start = 0;
    while (start < text.size() && !text[start].isDigit()) ++start;
    return text.left(start) + MaskCardNoPlain(CardNumberDigits(text)) + QStringLiteral("=****");
}

CardRouter::CardRouter() = default;

void CardRouter::billCommData(const QByteArray& bytes) {
    m_readBuffer = bytes.left(kPrinterChunkMax);
    const QString chunk = chunkText(bytes, kPrinterChunkMax);
    if (m_collecting) {
        m_cardText += chunk;
    } else {
        m_collecting = true;
        // The first chunk's length is the mark the next tick compares with, so a track that came
        // in one piece is complete at the first tick.
        m_tag = int(chunk.size());
        m_cardText = chunk;
    }
    // The collected text, not the chunk: a middle chunk alone would show the
    // digits the trace must hide.
    log(MaskedCardTrace(m_cardText));
}

void CardRouter::tCreditTimer() {
    if (!m_collecting) return;
    // With chunks of 20 and 17 characters before the first tick, that tick moves the mark from 20
    // to 37, and the next one finds 37 again and finishes.
    if (m_cardText.size() != m_tag) {
        m_tag = int(m_cardText.size());
        return;
    }
    // The collection is closed and its text taken over before routing, so a chunk that arrives
    // while a form handles Enter starts a new one.
    m_collecting = false;
    log(MaskedCardTrace(m_cardText));
    QString text = m_cardText;
    m_cardText.clear();
    if (text.size() > kMaxTrack) return;
    // ";1234=99?" becomes "1234=99" and a CR. A CR is added when none is there, because
    // routePrinterTrack cuts the track at the first one.
    text.remove(QLatin1Char(';'));
    text.replace(QLatin1Char('?'), kCr);
    if (!text.contains(kCr)) text += kCr;
    routePrinterTrack(text);
}

void CardRouter::routePrinterTrack(const QString& text) {
    CardRouteTarget* f = m_active;
    if (!f) return;
    const QString track = text.left(text.indexOf(kCr));
    switch (f->kind()) {
        case CardRouteTarget::Credit2:
            if (f->approveEnabled()) {
                f->setEdit1(track);
                f->pressEnter();
            }
            break;
        case CardRouteTarget::CardRead:
            if (f->approveEnabled()) {
                f->setSwipeText(track);
                f->setSwiped(true);
                f->pressEnter();
            }
            break;
        case CardRouteTarget::CardRead2:
            // The routed text has a CR in every case by now, so the last raw chunk tells whether
            // the device sent one itself. If not, the text is appended and Enter is not pressed.
            if (m_readBuffer.contains('\r')) {
                f->setSwipeText(track);
                f->setSwiped(true);
                f->pressEnter();
            } else {
                f->setSwipeText(f->swipeText() + text);
            }
            break;
        case CardRouteTarget::CashRecp3:
            f->pressCardNumberButton();
            f->setEdit1(track);
            break;
        case CardRouteTarget::SignPadKicc:
            f->setSwipeText(track);
            f->pressEnter();
            break;
        case CardRouteTarget::Other:
            break;
    }
}

void CardRouter::comReaderData(const QByteArray& bytes) {
    m_readerText += chunkText(bytes, kReaderChunkMax);
    log(QStringLiteral("ReaderBuf:") + MaskedCardTrace(m_readerText));

    const int s = int(m_readerText.indexOf(kStx));
    const int e = int(m_readerText.indexOf(kEtx));
    // Noise before the STX is cut off so that it stands at index 0, as the frame steps below
    // require. The remainder is judged when the next chunk arrives.
    if (s >= 1) {
        m_readerText = m_readerText.mid(s);
        m_readerTrack.clear();
        return;
    }
    if (s < 0 && e >= 0) {
        m_readerText.clear();
        return;
    }
    // An STX still without its ETX is kept for the next chunk, unless an "@" reports a bad read;
    // text with neither mark is discarded.
    if (s < 0 || e < 0) {
        if (m_readerText.contains(QLatin1Char('@'))) {
            if (m_beep) m_beep();
            m_readerTrack.clear();
            m_readerText.clear();
        } else if (s < 0) {
            m_readerText.clear();
        }
        return;
    }
    // STX at position 1 and an ETX.
    if (e + 1 <= kMaxTrack) {
        // The limit of 40 includes both marks, so a track has at most 38 characters. With the ETX
        // at index 38, 37 characters are taken.
        m_readerTrack = m_readerText.mid(1, e - 1);
        m_readerText.clear();
        if (m_readerTrack.contains(kStx) || m_readerTrack.contains(kEtx)) {
            m_readerTrack.clear();
            return;
        }
        // Called directly, so the track is routed within the same data event.
        Timer4Timer();
    } else {
        m_readerText.clear();
    }
}

void CardRouter::Timer4Timer() {
    if (!m_readerTrack.isEmpty()) {
        log(MaskedCardTrace(m_readerTrack));
        RouteReaderTrack(m_readerTrack);
    }
    m_readerTrack.clear();
}

void CardRouter::RouteReaderTrack(const QString& track) {
    CardRouteTarget* f = m_active;
    log(f ? f->formName() : QString());
    if (!f) return;
    switch (f->kind()) {
        case CardRouteTarget::Credit2:
            f->setEdit1(track);
            // Enter needs more than 20 characters: a bare 16-digit number stays in the field, a
            // track with further data after the number goes through.
            if (f->edit1().size() > 20) f->pressEnter();
            break;
        case CardRouteTarget::CardRead:
            f->setSwipeText(track);
            f->setSwiped(true);
            log(QStringLiteral("Cancel Step 1"));
            f->pressEnter();
            break;
        case CardRouteTarget::CashRecp3: {
            f->setEdit1(track);
            if (track.contains(QLatin1Char('='))) f->focusEdit2();
            QString e1 = f->edit1();
            // Only a long value is reduced to its number: ";1234567890123456=2512" has 22
            // characters and becomes "1234567890123456". At 17 or fewer the text stays as read and
            // the button is not pressed.
            if (e1.size() > 17) {
                if (!e1.isEmpty() && !(e1[0] >= QLatin1Char('0') && e1[0] <= QLatin1Char('9')))
                    e1.remove(0, 1);
                const int eq = int(e1.indexOf(QLatin1Char('=')));
                if (eq >= 0) e1.truncate(eq);
                f->setEdit1(e1);
                f->clearMessage();
                f->pressCardNumberButton();
            }
            break;
        }
        case CardRouteTarget::SignPadKicc:
            f->setSwipeText(track);
            f->pressEnter();
            break;
        // CardRead2 takes tracks from the printer line only.
        case CardRouteTarget::CardRead2:
        case CardRouteTarget::Other:
            break;
    }
}

CardRoutingPorts::CardRoutingPorts(CardRouter& router, QObject* parent)
    : QObject(parent), m_router(router), m_tCredit(new QTimer(this)) {
    m_tCredit->setObjectName(QStringLiteral("tCredit"));
    m_tCredit->setInterval(200);
    connect(m_tCredit, &QTimer::timeout, this, &CardRoutingPorts::onTick);
}

void CardRoutingPorts::setTickInterval(int ms) {
    m_tCredit->setInterval(ms);
}

// The port is not owned here; nullptr just detaches the previous one.
void CardRoutingPorts::attachBillComm(QSerialPort* port) {
    if (m_billComm) disconnect(m_billComm, nullptr, this, nullptr);
    m_billComm = port;
    if (port) connect(port, &QSerialPort::readyRead, this, &CardRoutingPorts::onBillComm);
}

void CardRoutingPorts::attachReader(QSerialPort* port) {
    if (m_reader) disconnect(m_reader, nullptr, this, nullptr);
    m_reader = port;
    if (port) connect(port, &QSerialPort::readyRead, this, &CardRoutingPorts::onReader);
}

void CardRoutingPorts::onBillComm() {
    // One data event reads at most 1024 bytes; the rest comes with the next.
    while (m_billComm && m_billComm->bytesAvailable() > 0) {
        m_router.billCommData(m_billComm->read(kPrinterChunkMax));
        // A running timer is not restarted, so ticks keep their pace while chunks arrive.
        if (!m_tCredit->isActive()) m_tCredit->start();
    }
}

void CardRoutingPorts::onReader() {
    while (m_reader && m_reader->bytesAvailable() > 0)
        m_router.comReaderData(m_reader->read(kReaderChunkMax));
}

void CardRoutingPorts::onTick() {
    m_router.tCreditTimer();
    if (!m_router.collecting()) m_tCredit->stop();
}

CardRouter& TheCardRouter() {
    static CardRouter router;
    return router;
}

void AttachCardRouting(TDM* dm) {
    CardRouter& router = TheCardRouter();
    router.setLogger([](const QString& text) { WriteErrLog(text); });
    // The signal may carry more than billCommData keeps of one call, so it is cut up first: 2500
    // bytes go in as 1024, 1024 and 452.
    QObject::connect(dm, &TDM::billCommData, dm, [dm, &router](const QByteArray& chunk) {
        for (qsizetype at = 0; at < chunk.size(); at += kPrinterChunkMax)
            router.billCommData(chunk.mid(at, kPrinterChunkMax));
        if (!dm->tCredit->isActive()) dm->tCredit->start();
    });
    QObject::connect(dm->tCredit, &QTimer::timeout, dm, [dm, &router] {
        router.tCreditTimer();
        if (!router.collecting()) dm->tCredit->stop();
    });
    QObject::connect(dm, &TDM::comReaderData, dm, [&router](const QByteArray& chunk) {
        for (qsizetype at = 0; at < chunk.size(); at += kReaderChunkMax)
            router.comReaderData(chunk.mid(at, kReaderChunkMax));
    });
}
