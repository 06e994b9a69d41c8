#pragma once
// What the VAN routes reach outside themselves, set by tests (stand-in
// libraries, pads that answer without a form, a slip printer). Empty
// members mean the built-in behaviour: the real library by its module name,
// the pad's own form, the real pad control.
#include <QString>

#include "payments/routes/FdikRoute.h"
#include "payments/routes/KiccSignPad.h"
#include "payments/routes/KisSignPads.h"
#include "payments/routes/KsnetSignPad.h"
#include "payments/routes/NcvanPad.h"
#include "payments/routes/NiceKovanPads.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/StarRoute.h"

namespace payments::routes {

struct RouteServices {
    // Libraries in place of the real ones, one per route.
    OutsideLibrary* cardTranLibrary = nullptr;
    OutsideLibrary* cashLibLibrary = nullptr;
    OutsideLibrary* fdikClient = nullptr;
    OutsideLibrary* fdikPad = nullptr;
    OutsideLibrary* kcpLibrary = nullptr;
    OutsideLibrary* kisLibrary = nullptr;
    OutsideLibrary* kisConvLibrary = nullptr;
    OutsideLibrary* kovanLibrary = nullptr;
    OutsideLibrary* ksnetLibrary = nullptr;
    OutsideLibrary* ncvanLibrary = nullptr;
    OutsideLibrary* gzipLibrary = nullptr;  // unpacks the KSNET rule files
    OutsideLibrary* niceLibrary = nullptr;
    OutsideLibrary* smartroLibrary = nullptr;
    OutsideLibrary* starLibrary = nullptr;
    // The module the KFTC route loads.
    QString kftcModule = QStringLiteral("KFTCPOS");
    // Sign pads: runners in place of the modal forms, factories in place of the controls.
    KiccPadRunner kiccPadRunner;
    KiccPadFactory kiccPadFactory;
    KisPadRunner kisPadRunner;
    SigPlusFactory sigPlusFactory;
    KisSignFactory kisSignFactory;
    KsnetPadRunner ksnetPadRunner;
    KsnetPadFactory ksnetPadFactory;
    VanPadRunner vanPadRunner;
    NicePadFactory nicePadFactory;
    KovanPadFactory kovanPadFactory;
    NcvanPadFactory ncvanPadFactory;
    StarPadRunner starPadRunner;
    SvkPadFactory svkPadFactory;
    // Where the FDIK cash receipt slip goes.
    SlipPrinter fdikSlipPrinter;
};

RouteServices& routeServices();

}  // namespace payments::routes
