#pragma once
// The login of the login dialog without its window: staff look-up, the
// refusals in their order, the level's screen rights, and the identity
// globals set together only when everything passed.
#include <QString>

enum class LoginOutcome {
    Ok,
    ServerFailed,   // the server check failed (its own notice was shown)
    NoSuchId,       // "ID가 존재하지않습니다."
    WrongPassword,  // "패스워드가 맞지않습니다."
    Deleted,        // "삭제된 사용자 입니다."
    BadLevel,       // LVL is not an integer
    QueryFailed,    // a query failed (its error was shown)
};

// Tag: 0 start-up login, 1 change of user, 2 confirmation before the
// settings dialog. Tags 0 and 1 remember the id as SaveLoginID.
LoginOutcome TryLogin(const QString& userId, const QString& password, int tag);
