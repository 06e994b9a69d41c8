#pragma once
// Where the program records its database data source and server alias:
// an odbc.ini-style profile file, AppPath + "config/odbc.ini". Sections:
//   [ODBC Data Sources]  QUORIN=<driver>
//   [QUORIN]             Database=KALDRA, Driver, LastUser, Server
//   [ConnectTo]          <server>=DBMSSOCN,<server>,1430
// The file is rewritten whole at every start (the data source section is
// dropped and written afresh), so it always names the current server.
#include <QString>

// The file under programFolder (which ends in '/').
QString OdbcStorePath(const QString& programFolder);

// Writes the alias and the data source for server; false when the file
// cannot be written or server is not a plain host name (nothing written).
// database is the data source's "Database" (the settings dialog's test of
// the installation's default server writes "KALDRA2").
bool WriteOdbcDataSource(const QString& programFolder, const QString& server,
                         const QString& loginName, const QString& driver,
                         const QString& database = QStringLiteral("KALDRA"));
