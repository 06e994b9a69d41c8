// The chip-card applet session against a scripted card and security module:
// the command bytes sent, and how each refusal maps to the public code.
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "rule_engine/CardApplet.h"
#include "rule_engine/Terminal.h"
#include "tests/rule_engine/DecisionFixture.h"
#include "tests/rule_engine/EngineFixture.h"

using namespace vttest;

namespace {

// Checks the exact card commands the engine sends and the public code each refusal turns into,
// without a reader. The fixture installs scriptedCard as the engine's exchange function; it logs
// each command in g_sent and answers with the next Step of g_script. A test fills g_script, mostly
// with session() followed by the answers to the command of interest, then makes a public call and
// compares the log or the result. Both globals are cleared in SetUp, and the position of an answer
// in the script decides which command it belongs to.
struct Step {
    int result;       // what the terminal library returns
    std::string hex;  // the answer bytes (the status word alone for a refusal)
};

// Consumed from the front, one answer for each command. A global, since the exchange function has
// no argument through which a test could pass its own state.
std::deque<Step> g_script;
std::vector<std::string> g_sent;  // "target kind HEX"

std::string toHex(const unsigned char* p, int n) {
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

// Logs the command before looking at the script, so even a command beyond the script's end shows
// up in g_sent; that one gets result 1 and no bytes. A refusal still copies its bytes, so the
// status word can be read, but writes no length. The answer "6110" with result 0 becomes the bytes
// 61 10 and the length text "2".
int scriptedCard(int target, int length, const unsigned char* command, char* lengthText,
                 unsigned char* response, int, const char* kind) {
    g_sent.push_back(std::to_string(target) + " " + kind + " " + toHex(command, length));
    if (g_script.empty()) return 1;
    // Copied, because pop_front destroys the element that front() refers to.
    const Step s = g_script.front();
    g_script.pop_front();
    std::string bytes;
    for (std::size_t i = 0; i + 1 < s.hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(s.hex.substr(i, 2), nullptr, 16));
    std::memcpy(response, bytes.data(), bytes.size());
    if (s.result != 0) return s.result;
    std::snprintf(lengthText, 11, "%zu", bytes.size());
    return 0;
}

// Target 2 is the security module and target 1 the card. The two select commands differ only in
// the second last byte of the application id.
const char* kSelectModule = "2 C4 00A4040008A000000261010201";
const char* kSelectCard = "1 C4 00A4040008A000000261010101";
// Eight bytes, the length that the command 0084000008 asks for.
const std::string kChallenge = "1122334455667788";
// The forty digits after "05" are the twenty bytes that the module must receive behind the store
// number.
const std::string kCardAuthAnswer = "05" + std::string(40, 'A');

// A session that passes, the select of the module answered 61 10 first.
std::deque<Step> session() {
    // The order is select module, get response, select card, challenge, card authentication,
    // module check, at indexes 0 to 5. EachRefusalHasItsCode and the g_sent indexes in other tests
    // depend on it. 61 10 announces 16 more bytes, hence the 32 digits in the second answer.
    return {{0, "6110"},
            {0, std::string(32, '5') + "9000"},
            {0, "9000"},
            {0, kChallenge + "9000"},
            {0, kCardAuthAnswer + "9000"},
            {0, "9000"}};
}

class CardAppletTest : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        ASSERT_EQ(vantri::VT_IMP_IsApduDllName(fakeTerminalPath().c_str()), 0);
        // VT_ProcAfter takes no date argument, so the clock is pinned to the day that stands in
        // kRecord.
        setenv("VT_FAKE_NOW", "20101015120000", 1);
        vantri::setApduExchangeForTests(scriptedCard);
        g_script.clear();
        g_sent.clear();
    }
    void TearDown() override {
        vantri::setApduExchangeForTests(nullptr);
        unsetenv("VT_FAKE_NOW");
        DecisionTest::TearDown();
    }
    // A decision with three RFM records and one card coupon.
    void decideForCard() {
        // The numbers are hex: 000BB8 is 3000 and 001388 is 5000. The dates are year, month and
        // day with a two-digit year. The coupon has 42 digits.
        const std::string coupon =
            "1234567890"
            "32"
            "000BB8"
            "100901"
            "101231"
            "09"
            "18"
            "3E"
            "001388";
        // The leading 8 of each record does not go to the card, and only the first two of these
        // three records appear in kRecord.
        const std::string records =
            "8100000000100000010"
            "0003"
            "8100000000200000020"
            "0004"
            "8100000000300000030"
            "0005";
        const std::string resp =
            "00"
            "12345678901"
            "07"
            "0"
            "1"
            "3" +
            coupon + records;
        Outputs out;
        ASSERT_EQ(decide(resp, out, 1), 0);
        ASSERT_STREQ(out.flag, "1");
        ASSERT_STREQ(out.recordNum, "07");
    }
};

