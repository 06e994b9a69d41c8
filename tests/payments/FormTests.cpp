// The payment forms offscreen: their controls drive the flows and give the
// results their openers read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTreeWidget>

#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "core/OutsideModules.h"
#include "core/forms/FormUtil.h"
#include "core/forms/Splash.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/RuleDownload.h"
#include "payments/Services.h"
#include "payments/forms/CardRead.h"
#include "payments/forms/CashRecp3.h"
#include "payments/forms/Credit2.h"
#include "payments/forms/Gift.h"
#include "payments/forms/PaymentForms.h"
#include "payments/forms/QZDown.h"
#include "payments/routes/KsnetRoute.h"
#include "payments/routes/OutsideLibrary.h"
#include "tests/support/StandIns.h"
#include "text/Fields.h"

namespace {

using namespace payments;

// Does nothing when an application already exists, as Qt allows one per process. The platform
// variable is set only if it is empty, and before the application is built, because Qt picks its
// platform there.
void ensureGuiApp() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "payment_form_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class FormTest : public paytest::Terminal {
protected:
    void SetUp() override {
        // Widgets cannot be made without an application, so this comes before anything that could
        // open one.
        ensureGuiApp();
        Terminal::SetUp();
        // LastTrack is global; without this a card read in one test would still be there in the
        // next.
        LastTrack.clear();
    }
    // As a member it installs the fakes before SetUp runs and removes them after TearDown, so they
    // cover the whole test.
    paytest::FakeScope fakes;
};

TEST_F(FormTest, CardDialogApprovesThroughItsControls) {
    fakes.link.reply = paytest::approvalReply(367);
    TfmCredit2 f;
    f.BillNo = "Z012612170001";
    f.CardSeq = 0;
    f.Edit2->setText("10,000");
    f.Edit2->setEnabled(false);
    f.show();
    EXPECT_EQ(TheCardRouter().activeForm(), &f);
    EXPECT_TRUE(f.approveEnabled());
    // The text arrives as a reader types it, with ";" before the track and "?" after it;
    // pressEnter then makes the form take it in.
    f.setEdit1(";9410123456789012=2812101123456789012?");
    f.pressEnter();
    // The 16 digits before "=" are shown in groups of four with the third group masked, and the
    // expiry is the four digits after it: 2812.
    EXPECT_EQ(f.Label1->text(), "NO:9410-1234-****-9012 유효:2812");
    f.BitBtn1Click();
    EXPECT_EQ(f.result(), mrOk);
    EXPECT_EQ(f.Approved, 1);
    // CardSeq started at 0, so the first approval of the bill gets 1. The stored W_VAN row and the
    // line in LV2 belong to this one approval.
    EXPECT_EQ(f.CardSeq, 1);
    EXPECT_FALSE(f.approveEnabled());
    ASSERT_EQ(f.LV2->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV2->topLevelItem(0)->text(0), "신용카드");
    EXPECT_EQ(f.LV2->topLevelItem(0)->text(2), "10,000");
    EXPECT_EQ(count("W_VAN"), 1);
}

// A second inquiry that finds as many coupons as the first shows the new
// ones, not the old list beside the coupon it applied.
TEST_F(FormTest, EveryCouponInquiryRefreshesTheList) {
    paytest::Reply r(690);
    // The code at 62 makes the inquiry succeed. The loyalty text starts at 380 and is closed by a
    // carriage return.
    r.put(62, "0000").put(380, "LOYALTYRESPONSE\r");
    fakes.link.reply = r.bytes;
    // Builds two coupon lines that differ between calls only in their numbers. The name is padded
    // to 20 so that the columns after it stay in place.
    auto coupons = [](const char* first, const char* second) {
        return std::string(first) + " 32 " + qtext::leftFieldUtf8("1,000원 할인", 20) +
               " 20261231     00008000\n" + second + " 32 " +
               qtext::leftFieldUtf8("2,000원 할인", 20) + " 20261231     00008000\n";
    };
    TfmCredit2 f;
    f.BillNo = "Z012612170001";
    f.Edit2->setText("10,000");
    f.show();
    f.setEdit1(";9410123456789012=2812101123456789012?");
    f.pressEnter();
    fakes.engine.listCount = "2";
    fakes.engine.list = coupons("1111111111", "2222222222");
    f.BitBtn5Click();
    ASSERT_EQ(f.LV->topLevelItemCount(), 2);
    EXPECT_EQ(f.LV->topLevelItem(0)->text(0), "1111111111");
    // listCount stays "2", so only the list text tells the second answer from the first.
    fakes.engine.list = coupons("3333333333", "4444444444");
    f.BitBtn5Click();
    ASSERT_EQ(f.LV->topLevelItemCount(), 2);
    EXPECT_EQ(f.LV->topLevelItem(0)->text(0), "3333333333");
    EXPECT_EQ(f.LV->topLevelItem(1)->text(0), "4444444444");
    // The field takes the first coupon of the new list, so it must not keep 1111111111 from the
    // earlier inquiry.
    EXPECT_EQ(f.edCNO->text(), "3333333333");
}

