#pragma once
// Staff members of the store (W_Staff) and the screen rights of each staff
// level (W_AUTHORITY), without a window. Every statement carries the site
// filter; typed values are bound. Passwords are written as salted hashes
// (core/session/Password) and never read back into a list.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db/Db.h"
#include "core/session/Globals.h"

namespace backoffice {

// The screens a level may be given, in the order the rights list shows
// them: id, name.
const QList<QPair<QString, QString>>& ScreenTable();

// "id, " for each id, in order: the AU_ScreenID text.
QString RightsText(const QStringList& ids);
// Check marks for the rows of ScreenTable() from an AU_ScreenID text: its
// comma-closed entries (at most 100, up to the first empty one), trimmed,
// each checking the first row with that id.
QList<bool> CheckedRows(const QString& auScreenId);
// The rights list's "전체선택" and "반전선택": the first row ("관리기능")
// is left as it is.
void CheckAllButFirst(QList<bool>& checked);
void InvertAllButFirst(QList<bool>& checked);
// The ids of the checked rows, in list order.
QStringList CheckedIds(const QList<bool>& checked);

// AU_ScreenID of the level's row; nullopt when the level has no row or the
// query failed (ok tells which).
std::optional<QString> ReadLevelRights(Db& db, int level, bool* ok = nullptr);
// Rewrites the level's existing row: 1 when written, 0 when the level has
// no row (nothing is written), -1 on a database error.
int SaveLevelRights(Db& db, int level, const QString& auScreenId);

// Unset combo choices are -1.
struct StaffMember {
    QString userId;
    QString userName;
    QString password;  // as typed; only for writing, never read back
    QString cardNo;
    QString userNo;
    int level = -1;  // 1-5
    QString sigub;   // "0"-"9", "A"; empty when unset
    int gubgb = 0;   // 0 사용안함, 1 월급, 2 일급, 3 시급
    int gubyu = 0;
    int shour = -1, smin = -1, ehour = -1, emin = -1;
};

inline constexpr int kStaffIdMax = 8;
inline constexpr int kStaffNameMax = 10;
inline constexpr int kStaffPasswordMax = 4;
inline constexpr int kStaffCardMax = 16;
inline constexpr int kPayFigureMax = 16;

// The pay figure typed in Edit2: 0 when it is not a whole number that fits.
int PayFigure(const QString& text);

// The first refusal of a registration in its order, empty when none.
QString RegisterRefusal(const StaffMember& m);
// The refusal shared by register and modify: a pay kind with a time unset.
QString PayTimeRefusal(const StaffMember& m);

// Members not marked deleted, ordered by UserName; false on a database error.
bool LoadStaffList(Db& db, QList<StaffMember>* out);
// The member with that id, deleted ones included.
std::optional<StaffMember> FindStaff(Db& db, const QString& userId, bool* ok = nullptr);
// Inserts with UPDT = updt (YYYYMMDDhhmmss); false on a database error.
bool InsertStaff(Db& db, const StaffMember& m, const QString& updt);
// Rewrites the member with m.userId and clears the deletion mark. An empty
// password keeps the stored one.
bool UpdateStaff(Db& db, const StaffMember& m);
// CanGB "1", CanDT canDt (YYYYMMDD).
bool MarkStaffDeleted(Db& db, const QString& userId, const QString& canDt);

}  // namespace backoffice

// Reads StaffCardLen (core/session/Globals.h) from Drovek.ini.
void LoadStaffCardLen();
// Writes it to Drovek.ini and keeps it; false when the file cannot be written.
bool SaveStaffCardLen(int length);