// 200 digits, or 100 bytes: 10 + 8 for the date + 2 times 22 for the RFM records + 3 times 46 for
// the coupon slots. The one coupon fills its 42 digits with FFFF to reach 46, and the last 92
// digits are the two empty slots.
const std::string kRecord = std::string("0345678901") + "20101015" + "1000000001000000100003" +
                            "1000000002000000200004" +
                            "1234567890"
                            "32"
                            "000BB8"
                            "100901"
                            "101231"
                            "09"
                            "18"
                            "3E"
                            "001388"
                            "FFFF" +
                            std::string(92, 'F');

TEST_F(CardAppletTest, UpdateAfterDecisionSendsTheWholeSession) {
    decideForCard();
    ASSERT_EQ(kRecord.size(), 200u);
    EXPECT_EQ(vantri::buildCardUpdateRecord("20101015"), kRecord);
    g_script = session();
    g_script.push_back({0, "DEADBEEF9000"});
    g_script.push_back({0, "9000"});
    ASSERT_EQ(VT_ProcAfter(10, 1, 7, "9410123412345678"), 0) << ::testing::PrintToString(g_sent);
    // Length byte 0D is 13: five bytes of store number and the eight-byte challenge. DEADBEEF, the
    // module's answer to the 8076 command, ends the update sent to the card.
    const std::vector<std::string> expected = {
        kSelectModule,
        "2 C4 00C0000010",
        kSelectCard,
        "2 C2 0084000008",
        "1 C4 807202000D0123456789" + kChallenge,
        "2 C3 8072820519"
        "0123456789" +
            std::string(40, 'A'),
        "2 C4 807600006904DC071C68" + kRecord,
        "1 C3 04DC071C68" + kRecord + "DEADBEEF",
    };
    EXPECT_EQ(g_sent, expected);
    // A successful update takes the engine back to the merely loaded state, whereas a refused one
    // leaves the flags as they were.
    EXPECT_EQ(vantri::engine().flags, static_cast<std::uint32_t>(vantri::LOAD_ED));
}

TEST_F(CardAppletTest, SecondCardKindEndsCardAuthenticationWithZero) {
    decideForCard();
    g_script = session();
    g_script.push_back({0, "DEADBEEF9000"});
    g_script.push_back({0, "9000"});
    ASSERT_EQ(VT_ProcAfter(10, 2, 7, "9410123412345678"), 0);
    // Entry 4 is the card authentication. Card kind 2 adds a final 00 byte that kind 1 does not
    // send.
    EXPECT_EQ(g_sent[4], "1 C4 807202000D0123456789" + kChallenge + "00");
}

