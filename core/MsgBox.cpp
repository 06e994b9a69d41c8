/*
 * Logs the text before looking for a presenter in coreServices(), so a headless run still leaves a
 * trace.
 */
#include "core/MsgBox.h"

#include "core/ErrorLog.h"
#include "core/Services.h"

QString ShowMsgBox(const QString& text, int style) {
    WriteErrLog(text);
    const MsgBoxPresenter& present = coreServices().msgBoxPresenter;
    if (!present) return QStringLiteral("mrOK");
    return present(text, style);
}

void setMsgBoxPresenter(MsgBoxPresenter p) {
    coreServices().msgBoxPresenter = std::move(p);
}
