/*
 * Puts TfmSaleDel behind a string key, so it can be opened by name.
 */
#include "backoffice/forms/HistoryForms.h"

#include "backoffice/forms/SaleDel.h"
#include "core/forms/FormRegistry.h"

void RegisterHistoryForms() {
    RegisterFormOpener(QStringLiteral("TfmSaleDel"), [](QWidget* owner) {
        TfmSaleDel f(owner);
        f.exec();
    });
}
