#pragma once
// Small text, number and date routines on zero-terminated CP949 texts. None
// of them allocates.
#include <ctime>

namespace vantri {

// Decimal value of the first n characters (fewer when the text ends first);
// blanks are skipped, any other non-digit makes the result 0. Values past
// the int range are held at its limit.
int VT_atoi(const char* text, int n);

// Value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// Value of the first n characters read as hexadecimal digits; reading stops
// at the first other character.
int HexTextValue(const char* text, int n);

// The leading decimal number of a text (leading blanks skipped), 0 if none.
int leadingNumber(const char* text);

// 0 when the text is all digits; -8003001 when empty, -8003002 otherwise.
int M_IsDigit(const char* text);
// 0 when every character equals c; -8003001 when empty, -8003002 otherwise.
int IsAllChar(char c, const char* text);

// Cuts to 20 characters, then drops trailing blanks (the first character
// always stays).
char* VT_RightTrim(char* text);

// "1234567" -> "1,234,567" (leading zeros dropped); -1111 when the text is
// empty or not all digits. out must hold outRoom bytes.
int FormatThousands(const char* digits, char* out, int outRoom);

// width blanks and a terminator, the value right-aligned with ',' every
// three digits and '-' in front of a negative one. buf holds width + 1.
char* FormatAmountRight(int value, char* buf, int width);

// "%04d%02d%02d" of the start date plus the day count into out (9 bytes);
// "00000000" for a bad month, a year below 1 or a day sum below 1.
int AddDaysToDate(const char* startDate, const char* dayCount, char* out);

// Today from the computer's clock as YYYYMMDD into out (9 bytes); nothing
// is written when the clock cannot be read.
int TodayText(char* out);

// Tests replace the computer's clock here; nullptr restores it.
using ClockFn = std::time_t (*)();
void setClockForTests(ClockFn clock);

// Start and end of a receipt time range: 0, a public code or -8137001 (see
// the implementation).
int VT_Util_Receipt_STRT_END_HM(const char* start, const char* end);

// Formats at most 2047 characters and appends them to dest, which holds
// destRoom bytes (the appended text is cut to fit).
int VT_SprintfStrCat(char* dest, int destRoom, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Splits a "/"-joined text into slots of 26 characters plus terminator,
// skipping empty pieces; at most maxSlots pieces.
inline constexpr int kTokSlotRoom = 27;
int VT_StrTok(const char* text, int* count, char (*slots)[kTokSlotRoom], int maxSlots);

}  // namespace vantri
