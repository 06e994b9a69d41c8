#pragma once
// The download mode of the simulator: reply parts of the all-parts rule-file
// download (1582 bytes) carrying a real gzip file in base64.
#include <string>
#include <string_view>

#include "tools/vanhost/VanHost.h"

namespace vanhost {

std::string Gzip(std::string_view data);
std::string Base64(std::string_view bytes);

// One reply part: part number and count (two digits each), the file name,
// and the gzip bytes (empty with withFile false: the "no file" mark).
struct RulePart {
    std::string part = "01";
    std::string count = "01";
    std::string name;
    std::string gzip;
    bool withFile = true;
};

// Adds the part's fields to a step (result code, file flag, mark, name,
// base64 payload). The payload is cut at the reply's 1441-character field.
void AddRulePart(Step& step, const RulePart& part);

// A rule-file reply of a step without download keys says "nothing to hand
// out" (part 01 of 01, blank mark, file flag), so a plain approving host
// ends the program's start-up download at once. Other replies stay as they are.
void MarkNothingToDownload(std::string& reply, std::size_t requestLength);

// Scenario keys of the download mode:
//   rule-part=NN/MM   part number and count
//   rule-name=NAME    the file name of the part
//   rule-file=PATH    the local file, sent gzip-compressed in base64
//   rule-empty        nothing to hand out (blank mark)
bool ParseRuleKey(const std::string& key, const std::string& value, Step& step, std::string& error);

}  // namespace vanhost
