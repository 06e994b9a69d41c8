#pragma once
// W_ENV: the store's settings as code/value pairs, loaded once at start-up
// into EnvList and copied into the store globals of core/session/Globals.h.
#include <QList>
#include <QString>

#include "core/session/Globals.h"

// The most pairs EnvList keeps.
inline constexpr int kEnvListSize = 1000;

// Reads W_ENV of this company and store (SiteWhere) from the store database
// (StoreDb(), core/StoreConnection.h) and sets the store globals. A failing query
// changes nothing and shows nothing. For VanGB 5 it points the approval-link
// library at VanIP:VanPort and its log at AppPath + "log/torvi.txt".
void LoadStoreSettings();

// First pair whose code equals Code without regard to ASCII case.
QString GetEnv(const QString& Code, const QString& Default);
// GetEnv as an integer; text that is not an integer gives 0.
int GetEnvInt(const QString& Code, const QString& Default);
// GetEnv as money text: blank 0, commas dropped, bad text 0.
double GetEnvFloat(const QString& Code, const QString& Default);
// True when GetEnv is neither empty nor "0".
bool GetEnvBool(const QString& Code, const QString& Default);

// Host of the VAN with VanGB 12 (an installation setting): the environment
// variable QUORIN_VAN12_HOST, else the key Van12Host of Quorin.ini.
QString FixedVan12Host();
