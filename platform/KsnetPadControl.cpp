/*
 * Plays the KSNET pad from a scenario read at construction. A start call returns its result at
 * once and, if that is not negative, queues the matching signal; the handler then fetches the
 * signature with readSign or the number with readNumber. The signals carry no data, so those reads
 * are the only way to get it. No state is kept between calls: reads answer the same with or
 * without a start before them.
 */
#include "platform/KsnetPadControl.h"

#include <QFile>
#include <QTimer>

#include "platform/StandInScenario.h"

namespace qplatform {

KsnetPadStandIn::KsnetPadStandIn(QObject* parent)
    : KsnetPadControl(parent), m_scenario(ReadStandInScenario("KSNET_PAD_SCENARIO")) {}

// A missing key and text that is no number both give 0, which the start and read calls treat as
// success; a scenario has to name a negative number to make them fail.
int KsnetPadStandIn::result(const char* key) const {
    return m_scenario.value(QLatin1String(key), QStringLiteral("0")).toInt();
}

QString KsnetPadStandIn::value(const char* key, const QString& fallback) const {
    return m_scenario.value(QLatin1String(key), fallback);
}

void KsnetPadStandIn::capture(const QString& line) const {
    AppendStandInCapture(m_scenario, line);
}

void KsnetPadStandIn::setPort(int port) {
    capture(QStringLiteral("3 ") + QString::number(port));
}

int KsnetPadStandIn::openNumber() {
    capture(QStringLiteral("4"));
    return result("open4");
}

int KsnetPadStandIn::openSign() {
    capture(QStringLiteral("5"));
    return result("open5");
}

void KsnetPadStandIn::setOption6(int value) {
    capture(QStringLiteral("6 ") + QString::number(value));
}

void KsnetPadStandIn::setOption9(int value) {
    capture(QStringLiteral("9 ") + QString::number(value));
}

int KsnetPadStandIn::saveSignature(const QString& signature, const QString& file) {
    capture(QStringLiteral("10 ") + file);
    QFile f(file);
    // Opening for writing empties an existing file, and a missing folder ends here with -1.
    if (!f.open(QIODevice::WriteOnly)) return -1;
    // A placeholder picture: the signature text itself; the slip printer
    // only needs the file to exist.
    f.write("BM");
    // Characters outside Latin-1 are replaced in the conversion, so the file keeps plain signature
    // text only.
    f.write(signature.toLatin1());
    return 0;
}

int KsnetPadStandIn::startSign(const QString& line1, const QString& line2, const QString& line3,
                               const QString& line4) {
    capture(QStringLiteral("11 ") + line1 + QLatin1Char('|') + line2 + QLatin1Char('|') + line3 +
            QLatin1Char('|') + line4);
    const int r = result("start11");
    // start11=-1 returns -1 with no signal. With event=none the start still succeeds but nothing
    // follows, which lets the form's wait be tried. The zero timer delivers the signal after this
    // call has returned.
    if (r >= 0 && value("event", QString()) != QStringLiteral("none"))
        QTimer::singleShot(0, this, &KsnetPadControl::OnRecvSignData);
    return r;
}

int KsnetPadStandIn::readSign(QString* signature) {
    capture(QStringLiteral("13"));
    const int r = result("read13");
    // On a negative result the caller's string is left as it was, so the return value must be
    // checked before using it.
    if (r >= 0 && signature)
        *signature = value("signature", QStringLiteral("SIGN0123456789ABCDEF"));
    return r;
}

int KsnetPadStandIn::startNumber(const QString& line1, const QString& line2) {
    capture(QStringLiteral("15 ") + line1 + QLatin1Char('|') + line2);
    const int r = result("start15");
    // The event key is shared with startSign, so event=none silences both kinds of start.
    if (r >= 0 && value("event", QString()) != QStringLiteral("none"))
        QTimer::singleShot(0, this, &KsnetPadControl::OnRecvPinData);
    return r;
}

void KsnetPadStandIn::readNumber(QString* number) {
    capture(QStringLiteral("17"));
    if (number) *number = value("number", QStringLiteral("01012345678"));
}

}  // namespace qplatform
