/*
 * Checks how rule files are found, thinned out and read, with real files in the fixture's
 * directory m_dir, whose path ends in a slash. VT_Load_FileSearch lists names in descending order
 * and, when pruning is on, also deletes superseded files from disk. VT_GetRuleFileList offers the
 * list as text and deletes nothing. VT_Load_FileRead brings one file into a fixed buffer. Limits
 * are tested at their edge, with guard bytes behind the buffers to show a write that goes too far.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rule_engine/RuleStore.h"
#include "rule_engine/Vantri.h"
#include "tests/rule_engine/EngineFixture.h"

using namespace vantri;
using namespace vttest;

namespace {

class RuleStoreTest : public EngineTest {
protected:
    // Each call returns a new list, so results do not mix. With prune set the call changes the
    // directory, which makes the order of two searches in one test matter.
    RuleFileList search(bool prune, int* rc = nullptr) {
        RuleFileList list;
        const int r =
            VT_Load_FileSearch(m_dir.c_str(), static_cast<int>(m_dir.size()), prune, list);
        if (rc != nullptr) *rc = r;
        return list;
    }
};

struct PruneCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> listedWithPrune;  // descending order
    std::vector<std::string> remaining;        // files left after pruning, ascending
};

class Pruning : public RuleStoreTest, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(Pruning, KeepsTheNewestFileOfEachCampaign) {
    const PruneCase& c = GetParam();
    for (const std::string& f : c.files) writeRuleFile(f, "x");
    // Listing alone never deletes and lists every rule file.
    RuleFileList plain = search(false);
    // The plain listing has to come first, as pruning removes files that this check still expects.
    EXPECT_EQ(plain.count, static_cast<int>(c.files.size())) << c.name;
    for (const std::string& f : c.files) EXPECT_TRUE(exists(f)) << c.name << " " << f;

    RuleFileList pruned = search(true);
    std::vector<std::string> listed(pruned.names, pruned.names + pruned.count);
    EXPECT_EQ(listed, c.listedWithPrune) << c.name;
    std::vector<std::string> left;
    for (const std::string& f : c.files)
        if (exists(f)) left.push_back(f);
    // The survivors are gathered in the order of the case's own file list, so they are sorted to
    // match the ascending expectation.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.remaining) << c.name;
}

// Files compete when the first ten characters and the two-digit sequence agree, and the later date
// wins: of three A files with sequence 01 only 20100928 stays, while sequences 01 and 02 live side
// by side. For equal dates the second name in ascending order goes; an underscore sorts before x,
// so the x name is deleted. Names without a two-digit sequence count as having the same one. Older
// files of other campaigns are not touched, and the extension may be in capitals.
INSTANTIATE_TEST_SUITE_P(
    Directories, Pruning,
    ::testing::Values(PruneCase{"later_date_stays",
                                {"A123456789_2010090101.vtf", "A123456789_2010092801.vtf"},
                                {"A123456789_2010092801.vtf"},
                                {"A123456789_2010092801.vtf"}},
                      PruneCase{"different_sequences_both_stay",
                                {"A123456789_2010090101.vtf", "A123456789_2010090102.vtf"},
                                {"A123456789_2010090102.vtf", "A123456789_2010090101.vtf"},
                                {"A123456789_2010090101.vtf", "A123456789_2010090102.vtf"}},
                      PruneCase{"same_date_second_found_goes",
                                {"A123456789_2010090101.vtf", "A123456789x2010090101.vtf"},
                                {"A123456789_2010090101.vtf"},
                                {"A123456789_2010090101.vtf"}},
                      PruneCase{"short_name_goes_even_first",
                                {"x.vtf", "B000000001_2010090101.vtf"},
                                {"B000000001_2010090101.vtf"},
                                {"B000000001_2010090101.vtf"}},
                      PruneCase{"three_generations_and_other_campaigns",
                                {"A123456789_2010090101.vtf", "A123456789_2010091501.vtf",
                                 "A123456789_2010092801.vtf", "B000000001_2010010101.vtf",
                                 "C000000001_2010010101.VTF"},
                                {"C000000001_2010010101.VTF", "B000000001_2010010101.vtf",
                                 "A123456789_2010092801.vtf"},
                                {"A123456789_2010092801.vtf", "B000000001_2010010101.vtf",
                                 "C000000001_2010010101.VTF"}},
                      PruneCase{"sequence_needs_two_digits",
                                {"A123456789_20100901.vtf", "A123456789_20100902.vtf"},
                                {"A123456789_20100902.vtf"},
                                {"A123456789_20100902.vtf"}}));

// Pruning is on here to show that names of another form are left on disk as well as out of the
// list. The directory with a fitting name shows that the name alone is not enough.
TEST_F(RuleStoreTest, OnlyRuleFilesOfOurFormAreConsidered) {
    writeRuleFile("A123456789_2010090101.vtf", "x");
    writeRuleFile("A123456789_2010090101.txt", "x");
    writeRuleFile("A123456789_2010090101.vtfx", "x");
    writeRuleFile("A123456789_2010090101_toolongname.vtf", "x");  // 36 characters
    mkdir((m_dir + "D123456789_2010090101.vtf").c_str(), 0700);
    RuleFileList list = search(true);
    ASSERT_EQ(list.count, 1);
    EXPECT_STREQ(list.names[0], "A123456789_2010090101.vtf");
    EXPECT_TRUE(exists("A123456789_2010090101_toolongname.vtf"));
    EXPECT_TRUE(exists("A123456789_2010090101.txt"));
}

// Names are taken in ascending order until 200 are found and then listed in descending order, so
// the highest name is the one left out.
TEST_F(RuleStoreTest, TwoHundredOneFilesListTwoHundred) {
    for (int i = 0; i < 201; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "C%09d_2010090101.vtf", i);
        writeRuleFile(name, "x");
    }
    RuleFileList list = search(true);
    EXPECT_EQ(list.count, 200);
    EXPECT_STREQ(list.names[0], "C000000199_2010090101.vtf");
    EXPECT_STREQ(list.names[199], "C000000000_2010090101.vtf");
    // A file beyond the limit is only unlisted; pruning must not delete it.
    EXPECT_TRUE(exists("C000000200_2010090101.vtf"));
    // Each name has 25 characters plus a separator, except after the last: 200 * 26 - 1 = 5199.
    EXPECT_EQ(list.joined.size(), 200u * 26u - 1u);

    char count[VT_COUNT_TEXT_ROOM];
    char len[VT_COUNT_TEXT_ROOM];
    // Eight guard bytes follow the documented room; the first of them must still be g after the
    // call.
    std::vector<char> names(VT_FILE_LIST_ROOM + 8, 'g');
    ASSERT_EQ(
        VT_GetRuleFileList(static_cast<int>(m_dir.size()), m_dir.c_str(), count, len, names.data()),
        0);
    EXPECT_STREQ(count, "200");
    EXPECT_STREQ(len, "5199");
    EXPECT_EQ(std::strlen(names.data()), 5199u);
    EXPECT_EQ(names[VT_FILE_LIST_ROOM], 'g');
}

// One byte stays reserved for a closing zero: 5999 bytes end at index 5998 and the zero sits at
// 5999, so a file of 6000 bytes is refused.
TEST_F(RuleStoreTest, ReadsUpTo5999Bytes) {
    unsigned char buf[kRuleFileBuffer + 16];
    std::memset(buf, 0xEE, sizeof buf);
    std::size_t size = 0;
    EXPECT_EQ(VT_Load_FileRead(writeRuleFile("a.vtf", std::string(5999, 'a')).c_str(), buf, size),
              0);
    EXPECT_EQ(size, 5999u);
    EXPECT_EQ(buf[5998], 'a');
    EXPECT_EQ(buf[5999], 0);
    EXPECT_EQ(buf[kRuleFileBuffer], 0xEE);  // never past the buffer
    EXPECT_EQ(VT_Load_FileRead(writeRuleFile("b.vtf", std::string(6000, 'b')).c_str(), buf, size),
              -8063003);
    EXPECT_EQ(VT_Load_FileRead(writeRuleFile("c.vtf", std::string(9000, 'c')).c_str(), buf, size),
              -8063003);
    EXPECT_EQ(buf[kRuleFileBuffer], 0xEE);
    EXPECT_EQ(VT_Load_FileRead((m_dir + "missing.vtf").c_str(), buf, size), -8063001);
    // An empty file is read successfully with size 0; turning it down is left to the decoder,
    // which finds no root in it.
    EXPECT_EQ(VT_Load_FileRead(writeRuleFile("e.vtf", "").c_str(), buf, size), 0);
    EXPECT_EQ(size, 0u);
}

TEST_F(RuleStoreTest, GetRuleFileListChecksAndPresets) {
    writeRuleFile("x.vtf", "x");
    writeRuleFile("A123456789_2010090101.vtf", "x");
    char count[8];
    char len[8];
    char list[VT_FILE_LIST_ROOM];
    const int dirLen = static_cast<int>(m_dir.size());
    EXPECT_EQ(VT_GetRuleFileList(dirLen, m_dir.c_str(), nullptr, len, list), -7102);
    EXPECT_EQ(VT_GetRuleFileList(dirLen, m_dir.c_str(), count, nullptr, list), -7102);
    EXPECT_EQ(VT_GetRuleFileList(dirLen, m_dir.c_str(), count, len, nullptr), -7102);

    struct Case {
        int pathLen;
        const char* path;
        int result;
    };
    const std::string longPath(256, 'a');
    const std::string missing = m_dir + "nothere/";
    // The declared length must lie between 1 and 255 and must also equal the real length of the
    // path. Only after that does a missing directory get its own code, -7105.
    const Case cases[] = {
        {0, m_dir.c_str(), -7101},
        {256, m_dir.c_str(), -7101},
        {dirLen, nullptr, -7101},
        {255, longPath.c_str(), -7101},
        {dirLen - 1, m_dir.c_str(), -7101},  // declared length differs from the path's
        {static_cast<int>(missing.size()), missing.c_str(), -7105},
    };
    for (const Case& c : cases) {
        // The old x in each output shows that a failed call still presets them to "0", "0" and an
        // empty list, so a caller never reads leftovers.
        std::strcpy(count, "x");
        std::strcpy(len, "x");
        std::strcpy(list, "x");
        EXPECT_EQ(VT_GetRuleFileList(c.pathLen, c.path, count, len, list), c.result) << c.pathLen;
        EXPECT_STREQ(count, "0");
        EXPECT_STREQ(len, "0");
        EXPECT_STREQ(list, "");
    }
    ASSERT_EQ(VT_GetRuleFileList(dirLen, m_dir.c_str(), count, len, list), 0);
    EXPECT_STREQ(count, "2");
    // Lowercase x sorts after capital A, so it leads the descending list. The length is 5 + 1 + 25
    // = 31, separator included.
    EXPECT_STREQ(list, "x.vtf/A123456789_2010090101.vtf");
    EXPECT_STREQ(len, "31");
    EXPECT_TRUE(exists("x.vtf"));  // listing never deletes
}

}  // namespace
