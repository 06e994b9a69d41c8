/*
 * Decodes a byte buffer into a tree of TlvElement by recursion. Each element is read as tag,
 * length and content in that order, with one position moving through the header and every read
 * checked against the bytes left. A failure in the root's own header gives no tree, whereas a
 * broken child merely ends its parent's list.
 */
#include "rule_engine/RuleFileTlv.h"

namespace vantri {
namespace {

// A tag number longer than this many 7-bit groups cannot be a catalogue tag
// and would overflow; such an element is undecodable.
constexpr int kMaxTagGroups = 4;

bool readTag(const unsigned char* p, std::size_t size, std::size_t& pos, TlvElement& out) {
    if (pos >= size) return false;
    const unsigned char first = p[pos++];
    out.firstByte = first;
    out.constructed = (first & 0x20) != 0;
    if ((first & 0x1F) != 0x1F) {
        out.tag = first & 0x1F;
        return true;
    }
    // Each further byte adds seven bits and its top bit says whether another follows: DF 81 01
    // gives (1 << 7) | 1 = 129. Four groups make at most 28 bits.
    std::uint32_t number = 0;
    for (int groups = 0;; ++groups) {
        if (groups == kMaxTagGroups || pos >= size) return false;
        const unsigned char b = p[pos++];
        number = (number << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) break;
    }
    out.tag = number;
    return true;
}

bool readLength(const unsigned char* p, std::size_t size, std::size_t& pos, std::uint32_t& length) {
    if (pos >= size) return false;
    const unsigned char first = p[pos++];
    if (first < 0x80) {
        length = first;
        return true;
    }
    if (first == 0x80) {  // read as length 0
        length = 0;
        return true;
    }
    // The low bits give the number of length bytes, highest first: 82 01 2C is 0x012C = 300. Four
    // bytes just fill the 32-bit length.
    const int n = first - 0x80;
    if (n > 4) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        if (pos >= size) return false;
        v = (v << 8) | p[pos++];
    }
    length = v;
    return true;
}

}  // namespace

bool DecodeTlvElement(const unsigned char* data, std::size_t size, int depth, TlvElement& out,
                      std::size_t& consumed) {
    std::size_t pos = 0;
    if (!readTag(data, size, pos, out)) return false;
    if (!readLength(data, size, pos, out.length)) return false;
    // Compared by subtraction because pos never exceeds size, while pos + length could wrap where
    // size_t has 32 bits.
    if (out.length > size - pos) return false;
    const unsigned char* content = data + pos;
    consumed = pos + out.length;
    if (!out.constructed) {
        out.value.assign(reinterpret_cast<const char*>(content), out.length);
        return true;
    }
    // The walk fails before it reaches an element below the deepest level,
    // so children there need not be kept.
    if (depth > kMaxWalkDepth) return true;
    std::size_t used = 0;
    // A decoded child takes at least two bytes, tag and length, so the loop always advances. The
    // parent's consumed is already fixed, so its next sibling is found even if a child fails.
    while (used < out.length) {
        TlvElement child;
        std::size_t childBytes = 0;
        if (!DecodeTlvElement(content + used, out.length - used, depth + 1, child, childBytes))
            break;
        out.children.push_back(std::move(child));
        used += childBytes;
    }
    return true;
}

std::optional<TlvElement> ParseRuleFileTlv(const unsigned char* data, std::size_t size) {
    TlvElement root;
    std::size_t consumed = 0;
    if (data == nullptr || !DecodeTlvElement(data, size, 1, root, consumed)) return std::nullopt;
    return root;
}

}  // namespace vantri
