/*
 * Lists the rule files of a directory, optionally prunes them, and reads or deletes single files.
 * VT_Load_FileSearch takes the names in ascending order, matches each against those already listed
 * through CompareRuleFileNames, and then adds it, puts it in an older name's slot or deletes its
 * file; the final list is sorted descending and joined. The exported VT_GetRuleFileList runs the
 * same search with pruning off, so it deletes nothing. Search and read failures come back as site
 * codes.
 */
#include "rule_engine/RuleStore.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "rule_engine/EngineLog.h"
#include "rule_engine/Errors.h"
#include "rule_engine/Routines.h"
#include "rule_engine/Texts.h"
#include "rule_engine/Vantri.h"

namespace vantri {
namespace {

constexpr int kReadChunk = 256;

bool hasRuleFileExtension(const char* name) {
    const std::size_t len = std::strlen(name);
    return len >= 4 && strcasecmp(name + len - 4, ".vtf") == 0;
}

// The sequence starts at position 19, so a name of exactly 19 characters has none and counts as 0.
int sequenceOf(const char* name) {
    return std::strlen(name) > static_cast<std::size_t>(kMinRuleFileName) ? VT_atoi(name + 19, 2)
                                                                          : 0;
}

// Regular files named "*.vtf" (any case), in ascending byte order so that
// the outcome never depends on the order the file system lists them in.
bool listRuleFiles(const std::string& dir, std::vector<std::string>& names) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return false;
    errno = 0;
    while (const dirent* entry = readdir(d)) {
        if (!hasRuleFileExtension(entry->d_name)) continue;
        struct stat st {};
        const std::string path = dir + "/" + entry->d_name;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.emplace_back(entry->d_name);
    }
    const bool ok = errno == 0;
    closedir(d);
    std::sort(names.begin(), names.end());
    return ok;
}

// Descending byte order; a name that is a prefix of another compares equal.
bool descending(const char* a, const char* b) {
    const std::size_t n = std::min(std::strlen(a), std::strlen(b));
    return std::memcmp(a, b, n) > 0;
}

}  // namespace

// Positions 0 to 9 and the sequence decide whether two names are related, positions 11 to 18 which
// is newer; position 10 is not compared. Found AAAAAAAAAA_2024020101.vtf against listed
// AAAAAAAAAA_2024010101.vtf gives 2, the reverse gives 3, and equal dates also give 3. Both names
// are read by fixed position, so listed must hold at least 19 characters once found passes the
// length test.
int CompareRuleFileNames(const char* listed, const char* found, bool prune) {
    if (!prune) return 0;
    if (std::strlen(found) < static_cast<std::size_t>(kMinRuleFileName)) {
        SetLastErrorText(-9000, "잘못된 룰파일 [%s]", found);
        return 3;
    }
    if (std::memcmp(listed, found, 10) != 0 || sequenceOf(listed) != sequenceOf(found)) return 0;
    if (std::memcmp(found + 11, listed + 11, 8) > 0) return 2;
    LogLine("룰 파일 생성일 작음 [file1: %s],[file2: %s]", listed, found);
    return 3;
}

int VT_Load_FileSearch(const char* ruleDir, int dirLen, bool prune, RuleFileList& out) {
    out.count = 0;
    out.joined.clear();
    const std::string base(ruleDir, static_cast<std::size_t>(dirLen));
    // dirLen counts the separator: "/rules/" with 7 gives base "/rules/" for building paths and
    // dir "/rules" for stat and opendir. A lone "/" leaves dir empty and is refused.
    const std::string dir = base.substr(0, base.size() - 1);
    struct stat st {};
    if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return siteCode(kFidLoadFileSearch, 1);
    std::vector<std::string> found;
    if (!listRuleFiles(dir, found)) return siteCode(kFidLoadFileSearch, 2);

    int deleted = 0;
    for (const std::string& name : found) {
        if (out.count >= kMaxListedFiles) break;
        // A list slot holds 26 characters; a longer name is no rule file of
        // ours and is left alone rather than cut and misread.
        if (name.size() > static_cast<std::size_t>(kNameSlotRoom - 1)) continue;
        int result = 0;
        int slot = -1;
        // Short names are judged here because the loop below compares nothing while the list is
        // empty, so a first malformed name would otherwise be registered. When pruning, this also
        // keeps listed names long enough for the fixed positions.
        if (prune && name.size() < static_cast<std::size_t>(kMinRuleFileName)) {
            result = CompareRuleFileNames("", name.c_str(), prune);
        } else {
            for (int i = 0; i < out.count && result == 0; ++i) {
                result = CompareRuleFileNames(out.names[i], name.c_str(), prune);
                slot = i;
            }
        }
        if (result == 2) {
            LogLine("룰 파일 변경 대상 [index: %3d][file: %s]->[file: %s]", slot, out.names[slot],
                    name.c_str());
            const std::string old = base + out.names[slot];
            if (unlink(old.c_str()) == 0) {
                LogLine("룰 파일 삭제 성공=[%s], 삭제사유=[%s]", old.c_str(),
                        kr("최신 파일 존재 - 기존파일은 삭제"));
                ++deleted;
            }
            // The slot passes to the newer name even if the old file could not be removed.
            std::snprintf(out.names[slot], kNameSlotRoom, "%s", name.c_str());
        } else if (result == 3) {
            const std::string path = base + name;
            if (unlink(path.c_str()) == 0)
                LogLine("룰 파일 삭제 성공=[%s], 삭제사유=[%s]", path.c_str(),
                        kr("이전 또는 룰파일 형식 오류"));
        } else {
            std::snprintf(out.names[out.count], kNameSlotRoom, "%s", name.c_str());
            LogLine("룰 파일 등록 대상 [index: %3d][file: %s]", out.count, name.c_str());
            ++out.count;
        }
    }
    LogLine("삭제한 갯수 %d", deleted);
    LogLine("로딩할 갯수 %d", out.count);

    std::vector<const char*> order;
    for (int i = 0; i < out.count; ++i) order.push_back(out.names[i]);
    std::stable_sort(order.begin(), order.end(), descending);
    // order points into out.names, so the sorted names go through a copy; writing them straight
    // back would overwrite entries not yet read.
    char sorted[kMaxListedFiles][kNameSlotRoom];
    for (int i = 0; i < out.count; ++i)
        std::memcpy(sorted[i], order[static_cast<std::size_t>(i)], kNameSlotRoom);
    for (int i = 0; i < out.count; ++i) {
        std::memcpy(out.names[i], sorted[i], kNameSlotRoom);
        if (i > 0) out.joined += '/';
        out.joined += out.names[i];
    }
    return 0;
}

