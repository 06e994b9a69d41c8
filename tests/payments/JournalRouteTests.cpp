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

const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const QString kMaybeCharged = QStringLiteral("승인되었을 수 있습니다");

class JournalRouteTest : public paytest::Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        if (HasFatalFailure()) return;
        setEngine(&m_engine);
    }
    void TearDown() override {
        if (m_host) m_host->stop();
        setEngine(nullptr);
        Terminal::TearDown();
    }
    void startHost(const std::string& scenario) {
        if (m_host) m_host->stop();
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario(scenario, steps, error)) << error;
        m_host = std::make_unique<vanhost::VanHost>(steps);
        ASSERT_TRUE(m_host->start(0));
        SetServerA("127.0.0.1", m_host->port());
        SetTimeoutA(1);
    }
    CardState approve(const QString& amount = QStringLiteral("15,000")) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    QList<JournalEntry> pending() { return ApprovalJournal::instance().pending(); }
    int recover() {
        return RecoverApprovalJournal(ApprovalJournal::instance(), StoreDb(),
                                      [this](const QString& t) { notices << t; });
    }
    // Another process holding the store's write lock for ms.
    void holdLock(int ms) {
        const QString ready = AppPath + "locked";
        QFile::remove(ready);
        m_holder.start(QStringLiteral(QUORIN_BIN_DIR "/approval_loop"),
                       {"hold-lock", AppPath + "store.db", QString::number(ms), ready});
        ASSERT_TRUE(m_holder.waitForStarted());
        for (int i = 0; i < 200 && !QFile::exists(ready); ++i) QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(ready)) << "the lock holder did not start";
    }
    // The approvals of d booked into a bill of 15,000 by the card command and
    // the bill saved, as the sale screen does.
    bool saveBill(const CardState& d) {
        saletest::AgreeingSaleHost host;
        sale::Bill bill;
        bill.clear(PosNo);
        bill.BillNo = d.BillNo;
        bill.billSeqHint = QStringLiteral("1");
        sale::BillLine item;
        item.name = QStringLiteral("불고기");
        item.code = QStringLiteral("A001");
        item.goodsKind = sale::kTaxable;
        sale::setLineFigures(item, 15000, 1);
        bill.appendRow(item);
        const sale::BillSettings s;
        bill.RecalcTotals(s);
        sale::CardContext card;
        card.bill = s;
        card.saleDate = SaleDate;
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
    void reopenWithBusyTimeout(int seconds) {
        DbConfig c = StoreDb().config();
        StoreDb().close();
        c.timeoutSeconds = seconds;
        ASSERT_TRUE(StoreDb().open(c)) << StoreDb().lastError().toStdString();
    }

    paytest::FakeEngine m_engine;
    std::unique_ptr<vanhost::VanHost> m_host;
    QProcess m_holder;
};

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
        StoreDb().execute("DELETE FROM W_VAN");
        notices.clear();
        startHost(c.scenario);
        const CardState d = approve();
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
            EXPECT_TRUE(notices[0].contains("94101234****9012"));
        }
        EXPECT_TRUE(pending().isEmpty()) << "settled: recorded or shown";
    }
}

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
        startHost("approve auth=55554444 close-after-reply\napprove\n");
        const CardState d = approve("10,000");
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_EQ(count("W_VAN"), 0);
        ASSERT_FALSE(notices.isEmpty());
        EXPECT_TRUE(notices.last().startsWith("카드사와의 통신오류-2"));
        EXPECT_EQ(notices.last().contains(kMaybeCharged), c.maybeCharged)
            << notices.last().toStdString();
        EXPECT_EQ(notices.last().contains("94101234****9012"), c.maybeCharged);
        EXPECT_TRUE(pending().isEmpty());
    }
}

