#pragma once
// The steps NICE (VanGB 3) and KOVAN (VanGB 12) share: send, confirm, the
// network cancel that follows a failed exchange or confirmation, and the
// record. The two differ in their library, their request head and tail and
// how the signature travels; a NiceFamily says how.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "payments/CardState.h"
#include "payments/routes/NiceLayout.h"

namespace payments::routes {

class OutsideLibrary;

struct NiceExchange {
    bool called = false;  // the library was there and was called
    int result = 0;
    std::string reply;
};

// A signature taken on the pad: what travels beside the request, and its
// length as the request counts it.
struct NiceSignature {
    bool taken = false;
    std::string data;
    int length = 0;
};

struct NiceFamily {
    QString sendComp;  // "NICE" / "KOVAN"
    // The whole request of a card approval or cancel around its body.
    std::function<std::string(const NiceBody&, const NiceSignature&)> cardRequest;
    // A network cancel or cash receipt (no final flag).
    std::function<std::string(const NiceBody&)> plainRequest;
    // Whether the network cancel carries the approval's signature.
    bool netCancelSigned = false;
    // The exchange and the confirmation.
    std::function<NiceExchange(const QString& host, int port, const std::string& request,
                               const NiceSignature& sig)>
        send;
    std::function<int()> ack;
    // The pad: a signature (amountText) or a number; false when cancelled.
    std::function<bool(const QString& amountText, NiceSignature* sig)> signature;
};

// Card approval: records the approval or leaves nothing at the host.
void NiceFamilyApprove(const NiceFamily& f, CardState& d, const QString& track, int months,
                       std::int64_t amount);
// The network cancel of an approval (repeated while the host has not
// answered one of the codes that end it); answers the number of sends.
int NiceFamilyNetCancel(const NiceFamily& f, NiceBody body, const NiceSignature& sig);

// Whether a reply holds the host's refusal: a result code other than
// "0000" that is neither missing nor one of a failed exchange at the host.
bool NiceHostRefused(const std::string& reply);
// What a card cancel's exchange came to, NICE and KOVAN alike: true when
// the host cancelled; a refusal the reply holds goes to lMsg; anything
// else after sending may have been made (CancelApproval keeps it open).
bool NiceFamilyCancelDone(CancelState& d, const NiceExchange& x);

// Loads a library and two of its exports; false (with the message shown)
// when the module or a function is missing.
bool LoadNiceFamilyLibrary(OutsideLibrary& lib, const QString& missingText, const char* send,
                           const char* ack);

}  // namespace payments::routes
