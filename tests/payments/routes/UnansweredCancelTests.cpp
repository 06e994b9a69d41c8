// A cancel whose request went out and whose answer never came, or came in a
// form no one can read, may have been made at the VAN: on every route, card
// and cash receipt alike, it stays open in the journal, the cashier is told it
// may have been made, and nothing is sent for that approval again until the
// cashier found the VAN has no record of it. The host's readable refusal
// is no such cancel: it is settled, and the next press sends.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <memory>

#include "RouteTestSupport.h"
#include "approval_link/Draskel.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/routes/CashLibRoute.h"
#include "payments/routes/FdikRoute.h"
#include "payments/routes/KiccSignPad.h"
#include "platform/KiccPadControl.h"
#include "tools/vanhost/VanHost.h"

namespace {

using namespace payments;
using namespace payments::routes;

enum class Channel { Card, Cash };

// A route as the table meets it: the VanGB (or CashVanGB) that selects it,
// the stand-in answering for it ("" for VanGB 5: the VAN host simulator) and
// the beginning of the capture lines that are its cancel requests.
struct Route {
    const char* name;
    Channel channel;
    int van;
    const char* env;
    const char* request;
};

const Route kKsnet{"KSNET card", Channel::Card, 1, "KSNET_ADSL_SCENARIO", "RequestApproval "};
const Route kKsnetCash{"KSNET cash", Channel::Cash, 1, "KSNET_ADSL_SCENARIO", "RequestApproval "};
const Route kFdik{"FDIK card", Channel::Card, 2, "FDIKPOS_SCENARIO", "FDIK_CreditCancel_Simple "};
const Route kFdikCash{"FDIK cash", Channel::Cash, 2, "FDIKPOS_SCENARIO", "FDIK_CashReceiptCancel "};
const Route kNice{"NICE card", Channel::Card, 3, "NICEPOS_SCENARIO", "Pos_Send "};
const Route kNiceCash{"NICE cash", Channel::Cash, 3, "NICEPOS_SCENARIO", "Pos_Send "};
const Route kNcvan{"NCVAN card", Channel::Card, 4, "NCPOS_SCENARIO", "DataProcess "};
const Route kNcvanCash{"NCVAN cash", Channel::Cash, 4, "NCPOS_SCENARIO", "DataProcess "};
const Route kTorvi{"VanGB 5 card", Channel::Card, 5, "", ""};
const Route kTorviCash{"VanGB 5 cash", Channel::Cash, 5, "", ""};
const Route kKis{"KIS card", Channel::Card, 6, "KISCATSSL_SCENARIO", "Kis_Approval "};
const Route kKisCash{"KIS cash", Channel::Cash, 6, "KISCATSSL_SCENARIO", "Kis_Approval "};
const Route kKftc{"KFTC card", Channel::Card, 7, "KFTCPOS_SCENARIO", "KFTC_POS_TRANS 243 "};
const Route kKftcCash{"KFTC cash", Channel::Cash, 7, "KFTCPOS_SCENARIO", "KFTC_POS_TRANS 230 "};
const Route kKicc{"KICC card", Channel::Card, 8, "KICC_PAD_SCENARIO", "54"};
const Route kKiccCash{"KICC cash", Channel::Cash, 8, "KICC_PAD_SCENARIO", "56"};
const Route kStar{"STAR card", Channel::Card, 9, "STARPOS_SCENARIO", "StarTran "};
const Route kStarCash{"STAR cash", Channel::Cash, 9, "STARPOS_SCENARIO", "StarTran "};
const Route kKcp{"KCP card", Channel::Card, 10, "KCPDLL_SCENARIO", "KCPDataProcPos "};
const Route kKcpCash{"KCP cash", Channel::Cash, 10, "KCPDLL_SCENARIO", "KCPDataProcPos "};
const Route kSmartro{"SMARTRO card", Channel::Card, 11, "SMARTRO_SCENARIO", "SMT_S_ConnSndRcv "};
const Route kSmartroCash{"SMARTRO cash", Channel::Cash, 11, "SMARTRO_SCENARIO",
                         "SMT_S_ConnSndRcv "};
const Route kKovan{"KOVAN card", Channel::Card, 12, "HPOSAPP_SCENARIO", "Kovan_Send2 "};
const Route kKovanCash{"KOVAN cash", Channel::Cash, 12, "HPOSAPP_SCENARIO", "Kovan_Send2 "};
const Route kCardTran{"CardTran card", Channel::Card, 13, "CARDTRAN_SCENARIO",
                      "CardCancelRequest "};
const Route kCsqCash{"CardTran cash", Channel::Cash, 14, "CARDTRAN_SCENARIO", "CardCancelRequest "};
const Route kCashLib{"CashLib cash", Channel::Cash, 15, "CASHLIB_SCENARIO", "CashApproval "};

struct Case {
    const Route* route;
    const char* failure;
    const char* scenario;   // the stand-in's (VanGB 5: the VAN host's first step)
    bool mayBeMade = true;  // false: the host's readable refusal
};

const char* const kGarbage = "reply=\\xFF\\xFE@@##garbage";

// Route x channel x (time-out, exchange error, empty reply, damaged reply),
// and the failure codes of the host that refuse nothing.
const Case kCases[] = {
    {&kKsnet, "time-out", "mode=timeout"},
    {&kKsnet, "exchange error", "mode=error"},
    {&kKsnet, "empty reply", "reply="},
    {&kKsnet, "damaged reply", "mode=garbage"},
    {&kKsnetCash, "time-out", "mode=timeout"},
    {&kKsnetCash, "exchange error", "mode=error"},
    {&kKsnetCash, "empty reply", "reply="},
    {&kKsnetCash, "damaged reply", "mode=garbage"},
    {&kFdik, "time-out", "mode=timeout"},
    {&kFdik, "exchange error", "result=-3"},
    {&kFdik, "empty reply", "mode=empty"},
    {&kFdik, "damaged reply", "mode=garbage"},
    {&kFdikCash, "time-out", "mode=timeout"},
    {&kFdikCash, "exchange error", "result=-3"},
    {&kFdikCash, "empty reply", "mode=empty"},
    {&kFdikCash, "damaged reply", "mode=garbage"},
    {&kNice, "time-out", "mode=timeout"},
    {&kNice, "exchange error", "result=0"},
    {&kNice, "empty reply", "reply="},
    {&kNice, "damaged reply", "mode=garbage"},
    {&kNice, "no answer from the card company (9999)", "mode=decline\ncode=9999"},
    {&kNice, "host code 6002", "mode=decline\ncode=6002"},
    {&kNiceCash, "time-out", "mode=timeout"},
    {&kNiceCash, "exchange error", "result=0"},
    {&kNiceCash, "empty reply", "reply="},
    {&kNiceCash, "damaged reply", "mode=garbage"},
    // DataProcess answers one failure (0) for every exchange that did not
    // end in a reply: the time-out and the broken exchange are that one.
    {&kNcvan, "time-out or exchange error", "mode=timeout"},
    {&kNcvan, "empty reply", "reply="},
    {&kNcvan, "damaged reply", kGarbage},
    {&kNcvanCash, "time-out or exchange error", "mode=timeout"},
    {&kNcvanCash, "empty reply", "reply="},
    {&kNcvanCash, "damaged reply", kGarbage},
    {&kTorvi, "time-out", "silent"},
    {&kTorvi, "exchange error", "approve close-after-reply"},
    {&kTorvi, "empty reply", "close"},
    {&kTorvi, "damaged reply", "nul-fill code=\\0\\0\\0\\0"},
    {&kTorviCash, "time-out", "silent"},
    {&kTorviCash, "exchange error", "approve close-after-reply"},
    {&kTorviCash, "empty reply", "close"},
    {&kTorviCash, "damaged reply", "nul-fill code=\\0\\0\\0\\0"},
    {&kKis, "time-out", "mode=timeout"},
    {&kKis, "exchange error", "mode=error"},
    {&kKis, "empty reply", "reply="},
    {&kKis, "damaged reply", "mode=garbage"},
    {&kKisCash, "time-out", "mode=timeout"},
    {&kKisCash, "exchange error", "mode=error"},
    {&kKisCash, "empty reply", "reply="},
    {&kKisCash, "damaged reply", "mode=garbage"},
    {&kKftc, "time-out", "result=1"},
    {&kKftc, "exchange error", "result=3"},
    {&kKftc, "empty reply", "reply="},
    {&kKftc, "damaged reply", "mode=garbage"},
    {&kKftcCash, "time-out", "result=1"},
    {&kKftcCash, "exchange error", "result=3"},
    {&kKftcCash, "empty reply", "reply="},
    {&kKftcCash, "damaged reply", "mode=garbage"},
    // The KICC control answers one failure (a result not above 0) for a
    // time-out and a broken exchange; each is given its own value here.
    {&kKicc, "time-out", "send=0"},
    {&kKicc, "exchange error", "send=-1"},
    {&kKicc, "empty reply", "mode=empty"},
    {&kKicc, "damaged reply", kGarbage},
    {&kKiccCash, "time-out", "send=0"},
    {&kKiccCash, "exchange error", "send=-1"},
    {&kKiccCash, "empty reply", "mode=empty"},
    {&kKiccCash, "damaged reply", kGarbage},
    {&kStar, "time-out (-23)", "result=-23"},
    {&kStar, "exchange error (-17)", "result=-17"},
    {&kStar, "reply error (-2)", "result=-2"},
    {&kStar, "empty reply", "reply="},
    {&kStar, "damaged reply", "mode=garbage"},
    {&kStarCash, "time-out (-23)", "result=-23"},
    {&kStarCash, "exchange error (-17)", "result=-17"},
    {&kStarCash, "empty reply", "reply="},
    {&kStarCash, "damaged reply", "mode=garbage"},
    // KCPDataProcPos answers "no exchange" (0, with its own text) for a
    // time-out and a broken exchange alike.
    {&kKcp, "time-out", "mode=error\nerror=TIMEOUT"},
    {&kKcp, "exchange error", "mode=error"},
    {&kKcp, "empty reply", "reply="},
    {&kKcp, "damaged reply", "mode=garbage"},
    {&kKcpCash, "time-out", "mode=error\nerror=TIMEOUT"},
    {&kKcpCash, "exchange error", "mode=error"},
    {&kKcpCash, "empty reply", "reply="},
    {&kKcpCash, "damaged reply", "mode=garbage"},
    {&kSmartro, "time-out", "result=-5"},
    {&kSmartro, "exchange error", "result=-4"},
    {&kSmartro, "empty reply", "reply="},
    {&kSmartro, "damaged reply", kGarbage},
    {&kSmartroCash, "time-out", "result=-5"},
    {&kSmartroCash, "exchange error", "result=-4"},
    {&kSmartroCash, "empty reply", "reply="},
    {&kSmartroCash, "damaged reply", kGarbage},
    {&kKovan, "time-out", "mode=timeout"},
    {&kKovan, "exchange error", "result=0"},
    {&kKovan, "empty reply", "reply="},
    {&kKovan, "damaged reply", "mode=garbage"},
    {&kKovanCash, "time-out", "mode=timeout"},
    {&kKovanCash, "exchange error", "result=0"},
    {&kKovanCash, "empty reply", "reply="},
    {&kKovanCash, "damaged reply", "mode=garbage"},
    // The CardTran library answers 0 for every exchange it could not
    // complete: the time-out and the broken exchange are that one.
    {&kCardTran, "time-out or exchange error", "mode=none"},
    {&kCardTran, "empty reply", "mode=nulls"},
    {&kCardTran, "damaged reply", "mode=garbage"},
    {&kCsqCash, "time-out or exchange error", "mode=none"},
    {&kCsqCash, "empty reply", "mode=nulls"},
    {&kCsqCash, "damaged reply", "mode=garbage"},
    {&kCashLib, "time-out", "result=2"},
    {&kCashLib, "exchange error", "result=1"},
    {&kCashLib, "reply broken off", "result=4"},
    {&kCashLib, "empty reply", "reply="},
    {&kCashLib, "damaged reply", kGarbage},
    // The host's refusal, read from its reply, is no cancel that may have
    // been made: settled, and the next press sends at once.
    {&kKsnet, "refused", "mode=decline", false},
    {&kKsnetCash, "refused", "mode=decline", false},
    {&kFdik, "refused", "mode=decline", false},
    {&kFdikCash, "refused", "mode=decline", false},
    {&kNice, "refused", "mode=decline", false},
    {&kNiceCash, "refused", "mode=decline", false},
    {&kNcvan, "refused", "mode=decline", false},
    {&kNcvanCash, "refused", "mode=decline", false},
    {&kTorvi, "refused", "decline=8001", false},
    {&kTorviCash, "refused", "decline=8001", false},
    {&kKis, "refused", "mode=decline", false},
    {&kKisCash, "refused", "mode=decline", false},
    {&kKftc, "refused", "mode=decline", false},
    {&kKftcCash, "refused", "mode=decline", false},
    {&kKicc, "refused", "mode=decline", false},
    {&kKiccCash, "refused", "mode=decline", false},
    {&kStar, "refused", "mode=decline", false},
    {&kStarCash, "refused", "mode=decline", false},
    {&kKcp, "refused", "mode=decline", false},
    {&kKcpCash, "refused", "mode=decline", false},
    {&kSmartro, "refused", "mode=decline", false},
    {&kSmartroCash, "refused", "mode=decline", false},
    {&kKovan, "refused", "mode=decline", false},
    {&kKovanCash, "refused", "mode=decline", false},
    {&kCardTran, "refused", "mode=decline", false},
    {&kCsqCash, "refused", "mode=decline", false},
    {&kCashLib, "refused", "code=51", false},
};

const QString kBill = QStringLiteral("Z012612170001");

class UnansweredCancelTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        RouteTerminal::SetUp();
        VanIP = QStringLiteral("10.1.2.3");
        VanPort = 9100;
        CashVanIP = QStringLiteral("10.1.2.4");
        CashVanPort = 9200;
        SignPadNO = 0;
        // The KICC control runs its one exchange at once, without its timers.
        setKiccPadFactory([] { return std::make_unique<qplatform::KiccPadStandIn>(); });
        setKiccPadRunner([](KiccPadSession& s) {
            s.FormShow();
            s.Timer1Timer();
            s.Timer2Timer();
            return s.modalResult;
        });
        ResetKiccPad();
        setFdikSlipPrinter([](const PrintLines&) {});
        ASSERT_TRUE(BindCashLib());
    }
    void TearDown() override {
        if (m_host) m_host->stop();
        ResetKiccPad();
        setKiccPadRunner({});
        setKiccPadFactory({});
        setFdikSlipPrinter({});
        RouteTerminal::TearDown();
    }

    // The route's first exchange fails as the case says; every later one is
    // answered and cancels.
    void fail(const Case& c) {
        if (*c.route->env) {
            clearCaptured(c.route->env);
            scenario(c.route->env, c.scenario);
            return;
        }
        if (m_host) m_host->stop();
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario(std::string(c.scenario) + "\napprove\n", steps, error))
            << error;
        m_host = std::make_unique<vanhost::VanHost>(steps);
        ASSERT_TRUE(m_host->start(0));
        SetServerA("127.0.0.1", m_host->port());
        SetTimeoutA(1);
    }
    void answer(const Route& r) {
        if (*r.env) scenario(r.env, "");
    }
    // The cancel requests the route has sent so far.
    int sent(const Route& r) const {
        if (!*r.env) return static_cast<int>(m_host->requests().size());
        int n = 0;
        for (const QString& line : captured(r.env))
            if (line.startsWith(QLatin1String(r.request))) ++n;
        return n;
    }

    // One press of the cancel; true when the VAN cancelled.
    bool cancel(const Route& r) {
        if (r.channel == Channel::Card) {
            VanGB = r.van;
            CancelState d;
            d.CardTrack = QStringLiteral("9410123456789012=2812").leftJustified(37, ' ');
            d.CancelAmount = QStringLiteral("000015000");
            d.CancelApprNo = QStringLiteral("12345678");
            d.CancelApprDate = QStringLiteral("20261217153045");
            d.CancelMonths = QStringLiteral("00");
            d.journalRef = ref();
            return CancelApproval(d) == 1;
        }
        CashVanGB = r.van;
        CashState d;
        d.Tag = 2;
        d.BillNo = kBill;
        d.CashSeq = 1;
        d.Edit1 = QStringLiteral("9410123456789012");
        d.idKind = 10;
        d.Edit2 = QStringLiteral("11,000");
        d.Edit3 = d.OrgApprNo = QStringLiteral("123456789");
        d.Edit4 = d.OrgApprDate = QStringLiteral("20261217");
        sale::CashReceipt receipt;
        receipt.apprGb = QStringLiteral("01");
        receipt.approvalNo = d.OrgApprNo;
        receipt.amount = 11000;
        receipt.seq = 1;
        receipt.iseq = 1;
        d.receipts = {receipt};
        d.selectedRow = 0;
        CashCancel(d);
        return d.modalResult == mrOk;
    }
    static QString ref() { return CancelRef(kBill, 1, 1); }
    static QString kindOf(const Route& r) {
        return r.channel == Channel::Card ? kCardCancelKind : kCashCancelKind;
    }

    std::unique_ptr<vanhost::VanHost> m_host;
};

