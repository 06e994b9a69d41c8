/*
 * Plays the KOVAN pad from a scenario read at construction. A start call captures its arguments
 * and queues one status text, which reaches the form later through OnGetOCXMsg; the form can then
 * ask for the state, the signature or the number. Both kinds of start draw from the same list of
 * texts, so their order in the scenario must match the order of the starts. The prepare, finish
 * and cancel calls are only captured.
 */
#include "platform/KovanPadControl.h"

#include <QDir>
#include <QTimer>

#include "platform/KisPadControls.h"
#include "platform/StandInScenario.h"

namespace qplatform {

// m_events is filled from m_scenario, so m_scenario must stay declared before it in the class.
// Without an events entry the list is empty and each start uses its own default text.
KovanPadStandIn::KovanPadStandIn(QString programFolder, QObject* parent)
    : KovanPadControl(parent),
      m_scenario(ReadStandInScenario("KOVAN_PAD_SCENARIO")),
      m_events(
          m_scenario.value(QStringLiteral("events")).split(QLatin1Char(','), Qt::SkipEmptyParts)),
      m_folder(std::move(programFolder)) {}

void KovanPadStandIn::capture(const QString& line) const {
    AppendStandInCapture(m_scenario, line);
}

void KovanPadStandIn::nextEvent(const QString& fallback) {
    // With events=SIGN_EMPTY,DoneSign the first start gets SIGN_EMPTY, the second DoneSign, and
    // later ones the fallback.
    const QString text = m_events.isEmpty() ? fallback : m_events.takeFirst();
    // The zero timer lets the start call return before the signal arrives from the event loop.
    // Having this as context drops the event if the pad is destroyed first.
    QTimer::singleShot(0, this, [this, text] { emit OnGetOCXMsg(text); });
}

void KovanPadStandIn::prepareNumber(const QString& digits) {
    capture(QStringLiteral("15 ") + digits);
}

void KovanPadStandIn::startNumber(const QString& folder, int port) {
    capture(QStringLiteral("11 %1 %2").arg(folder).arg(port));
    nextEvent(QStringLiteral("DonePinP"));
}

void KovanPadStandIn::prepareSign(const QString& kind) {
    capture(QStringLiteral("10 ") + kind);
}

void KovanPadStandIn::startSign(const QString& folder, int port, const QString& amount) {
    capture(QStringLiteral("4 %1 %2 %3").arg(folder).arg(port).arg(amount));
    // The control leaves its picture under SIGNDATA in the program folder.
    if (m_scenario.value(QStringLiteral("picture")) != QStringLiteral("no")) {
        QDir(m_folder).mkpath(QStringLiteral("SIGNDATA"));
        // The path is joined as plain text, so m_folder must end with a separator. The folder
        // argument of this call is only captured.
        WriteStandInPicture(m_folder + QStringLiteral("SIGNDATA/sign.bmp"));
    }
    // Queued after the picture is written, so a handler of the event finds the file in place.
    nextEvent(QStringLiteral("DoneSign"));
}

void KovanPadStandIn::finishSign() {
    capture(QStringLiteral("7"));
}

void KovanPadStandIn::cancel() {
    capture(QStringLiteral("9"));
}

int KovanPadStandIn::signState() {
    capture(QStringLiteral("14"));
    return m_scenario.value(QStringLiteral("state"), QStringLiteral("1")).toInt();
}

QString KovanPadStandIn::signData() {
    capture(QStringLiteral("6"));
    return m_scenario.value(QStringLiteral("signature"), QStringLiteral("KOVANSIGN0123456789"));
}

QString KovanPadStandIn::number() {
    capture(QStringLiteral("12"));
    return m_scenario.value(QStringLiteral("number"), QStringLiteral("01012345678"));
}

}  // namespace qplatform
