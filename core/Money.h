#pragma once
// Won amounts as the screens type and show them, in one place for the sale
// screen and the payment dialogs: parse, round, cut and format. Amounts are
// whole won in 64-bit integers; text is only what a screen shows or a cashier
// types.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <type_traits>

// Walks mask: each '@' takes the next character of data, every other mask
// character is copied. Empty data gives "". When data runs out the remaining
// '@' places are left out.
QString FormatMask(const QString& data, const QString& mask);
// "0" when text is blank after trimming; otherwise text (not trimmed) with
// every ',' removed.
QString RemoveComma(const QString& text);
// Trims, blank gives 0, drops ',', converts; text that does not convert (or
// converts to no finite number) is 0.
double MoneyToFloat(const QString& text);

// Round half to even, as the system's Round does; a value that is not finite
// gives 0 and one beyond 64 bits the nearest limit.
std::int64_t RoundHalfEven(long double value);
// A money column as the database gives it (a whole number, a floating
// number or decimal text) in whole won, rounded half to even; decimal text
// is rounded from its digits, so no amount passes through a binary
// fraction. What reads as no number (NULL, junk) gives 0.
std::int64_t RoundedWon(const QVariant& value);
// Cuts the fraction towards zero (same limits).
std::int64_t cutFraction(long double value);

// Whole-won text: ',' removed and trimmed, an optional sign and digits only;
// any other text (a fraction, letters, blank) gives 0.
std::int64_t wonOf(const QString& text);
// Money text read back and rounded half to even.
std::int64_t moneyRound(const QString& text);

// "%.0n": thousands grouped with ',', no decimals ("-12,000").
QString formatMoney(std::int64_t won);
// Any other signed whole number is shown the same way.
template <typename T>
requires(std::is_integral_v<T>&& std::is_signed_v<T>) QString formatMoney(T won) {
    return formatMoney(static_cast<std::int64_t>(won));
}
// A floating value shown the same way (rounded to the nearest whole won,
// halves away from zero).
QString formatMoney(double won);
