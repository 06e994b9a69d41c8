#pragma once
// The gift-certificate and point keys of the sale screen: the store's own
// certificates, other companies' certificates from the picker, the card
// company's loyalty voucher and member points. Each appends a payment row
// and raises its tender total; the save stores them with the bill.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "sale/Bill.h"
#include "sale/LineCommands.h"
#include "sale/MasterData.h"
#include "sale/SaleHost.h"

namespace sale {

// One row the certificate picker gives back.
struct GiftChoice {
    QString name;
    int code = 0;
    std::int64_t qty = 0, faceValue = 0, total = 0;
    double recvRate = 0;
    std::int64_t refund = 0;
};

struct GiftDialogResult {
    bool ok = false;  // mrOk; otherwise nothing was chosen
    QList<GiftChoice> rows;
    std::int64_t refundTotal = 0;  // hint of lRepay
    std::int64_t excess = 0;       // tag of lRepay
};

// Opens the picker modally over the catalogue with the amount due, the bill
// number and GiftSeq.
using GiftDialogOpener = std::function<GiftDialogResult(
    const QVector<TGiftCode>& catalogue, std::int64_t due, const QString& billNo, int giftSeq)>;
void setGiftDialogOpener(GiftDialogOpener open);
const GiftDialogOpener& giftDialogOpener();

inline const QString kPointNoAmount = QStringLiteral("사용할 포인트 금액을 입력하십시요");
inline const QString kPointMembersOnly = QStringLiteral("회원만 사용가능합니다.");
inline const QString kPointBelowMin = QStringLiteral("최소사용 포인트 보다 금액이 적습니다.");
inline const QString kPointAboveAvailable = QStringLiteral("사용가능한포인트 보다 금액이 틉니다.");
inline const QString kPointOnce = QStringLiteral("포인트는 한 영수증에 한번만 사용할 수 있습니다.");
inline const QString kPointAsk = QStringLiteral("포인트 사용처리 하시겠습니까?");
inline const QString kPointRowName = QStringLiteral("포인트사용");
inline const QString kOwnGiftRowName = QStringLiteral("자사상품권사용");
inline const QString kVoucherRowName = QStringLiteral("QZ파트너스로열티할인");

// AddOwnGiftRow: the own-certificate row, selected.
void AddOwnGiftRow(Bill& bill, std::int64_t amount);
// SpeedButton19Click.
CommandResult OwnGiftTender(Bill& bill, SaleHost& host, const BillSettings& s);
// SpeedButton20Click from its own button.
CommandResult OtherGiftTender(Bill& bill, SaleHost& host, const BillSettings& s,
                              const QVector<TGiftCode>& catalogue, const GiftDialogOpener& open);
// SpeedButton20Click from the card command: lCalc (the loyalty discount)
// booked as the card company's voucher; no right check, no save.
void LoyaltyVoucher(Bill& bill, const BillSettings& s);
// SpeedButton22Click; usePointMin is the store's least point use.
CommandResult PointTender(Bill& bill, SaleHost& host, const BillSettings& s,
                          std::int64_t usePointMin);

}  // namespace sale
