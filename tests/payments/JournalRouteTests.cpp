// The approval journal on the VanGB 5 road: damaged replies and failed
// loyalty exchanges against the VAN host simulator, a store database held
// locked by another process, and the start-up pass that writes what was
// approved and tells the cashier what may have been charged.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "CardDialogOf.h"
#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "approval_link/Draskel.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/VanRecord.h"
#include "sale/Allocation.h"
#include "sale/CardCommand.h"
#include "sale/Contexts.h"
#include "sale/LineCommands.h"
#include "sale/RestoreApprovals.h"
#include "sale/SaleSave.h"
#include "tests/support/AgreeingSaleHost.h"
#include "tools/vanhost/VanHost.h"

namespace {

using namespace payments;

// Sends card and cash receipt requests through the payment dialogs' code and then looks at the
// three places an outcome can end: the store's row, the journal's entry and the notice to the
// cashier. A request is journalled as sent, then as approved or unknown, and is settled once its
// row is stored or the cashier has been told; recovery at the next start finishes what was left
// open. The tests break one stage at a time: the reply, the store, the journal or the program
// itself. Journal, store connection, link and message box are shared by the whole process, so
// cases clear or restore them before going on.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");

// The journal's entry of a 15,000 card request of bill Z012612170001, as
// the route writes it before sending.
JournalEntry cardRequest() {
    // The entry has no approval number because it describes a request not yet answered. Bill, card
    // and amount are what recovery later compares with the store's rows, so a test that inserts a
    // matching row must use the same three values.
    JournalEntry e;
    e.kind = QStringLiteral("card");
    e.trdType = QStringLiteral("VAN5");
    e.amount = 15000;
    e.card = kTrack;
    e.billNo = QStringLiteral("Z012612170001");
    e.saleDate = SaleDate;
    e.posNo = PosNo;
    return e;
}
// The words that tell the cashier a charge may exist although no approval could be read. The tests
// search for them to tell such a notice from a plain refusal or a communication error.
const QString kMaybeCharged = QStringLiteral("승인되었을 수 있습니다");

// The fixture for the tests with a SQLite store. It adds to the terminal a simulated host, a fake
// decision engine and a second process that can lock the store, with helpers that play one
// approval, one program start and one bill save.
class JournalRouteTest : public paytest::Terminal {
protected:
    // A failed ASSERT inside the base SetUp returns only from that function, so the failure has to
    // be looked for here before anything is built on a half-made terminal.
    void SetUp() override {
        Terminal::SetUp();
        if (HasFatalFailure()) return;
        setEngine(&m_engine);
    }
    // The host stops and the engine pointer is withdrawn before the base is torn down. m_engine is
    // a member of this fixture, so a pointer left registered would dangle once the test object is
    // destroyed.
    void TearDown() override {
        if (m_host) m_host->stop();
        setEngine(nullptr);
        Terminal::TearDown();
    }
    // Replaces a running host, so one test can go through several scenarios. An ASSERT in here
    // ends only this helper, not the test that called it.
    void startHost(const std::string& scenario) {
        if (m_host) m_host->stop();
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario(scenario, steps, error)) << error;
        m_host = std::make_unique<vanhost::VanHost>(steps);
        // Port 0 lets the system choose a free port, which is why the client's address is set only
        // afterwards, from port().
        ASSERT_TRUE(m_host->start(0));
        SetServerA("127.0.0.1", m_host->port());
        SetTimeoutA(1);
    }
    // Plays one card payment: the track is read first, then the approval button is pressed. The
    // state comes back by value and holds the outcome in modalResult and approvals.
    CardState approve(const QString& amount = QStringLiteral("15,000")) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        // LastTrack lives outside the dialog's state and the tests use the same card again and
        // again, so what an earlier call left there is removed.
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        // True is expected for approvals that fail as well: a lost loyalty reply ends here with
        // modalResult mrNone. Callers must therefore look at modalResult or approvals for the
        // result.
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    QList<JournalEntry> pending() { return ApprovalJournal::instance().pending(); }
    // Plays the journal's part of a program start. The result is the number of approvals written
    // to the store; what the cashier is told goes to the same list as the message boxes, so tests
    // clear notices first when they want the start's notices alone.
    int recover() {
        return RecoverApprovalJournal(ApprovalJournal::instance(), StoreDb(),
                                      [this](const QString& t) { notices << t; });
    }
    // Another process holding the store's write lock for ms.
    void holdLock(int ms) {
        // The holder creates this file once it has the lock. A file left from an earlier call is
        // removed first, or the wait below would end before the new lock is taken.
        const QString ready = AppPath + "locked";
        QFile::remove(ready);
        m_holder.start(QStringLiteral(QUORIN_BIN_DIR "/approval_loop"),
                       {"hold-lock", AppPath + "store.db", QString::number(ms), ready});
        ASSERT_TRUE(m_holder.waitForStarted());
        // Waits at most 200 x 10 ms = 2 s. The sleep does not run the event loop, so timers of the
        // test stand still meanwhile.
        for (int i = 0; i < 200 && !QFile::exists(ready); ++i) QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(ready)) << "the lock holder did not start";
    }
    // The approvals of d booked into a bill of 15,000 by the card command and
    // the bill saved, as the sale screen does.
    bool saveBill(const CardState& d) {
        // Books the approvals d already has instead of asking for new ones, then allocates the
        // payments and stores the sale, in that order. False means the card was not booked or the
        // store did not take the bill.
        saletest::AgreeingSaleHost host;
        sale::Bill bill;
        bill.clear(PosNo);
        bill.BillNo = d.BillNo;
        bill.billSeqHint = QStringLiteral("1");
        sale::BillLine item;
        item.name = QStringLiteral("불고기");
        item.code = QStringLiteral("A001");
        item.goodsKind = sale::kTaxable;
        // One item of 15,000 makes the bill's total equal to the default amount of approve(), so
        // the card pays the bill exactly.
        sale::setLineFigures(item, 15000, 1);
        bill.appendRow(item);
        const sale::BillSettings s;
        bill.RecalcTotals(s);
        sale::CardContext card;
        card.bill = s;
        card.saleDate = SaleDate;
        // The dialog answers with the finished state of d at once. No second request goes to the
        // link, and the bill gets the very approval whose journal entry the test follows.
        const auto dialog = [&](const QString&, const QString&, int,
                                const sale::CardDialogLimits&) { return paytest::cardDialogOf(d); };
        if (!sale::CardCommand(bill, host, card, dialog, [](const sale::DiscountLine&) {
                 return 0;
             }).booked)
            return false;
        sale::AllocatePayments(bill, s);
        int stage = 0;
        return sale::StoreSale(bill, StoreDb(), host, sale::currentSaveContext(false),
                               QStringLiteral("판매"), stage);
    }
    // The time-out is part of the configuration given to open(), so the connection is closed and
    // opened again. The configuration is copied before the close, and everything but the time-out
    // stays as it was.
    void reopenWithBusyTimeout(int seconds) {
        DbConfig c = StoreDb().config();
        StoreDb().close();
        c.timeoutSeconds = seconds;
        ASSERT_TRUE(StoreDb().open(c)) << StoreDb().lastError().toStdString();
    }

    paytest::FakeEngine m_engine;
    std::unique_ptr<vanhost::VanHost> m_host;
    // A member and not a local of holdLock(), because destroying a QProcess kills a process that
    // is still running and the lock would go with it.
    QProcess m_holder;
};

