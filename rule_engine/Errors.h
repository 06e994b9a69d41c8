#pragma once
// Error machinery shared by every export: site codes, their public codes and
// texts, and the last-error record that VT_GetLastError hands out.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vantri {

// Function ids of the site codes; only the ones the code names are listed.
enum Fid : int {
    kFidMIsDigit = 3,
    kFidAppletGetCardStoreInfo = 13,
    kFidAppletGetCardUserInfo = 14,
    kFidAppletGetCouponList = 15,
    kFidAppletGetSession = 17,
    kFidAppletUpdate = 19,
    kFidGetCouponList = 42,
    kFidGetRuleFileMerMgmtNoIc = 44,
    kFidGetRuleFileList = 47,
    kFidGetVersion = 48,
    kFidImpCmdApdu = 52,
    kFidImpGetDateTime = 53,
    kFidImpIsApduDllName = 54,
    kFidIsStatus = 57,
    kFidLoad = 59,
    kFidLoadFileClose = 60,
    kFidLoadFileDelete = 61,
    kFidLoadFileRead = 63,
    kFidLoadFileSearch = 64,
    kFidLoadValid = 65,
    kFidProcAfter = 79,
    kFidProcBefore = 80,
    kFidProcDecide = 81,
    kFidProcTran = 82,
    kFidTlv2Rule = 96,
    kFidTlv2RuleFindCpyOffset = 98,
    kFidTlv2RuleFindCpyOper = 99,
    kFidReceiptCheckDeResDecide = 135,
    kFidTlv2RuleFindCpyOperCheckNumber = 136,
    kFidUtilReceiptStrtEndHm = 137,
};

// -(8000000 + 1000 * function id + n): where a check failed.
constexpr int siteCode(int fid, int n) {
    return -(8000000 + 1000 * fid + n);
}

// Public codes used by name in the code.
inline constexpr int kErrNoPublicCode = -7199;
inline constexpr int kErrBadInput = -7101;
inline constexpr int kErrBadOutput = -7102;
inline constexpr int kErrNoRuleFiles = -7103;
inline constexpr int kErrAllRuleFilesDeleted = -7104;

// One row of the site-to-public map: site codes of function fid with check
// numbers nFrom..nTo map to publicCode.
struct SiteMapRow {
    int fid;
    int nFrom;
    int nTo;
    int publicCode;
};
std::span<const SiteMapRow> siteMapRows();

// The first row holding the site code, else -7199.
int MapSiteCode(int site);

// One public code with its description and the text handed out (UTF-8 here).
struct PublicErrorRow {
    int code;
    const char* description;
    const char* display;
};
std::span<const PublicErrorRow> publicErrorRows();

// The display text of a public code in CP949 with its byte length as decimal
// text; 0, or -7199 with "0" and an empty text when the code has no row.
int PublicErrorText(int publicCode, std::string& lengthText, std::string& text);

// The last-error record.
inline constexpr std::size_t kFuncRoom = 40;
inline constexpr std::size_t kMsgRoom = 254;
struct LastError {
    std::int32_t code = 0;
    char func[kFuncRoom] = {};
    char msg[kMsgRoom] = {};
};
LastError& lastError();

// Common first step of every export but VT_GetLastError: code 0, function
// text "[name][   0]", empty message.
void BeginExport(const char* exportName);

// Records code and a formatted message (format in UTF-8, arguments in CP949);
// the function text stays.
void SetLastErrorText(int code, const char* formatUtf8, ...) __attribute__((format(printf, 2, 3)));

// The public code of a failed check; the last error keeps code 0.
inline int failCheck(int site) {
    return MapSiteCode(site);
}

}  // namespace vantri
