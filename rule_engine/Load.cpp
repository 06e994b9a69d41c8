// VT_SetConfigData, VT_Load and VT_GetLoadRuleIdList.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "rule_engine/EngineLog.h"
#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"
#include "rule_engine/Routines.h"
#include "rule_engine/RuleFileTlv.h"
#include "rule_engine/RuleStore.h"
#include "rule_engine/RuleWalk.h"
#include "rule_engine/Terminal.h"
#include "rule_engine/Vantri.h"

using namespace vantri;

namespace {

constexpr int kNamesHeader = 25;  // "%5s%-20s": "V2.00" and the config id

// Positions 12-19 of a rule file name: its creation date; 1-10: the id.
bool newerCampaign(const T_VT_CAMPAIGN& a, const T_VT_CAMPAIGN& b) {
    // Position 12 counts from 1, hence offset 11. The dates are compared as text, and a tie falls
    // through to the ids.
    const int byDate = std::strncmp(a.FILE_NM + 11, b.FILE_NM + 11, 8);
    if (byDate != 0) return byDate > 0;
    return std::strncmp(a.FILE_NM, b.FILE_NM, 10) >= 0;  // equal ids: the later record
}

// Finds the newest campaign in one pass and keeps its id and date next to the count of all
// campaigns. VT_ProcTran later puts these three values into its type 10 request, so this has to
// run after the campaign table is complete.
void fillSummary() {
    Engine& e = engine();
    const T_VT_CAMPAIGN* newest = nullptr;
    for (int i = 0; i < e.campaigns.count; ++i) {
        const T_VT_CAMPAIGN& c = e.campaigns.rec[i];
        if (newest == nullptr || newerCampaign(c, *newest)) newest = &c;
    }
    e.summary.count = e.campaigns.count;
    // With no campaign the id and date stay as they were; only the count is written.
    if (newest == nullptr) return;
    const std::size_t len = strnlen(newest->FILE_NM, sizeof newest->FILE_NM);
    const std::string name(newest->FILE_NM, len);
    // A name of 11 characters or fewer has no date part. The length test also keeps substr from
    // throwing when the name is shorter than its start position; the date is then written as 8
    // blanks.
    const std::string date = len > 11 ? name.substr(11, 8) : std::string();
    std::snprintf(e.summary.campaignId, sizeof e.summary.campaignId, "%-10.10s", name.c_str());
    std::snprintf(e.summary.fileDate, sizeof e.summary.fileDate, "%-8.8s", date.c_str());
}

// Zero or a negative setting means the default. The caller's names buffer has to hold at least
// this many bytes, because startOutputs blanks the full length at once.
int namesLength() {
    const int n = engine().settings.namesLength;
    return n > 0 ? n : kDefaultNamesLength;
}

// The rule folder exactly as declared: a length that differs from the
// path's would read or cut a different directory than the caller meant.
// 0, or the failing site.
int takeRuleDir(Engine& e, const char* path, int declaredLength) {
    if (path == nullptr) return siteCode(kFidLoad, 5);
    if (declaredLength < 1 || declaredLength > kRuleDirWidth) return siteCode(kFidLoad, 13);
    // Looks one character past the limit, so a longer path counts as kRuleDirWidth + 1 and is
    // refused without reading further.
    const int length = static_cast<int>(strnlen(path, kRuleDirWidth + 1));
    if (length < 1 || length > kRuleDirWidth || length != declaredLength)
        return siteCode(kFidLoad, 14);
    // No NUL is copied. loadRuleFile later reads ruleDir as a C string, so the bytes behind the
    // path must already be zero here.
    std::memcpy(e.load.ruleDir, path, static_cast<std::size_t>(length));
    return 0;
}

// The caller's buffers of one VT_Load call. The counts are NUL-terminated texts; names is a
// blank-padded field of namesRoom bytes that gets no NUL.
struct LoadOutputs {
    char* loadedCount;
    char* failedCount;
    char* names;
    int namesRoom;
};

// Counts of zero and a names text of blanks behind its header, so a load
// refused later still leaves readable outputs. 0, or the failing site.
int startOutputs(const LoadOutputs& out, const char* configId) {
    // All three pointers are tested before the first write, so a null one leaves the other buffers
    // untouched.
    if (out.loadedCount == nullptr) return siteCode(kFidLoad, 1);
    if (out.failedCount == nullptr) return siteCode(kFidLoad, 2);
    if (out.names == nullptr) return siteCode(kFidLoad, 3);
    std::memcpy(out.loadedCount, "0", 2);
    std::memcpy(out.failedCount, "0", 2);
    std::memset(out.names, ' ', static_cast<std::size_t>(out.namesRoom));
    char header[kNamesHeader + 1];
    std::snprintf(header, sizeof header, "%5s%-20s", "V2.00", configId);
    // A names field shorter than 25 bytes takes just the start of the header, and reportLoad then
    // adds no names.
    std::memcpy(out.names, header, static_cast<std::size_t>(std::min(out.namesRoom, kNamesHeader)));
    return 0;
}

// The store's id (10 characters for type 0, 9 for type 1), name and library
// path. 0, or the failing site.
int checkStore(int type, int declaredIdLength, const char* id, int declaredNameLength,
               const char* name, const char* dllName) {
    if (id == nullptr) return siteCode(kFidLoad, 4);
    if (name == nullptr) return siteCode(kFidLoad, 6);
    if (dllName == nullptr) return siteCode(kFidLoad, 7);
    // The type has to be known first, since it decides which id length is right and which site
    // code a wrong length gets.
    if (type != 0 && type != 1) return siteCode(kFidLoad, 8);
    const int idLength = type == 0 ? 10 : 9;
    // Eleven is enough to tell a 10-character id from a longer one.
    const int actualIdLength = static_cast<int>(strnlen(id, 11));
    if (declaredIdLength != idLength) return siteCode(kFidLoad, type == 0 ? 9 : 11);
    if (actualIdLength != idLength) return siteCode(kFidLoad, type == 0 ? 10 : 12);
    // The declared name length is checked for its range but not compared with the text, unlike the
    // folder's; rememberStore measures the name itself.
    if (declaredNameLength < 1 || declaredNameLength > kStoreNameWidth)
        return siteCode(kFidLoad, 15);
    const int nameLength = static_cast<int>(strnlen(name, kStoreNameWidth + 1));
    if (nameLength < 1 || nameLength > kStoreNameWidth) return siteCode(kFidLoad, 16);
    return 0;
}

// Relies on checkStore having passed: the copies below use its lengths without testing them again,
// and the id and name are copied without a NUL.
void rememberStore(Engine& e, int type, const char* id, const char* name, const char* dllName) {
    e.load.idType = type;
    std::memcpy(e.load.storeId, id, type == 0 ? 10 : 9);
    std::memcpy(e.load.storeName, name, strnlen(name, kStoreNameWidth));
    std::snprintf(e.load.dllPath, sizeof e.load.dllPath, "%.255s", dllName);
    e.couponStatesReady = true;
}

// Outcome of one pass over the file list. kept counts files skipped because a table was full, and
// refused ones that were not handed to deletion; names holds the loaded file names, each followed
// by a blank.
struct LoadCounts {
    int loaded = 0;
    int kept = 0;
    int failed = 0;  // unreadable, undecodable and deleted files
    std::string names;
};

// Reads one rule file into the next campaign record and counts the outcome.
// A foreign or expired file is deleted, except the last file of the list
// when nothing was loaded so far: that one is kept.
void loadRuleFile(Engine& e, const char* name, bool last, LoadCounts& n) {
    const std::string path = std::string(e.load.ruleDir) + name;
    // Both limits are tested before the file is opened, so a full table leaves the file unread and
    // counts it as kept.
    if (e.rules.count >= kMaxRules) {
        LogLine("캠페인룰파일명=[%s], 룰 정보 로드갯수 초과  [max:%d][%d]", name, kMaxRules,
                e.rules.count);
        ++n.kept;
        return;
    }
    if (e.campaigns.count >= kMaxCampaigns) {
        LogLine("캠페인룰파일명=[%s],  로드갯수 초과  [max:%d][%d]", name, kMaxCampaigns,
                e.campaigns.count);
        ++n.kept;
        return;
    }
    // Static, so all calls share this one buffer and two loads must not run at the same time.
    static unsigned char buf[kRuleFileBuffer];
    std::size_t size = 0;
    const int read = VT_Load_FileRead(path.c_str(), buf, size);
    if (read != 0) {
        LogLine("캠페인룰파일명=[%s], 유효성 검사(파일읽기) 결과값=[%d]", name, read);
        ++n.failed;
        return;
    }
    const auto root = ParseRuleFileTlv(buf, size);
    if (!root) {
        LogLine("캠페인룰파일명=[%s], 유효성 검사(TLV변환) 결과값=[%d]", name, -1);
        ++n.failed;
        return;
    }
    // Fills the first free slot in place. The count rises only on success, so a refused file's
    // slot is used again by the next file.
    T_VT_CAMPAIGN& campaign = e.campaigns.rec[e.campaigns.count];
    const int result = VT_Tlv2Rule(*root, name, campaign);
    if (result == kValidLoaded) {
        LogLine("캠페인룰파일명=[%s], 유효성 검사(ID값 비교) 결과값=[%d] 로드 갯수 [max:%d][%d]",
                name, 0, kMaxCampaigns, e.campaigns.count);
        ++e.campaigns.count;
        ++n.loaded;
        n.names += name;
        n.names += ' ';
        return;
    }
    LogLine("캠페인룰파일명=[%s], 유효성 검사(ID값 비교) 결과값=[%d]", name, result);
    LogLine(" -- ");
    // Wipes what VT_Tlv2Rule may have written, so the next file starts from a zeroed record.
    std::memset(&campaign, 0, sizeof campaign);
    // With two expired files and nothing loaded, the first is deleted and the second kept. Had an
    // earlier file been loaded, the last one would be deleted too. VT_Load_FileDelete gets the
    // failed count to update.
    if (result == kValidDelete && !(last && n.loaded == 0)) {
        VT_Load_FileDelete(path.c_str(), n.failed);
    } else {
        ++n.kept;
    }
}

LoadCounts loadCampaigns(Engine& e, const RuleFileList& list) {
    LogLine("등록 대상[%d]개 유효성 조회 및 등록 시작", list.count);
    // Also sets the campaign count to 0, so the first loaded file goes into rec[0].
    std::memset(&e.campaigns, 0, sizeof e.campaigns);
    LoadCounts n;
    for (int i = 0; i < list.count; ++i) loadRuleFile(e, list.names[i], i == list.count - 1, n);
    LogLine("등록 대상 로드 완료 전체 %d, 성공 %d, 보존 %d 삭제 %d", list.count, n.loaded, n.kept,
            n.failed);
    return n;
}

void reportLoad(const LoadOutputs& out, const LoadCounts& n) {
    std::snprintf(out.loadedCount, VT_COUNT_TEXT_ROOM, "%d", n.loaded);
    // The caller gets kept and failed files as one number: of 5 files with 3 loaded, 1 kept and 1
    // failed it reads "3" and "2".
    std::snprintf(out.failedCount, VT_COUNT_TEXT_ROOM, "%d", n.kept + n.failed);
    if (out.namesRoom > kNamesHeader) {
        // Names beyond the room are cut, possibly in the middle of one. Shorter text leaves the
        // blanks from startOutputs behind it: a room of 100 gives 75 bytes for names.
        const std::size_t room = static_cast<std::size_t>(out.namesRoom - kNamesHeader);
        std::memcpy(out.names + kNamesHeader, n.names.data(), std::min(n.names.size(), room));
    }
}

}  // namespace

