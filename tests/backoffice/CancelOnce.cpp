// A headless sale history for the crash and race tests: it cancels one past
// sale the way the cancel button does (start-up journal pass, claim, card
// and cash-receipt cancels through the real approval-link library, the
// sale part), with a cashier who answers every question with OK and swipes
// the sale's card.
//
//   sale_cancel_once HOME PORT BILLNO POSNO sqlite FILE [WORD...]
//   sale_cancel_once HOME PORT BILLNO POSNO postgres DBNAME [WORD...]
//
// (QUORIN_PG_* give the server's address and login; CANCEL_ONCE_TIMEOUT the
// library's time-out in seconds, 60 without it.) The words:
//   simple  the cashier has found the card cancelled in the VAN's record and
//           records it with "단순취소" instead of sending;
//   gate    once ready it prints "ready" and presses 취소 only when a line
//           comes on its input (so two terminals press it at one moment);
//   hold    each cancel dialog, once open, waits for a line on the input
//           before the card is swiped or the cancel pressed.
//
// Every notice and question is appended to HOME/notices.txt (and made
// durable) before the program goes on. Exit status: 0 when the sale was
// cancelled, 3 when it stopped, 4 refused, 5 failed, 2 on a set-up fault.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

#include "approval_link/Draskel.h"
#include "backoffice/SaleCancel.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "tests/support/DurableAppend.h"
#include "tests/support/PostgresConfig.h"

namespace {

const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");

// Waits for one line on the program's input.
void waitForLine() {
    std::string line;
    std::getline(std::cin, line);
}

class Host : public backoffice::CancelHost {
public:
    Host(QString file, bool simple, bool hold)
        : m_file(std::move(file)), m_simple(simple), m_hold(hold) {}
    bool hasRight(const QString&) override { return true; }
    void notice(const QString& text) override { appendDurably(m_file, text); }
    bool confirm(const QString& text) override {
        appendDurably(m_file, text);
        return true;
    }
    bool checkServer() override { return true; }
    // TfmCardRead: the card is swiped, then "승인취소".
    int cancelCard(const backoffice::Payment& card,
                   const payments::ClaimCheck& claimStands) override {
        if (m_simple) return 3;
        payments::CancelState st;
        backoffice::FillCardCancel(st, card, claimStands);
        if (m_hold) waitForLine();
        st.SwipeText = kTrack;
        useCardCancel = true;
        if (payments::CancelCardRead(st) != payments::CancelReadResult::ShowCancelButton) return 0;
        return payments::CancelApproval(st) > 0 ? 1 : 0;
    }
    // TfmCashRecp3 in cancel mode: the listed receipt, then its cancel button.
    bool cancelCashReceipt(const backoffice::Payment& receipt, const backoffice::CancelBill& bill,
                           const QString& saleBillNo,
                           const payments::ClaimCheck& claimStands) override {
        payments::CashState st;
        backoffice::FillCashCancel(st, receipt, bill, saleBillNo, claimStands);
        payments::CashFormShow(st);
        if (m_hold) waitForLine();
        payments::CashCancel(st);
        return st.modalResult == payments::mrOk;
    }
    QDateTime pcNow() override { return QDateTime::currentDateTime(); }

private:
    QString m_file;
    bool m_simple = false;
    bool m_hold = false;
};

int run(const QStringList& a) {
    AppPath = a[1] + QLatin1Char('/');
    CompCode = QStringLiteral("1000");
    gmzno = QStringLiteral("1001");
    PosNo = a[4];
    SaleDate = QStringLiteral("20250315");
    LoginID = QStringLiteral("1002");
    TermNO = QStringLiteral("1234567890");
    VanGB = 5;
    CashVanGB = 5;
    CashTermNO = TermNO;
    MakeSiteFilters();
    const QString notices = AppPath + QStringLiteral("notices.txt");
    setMsgBoxPresenter([notices](const QString& text, int) {
        appendDurably(notices, text);
        return QStringLiteral("mrOK");
    });
    DbConfig c;
    c.database = a[6];
    if (a[5] == QStringLiteral("postgres")) c = testPostgresConfig(a[6]);
    if (!StoreDb().open(c)) return 2;
    // Long enough for the test to kill the program inside the exchange.
    SetServerA("127.0.0.1", a[2].toInt());
    const int timeout = qEnvironmentVariableIntValue("CANCEL_ONCE_TIMEOUT");
    SetTimeoutA(timeout > 0 ? timeout : 60);
    const QStringList words = a.mid(7);
    Host host(notices, words.contains(QStringLiteral("simple")),
              words.contains(QStringLiteral("hold")));
    payments::RecoverApprovalJournal(payments::ApprovalJournal::instance(), StoreDb(),
                                     [&](const QString& t) { host.notice(t); });
    const backoffice::HistoryContext ctx = backoffice::CurrentHistoryContext();
    backoffice::SaleRow sale;
    QList<backoffice::SaleLine> lines;
    QList<backoffice::Payment> pays;
    QString error;
    if (!backoffice::LoadSale(StoreDb(), ctx, a[3], &sale, &error) ||
        !backoffice::LoadSaleDetail(StoreDb(), ctx, a[3], &lines, &pays, &error))
        return 2;
    if (words.contains(QStringLiteral("gate"))) {
        std::printf("ready\n");
        std::fflush(stdout);
        waitForLine();
    }
    switch (backoffice::RunSaleCancellation(StoreDb(), ctx, &sale, pays, host).stage) {
        case backoffice::CancelStage::Done:
            return 0;
        case backoffice::CancelStage::Stopped:
            return 3;
        case backoffice::CancelStage::Refused:
            return 4;
        case backoffice::CancelStage::Failed:
            break;
    }
    return 5;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 7) return run(a);
    std::fprintf(stderr,
                 "usage: sale_cancel_once HOME PORT BILLNO POSNO sqlite FILE|postgres DBNAME "
                 "[simple] [gate] [hold]\n");
    return 1;
}
