// The VanGB 8 route: request bytes written from the KICC layouts, the reply
// mapping into W_VAN / W_CASHR, the pad form's states and timers with swipes
// from the card routing, and the failures, end to end through the KICC
// control's stand-in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include "RouteTestSupport.h"
#include "core/QtCp949.h"
#include "core/devices/CardRouting.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/Links.h"
#include "payments/VanRecord.h"
#include "payments/routes/KiccRoute.h"
#include "payments/routes/KiccSignPad.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kStoredTrack = "9410123456789012=2812";
const std::string kPad = "KICC_PAD_SCENARIO";

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
std::string pad(const std::string& s, std::size_t n) {
    return s + sp(n - s.size());
}

TEST(KiccRequest, RequestsFollowTheLayouts) {
    TermNO = "T1234567";
    CashTermNO = "C7654321";
    SignPadUse = false;
    CancelState c;
    c.CancelTrack = QString::fromStdString(pad(kStoredTrack, 37));
    c.CancelMonths = "00";
    c.CancelAmount = "000020000";
    c.CancelApprNo = "12345678";
    c.CancelApprDate = "20261217153045";
    CancelState later = c;
    later.CancelApprDate = "20261216153045";
    later.CancelMonths = "03";
    CashState card;
    card.Edit1 = "9410123456789012";
    card.idKind = 10;
    card.Edit2 = "11,000";
    card.purpose = 2;
    CashState phone = card;
    phone.Edit1 = "01012345678";
    phone.idKind = 13;
    phone.purpose = 1;
    const QDate today(2026, 12, 17);
    const std::string track37 = pad(kStoredTrack, 37);
    struct Case {
        const char* name;
        std::string got, expected;
    };
    const Case cases[] = {
        // Months "00" go as blanks; the amount is left-justified.
        {"approval", KiccApprovalRequest(QString::fromStdString(kStoredTrack), 0, 15000, 0, 1364),
         "D1= 44" + pad("T1234567", 8) + "   A" + track37 + sp(4) + "  " + pad("15000", 9) +
             sp(54) + pad("0", 9) + pad("1364", 9) + "N" + sp(164)},
        {"approval in 3 months",
         KiccApprovalRequest(QString::fromStdString(kStoredTrack), 3, 150000, 0, 0),
         "D1= 44" + pad("T1234567", 8) + "   A" + track37 + sp(4) + "03" + pad("150000", 9) +
             sp(54) + pad("0", 9) + pad("0", 9) + "N" + sp(164)},
        // The cancel zero-fills the amount; D2 on the approval's day.
        {"cancel the same day", KiccCancelRequest(c, today),
         "D2= 44" + pad("T1234567", 8) + "   A" + track37 + sp(4) + "  " + "000020000" + sp(20) +
             pad("12345678", 12) + "261217" + sp(34) + "N" + sp(164)},
        {"cancel a later day", KiccCancelRequest(later, today),
         "D4= 44" + pad("T1234567", 8) + "   A" + track37 + sp(4) + "03" + "000020000" + sp(20) +
             pad("12345678", 12) + "261216" + sp(34) + "N" + sp(164)},
        // A card number without '=' gets one.
        {"cash issue by card", KiccCashRequest(card, "1"),
         "B1" + pad("C7654321", 8) + "A" + pad("9410123456789012=", 50) + sp(4) + pad("11000", 8) +
             "01" + sp(14)},
        {"cash cancel by phone", KiccCashRequest(phone, "2"),
         "B2" + pad("C7654321", 8) + "@" + pad("01012345678", 50) + sp(4) + pad("11000", 8) + "00" +
             sp(14)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(hex(k.got), hex(k.expected));
    }
    EXPECT_EQ(cases[0].got.size(), 307u);
    EXPECT_EQ(cases[2].got.size(), 307u);
    EXPECT_EQ(cases[4].got.size(), 89u);
    SignPadUse = true;
    EXPECT_EQ(KiccApprovalRequest("1", 0, 1, 0, 0).substr(142, 1), "Y");
    EXPECT_EQ(KiccCancelRequest(c, today).substr(142, 1), "Y");
    SignPadUse = false;
}

class KiccRouteTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        RouteTerminal::SetUp();
        ResetKiccPad();
        VanGB = 8;
        CashVanGB = 8;
        VanIP = "10.8.8.8";
        CashVanIP = "10.8.8.9";
        SignPadNO = 0;
        clock = std::make_unique<qplatform::FakeClock>(
            QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45)));
        qplatform::SystemClock::install(clock.get());
        scenario(kPad, "");
    }
    void TearDown() override {
        ResetKiccPad();
        setKiccPadRunner({});
        qplatform::SystemClock::install(nullptr);
        RouteTerminal::TearDown();
    }
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    CancelState cancelOf() {
        CancelState d;
        d.CardTrack = QString::fromStdString(pad(kStoredTrack, 37));
        d.CancelTrack = d.CardTrack;
        d.CancelAmount = "000020000";
        d.CancelApprNo = "12345678";
        d.CancelApprDate = "20261217153045";
        d.CancelMonths = "00";
        return d;
    }
    // The calls after the given one, without the port opening of the
    // instance (Timer3) that may come between.
    QStringList calls() const {
        QStringList out;
        for (const QString& l : captured(kPad))
            if (!l.startsWith("15 ") && !l.startsWith("16 ") && !l.startsWith("17 ") && l != "22")
                out << l;
        return out;
    }
    std::string requestSent() const {
        for (const QString& l : captured(kPad))
            if (l.startsWith("43 ")) return capturedBytes(l, 1);
        return {};
    }
    std::unique_ptr<qplatform::FakeClock> clock;
};

