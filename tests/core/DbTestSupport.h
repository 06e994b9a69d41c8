#pragma once
// Fresh store databases for tests, on SQLite or on the PostgreSQL server
// that scripts/services/postgres.sh starts. Needs only the database layer:
// no settings, no session.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <ostream>

#include "core/db/Db.h"
#include "core/db/DbSchema.h"
#include "tests/support/PostgresConfig.h"

// Test names and messages show the engine by name.
inline void PrintTo(DbEngine e, std::ostream* os) {
    *os << (e == DbEngine::Sqlite ? "sqlite" : "postgres");
}

namespace datatest {

inline void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "quorin-data-tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);  // lives for the whole test run
}

inline bool havePostgres() {
    return !qEnvironmentVariable("QUORIN_PG_PORT").isEmpty();
}

inline DbConfig postgresConfig(const QString& database) {
    return testPostgresConfig(database);
}

// A new, empty database: a file in dir for SQLite, a database of its own on
// the PostgreSQL server (dropped again by dropPostgres).
inline DbConfig freshDatabase(DbEngine engine, const QString& dir) {
    static std::atomic<int> counter{0};
    const QString name =
        QStringLiteral("qt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    if (engine == DbEngine::Sqlite) {
        DbConfig c;
        c.database = dir + QLatin1Char('/') + name + QStringLiteral(".db");
        return c;
    }
    Db admin(QStringLiteral("pg-admin-") + name);
    EXPECT_TRUE(admin.open(
        postgresConfig(qEnvironmentVariable("QUORIN_PG_DB", QStringLiteral("postgres")))))
        << admin.lastError().toStdString();
    EXPECT_GE(admin.execute(QStringLiteral("CREATE DATABASE ") + name), 0)
        << admin.lastError().toStdString();
    return postgresConfig(name);
}

inline void dropPostgres(const QString& name) {
    Db admin(QStringLiteral("pg-admin-drop-") + name);
    if (admin.open(
            postgresConfig(qEnvironmentVariable("QUORIN_PG_DB", QStringLiteral("postgres")))))
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
}

inline const char* engineName(DbEngine e) {
    return e == DbEngine::Sqlite ? "sqlite" : "postgres";
}

inline std::string engineParamName(const ::testing::TestParamInfo<DbEngine>& info) {
    return engineName(info.param);
}

// Opens a new database with the schema in config and db (SQLite: a file in
// dir) on a connection of the given name.
inline void openFreshStore(DbEngine engine, const QString& dir, DbConfig& config,
                           std::unique_ptr<Db>& db,
                           const QString& connection = QStringLiteral("test-db")) {
    config = freshDatabase(engine, dir);
    db = std::make_unique<Db>(connection);
    ASSERT_TRUE(db->open(config)) << db->lastError().toStdString();
    QString error;
    ASSERT_TRUE(UpgradeSchema(*db, &error)) << error.toStdString();
}

// Fixture for database-layer tests on both engines: a fresh database with
// the schema, opened as db.
class DbEngineTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        ensureApp();
        if (GetParam() == DbEngine::Postgres && !havePostgres())
            GTEST_SKIP() << "QUORIN_PG_* not set: start scripts/services/postgres.sh and source "
                            "its postgres.env";
        openFreshStore(GetParam(), m_dir.path(), m_config, db);
    }
    void TearDown() override {
        db.reset();
        if (GetParam() == DbEngine::Postgres && havePostgres()) dropPostgres(m_config.database);
    }

    QTemporaryDir m_dir;
    DbConfig m_config;
    std::unique_ptr<Db> db;
};

}  // namespace datatest