extern "C" int VT_SetConfigData(void*, const char* pcp_Data, int ip_Len, int ip_Type) {
    BeginExport("VT_SetConfigData");
    EngineSettings& s = engine().settings;
    // Types 1 and 99 come before the null test because null has a meaning for type 1, where it
    // turns the dump off, and type 99 needs no data.
    if (ip_Type == 1) {
        if (pcp_Data == nullptr) {
            s.dumpName[0] = '\0';
            s.dumpOn = false;
        } else {
            std::snprintf(s.dumpName, sizeof s.dumpName, "%s", pcp_Data);
            s.dumpOn = true;
        }
        return 0;
    }
    if (ip_Type == 99) {
        ResetEngine();
        return 0;
    }
    if (pcp_Data == nullptr) return 0;
    const int len = std::max(ip_Len, 0);
    switch (ip_Type) {
        case 0: {
            // Takes the shortest of the given length, the id width and the text up to its NUL. The
            // memset then removes the tail of a longer earlier id.
            const std::size_t n =
                strnlen(pcp_Data, static_cast<std::size_t>(std::min(len, kConfigIdWidth)));
            std::memset(s.configId, 0, sizeof s.configId);
            std::memcpy(s.configId, pcp_Data, n);
            break;
        }
        case 2:
            SetLogName(pcp_Data);
            break;
        case 3: {
            const int width = VT_atoi(pcp_Data, len);
            // A width outside 1 to 100 becomes 0, which means none: "40" gives 40, "120" gives 0.
            s.lineWidth = width >= 1 && width <= 100 ? width : 0;
            break;
        }
        case 4:
            s.ruleInfoLines = VT_atoi(pcp_Data, len) == 1 ? 1 : 0;
            break;
        case 5:
            // Stored as it comes; namesLength() replaces zero and negative values when a load
            // starts.
            s.namesLength = VT_atoi(pcp_Data, len);
            break;
        default:
            break;
    }
    return 0;
}