TEST_F(FormTest, SwipesReachTheOpenDialogs) {
    fakes.link.reply = paytest::approvalReply(367);
    CardRouter& router = TheCardRouter();
    {
        TfmCredit2 f;
        f.Edit2->setText("10,000");
        f.show();
        // Receipt-printer line: chunks, then two quiet ticks.
        router.billCommData(";9410123456789012=28121011");
        // Joined to the first chunk, "28121011" and "23456789012?" give the same track as in the
        // dialog test, so the label below must read the same.
        router.billCommData("23456789012?");
        router.tCreditTimer();
        router.tCreditTimer();
        EXPECT_EQ(f.Label1->text(), "NO:9410-1234-****-9012 유효:2812");
        f.BitBtn1Click();
        EXPECT_EQ(f.result(), mrOk);
        // With the button disabled the printer line routes nothing more.
        EXPECT_FALSE(f.approveEnabled());
    }
    // The form went out of scope with the block above, and the router must let go of it then;
    // otherwise the next swipe would go to a destroyed dialog.
    EXPECT_EQ(router.activeForm(), nullptr);
    {
        TfmCashRecp3 c;
        c.Edit2->setText("5,000");
        c.show();
        // The track comes without ";" and "?" here. The dialog switches to its card button by
        // itself and keeps only the digits before "=".
        router.RouteReaderTrack("9410123456789012=2812101123456789012");
        EXPECT_TRUE(c.speedbutton10->isChecked());
        EXPECT_EQ(c.Edit1->text(), "9410123456789012");
        EXPECT_EQ(c.Edit1->echoMode(), QLineEdit::Password);  // a card number stays off the screen
    }
}

// With a stand-in in the program folder every card dialog and the
// cash-receipt dialog say "시험용"; without one they do not.
TEST_F(FormTest, CardAndCashDialogsSayTestWhileAStandInIsThere) {
    // Gives the mark's text, or an empty string when the label is missing or hidden. It is read
    // between show() and hide(), because a child of a hidden dialog never counts as visible.
    const auto mark = [](QWidget& dialog) {
        dialog.show();
        auto* label = dialog.findChild<QLabel*>("lTestMode");
        const QString shown = label && label->isVisible() ? label->text() : QString();
        dialog.hide();
        return shown;
    };
    useCardCancel = true;
    TfmCredit2 card;
    TfmCashRecp3 cash;
    TfmCardRead cancel;
    TfmCardRead2 search;
    const std::pair<const char*, QWidget*> dialogs[] = {
        {"approval", &card}, {"cash receipt", &cash}, {"cancel", &cancel}, {"search", &search}};
    for (const auto& [name, dialog] : dialogs) EXPECT_EQ(mark(*dialog), "") << name;
    ASSERT_TRUE(QFile::copy(standintest::standInFolder() + "/libNicePosV115.so",
                            AppPath + "libNicePosV115.so"));
    // The folder is looked at again only on this call. The same four dialogs are then shown once
    // more, so the mark has to follow the new state and not the one they were built in.
    ProbeStandIns();
    for (const auto& [name, dialog] : dialogs) EXPECT_EQ(mark(*dialog), "시험용") << name;
}

