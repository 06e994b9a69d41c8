#include "backoffice/SaleHistory.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/CardNumber.h"
#include "core/LikePattern.h"
#include "core/Money.h"
#include "core/session/Globals.h"

namespace backoffice {

namespace {

QString text(const QSqlQuery& q, const char* column) {
    const QVariant v = q.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

// NUMERIC columns come back as "1200" on one engine and "1200.00" on the other.
std::int64_t won(const QSqlQuery& q, const char* column) {
    return RoundHalfEven(q.value(QLatin1String(column)).toDouble());
}

int whole(const QSqlQuery& q, const char* column) {
    return int(won(q, column));
}

QString money(std::int64_t v) {
    return formatMoney(v);
}

const char* const kHeaderColumns =
    " BILLNO, CHECKOUT, TOTALAMT, SMAN, PREGNO, CASH, CREDIT, POINTAMT, SALEAMT, ACCEPTAMT, "
    "GIFTAMT, RECVAMT, "
    "SENDAMT, VATGB, VAT, POSNO, PANMEGB, CARDNO, POINTCARD, REGNO, IGIFT, OGIFT, REGSEQ, PREGSEQ, "
    "GREGSEQ, "
    "CASHSEQ, DSEQ, ADDPOINT, CANGB, GJGB, MJDT, CLOSEDT, INPUTID, INPUTDT, ASEQ ";

SaleRow saleOf(const QSqlQuery& q) {
    SaleRow r;
    r.billNo = text(q, "BILLNO");
    r.checkOut = text(q, "CHECKOUT");
    r.totalAmt = won(q, "TOTALAMT");
    r.sman = text(q, "SMAN");
    r.pregNo = text(q, "PREGNO");
    r.cash = won(q, "CASH");
    r.credit = won(q, "CREDIT");
    r.pointAmt = won(q, "POINTAMT");
    r.saleAmt = won(q, "SALEAMT");
    r.acceptAmt = won(q, "ACCEPTAMT");
    r.giftAmt = won(q, "GIFTAMT");
    r.recvAmt = won(q, "RECVAMT");
    r.sendAmt = won(q, "SENDAMT");
    r.vatGb = text(q, "VATGB");
    r.vat = won(q, "VAT");
    r.posNo = text(q, "POSNO");
    r.panmeGb = text(q, "PANMEGB");
    r.cardNo = text(q, "CARDNO");
    r.pointCard = text(q, "POINTCARD");
    r.regNo = text(q, "REGNO");
    r.iGift = won(q, "IGIFT");
    r.oGift = won(q, "OGIFT");
    r.regSeq = whole(q, "REGSEQ");
    r.pregSeq = whole(q, "PREGSEQ");
    r.gregSeq = whole(q, "GREGSEQ");
    r.cashSeq = whole(q, "CASHSEQ");
    r.dSeq = whole(q, "DSEQ");
    r.addPoint = won(q, "ADDPOINT");
    r.canGb = text(q, "CANGB");
    r.gjGb = text(q, "GJGB");
    r.mjdt = text(q, "MJDT");
    r.closeDt = text(q, "CLOSEDT");
    r.inputId = text(q, "INPUTID");
    r.inputDt = text(q, "INPUTDT");
    r.aSeq = whole(q, "ASEQ");
    return r;
}

// The shortest card number; fewer digits are no whole number to mask.
constexpr int kMinCardDigits = 13;

bool failed(Db& db, QString* error) {
    if (error) *error = db.lastError();
    return false;
}

}  // namespace

HistoryContext CurrentHistoryContext() {
    HistoryContext c;
    c.siteWhere = SiteWhere;
    c.siteAnd = SiteAnd;
    c.compCode = CompCode;
    c.gmzno = gmzno;
    c.posNo = PosNo;
    c.saleDate = SaleDate;
    c.loginId = LoginID;
    return c;
}

RowMark SaleRow::mark() const {
    if (panmeGb == QStringLiteral("반품")) return RowMark::Return;
    if (canGb == QLatin1String("1")) return RowMark::Cancelled;
    return RowMark::None;
}

QString SaleRow::seller() const {
    return (panmeGb == QStringLiteral("반품") ? inputId : sman).trimmed();
}

QString SaleRow::timeText(const QString& searchDate) const {
    if (mjdt == searchDate) return FormatMask(checkOut.left(4), QStringLiteral("@@:@@"));
    return FormatMask(mjdt.mid(4, 4), QStringLiteral("@@-@@")) + QLatin1Char(' ') +
           checkOut.left(2);
}

QString SaleRow::inputTime() const {
    return FormatMask(inputDt, QStringLiteral("@@@@-@@-@@ @@:@@"));
}

QStringList SaleRow::columns(const QString& searchDate) const {
    return {panmeGb + QLatin1Char('/') + gjGb,
            timeText(searchDate),
            money(totalAmt),
            seller(),
            pregNo,
            money(cash),
            money(credit),
            money(giftAmt),
            money(pointAmt),
            money(saleAmt),
            money(acceptAmt),
            money(recvAmt),
            money(sendAmt),
            cardNo,
            regNo,
            vatGb,
            QString::number(vat),
            pointCard,
            QString::number(iGift),
            QString::number(oGift),
            QStringLiteral("0"),
            QString::number(regSeq),
            QString::number(pregSeq),
            QString::number(gregSeq),
            QString::number(cashSeq),
            QString::number(dSeq),
            QString::number(addPoint),
            pregNo,
            inputTime(),
            QString::number(aSeq)};
}

QStringList SaleLine::columns() const {
    return {QString::number(qty),
            money(amount),
            money(dcAmt),
            money(cash),
            money(credit),
            money(iGift),
            money(oGift),
            bigo,
            QString::number(iseq),
            QString::number(jrAmt),
            QString::number(jrUseAmt),
            jrGb,
            stockCode,
            QString::number(danga),
            vatGb};
}

QString Payment::caption() const {
    switch (kind) {
        case PaymentKind::Card:
            return QStringLiteral("신용카드");
        case PaymentKind::CashReceipt:
            return QStringLiteral("현금영수증");
        case PaymentKind::Gift:
            break;
    }
    return giftName;
}

RowMark Payment::mark() const {
    if (cancelledHere) return RowMark::Return;
    if (kind != PaymentKind::Gift && canGb == QLatin1String("1")) return RowMark::Cancelled;
    if (kind == PaymentKind::Card && trs == QLatin1String("CD")) return RowMark::Return;
    if (kind == PaymentKind::CashReceipt && trs == QLatin1String("02")) return RowMark::Return;
    if (kind == PaymentKind::Gift && amount < 0) return RowMark::Return;
    return RowMark::None;
}

QStringList Payment::columns() const {
    switch (kind) {
        case PaymentKind::Card:
            return {approvalNo,
                    money(amount),
                    track,
                    dateTime,
                    months,
                    issuer,
                    message1,
                    shopNo,
                    QString::number(iseq),
                    trs,
                    QString::number(seq),
                    termNo,
                    strs,
                    serino,
                    wrkIndex};
        case PaymentKind::CashReceipt:
            return {approvalNo,
                    money(amount),
                    track,
                    dateTime,
                    purpose,
                    QString(),
                    message1,
                    message2,
                    QString::number(iseq),
                    trs,
                    QString::number(seq)};
        case PaymentKind::Gift:
            break;
    }
    return {giftQty,   money(amount), giftCode,  QStringLiteral("상품권"),
            QString(), QString(),     QString(), QString(),
            QString(), QString(),     QString()};
}

QString CardSearchNumber(const QString& track) {
    const int eq = track.indexOf(QLatin1Char('='));
    return (eq < 0 ? track : track.left(eq)).trimmed();
}

bool ValidApprovalNumber(const QString& text) {
    return text.size() == 8;
}

bool SearchSales(Db& db, const HistoryContext& ctx, const SearchCriteria& c, QList<SaleRow>* rows,
                 QString* error) {
    rows->clear();
    QString sql = QStringLiteral(" SELECT ") + QLatin1String(kHeaderColumns) +
                  QStringLiteral(" FROM W_WHSALETOTAL ") + ctx.siteWhere;
    QVariantMap p;
    const QString vanBills =
        QStringLiteral(" AND BILLNO IN (SELECT BILLNO FROM W_VAN ") + ctx.siteWhere;
    switch (c.mode) {
        case SearchMode::Receipt:
            sql += QStringLiteral(" AND BILLNO = :BILLNO ");
            p.insert(QStringLiteral("BILLNO"), c.value);
            break;
        case SearchMode::Card: {
            // A blank number would match every bill that has an approval.
            const QString card = CardSearchNumber(c.value);
            if (card.isEmpty()) {
                if (error) *error = QStringLiteral("no card number");
                return false;
            }
            QString pattern = LikeContains(card);
            pattern.remove(0, 1);  // begins with, not contains
            p.insert(QStringLiteral("CARD"), pattern);
            // An approval rebuilt from the approval journal keeps the number
            // masked: a whole card number finds it by the digits it keeps.
            const QString digits = CardNumberDigits(card);
            if (digits.size() >= kMinCardDigits && digits == card) {
                sql += vanBills + QStringLiteral(" AND (TRKDATA LIKE :CARD ") + LikeEscape() +
                       QStringLiteral(" OR TRKDATA = :MASKED)) ");
                p.insert(QStringLiteral("MASKED"), MaskCardNoPlain(digits));
            } else {
                sql += vanBills + QStringLiteral(" AND TRKDATA LIKE :CARD ") + LikeEscape() +
                       QStringLiteral(") ");
            }
            break;
        }
        case SearchMode::Approval:
            sql += vanBills + QStringLiteral(" AND PASSNO = :PASSNO) ");
            p.insert(QStringLiteral("PASSNO"), c.value);
            break;
        case SearchMode::Date:
            sql += QStringLiteral(" AND MJDT = :MJDT AND POSNO = :POSNO ");
            p.insert(QStringLiteral("MJDT"), c.date);
            p.insert(QStringLiteral("POSNO"), ctx.posNo);
            break;
    }
    if (c.uncollectedOnly) sql += QStringLiteral(" AND REGNO = '0' ");
    sql += QStringLiteral(" ORDER BY CLOSEDT DESC, BILLNO DESC ");
    bool ok = false;
    QSqlQuery q = db.exec(sql, p, &ok);
    if (!ok) return failed(db, error);
    while (q.next()) rows->append(saleOf(q));
    return true;
}

bool LoadSale(Db& db, const HistoryContext& ctx, const QString& billNo, SaleRow* row,
              QString* error) {
    bool ok = false;
    QSqlQuery q = db.exec(QStringLiteral(" SELECT ") + QLatin1String(kHeaderColumns) +
                              QStringLiteral(" FROM W_WHSALETOTAL ") + ctx.siteWhere +
                              QStringLiteral(" AND BILLNO = :BILLNO "),
                          {{QStringLiteral("BILLNO"), billNo}}, &ok);
    if (!ok) return failed(db, error);
    if (!q.next()) {
        if (error) *error = QStringLiteral("no bill ") + billNo;
        return false;
    }
    *row = saleOf(q);
    return true;
}

bool LoadSaleDetail(Db& db, const HistoryContext& ctx, const QString& billNo,
                    QList<SaleLine>* lines, QList<Payment>* payments, QString* error) {
    const QVariantMap p{{QStringLiteral("BILLNO"), billNo}};
    const QString where = ctx.siteWhere + QStringLiteral(" AND BILLNO = :BILLNO ");
    bool ok = false;
    lines->clear();
    payments->clear();
    QSqlQuery lineRows = db.exec(
        QStringLiteral(
            " SELECT BILLNO, STOCKNAME, QTY, AMOUNT, DCAMT, CASH, CREDIT, IGIFT, OGIFT, BIGO, "
            "ISEQ, JRAMT, JRUSEAMT, JRGB, STOCKCODE, DANGA, VATGB FROM W_WHSALE ") +
            where + QStringLiteral(" ORDER BY ISEQ "),
        p, &ok);
    if (!ok) return failed(db, error);
    while (lineRows.next()) {
        SaleLine l;
        l.billNo = text(lineRows, "BILLNO");
        l.stockName = text(lineRows, "STOCKNAME").trimmed();
        l.qty = won(lineRows, "QTY");
        l.amount = won(lineRows, "AMOUNT");
        l.dcAmt = won(lineRows, "DCAMT");
        l.cash = won(lineRows, "CASH");
        l.credit = won(lineRows, "CREDIT");
        l.iGift = won(lineRows, "IGIFT");
        l.oGift = won(lineRows, "OGIFT");
        l.bigo = text(lineRows, "BIGO");
        l.iseq = whole(lineRows, "ISEQ");
        l.jrAmt = won(lineRows, "JRAMT");
        l.jrUseAmt = won(lineRows, "JRUSEAMT");
        l.jrGb = text(lineRows, "JRGB");
        l.stockCode = text(lineRows, "STOCKCODE");
        l.danga = won(lineRows, "DANGA");
        l.vatGb = text(lineRows, "VATGB");
        lines->append(l);
    }
    QSqlQuery cardRows = db.exec(
        QStringLiteral(" SELECT * FROM W_VAN ") + where + QStringLiteral(" ORDER BY SEQ "), p, &ok);
    if (!ok) return failed(db, error);
    while (cardRows.next()) {
        Payment c;
        c.kind = PaymentKind::Card;
        c.billNo = text(cardRows, "BILLNO");
        c.approvalNo = text(cardRows, "PASSNO").trimmed();
        c.amount = won(cardRows, "TOTAMOUNT");
        c.track = text(cardRows, "TRKDATA");
        c.dateTime = text(cardRows, "SALEDATE");
        c.months = text(cardRows, "MONTHDIV");
        c.issuer = text(cardRows, "RCVNAM");
        c.message1 = text(cardRows, "MESSAGE1");
        c.shopNo = text(cardRows, "SHOPNO");
        c.iseq = whole(cardRows, "ISEQ");
        c.trs = text(cardRows, "TRS");
        c.seq = whole(cardRows, "SEQ");
        c.termNo = text(cardRows, "TERMNO");
        c.strs = text(cardRows, "STRS");
        c.serino = text(cardRows, "SERINO");
        c.wrkIndex = text(cardRows, "WRKINDEX");
        c.canGb = text(cardRows, "CANGB");
        payments->append(c);
    }
    QSqlQuery receiptRows = db.exec(
        QStringLiteral(" SELECT * FROM W_CASHR ") + where + QStringLiteral(" ORDER BY ISEQ, SEQ "),
        p, &ok);
    if (!ok) return failed(db, error);
    while (receiptRows.next()) {
        Payment r;
        r.kind = PaymentKind::CashReceipt;
        r.billNo = text(receiptRows, "BILLNO");
        r.approvalNo = text(receiptRows, "APPRNO").trimmed();
        r.amount = won(receiptRows, "POINT");
        r.track = text(receiptRows, "TRACKII");
        r.dateTime = text(receiptRows, "SENDDT") + text(receiptRows, "SENDTM");
        r.purpose = QString::number(won(receiptRows, "OGPOINT"));
        r.message1 = text(receiptRows, "MSG1");
        r.message2 = text(receiptRows, "MSG2");
        r.iseq = whole(receiptRows, "ISEQ");
        r.trs = text(receiptRows, "APPRGB");
        r.seq = whole(receiptRows, "SEQ");
        r.canGb = text(receiptRows, "CANGB");
        payments->append(r);
    }
    QSqlQuery giftRows =
        db.exec(QStringLiteral(" SELECT * FROM W_GIFT ") + where + QStringLiteral(" ORDER BY SEQ "),
                p, &ok);
    if (!ok) return failed(db, error);
    while (giftRows.next()) {
        Payment g;
        g.kind = PaymentKind::Gift;
        g.billNo = text(giftRows, "BILLNO");
        g.giftName = text(giftRows, "GNAME");
        g.giftQty = text(giftRows, "QTY").trimmed();
        g.amount = won(giftRows, "AMOUNT");
        g.giftCode = text(giftRows, "GCODE");
        g.seq = whole(giftRows, "SEQ");
        g.iseq = whole(giftRows, "ISEQ");
        g.canGb = text(giftRows, "CANGB");
        payments->append(g);
    }
    return true;
}

bool DetailBelongsTo(const SaleRow& sale, const QList<SaleLine>& lines,
                     const QList<Payment>& payments) {
    if (sale.billNo.isEmpty()) return false;
    for (const SaleLine& l : lines)
        if (l.billNo != sale.billNo) return false;
    for (const Payment& p : payments)
        if (p.billNo != sale.billNo) return false;
    return true;
}

int RowAfterSearch(int lastIndex, int rowCount) {
    if (rowCount <= 0) return -1;
    if (lastIndex >= 0 && lastIndex < rowCount) return lastIndex;
    return rowCount - 1;
}

bool CollectSlip(Db& db, const HistoryContext& ctx, const QString& billNo, QString* error) {
    if (db.execute(QStringLiteral(" UPDATE W_WHSALETOTAL SET REGNO = '1' ") + ctx.siteWhere +
                       QStringLiteral(" AND BILLNO = :BILLNO "),
                   {{QStringLiteral("BILLNO"), billNo}}) < 0)
        return failed(db, error);
    return true;
}

}  // namespace backoffice
