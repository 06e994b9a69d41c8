#pragma once
// The launcher's back-office page: embedded when the program is built with
// the web engine, otherwise a panel whose button opens the default browser.
#include <QUrl>
#include <QWidget>

QWidget* CreateBackOfficePage(QWidget* parent);
void ShowBackOfficePage(QWidget* page, const QUrl& url);
