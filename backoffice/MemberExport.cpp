/*
 * Turns member rows into the table that WriteXlsxSheet writes: each grid field is matched to its
 * place in the rows once, and the lines are then built from those places. The header list and
 * MemberGridFields run in parallel, and a header's spelling also decides whether its column holds
 * numbers.
 */
#include "backoffice/MemberExport.h"

#include "backoffice/MemberSearch.h"
#include "core/Xlsx.h"

namespace backoffice {

namespace {

// Compares the exact spelling used in MemberExportHeaders, so changing even the letter case there
// turns the column into text.
bool isNumberColumn(const QString& header) {
    return header == QLatin1String("visitCnt") || header == QLatin1String("GayongPT");
}

// A number column's value as a number, or an empty cell when it reads as
// none; a stored number is taken as it is, without a round trip through text.
QVariant numberCell(const QVariant& v) {
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return v.toDouble();
        // A null comes here too and reads as empty text, which gives an empty cell; the text " 12
        // " becomes 12.
        default: {
            bool isNumber = false;
            const double n = v.toString().trimmed().toDouble(&isNumber);
            return isNumber ? QVariant(n) : QVariant();
        }
    }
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

bool WriteMemberSheet(const QString& path, const MemberRows& rows, QString* error) {
    const QStringList& headers = MemberExportHeaders();
    const QStringList& fields = MemberGridFields();
    QList<int> source;
    QList<bool> numbers;
    for (int c = 0; c < fields.size(); ++c) {
        // MemberRows::value answers an out-of-range place with an empty value, which is how an
        // absent field becomes a blank cell.
        source << rows.column(fields[c]);
        numbers << isNumberColumn(headers[c]);
    }
    return WriteXlsxSheet(
        path, headers, rows.size(),
        [&](qsizetype r, QVariantList* line) {
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant& v = rows.value(r, source[c]);
                if (numbers[c])
                    *line << numberCell(v);
                else
                    *line << v.toString();
            }
        },
        error);
}

}  // namespace backoffice
