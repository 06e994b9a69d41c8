/*
 * Checks an encoder of tag-length-value rule files by comparing its output with hand-written
 * bytes, with two separate decoders and with the vtfenc program. The tests send description text
 * through build() to get file bytes, then compare them or parse them back. walkTasn1 and walkOurs
 * flatten a tree, parent before children, into "tag/length" strings, so two decoders can be
 * compared as plain lists. unbase64 and gunzip undo the packing without calling the encoder, so an
 * error there cannot cancel itself out.
 */
#include <gtest/gtest.h>
#include <libtasn1.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rule_engine/RuleFileTlv.h"
#include "text/Cp949.h"
#include "tools/rulefile/VtfEncoder.h"

namespace {

// A description that does not parse fails the test here but does not stop it: the caller goes on
// with an empty string. ASSERT is no choice in a function that returns a value.
std::string build(const std::string& description) {
    std::string error;
    auto parsed = vtfenc::parseDescription(description, error);
    EXPECT_TRUE(parsed.has_value()) << error;
    return parsed ? vtfenc::build(*parsed) : std::string();
}

// Each length covers all that follows it inside its element. In head_only the value is 82 02 and
// two digits, 4 bytes; HEAD adds its three tag bytes and one length byte, so the root length is
// 08. Tags above 30 continue in base-128 digits: 300 is 2*128+44, written 82 2C. Expected bytes
// that contain a zero pass their length to std::string, which would otherwise stop at the zero.
TEST(RuleFileEncoderTest, GoldenBytesFromTheLayout) {
    struct Case {
        const char* name;
        std::string description;
        std::string bytes;
    };
    // Descriptions are UTF-8 and files CP949, so the expected value is converted here and its
    // length byte is 04, not the 6 bytes of the UTF-8 text.
    const std::string name = qtext::toCp949("가맹");  // 4 bytes
    const std::vector<Case> cases = {
        {"head_only", "HEAD.2=12\n",
         std::string("\xBF\x50\x08\xBF\x81\x7F\x04\x82\x02"
                     "12")},
        {"korean_value", "HEAD.9=가맹\n",
         std::string("\xBF\x50\x0A\xBF\x81\x7F\x06\x89\x04") + name},
        {"tag_300_and_root_30", "OPT.root=30\nHEAD.300=A\n",
         std::string("\xBE\x09\xBF\x81\x7F\x05\x9F\x82\x2C\x01"
                     "A")},
        {"long_lengths", "OPT.longlen=1\nHEAD.2=1\n",
         std::string("\xBF\x50\x81\x09\xBF\x81\x7F\x81\x04\x82\x81\x01"
                     "1")},
        {"universal_class", "OPT.class=universal\nHEAD.2=1\n",
         std::string("\x3F\x50\x07\x3F\x81\x7F\x03\x02\x01"
                     "1")},
        {"root_length_byte", "OPT.rootlenbyte=85\nHEAD.2=1\n",
         std::string("\xBF\x50\x85\xBF\x81\x7F\x03\x82\x01"
                     "1")},
        {"root_length_plus_2", "OPT.rootlen=+2\nHEAD.2=1\n",
         std::string("\xBF\x50\x09\xBF\x81\x7F\x03\x82\x01"
                     "1")},
        {"trailing", "OPT.trailing=00FF\nHEAD.2=1\n",
         std::string("\xBF\x50\x07\xBF\x81\x7F\x03\x82\x01"
                     "1"
                     "\x00\xFF",
                     12)},
        {"empty_groups_and_condition", "BODY1.48=\nBODY1.65=|02|\n",
         std::string(
             "\xBF\x50\x13\xBF\x81\x7F\x00\xB0\x0D\xBF\x30\x00\xBF\x40\x07\xBF\x41\x04\x8B\x02"
             "02",
             22)},
        {"depth_4_chain", "BODY1.17=R\nOPT.depth=4\n",
         std::string("\xBF\x50\x0E\xBF\x81\x7F\x00\xB0\x08\x91\x01"
                     "R"
                     "\xB7\x03\x97\x01"
                     "X",
                     17)},
        {"long_content", "HEAD.37=" + std::string(130, 'm') + "\n",
         std::string("\xBF\x50\x81\x8B\xBF\x81\x7F\x81\x86\x9F\x25\x81\x82", 13) +
             std::string(130, 'm')},
    };
    for (const Case& c : cases) EXPECT_EQ(build(c.description), c.bytes) << c.name;
}

TEST(RuleFileEncoderTest, SizesAndCounts) {
    const std::string base = "HEAD.1=2010090120101231\nHEAD.2=1234567890\nBODY1.17=R000000001\n";
    // Padding has to hit the size exactly although the length fields grow with it: a content of
    // 127 bytes needs one length byte, one of 128 needs two.
    EXPECT_EQ(build(base + "OPT.padto=5999\n").size(), 5999u);
    EXPECT_EQ(build(base + "OPT.padto=6000\n").size(), 6000u);
    EXPECT_EQ(build(base + "OPT.padto=300\nOPT.padmode=trailing\n").size(), 300u);
    EXPECT_EQ(build(base + "OPT.truncate=10\n").size(), 10u);
    // The bytes come from one build() and the size from another, which fits because the same
    // description gives the same file. Both temporaries live until the end of this statement.
    auto root = vantri::ParseRuleFileTlv(
        reinterpret_cast<const unsigned char*>(build(base + "OPT.bodies=51\n").data()),
        build(base + "OPT.bodies=51\n").size());
    ASSERT_TRUE(root);
    // OPT.bodies sets the total: the BODY1 already in base is one of the 51.
    EXPECT_EQ(root->children.size(), 52u);  // HEAD and 51 bodies
    const std::string padded = build(base + "OPT.padto=5999\n");
    auto p = vantri::ParseRuleFileTlv(reinterpret_cast<const unsigned char*>(padded.data()),
                                      padded.size());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->children[0].children.back().tag, 5u);  // the pad is an ignored tag 5 in HEAD
}

