/*
 * Formats won amounts with thousands separators and converts floating-point values to whole
 * numbers, with 0 standing in for NaN and infinity.
 */
#include "sale/MoneyText.h"

#include <cfenv>
#include <cmath>

namespace sale {

QString formatMoney(std::int64_t won) {
    const bool negative = won < 0;
    // Work on the unsigned magnitude so INT64_MIN does not overflow.
    std::uint64_t mag = negative ? std::uint64_t(0) - std::uint64_t(won) : std::uint64_t(won);
    QString digits = QString::number(mag);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // With 1234567 (n = 7) commas go before i = 1 and i = 4: 1,234,567. The i > 0 test
        // prevents a leading comma for 123456.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString formatMoney(double won) {
    if (!std::isfinite(won)) return QStringLiteral("0");
    // llround takes halves away from zero, so 2.5 shows as 3, while roundEven gives 2.
    return formatMoney(std::int64_t(std::llround(won)));
}

double moneyToFloat(const QString& text) {
    const double v = MoneyToFloat(text);
    return std::isfinite(v) ? v : 0.0;
}

std::int64_t roundEven(long double v) {
    if (!std::isfinite(double(v))) return 0;
    // The default rounding mode is to-nearest-even; keep it explicit.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(v);
    // Puts back the caller's rounding mode, which would otherwise stay changed for later
    // calculations.
    std::fesetround(old);
    return std::int64_t(r);
}

std::int64_t cutFraction(long double v) {
    if (!std::isfinite(double(v))) return 0;
    // Cuts toward zero: -2.7 becomes -2, not -3.
    return std::int64_t(std::truncl(v));
}

}  // namespace sale
