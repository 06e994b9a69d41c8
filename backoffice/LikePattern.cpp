/*
 * Puts typed text between two % signs with its own wildcards escaped, so 50% becomes %50\%%.
 */
#include "backoffice/LikePattern.h"

QString LikeContains(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
