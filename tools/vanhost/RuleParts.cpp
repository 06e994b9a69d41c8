/*
 * Builds the rule-file fields of simulated replies as offset and text pairs on a Step, which
 * BuildReply later writes over its own layout. File bytes pass through Gzip, then Base64, then
 * padding to the fixed payload width; ParseRuleKey does this for a file named in a scenario, while
 * AddRulePart takes bytes that are already compressed. MarkNothingToDownload edits a finished
 * reply in place instead, for steps that carry no fields.
 */
#include "tools/vanhost/RuleParts.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace vanhost {
namespace {

// The payload ends where the flag begins (139 + 1441 = 1580), which leaves byte 1581 of a
// 1582-byte reply for the closing carriage return.
constexpr std::size_t kNameOff = 89, kMarkOff = 135, kDataOff = 139, kDataLen = 1441,
                      kFlagOff = 1580;

std::string padded(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

}  // namespace

// Compresses in one deflate call: the buffer is sized by deflateBound, so Z_FINISH can reach the
// end of the stream at once. Any other outcome returns an empty string. Adding 16 to the window
// bits selects the gzip wrapper.
std::string Gzip(std::string_view data) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

std::string Base64(std::string_view bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    auto at = [&](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[k]));
    };
    // Comparing i + 2 avoids the unsigned wrap that size() - 2 would give on inputs shorter than
    // two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += {abc[(v >> 18) & 63], abc[(v >> 12) & 63], abc[(v >> 6) & 63], abc[v & 63]};
    }
    // One byte left over gives two characters and two pads: "M" (0x4D) splits into 19 and 16,
    // hence "TQ==".
    if (bytes.size() - i == 1) {
        unsigned v = at(i) << 16;
        out += {abc[(v >> 18) & 63], abc[(v >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        unsigned v = (at(i) << 16) | (at(i + 1) << 8);
        out += {abc[(v >> 18) & 63], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
    }
    return out;
}

void AddRulePart(Step& step, const RulePart& p) {
    step.fields.emplace_back(75, padded(p.part, 2));
    step.fields.emplace_back(77, padded(p.count, 2));
    step.fields.emplace_back(kNameOff, padded(p.name, 30));
    step.fields.emplace_back(kMarkOff, p.withFile ? "Y" : " ");
    // Without a file no payload field is added, so that area keeps the reply's fill.
    if (p.withFile) step.fields.emplace_back(kDataOff, padded(Base64(p.gzip), kDataLen));
    step.fields.emplace_back(kFlagOff, "1");
}

void MarkNothingToDownload(std::string& r, std::size_t requestLength) {
    // Both lengths must match, so a reply whose length the scenario has changed is left alone.
    if (requestLength == 106 && r.size() == 1582) {
        r.replace(75, 4, "0101");
        r[kMarkOff] = ' ';
        r[kFlagOff] = '1';
    } else if (requestLength == 76 && r.size() == 1028) {
        r[131] = ' ';
        r[1026] = '1';
    }
}

bool ParseRuleKey(const std::string& key, const std::string& value, Step& step,
                  std::string& error) {
    // Takes exactly the NN/MM shape, "02/03" giving "02" at 75 and "03" at 77. Any other shape
    // falls through to the error at the end.
    if (key == "rule-part" && value.size() == 5 && value[2] == '/') {
        step.fields.emplace_back(75, value.substr(0, 2));
        step.fields.emplace_back(77, value.substr(3, 2));
        step.fields.emplace_back(kFlagOff, "1");
        return true;
    }
    if (key == "rule-name") {
        step.fields.emplace_back(kNameOff, padded(value, 30));
        return true;
    }
    if (key == "rule-file") {
        std::ifstream in(value, std::ios::binary);
        if (!in) {
            error = "cannot read rule file '" + value + "'";
            return false;
        }
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string b64 = Base64(Gzip(data));
        // Base64 grows in steps of four characters, so the longest text that fits is 1440, or 1080
        // gzip bytes.
        if (b64.size() > kDataLen) {
            error = "rule file '" + value + "' does not fit one part";
            return false;
        }
        step.fields.emplace_back(kMarkOff, "Y");
        step.fields.emplace_back(kDataOff, padded(b64, kDataLen));
        step.fields.emplace_back(kFlagOff, "1");
        return true;
    }
    if (key == "rule-empty") {
        step.fields.emplace_back(kMarkOff, " ");
        step.fields.emplace_back(kFlagOff, "1");
        return true;
    }
    error = "cannot read '" + key + "'";
    return false;
}

}  // namespace vanhost
