#pragma once
// How a receipt's line list reaches the printer: as one file write to the
// parallel port, or line by line to the serial receipt port; the fixed
// drawer and cut commands; and the loyalty receipt text turned into lines.
// Lines are CP949 bytes and may hold ESC, FS, GS and NUL.
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

using PrintLines = QList<QByteArray>;

// A line that carries a printer command (ESC, FS or GS): the printer acts on
// it, nothing of it is printed.
bool IsControlLine(const QByteArray& line);

// ESC "p" 00 0B 0B: kick pin 2, on and off 11 units.
QByteArray DrawerKick();
// ESC "i" LF, or ESC "iAP" once printer type 7 was seen.
QByteArray CutCommandFor(int recPrnType);

// The bytes PrintToLPT writes: each control line queued with a NUL after it,
// each plain line flushing the queue and ending in CR LF, a queue left at the
// end closed by CR LF. plainLog receives the plain lines joined.
QByteArray LptBytes(const PrintLines& lines, QByteArray* plainLog = nullptr);
// The bytes the serial path writes: a plain line gains LF, a line holding
// ESC, FS, GS or LF goes as it is.
QByteArray SerialBytes(const PrintLines& lines);

// The device that stands for "LPT1": QUORIN_LPT_DEVICE, else /dev/usb/lp0.
QString LptDevicePath();
void SetLptDevicePath(const QString& path);

// PrintToLPT: writes the list to the LPT device (created anew). False with
// error set when the device cannot be opened or written; the caller decides.
bool PrintToLPT(const PrintLines& lines, QString* error = nullptr);

// Sends a list the way the terminal is set up: to LPT1 when printToLpt,
// otherwise to the receipt port (unchecked writes, as the printer answers
// nothing). A missing or closed port when the serial path is chosen is an
// error too.
bool SendToPrinter(const PrintLines& lines, bool printToLpt, QIODevice* billComm,
                   QString* error = nullptr);

// FormatLoyaltyReceipt(Len, Buf): the four heading lines, then the text's
// lines with the engine's print modes mapped to the printer's. serialPath
// chooses what an empty text line becomes (LF there, an empty line on LPT1).
// recColCnt centres the title.
PrintLines FormatLoyaltyReceipt(int len, const char* buf, bool serialPath, int recColCnt = 42);

// Text preceded by the blanks that centre it on a receipt line of RecColCnt
// columns; style "ftBold" counts double width. Widths are CP949 bytes.
QString CenterText(const QString& text, const QString& style);
// The blank count alone, for a width given in bytes.
int CenterBlanks(int textBytes, int columns, bool bold);
