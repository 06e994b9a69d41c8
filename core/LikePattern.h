#pragma once
// Searches by part of a text: the typed text goes into a bound LIKE pattern
// with its own '%', '_' and '\' escaped, so they match themselves.
#include <QString>

// The text with '%', '_' and '\' escaped.
QString LikeEscaped(const QString& text);
// "%" + escaped text + "%"; use with LikeEscape after the parameter.
QString LikeContains(const QString& text);
// Escaped text + "%": the value begins with the text.
QString LikePrefix(const QString& text);
// "%" + escaped text: the value ends with the text.
QString LikeSuffix(const QString& text);
// The ESCAPE clause that goes with the pattern (same on both engines).
inline QString LikeEscape() {
    return QStringLiteral(" ESCAPE '\\' ");
}
