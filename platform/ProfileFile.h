#pragma once
// A Windows-style profile file ("[Section]" lines, "Key=Value" lines) read
// and written the way the profile functions do: section and key names match
// without regard to case, the first match wins, values are taken as they are
// (no escaping, no list splitting), and a garbled file never stops a read.
// Rewrites go to a temporary file that replaces the old one, so a crash
// never leaves half a file.
#include <QString>
#include <QStringList>
#include <optional>

class ProfileFile {
public:
    explicit ProfileFile(QString path);

    // Reads the file; false when it does not exist or cannot be read (the
    // file then counts as empty). Files are UTF-8; a file that is not valid
    // UTF-8 is read as CP949.
    bool load();
    bool exists() const;
    const QString& path() const { return m_path; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key,
                       const QString& fallback = {}) const;
    // A value that is not a plain decimal integer (or does not fit) gives fallback.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    // "1"/"0" as written; any non-zero integer reads true; not an integer gives fallback.
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Changes the text in memory; save() writes it. Line breaks in a value
    // are dropped so a value can never start a new key or section.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void eraseSection(const QString& section);
    void eraseKey(const QString& section, const QString& key);

    // Writes the whole file atomically (UTF-8) with the line ends the loaded
    // file had (CRLF, CR or LF; LF for a new file), so a file an installer
    // keeps with LF stays editable by line tools; false on any failure,
    // leaving the old file as it was.
    bool save();

    // Longest value read; the rest of a longer value is cut, as the profile
    // functions cut at their buffer.
    static constexpr int kMaxValueLength = 2047;

private:
    int findSection(const QString& section) const;           // line index or -1
    int findKey(int sectionLine, const QString& key) const;  // line index or -1
    int sectionEnd(int sectionLine) const;                   // first line after it

    QString m_path;
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
};
