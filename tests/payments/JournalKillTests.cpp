// A till killed at random moments: the headless approval loop (the real
// approval-link library against the VAN host simulator, a SQLite store or
// one on the PostgreSQL server) is killed with SIGKILL again and again, then
// started once more. Every
// approval the host gave must end with its W_VAN row or told to the cashier,
// and every bill must be stored whole and once.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <random>

#include "DbTestSupport.h"
#include "core/db/Db.h"
#include "payments/CardApproval.h"
#include "tools/vanhost/VanHost.h"

namespace {

constexpr int kKills = 40;

// The requests the host answered, by the approval number it gave (the
// scenario numbers them by connection).
QMap<QString, QByteArray> hostApprovals(const QString& transcript) {
    QFile f(transcript);
    QMap<QString, QByteArray> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray all = f.readAll();
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype eol = all.indexOf('\n', at);
        if (eol < 0) break;
        const QList<QByteArray> head = all.mid(at, eol - at).split(' ');
        // "=== connection N request|ack LENGTH bytes"
        const qsizetype len = head.value(4).toLongLong();
        // A request cut short by the kill was never answered.
        if (head.value(3) == "request" && vanhost::IsRequestLength(static_cast<std::size_t>(len)))
            out.insert(QStringLiteral("%1").arg(head.value(2).toInt(), 8, 10, QLatin1Char('0')),
                       all.mid(eol + 1, len));
        at = eol + 1 + len + 1;
    }
    return out;
}

// The supply amount a card request carries.
std::int64_t requestSupply(const QByteArray& request) {
    return request.mid(108, 12).toLongLong();
}

QStringList column(Db& db, const QString& sql) {
    QStringList out;
    bool ok = false;
    QSqlQuery q = db.exec(sql, {}, &ok);
    EXPECT_TRUE(ok) << db.lastError().toStdString();
    while (q.next()) out << q.value(0).toString().trimmed();
    return out;
}

class JournalKill : public ::testing::TestWithParam<DbEngine> {};

