#pragma once
// Card approval requests: the 324-byte card request and its variants
// (QZT, UnionPay, inline signature, pad data with signature).
#include <initializer_list>
#include <string_view>

#include "approval_link/RequestHeader.h"

namespace draskel {

// The eleven card header arguments and the encryption switch, in export order.
struct CardArgs {
    const char* tradeType = nullptr;
    const char* termId = nullptr;
    const char* merchant = nullptr;
    const char* track = nullptr;
    const char* swipe = nullptr;
    const char* month = nullptr;
    const char* amount = nullptr;
    const char* svc = nullptr;
    const char* tax = nullptr;
    const char* auNo = nullptr;
    const char* auDate = nullptr;
    int cryptFlag = 0;
};

struct SignatureArgs {
    const char* flag = nullptr;
    const char* padData = nullptr;  // AuthDescRequest and the loyalty request only
    const char* length = nullptr;
    const char* data = nullptr;
};

struct Auth3Args {
    const char* arg1 = nullptr;
    const char* arg2 = nullptr;
    const char* pass = nullptr;
    const char* arg3 = nullptr;
    const char* arg4 = nullptr;
    const char* arg5 = nullptr;
    SignatureArgs sign;
};

// Offsets 0-305 shared by the card layouts: mode and key, the protected track
// (65) and 16-character field (143), header, entry mode, months, amounts,
// "410", key text, the approval number and date (241/253) when the trade type
// is one of auTypes, company code (303). false: encryption failed.
bool BuildCardBase(VanMessage& msg, Record& r, FieldCrypto& crypto, const CardArgs& a,
                   std::string_view group, std::string_view field143,
                   std::initializer_list<std::string_view> auTypes);

// Signature flag, zero-filled length and data; a flag "0" leaves length and
// data blank. unitsPerByte is 2 where the data is hex text.
void WriteSignature(Record& r, std::size_t flagAt, std::size_t lengthAt, std::size_t dataAt,
                    std::size_t dataWidth, const SignatureArgs& s, std::size_t unitsPerByte);

// Each returns 0, or -1 when encryption failed.
int BuildAuthRequest(VanMessage& msg, Record& r, const CardArgs& a);
int BuildAuthQZTRequest(VanMessage& msg, Record& r, const CardArgs& a, const char* arg1);
int BuildCUPRequest(VanMessage& msg, Record& r, const CardArgs& a, const char* pass);
int BuildAuthRequest3(VanMessage& msg, Record& r, const CardArgs& a, const Auth3Args& x);
int BuildAuthDescRequest(VanMessage& msg, Record& r, const CardArgs& a, const SignatureArgs& s);

inline constexpr std::size_t kCardRequestLen = 324;
inline constexpr std::size_t kCardReplyLen = 367;
inline constexpr std::size_t kQztReplyLen = 390;
inline constexpr std::size_t kAuth3RequestLen = 2506;
inline constexpr std::size_t kAuthDescRequestLen = 1431;

}  // namespace draskel
