#pragma once
#include <ctime>

namespace vtterm {

// The local time as 14 digits and a terminator into out (15 bytes).
void localTimeText(std::time_t now, char* out);

// VT_EXT_GetDateTime of both terminal libraries: the local time now as 14
// digits, no terminator; a null buffer is left alone. Always 0.
int writeDateTime(char* out);

}  // namespace vtterm
