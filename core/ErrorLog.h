#pragma once
// The program's error logs: the daily log under the program folder that every
// message box writes first, and the second "fixed" log that the item entry
// writes when told to. Neither may ever stop the caller: a missing folder is
// created and a failed write is ignored. Card numbers never reach a log in
// the clear.
#include <QDateTime>
#include <QString>

// AppPath + "log/ErrLog" + YYYYMMDD + ".txt".
QString ErrLogPath(const QDate& day);
// Appends "YYYY-MM-DD HH:NN:SS text" to today's error log.
void WriteErrLog(const QString& text);
// While one lives, today's error log stays open and the lines of this
// thread go through it (a bill's save writes some thirty); each line still
// reaches the file as it is written. Sessions may nest: the outermost one
// holds the file.
class ErrLogSession {
public:
    ErrLogSession();
    ~ErrLogSession();
    ErrLogSession(const ErrLogSession&) = delete;
    ErrLogSession& operator=(const ErrLogSession&) = delete;

private:
    bool m_outermost = false;
};
// Appends the same line to today's fixed log (FixedLogDir, default
// AppPath + "log/fixed/") when force is "1"; every error is swallowed.
void WriteFixedLog(const QString& force, const QString& text);

// Masks every card number in a free text: a run of 13 or more digits, or
// digit groups typed with blanks or '-' (a first group of four, 13 to 19
// digits in all), keeps its first eight digits, then "****"; the track data
// after it ('=' and the expiry, service code and discretionary digits, or a
// track-1 name field) is dropped. Shorter digit runs (amounts, dates, phone
// numbers) and a 14-digit date-time stamp stay.
QString MaskCardNumbersInText(const QString& text);

// Masks card data that arrives in pieces (reader chunks): counts card digits
// across calls so the ninth digit onwards is hidden even when the number is
// split. A track starts at its first digit (a leading sentinel such as ';'
// or '%B' is kept) and ends at '?', CR, LF, ETX or reset().
class CardStreamMasker {
public:
    QString feed(const QString& chunk);
    void reset();

private:
    int m_digits = 0;  // card digits seen in the current track
    bool m_inTrack = false;
    bool m_afterNumber = false;  // past '=' or '^': drop until the end of the track
};