TEST_F(JournalRouteTest, ACrashWhileTheOutcomeIsOnScreenIsShownOnceAtTheNextStart) {
    QZ = true;
    startHost("approve close-after-reply\napprove\n");
    // The cashier's box never closes: the program dies with it open.
    setMsgBoxPresenter([](const QString&, int) -> QString { throw std::runtime_error("killed"); });
    EXPECT_THROW(approve("10,000"), std::runtime_error);
    setMsgBoxPresenter([this](const QString& t, int) {
        notices << t;
        return QStringLiteral("mrOK");
    });
    ASSERT_EQ(pending().size(), 1);
    EXPECT_EQ(pending()[0].state, JournalState::Unknown);
    notices.clear();
    EXPECT_EQ(recover(), 0);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(kMaybeCharged));
    EXPECT_TRUE(notices[0].contains("10,000"));
    notices.clear();
    recover();
    EXPECT_TRUE(notices.isEmpty()) << "shown once";
}

TEST_F(JournalRouteTest, AnApprovalIsDurableBeforeTheFirstBoxAndWrittenAtTheNextStart) {
    // The "후처리필요" box of a loyalty approval: the program dies with it open.
    QZ = true;
    m_engine.decideText = "LOYALTY RECEIPT";
    m_engine.afterFlag = '1';
    startHost("approve auth=11112222 loyalty=RESP0000\n");
    QString shown;
    setMsgBoxPresenter([&](const QString& t, int) -> QString {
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
    EXPECT_EQ(pending()[0].state, JournalState::Approved);
    EXPECT_EQ(recover(), 1);
    EXPECT_EQ(recover(), 0) << "written once";
    const auto r = rows("SELECT BILLNO, PASSNO, TRKDATA, STRS FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["BILLNO"].toString(), "Z012612170001");
    EXPECT_EQ(r[0]["PASSNO"].toString().trimmed(), "11112222");
    EXPECT_EQ(r[0]["STRS"].toString(), "QZ");
    EXPECT_EQ(r[0]["TRKDATA"].toString().trimmed(), "94101234****9012");
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(pending().isEmpty());
}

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
        StoreDb().execute("DELETE FROM W_VAN");
        notices.clear();
        holdLock(c.lockMs);
        const CardState d = approve();
        EXPECT_EQ(d.modalResult, mrOk) << "the approval is the bill's either way";
        EXPECT_EQ(d.approvals.size(), 1);
        // The approval's wait runs the event loop: the holder may be reaped already.
        m_holder.waitForFinished(c.lockMs + 5000);
        ASSERT_EQ(m_holder.state(), QProcess::NotRunning);
        EXPECT_EQ(m_holder.exitCode(), 0);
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
        EXPECT_EQ(recover(), 1);
        const auto r = rows("SELECT PASSNO, BILLNO FROM W_VAN");
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0]["PASSNO"].toString().trimmed(), d.approvals[0].approvalNo.trimmed());
    }
}

QStringList g_splashTexts;

// While another process holds the store, the approval's insert waits in short
// slices: the event loop keeps running (the screen repaints) and the splash
// tells the cashier what the program waits for.
TEST_F(JournalRouteTest, WaitingForALockedStoreKeepsTheScreenAlive) {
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
        if (ticks++ > 0) longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    holdLock(4500);
    repaint.start();
    sinceTick.start();
    const CardState d = approve();
    repaint.stop();
    setApprovalSplash(nullptr);
    m_holder.waitForFinished(10000);
    ASSERT_EQ(m_holder.state(), QProcess::NotRunning);
    EXPECT_EQ(d.approvals.size(), 1);
    EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
    EXPECT_EQ(count("W_VAN"), 1) << "stored once the lock went";
    EXPECT_GE(ticks, 5) << "the event loop ran while the store was held";
    EXPECT_LT(longestGap, 1500) << "a busy time-out of 3 s was waited in one piece";
    EXPECT_FALSE(g_splashTexts.filter("매장 데이터베이스 사용중").isEmpty())
        << g_splashTexts.join("|").toStdString();
}

