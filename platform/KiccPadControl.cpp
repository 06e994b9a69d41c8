/*
 * Plays the KICC pad without a device, steered by the scenario named KICC_PAD_SCENARIO. Calls are
 * written to the capture as a number, with the argument behind it where there is one. Signature
 * and number entry answer through OnRcvPinData from a zero timer, after the starting call has
 * returned. An exchange leaves its reply in m_reply, so replyData() is read after sendCard or
 * sendCash.
 */
#include "platform/KiccPadControl.h"

#include <QFile>
#include <QTimer>

#include "outside/common/StandIn.h"
#include "platform/StandInScenario.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace qplatform {
namespace {

// Asked for anew at each use; no copy is kept between calls.
QMap<QString, QString> scenario() {
    return ReadStandInScenario("KICC_PAD_SCENARIO");
}

QString value(const char* key, const QString& fallback) {
    return scenario().value(QLatin1String(key), fallback);
}

// The width counts CP949 bytes: "KICC카드" takes 8 and gets 6 blanks to fill a 14-byte field.
std::string field(const char* key, const char* fallback, std::size_t width) {
    return qtext::leftField(qtext::toCp949(value(key, QString::fromUtf8(fallback)).toStdString()),
                            width);
}

// A card reply laid out by the KICC positions.
std::string cardReply(bool approve) {
    // The widths must add up to the positions noted at the right, since one changed width moves
    // everything behind it. A declined reply has code 7001 and eight blanks for the approval
    // number.
    std::string r = "KICC0001";                                             // 1-8
    r += approve ? "0000" : "7001";                                         // 9-12
    r += " ";                                                               // 13
    r += "02";                                                              // 14-15 acquirer code
    r += "0777";                                                            // 16-19 serial
    r += "261217153045";                                                    // 20-31
    r += std::string(13, ' ');                                              // 32-44
    r += approve ? field("approval", "12345678", 8) : std::string(8, ' ');  // 45-52
    r += std::string(36, ' ');                                              // 53-88
    r += "017";                                                             // 89-91 issuer code
    r += field("cardname", "KICC카드", 14);                                 // 92-105
    r += field("shop", "123456789012345", 15);                              // 106-120
    r += field("acquirer", "KICC매입", 14);                                 // 121-134
    r += " ";                                                               // 135
    r += field("message", approve ? "정상승인" : "거래거절 한도초과", 64);  // 136-199
    r += std::string(8, ' ');                                               // 200-207
    r += field("notice", "감사합니다", 30);                                 // 208-237
    return r;
}

std::string cashReply(bool approve) {
    // Unlike in the card reply, date and time stand apart here, 261217 and 153045 with a blank
    // between. The nine-digit default approval number is cut to its field of 8: 98765432.
    std::string r = "KICC0001";                                                // 1-8
    r += approve ? "0000" : "8001";                                            // 9-12
    r += std::string(7, ' ');                                                  // 13-19
    r += "261217";                                                             // 20-25
    r += " ";                                                                  // 26
    r += "153045";                                                             // 27-32
    r += std::string(12, ' ');                                                 // 33-44
    r += approve ? field("approval", "987654321", 8) : std::string(8, ' ');    // 45-52
    r += std::string(43, ' ');                                                 // 53-95
    r += field("message", approve ? "현금영수증 정상" : "식별번호 오류", 48);  // 96-143
    // Fields 1-13 closed by FS, then field 14: three characters and the message.
    r += std::string(13, qtext::FS);
    // With the default texts the 143 fixed bytes form field 1 and fields 2-13 are empty, so this
    // text is field 14. The closing FS is needed by readers that, like ReplyReader::field, return
    // nothing for an unended field.
    r += "M1:" + qtext::toCp949(value("message", QStringLiteral("현금영수증 정상")).toStdString());
    r += qtext::FS;
    return r;
}

}  // namespace

KiccPadStandIn::KiccPadStandIn(QObject* parent) : KiccPadControl(parent) {}

void KiccPadStandIn::capture(const QString& line) const {
    AppendStandInCapture(scenario(), line);
}

void KiccPadStandIn::setOpen(bool open) {
    capture(QStringLiteral("15 ") + (open ? QStringLiteral("1") : QStringLiteral("0")));
}

void KiccPadStandIn::setPort(int port) {
    capture(QStringLiteral("16 ") + QString::number(port));
}

