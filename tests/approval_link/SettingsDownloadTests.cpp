// The settings dialog's terminal download for VanGB 5, through the library
// against the VAN host simulator: the new serial into Edit6, the host's
// message, and the communication failure notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "approval_link/Draskel.h"
#include "core/MsgBox.h"
#include "core/forms/ENV.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalDownload.h"
#include "tools/vanhost/VanHost.h"

namespace {

// A fixture per test: globals are reset, AppPath gets a new folder and the notice list starts
// empty. host() has to run before a download, since it sets the server.
class SettingsDownload : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps using argc and argv for as long as it lives, so they are static
        // rather than locals.
        static int argc = 1;
        static char name[] = "settings_download_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override {
        resetGlobals();
        AppPath = dir.path() + QLatin1Char('/');
        VanGB = 5;
        TermNO = QStringLiteral("1234567890");
        regno = QStringLiteral("123-45-67890");
        SetTimeout(1);
        // Notices go into the list, with no dialog waiting for a click. The lambda holds this, so
        // TearDown must drop it before the fixture is destroyed.
        setMsgBoxPresenter([this](const QString& text, int) {
            notices.push_back(text);
            return QStringLiteral("mrOK");
        });
    }
    void TearDown() override { setMsgBoxPresenter(nullptr); }

    void host(const std::string& scenario) {
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario(scenario, steps, error)) << error;
        sim = std::make_unique<vanhost::VanHost>(steps);
        ASSERT_TRUE(sim->start());
        // The port is read after start(), and a second host() in one test points the library at
        // the new simulator.
        SetServer("127.0.0.1", sim->port());
    }

    QTemporaryDir dir;
    std::vector<QString> notices;
    std::unique_ptr<vanhost::VanHost> sim;
};

TEST_F(SettingsDownload, NewSerialGoesIntoEdit6) {
    host("approve at=130:NEWSERIAL-0001\n");
    TfmENV form;
    form.Edit6->setText(QStringLiteral("SERIAL01"));
    form.BitBtn2Click();
    EXPECT_EQ(QStringLiteral("NEWSERIAL-0001"), form.Edit6->text());
    EXPECT_TRUE(notices.empty());
    auto req = sim->requests();
    ASSERT_EQ(1u, req.size());
    EXPECT_EQ("A1DNT1S1234567890", req[0].substr(0, 17));
    EXPECT_EQ(std::string(20, ' '), req[0].substr(41, 20));  // no merchant text
    // From offset 65: five digits, the old serial padded with blanks to 20, ten digits and the CR.
    // These 36 bytes make the request 101 long.
    EXPECT_EQ("07201SERIAL01            1234567890\r", req[0].substr(65));
}

TEST_F(SettingsDownload, TheHostsMessageAndTheTimeOut) {
    // 미등록 단말기 in CP949 at 85, after a refusal code.
    host("code=8001 message= at=85:\xb9\xcc\xb5\xee\xb7\xcf\\s\xb4\xdc\xb8\xbb\xb1\xe2\n");
    DownloadResult r = RunTerminalDownload(QStringLiteral("SERIAL01"), QStringLiteral("S01"));
    EXPECT_TRUE(r.newSerial.isEmpty());
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(QStringLiteral("미등록 단말기"), notices[0]);

    // Drops the refusal's notice; otherwise the count below would be 2.
    notices.clear();
    host("silent\n");
    TfmENV form;
    form.Edit6->setText(QStringLiteral("SERIAL01"));
    form.BitBtn2Click();
    // A failed download leaves the old serial in the field.
    EXPECT_EQ(QStringLiteral("SERIAL01"), form.Edit6->text());
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(QStringLiteral("카드사와의 통신오류,-2는 타임아웃 : -2"), notices[0]);
}

}  // namespace
