#pragma once
// Points of a past sale credited to a member afterwards: the refusals, the
// credit as one transaction (member counters, point record, the sale tied to
// the member) and the point slip.
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "backoffice/SaleHistory.h"
#include "backoffice/SaleReprint.h"

namespace backoffice {

inline const QString kAlreadyCredited = QStringLiteral("이미 처리된 건입니다.");
inline const QString kPointsFailed = QStringLiteral("오류로 취소되었습니다.");

// Empty when the sale may be credited, else the notice: a return or a
// cancelled sale, or one whose points were recorded already.
QString DeferredPointsRefusal(const SaleRow& sale);

// What one credit did: the member, the points before and the points added.
struct PointCredit {
    QString memberNo, memberName;
    std::int64_t before = 0;  // GAYONGPT before the credit
    std::int64_t points = 0;  // the sale's ADDPOINT
    std::int64_t available() const { return before + points; }
};

enum class PointsResult { Credited, AlreadyCredited, Failed };
// Credits the sale's points to memberNo in one transaction. The sale's point
// sequence is the guard: a sale that another credit reached first (PREGSEQ
// already 1) changes nothing and answers AlreadyCredited. Stamps take the
// server clock when the database answers, else pcNow.
PointsResult CreditDeferredPoints(Db& db, const HistoryContext& ctx, const SaleRow& sale,
                                  const QString& memberNo, const QDateTime& pcNow,
                                  PointCredit* credit, QString* error);

// The point slip (no reset lines at its top).
PrintLines PointSlipLines(const SaleRow& sale, const PointCredit& credit, const ReprintSettings& s);

}  // namespace backoffice
