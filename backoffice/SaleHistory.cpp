/*
 * Bill headers, sale lines and payments are read from the store's tables into plain value rows,
 * and those rows turn themselves into list texts and state marks. SearchSales and LoadSale share
 * one column list and one reader, so a header looks the same whichever way it was found. The bill
 * number of a header then goes to LoadSaleDetail, and DetailBelongsTo ties the loaded rows back to
 * that header before anything acts on them. Each statement starts its condition with the context's
 * siteWhere and adds to it with AND, so the context must be filled before the first call. Failures
 * come back as false with the database's text in error.
 */
#include "backoffice/SaleHistory.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/CardNumber.h"
#include "core/LikePattern.h"
#include "core/Money.h"
#include "core/session/Globals.h"

namespace backoffice {

namespace {

// Columns are read by their place: reading by name builds the row's layout
// again for every value.
QString text(const QSqlQuery& q, int column) {
    // A column place of -1 also ends here: QSqlQuery gives an invalid QVariant for it, which
    // counts as null, so a column the table lacks reads as an empty string.
    const QVariant v = q.value(column);
    return v.isNull() ? QString() : v.toString();
}

// NUMERIC columns come back as whole or floating numbers on one engine and
// as decimal text ("1200.00") on the other.
std::int64_t won(const QSqlQuery& q, int column) {
    return RoundedWon(q.value(column));
}

// For sequence numbers and other small counters. The 64-bit value is narrowed to int, so columns
// that can hold large amounts must go through won instead.
int whole(const QSqlQuery& q, int column) {
    return int(won(q, column));
}

// The places of a "SELECT *" query's columns, found once per query; a
// column the table lacks reads as NULL.
class Places {
public:
    // Takes its own copy of the record, so the query must already have been executed, but it need
    // not stand on a row yet.
    explicit Places(const QSqlQuery& q) : m_record(q.record()) {}
    // The name is matched without regard to case, and an unknown name gives -1, which text accepts
    // as a place.
    int operator()(const char* column) const { return m_record.indexOf(QLatin1String(column)); }

private:
    QSqlRecord m_record;
};

QString money(std::int64_t v) {
    return formatMoney(v);
}

// The order is a contract with saleOf, which reads by number: BILLNO is 0 and ASEQ is 34. Add a
// new column at the end, or renumber everything behind it. The spaces at both ends keep the names
// apart from SELECT and FROM when the statement is joined together.
const char* const kHeaderColumns =
    " BILLNO, CHECKOUT, TOTALAMT, SMAN, PREGNO, CASH, CREDIT, POINTAMT, SALEAMT, ACCEPTAMT, "
    "GIFTAMT, RECVAMT, "
    "SENDAMT, VATGB, VAT, POSNO, PANMEGB, CARDNO, POINTCARD, REGNO, IGIFT, OGIFT, REGSEQ, PREGSEQ, "
    "GREGSEQ, "
    "CASHSEQ, DSEQ, ADDPOINT, CANGB, GJGB, MJDT, CLOSEDT, INPUTID, INPUTDT, ASEQ ";

// A row of kHeaderColumns, in their order.
SaleRow saleOf(const QSqlQuery& q) {
    // The query must stand on a row, so callers run next() first.
    SaleRow r;
    r.billNo = text(q, 0);
    r.checkOut = text(q, 1);
    r.totalAmt = won(q, 2);
    r.sman = text(q, 3);
    r.pregNo = text(q, 4);
    r.cash = won(q, 5);
    r.credit = won(q, 6);
    r.pointAmt = won(q, 7);
    r.saleAmt = won(q, 8);
    r.acceptAmt = won(q, 9);
    r.giftAmt = won(q, 10);
    r.recvAmt = won(q, 11);
    r.sendAmt = won(q, 12);
    r.vatGb = text(q, 13);
    r.vat = won(q, 14);
    r.posNo = text(q, 15);
    r.panmeGb = text(q, 16);
    r.cardNo = text(q, 17);
    r.pointCard = text(q, 18);
    r.regNo = text(q, 19);
    r.iGift = won(q, 20);
    r.oGift = won(q, 21);
    r.regSeq = whole(q, 22);
    r.pregSeq = whole(q, 23);
    r.gregSeq = whole(q, 24);
    r.cashSeq = whole(q, 25);
    r.dSeq = whole(q, 26);
    r.addPoint = won(q, 27);
    r.canGb = text(q, 28);
    r.gjGb = text(q, 29);
    r.mjdt = text(q, 30);
    r.closeDt = text(q, 31);
    r.inputId = text(q, 32);
    r.inputDt = text(q, 33);
    r.aSeq = whole(q, 34);
    return r;
}

// The shortest card number; fewer digits are no whole number to mask.
constexpr int kMinCardDigits = 13;
// The leading digits a masked card number keeps.
constexpr int kShownCardDigits = 8;

// Always returns false, so a caller can report and leave in one statement. Call it straight after
// the failed statement, before another one can replace the last error. A null error pointer is
// allowed.
bool failed(Db& db, QString* error) {
    if (error) *error = db.lastError();
    return false;
}

}  // namespace

// Copies the session globals at the time of the call. A context kept across a change of sale date
// or cashier still holds the old values, so take a new one when they may have changed.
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
    // The return test comes first, so a return that also carries CANGB '1' is marked Return.
    // Payment::mark ranks these two the other way round.
    if (panmeGb == QStringLiteral("반품")) return RowMark::Return;
    if (canGb == QLatin1String("1")) return RowMark::Cancelled;
    return RowMark::None;
}

