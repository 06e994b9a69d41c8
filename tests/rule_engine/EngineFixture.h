#pragma once
// A fresh engine, a scratch rule directory and the fake-clock terminal library.
#include <gtest/gtest.h>

#include <string>

#include "tools/rulefile/VtfEncoder.h"

namespace vttest {

inline constexpr const char* kStoreNo = "1234567890";
inline constexpr const char* kMerchantNo = "123456789";

// A campaign of one store with one rule; lines are added by the tests.
std::string baseDescription(const std::string& period = "2010090120101231",
                            const std::string& businessNo = kStoreNo);

// Encodes a description (the test fails on a parse error).
std::string encode(const std::string& description);

std::string fakeTerminalPath();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // "today" of the fake terminal library, 8 or 14 digits
    void setToday(const std::string& date);
    std::string writeRuleFile(const std::string& name, const std::string& bytes);
    bool exists(const std::string& name) const;
    std::string readLog() const;

    std::string m_dir;  // ends with '/'
};

}  // namespace vttest
