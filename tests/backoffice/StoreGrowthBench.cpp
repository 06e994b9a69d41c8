// How the paths a store uses every day grow with its history, on SQLite
// and (with QUORIN_PG_* set) on PostgreSQL: a store of 300 bills a day (60%
// by card, cash receipts, certificates) is grown from 10^3 bills to 10^5,
// and on to 10^6 when that growth takes under a minute; at each size every
// path is timed beside its bare SQL (the same statements run through a
// plain query, every column read), and the figures are printed as ratios.
// The member list and its export are timed at 10^3 and 10^5 members, the
// list beside its bare SELECT, the export beside its floor (the bare SELECT
// with the same cells written straight through libxlsxwriter), and the
// memory a list holds beside what its values take; the argument "members"
// times these alone. Reports only; never fails on a time, but says
// when a timed run did not read every member or write its file.
#include <unistd.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "backoffice/CloseSale.h"
#include "backoffice/MemberExport.h"
#include "backoffice/MemberSearch.h"
#include "backoffice/SaleHistory.h"
#include "core/StoreConnection.h"
#include "core/db/Db.h"
#include "core/db/DbSchema.h"
#include "core/session/Globals.h"
#include "sale/RestoreApprovals.h"
#include "tests/support/PostgresConfig.h"

using namespace backoffice;

namespace {

constexpr int kBillsPerDay = 300;
const QString kSiteWhere = QStringLiteral(" WHERE COMPNO = '1000' AND GMZNO = '1001' ");
const QString kSiteAnd = QStringLiteral(" AND COMPNO = '1000' AND GMZNO = '1001' ");

struct Statement {
    QString sql;
    QVariantMap params;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double elapsedMs(const std::function<void()>& once) {
    QElapsedTimer t;
    t.start();
    once();
    return double(t.nsecsElapsed()) / 1e6;
}

// A statement run as a plain query: forward only, prepared and bound.
bool execPlain(QSqlQuery& q, const QString& sql, const QVariantMap& params) {
    q.setForwardOnly(true);
    q.prepare(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    return q.exec();
}

// The statements as a plain query runs them: prepared, bound, every column
// of every row read by place.
void runBare(Db& db, const QList<Statement>& statements) {
    for (const Statement& s : statements) {
        QSqlQuery q(db.handle());
        if (!execPlain(q, s.sql, s.params))
            std::fprintf(stderr, "bare: %s\n", qPrintable(q.lastError().text()));
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c) (void)q.value(c);
    }
}

class Store {
public:
    explicit Store(bool postgres) : m_postgres(postgres) {}
    ~Store() {
        m_db.reset();
        if (!m_pgName.isEmpty()) {
            Db admin(QStringLiteral("growth-admin-drop"));
            if (admin.open(m_admin)) admin.execute(QStringLiteral("DROP DATABASE ") + m_pgName);
        }
    }

    bool open() {
        DbConfig c;
        if (m_postgres) {
            c = testPostgresConfig(
                qEnvironmentVariable("QUORIN_PG_DB", QStringLiteral("postgres")));
            m_admin = c;
            Db admin(QStringLiteral("growth-admin"));
            if (!admin.open(c)) return false;
            m_pgName = QStringLiteral("growth_bench_%1").arg(QCoreApplication::applicationPid());
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName);
            if (admin.execute(QStringLiteral("CREATE DATABASE ") + m_pgName) < 0) return false;
            c.database = m_pgName;
        } else {
            c.database = m_dir.filePath(QStringLiteral("growth.db"));
        }
        m_db = std::make_unique<Db>(m_postgres ? QStringLiteral("growth-pg")
                                               : QStringLiteral("growth-sqlite"));
        QString error;
        if (!m_db->open(c) || !UpgradeSchema(*m_db, &error)) {
            std::fprintf(stderr, "store: %s %s\n", qPrintable(m_db->lastError()),
                         qPrintable(error));
            return false;
        }
        return fillCounters();
    }