extern "C" int VT_Load(int ip_Type, int ip_ResIdLen, const char* pcp_ResId, int ip_FilePathLen,
                       const char* pcp_FilePath, char* pcp_SucCampainCnt, char* pcp_FailCampainCnt,
                       int ip_StoreNameLen, const char* pcp_StoreName, const char* pcp_DllName,
                       char* pcp_SucRuleNames) {
    Engine& e = engine();
    ResetLoadState();
    ClearWorkAreas();
    // Set before the checks, and replaced by LOAD_ED only at the very end, so a load that returns
    // early does not count as loaded.
    VT_SetStatus(LOAD_ZEOR_RULE_FILE);
    BeginExport("VT_Load");

    // Runs before startOutputs, so a refused folder leaves the caller's count and name buffers
    // unwritten, while a bad store id leaves them with zero counts and blanks.
    if (const int site = takeRuleDir(e, pcp_FilePath, ip_FilePathLen); site != 0)
        return failCheck(site);
    const LoadOutputs out{pcp_SucCampainCnt, pcp_FailCampainCnt, pcp_SucRuleNames, namesLength()};
    if (const int site = startOutputs(out, e.settings.configId); site != 0) return failCheck(site);
    if (const int site = checkStore(ip_Type, ip_ResIdLen, pcp_ResId, ip_StoreNameLen, pcp_StoreName,
                                    pcp_DllName);
        site != 0)
        return failCheck(site);
    rememberStore(e, ip_Type, pcp_ResId, pcp_StoreName, pcp_DllName);
    // This refusal returns the public code directly, without a site code to map.
    if (VT_IMP_IsApduDllName(e.load.dllPath) != 0) return kErrNoPublicCode;

    LogLine("등록 대상 룰 파일 조회");
    RuleFileList list;
    // takeRuleDir has shown that ip_FilePathLen equals the path's real length, so it can be passed
    // on as it is.
    const int searched = VT_Load_FileSearch(e.load.ruleDir, ip_FilePathLen, true, list);
    if (searched != 0) return failCheck(searched);
    if (list.count == 0) {
        // Stores the site code in the last error, while the caller gets the public code mapped
        // from it.
        SetLastErrorText(siteCode(kFidLoad, 17), "룰파일 갯수가 0");
        return failCheck(siteCode(kFidLoad, 17));
    }
    const LoadCounts counts = loadCampaigns(e, list);
    ResetLoadSummary();

    // Reported before the test for zero loaded files, so the caller can read how many failed even
    // when the load returns an error.
    reportLoad(out, counts);
    if (counts.loaded == 0) return failCheck(siteCode(kFidLoad, 18));
    fillSummary();
    VT_SetStatus(LOAD_ED);
    return 0;
}

