#include "program/ProgramForms.h"

#include "backoffice/forms/CloseForms.h"
#include "backoffice/forms/HistoryForms.h"
#include "backoffice/forms/MasterForms.h"
#include "core/forms/FormRegistry.h"
#include "payments/forms/PaymentForms.h"
#include "sale/forms/Main_O.h"

// One line per form as it lands, e.g.
//   RegisterFormOpener("TfmMain_O", [](QWidget* owner) { TfmMain_O f(owner); f.exec(); });
// A button whose form is not registered checks its right and opens nothing.
void RegisterProgramForms() {
    RegisterFormOpener(QStringLiteral("TfmMain_O"), [](QWidget* owner) {
        TfmMain_O f(owner);
        f.exec();
    });
    RegisterPaymentForms();
    RegisterMasterForms();
    RegisterCloseForms();
    RegisterHistoryForms();
}
