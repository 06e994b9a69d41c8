/*
 * Reads Quorin.ini into the terminal globals and gives other code single reads and checked writes
 * of the same file. Loading goes in stages: the program folder, the identity keys, the settings
 * dialog if one of those is empty, the device keys, and last the values derived from them.
 * IdentityRefusal judges identity values both on reading and on writing, so the two directions
 * follow one rule. The single reads and the writes load the file afresh and do not touch the
 * globals, which change only through LoadTerminalSettings.
 */
#include "core/settings/TerminalSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/MsgBox.h"
#include "core/Services.h"
#include "core/session/Globals.h"
#include "platform/PlainText.h"
#include "platform/ProfileFile.h"

namespace {

const QString kSmartro = QStringLiteral("SMARTRO");

struct IdentityKey {
    const char* key;
    int maxLen;
    const char* caption;
};

// DBIP is not in this table because it follows the host rule, which allows '.' and ':', and has
// its own refusal text.
const IdentityKey kIdentity[] = {
    {"PosNo", kPosNoMax, "POS번호"},
    {"CompCode", kCompCodeMax, "회사코드"},
    {"gmzno", kGmznoMax, "매장코드"},
};

// Reads an identity key; a value that is not a plain code is refused with a
// notice and treated as missing, so it never reaches a site filter.
QString readIdentity(const ProfileFile& ini, const QString& key) {
    const QString value = ini.readString(kTerminalSection, key).trimmed();
    const QString refusal = IdentityRefusal(key, value);
    if (refusal.isEmpty()) return value;
    ShowMsgBox(refusal, kMsgNotice);
    return {};
}

// Each refused key shows its own notice, so one pass can show up to four, and the second pass
// after the dialog can show them again.
void readIdentityKeys(const ProfileFile& ini) {
    PosNo = readIdentity(ini, QStringLiteral("PosNo"));
    CompCode = readIdentity(ini, QStringLiteral("CompCode"));
    gmzno = readIdentity(ini, QStringLiteral("gmzno"));
    DBIP = readIdentity(ini, QStringLiteral("DBIP"));
}

bool identityIncomplete() {
    return PosNo.isEmpty() || CompCode.isEmpty() || gmzno.isEmpty() || DBIP.isEmpty();
}

// The encryption the settings ask of the store server connection: one of
// PostgreSQL's sslmode values. A value it does not know still asks for
// encryption rather than silently going without.
QString sslModeOf(const QString& raw) {
    // Empty text passes through as empty and so states no choice. " Require " becomes "require",
    // and an unknown "on" also becomes "require", with a warning in the log.
    static const QStringList known{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    const QString mode = raw.trimmed().toLower();
    if (mode.isEmpty() || known.contains(mode)) return mode;
    qWarning("DBSSLMode %s is not known: require is used", qPrintable(mode));
    return QStringLiteral("require");
}

// Overwrites the device globals from the file, using the default given here for an absent key. It
// must run before setDerived, which calculates from these values.
void readDeviceKeys(const ProfileFile& ini) {
    const QString& s = kTerminalSection;
    RECPRT = ini.readInteger(s, QStringLiteral("RECPRT"), 0);
    optRecType = ini.readInteger(s, QStringLiteral("optRecType"), 0);
    Serial = ini.readInteger(s, QStringLiteral("Serial"), 0);
    DSP = ini.readInteger(s, QStringLiteral("DSP"), 0);
    DspType = ini.readInteger(s, QStringLiteral("DspType"), 0);
    SignPadNO = ini.readInteger(s, QStringLiteral("SignPadNO"), 0);
    TorviSignStr = ini.readInteger(s, QStringLiteral("TorviSignStr"), 0);
    switch (TorviSignStr) {
        case 0:
            TorviSignModel = QStringLiteral("TVS-9000");
            break;
        case 1:
            TorviSignModel = QStringLiteral("TVS-9010");
            break;
        case 2:
            TorviSignModel = QStringLiteral("TVS-9020");
            break;
        default:
            break;  // any other value leaves the model as it was
    }
    useCashDrawPwd = ini.readBool(s, QStringLiteral("useCashDrawPwd"), false);
    AutoOpenDrawer = ini.readBool(s, QStringLiteral("AutoOpenDrawer"), true);
    useSignPrint = ini.readBool(s, QStringLiteral("useSignPrint"), false);
    useDualMonitor = ini.readBool(s, QStringLiteral("useDualMonitor"), false);
    DualMonitorOn = useDualMonitor;
    useSignPadOnly = ini.readBool(s, QStringLiteral("useSignPadOnly"), false);
    UseLogoPrn1 = ini.readBool(s, QStringLiteral("UseLogoPrn1"), false);
    LogoNo = UseLogoPrn1 ? 1 : 0;
    // Widths feed string lengths: keep them in a sane range so a garbled
    // file cannot ask for a gigantic rule line.
    RecColCnt = ini.readInteger(s, QStringLiteral("RecColCnt"), 42);
    // The lower bound matters to setDerived, which subtracts 22: a width of 22 gives LineLen 0,
    // and a smaller one would make it negative. A value out of range goes back to 42 and is not
    // moved to the nearest limit.
    if (RecColCnt < 22 || RecColCnt > 200) RecColCnt = 42;
    RecBotCnt = ini.readInteger(s, QStringLiteral("RecBotCnt"), 4);
    if (RecBotCnt < 0 || RecBotCnt > 100) RecBotCnt = 4;
    useHangulDsp = ini.readBool(s, QStringLiteral("useHangulDsp"), false);
    DspLen = ini.readString(s, QStringLiteral("DspLen"), QStringLiteral("9"));
    CreditPrn1 = ini.readBool(s, QStringLiteral("CreditPrn1"), true);
    CreditPrn2ST = ini.readBool(s, QStringLiteral("CreditPrn2ST"), false);
    useCashButton = ini.readBool(s, QStringLiteral("useCashButton"), false);
    CashSlipCnt = ini.readInteger(s, QStringLiteral("CashSlipCnt"), 2);
    // The list has ten entries even with the second monitor off, so indexes 0 to 9 stay valid.
    // DualDisplayFile1 goes to index 0.
    DualDisplayFile = QStringList(10, QString());
    if (useDualMonitor)
        for (int i = 0; i < 10; ++i)
            DualDisplayFile[i] = ini.readString(s, QStringLiteral("DualDisplayFile%1").arg(i + 1));
    Msr3Track = ini.readBool(s, QStringLiteral("Msr3Track"), false);
    Windex = ini.readString(kSmartro, QStringLiteral("Windex"));
    Wkey = ini.readString(kSmartro, QStringLiteral("Wkey"));

    // Our own keys: where the store database is.
    DBEngine =
        ini.readString(s, QStringLiteral("DBEngine"), QStringLiteral("sqlite")).trimmed().toLower();
    DBFile = ini.readString(s, QStringLiteral("DBFile")).trimmed();
    DBPort = ini.readInteger(s, QStringLiteral("DBPort"), 5432);
    // Keeps the port within 1 to 65535; 0 or 70000 becomes 5432.
    if (DBPort <= 0 || DBPort > 65535) DBPort = 5432;
    DBDatabase =
        ini.readString(s, QStringLiteral("DBDatabase"), QStringLiteral("kaldra")).trimmed();
    DBSSLMode = sslModeOf(ini.readString(s, QStringLiteral("DBSSLMode")));
    FixedLogDir = ini.readString(s, QStringLiteral("FixedLogDir")).trimmed();
}

// With the default RecColCnt of 42, LineLen is 20, LineBlank has 20 characters, and LineDash and
// LineDouble have 22.
void setDerived() {
    PrintToLpt = RECPRT == 0;
    // Sticky means that a later load with the port set to 0 does not switch the device off again;
    // nothing here sets either flag to false.
    if (DSP > 0) DspUse = true;            // sticky
    if (SignPadNO > 0) SignPadUse = true;  // sticky
    // readDeviceKeys has just set CashSlipCnt from the file, so repeated loads do not pile up: 2
    // becomes 3 each time. Calling setDerived alone a second time would add another.
    if (CreditPrn2ST) CashSlipCnt += 1;
    LineLen = RecColCnt - 22;
    LineDash = QString(LineLen + 2, QLatin1Char('-'));
    LineBlank = QString(LineLen, QLatin1Char(' '));
    LineDouble = QString(LineLen + 2, QLatin1Char('='));
}

// Reads the file at each call, so callers see what another writer saved since start-up.
ProfileFile loaded() {
    ProfileFile ini(TerminalSettingsPath());
    ini.load();
    return ini;
}

}  // namespace

QString ProgramFolder() {
    QString dir = qEnvironmentVariable("QUORIN_HOME");
    // Before the application object exists (the start-up warm-up asks that
    // early), the executable's folder as the application object gives it.
    if (dir.isEmpty())
        dir = QCoreApplication::instance()
                  ? QCoreApplication::applicationDirPath()
                  : QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
    if (dir.isEmpty()) dir = QDir::currentPath();
    // A relative QUORIN_HOME is resolved against the current folder. cleanPath drops a trailing
    // '/' except for the root folder, hence the test before one is added; callers join file names
    // directly to the result.
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QString TerminalSettingsPath() {
    // The fallback lets the file be found before LoadTerminalSettings has set AppPath.
    return (AppPath.isEmpty() ? ProgramFolder() : AppPath) + QStringLiteral("Quorin.ini");
}

void setTerminalSettingsDialog(std::function<void()> showDialog) {
    coreServices().terminalSettingsDialog = std::move(showDialog);
}

// With the limit of 5 for PosNo, "A-01" passes while "POS001" is refused for its 6 characters.
bool IsPlainCode(const QString& code, int maxLen) {
    return !code.isEmpty() && code.size() <= maxLen &&
           qplatform::HasOnlyWordCharacters(code, QLatin1StringView("_-"));
}

bool IsPlainHost(const QString& host) {
    return !host.isEmpty() && host.size() <= kDbipMax &&
           qplatform::HasOnlyWordCharacters(host, QLatin1StringView("._:-"));
}

QString IdentityRefusal(const QString& key, const QString& value) {
    // Empty is accepted because it means not yet set; identityIncomplete deals with that when the
    // settings are loaded.
    if (value.isEmpty()) return {};
    if (key.compare(QStringLiteral("DBIP"), Qt::CaseInsensitive) == 0) {
        if (IsPlainHost(value)) return {};
        return QStringLiteral(
            "DB주소가 올바르지 않습니다. 영문, 숫자와 . - _ : 만 사용할 수 있습니다.");
    }
    for (const IdentityKey& id : kIdentity) {
        if (key.compare(QLatin1String(id.key), Qt::CaseInsensitive) != 0) continue;
        if (IsPlainCode(value, id.maxLen)) return {};
        return QStringLiteral(
                   "%1가 올바르지 않습니다. 영문, 숫자, - 와 _ 로 %2자 이내로 입력하십시요.")
            .arg(QString::fromUtf8(id.caption))
            .arg(id.maxLen);
    }
    return {};
}

void LoadTerminalSettings() {
    // Comes first because TerminalSettingsPath builds on AppPath.
    AppPath = ProgramFolder();
    ProfileFile ini(TerminalSettingsPath());
    if (!ini.exists()) {
        for (const char* key : {"PosNo", "CompCode", "gmzno", "DBIP"})
            ini.writeString(kTerminalSection, QLatin1String(key), QString());
        ini.save();  // a read-only folder still gives the defaults below
    }
    ini.load();
    readIdentityKeys(ini);
    // The dialog is offered once, not in a loop: if it is closed with a key still empty, or none
    // is installed, loading goes on with empty values. The file is loaded again because the dialog
    // saves to the file and not to this ini object. Device keys are read afterwards, so they
    // include what was saved there.
    if (identityIncomplete()) {
        if (const auto& showDialog = coreServices().terminalSettingsDialog) showDialog();
        ini.load();
        readIdentityKeys(ini);
    }
    readDeviceKeys(ini);
    setDerived();
}

QString ReadTerminalString(const QString& key, const QString& fallback, const QString& section) {
    return loaded().readString(section, key, fallback);
}

int ReadTerminalInteger(const QString& key, int fallback, const QString& section) {
    return loaded().readInteger(section, key, fallback);
}

bool ReadTerminalBool(const QString& key, bool fallback, const QString& section) {
    return loaded().readBool(section, key, fallback);
}

bool WriteTerminalSettings(const QList<QPair<QString, QString>>& keyValues, QString* refusal,
                           const QString& section) {
    if (refusal) refusal->clear();
    // Identity rules apply to the main section only; a key of the same name in another section is
    // written unchecked. All pairs are checked before the file is loaded, so one refused value
    // leaves every pair unwritten.
    if (section.compare(kTerminalSection, Qt::CaseInsensitive) == 0) {
        for (const auto& [key, value] : keyValues) {
            // Checked trimmed, as readIdentity will see it, so surrounding blanks alone do not
            // cause a refusal.
            const QString why = IdentityRefusal(key, value.trimmed());
            if (!why.isEmpty()) {
                if (refusal) *refusal = why;
                return false;
            }
        }
    }
    // Starts from the present file content, so that keys not in the list survive the rewrite.
    ProfileFile ini = loaded();
    for (const auto& [key, value] : keyValues) ini.writeString(section, key, value);
    return ini.save();
}

// Passes no refusal text out, so a refused identity value and a failed write both come back as
// plain false.
bool WriteTerminalSetting(const QString& key, const QString& value, const QString& section) {
    return WriteTerminalSettings({{key, value}}, nullptr, section);
}
