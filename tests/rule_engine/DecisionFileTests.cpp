// A campaign file through VT_Load, then the request field and the decision
// that name its rules: the fields reach the receipt from the file's tags.
#include <cstring>

#include "rule_engine/Vantri.h"
#include "tests/rule_engine/EngineFixture.h"
#include "text/Cp949.h"

using namespace vttest;

namespace {

class DecisionFileTest : public EngineTest {};

// Follows one campaign from an encoded file through VT_Load into the request field and then the
// receipt. The load has to come first, because both later calls read the rules it leaves in the
// engine.
TEST_F(DecisionFileTest, LoadedCampaignDrivesRequestAndReceipt) {
    const std::string description =
        "HEAD.1=2010090120101231\nHEAD.2=1234567890\nHEAD.3=123456789\n"
        "HEAD.4=A123456789_20100901_20101231\nHEAD.7=01\nHEAD.9=강남점\nHEAD.10=0200\n"
        "BODY1.17=R000000001\nBODY1.20=QZ 체크카드\nBODY1.33=32\nBODY1.36=3천원 할인쿠폰\n"
        "BODY1.38=쿠폰이 발급되었습니다\nBODY1.40=00\n"
        "BODY1.65=01\nBODY1.66=GE|20101001|20101130\nBODY1.70=GE|10000|\nBODY1.71=LE|3000|\n";
    // The fixture's clock stands at 2010-10-15, inside the HEAD.1 period of 2010-09-01 to
    // 2010-12-31. The file name matters too: its first ten characters and the eight date digits
    // after the underscore come back in the request field.
    writeRuleFile("A123456789_2010092801.vtf", encode(description));
    char suc[11], fail[11], names[851];
    // Differs from the store name in HEAD.9 on purpose: the receipt is expected to show the file's
    // name, not this one.
    const std::string store = qtext::toCp949("역삼점");
    ASSERT_EQ(
        VT_Load(0, 10, kStoreNo, static_cast<int>(m_dir.size()), m_dir.c_str(), suc, fail,
                static_cast<int>(store.size()), store.c_str(), fakeTerminalPath().c_str(), names),
        0);

    char field[VT_ADD_MSG_ROOM];
    ASSERT_EQ(VT_ProcTran(10, "1111111111", nullptr, nullptr, field), 0);
    EXPECT_EQ(std::string(field),
              "V2.00"
              "60"
              "00"
              "1111111111"
              "001"
              "A123456789"
              "20100928" +
                  std::string(10, ' '));

    // Type 2 is followed by the ten-character rule id and ten digits that the receipt prints as
    // the coupon number.
    const std::string resp = "00" + std::string(13, ' ') + "001" + "2R0000000019876543210";
    char flag[2], record[3], length[5], text[VT_PRINT_MSG_ROOM];
    ASSERT_EQ(VT_ProcDecide(0, 10, 0, resp.c_str(), flag, record, length, text, 0), 0);
    const std::string receipt = qtext::fromCp949(text);
    // Each fragment is searched for on its own, so their order is not checked.
    for (const char* expected :
         {"\x1b!@-\x1b!\x02\n\x1b!\x02★ 쿠폰이 발급되었습니다 \x1b!\x02\n", "★ 3천원 할인쿠폰★ ",
          "\x1b!\x02"
          "강남점에서 \"3천원 할인쿠폰\"이 발행되었습니다.",
          "\x1b!\x02 * QZ 체크카드로 10,000원이상 결제시 ", "- 사용기간: 2010.10.01 ~ 2010.11.30",
          "- 사용처: 강남점", "- 쿠폰번호: 9876543210", "- 최대할인금액 3,000원"}) {
        EXPECT_NE(receipt.find(expected), std::string::npos) << expected << "\n" << receipt;
    }
}

}  // namespace
