/*
 * Keeps at most one label per dialog by finding it again under its object name, so repeated calls
 * reuse it and only its place and visibility change.
 */
#include "core/forms/TestMark.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

#include "core/OutsideModules.h"

void MarkTestMode(QWidget* dialog) {
    auto* mark =
        dialog->findChild<QLabel*>(QStringLiteral("lTestMode"), Qt::FindDirectChildrenOnly);
    if (!StandInLoaded()) {
        if (mark) mark->hide();
        return;
    }
    if (!mark) {
        mark = new QLabel(TestModeText(), dialog);
        mark->setObjectName(QStringLiteral("lTestMode"));
        mark->setAlignment(Qt::AlignCenter);
        mark->setStyleSheet(QStringLiteral("QLabel { background: #c00000; color: white; }"));
        QFont f = mark->font();
        f.setPixelSize(16);
        f.setBold(true);
        mark->setFont(f);
        // The label covers part of the dialog, so clicks on it pass through to what lies beneath.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Above the dialogs' first row of controls.
    mark->setGeometry(dialog->width() - 110, 0, 110, 20);
    mark->show();
    mark->raise();
}