TEST_F(KiccRouteTest, ThePadIsReadyFromTheSaleScreensOpening) {
    int created = 0;
    setKiccPadFactory([&created] {
        ++created;
        return std::make_unique<qplatform::KiccPadStandIn>();
    });
    struct Case {
        const char* name;
        int van, cashVan;
        int created;
    } cases[] = {
        {"KICC cards", 8, 5, 1},
        {"KICC cash receipts", 5, 8, 1},
        {"another VAN", 5, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetKiccPad();
        created = 0;
        VanGB = c.van;
        CashVanGB = c.cashVan;
        PrepareKiccPad();
        PrepareKiccPad();
        EXPECT_EQ(created, c.created);
    }
    // The port opened after the opening is not reopened in the middle of the
    // first signature.
    ResetKiccPad();
    VanGB = 8;
    SignPadNO = 2;
    SignPadUse = true;
    PrepareKiccPad();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1700) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(captured(kPad).contains("15 1"));
    EXPECT_TRUE(captured(kPad).contains("22"));
    clearCaptured(kPad);
    approve("15,000");
    EXPECT_EQ(count("W_VAN"), 1) << notices.join("|").toStdString();
    const QStringList during = captured(kPad);
    EXPECT_TRUE(during.filter(QRegularExpression("^1[567] ")).isEmpty())
        << during.join("|").toStdString();
    EXPECT_TRUE(during.contains("19"));
    setKiccPadFactory({});
}

void failingSlip(const QString&, bool show) {
    if (show) throw std::runtime_error("SLIP");
}

// The control could not finish the transaction.
class UnfinishedControl : public qplatform::KiccPadStandIn {
public:
    void finishCard() override { throw std::runtime_error("PORT"); }
};

