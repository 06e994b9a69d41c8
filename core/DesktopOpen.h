#pragma once
// Web addresses and files the program hands to the desktop's own programs.
// Whether the desktop has one is found out first, so the caller can tell
// the cashier when it has none. The program started is left to run on its
// own with its output thrown away: a browser or an opener that fails writes
// the address it was given, and the back office's carries the cashier's
// password.
#include <QString>
#include <QStringList>
#include <QUrl>

// Opens url in the web browser: the one the environment names
// (DEFAULT_BROWSER, BROWSER: a colon list, "%s" where the address goes), else
// xdg-open when the desktop names a default browser, else a browser installed
// under one of its usual names. False when there is none or it could not be
// started.
bool OpenInBrowser(const QUrl& url);

// Opens the file at path with the desktop's program for mimeType; false when
// the desktop says it has none or it could not be started.
bool OpenWithDesktop(const QString& path, const QString& mimeType);
