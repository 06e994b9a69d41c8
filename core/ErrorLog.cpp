#include "core/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <ctime>

#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "platform/PrivateFile.h"

namespace {

// When a line is written. Qt's clock reads the time zone's file again at
// every call; the C library's local time reads it once, which counts for a
// save that logs thirty lines.
struct LogTime {
    QDate day;
    QString stamp;  // "yyyy-MM-dd HH:mm:ss"
};

LogTime logTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return {QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            QString::fromLatin1(stamp)};
}

QString logLine(const LogTime& time, const QString& text) {
    return time.stamp + QLatin1Char(' ') + MaskCardNumbersInText(text) + QLatin1Char('\n');
}

// Opens the log for appending, creating its folder and keeping it private:
// card data may reach a log by mistake; other users never read it. A file
// another user owns keeps its mode and is still written.
bool openLog(QFile& f, const QString& folder, const QString& path) {
    if (!QDir().mkpath(folder)) return false;
    qplatform::MakePrivateFile(path);
    f.setFileName(path);
    // Unbuffered: every line is handed to the system as it is written.
    return f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

// The log is a CP949 text file like every file the system defines.
bool writeLine(QFile& f, const LogTime& time, const QString& text) {
    const std::string bytes = cp949::encode(logLine(time, text));
    return f.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

bool appendLine(const QString& folder, const QString& path, const LogTime& time,
                const QString& text) {
    QFile f;
    return openLog(f, folder, path) && writeLine(f, time, text);
}

// The error log a session keeps open; the day's file is opened again when
// the date changes under it.
struct OpenLog {
    int depth = 0;
    QFile file;
};

thread_local OpenLog t_session;

// The day's file name, the same in the log folder and the fixed folder.
QString errLogName(const QDate& day) {
    return QStringLiteral("ErrLog") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".txt");
}

QString fixedLogFolder() {
    QString dir = FixedLogDir.isEmpty() ? AppPath + QStringLiteral("log/fixed") : FixedLogDir;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

bool isTrackEnd(QChar c) {
    return c == QLatin1Char('?') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
           c == QChar(0x03);
}

// "YYYYMMDDHHNNSS" of this or the last century: a stamp, not a card number.
bool isDateTimeStamp(const QString& digits) {
    if (digits.size() != 14) return false;
    if (!digits.startsWith(QLatin1String("19")) && !digits.startsWith(QLatin1String("20")))
        return false;
    return QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss")).isValid();
}

// Where the card number that starts at `at` ends, or -1 when the digits there
// are not one. A number is one run of 13 or more digits, or groups typed with
// a blank, '-' or '.' between them (the first of four digits) that add up to
// 13 to 19 digits.
int cardNumberEnd(const QString& text, int at) {
    const int n = static_cast<int>(text.size());
    int j = at;
    while (j < n && text[j].isDigit()) ++j;
    const int firstRun = j - at;
    if (firstRun >= 13) return isDateTimeStamp(text.mid(at, firstRun)) ? -1 : j;
    if (firstRun != 4) return -1;
    int digits = firstRun;
    int end = j;
    while (j + 1 < n &&
           (text[j] == QLatin1Char(' ') || text[j] == QLatin1Char('-') ||
            text[j] == QLatin1Char('.')) &&
           text[j + 1].isDigit()) {
        int k = j + 1;
        while (k < n && text[k].isDigit()) ++k;
        if (digits + (k - j - 1) > 19) break;
        digits += k - j - 1;
        end = j = k;
    }
    return digits >= 13 ? end : -1;
}

}  // namespace

QString ErrLogPath(const QDate& day) {
    return AppPath + QStringLiteral("log/") + errLogName(day);
}

void WriteErrLog(const QString& text) {
    const QString folder = AppPath + QStringLiteral("log");
    const LogTime time = logTimeNow();
    const QString path = ErrLogPath(time.day);
    if (t_session.depth == 0) {
        appendLine(folder, path, time, text);
        return;
    }
    QFile& f = t_session.file;
    if (!f.isOpen() || f.fileName() != path) {
        f.close();
        if (!openLog(f, folder, path)) return;
    }
    writeLine(f, time, text);
}

ErrLogSession::ErrLogSession() {
    m_outermost = t_session.depth++ == 0;
}

ErrLogSession::~ErrLogSession() {
    --t_session.depth;
    if (m_outermost) t_session.file.close();
}

void WriteFixedLog(const QString& force, const QString& text) {
    if (force != QLatin1String("1")) return;
    const QString dir = fixedLogFolder();
    const LogTime time = logTimeNow();
    appendLine(dir, dir + errLogName(time.day), time, text);
}

QString MaskCardNumbersInText(const QString& text) {
    QString out;
    out.reserve(text.size());
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        if (!text[i].isDigit()) {
            out += text[i++];
            continue;
        }
        const int end = cardNumberEnd(text, i);
        if (end < 0) {
            int j = i;
            while (j < n && text[j].isDigit()) ++j;
            out += text.mid(i, j - i);
            i = j;
            continue;
        }
        int shown = 0;
        for (; shown < 8; ++i)
            if (text[i].isDigit()) {
                out += text[i];
                ++shown;
            }
        out += QStringLiteral("****");
        i = end;
        // Track 2 goes on with '=' and digits; track 1 with '^' name '^' data.
        if (i < n && (text[i] == QLatin1Char('=') || text[i] == QLatin1Char('^'))) {
            while (i < n && !isTrackEnd(text[i])) ++i;
        }
    }
    return out;
}

QString CardStreamMasker::feed(const QString& chunk) {
    QString out;
    for (const QChar c : chunk) {
        if (isTrackEnd(c)) {
            out += c;
            reset();
            continue;
        }
        if (m_afterNumber) continue;
        if (c.isDigit()) {
            m_inTrack = true;
            ++m_digits;
            if (m_digits <= 8) out += c;
            if (m_digits == 9) out += QStringLiteral("****");
            continue;
        }
        if (m_inTrack && (c == QLatin1Char('=') || c == QLatin1Char('^'))) {
            m_afterNumber = true;
            continue;
        }
        out += c;
    }
    return out;
}

void CardStreamMasker::reset() {
    m_digits = 0;
    m_inTrack = false;
    m_afterNumber = false;
}
