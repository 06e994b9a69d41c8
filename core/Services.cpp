/*
 * Holds one instance, built on the first call and shared afterwards.
 */
#include "core/Services.h"

CoreServices& coreServices() {
    static CoreServices services;
    return services;
}