extern "C" int VT_GetLoadRuleIdList(char* pcp_List) {
    BeginExport("VT_GetLoadRuleIdList");
    if (pcp_List == nullptr) return 0;
    const Engine& e = engine();
    // Appends to text already in the buffer, so the caller must pass an empty or NUL-terminated
    // one. The bound leaves a byte for the NUL set next.
    std::size_t used = strnlen(pcp_List, VT_LOAD_RULE_ID_LIST_ROOM - 1);
    pcp_List[used] = '\0';
    for (int c = 0; c < e.campaigns.count; ++c) {
        const T_VT_CAMPAIGN& campaign = e.campaigns.rec[c];
        for (int r = 0; r < campaign.RULE_CNT; ++r) {
            const int n = std::snprintf(pcp_List + used, VT_LOAD_RULE_ID_LIST_ROOM - used, "%s-%s,",
                                        campaign.RULE_PTR[r]->CAMP_RULE_NO, campaign.FILE_NM);
            if (n < 0) return 0;
            // snprintf returns the length it wanted, not what it wrote. Capping used at the last
            // byte keeps the remaining room at 1 or more, so once the list is full further calls
            // write just a NUL.
            used = std::min(used + static_cast<std::size_t>(n),
                            std::size_t{VT_LOAD_RULE_ID_LIST_ROOM - 1});
        }
    }
    return 0;
}
