#include "core/db/Db.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

#include "core/db/DbProcedures.h"
#include "platform/PrivateFile.h"

// ---- dialect ----

QString DbDialect::now() const {
    return m_engine == DbEngine::Sqlite ? QStringLiteral("datetime('now','localtime')")
                                        : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString DbDialect::nowText14() const {
    return m_engine == DbEngine::Sqlite
               ? QStringLiteral("strftime('%Y%m%d%H%M%S','now','localtime')")
               : QStringLiteral("to_char(LOCALTIMESTAMP, 'YYYYMMDDHH24MISS')");
}

QString DbDialect::limit(const QString& sql, int n) const {
    return sql + QStringLiteral(" LIMIT ") + QString::number(n);
}

QString DbDialect::upsert(const QString& table, const QStringList& keyColumns,
                          const QStringList& columns) const {
    QStringList values;
    QStringList updates;
    for (const QString& c : columns) {
        values << QLatin1Char(':') + c;
        if (!keyColumns.contains(c, Qt::CaseInsensitive))
            updates << c + QStringLiteral(" = excluded.") + c;
    }
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
            .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                 keyColumns.join(QStringLiteral(", ")));
    sql += updates.isEmpty()
               ? QStringLiteral("DO NOTHING")
               : QStringLiteral("DO UPDATE SET ") + updates.join(QStringLiteral(", "));
    return sql;
}

