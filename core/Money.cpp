#include "core/Money.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

std::int64_t clamped(long double whole) {
    constexpr long double lo = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    if (!std::isfinite(whole)) return 0;
    if (whole <= lo) return std::numeric_limits<std::int64_t>::min();
    if (whole >= hi) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(whole);
}

}  // namespace

QString FormatMask(const QString& data, const QString& mask) {
    if (data.isEmpty()) return {};
    QString out;
    int next = 0;
    for (const QChar m : mask) {
        if (m != QLatin1Char('@')) {
            out += m;
        } else if (next < data.size()) {
            out += data[next++];
        }
    }
    return out;
}

QString RemoveComma(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("0");
    QString out = text;
    out.remove(QLatin1Char(','));
    return out;
}

double MoneyToFloat(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

std::int64_t RoundHalfEven(long double value) {
    if (!std::isfinite(value)) return 0;
    // The default rounding mode is to-nearest-even; keep it explicit.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(value);
    std::fesetround(old);
    return clamped(r);
}

std::int64_t cutFraction(long double value) {
    if (!std::isfinite(value)) return 0;
    return clamped(std::truncl(value));
}

std::int64_t wonOf(const QString& text) {
    bool ok = false;
    const qlonglong v = RemoveComma(text).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

std::int64_t moneyRound(const QString& text) {
    return RoundHalfEven(MoneyToFloat(text));
}

QString formatMoney(std::int64_t won) {
    const bool negative = won < 0;
    // Work on the unsigned magnitude so INT64_MIN does not overflow.
    const std::uint64_t mag = negative ? std::uint64_t(0) - std::uint64_t(won) : std::uint64_t(won);
    const QString digits = QString::number(mag);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString formatMoney(double won) {
    if (!std::isfinite(won)) return QStringLiteral("0");
    return formatMoney(clamped(std::roundl(static_cast<long double>(won))));
}