QString SaleRow::seller() const {
    return (panmeGb == QStringLiteral("반품") ? inputId : sman).trimmed();
}

QString SaleRow::timeText(const QString& searchDate) const {
    // A CHECKOUT beginning 1432 shows as 14:32 when the sale is of the searched day. On another
    // day, with an MJDT ending in 0315, it shows as 03-15 14: the month and day take the room and
    // the minutes are dropped.
    if (mjdt == searchDate) return FormatMask(checkOut.left(4), QStringLiteral("@@:@@"));
    return FormatMask(mjdt.mid(4, 4), QStringLiteral("@@-@@")) + QLatin1Char(' ') +
           checkOut.left(2);
}

QString SaleRow::inputTime() const {
    return FormatMask(inputDt, QStringLiteral("@@@@-@@-@@ @@:@@"));
}

QStringList SaleRow::columns(const QString& searchDate) const {
    // List columns are known by position alone, so an insertion shifts everything after it. PREGNO
    // fills both the 5th and the 28th place, and the 21st is a constant "0". Some numbers go
    // through money and others stay plain digits, so code reading a cell back must know which form
    // it holds.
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

// Neither the bill number nor the stock name is among these texts. IGIFT and OGIFT are formatted
// as money here, while SaleRow::columns gives them as plain digits.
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
        // Certificates leave the switch and take the return below it, which gives the name stored
        // with the certificate.
        case PaymentKind::Gift:
            break;
    }
    return giftName;
}

RowMark Payment::mark() const {
    // Tested before CANGB, so a payment cancelled in this session shows Return whatever flag was
    // read from its row.
    if (cancelledHere) return RowMark::Return;
    // Certificates are left out: their CANGB is loaded but does not affect the mark, which depends
    // on the sign of the amount. A card row with both CANGB '1' and TRS "CD" stops here as
    // Cancelled.
    if (kind != PaymentKind::Gift && canGb == QLatin1String("1")) return RowMark::Cancelled;
    if (kind == PaymentKind::Card && trs == QLatin1String("CD")) return RowMark::Return;
    if (kind == PaymentKind::CashReceipt && trs == QLatin1String("02")) return RowMark::Return;
    if (kind == PaymentKind::Gift && amount < 0) return RowMark::Return;
    return RowMark::None;
}