QString DbDialect::translate(const QString& sql) const {
    static const QRegularExpression getdate(QStringLiteral("\\bgetdate\\s*\\(\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isnull(QStringLiteral("\\bisnull\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression convert(
        QStringLiteral(
            "\\bconvert\\s*\\(\\s*varchar\\s*\\(\\s*(\\d+)\\s*\\)\\s*,\\s*([^()]+?)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quotedAlias(QStringLiteral("\\bas\\s+'([^']*)'"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Most statements hold none of these words: a plain search for each is
    // far cheaper than its pattern, which runs only where the word is.
    QString out = sql;
    const auto has = [&out](const char* word) {
        return out.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    if (has("getdate")) out.replace(getdate, now());
    if (has("isnull")) out.replace(isnull, QStringLiteral("COALESCE("));
    if (has("convert")) out.replace(convert, QStringLiteral("CAST(\\2 AS VARCHAR(\\1))"));
    if (out.contains(QLatin1Char('\''))) out.replace(quotedAlias, QStringLiteral("AS \"\\1\""));
    return out;
}

// ---- values ----

QVariant EmptyTextIfNull(const QVariant& value) {
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

// ---- connection ----

Db::Db(const QString& connectionName, QObject* parent) : QObject(parent), m_name(connectionName) {}

Db::~Db() {
    forgetStatements();
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

void Db::setConfig(const DbConfig& config) {
    m_config = config;
    m_dialect = DbDialect(config.engine);
    m_translated.clear();
}

QSqlDatabase Db::handle() const {
    return QSqlDatabase::database(m_name, false);
}

bool Db::isOpen() const {
    return QSqlDatabase::contains(m_name) && handle().isOpen();
}

bool Db::open(const DbConfig& config) {
    setConfig(config);
    return open();
}

namespace {

// A file path (not ":memory:" nor a "file:" URI) is created 0600 before
// SQLite opens it; journals left by an older run lose other users' access.
bool keepSqliteFilePrivate(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char(':')) ||
        path.startsWith(QLatin1String("file:")))
        return true;
    bool ok = qplatform::MakePrivateFile(path);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ok = qplatform::KeepPrivateIfPresent(path + QLatin1String(suffix)) && ok;
    return ok;
}

}  // namespace

bool Db::open() {
    forgetStatements();
    if (m_connected || isOpen()) close();
    if (QSqlDatabase::contains(m_name)) QSqlDatabase::removeDatabase(m_name);
    const bool sqlite = m_config.engine == DbEngine::Sqlite;
    QSqlDatabase db = QSqlDatabase::addDatabase(SqlDriverName(m_config.engine), m_name);
    db.setDatabaseName(m_config.database);
    if (sqlite) {
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_config.timeoutSeconds * 1000));
        // W_VAN keeps card tracks: the file (and its journals, which take its
        // mode) is not for other users.
        if (!keepSqliteFilePrivate(m_config.database))
            qWarning("store database: %s stays readable by others", qPrintable(m_config.database));
    } else {
        db.setHostName(m_config.host);
        db.setPort(m_config.port);
        db.setUserName(m_config.user);
        db.setPassword(m_config.password);
        QString options = QStringLiteral("connect_timeout=%1").arg(m_config.timeoutSeconds);
        if (!m_config.sslMode.isEmpty()) {
            // Only a plain word: anything else could carry further options,
            // and a mode asked for is never dropped.
            static const QRegularExpression word(QStringLiteral("^[a-z-]+$"));
            if (!word.match(m_config.sslMode).hasMatch()) {
                m_lastError = QStringLiteral("invalid sslmode");
                return false;
            }
            options += QStringLiteral(";sslmode=") + m_config.sslMode;
        }
        db.setConnectOptions(options);
    }
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    m_depth = 0;
    m_rollbackOnly = false;
    bool ok = true;
    if (sqlite) {
        // Ask for WAL and check the answer: a file on a medium without shared
        // memory stays in its old mode, which is usable but worth knowing.
        QVariant mode = scalar(QStringLiteral("PRAGMA journal_mode=WAL"), {}, &ok);
        if (ok && mode.toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0 &&
            mode.toString().compare(QStringLiteral("memory"), Qt::CaseInsensitive) != 0)
            qWarning("store database: journal mode stays %s", qPrintable(mode.toString()));
        ok = ok && execute(QStringLiteral("PRAGMA synchronous=FULL")) >= 0;
    } else {
        ok = setStatementTimeout(m_config.timeoutSeconds);
    }
    if (!ok) {
        QString reason = m_lastError;
        db.close();
        m_lastError = reason;
        return false;
    }
    m_connected = true;
    emit connected();
    return true;
}

bool Db::setStatementTimeout(int seconds) {
    if (m_config.engine != DbEngine::Postgres) return true;
    // SET cannot be prepared: run it as plain text (no values in it).
    QSqlQuery set(handle());
    if (set.exec(QStringLiteral("SET statement_timeout = %1").arg(qMax(0, seconds) * 1000)))
        return true;
    m_lastError = set.lastError().text();
    return false;
}

void Db::forgetStatements() {
    // Prepared statements belong to the connection: they go before it does.
    m_prepared.clear();
    m_inserts.clear();
}

void Db::close() {
    forgetStatements();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = handle();
        if (db.isOpen()) db.close();
    }
    m_depth = 0;
    m_rollbackOnly = false;
    // A connection the server dropped may already read as closed; it was
    // still ours until now, so the disconnect is reported all the same.
    if (m_connected) {
        m_connected = false;
        emit disconnected();
    }
}

// ---- statements ----

