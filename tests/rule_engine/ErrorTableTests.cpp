/*
 * Pins down the two steps from an internal failure to what a caller sees: a site code maps to a
 * public code, and a public code to its Korean display text. A third part checks the last-error
 * record, which API calls and SetLastErrorText overwrite and VT_GetLastError reads back. That
 * record is shared state, so the order of calls in the last test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rule_engine/Errors.h"
#include "rule_engine/Vantri.h"
#include "text/Cp949.h"

using namespace vantri;

namespace {

struct MapCase {
    int site;
    int expected;
};

class SiteMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(SiteMap, MapsToPublicCode) {
    EXPECT_EQ(MapSiteCode(GetParam().site), GetParam().expected) << GetParam().site;
}

// A site code is minus 8, three digits for the function and three for the place in it: -8017004 is
// function 017, place 004. Whatever has no row falls back to -7199, as -8059000 does although
// function 059 has other rows. Some listed sites also map to -7199, so that value alone does not
// tell a missing row from a present one.
INSTANTIATE_TEST_SUITE_P(
    Rows, SiteMap,
    ::testing::Values(MapCase{-8003001, -7110}, MapCase{-8003002, -7199},  // digit check
                      MapCase{-8013001, -6002}, MapCase{-8013002, -6003}, MapCase{-8014001, -6001},
                      MapCase{-8015001, -7199}, MapCase{-8015002, -7199}, MapCase{-8017001, -6005},
                      MapCase{-8017002, -6004}, MapCase{-8017003, -6006}, MapCase{-8017004, -6007},
                      MapCase{-8017005, -6007}, MapCase{-8017006, -6008}, MapCase{-8017007, -6008},
                      MapCase{-8017008, -7199}, MapCase{-8019001, -6009}, MapCase{-8019002, -6201},
                      MapCase{-8019003, -6202}, MapCase{-8019004, -6203}, MapCase{-8019005, -6000},
                      MapCase{-8042001, -7102}, MapCase{-8042003, -7102}, MapCase{-8042004, -7101},
                      MapCase{-8042015, -7101}, MapCase{-8042016, -7199}, MapCase{-8044001, -7112},
                      MapCase{-8047003, -7102}, MapCase{-8047004, -7101}, MapCase{-8047005, -7101},
                      MapCase{-8047007, -7101}, MapCase{-8047008, -7199}, MapCase{-8048001, -7102},
                      MapCase{-8048002, -7102}, MapCase{-8052001, -1005}, MapCase{-8053001, -1006},
                      MapCase{-8057001, -7107}, MapCase{-8059001, -7102}, MapCase{-8059002, -7102},
                      MapCase{-8059003, -7101}, MapCase{-8059016, -7101}, MapCase{-8059017, -7103},
                      MapCase{-8059018, -7104}, MapCase{-8059019, -7199}, MapCase{-8060001, -3102},
                      MapCase{-8061001, -3104}, MapCase{-8063001, -3101}, MapCase{-8063002, -3103},
                      MapCase{-8063003, -3103}, MapCase{-8064001, -7105}, MapCase{-8064002, -7106},
                      // Some rows of the validity check hold positive values.
                      MapCase{-8065001, -2102}, MapCase{-8065002, 1}, MapCase{-8065003, 1},
                      MapCase{-8065004, 3}, MapCase{-8065005, 2}, MapCase{-8065006, -2101},
                      MapCase{-8079004, -7101}, MapCase{-8079005, -7199}, MapCase{-8080004, -7102},
                      MapCase{-8080005, -7101}, MapCase{-8080007, -7101}, MapCase{-8080008, -7199},
                      MapCase{-8080009, -7199}, MapCase{-8081004, -7102}, MapCase{-8081009, -7101},
                      MapCase{-8081010, -7199}, MapCase{-8082001, -7102}, MapCase{-8082009, -7101},
                      MapCase{-8096256, -7108}, MapCase{-8096001, -7199}, MapCase{-8096011, -7199},
                      MapCase{-8096072, -7108}, MapCase{-8096133, -7108}, MapCase{-8096134, -7199},
                      MapCase{-8098001, -7108}, MapCase{-8098002, -7109}, MapCase{-8099003, -7111},
                      MapCase{-8135006, -7101}, MapCase{-8136003, -7109}, MapCase{-8137001, -7199},
                      // Unlisted functions and codes outside the site range.
                      MapCase{-8001001, -7199}, MapCase{-8002001, -7199}, MapCase{-8059000, -7199},
                      MapCase{0, -7199}, MapCase{-7101, -7199}, MapCase{-9000, -7199}));

TEST(PublicErrorTextTest, EveryRowGivesItsDisplayTextInCp949) {
    // The public codes and the texts handed out, as the error table lists them.
    struct Row {
        int code;
        const char* display;
    };
    // Texts are compared exactly, double blanks and clipped endings included, so tidying a text in
    // the table fails here. The literals are UTF-8, while the table hands out CP949.
    const Row rows[] = {
        {-1001, "시스템 에러"},
        {-1002, "메모리 할당 실패"},
        {-1003, "시스템 시간 오류"},
        {-1004, "룰파일 로드 실패"},
        {-1005, "VT_EXT_CmdApdu 함수 호출 실패(POS제공 DLL만 해당)"},
        {-1006, "VT_EXT_GetDateTime 함수 호출 실패(POS제공 DLL만 해당)"},
        {-2101, "내부 로직 오류"},
        {-2102, "룰파일로드 실패"},
        {-3101, "룰파일 open 에러"},
        {-3102, "룰파일 close 에러"},
        {-3103, "룰파일 read 에러"},
        {-3104, "룰파일 삭제 에러"},
        {-3105, "룰파일 구문 에러"},
        {-3106, "룰파일 존재하지 않음"},
        {-3107, "룰파일 폴더 경로 디렉토리가 존재하지 않음"},
        {-3108, "룰파일 폴더 경로 디렉토리가 아님"},
        {-3109, "실제 룰파일 경로길이와 경로길이 매개변수값이 일치하지 않음"},
        {-3110, "룰파일 access실패"},
        {-4300, "인자값 가격이 없음"},
        {-4301, "인자값 거래유형 에러"},
        {-4302, "인자값 카드유형 에러"},
        {-4303, "DLL 디렉토리 경로 인자값이 없음 (POS DLL해당)"},
        {-4304, "VT_DecideProc 인자값으로 200byte로열티 전문이 존재하지 않음"},
        {-4305, "로열티 applet에  유효하지 않은 레코드 번호"},
        {-4306, "VT_BeforeProc함수 상품코드 처리여부 인자값(nOk)이 유효 않음"},
        {-4307, "VT_DecideProc함수 인자값 nTransType의 취소거래에 비유효 코드"},
        {-4308, "VT_DecideProc함수 인자값 nTransType의 승인거래에 비유효 코드"},
        {-4309, "로열티 거래 응답전문에 유효하지 않은 사용쿠폰 처리 결과 코드"},
        {-4310, ""},
        {-5101, "5A01.조회 실패되었습니다."},
        {-5102, "5A02.QZ카드 서비스가 처리 되지않았습니다."},
        {-5103, "5A03.대행 승인"},
        {-6000, "5A04.카드 에러"},
        {-6001, "5A05.사용자 정보조회 에러"},
        {-6002, "6A84. 가맹점 정보 Full. 서버조회를 해주세요."},
        {-6003, "5a06.가맹점 정보조회 에러"},
        {-6004, "5a07.사용자 카드 선택 에"},
        {-6005, "5a08.SAM 카드 선택 에러"},
        {-6006, "5a09.SAM challenge 에러"},
        {-6007, "6A80.사용자 거래키 버전 업그레이드 필요!"},
        {-6008, "6A81.SAM 거래키 버전 업그레이드 필요!"},
        {-6009, "6982.SAM MAC 생성 오류!"},
        {-6010, "5a10.카드 데이터 갱신 오류"},
        {-6201, "6201.쿠폰을 발행할 가맹점 정보가 존재하지 않음"},
        {-6202, "6202.쿠폰을 발행할 가맹점에 쿠폰 정보 Full"},
        {-6203, "6203.쿠폰을 삭제할 쿠폰 정보가 없음"},
        {-5104, "INPUT값이 잘못되었습니다."},
        {-7101, "사용할수 없는 입력 파라미터 값"},
        {-7102, "사용할수 없는 출력 파라미터 값"},
        {-7103, "디렉토리에 캠페인 룰파일 없음"},
        {-7104, "처음엔 디렉토리에 캠페인 룰파일이 있었으나 모두삭제처리되어 캠페인 룰파일 없음"},
        {-7105, "디렉토리 없음"},
        {-7106, "열린 디렉토리 한것을 디렉토리 닫기실"},
        {-7107, "진행 상태에 있지않은 로열티 API 호출"},
        {-7108, "룰파일 태그 찾기 실패"},
        {-7109, "룰파일 값(value) 읽기 실패"},
        {-7110, "반드시 숫자값이어야 함"},
        {-7111, "반드시 연산자가 있어야 함"},
    };
    for (const Row& row : rows) {
        std::string len;
        std::string text;
        // Fatal, since the text and length of a code without a row would mean nothing. The row
        // -4310 has an empty text and must still return 0.
        ASSERT_EQ(PublicErrorText(row.code, len, text), 0) << row.code;
        EXPECT_EQ(qtext::fromCp949(text), row.display) << row.code;
        // The length is the decimal count of CP949 bytes, taken before the conversion to UTF-8.
        EXPECT_EQ(len, std::to_string(text.size())) << row.code;
    }
    // The loop proves that the listed codes exist; equal sizes then prove that the table has no
    // others.
    EXPECT_EQ(publicErrorRows().size(), std::size(rows));  // no code beyond the table
}

TEST(PublicErrorTextTest, ChosenRowsAndCodesWithoutRow) {
    struct Case {
        int code;
        int result;
        const char* utf8;
    };
    // -4310 and -7112 both give an empty text, and the result alone tells them apart: 0 for a row
    // with no text, -7199 for no row. -7112 is a code that MapSiteCode can return, so callers can
    // meet it.
    const Case cases[] = {
        {-7101, 0, "사용할수 없는 입력 파라미터 값"},
        {-6004, 0, "5a07.사용자 카드 선택 에"},
        {-7106, 0, "열린 디렉토리 한것을 디렉토리 닫기실"},
        {-5101, 0, "5A01.조회 실패되었습니다."},
        {-4310, 0, ""},
        {-7112, -7199, ""},
        {-7199, -7199, ""},
        {0, -7199, ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that both outputs are overwritten even when the lookup fails,
        // leaving "" and "0".
        std::string len = "x";
        std::string text = "x";
        EXPECT_EQ(PublicErrorText(c.code, len, text), c.result) << c.code;
        EXPECT_EQ(text, qtext::toCp949(c.utf8)) << c.code;
        EXPECT_EQ(len, std::to_string(text.size())) << c.code;
    }
    std::string len;
    std::string text;
    PublicErrorText(-7101, len, text);
    // Thirteen syllables of two bytes and four blanks of one give 26 + 4 = 30. Counted in UTF-8
    // the same text would be 43.
    EXPECT_EQ(len, "30");  // widths are CP949 bytes: 12 Korean characters and 6 blanks/digits
}

TEST(LastErrorTest, GetVersionChecksAndLastErrorRecord) {
    char len[4] = {'x', 'x', 'x', 'x'};
    char version[10];
    std::memset(version, 'x', sizeof version);
    // Both pointers are checked before anything is written, so a null second argument leaves the
    // first output alone.
    EXPECT_EQ(VT_GetVersion(len, nullptr), -7102);
    EXPECT_EQ(len[0], 'x');  // nothing written before the second check failed
    EXPECT_EQ(VT_GetVersion(nullptr, version), -7102);
    EXPECT_EQ(VT_GetVersion(len, version), 0);
    EXPECT_STREQ(len, "8");
    // Built with an explicit length, because reading the buffer as a C string would run on into
    // the filler.
    EXPECT_EQ(std::string(version, 8), "2.00.008");
    EXPECT_EQ(version[8], 'x');  // no terminator

    char func[VT_LAST_ERROR_FUNC_ROOM + 4];
    char msg[VT_LAST_ERROR_MSG_ROOM + 4];
    // Starts at a value the engine would not report here, so the 0 below proves that it was
    // written.
    int code = 99;
    // The return value is the recorded code itself, not a status of this call: 0 here, -9000
    // further down. The successful VT_GetVersion has replaced the -7102 of the two failed calls
    // before it.
    EXPECT_EQ(VT_GetLastError(func, msg, &code), 0);
    EXPECT_EQ(code, 0);
    // The code is right-aligned in four columns, hence three blanks before the 0.
    EXPECT_STREQ(func, "[VT_GetVersion][   0]");
    // An empty message still gets its closing blank.
    EXPECT_STREQ(msg, " ");

    // A long message is cut to 253 bytes and followed by one blank; a
    // two-byte character is never split.
    SetLastErrorText(-9000, "%s", std::string(300, 'a').c_str());
    // The filler makes the byte just past the official room a guard, checked below.
    std::memset(msg, 'z', sizeof msg);
    // Outputs passed as null are skipped, so a caller can ask for the message or the code alone.
    EXPECT_EQ(VT_GetLastError(nullptr, msg, nullptr), -9000);
    EXPECT_EQ(std::strlen(msg), 254u);
    EXPECT_EQ(msg[253], ' ');
    EXPECT_EQ(msg[VT_LAST_ERROR_MSG_ROOM], 'z');
    // 151 bytes fit below the limit of 253, so nothing is cut and the blank makes 152.
    SetLastErrorText(-9000, "a%s", std::string(150, '\xB0').c_str());  // "a" then 75 two-byte chars
    EXPECT_EQ(VT_GetLastError(nullptr, msg, nullptr), -9000);
    EXPECT_EQ(std::strlen(msg), 1u + 150u + 1u);
    // The leading "a" puts the two-byte characters at odd offsets: 126 of them take 252 bytes,
    // which with the "a" fill the 253 exactly, and the blank makes 254.
    SetLastErrorText(-9000, "a%s", std::string(300, '\xB0').c_str());
    VT_GetLastError(nullptr, msg, nullptr);
    EXPECT_EQ(std::strlen(msg), 1u + 252u + 1u);  // 253 would split a character
}

}  // namespace
