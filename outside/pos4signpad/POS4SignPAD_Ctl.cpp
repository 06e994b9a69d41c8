// Stand-in for the FDIK pad library. It answers from the scenario file named
// by POS4SIGNPAD_SCENARIO (read on every call), lines "key=value":
//   sign=N       FD_SignPADService's result (default 1, signed)
//   info=N padinfo=T        FD_GetSignPADInfoData's result and fifth output
//   getsign=N signdata=T signtext=T   FD_GetSignData's result (default the
//                data length) and outputs; the picture is written to the
//                path the caller handed in, else to bitmap=P (default the
//                scenario file's name + ".bmp"), and that path is answered
//   pin=N getpin=N number=T  FD_PinPADService's and FD_GetPinData's results
//                (default 0) and the number typed on the pad
//   capture=P    one line per call with its inputs ('|'-joined); signature
//                data is never captured, only its length
#include <cstdlib>
#include <fstream>
#include <string>

#include "outside/common/StandIn.h"

namespace {

standin::Scenario scenario() {
    return standin::readScenario("POS4SIGNPAD_SCENARIO");
}

void capture(const standin::Scenario& s, const std::string& line) {
    standin::capture(s, standin::escape(standin::starCards(line)));
}

std::string str(const char* p) {
    return p ? p : "";
}

}  // namespace

extern "C" {

void FD_SignViewOption(int option) {
    capture(scenario(), "FD_SignViewOption " + std::to_string(option));
}

void FD_DisplayOption(int a, int b, int c) {
    capture(scenario(), "FD_DisplayOption " + std::to_string(a) + "|" + std::to_string(b) + "|" +
                            std::to_string(c));
}

int FD_SignPADService(const char* term, const char* card, const char* seq, const char* prompt,
                      const char* amount, const char* extra1, const char* extra2) {
    const standin::Scenario s = scenario();
    capture(s, "FD_SignPADService " + str(term) + "|" + str(card) + "|" + str(seq) + "|" +
                   str(prompt) + "|" + str(amount) + "|" + str(extra1) + "|" + str(extra2));
    return standin::number(s, "sign", 1);
}

int FD_GetSignPADInfoData(char* o1, char* o2, char* o3, char* o4, char* o5) {
    const standin::Scenario s = scenario();
    capture(s, "FD_GetSignPADInfoData");
    standin::putReply(o1, 11, "FDPAD");
    standin::putReply(o2, 11, "V1.0");
    standin::putReply(o3, 11, "");
    standin::putReply(o4, 11, "");
    standin::putReply(o5, 11, standin::text(s, "padinfo", "PADINFO01"));
    return standin::number(s, "info", 0);
}

int FD_GetSignData(char* path, char* data, char* length, char* text) {
    const standin::Scenario s = scenario();
    const std::string sign = standin::text(s, "signdata", "FDSIGNDATA0123456789");
    std::string file = path && *path ? std::string(path) : "";
    capture(s, "FD_GetSignData " + file);
    const int result = standin::number(s, "getsign", static_cast<int>(sign.size()));
    if (result < 0) return result;
    if (file.empty()) {
        const char* env = std::getenv("POS4SIGNPAD_SCENARIO");
        file = standin::text(s, "bitmap", std::string(env ? env : "/tmp/pos4signpad") + ".bmp");
    }
    std::ofstream(file, std::ios::binary) << "BM" << sign;
    standin::putReply(path, 256, file);
    standin::putReply(data, 4097, sign);
    standin::putReply(length, 11, std::to_string(sign.size()));
    standin::putReply(text, 33, standin::text(s, "signtext", "SIGNTEXT0001"));
    return result;
}

int FD_PinPADService(const char* kind, const char* mode, const char* extra, const char* amount,
                     const char* prompt) {
    const standin::Scenario s = scenario();
    capture(s, "FD_PinPADService " + str(kind) + "|" + str(mode) + "|" + str(extra) + "|" +
                   str(amount) + "|" + str(prompt));
    return standin::number(s, "pin", 0);
}

int FD_GetPinData(char* number, char* second) {
    const standin::Scenario s = scenario();
    capture(s, "FD_GetPinData");
    standin::putReply(number, 21, standin::text(s, "number", "01012345678"));
    standin::putReply(second, 21, "");
    return standin::number(s, "getpin", 0);
}

}  // extern "C"
