/*
 * Holds the session value and a list of reset hooks that run, in registration order, after its
 * parts.
 */
#include "core/session/Globals.h"

#include <vector>

SessionState Session;

namespace {

// The list is created on first use, so static initialisers elsewhere can register early.
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

void resetGlobals() {
    Session.program = {};
    Session.login = {};
    Session.day = {};
    Session.site = {};
    Session.terminal = {};
    Session.store = {};
    for (const auto& hook : resetHooks()) hook();
}

void registerGlobalsReset(std::function<void()> reset) {
    resetHooks().push_back(std::move(reset));
}
