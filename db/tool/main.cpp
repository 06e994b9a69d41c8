// quorin-db: creates or upgrades a store database and optionally loads the
// demo store.
//   quorin-db sqlite FILE [--demo]
//   quorin-db postgres HOST PORT DBNAME [--demo]
// The PostgreSQL login comes from QUORIN_DB_USER and QUORIN_DB_PASSWORD
// (the owner of the database, who may change its tables); QUORIN_DB_SSLMODE
// asks for an encrypted connection (PostgreSQL's sslmode values). After the
// upgrade it rewrites the card-number tables once (RewriteAfterCardMasking),
// also when a terminal took the upgrade's steps before.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "core/db/Db.h"
#include "core/db/DbSchema.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: quorin-db sqlite FILE [--demo]\n"
                 "       quorin-db postgres HOST PORT DBNAME [--demo]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.isEmpty()) return usage();

    DbConfig config;
    if (args[0] == QStringLiteral("sqlite") && args.size() == 2) {
        config.engine = DbEngine::Sqlite;
        config.database = args[1];
    } else if (args[0] == QStringLiteral("postgres") && args.size() == 4) {
        config.engine = DbEngine::Postgres;
        config.host = args[1];
        bool ok = false;
        config.port = args[2].toInt(&ok);
        if (!ok) return usage();
        config.database = args[3];
        config.user = qEnvironmentVariable("QUORIN_DB_USER");
        config.password = qEnvironmentVariable("QUORIN_DB_PASSWORD");
        config.sslMode = qEnvironmentVariable("QUORIN_DB_SSLMODE").trimmed().toLower();
        config.timeoutSeconds = 30;
    } else {
        return usage();
    }

    Db db(QStringLiteral("quorin-db"));
    if (!db.open(config)) {
        std::fprintf(stderr, "quorin-db: cannot open the database: %s\n",
                     qPrintable(db.lastError()));
        return 1;
    }
    // The server's notices ("already exists, skipping") are no warnings;
    // an installer would take them for one.
    if (config.engine == DbEngine::Postgres &&
        db.execute(QStringLiteral("SET client_min_messages = warning")) < 0) {
        std::fprintf(stderr, "quorin-db: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const int found = SchemaVersion(db);
    const int latest = LatestSchemaVersion(config.engine);
    if (found > latest) {
        std::fprintf(stderr,
                     "quorin-db: the database is at schema version %d, newer than this "
                     "program's %d: use the quorin-db of the newer program\n",
                     found, latest);
        return 1;
    }
    QString error;
    if (!UpgradeSchema(db, &error)) {
        std::fprintf(stderr, "quorin-db: schema: %s\n", qPrintable(error));
        return 1;
    }
    if (!RewriteAfterCardMasking(db, &error)) {
        std::fprintf(stderr, "quorin-db: schema: %s\n", qPrintable(error));
        return 1;
    }
    if (demo && !ApplyDemoData(db, &error)) {
        std::fprintf(stderr, "quorin-db: demo data: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("schema version %d\n", SchemaVersion(db));
    return 0;
}