namespace {

const QRegularExpression& procedureCall() {
    static const QRegularExpression call(
        QStringLiteral("^\\s*exec\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(.*?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return call;
}

QVariant paramValue(const QVariantMap& params, const QString& placeholder) {
    const QString bare = placeholder.mid(1);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString key = it.key().startsWith(QLatin1Char(':')) ? it.key().mid(1) : it.key();
        if (key.compare(bare, Qt::CaseInsensitive) == 0) return it.value();
    }
    return {};
}

// Arguments of "exec name :A, :B, 'text', 12" in call order.
QVariantList procedureArgs(const QString& argText, const QVariantMap& params) {
    QVariantList out;
    if (argText.trimmed().isEmpty()) return out;
    for (const QString& raw : argText.split(QLatin1Char(','))) {
        const QString a = raw.trimmed();
        if (a.startsWith(QLatin1Char(':'))) {
            out << paramValue(params, a);
        } else if (a.size() >= 2 && a.startsWith(QLatin1Char('\'')) &&
                   a.endsWith(QLatin1Char('\''))) {
            out << a.mid(1, a.size() - 2);
        } else {
            bool isInt = false;
            const qlonglong n = a.toLongLong(&isInt);
            out << (isInt ? QVariant(n) : QVariant(a.toDouble()));
        }
    }
    return out;
}

}  // namespace

namespace {

// SQLite: SQLITE_BUSY or SQLITE_LOCKED (with any extended code); PostgreSQL:
// lock not available, deadlock, serialization failure.
bool isBusyError(DbEngine engine, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (engine == DbEngine::Sqlite) {
        bool ok = false;
        const int n = code.toInt(&ok);
        return ok && ((n & 0xff) == 5 || (n & 0xff) == 6);
    }
    return code == QStringLiteral("55P03") || code == QStringLiteral("40P01") ||
           code == QStringLiteral("40001");
}

}  // namespace

namespace {

// Statements kept per connection, and texts kept rewritten: the program has
// a few hundred; a text built with changing literals must not grow them
// without end.
constexpr qsizetype kMaxKept = 512;

// Whether sql may be a stored procedure call ("exec name args"); the full
// match is tried only then.
bool mayBeCall(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    return QStringView(sql).mid(i, 4).compare(QLatin1String("exec"), Qt::CaseInsensitive) == 0;
}

QString placeholderName(const QString& key) {
    return key.startsWith(QLatin1Char(':')) ? key : QLatin1Char(':') + key;
}

}  // namespace

QString Db::translated(const QString& sql) {
    const auto found = m_translated.constFind(sql);
    if (found != m_translated.cend()) return *found;
    if (m_translated.size() >= kMaxKept) m_translated.clear();
    const QString out = m_dialect.translate(sql);
    m_translated.insert(sql, out);
    return out;
}

void Db::failWith(const QString& error) {
    m_lastError = error;
    // A transaction with a failed statement is never committed: PostgreSQL
    // would answer COMMIT with a silent rollback, SQLite would keep half.
    if (m_depth > 0) m_rollbackOnly = true;
}

void Db::failed(const QSqlQuery& q) {
    m_lastBusy = isOpen() && isBusyError(m_config.engine, q.lastError());
    failWith(isOpen() ? q.lastError().text() : QStringLiteral("database not open"));
}

bool Db::runPrepared(const QString& sql, const QVariantMap& params,
                     const std::function<void(QSqlQuery&)>& read) {
    m_lastBusy = false;
    if (!isOpen()) {
        failWith(QStringLiteral("database not open"));
        return false;
    }
    QString key = sql;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        key += QChar(0);
        key += it.key();
    }
    auto statement = m_prepared.find(key);
    if (statement == m_prepared.end()) {
        if (m_prepared.size() >= kMaxKept) m_prepared.clear();
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        if (!q.prepare(translated(sql))) {
            failed(q);
            return false;
        }
        statement = m_prepared.insert(key, q);
    }
    QSqlQuery& q = *statement;
    if (m_trace) m_trace(q.lastQuery(), params);
    // The same names as when it was prepared: every value of the last run is
    // replaced.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(placeholderName(it.key()), it.value());
    if (!q.exec()) {
        failed(q);
        m_prepared.erase(statement);
        return false;
    }
    if (read) read(q);
    q.finish();
    return true;
}

