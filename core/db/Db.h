#pragma once
// The store database behind one facade for both engines: SQLite (a file
// beside the program) and PostgreSQL (the store server). Callers write one
// SQL text with named parameters (":NAME"); the dialect answers the few
// differences (server clock, row limit, upsert). Every user-typed value is
// bound, never pasted into the text.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <utility>

enum class DbEngine { Sqlite, Postgres };

// Qt's name of the engine's driver: "QSQLITE" or "QPSQL".
inline QString SqlDriverName(DbEngine engine) {
    return engine == DbEngine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

struct DbConfig {
    DbEngine engine = DbEngine::Sqlite;
    QString database;        // SQLite: the file; PostgreSQL: the database name
    QString host;            // PostgreSQL only
    int port = 5432;         // PostgreSQL only
    QString user;            // PostgreSQL only
    QString password;        // PostgreSQL only; never logged
    QString sslMode;         // PostgreSQL only: libpq's sslmode; empty = its default
    int timeoutSeconds = 5;  // connect/statement time-out, SQLite busy time-out
};

class DbDialect {
public:
    explicit DbDialect(DbEngine engine) : m_engine(engine) {}
    DbEngine engine() const { return m_engine; }
    // SQL expression for the server's local clock as a timestamp.
    QString now() const;
    // SQL expression for the server's local clock as text YYYYMMDDHHNNSS.
    QString nowText14() const;
    // sql with at most n rows.
    QString limit(const QString& sql, int n) const;
    // INSERT that replaces the row with the same key columns.
    QString upsert(const QString& table, const QStringList& keyColumns,
                   const QStringList& columns) const;
    // Rewrites the SQL Server forms the program's texts use into this
    // engine's: GETDATE(), ISNULL(a, b), convert(varchar(n), x) and column
    // aliases in single quotes.
    QString translate(const QString& sql) const;

private:
    DbEngine m_engine;
};

// The columns of one row in the order the INSERT names them, each with the
// value bound to it.
using DbRow = QList<std::pair<QString, QVariant>>;

// A null QString binds as NULL; text columns the readers compare with ''
// take an empty text instead. Other values pass unchanged.
QVariant EmptyTextIfNull(const QVariant& value);

class Db : public QObject {
    Q_OBJECT
public:
    // connectionName must be unique in the process.
    explicit Db(const QString& connectionName = QStringLiteral("QUORIN"),
                QObject* parent = nullptr);
    ~Db() override;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Keeps the configuration for open() and reopen().
    void setConfig(const DbConfig& config);
    const DbConfig& config() const { return m_config; }

    // Opens with the kept configuration; emits connected() on success.
    bool open();
    bool open(const DbConfig& config);
    // Closes; emits disconnected() when it was open.
    void close();
    bool isOpen() const;

    DbEngine engine() const { return m_config.engine; }
    const DbDialect& dialect() const { return m_dialect; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // A prepared query with the parameters bound (names with or without ':').
    // ok tells whether preparing and running succeeded; on failure lastError()
    // holds the reason. The query is positioned before its first row.
    QSqlQuery exec(const QString& sql, const QVariantMap& params = {}, bool* ok = nullptr);
    // The first column of the first row; an invalid QVariant when there is no
    // row or on failure (ok says which).
    QVariant scalar(const QString& sql, const QVariantMap& params = {}, bool* ok = nullptr);
    // Rows affected by an INSERT/UPDATE/DELETE; -1 on failure.
    int execute(const QString& sql, const QVariantMap& params = {});
    // scalar(), execute() and insert() prepare a statement with parameters
    // once per connection and run it again with new values; exec() hands its
    // query to the caller and prepares it each time.

    // Called with every statement as the engine runs it (after the dialect's
    // rewriting) and its parameters; for tests that look at what a routine
    // asks the engine. An empty function stops it.
    void setStatementTrace(std::function<void(const QString&, const QVariantMap&)> trace) {
        m_trace = std::move(trace);
    }
    // INSERT INTO table (the row's columns in order) VALUES (each one bound).
    // Table and column names must be plain identifiers, else nothing runs.
    // Rows inserted; -1 on failure (lastError() says why; an open transaction
    // can then no longer commit).
    int insert(const QString& table, const DbRow& row);
    // Runs a script of statements separated by ';' at line ends (schema files).
    bool runScript(const QString& script);

    // The server's local clock; an invalid QDateTime on failure.
    QDateTime serverNow();

    QString lastError() const { return m_lastError; }
    // The last failed statement waited out the busy time-out on a lock another
    // connection held; trying again later may succeed.
    bool lastErrorBusy() const { return m_lastBusy; }
    // How long a statement waits for another connection's lock before it
    // fails as busy: ms, or the configured time-out when ms is below 0.
    // False when the engine did not take it.
    bool setBusyWait(int ms);

    // Transactions; prefer DbTransaction. A begin() inside an open transaction
    // joins it; an inner rollback() or any failed statement makes the outer
    // commit() fail and roll back.
    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_depth > 0; }

    // The engine's statement time-out in seconds (PostgreSQL; 0: none).
    // SQLite has none: its time-out is for locks, which reads do not wait on.
    bool setStatementTimeout(int seconds);

signals:
    void connected();
    void disconnected();

private:
    // Runs sql with params on the statement prepared for this text and these
    // parameter names on this connection (preparing it the first time); read
    // takes the results before the statement is made ready for its next run.
    // False (error set, the statement forgotten) on failure.
    bool runPrepared(const QString& sql, const QVariantMap& params,
                     const std::function<void(QSqlQuery&)>& read);
    // The dialect's form of sql, rewritten once per text.
    QString translated(const QString& sql);
    // The statement failed (or was refused): its error, and an open
    // transaction can no longer commit.
    void failWith(const QString& error);
    void failed(const QSqlQuery& q);
    void forgetStatements();

    QString m_name;
    DbConfig m_config;
    DbDialect m_dialect{DbEngine::Sqlite};
    QString m_lastError;
    bool m_lastBusy = false;
    bool m_connected = false;     // open() succeeded and close() has not run since
    int m_depth = 0;              // nested transactions join the outermost
    bool m_rollbackOnly = false;  // an inner one gave up: the outer cannot commit
    QHash<QString, QString> m_translated;
    QHash<QString, QSqlQuery> m_prepared;  // by text and parameter names
    QHash<QString, QSqlQuery> m_inserts;   // by table and column names, bound by position
    std::function<void(const QString&, const QVariantMap&)> m_trace;
};

// Lifts the statement time-out for one long read the user asked for (a list
// of every member, an export), and puts it back after. The time-out is there
// so that a cashier never waits on a lock; such a read waits on nothing but
// its rows.
class DbLongRead {
public:
    explicit DbLongRead(Db& db);
    ~DbLongRead();
    DbLongRead(const DbLongRead&) = delete;
    DbLongRead& operator=(const DbLongRead&) = delete;

private:
    Db& m_db;
    bool m_lifted = false;
};

// Rolls back unless commit() was called and succeeded, so an early return
// can never leave half a write behind.
class DbTransaction {
public:
    explicit DbTransaction(Db& db);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    // False when the transaction could not begin (nothing will be written).
    bool active() const { return m_active; }
    bool commit();

private:
    Db& m_db;
    bool m_active = false;
};
