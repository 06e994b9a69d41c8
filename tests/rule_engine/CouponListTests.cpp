// VT_GetCouponList over host answers of the three kinds.
#include "tests/rule_engine/DecisionFixture.h"

using namespace vttest;

namespace {

// Feeds made-up host answers to VT_GetCouponList and checks the text, length and count it returns.
// The tests build an answer from fixed-width pieces and pass it through list(), which marks the
// output buffers first so that guards() can detect a write past their end. Type 2 reads coupon
// slots, type 4 the answer to a coupon use and type 5 the records of earlier transactions. Some
// tests also set or check engine state, such as the flags, because a call can depend on it or
// change it.
class CouponListTest : public DecisionTest {
protected:
    // A negative len stands for the real size of the answer. Passing another value lets a test
    // claim more or fewer bytes than the string has.
    int list(int type, const std::string& answer, int len = -1) {
        std::memset(m_len, 'g', sizeof m_len);
        std::memset(m_msg, 'g', sizeof m_msg);
        std::memset(m_cnt, 'g', sizeof m_cnt);
        if (len < 0) len = static_cast<int>(answer.size());
        return VT_GetCouponList(type, 0, len, answer.c_str(), m_len, m_msg, m_cnt);
    }
    // The search for the terminator stops at the documented room, so a missing zero byte gives an
    // overlong text instead of a read past the buffer.
    std::string msg() const { return std::string(m_msg, strnlen(m_msg, VT_DISPLAY_MSG_ROOM)); }
    bool guards() const {
        return m_msg[VT_DISPLAY_MSG_ROOM] == 'g' && m_cnt[2] == 'g' && m_len[4] == 'g';
    }
    // Three digits and a zero byte are enough, since the longest text has 227 bytes; the count
    // needs one digit. The two extra bytes in each buffer are for guards().
    char m_len[4 + 2];
    char m_msg[VT_DISPLAY_MSG_ROOM + 2];
    char m_cnt[2 + 2];
};

// A 46-byte coupon slot.
std::string slot(const char* number, const char* type, const std::string& name, const char* day,
                 const char* limit) {
    // The name is padded to 20 bytes as CP949, where a Korean character takes two. It must not be
    // longer than 20, or the unsigned subtraction wraps around. The slot is 10 + 2 + 20 + 6 + 8 =
    // 46 bytes.
    std::string n = name + std::string(20 - name.size(), ' ');
    return std::string(number) + type + n + day + limit;
}
const std::string kEmptySlot(46, 'F');

TEST_F(CouponListTest, NothingFound) {
    vantri::engine().flags = vantri::LOAD_ED;
    // 5090 reports that nothing was found. That is a success with an empty text, and the bytes
    // after the code are ignored.
    EXPECT_EQ(list(2, "5090" + std::string(100, 'x')), 0);
    EXPECT_EQ(vantri::engine().flags, static_cast<std::uint32_t>(vantri::LOAD_ED));  // no list made
    EXPECT_STREQ(m_len, "0");
    EXPECT_STREQ(m_msg, "");
    EXPECT_STREQ(m_cnt, "0");
    EXPECT_EQ(list(5, "5190"), 0);
    EXPECT_STREQ(m_cnt, "0");
}

TEST_F(CouponListTest, CouponSlots) {
    const std::string s1 = slot("1234567890", "32", cp("3,000원 할인권"), "101231", "00005000");
    const std::string s3 = slot("ABCDEFGHIJ", "31", cp("10% 할인권"), "110115", "00000000");
    vantri::engine().flags = vantri::LOAD_ED;
    ASSERT_EQ(list(2, "5000" + s1 + kEmptySlot + s3 + kEmptySlot), 0);
    EXPECT_EQ(vantri::engine().flags, vantri::LOAD_ED + vantri::GET_COUPON_LIST_ED);
    const std::string line1 =
        "1234567890 32 " + cp("3,000원 할인권      ") + " " + "20101231" + cp("까지") + " 00005000";
    const std::string line3 =
        "ABCDEFGHIJ 31 " + cp("10% 할인권          ") + " " + "20110115" + cp("까지") + " 00000000";
    // 10 + 2 + 20 + 8 for the date + 4 for the Korean suffix + 8 for the limit, and four spaces,
    // make 56. Two lines and a line feed give the 113 below; four lines and three line feeds give
    // 227.
    EXPECT_EQ(line1.size(), 56u);
    EXPECT_EQ(msg(), line1 + "\n" + line3);
    EXPECT_STREQ(m_cnt, "2");
    EXPECT_STREQ(m_len, "113");
    EXPECT_TRUE(guards());

    // An empty first slot does not stop the list.
    ASSERT_EQ(list(2, "5000" + kEmptySlot + kEmptySlot + s3 + s1), 0);
    EXPECT_EQ(msg(), line3 + "\n" + line1);

    // Four full slots: the longest text there is.
    ASSERT_EQ(list(2, "5000" + s1 + s1 + s1 + s1), 0);
    EXPECT_EQ(msg().size(), 227u);
    EXPECT_STREQ(m_cnt, "4");
    EXPECT_TRUE(guards());
}

TEST_F(CouponListTest, OnlyTheFirst200BytesCount) {
    const std::string s1 = slot("1234567890", "32", "A", "101231", "00005000");
    // Slot 4 reaches byte 188; cut at 200 it loses nothing, but a fifth
    // answer byte past 200 must not be read.
    std::string answer = "5000" + s1 + s1 + s1 + s1;
    answer.resize(201, 'Z');
    // The claimed length of 256 goes beyond the 201 bytes there are, so the engine has to stop by
    // its own limit and not by ip_Len.
    ASSERT_EQ(list(2, answer, 256), 0);
    EXPECT_STREQ(m_cnt, "4");
    // ip_Len shorter than the text cuts the slots.
    ASSERT_EQ(list(2, answer, 100), 0);
    EXPECT_STREQ(m_cnt, "3");  // slot 4 lies past the answer and is not listed
}

// After 6000 come a coupon number padded to 20 bytes and one state digit. State 3 gives a message
// and state 8 none. The info line appears only when ruleInfoLines is set.
TEST_F(CouponListTest, CouponUseAnswer) {
    ASSERT_EQ(list(4,
                   "6000"
                   "ABC1234567          3"),
              0);
    EXPECT_EQ(qtext::fromCp949(msg()), "이미 사용된 쿠폰입니다. ");
    EXPECT_STREQ(m_cnt, "0");
    ASSERT_EQ(list(4,
                   "6000"
                   "ABC1234567          8"),
              0);
    EXPECT_EQ(msg(), "");
    vantri::engine().settings.ruleInfoLines = 1;
    ASSERT_EQ(list(4,
                   "6000"
                   "ABC1234567          8"),
              0);
    EXPECT_EQ(qtext::fromCp949(msg()), "\n쿠폰번호(사용상태):ABC1234567           \n");
}

TEST_F(CouponListTest, EarlierTransactionRecords) {
    vantri::engine().couponStatesReady = true;
    // Builds a record of 20 + 2 + 1 + 8 + 8 = 39 bytes, the size that the F-filled record below
    // must match.
    auto rec = [](const char* number, const char* type, char status, const char* date,
                  const char* value) {
        std::string n = std::string(number) + std::string(20 - std::strlen(number), ' ');
        return n + type + status + date + value;
    };
    // The second record has only its number left as F, with type, state 6 and date filled in, and
    // is still skipped. C3 in state 3 is skipped too, while states 1 and 6 are listed.
    const std::string answer = "5100" + rec("C1", "32", '1', "20101231", "00003000") +
                               std::string(39, 'F').replace(20, 19, "32620101231000030FF") +
                               rec("C3", "31", '3', "20101231", "00000010") +
                               rec("C4", "31", '6', "20110102", "00000020");
    ASSERT_EQ(list(5, answer), 0);
    // The state name is padded to 11 bytes: 8 + 3 spaces in the first line, 4 + 7 in the second.
    // The date loses its century.
    const std::string expected = std::string("32 ") + "C1                  " + " " +
                                 cp("사용가능") + "   101231 00003000\n" + "31 " +
                                 "C4                  " + " " + cp("삭제") +
                                 "       110102 00000020";
    EXPECT_EQ(msg(), expected);
    EXPECT_STREQ(m_cnt, "2");

    // An answer that ends after its first record lists that record alone.
    ASSERT_EQ(list(5, "5100" + rec("C1", "32", '1', "20101231", "00003000")), 0);
    EXPECT_EQ(msg(), std::string("32 ") + "C1                  " + " " + cp("사용가능") +
                         "   101231 00003000");
    EXPECT_STREQ(m_cnt, "1");
}

TEST_F(CouponListTest, RefusedArguments) {
    char len[8], msg[VT_DISPLAY_MSG_ROOM], cnt[4];
    // Type and answer are valid in these three calls, so -7102 can only come from the missing
    // output buffer.
    EXPECT_EQ(VT_GetCouponList(2, 0, 4, "5000", nullptr, msg, cnt), -7102);
    EXPECT_EQ(VT_GetCouponList(2, 0, 4, "5000", len, nullptr, cnt), -7102);
    EXPECT_EQ(VT_GetCouponList(2, 0, 4, "5000", len, msg, nullptr), -7102);
    struct Case {
        int type, ic;
        const char* answer;
        int result;
    } cases[] = {
        {0, 0, "5000", -7101},  {6, 0, "5000", -7101}, {2, 3, "5000", -7101},
        {2, 0, nullptr, -7101}, {2, 0, "5001", -7101}, {2, 0, "6000", -7101},
        {4, 0, "5000", -7101},  {5, 0, "5000", -7101}, {5, 0, "5199", -7101},
    };
    for (const Case& c : cases) {
        std::memset(msg, 'g', sizeof msg);
        EXPECT_EQ(VT_GetCouponList(c.type, c.ic, 4, c.answer, len, msg, cnt), c.result)
            << c.type << c.answer;
        // With type and card kind in range, even a refused answer must leave empty outputs and not
        // the filler bytes.
        if (c.type >= 1 && c.type <= 5 && c.ic <= 2) {
            EXPECT_STREQ(len, "0");
            EXPECT_STREQ(msg, "");
            EXPECT_STREQ(cnt, "0");
        }
    }
}

}  // namespace
