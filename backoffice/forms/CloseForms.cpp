/*
 * Registers two openers by form name; each builds its dialog on the stack, runs it modally and
 * destroys it on closing.
 */
#include "backoffice/forms/CloseForms.h"

#include "backoffice/forms/CloseSale.h"
#include "backoffice/forms/SaleReady.h"
#include "core/forms/FormRegistry.h"

void RegisterCloseForms() {
    RegisterFormOpener(QStringLiteral("TfmCloseSale"), [](QWidget* owner) {
        TfmCloseSale f(owner);
        f.exec();
    });
    RegisterFormOpener(QStringLiteral("TfrmSaleReady"), [](QWidget* owner) {
        TfrmSaleReady f(owner);
        f.exec();
    });
}
