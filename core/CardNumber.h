#pragma once
// Card-number texts for screens, slips and records: the formats with and
// without the masked middle, the bare digits of a read or typed number, and
// the forms numbers are kept in at rest. The masking rule itself is
// qtext::cardMaskOf (text/Mask.h): at most the first eight and the last four
// digits, whatever the length.
#include <QString>

// "1234-5678-9012-3456" from a track: the number cut at '='.
QString FormatCardNo(const QString& track);
// "1234-5678-****-3456"; a 19-digit number "6212-3456-*******-4567".
QString MaskCardNo(const QString& track);
// "12345678****3456"; a 19-digit number "62123456*******4567".
QString MaskCardNoPlain(const QString& track);
// The digits of the card number that starts at the first digit of a text
// (a sentinel, "%B" or noise before it is skipped); blanks, '-' and '.'
// between digits are left out, and the number ends at any other character
// ('=', '^', '?') or after 19 digits, so no name, expiry or service code
// follows.
QString CardNumberDigits(const QString& text);
// Whether a stored number was kept masked ("94101234****9012"): the hidden
// digits are gone, so a cancel has to read or be given the number again.
bool IsMaskedCardNo(const QString& stored);
// Whether a read or typed number (a track, or digits with blanks, '-' or
// '.') agrees with every digit a masked stored number keeps: the digits it
// shows first begin the number, the digits it shows last end it, and at
// least one digit lies hidden between them.
bool MatchesMaskedCardNo(const QString& masked, const QString& number);
// The form a card number is kept in at rest: the number of a track or typed
// text (as CardNumberDigits reads it before any '=' or '^') masked as
// MaskCardNoPlain masks it ("94101234****9012"), nothing after it; a number
// kept masked already keeps at most its first eight and last four digits,
// and a text without a number gives ''.
QString StoredCardNo(const QString& text);
// The form a cash receipt's customer number is kept in at rest (W_CASHR,
// HCASHRECPAPPR, the approval journal): a card number (14 digits or more, or
// kept masked) as StoredCardNo keeps it; a telephone, business or resident
// number whole, as typed, since its cancel sends it again.
QString StoredCustomerNo(const QString& text);
// Whether a cash receipt's customer number is a card's: 14 digits or more,
// or a number kept masked from one.
bool IsCustomerCardNo(const QString& number);
