#pragma once
// Money and mask texts as the screens show and type them.
#include <QString>

// Walks mask: each '@' takes the next character of data, every other mask
// character is copied. Empty data gives "". When data runs out the remaining
// '@' places are left out.
QString FormatMask(const QString& data, const QString& mask);
// "0" when text is blank after trimming; otherwise text (not trimmed) with
// every ',' removed.
QString RemoveComma(const QString& text);
// Trims, blank gives 0, drops ',', converts; text that does not convert is 0.
double MoneyToFloat(const QString& text);
