#include "core/StoreConnection.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>

#include "core/ErrorLog.h"
#include "core/MsgBox.h"
#include "core/db/DbSchema.h"
#include "core/session/Globals.h"
#include "platform/OdbcStore.h"
#include "platform/PlainText.h"
#include "platform/ProfileFile.h"

namespace {

bool isIdentifier(const QString& name) {
    return !name.isEmpty() && !name.front().isDigit() &&
           qplatform::HasOnlyWordCharacters(name, QLatin1StringView("_"));
}

void runPendingEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Highest value of a counter; nullopt on error.
std::optional<qint64> maxOf(const QString& sql, const QVariantMap& params = {}) {
    bool ok = false;
    const QVariant v = StoreDb().scalar(sql, params, &ok);
    if (!ok) return std::nullopt;
    if (v.isNull()) return 0;
    bool num = false;
    const qint64 n = v.toLongLong(&num);
    if (!num) return std::nullopt;
    return n;
}

}  // namespace

Db& StoreDb() {
    static Db* db = new Db(QStringLiteral("QUORIN"));  // lives until the process ends
    return *db;
}

namespace {

QString programUserName() {
    if (const passwd* pw = ::getpwuid(::geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
}

// The login file is the program user's alone: theirs to read, nobody
// else's to read or change.
QString loginFileRefusal(const QString& path, bool unreadable) {
    const QString user = programUserName();
    const QString why = unreadable ? QStringLiteral(
                                         "데이타베이스 로그인 파일을 읽을 수 없습니다 (이 포스의 "
                                         "사용자: %1).")
                                         .arg(user)
                                   : QStringLiteral(
                                         "데이타베이스 로그인 파일을 다른 사용자도 읽을 수 있어 "
                                         "사용하지 않습니다.");
    return why + QLatin1Char('\r') + path +
           QStringLiteral("\r파일을 소유자 %1, 권한 600 으로 하십시요:\r").arg(user) +
           QStringLiteral("chown %1: %2\rchmod 600 %2").arg(user, path);
}

}  // namespace

DbLogin InstallationDbLogin() {
    DbLogin login{
        qEnvironmentVariable("QUORIN_DB_USER"), qEnvironmentVariable("QUORIN_DB_PASSWORD"), {}};
    if (!login.user.isEmpty()) return login;
    const QString path = AppPath + QStringLiteral("config/dblogin");
    // Opened to learn both at once: whether this user may read it, and who
    // else may.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) login.refusal = loginFileRefusal(path, true);
        return login;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    // A password others can read is no secret; a login others can change
    // is not the installer's.
    if (!known || (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))) {
        login.refusal = loginFileRefusal(path, false);
        return login;
    }
    ProfileFile file(path);
    file.load();
    login.user = file.readString(QStringLiteral("Login"), QStringLiteral("User"));
    login.password = file.readString(QStringLiteral("Login"), QStringLiteral("Password"));
    return login;
}

DbEngine StoreDbEngine(const QString& engineSetting) {
    return engineSetting.trimmed().toLower() == QStringLiteral("postgres") ? DbEngine::Postgres
                                                                           : DbEngine::Sqlite;
}

DbConfig StoreDbConfig(QString* loginRefusal) {
    DbConfig config;
    config.timeoutSeconds = 5;  // the connection's CommandTimeout
    if (loginRefusal) loginRefusal->clear();
    if (StoreDbEngine(DBEngine) == DbEngine::Postgres) {
        const DbLogin login = InstallationDbLogin();
        if (loginRefusal) *loginRefusal = login.refusal;
        config.engine = DbEngine::Postgres;
        config.host = DBIP;
        config.port = DBPort;
        const QString name = qEnvironmentVariable("QUORIN_DB_NAME");
        config.database = !name.isEmpty()        ? name
                          : DBDatabase.isEmpty() ? QStringLiteral("kaldra")
                                                 : DBDatabase;
        config.user = login.user;
        config.password = login.password;
        config.sslMode = DBSSLMode;
    } else {
        config.engine = DbEngine::Sqlite;
        config.database = DBFile.isEmpty() ? AppPath + QStringLiteral("KALDRA.db") : DBFile;
    }
    return config;
}

namespace {

const QString kUnreachable =
    QStringLiteral("데이타베이스 접근할 수 없습니다.\r인터넷을 확인후 구동하십시요..");

// The server's access rules (pg_hba.conf) turned the connection away.
bool refusedByAccessRules(const QString& why) {
    return why.contains(QLatin1String("pg_hba.conf"));
}

// Only a connection in the clear was tried: the refusal says nothing of
// what the server would say to an encrypted one.
bool triedOnlyInTheClear(const QString& why) {
    return !why.contains(QLatin1String("ssl encryption")) &&
           !why.contains(QLatin1String("gss encryption"));
}

QString sslModeShown(const DbConfig& config) {
    return config.sslMode.isEmpty() ? QStringLiteral("prefer") : config.sslMode;
}

// Would the server let this terminal in over an encrypted connection? One
// more try, encrypted; passing its access rules is enough to know.
bool admittedWhenEncrypted(const DbConfig& config) {
    DbConfig encrypted = config;
    encrypted.sslMode = QStringLiteral("require");
    Db probe(QStringLiteral("QUORIN-encryption-probe"));
    if (probe.open(encrypted)) return true;
    const QString why = probe.lastError().toLower();
    return !refusedByAccessRules(why) && (why.contains(QLatin1String("password")) ||
                                          why.contains(QLatin1String("authentication")) ||
                                          why.contains(QLatin1String("does not exist")));
}

}  // namespace

QString StoreConnectionNotice(const DbConfig& config, const QString& driverText,
                              bool admittedEncrypted) {
    if (config.engine == DbEngine::Sqlite) return kUnreachable;
    const QString why = driverText.toLower();
    const QString head = QStringLiteral("데이타베이스 접근할 수 없습니다.\r");
    // Before the words below: the server's refusal names the encryption and
    // the database it was asked for.
    if (refusedByAccessRules(why)) {
        if (admittedEncrypted)
            return head + QStringLiteral("매장 서버가 암호화 연결만 받습니다 (DBSSLMode=") +
                   sslModeShown(config) +
                   QStringLiteral(").\rQuorin.ini 의 DBSSLMode 를 require 로 하십시요.");
        return head + QStringLiteral("매장 서버가 이 포스의 접속을 허용하지 않습니다.\r") +
               QStringLiteral(
                   "매장 서버의 pg_hba.conf 에 이 포스의 주소와 데이타베이스, "
                   "사용자를 넣으십시요.");
    }
    if (why.contains(QLatin1String("ssl")) || why.contains(QLatin1String("certificate")))
        return head + QStringLiteral("매장 서버와 암호화 연결을 하지 못하였습니다 (DBSSLMode=") +
               sslModeShown(config) +
               QStringLiteral(").\r매장 서버의 암호화 설정과 인증서를 확인하십시요.");
    if (why.contains(QLatin1String("password")) || why.contains(QLatin1String("role")) ||
        why.contains(QLatin1String("authentication")))
        return head + QStringLiteral("매장 서버가 로그인을 거부하였습니다.\r") +
               QStringLiteral("config/dblogin 의 사용자와 비밀번호를 확인하십시요.");
    if (why.contains(QLatin1String("database")) && why.contains(QLatin1String("does not exist")))
        return head + QStringLiteral("매장 서버에 데이타베이스 ") + config.database +
               QStringLiteral(" 가 없습니다.\rQuorin.ini 의 DBDatabase 를 확인하십시요.");
    return kUnreachable;
}

namespace {

// The upgrade an installer runs with the store server's owner login.
QString upgradeCommand(const DbConfig& config) {
    return QStringLiteral("quorin-db postgres %1 %2 %3")
        .arg(config.host, QString::number(config.port), config.database);
}

QString versions(int store, int program) {
    return QStringLiteral("(데이타베이스 %1, 프로그램 %2)").arg(store).arg(program);
}

// The one rewrite of a SQLite store after its card numbers were masked, so
// no old page keeps a whole number. One that could not run (a full disk, a
// reader holding the log) is tried again at every start until it has; the
// store is usable meanwhile, so the start goes on.
bool rewriteStoreFile(Db& db, const DbConfig& config) {
    QString error;
    if (config.engine == DbEngine::Sqlite && !RewriteAfterCardMasking(db, &error))
        WriteErrLog(QStringLiteral("store database ") + error);
    return true;
}

// Brings the store database to the schema this program was built for.
// False (notice shown) when the program must not go on with it: a newer
// database, or an older one that cannot be upgraded from here.
bool agreeOnSchema(Db& db, const DbConfig& config) {
    const int program = LatestSchemaVersion(config.engine);
    int store = SchemaVersion(db);
    if (store > program) {
        WriteErrLog(QStringLiteral("store database schema %1 is newer than the program's %2")
                        .arg(store)
                        .arg(program));
        ShowMsgBox(QStringLiteral("매장 데이타베이스가 이 프로그램보다 새 버전입니다. ") +
                       versions(store, program) +
                       QStringLiteral("\r이 포스의 프로그램을 새 버전으로 바꾼 후 구동하십시요."),
                   kMsgNotice);
        return false;
    }
    QString error;
    if (store == program || UpgradeSchema(db, &error)) return rewriteStoreFile(db, config);
    // Another terminal may have taken the same steps at the same moment.
    const int now = SchemaVersion(db);
    if (now == program) return rewriteStoreFile(db, config);
    WriteErrLog(
        QStringLiteral("store database schema %1 -> %2: %3").arg(store).arg(program).arg(error));
    store = std::max(store, now);
    if (config.engine == DbEngine::Sqlite) {
        ShowMsgBox(QStringLiteral("매장 데이타베이스를 이 프로그램의 버전으로 올리지 "
                                  "못하였습니다. ") +
                       versions(store, program) + QStringLiteral("\r오류 로그를 확인하십시요."),
                   kMsgNotice);
    } else {
        ShowMsgBox(QStringLiteral("매장 서버의 데이타베이스가 이 프로그램보다 이전 버전입니다. ") +
                       versions(store, program) +
                       QStringLiteral("\r매장 서버 관리자가 다음 명령으로 업그레이드한 후 "
                                      "구동하십시요.\r") +
                       upgradeCommand(config),
                   kMsgNotice);
    }
    return false;
}

}  // namespace

bool ConnectDatabase(bool* mustStop) {
    if (mustStop) *mustStop = false;
    QString loginRefusal;
    const DbConfig config = StoreDbConfig(&loginRefusal);
    // Without its login the connection would go out under the system user's
    // name, and the server's refusal would send the installer to the server.
    if (!loginRefusal.isEmpty()) {
        ShowMsgBox(loginRefusal, kMsgNotice);
        if (mustStop) *mustStop = true;
        return false;
    }
    const bool sourceWritten =
        WriteOdbcDataSource(AppPath, DBIP, config.user, SqlDriverName(config.engine));
    if (!StoreDb().open(config)) {
        const QString error = StoreDb().lastError();
        WriteErrLog(QStringLiteral("store database: ") + error);
        const QString why = error.toLower();
        const bool admittedEncrypted = config.engine == DbEngine::Postgres &&
                                       refusedByAccessRules(why) && triedOnlyInTheClear(why) &&
                                       admittedWhenEncrypted(config);
        const QString notice = StoreConnectionNotice(config, error, admittedEncrypted);
        ShowMsgBox(notice, kMsgNotice);
        // A server that answered and said no will say it again: only a
        // server that could not be reached lets the start go on.
        if (mustStop && notice != kUnreachable) *mustStop = true;
        return false;
    }
    if (!agreeOnSchema(StoreDb(), config)) {
        // A sale on a schema of another version could meet a missing column
        // halfway through a bill.
        StoreDb().close();
        if (mustStop) *mustStop = true;
        return false;
    }
    if (!sourceWritten) {
        ShowMsgBox(kUnreachable, kMsgNotice);
        return false;
    }
    return true;
}

bool ReopenIfDropped(Db& db) {
    const auto answers = [&db] {
        bool ok = false;
        if (db.isOpen()) db.scalar(QStringLiteral(" SELECT Getdate() "), {}, &ok);
        return ok;
    };
    if (answers()) return true;
    // A new connection would lose what an open transaction holds; without a
    // configuration there is nothing to open again.
    if (db.inTransaction() || db.config().database.isEmpty()) return false;
    db.close();
    return db.open() && answers();
}

bool CheckServer(bool CloseOnFail) {
    bool ok = false;
    StoreDb().scalar(QStringLiteral(" SELECT Getdate() "), {}, &ok);
    if (ok) return true;
    if (CloseOnFail) {
        ShowMsgBox(
            QStringLiteral(
                "서버와 연결체크 확인을 시도합니다. \r계속 이 메세지가 보이면 인터넷을 확인하고 "
                "프로그램을 재시작하십시요."),
            kMsgNotice);
        StoreDb().close();
    } else {
        ShowMsgBox(QStringLiteral("서버체크오류 \r계속 이 메세지가 보이면 인터넷을 확인하고 "
                                  "프로그램을 재시작하십시요."),
                   kMsgNotice);
    }
    runPendingEvents();
    return false;
}

QString MakeSiteWhere() {
    return QStringLiteral(" WHERE COMPNO = '") + CompCode + QStringLiteral("' AND GMZNO = '") +
           gmzno + QStringLiteral("' ");
}

QString MakeSiteAnd() {
    return QStringLiteral(" AND COMPNO = '") + CompCode + QStringLiteral("' AND GMZNO = '") +
           gmzno + QStringLiteral("' ");
}

QString MakePosWhere() {
    return QStringLiteral(" WHERE COMPNO = '") + CompCode + QStringLiteral("' AND GMZNO = '") +
           gmzno + QStringLiteral("' AND POSNO ='") + PosNo + QStringLiteral("'");
}

QString MakePosAnd() {
    return QStringLiteral(" AND COMPNO = '") + CompCode + QStringLiteral("' AND GMZNO = '") +
           gmzno + QStringLiteral("' AND POSNO ='") + PosNo + QStringLiteral("'");
}

void MakeSiteFilters() {
    SiteWhere = MakeSiteWhere();
    SiteAnd = MakeSiteAnd();
    PosWhere = MakePosWhere();
    PosAnd = MakePosAnd();
}

int NextPSeq() {
    return NextPSeqOf(StoreDb(), SiteAnd, PosNo, SaleDate);
}

int NextPSeqOf(Db& db, const QString& siteAnd, const QString& posNo, const QString& saleDate) {
    // The sale date and terminal are bound; the filter holds only checked identity codes.
    const QVariantMap day{{QStringLiteral("SALEDATE"), saleDate}, {QStringLiteral("POSNO"), posNo}};
    bool ok = false;
    const QVariant v = db.scalar(
        QStringLiteral(
            " SELECT MAX(pSeq) FROM W_WHSALETOTAL  WHERE  mjDT = :SALEDATE AND POSNO = :POSNO ") +
            siteAnd,
        day, &ok);
    bool num = v.isNull();
    qint64 max = v.isNull() ? 0 : v.toLongLong(&num);
    if (!ok || !num) return -1;
    // Cancel records of another bill under a number whose header is not
    // written yet; a receipt cancelled within its own open bill reserves
    // nothing, so that bill's approvals still come back after a restart.
    QSqlQuery q = db.exec(
        QStringLiteral(" SELECT BILLNO FROM W_VAN WHERE MJDT = :SALEDATE AND POSNO = :POSNO "
                       "AND COALESCE(OBILLNO, '') NOT IN ('', BILLNO) ") +
            siteAnd +
            QStringLiteral(
                " UNION SELECT BILLNO FROM W_CASHR WHERE MJDT = :SALEDATE AND POSNO = :POSNO "
                "AND COALESCE(OBILLNO, '') NOT IN ('', BILLNO) ") +
            siteAnd,
        day, &ok);
    if (!ok) return -1;
    const QString prefix = QStringLiteral("Z") + posNo + saleDate.mid(2, 6);
    while (q.next()) {
        const QString bill = q.value(0).toString();
        if (!bill.startsWith(prefix)) continue;
        const qint64 seq = bill.mid(prefix.size()).toLongLong(&num);
        if (num && seq > max) max = seq;
    }
    return static_cast<int>(max + 1);
}

int NextSeqNo(const QString& Table, const QString& Column) {
    if (!isIdentifier(Table) || !isIdentifier(Column)) return -1;
    const auto max = maxOf(QStringLiteral(" SELECT MAX(") + Column + QStringLiteral(") FROM ") +
                           Table + MakePosWhere());
    if (!max) return -1;
    return *max == 0 ? 1 : static_cast<int>(*max + 1);
}

int NextSeqNoOfDay(const QString& Table, const QString& Column, const QString& DateColumn) {
    if (!isIdentifier(Table) || !isIdentifier(Column) || !isIdentifier(DateColumn)) return 0;
    const auto max = maxOf(QStringLiteral(" SELECT MAX(") + Column + QStringLiteral(") FROM ") +
                               Table + MakePosWhere() + QStringLiteral(" AND ") + DateColumn +
                               QStringLiteral(" = :SALEDATE"),
                           {{QStringLiteral("SALEDATE"), SaleDate}});
    if (!max) return 0;
    return *max == 0 ? 1 : static_cast<int>(*max + 1);
}
