/*
 * Formats, masks and compares card numbers given as track text or as stored text. The masks cut
 * the track at its first '=', and the qtext functions supply the mask lengths and the forms kept
 * in storage.
 */
#include "core/CardNumber.h"

#include "text/Mask.h"

namespace {

// The number of a track: the characters before the first '='.
QString numberOf(const QString& track) {
    return track.section(QLatin1Char('='), 0, 0);
}

// Characters from position 13 (1-based) up to the first '=' or the end.
QString cardTail(const QString& track) {
    const QString number = numberOf(track);
    return number.size() > 12 ? number.mid(12) : QString();
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// "1234567890123456=99" becomes "1234-5678-9012-3456". Short input leaves groups empty: "12345"
// gives "1234-5--".
QString FormatCardNo(const QString& track) {
    return track.mid(0, 4) + '-' + track.mid(4, 4) + '-' + track.mid(8, 4) + '-' + cardTail(track);
}

QString MaskCardNo(const QString& track) {
    const QString number = numberOf(track);
    const qtext::CardMask m = qtext::cardMaskOf(static_cast<std::size_t>(number.size()));
    return number.mid(0, 4) + '-' + number.mid(4, 4) + '-' +
           QString(static_cast<qsizetype>(m.stars), QLatin1Char('*')) + '-' +
           number.right(static_cast<qsizetype>(m.tail));
}

// Unlike MaskCardNo it sets no dashes and takes the length of the clear start from the mask too.
QString MaskCardNoPlain(const QString& track) {
    const QString number = numberOf(track);
    const qtext::CardMask m = qtext::cardMaskOf(static_cast<std::size_t>(number.size()));
    return number.left(static_cast<qsizetype>(m.shown)) +
           QString(static_cast<qsizetype>(m.stars), QLatin1Char('*')) +
           number.right(static_cast<qsizetype>(m.tail));
}

QString CardNumberDigits(const QString& text) {
    return fromStd(qtext::cardNumberDigits(text.toStdString()));
}

bool IsMaskedCardNo(const QString& stored) {
    return stored.contains(QStringLiteral("****"));
}

// Compares the clear ends of the mask with the digits of number. For a kept "123456******3456",
// shown is 6 and tail is 16 - 1 - 11 = 4, so the digits must start with 123456 and end with 3456.
bool MatchesMaskedCardNo(const QString& masked, const QString& number) {
    const QString kept = StoredCardNo(masked);
    // Without a star there are no two ends to measure, so such input never matches.
    if (!masked.contains(QLatin1Char('*')) || !kept.contains(QLatin1Char('*'))) return false;
    const QString digits = CardNumberDigits(number);
    const qsizetype shown = kept.indexOf(QLatin1Char('*'));
    const qsizetype tail = kept.size() - 1 - kept.lastIndexOf(QLatin1Char('*'));
    // Strictly longer, so that at least one digit lies under the stars and the two ends can't
    // overlap.
    return digits.size() > shown + tail && digits.startsWith(kept.left(shown)) &&
           digits.endsWith(kept.right(tail));
}

QString StoredCardNo(const QString& text) {
    return fromStd(qtext::keptCardNumber(text.toStdString()));
}

QString StoredCustomerNo(const QString& text) {
    return fromStd(qtext::keptCustomerNumber(text.toStdString()));
}

bool IsCustomerCardNo(const QString& number) {
    return qtext::isCustomerCardNumber(number.toStdString());
}