TEST(RuleFileEncoderTest, DescriptionErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"HEAD.1=1\nnonsense\n", "line 2: expected KEY=VALUE"},
        {"HEAD.x=1\n", "line 1: bad tag number x"},
        {"BODY0.17=1\n", "line 1: BODY needs a number from 1"},
        {"OPT.color=red\n", "line 1: unknown option color"},
        {"FOO.1=2\n", "line 1: unknown scope FOO"},
        {"HEAD.9=hex:ABC\n", "line 1: bad hex value"},
        {"# comment\n\nHEAD.9=\xE2\x82\xAC\xF0\x9F\x98\x80\n", "line 3: value has no CP949 form"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left by the case before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(vtfenc::parseDescription(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// libtasn1 reads tags and lengths independently of our decoder; both must
// see the same tree.
void walkTasn1(const unsigned char* p, int len, std::vector<std::string>& out) {
    // pos stands at the start of an element on each pass; the three sizes added at the end of the
    // loop carry it to the next sibling.
    int pos = 0;
    while (pos < len) {
        unsigned char cls = 0;
        int tagLen = 0;
        unsigned long tag = 0;
        // ASSERT leaves only the current call. An outer walk goes on, with the failure already
        // recorded.
        ASSERT_EQ(asn1_get_tag_der(p + pos, len - pos, &cls, &tagLen, &tag), ASN1_SUCCESS);
        int lenLen = 0;
        const long content = asn1_get_length_der(p + pos + tagLen, len - pos - tagLen, &lenLen);
        // libtasn1 answers a negative number for an indefinite or unreadable length; going on
        // would move pos backwards.
        ASSERT_GE(content, 0);
        out.push_back(std::to_string(tag) + "/" + std::to_string(content));
        // Only structured elements hold further elements. The content of the others is plain data
        // and would be misread as tags.
        if (cls & ASN1_CLASS_STRUCTURED)
            walkTasn1(p + pos + tagLen + lenLen, static_cast<int>(content), out);
        pos += tagLen + lenLen + static_cast<int>(content);
    }
}

void walkOurs(const vantri::TlvElement& e, std::vector<std::string>& out) {
    out.push_back(std::to_string(e.tag) + "/" + std::to_string(e.length));
    for (const auto& c : e.children) walkOurs(c, out);
}

TEST(RuleFileEncoderTest, IndependentDecoderSeesTheSameTree) {
    std::ifstream in(std::string(QUORIN_SOURCE_DIR) + "/tools/rulefile/demo/demo-campaign.txt");
    const std::string demo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The additions begin a line of their own only while the demo file ends with a newline.
    for (const std::string& desc :
         {demo, demo + "OPT.longlen=1\n", demo + "HEAD.300=X\nBODY2.4000=Y\n",
          demo + "OPT.bodies=20\n"}) {
        const std::string file = build(desc);
        std::vector<std::string> theirs;
        walkTasn1(reinterpret_cast<const unsigned char*>(file.data()),
                  static_cast<int>(file.size()), theirs);
        auto root = vantri::ParseRuleFileTlv(reinterpret_cast<const unsigned char*>(file.data()),
                                             file.size());
        ASSERT_TRUE(root);
        std::vector<std::string> ours;
        walkOurs(*root, ours);
        EXPECT_EQ(ours, theirs);
        // Two nearly empty lists would be equal as well; this shows that there was a real tree to
        // compare.
        EXPECT_GT(ours.size(), 20u);
    }
}

// Collects six bits per character and emits a byte once eight are there. "TWE=" gives 18 bits:
// "M", "a" and two left over, which are dropped. Characters outside the alphabet, such as "=" and
// line ends, are skipped.
std::string unbase64(const std::string& text) {
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const std::size_t v = kAlphabet.find(c);
        if (v == std::string::npos) continue;
        value = (value << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

std::string gunzip(const std::string& data) {
    z_stream zs{};
    // 31 is 15 for the largest window plus 16, which makes zlib accept a gzip wrapper only.
    EXPECT_EQ(inflateInit2(&zs, 31), Z_OK);
    // The data is inflated in a single call, so a text over 100000 bytes would not reach
    // Z_STREAM_END and would fail the test.
    std::string out(100000, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

TEST(RuleFileEncoderTest, GzipAndBase64RoundTrip) {
    EXPECT_EQ(vtfenc::base64("Man"), "TWFu");
    EXPECT_EQ(vtfenc::base64("Ma"), "TWE=");
    EXPECT_EQ(vtfenc::base64("M"), "TQ==");
    EXPECT_EQ(vtfenc::base64(""), "");
    const std::string file = build("HEAD.1=2010090120101231\nHEAD.9=가맹점\nBODY1.17=R000000001\n");
    const std::string gz = vtfenc::gzipBytes(file);
    // A gzip header takes at least 10 bytes and the trailer 8. Stopping here also keeps the two
    // index reads below in range.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1F);  // gzip magic
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8B);
    EXPECT_EQ(gunzip(unbase64(vtfenc::base64(gz))), file);
}

TEST(RuleFileEncoderTest, CommandLine) {
    char tmpl[] = "/tmp/vtfenc.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string bin = std::string(QUORIN_BIN_DIR) + "/vtfenc";
    const std::string demo =
        std::string(QUORIN_SOURCE_DIR) + "/tools/rulefile/demo/demo-campaign.txt";
    ASSERT_EQ(std::system((bin + " -o " + dir + "/d.vtf " + demo).c_str()), 0);
    ASSERT_EQ(std::system((bin + " --gzip --base64 -o " + dir + "/d.b64 " + demo).c_str()), 0);
    ASSERT_EQ(std::system((bin + " --dump " + dir + "/d.vtf > " + dir + "/d.txt").c_str()), 0);
    auto read = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    std::ifstream in(demo);
    const std::string desc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read(dir + "/d.vtf"), build(desc));
    EXPECT_EQ(gunzip(unbase64(read(dir + "/d.b64"))), build(desc));
    EXPECT_NE(read(dir + "/d.txt").find("[17] len=10 \"R000000001\""), std::string::npos);
    // The temporary stream is closed at the end of this statement, so the line is on disk before
    // the program reads it.
    std::ofstream(dir + "/bad.txt") << "HEAD.1\n";
    EXPECT_NE(
        std::system((bin + " -o " + dir + "/bad.vtf " + dir + "/bad.txt 2>/dev/null").c_str()), 0);
    // A refused description must not leave an output file that could be taken for a good one.
    EXPECT_FALSE(std::ifstream(dir + "/bad.vtf").good());
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
