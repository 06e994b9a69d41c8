#pragma once
// The day closing without its window: the cashier's figures of the sale day
// read afresh from the store database, the drawer count by denomination, the
// closing report and the mid-day slip as printer lines, and the two writes
// (a mid-day settlement row, the closing record with the terminal's stamp).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "core/db/Db.h"
#include "core/devices/ReceiptPrinter.h"

namespace backoffice {

// Who closes and where. The filters are the site texts the program appends
// (SiteAnd covers every terminal of the store, PosWhere this terminal).
struct CloseContext {
    QString siteAnd;
    QString posWhere;
    QString compCode;
    QString gmzno;
    QString posNo;
    QString saleDate;  // YYYYMMDD
    QString loginId;
    QString loginName;
};

// The cashier's figures of the sale day, store-wide.
struct CloseTotals {
    std::int64_t readyCnt = 0, readyAmt = 0;  // active floats (Amount >= 0)
    std::int64_t cashCnt = 0, cashAmt = 0;    // sales by SMAN, returns by INPUTID
    std::int64_t iGiftCnt = 0, iGiftAmt = 0;  // own gift certificates (IGIFT)
    std::int64_t oGiftCnt = 0, oGiftAmt = 0;  // other companies' (W_GIFT, QTY and AMOUNT)
    std::int64_t midCnt = 0, midAmt = 0;      // mid-day settlements (Amount < 0)
    // The expected drawer balance; the mid-day sum is negative.
    std::int64_t balance() const { return cashAmt + readyAmt + midAmt; }
    bool operator==(const CloseTotals&) const = default;
};

// Runs the five queries; false with the error of the first that fails.
bool ComputeCloseTotals(Db& db, const CloseContext& ctx, CloseTotals* totals, QString* error);

// Notes and coins of the count, largest first, with their report names.
inline constexpr std::array<int, 9> kDenominations{100000, 50000, 10000, 5000, 1000,
                                                   500,    100,   50,    10};
extern const std::array<const char*, 9> kDenominationNames;

// A count field's text as a count: a whole number of at most nine digits;
// anything else (letters, a sign, blank) counts 0.
std::int64_t CountOfText(const QString& text);

// The nine count fields as typed and as counted.
struct CashCount {
    // A field the cashier has not touched shows "0", and prints so.
    CashCount() { texts.fill(QStringLiteral("0")); }
    std::array<QString, 9> texts;
    std::array<std::int64_t, 9> counts{};
    void setText(int i, const QString& text) {
        texts[std::size_t(i)] = text;
        counts[std::size_t(i)] = CountOfText(text);
    }
    // SumCountedCash: count times value over the nine fields.
    std::int64_t total() const;
};

// What the report and the slip show besides the figures.
struct ReportSettings {
    int recPrnType = 0;
    int recColCnt = 42;
    QDateTime printedAt;     // PC clock
    bool withCount = false;  // CheckBox2 "출력함"
};

// The closing report as ListBox1 holds it: printer head, title, who and
// when, the five figures, the expected balance, and the denomination table
// when asked for.
PrintLines CloseReportLines(const CloseContext& ctx, const CloseTotals& totals,
                            const CashCount& count, const ReportSettings& settings);
// The report as the form's list shows it: the lines the paper shows, without
// the printer's commands.
QStringList ReportScreenLines(const PrintLines& report);
// The mid-day slip for a withdrawal of amount (positive): no printer head.
PrintLines MidDaySlipLines(const CloseContext& ctx, std::int64_t amount, const CashCount& count,
                           const ReportSettings& settings);
// The end of every print of this desk: recBotCnt lines of one LF, then the cut.
PrintLines WithPrintEnd(PrintLines lines, int recBotCnt, const QByteArray& cutCommand);

// The mid-day settlement row: Amount = -amount, iSeq the terminal's next,
// GUBUN the cashier's highest active GUBUN of the day in the store + 1.
// One transaction; false with the error and nothing written on failure.
bool RecordMidDay(Db& db, const CloseContext& ctx, std::int64_t amount, const QDateTime& pcNow,
                  QString* error);

// The final closing's writes: the W_CloseSale row (the day's next iSeq on
// this terminal) and this terminal's W_TimeOrigin.CLOSEDAY, both stamped with
// the server clock when serverClock, else pcNow. One transaction: both or
// neither. stamp and iSeq tell what was written.
struct ClosingWrite {
    QString stamp;  // YYYYMMDDHHNNSS
    int iSeq = 0;
};
bool RecordClosing(Db& db, const CloseContext& ctx, const CloseTotals& totals,
                   const CashCount& count, bool serverClock, const QDateTime& pcNow,
                   ClosingWrite* written, QString* error);

}  // namespace backoffice
