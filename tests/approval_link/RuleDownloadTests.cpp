// The rule-file download: decoding, unpacking, the part loop and its limits,
// against a scripted host that hands out reply parts written from the layout
// table, with gzip data made here with zlib.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "approval_link/families/RuleDownload.h"
#include "tests/approval_link/FamilyTestUtil.h"

using namespace draskel;
using namespace draskel::fam;
namespace fs = std::filesystem;

namespace {

// 룰파일이 없습니다. padded to 40
const std::string kNoFileMessage =
    std::string("\xb7\xea\xc6\xc4\xc0\xcf\xc0\xcc \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.") +
    std::string(22, ' ');

// Window bits of 15 + 16 make zlib write a gzip header and trailer instead of its own.
// compressBound is meant for the smaller zlib wrapper, so 64 spare bytes are added. With all input
// and enough output supplied, one deflate call with Z_FINISH completes the stream, and total_out
// then cuts the string to the bytes written.
std::string gzipOf(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(compressBound(data.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Packs three bytes into 24 bits and emits four 6-bit digits. "Man" is 0x4D616E, which splits into
// 19, 22, 5, 46 and gives "TWFu".
std::string base64Of(const std::string& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += {abc[(v >> 18) & 63], abc[(v >> 12) & 63], abc[(v >> 6) & 63], abc[v & 63]};
    }
    // One or two bytes may be left over. They sit at the top of the 24 bits, and '=' fills the
    // digits that carry no data: "M" gives "TQ==" and "Ma" gives "TWE=". When the length divides
    // by three nothing is added.
    if (bytes.size() - i == 1) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {abc[(v >> 18) & 63], abc[(v >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {abc[(v >> 18) & 63], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
    }
    return out;
}

// A rule file whose content is easy to tell apart.
std::string ruleContent(int n, std::size_t size = 300) {
    std::string s;
    while (s.size() < size) s += "RULE" + std::to_string(n) + "-";
    // The loop can overshoot by part of a "RULEn-" unit, so the text is cut to the exact size.
    s.resize(size);
    return s;
}

// An all-parts reply (1582 bytes) as the table lays it out.
struct PartSpec {
    // Code must stay four characters, and part and count two each. allPartsReply replaces
    // fixed-width slots, so another length would shift every later field.
    std::string code = "0000";
    std::string part = "01", count = "01";
    std::string name;
    // 'Y' goes with a reply that carries a file; the tests set a blank for a part with nothing to
    // store.
    char mark = 'Y';
    std::string base64;
    char flag = '1';
};

// Starts from blanks and overwrites fields in place, so unset fields stay as spaces and the length
// stays 1582. The name has 46 bytes before the mark at 135, and the payload has 1441 bytes (139 to
// 1579) before the flag. Longer text would be overwritten in part or make the record grow.
std::string allPartsReply(const PartSpec& p) {
    std::string r(1582, ' ');
    r.replace(0, 6, "A1DNRE");
    r[6] = 'R';
    r.replace(61, 4, p.code);
    r.replace(75, 2, p.part);
    r.replace(77, 2, p.count);
    r.replace(89, p.name.size(), p.name);
    r[135] = p.mark;
    r.replace(139, p.base64.size(), p.base64);
    r[1580] = p.flag;
    r[1581] = '\r';
    return r;
}

// A one-part reply (1028 bytes).
std::string onePartReply(const std::string& name, const std::string& base64) {
    std::string r(1028, ' ');
    r[6] = 'R';
    r.replace(61, 4, "0000");
    r.replace(85, name.size(), name);
    r[131] = 'Y';
    r.replace(135, base64.size(), base64);
    r[1026] = '1';
    r[1027] = '\r';
    return r;
}

// A host that answers each connection with the next scripted reply.
struct ScriptedHost {
    struct Answer {
        std::string reply;  // empty: nothing received (reply stays blank)
        int result = 0;
        bool connected = true;
    };
    // Used in order, one for each exchange; the number of requests seen so far is the position in
    // the script.
    std::vector<Answer> answers;
    std::vector<std::string> requests;
    std::vector<std::chrono::steady_clock::time_point> times;

    // The returned function holds a pointer to this host, so the host must outlive the options
    // that carry it.
    RuleExchange exchange() {
        return [this](char* reply, std::size_t len, const Record& request) {
            requests.push_back(request.bytes());
            times.push_back(std::chrono::steady_clock::now());
            // The request is recorded first, so the first call sees size 1 and takes answers[0]. A
            // call beyond the script gets a connected -2 instead of reading past the vector, and
            // the extra request still shows up in the tests' counts.
            if (requests.size() > answers.size()) return RulePartResult{true, -2};
            const Answer& a = answers[requests.size() - 1];
            if (!a.reply.empty()) std::memcpy(reply, a.reply.data(), std::min(len, a.reply.size()));
            return RulePartResult{a.connected, a.result};
        };
    }
};

class RuleDownload : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the X characters in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/draskel-rules-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        root = tmpl;
        // The trailing slash lets tests append a file name directly. The directory sits one level
        // below root so that a file escaping through ".." can be seen in root.
        dir = root + "/rules/";
        fs::create_directories(dir);
        link.message().setClock([] { return famtest::fixedTime(); });
        // Both buffers are larger than the 1582-byte reply, and are zeroed afresh for each test.
        reply.assign(2049, '\0');
        lastFile.assign(2049, '\0');
    }
    void TearDown() override { fs::remove_all(root); }

    int download(ScriptedHost& host, int pauseMs = 0, const char* pDir = nullptr) {
        RuleDownloadOptions o;
        o.exchange = host.exchange();
        o.pauseMs = pauseMs;
        std::string d = pDir ? pDir : dir;
        return RoYalRuleRequest2(link, reply.data(), "RE", "1234567890", "quorin-POS", "1234567890",
                                 d.c_str(), lastFile.data(), o);
    }
    // Directory iteration has no fixed order, so names are sorted before comparison.
    // Subdirectories are listed too, which the check on root relies on.
    std::vector<std::string> filesIn(const std::string& d) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A missing file reads as an empty string, so comparing with non-empty content also proves the
    // file exists.
    static std::string readFile(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    std::string root, dir;
    VanLink link;
    std::string reply, lastFile;
};

// The host's own code is 0000, yet the caller finds 9999 and the message in the reply. A blank
// mark thus counts as success with the reply rewritten in place.
TEST_F(RuleDownload, NothingToDownloadIsMarkedAndWritesNothing) {
    ScriptedHost host;
    PartSpec p;
    p.mark = ' ';
    host.answers.push_back({allPartsReply(p)});
    EXPECT_EQ(0, download(host));
    EXPECT_EQ(1u, host.requests.size());
    EXPECT_EQ("9999", reply.substr(61, 4));
    EXPECT_EQ(kNoFileMessage, reply.substr(1539, 40));
    EXPECT_TRUE(filesIn(dir).empty());
}

TEST_F(RuleDownload, ThreePartsGiveThreeFilesAndNameTheSecond) {
    ScriptedHost host;
    const char* names[3] = {"CAMP_A.vtf", "CAMP_B.vtf", "CAMP_C.vtf"};
    for (int i = 0; i < 3; ++i) {
        PartSpec p;
        p.part = "0" + std::to_string(i + 1);
        p.count = "03";
        p.name = names[i];
        p.base64 = base64Of(gzipOf(ruleContent(i)));
        host.answers.push_back({allPartsReply(p)});
    }
    // The program passes the directory with a backslash.
    std::string winDir = root + "/rules\\";
    EXPECT_EQ(0, download(host, 500, winDir.c_str()));
    ASSERT_EQ(3u, host.requests.size());
    EXPECT_EQ((std::vector<std::string>{"CAMP_A.vtf", "CAMP_B.vtf", "CAMP_C.vtf"}), filesIn(dir));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ruleContent(i), readFile(dir + names[i]));
    // Each request names the part before it; the first names nothing.
    EXPECT_EQ(std::string(30, ' '), host.requests[0].substr(75, 30));
    EXPECT_EQ(famtest::record(30 + 1, {{0, "CAMP_A.vtf"}}).substr(0, 30),
              host.requests[1].substr(75, 30));
    EXPECT_EQ("CAMP_B.vtf", host.requests[2].substr(75, 10));
    // 75 bytes, the 30-byte name field and one closing byte.
    EXPECT_EQ(106u, host.requests[0].size());
    // The buffer ends up with the name sent in the third request, which is that of the second
    // part, blank-padded to 30 and followed by a NUL. CAMP_C is stored on disk but not reported
    // here.
    EXPECT_EQ(std::string("CAMP_B.vtf") + std::string(20, ' '), std::string(lastFile.data(), 30));
    EXPECT_EQ('\0', lastFile[30]);
    for (int i = 1; i < 3; ++i) {
        auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(host.times[i] -
                                                                         host.times[i - 1]);
        // The 20 ms below the requested 500 allow for timer jitter; the upper bound leaves room
        // for a slow machine.
        EXPECT_GE(gap.count(), 480);
        EXPECT_LT(gap.count(), 1500);
    }
}

// Separates two failures. Without a connection the result is -1 and the reply is left blank. With
// a connection but no answer, the -2 is passed through and the reply gets the 9999 code and
// message.
TEST_F(RuleDownload, FailedConnectionAndFailedExchange) {
    ScriptedHost down;
    down.answers.push_back({"", -1, false});
    EXPECT_EQ(-1, download(down));
    EXPECT_EQ(std::string(1582, ' '), reply.substr(0, 1582));  // blank, not marked

    ScriptedHost silent;
    silent.answers.push_back({"", -2, true});
    EXPECT_EQ(-2, download(silent));
    EXPECT_EQ(1u, silent.requests.size());
    EXPECT_EQ("9999", reply.substr(61, 4));
    EXPECT_EQ(kNoFileMessage, reply.substr(1539, 40));
}

// The payload is valid, so the name is what gets refused. A count of 02 invites a second request,
// which proves that the refusal ends the loop. Listing root as well catches "../x.vtf", which
// would land beside the rules directory.
TEST_F(RuleDownload, UnsafeNamesWriteNothingAnywhere) {
    for (const char* name : {"../x.vtf", "a/b.vtf", "c:d.vtf", ".", "..", "a\\b.vtf"}) {
        SCOPED_TRACE(name);
        ScriptedHost host;
        PartSpec p;
        p.name = name;
        p.part = "01";
        p.count = "02";
        p.base64 = base64Of(gzipOf(ruleContent(1)));
        host.answers.push_back({allPartsReply(p)});
        EXPECT_EQ(-1, download(host));
        EXPECT_EQ(1u, host.requests.size());  // the loop stops
        EXPECT_TRUE(filesIn(dir).empty());
        EXPECT_EQ((std::vector<std::string>{"rules"}), filesIn(root));
    }
}

TEST_F(RuleDownload, BadPayloadsStopTheLoopAndLeaveNoFile) {
    std::string gz = gzipOf(ruleContent(1, 800));
    std::string corrupt = gz;
    // Starts after the 10-byte gzip header and stops before the 8-byte trailer, so the damage
    // falls in the compressed data and the payload still looks like gzip.
    for (std::size_t i = 12; i < corrupt.size() - 8; i += 7) corrupt[i] ^= 0x5A;
    // The garbage text has no character of the base64 alphabet. Since the decoder skips foreign
    // characters, that case amounts to an empty payload, which must fail too.
    struct Case {
        const char* name;
        std::string base64;
    } cases[] = {
        {"corrupt gzip", base64Of(corrupt)},
        {"truncated gzip", base64Of(gz.substr(0, gz.size() / 2))},
        {"not gzip at all", base64Of(ruleContent(2))},
        {"garbage base64", "@@@@ !!!! ####"},
        {"inflates past a rule file", base64Of(gzipOf(std::string(6000, 'x')))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        PartSpec p;
        p.name = "BAD.vtf";
        p.count = "02";
        p.base64 = c.base64;
        host.answers.push_back({allPartsReply(p)});
        EXPECT_EQ(-1, download(host));
        EXPECT_EQ(1u, host.requests.size());
        EXPECT_TRUE(filesIn(dir).empty());
    }
    // The largest rule file still passes.
    ScriptedHost host;
    // The count stays at its default 01, so the loop ends normally after this part. The size limit
    // is inclusive: exactly kMaxRuleFileBytes is stored.
    PartSpec p;
    p.name = "BIG.vtf";
    p.base64 = base64Of(gzipOf(std::string(kMaxRuleFileBytes, 'x')));
    host.answers.push_back({allPartsReply(p)});
    EXPECT_EQ(0, download(host));
    EXPECT_EQ(kMaxRuleFileBytes, fs::file_size(dir + "BIG.vtf"));
}

// Blank marks keep payloads out of the matter, leaving the part numbers to decide. A repeated 01
// or a step from 02 back to 01 fails on the second reply, and the remaining scripted answer is not
// fetched.
TEST_F(RuleDownload, APartNumberThatDoesNotClimbOrNeverEndsStopsTheLoop) {
    ScriptedHost same;
    for (int i = 0; i < 3; ++i) {
        PartSpec p;
        p.mark = ' ';
        p.part = "01";
        p.count = "02";
        same.answers.push_back({allPartsReply(p)});
    }
    EXPECT_EQ(-1, download(same));
    EXPECT_EQ(2u, same.requests.size());

    ScriptedHost back;
    for (const char* part : {"02", "01"}) {
        PartSpec p;
        p.mark = ' ';
        p.part = part;
        p.count = "05";
        back.answers.push_back({allPartsReply(p)});
    }
    EXPECT_EQ(-1, download(back));
    EXPECT_EQ(2u, back.requests.size());

    // Parts climb properly from 01 to 99 while the count of 00 is never reached, so the climbing
    // rule cannot end this run. The loop has to give up by itself after 99 requests, and the
    // hundredth answer, numbered 00, is never asked for.
    ScriptedHost endless;
    for (int i = 1; i <= 100; ++i) {
        PartSpec p;
        p.mark = ' ';
        char num[3];
        std::snprintf(num, sizeof num, "%02d", i % 100);
        p.part = num;
        p.count = "00";
        endless.answers.push_back({allPartsReply(p)});
    }
    EXPECT_EQ(-1, download(endless));
    EXPECT_EQ(99u, endless.requests.size());
}

// The reply has a 'Y' mark and a good file, yet a code other than 0000 means nothing is stored.
// The call still returns 0, so callers must read the code at offset 61 to learn the host's
// verdict.
TEST_F(RuleDownload, OtherResultCodesWriteAndMarkNothing) {
    ScriptedHost host;
    PartSpec p;
    p.code = "8000";
    p.name = "X.vtf";
    p.base64 = base64Of(gzipOf(ruleContent(1)));
    host.answers.push_back({allPartsReply(p)});
    EXPECT_EQ(0, download(host));
    EXPECT_EQ("8000", reply.substr(61, 4));
    EXPECT_TRUE(filesIn(dir).empty());
}

// Lower-case "re" and a nine-digit number are each turned down before the exchange runs, as the
// empty request list shows.
TEST_F(RuleDownload, ChecksComeFirst) {
    ScriptedHost host;
    RuleDownloadOptions o;
    o.exchange = host.exchange();
    EXPECT_EQ(-1, RoYalRuleRequest2(link, reply.data(), "re", "1234567890", "", "1", dir.c_str(),
                                    lastFile.data(), o));
    EXPECT_EQ(-1, RoYalRuleRequest2(link, reply.data(), "RE", "123456789", "", "1", dir.c_str(),
                                    lastFile.data(), o));
    EXPECT_TRUE(host.requests.empty());
}

// The one-part request keeps its temporary file, and a stale longer one from
// an earlier run leaves no bytes behind.
TEST_F(RuleDownload, OnePartKeepsAWholeTemporaryFile) {
    { std::ofstream(dir + kRuleTempName) << std::string(5000, 'Z'); }
    std::string gz = gzipOf(ruleContent(7));
    ScriptedHost host;
    host.answers.push_back({onePartReply("ONE.vtf", base64Of(gz))});
    RuleDownloadOptions o;
    o.exchange = host.exchange();
    EXPECT_EQ(0, RoYalRuleRequest(link, reply.data(), "RE", "1234567890", "quorin-POS", "1234567",
                                  dir.c_str(), o));
    ASSERT_EQ(1u, host.requests.size());
    // Thirty bytes shorter than the 106-byte all-parts request, the width of its previous-name
    // field.
    EXPECT_EQ(76u, host.requests[0].size());
    EXPECT_EQ(ruleContent(7), readFile(dir + "ONE.vtf"));
    // The temporary file holds the decoded but still compressed bytes, while ONE.vtf holds the
    // inflated content.
    EXPECT_EQ(gz, readFile(dir + kRuleTempName));
}

// Decoding works on whole groups of four alphabet characters. The case with an embedded NUL passes
// its length of 8, since a plain literal would end at the NUL. In "TQ==TWFu" the padding ends
// decoding, so the valid group after it is ignored.
TEST(Base64, SkipsForeignCharactersAndStopsAtPadding) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"TWFu", "Man"},   {"TWE=", "Ma"},    {"TQ==", "M"}, {std::string("T W\r\nF\0u", 8), "Man"},
        {"TQ==TWFu", "M"}, {"TWFuTW", "Man"},  // an incomplete last group is dropped
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, Base64Decode(c.in)) << c.in;
}

}  // namespace