// A NUL byte ends a C string, so a reply read as one would look cut short and its approval would
// be lost. A NUL outside the fields needed still gives a recorded approval; one in the approval
// number or the result code leaves a charge the cashier must check.
TEST_F(JournalRouteTest, DamagedApprovedRepliesAreNeverReadAsDeclines) {
    struct Case {
        const char* name;
        const char* scenario;
        bool recorded;          // a W_VAN row with the approval number
        const char* noticeHas;  // what the cashier is told
    } cases[] = {
        {"NUL at byte 30", "approve auth=87654321 at=30:\\0\n", true, "87654321"},
        {"NUL at byte 30 and at the end", "approve auth=87654321 at=30:\\0 at=300:\\0\n", true,
         "87654321"},
        {"NUL inside the approval number", "approve auth=8765\\04321\n", false, "승인번호를 읽지"},
        {"NUL at the approval number's start", "approve at=77:\\0\n", false, "승인번호를 읽지"},
        {"NUL inside the result code", "approve auth=87654321 at=62:\\0\n", false,
         "응답코드를 읽지"},
        {"NUL at the result code's start", "approve auth=87654321 at=61:\\0\n", false,
         "응답코드를 읽지"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases give the same approval number, so the row of the case before is removed to
        // keep the row count meaningful.
        StoreDb().execute("DELETE FROM W_VAN");
        notices.clear();
        startHost(c.scenario);
        const CardState d = approve();
        // Exactly one box in both outcomes: it shows the approval number when the row was stored,
        // or names the field that could not be read.
        ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
        EXPECT_TRUE(notices[0].contains(QString::fromUtf8(c.noticeHas)))
            << notices[0].toStdString();
        const auto r = rows("SELECT PASSNO, TOTAMOUNT FROM W_VAN");
        if (c.recorded) {
            EXPECT_EQ(d.modalResult, mrOk);
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(r[0]["PASSNO"].toString().trimmed(), "87654321");
            EXPECT_EQ(r[0]["TOTAMOUNT"].toLongLong(), 15000);
        } else {
            // Nothing readable to record or cancel: the cashier checks it with
            // the card company, with what identifies the charge.
            EXPECT_NE(d.modalResult, mrOk);
            EXPECT_TRUE(r.isEmpty());
            EXPECT_TRUE(notices[0].contains(kMaybeCharged));
            EXPECT_TRUE(notices[0].contains("15,000"));
            // The card is shown with its middle digits masked: 9410123456789012 becomes
            // 94101234****9012. The cashier can compare it with the card without the notice giving
            // the whole number.
            EXPECT_TRUE(notices[0].contains("94101234****9012"));
        }
        EXPECT_TRUE(pending().isEmpty()) << "settled: recorded or shown";
    }
}

// The host approves and then closes the connection, so the terminal cannot finish the exchange. A
// plain approval is cancelled by the library and ends as a simple communication error; with QZ set
// there is no such cancel, and the charge may stand.
TEST_F(JournalRouteTest, AFailedLoyaltyOrUnionPayExchangeMayHaveBeenCharged) {
    struct Case {
        const char* name;
        bool qz;
        bool maybeCharged;
    } cases[] = {
        {"plain approval: the library cancels it", false, false},
        {"loyalty approval: not cancelled", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZ = c.qz;
        notices.clear();
        // The second step answers a further connection, which the library's cancel of the plain
        // approval needs.
        startHost("approve auth=55554444 close-after-reply\napprove\n");
        const CardState d = approve("10,000");
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_EQ(count("W_VAN"), 0);
        // More than one box may have been shown by now, so the checks below look at the last one.
        // The list must not be empty before last() is called.
        ASSERT_FALSE(notices.isEmpty());
        EXPECT_TRUE(notices.last().startsWith("카드사와의 통신오류-2"));
        EXPECT_EQ(notices.last().contains(kMaybeCharged), c.maybeCharged)
            << notices.last().toStdString();
        // The masked card belongs to the warning about a possible charge; a plain communication
        // error does not show it.
        EXPECT_EQ(notices.last().contains("94101234****9012"), c.maybeCharged);
        EXPECT_TRUE(pending().isEmpty());
    }
}

// The entry must be marked unknown before the box opens. Were it settled first, a crash with the
// box on screen would lose the warning for good.
TEST_F(JournalRouteTest, ACrashWhileTheOutcomeIsOnScreenIsShownOnceAtTheNextStart) {
    QZ = true;
    startHost("approve close-after-reply\napprove\n");
    // The cashier's box never closes: the program dies with it open.
    setMsgBoxPresenter([](const QString&, int) -> QString { throw std::runtime_error("killed"); });
    // The exception leaves approve() from inside the open box, so nothing that would follow the
    // box is run. What the journal holds now is what a killed program would have left on disk.
    EXPECT_THROW(approve("10,000"), std::runtime_error);
    setMsgBoxPresenter([this](const QString& t, int) {
        notices << t;
        return QStringLiteral("mrOK");
    });
    ASSERT_EQ(pending().size(), 1);
    EXPECT_EQ(pending()[0].state, JournalState::Unknown);
    notices.clear();
    // Nothing can be written, because no approval was read: the result is 0 even though the
    // cashier is told.
    EXPECT_EQ(recover(), 0);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(kMaybeCharged));
    EXPECT_TRUE(notices[0].contains("10,000"));
    notices.clear();
    // The first recovery settled the entry by showing it, so a second start finds nothing left to
    // say.
    recover();
    EXPECT_TRUE(notices.isEmpty()) << "shown once";
}

// Here the reply was read in full, so the journal keeps the whole row before any box opens. The
// next start can write that row without asking the host or the cashier.
TEST_F(JournalRouteTest, AnApprovalIsDurableBeforeTheFirstBoxAndWrittenAtTheNextStart) {
    // The "후처리필요" box of a loyalty approval: the program dies with it open.
    QZ = true;
    m_engine.decideText = "LOYALTY RECEIPT";
    m_engine.afterFlag = '1';
    startHost("approve auth=11112222 loyalty=RESP0000\n");
    QString shown;
    setMsgBoxPresenter([&](const QString& t, int) -> QString {
        // The text is kept before the throw to prove that the program died at this box and not at
        // another one.
        shown = t;
        throw std::runtime_error("killed");
    });
    EXPECT_THROW(approve("10,000"), std::runtime_error);
    EXPECT_EQ(shown, "후처리필요");
    setMsgBoxPresenter([this](const QString& t, int) {
        notices << t;
        return QStringLiteral("mrOK");
    });
    EXPECT_EQ(count("W_VAN"), 0);
    ASSERT_EQ(pending().size(), 1);
    // Approved, not Unknown: the approval number and the row's values are known, so recovery
    // writes a row where it would otherwise warn.
    EXPECT_EQ(pending()[0].state, JournalState::Approved);
    EXPECT_EQ(recover(), 1);
    EXPECT_EQ(recover(), 0) << "written once";
    // The dialog's state is gone, so these values can come only from the journal: bill, number,
    // the QZ mark and the card in its masked form.
    const auto r = rows("SELECT BILLNO, PASSNO, TRKDATA, STRS FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["BILLNO"].toString(), "Z012612170001");
    EXPECT_EQ(r[0]["PASSNO"].toString().trimmed(), "11112222");
    EXPECT_EQ(r[0]["STRS"].toString(), "QZ");
    EXPECT_EQ(r[0]["TRKDATA"].toString().trimmed(), "94101234****9012");
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(pending().isEmpty());
}

// A locked store delays the row but does not undo the approval. A lock that ends between two tries
// costs only time; one that outlasts the tries leaves the row to the journal and the next start.
TEST_F(JournalRouteTest, TheStoreIsHeldLockedByAnotherProcess) {
    reopenWithBusyTimeout(1);
    startHost("approve auth-seq\n");
    struct Case {
        const char* name;
        int lockMs;
        bool recordedAtOnce;
    } cases[] = {
        {"longer than the busy time-out", 2500, true},
        {"longer than every retry", (kVanInsertTries + 3) * 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before holdLock(): once the other process has the write lock, this delete
        // would have to wait for it too.
        StoreDb().execute("DELETE FROM W_VAN");
        notices.clear();
        holdLock(c.lockMs);
        const CardState d = approve();
        EXPECT_EQ(d.modalResult, mrOk) << "the approval is the bill's either way";
        EXPECT_EQ(d.approvals.size(), 1);
        // The approval's wait runs the event loop: the holder may be reaped already.
        m_holder.waitForFinished(c.lockMs + 5000);
        // The lock has to be gone before the checks go on, or recover() below would meet it as
        // well and write nothing.
        ASSERT_EQ(m_holder.state(), QProcess::NotRunning);
        EXPECT_EQ(m_holder.exitCode(), 0);
        // When a retry succeeded the cashier sees no box and the entry is settled, so this case
        // has nothing left for recovery.
        if (c.recordedAtOnce) {
            EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
            EXPECT_EQ(count("W_VAN"), 1);
            EXPECT_TRUE(pending().isEmpty());
            continue;
        }
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith("승인자료 저장중 오류"));
        EXPECT_EQ(count("W_VAN"), 0);
        ASSERT_EQ(pending().size(), 1);
        // The entry still holds the complete row, so the start writes it now that the store is
        // free.
        EXPECT_EQ(recover(), 1);
        const auto r = rows("SELECT PASSNO, BILLNO FROM W_VAN");
        ASSERT_EQ(r.size(), 1);
        // The simulator numbers these approvals itself, so the expected number is taken from the
        // dialog's state.
        EXPECT_EQ(r[0]["PASSNO"].toString().trimmed(), d.approvals[0].approvalNo.trimmed());
    }
}

// Kept outside the test so that the splash callback, a lambda without captures, can reach it.
QStringList g_splashTexts;

// While another process holds the store, the approval's insert waits in short
// slices: the event loop keeps running (the screen repaints) and the splash
// tells the cashier what the program waits for.
TEST_F(JournalRouteTest, WaitingForALockedStoreKeepsTheScreenAlive) {
    // With 3 s allowed, a wait in one piece would stop the event loop for about 3,000 ms, twice
    // the limit of 1,500 ms checked below. A shorter time-out could not tell the two ways of
    // waiting apart.
    reopenWithBusyTimeout(3);
    startHost("approve auth-seq\n");
    g_splashTexts.clear();
    setApprovalSplash([](const QString& text, bool show) {
        if (show) g_splashTexts << text;
    });
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer repaint;
    repaint.setInterval(50);
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        // The first tick is not measured, since no tick came before it. From the second on, the
        // longest pause between two ticks shows how long the event loop stood still.
        if (ticks++ > 0) longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    // The lock is taken before the timer starts, because holdLock() sleeps without running events
    // and its wait would otherwise count as a frozen screen. Its 4,500 ms are longer than the busy
    // time-out of 3 s.
    holdLock(4500);
    repaint.start();
    sinceTick.start();
    const CardState d = approve();
    repaint.stop();
    // The splash callback is shared by the process and has to be withdrawn before other tests run.
    setApprovalSplash(nullptr);
    m_holder.waitForFinished(10000);
    ASSERT_EQ(m_holder.state(), QProcess::NotRunning);
    EXPECT_EQ(d.approvals.size(), 1);
    EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
    EXPECT_EQ(count("W_VAN"), 1) << "stored once the lock went";
    // A timer of 50 ms could tick about 90 times in 4.5 s. Five are enough to prove that events
    // ran, and leave room for a slow machine.
    EXPECT_GE(ticks, 5) << "the event loop ran while the store was held";
    EXPECT_LT(longestGap, 1500) << "a busy time-out of 3 s was waited in one piece";
    EXPECT_FALSE(g_splashTexts.filter("매장 데이터베이스 사용중").isEmpty())
        << g_splashTexts.join("|").toStdString();
}

// A start that cannot read the journal leaves it as it is and tells the
// cashier where it is; no approval is asked for meanwhile, and once it reads
// again the approval it kept is written.
TEST_F(JournalRouteTest, AJournalTheStartCannotReadKeepsItsApprovalsAndStopsNewOnes) {
    // An unreadable journal must not be taken for an empty one: new entries over it could destroy
    // approvals it still holds. Each case first leaves one approval in the journal only, then
    // makes the journal unreadable, and at last readable again.
    startHost("approve auth-seq\n");
    ApprovalJournal& j = ApprovalJournal::instance();
    // The journal object outlives the test, and a failed ASSERT leaves the function at once. The
    // guard puts the normal reader back on every way out.
    const auto readable = qScopeGuard([&j] { j.setReader({}); });
    const QString journal = j.path();
    const QString away = journal + ".away";
    const struct {
        const char* name;
        bool folder;  // else a read that fails
    } cases[] = {{"a folder in its place", true}, {"a read that fails", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDb().execute("DELETE FROM W_VAN");
        // The trigger makes the insert fail while the table stays readable. The approval is then
        // kept by the journal alone, which is the state the rest of the case needs.
        ASSERT_GE(StoreDb().execute("CREATE TRIGGER refuse BEFORE INSERT ON W_VAN BEGIN "
                                    "SELECT RAISE(ABORT, 'store refused'); END"),
                  0);
        const CardState kept = approve();
        ASSERT_GE(StoreDb().execute("DROP TRIGGER refuse"), 0);
        ASSERT_EQ(kept.approvals.size(), 1);
        ASSERT_EQ(pending().size(), 1);
        ASSERT_EQ(pending()[0].state, JournalState::Approved);
        if (c.folder) {
            // The real journal is only moved aside, so its entry survives. A folder of the same
            // name cannot be read as a file.
            ASSERT_TRUE(QFile::rename(journal, away));
            ASSERT_TRUE(QDir().mkdir(journal));
        } else {
            // The file stays in place here and only reading it fails, as with a damaged disk. The
            // reason is handed back through the error argument.
            j.setReader([](const QString&, QByteArray*, QString* error) {
                *error = QStringLiteral("Input/output error");
                return false;
            });
        }
        notices.clear();
        // 0 means that nothing was written, not that nothing was waiting; the notice is what tells
        // the two apart.
        EXPECT_EQ(recover(), 0);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith(kJournalUnreadable)) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].contains(journal)) << "says where";
        EXPECT_EQ(count("W_VAN"), 0);

        notices.clear();
        // Refused before the host is asked: a charge that the journal could not record first would
        // have no trace after a crash.
        const CardState refused = approve();
        EXPECT_TRUE(refused.approvals.isEmpty());
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith("승인기록 파일을 읽을 수 없어 승인요청을 하지"))
            << notices[0].toStdString();

        if (c.folder) {
            // The folder has to go before the file can take its name again.
            ASSERT_TRUE(QDir().rmdir(journal));
            ASSERT_TRUE(QFile::rename(away, journal));
        } else {
            j.setReader({});
        }
        notices.clear();
        // The approval made before the fault is written now, which shows that neither the failed
        // start nor the refused request changed the journal's entry.
        EXPECT_EQ(recover(), 1);
        EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
        const auto r = rows("SELECT PASSNO FROM W_VAN");
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0]["PASSNO"].toString().trimmed(), kept.approvals[0].approvalNo.trimmed());
        EXPECT_TRUE(pending().isEmpty());
    }
}

