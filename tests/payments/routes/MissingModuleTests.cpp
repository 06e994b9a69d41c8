// A program folder without VAN client libraries or pad controls: the build
// puts no stand-in beside the program, the loader looks nowhere else, and a
// card approval on each route gives the route's missing-module notice and
// sends nothing.
#include <gtest/gtest.h>

#include <QFile>

#include "../PaymentTestSupport.h"
#include "core/OutsideModules.h"
#include "payments/CardApproval.h"
#include "payments/routes/KiccSignPad.h"
#include "payments/routes/KsnetSignPad.h"
#include "payments/routes/NiceKovanPads.h"
#include "tests/support/StandIns.h"

namespace {

using namespace payments;
using namespace payments::routes;

struct Route {
    int vanGB;
    const char* library;   // the client library's file; copied into the program folder when signPad
    const char* scenario;  // the scenario variable of what would carry the request
    bool signPad;          // a signature on the pad, whose control is missing
    const char* notice;    // the route's first notice
};

const Route kRoutes[] = {
    {1, "libKSNet_ADSL.so", "KSNET_ADSL_SCENARIO", false, "KSNET 모듈이 없습니다."},
    {2, "libfdikpos43.so", "FDIKPOS_SCENARIO", false, "FDIK 모듈이 없습니다."},
    {3, "libNicePosV115.so", "NICEPOS_SCENARIO", false, "NICE 모듈이 없습니다."},
    {4, "libNCPOS.so", "NCPOS_SCENARIO", false, "NCVAN 모듈이 없습니다."},
    {6, "libKisCatSSL.so", "KISCATSSL_SCENARIO", false, "KIS 모듈이 없습니다."},
    {8, "libKiccDSCX.so", "KICC_PAD_SCENARIO", false, "KICC 모듈이 없습니다."},
    {9, "libStarPos.so", "STARPOS_SCENARIO", false, "STAR 모듈이 없습니다."},
    {10, "libKCPDLL.so", "KCPDLL_SCENARIO", false, "KCPVAN 모듈이 없습니다."},
    {12, "libHPosApp.so", "HPOSAPP_SCENARIO", false, "KOVAN 모듈이 없습니다."},
    {13, "libCardTran.so", "CARDTRAN_SCENARIO", false, "씨스케어VAN 모듈이 없습니다."},
    // The client library is there, the pad control is not: nothing goes out
    // on a signature no pad gave.
    {1, "libKSNet_ADSL.so", "KSNET_ADSL_SCENARIO", true, "KSNET 서명패드 모듈이 없습니다."},
    {3, "libNicePosV115.so", "NICEPOS_SCENARIO", true, "NICE 서명패드 모듈이 없습니다."},
};

class MissingModuleTest : public paytest::Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        QDir::setCurrent(AppPath);
        TermNO = "1234567890";
        VanIP = "10.9.9.9";
        VanPort = 9999;
        SignPadNO = 0;
        SignPadUse = false;
        m_standIns.keepIn(AppPath);
        // A pad that was wrongly made answers at once, so the request would go.
        setVanPadRunner([](VanPadSession&) { return mrOk; });
        setKsnetPadRunner([](KsnetPadSession&) { return mrOk; });
        setKiccPadRunner([](KiccPadSession&) { return mrOk; });
    }
    void TearDown() override {
        setVanPadRunner({});
        setKsnetPadRunner({});
        setKiccPadRunner({});
        ResetKiccPad();
        m_standIns.reset();
        Terminal::TearDown();
    }
    standintest::StandIns m_standIns;
};

TEST_F(MissingModuleTest, EachRouteSaysItsModuleIsMissingAndSendsNothing) {
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(std::string(r.library) + (r.signPad ? " with its pad" : ""));
        // A fresh build's program folder holds no stand-in; the build's
        // stand-in folder does, but no setting names it here.
        EXPECT_FALSE(QFile::exists(QStringLiteral(QUORIN_BIN_DIR "/") + r.library));
        const QString built = standintest::standInFolder() + '/' + r.library;
        ASSERT_TRUE(QFile::exists(built));
        if (r.signPad) {
            ASSERT_TRUE(QFile::copy(built, AppPath + r.library));
        }
        m_standIns.scenario(r.scenario, "");
        VanGB = r.vanGB;
        SignPadUse = r.signPad;
        SignPadNO = r.signPad ? 3 : 0;
        notices.clear();
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = "9410123456789012=2812101123456789012";
        d.Edit2 = "15,000";
        LastTrack.clear();
        CardRead(d, false);
        ApproveButton(d);
        ASSERT_FALSE(notices.isEmpty()) << d.lMsg.toStdString();
        EXPECT_EQ(notices.first(), QString::fromUtf8(r.notice));
        EXPECT_TRUE(m_standIns.captured(r.scenario).isEmpty())
            << m_standIns.captured(r.scenario).join('\n').toStdString();
        EXPECT_TRUE(d.approvals.isEmpty());
        EXPECT_EQ(count("W_VAN"), 0);
        if (r.signPad) QFile::remove(AppPath + r.library);
    }
}

}  // namespace
