// The store schema is written once for both engines: after creating it on
// SQLite and on PostgreSQL every table has the same columns, in the same
// order, with the same type, nullability and default.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "DbTestSupport.h"

namespace {

// One column as both engines can describe it.
struct Column {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue;

    std::string text() const {
        return (name + QLatin1Char(' ') + type +
                (notNull ? QStringLiteral(" NOT NULL") : QString()) +
                (defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + defaultValue))
            .toStdString();
    }
};

using Tables = QMap<QString, QList<Column>>;  // lower-case table name → columns in order

// SQLite spells the declared type as the script wrote it.
QString sqliteType(const QString& declared) {
    const QString t = declared.toLower().remove(QLatin1Char(' '));
    if (t == QStringLiteral("real")) return QStringLiteral("float");
    return t;
}

Tables sqliteTables(Db& db) {
    Tables out;
    bool ok = false;
    QSqlQuery tables =
        db.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                {}, &ok);
    EXPECT_TRUE(ok) << db.lastError().toStdString();
    QStringList names;
    while (tables.next()) names << tables.value(0).toString();
    for (const QString& table : names) {
        QSqlQuery q = db.exec("PRAGMA table_info(" + table + ")", {}, &ok);
        EXPECT_TRUE(ok) << db.lastError().toStdString();
        QList<Column>& columns = out[table.toLower()];
        while (q.next()) {
            // A key column is never NULL on either engine, whether or not the
            // script says so.
            columns.append({q.value("name").toString().toLower(),
                            sqliteType(q.value("type").toString()),
                            q.value("notnull").toInt() != 0 || q.value("pk").toInt() != 0,
                            q.value("dflt_value").toString()});
        }
    }
    return out;
}

QString postgresType(const QSqlQuery& q) {
    const QString type = q.value("data_type").toString();
    if (type == QStringLiteral("character varying"))
        return QStringLiteral("varchar(%1)").arg(q.value("character_maximum_length").toInt());
    if (type == QStringLiteral("numeric"))
        return QStringLiteral("numeric(%1,%2)")
            .arg(q.value("numeric_precision").toInt())
            .arg(q.value("numeric_scale").toInt());
    if (type == QStringLiteral("double precision")) return QStringLiteral("float");
    if (type == QStringLiteral("timestamp without time zone")) return QStringLiteral("timestamp");
    return type;
}

// PostgreSQL writes defaults with their cast ('0'::character varying) and a
// serial key's default as its sequence; SQLite numbers such a key itself.
QString postgresDefault(const QString& written) {
    if (written.startsWith(QStringLiteral("nextval("))) return {};
    static const QRegularExpression cast(QStringLiteral("::[a-z ]+$"));
    return QString(written).remove(cast);
}

Tables postgresTables(Db& db) {
    Tables out;
    bool ok = false;
    QSqlQuery q = db.exec(
        "SELECT table_name, column_name, data_type, character_maximum_length, numeric_precision, "
        "numeric_scale, "
        "is_nullable, column_default FROM information_schema.columns WHERE table_schema = "
        "current_schema() "
        "ORDER BY table_name, ordinal_position",
        {}, &ok);
    EXPECT_TRUE(ok) << db.lastError().toStdString();
    while (q.next())
        out[q.value("table_name").toString().toLower()].append(
            {q.value("column_name").toString().toLower(), postgresType(q),
             q.value("is_nullable").toString() == QStringLiteral("NO"),
             postgresDefault(q.value("column_default").toString())});
    return out;
}

TEST(SchemaParity, EveryTableHasTheSameColumnsOnBothEngines) {
    datatest::ensureApp();
    if (!datatest::havePostgres())
        GTEST_SKIP() << "QUORIN_PG_* not set: start scripts/services/postgres.sh and source its "
                        "postgres.env";
    QTemporaryDir dir;
    DbConfig sqliteConfig, postgresConfig;
    std::unique_ptr<Db> sqlite, postgres;
    datatest::openFreshStore(DbEngine::Sqlite, dir.path(), sqliteConfig, sqlite,
                             QStringLiteral("parity-sqlite"));
    datatest::openFreshStore(DbEngine::Postgres, dir.path(), postgresConfig, postgres,
                             QStringLiteral("parity-pg"));
    if (HasFatalFailure()) return;

    const Tables onSqlite = sqliteTables(*sqlite);
    const Tables onPostgres = postgresTables(*postgres);
    EXPECT_EQ(QStringList(onSqlite.keys()).join(' ').toStdString(),
              QStringList(onPostgres.keys()).join(' ').toStdString());
    EXPECT_GE(onSqlite.size(), 26) << "every table of the program is there";
    for (auto it = onSqlite.cbegin(); it != onSqlite.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QList<Column> other = onPostgres.value(it.key());
        ASSERT_EQ(it.value().size(), other.size());
        for (qsizetype i = 0; i < other.size(); ++i)
            EXPECT_EQ(it.value()[i].text(), other[i].text());
    }

    sqlite.reset();
    postgres.reset();
    datatest::dropPostgres(postgresConfig.database);
}

}  // namespace
