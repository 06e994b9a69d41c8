// The library's log file: line format, folders, dated rotation, closing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "approval_link/VanLog.h"
#include "tests/approval_link/TestSupport.h"

using namespace draskel;
using testsupport::readFile;
using testsupport::TempDir;

namespace {

constexpr std::time_t kMarch5 = 1709647629;      // 2024-03-05 14:07:09 UTC
constexpr std::time_t kMarch5Late = 1709683199;  // 2024-03-05 23:59:59 UTC
// Two seconds after kMarch5Late, just enough to cross midnight into the next day's folder and file
// name.
constexpr std::time_t kMarch6 = 1709683199 + 2;  // 2024-03-06 00:00:01 UTC

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        // The lambda reads the fixture's now on every call, so a test moves the log's clock by
        // assigning to it.
        log.setClock([this] { return now; });
    }
    std::time_t now = kMarch5;
    // Declared before log, so log is destroyed first and lets go of its file before the folder
    // object goes away.
    TempDir dir;
    VanLog log;
};

bool isDir(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST_F(LogFile, LineFormatAndNoPrefixOfLength) {
    ASSERT_EQ(log.SetLogFile(1, dir.file("torvi.txt").c_str()), 1);
    EXPECT_EQ(log.WriteLogLine("server [ %s : %d ]", "127.0.0.1", 7502), 0);
    // Four bytes without a terminator. The CR and the NUL must reach the file as they are, so the
    // dump is written by its count and not as a C string.
    const char dump[] = {'A', '\r', '\0', 'B'};
    EXPECT_EQ(log.WriteLogBytes(dump, sizeof dump), 0);
    std::string want =
        "[2024-03-05 14:07:09] server [ 127.0.0.1 : 7502 ]\n[2024-03-05 14:07:09] A\r";
    // Appended by hand because a NUL inside the literal would end the text there.
    want.push_back('\0');
    want += "B\n";
    EXPECT_EQ(readFile(dir.file("torvi.txt")), want);
}

// Writing with no log set is not an error: it returns 0 and opens nothing, so callers need not
// check first.
TEST_F(LogFile, NothingIsWrittenBeforeALogIsSet) {
    EXPECT_EQ(log.WriteLogLine("lost"), 0);
    EXPECT_FALSE(log.isOpen());
}

TEST_F(LogFile, AppendsAndNeverTruncates) {
    ASSERT_EQ(log.SetLogFile(1, dir.file("a.txt").c_str()), 1);
    log.WriteLogLine("one");
    // The same VanLog may set its own path again while it is open; a second VanLog is turned away.
    ASSERT_EQ(log.SetLogFile(1, dir.file("a.txt").c_str()), 1);
    log.WriteLogLine("two");
    EXPECT_EQ(readFile(dir.file("a.txt")),
              "[2024-03-05 14:07:09] one\n[2024-03-05 14:07:09] two\n");
}

TEST_F(LogFile, OnZeroChangesNothing) {
    ASSERT_EQ(log.SetLogFile(1, dir.file("a.txt").c_str()), 1);
    // With a first argument of 0 the call reports success but ignores the path, so a.txt stays the
    // target.
    EXPECT_EQ(log.SetLogFile(0, dir.file("b.txt").c_str()), 1);
    log.WriteLogLine("still a");
    EXPECT_EQ(readFile(dir.file("a.txt")), "[2024-03-05 14:07:09] still a\n");
}

TEST_F(LogFile, MissingFoldersAreCreatedAndBackslashesAccepted) {
    std::string path = dir.path() + "\\pos\\log\\torvi.txt";
    ASSERT_EQ(log.SetLogFile(1, path.c_str()), 1);
    log.WriteLogLine("x");
    EXPECT_TRUE(isDir(dir.file("pos/log")));
    EXPECT_EQ(readFile(dir.file("pos/log/torvi.txt")), "[2024-03-05 14:07:09] x\n");
}

// A name without a folder is refused, and the failed call also ends the earlier log instead of
// leaving it running.
TEST_F(LogFile, BareNameFailsAndClosesTheOpenLog) {
    ASSERT_EQ(log.SetLogFile(1, dir.file("a.txt").c_str()), 1);
    EXPECT_EQ(log.SetLogFile(1, "torvi.txt"), -1);
    EXPECT_FALSE(log.isOpen());
    log.WriteLogLine("nowhere");
    EXPECT_EQ(readFile(dir.file("a.txt")), "");
}

// The roll-over happens on the write itself, with no new SetLogFile2 call. Folder mode 2 gives
// 2024/03/05 and name mode 1 appends .20240305.
TEST_F(LogFile, DatedFolderAndNameRollOverAtMidnight) {
    now = kMarch5Late;
    ASSERT_EQ(log.SetLogFile2(dir.path().c_str(), 2, "app.log", 1), 1);
    log.WriteLogLine("before");
    now = kMarch6;
    log.WriteLogLine("after");
    EXPECT_EQ(readFile(dir.file("2024/03/05/app.log.20240305")), "[2024-03-05 23:59:59] before\n");
    EXPECT_EQ(readFile(dir.file("2024/03/06/app.log.20240306")), "[2024-03-06 00:00:01] after\n");
}

// Folder mode 1 stops at the month, so both days resolve to 2024/03/app.log and share one file.
TEST_F(LogFile, MonthFolderWithoutDatedNameKeepsItsFile) {
    now = kMarch5Late;
    ASSERT_EQ(log.SetLogFile2(dir.path().c_str(), 1, "app.log", 0), 1);
    log.WriteLogLine("before");
    now = kMarch6;
    log.WriteLogLine("after");
    EXPECT_EQ(readFile(dir.file("2024/03/app.log")),
              "[2024-03-05 23:59:59] before\n[2024-03-06 00:00:01] after\n");
}

TEST_F(LogFile, RefusedSettings) {
    struct Case {
        const char* name;
        const char* dir;
        int dirMode;
        const char* file;
        int nameMode;
    } cases[] = {
        {"directory mode 3", "d", 3, "app.log", 0},
        {"name mode 2", "d", 0, "app.log", 2},
        {"empty directory", "", 0, "app.log", 0},
        {"empty name", "d", 0, "", 0},
    };
    for (const Case& c : cases) {
        // The empty case has to stay empty; passing it through dir.file would turn it into a real
        // path.
        std::string d = *c.dir ? dir.file(c.dir) : "";
        EXPECT_EQ(log.SetLogFile2(d.c_str(), c.dirMode, c.file, c.nameMode), -1) << c.name;
    }
}

// A close holds only for the current dated path. Lines of the same day are dropped, but once the
// date changes the path does too and the log opens again by itself.
TEST_F(LogFile, ClosingTwiceAndTheDatedReopen) {
    ASSERT_EQ(log.SetLogFile2(dir.path().c_str(), 2, "app.log", 1), 1);
    EXPECT_EQ(log.CloseLogFile2(), 1);
    EXPECT_EQ(log.CloseLogFile2(), -1);
    log.WriteLogLine("same day: closed");
    EXPECT_FALSE(log.isOpen());
    now = kMarch6;
    log.WriteLogLine("next day: open again");
    EXPECT_EQ(readFile(dir.file("2024/03/06/app.log.20240306")),
              "[2024-03-06 00:00:01] next day: open again\n");
}

// CloseUntilNextWrite releases the file yet keeps the setting, so the next line reopens and
// appends. CloseLogFile2 on an undated log stays in force.
TEST_F(LogFile, AFlowThatClosesTheFileDoesNotSilenceLaterLines) {
    ASSERT_EQ(log.SetLogFile(1, dir.file("a.txt").c_str()), 1);
    log.WriteLogLine("cash receipt");
    EXPECT_EQ(log.CloseUntilNextWrite(), 0);
    EXPECT_FALSE(log.isOpen());
    log.WriteLogLine("next call");
    EXPECT_EQ(readFile(dir.file("a.txt")),
              "[2024-03-05 14:07:09] cash receipt\n[2024-03-05 14:07:09] next call\n");
    // The caller's own close still silences the log until it is set again.
    EXPECT_EQ(log.CloseLogFile2(), 1);
    log.WriteLogLine("silent");
    EXPECT_EQ(readFile(dir.file("a.txt")).find("silent"), std::string::npos);
}

TEST_F(LogFile, LongTextsAreCutAt4096) {
    ASSERT_EQ(log.SetLogFile(1, dir.file("a.txt").c_str()), 1);
    std::string big(5000, 'L');
    log.WriteLogLine("%s", big.c_str());
    std::string text = readFile(dir.file("a.txt"));
    // 22 bytes of "[date time] " prefix, 4096 of text and the newline: 4119 in total. The cut
    // applies to the text, not the whole line.
    EXPECT_EQ(text.size(), 22 + 4096 + 1);
}

TEST_F(LogFile, ASecondWriterIsKeptOut) {
    ASSERT_EQ(log.SetLogFile(1, dir.file("a.txt").c_str()), 1);
    VanLog other;
    EXPECT_EQ(other.SetLogFile(1, dir.file("a.txt").c_str()), -1);
}

}  // namespace