TEST_F(FormTest, CardDialogStaysOpenOnADecline) {
    // The link status stays 0: the request got through and the answer itself refuses, which is a
    // different case from a failed connection.
    fakes.link.reply = paytest::approvalReply(367, "8001");
    TfmCredit2 f;
    f.Edit2->setText("10,000");
    f.show();
    f.setEdit1("9410123456789012=2812101123456789012");
    f.pressEnter();
    f.BitBtn1Click();
    EXPECT_TRUE(f.isVisible());
    // A decline leaves Approved at 0 and writes no W_VAN row, so the payment can still be tried
    // again or closed with SpeedButton6, which gives mrCancel.
    EXPECT_EQ(f.Approved, 0);
    EXPECT_EQ(count("W_VAN"), 0);
    f.SpeedButton6Click();
    EXPECT_EQ(f.result(), mrCancel);
    EXPECT_EQ(TheCardRouter().activeForm(), &f);  // until the form is freed
}

TEST_F(FormTest, CardCancelDialog) {
    useCardCancel = true;
    fakes.link.reply = paytest::approvalReply(367);
    TfmCardRead f;
    f.CancelAmount = "000015000";
    f.CancelApprNo = "12345678";
    f.CancelApprDate = "20261217";
    f.show();
    // Only 11 digits stand before "=", and the form refuses the read and keeps the cancel button
    // hidden. The 16-digit read further down is taken.
    f.setSwipeText("12345678901=2812");
    f.pressEnter();
    EXPECT_EQ(f.lMsg->text(), "카드 읽기 오류.. 다시 읽혀주십시요.");
    EXPECT_FALSE(f.BitBtn1->isVisible());
    f.setSwipeText("9410123456789012=2812101");
    f.pressEnter();
    EXPECT_TRUE(f.BitBtn1->isVisible());
    // Queued before the click, because the question is put and answered inside SpeedButton3Click.
    answers << "mrCancel";
    f.SpeedButton3Click();
    EXPECT_TRUE(f.isVisible());  // "단순취소" not confirmed
    f.BitBtn1Click();
    EXPECT_EQ(f.result(), mrOk);
    // The single "D8" comes from BitBtn1Click, so the declined question before it sent nothing.
    EXPECT_EQ(fakes.link.calls, std::vector<std::string>{"D8"});
}

TEST_F(FormTest, AMaskedApprovalNeedsTheCardRead) {
    useCardCancel = false;
    TfmCardRead f;
    f.CancelTrack = "94101234****9012";
    f.show();
    EXPECT_TRUE(f.lMsg->isVisible());  // says why, whatever the run's setting
    EXPECT_EQ(f.lMsg->text(), payments::kMaskedCardAsk);
    // No cancel without a read: there is no number to check it against.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press at once, so the next line already sees its effect: clicking the
    // message does not bring up the cancel button.
    QApplication::sendEvent(f.lMsg, &press);
    EXPECT_FALSE(f.BitBtn1->isVisible());
    useCardCancel = true;
    f.setSwipeText("9410123456789012=2812101");
    f.pressEnter();
    EXPECT_TRUE(f.BitBtn1->isVisible());
}

TEST_F(FormTest, FailedCancelLeavesOnlyTheCloseButton) {
    useCardCancel = true;
    // The fake returns -1 and its reply is empty, so the cancel fails at the link.
    fakes.link.status = -1;
    TfmCardRead f;
    f.show();
    f.setSwipeText("9410123456789012=2812101");
    f.pressEnter();
    f.BitBtn1Click();
    EXPECT_TRUE(f.isVisible());
    // The cancel cannot be sent a second time from this form; SpeedButton2 stays usable so that
    // the user can leave.
    EXPECT_FALSE(f.BitBtn1->isEnabled());
    EXPECT_TRUE(f.SpeedButton2->isEnabled());
}

TEST_F(FormTest, CardSearchDialogReturnsTheTrack) {
    TfmCardRead2 f;
    f.show();
    // The percent sign that opens the track is dropped, while the "B" after it and the name stay
    // in CardTrack.
    f.setSwipeText("%B9410123456789012^NAME");
    f.pressEnter();
    EXPECT_EQ(f.result(), mrOk);
    EXPECT_EQ(f.CardTrack, "B9410123456789012^NAME");
}

