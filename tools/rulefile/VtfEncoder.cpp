/*
 * Turns a line-based text description into a binary rule file of nested tag-length-value elements,
 * and offers gzip and base64 for byte strings. parseDescription fills a RuleFileSpec with options,
 * HEAD elements and numbered bodies; build then has assemble encode it from the inside out,
 * because each length needs its finished content. Writer passes the tag class and length form from
 * the options to every nested element. Options can also make the declared root length differ from
 * the real content, add bytes after the root, pad the file or cut it short.
 */
#include "tools/rulefile/VtfEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <sstream>

#include "text/Cp949.h"

namespace vtfenc {
namespace {

constexpr std::uint32_t kHead = 255;
constexpr std::uint32_t kBody = 16;
// Each group tag sits just below the member tags it wraps: 32 holds 33 to 40, 48 holds 49 to 60,
// and 64 holds 65 to 71. The range tests below must stay in step with these values.
constexpr std::uint32_t kOfferGroup = 32;
constexpr std::uint32_t kOfferCondGroup = 48;
constexpr std::uint32_t kUseCondGroup = 64;
constexpr std::uint32_t kPadTag = 5;  // campaign issue period: read, never stored

bool isOffer(std::uint32_t t) {
    return t >= 33 && t <= 40;
}
bool isOfferCond(std::uint32_t t) {
    return t >= 49 && t <= 60;
}
bool isUseCond(std::uint32_t t) {
    return t >= 65 && t <= 71;
}

// Encodes one element with the tag class and length form of the options. It keeps only a
// reference, so the Options object must outlive the Writer.
struct Writer {
    const Options& o;
    std::string prim(std::uint32_t tag, std::string_view v) const {
        return encodeTag(tag, false, o.tagClass) + encodeLength(v.size(), o.forceLongLengths) +
               std::string(v);
    }
    std::string cons(std::uint32_t tag, std::string_view content) const {
        return encodeTag(tag, true, o.tagClass) + encodeLength(content.size(), o.forceLongLengths) +
               std::string(content);
    }
};

std::vector<std::string> splitBar(const std::string& v) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = v.find('|', start);
        parts.push_back(
            v.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

// "OPER|VALUE1|VALUE2" gives the operand elements 10, 11 and 12 (empty parts
// are left out); a value without '|' is VALUE1 alone.
std::string condition(const Writer& w, const Element& e) {
    if (e.value.find('|') == std::string::npos) return w.cons(e.tag, w.prim(11, e.value));
    const std::vector<std::string> parts = splitBar(e.value);
    std::string content;
    const std::uint32_t operandTags[] = {10, 11, 12};
    // Position decides the tag, so "A||B" gives elements 10 and 12 and no 11. Parts after the
    // third are ignored.
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
        if (!parts[i].empty()) content += w.prim(operandTags[i], parts[i]);
    }
    return w.cons(e.tag, content);
}

// Sorts the elements into four buffers in one pass, then writes ungrouped elements first and the
// groups in the order 32, 48, 64. Input order survives only within each buffer, not across the
// body.
std::string body(const Writer& w, const Body& b, int chainDepth) {
    std::string direct;
    std::string offer;
    std::string offerCond;
    std::string useCond;
    bool offerGroup = false;
    bool offerCondGroup = false;
    bool useCondGroup = false;
    for (const Element& e : b.elements) {
        // Naming a group tag itself only switches the group on and drops the value given with it.
        // This is how a description asks for a group that is present but empty.
        if (e.tag == kOfferGroup) {
            offerGroup = true;
        } else if (e.tag == kOfferCondGroup) {
            offerCondGroup = true;
        } else if (e.tag == kUseCondGroup) {
            useCondGroup = true;
        } else if (isOffer(e.tag)) {
            offer += w.prim(e.tag, e.value);
            offerGroup = true;
        } else if (isOfferCond(e.tag)) {
            offerCond += condition(w, e);
            offerCondGroup = true;
        } else if (isUseCond(e.tag)) {
            useCond += condition(w, e);
            useCondGroup = true;
        } else {
            direct += w.prim(e.tag, e.value);
        }
    }
    std::string content = direct;
    if (offerGroup) content += w.cons(kOfferGroup, offer);
    if (offerCondGroup) content += w.cons(kOfferCondGroup, offerCond);
    if (useCondGroup) content += w.cons(kUseCondGroup, useCond);
    if (chainDepth > 2) {
        // BODY is depth 2; nest empty-valued elements (tag 23, ignored) down
        // to the requested depth.
        std::string chain = w.prim(23, "X");
        // Depth 3 adds the primitive alone, and each further level adds one constructed wrapper:
        // depth 5 runs with d = 4 and 3 and wraps it twice.
        for (int d = chainDepth - 1; d > 2; --d) chain = w.cons(23, chain);
        content += chain;
    }
    return w.cons(kBody, content);
}

std::string headContent(const Writer& w, const std::vector<Element>& head) {
    std::string content;
    for (const Element& e : head) content += w.prim(e.tag, e.value);
    return content;
}

// Encodes the whole file from the parsed description. headExtra must be already encoded elements
// and lands at the end of HEAD, where it counts in the HEAD and root lengths; tail follows the
// root and counts in neither.
std::string assemble(const RuleFileSpec& parsed, const std::string& headExtra,
                     const std::string& tail) {
    const Options& o = parsed.options;
    Writer w{o};
    std::string content = w.cons(kHead, headContent(w, parsed.head) + headExtra);
    std::vector<Body> bodies = parsed.bodies;
    // Copies of the last body are added until the count is reached. A count below the number of
    // described bodies removes none, and with no body there is nothing to copy.
    while (o.repeatBodies > 0 && !bodies.empty() &&
           static_cast<int>(bodies.size()) < o.repeatBodies)
        bodies.push_back(bodies.back());
    // Only the first body gets the extra nesting chain; depth 0 switches it off for the others.
    for (std::size_t i = 0; i < bodies.size(); ++i)
        content += body(w, bodies[i], i == 0 ? o.depth : 0);

    std::string root = encodeTag(o.rootTag, true, o.tagClass);
    // A fixed length byte replaces the whole length encoding, so rootLengthDelta and
    // forceLongLengths have no effect on the root then.
    if (o.rootLengthByte) {
        root += static_cast<char>(*o.rootLengthByte);
    } else {
        // The sum is signed so that a negative delta larger than the content stops at 0 instead of
        // wrapping to a huge length.
        const long declared = static_cast<long>(content.size()) + o.rootLengthDelta;
        root += encodeLength(static_cast<std::size_t>(std::max(declared, 0L)), o.forceLongLengths);
    }
    return root + content + o.trailing + tail;
}

}  // namespace

// Writes a BER identifier. The class value is OR-ed in unshifted, so the enum must hold the class
// bits in their final position.
std::string encodeTag(std::uint32_t number, bool constructed, TagClass cls) {
    std::string out;
    const auto first =
        static_cast<unsigned char>(static_cast<unsigned>(cls) | (constructed ? 0x20u : 0u));
    if (number <= 30) {
        out += static_cast<char>(first | number);
        return out;
    }
    // Low bits 0x1F announce a number in 7-bit groups, highest first, with 0x80 set on all but the
    // last. Tag 255 splits into 01 and 7F and is written as 81 7F after the first byte.
    out += static_cast<char>(first | 0x1F);
    std::string groups;
    do {
        groups.insert(groups.begin(), static_cast<char>(number & 0x7F));
        number >>= 7;
    } while (number > 0);
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
        groups[i] = static_cast<char>(groups[i] | 0x80);
    return out + groups;
}

// Writes a BER length: one byte below 128, otherwise a count byte and the big-endian value. 127
// gives 7F, 200 gives 81 C8 and 300 gives 82 01 2C; forceLong turns 5 into 81 05.
std::string encodeLength(std::size_t length, bool forceLong) {
    std::string out;
    if (length < 0x80 && !forceLong) {
        out += static_cast<char>(length);
        return out;
    }
    std::string bytes;
    // The body runs at least once, so a forced length of 0 still gets a value byte: 81 00.
    do {
        bytes.insert(bytes.begin(), static_cast<char>(length & 0xFF));
        length >>= 8;
    } while (length > 0);
    out += static_cast<char>(0x80 | bytes.size());
    return out + bytes;
}

std::string build(const RuleFileSpec& parsed) {
    const Options& o = parsed.options;
    std::string file = assemble(parsed, "", "");
    if (o.padTo > file.size()) {
        if (o.padTrailing) {
            file += std::string(o.padTo - file.size(), '\0');
        } else {
            // An ignored tag 5 in HEAD; its own header grows with it, so search
            // the value size that lands exactly on padTo.
            Writer w{o};
            const std::size_t needed = o.padTo - file.size();
            // The search starts eight bytes short to leave room for the pad element's header and
            // for growing HEAD and root lengths. Each try assembles the file again because those
            // lengths depend on n.
            for (std::size_t n = needed > 8 ? needed - 8 : 0; n <= o.padTo; ++n) {
                std::string padded = assemble(parsed, w.prim(kPadTag, std::string(n, '0')), "");
                if (padded.size() == o.padTo) {
                    file = padded;
                    break;
                }
                // Sizes can jump past the target: a pad value growing from 127 to 128 bytes also
                // needs a second length byte. The next smaller value is used then, and NULs after
                // the root fill the gap.
                if (padded.size() > o.padTo) {
                    file =
                        assemble(parsed, w.prim(kPadTag, std::string(n > 0 ? n - 1 : 0, '0')), "");
                    file += std::string(o.padTo > file.size() ? o.padTo - file.size() : 0, '\0');
                    break;
                }
            }
        }
    }
    // Truncation comes last, so it also cuts padding and trailing bytes. A set value of 0 gives an
    // empty file, unlike an unset one.
    if (o.truncateTo && *o.truncateTo < file.size()) file.resize(*o.truncateTo);
    return file;
}

namespace {

bool parseInt(std::string_view s, long& v) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    // from_chars rejects a leading '+', so it is stepped over. The check on p below refuses
    // trailing characters such as those in "12x".
    auto [p, ec] = std::from_chars(s.data() + (s[0] == '+' ? 1 : 0), end, v);
    return ec == std::errc() && p == end;
}

// Appends to out without clearing it, and on failure may leave the bytes decoded so far. Empty
// input succeeds and adds nothing.
bool parseHexBytes(std::string_view s, std::string& out) {
    if (s.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
        if (ec != std::errc() || p != s.data() + i + 2) return false;
        out += static_cast<char>(v);
    }
    return true;
}

// Applies one OPT line. The comma expressions store the message in why and return false, leaving
// the option itself unchanged; a repeated option overwrites the earlier one.
bool setOption(Options& o, const std::string& name, const std::string& value, std::string& why) {
    long n = 0;
    if (name == "root") {
        if (!parseInt(value, n) || n < 0) return why = "root needs a tag number", false;
        o.rootTag = static_cast<std::uint32_t>(n);
    } else if (name == "class") {
        if (value == "context")
            o.tagClass = TagClass::Context;
        else if (value == "universal")
            o.tagClass = TagClass::Universal;
        else if (value == "application")
            o.tagClass = TagClass::Application;
        else if (value == "private")
            o.tagClass = TagClass::Private;
        else
            return why = "class is context, universal, application or private", false;
    } else if (name == "longlen") {
        o.forceLongLengths = value == "1";
    } else if (name == "rootlen") {
        if (!parseInt(value, n)) return why = "rootlen needs +N or -N", false;
        o.rootLengthDelta = static_cast<int>(n);
    } else if (name == "rootlenbyte") {
        std::string b;
        if (!parseHexBytes(value, b) || b.size() != 1)
            return why = "rootlenbyte needs one hex byte", false;
        o.rootLengthByte = static_cast<std::uint8_t>(b[0]);
    } else if (name == "depth") {
        if (!parseInt(value, n) || n < 0 || n > 64) return why = "depth needs 0..64", false;
        o.depth = static_cast<int>(n);
    } else if (name == "trailing") {
        std::string b;
        if (!parseHexBytes(value, b)) return why = "trailing needs hex bytes", false;
        o.trailing = b;
    } else if (name == "padto") {
        if (!parseInt(value, n) || n < 0 || n > 1000000) return why = "padto needs a size", false;
        o.padTo = static_cast<std::size_t>(n);
    } else if (name == "padmode") {
        if (value != "trailing" && value != "tag5")
            return why = "padmode is trailing or tag5", false;
        o.padTrailing = value == "trailing";
    } else if (name == "bodies") {
        if (!parseInt(value, n) || n < 0 || n > 1000) return why = "bodies needs a count", false;
        o.repeatBodies = static_cast<int>(n);
    } else if (name == "truncate") {
        if (!parseInt(value, n) || n < 0) return why = "truncate needs a size", false;
        o.truncateTo = static_cast<std::size_t>(n);
    } else {
        return why = "unknown option " + name, false;
    }
    return true;
}

}  // namespace