// The cash receipt follows the card's rule: once the VAN has issued it, a store that refuses the
// row cannot make it a failure. The values stay in the journal and the next start writes them.
TEST_F(JournalRouteTest, AnIssuedCashReceiptTheStoreRefusedIsWrittenAtTheNextStart) {
    vatGB = 1;
    startHost("approve auth=123456789 message=ISSUED date=20261217101500\n");
    ASSERT_GE(StoreDb().execute("CREATE TRIGGER refuse BEFORE INSERT ON W_CASHR BEGIN "
                                "SELECT RAISE(ABORT, 'store refused'); END"),
              0);
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "01012345678";
    d.Edit2 = "10,000";
    CashIssue(d, false);
    // The dialog ends with success although no row was stored, because refusing here would lead
    // the cashier to issue a second receipt for the same sale.
    EXPECT_EQ(d.modalResult, mrOk) << "the receipt exists at the VAN: the bill takes it";
    EXPECT_EQ(count("W_CASHR"), 0);
    ASSERT_EQ(pending().size(), 1);
    EXPECT_EQ(pending()[0].state, JournalState::Approved);
    ASSERT_GE(StoreDb().execute("DROP TRIGGER refuse"), 0);
    notices.clear();
    EXPECT_EQ(recover(), 1);
    EXPECT_EQ(recover(), 0) << "written once";
    EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
    // The host's date 20261217101500 is stored in two parts, SENDDT 20261217 and SENDTM 101500.
    // The typed amount 10,000 becomes the number 10000.
    const auto r =
        rows("SELECT BILLNO, APPRNO, APPRGB, SENDDT, SENDTM, POINT, CARDNO, SEQ FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["BILLNO"].toString(), "Z012612170001");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "123456789");
    EXPECT_EQ(r[0]["APPRGB"].toString(), "01");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "101500");
    EXPECT_EQ(r[0]["POINT"].toInt(), 10000);
    EXPECT_EQ(r[0]["SEQ"].toInt(), 1);
    EXPECT_EQ(r[0]["CARDNO"].toString(), "01012345678") << "a telephone number stays whole";
    EXPECT_TRUE(pending().isEmpty());
}

