// Sale-screen paths a cashier waits on, on SQLite and (with QUORIN_PG_* set)
// on PostgreSQL: loading 20,000 goods, 100 certificates and 180 x 250 menus
// beside a bare SELECT of the same rows; storing a 30-line cash bill beside
// the same rows inserted by plain prepared statements in one transaction; a
// menu press to the updated totals. Every timed save stores a new bill and
// is checked to have done so.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

#include "core/db/Db.h"
#include "core/db/DbSchema.h"
#include "core/session/Globals.h"
#include "sale/Allocation.h"
#include "sale/ItemEntry.h"
#include "sale/MasterDataLoad.h"
#include "sale/SaleSave.h"
#include "tests/support/PostgresConfig.h"

using namespace sale;

namespace {

// The blanks at both ends let the clause be joined to a statement as it is. The keys must be the
// ones fill() writes, or the loads would find no rows.
const QString kSite = QStringLiteral(" WHERE COMPNO = '1000' AND GMZNO = '1001' ");
const QString kPos = QStringLiteral(" WHERE COMPNO = '1000' AND GMZNO = '1001' AND POSNO = '01' ");

// Answers yes to every question, drops notices and log lines and gives a fixed date, so that no
// dialog or outside check gets into the timed code.
class QuietHost : public SaleHost {
public:
    void notice(const QString&) override {}
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return true; }
    bool checkServer(bool) override { return true; }
    QString saleDate() override { return QStringLiteral("20250314"); }
    std::int64_t nextPSeq(const QString&) override { return 1; }
    void writeFixedLog(const QString&) override {}
};

// One filled database. dir holds the SQLite file; pgName stays empty for SQLite and otherwise
// names the database that main() drops at the end.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    QString pgName;
};

// Writes the goods, certificates, menu groups and menus, 20,000 + 100 + 180 + 45,000 = 65,280
// rows. They go into one transaction, because a commit for each row would make the setup far
// slower, above all on SQLite. After each exec the positional binding starts again at the first
// placeholder.
void fill(Db& db) {
    DbTransaction tx(db);
    QSqlQuery q(db.handle());
    q.prepare(
        "INSERT INTO W_HCSOURCE (COMPNO, GMZNO, SOURCECODE, SOURCENAME, SALEAMT, GUBUNCODE, VATGB, "
        "STOCKPOINT) "
        "VALUES ('1000', '1001', ?, ?, ?, '01', '과세', '1')");
    for (int i = 0; i < 20000; ++i) {
        // Zero-padded to six digits, from G000000 to G019999; the menu rows below build their
        // codes the same way to refer to these goods.
        q.addBindValue(QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("메뉴 %1").arg(i));
        // The remainder is taken first, so prices run from 1,000 to 5,900 in steps of 100 and then
        // start over.
        q.addBindValue(1000 + i % 50 * 100);
        q.exec();
    }
    q.prepare(
        "INSERT INTO W_GiftCode (COMPNO, GMZNO, GiftCode, Gubun, GiftName, Amount, RecvRate) "
        "VALUES ('1000', '1001', ?, '타사', '상품권', 10000, 100)");
    for (int i = 1; i <= 100; ++i) {
        q.addBindValue(i);
        q.exec();
    }
    q.prepare(
        "INSERT INTO W_hMenuGubun (COMPNO, GMZNO, POSNO, iSeq, GubunNm) VALUES ('1000', '1001', "
        "'01', ?, ?)");
    for (int g = 1; g <= 180; ++g) {
        q.addBindValue(g);
        q.addBindValue(QStringLiteral("그룹%1").arg(g));
        q.exec();
    }
    q.prepare(
        "INSERT INTO W_hMenu (COMPNO, GMZNO, POSNO, ISEQ, MENUNO, STOCKCODE, STOCKNAME) "
        "VALUES ('1000', '1001', '01', ?, ?, ?, '메뉴')");
    for (int g = 1; g <= 180; ++g)
        for (int m = 1; m <= 250; ++m) {
            q.addBindValue(g);
            q.addBindValue(m);
            // The remainder keeps the code within the 20,000 goods: group 1, menu 1 gives 251, so
            // G000251, and group 80, menu 1 gives 20,001, which wraps to G000001. Every menu thus
            // refers to an item that exists.
            q.addBindValue(
                QStringLiteral("G%1").arg((g * 250 + m) % 20000, 6, 10, QLatin1Char('0')));
            q.exec();
        }
    tx.commit();
}

