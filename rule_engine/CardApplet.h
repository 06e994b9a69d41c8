#pragma once
// The loyalty applet on a customer's chip card and the security module that
// seals its writes, reached through the terminal library's VT_EXT_CmdApdu.
#include <string>

namespace vantri {

// VT_EXT_CmdApdu's form; tests put a scripted card here.
using ApduExchangeFn = int (*)(int target, int length, const unsigned char* command,
                               char* responseLength, unsigned char* response, int cardType,
                               const char* kind);
// nullptr restores the terminal library.
void setApduExchangeForTests(ApduExchangeFn fn);

inline constexpr int kTargetCard = 1;
inline constexpr int kTargetModule = 2;

// Sends one command given as hex text. 0 success; 1 when the answer begins
// with a status word the applet uses to refuse; the library's own non-zero
// result; or a public code when there is no library or the answer length is
// not decimal text. answerHex gets the answer (the status word alone after a
// refusal).
int cardExchange(const std::string& commandHex, int kase, int icType, int target,
                 std::string& answerHex);

// Select, challenge and both authentications. 0 or the site code of the
// failing step; statusWord gets the first four characters of its answer.
int openCardSession(const std::string& storeId, int icType, std::string& statusWord);

// The card's coupons for the store as a coupon list answer ("5000" and four
// 46-character slots, 200 characters). 0 or a site code.
int readCardCouponList(const std::string& storeId, int icType, std::string& list);

// Track 2 stored on the card: card number, "=", the data after it. 0 or a
// site code.
int readCardTrack2(int icType, std::string& track2);

// The 100-byte store record (200 hex digits) written back after a decision,
// for today's date YYYYMMDD.
std::string buildCardUpdateRecord(const std::string& today);

// Seals the record with the module's MAC and writes it. 0 or a site code.
int updateCardRecord(const std::string& recordHex, int recordNumber, int icType);

}  // namespace vantri