TEST_P(JournalKill, EveryApprovalEndsRecordedOrReportedAndEveryBillWholeAndOnce) {
    datatest::ensureApp();
    if (GetParam() == DbEngine::Postgres && !datatest::havePostgres())
        GTEST_SKIP() << "QUORIN_PG_* not set";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    DbConfig c;
    c.database = home + "/store.db";
    QStringList store;  // the loop's arguments naming its store
    if (GetParam() == DbEngine::Postgres) {
        c = datatest::freshDatabase(DbEngine::Postgres, home);
        store = {"postgres", c.database};
    }
    struct Drop {
        DbConfig c;
        ~Drop() {
            if (c.engine == DbEngine::Postgres) datatest::dropPostgres(c.database);
        }
    } drop{c};
    std::vector<vanhost::Step> steps;
    std::string error;
    ASSERT_TRUE(vanhost::ParseScenario("approve auth-seq\n", steps, error)) << error;
    const QString transcript = home + "/transcript.txt";
    vanhost::VanHost host(steps, transcript.toStdString());
    ASSERT_TRUE(host.start(0));
    const QString loop = QStringLiteral(QUORIN_BIN_DIR "/approval_loop");
    const QString port = QString::number(host.port());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pause(20, 400);
    const QString ready = home + "/ready";
    for (int i = 0; i < kKills; ++i) {
        QFile::remove(ready);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(loop, QStringList{"run", home, port, "0"} + store);
        ASSERT_TRUE(p.waitForStarted());
        // Every other run is killed counting from its start (its recovery
        // included), the others counting from when its loop began: on a
        // busy machine a start can take longer than any pause.
        if (i % 2 == 1)
            for (int waited = 0; waited < 20000 && !QFile::exists(ready); waited += 10)
                QThread::msleep(10);
        QThread::msleep(static_cast<unsigned long>(pause(rng)));
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(5000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << "run " << i << " ended on its own";
    }
    // The next start: what was left is written or reported, and the bills it
    // restores are stored.
    QProcess last;
    last.start(loop, QStringList{"run", home, port, "2"} + store);
    ASSERT_TRUE(last.waitForFinished(60000));
    ASSERT_EQ(last.exitCode(), 0);
    host.stop();

    Db db(QStringLiteral("kill-check"));
    ASSERT_TRUE(db.open(c)) << db.lastError().toStdString();

    const QMap<QString, QByteArray> given = hostApprovals(transcript);
    ASSERT_GT(given.size(), kKills / 4) << "the loop hardly approved anything";
    const QStringList recorded = column(db, "SELECT PASSNO FROM W_VAN");
    const QSet<QString> recordedSet(recorded.begin(), recorded.end());
    EXPECT_EQ(recordedSet.size(), recorded.size()) << "an approval recorded twice";
    for (const QString& passNo : recordedSet)
        EXPECT_TRUE(given.contains(passNo))
            << "a row the host never approved: " << passNo.toStdString();

    // What the cashier was told may have been charged, by supply amount.
    QFile noticeFile(home + "/notices.txt");
    QSet<std::int64_t> reportedSupply;
    int reported = 0;
    const QRegularExpression amount(QStringLiteral("금액: ([0-9,]+)원"));
    if (noticeFile.open(QIODevice::ReadOnly))
        for (const QByteArray& line : noticeFile.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (!text.contains(QStringLiteral("승인되었을 수 있습니다"))) continue;
            ++reported;
            const auto m = amount.match(text);
            ASSERT_TRUE(m.hasMatch()) << text.toStdString();
            const std::int64_t total = m.captured(1).remove(QLatin1Char(',')).toLongLong();
            reportedSupply.insert(total - payments::VatOf(total));
        }
    int missing = 0;
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        if (recordedSet.contains(it.key())) continue;
        ++missing;
        EXPECT_TRUE(reportedSupply.contains(requestSupply(it.value())))
            << "approval " << it.key().toStdString() << " of " << requestSupply(it.value())
            << " (request of " << it.value().size() << " bytes)"
            << " neither recorded nor reported";
    }
    EXPECT_LE(reported, kKills);
    const int bills = static_cast<int>(column(db, "SELECT BILLNO FROM W_WHSALETOTAL").size());
    std::printf("approvals given %lld, recorded %lld, not recorded %d, reported %d, bills %d\n",
                static_cast<long long>(given.size()), static_cast<long long>(recorded.size()),
                missing, reported, bills);

    // Bills: each once, with its lines, paid by exactly its approvals.
    EXPECT_TRUE(column(db, "SELECT BILLNO FROM W_WHSALETOTAL GROUP BY BILLNO HAVING COUNT(*) > 1")
                    .isEmpty());
    EXPECT_TRUE(column(db,
                       "SELECT t.BILLNO FROM W_WHSALETOTAL t WHERE NOT EXISTS (SELECT 1 FROM "
                       "W_WHSALE l WHERE l.BILLNO = t.BILLNO)")
                    .isEmpty())
        << "a bill without its lines";
    EXPECT_TRUE(column(db,
                       "SELECT t.BILLNO FROM W_WHSALETOTAL t WHERE t.TOTALAMT <> (SELECT "
                       "SUM(l.AMOUNT) FROM W_WHSALE l WHERE l.BILLNO = t.BILLNO)")
                    .isEmpty())
        << "a bill with part of its lines";
    EXPECT_TRUE(column(db,
                       "SELECT t.BILLNO FROM W_WHSALETOTAL t WHERE t.CREDIT <> (SELECT "
                       "COALESCE(SUM(v.TOTAMOUNT), 0) FROM W_VAN v WHERE v.BILLNO = t.BILLNO)")
                    .isEmpty())
        << "a bill paid by other than its approvals";
    EXPECT_TRUE(column(db,
                       "SELECT v.BILLNO FROM W_VAN v WHERE NOT EXISTS (SELECT 1 FROM "
                       "W_WHSALETOTAL t WHERE t.BILLNO = v.BILLNO)")
                    .isEmpty())
        << "an approval left outside every bill";
    db.close();
}

INSTANTIATE_TEST_SUITE_P(Engines, JournalKill,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

}  // namespace
