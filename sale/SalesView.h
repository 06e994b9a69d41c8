#pragma once
// The sales view: the stored sale lines of a range of sale dates (store
// view: the goods on this terminal's menu; member view: one member's
// lines), the sales, returns and net totals, and the export of the last
// search as a spreadsheet (.xlsx). Also the date rules of the two pickers.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/db/Db.h"

namespace sale {

struct SalesViewSearch {
    bool memberView = false;  // Tag 1
    QString memberNo;
    QString startDate, endDate;  // YYYYMMDD texts, compared as text with MJDT
};

struct SalesViewResult {
    bool ok = false;
    QString error;
    QList<QStringList> rows;  // one text per column of SalesViewColumns
    std::int64_t sales = 0, returns = 0;
    std::int64_t net() const { return sales + returns; }
};

// The 16 column titles of the grid and the sheet, in order.
const QStringList& SalesViewColumns();

// The dates the view opens with: the member view runs from the same day one
// year before saleDate (as text, so 29 February gives a day that does not
// exist), the store view from saleDate; both end at saleDate.
void SalesViewDates(bool memberView, const QString& saleDate, QString* start, QString* end);

// The search: lines of the dates (and member, or menu of this terminal)
// in closing order, with the totals by the "구분" column.
SalesViewResult RunSalesView(Db& db, const SalesViewSearch& s, const QString& siteWhere,
                             const QString& posWhere);

// Writes the rows as a sheet: row 1 empty, the column titles in row 2, the
// rows from row 3; the bill number and the sale time stay text, the counts
// and amounts are numbers. The file is replaced only when written whole.
bool WriteSalesSheet(const QString& path, const QList<QStringList>& rows, QString* error = nullptr);

// ---- the date pickers ----

// The years of the year lists: 2002 to today's year (none before 2002).
QStringList PickerYears(const QDate& today);
// A YYYYMMDD text as the picker reads it: year, month and day each default
// to today's when not a number; a date that cannot be is today.
QDate PickerDate(const QString& text, const QDate& today);
// The calendar after its year and month lists: the list texts as numbers,
// today's year or month for a list without a selection; the day is kept,
// or the month's last day when the month is shorter.
QDate PickerYearMonth(const QDate& calendar, const QString& yearText, const QString& monthText,
                      const QDate& today);
// The item index of a year in the year list; -1 when it is not listed.
int PickerYearIndex(int year, const QDate& today);

}  // namespace sale