// Gives the filled database for one backend. It is built on the first call and kept in a static
// slot, because the library calls a benchmark function several times and the 65,280 rows should be
// written once, outside the timed loop. Null means there is nothing to measure, and the callers
// then skip.
Store* store(bool postgres) {
    static Store* stores[2] = {nullptr, nullptr};
    // A reference to the slot, so the assignment below fills the cache itself.
    Store*& s = stores[postgres ? 1 : 0];

    if (s) return s;
    if (postgres && qEnvironmentVariable("QUORIN_PG_PORT").isEmpty()) return nullptr;
    s = new Store;
    s->db = std::make_unique<Db>(postgres ? QStringLiteral("bench-pg")
                                          : QStringLiteral("bench-sqlite"));
    DbConfig c;
    if (postgres) {
        // A database of its own, so the schema starts empty.
        c = testPostgresConfig(qEnvironmentVariable("QUORIN_PG_DB"));
        // A database has to be created from a connection to another one, so this first goes to the
        // configured database. The process id in the name keeps runs at the same time apart, and
        // the DROP clears what an earlier run with the same id may have left.
        Db admin(QStringLiteral("bench-admin"));
        if (!admin.open(c)) return nullptr;
        const QString name =
            QStringLiteral("sale_bench_%1").arg(QCoreApplication::applicationPid());
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        admin.execute(QStringLiteral("CREATE DATABASE ") + name);
        c.database = name;
        s->pgName = name;
    } else {
        c.database = s->dir.filePath(QStringLiteral("bench.db"));
    }
    if (!s->db->open(c)) return nullptr;
    // The tables must exist before fill() can insert into them.
    UpgradeSchema(*s->db);
    fill(*s->db);
    return s;
}

// The argument picks the backend, 0 for SQLite and 1 for PostgreSQL. One MasterData is loaded
// again and again, so a pass covers refilling it as well as the queries. The button lists are
// asked for inside the loop because the screen needs them before it can be shown.
void BM_OpenSaleScreen(benchmark::State& state) {
    Store* s = store(state.range(0) == 1);
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    MasterData md;
    for (auto _ : state) {
        LoadMasterData(*s->db, md, kSite, kPos);
        benchmark::DoNotOptimize(md.groupButtons());
        benchmark::DoNotOptimize(md.menuButtons(1));
    }
}

// The floor for the load above: the same tables read value by value, with no objects built from
// them. The difference between the two is what the loading code itself costs.
void BM_OpenSaleScreenBareSelect(benchmark::State& state) {
    Store* s = store(state.range(0) == 1);
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        // No WHERE is needed, since fill() writes rows for a single site and register.
        for (const char* sql :
             {"SELECT SOURCECODE, SOURCENAME, SaleAmt, VatGB, GubunCode, STOCKPOINT FROM "
              "W_HCSOURCE",
              "SELECT GiftCode, Gubun, GiftName, Amount, RecvRate, S_DATE, E_DATE FROM W_GiftCode",
              "SELECT MENUNO, STOCKCODE, STOCKNAME, ISEQ FROM W_hMenu",
              "SELECT ISEQ, GUBUNNM FROM W_hMenuGubun"}) {
            QSqlQuery q(s->db->handle());
            // Forward-only lets Qt drop rows already passed instead of caching the result, which
            // would add to the time of the bare read.
            q.setForwardOnly(true);
            q.exec(QString::fromUtf8(sql));
            // Asked once per query, because record() builds a description of all columns on each
            // call.
            const int columns = q.record().count();
            while (q.next())
                for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(q.value(c));
        }
    }
}

// Counts stored bills by the start of their number. The two save benchmarks use ZB and ZP, so
// neither counts the bills of the other in the shared database.
int storedBills(Db& db, const char* pattern) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE BILLNO LIKE :P"),
                {{QStringLiteral("P"), QString::fromLatin1(pattern)}})
        .toInt();
}

// A finished cash bill: 30 lines of 1,000 make 30,000, which lCash pays in full. The tax of 90 is
// 1,000 / 11 cut down. Totals and the split of the payment over the lines are worked out here,
// once, so that the timed loop holds only the storing.
Bill thirtyLines() {
    Bill b;
    b.clear(QStringLiteral("01"));
    b.billSeqHint = QStringLiteral("1");
    for (int i = 0; i < 30; ++i) {
        BillLine r;
        r.name = QStringLiteral("메뉴");
        r.code = QStringLiteral("G%1").arg(i);
        r.goodsKind = kTaxable;
        r.price = r.amount = 1000;
        r.qty = 1;
        r.vat = 90;
        b.appendRow(r);
    }
    b.lCash = 30000;
    b.RecalcTotals(BillSettings{});
    AllocatePayments(b, BillSettings{});
    return b;
}