// Each case swaps one answer of a complete eight-answer update for a refusal. Up to step 6 the
// step alone sets the code, so 6A80 and 6F00 at step 4 both give -6007. At step 7, the update
// itself, the status word selects the code, with -6000 for 6F00.
TEST_F(CardAppletTest, EachRefusalHasItsCode) {
    struct Case {
        int failingStep;  // index into the answers of a full update
        const char* sw;
        int expected;
    } cases[] = {
        {0, "6A82", -6005}, {2, "6A82", -6004}, {3, "6A82", -6006}, {4, "6A80", -6007},
        {4, "6F00", -6007}, {5, "6A81", -6008}, {5, "6F00", -6008}, {6, "6982", -6009},
        {7, "6201", -6201}, {7, "6202", -6202}, {7, "6203", -6203}, {7, "6F00", -6000},
    };
    for (const Case& c : cases) {
        decideForCard();
        std::deque<Step> answers = session();
        answers.push_back({0, "DEADBEEF9000"});
        answers.push_back({0, "9000"});
        answers[static_cast<std::size_t>(c.failingStep)] = {1, c.sw};
        if (c.failingStep == 0) answers.erase(answers.begin() + 1);  // no get response follows
        // Assigning the whole queue also drops the answers that the previous case left unused
        // after its early stop.
        g_script = answers;
        const std::uint32_t flags = vantri::engine().flags;
        EXPECT_EQ(VT_ProcAfter(10, 1, 7, "9410123412345678"), c.expected) << c.failingStep << c.sw;
        EXPECT_EQ(vantri::engine().flags, flags);
    }
}

TEST_F(CardAppletTest, GarbageAnswersFailTheirStep) {
    decideForCard();
    // A plain 9000 to the module select means that no get response follows, so the challenge is
    // already the third answer. It has two bytes here where eight are needed.
    g_script = {{0, "9000"}, {0, "9000"}, {0, "11229000"}};  // a challenge too short
    EXPECT_EQ(VT_ProcAfter(10, 1, 7, "9410123412345678"), -6006);
    g_script = {
        {0, "9000"}, {0, "9000"}, {0, kChallenge + "9000"}, {0, "0102"}};  // short card answer
    EXPECT_EQ(VT_ProcAfter(10, 1, 7, "9410123412345678"), -6007);
}