QStringList Payment::columns() const {
    // The kinds share one list, so common values keep common places: the amount is 2nd in all
    // three, and ISEQ, TRS and SEQ are 9th to 11th for cards and receipts. Cards give 15 texts,
    // receipts and certificates 11.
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
        // The empty text stands in the issuer's place, which keeps message1 in the 7th column as
        // on a card row.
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
    // The quantity takes the approval number's place and the certificate code the track's. The
    // last seven places stay empty, so a certificate's ISEQ and SEQ can be had from the Payment
    // but not from the list.
    return {giftQty,   money(amount), giftCode,  QStringLiteral("상품권"),
            QString(), QString(),     QString(), QString(),
            QString(), QString(),     QString()};
}

QString CardSearchNumber(const QString& track) {
    // "1234567890123456=2912" gives "1234567890123456". A track that starts with '=' gives an
    // empty text, which SearchSales refuses.
    const int eq = track.indexOf(QLatin1Char('='));
    return (eq < 0 ? track : track.left(eq)).trimmed();
}

bool ValidApprovalNumber(const QString& text) {
    // Only the length counts: letters and spaces pass too, and nothing is trimmed. SearchSales
    // does not repeat this check.
    return text.size() == 8;
}

bool SearchSales(Db& db, const HistoryContext& ctx, const SearchCriteria& c, QList<SaleRow>* rows,
                 QString* error) {
    // Cleared before anything can fail, so a false result leaves an empty list and not the rows of
    // the previous search.
    rows->clear();
    QString sql = QStringLiteral(" SELECT ") + QLatin1String(kHeaderColumns) +
                  QStringLiteral(" FROM W_WHSALETOTAL ") + ctx.siteWhere;
    QVariantMap p;
    // The bracket of the subquery is left open on purpose: each mode that uses it adds its own
    // condition and closes it. The store filter is repeated inside so that approvals of another
    // store cannot bring in a bill with the same number.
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
            // Approvals keep the number masked: a whole card number finds
            // them by the digits they keep, and the first digits typed find
            // them by the first eight at most, all they keep of the start.
            const QString digits = CardNumberDigits(card);
            // From 13 digits on the input counts as a complete number; below that it is treated as
            // the beginning of one.
            const bool whole = digits.size() >= kMinCardDigits;
            // Ten digits, "1234567890", are cut to "12345678", because a masked number no longer
            // has the 9th and 10th to compare. With eight digits or fewer the text is used as
            // typed, separators included.
            const QString begun = whole                              ? digits
                                  : digits.size() > kShownCardDigits ? digits.left(kShownCardDigits)
                                                                     : card;
            // LikeContains puts a wildcard at both ends, and the next line relies on the first
            // character being one: "%12345678%" becomes "12345678%".
            QString pattern = LikeContains(begun);
            pattern.remove(0, 1);  // begins with, not contains
            p.insert(QStringLiteral("CARD"), pattern);
            // The inner brackets around the OR are needed: without them the second LIKE would
            // stand outside the store filter. That is why this branch closes two brackets and the
            // other only one. Each LIKE carries its own escape clause, as SQL applies it to a
            // single comparison.
            if (whole) {
                // Both sides as LIKE, so the card-number index serves both.
                sql += vanBills + QStringLiteral(" AND (TRKDATA LIKE :CARD ") + LikeEscape() +
                       QStringLiteral(" OR TRKDATA LIKE :MASKED ") + LikeEscape() +
                       QStringLiteral(")) ");
                p.insert(QStringLiteral("MASKED"), LikeEscaped(StoredCardNo(digits)));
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
        // The only mode limited to this terminal; the others find bills of the whole store. It
        // reads c.date and ignores c.value.
        case SearchMode::Date:
            sql += QStringLiteral(" AND MJDT = :MJDT AND POSNO = :POSNO ");
            p.insert(QStringLiteral("MJDT"), c.date);
            p.insert(QStringLiteral("POSNO"), ctx.posNo);
            break;
    }
    // Added after the switch, so it narrows whichever mode was chosen.
    if (c.uncollectedOnly) sql += QStringLiteral(" AND REGNO = '0' ");
    // The bill number settles the order of headers with the same CLOSEDT, so a repeated search
    // lists them alike and a remembered row index stays meaningful.
    sql += QStringLiteral(" ORDER BY CLOSEDT DESC, BILLNO DESC ");
    bool ok = false;
    QSqlQuery q = db.exec(sql, p, &ok);
    if (!ok) return failed(db, error);
    while (q.next()) rows->append(saleOf(q));
    // A search that finds nothing is a success with an empty list.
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
    // A missing bill and a failed query both return false and differ only in the error text. The
    // caller's row is left untouched in both cases.
    if (!q.next()) {
        if (error) *error = QStringLiteral("no bill ") + billNo;
        return false;
    }
    *row = saleOf(q);
    return true;
}