// The NUL falls within the result code, so the reply proves neither success nor refusal. The
// receipt is not booked, and the cashier is told that it may exist.
TEST_F(JournalRouteTest, ACashReceiptWhoseCodeCannotBeReadIsNeverARefusal) {
    vatGB = 1;
    startHost("approve auth=123456789 message=ISSUED date=20261217101500 at=62:\\0\n");
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "01012345678";
    d.Edit2 = "10,000";
    CashIssue(d, false);
    EXPECT_NE(d.modalResult, mrOk);
    EXPECT_EQ(count("W_CASHR"), 0);
    ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
    EXPECT_TRUE(notices[0].contains(kMaybeCharged)) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("10,000"));
    // Showing the notice settles the entry, so the next start does not repeat it.
    EXPECT_TRUE(pending().isEmpty()) << "shown: settled";
}

// The journal cannot take the "approved" line and the store refuses the row:
// the approval is never settled as not approved. The bill's save writes the
// row it holds and settles the entry once the bill is committed; otherwise
// what the journal takes by the end of the dispatch the next start writes.
// An entry left "sent" whose row the save wrote (the save could not reach
// the journal, or died between its commit and the settling) is settled by
// the next start without a word: the sale is complete, nothing is to be
// charged again. A journal that took nothing and a bill never saved leave
// the next start reporting a charge to check.
TEST_F(JournalRouteTest, AnApprovalNeitherJournalNorStoreTookIsNeverSettledAsDeclined) {
    // Runs a test's action in the middle of an exchange: the request is already journalled as
    // sent, and the reply has not yet been handed back. This is the one moment at which the
    // journal can break between its "sent" and "approved" lines.
    struct BreakingLink : paytest::FakeLink {
        std::function<void()> before;
        int authDesc(char* out, const CardRequestArgs& a) override {
            before();
            return FakeLink::authDesc(out, a);
        }
    } link;
    // The positions given to put() count from 1, while the scenarios' at= counts from 0: the
    // result code starts at 62 here and at 61 there, the approval number at 78 and at 77.
    link.reply = paytest::Reply(367)
                     .put(18, "20261217101500")
                     .put(62, "0000")
                     .put(78, "87654321")
                     .put(106, "OK")
                     .bytes;
    const QString journal = ApprovalJournal::instance().path();
    const QString away = journal + ".away";
    const auto breakJournal = [&] {
        ASSERT_TRUE(QFile::rename(journal, away));
        ASSERT_TRUE(QDir().mkdir(journal));
    };
    link.before = breakJournal;
    // Does nothing when the journal is in place, because rmdir() fails on a file or a missing
    // folder and the rename is then skipped. It can therefore be called after each step without
    // asking whether the journal is broken.
    const auto mend = [&] {
        if (QDir().rmdir(journal)) QFile::rename(away, journal);
    };
    setLink(&link);
    // How the bill's save goes: not at all, normally, with the journal broken again for its
    // duration, or with the settling after the commit left out.
    enum Save { NotSaved, Saved, SavedWithoutJournal, SavedKilledBeforeSettling };
    struct Case {
        const char* name;
        bool mendedWhileShown;
        Save save;
        int written;  // by the next start
        bool reported;
    } cases[] = {
        {"the journal mends while the notice is up", true, NotSaved, 1, false},
        {"the journal stays broken to the end", false, NotSaved, 0, true},
        {"the journal mends, the bill is saved", true, Saved, 0, false},
        {"the journal stays broken, the bill is saved", false, Saved, 0, false},
        {"the journal is broken through the bill's save", false, SavedWithoutJournal, 0, false},
        {"killed between the bill's commit and the settling", false, SavedKilledBeforeSettling, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"W_VAN", "W_WHSALETOTAL", "W_WHSALE"})
            StoreDb().execute(QStringLiteral("DELETE FROM ") + t);
        // Each case's approval has the same number: the journal starts empty.
        QFile::remove(journal);
        // With the table renamed each insert into W_VAN fails, so together with the broken journal
        // the approval is held only by the dialog's state when the box opens.
        ASSERT_GE(StoreDb().execute("ALTER TABLE W_VAN RENAME TO W_VAN_AWAY"), 0);
        notices.clear();
        setMsgBoxPresenter([&](const QString& t, int) {
            notices << t;
            // A journal that works again when the box closes can still take the "approved" line,
            // and the next start then writes the row. Otherwise the entry stays "sent".
            if (c.mendedWhileShown) mend();
            return QStringLiteral("mrOK");
        });
        const CardState d = approve();
        // Covers the cases in which the journal stayed broken during the whole approval. The entry
        // can be read again from here on, but the chance to add its row at the dispatch is past.
        mend();
        ASSERT_GE(StoreDb().execute("ALTER TABLE W_VAN_AWAY RENAME TO W_VAN"), 0);
        EXPECT_EQ(d.approvals.size(), 1) << "the bill takes the approval";
        ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
        EXPECT_TRUE(notices[0].startsWith("승인자료 저장중 오류"));
        EXPECT_TRUE(notices[0].contains("87654321"));
        EXPECT_TRUE(notices[0].contains("승인기록 파일에도")) << notices[0].toStdString();
        // The entry must stay open. Settled as not approved, it would be passed over by later
        // starts and the charge would be forgotten.
        ASSERT_EQ(pending().size(), 1) << "never settled as not approved";
        const QString id = pending()[0].id;
        if (c.save != NotSaved) {
            sale::ApprovalRowJournal& rowJournal = sale::approvalRowJournal();
            // Keeps the callback that settles entries after a commit, since one case empties it.
            // It is put back right after the save, before an ASSERT can leave the test.
            const auto settle = rowJournal.stored;
            if (c.save == SavedWithoutJournal) breakJournal();
            // Without the callback the bill is committed and its entry stays open, just as if the
            // program had died between the two steps.
            if (c.save == SavedKilledBeforeSettling) rowJournal.stored = {};
            const bool saved = saveBill(d);
            rowJournal.stored = settle;
            mend();
            ASSERT_TRUE(saved);
            EXPECT_EQ(count("W_VAN"), 1);
            EXPECT_EQ(rows("SELECT CREDIT FROM W_WHSALETOTAL").value(0)["CREDIT"].toInt(), 15000);
            const auto open = pending();
            if (c.save == Saved) {
                EXPECT_TRUE(open.isEmpty()) << "the save settled it";
            } else {
                ASSERT_EQ(open.size(), 1);
                // The order inside the save shows here. The row goes to the journal before the
                // commit, so a death after the commit leaves "approved"; a save that cannot reach
                // the journal leaves "sent".
                EXPECT_EQ(open[0].state, c.save == SavedKilledBeforeSettling
                                             ? JournalState::Approved
                                             : JournalState::Sent)
                    << "a save that reaches the journal keeps the row before its commit";
            }
        }
        notices.clear();
        EXPECT_EQ(recover(), c.written);
        // With the bill saved its row is already there and recovery must not add a second one.
        // Without the save the count is what recovery itself wrote.
        EXPECT_EQ(count("W_VAN"), c.save != NotSaved ? 1 : c.written) << "written once";
        // Only the case in which neither the journal nor a bill kept the row is reported: what is
        // left is a "sent" entry with no row to match.
        EXPECT_EQ(!notices.isEmpty() && notices[0].contains(kMaybeCharged), c.reported);
        if (!c.reported) {
            EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
        }
        EXPECT_TRUE(pending().isEmpty());
        // Settled entries are found again by id. A charge that was only reported must not be among
        // the recorded ones, since no row exists for it.
        const auto recorded = ApprovalJournal::instance().recorded();
        const auto it = std::find_if(recorded.begin(), recorded.end(),
                                     [&](const JournalEntry& e) { return e.id == id; });
        EXPECT_EQ(it != recorded.end(), !c.reported) << "settled as recorded";
        if (it != recorded.end()) {
            EXPECT_EQ(it->record.value("PASSNO").toString().trimmed(), "87654321");
        }
    }
    // The link is a local of this test, so the pointer to it must not stay registered after the
    // end.
    setLink(nullptr);
}