// A start that cannot read the journal leaves it as it is and tells the
// cashier where it is; no approval is asked for meanwhile, and once it reads
// again the approval it kept is written.
TEST_F(JournalRouteTest, AJournalTheStartCannotReadKeepsItsApprovalsAndStopsNewOnes) {
    startHost("approve auth-seq\n");
    ApprovalJournal& j = ApprovalJournal::instance();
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
        ASSERT_GE(StoreDb().execute("CREATE TRIGGER refuse BEFORE INSERT ON W_VAN BEGIN "
                                    "SELECT RAISE(ABORT, 'store refused'); END"),
                  0);
        const CardState kept = approve();
        ASSERT_GE(StoreDb().execute("DROP TRIGGER refuse"), 0);
        ASSERT_EQ(kept.approvals.size(), 1);
        ASSERT_EQ(pending().size(), 1);
        ASSERT_EQ(pending()[0].state, JournalState::Approved);
        if (c.folder) {
            ASSERT_TRUE(QFile::rename(journal, away));
            ASSERT_TRUE(QDir().mkdir(journal));
        } else {
            j.setReader([](const QString&, QByteArray*, QString* error) {
                *error = QStringLiteral("Input/output error");
                return false;
            });
        }
        notices.clear();
        EXPECT_EQ(recover(), 0);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith(kJournalUnreadable)) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].contains(journal)) << "says where";
        EXPECT_EQ(count("W_VAN"), 0);

        notices.clear();
        const CardState refused = approve();
        EXPECT_TRUE(refused.approvals.isEmpty());
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith("승인기록 파일을 읽을 수 없어 승인요청을 하지"))
            << notices[0].toStdString();

        if (c.folder) {
            ASSERT_TRUE(QDir().rmdir(journal));
            ASSERT_TRUE(QFile::rename(away, journal));
        } else {
            j.setReader({});
        }
        notices.clear();
        EXPECT_EQ(recover(), 1);
        EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
        const auto r = rows("SELECT PASSNO FROM W_VAN");
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0]["PASSNO"].toString().trimmed(), kept.approvals[0].approvalNo.trimmed());
        EXPECT_TRUE(pending().isEmpty());
    }
}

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
    EXPECT_EQ(d.modalResult, mrOk) << "the receipt exists at the VAN: the bill takes it";
    EXPECT_EQ(count("W_CASHR"), 0);
    ASSERT_EQ(pending().size(), 1);
    EXPECT_EQ(pending()[0].state, JournalState::Approved);
    ASSERT_GE(StoreDb().execute("DROP TRIGGER refuse"), 0);
    notices.clear();
    EXPECT_EQ(recover(), 1);
    EXPECT_EQ(recover(), 0) << "written once";
    EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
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
    EXPECT_FALSE(r[0]["CARDNO"].toString().contains("01012345678")) << "kept masked";
    EXPECT_TRUE(pending().isEmpty());
}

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
    EXPECT_TRUE(pending().isEmpty()) << "shown: settled";
}

