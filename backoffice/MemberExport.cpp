#include "backoffice/MemberExport.h"

#include <xlsxwriter.h>

#include <QFile>

#include "backoffice/MemberSearch.h"

namespace backoffice {

namespace {

constexpr lxw_row_t kHeaderRow = 1;  // the sheet's row 2
constexpr lxw_row_t kFirstDataRow = 2;

bool isNumberColumn(const QString& header) {
    return header == QLatin1String("visitCnt") || header == QLatin1String("GayongPT");
}

}  // namespace

const QStringList& MemberExportHeaders() {
    static const QStringList headers = {
        QStringLiteral("GGNO"),     QStringLiteral("ggName"),    QStringLiteral("BIRTHGB"),
        QStringLiteral("BIRTHDAY"), QStringLiteral("Tel"),       QStringLiteral("HPhone"),
        QStringLiteral("visitCnt"), QStringLiteral("SALEPRICE"), QStringLiteral("GayongPT"),
        QStringLiteral("Gubun"),    QStringLiteral("EMAIL"),     QStringLiteral("Addr"),
        QStringLiteral("REGDT"),    QStringLiteral("LASTDT"),    QStringLiteral("RegNo")};
    return headers;
}

bool WriteMemberSheet(const QString& path, const QList<QVariantMap>& rows, QString* error) {
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    lxw_workbook* book = workbook_new(QFile::encodeName(temp).constData());
    if (!book) {
        if (error) *error = QStringLiteral("cannot create ") + temp;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const QStringList& headers = MemberExportHeaders();
    const QStringList& fields = MemberGridFields();
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, kHeaderRow, lxw_col_t(c), headers[c].toUtf8().constData(),
                               nullptr);
    lxw_row_t r = kFirstDataRow;
    for (const QVariantMap& row : rows) {
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = row.value(fields[c]);
            if (isNumberColumn(headers[c])) {
                bool isNumber = false;
                const double n = v.toString().trimmed().toDouble(&isNumber);
                if (isNumber) worksheet_write_number(sheet, r, lxw_col_t(c), n, nullptr);
            } else if (!v.toString().isEmpty()) {
                worksheet_write_string(sheet, r, lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
            }
        }
        ++r;
    }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(result));
        QFile::remove(temp);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        if (error) *error = QStringLiteral("cannot write ") + path;
        QFile::remove(temp);
        return false;
    }
    return true;
}

}  // namespace backoffice
