#include "core/Xlsx.h"

#include <QFile>
#include <QStringEncoder>

#include "core/XlsxWriterLib.h"
#include "platform/PrivateFile.h"

namespace {

constexpr lxw_row_t kHeaderRow = 1;  // the sheet's row 2
constexpr lxw_row_t kFirstDataRow = 2;

// Texts as the library takes them (UTF-8, ended by a zero) in one buffer
// reused from cell to cell.
class Utf8Text {
public:
    const char* operator()(QStringView text) {
        const qsizetype need = m_encoder.requiredSpace(text.size()) + 1;
        if (m_buffer.size() < need) m_buffer.resize(need);
        char* end = m_encoder.appendToBuffer(m_buffer.data(), text);
        *end = '\0';
        return m_buffer.constData();
    }

private:
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_buffer;
};

void writeCell(const XlsxWriterLib& x, lxw_worksheet* sheet, lxw_row_t r, int c, const QVariant& v,
               Utf8Text& utf8) {
    if (v.typeId() == QMetaType::Double) {
        x.worksheet_write_number(sheet, r, lxw_col_t(c), v.toDouble(), nullptr);
        return;
    }
    const QString text = v.toString();
    if (!text.isEmpty()) x.worksheet_write_string(sheet, r, lxw_col_t(c), utf8(text), nullptr);
}

}  // namespace

bool WriteXlsxSheet(const QString& path, const QStringList& titles, const QList<QVariantList>& rows,
                    QString* error) {
    return WriteXlsxSheet(
        path, titles, rows.size(), [&](qsizetype r, QVariantList* cells) { *cells = rows[r]; },
        error);
}

bool WriteXlsxSheet(const QString& path, const QStringList& titles, qsizetype rowCount,
                    const std::function<void(qsizetype row, QVariantList* cells)>& cellsOf,
                    QString* error) {
    const XlsxWriterLib* lib = LoadXlsxWriter(error);
    if (!lib) return false;
    const XlsxWriterLib& x = *lib;
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    // The sheets hold customers' data: the file is its owner's only from its
    // first byte (the library writes into the file it finds).
    if (!qplatform::MakePrivateFile(temp)) {
        if (error) *error = QStringLiteral("cannot create ") + temp;
        return false;
    }
    // Constant memory: each row goes to the sheet's file as it is written,
    // its texts inline, instead of every cell and a table of all the texts
    // being held until the end.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = x.workbook_new_opt(QFile::encodeName(temp).constData(), &options);
    if (!book) {
        if (error) *error = QStringLiteral("cannot create ") + temp;
        QFile::remove(temp);
        return false;
    }
    Utf8Text utf8;
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < titles.size(); ++c)
        x.worksheet_write_string(sheet, kHeaderRow, lxw_col_t(c), utf8(titles[c]), nullptr);
    QVariantList cells;
    for (qsizetype i = 0; i < rowCount; ++i) {
        cells.clear();
        cellsOf(i, &cells);
        const lxw_row_t r = kFirstDataRow + lxw_row_t(i);
        for (int c = 0; c < cells.size(); ++c) writeCell(x, sheet, r, c, cells[c], utf8);
    }
    const lxw_error result = x.workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(x.lxw_strerror(result));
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
