#pragma once
// ShowMsgBox: the program's message box. It writes the text to the error log
// first, then asks the presenter (the picture dialog, installed by the forms
// at start-up; tests install their own) and answers "mrOK" or "mrCancel".
#include <QString>
#include <functional>

inline constexpr int kMsgQuestion = 1;  // OK and Cancel
inline constexpr int kMsgNotice = 2;    // OK only

QString ShowMsgBox(const QString& text, int style);

using MsgBoxPresenter = std::function<QString(const QString& text, int style)>;
// Without a presenter the box answers "mrOK" at once (headless runs).
void setMsgBoxPresenter(MsgBoxPresenter presenter);