// An error while the approval is recorded is told as the route tells it; the
// approval stays with the sale when it is listed, else in the journal.
TEST_F(KiccRouteTest, AnErrorWhileRecordingIsToldAndTheApprovalKept) {
    struct Case {
        const char* name;
        bool storeRefuses, slipFails, finishFails;
        const char* noticeStart;
        int listed;
        int rows;  // W_VAN rows before the next start
    } cases[] = {
        {"the store refuses the row", true, false, false,
         "신용정보 저장과 출력중 승인번호:12345678 ", 1, 0},
        {"an error before the row", false, true, false, "신용정보 저장과 출력중 SLIP", 0, 0},
        {"the control fails to finish", false, false, true, "신용정보 저장과 출력중 PORT", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDb().execute("DELETE FROM W_VAN");
        notices.clear();
        ResetKiccPad();
        if (c.finishFails) setKiccPadFactory([] { return std::make_unique<UnfinishedControl>(); });
        if (c.storeRefuses) StoreDb().execute("ALTER TABLE W_VAN RENAME TO W_VAN_AWAY");
        if (c.slipFails) setApprovalSplash(&failingSlip);
        const CardState d = approve("15,000");
        setApprovalSplash(nullptr);
        setKiccPadFactory({});
        if (c.storeRefuses) StoreDb().execute("ALTER TABLE W_VAN_AWAY RENAME TO W_VAN");
        ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
        EXPECT_TRUE(notices[0].startsWith(QString::fromUtf8(c.noticeStart)))
            << notices[0].toStdString();
        EXPECT_EQ(d.approvals.size(), c.listed);
        // Listed: the sale takes it and the dialog goes on as after any approval.
        EXPECT_EQ(d.RemainAmount, c.listed ? -15000 : 0);
        EXPECT_EQ(count("W_VAN"), c.rows);
        RecoverApprovalJournal(ApprovalJournal::instance(), StoreDb(), [](const QString&) {});
        EXPECT_EQ(count("W_VAN"), 1) << "written at the next start";
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    }
}

TEST_F(KiccRouteTest, WithoutAPadTheRequestGoesOutAboutASecondAfterShow) {
    // A reply with a distinct value in every field the mapping reads.
    std::string reply =
        "HEAD0001"
        "0000"
        " "
        "RC"
        "SER1"
        "261217153045" +
        sp(13) + "APPR0001" + sp(36) + "SND" + "CARDKIND012345" + "SHOP00000000001" +
        pad("ACQ", 14) + " " + pad("MESSAGE-ONE", 32) + pad("MESSAGE-TWO", 32) + sp(8) +
        pad("NOTICE", 30) + "END";
    scenario(kPad, "reply=" + reply);
    QElapsedTimer t;
    t.start();
    CardState d = approve("15,000");
    const qint64 ms = t.elapsed();
    EXPECT_GE(ms, 900);
    EXPECT_LT(ms, 3000);
    EXPECT_EQ(d.modalResult, mrCancel);
    const QStringList c = calls();
    ASSERT_EQ(c.size(), 5) << c.join("|").toStdString();
    EXPECT_EQ(c[0], "45 10.8.8.8");
    EXPECT_EQ(c[1], "46 15700");
    EXPECT_TRUE(c[2].startsWith("43 "));
    EXPECT_EQ(c[3], "54");
    EXPECT_EQ(c[4], "55");
    // The capture stars the card number in place: the positions still count.
    const std::string sent = requestSent();
    EXPECT_EQ(sent.size(), 307u);
    EXPECT_EQ(sent.substr(0, 18), "D1= 4412345678   A");
    EXPECT_EQ(sent.substr(18, 16), "94101234********");
    const auto r = rows("SELECT * FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    const QVariantMap expected = {
        {"TRS", "CB"},
        {"TERMNO", "1234567890"},
        {"RCVCOD", "RC"},
        {"SERINO", "SER1"},
        {"SALEDATE", "20261217153045"},
        {"CUSTNO", "20261217"},
        {"PASSNO", "APPR0001"},
        {"SNDCOD", "SND"},
        {"CRDKND", "CARDKIND012345"},
        {"SHOPNO", "SHOP00000000001"},
        {"RCVNAM", "ACQ"},
        {"MESSAGE1", pad("MESSAGE-ONE", 32).c_str()},
        {"MESSAGE2", pad("MESSAGE-TWO", 32).c_str()},
        {"NOTICE", pad("NOTICE", 30).c_str()},
        {"USERINFO", "1001"},
        {"FILLER", "20261217"},
        {"MONTHDIV", "00"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(d.ReplySaleDate, "20261217153045");
    EXPECT_EQ(d.approvals.size(), 1);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(KiccRouteTest, TheFormStepsThroughItsTimersAndCaptions) {
    SignPadNO = 2;
    SignPadUse = true;
    useSignPrint = true;
    scenario(kPad, "event=none");
    KiccPadSession& s = KiccPad();
    EXPECT_TRUE(s.timer3().isActive());
    EXPECT_EQ(s.timer3().interval(), 1000);
    s.Timer3Timer();
    EXPECT_EQ(captured(kPad).mid(0, 4), (QStringList{"15 0", "16 2", "17 38400", "15 1"}));
    s.Tag = 0;
    s.SignAmount = 15000;
    s.ExchangeText = "REQUEST";
    s.FormShow();
    EXPECT_FALSE(s.bitBtn1Enabled);
    EXPECT_EQ(s.bitBtn1Caption, "싸인받기");
    EXPECT_TRUE(s.timer1().isActive());
    s.Timer1Timer();
    EXPECT_EQ(s.bitBtn1Caption, "싸인받기");  // a pad and an amount: signature first
    EXPECT_TRUE(s.timer2().isActive());
    EXPECT_EQ(s.timer2().interval(), 500);
    s.Timer2Timer();
    // Signed: the button waits for the pad's A7 with the next step's caption.
    EXPECT_EQ(s.bitBtn1Caption, "승인");
    EXPECT_FALSE(s.bitBtn1Enabled);
    EXPECT_TRUE(QFile::exists(AppPath + QLatin1String(kSignBitmap)));
    EXPECT_TRUE(calls().contains("21 15000"));
    EXPECT_TRUE(calls().contains("37 2"));
    s.KiccMessage("READY");
    EXPECT_EQ(s.Label3, "READY");
    s.KiccRcvPinData("A7", "", 0);
    EXPECT_EQ(s.modalResult, mrOk);
    EXPECT_EQ(calls().filter("54").size(), 1);
    // The request went before the signature only.
    int requests = 0;
    for (const QString& l : calls()) requests += l.startsWith("43 ") ? 1 : 0;
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(captured(kPad).contains("23"));  // closed
}

TEST_F(KiccRouteTest, AFailedSignatureKeepsTheFormAndReopensThePad) {
    SignPadNO = 2;
    SignPadUse = true;
    scenario(kPad, "sign19=0\nsign61=-1");
    setKiccPadRunner([](KiccPadSession& s) {
        s.FormShow();
        s.Timer1Timer();
        s.Timer2Timer();
        EXPECT_EQ(s.modalResult, mrNone);
        EXPECT_EQ(s.Label3, "초기화 시도중 초기화 후 싸인을 다시시도하십시요.");
        s.RbButton2Click();
        return s.modalResult;
    });
    CardState d = approve("15,000");
    EXPECT_EQ(notices, QStringList{"싸인패드를 확인하세요."});
    const QStringList all = captured(kPad);
    EXPECT_TRUE(all.contains("19"));
    EXPECT_TRUE(all.contains("61"));
    EXPECT_TRUE(all.contains("15 1"));
    EXPECT_FALSE(all.contains("54"));
    EXPECT_EQ(count("W_VAN"), 0);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(KiccRouteTest, ApprovalFailuresRecordNothing) {
    struct Case {
        const char* scenario;
        QStringList notices;
    };
    const Case cases[] = {
        {"mode=decline\nmessage=한도초과", {"오류 : 한도초과"}},
        {"send=0", {}},  // the control reports a failed exchange itself
        {"mode=empty", {"오류 : "}},
        {"reply=garbage\\xFF\\x01", {"오류 : "}},
        {"approval=",
         {routetest::unknownOutcomeNotice("승인응답이 손상되어 승인번호를 읽지 못하였습니다.",
                                          "15,000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kPad, c.scenario);
        notices.clear();
        CardState d = approve("15,000");
        EXPECT_EQ(count("W_VAN"), 0);
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_EQ(routetest::withoutSendingTimes(notices), c.notices);
    }
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(KiccRouteTest, CancelFailuresAndSuccess) {
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    EXPECT_EQ(requestSent().substr(0, 6), "D2= 44");
    EXPECT_TRUE(calls().contains("55"));
    // A failed exchange or an empty reply may have cancelled it: the
    // cashier is told so; a refusal shows the host's message.
    struct Case {
        const char* scenario;
        QString notice;
        bool mayBeMade;  // the notice goes on to say so
    };
    const Case cases[] = {
        {"send=0", "카드사와의 통신오류", true},
        {"mode=empty", "취소응답을 읽지 못하였습니다.", true},
        {"mode=decline\nmessage=원거래없음", "오류 : 원거래없음", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scenario);
        scenario(kPad, k.scenario);
        notices.clear();
        EXPECT_EQ(CancelApproval(c), -1);
        ASSERT_EQ(notices.size(), 1);
        if (k.mayBeMade)
            EXPECT_TRUE(notices[0].startsWith(k.notice + "\r취소되었을 수 있습니다"))
                << notices[0].toStdString();
        else
            EXPECT_EQ(notices[0], k.notice);
    }
    // "취 소" on the form is silent.
    scenario(kPad, "");
    QFile::remove(QString::fromStdString(capturePath(kPad)));
    setKiccPadRunner([](KiccPadSession& s) {
        s.FormShow();
        s.RbButton2Click();
        return s.modalResult;
    });
    notices.clear();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(captured(kPad).contains("54"));
}

TEST_F(KiccRouteTest, ACancelOnThePadIsSentByTheRoutedSwipe) {
    SignPadNO = 2;
    SignPadUse = true;
    scenario(kPad, "event=none");
    setKiccPadRunner([](KiccPadSession& s) {
        s.FormShow();
        s.Timer1Timer();
        s.Timer2Timer();
        EXPECT_EQ(s.bitBtn1Caption, "취소");
        EXPECT_EQ(s.modalResult, mrNone);
        EXPECT_EQ(TheCardRouter().activeForm(), &s);
        TheCardRouter().RouteReaderTrack(QStringLiteral("9410123456789012=2812"));
        EXPECT_EQ(s.SwipeText, "9410123456789012=2812");
        return s.modalResult;
    });
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    EXPECT_EQ(TheCardRouter().activeForm(), nullptr);
    EXPECT_TRUE(calls().contains("21 20000"));
}

TEST_F(KiccRouteTest, ThePadNumberBecomesTheCustomerNumber) {
    SignPadUse = true;
    scenario(kPad, "number=01099998888");
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit2 = "11,000";
    CashIssue(d, false);
    EXPECT_EQ(d.Edit1, "01099998888");
    EXPECT_EQ(d.idKind, 13);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    EXPECT_FALSE(KiccPad().NumberMode);
    const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM, MSG1 FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "KICC");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "98765432");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
    EXPECT_EQ(r[0]["MSG1"].toString(), "현금영수증 정상");
    EXPECT_EQ(d.lRegNo, "98765432");
    const QStringList c = calls();
    EXPECT_TRUE(c.contains("20"));
    EXPECT_TRUE(c.contains("45 10.8.8.9"));
    EXPECT_TRUE(c.contains("46 15600"));
    EXPECT_TRUE(c.contains("56"));
    EXPECT_TRUE(c.contains("57"));
    EXPECT_EQ(requestSent().substr(0, 11), "B112345678@");
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(KiccRouteTest, CashRefusalsAndACancelledPadRecordNothing) {
    scenario(kPad, "mode=decline\nmessage=식별번호 오류");
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "01012345678";
    d.Edit2 = "11,000";
    CashIssue(d, false);
    EXPECT_EQ(notices, QStringList{"오류 : 식별번호 오류"});
    setKiccPadRunner([](KiccPadSession& s) {
        s.FormShow();
        s.RbButton2Click();
        return s.modalResult;
    });
    SignPadUse = true;
    CashState e;
    e.Edit2 = "11,000";
    CashIssue(e, false);
    EXPECT_TRUE(e.Edit1.isEmpty());
    EXPECT_EQ(count("W_CASHR"), 0);
    EXPECT_EQ(d.modalResult, mrNone);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

}  // namespace
