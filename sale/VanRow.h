#pragma once
// The W_VAN row of a card approval as every writer stores it: the approval
// dialog, the start-up pass over the approval journal and the bill's save
// (which writes an approval the dialog could not store).
#include <QVariantMap>

#include "core/db/Db.h"

namespace sale {

// The row's columns in the order of the insert, each with its value in row
// (a column row lacks binds as null).
DbRow VanRowColumns(const QVariantMap& row);
// Whether the store has the approval's row already: the bill's row of this
// terminal with its approval number, reply time and kind (a crash after the
// insert but before anyone was told leaves exactly that). ok is false when
// the query failed.
bool VanRowStored(Db& db, const QVariantMap& row, bool* ok);
// SEQ of the next W_VAN row of the row's bill on its terminal: 1 + the
// rows there are; 0 when the query failed.
int NextVanRowSeq(Db& db, const QVariantMap& row);

}  // namespace sale
