#pragma once
// Card-number texts for screens, slips and records: the formats with and
// without the masked middle, and the bare digits of a read or typed number.
#include <QString>

// "1234-5678-9012-3456" from a track: the number cut at '='.
QString FormatCardNo(const QString& track);
// "1234-5678-****-3456".
QString MaskCardNo(const QString& track);
// "12345678****3456".
QString MaskCardNoPlain(const QString& track);
// The digits of the card number that starts at the first digit of a text
// (a sentinel, "%B" or noise before it is skipped); blanks and '-' between
// digits are left out, and the number ends at any other character ('=',
// '^', '?') or after 19 digits, so no name, expiry or service code follows.
QString CardNumberDigits(const QString& text);
// Whether a stored number was kept masked ("94101234****9012"): the hidden
// digits are gone, so a cancel has to read or be given the number again.
bool IsMaskedCardNo(const QString& stored);
// Whether a read or typed number (a track, or digits with blanks and '-')
// agrees with every digit a masked stored number keeps.
bool MatchesMaskedCardNo(const QString& masked, const QString& number);
// The form a card number is kept in at rest: the number of a track or typed
// text (as CardNumberDigits reads it before any '=' or '^') masked as
// MaskCardNoPlain masks it ("94101234****9012"), nothing after it; a number
// kept masked already stays as it is, and a text without a number gives ''.
QString StoredCardNo(const QString& text);
