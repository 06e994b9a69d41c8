// A headless till for the crash tests: it approves cards through the real
// approval-link library and stores bills in a SQLite store, one after the
// other, the way the sale screen does (restore, card, save), until killed.
//
//   approval_loop run HOME PORT BILLS   (BILLS 0: until killed)
//   approval_loop hold-lock DBFILE MS READYFILE
//
// Every notice the cashier would see is appended to HOME/notices.txt (and
// made durable) before the program goes on.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

#include "CardDialogOf.h"
#include "approval_link/Draskel.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/db/DbSchema.h"
#include "core/session/Globals.h"
#include "payments/CardApproval.h"
#include "payments/JournalRecovery.h"
#include "sale/Allocation.h"
#include "sale/BillNumber.h"
#include "sale/CardCommand.h"
#include "sale/Contexts.h"
#include "sale/RestoreApprovals.h"
#include "sale/SaleSave.h"
#include "tests/support/DurableAppend.h"
#include "tests/support/PostgresConfig.h"

namespace {

const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
// Each bill its own amount, so a request the cashier is told about can be
// told apart from every other.
std::int64_t itemPrice() {
    return 10000 + QRandomGenerator::global()->bounded(900000);
}

class Host : public sale::SaleHost {
public:
    explicit Host(QString noticeFile) : m_file(std::move(noticeFile)) {}
    void notice(const QString& t) override { appendDurably(m_file, t); }
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return true; }
    bool checkServer(bool) override { return true; }
    QString saleDate() override { return SaleDate; }
    std::int64_t nextPSeq(const QString&) override { return NextPSeq(); }
    void writeFixedLog(const QString&) override {}

private:
    QString m_file;
};

sale::BillLine item(std::int64_t amount) {
    sale::BillLine r;
    r.name = QStringLiteral("불고기");
    r.code = QStringLiteral("A001");
    r.goodsKind = sale::kTaxable;
    sale::setLineFigures(r, amount, 1);
    return r;
}

// The card dialog, headless: read the card, approve.
sale::CardDialogResult cardDialog(const QString& amount, const QString& billNo, int cardSeq,
                                  const sale::CardDialogLimits&) {
    payments::CardState d;
    d.BillNo = billNo;
    d.CardSeq = cardSeq;
    d.Edit1 = kTrack;
    d.Edit2 = amount;
    payments::LastTrack.clear();
    payments::CardRead(d, false);
    payments::ApproveButton(d);
    return paytest::cardDialogOf(d);
}

// One bill: what the restore brings back is paid for; otherwise a card pays it.
bool oneBill(Host& host) {
    sale::Bill bill;
    bill.clear(PosNo);
    if (!sale::newBill(bill, host, PosNo, SaleDate)) return false;
    const sale::BillSettings s;
    if (!sale::RestorePendingApprovals(bill, host, StoreDb(), SiteWhere, s)) return false;
    const std::int64_t restored = bill.lCredit;
    bill.appendRow(item(restored > 0 ? restored : itemPrice()));
    bill.RecalcTotals(s);
    if (restored == 0) {
        sale::CardContext card;
        card.bill = s;
        card.saleDate = SaleDate;
        const sale::CardCommandOutcome out = sale::CardCommand(
            bill, host, card, &cardDialog, [](const sale::DiscountLine&) { return 0; });
        if (!out.booked) return false;
    }
    sale::AllocatePayments(bill, s);
    int stage = 0;
    return sale::StoreSale(bill, StoreDb(), host, sale::currentSaveContext(false),
                           QStringLiteral("판매"), stage);
}

// The store: a SQLite file in home, or the PostgreSQL database named when the
// engine is "postgres" (the server of QUORIN_PG_*).
int run(const QString& home, int port, int bills, const QString& engine, const QString& database) {
    AppPath = home + QLatin1Char('/');
    CompCode = QStringLiteral("1000");
    gmzno = QStringLiteral("1001");
    PosNo = QStringLiteral("01");
    // Today: the card approval reads the day from the store's clock (this
    // machine's, the store being a SQLite file or a server on this machine),
    // and a bill begun under another day would change its day halfway.
    SaleDate = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    LoginID = QStringLiteral("1001");
    TermNO = QStringLiteral("1234567890");
    CashTermNO = TermNO;
    VanGB = 5;
    MakeSiteFilters();
    const QString notices = AppPath + QStringLiteral("notices.txt");
    setMsgBoxPresenter([notices](const QString& text, int) {
        appendDurably(notices, text);
        return QStringLiteral("mrOK");
    });
    DbConfig c;
    c.database = home + QStringLiteral("/store.db");
    if (engine == QStringLiteral("postgres")) c = testPostgresConfig(database);
    if (!StoreDb().open(c)) return 2;
    QString error;
    if (!UpgradeSchema(StoreDb(), &error)) return 2;
    SetServerA("127.0.0.1", port);
    SetTimeoutA(2);
    Host host(notices);
    payments::RecoverApprovalJournal(payments::ApprovalJournal::instance(), StoreDb(),
                                     [&](const QString& t) { host.notice(t); });
    // Past its start: the kill probe times some of its kills from here, so a
    // slow start on a busy machine still leaves it approvals to interrupt.
    QFile(AppPath + QStringLiteral("ready")).open(QIODevice::WriteOnly);
    for (int n = 0; bills == 0 || n < bills; ++n)
        if (!oneBill(host)) QThread::msleep(20);
    return 0;
}

// Holds the write lock of a SQLite file for ms milliseconds.
int holdLock(const QString& file, int ms, const QString& ready) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
    db.setDatabaseName(file);
    if (!db.open()) return 2;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return 3;
    QFile(ready).open(QIODevice::WriteOnly);
    QThread::msleep(static_cast<unsigned long>(ms));
    q.exec(QStringLiteral("COMMIT"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if ((a.size() == 5 || a.size() == 7) && a[1] == QStringLiteral("run"))
        return run(a[2], a[3].toInt(), a[4].toInt(), a.value(5), a.value(6));
    if (a.size() == 5 && a[1] == QStringLiteral("hold-lock"))
        return holdLock(a[2], a[3].toInt(), a[4]);
    std::fprintf(
        stderr,
        "usage: approval_loop run HOME PORT BILLS [postgres DATABASE] | hold-lock DB MS READY\n");
    return 1;
}
