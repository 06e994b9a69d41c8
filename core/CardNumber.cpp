#include "core/CardNumber.h"

namespace {

// Characters from position 13 (1-based) up to the first '=' or the end.
QString cardTail(const QString& track) {
    const int eq = static_cast<int>(track.indexOf(QLatin1Char('=')));
    if (eq < 0) return track.mid(12);
    if (eq <= 12) return {};
    return track.mid(12, eq - 12);
}

}  // namespace

QString FormatCardNo(const QString& track) {
    return track.mid(0, 4) + '-' + track.mid(4, 4) + '-' + track.mid(8, 4) + '-' + cardTail(track);
}

QString MaskCardNo(const QString& track) {
    return track.mid(0, 4) + '-' + track.mid(4, 4) + QStringLiteral("-****-") + cardTail(track);
}

QString MaskCardNoPlain(const QString& track) {
    return track.left(8) + QStringLiteral("****") + cardTail(track);
}

QString CardNumberDigits(const QString& text) {
    constexpr int kMaxCardDigits = 19;
    QString digits;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && !text[i].isDigit()) ++i;
    for (; i < n && digits.size() < kMaxCardDigits; ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            digits += c;
        } else if (c != QLatin1Char(' ') && c != QLatin1Char('-')) {
            break;
        }
    }
    return digits;
}

bool IsMaskedCardNo(const QString& stored) {
    return stored.contains(QStringLiteral("****"));
}

bool MatchesMaskedCardNo(const QString& masked, const QString& number) {
    const QString digits = CardNumberDigits(number);
    return !digits.isEmpty() && MaskCardNoPlain(digits) == masked.trimmed();
}

QString StoredCardNo(const QString& text) {
    // Only the number: never an expiry, a name or a service code.
    const QString number = text.section(QLatin1Char('='), 0, 0).section(QLatin1Char('^'), 0, 0);
    if (IsMaskedCardNo(number)) return number.trimmed();
    const QString digits = CardNumberDigits(number);
    return digits.isEmpty() ? QString() : MaskCardNoPlain(digits);
}