// Each row spoils one argument: the transaction kind, the card kind, a record number too high,
// record number 0, a card number of 15 digits, and no card number. No decision was made
// beforehand, so the argument check must also come before any check for one.
TEST_F(CardAppletTest, ArgumentsAreCheckedBeforeAnyCommand) {
    struct Case {
        int trans, ic, record;
        const char* card;
    } cases[] = {{50, 1, 7, "9410123412345678"},  {10, 3, 7, "9410123412345678"},
                 {10, 1, 31, "9410123412345678"}, {10, 1, 0, "9410123412345678"},
                 {10, 1, 7, "941012341234567"},   {10, 1, 7, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(VT_ProcAfter(c.trans, c.ic, c.record, c.card), -7101);
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(CardAppletTest, CardCouponList) {
    const std::string entry1 =
        "1234567890"
        "32"
        "000BB8"
        "100901"
        "101231"
        "09"
        "18"
        "3E"
        "001388"
        "FFFF";
    // 00000A is 10, shown as 10%. The limit of FFFFFF means none and is listed as 00000000,
    // whereas entry1's 001388 is listed as 00005000.
    const std::string entry2 =
        "ABCDEF0123"
        "31"
        "00000A"
        "100901"
        "110115"
        "FF"
        "FF"
        "FF"
        "FFFFFF"
        "FFFF";
    // A coupon number of zeros marks a slot that is not listed, which is why the count below is 2
    // and not 3.
    const std::string entry3 =
        "0000000000"
        "31"
        "00000A"
        "100901"
        "110115"
        "FF"
        "FF"
        "FF"
        "FFFFFF"
        "FFFF";
    // The part before the first entry has 2 + 10 + 8 + 44 = 64 digits; the offset used further
    // down relies on this.
    const std::string store =
        "01"
        "0123456789"
        "20101015" +
        std::string(44, 'F') + entry1 + entry2 + entry3;
    g_script = session();
    g_script.push_back({1, "6402"});
    g_script.push_back({0, store + "9000"});
    char len[8], msg[VT_DISPLAY_MSG_ROOM], cnt[4];
    ASSERT_EQ(VT_GetCouponList(1, 1, 0, nullptr, len, msg, cnt), 0);
    EXPECT_EQ(g_sent[6], "1 C4 80760001050123456789");
    EXPECT_EQ(g_sent[7], "1 C4 8076000105012345678900");  // resent after 6402
    const std::string expected =
        "1234567890 32 " + cp("3,000원 할인권      ") + " 20101231" + cp("까지") + " 00005000\n" +
        "ABCDEF0123 31 " + cp("10% 할인권          ") + " 20110115" + cp("까지") + " 00000000";
    EXPECT_EQ(std::string(msg), expected);
    EXPECT_STREQ(cnt, "2");

    // A store record that is full answers 6A84.
    g_script = session();
    g_script.push_back({1, "6A84"});
    EXPECT_EQ(VT_GetCouponList(1, 1, 0, nullptr, len, msg, cnt), -6002);
    EXPECT_STREQ(msg, "");
    // A coupon value the card left blank cannot be listed.
    std::string broken = store;
    // 64 digits of header, ten of coupon number and two of type lead to the six-digit value of the
    // first entry. One unusable value fails the whole list rather than dropping the entry.
    broken.replace(64 + 12, 6, "FFFFFF");
    g_script = session();
    g_script.push_back({0, broken + "9000"});
    EXPECT_EQ(VT_GetCouponList(1, 1, 0, nullptr, len, msg, cnt), -7199);
}

TEST_F(CardAppletTest, Track2) {
    // The card number, D and 20 digits make 37, so a final 0 fills the last byte. The engine must
    // skip the first five bytes, turn D into "=" and drop that filler.
    const std::string user =
        "0102030405"
        "9410123412345678"
        "D"
        "29121010000012345678"
        "0";
    g_script = session();
    g_script.push_back({0, user + "9000"});
    char len[8], msg[VT_DISPLAY_MSG_ROOM], cnt[4];
    ASSERT_EQ(VT_GetCouponList(3, 1, 0, nullptr, len, msg, cnt), 0);
    EXPECT_STREQ(msg, "9410123412345678=29121010000012345678");
    EXPECT_STREQ(cnt, "0");
    EXPECT_EQ(g_sent[4], "1 C4 807202000D0000000000" + kChallenge);  // the track read uses store 0
    EXPECT_EQ(g_sent[6], "1 C4 00B2011400");
}

TEST_F(CardAppletTest, LogNamesTheSessionStepsAndMasksTrack2) {
    char tmpl[] = "/tmp/vtlog.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = std::string(tmpl) + "/";
    // The log is written to the rule directory, so pointing this at a fresh directory gives the
    // test a file of its own.
    std::snprintf(vantri::engine().load.ruleDir, sizeof vantri::engine().load.ruleDir, "%s",
                  dir.c_str());
    VT_SetConfigData(nullptr, "engine", 6, 2);
    g_script = session();
    // Hex 18 is 24, the size in bytes of the 48 digits in the next answer.
    g_script.push_back({0, "6118"});  // the read answered in two parts
    g_script.push_back({0,
                        "0102030405"
                        "9410123412345678"
                        "D"
                        "29121010000012345678"
                        "0"
                        "9000"});
    char len[8], msg[VT_DISPLAY_MSG_ROOM], cnt[4];
    ASSERT_EQ(VT_GetCouponList(3, 1, 0, nullptr, len, msg, cnt), 0);

    std::ifstream f(dir + "engine.Log", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) {
        // The lines end in CR LF and the file is read as binary, so the CR has to go before
        // comparing. INPUT lines are left out of the comparison.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("INPUT", 0) != 0) lines.push_back(line);
    }
    // Step 1-1 is the get response, logged because session() answers the first select with 61 10.
    // Only the first eight digits of the card number may reach the log.
    const std::vector<std::string> expected = {
        "VT_Applet_GetSession {",   "GetSession 1 CmdApdu",     "GetSession 1-1 CmdApdu",
        "GetSession 2 CmdApdu",     "GetSession 3 CmdApdu",     "GetSession 4 CmdApdu",
        "GetSession 5 CmdApdu",     "} VT_Applet_GetSession;",  "VT_Applet_GetMSTrack2 {",
        "[IC CARD_USER_INFO READ]", "} VT_Applet_GetMSTrack2;", "c_AddAmount=[94101234****]",
    };
    EXPECT_EQ(lines, expected);
    vantri::engine().settings.logName[0] = '\0';  // the log stays in this test
    std::filesystem::remove_all(dir);
}

TEST_F(CardAppletTest, TimeOnlyLibraryFailsAtTheFirstSelect) {
    vantri::setApduExchangeForTests(nullptr);  // the fake time library answers nothing
    char len[8], msg[VT_DISPLAY_MSG_ROOM], cnt[4];
    EXPECT_EQ(VT_GetCouponList(3, 0, 0, nullptr, len, msg, cnt), -6005);
    EXPECT_EQ(qtext::fromCp949(msg), "5a08.SAM 카드 선택 에러");
    // The length counts the CP949 bytes of the message, not its characters or its UTF-8 size.
    EXPECT_STREQ(len, std::to_string(std::strlen(msg)).c_str());
    EXPECT_EQ(VT_GetCouponList(1, 0, 0, nullptr, len, msg, cnt), -6005);
}

}  // namespace

namespace {

TEST_F(CardAppletTest, RecordThatIsNotHexIsNeverSent) {
    // An RFM record naming a rule id with letters cannot become card bytes.
    const std::string resp =
        std::string("00") + "12345678901" + "07" + "001" + "8R00000000100000010" + "0003";
    Outputs out;
    ASSERT_EQ(decide(resp, out, 1), 0);
    g_script = session();
    // The record is checked before the session opens, so neither card sees a command although a
    // complete session is waiting in the script.
    EXPECT_EQ(VT_ProcAfter(10, 1, 7, "9410123412345678"), -7199);
    EXPECT_TRUE(g_sent.empty());
}

}  // namespace

namespace {

// Result 0 from the library is not enough: the listed status words still count as refused. Answers
// with data in front of 9000 pass, except the one that begins with 0000.
TEST_F(CardAppletTest, StatusWordClassification) {
    struct Case {
        Step answer;
        int result;
    } cases[] = {
        {{0, "6A84"}, 1},
        {{0, "6201"}, 1},
        {{0, "6202"}, 1},
        {{0, "6203"}, 1},
        {{0, "6982"}, 1},
        {{0, "6A80"}, 1},
        {{0, "6A81"}, 1},
        {{0, "6402"}, 1},
        {{0, "00001122339000"}, 1},  // an answer that begins with 0000 counts as refused
        {{0, "9000"}, 0},
        {{0, "6A829000"}, 0},
        {{0, "11229000"}, 0},
        {{1, "6A82"}, 1},  // the library's own refusal, status word in front
    };
    for (const Case& c : cases) {
        g_script = {c.answer};
        std::string answer;
        EXPECT_EQ(vantri::cardExchange("00A4040000", 4, 0, 1, answer), c.result) << c.answer.hex;
    }
    std::string answer;
    EXPECT_EQ(vantri::cardExchange("00A404000", 4, 0, 1, answer), -7199);  // odd hex: never sent
    // The order of the last checks matters. With the test exchange gone the real library is called
    // and returns no length; only after the settings are reset is there no library at all, which
    // has a code of its own.
    vantri::setApduExchangeForTests(nullptr);
    EXPECT_EQ(vantri::cardExchange("00A4040000", 4, 0, 1, answer),
              -7110);                           // no length from the library
    VT_SetConfigData(nullptr, nullptr, 0, 99);  // no terminal library
    EXPECT_EQ(vantri::cardExchange("00A4040000", 4, 0, 1, answer), -1005);
}

}  // namespace