// Reads one KEY=VALUE per line and stops at the first bad line, with its number in error. Blanks
// around '=' are not trimmed: they stay in the value, and before '=' they make a tag number
// invalid.
std::optional<RuleFileSpec> parseDescription(std::string_view text, std::string& error) {
    RuleFileSpec parsed;
    // Keyed by body number, so lines of different bodies may be mixed and still come out in
    // numeric order.
    std::map<long, Body> bodies;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t firstChar = line.find_first_not_of(" \t");
        if (firstChar == std::string::npos || line[firstChar] == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return fail("expected KEY=VALUE");
        const std::string key = line.substr(firstChar, eq - firstChar);
        const std::string raw = line.substr(eq + 1);
        const std::size_t dot = key.find('.');
        if (dot == std::string::npos) return fail("expected HEAD.tag, BODYn.tag or OPT.name");
        const std::string scope = key.substr(0, dot);
        const std::string rest = key.substr(dot + 1);
        if (scope == "OPT") {
            std::string why;
            if (!setOption(parsed.options, rest, raw, why)) return fail(why);
            continue;
        }
        long tag = 0;
        // The upper limit is 28 bits, which encodeTag writes in at most four 7-bit groups.
        if (!parseInt(rest, tag) || tag < 0 || tag > 0x0FFFFFFF)
            return fail("bad tag number " + rest);
        // Values are UTF-8 in the description and CP949 in the file; "hex:"
        // gives raw bytes.
        std::string value;
        if (raw.rfind("hex:", 0) == 0) {
            if (!parseHexBytes(raw.substr(4), value)) return fail("bad hex value");
        } else {
            auto converted = qtext::toCp949Strict(raw);
            if (!converted) return fail("value has no CP949 form");
            value = *converted;
        }
        Element e{static_cast<std::uint32_t>(tag), value};
        if (scope == "HEAD") {
            parsed.head.push_back(e);
        } else if (scope.rfind("BODY", 0) == 0) {
            long n = 0;
            if (!parseInt(scope.substr(4), n) || n < 1) return fail("BODY needs a number from 1");
            bodies[n].elements.push_back(e);
        } else {
            return fail("unknown scope " + scope);
        }
    }
    // Gaps in the numbering close up: BODY2 and BODY7 alone become the first and second body.
    for (auto& [n, b] : bodies) parsed.bodies.push_back(std::move(b));
    return parsed;
}

std::string gzipBytes(std::string_view data) {
    z_stream zs{};
    // Window bits 31 are 15 for the largest window plus 16, which asks zlib for a gzip header and
    // trailer.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The buffer is sized for the worst case because deflate is called just once with Z_FINISH;
    // any result but Z_STREAM_END gives an empty string.
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : std::string();
}

std::string base64(std::string_view data) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                           (static_cast<unsigned char>(data[i + 1]) << 8) |
                           static_cast<unsigned char>(data[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes remain here. The missing ones count as zero bits and '=' fills the group to
    // four characters: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (i < data.size()) {
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < data.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace vtfenc
