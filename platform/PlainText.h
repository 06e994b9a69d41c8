#pragma once
// Checks of names that become parts of file lines, key names, script names or
// SQL identifiers. Done by hand: they run at every start, where compiling a
// pattern for each costs more than the check.
#include <QLatin1StringView>
#include <QString>

namespace qplatform {

// True when every character of text is an ASCII letter, an ASCII digit or
// one of punctuation (true for an empty text).
inline bool HasOnlyWordCharacters(const QString& text, QLatin1StringView punctuation) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool word =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!word && (u > 0x7F || !punctuation.contains(QLatin1Char(char(u))))) return false;
    }
    return true;
}

}  // namespace qplatform
