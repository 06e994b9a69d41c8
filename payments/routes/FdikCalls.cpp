/*
 * Calls an export of the FDIK client library whose argument counts are known only at run time.
 * CallFdik loads the library, finds the export, lets shapeOf choose a callWith instance by the two
 * counts, runs the journal callback, and only then calls through Caller with zero-filled output
 * buffers. A nonzero result is left to the caller to judge.
 */
#include "payments/routes/FdikCalls.h"

#include <utility>

#include "core/MsgBox.h"
#include "payments/routes/OutsideLibrary.h"

namespace payments::routes {
namespace {

// Turns each index of a pack into the same type T, so that a pack of 15 indices spells 15 const
// char* parameters.
template <std::size_t, typename T>
using Same = T;

template <typename In, typename Out>
struct Caller;

// int fn(const char* in..., char* out...) for the counts of the two packs.
template <std::size_t... I, std::size_t... O>
struct Caller<std::index_sequence<I...>, std::index_sequence<O...>> {
    using Fn = int (*)(Same<I, const char*>..., Same<O, char*>...);
    static int call(void* fn, const std::vector<std::string>& in, std::vector<std::string>& out) {
        return reinterpret_cast<Fn>(fn)(in[I].c_str()..., out[O].data()...);
    }
};

template <std::size_t NI, std::size_t NO>
int callWith(void* fn, const std::vector<std::string>& in, std::vector<std::string>& out) {
    return Caller<std::make_index_sequence<NI>, std::make_index_sequence<NO>>::call(fn, in, out);
}

using Shape = int (*)(void*, const std::vector<std::string>&, std::vector<std::string>&);

// Calling through a pointer with the wrong parameter list is undefined, so counts outside these
// pairs give null and no call is made.
Shape shapeOf(std::size_t inputs, std::size_t outputs) {
    if (outputs == 21 && inputs == 15) return callWith<15, 21>;
    if (outputs == 21 && inputs == 18) return callWith<18, 21>;
    if (outputs == 7 && inputs == 10) return callWith<10, 7>;
    if (outputs == 7 && inputs == 11) return callWith<11, 7>;
    return nullptr;
}

}  // namespace

FdikCall CallFdik(const char* name, const std::vector<std::string>& inputs,
                  const std::vector<std::size_t>& outputSizes,
                  const std::function<bool(JournalEntry*)>& journal) {
    FdikCall c;
    if (!FdikClient().load()) {
        ShowMsgBox(QStringLiteral("FDIK 모듈이 없습니다."), kMsgNotice);
        return c;
    }
    void* fn = FdikClient().symbol(name);
    const Shape shape = shapeOf(inputs.size(), outputSizes.size());
    if (!fn || !shape) {
        ShowMsgBox(QStringLiteral("신용모듈오류"), kMsgNotice);
        return c;
    }
    // Runs last before the call, so no entry is made for a missing export or an unsupported count.
    if (journal && !journal(&c.entry)) return c;
    for (const std::size_t size : outputSizes) c.outputs.emplace_back(size, '\0');
    c.called = true;
    c.result = shape(fn, inputs, c.outputs);
    return c;
}

}  // namespace payments::routes
