#pragma once
// The certificate picker without its window: catalogue pages, the typed
// quantity, the refund of the excess over the amount due and the totals the
// picker hands back through lRepay.
#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "sale/GiftTender.h"
#include "sale/MasterData.h"

namespace payments {

inline constexpr int kGiftButtons = 14;
inline constexpr int kGiftPages = 10;

// Catalogue positions (0-based) shown by buttons 1..14 on a page (1..10);
// -1 for an empty button. The catalogue ends at its first nameless entry.
std::array<int, kGiftButtons> GiftPageEntries(const QVector<sale::TGiftCode>& catalogue, int page);

// A certificate button's caption: texts longer than 12 bytes break at
// every blank.
QString WrapGiftCaption(const QString& text);

// The keypad text as a quantity: 1 when empty or not a positive number.
std::int64_t GiftQuantity(const QString& typed);

// Refund of total against due under useGiftRepay (0 none, 1 above the
// rate, 2 always); halves round to the even neighbour.
std::int64_t GiftRefund(int useGiftRepay, std::int64_t total, std::int64_t due, double recvRate);

// Whether a certificate may be taken on saleDate ("YYYYMMDD"): blank
// bounds do not limit.
bool GiftValidOn(const sale::TGiftCode& gift, const QString& saleDate);

struct GiftTotals {
    std::int64_t amount = 0;  // lAmount
    std::int64_t refund = 0;  // hint of lRepay
    std::int64_t excess = 0;  // tag of lRepay, never below 0
};
// RecalcGiftTotals.
GiftTotals RecalcGiftTotals(const QList<sale::GiftChoice>& rows, std::int64_t due);

// One press of a certificate button: the row it adds. Empty name when the
// certificate cannot be taken (outside its validity) or the total is beyond
// what the screen holds.
sale::GiftChoice ChooseGift(const sale::TGiftCode& gift, const QString& typedQty, std::int64_t due,
                            int useGiftRepay);

inline const QString kGiftExpired = QStringLiteral("사용기간이 아닌 상품권입니다.");

}  // namespace payments
