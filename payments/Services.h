#pragma once
// What the payment units reach outside themselves, installed once at
// start-up (the forms' splash, the receipt port check) or by tests (fake
// links and routes). Empty members mean the built-in behaviour: the real
// libraries, each VAN's own route, no splash.
#include <QMap>
#include <functional>

#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/Links.h"
#include "payments/VanRecord.h"

namespace payments {

struct PaymentServices {
    ApprovalLink* link = nullptr;
    RuleEngine* engine = nullptr;
    SignPad* pad = nullptr;
    // Routes in place of a VAN's own, by VanGB / CashVanGB.
    QMap<int, CardRoute> cardRoutes;
    QMap<int, CancelRoute> cancelRoutes;
    QMap<int, CashRoute> cashRoutes;
    SplashHook approvalSplash = nullptr;
    // Whether the receipt port is open (the same-card check runs only then).
    std::function<bool()> billCommOpen;
};

PaymentServices& paymentServices();

}  // namespace payments
