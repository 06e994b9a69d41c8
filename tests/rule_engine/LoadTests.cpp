/*
 * Drives VT_Load and the calls around it (settings, status flags, last error, loaded list, log)
 * against rule files written to the fixture's directory. A test typically writes encoded
 * campaigns, may move today's date through the fake clock, calls load() and then checks the return
 * code, the caller's buffers, the files left on disk and the record behind engine(). That record
 * outlives a call, so some tests load again to see what a later call keeps or forgets. The last
 * test works without the fixture: it opens the built shared library with dlopen and loads one
 * campaign through the exported symbol.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "rule_engine/EngineState.h"
#include "rule_engine/Vantri.h"
#include "tests/rule_engine/EngineFixture.h"
#include "text/Cp949.h"

using namespace vantri;
using namespace vttest;

namespace {

// A position that still holds this byte after a call was not written. The check works because the
// expected output has no 'g' at the positions compared.
constexpr char kGuard = 'g';

// Output buffers of VT_Load with guard bytes after each.
struct LoadOutputs {
    // The four spare bytes make index VT_COUNT_TEXT_ROOM readable; it is the first byte that
    // VT_Load must leave alone.
    char suc[VT_COUNT_TEXT_ROOM + 4];
    char fail[VT_COUNT_TEXT_ROOM + 4];
    std::vector<char> names;
    // namesRoom has to match the names length set in the engine, as VT_Load gets no size for this
    // buffer. The 8 spare bytes hold the guard at names[namesRoom].
    explicit LoadOutputs(std::size_t namesRoom = VT_RULE_NAMES_DEFAULT)
        : names(namesRoom + 8, kGuard) {
        std::memset(suc, kGuard, sizeof suc);
        std::memset(fail, kGuard, sizeof fail);
    }
    // The header is the 5-character version and the config id padded to 20. It is taken by length
    // because the names text has no terminator.
    std::string header() const { return std::string(names.data(), 25); }
};

class LoadTest : public EngineTest {
protected:
    // The lengths are taken from the strings themselves, so a test that needs a wrong length calls
    // VT_Load directly. The 5 is the length of "store".
    int load(LoadOutputs& out, const std::string& dll = fakeTerminalPath(), int type = 0,
             const char* id = kStoreNo) {
        const char* store = "store";
        return VT_Load(type, static_cast<int>(std::strlen(id)), id, static_cast<int>(m_dir.size()),
                       m_dir.c_str(), out.suc, out.fail, 5, store, dll.c_str(), out.names.data());
    }
    // The default period is 1 September to 31 December 2010 and the default business number is the
    // store that load() asks for. The extra lines go after the base description and must each end
    // with a newline.
    void addCampaign(const std::string& name, const std::string& period = "2010090120101231",
                     const std::string& businessNo = kStoreNo, const std::string& extra = "") {
        writeRuleFile(name, encode(baseDescription(period, businessNo) + extra));
    }
    // VT_GetLastError takes null for the parts that are not wanted.
    int lastErrorCode() {
        int code = 0;
        VT_GetLastError(nullptr, nullptr, &code);
        return code;
    }
};

// A file for another business number counts as failed and is deleted from the directory, yet the
// load as a whole still returns 0.
TEST_F(LoadTest, ThreeFilesOneForeign) {
    addCampaign("A000000001_2010090101.vtf");
    addCampaign("A000000002_2010090101.vtf", "2010090120101231", "9999999999");
    addCampaign("A000000003_2010090101.vtf");
    VT_SetConfigData(nullptr, "POS01", 5, 0);
    LoadOutputs out;
    ASSERT_EQ(load(out), 0);
    EXPECT_STREQ(out.suc, "2");
    EXPECT_STREQ(out.fail, "1");
    EXPECT_FALSE(exists("A000000002_2010090101.vtf"));
    EXPECT_TRUE(exists("A000000001_2010090101.vtf"));
    const std::string names(out.names.data(), VT_RULE_NAMES_DEFAULT);
    EXPECT_EQ(names.substr(0, 25), "V2.00POS01               ");
    // The newest name comes first, since the list order is descending. Each entry is 25 characters
    // and a blank, so two entries take 52 and end at 25 + 52 = 77.
    EXPECT_EQ(names.substr(25, 52), "A000000003_2010090101.vtf A000000001_2010090101.vtf ");
    EXPECT_EQ(names.find_first_not_of(' ', 77), std::string::npos);  // blanks to 810
    EXPECT_EQ(out.names[VT_RULE_NAMES_DEFAULT], kGuard);  // no terminator, nothing beyond
    EXPECT_EQ(engine().flags, LOAD_ED);
    EXPECT_EQ(engine().campaigns.count, 2);
    EXPECT_EQ(engine().summary.count, 2);
    // The last error keeps the last message a step recorded: the foreign file.
    EXPECT_EQ(lastErrorCode(), -8065002);

    char list[VT_LOAD_RULE_ID_LIST_ROOM] = {};
    EXPECT_EQ(VT_GetLoadRuleIdList(list), 0);
    // An entry is the rule id, a hyphen, the file name and a comma, and the comma also follows the
    // last entry.
    EXPECT_STREQ(list,
                 "R000000001-A000000003_2010090101.vtf,R000000001-A000000001_2010090101.vtf,");
    EXPECT_EQ(VT_GetLoadRuleIdList(nullptr), 0);
}

TEST_F(LoadTest, SuccessfulLoadLeavesAnEmptyLastError) {
    addCampaign("A000000001_2010090101.vtf");
    LoadOutputs out;
    ASSERT_EQ(load(out), 0);
    char func[VT_LAST_ERROR_FUNC_ROOM];
    char msg[VT_LAST_ERROR_MSG_ROOM];
    // Starting at -1 shows that the 0 checked below was written by the call.
    int code = -1;
    EXPECT_EQ(VT_GetLastError(func, msg, &code), 0);
    EXPECT_EQ(code, 0);
    // The code is printed four wide, so 0 appears after three blanks; the empty message is one
    // blank, not an empty string.
    EXPECT_STREQ(func, "[VT_Load][   0]");
    EXPECT_STREQ(msg, " ");
}

TEST_F(LoadTest, AllExpiredKeepsTheLastFile) {
    addCampaign("A000000001_2010090101.vtf");
    addCampaign("A000000002_2010090101.vtf");
    addCampaign("A000000003_2010090101.vtf");
    // One day after the period's last day, 20101231, which makes all three campaigns expired.
    setToday("20110101");
    LoadOutputs out;
    EXPECT_EQ(load(out), -7104);
    EXPECT_STREQ(out.suc, "0");
    // The file that stays on disk is still counted as failed: three failures, but two deletions.
    EXPECT_STREQ(out.fail, "3");
    // List order is descending: 3, 2, 1; the last of the list stays.
    EXPECT_FALSE(exists("A000000003_2010090101.vtf"));
    EXPECT_FALSE(exists("A000000002_2010090101.vtf"));
    EXPECT_TRUE(exists("A000000001_2010090101.vtf"));
    EXPECT_EQ(engine().flags, LOAD_ZEOR_RULE_FILE);
}

TEST_F(LoadTest, EmptyDirectoryAndMissingDirectory) {
    LoadOutputs out;
    EXPECT_EQ(load(out), -7103);
    EXPECT_STREQ(out.suc, "0");
    EXPECT_STREQ(out.fail, "0");
    // The last error holds a more detailed code than the return value, so the two are checked
    // apart.
    EXPECT_EQ(lastErrorCode(), -8059017);
    // An absent directory gives -7105, where an existing one without rule files gives -7103.
    m_dir += "missing/";
    EXPECT_EQ(load(out), -7105);
}

// Files that cannot be read or decoded stay on disk, unlike foreign or expired ones, but they
// still count as failed. One good file is enough for the load to return 0.
TEST_F(LoadTest, UnreadableAndUndecodableFilesAreKeptAndCounted) {
    addCampaign("A000000001_2010090101.vtf");
    // 6000 bytes is one more than the largest size the benchmark decodes, 5999.
    writeRuleFile("B000000001_2010090101.vtf", std::string(6000, 'x'));
    writeRuleFile("C000000001_2010090101.vtf", "\xBF\x50\x85\x00");
    writeRuleFile("D000000001_2010090101.vtf",
                  encode(baseDescription() + "OPT.depth=8\n"));  // valid store, too deep: kept
    LoadOutputs out;
    ASSERT_EQ(load(out), 0);
    EXPECT_STREQ(out.suc, "1");
    EXPECT_STREQ(out.fail, "3");
    EXPECT_TRUE(exists("B000000001_2010090101.vtf"));
    EXPECT_TRUE(exists("C000000001_2010090101.vtf"));
    EXPECT_TRUE(exists("D000000001_2010090101.vtf"));
}

// Each row spoils one argument. The rows with outputsWritten false fail on the path or on an
// output buffer, before anything is written; the others fail later, when the counts already read
// "0" and the names header is in place. The column therefore pins the order of the checks as well
// as their results.
TEST_F(LoadTest, ArgumentChecksInOrder) {
    struct Case {
        const char* name;
        int type;
        int idLen;
        const char* id;
        int pathLen;  // -1: the real length
        bool path;
        bool suc;
        bool fail;
        int storeLen;
        const char* store;
        bool dll;
        bool names;
        int result;
        bool outputsWritten;
    };
    const std::string longName(41, 'n');
    const Case cases[] = {
        {"path_null", 0, 10, kStoreNo, -1, false, true, true, 5, "store", true, true, -7101, false},
        {"path_len_0", 0, 10, kStoreNo, 0, true, true, true, 5, "store", true, true, -7101, false},
        {"path_len_differs", 0, 10, kStoreNo, -2, true, true, true, 5, "store", true, true, -7101,
         false},
        {"suc_null", 0, 10, kStoreNo, -1, true, false, true, 5, "store", true, true, -7102, false},
        {"fail_null", 0, 10, kStoreNo, -1, true, true, false, 5, "store", true, true, -7102, false},
        {"names_null", 0, 10, kStoreNo, -1, true, true, true, 5, "store", true, false, -7101,
         false},
        {"id_null", 0, 10, nullptr, -1, true, true, true, 5, "store", true, true, -7101, true},
        {"store_null", 0, 10, kStoreNo, -1, true, true, true, 5, nullptr, true, true, -7101, true},
        {"dll_null", 0, 10, kStoreNo, -1, true, true, true, 5, "store", false, true, -7101, true},
        {"type_2", 2, 10, kStoreNo, -1, true, true, true, 5, "store", true, true, -7101, true},
        {"type0_len9", 0, 9, kStoreNo, -1, true, true, true, 5, "store", true, true, -7101, true},
        {"type0_short_id", 0, 10, "123456789", -1, true, true, true, 5, "store", true, true, -7101,
         true},
        {"type1_long_id", 1, 9, kStoreNo, -1, true, true, true, 5, "store", true, true, -7101,
         true},
        {"store_len_41", 0, 10, kStoreNo, -1, true, true, true, 41, "store", true, true, -7101,
         true},
        {"store_name_41", 0, 10, kStoreNo, -1, true, true, true, 40, longName.c_str(), true, true,
         -7101, true},
    };
    for (const Case& c : cases) {
        LoadOutputs out;
        // -2 stands for the real length plus one, so the declared length disagrees with the text;
        // 0 is passed on as it is.
        const int pathLen = c.pathLen == -1   ? static_cast<int>(m_dir.size())
                            : c.pathLen == -2 ? static_cast<int>(m_dir.size()) + 1
                                              : c.pathLen;
        const int rc = VT_Load(c.type, c.idLen, c.id, pathLen, c.path ? m_dir.c_str() : nullptr,
                               c.suc ? out.suc : nullptr, c.fail ? out.fail : nullptr, c.storeLen,
                               c.store, c.dll ? fakeTerminalPath().c_str() : nullptr,
                               c.names ? out.names.data() : nullptr);
        EXPECT_EQ(rc, c.result) << c.name;
        // Rejected arguments show in the return value, while the last error code stays 0.
        EXPECT_EQ(lastErrorCode(), 0) << c.name;
        EXPECT_EQ(out.suc[VT_COUNT_TEXT_ROOM], kGuard) << c.name;
        if (c.outputsWritten) {
            EXPECT_STREQ(out.suc, "0") << c.name;
            EXPECT_EQ(out.header(), "V2.00                    ") << c.name;
        } else if (c.suc) {
            // The untouched first byte proves that the call gave up before it wrote the counts; a
            // row that passes null for suc has nothing to check here.
            EXPECT_EQ(out.suc[0], kGuard) << c.name;
        }
        // Even a call refused at its first check leaves the engine marked as having no rule file.
        EXPECT_EQ(engine().flags, LOAD_ZEOR_RULE_FILE) << c.name;
    }
}

// Forty names need 40 * 26 = 1040 characters, more than the default length leaves after the
// header, so the last names must be cut.
TEST_F(LoadTest, NamesAreCutToTheirLength) {
    for (int i = 0; i < 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "A%09d_2010090101.vtf", i);
        addCampaign(name);
    }
    LoadOutputs out;
    ASSERT_EQ(load(out), 0);
    EXPECT_STREQ(out.suc, "40");
    const std::string names(out.names.data(), VT_RULE_NAMES_DEFAULT);
    // 785 characters after the header: 30 whole names with their blanks and
    // 5 characters of the 31st.
    EXPECT_EQ(names.substr(25 + 29 * 26, 26), "A000000010_2010090101.vtf ");
    EXPECT_EQ(names.substr(25 + 30 * 26), "A0000");
    EXPECT_EQ(out.names[VT_RULE_NAMES_DEFAULT], kGuard);

    // A declared length is honoured both ways.
    struct Case {
        const char* length;
        std::size_t room;
    };
    // 1065 is 25 + 40 * 26 and holds the header and all the names exactly. 20 is shorter than the
    // header itself, and 100 ends inside the third name: 25 + 2 * 26 = 77, with 23 characters
    // left.
    for (const Case c : {Case{"1065", 1065}, Case{"20", 20}, Case{"100", 100}}) {
        VT_SetConfigData(nullptr, c.length, static_cast<int>(std::strlen(c.length)), 5);
        LoadOutputs sized(c.room);
        ASSERT_EQ(load(sized), 0) << c.length;
        // Together the two checks fix the written length: the byte at room is untouched and the
        // one before it is not.
        EXPECT_EQ(sized.names[c.room], kGuard) << c.length;
        EXPECT_NE(sized.names[c.room - 1], kGuard) << c.length;
    }
}

TEST_F(LoadTest, TerminalLibraryIsLoadedOncePerProcess) {
    addCampaign("A000000001_2010090101.vtf");
    LoadOutputs out;
    ASSERT_EQ(load(out), 0);
    // Another path is ignored while a library is loaded: the fake clock
    // still decides.
    setToday("20110101");
    // The result is the one for expired campaigns, not -7199 for a library that cannot be loaded,
    // so the path was not tried and the first library's clock gave the date.
    EXPECT_EQ(load(out, "/nonexistent/libother.so"), -7104);
    addCampaign("A000000001_2010090101.vtf");
    setToday("20101015");

    // Type 99 releases the terminal library, so the next load has to open the path it is given.
    VT_SetConfigData(nullptr, nullptr, 0, 99);
    EXPECT_EQ(load(out, "/nonexistent/libother.so"), -7199);
    EXPECT_EQ(load(out, "libvt_fake_time.so"), -7199);  // never relative to the current directory
    EXPECT_EQ(load(out, "./libvt_fake_time.so"), -7199);
    EXPECT_EQ(load(out), 0);
}

// The date inside the file name decides, not the list order: Z comes first in the list but carries
// 20100801. A and C share 20100915, and C is the one reported.
TEST_F(LoadTest, NewestCampaignAndResetOnFailure) {
    addCampaign("B000000001_2010090101.vtf");
    addCampaign("A000000001_2010091501.vtf");
    addCampaign("C000000001_2010091501.vtf");
    addCampaign("Z000000001_2010080101.vtf");
    LoadOutputs out;
    ASSERT_EQ(load(out), 0);
    EXPECT_EQ(engine().summary.count, 4);
    EXPECT_STREQ(engine().summary.campaignId, "C000000001");
    EXPECT_STREQ(engine().summary.fileDate, "20100915");

    // A failed load forgets the previous campaigns.
    m_dir += "missing/";
    EXPECT_EQ(load(out), -7105);
    EXPECT_EQ(engine().summary.count, 0);
    // The cleared campaign id is ten blanks, not an empty string.
    EXPECT_STREQ(engine().summary.campaignId, "          ");
    EXPECT_EQ(engine().campaigns.count, 0);
    EXPECT_EQ(engine().rules.count, 0);
}

// The last argument of VT_SetConfigData picks the setting, the second is its text and the third
// the text's length. The steps build on each other: the values left by types 1 to 4 are checked
// again after type 99 at the end.
TEST_F(LoadTest, ConfigurationTypes) {
    Engine& e = engine();
    VT_SetConfigData(nullptr, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, 0);
    // The config id is cut to 20 characters, the width it has in the names header.
    EXPECT_STREQ(e.settings.configId, "ABCDEFGHIJKLMNOPQRST");
    VT_SetConfigData(nullptr, "T01", 2, 0);
    // A declared length shorter than the text cuts it, so "T01" with length 2 becomes "T0".
    EXPECT_STREQ(e.settings.configId, "T0");
    VT_SetConfigData(nullptr, "T1", 99, 0);  // a declared length past the text stops at its end
    EXPECT_STREQ(e.settings.configId, "T1");
    VT_SetConfigData(nullptr, "dump", 4, 1);
    EXPECT_TRUE(e.settings.dumpOn);
    EXPECT_STREQ(e.settings.dumpName, "dump");
    VT_SetConfigData(nullptr, "engine", 6, 2);
    VT_SetConfigData(nullptr, "", 0, 2);  // empty: unchanged
    EXPECT_STREQ(e.settings.logName, "engine");
    struct Width {
        const char* text;
        int len;
        int width;
    };
    // A width of 100 is accepted, while 101 and text with a non-digit give 0. The last row
    // declares two characters of "423", so 42 is read.
    for (const Width w : {Width{"42", 2, 42}, Width{"100", 3, 100}, Width{"101", 3, 0},
                          Width{"0", 1, 0}, Width{"4x", 2, 0}, Width{"423", 2, 42}}) {
        VT_SetConfigData(nullptr, w.text, w.len, 3);
        EXPECT_EQ(e.settings.lineWidth, w.width) << w.text;
    }
    VT_SetConfigData(nullptr, "42", 2, 3);
    VT_SetConfigData(nullptr, "1", 1, 4);
    EXPECT_EQ(e.settings.ruleInfoLines, 1);
    VT_SetConfigData(nullptr, "2", 1, 4);
    EXPECT_EQ(e.settings.ruleInfoLines, 0);
    // Back to 1, so that the check after type 99 can tell a kept value from a cleared one.
    VT_SetConfigData(nullptr, "1", 1, 4);
    VT_SetConfigData(nullptr, "900", 3, 5);
    EXPECT_EQ(e.settings.namesLength, 900);
    EXPECT_EQ(VT_SetConfigData(nullptr, nullptr, 5, 0), 0);  // null text: nothing changes
    char func[VT_LAST_ERROR_FUNC_ROOM];
    VT_GetLastError(func, nullptr, nullptr);
    // The last error names the latest call even when that call succeeded.
    EXPECT_STREQ(func, "[VT_SetConfigData][   0]");
    // An unknown type is accepted and returns 0.
    EXPECT_EQ(VT_SetConfigData(nullptr, "x", 1, 7), 0);

    // Type 99 keeps the log name, the dump name and types 3 and 4.
    addCampaign("A000000001_2010090101.vtf");
    // The room must equal the 900 set above, as VT_Load fills that many characters.
    LoadOutputs out(900);
    ASSERT_EQ(load(out), 0);
    // The reset clears the config id, the names length, the terminal library and the loaded
    // campaigns. After it the names length is back to 0, so a later load uses the default.
    VT_SetConfigData(nullptr, nullptr, 0, 99);
    EXPECT_STREQ(e.settings.configId, "");
    EXPECT_EQ(e.settings.namesLength, 0);
    EXPECT_STREQ(e.settings.logName, "engine");
    EXPECT_STREQ(e.settings.dumpName, "dump");
    EXPECT_EQ(e.settings.lineWidth, 42);
    EXPECT_EQ(e.settings.ruleInfoLines, 1);
    EXPECT_EQ(e.terminal, nullptr);
    EXPECT_EQ(e.campaigns.count, 0);
    // Type 1 with null text turns the dump off and clears its name, whereas null text for type 0
    // changed nothing.
    VT_SetConfigData(nullptr, nullptr, 0, 1);
    EXPECT_FALSE(e.settings.dumpOn);
    EXPECT_STREQ(e.settings.dumpName, "");
}

TEST_F(LoadTest, StateFlags) {
    Engine& e = engine();
    VT_SetStatus(LOAD_ED);
    VT_SetStatus(PROC_BEFORE_ED);
    VT_SetStatus(PROC_DECIDE_ED);
    // Flags add up while a sale proceeds: 2 + 16 + 32 = 50.
    EXPECT_EQ(e.flags, 2u + 16u + 32u);
    VT_SetStatus(3);  // not a flag: nothing changes
    EXPECT_EQ(e.flags, 50u);
    // Being static, the counter can be used by a lambda without captures, and it still exists if
    // the registered callback runs after this test.
    static int cleared = 0;
    RegisterWorkAreaReset([] { ++cleared; });
    VT_SetStatus(PROC_AFTER_ED);
    // PROC_AFTER_ED is not added like the others: it runs the registered reset and drops the flags
    // of the sale, leaving LOAD_ED alone.
    EXPECT_EQ(e.flags, static_cast<std::uint32_t>(LOAD_ED));
    EXPECT_EQ(cleared, 1);
    VT_SetStatus(LOAD_ZEOR_RULE_FILE);
    // Having no rule file replaces the whole set of flags, LOAD_ED included.
    EXPECT_EQ(e.flags, 1u);
}

TEST_F(LoadTest, LogLinesEndWithCrLfAndStayShort) {
    // With this mask a file created as 0666 would end up as 0644, so the 0600 expected below has
    // to come from the engine and not from the caller's environment. The mask belongs to the whole
    // process, hence the saved old value.
    const mode_t oldMask = ::umask(022);
    VT_SetConfigData(nullptr, "engine", 6, 2);
    // HEAD.300 gives the log a tag to mark as bad, and the 1500-character value is longer than a
    // log line may be.
    addCampaign("A000000001_2010090101.vtf", "2010090120101231", kStoreNo,
                "HEAD.300=X\nBODY1.37=" + std::string(1500, 'm') + "\n");
    // The content is a valid campaign; the name is what gets this file deleted and the reason
    // logged.
    addCampaign("x.vtf");
    LoadOutputs out;
    ASSERT_EQ(load(out), 0);
    const std::string log = readLog();
    ::umask(oldMask);
    ASSERT_FALSE(log.empty());
    struct stat st {};
    ASSERT_EQ(::stat((m_dir + "engine.Log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "other users never read the log";
    std::size_t start = 0;
    int lines = 0;
    while (start < log.size()) {
        const std::size_t end = log.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        // 1021 characters and the CR LF make at most 1023 bytes.
        EXPECT_LE(end - start, 1021u);
        // The first LF after the start must be the one of this line's CR LF, so no bare LF sits
        // inside a line.
        EXPECT_EQ(log.find('\n', start), end + 1);
        start = end + 2;
        ++lines;
    }
    EXPECT_GT(lines, 10);
    // The log is written in CP949, so the expected Korean text is converted before the search. The
    // directory part is compared as plain bytes.
    EXPECT_NE(log.find(qtext::toCp949("등록 대상 룰 파일 조회")), std::string::npos);
    EXPECT_NE(log.find(qtext::toCp949("룰 파일 삭제 성공=[") + m_dir + "x.vtf], " +
                       qtext::toCp949("삭제사유=[이전 또는 룰파일 형식 오류]")),
              std::string::npos);
    // Tags are logged in hexadecimal: 17 is 0x11, 52 is 0x34 and 300 is 0x12c.
    EXPECT_NE(log.find("\t\t\t 0x11[00][3] [R000000001]"), std::string::npos);
    EXPECT_NE(log.find("[Tag:300/0x12c][0x9f][size:1][data:X]" + qtext::toCp949("테그이상")),
              std::string::npos);
    EXPECT_NE(log.find("\t\t\t\t\t 0x34[0b][5] [10000]"),
              std::string::npos);  // operand: parent's tag
}

TEST(SharedLibraryTest, ExportsAndTimeLibraryLoad) {
    // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here and not
    // at a later call. RTLD_LOCAL keeps its symbols out of lookups made by other libraries.
    void* lib =
        dlopen((std::string(QUORIN_BIN_DIR) + "/libVantri.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name :
         {"VT_Load", "VT_SetConfigData", "VT_ProcBefore", "VT_ProcDecide", "VT_ProcAfter",
          "VT_ProcTran", "VT_GetCouponList", "VT_GetRuleFileList", "VT_GetLoadRuleIdList",
          "VT_GetVersion", "VT_SetPreviewRuleData", "VT_GetPreviewReceipt", "VT_GetLastError"}) {
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    }
    // A C++ function has to be looked up by its mangled name; a null result means that it is not
    // exported.
    EXPECT_EQ(dlsym(lib, "_ZN6vantri11MapSiteCodeEi"), nullptr);  // internals stay inside

    char tmpl[] = "/tmp/vtshared.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = std::string(tmpl) + "/";
    {
        // This test sets no date, so the campaign runs from 2000 to 2099.
        const std::string file = encode(baseDescription("2000010120991231"));
        FILE* f = std::fopen((dir + "A000000001_2010090101.vtf").c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    using LoadFn = decltype(&VT_Load);
    // The type comes from the header's declaration, so a changed signature breaks the call below
    // at compile time, which a hand-written cast would hide.
    auto loadFn = reinterpret_cast<LoadFn>(dlsym(lib, "VT_Load"));
    LoadOutputs out(851);
    const std::string timeLib = std::string(QUORIN_BIN_DIR) + "/Vantri_TIME.so";
    EXPECT_EQ(loadFn(0, 10, kStoreNo, static_cast<int>(dir.size()), dir.c_str(), out.suc, out.fail,
                     5, "store", timeLib.c_str(), out.names.data()),
              0);
    EXPECT_STREQ(out.suc, "1");
    // rmdir removes only an empty directory, so the file goes first.
    std::remove((dir + "A000000001_2010090101.vtf").c_str());
    rmdir(dir.c_str());
}

}  // namespace