QSqlQuery Db::exec(const QString& sql, const QVariantMap& params, bool* ok) {
    m_lastBusy = false;
    // The program calls its stored procedures as "exec name args": a function
    // call on PostgreSQL, our own code on SQLite.
    const QRegularExpressionMatch call =
        mayBeCall(sql) ? procedureCall().match(sql) : QRegularExpressionMatch();
    if (call.hasMatch()) {
        if (m_config.engine == DbEngine::Postgres)
            return exec(QStringLiteral("SELECT * FROM ") + call.captured(1) + QLatin1Char('(') +
                            call.captured(2) + QLatin1Char(')'),
                        params, ok);
        QVariant result;
        QString error;
        if (!isOpen() ||
            !CallSqliteProcedure(*this, call.captured(1), procedureArgs(call.captured(2), params),
                                 &result, &error)) {
            m_lastError = isOpen() ? error : QStringLiteral("database not open");
            if (ok) *ok = false;
            return QSqlQuery(handle());
        }
        return exec(QStringLiteral("SELECT :RESULT"), {{QStringLiteral("RESULT"), result}}, ok);
    }
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool done = isOpen();
    const QString text = done ? translated(sql) : QString();
    if (done && m_trace) m_trace(text, params);
    if (done && params.isEmpty()) {
        // Nothing to bind: run the text as it is (PostgreSQL cannot prepare
        // statements such as DDL or SET).
        done = q.exec(text);
    } else if (done && q.prepare(text)) {
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(placeholderName(it.key()), it.value());
        done = q.exec();
    } else {
        done = false;
    }
    if (!done) failed(q);
    if (ok) *ok = done;
    return q;
}

QVariant Db::scalar(const QString& sql, const QVariantMap& params, bool* ok) {
    bool done = false;
    QVariant value;
    if (params.isEmpty() || mayBeCall(sql)) {
        QSqlQuery q = exec(sql, params, &done);
        if (done && q.next()) value = q.value(0);
    } else {
        done = runPrepared(sql, params, [&](QSqlQuery& q) {
            if (q.next()) value = q.value(0);
        });
    }
    if (ok) *ok = done;
    return value;
}

int Db::execute(const QString& sql, const QVariantMap& params) {
    if (params.isEmpty() || mayBeCall(sql)) {
        bool done = false;
        QSqlQuery q = exec(sql, params, &done);
        if (!done) return -1;
        return std::max(0, q.numRowsAffected());
    }
    int rows = 0;
    const bool done =
        runPrepared(sql, params, [&](QSqlQuery& q) { rows = std::max(0, q.numRowsAffected()); });
    return done ? rows : -1;
}

namespace {

bool isIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

}  // namespace

int Db::insert(const QString& table, const DbRow& row) {
    m_lastBusy = false;
    if (!isOpen()) {
        failWith(QStringLiteral("database not open"));
        return -1;
    }
    // One statement per table and column list, prepared once per connection
    // and bound by position: a bill's thirty lines build no text and no map.
    QString key = table;
    for (const auto& column : row) {
        key += QChar(0);
        key += column.first;
    }
    auto statement = m_inserts.find(key);
    if (statement == m_inserts.end()) {
        // The names become part of the text: only plain identifiers, each
        // once (two entries for one column would bind one value twice).
        bool plain = isIdentifier(table) && !row.isEmpty();
        QSet<QString> seen;
        QString columns;
        QString placeholders;
        for (const auto& column : row) {
            const QString name = column.first.toUpper();
            plain = plain && isIdentifier(column.first) && !seen.contains(name);
            seen.insert(name);
            if (!columns.isEmpty()) {
                columns += QStringLiteral(", ");
                placeholders += QStringLiteral(", ");
            }
            columns += column.first;
            placeholders += QLatin1Char('?');
        }
        if (!plain) {
            failWith(QStringLiteral("insert into ") + table +
                     QStringLiteral(": not a plain table and column list"));
            return -1;
        }
        if (m_inserts.size() >= kMaxKept) m_inserts.clear();
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        if (!q.prepare(translated(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                  columns + QStringLiteral(") VALUES (") + placeholders +
                                  QLatin1Char(')')))) {
            failed(q);
            return -1;
        }
        statement = m_inserts.insert(key, q);
    }
    QSqlQuery& q = *statement;
    if (m_trace) {
        QVariantMap params;
        for (const auto& [column, value] : row) params.insert(column, value);
        m_trace(q.lastQuery(), params);
    }
    for (qsizetype i = 0; i < row.size(); ++i) q.bindValue(static_cast<int>(i), row[i].second);
    if (!q.exec()) {
        failed(q);
        m_inserts.erase(statement);
        return -1;
    }
    const int rows = std::max(0, q.numRowsAffected());
    q.finish();
    return rows;
}

