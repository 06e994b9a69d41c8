#pragma once
// Shared pieces of the data-side tests: a throw-away program folder, a
// recorder for message-box notices, and fresh store databases on SQLite or
// on the PostgreSQL server that scripts/services/postgres.sh starts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <ostream>

#include "DbTestSupport.h"
#include "core/MsgBox.h"
#include "core/session/Globals.h"

namespace datatest {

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

// Fixture for tests that run on both engines: a fresh database with the
// schema, opened as db.
class EngineTest : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (GetParam() == DbEngine::Postgres && !havePostgres())
            GTEST_SKIP() << "QUORIN_PG_* not set: start scripts/services/postgres.sh and source "
                            "its postgres.env";
        openFreshStore(GetParam(), m_folder.path(QString()), m_config, db);
    }
    void TearDown() override {
        db.reset();
        if (GetParam() == DbEngine::Postgres && havePostgres()) dropPostgres(m_config.database);
    }

    ProgramFolder m_folder;
    DbConfig m_config;
    std::unique_ptr<Db> db;
};

}  // namespace datatest
