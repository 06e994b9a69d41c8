/*
 * Turns amounts between text, database values and whole 64-bit won. Text goes through RemoveComma
 * or MoneyToFloat, database values through RoundedWon, and formatMoney writes the result back with
 * commas. Floating values reach an integer through clamped, except those RoundHalfEven finds whole
 * already, so a value out of range stops at the nearest limit instead of overflowing. Text that
 * cannot be read as a number counts as 0.
 */
#include "core/Money.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

std::int64_t clamped(long double whole) {
    constexpr long double lo = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    if (!std::isfinite(whole)) return 0;
    if (whole <= lo) return std::numeric_limits<std::int64_t>::min();
    // Where long double is no wider than double, hi rounds up to 2^63, so equality has to stop
    // here too: casting a value out of range is undefined.
    if (whole >= hi) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(whole);
}

}  // namespace

QString FormatMask(const QString& data, const QString& mask) {
    if (data.isEmpty()) return {};
    QString out;
    int next = 0;
    for (const QChar m : mask) {
        // Data fills the '@' places in order: "123" in "@@-@@" gives "12-3". Literals are written
        // even after the data runs out, and surplus data is dropped.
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
    // Nearly every amount is whole already: it needs no rounding mode.
    constexpr long double lo = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    // Strictly inside the bounds the cast is defined. 2.5 becomes 2, differs from the value and
    // goes on to be rounded.
    if (value > lo && value < hi) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<long double>(whole) == value) return whole;
    }
    // The default rounding mode is to-nearest-even; keep it explicit.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(value);
    // The mode holds for the whole thread, so the caller's is put back.
    std::fesetround(old);
    return clamped(r);
}

namespace {

// "-1234.50": an optional sign, digits, an optional fraction; nullopt for
// any other text. Rounded half to even from the digits themselves.
std::optional<std::int64_t> decimalWon(QStringView text) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // A lone sign or point is no number, but ".5" and "1." are accepted.
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    // 2^63: the size of the smallest int64 and one more than the largest. The magnitude stays
    // there once it would pass it.
    constexpr std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1;
    std::uint64_t magnitude = 0;
    for (const QChar c : whole) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        const unsigned digit = c.unicode() - '0';
        // Tested before multiplying, so the product cannot wrap round.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    bool above = false;  // more than half
    bool half = false;   // exactly half
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const QChar c = fraction[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        const unsigned digit = c.unicode() - '0';
        if (i == 0) {
            above = digit > 5;
            half = digit == 5;
        } else if (digit != 0 && half) {
            // Any later digit but 0 lifts an exact half above it: "2.500" gives 2, "2.501" gives
            // 3.
            half = false;
            above = true;
        }
    }
    // An exact half moves only an odd number up: "3.5" gives 4, "2.5" stays 2.
    if ((above || (half && magnitude % 2 == 1)) && magnitude < limit) ++magnitude;
    // 2^63 does not fit a positive int64, so the smallest value is returned by name rather than by
    // negating.
    if (negative)
        return magnitude >= limit ? std::numeric_limits<std::int64_t>::min()
                                  : -std::int64_t(magnitude);
    return magnitude >= limit ? std::numeric_limits<std::int64_t>::max() : std::int64_t(magnitude);
}

}  // namespace

std::int64_t RoundedWon(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong:
        case QMetaType::Long:
            // Integers skip the double below, which holds them exactly only up to 2^53.
            return value.toLongLong();
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            return std::int64_t(std::min<qulonglong>(
                value.toULongLong(), qulonglong(std::numeric_limits<std::int64_t>::max())));
        case QMetaType::QString:
            if (const auto won = decimalWon(value.toString())) return *won;
            break;
        default:
            break;
    }
    return RoundHalfEven(value.toDouble());
}

std::int64_t cutFraction(long double value) {
    if (!std::isfinite(value)) return 0;
    // Cuts toward zero: 1.9 gives 1 and -1.9 gives -1.
    return clamped(std::truncl(value));
}

std::int64_t wonOf(const QString& text) {
    bool ok = false;
    const qlonglong v = RemoveComma(text).trimmed().toLongLong(&ok);
    // "1,234" gives 1234, but "12.5" is not a whole number and gives 0, where moneyRound gives 12.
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
        // A comma goes in wherever a multiple of three digits is left: 1234567 gets one before the
        // 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString formatMoney(double won) {
    if (!std::isfinite(won)) return QStringLiteral("0");
    // Halves go away from zero here: 2.5 shows as "3", where RoundHalfEven gives 2.
    return formatMoney(clamped(std::roundl(static_cast<long double>(won))));
}
