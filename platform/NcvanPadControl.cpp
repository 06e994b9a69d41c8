/*
 * Plays the NCVAN pad from a scenario read at construction. A start that answers 1 queues one
 * event, which arrives as a signal for a signature, a cancel or a number; the form then reads the
 * data with readSign or readNumber. Signature and number starts share both the start result and
 * the list of events. Unlike a plain data string, what is read back carries framing bytes that the
 * caller has to take off.
 */
#include "platform/NcvanPadControl.h"

#include <QTimer>

#include "platform/KisPadControls.h"
#include "platform/StandInScenario.h"

namespace qplatform {

// m_events is built from m_scenario, so the two must stay declared in this order.
NcvanPadStandIn::NcvanPadStandIn(QString programFolder, QObject* parent)
    : NcvanPadControl(parent),
      m_scenario(ReadStandInScenario("NCVAN_PAD_SCENARIO")),
      m_events(
          m_scenario.value(QStringLiteral("events")).split(QLatin1Char(','), Qt::SkipEmptyParts)),
      m_folder(std::move(programFolder)) {}

// Captures the line and looks up the answer in one step. A missing key gives 1, the value the
// starts take as success.
int NcvanPadStandIn::result(const char* key, const QString& line) const {
    AppendStandInCapture(m_scenario, line);
    return m_scenario.value(QLatin1String(key), QStringLiteral("1")).toInt();
}

void NcvanPadStandIn::nextEvent(const QString& fallback) {
    // A failed start never gets here, so it uses up no entry of the list.
    const QString event = m_events.isEmpty() ? fallback : m_events.takeFirst();
    QTimer::singleShot(0, this, [this, event] {
        // Any other word emits nothing but still uses its turn: events=none,sign leaves the first
        // start unanswered and signs on the second.
        if (event == QStringLiteral("sign"))
            emit OnSignSendEvent();
        else if (event == QStringLiteral("cancel"))
            emit OnSignSendCancel();
        else if (event == QStringLiteral("pin"))
            emit OnPinEvent();
    });
}

int NcvanPadStandIn::setPort(int port) {
    return result("port", QStringLiteral("11 %1").arg(port));
}

int NcvanPadStandIn::setSpeed(int baud) {
    return result("speed", QStringLiteral("12 %1").arg(baud));
}

int NcvanPadStandIn::open() {
    return result("open", QStringLiteral("1"));
}

int NcvanPadStandIn::startSign(const QString& amount, const QString& text) {
    // Both texts go in with one arg call, so a %1 inside amount or text is not replaced again.
    const int r = result("start", QStringLiteral("3 %1 %2").arg(amount, text));
    if (r == 1) nextEvent(QStringLiteral("sign"));
    return r;
}

int NcvanPadStandIn::startNumber(const QString& amount, const QString& text) {
    const int r = result("start", QStringLiteral("7 %1 %2").arg(amount, text));
    if (r == 1) nextEvent(QStringLiteral("pin"));
    return r;
}

int NcvanPadStandIn::finishSign() {
    return result("finish", QStringLiteral("4"));
}

// The data opens with an 18-byte header that length leaves out: the default is 27 bytes with a
// length of 9. Both pointers must be valid, and data is filled first because length is worked out
// from its size.
int NcvanPadStandIn::readSign(int* length, QByteArray* data) {
    AppendStandInCapture(m_scenario, QStringLiteral("5"));
    *data = m_scenario
                .value(QStringLiteral("signature"),
                       QString(18, QLatin1Char('H')) + QStringLiteral("NCVANSIGN"))
                .toLatin1();
    *length =
        m_scenario.value(QStringLiteral("length"), QString::number(data->size() - 18)).toInt();
    return 1;
}

// Here length counts the whole block: 13 characters of the default number text plus the closing 03
// byte make 14.
int NcvanPadStandIn::readNumber(int* length, QByteArray* data) {
    AppendStandInCapture(m_scenario, QStringLiteral("8"));
    *data = m_scenario.value(QStringLiteral("number"), QStringLiteral("NN01012345678")).toLatin1() +
            '\x03';
    *length = m_scenario.value(QStringLiteral("numlength"), QString::number(data->size())).toInt();
    return 1;
}

int NcvanPadStandIn::writePicture(const QString& file) {
    // Written whatever the picture result is. The names are simply joined, so m_folder must end
    // with a separator.
    WriteStandInPicture(m_folder + file);
    return result("picture", QStringLiteral("6 ") + file);
}

}  // namespace qplatform
