#pragma once
// Member points of a saved bill: the member's available points, visits,
// spending and last visit in W_GG, and the bill's point row in W_POINT.
#include <QDateTime>

#include "core/db/Db.h"
#include "sale/Bill.h"

namespace sale {

struct PointContext {
    QString compCode, gmzno, posNo;
    QString siteWhere;  // the store filter of W_GG reads and writes
    double cashRate = 0, cardRate = 0;
    QDateTime now;  // the PC clock of the save
};

// AccrueMemberPoints without its notices: the database part. Runs inside
// the caller's transaction. False with error set on a database error.
bool AccrueMemberPoints(Db& db, Bill& bill, const PointContext& ctx, QString* error);

}  // namespace sale
