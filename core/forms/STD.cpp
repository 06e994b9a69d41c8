/*
 * Gives derived forms one frame, size and 13-pixel font, which their child widgets inherit unless
 * they set another.
 */
#include "core/forms/STD.h"

#include <QApplication>

#include "core/forms/FormUtil.h"

TfrmSTD::TfrmSTD(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(13);
    setFont(f);
    const QRect screen = TerminalScreen();
    setGeometry(screen.x(), screen.y(), 770, 768);
}