bool LoadSaleDetail(Db& db, const HistoryContext& ctx, const QString& billNo,
                    QList<SaleLine>* lines, QList<Payment>* payments, QString* error) {
    // The four queries below share these parameters and this condition, so all rows come from one
    // bill of one store.
    const QVariantMap p{{QStringLiteral("BILLNO"), billNo}};
    const QString where = ctx.siteWhere + QStringLiteral(" AND BILLNO = :BILLNO ");
    bool ok = false;
    // Both lists are emptied first and then filled query by query. If a later query fails, the
    // rows read before it remain, so the lists are complete only when the result is true.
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
        l.billNo = text(lineRows, 0);
        l.stockName = text(lineRows, 1).trimmed();
        // Quantity and unit price pass through the same reader as the amounts, so they are held as
        // whole numbers.
        l.qty = won(lineRows, 2);
        l.amount = won(lineRows, 3);
        l.dcAmt = won(lineRows, 4);
        l.cash = won(lineRows, 5);
        l.credit = won(lineRows, 6);
        l.iGift = won(lineRows, 7);
        l.oGift = won(lineRows, 8);
        l.bigo = text(lineRows, 9);
        l.iseq = whole(lineRows, 10);
        l.jrAmt = won(lineRows, 11);
        l.jrUseAmt = won(lineRows, 12);
        l.jrGb = text(lineRows, 13);
        l.stockCode = text(lineRows, 14);
        l.danga = won(lineRows, 15);
        l.vatGb = text(lineRows, 16);
        lines->append(l);
    }
    QSqlQuery cardRows = db.exec(
        QStringLiteral(" SELECT * FROM W_VAN ") + where + QStringLiteral(" ORDER BY SEQ "), p, &ok);
    if (!ok) return failed(db, error);
    // Built once the query is known to have succeeded and before the loop, so the record is copied
    // once and not for each row.
    const Places card(cardRows);
    while (cardRows.next()) {
        Payment c;
        c.kind = PaymentKind::Card;
        c.billNo = text(cardRows, card("BILLNO"));
        // Trimmed so that padding from the column does not become part of the approval number.
        c.approvalNo = text(cardRows, card("PASSNO")).trimmed();
        c.amount = won(cardRows, card("TOTAMOUNT"));
        c.track = text(cardRows, card("TRKDATA"));
        c.dateTime = text(cardRows, card("SALEDATE"));
        c.months = text(cardRows, card("MONTHDIV"));
        c.issuer = text(cardRows, card("RCVNAM"));
        c.message1 = text(cardRows, card("MESSAGE1"));
        c.shopNo = text(cardRows, card("SHOPNO"));
        c.iseq = whole(cardRows, card("ISEQ"));
        c.trs = text(cardRows, card("TRS"));
        c.seq = whole(cardRows, card("SEQ"));
        c.termNo = text(cardRows, card("TERMNO"));
        c.strs = text(cardRows, card("STRS"));
        c.serino = text(cardRows, card("SERINO"));
        c.wrkIndex = text(cardRows, card("WRKINDEX"));
        c.canGb = text(cardRows, card("CANGB"));
        payments->append(c);
    }
    QSqlQuery receiptRows = db.exec(
        QStringLiteral(" SELECT * FROM W_CASHR ") + where + QStringLiteral(" ORDER BY ISEQ, SEQ "),
        p, &ok);
    if (!ok) return failed(db, error);
    const Places receipt(receiptRows);
    while (receiptRows.next()) {
        Payment r;
        r.kind = PaymentKind::CashReceipt;
        r.billNo = text(receiptRows, receipt("BILLNO"));
        r.approvalNo = text(receiptRows, receipt("APPRNO")).trimmed();
        r.amount = won(receiptRows, receipt("POINT"));
        r.track = text(receiptRows, receipt("TRACKII"));
        // The date and time are separate columns here; joined, they fill the one dateTime field
        // that a card row takes from SALEDATE.
        r.dateTime = text(receiptRows, receipt("SENDDT")) + text(receiptRows, receipt("SENDTM"));
        // Going through a number gives one spelling: 2 and "2.00" both become "2", so the purpose
        // can be compared as text.
        r.purpose = QString::number(won(receiptRows, receipt("OGPOINT")));
        r.message1 = text(receiptRows, receipt("MSG1"));
        r.message2 = text(receiptRows, receipt("MSG2"));
        r.iseq = whole(receiptRows, receipt("ISEQ"));
        r.trs = text(receiptRows, receipt("APPRGB"));
        r.seq = whole(receiptRows, receipt("SEQ"));
        r.canGb = text(receiptRows, receipt("CANGB"));
        payments->append(r);
    }
    // Certificates are appended last, so the payments list runs approvals, receipts, certificates,
    // each group in its own query's order.
    QSqlQuery giftRows =
        db.exec(QStringLiteral(" SELECT * FROM W_GIFT ") + where + QStringLiteral(" ORDER BY SEQ "),
                p, &ok);
    if (!ok) return failed(db, error);
    const Places gift(giftRows);
    while (giftRows.next()) {
        Payment g;
        g.kind = PaymentKind::Gift;
        g.billNo = text(giftRows, gift("BILLNO"));
        g.giftName = text(giftRows, gift("GNAME"));
        g.giftQty = text(giftRows, gift("QTY")).trimmed();
        g.amount = won(giftRows, gift("AMOUNT"));
        g.giftCode = text(giftRows, gift("GCODE"));
        g.seq = whole(giftRows, gift("SEQ"));
        g.iseq = whole(giftRows, gift("ISEQ"));
        g.canGb = text(giftRows, gift("CANGB"));
        payments->append(g);
    }
    return true;
}

