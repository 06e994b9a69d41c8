#pragma once
// The open bill of the sale screen: the rows of the bill list with their
// text sub-items, the money labels, the per-bill counters and the card and
// cash-receipt records the receipt reads. The screen only draws it.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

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

struct BillRow {
    QString caption;
    QStringList sub;  // always SubCount entries
    // Item values as they were before the first allocation, so that a
    // repeated allocation starts from the same figures.
    QStringList beforeAllocation;

    BillRow();
    bool isPayment() const { return sub.value(SubTaxKind) == kPaymentMark; }
    QString at(int i) const { return sub.value(i); }
};

struct TCredit {
    QString approvalNo;
    std::int32_t amount = 0;  // free while 0
    QString issuer;
    QString cardNo;
    QString dateTime;
    QString trs;
    QString months;
    QString cardKind;
    QString merchantNo;
    QString notice;
    QString message1;
    QString message2;
    std::int32_t loyaltyDiscount = 0;
};

struct TCashR {
    QString apprGb;
    QString approvalNo;
    std::int32_t amount = 0;
    QString purpose;
    QString customerNo;
    QString dateTime;
    QString msg1, msg2, msg3, msg4;
};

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

class Bill {
public:
    QList<BillRow> rows;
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
    void appendRow(BillRow row);
    void renumber();
};

}  // namespace sale
