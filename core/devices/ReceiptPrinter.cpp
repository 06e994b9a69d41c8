#include "core/devices/ReceiptPrinter.h"

#include <QFile>
#include <QIODevice>
#include <cmath>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/OutsideModules.h"
#include "core/QtCp949.h"
#include "core/Services.h"
#include "core/session/Globals.h"
#include "text/Fields.h"

bool IsControlLine(const QByteArray& line) {
    return line.contains(qtext::ESC) || line.contains(qtext::FS) || line.contains(qtext::GS);
}

QByteArray DrawerKick() {
    return QByteArray("\x1bp\x00\x0b\x0b", 5);
}

QByteArray CutCommandFor(int recPrnType) {
    return recPrnType == 7 ? QByteArray("\x1biAP") : QByteArray("\x1bi\n");
}

QByteArray LptBytes(const PrintLines& lines, QByteArray* plainLog) {
    QByteArray out, pending, log;
    for (const QByteArray& line : lines) {
        if (IsControlLine(line)) {
            pending += line;
            pending += '\0';
        } else {
            out += pending;
            out += line;
            out += "\r\n";
            pending.clear();
            log += line;
        }
    }
    if (!pending.isEmpty()) {
        out += pending;
        out += "\r\n";
    }
    if (plainLog) *plainLog = log;
    return out;
}

QByteArray SerialBytes(const PrintLines& lines) {
    QByteArray out;
    for (const QByteArray& line : lines) {
        out += line;
        if (!IsControlLine(line) && !line.contains(qtext::LF)) out += '\n';
    }
    return out;
}

QString LptDevicePath() {
    if (const QString& path = coreServices().lptDevicePath; !path.isEmpty()) return path;
    const QString env = qEnvironmentVariable("QUORIN_LPT_DEVICE");
    return env.isEmpty() ? QStringLiteral("/dev/usb/lp0") : env;
}

void SetLptDevicePath(const QString& path) {
    coreServices().lptDevicePath = path;
}

bool PrintToLPT(const PrintLines& lines, QString* error) {
    QByteArray log;
    const QByteArray bytes = LptBytes(lines, &log);
    QFile f(LptDevicePath());
    // The device is named with the failure: a missing printer or a user
    // not allowed to write it is then found from the message alone.
    const auto failed = [&] {
        if (error) *error = f.fileName() + QStringLiteral(": ") + f.errorString();
    };
    // Appended, as a printer stream takes one job after the other: a file in
    // place of the printer keeps every receipt in order.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        failed();
        return false;
    }
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    if (!ok) failed();
    f.close();
    WriteErrLog(cp949::decode(log));
    return ok;
}

bool SendToPrinter(const PrintLines& job, bool printToLpt, QIODevice* billComm, QString* error) {
    // With a stand-in loaded no slip may pass for a real one: each says so
    // at its head.
    PrintLines lines = job;
    if (StandInLoaded()) lines.prepend(cp949::bytes(CenterText(TestModeText(), QString())));
    if (printToLpt) return PrintToLPT(lines, error);
    if (!billComm || !billComm->isOpen()) {
        if (error) *error = QStringLiteral("receipt port is not open");
        return false;
    }
    // A write the port refuses or takes only in part is a failed print, not
    // a printed receipt.
    const QByteArray bytes = SerialBytes(lines);
    if (billComm->write(bytes) != bytes.size()) {
        if (error) *error = billComm->errorString();
        return false;
    }
    return true;
}

PrintLines FormatLoyaltyReceipt(int len, const char* buf, bool serialPath, int recColCnt) {
    PrintLines out;
    out << QByteArray("\n") << QByteArray("\x1b!0");
    const QByteArray title = cp949::bytes(QStringLiteral("QZ파트너스! 서비스"));
    out << QByteArray(CenterBlanks(int(title.size()), recColCnt, true), ' ') + title;
    out << QByteArray("\x1b!\x08");
    if (!buf || len < 0) return out;
    QByteArray line;
    bool started = false;
    // The walk includes index len, the terminating NUL of the engine's text.
    for (int i = 0; i <= len;) {
        const char b = buf[i];
        if (b == qtext::ESC && i + 2 <= len && buf[i + 1] == '!') {
            const unsigned char mode = static_cast<unsigned char>(buf[i + 2]);
            started = true;
            if (mode == 0x02 || mode == 0x10) {
                line += "\x1b!\x08";
            } else if (mode == 0x30) {
                line += "\x1b!\x10";
            } else if (mode == 0x40) {
                if (i + 3 <= len) line += QByteArray(42, buf[i + 3]);
                i += 4;
                continue;
            }
            // Other modes are not produced by the engine: skip the sequence.
            i += 3;
            continue;
        }
        if (b == qtext::LF) {
            if (!line.isEmpty()) {
                out << line + '\n';
                line.clear();
            } else {
                out << (serialPath ? QByteArray("\n") : QByteArray());
            }
        } else if (started) {
            line += b;
        }
        ++i;
    }
    // A last line without its LF is not printed.
    return out;
}

int CenterBlanks(int textBytes, int columns, bool bold) {
    const double f = bold ? 2.0 : 1.0;
    const long long width = RoundHalfEven(textBytes * f);
    // Trunc(Trunc((columns - width) / 2) / f): both cuts go toward zero.
    const double half = std::trunc(static_cast<double>(columns - width) / 2.0);
    const long long blanks = static_cast<long long>(std::trunc(half / f));
    return blanks > 0 ? static_cast<int>(blanks) : 0;
}

QString CenterText(const QString& text, const QString& style) {
    const bool bold = style == QLatin1String("ftBold");
    return QString(CenterBlanks(cp949::width(text), RecColCnt, bold), QLatin1Char(' ')) + text;
}
