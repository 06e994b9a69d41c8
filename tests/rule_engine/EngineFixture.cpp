/*
 * Gives each engine test a reset engine, a fake clock and its own scratch directory, and helps it
 * write rule files there. SetUp loads the terminal library before setting the date, which travels
 * through the VT_FAKE_NOW environment variable. A test then encodes a description, writes the
 * bytes and calls the engine on m_dir. TearDown removes the directory and the variable.
 */
#include "tests/rule_engine/EngineFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "rule_engine/EngineState.h"
#include "rule_engine/Terminal.h"
#include "rule_engine/Vantri.h"

namespace vttest {

std::string baseDescription(const std::string& period, const std::string& businessNo) {
    return "HEAD.1=" + period + "\nHEAD.2=" + businessNo + "\nHEAD.3=" + kMerchantNo +
           "\nHEAD.4=A123456789_20100901_20101231\nHEAD.7=01\nHEAD.10=0200\n"
           "BODY1.17=R000000001\nBODY1.33=31\nBODY1.52=GE|10000|\n";
}

std::string encode(const std::string& description) {
    std::string error;
    auto parsed = vtfenc::parseDescription(description, error);
    // A non-fatal check, because a fatal one cannot be used in a function that returns a value.
    // After a parse error the caller goes on with an empty string.
    EXPECT_TRUE(parsed.has_value()) << error;
    return parsed ? vtfenc::build(*parsed) : std::string();
}

std::string fakeTerminalPath() {
    return std::string(QUORIN_BIN_DIR) + "/libvt_fake_time.so";
}

void EngineTest::SetUp() {
    VT_SetConfigData(nullptr, nullptr, 0, 99);
    vantri::Engine& e = vantri::engine();
    std::memset(&e.settings, 0, sizeof e.settings);
    e.load.idType = 0;
    std::strcpy(e.load.storeId, kStoreNo);
    ASSERT_EQ(vantri::VT_IMP_IsApduDllName(fakeTerminalPath().c_str()), 0);
    setToday("20101015");
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/vtest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = std::string(tmpl) + "/";
}

void EngineTest::TearDown() {
    std::error_code ec;
    // With an error code the removal does not throw, even if SetUp stopped before m_dir was set.
    std::filesystem::remove_all(m_dir, ec);
    unsetenv("VT_FAKE_NOW");
}

void EngineTest::setToday(const std::string& date) {
    // A bare date becomes noon of that day: "20101015" turns into "20101015120000". Other lengths
    // pass unchanged.
    const std::string now = date.size() == 8 ? date + "120000" : date;
    setenv("VT_FAKE_NOW", now.c_str(), 1);
}

std::string EngineTest::writeRuleFile(const std::string& name, const std::string& bytes) {
    std::ofstream f(m_dir + name, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return m_dir + name;
}

bool EngineTest::exists(const std::string& name) const {
    return std::filesystem::exists(m_dir + name);
}

std::string EngineTest::readLog() const {
    // If there is no log the stream fails to open and the result is an empty string.
    std::ifstream f(m_dir + "engine.Log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace vttest
