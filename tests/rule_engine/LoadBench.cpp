// What a user waits on at start: VT_Load of a full rule directory (200 files,
// the list's cut) and the decode of one file of the largest size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "rule_engine/RuleFileTlv.h"
#include "rule_engine/Vantri.h"
#include "tools/rulefile/VtfEncoder.h"

namespace {

// Text that does not parse gives an empty string, and the message in error is dropped, so a bad
// description shows up as an empty rule file.
std::string encode(const std::string& description) {
    std::string error;
    auto parsed = vtfenc::parseDescription(description, error);
    return parsed ? vtfenc::build(*parsed) : std::string();
}

// The period runs from 2000 to 2099, so it covers the fake date set below, and HEAD.2 is the same
// number that VT_Load gets as its store id. Rule ids end in b % 10: body 10 gives R000000000 and
// body 11 repeats R000000001.
std::string campaign(int bodies) {
    std::string d =
        "HEAD.1=2000010120991231\nHEAD.2=1234567890\nHEAD.3=123456789\nHEAD.4=A123456789_20000101_"
        "20991231\n";
    for (int b = 1; b <= bodies; ++b) {
        const std::string k = "BODY" + std::to_string(b);
        d += k + ".17=R00000000" + std::to_string(b % 10) + "\n" + k + ".33=31\n" + k +
             ".36=offer\n" + k + ".52=GE|10000|\n" + k + ".65=02\n" + k + ".67=30\n";
    }
    return d;
}

void BM_Load200Files(benchmark::State& state) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vtbench.XXXXXX";
    const std::string dir = std::string(mkdtemp(tmpl)) + "/";
    const std::string file = encode(campaign(1));
    for (int i = 0; i < 200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "C%09d_2010090101.vtf", i);
        std::ofstream(dir + name, std::ios::binary) << file;
    }
    // The clock library reads this variable at each call and fails without it, so it is set before
    // the first VT_Load.
    setenv("VT_FAKE_NOW", "20101015120000", 1);
    const std::string lib = std::string(QUORIN_BIN_DIR) + "/libvt_fake_time.so";
    char suc[11];
    char fail[11];
    char names[851];
    // Encoding and writing the 200 files stay outside this loop and are not timed.
    for (auto _ : state) {
        const int rc = VT_Load(0, 10, "1234567890", static_cast<int>(dir.size()), dir.c_str(), suc,
                               fail, 5, "store", lib.c_str(), names);
        if (rc != 0) state.SkipWithError("VT_Load failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Load200Files)->Unit(benchmark::kMillisecond);

void BM_Decode5999(benchmark::State& state) {
    const std::string file = encode(campaign(40) + "OPT.padto=5999\n");
    for (auto _ : state) {
        auto root = vantri::ParseRuleFileTlv(reinterpret_cast<const unsigned char*>(file.data()),
                                             file.size());
        benchmark::DoNotOptimize(root);
    }
    // The label shows the size that was really decoded, whatever padto asked for.
    state.SetLabel(std::to_string(file.size()) + " bytes");
}
BENCHMARK(BM_Decode5999)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
