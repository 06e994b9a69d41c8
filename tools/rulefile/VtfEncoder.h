#pragma once
// Campaign rule-file encoder: BER-TLV in the shortest tag and length forms,
// built from a small line-based description, with knobs that break the file
// on purpose for tests. Values are written as given (CP949 bytes).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtfenc {

enum class TagClass : std::uint8_t {
    Universal = 0x00,
    Application = 0x40,
    Context = 0x80,
    Private = 0xC0
};

// Tag bytes: one byte for numbers up to 30, else 0x1F-form with 7-bit groups.
std::string encodeTag(std::uint32_t number, bool constructed, TagClass cls = TagClass::Context);
// Length bytes: short form below 128, else 0x81..0x84; forceLong writes at
// least the 0x81 form.
std::string encodeLength(std::size_t length, bool forceLong = false);

struct Options {
    TagClass tagClass = TagClass::Context;
    bool forceLongLengths = false;
    std::uint32_t rootTag = 80;
    int rootLengthDelta = 0;  // declared root length minus the real one
    std::optional<std::uint8_t>
        rootLengthByte;        // replaces the root's length bytes (0x80, 0x85 ...)
    int depth = 0;             // > 0: a nested chain under the first BODY reaching this depth
    std::string trailing;      // bytes after the root
    std::size_t padTo = 0;     // pad the file to exactly this size
    bool padTrailing = false;  // pad after the root instead of with an ignored tag 5 in HEAD
    int repeatBodies = 0;      // repeat the last BODY until there are this many
    std::optional<std::size_t> truncateTo;  // cut the finished file
};

struct Element {
    std::uint32_t tag = 0;
    std::string value;  // primitive value
    // A condition (49-60, 65-71) is constructed with operand children
    // 10/11/12 from "OPER|VALUE1|VALUE2"; a group tag (32, 48, 64) with an
    // empty value is written as an empty group.
};

struct Body {
    std::vector<Element> elements;  // in description order
};

struct RuleFileSpec {
    std::vector<Element> head;  // under HEAD (255), in order
    std::vector<Body> bodies;   // BODY (16) elements, in order
    Options options;
};

// Parses the description; error receives "line N: ..." on failure.
std::optional<RuleFileSpec> parseDescription(std::string_view text, std::string& error);

// The rule file bytes.
std::string build(const RuleFileSpec& parsed);

// gzip (deflate with a gzip wrapper) and base64, as a VAN download carries a file.
std::string gzipBytes(std::string_view data);
std::string base64(std::string_view data);

}  // namespace vtfenc