// The cash-receipt terminal number on the dialog's top line is named, on
// its line and left of it.
TEST_F(FormTest, CashReceiptNamesItsTerminalNumber) {
    CashTermNO = "1001000001";
    TfmCashRecp3 f;
    f.show();
    // The leading newline puts the number on the second line of the label, and the next lines work
    // out where that line is.
    EXPECT_EQ(f.lCardName->text(), "\n1001000001");
    const QFontMetrics fm(f.lCardName->font());
    // Middle of the second of two lines, for text centred vertically in the label. With a height
    // of 40 and a line spacing of 16 the text starts at 4, the second line runs from 20 to 36, and
    // its middle is (40 + 16) / 2 = 28.
    const int numberLine = f.lCardName->y() + (f.lCardName->height() + fm.lineSpacing()) / 2;
    QStringList names;
    // Collects the visible labels that end left of the number and cross its line. Comparing the
    // whole list means exactly one label may do so.
    for (const QLabel* l : f.findChildren<QLabel*>())
        if (l->isVisible() && l->geometry().right() < f.lCardName->x() && l->y() < numberLine &&
            l->geometry().bottom() > numberLine)
            names << l->text();
    EXPECT_EQ(names, QStringList{"단말기번호"});
}

TEST_F(FormTest, CashReceiptIssueAndCancelMode) {
    vatGB = 1;
    fakes.link.reply = paytest::Reply(192).put(62, "0000").put(80, "CR0000000001").bytes;
    TfmCashRecp3 f;
    f.BillNo = "Z012612170001";
    f.Edit2->setText("10,000");
    f.Tag = 1;
    f.show();
    EXPECT_TRUE(f.Panel2->isVisible());  // issue only
    // No number is entered for this issue; the row it adds shows 0100001234.
    f.SpeedButton1Click(true);
    EXPECT_EQ(f.result(), mrOk);
    EXPECT_EQ(f.CashSeq, 1);
    ASSERT_EQ(f.LV2->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV2->topLevelItem(0)->text(4), "0100001234");

    TfmCashRecp3 c;
    // Tag chooses the mode: 1 above opens Panel2 for an issue, 3 here opens Panel1 and Panel3 for
    // a cancel.
    c.Tag = 3;
    // This half depends on the first: it cancels the receipt stored there under the same bill as
    // CashSeq 1, so it cannot run alone.
    c.BillNo = "Z012612170001";
    c.CancelBillNo = "-Z012612170001";
    c.CancelCashSeq = 1;
    c.CashSeq = 1;
    c.OrgSeq = 1;
    c.OrgApprNo = "CR0000000001";
    c.OrgApprDate = "20261217";
    c.Edit2->setEnabled(false);
    c.show();
    EXPECT_TRUE(c.Panel1->isVisible());
    EXPECT_TRUE(c.Panel3->isVisible());
    EXPECT_EQ(c.Edit1->text(), "0100001234");
    EXPECT_EQ(c.Edit3->text(), "CR00000000");  // the field holds 10; the request takes OrgApprNo
    c.SpeedButton7Click();
    EXPECT_EQ(c.result(), mrOk);
    EXPECT_EQ(fakes.link.calls.back(), "H2");
    // The cancel also has to mark the issued receipt. The query reads that first row, and its
    // CANGB must have become "1".
    EXPECT_EQ(
        rows("SELECT CANGB FROM W_CASHR WHERE SEQ = 1 AND BILLNO = 'Z012612170001'")[0]["CANGB"]
            .toString(),
        "1");
}

