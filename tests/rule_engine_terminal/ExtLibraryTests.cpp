/*
 * Runs the terminal library's card handling against scripted readers, installed through setPcscApi
 * in place of the real PC/SC calls. A test fills a FakeReaders with reader names, return codes and
 * queued answers, calls VT_EXT_IcInit and then sends commands; the fake functions take answers
 * from the queues and record the traffic for the checks. They reach the running test's data
 * through the global g_fake, which is set only between SetUp and TearDown. The last two tests load
 * the built shared libraries instead.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "rule_engine_terminal/CardReaders.h"
#include "rule_engine_terminal/ExtLog.h"
#include "rule_engine_terminal/LocalTime.h"
#include "rule_engine_terminal/PcscApi.h"
#include "rule_engine_terminal/VantriTerminal.h"

using namespace vtterm;
using Bytes = std::vector<unsigned char>;

namespace {

// A scripted pair of readers in place of pcsclite. Reader n (from 1) gets
// card handle 100 + n; each handle answers from its own queue.
struct FakeReaders {
    // Any code other than success makes the matching fake fail before it writes its output
    // arguments.
    LONG establishRc = SCARD_S_SUCCESS;
    LONG listRc = SCARD_S_SUCCESS;
    std::vector<std::string> names;
    // An entry here is returned before the name is looked up, so the reader refuses and no handle
    // is handed out.
    std::map<std::string, LONG> connectRc;
    std::map<std::string, DWORD> protocols;  // T=0 unless set
    // Answers are used up from the front, and an empty queue makes the transmission fail. A test
    // therefore has to queue one answer for each command, follow-ups included.
    std::map<SCARDHANDLE, std::deque<std::pair<LONG, Bytes>>> answers;
    struct Sent {
        SCARDHANDLE card;
        DWORD protocol;
        Bytes bytes;
    };
    // Holds every transmission in order, also those that then fail.
    std::vector<Sent> sent;
    // Keeps the order of closing, which the unloading test compares.
    std::vector<SCARDHANDLE> disconnected;
    int released = 0;
    int establishCalls = 0;

    // With a failing rc the bytes are never delivered.
    void answer(SCARDHANDLE card, const Bytes& bytes, LONG rc = SCARD_S_SUCCESS) {
        answers[card].emplace_back(rc, bytes);
    }
};

// The PC/SC signatures have no room for a user pointer, so the fakes find the current test's data
// here.
FakeReaders* g_fake = nullptr;

// The fakes check their arguments with EXPECT and not ASSERT, because ASSERT returns without a
// value and would not compile in a function that returns a LONG.
LONG fakeEstablish(DWORD scope, LPCVOID, LPCVOID, LPSCARDCONTEXT context) {
    ++g_fake->establishCalls;
    EXPECT_EQ(scope, static_cast<DWORD>(SCARD_SCOPE_USER));
    if (g_fake->establishRc != SCARD_S_SUCCESS) return g_fake->establishRc;
    *context = 77;
    return SCARD_S_SUCCESS;
}

LONG fakeList(SCARDCONTEXT context, LPCSTR groups, LPSTR readers, LPDWORD length) {
    // 77 is the context that fakeEstablish hands out, so this shows that the listing uses the
    // context just opened.
    EXPECT_EQ(context, 77);
    EXPECT_EQ(groups, nullptr);
    if (g_fake->listRc != SCARD_S_SUCCESS) return g_fake->listRc;
    // An empty list is an error of its own in PC/SC and not a success with length zero.
    if (g_fake->names.empty()) return SCARD_E_NO_READERS_AVAILABLE;
    std::string multi;
    // Builds the PC/SC multi-string: R1 and R2 become R1, NUL, R2, NUL and a closing NUL, 7 bytes
    // in all.
    for (const std::string& n : g_fake->names) multi += n + '\0';
    multi += '\0';
    // A null buffer only asks for the length, while a real one must have room for the whole list.
    // Both ways end with the length set.
    if (readers != nullptr) {
        if (*length < multi.size()) return SCARD_E_INSUFFICIENT_BUFFER;
        std::memcpy(readers, multi.data(), multi.size());
    }
    *length = static_cast<DWORD>(multi.size());
    return SCARD_S_SUCCESS;
}

LONG fakeConnect(SCARDCONTEXT, LPCSTR reader, DWORD share, DWORD protocols, LPSCARDHANDLE card,
                 LPDWORD active) {
    EXPECT_EQ(share, static_cast<DWORD>(SCARD_SHARE_SHARED));
    EXPECT_EQ(protocols, static_cast<DWORD>(SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1));
    // Looked up first, so a listed reader can still refuse its card.
    auto rc = g_fake->connectRc.find(reader);
    if (rc != g_fake->connectRc.end()) return rc->second;
    // The handle follows from the place in the list: the first reader gives 101, the second 102.
    for (std::size_t i = 0; i < g_fake->names.size(); ++i) {
        if (g_fake->names[i] == reader) {
            *card = static_cast<SCARDHANDLE>(101 + i);
            auto p = g_fake->protocols.find(reader);
            *active = p != g_fake->protocols.end() ? p->second : SCARD_PROTOCOL_T0;
            return SCARD_S_SUCCESS;
        }
    }
    return SCARD_E_UNKNOWN_READER;
}

LONG fakeTransmit(SCARDHANDLE card, const SCARD_IO_REQUEST* pci, LPCBYTE send, DWORD sendLength,
                  SCARD_IO_REQUEST*, LPBYTE recv, LPDWORD recvLength) {
    // Recorded before any failure can return, so the sent list also counts attempts that got no
    // answer.
    g_fake->sent.push_back({card, pci->dwProtocol, Bytes(send, send + sendLength)});
    // An unknown handle gets a new empty queue here and so fails on the next line.
    auto& queue = g_fake->answers[card];
    if (queue.empty()) return SCARD_E_NOT_TRANSACTED;
    // This copies the front entry. A reference would dangle after pop_front.
    auto [rc, bytes] = queue.front();
    queue.pop_front();
    if (rc != SCARD_S_SUCCESS) return rc;
    // Stands in for the real limit: an answer larger than the caller's buffer is refused and not
    // cut.
    if (bytes.size() > *recvLength) return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(recv, bytes.data(), bytes.size());
    *recvLength = static_cast<DWORD>(bytes.size());
    return SCARD_S_SUCCESS;
}

LONG fakeDisconnect(SCARDHANDLE card, DWORD disposition) {
    // The library must leave the card as it is when it disconnects, without a reset or power-down.
    EXPECT_EQ(disposition, static_cast<DWORD>(SCARD_LEAVE_CARD));
    g_fake->disconnected.push_back(card);
    return SCARD_S_SUCCESS;
}

LONG fakeRelease(SCARDCONTEXT) {
    ++g_fake->released;
    return SCARD_S_SUCCESS;
}

// The entries are matched by position, so their order has to follow the members of PcscApi.
const PcscApi kFakeApi{fakeEstablish, fakeList,       fakeConnect,
                       fakeTransmit,  fakeDisconnect, fakeRelease};

// These tests call the library's functions directly and not through dlopen, so they can also look
// at its internals, such as readers() and logLine.
class ExtLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before anything calls through the table, since every fake dereferences
        // g_fake.
        g_fake = &m_fake;
        setPcscApi(&kFakeApi);
        char tmpl[] = "/tmp/vtext.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_logDir = tmpl;
        setenv("VANTRI_EXT_LOG_DIR", m_logDir.c_str(), 1);
    }
    void TearDown() override {
        // This has to come first: closing cards calls fakeDisconnect and fakeRelease, which need
        // both the fake table and g_fake still in place.
        closeReaders();
        setPcscApi(nullptr);
        g_fake = nullptr;
        unsetenv("VANTRI_EXT_LOG_DIR");
        std::error_code ec;
        std::filesystem::remove_all(m_logDir, ec);
    }
    // Leaves the customer's card on handle 101 and the module on 102, the numbers that the tests
    // queue answers for.
    void twoReaders() {
        m_fake.names = {"Reader A", "Reader B"};
        ASSERT_EQ(VT_EXT_IcInit(), 0);
    }
    // Sends a command; the response buffer and length text carry guards.
    int send(int target, const Bytes& cmd) {
        // Bytes that are still 0xEE were not written by the library. The length text reads "old"
        // unless it was replaced.
        std::memset(m_res, 0xEE, sizeof m_res);
        std::memset(m_len, 'g', sizeof m_len);
        std::strcpy(m_len, "old");
        return VT_EXT_CmdApdu(target, static_cast<int>(cmd.size()), cmd.data(), m_len, m_res, 0,
                              "C4");
    }
    std::string log() const {
        char stamp[15];
        // The stamp is 14 digits and a NUL. Its first 8 digits, the date, name the log file.
        localTimeText(std::time(nullptr), stamp);
        // If the file does not exist, the stream yields nothing and the result is an empty string.
        std::ifstream f(m_logDir + "/rzlog_" + std::string(stamp, 8) + ".log");
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    FakeReaders m_fake;
    std::string m_logDir;
    // The extra 8 bytes let a test look just past the largest response and find the fill
    // untouched.
    unsigned char m_res[VT_EXT_MAX_RESPONSE + 8];
    char m_len[VT_EXT_LENGTH_TEXT_ROOM + 4];
};

const Bytes kSelect = {0x00, 0xA4, 0x04, 0x00, 0x08, 0xA0, 0x00,
                       0x00, 0x02, 0x61, 0x01, 0x01, 0x01};

// Fewer than two readers is an error with its own message. With more, only the first two are used,
// so eleven readers give the same handles as two.
TEST_F(ExtLibraryTest, IcInitByReaderCount) {
    struct Case {
        const char* name;
        std::vector<std::string> readers;
        int result;
        const char* console;
    };
    const Case cases[] = {
        {"none", {}, -1, "-- PC/SC 리더기가 연결되어 있지 않습니다. --"},
        {"one", {"R1"}, -1, "-- PC/SC 리더기는 2개 이상이 필요합니다. --"},
        {"two", {"R1", "R2"}, 0, ""},
        {"eleven", {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11"}, 0, ""},
    };
    // All cases run in one test, so each IcInit also starts from what the case before it left
    // behind.
    for (const Case& c : cases) {
        m_fake.names = c.readers;
        testing::internal::CaptureStderr();
        EXPECT_EQ(VT_EXT_IcInit(), c.result) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        // An empty text means that nothing is checked on the console for this case.
        if (c.console[0] != '\0') {
            EXPECT_NE(err.find(c.console), std::string::npos) << c.name << err;
        }
        // After a failure both handles read 0, which is how the library marks a card that is not
        // connected.
        EXPECT_EQ(readers().userCard, c.result == 0 ? 101u : 0u) << c.name;
        EXPECT_EQ(readers().moduleCard, c.result == 0 ? 102u : 0u) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(readers().userReader, "R1");
            EXPECT_EQ(readers().moduleReader, "R2");
        }
    }
}

// Makes the start fail one step later each time: at the context, at the reader list, then at the
// second card. Each step clears the previous code first, as an earlier failure would hide the
// later one.
TEST_F(ExtLibraryTest, IcInitFailures) {
    m_fake.names = {"R1", "R2"};
    m_fake.establishRc = SCARD_E_NO_SERVICE;
    testing::internal::CaptureStderr();
    EXPECT_EQ(VT_EXT_IcInit(), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[01]PC윈도우 부팅 시"), std::string::npos);
    EXPECT_NE(err.find("리더기가 연결되어 있지 않습니다"), std::string::npos);

    m_fake.establishRc = SCARD_S_SUCCESS;
    m_fake.listRc = SCARD_E_NO_SERVICE;
    testing::internal::CaptureStderr();
    EXPECT_EQ(VT_EXT_IcInit(), -1);
    // The text is not checked here, but the capture must be ended before the next one can start.
    testing::internal::GetCapturedStderr();

    m_fake.listRc = SCARD_S_SUCCESS;
    m_fake.connectRc["R2"] = SCARD_E_NO_SMARTCARD;
    testing::internal::CaptureStderr();
    EXPECT_EQ(VT_EXT_IcInit(), -1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[04] UICC 가 카드리더기에서 빠짐."), std::string::npos) << err;
    EXPECT_EQ(readers().userCard, 101u);  // the customer's card may already be connected
    EXPECT_EQ(readers().moduleCard, 0u);

    // A repeated IcInit closes what the earlier one opened.
    m_fake.connectRc.clear();
    EXPECT_EQ(VT_EXT_IcInit(), 0);
    // Only handle 101 was open, because R2 had refused its card in the call before.
    EXPECT_EQ(m_fake.disconnected, std::vector<SCARDHANDLE>{101});
    EXPECT_EQ(m_fake.released, 2);  // the contexts of the two calls that got one
}

// Several codes share one text, such as a missing and a removed card. The cases compare only the
// beginning, so the rest of a message may change freely.
TEST_F(ExtLibraryTest, OperatorTexts) {
    struct Case {
        LONG code;
        const char* start;
    };
    const Case cases[] = {
        {SCARD_E_NO_SERVICE, "[01]PC윈도우 부팅 시, SmartCard서비스가 미구동 또는 실패."},
        {SCARD_E_NO_READERS_AVAILABLE, "[02] 카드리더기 미연결 또는 드라이버 미설치."},
        {SCARD_E_SHARING_VIOLATION, "[03] 현재 다른 프로그램이 카드리더기를 사용 중."},
        {SCARD_E_NO_SMARTCARD, "[04] UICC 가 카드리더기에서 빠짐."},
        {SCARD_W_REMOVED_CARD, "[04] UICC 가 카드리더기에서 빠짐."},
        {SCARD_W_UNPOWERED_CARD, "[05] PC-카드리더기 연결실패."},
        {SCARD_W_UNRESPONSIVE_CARD, "[06] UICC 삽입방향이 잘못되었거나"},
        {SCARD_E_READER_UNAVAILABLE, "카드리더기에 연결이 실패되었습니다."},
        {0x45D, " 단말이 꽂힌 USB 포트 전원이 불안하여"},
        {0x48D, " 단말이 꽂힌 USB 포트 전원이 불안하여"},
    };
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with the expected words.
    for (const Case& c : cases)
        EXPECT_EQ(cardErrorText(c.code).rfind(c.start, 0), 0u) << std::hex << c.code;
    // A code without a text of its own gets the general message, which ends in the code as eight
    // upper-case hex digits.
    const std::string other = cardErrorText(SCARD_E_PROTO_MISMATCH);
    EXPECT_EQ(
        other,
        "죄송합니다. 정상 처리가 되지 않았습니다. 와이브로 연결을 확인하시고\n다시 재시도 하시거나 "
        "고객센터로 문의하시기 바랍니다. [0X8010000F]");
}

// Each handle has its own queue, so a command that went to the wrong reader would get the wrong
// answer as well as the wrong entry in sent.
TEST_F(ExtLibraryTest, TargetsReachTheirReaders) {
    twoReaders();
    m_fake.answer(101, {0x90, 0x00});
    m_fake.answer(102, {0x01, 0x90, 0x00});
    m_fake.answer(101, {0x90, 0x00});
    EXPECT_EQ(send(1, kSelect), 0);
    EXPECT_EQ(send(2, kSelect), 0);
    // One data byte and the two status bytes make 3.
    EXPECT_STREQ(m_len, "3");
    EXPECT_EQ(send(7, kSelect), 0);  // anything but 2 is the customer's card
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(m_fake.sent.size(), 3u);
    EXPECT_EQ(m_fake.sent[0].card, 101u);
    EXPECT_EQ(m_fake.sent[1].card, 102u);
    EXPECT_EQ(m_fake.sent[2].card, 101u);
    EXPECT_EQ(m_fake.sent[0].bytes, kSelect);
}

struct ApduCase {
    const char* name;
    // The return code comes first, then the bytes; a failing code goes with empty bytes.
    std::vector<std::pair<LONG, Bytes>> answers;  // of the customer's card, in order
    int result;
    Bytes response;           // result 0: the whole response; 1: the first two bytes
    const char* length;       // the length text afterwards
    std::vector<Bytes> sent;  // what the card received
};

class ApduExchange : public ExtLibraryTest, public ::testing::WithParamInterface<ApduCase> {};

// Queues the case's answers, sends one SELECT and then compares the result, the response, the
// length text and everything the card received.
TEST_P(ApduExchange, AnswerAndFollowUps) {
    const ApduCase& c = GetParam();
    twoReaders();
    for (const auto& [rc, bytes] : c.answers) m_fake.answer(101, bytes, rc);
    EXPECT_EQ(send(1, kSelect), c.result) << c.name;
    // There are three outcomes: a full response, a bare status word after a refusal, or an
    // untouched buffer when no usable answer came.
    if (c.result == 0) {
        EXPECT_EQ(Bytes(m_res, m_res + c.response.size()), c.response) << c.name;
        // The byte after the response still holds the fill, so nothing was written past the end.
        EXPECT_EQ(m_res[c.response.size()], 0xEE) << c.name;
    } else if (!c.response.empty()) {
        // Data that came before an error status is not passed on: 01 02 69 82 leaves only 69 82.
        EXPECT_EQ(Bytes(m_res, m_res + 2), c.response) << c.name;
        EXPECT_EQ(m_res[2], 0xEE) << c.name;
    } else {
        EXPECT_EQ(m_res[0], 0xEE) << c.name;
    }
    EXPECT_STREQ(m_len, c.length) << c.name;
    std::vector<Bytes> sent;
    for (const auto& s : m_fake.sent) sent.push_back(s.bytes);
    // Comparing the whole list also catches a follow-up too many or one with the wrong length.
    EXPECT_EQ(sent, c.sent) << c.name;
}

// withSw(26, 0x90, 0x00) gives 26 fill bytes and the status word, 28 bytes, which is why that case
// expects "28".
Bytes withSw(std::size_t dataLength, unsigned char sw1, unsigned char sw2,
             unsigned char fill = 0x11) {
    Bytes b(dataLength, fill);
    b.push_back(sw1);
    b.push_back(sw2);
    return b;
}

// The follow-up after 61 1A: the second status byte becomes the length asked for.
const Bytes kGet1A = {0x00, 0xC0, 0x00, 0x00, 0x1A};

// On a 61 status the data so far is kept, the status dropped and the next part appended: AA BB 61
// 02 followed by CC DD 90 00 gives 6 bytes. If the follow-up is refused, its status word is
// reported and not the earlier 61. The response limit of 500 includes the status word, so 498 data
// bytes just fit, while 400 + 200 + 2 = 602 fails and leaves the buffer untouched. A single byte
// cannot hold a status word and counts as a failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApduExchange,
    ::testing::Values(
        ApduCase{
            "ok", {{0, {0x6F, 0x01, 0x90, 0x00}}}, 0, {0x6F, 0x01, 0x90, 0x00}, "4", {kSelect}},
        ApduCase{"get_response",
                 {{0, {0x61, 0x1A}}, {0, withSw(26, 0x90, 0x00)}},
                 0,
                 withSw(26, 0x90, 0x00),
                 "28",
                 {kSelect, kGet1A}},
        ApduCase{"data_then_61",
                 {{0, {0xAA, 0xBB, 0x61, 0x02}}, {0, {0xCC, 0xDD, 0x90, 0x00}}},
                 0,
                 {0xAA, 0xBB, 0xCC, 0xDD, 0x90, 0x00},
                 "6",
                 {kSelect, {0x00, 0xC0, 0x00, 0x00, 0x02}}},
        ApduCase{"chained_twice",
                 {{0, {0x61, 0x02}}, {0, {0x01, 0x02, 0x61, 0x01}}, {0, {0x03, 0x90, 0x00}}},
                 0,
                 {0x01, 0x02, 0x03, 0x90, 0x00},
                 "5",
                 {kSelect, {0x00, 0xC0, 0x00, 0x00, 0x02}, {0x00, 0xC0, 0x00, 0x00, 0x01}}},
        ApduCase{"get_response_refused",
                 {{0, {0x61, 0x1A}}, {0, {0x6A, 0x82}}},
                 1,
                 {0x6A, 0x82},
                 "old",
                 {kSelect, kGet1A}},
        ApduCase{"not_found", {{0, {0x6A, 0x82}}}, 1, {0x6A, 0x82}, "old", {kSelect}},
        ApduCase{"data_with_error_sw",
                 {{0, {0x01, 0x02, 0x69, 0x82}}},
                 1,
                 {0x69, 0x82},
                 "old",
                 {kSelect}},
        ApduCase{"transmit_fails", {{SCARD_E_NOT_TRANSACTED, {}}}, 1, {}, "old", {kSelect}},
        ApduCase{"get_response_transmit_fails",
                 {{0, {0x61, 0x1A}}, {SCARD_W_REMOVED_CARD, {}}},
                 1,
                 {},
                 "old",
                 {kSelect, kGet1A}},
        ApduCase{"no_status_word", {{0, {0x90}}}, 1, {}, "old", {kSelect}},
        ApduCase{"full_500",
                 {{0, withSw(498, 0x90, 0x00)}},
                 0,
                 withSw(498, 0x90, 0x00),
                 "500",
                 {kSelect}},
        ApduCase{"over_500_after_chaining",
                 {{0, withSw(400, 0x61, 0xC8)}, {0, withSw(200, 0x90, 0x00)}},
                 1,
                 {},
                 "old",
                 {kSelect, {0x00, 0xC0, 0x00, 0x00, 0xC8}}}));

TEST_F(ExtLibraryTest, EndlessChainingIsBounded) {
    twoReaders();
    // The queue has to hold more answers than the bound allows, or running out of answers would
    // end the exchange instead.
    for (int i = 0; i < 20; ++i) m_fake.answer(101, {0x61, 0x01});
    EXPECT_EQ(send(1, kSelect), 1);
    // The command itself plus the permitted follow-ups.
    EXPECT_EQ(m_fake.sent.size(), static_cast<std::size_t>(1 + kMaxResponseChains));
    // When the bound is reached the call fails, and the last status word, 61 01, is what the
    // caller gets.
    EXPECT_EQ(m_res[0], 0x61);
}

TEST_F(ExtLibraryTest, CommandsThatCannotBeSent) {
    // Never connected: the transmission fails.
    EXPECT_EQ(send(1, kSelect), 1);
    EXPECT_EQ(send(2, kSelect), 1);
    twoReaders();
    EXPECT_EQ(send(1, Bytes(401, 0x00)), 1);
    // Two bytes are less than the four of a command header.
    EXPECT_EQ(send(1, {0x00, 0xA4}), 1);
    // The null command has a plausible length, so it is the pointer that gets refused. The next
    // call does the same with the length text.
    EXPECT_EQ(VT_EXT_CmdApdu(1, 5, nullptr, m_len, m_res, 0, "C1"), 1);
    EXPECT_EQ(VT_EXT_CmdApdu(1, static_cast<int>(kSelect.size()), kSelect.data(), nullptr, m_res, 0,
                             "C1"),
              1);
    // fakeTransmit records even failing calls, so an empty list shows that each refusal above came
    // before the transmission.
    EXPECT_TRUE(m_fake.sent.empty());
    m_fake.answer(101, {0x90, 0x00});
    EXPECT_EQ(send(1, Bytes(400, 0x00)), 0);  // 400 is the limit
}

TEST_F(ExtLibraryTest, SendsWithTheNegotiatedProtocol) {
    m_fake.names = {"T1 card", "T0 module"};
    // The second reader has no entry and therefore reports T=0, so the two cards differ.
    m_fake.protocols["T1 card"] = SCARD_PROTOCOL_T1;
    ASSERT_EQ(VT_EXT_IcInit(), 0);
    m_fake.answer(101, {0x90, 0x00});
    m_fake.answer(102, {0x90, 0x00});
    EXPECT_EQ(send(1, kSelect), 0);
    EXPECT_EQ(send(2, kSelect), 0);
    // The protocol sent must be the one that connecting reported for that card. One value shared
    // by both cards would fail one of these two lines.
    EXPECT_EQ(m_fake.sent[0].protocol, static_cast<DWORD>(SCARD_PROTOCOL_T1));
    EXPECT_EQ(m_fake.sent[1].protocol, static_cast<DWORD>(SCARD_PROTOCOL_T0));
}

TEST_F(ExtLibraryTest, LogShowsOnlyHeadersAndStatusWords) {
    // A mask of 022 would leave a new file readable by others, so the 0600 checked below has to
    // come from the library and not from the test's environment.
    const mode_t oldMask = ::umask(022);
    twoReaders();
    // A read answer carrying a card number: it must never reach the log.
    const Bytes answer = {0x94, 0x10, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x90, 0x00};
    m_fake.answer(101, answer);
    m_fake.answer(102, {0x6A, 0x82});
    // Five header bytes followed by two data bytes, which repeat the start of the answer.
    ASSERT_EQ(send(1, {0x00, 0xB2, 0x01, 0x14, 0x02, 0x94, 0x10}), 0);
    ASSERT_EQ(send(2, {0x00, 0x84, 0x00, 0x00, 0x08}), 1);
    const std::string text = log();
    ::umask(oldMask);
    char stamp[15];
    localTimeText(std::time(nullptr), stamp);
    struct stat st {};
    ASSERT_EQ(::stat((m_logDir + "/rzlog_" + std::string(stamp, 8) + ".log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "other users never read the log";
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    // Two exchanges, each with a CMD and a RES line.
    ASSERT_EQ(lines.size(), 4u) << text;
    for (const std::string& l : lines) {
        ASSERT_GT(l.size(), 15u);
        // The first character that is not a digit is at index 14, so the line starts with a
        // 14-digit time; after the colon the text begins at 15.
        EXPECT_EQ(l.find_first_not_of("0123456789"), 14u) << l;
        EXPECT_EQ(l[14], ':') << l;
    }
    // The first five bytes stay readable and each data byte becomes two asterisks, here 2 bytes
    // and 4 asterisks.
    EXPECT_EQ(lines[0].substr(15), "CMD[1]=00B2011402****");
    // Eight data bytes give 16 asterisks, and only the status word is readable.
    EXPECT_EQ(lines[1].substr(15), "RES[1]=****************9000");
    EXPECT_EQ(lines[2].substr(15), "CMD[2]=0084000008");
    // After a refused command the RES line carries nothing, not even the status word.
    EXPECT_EQ(lines[3].substr(15), "RES[2]=");
    EXPECT_EQ(text.find("9410"), std::string::npos);
    EXPECT_EQ(text.find("12345678"), std::string::npos);

    // A line is cut at 12000 characters without its newline. The time and the colon take 15 of
    // them, so exactly 11985 of the 20000 letters remain, and one more must not be found.
    logLine(std::string(20000, 'x'));
    EXPECT_NE(log().find(std::string(12000 - 15, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(log().find(std::string(12000 - 14, 'x')), std::string::npos);
}

TEST_F(ExtLibraryTest, UnloadingClosesBothCardsAndTheContextOnce) {
    twoReaders();
    closeReaders();
    // The customer's card is closed first, then the module.
    EXPECT_EQ(m_fake.disconnected, (std::vector<SCARDHANDLE>{101, 102}));
    EXPECT_EQ(m_fake.released, 1);
    // The first call cleared the handles and the context, so this one finds nothing to release.
    closeReaders();
    EXPECT_EQ(m_fake.released, 1);
}

// Both libraries give the time alike: 14 digits, byte 15 untouched.
TEST(TerminalClockTest, BothLibrariesWriteFourteenDigits) {
    void* time =
        dlopen((std::string(QUORIN_BIN_DIR) + "/libVantri_TIME.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(time, nullptr) << dlerror();
    // Looking the name up through this handle gives the loaded library's own function, although
    // one of the same name is linked into the test.
    auto timeClock = reinterpret_cast<int (*)(char*)>(dlsym(time, "VT_EXT_GetDateTime"));
    ASSERT_NE(timeClock, nullptr);
    for (auto clock : {timeClock, &VT_EXT_GetDateTime}) {
        char buf[21];
        std::memset(buf, 0, sizeof buf);
        // The mark stands where a terminating NUL would go. The functions must write the digits
        // only, so callers have to end the text themselves.
        buf[14] = 'Z';
        const std::time_t before = std::time(nullptr);
        EXPECT_EQ(clock(buf), 0);
        char expected[15];
        localTimeText(before, expected);
        EXPECT_EQ(std::string(buf, 14).find_first_not_of("0123456789"), std::string::npos);
        // Only the date is compared, since the seconds may move on between the two readings.
        EXPECT_EQ(std::string(buf, 8), std::string(expected, 8));
        EXPECT_EQ(buf[14], 'Z');
    }
    char fixed[15];
    setenv("TZ", "UTC", 1);
    // Makes the C library read the changed TZ; the same is needed again after it is removed.
    tzset();
    localTimeText(1285682709, fixed);  // 2010-09-28 14:05:09 UTC
    EXPECT_STREQ(fixed, "20100928140509");
    unsetenv("TZ");
    tzset();

    auto timeApdu = reinterpret_cast<int (*)(int, int, const unsigned char*, char*, unsigned char*,
                                             int, const char*)>(dlsym(time, "VT_EXT_CmdApdu"));
    auto timeInit = reinterpret_cast<int (*)()>(dlsym(time, "VT_EXT_IcInit"));
    ASSERT_NE(timeApdu, nullptr);
    ASSERT_NE(timeInit, nullptr);
    char len[11] = {};
    unsigned char res[500];
    std::memset(res, 0xEE, sizeof res);
    // This library accepts a command and reports success without an answer: the length stays empty
    // and the buffer keeps its fill.
    EXPECT_EQ(timeApdu(1, static_cast<int>(kSelect.size()), kSelect.data(), len, res, 0, "C4"), 0);
    EXPECT_STREQ(len, "");
    EXPECT_EQ(res[0], 0xEE);
    EXPECT_EQ(timeInit(), 0);
}

}  // namespace

namespace {

// The real library on pcsclite with no daemon behind the socket: the service
// is missing, the operator is told so, and IcInit answers -1. Runs in a child
// so the client library reads the socket name fresh.
TEST(ExtNoServiceTest, RealPcscliteWithoutDaemon) {
    char logDir[] = "/tmp/vtext-noservice.XXXXXX";
    ASSERT_NE(mkdtemp(logDir), nullptr);
    // The child has to exit with 0 and print a text containing "SmartCard" on stderr. Code 3 means
    // that the library did not load, and 4 that the function is missing or did not return -1.
    // _exit ends the child without running the test program's exit handlers.
    EXPECT_EXIT(
        {
            setenv("PCSCLITE_CSOCK_NAME", "/nonexistent/pcscd.comm", 1);
            setenv("VANTRI_EXT_LOG_DIR", logDir, 1);
            void* lib = dlopen((std::string(QUORIN_BIN_DIR) + "/libVantri_EXT.so").c_str(),
                               RTLD_NOW | RTLD_LOCAL);
            if (lib == nullptr) _exit(3);
            auto init = reinterpret_cast<int (*)()>(dlsym(lib, "VT_EXT_IcInit"));
            _exit(init != nullptr && init() == -1 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "SmartCard");
    std::error_code ec;
    std::filesystem::remove_all(logDir, ec);
}

}  // namespace
