#pragma once
// The sale history without its window: the searches over the store's bill
// headers, the lines and payments of one bill, and the collection of signed
// slips. Rows are values; the form turns them into list columns.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTypeInfo>
#include <cstdint>

#include "core/db/Db.h"

namespace backoffice {

// Where and who: the store filter (all terminals), this terminal, the
// current sale date and the logged-in cashier.
struct HistoryContext {
    QString siteWhere;  // " WHERE COMPNO = ... AND GMZNO = ... "
    QString siteAnd;    // the same opened by AND
    QString compCode, gmzno, posNo, saleDate, loginId;
};
// The context from the session globals.
HistoryContext CurrentHistoryContext();

// The state mark of a list row; the history acts only on unmarked sales and
// payments.
enum class RowMark { None, Return, Cancelled };
inline const QString kMarkedSale = QStringLiteral("취소건이거나 반품된 건입니다.");

// One W_WHSALETOTAL header as the sale list shows it.
struct SaleRow {
    QString billNo, panmeGb, gjGb, checkOut, mjdt, closeDt, posNo;
    std::int64_t totalAmt = 0, cash = 0, credit = 0, giftAmt = 0, pointAmt = 0, saleAmt = 0,
                 acceptAmt = 0, recvAmt = 0, sendAmt = 0, vat = 0, iGift = 0, oGift = 0,
                 addPoint = 0;
    QString sman, inputId, pregNo, cardNo, regNo, vatGb, pointCard, canGb, inputDt;
    int regSeq = 0, pregSeq = 0, gregSeq = 0, cashSeq = 0, dSeq = 0, aSeq = 0;

    // Return for PANMEGB "반품", cancelled for CANGB '1', else none.
    RowMark mark() const;
    // SMAN, or INPUTID on a return, trimmed.
    QString seller() const;
    // HH:MM when the sale is of searchDate, else MM-DD HH.
    QString timeText(const QString& searchDate) const;
    // INPUTDT as "YYYY-MM-DD HH:NN".
    QString inputTime() const;
    // The 30 list columns after the caption (bill number).
    QStringList columns(const QString& searchDate) const;
};

// One W_WHSALE line of the selected bill.
struct SaleLine {
    QString billNo;  // the bill the line was read from
    QString stockName, stockCode, bigo, jrGb, vatGb;
    std::int64_t qty = 0, amount = 0, dcAmt = 0, cash = 0, credit = 0, iGift = 0, oGift = 0,
                 jrAmt = 0, jrUseAmt = 0, danga = 0;
    int iseq = 0;
    QStringList columns() const;  // the 15 columns after the caption
};

// One payment of the bill: a W_VAN approval, a W_CASHR receipt or a W_GIFT
// certificate.
enum class PaymentKind { Card, CashReceipt, Gift };
struct Payment {
    PaymentKind kind = PaymentKind::Card;
    QString billNo;           // the bill the row was read from
    QString approvalNo;       // PASSNO / APPRNO
    std::int64_t amount = 0;  // TOTAMOUNT / POINT / AMOUNT
    QString track;            // TRKDATA (number and expiry) / TRACKII
    QString dateTime;         // SALEDATE / SENDDT + SENDTM
    QString months;           // MONTHDIV
    QString purpose;          // OGPOINT of a receipt: "2" expense proof
    QString issuer;           // RCVNAM
    QString message1;         // MESSAGE1 / MSG1
    QString message2;         // MSG2
    QString shopNo;           // SHOPNO
    int iseq = 0, seq = 0;
    QString trs;  // TRS / APPRGB
    QString termNo, strs, serino, wrkIndex;
    QString canGb;
    QString giftName, giftCode, giftQty;  // gift rows
    bool cancelledHere = false;           // cancelled by this form's cancellation

    QString caption() const;  // "신용카드", "현금영수증" or the certificate's name
    // A row this form has just cancelled shows the return mark; otherwise
    // cancelled ('1') wins over return (a "CD" copy, a "02" receipt, a
    // negative certificate).
    RowMark mark() const;
    QStringList columns() const;
};

enum class SearchMode { Date, Receipt, Card, Approval };
struct SearchCriteria {
    SearchMode mode = SearchMode::Date;
    QString value;                 // bill number, card track or approval number
    QString date;                  // Edit1: the date of the date search and of the time column
    bool uncollectedOnly = false;  // slip collection: REGNO '0' only
};

// The card number a track is searched by: the text before its first '=',
// or the whole text when it has none. Empty means no search.
QString CardSearchNumber(const QString& track);
// An approval number for the search: exactly 8 characters.
bool ValidApprovalNumber(const QString& text);
inline const QString kBadApprovalNo = QStringLiteral("승인번호 8자리를 올바르게 입력하십시요.");

// The headers the criteria select, newest first. False with the error when
// the query fails or the criteria cannot select (an empty card number).
bool SearchSales(Db& db, const HistoryContext& ctx, const SearchCriteria& c, QList<SaleRow>* rows,
                 QString* error);
// One header by bill number (store filter); false when missing or on error.
bool LoadSale(Db& db, const HistoryContext& ctx, const QString& billNo, SaleRow* row,
              QString* error);
// The lines (ISEQ order) and payments (approvals, receipts, certificates by
// SEQ) of a bill.
bool LoadSaleDetail(Db& db, const HistoryContext& ctx, const QString& billNo,
                    QList<SaleLine>* lines, QList<Payment>* payments, QString* error);
// Whether every line and payment was read for this sale: the reprints and
// the cancellation act on nothing else.
bool DetailBelongsTo(const SaleRow& sale, const QList<SaleLine>& lines,
                     const QList<Payment>& payments);
inline const QString kOtherSaleDetail =
    QStringLiteral("선택한 매출의 내역이 아닙니다. 매출을 다시 선택하십시요.");
// The row to select after a search: lastIndex when it exists, else the last
// row; -1 for an empty list.
int RowAfterSearch(int lastIndex, int rowCount);
// Marks the bill's signed slip collected (REGNO '1'); false on error.
bool CollectSlip(Db& db, const HistoryContext& ctx, const QString& billNo, QString* error);

}  // namespace backoffice

// A day's list grows by moving its rows' bytes, not by building each row
// again in new memory; every member of a row must stay movable that way
// (Qt's own types and numbers are).
Q_DECLARE_TYPEINFO(backoffice::SaleRow, Q_RELOCATABLE_TYPE);
