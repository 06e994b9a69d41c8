/*
 * Builds the login page address from one terminal setting and the session globals.
 */
#include "core/BackOffice.h"

#include <QStringList>

#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"

QUrl BackOfficeUrl() {
    QString scheme = ReadTerminalString(QStringLiteral("BackOfficeScheme"), QStringLiteral("http"));
    if (scheme != QLatin1String("https")) scheme = QStringLiteral("http");
    const QByteArray query = "MEM_ID=" + QUrl::toPercentEncoding(LoginID) +
                             "&MEM_PW=" + QUrl::toPercentEncoding(LoginPwd) +
                             "&GMZNO_IN=" + QUrl::toPercentEncoding(gmzno);
    QUrl url;
    url.setScheme(scheme);
    // DBIP may carry a port ("host:port").
    const QStringList hostPort = DBIP.split(QLatin1Char(':'));
    url.setHost(hostPort.value(0));
    if (hostPort.size() == 2) url.setPort(hostPort[1].toInt());
    url.setPath(QStringLiteral("/gmz/loginok.asp"));
    // The values are already percent-encoded, and StrictMode takes the text as it stands. An "&"
    // inside a value travels as %26 and so doesn't split the query.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}
