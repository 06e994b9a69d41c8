#pragma once
// The store database connection of the program, the server check, the four
// site-filter texts and the next sequence numbers.
#include <QString>

#include "core/db/Db.h"

// The program's one store database (DM.DB2 is this object).
Db& StoreDb();

// The database login: an installation setting shared by every terminal,
// never in Quorin.ini and never logged. Taken from QUORIN_DB_USER /
// QUORIN_DB_PASSWORD, else from AppPath + "config/dblogin" (a profile file,
// section Login, keys User and Password) when only its owner may read it.
struct DbLogin {
    QString user;
    QString password;
    // A login file that is there but may not be used (this program's user
    // cannot read it, or others may read or change it): what the installer
    // is told, naming the file and how to mend it. The login is then empty.
    QString refusal;
};
DbLogin InstallationDbLogin();

// Where the store database is, from the terminal settings (our own keys
// DBEngine, DBFile, DBPort, DBDatabase, DBSSLMode): SQLite in DBFile
// (default AppPath + "KALDRA.db"; DBIP is then only recorded in the data
// source) or PostgreSQL on DBIP:DBPort, database DBDatabase (QUORIN_DB_NAME
// overrides it), encrypted as DBSSLMode asks. loginRefusal: the login
// file's refusal (DbLogin::refusal) for a store server; a connection must
// not go out without its login.
DbConfig StoreDbConfig(QString* loginRefusal = nullptr);
// The engine the DBEngine setting names: "postgres", otherwise SQLite.
DbEngine StoreDbEngine(const QString& engineSetting);

// Writes the data source and the server alias (platform/OdbcStore), opens
// StoreDb() and brings its schema to this program's version: an older store
// database is upgraded, a newer one refused. On failure shows the program's
// notice and answers false; *mustStop is set when the start must end there:
// the login file may not be used (no connection is tried), the database
// opened but its schema does not fit this program, or the server answered
// and refused this terminal (a server that cannot be reached is tried again
// later).
bool ConnectDatabase(bool* mustStop = nullptr);

// What a cashier or installer is told when the store database does not open
// (driverText: the connection's error, which goes to the error log only):
// the server cannot be reached, its access rules do not let this terminal
// in (admittedEncrypted: they would over an encrypted connection), the login
// or the database is wrong, or the encrypted connection failed.
QString StoreConnectionNotice(const DbConfig& config, const QString& driverText,
                              bool admittedEncrypted = false);

// " SELECT Getdate() " on the store database. On failure: a notice, and with
// CloseOnFail the connection is closed (the data module then starts its
// reconnect timer from StoreDb()'s disconnected signal).
bool CheckServer(bool CloseOnFail);

// Before a bill is stored: a connection that a failed check closed, or that
// the server dropped (a restart, a terminated backend), is opened again
// without a word. True when the server answers; a connection inside a
// transaction is only checked.
bool ReopenIfDropped(Db& db);

// The site filters exactly as the SQL texts append them, from CompCode,
// gmzno and PosNo (checked to be plain codes when Quorin.ini is loaded).
QString MakeSiteWhere();
QString MakeSiteAnd();
QString MakePosWhere();
QString MakePosAnd();
// Sets SiteWhere, SiteAnd, PosWhere and PosAnd (once, at start-up).
void MakeSiteFilters();

// Highest pSeq of W_WHSALETOTAL for SaleDate on this terminal + 1; 1 for
// the first bill; -1 on error. A number that already carries cancel records
// of a sale cancellation still waiting for its header (approval or
// cash-receipt rows referring to another bill) is never handed out again.
int NextPSeq();
// The same on db for posNo (a checked code) under the store filter siteAnd.
int NextPSeqOf(Db& db, const QString& siteAnd, const QString& posNo, const QString& saleDate);
// Highest Column of Table on this terminal + 1; 1 when NULL or 0; -1 on error.
int NextSeqNo(const QString& Table, const QString& Column);
// The same within SaleDate by DateColumn; 0 on error.
int NextSeqNoOfDay(const QString& Table, const QString& Column, const QString& DateColumn);
