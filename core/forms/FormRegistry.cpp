/*
 * Keeps one program-wide map from form name to opener; registering a name again replaces its
 * opener.
 */
#include "core/forms/FormRegistry.h"

#include <QHash>

namespace {
// Built at first use, so registration works even during static initialisation.
QHash<QString, FormOpener>& openers() {
    static QHash<QString, FormOpener> map;
    return map;
}
}  // namespace

void RegisterFormOpener(const QString& formName, FormOpener opener) {
    openers().insert(formName, std::move(opener));
}

bool OpenRegisteredForm(const QString& formName, QWidget* owner) {
    const auto it = openers().constFind(formName);
    // Calling an empty std::function would throw, so it counts as unregistered here.
    if (it == openers().constEnd() || !*it) return false;
    (*it)(owner);
    return true;
}

bool HasFormOpener(const QString& formName) {
    return openers().contains(formName);
}
