// The approval journal around the cash receipts of the routes whose client
// library answers in place: a receipt the VAN issued stays in the journal
// until W_CASHR has its row, so one the store refused is written at the next
// start; a refused request leaves nothing behind.
#include <gtest/gtest.h>

#include "RouteTestSupport.h"
#include "core/settings/TerminalSettings.h"
#include "payments/ApprovalJournal.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"

namespace {

using namespace payments;

// One row per route. Both tests loop over the whole table, so a route added here is put through
// the unsaved, the recorded and the refused case without further code.
struct Route {
    const char* name;
    int cashVanGB;
    std::string env;       // the client library stand-in's scenario variable
    std::string approval;  // the approval number the stand-in answers
    const char* sendComp;
};

// The approval numbers are 9 or 12 digits long, and each has to come back uncut in APPRNO, so a
// column or copy that held only 9 would show up on the NICE and KOVAN rows.
const Route kRoutes[] = {
    {"KSNET", 1, "KSNET_ADSL_SCENARIO", "123456789", "KS"},
    {"NICE", 3, "NICEPOS_SCENARIO", "123456789012", "NICE"},
    {"NCVAN/JTNET", 4, "NCPOS_SCENARIO", "234567891", "JTNET"},
    {"KIS", 6, "KISCATSSL_SCENARIO", "555666777", "KIS"},
    {"KOVAN", 12, "HPOSAPP_SCENARIO", "345678901234", "KOVAN"},
};

class CashJournalTest : public routetest::RouteTerminal {
protected:
    // A fatal failure in RouteTerminal::SetUp() returns from that function only. The check keeps
    // this one from going on to write settings on a terminal that was never set up.
    void SetUp() override {
        RouteTerminal::SetUp();
        if (HasFatalFailure()) return;
        CashTermNO = QStringLiteral("CASH000001");
        VanIP = QStringLiteral("10.1.2.3");
        VanPort = 9562;
        ASSERT_TRUE(WriteTerminalSetting("KisPosID", QStringLiteral("QUORINPOS00000000001")));
    }
    // Both selectors get the same number, so no route runs here with its card side on a different
    // VAN than its cash side.
    void use(const Route& r, const std::string& text) {
        VanGB = r.cashVanGB;
        CashVanGB = r.cashVanGB;
        scenario(r.env, text);
    }
    // Every pass issues under the same bill number, which is why the tests empty W_CASHR before
    // each route.
    CashState issue() {
        CashState d;
        d.BillNo = QStringLiteral("Z012612170001");
        d.Edit1 = QStringLiteral("01012345678");
        d.idKind = 13;
        d.Edit2 = QStringLiteral("11,000");
        CashIssue(d, false);
        return d;
    }
    QList<JournalEntry> pending() { return ApprovalJournal::instance().pending(); }
    // Returns how many receipts the recovery wrote and collects its messages in notices, so a
    // silent recovery can be told from one that complained.
    int recover() {
        return RecoverApprovalJournal(ApprovalJournal::instance(), StoreDb(),
                                      [this](const QString& t) { notices << t; });
    }
};

TEST_F(CashJournalTest, AnIssuedReceiptTheStoreRefusedIsWrittenAtTheNextStart) {
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.name);
        StoreDb().execute("DELETE FROM W_CASHR");
        notices.clear();
        use(r, "approval=" + r.approval);
        // The store refuses the row, as after a crash between the library's
        // answer and the insert.
        ASSERT_TRUE(StoreDb().execute("ALTER TABLE W_CASHR RENAME TO W_CASHR_AWAY") >= 0);
        // The library still answers with an approval while the table is away; only the insert that
        // follows can fail.
        const CashState d = issue();
        // The table has to be back before the count and before recover(), since both work on
        // W_CASHR by its real name.
        ASSERT_TRUE(StoreDb().execute("ALTER TABLE W_CASHR_AWAY RENAME TO W_CASHR") >= 0);
        ASSERT_EQ(count("W_CASHR"), 0);
        // The receipt stays in the dialog's state although its row was refused.
        EXPECT_EQ(d.receipts.size(), 1) << notices.join("|").toStdString();
        const QList<JournalEntry> kept = pending();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0].kind, "cash");
        EXPECT_EQ(kept[0].state, JournalState::Approved);
        EXPECT_EQ(kept[0].amount, 11000);
        notices.clear();
        // The first run finds the one approved entry and returns 1. Writing the row settles the
        // entry, so a second run finds nothing and cannot store the receipt twice.
        EXPECT_EQ(recover(), 1);
        EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
        EXPECT_EQ(recover(), 0) << "written once";
        const auto rows =
            this->rows("SELECT BILLNO, SENDCOMP, APPRNO, APPRGB, POINT, ISEQ, SEQ FROM W_CASHR");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["BILLNO"].toString(), "Z012612170001");
        EXPECT_EQ(rows[0]["SENDCOMP"].toString(), r.sendComp);
        EXPECT_EQ(rows[0]["APPRNO"].toString().toStdString(), r.approval);
        EXPECT_EQ(rows[0]["APPRGB"].toString(), "01");
        EXPECT_EQ(rows[0]["POINT"].toLongLong(), 11000);
        // The row recovered into the emptied table is the first of its bill, hence SEQ 1.
        EXPECT_EQ(rows[0]["SEQ"].toInt(), 1);
        EXPECT_TRUE(pending().isEmpty());
    }
}

TEST_F(CashJournalTest, RecordedOrRefusedReceiptsLeaveNothingPending) {
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.name);
        StoreDb().execute("DELETE FROM W_CASHR");
        use(r, "approval=" + r.approval);
        issue();
        EXPECT_EQ(count("W_CASHR"), 1) << notices.join("|").toStdString();
        EXPECT_TRUE(pending().isEmpty()) << "settled once W_CASHR has the row";
        use(r, "mode=decline\nmessage=REFUSED");
        const CashState refused = issue();
        EXPECT_NE(refused.modalResult, mrOk);
        // Still the one row of the issue before: the refusal added none and removed none.
        EXPECT_EQ(count("W_CASHR"), 1);
        EXPECT_TRUE(pending().isEmpty()) << "a refusal is settled";
    }
}

}  // namespace