TEST_F(FormTest, RuleDownloadClosesOnSuccessAndStaysOnFailure) {
    struct Case {
        int van;
        int load;
        bool closed;
        const char* msg;
    } cases[] = {
        {5, 0, true, "정상:확인버튼을 누르십시요."},
        {5, -3006, false, "캠페인 룰파일 존재하지 않음"},
        {5, -1004, false, "캠페인 룰파일 로드 실패"},  // the engine gives no text of its own
        {5, -7777, false, "-7777기타오류"},
        {3, 0, false, "정상적으로 다운로드되지 않으면 서비스가 되지않을수있습니다."},
        {1, -3006, false,
         "캠페인 룰파일 존재하지 않음"},  // no download client: the engine is still loaded
    };
    // A module name that does not exist makes loading fail on any machine, so the result for VAN 3
    // does not depend on what is installed.
    routes::OutsideLibrary missing(QStringLiteral("NoSuchKsnetModule"));
    routes::setKsnetLibrary(&missing);
    for (const Case& c : cases) {
        VanGB = c.van;
        VanIP = "127.0.0.1";
        // The dashes are left out of the rule request: 123-45-67890 is expected there as
        // 1234567890.
        regno = "123-45-67890";
        fakes.link.calls.clear();
        fakes.engine.loadResult = c.load;
        // startDelayMs is static, so it is set before the form is made and stays at 0 for later
        // forms too.
        TfmQZDown::startDelayMs = 0;
        TfmQZDown f;
        f.show();
        // The timer step is called directly instead of being waited for; processEvents then runs
        // what it left in the queue.
        f.Timer1Timer();
        QApplication::processEvents();
        // Only the first row closes the dialog. The VAN 3 row stays open although the engine
        // reports 0, so a good load alone is not enough.
        EXPECT_EQ(f.result() == QDialog::Accepted, c.closed) << c.van << " " << c.load;
        EXPECT_EQ(f.lMsg->text(), c.msg);
        if (c.van == 5) {
            EXPECT_EQ(fakes.link.serverPort, 10015);
            EXPECT_EQ(fakes.link.compCode, "POS");
            EXPECT_EQ(
                fakes.link.ruleArgs,
                (std::vector<std::string>{"RE", "1234567890", "quorin-POS", "1234567890", "./"}));
            // The bar reaches 100 in the failing rows as well: it shows that the steps are over,
            // not that they worked.
            EXPECT_EQ(f.PB->value(), 100);
        } else {
            EXPECT_TRUE(fakes.link.calls.empty());
        }
    }
    // missing is local to this test, so the pointer must be reset before it goes. The checks in
    // the loop are EXPECT and carry on after a failure, so this line is still reached.
    routes::setKsnetLibrary(nullptr);
}

TEST_F(FormTest, RuleDownloadStatusTexts) {
    struct Case {
        int status;
        const char* text;
    } cases[] = {{-1, "승인 요구 에러"},  {-2, "타임아웃"},   {-4, "다운로드후 거래요망"},
                 {-5, "터미널ID 불일치"}, {-9, "기타오류-9"}, {3, "다운로드성공3"}};
    // A code with no text of its own is put after the general wording: -9 gives "기타오류-9" and the
    // positive 3 gives "다운로드성공3".
    for (const Case& c : cases) EXPECT_EQ(RuleStatusText(c.status), c.text);
}

// Here an unknown code goes in front of the wording, the other way round from RuleStatusText:
// -3011 gives "-3011기타오류", and so does a positive 1. Texts are compared exactly, including the
// closing blank of -3009 and the double blank in -4305.
TEST_F(FormTest, RuleEngineLoadTexts) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "정상:확인버튼을 누르십시요."},
        {-1001, "시스템 에러"},
        {-1005, "VT_EXT_CmdApdu 함수 호출 실패(POS제공 DLL만 해당)"},
        {-2002, "캠페인 룰파일로드 실패"},
        {-3009, "실제 캠페인 룰파일 경로길이와 경로길이 매개변수값이 일치하지 않음 "},
        {-3010, "캠페인 룰파일 access실패"},
        {-4305, "로열티 applet에  유효하지 않은 레코드 번호"},
        {-4307, "VT_ProcDecide함수의 인자값 ipTransType의 취소거래에 대해 유효하지 "},
        {-4308,
         "VT_ProcDecide함수의 인자값 ipTransType의 승인거래에 대해 유효하지 않은 로열티 거래구분 "
         "코드"},
        {-5001, "TIME_OUT"},
        {-5002, "대행 승인"},
        {-3011, "-3011기타오류"},
        {1, "1기타오류"},
    };
    for (const Case& c : cases) EXPECT_EQ(RuleLoadText(c.code), c.text) << c.code;
}

}  // namespace

