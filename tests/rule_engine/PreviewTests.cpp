// Preview receipts: rule data given tag by tag, read back from the dump.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/rule_engine/DecisionFixture.h"

using namespace vttest;

namespace {

// Drives preview receipts through the public calls: tagged values go in with
// VT_SetPreviewRuleData, VT_SetConfigData arms a dump named pv, and VT_GetPreviewReceipt writes
// the files that the tests read back from disk. The dump directory lives in the shared engine
// state, so each test first points it at its own temporary directory. Tags must be set before the
// request, and the dump must be armed before each request that should write one.
class PreviewTest : public DecisionTest {
protected:
    void SetUp() override {
        DecisionTest::SetUp();
        char tmpl[] = "/tmp/vtpreview.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The trailing slash is needed because file names are appended to the directory without a
        // separator.
        m_dir = std::string(tmpl) + "/";
        std::snprintf(vantri::engine().load.ruleDir, sizeof vantri::engine().load.ruleDir, "%s",
                      m_dir.c_str());
        set(0, "x");
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        DecisionTest::TearDown();
    }
    void set(int tag, const std::string& cp949) {
        char err[64] = {};
        VT_SetPreviewRuleData(err, cp949.c_str(), static_cast<int>(cp949.size()), tag);
        EXPECT_STREQ(err, "");
    }
    void arm() { VT_SetConfigData(nullptr, "pv", 2, 1); }
    // Gives an empty string for a missing file as well as for an empty one, so a test that must
    // tell them apart has to ask the file system.
    std::string dumpText() const {
        std::ifstream f(m_dir + "pv.Txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    std::string m_dir;
};

TEST_F(PreviewTest, CouponIssuePreview) {
    set(33, "12");
    set(36, cp("커피 무료"));
    arm();
    EXPECT_EQ(VT_GetPreviewReceipt(nullptr, "2", 0, 0, 0, "123", 0), 0);
    const std::string text = dumpText();
    EXPECT_NE(text.find(cp("★ 커피 무료★ ")), std::string::npos);
    EXPECT_NE(text.find(cp("에서 \"커피 무료 쿠폰\"이 발행되었습니다.")), std::string::npos);
    // The number 123 is padded on the left to ten characters: one blank after the colon, then
    // seven of padding.
    EXPECT_NE(text.find(cp("- 쿠폰번호:        123")), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(m_dir + "pv.html"));
}

TEST_F(PreviewTest, OversizedValueIsRefused) {
    set(36, cp("커피"));
    char err[64] = {};
    const std::string big(300, 'x');
    EXPECT_EQ(VT_SetPreviewRuleData(err, big.c_str(), 300, 36), 0);
    // The error names the tag in decimal and then in hex: 36 is 24, and 35 below is 23.
    EXPECT_STREQ(err, "[Tag:36 24][size:300]");
    std::memset(err, 0, sizeof err);
    EXPECT_EQ(VT_SetPreviewRuleData(err, "abc", 4, 35), 0);  // size differs from the length
    EXPECT_STREQ(err, "[Tag:35 23][size:4]");
    set(33, "12");
    arm();
    VT_GetPreviewReceipt(nullptr, "1", 0, 0, 0, nullptr, 0);
    // The refused 300-byte value left tag 36 as it was, so the earlier offer name still prints.
    EXPECT_NE(dumpText().find(cp("★ QZ카드 커피 ★")), std::string::npos);
}

TEST_F(PreviewTest, KindsSelectTheBuilders) {
    set(33, "5");
    set(37, cp("안내|둘째"));
    set(38, cp("발급|셋째"));
    arm();
    VT_GetPreviewReceipt(nullptr, "9", 0, 0, 0, nullptr, 0);
    EXPECT_NE(dumpText().find(cp("[안내]")),
              std::string::npos);  // guidance, not the benefit builder
    EXPECT_EQ(dumpText().find(cp("발급")), std::string::npos);

    arm();
    VT_GetPreviewReceipt(nullptr, "12345", 0, 0, 0, nullptr, 0);
    // A five-character kind leaves the dump without text.
    EXPECT_EQ(dumpText(), "");

    std::filesystem::remove(m_dir + "pv.Txt");
    VT_GetPreviewReceipt(nullptr, "1", 0, 0, 0, nullptr, 0);  // not armed
    // Arming lasts for one request: the last arm() was used up by the request that gave an empty
    // dump.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "pv.Txt"));
}

TEST_F(PreviewTest, NumberTags) {
    set(33, "12");
    set(36, cp("커피"));
    set(35, cp("행사"));
    set(50, "020030");  // characters 1-3 and 3-5
    set(51, "003005");
    set(52, "0001000000000000");
    set(54, "062");
    set(53, "11001400");
    arm();
    VT_GetPreviewReceipt(nullptr, "8", 0, 0, 0, nullptr, 0);
    const std::string text = qtext::fromCp949(dumpText());
    // The age tag is cut with an overlap: in "020030" characters 1-3 give 20 and characters 3-5
    // give 3.
    EXPECT_NE(text.find("20 ~ 3세 고객님"), std::string::npos) << text;
    // The birthday tag has no overlap: "003005" splits into 003 and 005.
    EXPECT_NE(text.find("생일전 3일~후 5일 이내 결제시"), std::string::npos);
    // The first eight digits, 00010000, are the lower amount; the zero upper half adds no limit to
    // the phrase.
    EXPECT_NE(text.find("QZ 카드로 10,000원이상 결제시"), std::string::npos);
    EXPECT_NE(text.find("월화수목금요일, 11:00 부터 14:00 이전까지 결제시"), std::string::npos);
}

}  // namespace
