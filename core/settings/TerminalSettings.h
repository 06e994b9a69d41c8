#pragma once
// Quorin.ini: the terminal's identity and device settings in the program
// folder (section "Quorin"; section "SMARTRO" for one VAN's pad keys).
// LoadTerminalSettings reads it into the globals of core/session/Globals.h; the
// writers (settings dialog, login, member search, day closing) go through
// the functions below so every rewrite is atomic and every identity code is
// checked before it can reach a site filter.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

inline const QString kTerminalSection = QStringLiteral("Quorin");

// The program folder with a trailing '/': QUORIN_HOME when set (the demo
// runtime folder, tests), else the folder of the program file.
QString ProgramFolder();
// AppPath + "Quorin.ini" (AppPath set by LoadTerminalSettings).
QString TerminalSettingsPath();

// Reads Quorin.ini into the terminal globals (see core/session/Globals.h). Creates
// the file with the four empty identity keys when missing; shows the
// settings dialog (through the hook below) while an identity key is empty.
// An identity code that is not a plain code is refused with a notice and
// read as empty.
void LoadTerminalSettings();

// The settings dialog lives with the forms; the forms install it here.
void setTerminalSettingsDialog(std::function<void()> showDialog);

// Widths of the identity codes (the COMPNO, GMZNO and POSNO columns).
inline constexpr int kCompCodeMax = 10;
inline constexpr int kGmznoMax = 10;
inline constexpr int kPosNoMax = 5;
inline constexpr int kDbipMax = 255;

// Letters, digits, '-' and '_', 1..maxLen characters.
bool IsPlainCode(const QString& code, int maxLen);
// A host name or address: letters, digits, '.', '-', '_' and ':', 1..kDbipMax.
bool IsPlainHost(const QString& host);
// For an identity key (PosNo, CompCode, gmzno, DBIP; any case): an empty
// value or the notice text that refuses it. Other keys are always accepted.
QString IdentityRefusal(const QString& key, const QString& value);

// Single reads of the file (OpenPorts re-reads the device keys this way).
QString ReadTerminalString(const QString& key, const QString& fallback = {},
                           const QString& section = kTerminalSection);
int ReadTerminalInteger(const QString& key, int fallback,
                        const QString& section = kTerminalSection);
bool ReadTerminalBool(const QString& key, bool fallback, const QString& section = kTerminalSection);

// Writes the pairs in one atomic rewrite. Refuses the whole save (nothing
// written, refusal set to the notice text) when an identity value is not a
// plain code. False with refusal empty when the file cannot be written.
bool WriteTerminalSettings(const QList<QPair<QString, QString>>& keyValues,
                           QString* refusal = nullptr, const QString& section = kTerminalSection);
bool WriteTerminalSetting(const QString& key, const QString& value,
                          const QString& section = kTerminalSection);
