#pragma once
// The back-office web page the launcher shows: the store server's login page
// with the cashier's id, password and store code. Every query value is
// percent-encoded; the URL carries a password and is never logged.
#include <QUrl>

// Scheme from the terminal setting BackOfficeScheme (default "http").
QUrl BackOfficeUrl();
