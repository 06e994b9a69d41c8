/*
 * Checks how the tagged bytes of a rule file become one campaign record and its rule records. Text
 * descriptions go through encode to bytes, parse turns the bytes into a tree, and store hands the
 * tree to VT_Tlv2Rule, which fills m_campaign and adds rules to the table shared through engine().
 * The hand-written byte tests come first because the later tests build their input with the
 * encoder and could not notice an error that encoder and decoder have in common. Since accepted
 * rules add up in the shared table, tests that compare counts over several files clear it in
 * between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"
#include "rule_engine/RuleFileTlv.h"
#include "rule_engine/RuleWalk.h"
#include "rule_engine/Vantri.h"
#include "tests/rule_engine/EngineFixture.h"
#include "text/Cp949.h"

using namespace vantri;
using namespace vttest;

namespace {

// The size is passed on explicitly, so zero bytes inside the data count. A literal containing them
// must come in as a std::string with its length, because conversion from a plain literal stops at
// the first zero. The result is empty when the root cannot be decoded.
std::optional<TlvElement> parse(const std::string& bytes) {
    return ParseRuleFileTlv(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(TlvDecodeTest, HandWrittenBytes) {
    // Root 80 holding HEAD (255) with tag 2, written from the length and tag
    // rules by hand: BF 50 len, BF 81 7F len, 82 02 "12".
    const std::string file =
        "\xBF\x50\x08\xBF\x81\x7F\x04\x82\x02"
        "12";
    // Low five bits all set (1F) mean that the tag number follows in groups of seven bits: 81 7F
    // is 1 * 128 + 127 = 255. The root length 8 is made up of 4 header bytes for HEAD and the 4
    // bytes of its child.
    auto root = parse(file);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->tag, 80u);
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0].tag, 255u);
    EXPECT_TRUE(root->children[0].constructed);
    ASSERT_EQ(root->children[0].children.size(), 1u);
    EXPECT_EQ(root->children[0].children[0].value, "12");

    // Tag 300 is 1F 82 2C; long lengths 81..84 are read; 80 reads as 0.
    auto high =
        parse(std::string("\x9F\x82\x2C\x84\x00\x00\x00\x01"
                          "A",
                          9));
    // Here 82 2C is 2 * 128 + 44 = 300, and 84 announces four length bytes, which together give 1.
    ASSERT_TRUE(high);
    EXPECT_EQ(high->tag, 300u);
    EXPECT_EQ(high->value, "A");
    auto zero = parse(std::string("\xA1\x80", 2));
    // In BER the length byte 80 opens content that runs to an end marker. This decoder looks for
    // no marker and takes the element as empty.
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->children.empty());

    EXPECT_FALSE(parse(std::string("\xA1\x85\x00\x00\x00\x00\x01", 7)));  // 0x85: undecodable
    EXPECT_FALSE(parse("\xA1\x05\x81\x01"));                              // content past the end
    EXPECT_FALSE(parse("\x9F\x81\x82\x83\x84\x05\x00"));                  // tag number too long
    EXPECT_FALSE(parse(""));
}

TEST(TlvDecodeTest, ChildrenAreBoundedByTheirParent) {
    // The second child claims 3 bytes but only 2 remain inside the parent:
    // the child list ends there and the root still decodes.
    const std::string file =
        "\xA1\x07\x81\x01X\x82\x03YZ"
        "W";
    // The root's 7 bytes are 3 for the first child and 4 for the start of the second. The W behind
    // them is bait: a decoder that checked only against the end of the file would accept a second
    // child "YZW".
    auto root = parse(file);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0].value, "X");
}

// The pairs sit on both sides of each change of form: tag 30 still fits in the first byte and 31
// does not, length 127 takes one byte and 128 needs the prefix 81. 5999 is 0x176F, hence 82 17 6F.
// Passing true as the second argument of encodeLength forces the longer form even for 3.
TEST(TlvDecodeTest, EncoderAgreesWithTheHandWrittenForms) {
    EXPECT_EQ(vtfenc::encodeTag(255, true), "\xBF\x81\x7F");
    EXPECT_EQ(vtfenc::encodeTag(300, false), "\x9F\x82\x2C");
    EXPECT_EQ(vtfenc::encodeTag(16, true), "\xB0");
    EXPECT_EQ(vtfenc::encodeTag(30, false), "\x9E");
    EXPECT_EQ(vtfenc::encodeTag(31, false), "\x9F\x1F");
    EXPECT_EQ(vtfenc::encodeTag(2, false, vtfenc::TagClass::Universal), "\x02");
    EXPECT_EQ(vtfenc::encodeLength(127), "\x7F");
    EXPECT_EQ(vtfenc::encodeLength(128), "\x81\x80");
    EXPECT_EQ(vtfenc::encodeLength(5999), "\x82\x17\x6F");
    EXPECT_EQ(vtfenc::encodeLength(3, true), "\x81\x03");
}

TEST(TlvDecodeTest, ExampleFileMatchesItsLayout) {
    // HEAD and one BODY written from the layout of the file format; the
    // encoder must produce exactly these bytes.
    const std::string expected = std::string("\xBF\x50\x47", 3) +  // root 80
                                 "\xBF\x81\x7F\x1E"
                                 "\x81\x10"
                                 "2010090120101231"
                                 "\x82\x0A"
                                 "1234567890" +  // HEAD
                                 "\xB0\x23"
                                 "\x91\x0A"
                                 "R000000001" +  // BODY, rule id
                                 "\xBF\x20\x04"
                                 "\x9F\x21\x01"
                                 "1" +  // offer group, kind
                                 "\xBF\x30\x0D"
                                 "\xBF\x34\x0A"
                                 "\x8A\x02"
                                 "GE"
                                 "\x8B\x04"
                                 "1000";  // sale amount GE 1000
    // The description names only the tags; the encoder adds the enclosing groups, 32 around tag 33
    // and 48 around tag 52, and writes the operands as tags 10 and 11. The empty second operand
    // after "1000|" produces no element. The lengths add up as 34 bytes for HEAD plus 37 for BODY
    // = 71 = 0x47.
    const std::string built = encode(
        "HEAD.1=2010090120101231\nHEAD.2=1234567890\nBODY1.17=R000000001\nBODY1.33=1\nBODY1.52=GE|"
        "1000|\n");
    EXPECT_EQ(built, expected);
}

class RuleFileTest : public EngineTest {
protected:
    // Returns -1 for bytes without a decodable root, which keeps that case apart from the answers
    // of VT_Tlv2Rule: 0 for a stored file, 3 for an expired file or one of another store, 1 for
    // other refusals such as a start date still ahead or a full table.
    int store(const std::string& bytes, const char* name = "A123456789_2010090101.vtf") {
        auto root = parse(bytes);
        if (!root) return -1;
        return VT_Tlv2Rule(*root, name, m_campaign);
    }
    // Zeroes the records as well as the counts, because tests also look at records beyond the
    // count. The load settings, such as the store id, stay as they are, and so does m_campaign.
    // Clearing with memset requires that both tables remain plain data.
    void clearTables() {
        std::memset(&engine().rules, 0, sizeof engine().rules);
        std::memset(&engine().campaigns, 0, sizeof engine().campaigns);
    }
    T_VT_CAMPAIGN m_campaign{};
};

TEST_F(RuleFileTest, EachRecordKindIsStored) {
    const std::string desc =
        "HEAD.1=2010090120101231\nHEAD.2=1234567890\nHEAD.3=123456789\n"
        "HEAD.4=A123456789_20100901_20101231\nHEAD.5=ignored\nHEAD.6=01\nHEAD.7=02\nHEAD.8=03\n"
        "HEAD.9=가맹점명\nHEAD.10=0200\n"
        "BODY1.17=R000000001\nBODY1.18=01\nBODY1.19=Y\nBODY1.20=카드명\nBODY1.22=LAST\n"
        "BODY1.33=31\nBODY1.34=000010\nBODY1.35=제목\nBODY1.36=오퍼명\nBODY1.37=안내\nBODY1.38="
        "발급\n"
        "BODY1.39=Y\nBODY1.40=10\n"
        "BODY1.49=EQ|1|\nBODY1.50=BT|20|39\nBODY1.51=BT|7|3\nBODY1.52=BT|10000|99999999\n"
        "BODY1.53=BT|0900|1800\nBODY1.54=EQ|127|\nBODY1.55=GE|3|\nBODY1.56=GE|50000|\nBODY1.57=EQ|"
        "5|\n"
        "BODY1.58=LE|10|\nBODY1.59=LE|2|\nBODY1.60=BT|2|12\n"
        "BODY1.65=EQ|01|\nBODY1.66=BT|20101001|20101031\nBODY1.67=EQ|30|\nBODY1.68=BT|1000|2000\n"
        "BODY1.69=EQ|62|\nBODY1.70=GE|5000|\nBODY1.71=LE|3000|\n"
        "BODY2.17=R000000002\nBODY2.33=11\n";
    // A condition is written as operator and operands separated by bars. Single-operand conditions
    // fill one field, and BT fills a pair.
    ASSERT_EQ(store(encode(desc)), 0);
    const T_VT_CAMPAIGN& c = m_campaign;
    EXPECT_EQ(c.VALD_RSLT, 0);
    EXPECT_STREQ(c.FILE_NM, "A123456789_2010090101.vtf");
    EXPECT_STREQ(c.RULE_STRT_DATE, "20100901");
    EXPECT_STREQ(c.RULE_END_DATE, "20101231");
    EXPECT_STREQ(c.BUZ_NO, "1234567890");
    EXPECT_STREQ(c.MER_MGMT_NO, "123456789");
    EXPECT_STREQ(c.CAMP_ID, "A123456789_20100901_20101231");
    EXPECT_STREQ(c.CAMP_EXEC_CD, "01");
    EXPECT_STREQ(c.CAMP_KIND_CD, "02");
    EXPECT_STREQ(c.CAMP_TYPE_CD, "03");
    // Names are kept in the record as CP949 bytes, so the expected text is converted before it is
    // compared.
    EXPECT_EQ(std::string(c.OFR_USE_SRMY_NM), qtext::toCp949("가맹점명"));
    EXPECT_STREQ(c.API_VER, "0200");
    ASSERT_EQ(c.RULE_CNT, 2);
    EXPECT_EQ(engine().rules.count, 2);

    const T_VT_RULE& r = *c.RULE_PTR[0];
    // The campaign holds pointers into the shared table and no copies, so clearing or overwriting
    // the table changes the rules seen through RULE_PTR.
    EXPECT_EQ(&r, &engine().rules.rec[0]);
    EXPECT_STREQ(r.FILE_NM, "A123456789_2010090101.vtf");
    EXPECT_STREQ(r.CAMP_RULE_NO, "R000000001");
    EXPECT_STREQ(r.TGT_TYPE_CD, "01");
    EXPECT_STREQ(r.RFM_YN, "Y");
    EXPECT_STREQ(r.CARD_PRDT_INFO, "LAST");  // the last of 20-22 wins
    EXPECT_STREQ(r.OFR_KIND_CD, "31");
    EXPECT_STREQ(r.DC_INFO, "000010");
    EXPECT_EQ(std::string(r.OFR_NM), qtext::toCp949("오퍼명"));
    EXPECT_EQ(std::string(r.GUID_MSG), qtext::toCp949("안내"));
    EXPECT_EQ(std::string(r.ISSU_MSG), qtext::toCp949("발급"));
    EXPECT_STREQ(r.GP_CAMP_YN, "Y");
    EXPECT_STREQ(r.MSG_PRT_POS, "10");
    struct Field {
        const char* value;
        const char* expected;
    };
    // Operands are copied in the order given, without sorting: BT|7|3 gives BIRTH_DAY1 7 and
    // BIRTH_DAY2 3.
    const Field fields[] = {
        {r.SEX_CLSS, "1"},
        {r.AGE_MIN, "20"},
        {r.AGE_MAX, "39"},
        {r.BIRTH_DAY1, "7"},
        {r.BIRTH_DAY2, "3"},
        {r.SALE_MIN_AMT, "10000"},
        {r.SALE_MAX_AMT, "99999999"},
        {r.SALE_STRT_HM, "0900"},
        {r.SALE_END_HM, "1800"},
        {r.SALE_DWK, "127"},
        {r.TRNS_ACML_CNT, "3"},
        {r.TRNS_ACML_AMT, "50000"},
        {r.TRNS_CNT_MULT, "5"},
        {r.TOT_OFR_CNT, "10"},
        {r.DLY_OFR_CNT, "2"},
        {r.INST_MIN, "2"},
        {r.INST_MAX, "12"},
        {r.VALD_CD, "01"},
        {r.VALD_STRT_DATE, "20101001"},
        {r.VALD_END_DATE, "20101031"},
        {r.VALD_NDAY, "30"},
        {r.USE_STRT_HM, "1000"},
        {r.USE_END_HM, "2000"},
        {r.USE_DWK, "62"},
        {r.PURC_MIN_AMT, "5000"},
        {r.DC_MAX_AMT, "3000"},
    };
    for (const Field& f : fields) EXPECT_STREQ(f.value, f.expected);
    // Conditions are kept a second time in slots indexed by tag minus group tag: 52 - 48 is slot 4
    // of the offer conditions, 71 - 64 slot 7 of the use conditions. Slot 0 would belong to the
    // group tag itself and stays 0.
    EXPECT_EQ(r.OFR_COND[52 - 48].TAG, 52);
    EXPECT_STREQ(r.OFR_COND[52 - 48].OPER, "BT");
    EXPECT_EQ(r.USE_COND[71 - 64].TAG, 71);
    EXPECT_EQ(r.OFR_COND[0].TAG, 0);
    EXPECT_STREQ(c.RULE_PTR[1]->CAMP_RULE_NO, "R000000002");
    EXPECT_STREQ(c.RULE_PTR[1]->OFR_KIND_CD, "11");
}

TEST_F(RuleFileTest, ValuesAreCutToTheirFields) {
    ASSERT_EQ(store(encode("HEAD.1=201009012010123\nHEAD.10=020000\nBODY1.17=R0000000019999\n"
                           "BODY1.52=GEX|123456789012|1\n")),
              0);
    EXPECT_STREQ(m_campaign.RULE_STRT_DATE, "2010090");  // 15 characters: halves of 7
    EXPECT_STREQ(m_campaign.RULE_END_DATE, "1201012");
    EXPECT_STREQ(m_campaign.API_VER, "0200");
    const T_VT_RULE& r = *m_campaign.RULE_PTR[0];
    EXPECT_STREQ(r.CAMP_RULE_NO, "R000000001");
    // One operand is cut twice to different widths: 123456789012 keeps ten digits in the condition
    // slot and eight in the amount field. The operator keeps two characters, so GEX becomes GE.
    EXPECT_STREQ(r.OFR_COND[4].OPER, "GE");
    EXPECT_STREQ(r.OFR_COND[4].VALUE1, "1234567890");
    EXPECT_STREQ(r.SALE_MIN_AMT, "12345678");
}

TEST_F(RuleFileTest, ValidityAgainstTheDate) {
    struct Case {
        const char* today;
        int result;
    };
    // Both ends of the period count as valid. One day before the start gives 1 and one day after
    // the end gives 3, so a file that is early can be told from one that is over.
    const Case cases[] = {
        {"20101231", 0}, {"20100901", 0}, {"20110101", 3}, {"20100831", 1}, {"20101015", 0},
    };
    const std::string file = encode(baseDescription());
    for (const Case& c : cases) {
        // Without clearing, the rules of earlier rows would add up and the expected count of 1 or
        // 0 would not hold.
        clearTables();
        setToday(c.today);
        EXPECT_EQ(store(file), c.result) << c.today;
        EXPECT_EQ(m_campaign.VALD_RSLT, c.result) << c.today;
        EXPECT_EQ(engine().rules.count, c.result == 0 ? 1 : 0) << c.today;
    }
    setToday("20110101");
    EXPECT_EQ(store(file), 3);
    char msg[VT_LAST_ERROR_MSG_ROOM];
    // Each output of VT_GetLastError may be null when it is not wanted; the code also comes back
    // as the return value. The message carries the file name and the end date and closes with a
    // blank.
    EXPECT_EQ(VT_GetLastError(nullptr, msg, nullptr), -8065004);
    EXPECT_STREQ(
        msg, (qtext::toCp949("기간만료된 룰파일[A123456789_2010090101.vtf][date:20101231]") + " ")
                 .c_str());

    unsetenv("VT_FAKE_NOW");  // the clock fails: not usable yet
    EXPECT_EQ(store(file), 1);
}

TEST_F(RuleFileTest, ForeignStoreIsRefusedAndLeavesNoRecords) {
    // With a count of 3 the refused file would use rec[3] first. The checks below want the count
    // back at 3, the last earlier record unchanged and rec[3] empty.
    engine().rules.count = 3;  // records of earlier files stay untouched
    std::strcpy(engine().rules.rec[2].CAMP_RULE_NO, "EARLIER");
    EXPECT_EQ(store(encode(baseDescription("2010090120101231", "9999999999"))), 3);
    EXPECT_EQ(engine().rules.count, 3);
    EXPECT_STREQ(engine().rules.rec[2].CAMP_RULE_NO, "EARLIER");
    EXPECT_EQ(engine().rules.rec[3].CAMP_RULE_NO[0], '\0');
    int code = 0;
    VT_GetLastError(nullptr, nullptr, &code);
    EXPECT_EQ(code, -8065002);

    // By merchant number (id type 1).
    engine().load.idType = 1;
    // With this id type the merchant number of the file decides and the business number is not
    // compared, so 9999999999 no longer leads to a refusal.
    std::strcpy(engine().load.storeId, "123456789");
    EXPECT_EQ(store(encode(baseDescription("2010090120101231", "9999999999"))), 0);
    std::strcpy(engine().load.storeId, "987654321");
    EXPECT_EQ(store(encode(baseDescription())), 3);
}

// Malformed and unusual files from the encoder: what VT_Tlv2Rule answers
// (-1: the root cannot be decoded) and how many rules stay.
struct MalformedCase {
    const char* name;
    const char* extra;  // lines added to the base description
    int result;
    int rules;
};

// Joins the store and clearTables helpers with the case table. Each row runs in a new fixture
// object, so m_campaign starts zeroed.
class MalformedFile : public RuleFileTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedFile, GivesItsResult) {
    const MalformedCase& c = GetParam();
    const std::string file = encode(baseDescription() + c.extra);
    EXPECT_EQ(store(file), c.result) << c.name;
    EXPECT_EQ(engine().rules.count, c.rules) << c.name;
    // The count alone would not show a partly read rule left behind a refused file, so the free
    // records up to kMaxRules are checked as well.
    for (int i = engine().rules.count; i < kMaxRules; ++i)
        EXPECT_EQ(engine().rules.rec[i].CAMP_RULE_NO[0], '\0') << c.name << " record " << i;
}

// OPT lines change how the encoder writes the file and add no elements of the rule format, apart
// from bodies, which sets how many BODY groups there are. A root one byte too long cannot be
// decoded, while one a byte too short only loses the last BODY, whose end now lies outside its
// parent. Length byte 80 makes an empty root: accepted, but without rules. Fifty bodies are stored
// and 51 refuse the whole file. An empty condition group must not keep the later tags of its BODY
// from being read.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFile,
    ::testing::Values(MalformedCase{"valid", "", 0, 1},
                      MalformedCase{"long_form_lengths", "OPT.longlen=1\n", 0, 1},
                      MalformedCase{"root_length_too_long", "OPT.rootlen=+1\n", -1, 0},
                      MalformedCase{"root_length_short_drops_last_body",
                                    "BODY2.17=R000000002\nOPT.rootlen=-1\n", 0, 1},
                      MalformedCase{"truncated", "OPT.truncate=60\n", -1, 0},
                      MalformedCase{"root_length_0x85", "OPT.rootlenbyte=85\n", -1, 0},
                      MalformedCase{"root_length_0x80", "OPT.rootlenbyte=80\n", 0, 0},
                      MalformedCase{"depth_7", "OPT.depth=7\n", 0, 1},
                      MalformedCase{"depth_8_after_validity", "OPT.depth=8\n", 1, 0},
                      MalformedCase{"tag_300_skipped", "HEAD.300=X\nBODY1.300=Y\n", 0, 1},
                      MalformedCase{"universal_class", "OPT.class=universal\n", 0, 1},
                      MalformedCase{"private_class", "OPT.class=private\n", 0, 1},
                      MalformedCase{"trailing_bytes", "OPT.trailing=0000FFFF\n", 0, 1},
                      MalformedCase{"padded_5999", "OPT.padto=5999\n", 0, 1},
                      MalformedCase{"bodies_51", "OPT.bodies=51\n", 1, 0},
                      MalformedCase{"bodies_50", "OPT.bodies=50\n", 0, 50},
                      MalformedCase{
                          "empty_offer_condition_group",
                          "BODY2.17=R2\nBODY2.48=\nBODY2.65=02\nBODY2.66=BT|20101001|20101031\n", 0,
                          2}));

// Period and store are checked at the moment tag 3 is reached, with whatever has been read by
// then. Tags 1 and 2 must therefore come before it.
TEST_F(RuleFileTest, TagOrderAndMissingTag3) {
    // Without tag 3 the file is stored without the validity check, even for
    // another store and an expired period.
    setToday("20200101");
    EXPECT_EQ(store(encode("HEAD.1=2010090120101231\nHEAD.2=9999999999\nBODY1.17=R000000001\n")),
              0);
    // Tag 2 after tag 3: the check sees no business number yet.
    clearTables();
    setToday("20101015");
    EXPECT_EQ(store(encode(
                  "HEAD.1=2010090120101231\nHEAD.3=123456789\nHEAD.2=1234567890\nBODY1.17=R1\n")),
              3);
}

TEST_F(RuleFileTest, ElementsBeforeTheFirstBodyLandInRuleOne) {
    // The first BODY goes on with the record that HEAD already wrote to and does not clear it, so
    // number R000000009 from HEAD and kind 31 from BODY end up in the same rule.
    ASSERT_EQ(store(encode("HEAD.1=2010090120101231\nHEAD.2=1234567890\nHEAD.17=R000000009\n"
                           "HEAD.52=GE|500|\nBODY1.33=31\n")),
              0);
    ASSERT_EQ(m_campaign.RULE_CNT, 1);
    EXPECT_STREQ(m_campaign.RULE_PTR[0]->CAMP_RULE_NO, "R000000009");
    // A condition in HEAD sits one level higher: its slot is marked, but its
    // operands are not at the operand depth and are read by their own tags.
    EXPECT_EQ(m_campaign.RULE_PTR[0]->OFR_COND[52 - 48].TAG, 52);
    EXPECT_STREQ(m_campaign.RULE_PTR[0]->SALE_MIN_AMT, "");
    EXPECT_STREQ(m_campaign.RULE_PTR[0]->OFR_KIND_CD, "31");

    // Without any BODY nothing may linger in the free record.
    clearTables();
    // Only a BODY counts as a rule. The number from HEAD was written to a record nobody counts,
    // and it has to be gone even though the file is accepted.
    ASSERT_EQ(store(encode("HEAD.1=2010090120101231\nHEAD.17=R000000009\n")), 0);
    EXPECT_EQ(m_campaign.RULE_CNT, 0);
    EXPECT_EQ(engine().rules.rec[0].CAMP_RULE_NO[0], '\0');
}

TEST_F(RuleFileTest, ValidityKindNeedsItsCompanion) {
    struct Case {
        const char* name;
        const char* bodies;
        int result;
        int code;
    };
    // Kind 01 needs tag 66 and kind 02 needs tag 67; 03 needs neither. A companion seen in an
    // earlier rule also serves later ones: tag 67 in BODY1 satisfies kind 02 in BODY2, but not the
    // other way round. One failing rule refuses the whole file, including the rules before it.
    const Case cases[] = {
        {"01_with_66", "BODY1.65=01\nBODY1.66=BT|20101001|20101031\n", 0, 0},
        {"02_with_67", "BODY1.65=02\nBODY1.67=30\n", 0, 0},
        {"01_alone", "BODY1.65=01\n", 1, -7101},
        {"02_alone", "BODY1.65=02\n", 1, -7102},
        {"03_alone", "BODY1.65=03\n", 0, 0},
        {"second_rule_after_one_with_67", "BODY1.67=30\nBODY2.17=R2\nBODY2.65=02\n", 0, 0},
        {"third_rule_only", "BODY2.17=R2\nBODY3.17=R3\nBODY3.65=01\n", 1, -7101},
        {"later_rule_does_not_help", "BODY1.65=02\nBODY2.17=R2\nBODY2.67=30\n", 1, -7102},
    };
    for (const Case& c : cases) {
        clearTables();
        VT_GetVersion(nullptr, nullptr);  // resets the last error
        const std::string desc =
            "HEAD.1=2010090120101231\nHEAD.2=1234567890\nHEAD.3=123456789\n"
            "BODY1.17=R1\n" +
            std::string(c.bodies);
        EXPECT_EQ(store(encode(desc)), c.result) << c.name;
        int code = 0;
        VT_GetLastError(nullptr, nullptr, &code);
        EXPECT_EQ(code, c.code) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(engine().rules.count, 0) << c.name;
            // Three records are enough, since the largest row has three bodies.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(engine().rules.rec[i].CAMP_RULE_NO[0], '\0') << c.name;
        }
    }
}

TEST_F(RuleFileTest, FullRuleTableKeepsTheFile) {
    engine().rules.count = kMaxRules;
    EXPECT_EQ(store(encode(baseDescription())), 1);
    EXPECT_EQ(engine().rules.count, kMaxRules);
    // One free record takes the first BODY, the second finds no room, and the count must return to
    // kMaxRules - 1: a file is stored completely or not at all.
    engine().rules.count = kMaxRules - 1;
    EXPECT_EQ(store(encode(baseDescription() + "BODY2.17=R2\n")),
              1);  // the second BODY finds it full
    EXPECT_EQ(engine().rules.count, kMaxRules - 1);
}

TEST_F(RuleFileTest, CardStoreIdFromTheFirstCampaign) {
    char out[12];
    std::memset(out, 'x', sizeof out);
    // Neither a campaign nor a merchant number is set at this point, so there is no source for the
    // id. Later the number from the load settings is used, and the first campaign's number
    // replaces it as soon as there is one.
    EXPECT_EQ(VT_GetRuleFile_MER_MGMT_NO_Ic(out), -8044001);
    engine().load.idType = 1;
    std::strcpy(engine().load.storeId, "555555555");
    EXPECT_EQ(VT_GetRuleFile_MER_MGMT_NO_Ic(out), 0);
    EXPECT_STREQ(out, "0555555555");
    engine().campaigns.count = 1;
    std::strcpy(engine().campaigns.rec[0].MER_MGMT_NO, "123456789");
    EXPECT_EQ(VT_GetRuleFile_MER_MGMT_NO_Ic(out), 0);
    EXPECT_STREQ(out, "0123456789");
    // Nine digits are padded with a zero to ten, so text and terminator use out[0] to out[10];
    // out[11] must be untouched.
    EXPECT_EQ(out[11], 'x');
}

}  // namespace
