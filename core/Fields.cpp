/*
 * Splits separator-closed texts by walking from one separator to the next; the FS and comma forms
 * only fix the separator, so GetSepField alone decides what counts as a field.
 */
#include "core/Fields.h"

QString GetSepField(const QString& text, int n, QChar sep) {
    if (n < 1) return {};
    int start = 0;
    for (int field = 1;; ++field) {
        const int end = static_cast<int>(text.indexOf(sep, start));
        if (end < 0) return {};
        if (field == n) return text.mid(start, end - start);
        start = end + 1;
    }
}

QString GetFSField(const QString& text, int n) {
    return GetSepField(text, n, QChar(0x1C));
}

QString GetCommaField(const QString& text, int n) {
    return GetSepField(text, n, QLatin1Char(','));
}
