#pragma once
// The customer keys a number on the sign pad for the member look-up.
#include "sale/MemberLookup.h"

namespace payments {

// Runs only with a pad port set (SignPadNO above 0 with SignPadUse) on
// VanGB 5; chooses the pad model, then reads the digits.
sale::PadKeypadResult ReadPadKeypad();

}  // namespace payments
