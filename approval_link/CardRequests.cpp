/*
 * Fills the fixed-width card records that the flows in CardFlows.cpp send. BuildCardBase lays down
 * the part the five layouts share; each builder then adds its own fields and closes the record
 * with CR. One FieldCrypto lives for one build and is used in the order begin, protect, keyText.
 * Failed encryption is the only error reported, and the record is incomplete after it.
 */
#include "approval_link/CardRequests.h"

#include <cstring>
#include <string>

namespace draskel {

namespace {

// Leading decimal digits; none gives 0. Saturates instead of overflowing.
std::size_t leadingCount(std::string_view s) {
    std::size_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + static_cast<std::size_t>(c - '0');
        // Tested inside the loop: v is at most 1000000 before each step, so v * 10 + 9 fits even
        // in 32 bits.
        if (v > 1000000) return 1000000;
    }
    return v;
}

}  // namespace

bool BuildCardBase(VanMessage& msg, Record& r, FieldCrypto& crypto, const CardArgs& a,
                   std::string_view group, std::string_view field143,
                   std::initializer_list<std::string_view> auTypes) {
    // Encryption runs first, so a failure returns before the header and the amounts are placed.
    if (!crypto.begin(a.cryptFlag)) return false;
    if (!crypto.protect(r, 65, 40, argText(a.track)) || !crypto.protect(r, 143, 16, field143))
        return false;
    msg.writeHeader(r, crypto, group, argText(a.tradeType), argText(a.termId), argText(a.merchant));
    r.character(105, argText(a.swipe), true);
    r.zero(106, 2, argText(a.month));
    r.zero(108, 12, argText(a.amount));
    r.zero(120, 9, argText(a.svc));
    r.zero(129, 9, argText(a.tax));
    r.constant(138, "410");
    r.left(141, 2, crypto.keyText());
    // Looks at the type as it stands in the record, so the choice matches what is sent. In
    // BuildAuthRequest, D2 carries the number and date and D1 does not.
    std::string_view written = r.at(4, 2);
    bool carriesAu = false;
    for (std::string_view t : auTypes) carriesAu = carriesAu || written == t;
    if (carriesAu) {
        r.left(241, 12, argText(a.auNo));
        r.left(253, 8, argText(a.auDate));
    }
    r.left(303, 3, msg.compCode());
    return true;
}

void WriteSignature(Record& r, std::size_t flagAt, std::size_t lengthAt, std::size_t dataAt,
                    std::size_t dataWidth, const SignatureArgs& s, std::size_t unitsPerByte) {
    std::string_view flag = argText(s.flag);
    r.character(flagAt, flag);
    if (!flag.empty() && flag[0] == '0')
        return;  // length and data stay blank; the data is not read
    // The length field tells the host how much data follows, so it holds the
    // count actually placed: cut to the area, 0 for a text that is no number.
    std::size_t n = leadingCount(argText(s.length));
    // With 2 characters per byte, an area of 2172 holds 1086 bytes, so a stated length of 2000 is
    // cut to 1086.
    if (n * unitsPerByte > dataWidth) n = dataWidth / unitsPerByte;
    r.zero(lengthAt, 4, std::to_string(n));
    std::size_t want = n * unitsPerByte;
    // Reads at most want characters and stops at a NUL, so the data has to be text and not raw
    // binary.
    std::size_t have = s.data ? strnlen(s.data, want) : 0;
    r.left(dataAt, dataWidth, std::string_view(s.data ? s.data : "", have));
    // A signature is never written to the log.
    r.hideInLog(dataAt, dataWidth);
}

int BuildAuthRequest(VanMessage& msg, Record& r, const CardArgs& a) {
    FieldCrypto crypto(msg.encryptor());
    if (!BuildCardBase(msg, r, crypto, a, "CC", {}, {"A3", "D2"})) return -1;
    r.endWithCr();
    return 0;
}

int BuildAuthQZTRequest(VanMessage& msg, Record& r, const CardArgs& a, const char* arg1) {
    FieldCrypto crypto(msg.encryptor());
    // The empty type list means the approval number and date are not written in this layout.
    if (!BuildCardBase(msg, r, crypto, a, "CC", {}, {})) return -1;
    r.zero(308, 9, argText(arg1));
    r.endWithCr();
    return 0;
}

int BuildCUPRequest(VanMessage& msg, Record& r, const CardArgs& a, const char* pass) {
    FieldCrypto crypto(msg.encryptor());
    if (!BuildCardBase(msg, r, crypto, a, "CU", argText(pass), {"CB"})) return -1;
    r.endWithCr();
    return 0;
}

int BuildAuthRequest3(VanMessage& msg, Record& r, const CardArgs& a, const Auth3Args& x) {
    FieldCrypto crypto(msg.encryptor());
    if (!BuildCardBase(msg, r, crypto, a, "CC", argText(x.pass), {"A3", "D6"})) return -1;
    r.constant(308, "63");
    r.character(323, argText(x.arg1));
    r.character(324, argText(x.arg2));
    r.character(325, argText(x.arg3));
    r.character(326, argText(x.arg4));
    r.character(327, argText(x.arg5));
    // The data area ends at 333 + 2172 = 2505, and the CR makes it the 2506 of kAuth3RequestLen.
    WriteSignature(r, 328, 329, 333, 2172, x.sign, 2);
    r.endWithCr();
    return 0;
}

int BuildAuthDescRequest(VanMessage& msg, Record& r, const CardArgs& a, const SignatureArgs& s) {
    FieldCrypto crypto(msg.encryptor());
    if (!BuildCardBase(msg, r, crypto, a, "CC", {}, {"A3", "D8", "K2", "SC", "SI"})) return -1;
    r.constant(308, "23");
    r.right(323, 16, argText(s.padData));
    // 344 + 1086 = 1430, plus the CR gives kAuthDescRequestLen. The data counts one character per
    // unit here, not two.
    WriteSignature(r, 339, 340, 344, 1086, s, 1);
    r.endWithCr();
    return 0;
}

}  // namespace draskel
