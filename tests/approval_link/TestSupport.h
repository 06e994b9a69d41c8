/*
 * Gives a test a scratch folder that lasts as long as its TempDir object, and the means to check a
 * written file byte by byte. A test reads the file back, fills an Expected record through chained
 * calls and hands both strings to sameBytes. The result goes into an EXPECT_TRUE, which prints the
 * sizes and the bytes around the mismatch.
 */
#pragma once
// Small helpers shared by the approval-link tests: temporary folders, file
// reading, expected records written field by field, and a byte diff.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/draskel-test-XXXXXX";
        // mkdtemp fills in the X's in place, so it needs a writable buffer. On failure it returns
        // null; the path stays empty and the destructor removes nothing.
        char* made = mkdtemp(tmpl.data());
        m_path = made ? made : "";
    }
    ~TempDir() {
        if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A file that can't be opened gives an empty string, just like an empty file.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An expected record: blanks, then the fields of a layout table by offset.
class Expected {
public:
    explicit Expected(std::size_t len) : m_bytes(len, ' ') {}
    Expected& at(std::size_t offset, const std::string& text) {
        EXPECT_LE(offset + text.size(), m_bytes.size())
            << "layout field past the record at " << offset;
        m_bytes.replace(offset, text.size(), text);
        return *this;
    }
    // Overwrites the last byte, so the length stays the same; the record needs at least one byte.
    Expected& cr() {
        m_bytes.back() = '\r';
        return *this;
    }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Reports the first differing offset with both sides around it.
inline ::testing::AssertionResult sameBytes(const std::string& actual,
                                            const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    auto show = [&](const std::string& s) {
        std::ostringstream o;
        // At i = 20 this shows offsets 12 to 35; at i = 3 it starts at 0 and ends at 18.
        std::size_t from = i >= 8 ? i - 8 : 0;
        for (std::size_t k = from; k < s.size() && k < i + 16; ++k) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(s[k]));
            o << buf;
        }
        return o.str();
    };
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " / " << expected.size()
           << ", first difference at offset " << i << "\n  actual:   " << show(actual)
           << "\n  expected: " << show(expected);
}

}  // namespace testsupport
