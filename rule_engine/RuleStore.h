#pragma once
// The rule directory as a store: listing "*.vtf", pruning it to the newest
// file of each campaign, reading and deleting files.
#include <cstddef>
#include <string>

#include "rule_engine/RuleFileTlv.h"

namespace vantri {

inline constexpr int kMaxListedFiles = 200;
inline constexpr int kNameSlotRoom = 27;  // a listed name keeps at most 26 characters
inline constexpr int kMinRuleFileName = 19;

struct RuleFileList {
    int count = 0;
    char names[kMaxListedFiles][kNameSlotRoom] = {};  // descending byte order after the search
    std::string joined;                               // names joined by "/"
};

// Lists the rule files of ruleDir (its first dirLen - 1 characters name the
// directory; the last is the separator). With prune, deletes older and
// malformed files. 0, -8064001 (no directory) or -8064002 (listing failed).
int VT_Load_FileSearch(const char* ruleDir, int dirLen, bool prune, RuleFileList& out);

// 0 unrelated, 2 the found name is newer, 3 the found file goes. Without
// prune always 0.
int CompareRuleFileNames(const char* listed, const char* found, bool prune);

// Reads a whole file into buf (kRuleFileBuffer bytes, zero-filled after the
// content). 0, -8063001 (open), -8063002 (read), -8063003 (6000 bytes or
// more) or -8060001 (close).
int VT_Load_FileRead(const char* path, unsigned char* buf, std::size_t& size);

// Deletes a file the load found foreign or expired; the counter grows either
// way.
int VT_Load_FileDelete(const char* path, int& counter);

}  // namespace vantri
