#pragma once
// Money on the sale screen is a whole number of won shown with thousands
// separators; these helpers give the screen's text rules without a widget.
#include <QString>
#include <cstdint>

#include "core/Money.h"

namespace sale {

// "%.0n": thousands grouped with ',', no decimals ("-12,000").
QString formatMoney(std::int64_t won);
// A floating value shown the same way (rounded to the nearest whole won).
QString formatMoney(double won);
// Reads money text: trimmed, ',' removed, blank or bad text gives 0.
double moneyToFloat(const QString& text);
// RemoveComma: "0" for blank text, otherwise the text without ','.
inline QString removeComma(const QString& text) {
    return RemoveComma(text);
}
// Rounds to the nearest whole number, halves to the even neighbour.
std::int64_t roundEven(long double v);
// Cuts the fraction towards zero.
std::int64_t cutFraction(long double v);
// Money text read back and rounded (the common read of a caption).
inline std::int64_t moneyRound(const QString& text) {
    return roundEven(moneyToFloat(text));
}

}  // namespace sale
