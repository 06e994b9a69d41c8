// A card payment on a demo-like terminal with the simulator answering at
// once: the card command, the dialog's flow, the Draskel exchange, the W_VAN
// row and the bill's payment row; beside it the same exchange alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "CardDialogOf.h"
#include "approval_link/Draskel.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/db/DbSchema.h"
#include "core/session/Globals.h"
#include "payments/CardApproval.h"
#include "sale/CardCommand.h"
#include "tests/support/AgreeingSaleHost.h"
#include "tools/vanhost/VanHost.h"

namespace {

// Times a complete card payment and, for comparison, the bare Draskel exchange, both against a
// simulator host running in this process. One Terminal, built on first use, fills the session
// globals, opens a store in a temporary folder and points the approval link at the simulator; both
// benchmarks share it. The payment runs the real command and dialog flow on a new bill in every
// iteration, so the gap between the two times is the cost of everything around the exchange.
struct Terminal {
    QTemporaryDir dir;
    std::unique_ptr<vanhost::VanHost> host;
    Terminal() {
        AppPath = dir.path() + "/";
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        SaleDate = QDate::currentDate().toString("yyyyMMdd");
        TermNO = "1234567890";
        VanGB = 5;
        MakeSiteFilters();
        DbConfig c;
        c.database = AppPath + "store.db";
        StoreDb().open(c);
        UpgradeSchema(StoreDb());
        // Answers each message box at once, so a question cannot stall the timing loop.
        setMsgBoxPresenter([](const QString&, int) { return QStringLiteral("mrOK"); });
        std::vector<vanhost::Step> steps;
        std::string error;
        vanhost::ParseScenario("approve\n", steps, error);
        host = std::make_unique<vanhost::VanHost>(steps);
        // Port 0 lets the system pick a free port, so port() can be asked only after the start.
        host->start(0);
        SetServerA("127.0.0.1", host->port());
    }
};

// Built at the first call, which comes after main has made the application object and before a
// timing loop starts.
Terminal& terminal() {
    static Terminal t;
    return t;
}

const char kTrack[] = "9410123456789012=2812101123456789012";

void BM_CardPayment(benchmark::State& state) {
    Terminal& t = terminal();
    saletest::AgreeingSaleHost host;
    int n = 0;
    for (auto _ : state) {
        sale::Bill bill;
        // Gives each iteration of a run its own bill: Z01BENCH000001, Z01BENCH000002 and so on.
        bill.BillNo = QString("Z01BENCH%1").arg(++n, 6, 10, QChar('0'));
        sale::BillLine item;
        item.name = "불고기";
        item.goodsKind = sale::kTaxable;
        item.amount = 10000;
        bill.appendRow(item);
        sale::BillSettings s;
        bill.RecalcTotals(s);
        // The same card pays every bill, and a repeated track would be dropped as a second read.
        payments::LastTrack.clear();
        const auto out = sale::CardCommand(
            bill, host, {s, false, false, SaleDate, {}},
            [](const QString& amount, const QString& billNo, int cardSeq,
               const sale::CardDialogLimits&) {
                payments::CardState d;
                d.BillNo = billNo;
                d.CardSeq = cardSeq;
                d.Edit2 = amount;
                d.Edit1 = kTrack;
                payments::CardRead(d, false);
                payments::ApproveButton(d);
                return paytest::cardDialogOf(d);
            },
            [](const sale::DiscountLine&) { return 1; });
        // The whole 10,000 must be on the card and the command must ask for the save; otherwise
        // the time measured would be that of a failed payment.
        if (bill.lCredit != 10000 || out.result.kind != sale::CommandResult::Save)
            state.SkipWithError("not approved");
    }
    (void)t;
}
BENCHMARK(BM_CardPayment)->Unit(benchmark::kMillisecond);

// Sends the same sale as the payment above: 9,091 plus 909 VAT is 10,000, with the track already
// padded to 37 characters.
void BM_ExchangeAlone(benchmark::State& state) {
    terminal();
    for (auto _ : state) {
        char reply[1025] = {};
        const int r =
            AuthDescRequestA(reply, "D7", "1234567890", "", "9410123456789012=2812101123456789012 ",
                             "S", "00", "000000009091", "0", "909", "", "", "0", "", "", "", 0);
        if (r != 0) state.SkipWithError("exchange failed");
    }
}
BENCHMARK(BM_ExchangeAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
