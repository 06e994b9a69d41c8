#pragma once
// Forms of other folders (sale screen, closing, members, back-office
// editors) that the launcher and the settings dialog open. Those folders
// build on core, so core cannot name their classes: the program registers
// an opener per form name at start-up, and the button shows the form
// modally through it.
#include <QString>
#include <functional>

class QWidget;

using FormOpener = std::function<void(QWidget* owner)>;

void RegisterFormOpener(const QString& formName, FormOpener opener);
// Shows the form modally when it is registered; false when it is not (yet).
bool OpenRegisteredForm(const QString& formName, QWidget* owner);
bool HasFormOpener(const QString& formName);
