#pragma once
// BER-TLV decoding of campaign rule files. Tags are read by number; the class
// bits are not examined and the constructed bit decides children.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantri {

inline constexpr std::size_t kRuleFileBuffer = 6000;  // a rule file holds at most 5999 bytes
inline constexpr int kMaxWalkDepth = 7;

struct TlvElement {
    std::uint32_t tag = 0;  // the tag number
    bool constructed = false;
    std::uint8_t firstByte = 0;  // the first tag byte as written (class and form bits)
    std::uint32_t length = 0;    // content length
    std::string value;           // content of a primitive element
    std::vector<TlvElement> children;
};

// Decodes one element at data[0..size). Children are decoded one after
// another while their bytes stay inside the parent; a child that cannot be
// decoded ends the child list. Fails when the element's own header or
// content would run past size, or its length form is 0x85 or more.
// consumed receives the bytes the element took. depth counts from 1; the
// children of elements deeper than the walk can reach are not kept.
bool DecodeTlvElement(const unsigned char* data, std::size_t size, int depth, TlvElement& out,
                      std::size_t& consumed);

// The root element of a rule file and all its children; bytes after the root
// are ignored.
std::optional<TlvElement> ParseRuleFileTlv(const unsigned char* data, std::size_t size);

}  // namespace vantri
