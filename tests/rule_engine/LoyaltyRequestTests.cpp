// The 50-character loyalty request field of VT_ProcBefore and VT_ProcTran.
#include "tests/rule_engine/DecisionFixture.h"

using namespace vttest;

namespace {

// s must not be longer than 50 characters: the subtraction is unsigned and would wrap to a huge
// count.
std::string pad50(const std::string& s) {
    return s + std::string(50 - s.size(), ' ');
}

// Puts the engine into a loaded or unloaded state by writing its record directly, without rule
// files, and keeps output buffers with two spare bytes for the guard 'g'.
class RequestTest : public DecisionTest {
protected:
    void load() {
        vantri::Engine& e = vantri::engine();
        // The two counts differ on purpose: the request prints 002, which shows that the number
        // comes from the summary and not from campaigns.count.
        e.campaigns.count = 1;
        e.summary.count = 2;
        // 11 bytes are the ten characters and the terminator; the 9 below does the same for the
        // date.
        std::memcpy(e.summary.campaignId, "A123456789", 11);
        std::memcpy(e.summary.fileDate, "20100928", 9);
        e.flags = vantri::LOAD_ED;
    }
    // The summary is left as it was. In StandAloneTransactions the unloaded row comes first,
    // before load() has filled the summary, and it expects 000 and blanks.
    void unload() {
        vantri::Engine& e = vantri::engine();
        e.campaigns.count = 0;
        e.flags = 0;
    }
    int before(const char* coupon, int type) {
        // Refilled for each call, so that a failing call can be seen to have written nothing.
        std::memset(m_len, 'g', sizeof m_len);
        std::memset(m_msg, 'g', sizeof m_msg);
        return VT_ProcBefore(1000, coupon, type, 0, m_len, m_msg, m_err, m_err, 0, 0, nullptr);
    }
    // The length is bounded because the buffer has no terminator when the call wrote nothing.
    std::string msg() const { return std::string(m_msg, strnlen(m_msg, sizeof m_msg)); }
    char m_len[3 + 2];
    char m_msg[VT_ADD_MSG_ROOM + 2];
    char m_err[8] = {};
};

// The field is the version, a two-digit kind, "00", the coupon where one is sent, and blanks up to
// 50. With campaigns loaded, type 10 gives kind 01, type 20 gives 30, and types 30 and 40 give 20.
// Type 20 leaves the coupon out but still checks its length, so nine characters fail. Without
// campaigns the kind is 90, and even type 99 is accepted.
TEST_F(RequestTest, BeforeApproval) {
    struct Case {
        bool loaded;
        const char* coupon;
        int type;
        int result;
        std::string field;  // "" when nothing may be written
    } cases[] = {
        {true, "1234567890", 10, 0,
         pad50("V2.00"
               "01"
               "00"
               "1234567890")},
        {true, nullptr, 10, 0,
         pad50("V2.00"
               "01"
               "00")},
        {true, "", 10, 0,
         pad50("V2.00"
               "01"
               "00")},
        {true, "1234567890", 20, 0,
         pad50("V2.00"
               "30"
               "00")},
        {true, "1234567890", 30, 0,
         pad50("V2.00"
               "20"
               "00"
               "1234567890")},
        {true, nullptr, 40, 0,
         pad50("V2.00"
               "20"
               "00")},
        {true, "12345678901", 10, -7199, ""},
        {true, "123456789", 20, -7199, ""},
        {true, "1234567890", 50, -7101, ""},
        {false, "1234567890", 10, 0,
         pad50("V2.00"
               "90"
               "00"
               "1234567890")},
        {false, nullptr, 20, 0,
         pad50("V2.00"
               "90"
               "00")},
        {false, "1234567890", 99, 0,
         pad50("V2.00"
               "90"
               "00"
               "1234567890")},
    };
    for (const Case& c : cases) {
        if (c.loaded)
            load();
        else
            unload();
        // load() sets the flags to LOAD_ED afresh for each row, so PROC_BEFORE_ED from an earlier
        // row is not there when the expected sum is formed.
        const std::uint32_t flagsBefore = vantri::engine().flags;
        EXPECT_EQ(before(c.coupon, c.type), c.result) << c.type;
        if (c.field.empty()) {
            EXPECT_EQ(m_msg[0], 'g');
            EXPECT_EQ(m_len[0], 'g');
            // A refused call must not mark the sale as started.
            EXPECT_EQ(vantri::engine().flags, flagsBefore);
            continue;
        }
        EXPECT_EQ(msg(), c.field) << c.type;
        EXPECT_STREQ(m_len, "50");
        EXPECT_EQ(m_msg[VT_ADD_MSG_ROOM], 'g');
        // Without loaded campaigns the call succeeds but leaves the flags alone.
        const std::uint32_t expectedFlags =
            c.loaded ? flagsBefore + vantri::PROC_BEFORE_ED : flagsBefore;
        EXPECT_EQ(vantri::engine().flags, expectedFlags) << c.type;
    }
}

// Each of the four output pointers is null in turn; the other arguments would be accepted.
TEST_F(RequestTest, BeforeNullOutputs) {
    char len[4], msg[60], err[4];
    EXPECT_EQ(VT_ProcBefore(0, nullptr, 10, 0, nullptr, msg, err, err, 0, 0, nullptr), -7102);
    EXPECT_EQ(VT_ProcBefore(0, nullptr, 10, 0, len, nullptr, err, err, 0, 0, nullptr), -7102);
    EXPECT_EQ(VT_ProcBefore(0, nullptr, 10, 0, len, msg, nullptr, err, 0, 0, nullptr), -7102);
    EXPECT_EQ(VT_ProcBefore(0, nullptr, 10, 0, len, msg, err, nullptr, 0, 0, nullptr), -7102);
}

// Type 10 sends the coupon, a three-digit campaign count, the newest campaign id and its date: 5 +
// 2 + 2 + 10 + 3 + 10 + 8 = 40 characters, then ten blanks. Type 20 sends an 8-character number
// and an 8-character date, and type 50 needs no arguments. Type 30 is refused even with every
// argument filled in.
TEST_F(RequestTest, StandAloneTransactions) {
    struct Case {
        bool loaded;
        int type;
        const char* coupon;
        const char* number;
        const char* date;
        int result;
        std::string field;
    } cases[] = {
        {false, 10, "1234567890", nullptr, nullptr, 0,
         pad50("V2.00"
               "60"
               "00"
               "1234567890"
               "000"
               "          "
               "        ")},
        {true, 10, "1234567890", nullptr, nullptr, 0,
         pad50("V2.00"
               "60"
               "00"
               "1234567890"
               "002"
               "A123456789"
               "20100928")},
        {true, 10, nullptr, nullptr, nullptr, -7101, ""},
        {true, 10, "123", nullptr, nullptr, -7101, ""},
        {true, 20, nullptr, "12345678", "20100928", 0,
         pad50("V2.00"
               "51"
               "00"
               "12345678"
               "20100928")},
        {true, 20, nullptr, "12345678", "201009281", -7101, ""},
        {true, 20, nullptr, "1234567", "20100928", -7101, ""},
        {true, 20, nullptr, nullptr, "20100928", -7101, ""},
        {true, 20, nullptr, "12345678", nullptr, -7101, ""},
        {true, 50, nullptr, nullptr, nullptr, 0,
         pad50("V2.00"
               "50"
               "00")},
        {true, 30, "1234567890", "12345678", "20100928", -7101, ""},
    };
    for (const Case& c : cases) {
        if (c.loaded)
            load();
        else
            unload();
        const std::uint32_t flagsBefore = vantri::engine().flags;
        std::memset(m_msg, 'g', sizeof m_msg);
        EXPECT_EQ(VT_ProcTran(c.type, c.coupon, c.number, c.date, m_msg), c.result) << c.type;
        // Unlike VT_ProcBefore, this call leaves the flags unchanged on success too.
        EXPECT_EQ(vantri::engine().flags, flagsBefore);
        if (c.field.empty()) {
            EXPECT_EQ(m_msg[0], 'g');
            continue;
        }
        EXPECT_EQ(msg(), c.field);
        EXPECT_EQ(m_msg[VT_ADD_MSG_ROOM], 'g');
    }
    EXPECT_EQ(VT_ProcTran(50, nullptr, nullptr, nullptr, nullptr), -7102);
}

}  // namespace