    Db& db() { return *m_db; }
    const char* engine() const { return m_postgres ? "PostgreSQL" : "SQLite"; }
    int bills() const { return m_days * kBillsPerDay; }
    int days() const { return m_days; }
    // Day n (from 0) as YYYYMMDD.
    static QString day(int n) {
        return QDate(2016, 1, 1).addDays(n).toString(QStringLiteral("yyyyMMdd"));
    }

    // Grows the store to at least bills bills, whole days at a time.
    bool growTo(int bills) {
        const int days = (bills + kBillsPerDay - 1) / kBillsPerDay;
        if (days <= m_days) return true;
        // A growth of 900,000 bills runs longer than the statement time-out
        // the store connection keeps on PostgreSQL.
        DbLongRead unbounded(*m_db);
        DbTransaction tx(*m_db);
        const QVariantMap range{{QStringLiteral("FROM"), m_days}, {QStringLiteral("TO"), days}};
        const QString grown = QStringLiteral(
            " FROM BENCH_DAYS d CROSS JOIN BENCH_SEQ s WHERE d.N >= :FROM AND d.N < "
            ":TO ");
        const QString billNo = QStringLiteral("'Z01' || d.YMD6 || s.S4");
        const QString statements[] = {
            QStringLiteral(
                "INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ, CLOSEDT, "
                "CHECKIN, CHECKOUT, TOTALAMT, CASH, CREDIT, GIFTAMT, ACCEPTAMT, RECVAMT, PANMEGB, "
                "GJGB, REGNO, SMAN, INPUTID, INPUTDT, IGIFT, OGIFT, VATGB) SELECT '1000', "
                "'1001', ") +
                billNo +
                QStringLiteral(
                    ", d.MJDT, '01', s.N, d.MJDT || '120000', '115000', '120000', 30000, CASE WHEN "
                    "s.N % 5 < 3 THEN 0 ELSE 30000 END, CASE WHEN s.N % 5 < 3 THEN 30000 ELSE 0 "
                    "END, CASE WHEN s.N % 20 = 4 THEN 10000 ELSE 0 END, 30000, 30000, '판매', "
                    "CASE WHEN s.N % 5 < 3 THEN '카드' ELSE '현금' END, '0', '1001', '1001', "
                    "d.MJDT || '120000', 0, CASE WHEN s.N % 20 = 4 THEN 10000 ELSE 0 END, 1") +
                grown,
            QStringLiteral(
                "INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT, ISEQ, SEQ, TRS, PASSNO, "
                "TRKDATA, SALEDATE, TOTAMOUNT, CANGB) SELECT '1000', '1001', ") +
                billNo +
                QStringLiteral(", '01', d.MJDT, 1, 1, 'CB', d.D5 || s.S3, '9410' || d.D5 || s.S3 "
                               "|| '1234=2912', d.MJDT || '115900', 30000, '0'") +
                grown + QStringLiteral(" AND s.N % 5 < 3"),
            QStringLiteral(
                "INSERT INTO W_CASHR (COMPNO, GMZNO, POSNO, BILLNO, MJDT, ISEQ, SEQ, APPRNO, "
                "APPRGB, SENDDT, SENDTM, POINT, CANGB) SELECT '1000', '1001', '01', ") +
                billNo +
                QStringLiteral(", d.MJDT, 1, 1, '8' || d.D5 || s.S3, '01', d.MJDT, '115900', "
                               "30000, '0'") +
                grown + QStringLiteral(" AND s.N % 10 = 3"),
            QStringLiteral("INSERT INTO W_GIFT (COMPNO, GMZNO, BILLNO, MJDT, POSNO, SEQ, ISEQ, "
                           "GUBUN, GCODE, GNAME, QTY, AMOUNT, SMAN) SELECT '1000', '1001', ") +
                billNo +
                QStringLiteral(", d.MJDT, '01', 1, 1, '1', '1', '상품권', 1, 10000, '1001'") +
                grown + QStringLiteral(" AND s.N % 20 = 4"),
        };
        for (const QString& sql : statements)
            if (m_db->execute(sql, range) < 0) {
                std::fprintf(stderr, "grow: %s\n", qPrintable(m_db->lastError()));
                return false;
            }
        // The terminal closes every day it sells.
        if (m_db->execute(QStringLiteral("INSERT INTO W_CloseSale (COMPNO, GMZNO, MJDT, POSNO, "
                                         "iSeq) SELECT '1000', '1001', d.MJDT, '01', 1 FROM "
                                         "BENCH_DAYS d WHERE d.N >= :FROM AND d.N < :TO"),
                          range) < 0) {
            std::fprintf(stderr, "grow: %s\n", qPrintable(m_db->lastError()));
            return false;
        }
        if (!tx.commit()) return false;
        m_days = days;
        // The planner's figures follow the growth, as the engine's own
        // maintenance would keep them.
        m_db->execute(m_postgres ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
        return true;
    }

    bool membersTo(int members) {
        if (members <= m_members) return true;
        DbTransaction tx(*m_db);
        QSqlQuery q(m_db->handle());
        q.prepare(QStringLiteral(
            "INSERT INTO W_GG (COMPNO, GMZNO, GGNO, CARDNO, GGNAME, BIRTHDAY, TEL, HPHONE, EMAIL, "
            "ADDR1, ADDR2, VISITCNT, SALEPRICE, GAYONGPT, NUJUKPT, REGDT, LASTDT, GUBUN) VALUES "
            "('1000', '1001', ?, ?, ?, '19800314', '02-555-1234', '010-5555-1234', "
            "'member@example.com', '서울시 중구', '세종대로 1', 12, 360000, 1200, 3600, "
            "'20200101', '20251201', '일반')"));
        for (int i = m_members; i < members; ++i) {
            const QString no = QStringLiteral("%1").arg(i + 1, 16, 10, QLatin1Char('0'));
            q.addBindValue(no);
            q.addBindValue(no);
            q.addBindValue(QStringLiteral("회원%1").arg(i + 1));
            if (!q.exec()) {
                std::fprintf(stderr, "members: %s\n", qPrintable(q.lastError().text()));
                return false;
            }
        }
        m_members = members;
        return tx.commit();
    }

private:
    // The days and the bills of a day as text, so the growth is one
    // statement per table on both engines.
    bool fillCounters() {
        for (const char* sql : {"CREATE TABLE BENCH_DAYS (N INTEGER, MJDT VARCHAR(8), YMD6 "
                                "VARCHAR(6), D5 VARCHAR(5))",
                                "CREATE TABLE BENCH_SEQ (N INTEGER, S4 VARCHAR(4), S3 VARCHAR(3))"})
            if (m_db->execute(QString::fromLatin1(sql)) < 0) return false;
        DbTransaction tx(*m_db);
        for (int n = 0; n < 4000; ++n)
            m_db->execute(
                QStringLiteral("INSERT INTO BENCH_DAYS VALUES (:N, :M, :Y, :D)"),
                {{QStringLiteral("N"), n},
                 {QStringLiteral("M"), day(n)},
                 {QStringLiteral("Y"), day(n).mid(2)},
                 {QStringLiteral("D"), QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'))}});
        for (int s = 1; s <= kBillsPerDay; ++s)
            m_db->execute(
                QStringLiteral("INSERT INTO BENCH_SEQ VALUES (:N, :S4, :S3)"),
                {{QStringLiteral("N"), s},
                 {QStringLiteral("S4"), QStringLiteral("%1").arg(s, 4, 10, QLatin1Char('0'))},
                 {QStringLiteral("S3"), QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0'))}});
        return tx.commit();
    }

    bool m_postgres;
    QTemporaryDir m_dir;
    std::unique_ptr<Db> m_db;
    DbConfig m_admin;
    QString m_pgName;
    int m_days = 0;
    int m_members = 0;
};

struct Figures {
    double path = 0;
    double bare = 0;
};

// One daily path: the routine as the program runs it, and the statements it
// sends, run bare.
struct Path {
    const char* name;
    std::function<void(Store&)> prepare;  // before each run, untimed
    std::function<void(Store&)> run;
};

// Each run times the path and then its bare SQL, so a busy moment of the
// machine weighs on both alike; the preparation is not timed.
Figures measure(Store& store, const Path& path, int runs) {
    Db& db = store.db();
    QList<Statement> statements;
    if (path.prepare) path.prepare(store);
    db.setStatementTrace([&](const QString& sql, const QVariantMap& p) {
        statements.append({sql, p});
    });
    path.run(store);  // also warms the caches
    db.setStatementTrace({});
    std::vector<double> paths, bare;
    for (int i = 0; i < runs; ++i) {
        if (path.prepare) path.prepare(store);
        paths.push_back(elapsedMs([&] { path.run(store); }));
        if (path.prepare) path.prepare(store);
        bare.push_back(elapsedMs([&] { runBare(db, statements); }));
    }
    return {median(paths), median(bare)};
}

HistoryContext history(const Store& store) {
    HistoryContext c;
    c.siteWhere = kSiteWhere;
    c.siteAnd = kSiteAnd;
    c.compCode = "1000";
    c.gmzno = "1001";
    c.posNo = "01";
    c.saleDate = Store::day(store.days() - 1);
    c.loginId = "1001";
    return c;
}

struct QuietHost : sale::SaleHost {
    void notice(const QString&) override {}
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return true; }
    bool checkServer(bool) override { return true; }
    QString saleDate() override { return {}; }
    std::int64_t nextPSeq(const QString&) override { return 1; }
    void writeFixedLog(const QString&) override {}
};

// "Today" is the last day grown; the bills looked up by card and approval
// number are of the store's first week, the oldest history.
QList<Path> dailyPaths() {
    static QuietHost host;
    const auto search = [](SearchMode mode, bool byDate) {
        return [mode, byDate](Store& s) {
            SearchCriteria c;
            c.mode = mode;
            c.value = mode == SearchMode::Card ? QStringLiteral("9410000020151234")
                                               : QStringLiteral("00002015");
            if (byDate) c.date = Store::day(s.days() - 1);
            QList<SaleRow> rows;
            QString error;
            if (!SearchSales(s.db(), history(s), c, &rows, &error) ||
                rows.size() != (byDate ? kBillsPerDay : 1))
                std::fprintf(stderr, "history: %lld rows %s\n", qlonglong(rows.size()),
                             qPrintable(error));
        };
    };
    // Every bill of the store was saved: no approval is told.
    const auto strayCheck = [](Store& s) {
        if (sale::ReportStrayApprovals(host, s.db(), {"1000", "1001", "01"},
                                       Store::day(s.days())) != 0)
            std::fprintf(stderr, "earlier approvals: %s\n", qPrintable(s.db().lastError()));
    };
    return {
        {"sale screen open: earlier approvals",
         // Yesterday was checked; the opening of the next day reads the one
         // day since.
         [](Store& s) {
             s.db().execute(QStringLiteral("DELETE FROM W_APPRCHECK"));
             s.db().execute(
                 QStringLiteral("INSERT INTO W_APPRCHECK VALUES ('1000', '1001', '01', :D)"),
                 {{QStringLiteral("D"), Store::day(s.days() - 1)}});
         },
         strayCheck},
        {"sale screen open: first check",
         // Never checked (the first opening after the upgrade): the look
         // goes back to the day the terminal closed last, yesterday.
         [](Store& s) { s.db().execute(QStringLiteral("DELETE FROM W_APPRCHECK")); }, strayCheck},
        {"next bill number", nullptr,
         [](Store& s) {
             if (NextPSeqOf(s.db(), kSiteAnd, "01", Store::day(s.days() - 1)) != kBillsPerDay + 1)
                 std::fprintf(stderr, "next bill number is wrong\n");
         }},
        {"history by card number", nullptr, search(SearchMode::Card, false)},
        {"history by approval number", nullptr, search(SearchMode::Approval, false)},
        {"history by date", nullptr, search(SearchMode::Date, true)},
        {"day-closing figures", nullptr,
         [](Store& s) {
             const CloseContext ctx{kSiteAnd, kSiteWhere + " AND POSNO = '01' ", "1000", "1001",
                                    "01",     Store::day(s.days() - 1),          "1001", "관리자"};
             CloseTotals t;
             QString error;
             if (!ComputeCloseTotals(s.db(), ctx, &t, &error) || t.cashCnt == 0)
                 std::fprintf(stderr, "closing: %s\n", qPrintable(error));
         }},
    };
}

void printRow(const char* engine, const char* path, const char* small, const char* large,
              const Figures& a, const Figures& b) {
    std::printf(
        "%-10s  %-36s  %6s %9.3f ms (bare %8.3f, x%5.2f)  %6s %9.3f ms (bare %8.3f, "
        "x%5.2f)  growth x%5.2f\n",
        engine, path, small, a.path, a.bare, a.path / a.bare, large, b.path, b.bare,
        b.path / b.bare, b.path / a.path);
}

void benchDaily(Store& store) {
    const QList<Path> paths = dailyPaths();
    QElapsedTimer growth;
    growth.start();
    if (!store.growTo(1000)) return;
    QList<Figures> small;
    for (const Path& p : paths) small << measure(store, p, 21);
    growth.restart();
    if (!store.growTo(100000)) return;
    const double to1e5 = growth.elapsed() / 1000.0;
    std::printf("%s: grown from 10^3 to 10^5 bills in %.1f s\n", store.engine(), to1e5);
    QList<Figures> large;
    for (const Path& p : paths) large << measure(store, p, 21);
    for (int i = 0; i < paths.size(); ++i)
        printRow(store.engine(), paths[i].name, "10^3", "10^5", small[i], large[i]);
    // 10^6 when the growth to it takes under a minute (nine times the last).
    if (to1e5 * 9 < 60) {
        growth.restart();
        if (!store.growTo(1000000)) return;
        std::printf("%s: grown to 10^6 bills in %.1f s\n", store.engine(),
                    growth.elapsed() / 1000.0);
        for (int i = 0; i < paths.size(); ++i)
            printRow(store.engine(), paths[i].name, "10^3", "10^6", small[i],
                     measure(store, paths[i], 21));
    } else {
        std::printf("%s: 10^6 bills left out (the growth would take over a minute)\n",
                    store.engine());
    }
}

// The members as a plain query reads them, and the export's cells written
// straight through libxlsxwriter in its fastest (constant memory) mode: the
// floor of the export. Gives the rows read; -1 when the file was not written.
qint64 floorSheet(Db& db, const MemberQuery& query, const QString& path) {
    QSqlQuery q(db.handle());
    if (!execPlain(q, query.sql, query.params)) return -1;
    const QSqlRecord layout = q.record();
    const auto column = [&](const char* name) {
        for (int i = 0; i < layout.count(); ++i)
            if (layout.fieldName(i).toUpper() == QLatin1String(name)) return i;
        return -1;
    };
    const int addr1 = column("ADDR1");
    const int addr2 = column("ADDR2");
    const QStringList& fields = MemberGridFields();
    const QStringList& headers = MemberExportHeaders();
    QList<int> source;
    for (const QString& f : fields) source << column(f.toLatin1().constData());
    const int addr = int(fields.indexOf(QStringLiteral("ADDR")));
    const QList<int> numbers = {int(fields.indexOf(QStringLiteral("VISITCNT"))),
                                int(fields.indexOf(QStringLiteral("GAYONGPT")))};
    lxw_workbook_options options = {LXW_TRUE, nullptr, LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) return -1;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(sheet, 1, lxw_col_t(c), headers[c].toUtf8().constData(), nullptr);
    lxw_row_t r = 2;
    while (q.next()) {
        for (int c = 0; c < fields.size(); ++c) {
            if (numbers.contains(c)) {
                bool ok = false;
                const double n = q.value(source[c]).toDouble(&ok);
                if (ok) worksheet_write_number(sheet, r, lxw_col_t(c), n, nullptr);
                continue;
            }
            const QString text = c == addr
                                     ? (q.value(addr1).toString().trimmed() + QLatin1Char(' ') +
                                        q.value(addr2).toString().trimmed())
                                           .trimmed()
                                 : source[c] < 0 ? QString()
                                                 : q.value(source[c]).toString();
            if (!text.isEmpty())
                worksheet_write_string(sheet, r, lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
        ++r;
    }
    if (workbook_close(book) != LXW_NO_ERROR) return -1;
    return qint64(r) - 2;
}

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

// The memory the process has in use now, and the most it had in use since
// the peak was last reset (Linux).
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}
qint64 peakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ')[0].toLongLong() * 1024;
    return 0;
}
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// What the values of the rows take as a plain query reads them: a text its
// characters (two bytes each), a number its eight bytes.
qint64 valueBytes(Db& db, const MemberQuery& query) {
    QSqlQuery q(db.handle());
    if (!execPlain(q, query.sql, query.params)) return -1;
    const int columns = q.record().count();
    qint64 bytes = 0;
    while (q.next())
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull()) continue;
            bytes += v.typeId() == QMetaType::QString ? v.toString().size() * 2 : 8;
        }
    return bytes;
}

// The member list of every member and its export, beside the bare SELECT;
// the export also beside its floor.
void benchMembers(Store& store) {
    QTemporaryDir out;
    const QString sheetPath = out.filePath(QStringLiteral("members.xlsx"));
    const QString floorPath = out.filePath(QStringLiteral("floor.xlsx"));
    const MemberQuery all = BuildMemberSearch(
        [] {
            MemberCriteria c;
            c.showAll = true;
            return c;
        }(),
        QDate(2025, 12, 1));
    struct MemberFigures {
        double list = 0, bare = 0, sheet = 0, floor = 0;
    };
    QList<MemberFigures> figures;
    for (int n : {1000, 100000}) {
        if (!store.membersTo(n)) return;
        const auto failed = [&](const char* what, qint64 got) {
            std::printf("%s: %s FAILED at %d members (%lld)\n", store.engine(), what, n,
                        qlonglong(got));
        };
        const int runs = n > 1000 ? 5 : 11;
        MemberFigures f;
        // Each run times the four in turn, so a busy moment of the machine
        // weighs on all of them alike.
        std::vector<double> list, bare, sheet, floor;
        for (int i = 0; i <= runs; ++i) {  // the first run warms the caches
            MemberResult result;
            const double l = elapsedMs([&] {
                if (!RunMemberQuery(store.db(), all, &result)) failed("member list", -1);
            });
            if (result.rows.size() != n) failed("member list rows", result.rows.size());
            const double b = elapsedMs([&] { runBare(store.db(), {{all.sql, all.params}}); });
            QFile::remove(sheetPath);
            const double s = elapsedMs([&] {
                MemberResult r;
                QString error;
                if (!RunMemberQuery(store.db(), all, &r) ||
                    !WriteMemberSheet(sheetPath, r.rows, &error))
                    failed("member list .xlsx", -1);
            });
            if (fileSize(sheetPath) <= 0) failed("member list .xlsx size", fileSize(sheetPath));
            QFile::remove(floorPath);
            qint64 floorRows = 0;
            const double fl =
                elapsedMs([&] { floorRows = floorSheet(store.db(), all, floorPath); });
            if (floorRows != n) failed("floor rows", floorRows);
            if (fileSize(floorPath) <= 0) failed("floor size", fileSize(floorPath));
            if (i == 0) continue;
            list.push_back(l);
            bare.push_back(b);
            sheet.push_back(s);
            floor.push_back(fl);
        }
        f.list = median(list);
        f.bare = median(bare);
        f.sheet = median(sheet);
        f.floor = median(floor);
        figures << f;
    }
    // What a list of the 10^5 members holds and the most it took while it
    // was read, beside what its values take. (A list of 10^3 fits in memory
    // the process already has.)
    qint64 held = 0, peak = 0;
    {
        MemberResult result;
        resetPeakResident();
        const qint64 before = residentBytes();
        if (!RunMemberQuery(store.db(), all, &result) || result.rows.size() != 100000)
            std::printf("%s: member list memory FAILED (%lld)\n", store.engine(),
                        qlonglong(result.rows.size()));
        held = residentBytes() - before;
        peak = peakResidentBytes() - before;
    }
    const qint64 values = valueBytes(store.db(), all);
    // A hundred times the members: no growth ratio, only the ratios to the floors.
    std::printf(
        "%-10s  %-36s  10^3 members %9.3f ms (bare %8.3f, x%5.2f)  10^5 members %9.3f "
        "ms (bare %8.3f, x%5.2f)\n",
        store.engine(), "member list", figures[0].list, figures[0].bare,
        figures[0].list / figures[0].bare, figures[1].list, figures[1].bare,
        figures[1].list / figures[1].bare);
    std::printf(
        "%-10s  %-36s  10^3 members %9.3f ms (floor %8.3f, x%5.2f; bare x%5.2f)  10^5 members "
        "%9.3f ms (floor %8.3f, x%5.2f; bare x%5.2f)\n",
        store.engine(), "member list .xlsx", figures[0].sheet, figures[0].floor,
        figures[0].sheet / figures[0].floor, figures[0].sheet / figures[0].bare, figures[1].sheet,
        figures[1].floor, figures[1].sheet / figures[1].floor, figures[1].sheet / figures[1].bare);
    constexpr double kMiB = 1024.0 * 1024.0;
    std::printf(
        "%-10s  %-36s  10^5 members: holds %7.2f MiB, at most %7.2f MiB while read; its values "
        "%7.2f MiB (x%5.2f, x%5.2f)\n",
        store.engine(), "member list memory", held / kMiB, peak / kMiB, values / kMiB,
        double(held) / double(values), double(peak) / double(values));
}

void benchEngine(bool postgres, bool dailyPaths) {
    Store store(postgres);
    if (!store.open()) {
        std::printf("%s: no database\n", postgres ? "PostgreSQL" : "SQLite");
        return;
    }
    if (dailyPaths) benchDaily(store);
    benchMembers(store);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    AppPath = home.path() + QLatin1Char('/');
    CompCode = QStringLiteral("1000");
    gmzno = QStringLiteral("1001");
    PosNo = QStringLiteral("01");
    MakeSiteFilters();
    std::printf(
        "Each path: median ms at the small and the large store, its bare SQL, path/bare,\n"
        "and growth = large/small (aims: 1.5 or less; the opening 1.2 or less).\n");
    // "members" leaves the daily paths out: the member figures alone.
    const bool daily = !app.arguments().contains(QStringLiteral("members"));
    benchEngine(false, daily);
    if (!qEnvironmentVariable("QUORIN_PG_PORT").isEmpty())
        benchEngine(true, daily);
    else
        std::printf("PostgreSQL: no database (QUORIN_PG_* not set)\n");
    return 0;
}
