#pragma once
// Where a helper thread runs. Plain C++: the program's executable, which has
// no Qt, uses it too.
#include <thread>

namespace qplatform {

// Lets worker run on any processor this program may use except the one the
// calling thread is on now, when it may use two or more. A thread started
// beside a busy one is otherwise often queued behind it on its processor
// while another processor stays idle, so work meant to overlap runs in turn.
void RunBesideCaller(std::thread& worker);

}  // namespace qplatform
