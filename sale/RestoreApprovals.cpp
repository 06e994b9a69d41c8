/*
 * Brings card approvals and cash receipts whose bill was not saved back to the cashier, in two
 * separate ways. One reads the records under the open bill's number and turns each into a payment
 * row, a record and a share of the tender sums, after which the totals are recalculated. The other
 * looks at earlier sale dates of the terminal, changes no bill, and tells the cashier which
 * approvals have no saved bill header. Its progress is kept in W_APPRCHECK and moves only after
 * both approval queries succeeded, so a failed check is repeated.
 */
#include "sale/RestoreApprovals.h"

#include <QSqlQuery>
#include <optional>

#include "core/ErrorLog.h"
#include "core/Money.h"

namespace sale {

namespace {

// The records of one approvals table under the bill number, in SEQ order;
// nullopt (logged) when the query failed.
std::optional<QSqlQuery> billRecords(Db& db, const QString& sql, const QString& billNo) {
    bool ok = false;
    // The SQL must hold the BILLNO placeholder and no other, as this is the one value bound.
    QSqlQuery q = db.exec(sql, {{QStringLiteral("BILLNO"), billNo}}, &ok);
    if (!ok) {
        WriteErrLog(QStringLiteral("RestorePendingApprovals: ") + db.lastError());
        return std::nullopt;
    }
    return q;
}

// The bill list's payment row of a restored record: its amount as price
// and amount, no discount or VAT, the record's stamp, ISEQ and CANGB.
BillLine restoredPayment(const QSqlQuery& record, const QString& name, std::int64_t amount,
                         const QString& time) {
    BillLine pay;
    pay.payment = true;
    pay.name = name;
    pay.price = pay.amount = amount;
    pay.time = time;
    pay.code = record.value(QStringLiteral("ISEQ")).toString();
    pay.jrKind = record.value(QStringLiteral("CANGB")).toString();
    return pay;
}

}  // namespace

bool RestorePendingApprovals(Bill& bill, SaleHost& host, Db& db, const QString& siteWhere,
                             const BillSettings& s) {
    // siteWhere has to open the WHERE clause, because the conditions after it start with AND.
    std::optional<QSqlQuery> cardRecords =
        billRecords(db,
                    QStringLiteral(" SELECT * FROM W_VAN ") + siteWhere +
                        QStringLiteral("  AND ( CANGB <> '1' AND TRS <> 'CD' ) ") +
                        QStringLiteral(" AND   BILLNO = :BILLNO  order by SEQ  "),
                    bill.BillNo);
    std::optional<QSqlQuery> cashRecords =
        billRecords(db,
                    QStringLiteral(" SELECT * FROM W_CASHR ") + siteWhere +
                        QStringLiteral("  AND ( CANGB = '0' AND APPRGB = '01' ) ") +
                        QStringLiteral(" AND BILLNO = :BILLNO   order by SEQ "),
                    bill.BillNo);
    // Both tables are read before any row comes back, so a failed query
    // leaves the bill as it was; the cashier is told, as the approvals may
    // still be waiting in the store.
    if (!cardRecords || !cashRecords) {
        host.notice(QStringLiteral("미저장 승인내역을 읽지 못하였습니다.\r") + db.lastError());
        return false;
    }
    QSqlQuery& cards = *cardRecords;
    bool found = false;
    std::int64_t cardSum = 0;
    int n = 0;
    while (cards.next()) {
        found = true;
        ++n;
        const auto v = [&](const char* name) {
            return cards.value(QLatin1String(name)).toString();
        };
        const QString trs = v("TRS");
        // A TRS besides CB and CS that the query lets through counts as a cancellation. Its row
        // and the sum take the negative amount, while the record c keeps the figure as stored.
        const bool positive = trs == QStringLiteral("CB") || trs == QStringLiteral("CS");
        const std::int64_t amount =
            RoundHalfEven(cards.value(QStringLiteral("TOTAMOUNT")).toDouble());
        TCredit c;
        c.approvalNo = v("PASSNO").trimmed();
        c.amount = amount;
        c.issuer = v("RCVNAM");
        c.cardNo = v("TRKDATA");
        c.dateTime = v("SALEDATE");
        c.trs = trs;
        c.months = v("MONTHDIV");
        c.cardKind = v("CRDKND");
        c.merchantNo = v("SHOPNO");
        c.notice = v("NOTICE");
        c.message1 = v("MESSAGE1");
        c.message2 = v("MESSAGE2");
        c.seq = cards.value(QStringLiteral("SEQ")).toInt();
        c.loyaltyDiscount = RoundHalfEven(cards.value(QStringLiteral("SRVAMOUNT")).toDouble());
        // Records past the tenth get no slot in CreditList, yet they still get a payment row with
        // their own copy and count in the sum.
        if (n <= 10) bill.CreditList[static_cast<std::size_t>(n - 1)] = c;
        cardSum += positive ? amount : -amount;
        BillLine pay = restoredPayment(
            cards, positive ? QStringLiteral("신용카드") : QStringLiteral("신용취소"),
            positive ? amount : -amount, v("SALEDATE"));
        pay.cardApproval = c;
        bill.appendRow(pay);
        // Ends as the ISEQ of the last record in SEQ order, which need not be the highest.
        bill.CardSeq = cards.value(QStringLiteral("ISEQ")).toInt();
    }
    // Without card records the bill's credit stays as it was. A 30,000 approval and its 30,000
    // cancellation give 0, and a sum below zero is held at 0 although the rows keep their signs.
    if (n > 0) bill.lCredit = cardSum < 0 ? 0 : cardSum;

    QSqlQuery& cash = *cashRecords;
    std::int64_t cashSum = 0;
    int m = 0;
    while (cash.next()) {
        found = true;
        ++m;
        const auto v = [&](const char* name) { return cash.value(QLatin1String(name)).toString(); };
        const std::int64_t amount = RoundHalfEven(cash.value(QStringLiteral("POINT")).toDouble());
        TCashR c;
        c.apprGb = v("APPRGB");
        c.approvalNo = v("APPRNO").trimmed();
        c.amount = amount;
        c.purpose = QString::number(cash.value(QStringLiteral("OGPOINT")).toInt());
        c.customerNo = v("TRACKII");
        c.dateTime = v("SENDDT") + v("SENDTM");
        c.msg1 = v("MSG1");
        c.msg2 = v("MSG2");
        c.msg3 = v("MSG3");
        c.msg4 = v("MSG4");
        c.seq = cash.value(QStringLiteral("SEQ")).toInt();
        c.iseq = cash.value(QStringLiteral("ISEQ")).toInt();
        if (m <= 10) bill.CashRList[static_cast<std::size_t>(m - 1)] = c;
        cashSum += amount;
        BillLine pay = restoredPayment(cash, QStringLiteral("현금영수증"), amount, c.dateTime);
        pay.cashReceipt = c;
        bill.appendRow(pay);
        bill.CashSeq = cash.value(QStringLiteral("ISEQ")).toInt();
    }
    // The cash tender includes the cash-receipt amounts; BuildSaleReceipt takes the rows of this
    // name off lCash again and prints only the rest as plain cash.
    if (m > 0) bill.lCash = cashSum;
    if (found)
        host.notice(QStringLiteral(
            "결제정보가 있습니다. 승인금액만큼 브랜드(품목)을 입력하시어 완료하십시요."));
    // Runs after the rows and tender sums are in place, and also when nothing was found.
    bill.RecalcTotals(s);
    return true;
}

namespace {

QString stampText(const QString& s) {
    // Shorter texts are shown unchanged, since the cuts below need twelve characters.
    // "20240131093005" becomes "2024-01-31 09:30:05"; with 12 or 13 characters the seconds are
    // left out.
    if (s.size() < 12) return s;
    return s.left(4) + QLatin1Char('-') + s.mid(4, 2) + QLatin1Char('-') + s.mid(6, 2) +
           QLatin1Char(' ') + s.mid(8, 2) + QLatin1Char(':') + s.mid(10, 2) +
           (s.size() >= 14 ? QLatin1Char(':') + s.mid(12, 2) : QString());
}

// Limits the notice only; the log gets the full list.
constexpr int kStrayLinesShown = 10;

}  // namespace

int ReportStrayApprovals(SaleHost& host, Db& db, const TerminalKey& terminal,
                         const QString& saleDate) {
    // Call it straight after the failed query, before another call can replace the database's last
    // error.
    const auto fail = [&] {
        WriteErrLog(QStringLiteral("ReportStrayApprovals: ") + db.lastError());
        return -1;
    };
    const QString terminalWhere =
        QStringLiteral(" WHERE COMPNO = :COMPNO AND GMZNO = :GMZNO AND POSNO = :POSNO ");
    QVariantMap p{{QStringLiteral("COMPNO"), terminal.compCode},
                  {QStringLiteral("GMZNO"), terminal.gmzno},
                  {QStringLiteral("POSNO"), terminal.posNo}};
    bool ok = false;
    // The dates are compared as text, which follows the calendar as long as both are YYYYMMDD. A
    // terminal without a row gives a null here.
    const QVariant checked =
        db.scalar(QStringLiteral("SELECT CHECKDT FROM W_APPRCHECK") + terminalWhere, p, &ok);
    if (!ok) return fail();
    // Every day before the one checked last is done; its approvals were told.
    if (!checked.isNull() && checked.toString() >= saleDate) return 0;
    QString from = checked.toString();
    if (checked.isNull()) {
        // Never checked: from the last day the terminal closed, so the first
        // look reads the days still open and not years of history; a
        // terminal that never closed a day reads from its first.
        const QVariant closed =
            db.scalar(QStringLiteral("SELECT MAX(MJDT) FROM W_CloseSale") + terminalWhere, p, &ok);
        if (!ok) return fail();
        from = closed.toString();
    }
    // The window includes its start and excludes saleDate. With 20240201 checked and a saleDate of
    // 20240203, the 1st and 2nd are read: the 1st was the current day at the last check and had
    // been left out.
    p.insert(QStringLiteral("MJDT"), saleDate);
    // An empty text, not NULL, which would match nothing.
    p.insert(QStringLiteral("CHECKED"), EmptyTextIfNull(from));
    // %1 becomes the approval table's name, which ties the subquery to the outer row. A header in
    // W_WHSALETOTAL with the same COMPNO, GMZNO and BILLNO counts as saved; POSNO is not compared
    // there.
    const QString unsaved = QStringLiteral(
        " AND MJDT >= :CHECKED AND MJDT < :MJDT AND NOT EXISTS (SELECT 1 FROM W_WHSALETOTAL t "
        "WHERE t.COMPNO = %1.COMPNO AND t.GMZNO = %1.GMZNO AND t.BILLNO = %1.BILLNO) ");
    QSqlQuery cards = db.exec(
        QStringLiteral("SELECT TOTAMOUNT, SALEDATE, PASSNO, TRS FROM W_VAN") + terminalWhere +
            QStringLiteral(" AND CANGB <> '1' AND TRS <> 'CD' ") +
            unsaved.arg(QStringLiteral("W_VAN")) + QStringLiteral(" ORDER BY MJDT, BILLNO, SEQ"),
        p, &ok);
    if (!ok) return fail();
    QStringList lines;
    // Columns are read by position, so these indexes must follow the order of the SELECT list
    // above.
    while (cards.next()) {
        const bool negative = cards.value(3).toString() == QStringLiteral("DS");
        lines << QStringLiteral("신용카드 ") + stampText(cards.value(1).toString()) +
                     QStringLiteral("  ") + (negative ? QStringLiteral("-") : QString()) +
                     formatMoney(RoundHalfEven(cards.value(0).toDouble())) +
                     QStringLiteral("원  승인번호 ") + cards.value(2).toString().trimmed();
    }
    QSqlQuery cash = db.exec(
        QStringLiteral("SELECT POINT, SENDDT, SENDTM, APPRNO FROM W_CASHR") + terminalWhere +
            QStringLiteral(" AND CANGB = '0' AND APPRGB = '01' ") +
            unsaved.arg(QStringLiteral("W_CASHR")) + QStringLiteral(" ORDER BY MJDT, BILLNO, SEQ"),
        p, &ok);
    if (!ok) return fail();
    while (cash.next())
        lines << QStringLiteral("현금영수증 ") +
                     stampText(cash.value(1).toString() + cash.value(2).toString()) +
                     QStringLiteral("  ") + formatMoney(RoundHalfEven(cash.value(0).toDouble())) +
                     QStringLiteral("원  승인번호 ") + cash.value(3).toString().trimmed();
    // Taken before the list is shortened, so the log and the return value carry the full count: 13
    // found shows ten lines and "외 3건".
    const int found = static_cast<int>(lines.size());
    if (found > 0) {
        WriteErrLog(QStringLiteral("저장되지 않은 이전 승인내역 ") + QString::number(found) +
                    QStringLiteral("건: ") + lines.join(QStringLiteral(" / ")));
        if (lines.size() > kStrayLinesShown) {
            lines = lines.mid(0, kStrayLinesShown);
            lines << QStringLiteral("외 ") + QString::number(found - kStrayLinesShown) +
                         QStringLiteral("건");
        }
        host.notice(QStringLiteral("영수증이 저장되지 않은 이전 승인내역이 있습니다.\r"
                                   "승인 내역/전표를 확인하시고 취소하시거나 문의바랍니다.\r") +
                    lines.join(QLatin1Char('\r')));
    }
    // Only once the cashier was told: a stop before this tells it again.
    p.remove(QStringLiteral("CHECKED"));
    // The mark moves even when nothing was found, so the next check starts at this day.
    p.insert(QStringLiteral("CHECKDT"), saleDate);
    p.remove(QStringLiteral("MJDT"));
    // A failed write is only logged: the count still goes back, and the next check reads the same
    // days again.
    if (db.execute(db.dialect().upsert(
                       QStringLiteral("W_APPRCHECK"),
                       {QStringLiteral("COMPNO"), QStringLiteral("GMZNO"), QStringLiteral("POSNO")},
                       {QStringLiteral("COMPNO"), QStringLiteral("GMZNO"), QStringLiteral("POSNO"),
                        QStringLiteral("CHECKDT")}),
                   p) != 1)
        WriteErrLog(QStringLiteral("ReportStrayApprovals: ") + db.lastError());
    return found;
}

}  // namespace sale
