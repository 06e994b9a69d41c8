#pragma once
// The launcher's back-office page: embedded when the program is built with
// the web engine, otherwise a panel whose button opens the default browser.
#include <QUrl>
#include <QWidget>

// Whether the launcher will embed the page: the web engine module is beside
// the program and not turned off (QUORIN_NO_WEBENGINE). Usable before the
// application object exists.
bool BackOfficePageEmbedded();
QWidget* CreateBackOfficePage(QWidget* parent);
void ShowBackOfficePage(QWidget* page, const QUrl& url);
