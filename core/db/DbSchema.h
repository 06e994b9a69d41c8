#pragma once
// The store database schema, built into the program: numbered steps applied
// in number order and recorded in the table SCHEMA_VERSION, so a database is
// created or brought up to date by the same call. The tables are written
// once for both engines (db/schema/); a step may add the engine's own part
// (db/<engine>/: the alert queue, the procedures), and the few type names
// that differ are {NAME} in the shared scripts, spelled per engine in
// db/<engine>/types.txt. Demo data (db/demo/) is applied only on request.
#include <QString>
#include <QStringList>
#include <climits>

#include "core/db/Db.h"

// Names of the steps for the engine, in the order they apply
// (e.g. "001_settings.sql").
QStringList SchemaScripts(DbEngine engine);
// The number of the engine's last step: the version this program expects.
int LatestSchemaVersion(DbEngine engine);
// Highest script number recorded in the database; 0 for an empty one; -1
// when it cannot be read.
int SchemaVersion(Db& db);
// Applies every script above the recorded number up to upTo, each in a
// transaction of its own together with its version row. False (and error
// set) on the first failure; the scripts before it stay applied. On SQLite
// it ends with RewriteAfterCardMasking.
bool UpgradeSchema(Db& db, QString* error = nullptr, int upTo = INT_MAX);
// The card numbers an upgrade masked stay readable in the store's files
// until the tables are written anew: PostgreSQL keeps the old rows as dead
// rows, SQLite in free pages and its write-ahead log. Once the card-number
// step is applied this rewrites them (VACUUM FULL of the card-number tables
// on PostgreSQL, which takes them from every terminal for its time; VACUUM
// and an emptied log on SQLite) and records it, so it runs once. Runs
// outside any transaction; true when there was nothing to do.
bool RewriteAfterCardMasking(Db& db, QString* error = nullptr);
// Applies the demo store scripts of db/demo/ in number order (the files are
// written for both engines). Each runs in one transaction.
bool ApplyDemoData(Db& db, QString* error = nullptr);