namespace {

// Splits a schema script into statements: a statement ends with ';' at the
// end of a line, except inside a $$-quoted function body. Comment lines are
// dropped.
QStringList splitScript(const QString& script) {
    QStringList out;
    QString current;
    bool inBody = false;
    for (const QString& rawLine : script.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (!inBody && (line.isEmpty() || line.startsWith(QStringLiteral("--")))) continue;
        current += rawLine + QLatin1Char('\n');
        if (line.count(QStringLiteral("$$")) % 2 == 1) inBody = !inBody;
        if (!inBody && line.endsWith(QLatin1Char(';'))) {
            out << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

}  // namespace

bool Db::runScript(const QString& script) {
    for (const QString& statement : splitScript(script)) {
        QSqlQuery q(handle());
        // Scripts are ours and hold no parameters: run them unprepared so ':'
        // inside literals and function bodies is left alone.
        if (!q.exec(statement)) {
            m_lastError = q.lastError().text() + QStringLiteral(" in: ") + statement.left(200);
            return false;
        }
    }
    return true;
}

QDateTime Db::serverNow() {
    bool ok = false;
    QVariant v = scalar(QStringLiteral("SELECT ") + m_dialect.now(), {}, &ok);
    if (!ok || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool Db::setBusyWait(int ms) {
    if (!isOpen()) return false;
    // Neither statement can be prepared; the value is our own integer.
    QSqlQuery q(handle());
    if (m_config.engine == DbEngine::Sqlite)
        return q.exec(QStringLiteral("PRAGMA busy_timeout = %1")
                          .arg(ms < 0 ? m_config.timeoutSeconds * 1000 : ms));
    // PostgreSQL waits for a lock until the statement time-out: a lock time-out
    // below it makes the wait end as busy ("lock not available").
    return q.exec(QStringLiteral("SET lock_timeout = %1").arg(ms < 0 ? 0 : ms));
}

// ---- transactions ----

bool Db::begin() {
    m_lastBusy = false;
    if (!isOpen()) {
        m_lastError = QStringLiteral("database not open");
        return false;
    }
    if (m_depth > 0) {
        ++m_depth;
        return true;
    }
    // SQLite: take the write lock at once so a busy store waits here, not
    // halfway through a bill.
    const QString sql = m_config.engine == DbEngine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                            : QStringLiteral("BEGIN");
    QSqlQuery q(handle());
    if (!q.exec(sql)) {
        failed(q);
        return false;
    }
    m_depth = 1;
    m_rollbackOnly = false;
    return true;
}

bool Db::commit() {
    if (m_depth == 0) return false;
    if (m_depth > 1) {
        --m_depth;
        return !m_rollbackOnly;
    }
    if (m_rollbackOnly) {
        const QString reason = m_lastError;
        rollback();
        m_lastError = QStringLiteral("rolled back after a failure: ") + reason;
        return false;
    }
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        failed(q);
        rollback();
        return false;
    }
    m_depth = 0;
    return true;
}

bool Db::rollback() {
    if (m_depth == 0) return false;
    if (m_depth > 1) {
        --m_depth;
        m_rollbackOnly = true;
        return true;
    }
    m_depth = 0;
    m_rollbackOnly = false;
    QSqlQuery q(handle());
    return q.exec(QStringLiteral("ROLLBACK"));
}

DbTransaction::DbTransaction(Db& db) : m_db(db) {
    m_active = m_db.begin();
}

DbTransaction::~DbTransaction() {
    if (m_active) m_db.rollback();
}

DbLongRead::DbLongRead(Db& db) : m_db(db) {
    m_lifted = db.engine() == DbEngine::Postgres && db.isOpen() && db.setStatementTimeout(0);
}

DbLongRead::~DbLongRead() {
    if (m_lifted) m_db.setStatementTimeout(m_db.config().timeoutSeconds);
}

bool DbTransaction::commit() {
    if (!m_active) return false;
    m_active = false;
    return m_db.commit();
}
