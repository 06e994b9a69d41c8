#pragma once
// Searches by part of a text: the typed text goes into a bound LIKE pattern
// with its own '%', '_' and '\' escaped, so they match themselves.
#include <QString>

// "%" + escaped text + "%"; use with LikeEscape after the parameter.
QString LikeContains(const QString& text);
// The ESCAPE clause that goes with the pattern (same on both engines).
inline QString LikeEscape() {
    return QStringLiteral(" ESCAPE '\\' ");
}
