/*
 * Works out a cashier's figures for one sale day, lays them out as printer lines and stores the
 * results. ComputeCloseTotals fills a CloseTotals from five queries; that and a CashCount go into
 * CloseReportLines for the paper and into RecordClosing for the W_CloseSale row. A withdrawal
 * takes another path: RecordMidDay stores it as a negative amount in W_ReadyAmt, where
 * ComputeCloseTotals finds it as the mid-day sum, so totals read before a withdrawal are out of
 * date after it. Report text is turned into CP949 before it is padded, because the widths count
 * bytes.
 */
#include "backoffice/CloseSale.h"

#include <QSqlQuery>
#include <cmath>

#include "backoffice/SaleReady.h"
#include "core/Money.h"
#include "core/QtCp949.h"
#include "sale/ReceiptText.h"
#include "text/Fields.h"

namespace backoffice {

// Entry i names kDenominations[i]; both arrays must keep the same order, since the count table
// pairs them by index.
const std::array<const char*, 9> kDenominationNames{"십만원권", "오만원권", "만원권",
                                                    "오천원권", "천원권",   "오백원권",
                                                    "백원권",   "오십권",   "십원권"};

namespace {

// Rows with no CanGB count as active: CanGB <> '1' alone is not true for null and would drop them.
// The text starts with AND, so it has to follow an existing WHERE condition.
const QString kActive = QStringLiteral(" AND (CanGB IS NULL OR CanGB <> '1') ");

// COUNT and SUM of one query; a sum over no rows is 0.
bool countAndSum(Db& db, const QString& sql, const QVariantMap& params, std::int64_t* cnt,
                 std::int64_t* sum, QString* error) {
    bool ok = false;
    QSqlQuery q = db.exec(sql, params, &ok);
    // On failure cnt and sum keep the values they had.
    if (!ok) {
        if (error) *error = db.lastError();
        return false;
    }
    *cnt = 0;
    *sum = 0;
    if (q.next()) {
        *cnt = ColumnWon(q.value(0));
        *sum = ColumnWon(q.value(1));
    }
    return true;
}

QVariantMap dayAndCashier(const CloseContext& ctx) {
    return {{QStringLiteral("DT"), ctx.saleDate}, {QStringLiteral("ID"), ctx.loginId}};
}

// Sales rung by the cashier and returns entered by the cashier, over column.
QString saleAndReturnSql(const QString& column, const CloseContext& ctx) {
    // The column is joined into the SQL text, so it must be a fixed column name and not input.
    // Rows where it is 0 are left out, so a sale with CASH 0 does not raise the cash count.
    return QStringLiteral(" SELECT COUNT(*), SUM(") + column +
           QStringLiteral(") FROM W_WHSALETOTAL WHERE MJDT = :DT AND ") + column +
           QStringLiteral(
               " <> 0 AND ((PANMEGB = '판매' AND SMAN = :ID) OR (PANMEGB = '반품' AND INPUTID = "
               ":ID2)) ") +
           ctx.siteAnd;
}

QByteArray cp(const QString& s) {
    return cp949::bytes(s);
}
// "%N.n": grouped, no decimals, right-aligned in width bytes.
QByteArray num(std::int64_t v, int width) {
    return sale::moneyField(v, width);
}

QByteArray ruleLine(int recColCnt, char c) {
    // At least 22 wide, so a column setting of 0 still gives a visible line.
    return QByteArray(recColCnt < 22 ? 22 : recColCnt, c);
}

void appendWhoAndWhen(PrintLines& out, const CloseContext& ctx, const ReportSettings& s) {
    out << cp(QStringLiteral(" 판 매 원 : ") + ctx.loginId + QLatin1Char('/') + ctx.loginName)
        << cp(QStringLiteral(" POS   NO : ") + ctx.posNo)
        << cp(QStringLiteral(" 판매일자 : ") +
              FormatMask(ctx.saleDate, QStringLiteral("@@@@-@@-@@")))
        << cp(QStringLiteral(" 출력일자 : ") +
              s.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void appendCountTable(PrintLines& out, const CashCount& count, const ReportSettings& s) {
    out << ruleLine(s.recColCnt, '=') << cp(QStringLiteral(" 종    류      수 량     금    액"))
        << ruleLine(s.recColCnt, '-');
    // The count is printed as typed while the amount uses the parsed number: "3" in the 50000 row
    // prints 3 and an amount of 150000, "3x" prints 3x and an amount of 0.
    for (std::size_t i = 0; i < kDenominations.size(); ++i)
        out << sale::padLeft(cp(QString::fromUtf8(kDenominationNames[i])), 12) +
                   sale::padLeft(cp(count.texts[i]), 5) +
                   num(count.counts[i] * kDenominations[i], 15);
    // Five blanks stand where the counts are, so the total lines up under the amounts.
    out << ruleLine(s.recColCnt, '-')
        << sale::padLeft(cp(QStringLiteral("합계")), 12) + QByteArray(5, ' ') +
               num(count.total(), 15);
}

}  // namespace

bool ComputeCloseTotals(Db& db, const CloseContext& ctx, CloseTotals* totals, QString* error) {
    // Filled locally and copied out only after all five queries succeed, so a failure leaves the
    // caller's totals unchanged.
    CloseTotals t;
    const QVariantMap p = dayAndCashier(ctx);
    // The sale and return query names the cashier twice, as :ID and :ID2, so it needs one more
    // binding than the others.
    QVariantMap p2 = p;
    p2.insert(QStringLiteral("ID2"), ctx.loginId);
    // Stops at Amount so that each use can add its own comparison: >= 0 picks the floats, < 0 the
    // mid-day settlements.
    const QString ready = QStringLiteral(
        " SELECT COUNT(*), SUM(Amount) FROM W_ReadyAmt WHERE SALEDT = :DT "
        " AND USERID = :ID AND Amount ");
    if (!countAndSum(db, ready + QStringLiteral(">= 0 ") + kActive + ctx.siteAnd, p, &t.readyCnt,
                     &t.readyAmt, error))
        return false;
    if (!countAndSum(db, saleAndReturnSql(QStringLiteral("CASH"), ctx), p2, &t.cashCnt, &t.cashAmt,
                     error))
        return false;
    if (!countAndSum(db, saleAndReturnSql(QStringLiteral("IGIFT"), ctx), p2, &t.iGiftCnt,
                     &t.iGiftAmt, error))
        return false;
    // The count here is the sum of QTY, not a number of rows: two rows with QTY 3 and 2 give 5.
    if (!countAndSum(
            db,
            QStringLiteral(
                " SELECT SUM(QTY), SUM(AMOUNT) FROM W_GIFT WHERE MJDT = :DT AND SMAN = :ID "
                " AND GUBUN <> '0' ") +
                kActive + ctx.siteAnd,
            p, &t.oGiftCnt, &t.oGiftAmt, error))
        return false;
    if (!countAndSum(db, ready + QStringLiteral("< 0 ") + kActive + ctx.siteAnd, p, &t.midCnt,
                     &t.midAmt, error))
        return false;
    *totals = t;
    return true;
}

std::int64_t CountOfText(const QString& text) {
    // Nine digits keep the later product well within 64 bits: 999999999 times 100000 is just under
    // 10 to the power of 14.
    if (text.isEmpty() || text.size() > 9) return 0;
    // Compares with the plain characters 0 to 9, because QChar::isDigit would also accept digits
    // of other scripts.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    return text.toLongLong();
}

std::int64_t CashCount::total() const {
    std::int64_t sum = 0;
    // The counts are 64-bit, so each product is computed in 64 bits although the denominations are
    // int.
    for (std::size_t i = 0; i < kDenominations.size(); ++i) sum += counts[i] * kDenominations[i];
    return sum;
}

PrintLines CloseReportLines(const CloseContext& ctx, const CloseTotals& t, const CashCount& count,
                            const ReportSettings& s) {
    PrintLines out;
    // The literals are split because a hex escape takes in every hex digit after it: \x1C directly
    // followed by C, or \x1B by 0, would be read as one longer number.
    if (s.recPrnType == 3)
        out << QByteArray(
                   "\x1C"
                   "C\x01",
                   3)
            << QByteArray("\x1B \x01", 3)
            << QByteArray(
                   "\x1B"
                   "0",
                   2);
    else
        out << QByteArray("\x1B@", 2);
    out << cp(QStringLiteral("             <<  마 감 정  산  >>"));
    appendWhoAndWhen(out, ctx, s);
    const QByteArray dash = ruleLine(s.recColCnt, '-');
    auto figure = [](const char* caption, std::int64_t cnt, std::int64_t sum) {
        return cp(QString::fromUtf8(caption)) + num(cnt, 5) + num(sum, 15);
    };
    // The mid-day amount is negative, so the balance is a plain sum: cash 500000, floats 100000
    // and mid-day -200000 give 400000. The gift certificates are listed but are not part of it.
    out << dash << figure(" 준 비 금 : ", t.readyCnt, t.readyAmt) << dash
        << figure(" 현    금 : ", t.cashCnt, t.cashAmt)
        << figure(" 자사상품 : ", t.iGiftCnt, t.iGiftAmt)
        << figure(" 타사상품 : ", t.oGiftCnt, t.oGiftAmt) << dash
        << figure(" 중간정산 : ", t.midCnt, t.midAmt) << dash
        << cp(QStringLiteral(" 시재잔액 : ")) + QByteArray(5, ' ') + num(t.balance(), 15);
    if (s.withCount) appendCountTable(out, count, s);
    return out;
}

QStringList ReportScreenLines(const PrintLines& report) {
    QStringList out;
    for (const QByteArray& line : report)
        if (!IsControlLine(line)) out << cp949::decode(line);
    return out;
}

PrintLines MidDaySlipLines(const CloseContext& ctx, std::int64_t amount, const CashCount& count,
                           const ReportSettings& s) {
    PrintLines out;
    out << cp(QStringLiteral("      < 중 간 정 산 > "));
    appendWhoAndWhen(out, ctx, s);
    // Shown negative, the way the settlement row stores it: a withdrawal of 50000 appears as minus
    // 50000.
    out << ruleLine(s.recColCnt, '-') << cp(QStringLiteral(" 중간정산 : ") + formatMoney(-amount));
    if (s.withCount) appendCountTable(out, count, s);
    return out;
}

PrintLines WithPrintEnd(PrintLines lines, int recBotCnt, const QByteArray& cutCommand) {
    // A recBotCnt of 0 or less adds no feed lines; the cut command is still appended.
    for (int i = 0; i < recBotCnt; ++i) lines << QByteArray(1, qtext::LF);
    lines << cutCommand;
    return lines;
}

// The amount must be positive: a row of 0 would be counted with the floats, whose test is Amount
// >= 0.
bool RecordMidDay(Db& db, const CloseContext& ctx, std::int64_t amount, const QDateTime& pcNow,
                  QString* error) {
    auto fail = [&] {
        if (error) *error = db.lastError();
        return false;
    };
    // Opened before the two maxima are read, so that the numbers and the row built from them
    // belong to one transaction.
    DbTransaction tx(db);
    if (!tx.active()) return fail();
    bool ok = false;
    // MAX over no rows is null, which toLongLong turns into 0, so the first row gets 1, and after
    // 41 comes 42. There is no date filter here, while GUBUN below is numbered within the
    // cashier's sale day.
    const QVariant seq =
        db.scalar(QStringLiteral(" SELECT MAX(iSeq) FROM W_ReadyAmt ") + ctx.posWhere, {}, &ok);
    if (!ok) return fail();
    const QVariant gubun =
        db.scalar(QStringLiteral(" SELECT MAX(GUBUN) FROM W_ReadyAmt WHERE SALEDT = :DT "
                                 " AND USERID = :ID ") +
                      kActive + ctx.siteAnd,
                  dayAndCashier(ctx), &ok);
    if (!ok) return fail();
    // Initialised by position, so the order must follow ReadyContext's members.
    const ReadyContext ready{{},        ctx.posWhere, ctx.compCode, ctx.gmzno,
                             ctx.posNo, ctx.saleDate, ctx.loginId};
    if (!InsertReadyRow(db, ready, seq.toLongLong() + 1, gubun.toLongLong() + 1, -amount, pcNow))
        return fail();
    return tx.commit() || fail();
}

bool RecordClosing(Db& db, const CloseContext& ctx, const CloseTotals& t, const CashCount& count,
                   bool serverClock, const QDateTime& pcNow, ClosingWrite* written,
                   QString* error) {
    auto fail = [&] {
        if (error) *error = db.lastError();
        return false;
    };
    DbTransaction tx(db);
    if (!tx.active()) return fail();
    QDateTime at = pcNow;
    if (serverClock) {
        at = db.serverNow();
        // With serverClock set, an unreadable server time fails the closing instead of falling
        // back to the PC clock.
        if (!at.isValid()) return fail();
    }
    // One text serves both the closing row and CLOSEDAY, so the two stamps are identical.
    const QString stamp = at.toString(QStringLiteral("yyyyMMddHHmmss"));
    bool ok = false;
    // The date is added with AND, so posWhere must already contain the WHERE. The numbering
    // restarts at 1 for each sale day.
    const QVariant seq = db.scalar(QStringLiteral(" SELECT MAX(iSeq) FROM W_CloseSale ") +
                                       ctx.posWhere + QStringLiteral(" AND MJDT = :DT "),
                                   {{QStringLiteral("DT"), ctx.saleDate}}, &ok);
    if (!ok) return fail();
    const int iSeq = int(seq.toLongLong() + 1);
    // CALCAMT2 is expected minus counted, so a shortage is positive: a balance of 400000 with
    // 395000 counted stores 5000, and a surplus is stored negative.
    QVariantMap p{{QStringLiteral("COMPNO"), ctx.compCode},
                  {QStringLiteral("GMZNO"), ctx.gmzno},
                  {QStringLiteral("MJDT"), ctx.saleDate},
                  {QStringLiteral("SALEMAN"), ctx.loginId},
                  {QStringLiteral("POSNO"), ctx.posNo},
                  {QStringLiteral("ISEQ"), iSeq},
                  {QStringLiteral("ITIME"), stamp},
                  {QStringLiteral("READYAMT"), qlonglong(t.readyAmt)},
                  {QStringLiteral("READYCNT"), qlonglong(t.readyCnt)},
                  {QStringLiteral("CASH"), qlonglong(t.cashAmt)},
                  {QStringLiteral("CASHCNT"), qlonglong(t.cashCnt)},
                  {QStringLiteral("IGIFTAMT"), qlonglong(t.iGiftAmt)},
                  {QStringLiteral("IGIFTCNT"), qlonglong(t.iGiftCnt)},
                  {QStringLiteral("OGIFTAMT"), qlonglong(t.oGiftAmt)},
                  {QStringLiteral("OGIFTCNT"), qlonglong(t.oGiftCnt)},
                  {QStringLiteral("SUBTOTAL"), qlonglong(t.balance())},
                  {QStringLiteral("CALCAMT1"), qlonglong(count.total())},
                  {QStringLiteral("CALCAMT2"), qlonglong(t.balance() - count.total())},
                  {QStringLiteral("SMAN"), ctx.loginId}};
    QString columns, values;
    // Adds the columns WON100000 down to WON10, each with a placeholder and a bound count of the
    // same name. A new denomination therefore needs its own column in W_CloseSale.
    for (std::size_t i = 0; i < kDenominations.size(); ++i) {
        const QString c = QStringLiteral("WON%1").arg(kDenominations[i]);
        columns += QStringLiteral(", ") + c;
        values += QStringLiteral(", :") + c;
        p.insert(c, qlonglong(count.counts[i]));
    }
    const int rows = db.execute(
        QStringLiteral(
            " INSERT INTO W_CloseSale (COMPNO, GMZNO, MJDT, SALEMAN, GUBUN, POSNO, iSeq, iTIme, "
            " ReadyAmt, ReadyCnt, Cash, CashCnt, IGIFTAMT, IGIFTCNT, OGIFTAMT, OGIFTCNT, SubTotal, "
            " CalcAmt1, CalcAmt2, SMan") +
            columns +
            QStringLiteral(") VALUES (:COMPNO, :GMZNO, :MJDT, :SALEMAN, '0', :POSNO, :ISEQ, "
                           ":ITIME, :READYAMT, "
                           " :READYCNT, :CASH, :CASHCNT, :IGIFTAMT, :IGIFTCNT, :OGIFTAMT, "
                           ":OGIFTCNT, :SUBTOTAL, "
                           " :CALCAMT1, :CALCAMT2, :SMAN") +
            values + QStringLiteral(") "),
        p);
    if (rows != 1) return fail();
    if (db.execute(QStringLiteral(" UPDATE W_TimeOrigin SET CLOSEDAY = :STAMP ") + ctx.posWhere,
                   {{QStringLiteral("STAMP"), stamp}}) < 0)
        return fail();
    if (!tx.commit()) return fail();
    // Filled in only after the commit, so the caller does not get a stamp for a closing that was
    // not stored; written may be null.
    if (written) *written = {stamp, iSeq};
    return true;
}

}  // namespace backoffice
