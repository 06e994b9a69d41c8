#include "backoffice/MemberExport.h"

#include "backoffice/MemberSearch.h"
#include "core/Xlsx.h"

namespace backoffice {

namespace {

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
    const QStringList& headers = MemberExportHeaders();
    const QStringList& fields = MemberGridFields();
    QList<QVariantList> cells;
    cells.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        QVariantList line;
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = row.value(fields[c]);
            if (isNumberColumn(headers[c])) {
                bool isNumber = false;
                const double n = v.toString().trimmed().toDouble(&isNumber);
                line << (isNumber ? QVariant(n) : QVariant());
            } else {
                line << v.toString();
            }
        }
        cells << line;
    }
    return WriteXlsxSheet(path, headers, cells, error);
}

}  // namespace backoffice
