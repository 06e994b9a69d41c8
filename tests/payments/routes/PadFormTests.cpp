// The VAN pad forms on screen: they follow their sessions and close with
// the session's result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include "RouteTestSupport.h"
#include "core/forms/FormUtil.h"
#include "payments/Links.h"
#include "payments/forms/KisSignPadForms.h"
#include "payments/forms/NiceKovanPadForms.h"
#include "payments/forms/SignPad_KS_S.h"

namespace {

using namespace payments;
using namespace payments::routes;

class PadFormTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        // Widgets need a QApplication, and a process can have just one, so the first test creates
        // it and later ones reuse it. It is never deleted, and argc and argv are static because Qt
        // keeps referring to them.
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        RouteTerminal::SetUp();
    }
};

TEST_F(PadFormTest, KsnetNumberEntryClosesWithTheNumber) {
    scenario("KSNET_PAD_SCENARIO", "number=01055556666");
    KsnetPadSession s(MakeKsnetPadControl());
    // Set before the form is built, because the form lays itself out for the session's mode. The
    // number arrives during exec(), which then ends without a click.
    s.NumberMode = true;
    s.AmountText = "11,000";
    TfmSignPad_KS_S f(s);
    EXPECT_EQ(f.size(), QSize(580, 430));
    EXPECT_EQ(f.exec(), mrOk);
    EXPECT_EQ(s.PadNumber, "01055556666");
    EXPECT_EQ(f.Label1->text(), "01055556666");
    EXPECT_FALSE(f.BitBtn1->isVisible());
}

TEST_F(PadFormTest, KsnetCancelButtonClosesTheForm) {
    // The pad reports nothing, so the cancel click is the only thing that ends exec().
    scenario("KSNET_PAD_SCENARIO", "event=none");
    KsnetPadSession s(MakeKsnetPadControl());
    TfmSignPad_KS_S f(s);
    // Scheduled before exec(), which blocks; the timer fires inside its event loop. Tying it to
    // the form drops the call if the form is already gone.
    QTimer::singleShot(1200, &f, [&f] {
        EXPECT_TRUE(f.BitBtn1->isEnabled());  // signature mode after the pad opened
        f.BitBtn2->click();
    });
    EXPECT_EQ(f.exec(), mrCancel);
    EXPECT_TRUE(s.SignData.isEmpty());
}

}  // namespace

namespace {

using namespace payments;
using namespace payments::routes;

TEST_F(PadFormTest, KisPadFormEnablesApproveAfterSetUpAndCloses) {
    scenario("KIS_PAD_SCENARIO", "");
    KisSignPadSession s(
        true, std::make_unique<qplatform::KisSignStandIn>(qplatform::KisSignStandIn::Model::MS3));
    TfmSignPad_Sign10 f(s, true);
    EXPECT_EQ(f.size(), QSize(580, 430));
    // Nothing can be pressed until the pad is set up, so the approve button is checked later, from
    // the timer.
    EXPECT_FALSE(f.RbButton1->isEnabled());
    QTimer::singleShot(1500, &f, [&f] {
        EXPECT_TRUE(f.BitBtn1->isEnabled());
        EXPECT_EQ(f.Label1->text(), "고객서명을 입력받으세요");
        f.BitBtn1->click();
    });
    EXPECT_EQ(f.exec(), mrOk);
    EXPECT_TRUE(QFile::exists(AppPath + kSignBitmap));
}

}  // namespace

namespace {

using namespace payments;
using namespace payments::routes;

TEST_F(PadFormTest, NiceAndKovanFormsCloseWithThePadData) {
    scenario("NICE_PAD_SCENARIO", "arrv=2,2,1\nsignature=0004ABCD");
    NicePadSession nice(MakeNicePadControl());
    TfmSignPad_Nice n(nice);
    EXPECT_EQ(n.exec(), mrOk);
    EXPECT_EQ(nice.PadData, "0004ABCD");
    scenario("KOVAN_PAD_SCENARIO", "events=DonePinP\nnumber=01077778888");
    KovanPadSession kovan(MakeKovanPadControl());
    // PadData carries the signature in the signing mode and the typed number in this one. In
    // number mode the first button starts disabled, and the form closes by itself once the pad
    // reports the number.
    kovan.NumberMode = true;
    TfmSignPad_Kovan k(kovan);
    EXPECT_FALSE(k.BitBtn1->isEnabled());
    EXPECT_EQ(k.exec(), mrOk);
    EXPECT_EQ(kovan.PadData, "01077778888");
}

}  // namespace
