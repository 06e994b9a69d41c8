#pragma once
// Small routines shared by every form: card-number formats, reply field
// splitting, the EAN-13 check digit, receipt centring, caption wrapping and
// setting the PC clock.
#include <QString>
#include <QVariant>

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

// A null QString binds as NULL; text columns the readers compare with ''
// take an empty text instead. Other values pass unchanged.
QVariant EmptyTextIfNull(const QVariant& value);

// The n-th field (1-based) of a text whose fields are each closed by the
// separator; empty when the text has fewer than n separators, so a last
// field without its separator is never returned.
QString GetFSField(const QString& text, int n);
QString GetCommaField(const QString& text, int n);
QString GetSepField(const QString& text, int n, QChar sep);

// One check digit "0".."9" for a 12-digit code; empty when the code holds a
// character that is not a digit.
QString EAN13CheckDigit(const QString& code);

// Text preceded by the blanks that centre it on a receipt line of RecColCnt
// columns; style "ftBold" counts double width. Widths are CP949 bytes.
QString CenterText(const QString& text, const QString& style);
// The blank count alone, for a width given in bytes.
int CenterBlanks(int textBytes, int columns, bool bold);

// Menu-button caption: texts of 13 bytes or more break at every blank; CRs
// are appended until three were made.
QString WrapMenuCaption(const QString& text);
// Gift caption: texts longer than 12 bytes break at every blank.
QString WrapGiftCaption(const QString& text);

// Sets the PC clock from "YYYYMMDDHHNNSS"; false when the stamp is not a
// valid time or the clock cannot be set (no privilege).
bool SetPCClock(const QString& stamp);
