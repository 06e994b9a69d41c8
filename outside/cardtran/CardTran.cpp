// Stand-in for the CardTran client library. Both exports read the scenario
// file named by CARDTRAN_SCENARIO (on every call), lines "key=value":
//   mode=approve|decline|none|nulls|overlong|garbage   (default approve)
//     none: result 0 (no exchange); nulls: every output null; overlong:
//     output 2 of 4000 characters; garbage: outputs in no layout
//   approval=T message=T value=T   output values
//   capture=P   one line per call: the arguments, card numbers starred
// The output texts live in static storage valid until the next call.
#include <string>
#include <vector>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"

namespace {

const char* kScenario = "CARDTRAN_SCENARIO";
// Backs the pointers handed to callers, one string per output. Both exports share it, so a call to
// either can overwrite the last call's texts, and two threads must not call at once.
std::vector<std::string> g_out(16);

// Null becomes empty text, since building a std::string from a null pointer is undefined; a
// capture line therefore shows null and empty arguments alike.
std::string t(const char* p) {
    return p ? p : "";
}

// Hands out a pointer into g_out, not a copy, so g_out must hold its final texts and size before
// this runs. A null slot is skipped.
void set(char** slot, int index) {
    if (slot) *slot = g_out[static_cast<std::size_t>(index)].data();
}

// Every output a few bytes in no layout; the exchange counts as done.
int garbage(char** const* outs, int count) {
    // Fills all 16 entries even when the caller has 4 outputs, so every index used below exists.
    g_out.assign(16, "\xFF@#");
    for (int i = 0; i < count; ++i) set(outs[i], i);
    return 1;
}

}  // namespace

extern "C" {

int CardAuthRequest(const char* host, int port, int a3, int a4, int a5, int a6, const char* term,
                    const char* a8, const char* posNo, const char* dt, const char* sk,
                    const char* track, int monthsOrPurpose, int amount, int a15, int a16, int a17,
                    int a18, const char* t19, const char* t20, const char* t21, const char* t22,
                    const char* t23, const char* t24, const char* t25, char** o1, char** o2,
                    char** o3, char** o4, char** o5, char** o6, char** o7, char** o8, char** o9,
                    char** o10, char** o11, char** o12, char** o13, char** o14, char** o15,
                    char** o16) {
    const standin::Scenario s = standin::readScenario(kScenario);
    // Written before the mode is looked at, so refused and failed calls are captured too. Stars go
    // in before escaping: an escaped byte such as \x02 ends in digits, which would join a card's
    // digit run and shift which digits stay visible. The ints a15 to a18 show as one sum, and t19
    // to t25 run together in one bracket.
    standin::capture(s, "CardAuthRequest " + t(host) + " " + std::to_string(port) + " " +
                            std::to_string(a3) + " " + std::to_string(a4) + " " +
                            std::to_string(a5) + " " + std::to_string(a6) + " [" + t(term) + "] [" +
                            t(a8) + "] [" + t(posNo) + "] [" + t(dt) + "] [" + t(sk) + "] [" +
                            standin::escape(standin::starCards(t(track))) + "] " +
                            std::to_string(monthsOrPurpose) + " " + std::to_string(amount) + " " +
                            std::to_string(a15 + a16 + a17 + a18) + " [" + t(t19) + t(t20) +
                            t(t21) + t(t22) + t(t23) + t(t24) + t(t25) + "]");
    const std::string mode = standin::text(s, "mode", "approve");
    char** outs[16] = {o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11, o12, o13, o14, o15, o16};
    // Leaves g_out untouched and still returns 1, so the caller sees a finished exchange with no
    // texts.
    if (mode == "nulls") {
        for (char** o : outs)
            if (o) *o = nullptr;
        return 1;
    }
    if (mode == "garbage") return garbage(outs, 16);
    // Only "decline" refuses here: "none", "overlong" and any unknown mode get the approval texts.
    const bool ok = mode != "decline";
    g_out = {ok ? "00" : "51",
             "261217",
             standin::text(s, "approval", "CT123456"),
             "01",
             "x",
             "y",
             "02",
             "CTCARD  ",
             "123456789012345",
             "SER0001",
             "z",
             qtext::toCp949(standin::text(s, "message", ok ? "정상승인" : "한도초과")),
             "",
             "",
             "",
             ""};
    // Must come before set() takes the pointers, because the longer text may move to new storage.
    if (mode == "overlong") g_out[1] = std::string(4000, '7');
    for (int i = 0; i < 16; ++i) set(outs[i], i);
    // With "none" the outputs are filled as for an approval; only the result tells the caller
    // otherwise.
    return mode == "none" ? 0 : 1;
}

int CardCancelRequest(const char* host, int port, int a3, int a4, int a5, int a6, const char* term,
                      const char* posNo, const char* dt, const char* a10, const char* a11,
                      const char* sk, const char* track, int months, int amount, const char* yymmdd,
                      const char* apprNo, char** o1, char** o2, char** o3, char** o4) {
    const standin::Scenario s = standin::readScenario(kScenario);
    standin::capture(s, "CardCancelRequest " + t(host) + " " + std::to_string(port) + " " +
                            std::to_string(a3) + " " + std::to_string(a4) + " " +
                            std::to_string(a5) + " " + std::to_string(a6) + " [" + t(term) + "] [" +
                            t(posNo) + "] [" + t(dt) + "] [" + t(a10) + t(a11) + "] [" + t(sk) +
                            "] [" + standin::escape(standin::starCards(t(track))) + "] " +
                            std::to_string(months) + " " + std::to_string(amount) + " [" +
                            t(yymmdd) + "] [" + t(apprNo) + "]");
    const std::string mode = standin::text(s, "mode", "approve");
    char** outs[4] = {o1, o2, o3, o4};
    if (mode == "nulls") {
        for (char** o : outs)
            if (o) *o = nullptr;
        return 1;
    }
    if (mode == "garbage") return garbage(outs, 4);
    const bool ok = mode != "decline";
    // The mode changes the code and the default message only; output 2 carries the scenario's
    // value on a decline too.
    g_out = {ok ? "00" : "51", standin::text(s, "value", "CX765432"),
             qtext::toCp949(standin::text(s, "message", ok ? "취소완료" : "원거래없음")), ""};
    if (mode == "overlong") g_out[1] = std::string(4000, '7');
    // The list above left four entries; this restores 16. It runs before set(), since growing a
    // vector can move its strings and leave earlier pointers stale.
    g_out.resize(16);
    for (int i = 0; i < 4; ++i) set(outs[i], i);
    return mode == "none" ? 0 : 1;
}

}  // extern "C"
