// A terminal killed inside the VAN cancel of a whole-sale cancellation, on
// both engines: the headless sale history (the real approval-link library
// against the VAN host simulator) is killed with SIGKILL while the host
// holds its cancel unanswered, then the cancellation is pressed again, at
// the same terminal or at another one that takes the claim over. The host
// must see one cancel, and the sale must be cancelled once.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include "HistoryFixture.h"
#include "backoffice/PaymentCancel.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "tools/vanhost/VanHost.h"

namespace {

const char* const kSale = "Z012503140002";

class CancelKill : public historytest::HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        header(kSale, "01", "20250314", 2, "113000", 0, 50000, {{"CANGB", "0"}});
        line(kSale, "20250314", 1, "A1", "불고기", 2, 25000, "과세", {{"PSEQ", 2}});
        van(kSale, "01", "20250314", 1, "11110001", "9410123456789012=2812", 50000, "CB",
            {{"TERMNO", "1234567890"}});
        // The first cancel is never answered; any later one would be.
        startHost("silent\napprove auth=99990001\n");
    }
    void startHost(const std::string& scenario) {
        if (m_host) m_host->stop();
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario(scenario, steps, error)) << error;
        m_host = std::make_unique<vanhost::VanHost>(steps);
        ASSERT_TRUE(m_host->start(0));
    }
    // A port no one listens on.
    static int deadPort() {
        vanhost::VanHost gone({});
        EXPECT_TRUE(gone.start(0));
        const int port = gone.port();
        gone.stop();
        return port;
    }
    void TearDown() override {
        if (m_host) m_host->stop();
        HistoryTest::TearDown();
    }
    // Each terminal's program folder (its journal, log and notices).
    QString home(const char* pos) const {
        const QString dir = m_folder.path(pos);
        QDir().mkpath(dir);
        return dir;
    }
    QStringList args(const char* pos, bool simple = false, int port = 0) const {
        QStringList a{
            home(pos), QString::number(port > 0 ? port : m_host->port()),      kSale,
            pos,       GetParam() == DbEngine::Sqlite ? "sqlite" : "postgres", m_config.database};
        if (simple) a << "simple";
        return a;
    }
    static QString program() { return QStringLiteral(QUORIN_BIN_DIR "/sale_cancel_once"); }
    // Runs the cancellation to its end (against the host at port when
    // given); its exit status.
    int cancelAt(const char* pos, bool simple = false, int port = 0) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (m_timeout > 0) env.insert("CANCEL_ONCE_TIMEOUT", QString::number(m_timeout));
        p.setProcessEnvironment(env);
        p.start(program(), args(pos, simple, port));
        EXPECT_TRUE(p.waitForFinished(90000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Starts the cancellation at terminal 01 and kills it once the host
    // holds its cancel.
    void killInsideTheVanCancel() {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program(), args("01"));
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (m_host->requests().empty() && t.elapsed() < 30000) QThread::msleep(20);
        ASSERT_EQ(m_host->requests().size(), 1u) << "the cancel never reached the host";
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(5000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit);
        // Killed: the approval is still claimed by 01, nothing recorded.
        EXPECT_EQ(rows("SELECT CANGB, CANNO FROM W_VAN"), "2|01");
        const QList<payments::JournalEntry> open = journal().pending();
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open[0].kind, payments::kCardCancelKind);
        EXPECT_EQ(open[0].ref, payments::CancelRef(kSale, 1, 1));
    }
    payments::ApprovalJournal journal() const {
        return payments::ApprovalJournal(home("01") + "/approvals.journal");
    }
    QString notices(const char* pos) const {
        QFile f(home(pos) + "/notices.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString rows(const QString& sql) {
        bool ok = false;
        QSqlQuery q = db->exec(sql, {}, &ok);
        EXPECT_TRUE(ok) << db->lastError().toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i) cols << q.value(i).toString().trimmed();
            out << cols.join('|');
        }
        return out.join("; ");
    }
    void expectCancelledOnce(const char* trs, const char* pos) {
        EXPECT_EQ(m_host->requests().size(), 1u) << "a second cancel went to the host";
        EXPECT_EQ(rows("SELECT TRS, POSNO, OBILLNO, OSEQ FROM W_VAN WHERE OBILLNO IS NOT NULL"),
                  QString("%1|%2|%3|1").arg(trs, pos, kSale));
        EXPECT_EQ(rows(QString("SELECT CANGB FROM W_VAN WHERE BILLNO = '%1'").arg(kSale)), "1");
        EXPECT_EQ(rows(QString("SELECT CANGB FROM W_WHSALETOTAL WHERE BILLNO = '%1'").arg(kSale)),
                  "1");
        EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE PANMEGB = '반품'"), 1);
    }

    std::unique_ptr<vanhost::VanHost> m_host;
    int m_timeout = 0;  // the library's time-out in the program; 0: its own
};

