#include "platform/OdbcStore.h"

#include <QDir>

#include "platform/PlainText.h"
#include "platform/ProfileFile.h"

QString OdbcStorePath(const QString& programFolder) {
    return programFolder + QStringLiteral("config/odbc.ini");
}

bool WriteOdbcDataSource(const QString& programFolder, const QString& server,
                         const QString& loginName, const QString& driver, const QString& database) {
    // The server becomes a key name: anything but a plain host could break
    // the file's lines apart. An empty server (SQLite stores) still records
    // the data source.
    if (!qplatform::HasOnlyWordCharacters(server, QLatin1StringView("._:-"))) return false;
    if (!QDir().mkpath(programFolder + QStringLiteral("config"))) return false;
    ProfileFile file(OdbcStorePath(programFolder));
    file.load();
    if (!server.isEmpty())
        file.writeString(QStringLiteral("ConnectTo"), server,
                         QStringLiteral("DBMSSOCN,") + server + QStringLiteral(",1430"));
    file.eraseSection(QStringLiteral("QUORIN"));
    file.writeString(QStringLiteral("ODBC Data Sources"), QStringLiteral("QUORIN"), driver);
    file.writeString(QStringLiteral("QUORIN"), QStringLiteral("Database"), database);
    file.writeString(QStringLiteral("QUORIN"), QStringLiteral("Driver"), driver);
    file.writeString(QStringLiteral("QUORIN"), QStringLiteral("LastUser"), loginName);
    file.writeString(QStringLiteral("QUORIN"), QStringLiteral("Server"), server);
    return file.save();
}
