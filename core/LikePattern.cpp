/*
 * Builds LIKE patterns: the three search forms add their own '%' outside LikeEscaped's result, so
 * those stay wildcards while typed ones do not. "5%_" becomes "5\%\_", and LikePrefix then gives
 * "5\%\_%".
 */
#include "core/LikePattern.h"

QString LikeEscaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString LikeContains(const QString& text) {
    return QLatin1Char('%') + LikeEscaped(text) + QLatin1Char('%');
}

QString LikePrefix(const QString& text) {
    return LikeEscaped(text) + QLatin1Char('%');
}

QString LikeSuffix(const QString& text) {
    return QLatin1Char('%') + LikeEscaped(text);
}