// An entry left "sent" whose row the store has is settled without a word; a
// row that another approval of the bill may own is never taken for it, so a
// charge that may have been made is still reported. The rows are of the
// entry's bill, card and amount unless they say otherwise.
TEST_F(JournalRouteTest, AnEntryLeftSentIsSettledByItsOwnRowOnly) {
    // How far the other approval got. The cases differ in whether its number is known to the
    // journal, as only a known number can be ruled out by itself.
    enum Other {
        NoOther,
        Recorded,
        RecordedBeforeAStart,
        RecordedWithoutNumber,
        ToBeWritten,
        AlsoSent
    };
    struct Row {
        const char* passNo;
        const char* billNo = "Z012612170001";
        std::int64_t amount = 15000;
    };
    struct Case {
        const char* name;
        Other other;  // another approval of the bill, same card and amount (11110001)
        QList<Row> rows;
        int reported;
    } cases[] = {
        {"its row", NoOther, {{"22220002"}}, 0},
        {"no row", NoOther, {}, 1},
        {"a row of another amount", NoOther, {{"22220002", "Z012612170001", 14000}}, 1},
        {"a row of another bill", NoOther, {{"22220002", "Z012612170002"}}, 1},
        {"the row of an approval recorded", Recorded, {{"11110001"}}, 1},
        {"the row of an approval recorded before a start", RecordedBeforeAStart, {{"11110001"}}, 1},
        {"that row and its own", Recorded, {{"11110001"}, {"22220002"}}, 0},
        {"a row an approval recorded without its number may own",
         RecordedWithoutNumber,
         {{"11110001"}},
         1},
        {"two rows, one an approval without its number may own",
         RecordedWithoutNumber,
         {{"11110001"}, {"22220002"}},
         0},
        {"the row of an approval the start writes", ToBeWritten, {}, 1},
        {"two entries left sent, one row", AlsoSent, {{"11110001"}}, 1},
    };
    ApprovalJournal& j = ApprovalJournal::instance();
    const auto send = [&] {
        JournalEntry e = cardRequest();
        // The entry is returned after sent() has had it, because the id that approved() and
        // settled() are called with is read from it.
        EXPECT_TRUE(j.sent(e)) << j.lastError().toStdString();
        return e;
    };
    const QVariantMap otherRow{{"COMPNO", CompCode},
                               {"GMZNO", gmzno},
                               {"BILLNO", "Z012612170001"},
                               {"POSNO", PosNo},
                               {"ISEQ", 1},
                               {"MJDT", SaleDate},
                               {"TRS", "CB"},
                               {"SALEDATE", "20261217101500"},
                               {"PASSNO", "11110001"},
                               {"TRKDATA", "94101234****9012"},
                               {"TOTAMOUNT", 15000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDb().execute("DELETE FROM W_VAN");
        // The other approval has the same number in each case, so what the journal remembers of
        // earlier cases has to go.
        QFile::remove(j.path());
        if (c.other != NoOther) {
            const JournalEntry other = send();
            if (c.other != AlsoSent && c.other != RecordedWithoutNumber) {
                ASSERT_TRUE(j.approved(other.id, otherRow));
            }
            if (c.other == Recorded || c.other == RecordedBeforeAStart) {
                // Settled with its number, so recovery can rule out the row 11110001 by that
                // number.
                ASSERT_TRUE(j.settled(other.id, kRecordedInVan, "11110001"));
            }
            if (c.other == RecordedWithoutNumber) {
                // Settled without a number. One matching row may then be this approval's, so a
                // single row proves nothing for the entry under test, while a second row does.
                ASSERT_TRUE(j.settled(other.id, kRecordedInVan));
            }
            if (c.other == RecordedBeforeAStart) {
                // A start between the two entries. The number of the recorded approval must still
                // be known after it, or its row would be taken for the later entry.
                ASSERT_EQ(recover(), 0);
            }
        }
        // Sent after the other approval and so the later of the two entries; the check of
        // recorded().last() below relies on this.
        const JournalEntry e = send();
        int seq = 0;
        for (const Row& r : c.rows)
            ASSERT_EQ(
                StoreDb().execute(
                    "INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, SEQ, MJDT, TRS, PASSNO, "
                    "SALEDATE, TRKDATA, TOTAMOUNT) VALUES ('1000', '1001', :B, '01', :S, "
                    "'20261217', 'CB', :P, '20261217101500', '94101234****9012', :A)",
                    {{"B", r.billNo}, {"S", ++seq}, {"P", r.passNo}, {"A", qint64(r.amount)}}),
                1)
                << StoreDb().lastError().toStdString();
        notices.clear();
        // In the case to be written, recovery itself stores the row 11110001. That new row must
        // not then settle the "sent" entry, which is still reported.
        EXPECT_EQ(recover(), c.other == ToBeWritten ? 1 : 0);
        EXPECT_EQ(notices.filter(kMaybeCharged).size(), c.reported)
            << notices.join("|").toStdString();
        EXPECT_EQ(notices.size(), c.reported);
        EXPECT_TRUE(pending().isEmpty());
        if (c.reported == 0) {
            const auto recorded = j.recorded();
            ASSERT_FALSE(recorded.isEmpty());
            EXPECT_EQ(recorded.last().id, e.id);
            // The entry had no number of its own, so this one was taken from the row that settled
            // it. 11110001 here would mean that the other approval's row was used.
            EXPECT_EQ(recorded.last().record.value("PASSNO").toString(), "22220002");
        }
    }
}

// An approval of an earlier day is reported when its bill was not saved and its CANGB is "0". The
// table changes one condition at a time; an approval of the current day is left out, because its
// bill may still be restored.
TEST_F(JournalRouteTest, ApprovalsOfAnEarlierDayWithoutTheirBillAreReported) {
    struct Row {
        const char* bill;
        const char* mjdt;
        const char* passNo;
        const char* cangb;
        bool billSaved;
        bool reported;
    } table[] = {
        {"Z012612160003", "20261216", "70000001", "0", false, true},
        {"Z012612160002", "20261216", "70000002", "0", true, false},
        {"Z012612160004", "20261216", "70000003", "1", false, false},
        {"Z012612170001", "20261217", "70000004", "0", false, false},  // today's: the restore's
        {"Z012611300009", "20261130", "70000005", "0", false, true},
    };
    for (const Row& r : table) {
        ASSERT_EQ(StoreDb().execute(
                      "INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT, TRS, PASSNO, "
                      "SALEDATE, TOTAMOUNT, CANGB) VALUES ('1000', '1001', :B, '01', :M, 'CB', :P, "
                      ":S, 12000, :C)",
                      {{"B", r.bill},
                       {"M", r.mjdt},
                       {"P", r.passNo},
                       {"S", QString(r.mjdt) + "101500"},
                       {"C", r.cangb}}),
                  1)
            << StoreDb().lastError().toStdString();
        if (!r.billSaved) continue;
        ASSERT_EQ(StoreDb().execute("INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, "
                                    "POSNO) VALUES ('1000', '1001', :B, :M, '01')",
                                    {{"B", r.bill}, {"M", r.mjdt}}),
                  1);
    }
    // A cash receipt without its bill is treated like a card approval. It is the third one counted
    // below, beside 70000001 and 70000005.
    ASSERT_EQ(StoreDb().execute("INSERT INTO W_CASHR (COMPNO, GMZNO, POSNO, BILLNO, MJDT, APPRNO, "
                                "SENDDT, SENDTM, POINT) VALUES ('1000', '1001', '01', "
                                "'Z012612150001', '20261215', '80000001', '20261215', '093000', "
                                "5000)"),
              1);
    saletest::AgreeingSaleHost host;
    const sale::TerminalKey terminal{CompCode, gmzno, PosNo};
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, SaleDate), 3);
    // The three approvals are told in a single message, not in three boxes.
    ASSERT_EQ(host.seen.size(), 1);
    for (const Row& r : table) {
        SCOPED_TRACE(r.passNo);
        EXPECT_EQ(host.seen[0].contains(r.passNo), r.reported);
    }
    // Date and time come from SALEDATE: 20261216 with 101500 added is shown as 2026-12-16
    // 10:15:00.
    EXPECT_TRUE(host.seen[0].contains("2026-12-16 10:15:00  12,000원  승인번호 70000001"));
    EXPECT_TRUE(host.seen[0].contains("80000001"));
    EXPECT_TRUE(host.seen[0].contains("5,000원"));

    // Told once: the next opening of the day tells nothing.
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, SaleDate), 0);
    EXPECT_EQ(host.seen.size(), 1);
    // After a restart on the next day, today's approval without its bill is
    // an earlier day's: told, and only it.
    DbConfig c = StoreDb().config();
    StoreDb().close();
    // The store is opened anew to play the restart. What was told before must still be known
    // afterwards, so 70000001 is not repeated.
    ASSERT_TRUE(StoreDb().open(c)) << StoreDb().lastError().toStdString();
    host.seen.clear();
    // With the date moved to the 18th, 70000004 of the 17th has become an earlier day's approval,
    // and it is the only one not yet told.
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, "20261218"), 1);
    ASSERT_EQ(host.seen.size(), 1);
    EXPECT_TRUE(host.seen[0].contains("70000004"));
    EXPECT_FALSE(host.seen[0].contains("70000001"));
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, "20261218"), 0);
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, "20261219"), 0);
    EXPECT_EQ(host.seen.size(), 1);
}