void KiccPadStandIn::setSpeed(int speed) {
    capture(QStringLiteral("17 ") + QString::number(speed));
}

void KiccPadStandIn::setSeed(const QString& seed) {
    // Captures only the length of the seed, not the seed itself.
    capture(QStringLiteral("18 ") + QString::number(seed.size()));
}

void KiccPadStandIn::setAmount(int amount) {
    capture(QStringLiteral("21 ") + QString::number(amount));
}

void KiccPadStandIn::setSignKind(int kind) {
    capture(QStringLiteral("37 ") + QString::number(kind));
}

void KiccPadStandIn::setReqData(const std::string& cp949) {
    // The request is kept unchanged in m_request; the captured line goes through starCards first
    // and is then escaped.
    m_request = cp949;
    capture(QStringLiteral("43 ") +
            QString::fromStdString(standin::escape(standin::starCards(cp949))));
}

std::string KiccPadStandIn::replyData() const {
    return m_reply;
}

void KiccPadStandIn::setKiccIP(const QString& ip) {
    capture(QStringLiteral("45 ") + ip);
}

void KiccPadStandIn::setKiccPort(int port) {
    capture(QStringLiteral("46 ") + QString::number(port));
}

int KiccPadStandIn::sign(const char* key, const char* id) {
    capture(QString::fromLatin1(id));
    // The scenario key sets the result, 1 by default. Zero, a negative number or a text that is no
    // number gives a failed start without an event.
    const int r = value(key, QStringLiteral("1")).toInt();
    // With event set to "none" the call succeeds but no answer follows, which lets a caller's
    // waiting be tried out. The timer is bound to this object, so a destroyed pad emits nothing.
    if (r > 0 && value("event", QString()) != QStringLiteral("none"))
        QTimer::singleShot(0, this,
                           [this] { emit OnRcvPinData(QStringLiteral("A7"), QString(), 0); });
    return r;
}

int KiccPadStandIn::takeSignature() {
    return sign("sign19", "19");
}

int KiccPadStandIn::takeSignatureAgain() {
    return sign("sign61", "61");
}

void KiccPadStandIn::startNumber() {
    capture(QStringLiteral("20"));
    const QString number = value("number", QString());
    // Without a number in the scenario no event comes, as if nobody had typed on the pad.
    if (!number.isEmpty())
        QTimer::singleShot(0, this, [this, number] {
            emit OnRcvPinData(QStringLiteral("C5"), number, static_cast<int>(number.size()));
        });
}

void KiccPadStandIn::resetPad() {
    capture(QStringLiteral("22"));
}

void KiccPadStandIn::closePad() {
    capture(QStringLiteral("23"));
}

// Writes the six bytes BMKICC, not a real image, so the file exists but cannot be drawn. Returns
// -1 when the file cannot be opened.
int KiccPadStandIn::saveSignature(const QString& file) {
    capture(QStringLiteral("32 ") + file);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return -1;
    f.write("BMKICC");
    return 0;
}

int KiccPadStandIn::exchange(bool cash) {
    capture(cash ? QStringLiteral("56") : QStringLiteral("54"));
    const QString mode = value("mode", QStringLiteral("approve"));
    const QMap<QString, QString> s = scenario();
    // A "reply" entry wins over the mode, even when it is empty. Otherwise "empty" clears the
    // reply, "decline" builds a refusal and any other mode an approval.
    if (s.contains(QStringLiteral("reply")))
        m_reply = standin::unescape(s.value(QStringLiteral("reply")).toStdString());
    else if (mode == QStringLiteral("empty"))
        m_reply.clear();
    else
        m_reply = cash ? cashReply(mode != QStringLiteral("decline"))
                       : cardReply(mode != QStringLiteral("decline"));
    // The result is independent of the reply: a scenario with send set to -1 still leaves the
    // built reply in m_reply.
    return value("send", QStringLiteral("1")).toInt();
}

int KiccPadStandIn::sendCard() {
    return exchange(false);
}

void KiccPadStandIn::finishCard() {
    capture(QStringLiteral("55"));
}

int KiccPadStandIn::sendCash() {
    return exchange(true);
}

void KiccPadStandIn::finishCash() {
    capture(QStringLiteral("57"));
}

}  // namespace qplatform
