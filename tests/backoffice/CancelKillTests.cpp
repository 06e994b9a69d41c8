// Terminals cancelling one sale, on both engines, each a headless sale
// history (the real approval-link library against the VAN host simulator)
// in a process of its own: one killed with SIGKILL while the host holds its
// card or cash-receipt cancel unanswered, then the cancellation pressed
// again at the same terminal or at another one that takes the claim over;
// two pressing 취소 at the same moment; one whose claim was taken over while
// its dialog was open. The host must see one cancel, and the sale must be
// cancelled once.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "HistoryFixture.h"
#include "backoffice/PaymentCancel.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "tools/vanhost/VanHost.h"

namespace {

const char* const kSale = "Z012503140002";
const char* const kCashSale = "Z012503140003";

class CancelKill : public historytest::HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        cardSale(kSale);
        // A cash sale with its receipt.
        header(kCashSale, "01", "20250314", 3, "114000", 9000, 0, {{"CANGB", "0"}});
        line(kCashSale, "20250314", 1, "B2", "냉면", 1, 9000, "과세", {{"PSEQ", 3}});
        cashr(kCashSale, "20250314", 1, "555000111", 9000, {{"TERMNO", "1234567890"}});
        // The first cancel is never answered; any later one would be.
        startHost("silent\napprove auth=99990001\n");
    }
    // A card sale of 50,000 won.
    void cardSale(const QString& bill) {
        const QByteArray bytes = bill.toLatin1();
        const char* b = bytes.constData();
        header(b, "01", "20250314", 2, "113000", 0, 50000, {{"CANGB", "0"}});
        line(b, "20250314", 1, "A1", "불고기", 2, 25000, "과세", {{"PSEQ", 2}});
        van(b, "01", "20250314", 1, "11110001", "9410123456789012=2812", 50000, "CB",
            {{"TERMNO", "1234567890"}});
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
    // The program's arguments; words as the program takes them ("simple",
    // "gate", "hold").
    QStringList args(const char* pos, const QString& bill = kSale, const QStringList& words = {},
                     int port = 0) const {
        return QStringList{home(pos),
                           QString::number(port > 0 ? port : m_host->port()),
                           bill,
                           pos,
                           GetParam() == DbEngine::Sqlite ? "sqlite" : "postgres",
                           m_config.database} +
               words;
    }
    static QString program() { return QStringLiteral(QUORIN_BIN_DIR "/sale_cancel_once"); }
    void start(QProcess& p, const QStringList& arguments) const {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (m_timeout > 0) env.insert("CANCEL_ONCE_TIMEOUT", QString::number(m_timeout));
        p.setProcessEnvironment(env);
        p.start(program(), arguments);
    }
    static int exitOf(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(90000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Runs the cancellation of bill to its end (against the host at port
    // when given); its exit status.
    int cancelAt(const char* pos, const QString& bill = kSale, const QStringList& words = {},
                 int port = 0) {
        QProcess p;
        start(p, args(pos, bill, words, port));
        return exitOf(p);
    }
    // Waits until the store shows what sql selects; false after 30 s.
    bool waitFor(const QString& sql, const QString& want) {
        QElapsedTimer t;
        t.start();
        while (rows(sql) != want)
            if (t.elapsed() > 30000)
                return false;
            else
                QThread::msleep(20);
        return true;
    }
    // Starts the cancellation of bill at terminal 01 and kills it once the
    // host holds its cancel (of the card, or of the receipt of a cash sale).
    void killInsideTheVanCancel(const QString& bill = kSale) {
        QProcess p;
        start(p, args("01", bill));
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (m_host->requests().empty() && t.elapsed() < 30000) QThread::msleep(20);
        ASSERT_EQ(m_host->requests().size(), 1u) << "the cancel never reached the host";
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(5000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit);
        // Killed: the payment is still claimed by 01, nothing recorded.
        const bool card = bill == kSale;
        EXPECT_EQ(rows(QString("SELECT CANGB, CANNO FROM %1 WHERE BILLNO = '%2'")
                           .arg(card ? "W_VAN" : "W_CASHR", bill)),
                  "2|01");
        const QList<payments::JournalEntry> open = journal().pending();
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open[0].kind, card ? payments::kCardCancelKind : payments::kCashCancelKind);
        EXPECT_EQ(open[0].ref, payments::CancelRef(bill, 1, 1));
    }
    // Time passes: every claim is older than any cancel can take.
    void ageClaims() {
        for (const char* table : {"W_VAN", "W_CASHR"})
            ASSERT_GE(
                db->execute(
                    QString("UPDATE %1 SET CANDT = '20250314120000' WHERE CANGB = '2'").arg(table)),
                0);
    }
    payments::ApprovalJournal journal(const char* pos = "01") const {
        return payments::ApprovalJournal(home(pos) + "/approvals.journal");
    }
    QString notices(const char* pos) const {
        QFile f(home(pos) + "/notices.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The last thing the terminal told or asked, after its "취소하시겠습니까?".
    QString lastNotice(const char* pos) const {
        return notices(pos).trimmed().section(QLatin1Char('\n'), -1);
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

// Terminal 01 dies inside the card cancel. Terminal 02, its cashier agreeing
// to everything, is refused while 01's claim is young enough to be at the
// VAN; once it is old, 02 takes it over (recording the cancel it found in
// the VAN's record with a simple cancel). 01 back in service is told.
TEST_P(CancelKill, AnotherTerminalTakesAnOldClaimOverOnlyAndTheDeadOneIsTold) {
    killInsideTheVanCancel();
    EXPECT_EQ(cancelAt("02", kSale, {"simple"}), 4) << notices("02").toStdString();
    EXPECT_EQ(lastNotice("02"), backoffice::kCancelledElsewhere + "01");
    EXPECT_FALSE(notices("02").contains("이어서 취소하시겠습니까")) << notices("02").toStdString();
    EXPECT_EQ(rows("SELECT CANGB, CANNO FROM W_VAN"), "2|01");
    ageClaims();
    ASSERT_EQ(cancelAt("02", kSale, {"simple"}), 0) << notices("02").toStdString();
    expectCancelledOnce("DS", "02");
    EXPECT_TRUE(notices("02").contains("다른 단말기에서 취소중인 매출입니다. 단말기: 01 ("))
        << notices("02").toStdString();
    AppPath = home("02") + "/";  // the log of terminal 02
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cp949::decode(log.readAll()).contains("취소 예약 인계: 매출 Z012503140002"));
    // Terminal 01 back in service: its start tells of the cancel 02
    // recorded, which its own may have doubled, and lets go of it; nothing
    // more reaches the host.
    EXPECT_EQ(cancelAt("01"), 4);  // the sale is cancelled already
    const QString told = notices("01");
    for (const char* part : {"다른 단말기(02)에서 이 매출을 취소로 기록하였습니다",
                             "VAN 취소내역을 확인하십시요", "금액: 50,000원", "94101234****9012"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << part << "\n" << told.toStdString();
    EXPECT_TRUE(journal().pending().isEmpty());
    EXPECT_EQ(m_host->requests().size(), 1u);
}

// Terminal 01 dies inside the cash-receipt cancel; 02 takes the old claim
// over. Asked whether the VAN's record holds that cancel, its cashier finds
// it there: recorded without sending, one cancel at the host.
TEST_P(CancelKill, ACashReceiptCancelKilledAndTakenOverReachesTheHostOnce) {
    killInsideTheVanCancel(kCashSale);
    ageClaims();
    ASSERT_EQ(cancelAt("02", kCashSale), 0) << notices("02").toStdString();
    EXPECT_EQ(m_host->requests().size(), 1u) << "a second cancel went to the host";
    const QString asked = notices("02");
    EXPECT_TRUE(asked.contains("다른 단말기에서 보낸 현금영수증 취소가 VAN에 있을 수 있습니다"))
        << asked.toStdString();
    EXPECT_FALSE(asked.contains("[단순취소]")) << asked.toStdString();
    EXPECT_EQ(rows(QString("SELECT POSNO, APPRGB, OBILLNO, OSEQ FROM W_CASHR WHERE OBILLNO = '%1'")
                       .arg(kCashSale)),
              QString("02|02|%1|1").arg(kCashSale));
    EXPECT_EQ(rows(QString("SELECT CANGB FROM W_CASHR WHERE BILLNO = '%1'").arg(kCashSale)), "1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE PANMEGB = '반품'"), 1);
    EXPECT_EQ(cancelAt("01", kCashSale), 4);
    EXPECT_TRUE(notices("01").contains("다른 단말기(02)에서 이 매출을 취소로 기록하였습니다"));
    EXPECT_TRUE(journal().pending().isEmpty());
    EXPECT_EQ(m_host->requests().size(), 1u);
}

// Two terminals press 취소 on one sale at the same moment, their cashiers
// agreeing to every question, round after round: one VAN cancel each time;
// the other terminal is refused before it sends anything.
TEST_P(CancelKill, TwoTerminalsPressingCancelAtOnceSendOneCancel) {
    startHost("approve auth=99990001\n");
    constexpr int kRounds = 30;
    int claimedElsewhere = 0, doubled = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QString bill = QString("Z01250314%1").arg(100 + round, 4, 10, QLatin1Char('0'));
        cardSale(bill);
        for (const char* pos : {"01", "02"}) QFile::remove(home(pos) + "/notices.txt");
        const std::size_t before = m_host->requests().size();
        QProcess at01, at02;
        start(at01, args("01", bill, {"gate"}));
        start(at02, args("02", bill, {"gate"}));
        // Both ready (their store open, the sale read); then released at once.
        for (QProcess* p : {&at01, &at02})
            while (!p->canReadLine()) ASSERT_TRUE(p->waitForReadyRead(30000));
        at01.write("\n");
        at02.write("\n");
        for (QProcess* p : {&at01, &at02}) ASSERT_TRUE(p->waitForBytesWritten(5000));
        const int codes[] = {exitOf(at01), exitOf(at02)};
        EXPECT_EQ(m_host->requests().size(), before + 1) << "both terminals sent the cancel";
        doubled += m_host->requests().size() > before + 1;
        // One cancelled the sale; the other was refused.
        const bool oneRefused = std::minmax({codes[0], codes[1]}) == std::make_pair(0, 4);
        EXPECT_TRUE(oneRefused) << codes[0] << " " << codes[1];
        if (!oneRefused) continue;
        const char* loser = codes[0] == 4 ? "01" : "02";
        const QString told = lastNotice(loser);
        EXPECT_FALSE(notices(loser).contains("이어서 취소하시겠습니까"));
        const QString other = QString(loser) == "01" ? "02" : "01";
        EXPECT_TRUE(told == backoffice::kCancelledElsewhere + other ||
                    told == backoffice::kMarkedSale)
            << told.toStdString();
        claimedElsewhere += told.startsWith(backoffice::kCancelledElsewhere);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE PANMEGB = '반품'"), kRounds);
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_VAN WHERE TRS = 'CD'"), kRounds);
    // How often the two met at the claim, rather than one after the other.
    RecordProperty("refused_as_claimed_elsewhere", claimedElsewhere);
    std::printf("refused as claimed elsewhere in %d of %d rounds; two cancels in %d\n",
                claimedElsewhere, kRounds, doubled);
}

// Terminal 01's card dialog stays open, the card not yet swiped, long past
// a claim's life; terminal 02 takes the claim over and cancels the sale.
// When 01's cashier then swipes and presses the cancel, 01 sends nothing.
TEST_P(CancelKill, ATerminalWhoseClaimWasTakenOverSendsNothing) {
    startHost("approve auth=99990001\n");
    QProcess at01;
    start(at01, args("01", kSale, {"hold"}));
    ASSERT_TRUE(waitFor("SELECT CANGB, CANNO FROM W_VAN", "2|01"));
    ageClaims();
    ASSERT_EQ(cancelAt("02"), 0) << notices("02").toStdString();
    EXPECT_EQ(m_host->requests().size(), 1u);
    at01.write("\n");
    EXPECT_EQ(exitOf(at01), 3) << notices("01").toStdString();
    EXPECT_EQ(m_host->requests().size(), 1u) << "the terminal whose claim was taken sent";
    EXPECT_TRUE(notices("01").contains(backoffice::kClaimTaken)) << notices("01").toStdString();
    EXPECT_TRUE(journal("01").pending().isEmpty());
    expectCancelledOnce("CD", "02");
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
        EXPECT_EQ(cancelAt("01", kSale, {}, c.first ? 0 : deadPort()), 3)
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
