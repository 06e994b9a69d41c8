#pragma once
// Shared pieces of the data-side tests: a throw-away program folder, a
// recorder for message-box notices, and fresh store databases on SQLite or
// on the PostgreSQL server that scripts/services/postgres.sh starts.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <ostream>
#include <memory>

#include <gtest/gtest.h>

#include "core/Db.h"
#include "core/DbSchema.h"
#include "core/Globals.h"
#include "core/MsgBox.h"

// Test names and messages show the engine by name.
inline void PrintTo(DbEngine e, std::ostream* os) { *os << (e == DbEngine::Sqlite ? "sqlite" : "postgres"); }

namespace datatest {

inline void ensureApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "quorin-data-tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);  // lives for the whole test run
}

// A program folder of its own: QUORIN_HOME and AppPath point at it, the
// globals start fresh, and every notice is recorded instead of shown.
class ProgramFolder {
 public:
  ProgramFolder() {
    ensureApp();
    resetGlobals();
    qputenv("QUORIN_HOME", m_dir.path().toUtf8());
    AppPath = m_dir.path() + QLatin1Char('/');
    setMsgBoxPresenter([this](const QString& text, int) {
      notices << text;
      return QStringLiteral("mrOK");
    });
  }
  ~ProgramFolder() {
    setMsgBoxPresenter({});
    qunsetenv("QUORIN_HOME");
  }
  QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
  void write(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QStringList notices;

 private:
  QTemporaryDir m_dir;
};

inline bool havePostgres() { return !qEnvironmentVariable("QUORIN_PG_PORT").isEmpty(); }

inline DbConfig postgresConfig(const QString& database) {
  DbConfig c;
  c.engine = DbEngine::Postgres;
  c.host = qEnvironmentVariable("QUORIN_PG_HOST", QStringLiteral("127.0.0.1"));
  c.port = qEnvironmentVariable("QUORIN_PG_PORT").toInt();
  c.user = qEnvironmentVariable("QUORIN_PG_USER");
  c.password = qEnvironmentVariable("QUORIN_PG_PASSWORD");
  c.database = database;
  return c;
}

// A new, empty database: a file in dir for SQLite, a database of its own on
// the PostgreSQL server (dropped again by dropPostgres).
inline DbConfig freshDatabase(DbEngine engine, const QString& dir) {
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("qt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
  if (engine == DbEngine::Sqlite) {
    DbConfig c;
    c.database = dir + QLatin1Char('/') + name + QStringLiteral(".db");
    return c;
  }
  Db admin(QStringLiteral("pg-admin-") + name);
  EXPECT_TRUE(admin.open(postgresConfig(qEnvironmentVariable("QUORIN_PG_DB", QStringLiteral("postgres")))))
      << admin.lastError().toStdString();
  EXPECT_GE(admin.execute(QStringLiteral("CREATE DATABASE ") + name), 0) << admin.lastError().toStdString();
  return postgresConfig(name);
}

inline void dropPostgres(const QString& name) {
  Db admin(QStringLiteral("pg-admin-drop-") + name);
  if (admin.open(postgresConfig(qEnvironmentVariable("QUORIN_PG_DB", QStringLiteral("postgres")))))
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
}

inline const char* engineName(DbEngine e) { return e == DbEngine::Sqlite ? "sqlite" : "postgres"; }

// Fixture for tests that run on both engines: a fresh database with the
// schema, opened as db.
class EngineTest : public ::testing::TestWithParam<DbEngine> {
 protected:
  void SetUp() override {
    if (GetParam() == DbEngine::Postgres && !havePostgres())
      GTEST_SKIP() << "QUORIN_PG_* not set: start scripts/services/postgres.sh and source its postgres.env";
    m_config = freshDatabase(GetParam(), m_folder.path(QString()));
    db = std::make_unique<Db>(QStringLiteral("test-db"));
    ASSERT_TRUE(db->open(m_config)) << db->lastError().toStdString();
    QString error;
    ASSERT_TRUE(UpgradeSchema(*db, &error)) << error.toStdString();
  }
  void TearDown() override {
    db.reset();
    if (GetParam() == DbEngine::Postgres && havePostgres()) dropPostgres(m_config.database);
  }

  ProgramFolder m_folder;
  DbConfig m_config;
  std::unique_ptr<Db> db;
};

inline std::string engineParamName(const ::testing::TestParamInfo<DbEngine>& info) {
  return engineName(info.param);
}

}  // namespace datatest
