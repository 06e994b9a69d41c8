#include "core/Xlsx.h"

#include <xlsxwriter.h>

#include <QFile>

namespace {

constexpr lxw_row_t kHeaderRow = 1;  // the sheet's row 2
constexpr lxw_row_t kFirstDataRow = 2;

}  // namespace

bool WriteXlsxSheet(const QString& path, const QStringList& titles, const QList<QVariantList>& rows,
                    QString* error) {
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    lxw_workbook* book = workbook_new(QFile::encodeName(temp).constData());
    if (!book) {
        if (error) *error = QStringLiteral("cannot create ") + temp;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(sheet, kHeaderRow, lxw_col_t(c), titles[c].toUtf8().constData(),
                               nullptr);
    lxw_row_t r = kFirstDataRow;
    for (const QVariantList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& v = row[c];
            if (v.typeId() == QMetaType::Double)
                worksheet_write_number(sheet, r, lxw_col_t(c), v.toDouble(), nullptr);
            else if (!v.toString().isEmpty())
                worksheet_write_string(sheet, r, lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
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
