#pragma once
// A terminal for the payment tests: a program folder, a SQLite store
// database created from the schema, this terminal's identity and a message
// box that records every text and answers from a queue.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/db/DbSchema.h"
#include "core/session/Globals.h"
#include "platform/SystemClock.h"
#include "tests/core/DataTestSupport.h"

namespace paytest {

using datatest::ensureApp;

class Terminal : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApp();
        ASSERT_TRUE(m_dir.isValid());
        resetGlobals();
        AppPath = m_dir.path() + QLatin1Char('/');
        CompCode = QStringLiteral("1000");
        gmzno = QStringLiteral("1001");
        PosNo = QStringLiteral("01");
        SaleDate = QStringLiteral("20261217");
        // The bills of these tests are of that one day, whatever day they run
        // on: the terminal's clock stands in it, and a sale keeps the
        // terminal's date when the store's clock is on another day.
        qplatform::SystemClock::install(&m_clock);
        DspChangeDate = true;
        LoginID = QStringLiteral("1001");
        TermNO = QStringLiteral("1234567890");
        CashTermNO = TermNO;
        VanGB = 5;
        CashVanGB = 5;
        MakeSiteFilters();
        DbConfig c;
        if (engine() == DbEngine::Postgres) {
            if (!datatest::havePostgres()) GTEST_SKIP() << "QUORIN_PG_* not set";
            c = datatest::freshDatabase(DbEngine::Postgres, m_dir.path());
            m_pgName = c.database;
        } else {
            c.engine = DbEngine::Sqlite;
            c.database = AppPath + QStringLiteral("store.db");
        }
        ASSERT_TRUE(StoreDb().open(c)) << StoreDb().lastError().toStdString();
        QString error;
        ASSERT_TRUE(UpgradeSchema(StoreDb(), &error)) << error.toStdString();
        setMsgBoxPresenter([this](const QString& text, int) {
            notices << text;
            return answers.isEmpty() ? QStringLiteral("mrOK") : answers.takeFirst();
        });
    }
    void TearDown() override {
        qplatform::SystemClock::install(nullptr);
        setMsgBoxPresenter({});
        StoreDb().close();
        if (!m_pgName.isEmpty()) datatest::dropPostgres(m_pgName);
        resetGlobals();
    }
    // The engine of the store database; the record tests run on both.
    virtual DbEngine engine() const { return DbEngine::Sqlite; }
    // Rows of a query as maps of column name to text.
    QList<QVariantMap> rows(const QString& sql, const QVariantMap& p = {}) {
        QList<QVariantMap> out;
        bool ok = false;
        QSqlQuery q = StoreDb().exec(sql, p, &ok);
        EXPECT_TRUE(ok) << StoreDb().lastError().toStdString();
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i).toUpper(), q.value(i));
            out << m;
        }
        return out;
    }
    int count(const QString& table) {
        return StoreDb().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    qplatform::FakeClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45))};
    QTemporaryDir m_dir;
    QString m_pgName;
    QStringList notices;
    QStringList answers;
};

// The same terminal on each engine (PostgreSQL when scripts/services has
// started one).
class EngineTerminal : public Terminal, public ::testing::WithParamInterface<DbEngine> {
protected:
    DbEngine engine() const override { return GetParam(); }
};

}  // namespace paytest