void BM_SaveSale30Lines(benchmark::State& state) {
    Store* s = store(state.range(0) == 1);
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    QuietHost host;
    SaveContext ctx{"1000", "1001", "01", "20250314", "1001", kSite, "", 1, 0, 0, false, {}};
    Bill b = thirtyLines();
    int stage = 0;
    // Every timed save stores a bill of its own: the numbers go on across
    // the benchmark's calls.
    static int n = 0;
    // The database outlives a single call, so bills from earlier calls are already there and only
    // the increase can be checked.
    const int before = storedBills(*s->db, "ZB%");
    int saved = 0;
    for (auto _ : state) {
        // Only the number changes from pass to pass; the rest of the bill is stored as
        // thirtyLines() made it.
        b.BillNo = QStringLiteral("ZB%1").arg(++n);
        if (!StoreSale(b, *s->db, host, ctx, QStringLiteral("판매"), stage)) {
            state.SkipWithError("a save failed");
            // After SkipWithError the loop has to be left by hand; the library does not stop it.
            break;
        }
        ++saved;
    }
    // Catches a save that reports success but writes no header, or that lands on a bill already
    // there: in both cases the count grows by less than saved.
    if (storedBills(*s->db, "ZB%") != before + saved)
        state.SkipWithError("the saves did not store their bills");
}

// The floor for the save above: one header and 30 lines, with the values written out as constants
// and no rules applied.
void BM_SaveSale30LinesPlainInserts(benchmark::State& state) {
    Store* s = store(state.range(0) == 1);
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    // The same columns the save writes: 54 in the header, 34 per line.
    const QString header =
        "INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ, CLOSEDT, TOTALAMT, "
        "CASH, CREDIT, ADVAMT, "
        "GIFTAMT, POINTAMT, DIVAMT, SALEAMT, ACCEPTAMT, RECVAMT, SENDAMT, VATGB, VAT, SVCAMT, "
        "PANMEGB, GJGB, CUT, GAKSU, "
        "CHECKIN, CHECKOUT, CARDNO, REGNO, REGSEQ, POINTCARD, PREGNO, PREGSEQ, ADVCARD, AREGNO, "
        "AREGSEQ, GOREPAY, GREPAY, "
        "GREGSEQ, INPUTID, INPUTDT, ADDPOINT, GAKSUSEQ, IGIFT, OGIFT, ETC, CASHSEQ, SMAN, DTIME, "
        "ITIME, OTIME, DSEQ, ASEQ, "
        "DIVSEQ) VALUES (" +
        QStringList(54, QStringLiteral("?")).join(',') + ")";
    // The number of question marks must match both the column list and the values in lv, in the
    // same order; the header and hv are tied in the same way.
    const QString line =
        "INSERT INTO W_WHSALE (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ, ISEQ, CLOSEDT, PNTM, "
        "STOCKCODE, STOCKNAME, QTY, "
        "DANGA, AMOUNT, JRGB, DCGB, DCAMT, VATGB, VAT, PANMEGB, GJGB, JRAMT, JRUSEAMT, SMAN, "
        "OTIME, CASH, CREDIT, POINT, "
        "GIFTAMT, IGIFT, OGIFT, GGNO, UPID, BIGO) VALUES (" +
        QStringList(34, QStringLiteral("?")).join(',') + ")";
    // A counter of its own, static for the same reason as in the save above: the numbers must not
    // start over when the library calls again.
    static int n = 0;
    const int before = storedBills(*s->db, "ZP%");
    int saved = 0;
    for (auto _ : state) {
        const QString bill = QStringLiteral("ZP%1").arg(++n);
        // Opened inside the loop, so that beginning and committing count towards the time, as they
        // do in a real save.
        DbTransaction tx(*s->db);
        QSqlQuery h(s->db->handle());
        h.prepare(header);
        // The amounts agree with the lines: 30 x 1,000 = 30,000 and 30 x 90 = 2,700 tax.
        const QVariantList hv{"1000",
                              "1001",
                              bill,
                              "20250314",
                              "01",
                              1,
                              "20250314120000",
                              30000,
                              30000,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              30000,
                              30000,
                              0,
                              1,
                              2700,
                              0,
                              "판매",
                              "현금",
                              0,
                              1,
                              "120000",
                              "120000",
                              "",
                              "1",
                              0,
                              "",
                              "일반",
                              0,
                              "",
                              "",
                              0,
                              0,
                              0,
                              0,
                              "1001",
                              "20250314120000",
                              0.0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              "1001",
                              0,
                              "20250314120000",
                              "20250314120000",
                              0,
                              0,
                              0};
        for (const QVariant& v : hv) h.addBindValue(v);
        bool ok = h.exec();
        QSqlQuery q(s->db->handle());
        // Prepared once per bill and run 30 times.
        q.prepare(line);
        for (int i = 1; i <= 30; ++i) {
            const QVariantList lv{"1000",
                                  "1001",
                                  bill,
                                  "20250314",
                                  "01",
                                  1,
                                  i,
                                  "20250314120000",
                                  "20250314120000",
                                  "G1",
                                  "메뉴",
                                  1.0,
                                  1000.0,
                                  1000.0,
                                  "",
                                  "0",
                                  0.0,
                                  "과세",
                                  90.0,
                                  "판매",
                                  "현금",
                                  0.0,
                                  0.0,
                                  "1001",
                                  "20250314120000",
                                  1000.0,
                                  0.0,
                                  0.0,
                                  0.0,
                                  0.0,
                                  0.0,
                                  "",
                                  "1001",
                                  ""};
            for (const QVariant& v : lv) q.addBindValue(v);
            // exec stands first, so that a line is still sent after an earlier one has failed; the
            // other way round the && would skip it.
            ok = q.exec() && ok;
        }
        // The commit is reached only when the header and all lines went in.
        if (!ok || !tx.commit()) {
            state.SkipWithError("an insert failed");
            break;
        }
        ++saved;
    }
    if (storedBills(*s->db, "ZP%") != before + saved)
        state.SkipWithError("the inserts did not store their bills");
}

