// The start-up rule download dialog over the KSNET client library's
// stand-in: the engine is loaded once the files are in, and the dialog
// closes when the host took the final message.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "../FakeLinks.h"
#include "RouteTestSupport.h"
#include "core/session/Globals.h"
#include "payments/forms/QZDown.h"

namespace {

class RuleDownloadFormTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        RouteTerminal::SetUp();
        VanGB = 1;
        VanIP = QStringLiteral("10.1.2.3");
        VanPort = 9562;
        TfmQZDown::startDelayMs = 1000 * 1000;  // the test runs the steps itself
    }
    paytest::FakeScope fakes;
};

TEST_F(RuleDownloadFormTest, KsnetLoadsTheEngineBeforeItsFinalMessageAndCloses) {
    struct Case {
        const char* name;
        std::string scenario;
        int load;
        bool loadedByTheDownload;  // before Timer1Timer returns
        bool closed;               // once the events ran
        const char* msg;
    } cases[] = {
        {"loaded", "rulefiles=A0000001.vtf,B0000002.vtf", 0, true, true, "다운로드성공"},
        // The host took the final message: the dialog closes over the
        // engine's failure (it is in the error log).
        {"engine refused the files", "rulefiles=A0000001.vtf", -3006, true, true, "다운로드성공"},
        // No files: the dialog's own load runs after the refusal.
        {"page refused, engine loads", "mode=decline\nmessage=NOCAMPAIGN", 0, false, true,
         "정상:확인버튼을 누르십시요."},
        {"page refused, engine fails", "mode=decline\nmessage=NOCAMPAIGN", -3006, false, false,
         "캠페인 룰파일 존재하지 않음"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenario("KSNET_ADSL_SCENARIO", c.scenario);
        fakes.engine.loadResult = c.load;
        fakes.engine.configData.clear();
        TfmQZDown f;
        f.show();
        f.Timer1Timer();
        EXPECT_EQ(!fakes.engine.configData.empty(), c.loadedByTheDownload);
        QApplication::processEvents();
        EXPECT_FALSE(fakes.engine.configData.empty()) << "the engine is always loaded";
        EXPECT_EQ(f.result() == QDialog::Accepted, c.closed);
        EXPECT_EQ(f.lMsg->text(), c.msg);
        if (c.loadedByTheDownload) {
            EXPECT_EQ(f.PB->value(), 100);
            EXPECT_EQ(f.Label2->text(), "100%");
        }
    }
}

// The dialog says its opening sentence once and offers one close button;
// the FDIK download's own line appears beside the engine's line.
TEST_F(RuleDownloadFormTest, FdikWritesItsOwnLineAndTheStartIsSaidOnce) {
    VanGB = 2;
    const QString start = "정상적으로 다운로드되지 않으면 서비스가 되지않을수있습니다.";
    struct Case {
        const char* name;
        std::string scenario;
        const char* label1;
    } cases[] = {
        {"unpacked", "rulefiles=QZA.dat", "압축해제성공"},
        {"refused", "ruleresult=3", "다운로드실패:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenario("FDIKPOS_SCENARIO", c.scenario);
        TfmQZDown f;
        f.show();
        QApplication::processEvents();
        QStringList shown, closers;
        for (const QLabel* l : f.findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) shown << l->text();
        for (const QAbstractButton* b : f.findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == "닫기") closers << b->objectName();
        EXPECT_EQ(shown.count(start), 1);
        EXPECT_EQ(closers.size(), 1);
        f.Timer1Timer();
        EXPECT_TRUE(f.Label1->isVisible());
        EXPECT_EQ(f.Label1->text(), c.label1);
        EXPECT_EQ(f.lMsg->text(), start);  // the engine's load writes here next
        EXPECT_EQ(f.Memo1->toPlainText(),
                  c.label1 == QString("압축해제성공") ? "다운로드성공" : "");
    }
}

}  // namespace