int VT_Load_FileRead(const char* path, unsigned char* buf, std::size_t& size) {
    size = 0;
    std::memset(buf, 0, kRuleFileBuffer);
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return siteCode(kFidLoadFileRead, 1);
    std::size_t total = 0;
    for (;;) {
        // The last chunk is shortened to the space left: with 6000 bytes, 23 full chunks make 5888
        // and leave room for 112.
        const std::size_t room = std::min<std::size_t>(kReadChunk, kRuleFileBuffer - total);
        const std::size_t got = std::fread(buf + total, 1, room, f);
        total += got;
        // A file that fills the buffer exactly is refused too, so accepted content is followed by
        // at least one zero byte.
        if (total >= kRuleFileBuffer) {
            std::fclose(f);
            std::memset(buf, 0, kRuleFileBuffer);
            return siteCode(kFidLoadFileRead, 3);
        }
        if (got < room) break;
    }
    // A short read means end of file or an error, and ferror tells them apart. size is still 0
    // here, as on every failing return.
    if (std::ferror(f)) {
        std::fclose(f);
        std::memset(buf, 0, kRuleFileBuffer);
        return siteCode(kFidLoadFileRead, 2);
    }
    if (std::fclose(f) != 0) return siteCode(kFidLoadFileClose, 1);
    size = total;
    return 0;
}

int VT_Load_FileDelete(const char* path, int& counter) {
    if (unlink(path) == 0)
        LogLine("룰 파일 삭제 성공=[%s], 삭제사유=[%s]", path, kr("룰파일 유효성 오류"));
    ++counter;
    return 0;
}

}  // namespace vantri

using namespace vantri;

extern "C" int VT_GetRuleFileList(int ip_FilePathLen, const char* pcp_FilePath, char* pcp_FileCnt,
                                  char* pcp_FileListLen, char* pcp_FileList) {
    BeginExport("VT_GetRuleFileList");
    if (pcp_FileCnt == nullptr) return failCheck(siteCode(kFidGetRuleFileList, 1));
    if (pcp_FileListLen == nullptr) return failCheck(siteCode(kFidGetRuleFileList, 2));
    if (pcp_FileList == nullptr) return failCheck(siteCode(kFidGetRuleFileList, 3));
    // Set before the path checks, so that a refused path leaves readable zero counts and an empty
    // list.
    std::memcpy(pcp_FileCnt, "0", 2);
    std::memcpy(pcp_FileListLen, "0", 2);
    pcp_FileList[0] = '\0';
    if (ip_FilePathLen < 1 || ip_FilePathLen > 255)
        return failCheck(siteCode(kFidGetRuleFileList, 4));
    if (pcp_FilePath == nullptr) return failCheck(siteCode(kFidGetRuleFileList, 6));
    const int pathLen = static_cast<int>(strnlen(pcp_FilePath, 256));
    if (pathLen < 1 || pathLen > 255) return failCheck(siteCode(kFidGetRuleFileList, 5));
    if (pathLen != ip_FilePathLen) return failCheck(siteCode(kFidGetRuleFileList, 7));
    RuleFileList list;
    const int rc = VT_Load_FileSearch(pcp_FilePath, pathLen, false, list);
    if (rc != 0) return failCheck(rc);
    std::snprintf(pcp_FileCnt, VT_COUNT_TEXT_ROOM, "%d", list.count);
    std::snprintf(pcp_FileListLen, VT_COUNT_TEXT_ROOM, "%zu", list.joined.size());
    // At most 200 names of 26 characters and 199 slashes make 5399 characters, which fits the 5401
    // bytes.
    std::snprintf(pcp_FileList, VT_FILE_LIST_ROOM, "%s", list.joined.c_str());
    return 0;
}
