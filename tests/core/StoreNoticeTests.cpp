// What an installer reads when the store server turns a terminal away: the
// server's own refusal texts, as PostgreSQL words them, mapped to the
// program's notices.
#include <gtest/gtest.h>

#include "core/StoreConnection.h"

namespace {

const QString kHead = QStringLiteral("데이타베이스 접근할 수 없습니다.\r");
const QString kNotAdmitted =
    kHead + QStringLiteral(
                "매장 서버가 이 포스의 접속을 허용하지 않습니다.\r매장 서버의 "
                "pg_hba.conf 에 이 포스의 주소와 데이타베이스, 사용자를 넣으십시요.");
const QString kServerWantsEncryption =
    kHead + QStringLiteral(
                "매장 서버가 암호화 연결만 받습니다 (DBSSLMode=disable).\rQuorin.ini "
                "의 DBSSLMode 를 require 로 하십시요.");

const QString kFailed =
    QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  ");
const QString kNoEntry = QStringLiteral(
    "no pg_hba.conf entry for host \"10.0.0.9\", user \"kaldra\", database \"kaldra\", ");

TEST(StoreConnectionNotice, TheServersAccessRulesGetTheirOwnNotice) {
    DbConfig config;
    config.engine = DbEngine::Postgres;
    config.database = QStringLiteral("kaldra");
    config.sslMode = QStringLiteral("disable");
    struct Case {
        const char* what;
        QString driverText;
        bool admittedEncrypted;
        QString notice;
    };
    const Case cases[] = {
        {"no entry, in the clear; encrypted it would be let in",
         kFailed + kNoEntry + "no encryption", true, kServerWantsEncryption},
        {"no entry, in the clear; not even encrypted", kFailed + kNoEntry + "no encryption", false,
         kNotAdmitted},
        // The database and the encryption named in the refusal do not make
        // it a missing database or a failed encryption.
        {"no entry, encrypted", kFailed + kNoEntry + "SSL encryption", false, kNotAdmitted},
        {"both tries refused",
         kFailed + kNoEntry + "SSL encryption\n" + kFailed + kNoEntry + "no encryption", false,
         kNotAdmitted},
        {"a rule that rejects",
         kFailed + "pg_hba.conf rejects connection for host \"10.0.0.9\", user \"kaldra\", "
                   "database \"kaldra\", SSL encryption",
         false, kNotAdmitted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StoreConnectionNotice(config, c.driverText, c.admittedEncrypted), c.notice);
    }
}

}  // namespace
