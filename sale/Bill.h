#pragma once
// The open bill of the sale screen: its typed rows (the list draws their
// texts), the money labels, the per-bill counters and the card and
// cash-receipt records the receipt reads. The screen only draws it.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "sale/Approvals.h"

namespace sale {

// Sub-item numbers of the bill list.
enum Sub : int {
    SubName = 0,
    SubPrice = 1,
    SubQty = 2,
    SubAmount = 3,
    SubDiscount = 4,
    SubVat = 5,
    SubTaxKind = 6,
    SubTime = 7,
    SubCode = 8,
    SubDcKind = 9,
    SubJrKind = 10,
    SubJrPoint = 11,
    SubUsePoint = 12,
    SubCash = 13,
    SubCredit = 14,
    SubPoint = 15,
    SubGift = 16,
    SubAdv = 17,
    SubDiv = 18,
    SubBigo = 19,
    SubIGift = 20,
    SubOGift = 21,
    SubCount = 24
};

inline const QString kPaymentMark = QStringLiteral("결제");
inline const QString kTaxable = QStringLiteral("과세");
// The kind a gift-certificate payment row carries: another issuer's or the
// store's own.
inline const QString kGiftOther = QStringLiteral("타사");
inline const QString kGiftOwn = QStringLiteral("자사");

enum class TaxKind { Taxable, Exempt, Payment };

// The figures the payment allocation rewrites, in whole won; kept as they
// were before the first allocation so that a repeated one starts from them.
struct LineFigures {
    std::int64_t amount = 0, discount = 0, vat = 0;
    int dcKind = 0;                          // 1 once a loyalty share was taken off
    std::int64_t jrPoint = 0, usePoint = 0;  // points earned; paid with points
    std::int64_t cash = 0, card = 0, point = 0, gift = 0, giftIn = 0, giftOut = 0;
};

// One row of the bill: an item, or a payment with the record behind it.
struct BillLine : LineFigures {
    QString caption;  // the row number
    QString name;
    QString code;  // item code; the ISEQ of a card or cash-receipt payment
    std::int64_t price = 0, qty = 0;
    QString goodsKind;  // VATGB of an item: "과세", "면세", ...
    QString time;       // "HH:MM" of an item, the record's stamp on a payment
    QString jrKind;     // JRGB of an item; CANGB of a payment ("1" cancelled)
    QString bigo;       // BIGO of an item
    bool payment = false;
    // What a payment row stands for (at most one).
    std::optional<CardApproval> cardApproval;
    std::optional<CashReceipt> cashReceipt;
    QString giftKind;  // kGiftOther or kGiftOwn on a gift-certificate row
    int giftCode = 0;
    bool voucher = false;  // the card company's loyalty discount as a certificate
    std::optional<LineFigures> beforeAllocation;

    bool isPayment() const { return payment; }
    TaxKind taxKind() const;
    // The text the list shows in a sub-item (lineTexts); for showing only.
    QString at(int sub) const;
    LineFigures& figures() { return *this; }
};

// The sub-item texts of a row, as the list shows them (SubCount entries).
QStringList lineTexts(const BillLine& line);

// The system's names of the bill's approval records.
using TCredit = CardApproval;
using TCashR = CashReceipt;

struct BillSettings {
    QString qzSaleGb = QStringLiteral("0");
    bool noGiftRepay = false;
    double cashRate = 0;  // percent of the cash share earned as points
    double cardRate = 0;
};

// The largest line amount or tender the screen accepts: its labels and the
// stored integer columns are 32-bit.
inline constexpr std::int64_t kMaxLineAmount = 2147483647;
inline const QString kAmountTooLarge = QStringLiteral("금액이 너무 큽니다.");
// A bill keeps ten card approvals and ten cash receipts.
inline const QString kTooManyApprovals =
    QStringLiteral("한 영수증의 카드승인은 10건까지입니다.\r영수증을 나누어 결제하십시요.");
inline const QString kTooManyCashReceipts =
    QStringLiteral("한 영수증의 현금영수증은 10건까지입니다.\r영수증을 나누어 결제하십시요.");

class Bill {
public:
    QList<BillLine> rows;
    int selected = -1;

    // Money labels (whole won).
    std::int64_t lSaleTotal = 0, lSaleAmt = 0, lAccept = 0, lVat = 0, lCut = 0;
    std::int64_t lCash = 0, lCredit = 0, lPoint = 0, liGift = 0, loGift = 0, lGift = 0;
    std::int64_t lGiftRepay = 0, lGiftRepayHint = 0;
    std::int64_t lREcvAmt = 0, lSend2 = 0, lSendAmt = 0;
    double lAddPoint = 0;
    std::int64_t lCount = 0, lSqty = 0;
    QString lCalc = QStringLiteral("0");
    QString lMsg;

    // Per-bill state.
    QString BillNo;
    QString billSeqHint;  // hint of lBillNO
    QString lDate;
    int CardSeq = 0, CashSeq = 0, GiftSeq = 0, PointSeq = 0, DiscountSeq = 0;
    double PointUsed = 0, LoyaltyDiscount = 0;
    QString EntryCode;
    std::array<TCredit, 10> CreditList{};
    std::array<TCashR, 10> CashRList{};

    // Member panel: lCardNO caption and hint (the chosen member number).
    QString lCardNO, memberNo, lGGNAME = QStringLiteral("일반"), lGAYONG = QStringLiteral("0");
    QString lTEL, lHP, lSALE, lNUJUK, lUSE, lVISIT, lLAST;

    // NewBill steps 1-6 and the member panel; the number is drawn elsewhere.
    void clear(const QString& posNo);
    void resetMemberPanel(const QString& posNo);

    bool hasMember() const { return !memberNo.isEmpty(); }
    int itemCount() const;
    int lastItemIndex() const;
    bool isEmpty() const { return rows.isEmpty(); }

    void RecalcTotals(const BillSettings& s);
    void RecountItems();

    // Appends a row, numbers it and selects it.
    void appendRow(BillLine row);
    void renumber();
};

}  // namespace sale
