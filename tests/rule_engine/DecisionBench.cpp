// What a cashier waits on after a card approval with loyalty: the request
// field before it, and the decision with its receipt text after it, with a
// full rule directory of 200 campaign files loaded (the tables keep 50).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "rule_engine/Vantri.h"
#include "text/Cp949.h"
#include "tools/rulefile/VtfEncoder.h"

namespace {

std::string encode(const std::string& description) {
    std::string error;
    auto parsed = vtfenc::parseDescription(description, error);
    return parsed ? vtfenc::build(*parsed) : std::string();
}

// One campaign whose rule id carries its number; a discount rule with
// conditions that every phrase of the guidance reads.
std::string campaign(int n) {
    char id[16];
    std::snprintf(id, sizeof id, "R%09d", n);
    return "HEAD.1=2000010120991231\nHEAD.2=1234567890\nHEAD.3=123456789\n"
           "HEAD.4=A123456789_20000101_20991231\nHEAD.7=02\nHEAD.9=강남점\nHEAD.10=0200\n"
           "BODY1.17=" +
           std::string(id) +
           "\nBODY1.20=QZ 플래티넘\nBODY1.33=11\nBODY1.35=봄맞이 할인 행사\nBODY1.36=10% 현장할인\n"
           "BODY1.37=알림|카드 결제 시 자동 적용\nBODY1.38=축하합니다|다음에도 이용해 "
           "주세요\nBODY1.40=00\n"
           "BODY1.50=GE|20|60\nBODY1.51=GE|3|5\nBODY1.52=GE|10000|\nBODY1.53=GE|1100|1400\n"
           "BODY1.54=EQ|62|\nBODY1.55=GE|3|\nBODY1.58=LE|10|\nBODY1.60=GE|2|6\n"
           "BODY1.65=02\nBODY1.67=30\nBODY1.69=EQ|62|\nBODY1.71=LE|5000|\n";
}

class Loaded {
public:
    Loaded() {
        char tmpl[] = "/tmp/vtdecide.XXXXXX";
        m_dir = std::string(mkdtemp(tmpl)) + "/";
        for (int i = 0; i < 200; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "C%09d_2010090101.vtf", i);
            std::ofstream(m_dir + name, std::ios::binary) << encode(campaign(i));
        }
        setenv("VT_FAKE_NOW", "20101015120000", 1);
        const std::string lib = std::string(QUORIN_BIN_DIR) + "/libvt_fake_time.so";
        char suc[11], fail[11], names[851];
        const std::string store = qtext::toCp949("강남점");
        m_result = VT_Load(0, 10, "1234567890", static_cast<int>(m_dir.size()), m_dir.c_str(), suc,
                           fail, static_cast<int>(store.size()), store.c_str(), lib.c_str(), names);
        VT_SetConfigData(nullptr, "40", 2, 3);
    }
    ~Loaded() { std::filesystem::remove_all(m_dir); }
    int result() const { return m_result; }

private:
    std::string m_dir;
    int m_result = -1;
};

// A response naming a benefit, an RFM guidance and a guidance, all of
// rules at the end of the loaded tables (files load in descending order).
std::string response() {
    return std::string("00") + std::string(11, ' ') + "00" + "003" + "1R000000150" +
           "8R00000015100001000000003" + "9R000000152";
}

void BM_ApprovalWithLoyalty(benchmark::State& state) {
    static Loaded loaded;
    if (loaded.result() != 0) {
        state.SkipWithError("VT_Load failed");
        return;
    }
    const std::string resp = response();
    char len[4], field[VT_ADD_MSG_ROOM], err[4];
    char flag[2], record[3], printLen[5];
    static char text[VT_PRINT_MSG_ROOM];
    for (auto _ : state) {
        VT_ProcBefore(10000, "1234567890", 10, 0, len, field, err, err, 0, 0, nullptr);
        VT_ProcDecide(10000, 10, 0, resp.c_str(), flag, record, printLen, text, 0);
        benchmark::DoNotOptimize(text[0]);
    }
    if (std::atoi(printLen) < 1000) state.SkipWithError("the receipt came out too short");
}
BENCHMARK(BM_ApprovalWithLoyalty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
