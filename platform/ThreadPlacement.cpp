/*
 * Bars a worker thread from the CPU its caller is running on at that moment, leaving it the
 * caller's other allowed CPUs.
 */
#include "platform/ThreadPlacement.h"

#include <pthread.h>
#include <sched.h>

namespace qplatform {

void RunBesideCaller(std::thread& worker) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
    const int here = ::sched_getcpu();
    if (here < 0 || !CPU_ISSET(here, &allowed)) return;
    // At least one CPU remains, as two were required above.
    CPU_CLR(here, &allowed);
    ::pthread_setaffinity_np(worker.native_handle(), sizeof allowed, &allowed);
}

}  // namespace qplatform
