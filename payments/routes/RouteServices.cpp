/*
 * Keeps one shared set of route overrides, built on first use.
 */
#include "payments/routes/RouteServices.h"

namespace payments::routes {

RouteServices& routeServices() {
    static RouteServices services;
    return services;
}

}  // namespace payments::routes
