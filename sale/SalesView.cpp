/*
 * Turns the stored sale lines into grid rows with totals, writes such rows to a sheet and works
 * out dates for the pickers. One column table drives both the search and the export: the search
 * reads fields by position and formats counts and amounts as whole-won text, and the export turns
 * that text back into numbers for the same columns. A failed query returns early with the
 * database's error and no rows. The date functions take today as an argument and keep no state.
 */
#include "sale/SalesView.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/Xlsx.h"

namespace sale {

namespace {

// Both are zero-based positions in kColumns and in the select list, so they must move when a
// column is added or removed before them.
constexpr int kKindColumn = 9;     // "구분"
constexpr int kAmountColumn = 15;  // "AMOUNT"
constexpr int kFirstYear = 2002;

// The column titles (the query's field names) and whether the column holds
// a count or an amount.
struct Column {
    const char* title;
    bool number;
};
// The order must match the select list of kSelect, because RunSalesView fetches by index and the
// aliases are not looked up.
const Column kColumns[] = {
    {"영수증번호", false}, {"POS", false},   {"판매시간", false}, {"브랜드코드", false},
    {"브랜드명", false},   {"수량", true},   {"단가", true},      {"금액", true},
    {"할인액", true},      {"구분", false},  {"결제자", false},   {"현금", true},
    {"카드", true},        {"상품권", true}, {"고객NO", false},   {"AMOUNT", true},
};

// AMOUNT is selected twice: once converted for display and once unconverted as the last field,
// from which the totals are added up. The text ends after the table name, so siteWhere has to
// bring the WHERE that the later AND conditions continue.
const char kSelect[] =
    " SELECT BILLNO as '영수증번호' ,         POSNO  as 'POS' ,         PNTM   as '판매시간' ,   "
    "        STOCKCODE as '브랜드코드' ,         convert( varchar(30), STOCKNAME ) as '브랜드명' , "
    "        convert( varchar(4),QTY )   as '수량' ,         convert( varchar(10),DANGA ) as "
    "'단가' , "
    "        convert( varchar(10),AMOUNT ) as '금액' ,         convert( varchar(10),DCAMT ) as "
    "'할인액' ,         convert( varchar(4),PANMEGB ) as '구분' ,          convert( "
    "varchar(10),SMAN "
    ")  as '결제자' ,         convert( varchar(10),CASH )  as '현금' ,         convert( "
    "varchar(10),CREDIT ) as '카드' ,         convert( varchar(10),GIFTAMT ) as '상품권' ,         "
    "GGNO as '고객NO', AMOUNT    FROM W_WHSALE ";

// The engines write a stored amount as "9000" or "9000.00"; the view shows
// whole won the same way on both.
QString numberText(const QVariant& v) {
    if (v.isNull()) return {};
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    if (!ok) return v.toString();
    // "9000.00" becomes "9000", while a real fraction such as 12.5 falls through and is shown as
    // "12.50".
    if (d == double(std::int64_t(d))) return QString::number(std::int64_t(d));
    return QString::number(d, 'f', 2);
}

}  // namespace

const QStringList& SalesViewColumns() {
    static const QStringList titles = [] {
        QStringList t;
        for (const Column& c : kColumns) t << QString::fromUtf8(c.title);
        return t;
    }();
    return titles;
}

void SalesViewDates(bool memberView, const QString& saleDate, QString* start, QString* end) {
    *end = saleDate;
    *start =
        memberView ? QString::number(saleDate.left(4).toInt() - 1) + saleDate.mid(4, 4) : saleDate;
}

SalesViewResult RunSalesView(Db& db, const SalesViewSearch& s, const QString& siteWhere,
                             const QString& posWhere) {
    QString sql =
        QString::fromUtf8(kSelect) + siteWhere + QStringLiteral(" AND MJDT BETWEEN :DT1 AND :DT2 ");
    QVariantMap params{{QStringLiteral("DT1"), s.startDate}, {QStringLiteral("DT2"), s.endDate}};
    if (s.memberView) {
        sql += QStringLiteral("  AND GGNO = :GGNO ");
        params.insert(QStringLiteral("GGNO"), s.memberNo);
    } else {
        // The member view skips this menu filter, so a member's lines appear even for goods that
        // are not on this terminal's menu.
        sql += QStringLiteral("  AND STOCKCODE in ( SELECT STOCKCODE FROM W_HMENU ") + posWhere +
               QStringLiteral(" ) ");
    }
    sql += QStringLiteral("  order BY CLOSEDT ");
    SalesViewResult r;
    bool ok = false;
    QSqlQuery q = db.exec(sql, params, &ok);
    if (!ok) {
        r.error = db.lastError();
        return r;
    }
    const int n = int(std::size(kColumns));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            row << (kColumns[i].number ? numberText(v) : v.toString());
        }
        // A null amount has become empty text by now and counts as 0; a fraction is cut off, since
        // the totals are whole won.
        const std::int64_t amount = row[kAmountColumn].toDouble();
        // Every kind other than this one lands in returns. net() adds the two totals, so return
        // lines lower it only through the negative sign of their stored amount.
        if (row[kKindColumn] == QStringLiteral("판매"))
            r.sales += amount;
        else
            r.returns += amount;
        r.rows << row;
    }
    r.ok = true;
    return r;
}

bool WriteSalesSheet(const QString& path, const QList<QStringList>& rows, QString* error) {
    const QStringList& titles = SalesViewColumns();
    QList<QVariantList> cells;
    cells.reserve(rows.size());
    for (const QStringList& row : rows) {
        QVariantList line;
        for (int c = 0; c < titles.size() && c < row.size(); ++c) {
            bool isNumber = false;
            const double n = row[c].toDouble(&isNumber);
            // Empty or non-numeric text in a number column stays text instead of turning into 0.
            line << (kColumns[c].number && isNumber ? QVariant(n) : QVariant(row[c]));
        }
        cells << line;
    }
    return WriteXlsxSheet(path, titles, cells, error);
}

QStringList PickerYears(const QDate& today) {
    QStringList years;
    for (int y = kFirstYear; y <= today.year(); ++y) years << QString::number(y);
    return years;
}

QDate PickerDate(const QString& text, const QDate& today) {
    auto part = [&](int from, int len, int fallback) {
        bool ok = false;
        const int v = text.mid(from, len).toInt(&ok);
        // Text that is too short yields an empty part and so the fallback: "2023" read on 10 May
        // 2024 gives 10 May 2023.
        return ok ? v : fallback;
    };
    const QDate d(part(0, 4, today.year()), part(4, 2, today.month()), part(6, 2, today.day()));
    return d.isValid() ? d : today;
}

QDate PickerYearMonth(const QDate& calendar, const QString& yearText, const QString& monthText,
                      const QDate& today) {
    bool ok = false;
    int year = yearText.toInt(&ok);
    if (!ok) year = today.year();
    int month = monthText.toInt(&ok);
    if (!ok || month < 1 || month > 12) month = today.month();
    const QDate first(year, month, 1);
    // With 31 January on the calendar and February 2023 chosen, the day becomes 28; without the
    // limit the date would be invalid.
    return QDate(year, month, std::min(calendar.day(), first.daysInMonth()));
}

int PickerYearIndex(int year, const QDate& today) {
    // PickerYears has no gaps, so the offset is the index: 2005 gives 3.
    return year >= kFirstYear && year <= today.year() ? year - kFirstYear : -1;
}

}  // namespace sale
