/*
 * Turns internal site codes into public error codes, gives the display text of a public code and
 * keeps the record of the last error. MapSiteCode and PublicErrorText are plain lookups in two
 * constant tables and leave that record untouched. An export starts with BeginExport, which clears
 * the record and names the export; SetLastErrorText may then add a code and a message, so it has
 * to come after BeginExport or its entry is lost.
 */
#include "rule_engine/Errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "rule_engine/Texts.h"
#include "text/Cp949.h"

namespace vantri {
namespace {

// Function ids without a row of their own map n = 1 to -7199, which is also
// the answer for a site code without a row, so only these rows are kept.
// Rows are searched from the top; the first match wins.
constexpr SiteMapRow kSiteMap[] = {
    {3, 1, 1, -7110},      {13, 1, 1, -6002},   {13, 2, 2, -6003},     {14, 1, 1, -6001},
    {15, 1, 2, -7199},     {17, 1, 1, -6005},   {17, 2, 2, -6004},     {17, 3, 3, -6006},
    {17, 4, 5, -6007},     {17, 6, 7, -6008},   {19, 1, 1, -6009},     {19, 2, 2, -6201},
    {19, 3, 3, -6202},     {19, 4, 4, -6203},   {19, 5, 5, -6000},     {42, 1, 3, -7102},
    {42, 4, 15, -7101},    {44, 1, 1, -7112},   {47, 1, 3, -7102},     {47, 4, 7, -7101},
    {48, 1, 2, -7102},     {52, 1, 1, -1005},   {53, 1, 1, -1006},     {57, 1, 1, -7107},
    {59, 1, 2, -7102},     {59, 3, 16, -7101},  {59, 17, 17, -7103},   {59, 18, 18, -7104},
    {60, 1, 1, -3102},     {61, 1, 1, -3104},   {63, 1, 1, -3101},     {63, 2, 3, -3103},
    {64, 1, 1, -7105},     {64, 2, 2, -7106},   {65, 1, 1, -2102},     {65, 2, 3, 1},
    {65, 4, 4, 3},         {65, 5, 5, 2},       {65, 6, 6, -2101},     {79, 1, 4, -7101},
    {80, 1, 4, -7102},     {80, 5, 7, -7101},   {81, 1, 4, -7102},     {81, 5, 9, -7101},
    {82, 1, 1, -7102},     {82, 2, 9, -7101},   {96, 256, 256, -7108}, {96, 2, 10, -7108},
    {96, 17, 20, -7108},   {96, 33, 39, -7108}, {96, 49, 60, -7108},   {96, 65, 72, -7108},
    {96, 130, 133, -7108}, {98, 1, 1, -7108},   {98, 2, 2, -7109},     {99, 1, 3, -7111},
    {135, 1, 6, -7101},    {136, 1, 3, -7109},
};

// Rows are found by a search from the top, so their order is free but a code must appear once. The
// third field is the text PublicErrorText hands out, which can differ from the second, as for
// -5101. Row -4310 is found like the others but gives an empty text and length "0".
constexpr PublicErrorRow kPublicErrors[] = {
    {-1001, "시스템 에러", "시스템 에러"},
    {-1002, "메모리 할당 실패", "메모리 할당 실패"},
    {-1003, "시스템 시간 오류", "시스템 시간 오류"},
    {-1004, "룰파일 로드 실패", "룰파일 로드 실패"},
    {-1005, "VT_EXT_CmdApdu 함수 호출 실패(POS제공 DLL만 해당)",
     "VT_EXT_CmdApdu 함수 호출 실패(POS제공 DLL만 해당)"},
    {-1006, "VT_EXT_GetDateTime 함수 호출 실패(POS제공 DLL만 해당)",
     "VT_EXT_GetDateTime 함수 호출 실패(POS제공 DLL만 해당)"},
    {-2101, "내부 로직 오류", "내부 로직 오류"},
    {-2102, "룰파일로드 실패", "룰파일로드 실패"},
    {-3101, "룰파일 open 에러", "룰파일 open 에러"},
    {-3102, "룰파일 close 에러", "룰파일 close 에러"},
    {-3103, "룰파일 read 에러", "룰파일 read 에러"},
    {-3104, "룰파일 삭제 에러", "룰파일 삭제 에러"},
    {-3105, "룰파일 구문 에러", "룰파일 구문 에러"},
    {-3106, "룰파일 존재하지 않음", "룰파일 존재하지 않음"},
    {-3107, "룰파일 폴더 경로 디렉토리가 존재하지 않음",
     "룰파일 폴더 경로 디렉토리가 존재하지 않음"},
    {-3108, "룰파일 폴더 경로 디렉토리가 아님", "룰파일 폴더 경로 디렉토리가 아님"},
    {-3109, "실제 룰파일 경로길이와 경로길이 매개변수값이 일치하지 않음",
     "실제 룰파일 경로길이와 경로길이 매개변수값이 일치하지 않음"},
    {-3110, "룰파일 access실패", "룰파일 access실패"},
    {-4300, "인자값 가격이 없음", "인자값 가격이 없음"},
    {-4301, "인자값 거래유형 에러", "인자값 거래유형 에러"},
    {-4302, "인자값 카드유형 에러", "인자값 카드유형 에러"},
    {-4303, "DLL 디렉토리 경로 인자값이 없음 (POS DLL해당)",
     "DLL 디렉토리 경로 인자값이 없음 (POS DLL해당)"},
    {-4304, "VT_DecideProc 인자값으로 200byte로열티 전문이 존재하지 않음",
     "VT_DecideProc 인자값으로 200byte로열티 전문이 존재하지 않음"},
    {-4305, "로열티 applet에  유효하지 않은 레코드 번호",
     "로열티 applet에  유효하지 않은 레코드 번호"},
    {-4306, "VT_BeforeProc함수 상품코드 처리여부 인자값(nOk)이 유효 않음",
     "VT_BeforeProc함수 상품코드 처리여부 인자값(nOk)이 유효 않음"},
    {-4307, "VT_DecideProc함수 인자값 nTransType의 취소거래에 비유효 코드",
     "VT_DecideProc함수 인자값 nTransType의 취소거래에 비유효 코드"},
    {-4308, "VT_DecideProc함수 인자값 nTransType의 승인거래에 비유효 코드",
     "VT_DecideProc함수 인자값 nTransType의 승인거래에 비유효 코드"},
    {-4309, "로열티 거래 응답전문에 유효하지 않은 사용쿠폰 처리 결과 코드",
     "로열티 거래 응답전문에 유효하지 않은 사용쿠폰 처리 결과 코드"},
    {-4310, "", ""},
    {-5101, "서버조회 처리 실패", "5A01.조회 실패되었습니다."},
    {-5102, "타임 아웃", "5A02.QZ카드 서비스가 처리 되지않았습니다."},
    {-5103, "대행 승인", "5A03.대행 승인"},
    {-6000, "카드 에러", "5A04.카드 에러"},
    {-6001, "사용자 정보조회 에러", "5A05.사용자 정보조회 에러"},
    {-6002, "가맹점 정보를 저장할 공간이 없음", "6A84. 가맹점 정보 Full. 서버조회를 해주세요."},
    {-6003, "가맹점 정보조회 에러", "5a06.가맹점 정보조회 에러"},
    {-6004, "사용자 카드 선택 에러", "5a07.사용자 카드 선택 에"},
    {-6005, "SAM 카드 선택 에러", "5a08.SAM 카드 선택 에러"},
    {-6006, "SAM challenge 에러", "5a09.SAM challenge 에러"},
    {-6007, "사용자카드 세션 생성 에러", "6A80.사용자 거래키 버전 업그레이드 필요!"},
    {-6008, "SAM카드 세션 생성 에러", "6A81.SAM 거래키 버전 업그레이드 필요!"},
    {-6009, "SAM 카드 MAC값 생성 에러 ", "6982.SAM MAC 생성 오류!"},
    {-6010, "카드 데이터 갱신 오류", "5a10.카드 데이터 갱신 오류"},
    {-6201, "가맹점 정보가 존재하지 않음", "6201.쿠폰을 발행할 가맹점 정보가 존재하지 않음"},
    {-6202, "쿠폰 저장공간이 없음", "6202.쿠폰을 발행할 가맹점에 쿠폰 정보 Full"},
    {-6203, "삭제할 쿠폰 정보가 존재하지 않음 ", "6203.쿠폰을 삭제할 쿠폰 정보가 없음"},
    {-5104, "INPUT값이 잘못되었습니다.", "INPUT값이 잘못되었습니다."},
    {-7101, "사용할수 없는 입력 파라미터 값", "사용할수 없는 입력 파라미터 값"},
    {-7102, "사용할수 없는 출력 파라미터 값", "사용할수 없는 출력 파라미터 값"},
    {-7103, "디렉토리에 캠페인 룰파일 없음", "디렉토리에 캠페인 룰파일 없음"},
    {-7104, "처음엔 디렉토리에 캠페인 룰파일이 있었으나 모두삭제처리되어 캠페인 룰파일 없음",
     "처음엔 디렉토리에 캠페인 룰파일이 있었으나 모두삭제처리되어 캠페인 룰파일 없음"},
    {-7105, "디렉토리 없음", "디렉토리 없음"},
    {-7106, "열린 디렉토리 한것을 디렉토리 닫기실패", "열린 디렉토리 한것을 디렉토리 닫기실"},
    {-7107, "진행 상태에 있지않은 로열티 API 호출", "진행 상태에 있지않은 로열티 API 호출"},
    {-7108, "룰파일 태그 찾기 실패", "룰파일 태그 찾기 실패"},
    {-7109, "룰파일 값(value) 읽기 실패", "룰파일 값(value) 읽기 실패"},
    {-7110, "반드시 숫자값이어야 함", "반드시 숫자값이어야 함"},
    {-7111, "반드시 연산자가 있어야 함", "반드시 연산자가 있어야 함"},
};

// Copies src into a fixed room, never splitting a two-byte character, and
// terminates it.
void copyRoom(char* dst, std::size_t room, const char* src) {
    // strnlen looks at no more than room bytes, so a long src is not scanned to its end. With room
    // 4 and "ab" followed by two two-byte characters, a cut at 3 would split the first of them, so
    // 2 bytes are copied. room must be at least 1.
    std::size_t n = qtext::safeCutLength(std::string_view(src, strnlen(src, room)), room - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

// The span views a constant table with static lifetime, so callers may keep it.
std::span<const SiteMapRow> siteMapRows() {
    return kSiteMap;
}
std::span<const PublicErrorRow> publicErrorRows() {
    return kPublicErrors;
}

// A site code packs two numbers as -(8000000 + fid * 1000 + n). For -8042015 rest is 42015, so fid
// is 42 and n is 15; row {42, 4, 15, -7101} matches and the result is -7101. With n = 2 row {42,
// 1, 3, -7102} matches instead.
int MapSiteCode(int site) {
    // Values above -8000000, 0 and public codes among them, are not site codes and get the
    // fallback instead of a lookup.
    if (site > -8000000) return kErrNoPublicCode;
    const int rest = -site - 8000000;
    const int fid = rest / 1000;
    const int n = rest % 1000;
    for (const SiteMapRow& row : kSiteMap) {
        // Both ends of the range count. A function id may have several rows, so a row with the
        // right fid but another range does not end the search.
        if (row.fid == fid && n >= row.nFrom && n <= row.nTo) return row.publicCode;
    }
    return kErrNoPublicCode;
}

// Both outputs are written on each path, so callers may use them even after a failed lookup.
int PublicErrorText(int publicCode, std::string& lengthText, std::string& text) {
    for (const PublicErrorRow& row : kPublicErrors) {
        if (row.code == publicCode) {
            text = kr(row.display);
            // Counts bytes after the conversion to CP949, not characters: the text of -1001 has
            // five two-byte characters and a blank, which gives "11".
            lengthText = std::to_string(text.size());
            return 0;
        }
    }
    text.clear();
    lengthText = "0";
    return kErrNoPublicCode;
}

// The record is created on first use and shared by the whole process, so a caller that needs its
// content after the next export must copy it.
LastError& lastError() {
    static LastError record;
    return record;
}

// Makes the record describe the current call, so an error left by an earlier export cannot be
// taken for one of this export.
void BeginExport(const char* exportName) {
    LastError& e = lastError();
    e.code = 0;
    char func[64];
    // VT_ProcDecide gives "[VT_ProcDecide][   0]". The name is cut to 40 characters, so the text
    // is at most 48 bytes and fits func.
    std::snprintf(func, sizeof func, "[%.40s][%4d]", exportName, 0);
    copyRoom(e.func, kFuncRoom, func);
    e.msg[0] = '\0';
}

// The export name set by BeginExport stays in the record; code and message are replaced.
void SetLastErrorText(int code, const char* formatUtf8, ...) {
    char msg[1024];
    va_list ap;
    va_start(ap, formatUtf8);
    // The text is formatted in a local buffer before the record changes, so an argument may point
    // into the old message.
    std::vsnprintf(msg, sizeof msg, kr(formatUtf8), ap);
    va_end(ap);
    LastError& e = lastError();
    e.code = code;
    // msg can be longer than the field, so the cut is left to copyRoom, which keeps two-byte
    // characters whole.
    copyRoom(e.msg, kMsgRoom, msg);
}

}  // namespace vantri
