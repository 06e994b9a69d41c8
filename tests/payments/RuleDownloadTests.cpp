// The start-up rule download end to end: the VAN host simulator serves the
// demo campaign through Draskel on port 10015, the file lands in the program
// folder and the real rule engine loads it.
#include <gtest/gtest.h>

#include <QFile>

#include "PaymentTestSupport.h"
#include "approval_link/Draskel.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "payments/CardApproval.h"
#include "payments/RuleDownload.h"
#include "tools/vanhost/VanHost.h"

namespace {

using namespace payments;

const QString kDemoVtf = QStringLiteral(QUORIN_BINARY_DIR "/demo/D000000001_2026010101.vtf");

class RuleDownloadTest : public paytest::Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        VanIP = "127.0.0.1";
        regno = "123-45-67890";
        GmzName = "큐오린 데모점";
        // The rule engine's clock library is named relative to the program folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORIN_BIN_DIR "/libVantri_TIME.so"),
                                AppPath + "libVantri_TIME.so"));
    }
    bool startHost(const std::string& scenario) {
        std::vector<vanhost::Step> steps;
        std::string error;
        EXPECT_TRUE(vanhost::ParseScenario(scenario, steps, error)) << error;
        m_host = std::make_unique<vanhost::VanHost>(steps);
        return m_host->start(10015);
    }
    void TearDown() override {
        if (m_host) m_host->stop();
        Terminal::TearDown();
    }
    std::unique_ptr<vanhost::VanHost> m_host;
};

TEST_F(RuleDownloadTest, DemoCampaignIsDownloadedAndLoaded) {
    if (!QFile::exists(kDemoVtf)) GTEST_SKIP() << "demo campaign not built";
    if (!startHost("approve rule-part=01/01 rule-name=D000000001_2026010101.vtf rule-file=" +
                   kDemoVtf.toStdString() + "\napprove auth=77776666\n"))
        GTEST_SKIP() << "port 10015 is taken";
    SetTimeoutA(2);
    const RuleDownloadResult d = DownloadRules();
    EXPECT_TRUE(d.ran);
    EXPECT_GE(d.status, 0) << d.message.toStdString();
    EXPECT_TRUE(d.message.startsWith("다운로드성공"));
    EXPECT_TRUE(QFile::exists(AppPath + "D000000001_2026010101.vtf"));
    const RuleLoadResult l = LoadRuleEngine();
    EXPECT_EQ(l.code, 0) << l.text.toStdString();
    EXPECT_EQ(l.text, "정상:확인버튼을 누르십시요.");

    // The library stays on port 10015: the next card approval (with the
    // loyalty field of the loaded engine) goes there too.
    QZ = true;
    CardState c;
    c.BillNo = "Z012612170001";
    c.Edit1 = "9410123456789012=2812101123456789012";
    c.Edit2 = "10,000";
    LastTrack.clear();
    CardRead(c, false);
    ApproveButton(c);
    EXPECT_EQ(c.modalResult, mrOk) << notices.join("|").toStdString();
    ASSERT_EQ(m_host->requests().size(), 2u);
    EXPECT_NE(m_host->requests()[1].find("V2.00"), std::string::npos)
        << "the approval carries the engine's loyalty field";
    EXPECT_EQ(count("W_VAN"), 1);
}

TEST_F(RuleDownloadTest, LoadWithoutRuleFilesShowsTheTableTextAndLogsTheEnginesWords) {
    const RuleLoadResult l = LoadRuleEngine();
    ASSERT_LT(l.code, 0);
    EXPECT_EQ(l.text, RuleLoadText(l.code));
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = cp949::decode(log.readAll().toStdString());
    EXPECT_TRUE(logged.contains("QZ파트너스 로드오류:" + QString::number(l.code) + ":" + l.text))
        << logged.toStdString();
    // The engine names what it missed; the cashier's text does not.
    EXPECT_TRUE(logged.contains("룰파일 갯수가 0")) << logged.toStdString();
}

}  // namespace
