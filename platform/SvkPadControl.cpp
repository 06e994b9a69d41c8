/*
 * Logs the three arguments of a number entry, then answers it from the scenario.
 */
#include "platform/SvkPadControl.h"

#include "platform/StandInScenario.h"

namespace qplatform {

int SvkPadStandIn::enterNumber(int mode, int port, int seconds, QString* number) {
    const QMap<QString, QString> s = ReadStandInScenario("SVK_PAD_SCENARIO");
    AppendStandInCapture(s, QStringLiteral("2 %1|%2|%3").arg(mode).arg(port).arg(seconds));
    const int r = s.value(QStringLiteral("result2"), QStringLiteral("1")).toInt();
    // With a result of 0 or less the caller's number stays untouched.
    if (r > 0 && number) *number = s.value(QStringLiteral("number"), QStringLiteral("01012345678"));
    return r;
}

}  // namespace qplatform
