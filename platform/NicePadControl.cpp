/*
 * Answers the pad calls from a scenario read once, at construction, and logs them as lines that
 * start with the dispatch number. command() notes whether the last start was a number entry, and
 * data() picks its reply by that. arrvData() works through its own list and logs nothing.
 */
#include "platform/NicePadControl.h"

#include "platform/StandInScenario.h"

namespace qplatform {

NicePadStandIn::NicePadStandIn()
    : m_scenario(ReadStandInScenario("NICE_PAD_SCENARIO")),
      m_arrv(m_scenario.value(QStringLiteral("arrv"), QStringLiteral("1"))
                 .split(QLatin1Char(','), Qt::SkipEmptyParts)) {}

void NicePadStandIn::capture(const QString& line) const {
    AppendStandInCapture(m_scenario, line);
}

int NicePadStandIn::open(int port, int baud) {
    capture(QStringLiteral("3 %1 %2").arg(port).arg(baud));
    return m_scenario.value(QStringLiteral("open"), QStringLiteral("1")).toInt();
}

int NicePadStandIn::command(int code, const QString& text) {
    capture(QStringLiteral("5 %1 %2").arg(code).arg(text));
    // Code 54 leaves before m_number is touched, so a picture sent after a start does not change
    // which reply data() gives.
    if (code == 54) return 1;
    m_number = code == 69;
    return m_scenario.value(QStringLiteral("start"), QStringLiteral("1")).toInt();
}

void NicePadStandIn::finish() {
    capture(QStringLiteral("6"));
}

void NicePadStandIn::cancel() {
    capture(QStringLiteral("7"));
}

void NicePadStandIn::closePad() {
    capture(QStringLiteral("4"));
}

int NicePadStandIn::arrvData() {
    // Values leave the list until one remains, which then repeats: "0,0,1" reads 0, 0, 1, 1. An
    // empty list reads 1.
    const QString v = m_arrv.size() > 1 ? m_arrv.takeFirst() : m_arrv.value(0, QStringLiteral("1"));
    return v.toInt();
}

QString NicePadStandIn::data() {
    capture(QStringLiteral("10 1"));
    return m_number
               ? m_scenario.value(QStringLiteral("number"),
                                  QStringLiteral("3031303132333435363738"))
               : m_scenario.value(QStringLiteral("signature"), QStringLiteral("0010SIGNDATA01"));
}

}  // namespace qplatform
