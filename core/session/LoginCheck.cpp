/*
 * Checks a login against W_Staff and W_AUTHORITY in one run of early returns, so a refusal leaves
 * the identity globals as they were. The password is compared before the deleted mark, so a
 * deleted user is named as such only after the right password was typed. The level read from the
 * staff row then selects the rights row.
 */
#include "core/session/LoginCheck.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"
#include "core/session/Password.h"
#include "core/session/Rights.h"
#include "core/settings/TerminalSettings.h"

namespace {

// A column missing from the result reads as an empty text, the same as a NULL.
QString field(const QSqlQuery& q, const char* name) {
    const int i = q.record().indexOf(QLatin1String(name));
    return i < 0 ? QString() : q.value(i).toString();
}

LoginOutcome queryFailed(const QString& error) {
    ShowMsgBox(error, kMsgNotice);
    return LoginOutcome::QueryFailed;
}

}  // namespace

LoginOutcome TryLogin(const QString& userId, const QString& password, int tag) {
    if (!CheckServer(true)) return LoginOutcome::ServerFailed;
    Db& db = StoreDb();

    bool ok = false;
    QSqlQuery staff =
        db.exec(QStringLiteral(" SELECT * FROM W_Staff WHERE UserID = :UserID ") + SiteAnd,
                {{QStringLiteral("UserID"), userId}}, &ok);
    if (!ok) return queryFailed(db.lastError());
    if (!staff.next()) {
        ShowMsgBox(QStringLiteral("ID가 존재하지않습니다."), kMsgNotice);
        return LoginOutcome::NoSuchId;
    }
    const QString stored = field(staff, "PWD");
    bool legacyClear = false;
    if (!VerifyPassword(password, stored, &legacyClear)) {
        ShowMsgBox(QStringLiteral("패스워드가 맞지않습니다."), kMsgNotice);
        return LoginOutcome::WrongPassword;
    }
    if (field(staff, "CanGB").trimmed() == QLatin1String("1")) {
        ShowMsgBox(QStringLiteral("삭제된 사용자 입니다."), kMsgNotice);
        return LoginOutcome::Deleted;
    }
    const QString level = field(staff, "LVL");
    const QString name = field(staff, "UserName").trimmed();
    bool levelOk = false;
    // An LVL of " 3 " gives 3 for the look-up, while LoginLevel keeps the untrimmed text; an empty
    // LVL does not convert and is refused.
    const int levelNo = level.trimmed().toInt(&levelOk);
    if (!levelOk) {
        ShowMsgBox(QStringLiteral("'") + level + QStringLiteral("' is not a valid integer value."),
                   kMsgNotice);
        return LoginOutcome::BadLevel;
    }

    QSqlQuery auth =
        db.exec(QStringLiteral(" SELECT * FROM W_AUTHORITY where iSeq = :iSeq ") + SiteAnd,
                {{QStringLiteral("iSeq"), levelNo}}, &ok);
    if (!ok) return queryFailed(db.lastError());
    // A level without a W_AUTHORITY row is no refusal: the login succeeds with a rights list of
    // empty entries.
    const QString screenIds = auth.next() ? field(auth, "AU_ScreenID") : QString();

    // Placed after the level and rights checks, so a refused login leaves PWD untouched. SiteWhere
    // has to bring the WHERE that the AND continues.
    if (legacyClear) {
        // The clear value served once; from now on only its hash is kept.
        db.execute(
            QStringLiteral(" UPDATE W_Staff SET PWD = :PWD ") + SiteWhere +
                QStringLiteral(" AND UserID = :ID "),
            {{QStringLiteral("PWD"), HashPassword(password)}, {QStringLiteral("ID"), userId}});
    }

    // Identity and rights change together, only after everything passed.
    LoginID = userId;
    LoginPwd = password;
    LoginLevel = level;
    LoginName = name;
    ScreenRights = ParseScreenRights(screenIds);

    // Tag 2 leaves the remembered id alone, although the globals above have already changed.
    if (tag == 0 || tag == 1) WriteTerminalSetting(QStringLiteral("SaveLoginID"), userId);
    return LoginOutcome::Ok;
}