TEST_F(UnansweredCancelTest, EveryRouteKeepsOpenTheCancelsThatMayHaveBeenMade) {
    ApprovalJournal& journal = ApprovalJournal::instance();
    for (const Case& c : kCases) {
        const Route& r = *c.route;
        SCOPED_TRACE(std::string(r.name) + ", " + c.failure);
        QFile::remove(journal.path());
        fail(c);
        notices.clear();
        ASSERT_FALSE(cancel(r));
        ASSERT_EQ(sent(r), 1) << notices.join('|').toStdString();
        JournalEntry e;
        if (!c.mayBeMade) {
            EXPECT_FALSE(PendingCancel(journal, kindOf(r), ref(), &e));
            EXPECT_FALSE(notices.join('|').contains("취소되었을 수 있습니다"))
                << notices.join('|').toStdString();
            answer(r);
            EXPECT_TRUE(cancel(r)) << notices.join('|').toStdString();
            EXPECT_EQ(sent(r), 2);
            continue;
        }
        // Kept open as unknown, and the cashier told it may have been made,
        // with the amount, the time and the masked card, in one notice.
        ASSERT_TRUE(PendingCancel(journal, kindOf(r), ref(), &e))
            << notices.join('|').toStdString();
        EXPECT_EQ(e.state, JournalState::Unknown);
        ASSERT_EQ(notices.size(), 1) << notices.join('|').toStdString();
        const QString amount = r.channel == Channel::Card ? "금액: 15,000원" : "금액: 11,000원";
        for (const QString& part :
             {QStringLiteral("취소되었을 수 있습니다"), amount, QStringLiteral("일시: 20"),
              QStringLiteral("카드: 94101234****9012")})
            EXPECT_TRUE(notices[0].contains(part)) << notices[0].toStdString();
        // Pressed again, even with the host answering now: nothing is sent.
        answer(r);
        EXPECT_FALSE(cancel(r));
        EXPECT_EQ(sent(r), 1);
        EXPECT_TRUE(notices.last().contains("취소되었을 수 있습니다"));
        // The cashier found no cancel in the VAN's record (the sale history
        // settles the entry so): now it is sent, once.
        journal.settled(e.id, QStringLiteral("checked: not cancelled"));
        EXPECT_TRUE(cancel(r)) << notices.join('|').toStdString();
        EXPECT_EQ(sent(r), 2);
    }
}

}  // namespace