TEST_P(CancelKill, TheRetryAtTheSameTerminalRecordsTheCancelOnceTheCashierFoundIt) {
    killInsideTheVanCancel();
    ASSERT_EQ(cancelAt("01"), 0) << notices("01").toStdString();
    expectCancelledOnce("CD", "01");
    // The start told of the unfinished cancel; the retry asked before
    // recording it, with the amount and the masked card.
    const QString told = notices("01");
    EXPECT_TRUE(told.contains("매출 Z012503140002")) << told.toStdString();
    EXPECT_TRUE(told.contains("취소되었을 수 있습니다")) << told.toStdString();
    EXPECT_TRUE(told.contains("금액: 50,000원")) << told.toStdString();
    EXPECT_TRUE(told.contains("94101234****9012")) << told.toStdString();
    EXPECT_FALSE(told.contains("9410123456789012"));
    EXPECT_TRUE(journal().pending().isEmpty());
}

TEST_P(CancelKill, AnotherTerminalTakesTheClaimOverAndTheDeadOneLetsGo) {
    killInsideTheVanCancel();
    // Terminal 02 is asked to take 01's claim over, agrees, and records the
    // cancel it found in the VAN's record with a simple cancel.
    ASSERT_EQ(cancelAt("02", true), 0) << notices("02").toStdString();
    expectCancelledOnce("DS", "02");
    EXPECT_TRUE(notices("02").contains("다른 단말기에서 취소중인 매출입니다. 단말기: 01 ("))
        << notices("02").toStdString();
    AppPath = home("02") + "/";  // the log of terminal 02
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cp949::decode(log.readAll()).contains("취소 예약 인계: 매출 Z012503140002"));
    // Terminal 01 back in service: its start finds the cancel recorded and
    // lets go of it, and nothing more reaches the host.
    EXPECT_EQ(cancelAt("01"), 4);  // the sale is cancelled already
    EXPECT_TRUE(journal().pending().isEmpty());
    EXPECT_EQ(m_host->requests().size(), 1u);
}

// The first cancel ends without the host's answer (none comes, or the
// connection drops before it), or is refused, or never reaches the host;
// the cancellation is then pressed again at the same terminal, whose
// cashier finds the cancel in the VAN's record when asked. One that may have
// been made is told with its amount and card, asked about and recorded, and
// never sent again; one that cannot have been is sent again unasked.
TEST_P(CancelKill, ACancelThatMayHaveBeenMadeIsAskedAboutAndNeverSentAgain) {
    struct Case {
        const char* name;
        const char* first;  // the host's answer to the first cancel; null: no host
        bool mayBeMade;
    };
    const Case cases[] = {
        {"no answer", "silent", true},
        {"closed before the answer", "close", true},
        {"refused", "decline=8001", false},
        {"connection refused", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(QDir(home("01")).removeRecursively());
        m_timeout = 2;
        startHost(std::string(c.first ? c.first : "approve") + "\napprove auth=99990001\n");
        EXPECT_EQ(cancelAt("01", false, c.first ? 0 : deadPort()), 3)
            << notices("01").toStdString();
        const QString told = notices("01");
        const QList<payments::JournalEntry> open = journal().pending();
        if (c.mayBeMade) {
            ASSERT_EQ(open.size(), 1);
            EXPECT_EQ(open[0].state, payments::JournalState::Unknown);
            EXPECT_EQ(rows("SELECT CANGB, CANNO FROM W_VAN"), "2|01");  // no one else sends it
            for (const char* part :
                 {"취소되었을 수 있습니다", "금액: 50,000원", "94101234****9012"})
                EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << part;
        } else {
            EXPECT_TRUE(open.isEmpty());
            EXPECT_EQ(rows("SELECT CANGB FROM W_VAN"), "0");
            EXPECT_FALSE(told.contains("취소되었을 수 있습니다")) << told.toStdString();
        }
        const std::size_t sent = m_host->requests().size();
        ASSERT_EQ(cancelAt("01"), 0) << notices("01").toStdString();
        EXPECT_EQ(m_host->requests().size(), c.mayBeMade ? sent : sent + 1);
        EXPECT_EQ(notices("01").mid(told.size()).contains(backoffice::kAskRecordCancel),
                  c.mayBeMade);
        EXPECT_EQ(rows("SELECT TRS, POSNO, OBILLNO, OSEQ FROM W_VAN WHERE OBILLNO IS NOT NULL"),
                  QString("CD|01|%1|1").arg(kSale));
        EXPECT_EQ(rows(QString("SELECT CANGB FROM W_VAN WHERE BILLNO = '%1'").arg(kSale)), "1");
        EXPECT_TRUE(journal().pending().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CancelKill,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

}  // namespace
