// The rule engine's chip-card calls through Vantri_EXT, pcscd with the vpcd
// virtual readers and two fake cards playing the loyalty applet and the
// security module (scripts in tools/fakecard).
#include <PCSC/winscard.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "rule_engine/Vantri.h"
#include "text/Cp949.h"
#include "tools/rulefile/VtfEncoder.h"

// Runs the engine's card calls end to end: two child processes play the cards, pcscd presents them
// in virtual readers, and the engine reaches them through the terminal library. SetUp works in a
// fixed order: empty readers, insert both cards, write a rule file, load the engine, then open the
// readers. The test makes public calls and afterwards reads the record files in which the fake
// cards keep the commands they received. Those files, the rule file and the logs share one
// temporary directory, which TearDown deletes once the card processes have ended.
extern char** environ;

namespace {

// insertCard gives this answer to reset to both cards, so only the slot and the script tell them
// apart.
constexpr const char* kAtr = "3B021450";

class AppletDeviceTest : public ::testing::Test {
protected:
    // A skip or a failed assertion leaves this method early but TearDown still runs, which is why
    // the context and the directory keep values that mean "not made yet".
    void SetUp() override {
        const char* skip = std::getenv("QUORIN_PCSC_SKIP");
        if (skip != nullptr && *skip != '\0') GTEST_SKIP() << skip;
        if (std::getenv("QUORIN_VPCD_PORT") == nullptr)
            GTEST_SKIP() << "pcscd with the vpcd readers is not running (scripts/services/pcsc.sh)";
        m_port = std::atoi(std::getenv("QUORIN_VPCD_PORT"));
        char tmpl[] = "/tmp/vtapplet.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = std::string(tmpl) + "/";
        setenv("VANTRI_EXT_LOG_DIR", m_dir.c_str(), 1);
        ASSERT_EQ(SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &m_context),
                  SCARD_S_SUCCESS);
        // A card of an earlier run may still be reported for a moment. Without this wait, the
        // later wait for two present cards could be met by the old ones.
        ASSERT_TRUE(waitForCards(false, false)) << "virtual readers still hold cards";
        insertCard(0, "loyalty-applet.script");
        insertCard(1, "security-module.script");
        ASSERT_TRUE(waitForCards(true, true));

        // A campaign of merchant 123456789, valid whatever today is.
        std::string error;
        auto parsed = vtfenc::parseDescription(
            "HEAD.1=2000010120991231\nHEAD.2=1234567890\nHEAD.3=123456789\n"
            "HEAD.4=A123456789_20000101_20991231\nHEAD.10=0200\n"
            "BODY1.17=R000000008\nBODY1.33=11\nBODY1.36=offer\n",
            error);
        ASSERT_TRUE(parsed) << error;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before VT_Load looks in the directory.
        std::ofstream(m_dir + "A123456789_2000010101.vtf", std::ios::binary)
            << vtfenc::build(*parsed);
        const std::string ext = std::string(QUORIN_BIN_DIR) + "/libVantri_EXT.so";
        VT_SetConfigData(nullptr, nullptr, 0, 99);
        char suc[11], fail[11], names[851];
        ASSERT_EQ(VT_Load(0, 10, "1234567890", static_cast<int>(m_dir.size()), m_dir.c_str(), suc,
                          fail, 5, "store", ext.c_str(), names),
                  0);
        // The terminal program opens the readers; the engine never does.
        void* lib = dlopen(ext.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr);
        auto init = reinterpret_cast<int (*)()>(dlsym(lib, "VT_EXT_IcInit"));
        ASSERT_NE(init, nullptr);
        ASSERT_EQ(init(), 0);
        dlclose(lib);
    }

