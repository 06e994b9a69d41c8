#pragma once
// What the program installs once at start-up for the core units: the
// message-box presenter and the settings dialog the terminal-settings check
// opens. Tests install their own and assign {} to go back to none.
#include <QString>
#include <functional>

#include "core/MsgBox.h"

struct CoreServices {
    // Without a presenter ShowMsgBox answers "mrOK" at once (headless runs).
    MsgBoxPresenter msgBoxPresenter;
    // The terminal settings dialog (TfmENV), shown when Quorin.ini lacks the
    // store's identity.
    std::function<void()> terminalSettingsDialog;
    // The device that stands for "LPT1" when not the default (tests: a file).
    QString lptDevicePath;
};

CoreServices& coreServices();
