#include "core/StoreConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/MsgBox.h"
#include "core/db/DbSchema.h"
#include "core/session/Globals.h"
#include "platform/OdbcStore.h"
#include "platform/ProfileFile.h"

namespace {

bool isIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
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

DbLogin InstallationDbLogin() {
    DbLogin login{qEnvironmentVariable("QUORIN_DB_USER"),
                  qEnvironmentVariable("QUORIN_DB_PASSWORD")};
    if (!login.user.isEmpty()) return login;
    const QString path = AppPath + QStringLiteral("config/dblogin");
    const QFileInfo info(path);
    if (!info.exists()) return login;
    // A login file that others can read is not used: the password would not
    // be a secret any more.
    const auto open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther;
    if (info.permissions() & open) {
        qWarning("database login file ignored: it must be readable by its owner only");
        return login;
    }
    ProfileFile file(path);
    file.load();
    login.user = file.readString(QStringLiteral("Login"), QStringLiteral("User"));
    login.password = file.readString(QStringLiteral("Login"), QStringLiteral("Password"));
    return login;
}

DbConfig StoreDbConfig() {
    DbConfig config;
    config.timeoutSeconds = 5;  // the connection's CommandTimeout
    if (DBEngine == QStringLiteral("postgres")) {
        const DbLogin login = InstallationDbLogin();
        config.engine = DbEngine::Postgres;
        config.host = DBIP;
        config.port = DBPort;
        const QString name = qEnvironmentVariable("QUORIN_DB_NAME");
        config.database = !name.isEmpty()        ? name
                          : DBDatabase.isEmpty() ? QStringLiteral("kaldra")
                                                 : DBDatabase;
        config.user = login.user;
        config.password = login.password;
    } else {
        config.engine = DbEngine::Sqlite;
        config.database = DBFile.isEmpty() ? AppPath + QStringLiteral("KALDRA.db") : DBFile;
    }
    return config;
}

bool ConnectDatabase() {
    const DbConfig config = StoreDbConfig();
    bool ok = WriteOdbcDataSource(
        AppPath, DBIP, config.user,
        config.engine == DbEngine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
    ok = StoreDb().open(config) && ok;
    if (ok && config.engine == DbEngine::Sqlite) {
        QString error;
        ok = UpgradeSchema(StoreDb(), &error);
        if (!ok) qWarning("store database schema: %s", qPrintable(error));
    }
    if (!ok) {
        ShowMsgBox(
            QStringLiteral("데이타베이스 접근할 수 없습니다.\r인터넷을 확인후 구동하십시요.."),
            kMsgNotice);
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
