/*
 * Parks a bill in two database tables and brings it back. Holding writes one header row and a
 * detail row per bill row; recalling reads both back and deletes them; a last step loads the
 * result into a bill. The header row alone decides whether a slot is occupied, so listing, holding
 * and recalling all go by it. Holding and recalling each run in one transaction, and an early
 * return leaves it uncommitted.
 */
#include "sale/HoldRecall.h"

#include <QSqlQuery>
#include <optional>

#include "core/Money.h"
#include "sale/MemberLookup.h"

namespace sale {

namespace {

QString text(std::int64_t v) {
    return QString::number(v);
}

// The slot's own rows: the store filter, the holding terminal, the number.
QString slotWhere(const HoldContext& ctx) {
    // siteWhere must already hold a WHERE clause with a condition, since this text continues it
    // with AND. slotKey supplies the two bound values.
    return ctx.siteWhere + QStringLiteral(" AND POSNO = :POSNO AND TABLENO = :TABLENO ");
}

// posNo is the terminal that held the bill, which may differ from the one recalling it, because
// the rows are stored under the holder's number.
QVariantMap slotKey(const QString& posNo, int slot) {
    return {{QStringLiteral("POSNO"), posNo}, {QStringLiteral("TABLENO"), slot}};
}

HoldOutcome failed(Db& db, QString* message) {
    if (message) *message = db.lastError();
    return HoldOutcome::Failed;
}

HoldOutcome refused(const QString& text, QString* message) {
    if (message) *message = text;
    return HoldOutcome::Refused;
}

}  // namespace

bool LoadHeldSlots(Db& db, const HoldContext& ctx, QList<HeldSlot>* out, QString* error) {
    out->clear();
    bool ok = false;
    QSqlQuery q = db.exec(QStringLiteral(" SELECT TABLENO, AMOUNT, POINTCARD, MEMNAME, POSNO "
                                         "FROM W_TABLE_SUB ") +
                              ctx.siteWhere + QStringLiteral("    ORDER BY TABLENO, POSNO  "),
                          {}, &ok);
    if (!ok) {
        if (error) *error = db.lastError();
        return false;
    }
    while (q.next()) {
        HeldSlot s;
        s.slot = q.value(0).toInt();
        // A TABLENO that is null or not a number converts to 0 and is dropped here as well.
        if (s.slot < 1 || s.slot > kHoldSlots) continue;
        // The sort puts rows of one slot side by side, so comparing with the last one kept is
        // enough and the lowest POSNO wins: 3/01, 3/02, 4/01 give slot 3 from terminal 01 and slot
        // 4. Without the ORDER BY, duplicates could slip through.
        if (!out->isEmpty() && out->last().slot == s.slot) continue;
        s.amount = RoundHalfEven(q.value(1).toDouble());
        s.memberNo = q.value(2).toString();
        s.memberName = q.value(3).toString();
        s.posNo = q.value(4).toString();
        out->append(s);
    }
    return true;
}

QString SlotCaption(const HeldSlot& s) {
    // The carriage returns split the caption into three lines. Slot 7 without a member and with
    // 12000 gives 7, an empty line and 12000, with no thousands separators.
    return QString::number(s.slot) + QLatin1Char('\r') + s.memberName + QLatin1Char('\r') +
           QString::number(s.amount);
}

SlotFace FaceOfSlot(int slot, const QList<HeldSlot>& held) {
    for (const HeldSlot& s : held)
        if (s.slot == slot) return {SlotCaption(s), true};
    return {QString::number(slot), false};
}

namespace {

// Whether a hold of the store occupies the slot; nullopt when it cannot be read.
std::optional<bool> slotTaken(Db& db, const HoldContext& ctx, int slot) {
    // The count leaves POSNO out, so a hold by another terminal of the store also takes the slot.
    // A failed query gives nullopt, so that it can't be mistaken for a free slot.
    bool ok = false;
    const QVariant taken = db.scalar(QStringLiteral(" SELECT COUNT(*) FROM W_TABLE_SUB ") +
                                         ctx.siteWhere + QStringLiteral(" AND TABLENO = :TABLENO "),
                                     {{QStringLiteral("TABLENO"), slot}}, &ok);
    if (!ok) return std::nullopt;
    return taken.toInt() > 0;
}

HoldOutcome writeHold(Db& db, const Bill& bill, int slot, const HoldContext& ctx,
                      QString* message) {
    DbTransaction t(db);
    if (!t.active()) return failed(db, message);
    // This catches the usual case of a taken slot before anything is written. It can't rule out a
    // hold made at the same moment; that one surfaces as a failed insert, which HoldBill sorts
    // out.
    const std::optional<bool> taken = slotTaken(db, ctx, slot);
    if (!taken) return failed(db, message);
    if (*taken) return refused(kHoldTaken, message);
    const QString slotText = QString::number(slot);
    // The header goes in before the details, so a clash over the slot shows before any detail row
    // is written. AMOUNT serves the slot list; a recall recomputes the totals from the rows.
    if (db.insert(QStringLiteral("W_TABLE_SUB"), {{QStringLiteral("COMPNO"), ctx.compCode},
                                                  {QStringLiteral("GMZNO"), ctx.gmzno},
                                                  {QStringLiteral("POSNO"), ctx.posNo},
                                                  {QStringLiteral("TABLENO"), slotText},
                                                  {QStringLiteral("AMOUNT"), text(bill.lSaleTotal)},
                                                  {QStringLiteral("POINTCARD"), bill.memberNo},
                                                  {QStringLiteral("MEMNAME"), bill.lGGNAME}}) != 1)
        return failed(db, message);
    // ISEQ is the row's position counted from 0, and recall sorts by it to restore the order of
    // the bill.
    for (int i = 0; i < bill.rows.size(); ++i) {
        const BillLine& r = bill.rows[i];
        // Inside the loop t is the row's texts and hides the transaction of the same name, which
        // is in reach again for the commit below.
        const QStringList t = lineTexts(r);
        if (db.insert(QStringLiteral("W_TABLE"), {{QStringLiteral("COMPNO"), ctx.compCode},
                                                  {QStringLiteral("GMZNO"), ctx.gmzno},
                                                  {QStringLiteral("POSNO"), ctx.posNo},
                                                  {QStringLiteral("TABLENO"), slotText},
                                                  {QStringLiteral("ISEQ"), QString::number(i)},
                                                  {QStringLiteral("STOCKCODE"), r.code},
                                                  {QStringLiteral("STOCKNAME"), r.name},
                                                  {QStringLiteral("DANGA"), text(r.price)},
                                                  {QStringLiteral("QTY"), text(r.qty)},
                                                  {QStringLiteral("AMOUNT"), text(r.amount)},
                                                  {QStringLiteral("DCAMT"), text(r.discount)},
                                                  {QStringLiteral("DCGB"), t[SubDcKind]},
                                                  {QStringLiteral("VATGB"), t[SubTaxKind]},
                                                  {QStringLiteral("VAT"), text(r.vat)}}) != 1)
            return failed(db, message);
    }
    if (!t.commit()) return failed(db, message);
    return HoldOutcome::Done;
}

}  // namespace

HoldOutcome HoldBill(Db& db, const Bill& bill, int slot, const HoldContext& ctx, QString* message) {
    if (slot < 1 || slot > kHoldSlots) return refused(kHoldTaken, message);
    if (bill.isEmpty()) return refused(kHoldNothing, message);
    // The check below relies on writeHold having returned, so that its own transaction has ended.
    // If one is still open, the slot isn't counted again and the failure stands, as it does when
    // the slot can't be read.
    const HoldOutcome out = writeHold(db, bill, slot, ctx, message);
    // Another terminal that held into the same slot a moment earlier wins on
    // the store's one-hold-per-slot key; this one is told the slot is taken,
    // not shown the database's refusal.
    if (out == HoldOutcome::Failed && !db.inTransaction() &&
        slotTaken(db, ctx, slot).value_or(false))
        return refused(kHoldTaken, message);
    return out;
}

HoldOutcome RecallBill(Db& db, const HeldSlot& slot, const HoldContext& ctx, RecalledBill* out,
                       QString* message) {
    if (slot.slot < 1 || slot.slot > kHoldSlots) return refused(kRecallGone, message);
    const QVariantMap key = slotKey(slot.posNo, slot.slot);
    DbTransaction t(db);
    if (!t.active()) return failed(db, message);
    bool ok = false;
    QSqlQuery head = db.exec(
        QStringLiteral(" SELECT AMOUNT, POINTCARD, MEMNAME FROM W_TABLE_SUB ") + slotWhere(ctx),
        key, &ok);
    if (!ok) return failed(db, message);
    if (!head.next()) return refused(kRecallGone, message);
    const QString memberNo = head.value(1).toString();
    // The header goes first: a terminal that recalls the same slot at the
    // same moment waits here and then finds nothing to take.
    const int taken = db.execute(QStringLiteral(" DELETE FROM W_TABLE_SUB ") + slotWhere(ctx), key);
    // A negative count is a database error. Zero means that the header vanished between the read
    // above and this delete, so another terminal has the bill.
    if (taken < 0) return failed(db, message);
    if (taken == 0) return refused(kRecallGone, message);
    // Read only after the header was deleted, so the terminal that won the slot is the one that
    // loads the rows.
    QSqlQuery lines = db.exec(
        QStringLiteral(" SELECT ISEQ, STOCKCODE, STOCKNAME, DANGA, QTY, AMOUNT, DCAMT, DCGB, "
                       "VATGB, VAT FROM W_TABLE ") +
            slotWhere(ctx) + QStringLiteral(" ORDER BY ISEQ "),
        key, &ok);
    if (!ok) return failed(db, message);
    QList<BillLine> rows;
    while (lines.next()) {
        // Fields without a column in the query, such as time, keep the defaults of a new BillLine.
        BillLine r;
        r.code = lines.value(1).toString();
        r.name = lines.value(2).toString();
        r.price = RoundHalfEven(lines.value(3).toDouble());
        r.qty = RoundHalfEven(lines.value(4).toDouble());
        r.amount = RoundHalfEven(lines.value(5).toDouble());
        r.discount = RoundHalfEven(lines.value(6).toDouble());
        // A blank or non-numeric value becomes 0.
        r.dcKind = lines.value(7).toString().trimmed().toInt();
        const QString vatGb = lines.value(8).toString();
        // VATGB carries two meanings: the payment mark makes the row a payment, and any other text
        // is the goods kind. A payment row therefore keeps the default goodsKind.
        r.payment = vatGb == kPaymentMark;
        if (!r.payment) r.goodsKind = vatGb;
        r.vat = RoundHalfEven(lines.value(9).toDouble());
        rows << r;
    }
    // Zero deleted rows is accepted, as with a header that has no details; only a negative count
    // fails.
    if (db.execute(QStringLiteral(" DELETE FROM W_TABLE ") + slotWhere(ctx), key) < 0)
        return failed(db, message);
    if (!t.commit()) return failed(db, message);
    // Filled only after the commit, so a refused or failed recall leaves *out untouched.
    out->rows = rows;
    out->memberNo = memberNo;
    return HoldOutcome::Done;
}

void LoadRecalled(Db& db, Bill& bill, const RecalledBill& held, const QString& siteWhere,
                  const BillSettings& s) {
    // Rows are added behind those already in the bill, so the caller has to pass a new one.
    for (const BillLine& r : held.rows) bill.appendRow(r);
    // A member no longer on file keeps the number, for the points.
    if (!held.memberNo.isEmpty() && !FillMemberPanel(db, bill, held.memberNo, siteWhere))
        bill.lCardNO = bill.memberNo = held.memberNo;
    bill.RecalcTotals(s);
}

}  // namespace sale
