/*
 * Loads the staff card length, then registers four dialogs under their class names. Each opener
 * builds its dialog on the stack with the given owner as parent and blocks in exec(), so no dialog
 * object outlives its opening.
 */
#include "backoffice/forms/MasterForms.h"

#include "backoffice/Staff.h"
#include "backoffice/forms/Buy.h"
#include "backoffice/forms/Gg.h"
#include "backoffice/forms/ProdLayer.h"
#include "backoffice/forms/User.h"
#include "core/forms/FormRegistry.h"

void RegisterMasterForms() {
    LoadStaffCardLen();
    RegisterFormOpener(QStringLiteral("TfmUser"), [](QWidget* owner) {
        TfmUser f(owner);
        f.exec();
    });
    RegisterFormOpener(QStringLiteral("TfmProdLayer"), [](QWidget* owner) {
        TfmProdLayer f(owner);
        f.exec();
    });
    RegisterFormOpener(QStringLiteral("TfrmBuy"), [](QWidget* owner) {
        TfrmBuy f(owner);
        f.exec();
    });
    RegisterFormOpener(QStringLiteral("TfrmGg"), [](QWidget* owner) {
        TfrmGg f(owner);
        f.exec();
    });
}