    // waitpid after the signal makes sure that each card process is gone before the directory
    // holding its record file is removed.
    void TearDown() override {
        for (pid_t pid : m_cards) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (m_context != 0) SCardReleaseContext(m_context);
        VT_SetConfigData(nullptr, nullptr, 0, 99);
        unsetenv("VANTRI_EXT_LOG_DIR");
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

    // Slot 0 listens on the base port and slot 1 on the next one, so a base of 5000 gives 5000 and
    // 5001. The strings behind argv are locals that live until posix_spawn has returned. A failed
    // assertion ends this helper only, not SetUp.
    void insertCard(int slot, const char* script) {
        const std::string bin = std::string(QUORIN_BIN_DIR) + "/fakecard";
        const std::string path = std::string(QUORIN_SOURCE_DIR) + "/tools/fakecard/" + script;
        const std::string port = std::to_string(m_port + slot);
        const std::string record = recordPath(slot);
        const char* argv[] = {bin.c_str(), "--port",     port.c_str(), "--atr",        kAtr,
                              "--script",  path.c_str(), "--record",   record.c_str(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(
            posix_spawn(&pid, bin.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        m_cards.push_back(pid);
    }

    std::string recordPath(int slot) const { return m_dir + "record" + std::to_string(slot); }

    // Gives one entry for each line of the record file, oldest first, and an empty list if the
    // file cannot be opened.
    std::vector<std::string> recorded(int slot) const {
        std::ifstream in(recordPath(slot));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Polls every 50 ms for up to 8 seconds until both readers match the wanted state in the same
    // query. The first listed virtual reader is taken as the user card and the second as the
    // module, in line with slots 0 and 1.
    bool waitForCards(bool user, bool module) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < deadline) {
            DWORD len = 0;
            std::vector<std::string> names;
            if (SCardListReaders(m_context, nullptr, nullptr, &len) == SCARD_S_SUCCESS) {
                // The first call gave only the length. The names come back to back, each ended by
                // a zero byte, and an empty name ends the list; the spare zero byte guarantees
                // that end.
                std::vector<char> buf(len + 1, '\0');
                if (SCardListReaders(m_context, nullptr, buf.data(), &len) == SCARD_S_SUCCESS)
                    for (const char* p = buf.data(); *p != '\0'; p += std::strlen(p) + 1)
                        if (std::strncmp(p, "Virtual PCD", 11) == 0) names.push_back(p);
            }
            if (names.size() >= 2) {
                // Zeroed states claim no earlier knowledge, so with a timeout of 0 the call
                // reports the present state at once instead of waiting for a change.
                SCARD_READERSTATE states[2] = {};
                states[0].szReader = names[0].c_str();
                states[1].szReader = names[1].c_str();
                if (SCardGetStatusChange(m_context, 0, states, 2) == SCARD_S_SUCCESS) {
                    const bool u = (states[0].dwEventState & SCARD_STATE_PRESENT) != 0;
                    const bool m = (states[1].dwEventState & SCARD_STATE_PRESENT) != 0;
                    if (u == user && m == module) return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    int m_port = 0;
    std::string m_dir;
    SCARDCONTEXT m_context = 0;
    std::vector<pid_t> m_cards;
};

TEST_F(AppletDeviceTest, CardCouponsTrackAndUpdate) {
    char len[8], msg[VT_DISPLAY_MSG_ROOM], cnt[4];
    ASSERT_EQ(VT_GetCouponList(1, 1, 0, nullptr, len, msg, cnt), 0);
    EXPECT_EQ(std::string(msg), "1234567890 32 " + qtext::toCp949("3,000원 할인권      ") +
                                    " 20101231" + qtext::toCp949("까지") + " 00005000\n" +
                                    "ABCDEF0123 31 " + qtext::toCp949("10% 할인권          ") +
                                    " 20110115" + qtext::toCp949("까지") + " 00000000");
    EXPECT_STREQ(cnt, "2");

    ASSERT_EQ(VT_GetCouponList(3, 1, 0, nullptr, len, msg, cnt), 0);
    EXPECT_STREQ(msg, "9410123412345678=29121010000012345678");

    // In "001" the second digit counts card coupons and the third RFM records: none and one here.
    // The record is "8", a ten-digit id, eight digits and four digits.
    const std::string resp =
        std::string("00") + "12345678901" + "07" + "001" + "8" + "1000000008" + "00000010" + "0003";
    char flag[2], record[3], printLen[5], text[VT_PRINT_MSG_ROOM];
    ASSERT_EQ(VT_ProcDecide(0, 10, 1, resp.c_str(), flag, record, printLen, text, 0), 0);
    ASSERT_STREQ(record, "07");
    ASSERT_EQ(VT_ProcAfter(10, 1, 7, "9410123412345678"), 0);

    const std::vector<std::string> module = recorded(1);
    ASSERT_GE(module.size(), 5u);
    // Entries 0 to 3 come from the session of the first list call. In entry 3 the length byte 19
    // is 25: five bytes of store number and twenty bytes from the card.
    EXPECT_EQ(module[0], "00A4040008A000000261010201");
    EXPECT_EQ(module[1], "00C0000010");
    EXPECT_EQ(module[2], "0084000008");
    EXPECT_EQ(module[3], "80728205190123456789A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3B4");
    const std::string update = recorded(0).back();
    EXPECT_EQ(update.substr(0, 10), "04DC071C68");
    EXPECT_EQ(update.substr(10, 10), "0345678901");
    // Offset 28 is ten digits of command header, ten digits checked above and eight of date. The
    // date is left unchecked because this test runs on the real clock.
    EXPECT_EQ(update.substr(28, 22),
              "1000000008"
              "00000010"
              "0003");
    EXPECT_EQ(update.substr(update.size() - 8), "DEADBEEF");
    // The module gets the card command's header and the 100-byte record: 5 + 100 = 105, or 69 in
    // hex. The header already says 68, which is 104, because the module's four-byte answer is
    // appended before the card sees the command.
    EXPECT_EQ(module.back(), "807600006904DC071C68" + update.substr(10, 200));
}

}  // namespace
