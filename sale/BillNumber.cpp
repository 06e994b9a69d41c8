/*
 * Starts a bill by renewing the caller's sale date from the host and drawing a sequence number
 * that becomes the tail of the bill number. The caller's date is overwritten before it is checked,
 * so it changes even when the call fails.
 */
#include "sale/BillNumber.h"

#include "core/Money.h"

namespace sale {

QString makeBillNo(const QString& posNo, const QString& saleDate, std::int64_t seq) {
    // Padding comes before the sign, so 7 gives 0007 and -7 gives -0007, while 12345 keeps all
    // five digits.
    QString tail = QString::number(seq < 0 ? -seq : seq).rightJustified(4, QLatin1Char('0'));
    if (seq < 0) tail.prepend(QLatin1Char('-'));
    return QStringLiteral("Z") + posNo + saleDate.mid(2, 6) + tail;
}

bool refreshBillNo(Bill& bill, SaleHost& host, const QString& posNo, QString& saleDate) {
    saleDate = host.saleDate();
    if (saleDate.trimmed().size() < 8) {
        host.notice(kBadSaleDate);
        return false;
    }
    const std::int64_t seq = host.nextPSeq(saleDate);
    if (seq <= 0) {
        // Never hand out a number built from a failed query.
        bill.BillNo.clear();
        bill.billSeqHint.clear();
        host.notice(kNoBillNumber);
        return false;
    }
    bill.lDate = FormatMask(saleDate, QStringLiteral("@@@@-@@-@@"));
    bill.BillNo = makeBillNo(posNo, saleDate, seq);
    bill.billSeqHint = QString::number(seq);
    bill.EntryCode.clear();
    return true;
}

bool newBill(Bill& bill, SaleHost& host, const QString& posNo, QString& saleDate) {
    bill.clear(posNo);
    return refreshBillNo(bill, host, posNo, saleDate);
}

}  // namespace sale
