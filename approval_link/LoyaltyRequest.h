#pragma once
// The loyalty approval request: the pad-data-and-signature card layout with
// a loyalty number, flag, kind and the 50-character loyalty request field.
#include "approval_link/CardRequests.h"

namespace draskel {

struct RoyalArgs {
    const char* royalNo = nullptr;
    SignatureArgs sign;
    const char* royalFlag = nullptr;
    const char* royalKind = nullptr;
    const char* royalData = nullptr;
};

int BuildRoYalAuthRequest(VanMessage& msg, Record& r, const CardArgs& a, const RoyalArgs& x);

inline constexpr std::size_t kRoyalRequestLen = 1484;
inline constexpr std::size_t kRoyalReplyLen = 690;

}  // namespace draskel
