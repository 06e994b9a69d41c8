/*
 * Keeps the profile as a list of raw text lines and scans it at each call, so comments and lines
 * it does not understand survive a rewrite. load() decodes the bytes, notes the line end and
 * splits the text; the write and erase methods change only the list; save() joins it and replaces
 * the file. Typed reads go through value() and typed writes through writeString(). Call load()
 * before changing an existing file: save() writes the list alone, so lines not loaded are lost.
 */
#include "platform/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "text/Cp949.h"

namespace {

// The trimmed text up to the first ']': "[ A ] x" gives "A". "[]" gives an empty name just as an
// ordinary line does, so isSectionLine() has to be asked first.
QString sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return {};
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return {};
    return t.mid(1, close - 1).trimmed();
}

bool isSectionLine(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'));
}

// Key of a "Key=Value" line; empty for anything else.
QString keyName(const QString& line) {
    const int eq = line.indexOf(QLatin1Char('='));
    // Covers both a line without '=' (-1) and one that starts with it (0), which has no key.
    if (eq <= 0) return {};
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return {};
    return line.left(eq).trimmed();
}

// The line end a file uses, judged by its first one; LF when it has none.
QString lineEndOf(const QString& text) {
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    if (cr < 0 || (lf >= 0 && lf < cr)) return QStringLiteral("\n");
    // "a\r\nb" has cr 1 and lf 2, so CRLF; in "a\rb\nc" the LF is not next to the CR, so CR.
    return lf == cr + 1 ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

// One entry must stay one line of the list: "a\r\n[X]" becomes "a[X]" and cannot open a section.
QString cleanValue(const QString& value) {
    QString v = value;
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    v.remove(QChar(0));
    return v;
}

}  // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

bool ProfileFile::exists() const {
    return QFileInfo::exists(m_path);
}

bool ProfileFile::load() {
    m_lines.clear();
    m_lineEnd = QStringLiteral("\n");
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Bounded read: a profile file is small; anything past 1 MiB is not ours.
    const QByteArray raw = f.read(1 << 20);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(raw);
    // One invalid sequence anywhere sends the whole file through CP949, not just the part that
    // failed.
    if (utf8.hasError()) text = QString::fromStdString(qtext::fromCp949(raw.toStdString()));
    text.remove(QChar(0));
    // A byte order mark left in front of the first '[' would hide that section from
    // isSectionLine().
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // Must come before the replacements below, which turn every line end into LF.
    m_lineEnd = lineEndOf(text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A final line break yields an empty last item. Trailing empty lines are dropped because
    // save() adds the last line end itself; otherwise the file would grow at each rewrite.
    m_lines = text.split(QLatin1Char('\n'));
    while (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
    return true;
}

int ProfileFile::findSection(const QString& section) const {
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i]) &&
            sectionName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// For the last section this is the size of the list, which is still valid as an insert position
// and as the end of an erase range.
int ProfileFile::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i])) ++i;
    return i;
}

int ProfileFile::findKey(int sectionLine, const QString& key) const {
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (keyName(m_lines[i]).compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A missing section or key gives nullopt, while "Key=" gives an empty string, so readString() uses
// its fallback only for the former.
std::optional<QString> ProfileFile::value(const QString& section, const QString& key) const {
    const int s = findSection(section);
    if (s < 0) return std::nullopt;
    const int k = findKey(s, key);
    if (k < 0) return std::nullopt;
    const QString& line = m_lines[k];
    // Cut at the first '=', so "a=b=c" reads "b=c".
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    // The profile functions drop one pair of enclosing quotes.
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                          (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    return v.left(kMaxValueLength);
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

int ProfileFile::readInteger(const QString& section, const QString& key, int fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    bool ok = false;
    const int n = v->toInt(&ok, 10);
    return ok ? n : fallback;
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    bool ok = false;
    // Read as 64 bits: 3000000000 is true here, though readInteger() gives its fallback for it.
    const qlonglong n = v->toLongLong(&ok, 10);
    return ok ? n != 0 : fallback;
}

QStringList ProfileFile::sections() const {
    QStringList out;
    for (const QString& line : m_lines)
        if (isSectionLine(line)) out << sectionName(line);
    return out;
}

// Names come in file order, and a repeated key is listed each time although value() reads its
// first line only. A missing section looks the same as an empty one.
QStringList ProfileFile::keys(const QString& section) const {
    QStringList out;
    const int s = findSection(section);
    if (s < 0) return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const QString k = keyName(m_lines[i]);
        if (!k.isEmpty()) out << k;
    }
    return out;
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString line = cleanValue(key) + QLatin1Char('=') + cleanValue(value);
    int s = findSection(section);
    if (s < 0) {
        // Sets a new section apart with one blank line, unless the file is empty or already ends
        // in one.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) m_lines << QString();
        m_lines << QLatin1Char('[') + cleanValue(section) + QLatin1Char(']') << line;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // Keep the key as the file spells it.
        m_lines[k] = keyName(m_lines[k]) + QLatin1Char('=') + cleanValue(value);
        return;
    }
    // After the section's last non-blank line.
    int at = sectionEnd(s);
    while (at > s + 1 && m_lines[at - 1].trimmed().isEmpty()) --at;
    // With "[A]", "x=1", "", "[B]" the section ends at 3 and the loop steps back to 2, so the key
    // lands under "x=1" and the blank line still precedes "[B]".
    m_lines.insert(at, line);
}

void ProfileFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::eraseSection(const QString& section) {
    const int s = findSection(section);
    if (s < 0) return;
    // Goes up to the next heading, taking the section's comments and blank lines along.
    m_lines.erase(m_lines.begin() + s, m_lines.begin() + sectionEnd(s));
}

void ProfileFile::eraseKey(const QString& section, const QString& key) {
    const int s = findSection(section);
    if (s < 0) return;
    const int k = findKey(s, key);
    if (k >= 0) m_lines.removeAt(k);
}

bool ProfileFile::save() {
    const QByteArray data = (m_lines.join(m_lineEnd) + m_lineEnd).toUtf8();
    // Settings written at every start mostly say what the file says already:
    // rewriting and syncing it would cost the start a disk flush for nothing.
    if (QFile current(m_path); current.open(QIODevice::ReadOnly) && current.size() == data.size() &&
                               current.readAll() == data)
        return true;
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    // The old file is replaced only here, so this result decides whether the save took place.
    return f.commit();
}
