#include "core/MsgBox.h"

#include "core/ErrorLog.h"

namespace {
MsgBoxPresenter& presenter() {
    static MsgBoxPresenter p;
    return p;
}
}  // namespace

QString ShowMsgBox(const QString& text, int style) {
    WriteErrLog(text);
    if (!presenter()) return QStringLiteral("mrOK");
    return presenter()(text, style);
}

void setMsgBoxPresenter(MsgBoxPresenter p) {
    presenter() = std::move(p);
}