// The journal cannot take the "approved" line and the store refuses the row:
// the approval is never settled as not approved. The bill's save writes the
// row it holds; otherwise what the journal takes by the end of the dispatch
// the next start writes. A journal that took nothing leaves the next start
// reporting a charge to check.
TEST_F(JournalRouteTest, AnApprovalNeitherJournalNorStoreTookIsNeverSettledAsDeclined) {
    struct BreakingLink : paytest::FakeLink {
        std::function<void()> before;
        int authDesc(char* out, const CardRequestArgs& a) override {
            before();
            return FakeLink::authDesc(out, a);
        }
    } link;
    link.reply = paytest::Reply(367)
                     .put(18, "20261217101500")
                     .put(62, "0000")
                     .put(78, "87654321")
                     .put(106, "OK")
                     .bytes;
    const QString journal = ApprovalJournal::instance().path();
    const QString away = journal + ".away";
    link.before = [&] {
        ASSERT_TRUE(QFile::rename(journal, away));
        ASSERT_TRUE(QDir().mkdir(journal));
    };
    const auto mend = [&] {
        if (QDir().rmdir(journal)) QFile::rename(away, journal);
    };
    setLink(&link);
    struct Case {
        const char* name;
        bool mendedWhileShown;
        bool billSaved;
        int written;  // by the next start
        bool reported;
    } cases[] = {
        {"the journal mends while the notice is up", true, false, 1, false},
        {"the journal stays broken to the end", false, false, 0, true},
        {"the journal mends, the bill is saved", true, true, 1, false},
        {"the journal stays broken, the bill is saved", false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"W_VAN", "W_WHSALETOTAL", "W_WHSALE"})
            StoreDb().execute(QStringLiteral("DELETE FROM ") + t);
        ASSERT_GE(StoreDb().execute("ALTER TABLE W_VAN RENAME TO W_VAN_AWAY"), 0);
        notices.clear();
        setMsgBoxPresenter([&](const QString& t, int) {
            notices << t;
            if (c.mendedWhileShown) mend();
            return QStringLiteral("mrOK");
        });
        const CardState d = approve();
        mend();
        ASSERT_GE(StoreDb().execute("ALTER TABLE W_VAN_AWAY RENAME TO W_VAN"), 0);
        EXPECT_EQ(d.approvals.size(), 1) << "the bill takes the approval";
        ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
        EXPECT_TRUE(notices[0].startsWith("승인자료 저장중 오류"));
        EXPECT_TRUE(notices[0].contains("87654321"));
        EXPECT_TRUE(notices[0].contains("승인기록 파일에도")) << notices[0].toStdString();
        ASSERT_EQ(pending().size(), 1) << "never settled as not approved";
        if (c.billSaved) {
            ASSERT_TRUE(saveBill(d));
            EXPECT_EQ(count("W_VAN"), 1);
            EXPECT_EQ(rows("SELECT CREDIT FROM W_WHSALETOTAL").value(0)["CREDIT"].toInt(), 15000);
        }
        notices.clear();
        EXPECT_EQ(recover(), c.written);
        EXPECT_EQ(count("W_VAN"), c.billSaved ? 1 : c.written) << "written once";
        EXPECT_EQ(!notices.isEmpty() && notices[0].contains(kMaybeCharged), c.reported);
        EXPECT_TRUE(pending().isEmpty());
    }
    setLink(nullptr);
}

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
    ASSERT_EQ(StoreDb().execute("INSERT INTO W_CASHR (COMPNO, GMZNO, POSNO, BILLNO, MJDT, APPRNO, "
                                "SENDDT, SENDTM, POINT) VALUES ('1000', '1001', '01', "
                                "'Z012612150001', '20261215', '80000001', '20261215', '093000', "
                                "5000)"),
              1);
    saletest::AgreeingSaleHost host;
    const sale::TerminalKey terminal{CompCode, gmzno, PosNo};
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, SaleDate), 3);
    ASSERT_EQ(host.seen.size(), 1);
    for (const Row& r : table) {
        SCOPED_TRACE(r.passNo);
        EXPECT_EQ(host.seen[0].contains(r.passNo), r.reported);
    }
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
    ASSERT_TRUE(StoreDb().open(c)) << StoreDb().lastError().toStdString();
    host.seen.clear();
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, "20261218"), 1);
    ASSERT_EQ(host.seen.size(), 1);
    EXPECT_TRUE(host.seen[0].contains("70000004"));
    EXPECT_FALSE(host.seen[0].contains("70000001"));
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, "20261218"), 0);
    EXPECT_EQ(sale::ReportStrayApprovals(host, StoreDb(), terminal, "20261219"), 0);
    EXPECT_EQ(host.seen.size(), 1);
}

}  // namespace
