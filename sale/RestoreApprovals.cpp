#include "sale/RestoreApprovals.h"

#include <QSqlQuery>
#include <optional>

#include "core/StoreConnection.h"
#include "core/ErrorLog.h"
#include "core/Globals.h"
#include "core/Money.h"

namespace sale {

namespace {

// The records of one approvals table under the bill number, in SEQ order;
// nullopt (logged) when the query failed.
std::optional<QSqlQuery> billRecords(Db& db, const QString& sql, const QString& billNo) {
    bool ok = false;
    QSqlQuery q = db.exec(sql, {{QStringLiteral("BILLNO"), billNo}}, &ok);
    if (!ok) {
        WriteErrLog(QStringLiteral("RestorePendingApprovals: ") + db.lastError());
        return std::nullopt;
    }
    return q;
}

// The bill list's payment row of a restored record: shown amount as price
// and amount, no discount or VAT, the record's ISEQ, SEQ and CANGB, and the
// columns past the note at "0". The caller fills the columns of its table.
BillRow restoredPayment(const QSqlQuery& record, const QString& name, const QString& shown,
                        const QString& qty, const QString& time) {
    const auto v = [&](const char* field) { return record.value(QLatin1String(field)).toString(); };
    BillRow pay;
    pay.sub[SubName] = name;
    pay.sub[SubPrice] = shown;
    pay.sub[SubQty] = qty;
    pay.sub[SubAmount] = shown;
    pay.sub[SubDiscount] = QStringLiteral("0");
    pay.sub[SubVat] = QStringLiteral("0");
    pay.sub[SubTaxKind] = kPaymentMark;
    pay.sub[SubTime] = time;
    pay.sub[SubCode] = v("ISEQ");
    pay.sub[SubDcKind] = v("SEQ");
    pay.sub[SubJrKind] = v("CANGB");
    for (int k = 20; k < SubCount; ++k) pay.sub[k] = QStringLiteral("0");
    return pay;
}

}  // namespace

bool RestorePendingApprovals(Bill& bill, SaleHost& host, const BillSettings& s, bool qz) {
    (void)qz;
    Db& db = StoreDb();
    std::optional<QSqlQuery> cardRecords =
        billRecords(db,
                    QStringLiteral(" SELECT * FROM W_VAN ") + SiteWhere +
                        QStringLiteral("  AND ( CANGB <> '1' AND TRS <> 'CD' ) ") +
                        QStringLiteral(" AND   BILLNO = :BILLNO  order by SEQ  "),
                    bill.BillNo);
    if (!cardRecords) return false;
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
        const bool positive = trs == QStringLiteral("CB") || trs == QStringLiteral("CS");
        const std::int64_t amount = RoundHalfEven(cards.value(QStringLiteral("TOTAMOUNT")).toDouble());
        if (n <= 10) {
            TCredit& c = bill.CreditList[static_cast<std::size_t>(n - 1)];
            c.approvalNo = v("PASSNO").trimmed();
            c.amount = static_cast<std::int32_t>(amount);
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
            c.loyaltyDiscount = static_cast<std::int32_t>(
                RoundHalfEven(cards.value(QStringLiteral("SRVAMOUNT")).toDouble()));
        }
        cardSum += positive ? amount : -amount;
        const QString shown = (positive ? QString() : QStringLiteral("-")) + formatMoney(amount);
        BillRow pay = restoredPayment(
            cards, positive ? QStringLiteral("신용카드") : QStringLiteral("신용취소"), shown,
            v("MONTHDIV"), v("SALEDATE"));
        pay.sub[SubJrPoint] = trs;
        pay.sub[SubUsePoint] = v("PASSNO");
        pay.sub[SubCash] = v("RCVNAM");
        pay.sub[SubCredit] = v("CRDKND");
        pay.sub[SubPoint] = v("SHOPNO");
        pay.sub[SubGift] = v("NOTICE");
        pay.sub[SubAdv] = v("MESSAGE1");
        pay.sub[SubDiv] = v("MESSAGE2");
        pay.sub[SubBigo] = v("TRKDATA");
        bill.appendRow(pay);
        bill.CardSeq = cards.value(QStringLiteral("ISEQ")).toInt();
    }
    if (n > 0) bill.lCredit = cardSum < 0 ? 0 : cardSum;

    std::optional<QSqlQuery> cashRecords =
        billRecords(db,
                    QStringLiteral(" SELECT * FROM W_CASHR ") + SiteWhere +
                        QStringLiteral("  AND ( CANGB = '0' AND APPRGB = '01' ) ") +
                        QStringLiteral(" AND BILLNO = :BILLNO   order by SEQ "),
                    bill.BillNo);
    if (!cashRecords) return false;
    QSqlQuery& cash = *cashRecords;
    std::int64_t cashSum = 0;
    int m = 0;
    while (cash.next()) {
        found = true;
        ++m;
        const auto v = [&](const char* name) { return cash.value(QLatin1String(name)).toString(); };
        const std::int64_t amount = RoundHalfEven(cash.value(QStringLiteral("POINT")).toDouble());
        if (m <= 10) {
            TCashR& c = bill.CashRList[static_cast<std::size_t>(m - 1)];
            c.apprGb = v("APPRGB");
            c.approvalNo = v("APPRNO").trimmed();
            c.amount = static_cast<std::int32_t>(amount);
            c.purpose = QString::number(cash.value(QStringLiteral("OGPOINT")).toInt());
            c.customerNo = v("TRACKII");
            c.dateTime = v("SENDDT") + v("SENDTM");
            c.msg1 = v("MSG1");
            c.msg2 = v("MSG2");
            c.msg3 = v("MSG3");
            c.msg4 = v("MSG4");
        }
        cashSum += amount;
        BillRow pay = restoredPayment(cash, QStringLiteral("현금영수증"), formatMoney(amount),
                                      QStringLiteral("발행"), v("SENDDT") + v("SENDTM"));
        pay.sub[SubJrPoint] = v("APPRGB");
        pay.sub[SubUsePoint] = v("APPRNO");
        pay.sub[SubCash] = QString::number(cash.value(QStringLiteral("OGPOINT")).toInt());
        pay.sub[SubCredit] = QStringLiteral("0");
        pay.sub[SubPoint] = QStringLiteral("0");
        pay.sub[SubGift] = QStringLiteral("0");
        pay.sub[SubAdv] = v("MSG1");
        pay.sub[SubDiv] = v("MSG2");
        pay.sub[SubBigo] = v("TRACKII");
        bill.appendRow(pay);
        bill.CashSeq = cash.value(QStringLiteral("ISEQ")).toInt();
    }
    if (m > 0) bill.lCash = cashSum;
    if (found)
        host.notice(QStringLiteral(
            "결제정보가 있습니다. 승인금액만큼 브랜드(품목)을 입력하시어 완료하십시요."));
    bill.RecalcTotals(s);
    return true;
}

}  // namespace sale
