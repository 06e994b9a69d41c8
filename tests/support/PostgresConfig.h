#pragma once
// The tests' PostgreSQL server, as scripts/services/postgres.sh announces it
// in QUORIN_PG_*: a connection to one of its databases.
#include <QString>
#include <QtGlobal>

#include "core/db/Db.h"

inline DbConfig testPostgresConfig(const QString& database) {
    DbConfig c;
    c.engine = DbEngine::Postgres;
    c.host = qEnvironmentVariable("QUORIN_PG_HOST", QStringLiteral("127.0.0.1"));
    c.port = qEnvironmentVariable("QUORIN_PG_PORT").toInt();
    c.user = qEnvironmentVariable("QUORIN_PG_USER");
    c.password = qEnvironmentVariable("QUORIN_PG_PASSWORD");
    c.database = database;
    return c;
}