// Needs no database: the goods are put straight into memory, and a pass is one menu press with the
// new totals. That is why it takes no backend argument.
void BM_MenuPressToTotals(benchmark::State& state) {
    MasterData md;
    for (int i = 0; i < 20000; ++i)
        md.addStock({QStringLiteral("G%1").arg(i),
                     QStringLiteral("메뉴"),
                     1000,
                     QStringLiteral("과세"),
                     0,
                     {},
                     {}});
    // Called once, after all goods are added, so the presses below pay nothing for it.
    md.buildIndex();
    QuietHost host;
    QString saleDate;
    EntryContext ctx;
    ctx.posNo = QStringLiteral("01");
    // The context holds a pointer, so saleDate has to live as long as the loop.
    ctx.saleDate = &saleDate;
    ctx.timeHHNNSS = QStringLiteral("120000");
    Bill b;
    b.clear(QStringLiteral("01"));
    for (auto _ : state) {
        // Starting afresh at 30 rows keeps the bill at a realistic length. Otherwise the totals
        // could run over an ever longer bill and the time would depend on the number of passes.
        if (b.rows.size() >= 30) b.clear(QStringLiteral("01"));
        // The last item added, so a search that walked the goods in order would show its full cost
        // here.
        b.EntryCode = QStringLiteral("G19999");
        EnterItem(b, md, host, ctx, true);
    }
}

}  // namespace

// Arg 0 runs on SQLite and Arg 1 on PostgreSQL; the latter reports "no database" when
// QUORIN_PG_PORT is not set.
BENCHMARK(BM_OpenSaleScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSaleScreenBareSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSale30Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSale30LinesPlainInserts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuPressToTotals)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Comes first because Qt loads its database drivers as plugins, which needs an application
    // object.
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Paths are made by appending to AppPath, so it has to end in a slash.
    AppPath = home.path() + QLatin1Char('/');  // the save's log lines stay out of the way
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Hands back the cached PostgreSQL store, or null without QUORIN_PG_PORT, so a run on SQLite
    // alone skips the clean-up.
    if (Store* pg = store(true)) {
        const QString name = pg->pgName;
        // PostgreSQL refuses to drop a database that still has connections, so the benchmark's own
        // goes first.
        pg->db->close();
        DbConfig c = pg->db->config();
        // A connection cannot drop the database it is in, so this one goes back to the configured
        // database.
        c.database = qEnvironmentVariable("QUORIN_PG_DB");
        Db admin(QStringLiteral("bench-admin-drop"));
        if (admin.open(c)) admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
    }
    return 0;
}
