/*
 * Turns a level's rights text into a list and answers look-ups by exact, case-sensitive match
 * against ScreenRights.
 */
#include "core/session/Rights.h"

#include "core/Fields.h"
#include "core/MsgBox.h"
#include "core/session/Globals.h"

bool HasScreenRight(const QString& id) {
    if (id.isEmpty()) return false;
    return ScreenRights.contains(id);
}

QStringList ParseScreenRights(const QString& auScreenId) {
    QStringList rights;
    rights.reserve(kScreenRightCount);
    // Field numbers start at 1, so field 1 becomes entry 0.
    for (int i = 1; i <= kScreenRightCount; ++i) rights << GetCommaField(auScreenId, i).trimmed();
    return rights;
}

bool CheckScreenRight(const QString& id) {
    if (HasScreenRight(id)) return true;
    ShowMsgBox(QStringLiteral("권한이 없습니다."), kMsgNotice);
    return false;
}
