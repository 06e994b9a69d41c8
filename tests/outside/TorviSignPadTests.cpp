// The pad library stand-in: scenario results, the buffers it fills and no
// more, the signature picture under the given name only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" {
// These declarations are written out by hand. C linkage carries no parameter types, so a signature
// that differs from the library's would still link and then go wrong at run time.
int set_signpadA(const char* model);
// No buffer sizes are passed. The tests take 17 bytes for padText, 1086 for signData and 33 for
// spare, ending zeros included.
int sign_callA(int port, int baud, const char* amount, char* padText, char* signData, char* spare,
               const char* bitmapName);
int pin_callA(const char* cardNo, int port, int baud, char* pinBlock);
int keypad_callA(int port, int baud, char* out);
}

namespace {

namespace fs = std::filesystem;

// The library gets its orders through a scenario file named in the environment and writes the
// picture into the current folder, so both are process-wide state that the fixture sets and puts
// back.
class PadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running side by side out of each other's folder.
        m_dir = fs::temp_directory_path() / ("torvipad-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // The old folder must be read before the change below, or TearDown could not go back to
        // it.
        m_old = fs::current_path();
        fs::current_path(m_dir);
        setenv("TORVISIGNPAD_SCENARIO", (m_dir / "scenario.txt").c_str(), 1);
    }
    // The process leaves the folder before it is deleted; otherwise its current folder would no
    // longer exist for the next test.
    void TearDown() override {
        fs::current_path(m_old);
        fs::remove_all(m_dir);
        unsetenv("TORVISIGNPAD_SCENARIO");
    }
    // Each call replaces the whole scenario. The text must be empty or end with a newline, or the
    // capture line would join its last setting. The temporary stream closes at the end of the
    // statement, so the file is complete before the library is called.
    void scenario(const std::string& text) {
        std::ofstream(m_dir / "scenario.txt")
            << text << "capture=" << (m_dir / "calls.txt").string() << "\n";
    }
    // A missing capture file reads as an empty string, so a check that something is absent needs
    // another that something was captured.
    std::string calls() {
        std::ifstream in(m_dir / "calls.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_dir, m_old;
};

TEST_F(PadTest, SignFillsItsBuffersAndWritesThePicture) {
    scenario("");
    // Each buffer has eight spare bytes behind its stated size, filled with '#' to show an
    // overrun.
    char area[17 + 8], data[1086 + 8], spare[33 + 8];
    std::memset(area, '#', sizeof area);
    std::memset(data, '#', sizeof data);
    std::memset(spare, '#', sizeof spare);
    EXPECT_EQ(set_signpadA("TVS-9000"), 0);
    EXPECT_EQ(sign_callA(3, 38400, "12,000", area, data, spare, "sign.bmp"), 0);
    // Sixteen characters and the ending zero fill the 17 bytes exactly.
    EXPECT_EQ(std::string(area), "PAD0000000000001");
    EXPECT_GT(std::strlen(data), 0u);
    for (int i = 0; i < 8; ++i) {  // nothing written past the stated sizes
        EXPECT_EQ(area[17 + i], '#');
        EXPECT_EQ(data[1086 + i], '#');
        EXPECT_EQ(spare[33 + i], '#');
    }
    ASSERT_TRUE(fs::exists(m_dir / "sign.bmp"));
    std::ifstream bmp(m_dir / "sign.bmp", std::ios::binary);
    char magic[2] = {};
    bmp.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
    EXPECT_NE(calls().find("sign_callA 3 38400 12,000 sign.bmp"), std::string::npos);
}

TEST_F(PadTest, ScenarioResults) {
    scenario("set=-1\nsign=-5\npin=-9\nkeypad=-8\n");
    char area[17], data[1086], spare[33], pin[41], number[40];
    EXPECT_EQ(set_signpadA("X"), -1);
    EXPECT_EQ(sign_callA(1, 38400, "1", area, data, spare, "sign.bmp"), -5);
    // A failed signing leaves no picture behind, even though a valid name was given.
    EXPECT_FALSE(fs::exists(m_dir / "sign.bmp"));
    EXPECT_EQ(pin_callA("9410123456789012", 1, 38400, pin), -9);
    EXPECT_EQ(keypad_callA(1, 38400, number), -8);
}

TEST_F(PadTest, PinAndNumberAndMaskedCapture) {
    scenario("pinblock=ABCDEF0123456789\nnumber=01055556666\n");
    char pin[41 + 4], number[40 + 4];
    std::memset(pin, '#', sizeof pin);
    std::memset(number, '#', sizeof number);
    EXPECT_EQ(pin_callA("9410123456789012", 2, 38400, pin), 0);
    EXPECT_EQ(std::string(pin), "ABCDEF0123456789");
    EXPECT_EQ(keypad_callA(2, 38400, number), 0);
    EXPECT_EQ(std::string(number), "01055556666");
    EXPECT_EQ(pin[41], '#');
    EXPECT_EQ(number[40], '#');
    const std::string c = calls();
    // This also proves that the call was captured, without which the next check would pass on an
    // empty file.
    EXPECT_NE(c.find("pin_callA 94101234****"), std::string::npos);
    EXPECT_EQ(c.find("9410123456789012"), std::string::npos);
}

TEST_F(PadTest, PictureNameWithAPathIsRefused) {
    scenario("");
    char area[17], data[1086], spare[33];
    EXPECT_EQ(sign_callA(1, 38400, "1", area, data, spare, "../escape.bmp"), -3);
    EXPECT_EQ(sign_callA(1, 38400, "1", area, data, spare, "/tmp/escape.bmp"), -3);
    // The "../" name would land here, in the folder above the test's own.
    EXPECT_FALSE(fs::exists(m_dir.parent_path() / "escape.bmp"));
}

}  // namespace