TEST_F(FormTest, GiftPickerAddsOneRowAndCloses) {
    QVector<sale::TGiftCode> list;
    for (int i = 1; i <= 20; ++i) {
        sale::TGiftCode g;
        g.code = i;
        g.name = QStringLiteral("상품권%1").arg(i);
        g.amount = 5000;
        g.recvRate = 60;
        list << g;
    }
    // Index 15 is gift 16. Its validity ends one day before the SaleDate of 20261217, so it is the
    // one gift that must be refused.
    list[15].validTo = "20261216";
    for (int rule : {0, 1}) {
        SCOPED_TRACE(rule);
        TfmGift f(list);
        f.DueAmount = 7000;
        f.useGiftRepay = rule;
        f.SaleDate = "20261217";
        f.show();
        EXPECT_EQ(f.lRepay->isVisible(), rule >= 1);
        f.sbRClick();
        // A page holds 14 gifts, so the second starts with 15 on button 0. Gift 16 is then on
        // button 1, gift 20 on button 5, and button 6 is the first empty one.
        EXPECT_EQ(f.sbM[5]->text(), "상품권20");
        EXPECT_TRUE(f.sbM[6]->text().isEmpty());
        f.sbM[6]->click();  // an empty button does nothing
        EXPECT_TRUE(f.isVisible());
        f.sbM[1]->click();  // past its validity
        EXPECT_EQ(f.lMsg->text(), "사용기간이 아닌 상품권입니다.");
        EXPECT_TRUE(f.isVisible());
        // The first click goes back from page 2 to page 1 and the second finds no earlier page.
        f.sbLClick();
        f.sbLClick();  // stays on the first page
        EXPECT_EQ(f.GiftPage, 1);
        f.keypad[7]->click();  // "2"
        EXPECT_EQ(f.Label3->text(), "2");
        // Two gifts of 5,000 make 10,000 against 7,000 due. The excess is 3,000 under both rules,
        // but only rule 1 also reports it as refundTotal.
        f.sbM[0]->click();
        EXPECT_FALSE(f.isVisible());
        const sale::GiftDialogResult r = f.result();
        EXPECT_TRUE(r.ok);
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.rows[0].name, "상품권1");
        EXPECT_EQ(r.rows[0].qty, 2);
        EXPECT_EQ(r.rows[0].total, 10000);
        EXPECT_EQ(r.refundTotal, rule == 1 ? 3000 : 0);
        EXPECT_EQ(r.excess, 3000);
        EXPECT_EQ(f.LV->topLevelItemCount(), 1);
    }
}

// The splash an approval shows while it is stored (and while it waits for a
// busy store) shows every line of its notice, inside the splash.
TEST(ApprovalSplash, EveryLineOfTheNoticeShows) {
    ensureGuiApp();
    // Must come before the services are read, since registering the forms is what fills in
    // approvalSplash.
    RegisterPaymentForms();
    const auto& splash = payments::paymentServices().approvalSplash;
    ASSERT_NE(splash, nullptr);
    for (const QString& text :
         {QStringLiteral("매장 데이터베이스 사용중\r승인자료 저장 대기중 3초"),
          QStringLiteral("승인번호:12345678\r카드종류:큐지카드\r카드번호:"
                         "9410-1234-****-9012"),
          QStringLiteral("한 줄")}) {
        SCOPED_TRACE(text.toStdString());
        splash(text, true);
        QLabel* label = nullptr;
        // The splash call hands back no widget, so the label is found by going through the visible
        // top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfmSplash*>(w); f && f->isVisible()) label = f->Label1;
        ASSERT_NE(label, nullptr);
        // Notices separate their lines with a carriage return, which has to become a newline for
        // the label to break there.
        EXPECT_EQ(label->text(), QString(text).replace('\r', '\n'));
        // heightForWidth gives the height the wrapped text needs at the label's width. A lower
        // label would cut off the last line, and the next check keeps the label within its parent.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
    }
    // Takes the splash down, so that no visible one is left for a later test to find.
    splash(QString(), false);
}
