#pragma once
// Hold and recall: an unpaid bill parked in one of 49 slots (W_TABLE_SUB
// with one W_TABLE row per bill row) and brought back later, on this or
// another terminal of the store. Each is one transaction; a slot another
// terminal recalled a moment earlier is reported, never recalled twice.
#include <QList>
#include <QString>
#include <cstdint>

#include "core/db/Db.h"
#include "sale/Bill.h"

namespace sale {

inline constexpr int kHoldSlots = 49;

// An occupied slot as the picker shows it.
struct HeldSlot {
    int slot = 0;
    QString posNo;  // the terminal that held it
    std::int64_t amount = 0;
    QString memberNo, memberName;
};

struct HoldContext {
    QString compCode, gmzno, posNo;
    QString siteWhere;  // the store's filter (W_TABLE_SUB and W_GG)
};

inline const QString kHoldPaid = QStringLiteral("계산내용이 있으면 보류할 수 없습니다.");
inline const QString kHoldNothing = QStringLiteral("보류할 품목이 없습니다.");
inline const QString kHoldTaken = QStringLiteral("이미 보류된 번호입니다. 다시 선택하십시요.");
inline const QString kRecallGone =
    QStringLiteral("다른 포스에서 이미 불러간 보류입니다. 다시 선택하십시요.");

// The store's occupied slots 1..49 in slot order (other numbers are left
// out). The store database keeps one hold per slot.
bool LoadHeldSlots(Db& db, const HoldContext& ctx, QList<HeldSlot>* out, QString* error);
// The caption of an occupied slot button: number, member name, amount.
QString SlotCaption(const HeldSlot& s);
// What a slot button of the picker shows: a free slot its number, an
// occupied one its SlotCaption on a face of its own, so that it never looks
// like a free one.
struct SlotFace {
    QString caption;
    bool occupied = false;
};
SlotFace FaceOfSlot(int slot, const QList<HeldSlot>& held);

enum class HoldOutcome { Done, Refused, Failed };

// Stores the bill in a free slot; Refused (with the notice in *message)
// when the slot is out of range or taken meanwhile, also by another
// terminal holding into it at the same moment; Failed on a database error.
// Nothing is written unless it is Done.
HoldOutcome HoldBill(Db& db, const Bill& bill, int slot, const HoldContext& ctx, QString* message);

// A held bill as it was read back.
struct RecalledBill {
    QList<BillLine> rows;
    QString memberNo;
};

// Reads the slot's bill and deletes the slot; Refused when another
// terminal took it first (nothing read).
HoldOutcome RecallBill(Db& db, const HeldSlot& slot, const HoldContext& ctx, RecalledBill* out,
                       QString* message);
// The recalled rows into a new bill, numbered from 1, with the member panel
// of the held member, and its totals.
void LoadRecalled(Db& db, Bill& bill, const RecalledBill& held, const QString& siteWhere,
                  const BillSettings& s);

}  // namespace sale
