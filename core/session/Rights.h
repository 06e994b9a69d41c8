#pragma once
// Screen rights: the ids a staff level may use, loaded at login.
#include <QString>
#include <QStringList>

// True when id equals one of the entries of ScreenRights exactly. An empty
// id is never a right (empty entries only pad the list).
bool HasScreenRight(const QString& id);

// The 100 entries of ScreenRights from a level's AU_ScreenID: the i-th
// comma-closed field, trimmed; an id without its closing comma is lost.
QStringList ParseScreenRights(const QString& auScreenId);

// HasScreenRight, and the notice "권한이 없습니다." when it answers false.
bool CheckScreenRight(const QString& id);
