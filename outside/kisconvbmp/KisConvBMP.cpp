// Stand-in for the KIS picture converter: ConvTopazBMP(source, target)
// copies the tablet picture to the target (0) or answers the result of the
// scenario file named by KISCONVBMP_SCENARIO ("result=N", "capture=P").
// A source that cannot be read gives -1.
#include <fstream>
#include <string>

#include "outside/common/StandIn.h"

extern "C" {

int ConvTopazBMP(const char* source, const char* target) {
    const standin::Scenario s = standin::readScenario("KISCONVBMP_SCENARIO");
    standin::capture(
        s, std::string("ConvTopazBMP ") + (source ? source : "") + " " + (target ? target : ""));
    const int r = standin::number(s, "result", 0);
    if (r != 0) return r;
    std::ifstream in(source ? source : "", std::ios::binary);
    if (!in) return -1;
    std::ofstream out(target ? target : "", std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return out ? 0 : -1;
}

}  // extern "C"
