#pragma once
#include <ctime>

namespace vtterm {

// The local time as 14 digits and a terminator into out (15 bytes).
void localTimeText(std::time_t now, char* out);

}  // namespace vtterm
