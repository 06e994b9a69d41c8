// Vantri_EXT for real: pcscd with the vpcd virtual readers (started by
// scripts/services/pcsc.sh) and our fake card on loopback.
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
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. insertCard passes it to posix_spawn so that the
// card process inherits the test's environment.
extern char** environ;

namespace {

using Bytes = std::vector<unsigned char>;
using CmdApduFn = int (*)(int, int, const unsigned char*, char*, unsigned char*, int, const char*);

// A card's ATR tells the reader which transmission protocols it offers, so a test picks the
// protocol under test by choosing one of these strings.
constexpr const char* kT0Atr = "3B021450";
constexpr const char* kT1Atr = "3B80018180";

// Only an unset variable gives the fallback; one that is set but empty comes back as an empty
// string.
std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : fallback;
}

// Each test inserts its cards, waits until both readers show the wanted state, calls m_init and
// then exchanges commands through send. Inserting only starts a process, so calling m_init without
// the wait would race with pcscd noticing the card.
class PcscDeviceTest : public ::testing::Test {
protected:
    // A skip or a failed assertion leaves this method at once, and the test body does not run.
    // TearDown still does, so it has to cope with members that were never set.
    void SetUp() override {
        const std::string skip = envOr("QUORIN_PCSC_SKIP", "");
        if (!skip.empty()) GTEST_SKIP() << skip;
        if (std::getenv("QUORIN_VPCD_PORT") == nullptr)
            GTEST_SKIP() << "pcscd with the vpcd readers is not running: run "
                            "scripts/services/pcsc.sh start DIR "
                            "and source DIR/pcsc.env";
        m_port = std::atoi(std::getenv("QUORIN_VPCD_PORT"));
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vtdev.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        setenv("VANTRI_EXT_LOG_DIR", m_dir.c_str(), 1);
        // RTLD_NOW resolves every symbol here, so an unresolved one fails the assertion below
        // instead of a later call.
        m_lib = dlopen((std::string(QUORIN_BIN_DIR) + "/libVantri_EXT.so").c_str(),
                       RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_lib, nullptr) << dlerror();
        m_init = reinterpret_cast<int (*)()>(dlsym(m_lib, "VT_EXT_IcInit"));
        m_apdu = reinterpret_cast<CmdApduFn>(dlsym(m_lib, "VT_EXT_CmdApdu"));
        ASSERT_NE(m_init, nullptr);
        ASSERT_NE(m_apdu, nullptr);
        // This context belongs to the test itself and serves only to list and poll the readers.
        ASSERT_EQ(SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &m_context),
                  SCARD_S_SUCCESS)
            << "pcscd does not answer";
        // Cards of an earlier test must be gone before new ones come.
        ASSERT_TRUE(waitForCards(false, false)) << "virtual readers still hold cards";
    }

    void TearDown() override {
        // waitpid reaps the child, so the process is gone before its files are deleted. pcscd may
        // notice the removal a little later, which is why SetUp waits for empty readers.
        for (pid_t pid : m_cards) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (m_context != 0) SCardReleaseContext(m_context);
        unsetenv("VANTRI_EXT_LOG_DIR");
        if (!m_dir.empty()) {
            // The error_code form keeps a failed removal from throwing out of TearDown.
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }

    // Starts a fake card on reader slot 0 (customer card) or 1 (module).
    void insertCard(int slot, const char* atr, const std::string& script) {
        const std::string scriptPath = m_dir + "/script" + std::to_string(slot);
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the card process starts.
        std::ofstream(scriptPath) << script;
        const std::string bin = std::string(QUORIN_BIN_DIR) + "/fakecard";
        // Each slot listens on its own port, counted from the base: with base 5000, slot 1 is
        // reached at 5001.
        const std::string port = std::to_string(m_port + slot);
        const std::string record = recordPath(slot);
        const char* argv[] = {
            bin.c_str(), "--port",           port.c_str(), "--atr",        atr,
            "--script",  scriptPath.c_str(), "--record",   record.c_str(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(
            posix_spawn(&pid, bin.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        // The pid is stored only after a successful spawn. A stored 0 would make TearDown signal
        // the test's whole process group.
        m_cards.push_back(pid);
    }

    std::string recordPath(int slot) const { return m_dir + "/record" + std::to_string(slot); }

    // A card that has recorded nothing, or has no file yet, gives an empty list.
    std::vector<std::string> recorded(int slot) const {
        std::ifstream in(recordPath(slot));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::vector<std::string> virtualReaders() {
        DWORD len = 0;
        // The first call asks for the length and the second fills the buffer. If the reader list
        // grows in between, the second fails and the empty result makes waitForCards try again.
        if (SCardListReaders(m_context, nullptr, nullptr, &len) != SCARD_S_SUCCESS) return {};
        std::vector<char> buf(len + 1, '\0');
        if (SCardListReaders(m_context, nullptr, buf.data(), &len) != SCARD_S_SUCCESS) return {};
        std::vector<std::string> names;
        // The names lie end to end, each with its own NUL, and an empty name ends the list.
        for (const char* p = buf.data(); *p != '\0'; p += std::strlen(p) + 1) {
            if (std::strncmp(p, "Virtual PCD", 11) == 0) names.push_back(p);
        }
        return names;
    }

    // Waits until each virtual reader shows a card or not, as asked.
    bool waitForCards(bool user, bool module) {
        // The steady clock keeps the eight seconds right even if the system time is changed
        // meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> names = virtualReaders();
            if (names.size() >= 2) {
                SCARD_READERSTATE states[2] = {};
                // The states only point into names, so names must outlive the status call.
                states[0].szReader = names[0].c_str();
                states[1].szReader = names[1].c_str();
                // With no known state and a timeout of 0, the call reports the current state at
                // once instead of waiting for a change.
                states[0].dwCurrentState = states[1].dwCurrentState = SCARD_STATE_UNAWARE;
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

    // The fill bytes and the text "old" show afterwards whether the library wrote to the response
    // and the length.
    int send(int target, const Bytes& cmd) {
        std::memset(m_res, 0xEE, sizeof m_res);
        std::strcpy(m_len, "old");
        return m_apdu(target, static_cast<int>(cmd.size()), cmd.data(), m_len, m_res, 0, "C4");
    }

    int m_port = 0;
    std::string m_dir;
    void* m_lib = nullptr;
    int (*m_init)() = nullptr;
    CmdApduFn m_apdu = nullptr;
    SCARDCONTEXT m_context = 0;
    std::vector<pid_t> m_cards;
    unsigned char m_res[508];
    char m_len[16];
};

const Bytes kSelectLoyalty = {0x00, 0xA4, 0x04, 0x00, 0x08, 0xA0, 0x00,
                              0x00, 0x02, 0x61, 0x01, 0x01, 0x01};
const Bytes kSelectModule = {0x00, 0xA4, 0x04, 0x00, 0x08, 0xA0, 0x00,
                             0x00, 0x02, 0x61, 0x01, 0x02, 0x01};

// The customer card first answers 611A, meaning 0x1A = 26 bytes are waiting. The library has to
// fetch them itself, and the caller sees 26 data bytes plus the status word, 28 in all.
TEST_F(PcscDeviceTest, TargetsReachTheirCardsAndGetResponseFollows) {
    insertCard(0, kT0Atr,
               "00A4040008A0000002610101 => 611A\n"
               "00C000001A => 0102030405060708090A0B0C0D0E0F101112131415161718191A9000\n"
               "00B2 => 6A82\n");
    insertCard(1, kT0Atr, "* => 4D9000\n");
    ASSERT_TRUE(waitForCards(true, true));
    ASSERT_EQ(m_init(), 0);

    EXPECT_EQ(send(1, kSelectLoyalty), 0);
    EXPECT_STREQ(m_len, "28");
    EXPECT_EQ(m_res[0], 0x01);
    EXPECT_EQ(m_res[25], 0x1A);
    EXPECT_EQ(m_res[26], 0x90);
    EXPECT_EQ(m_res[27], 0x00);

    EXPECT_EQ(send(2, kSelectModule), 0);
    EXPECT_STREQ(m_len, "3");
    EXPECT_EQ(m_res[0], 0x4D);

    // The script's 00B2 line matches this command by its beginning. A refusal returns 1 with the
    // status word at the front of the buffer, and the length text stays as it was.
    EXPECT_EQ(send(1, {0x00, 0xB2, 0x01, 0x14, 0x00}), 1);
    EXPECT_EQ(m_res[0], 0x6A);
    EXPECT_EQ(m_res[1], 0x82);
    EXPECT_STREQ(m_len, "old");

    // The follow-up 00C000001A shows up at the card as a command of its own, between the two that
    // the test sent.
    EXPECT_EQ(recorded(0),
              (std::vector<std::string>{"00A4040008A000000261010101", "00C000001A", "00B2011400"}));
    EXPECT_EQ(recorded(1), (std::vector<std::string>{"00A4040008A000000261010201"}));
}

TEST_F(PcscDeviceTest, T1CardIsServedWithItsProtocol) {
    insertCard(0, kT1Atr, "* => 9000\n");
    insertCard(1, kT0Atr, "* => 9000\n");
    ASSERT_TRUE(waitForCards(true, true));
    ASSERT_EQ(m_init(), 0);
    EXPECT_EQ(send(1, kSelectLoyalty), 0);
    EXPECT_STREQ(m_len, "2");
    // One recorded line shows that the command arrived, and arrived once.
    EXPECT_EQ(recorded(0).size(), 1u);
}

TEST_F(PcscDeviceTest, NoCustomerCardFailsIcInit) {
    insertCard(1, kT0Atr, "* => 9000\n");
    ASSERT_TRUE(waitForCards(false, true));
    // The capture must start before m_init, because the operator's message is printed during that
    // call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_init(), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[04] UICC 가 카드리더기에서 빠짐."), std::string::npos) << err;
    // After the failed start a command is refused with 1.
    EXPECT_EQ(send(1, kSelectLoyalty), 1);
}

}  // namespace
