#pragma once
// The member list as a spreadsheet file (.xlsx) the desktop opens: row 1
// empty, row 2 the fixed header texts, one row per member from row 3. The
// visit count and available points are numbers; every other value is
// text, so member numbers keep their leading zeros.
#include <QString>
#include <QStringList>

#include "backoffice/MemberSearch.h"

namespace backoffice {

// The header texts, columns A to O, for the grid's fields in order.
const QStringList& MemberExportHeaders();

// Writes rows (as RunMemberQuery gives them; absent columns give empty
// cells) to path, replacing it only when the whole file was written.
// False with error set on failure.
bool WriteMemberSheet(const QString& path, const MemberRows& rows, QString* error = nullptr);

}  // namespace backoffice