// A store the program's user may read but not write (a read-only open, a
// server that takes no writes): the start writes nothing, tells the cashier
// which approvals it could not write and the store's reason, and keeps them
// until a start can write them. A request left "sent" whose row the store
// has is settled all the same, without a word.
class JournalStartTest : public paytest::EngineTerminal {
protected:
    // Makes the store refuse writes while reads go on. The false in set_config makes the setting
    // last for the session and not just one transaction; new transactions on this connection then
    // start read-only until it is switched off.
    void setReadOnly(bool on) {
        bool ok = false;
        if (engine() == DbEngine::Sqlite)
            StoreDb().exec(on ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF", {}, &ok);
        else
            StoreDb().exec("SELECT set_config('default_transaction_read_only', :V, false)",
                           {{"V", on ? "on" : "off"}}, &ok);
        ASSERT_TRUE(ok) << StoreDb().lastError().toStdString();
    }
};

// Three entries are left open: an approved card, an approved cash receipt and a request still
// "sent" whose row is in the store. The first two need a write to the store; the third needs only
// a read there and a line in the journal.
TEST_P(JournalStartTest, AnApprovalTheStoreDoesNotTakeIsToldWithItsReasonAndKept) {
    ApprovalJournal& j = ApprovalJournal::instance();
    JournalEntry card = cardRequest();
    ASSERT_TRUE(j.sent(card));
    CardState d;
    d.BillNo = card.billNo;
    VanRecordValues v;
    v.TRS = QStringLiteral("CB");
    v.SALEDATE = QStringLiteral("20261217101500");
    v.PASSNO = QStringLiteral("87654321");
    v.TRKDATA = kTrack;
    v.TOTAMOUNT = QStringLiteral("000015000");
    // VanRowValues makes the journal's row from the dialog's state and the reply's fields, so
    // recovery works here on values made by the program's own code.
    ASSERT_TRUE(j.approved(card.id, VanRowValues(d, v)));
    JournalEntry cash;
    cash.kind = QStringLiteral("cash");
    cash.trdType = QStringLiteral("H1");
    cash.amount = 10000;
    cash.card = QStringLiteral("01012345678");
    cash.billNo = card.billNo;
    cash.saleDate = SaleDate;
    cash.posNo = PosNo;
    ASSERT_TRUE(j.sent(cash));
    ASSERT_TRUE(j.approved(cash.id, {{"COMPNO", CompCode},
                                     {"GMZNO", gmzno},
                                     {"POSNO", PosNo},
                                     {"BILLNO", card.billNo},
                                     {"ISEQ", 1},
                                     {"SEQ", 1},
                                     {"MJDT", SaleDate},
                                     {"SENDDT", "20261217"},
                                     {"SENDTM", "101600"},
                                     {"APPRNO", "123456789"},
                                     {"APPRGB", "01"},
                                     {"POINT", 10000}}));
    // The copy gets its own bill and amount, so that it can match only the row inserted below:
    // bill Z012612170002, the same masked card and 12,000.
    JournalEntry saved = card;
    saved.amount = 12000;
    saved.billNo = QStringLiteral("Z012612170002");
    ASSERT_TRUE(j.sent(saved));
    ASSERT_EQ(StoreDb().execute(
                  "INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT, TRS, PASSNO, SALEDATE, "
                  "TRKDATA, TOTAMOUNT) VALUES ('1000', '1001', 'Z012612170002', '01', '20261217', "
                  "'CB', '22220002', '20261217101700', '94101234****9012', 12000)"),
              1)
        << StoreDb().lastError().toStdString();
    // Plays one start and returns the rows written with the notices shown. The list is new on each
    // call, so the two starts can be compared.
    const auto told = [&] {
        QStringList notices;
        const int written =
            RecoverApprovalJournal(j, StoreDb(), [&](const QString& t) { notices << t; });
        return std::make_pair(written, notices);
    };

    setReadOnly(true);
    const auto [none, notices] = told();
    // Switched back before the first check: a failed ASSERT would otherwise leave the connection
    // read-only.
    setReadOnly(false);
    EXPECT_EQ(none, 0);
    // One notice names both approvals, as they failed for the same reason.
    ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
    const QString& n = notices[0];
    EXPECT_TRUE(n.startsWith(kJournalUnwritten)) << n.toStdString();
    for (const char* shown :
         {"승인번호: 87654321", "15,000원", "94101234****9012", "승인번호: 123456789", "10,000원"})
        EXPECT_TRUE(n.contains(QString::fromUtf8(shown))) << shown << "\n" << n.toStdString();
    // Why, in the store's words.
    EXPECT_TRUE(n.contains(engine() == DbEngine::Sqlite ? "readonly" : "read-only"))
        << n.toStdString();
    EXPECT_FALSE(n.contains("12,000원")) << "its row is in the store";
    EXPECT_EQ(count("W_VAN"), 1);
    EXPECT_EQ(count("W_CASHR"), 0);
    const auto kept = j.pending();
    // The "sent" request is gone from the list although the store took no writes, because settling
    // it is written to the journal alone. The two approvals keep their state and their rows.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].state, JournalState::Approved);
    EXPECT_EQ(kept[1].state, JournalState::Approved);

    const auto [written, after] = told();
    EXPECT_EQ(written, 2);
    EXPECT_TRUE(after.isEmpty()) << after.join("|").toStdString();
    // One row was inserted by hand and one was written from the journal. The settled request added
    // none.
    EXPECT_EQ(count("W_VAN"), 2);
    EXPECT_EQ(count("W_CASHR"), 1);
    EXPECT_TRUE(j.pending().isEmpty());
}

// Both engines are run because each is made read-only in its own way and gives its own wording as
// the reason, which the notice has to carry.
INSTANTIATE_TEST_SUITE_P(Engines, JournalStartTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

}  // namespace