bool DetailBelongsTo(const SaleRow& sale, const QList<SaleLine>& lines,
                     const QList<Payment>& payments) {
    // Without this test a sale with no bill number would match empty lists, or rows whose own
    // number is empty. For a real sale empty lists do pass, since no row contradicts it.
    if (sale.billNo.isEmpty()) return false;
    for (const SaleLine& l : lines)
        if (l.billNo != sale.billNo) return false;
    for (const Payment& p : payments)
        if (p.billNo != sale.billNo) return false;
    return true;
}

int RowAfterSearch(int lastIndex, int rowCount) {
    if (rowCount <= 0) return -1;
    // With a last index of 5 and 3 rows left the result is 2, the last row. A last index of -1,
    // meaning nothing was selected, also gives the last row.
    if (lastIndex >= 0 && lastIndex < rowCount) return lastIndex;
    return rowCount - 1;
}

bool CollectSlip(Db& db, const HistoryContext& ctx, const QString& billNo, QString* error) {
    // Only a negative result counts as failure, so a bill number that matches no header still
    // returns true. After the update the bill no longer appears in a search with uncollectedOnly,
    // which asks for REGNO '0'.
    if (db.execute(QStringLiteral(" UPDATE W_WHSALETOTAL SET REGNO = '1' ") + ctx.siteWhere +
                       QStringLiteral(" AND BILLNO = :BILLNO "),
                   {{QStringLiteral("BILLNO"), billNo}}) < 0)
        return failed(db, error);
    return true;
}

}  // namespace backoffice
