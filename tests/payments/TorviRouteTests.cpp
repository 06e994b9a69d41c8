// The VanGB 5 route end to end: the card dialog flow, the real approval-link
// library against the VAN host simulator, the pad library stand-in, and the
// W_VAN rows that come out.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "approval_link/Draskel.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/TorviRoute.h"
#include "payments/VanRecord.h"
#include "tests/support/StandIns.h"
#include "tools/vanhost/VanHost.h"

namespace {

using namespace payments;

// The swipe used by the whole route suite: a 16-digit card number, the separator, then 19 more
// digits, 36 characters in all. The length matters where the request is checked, because the track
// goes out padded to 37.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");

constexpr char kPad[] = "TORVISIGNPAD_SCENARIO";

class TorviRouteTest : public paytest::Terminal {
protected:
    // The base class goes first because AppPath is used right after it. The empty pad scenario
    // keeps one test's pad errors from reaching the next.
    void SetUp() override {
        Terminal::SetUp();
        QDir::setCurrent(AppPath);
        m_standIns.use(AppPath);
        writePad("");
    }
    // Runs after the test body has returned, when an engine declared there is already gone, so the
    // registered pointer is dropped here. The host is stopped only if the test started one.
    void TearDown() override {
        if (m_host) m_host->stop();
        m_standIns.reset();
        setEngine(nullptr);
        Terminal::TearDown();
    }
    // Starts a host playing the given scenario and points the library at it. An ASSERT in here
    // leaves only this helper, not the calling test. A test that calls it again stops the running
    // host first, as m_host is overwritten.
    void startHost(const std::string& scenario) {
        std::vector<vanhost::Step> steps;
        std::string error;
        ASSERT_TRUE(vanhost::ParseScenario(scenario, steps, error)) << error;
        m_host = std::make_unique<vanhost::VanHost>(steps);
        // Port 0 lets the system pick a free port, so the real one is known only after start and
        // is read back for SetServerA.
        ASSERT_TRUE(m_host->start(0));
        SetServerA("127.0.0.1", m_host->port());
        // A short timeout keeps the scenario in which the host stays silent from holding up the
        // run.
        SetTimeoutA(1);
    }
    void writePad(const std::string& text) { m_standIns.scenario(kPad, text); }
    QString padCalls() { return m_standIns.captured(kPad).join('\n'); }
    // Takes one sale through the dialog: read the card, then press approve. ApproveButton is
    // expected to return true for declined, lost and unsigned sales as well, so the outcome has to
    // be read from modalResult, Approved and the rows.
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        // LastTrack is not part of the dialog state and outlives it. The tests present the same
        // card again and again, so it is emptied before each read.
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }

    std::unique_ptr<vanhost::VanHost> m_host;
    standintest::StandIns m_standIns;
};

// The engine is registered only to show that it is not consulted: both of its call lists must
// still be empty after an approval with QZ left alone.
TEST_F(TorviRouteTest, WithoutLoyaltyTheApprovalIsAPlainD7) {
    paytest::FakeEngine engine;
    setEngine(&engine);
    startHost(
        "approve auth=87654321 message=OK date=20261217101500 card-name=데모카드 "
        "shop=1001000001\n");
    CardState d = approve("15,000");
    EXPECT_EQ(d.modalResult, mrOk)
        << notices.join("|").toStdString() << " " << d.lMsg.toStdString();
    EXPECT_EQ(d.lMsg, "승인처리 완료");
    EXPECT_TRUE(engine.beforeTypes.empty());
    EXPECT_TRUE(engine.decided.empty());
    ASSERT_EQ(m_host->requests().size(), 1u);
    const auto r = rows("SELECT * FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["TRS"].toString(), "CB");
    // The reply carries the number in a fixed-width field, so the blanks behind the eight digits
    // are cut before comparing.
    EXPECT_EQ(r[0]["PASSNO"].toString().trimmed(), "87654321");
    EXPECT_EQ(r[0]["SALEDATE"].toString(), "20261217101500");
    EXPECT_EQ(r[0]["CUSTNO"].toString(), "20261217");
    EXPECT_EQ(r[0]["STRS"].toString(), "");
    EXPECT_EQ(r[0]["SAFEGRD"].toString(), "");
    EXPECT_EQ(r[0]["TOTAMOUNT"].toInt(), 15000);
    EXPECT_EQ(r[0]["SRVAMOUNT"].toInt(), 0);
    // The first eight and last four digits of the card number remain, the four between are masked,
    // and everything from the separator on is dropped.
    EXPECT_EQ(r[0]["TRKDATA"].toString(), "94101234****9012");
    // The simulator's card company and store number, as the slip shows them.
    EXPECT_EQ(r[0]["CRDKND"].toString().trimmed(), "데모카드");
    EXPECT_EQ(r[0]["RCVNAM"].toString(), "데모카드");
    EXPECT_EQ(r[0]["SHOPNO"].toString().trimmed(), "1001000001");
    ASSERT_EQ(d.approvals.size(), 1);
    // Item 15 of the list is the discount as nine digits with leading zeros, all zeros when there
    // was none.
    EXPECT_EQ(ApprovalListTexts(d.approvals[0]).value(15), "000000000");
}

// Follows the discount from reply to row. The host grants 1000 on 10,000, so 9000 is charged:
// TOTAMOUNT holds the 9000 and SRVAMOUNT the 1000, which together give the amount keyed in.
TEST_F(TorviRouteTest, LoyaltyDiscountComesBackFromTheReply) {
    QZ = true;
    paytest::FakeEngine engine;
    engine.decideText = "\x1b!\x02THANK YOU\n";
    setEngine(&engine);
    startHost("approve loyalty-number=LOY000000001 discount=1000 loyalty=RESP0001\n");
    CardState d = approve("10,000");
    EXPECT_EQ(d.modalResult, mrOk);
    EXPECT_EQ(d.LoyaltyDiscount, 1000);
    EXPECT_EQ(d.NetAmount, 9000);
    // The engine is asked once before the request, with type 10 for an approval; the cancel test
    // below expects 20. After the reply it gets the loyalty text RESP0001 to decide on, and its
    // answer fills LoyaltyReceipt.
    ASSERT_EQ(engine.beforeTypes, std::vector<int>{10});
    ASSERT_EQ(engine.decided.size(), 1u);
    EXPECT_EQ(engine.decided[0], "RESP0001");
    EXPECT_FALSE(LoyaltyReceipt.isEmpty());
    const auto r = rows("SELECT STRS, SERINO, TOTAMOUNT, SRVAMOUNT FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["STRS"].toString(), "QZ");
    EXPECT_EQ(r[0]["SERINO"].toString(), "LOY000000001");
    EXPECT_EQ(r[0]["TOTAMOUNT"].toInt(), 9000);
    EXPECT_EQ(r[0]["SRVAMOUNT"].toInt(), 1000);
    EXPECT_EQ(ApprovalListTexts(d.approvals[0]).value(1), "9,000");
    EXPECT_EQ(ApprovalListTexts(d.approvals[0]).value(15), "000001000");
}

TEST_F(TorviRouteTest, LoyaltyApprovalWithTheRealRuleEngine) {
    // No campaign loaded: the engine still builds its request field ("90").
    QZ = true;
    startHost("approve loyalty-number=LOY000000002 discount=500 loyalty=RESP0002\n");
    CardState d = approve("10,000");
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString();
    ASSERT_EQ(m_host->requests().size(), 1u);
    // The field is searched for in the whole request, so this check does not depend on where it
    // stands.
    EXPECT_NE(m_host->requests()[0].find("V2.0090"), std::string::npos);
    const auto r = rows("SELECT TOTAMOUNT, SRVAMOUNT, STRS FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["TOTAMOUNT"].toInt(), 9500);
    EXPECT_EQ(r[0]["SRVAMOUNT"].toInt(), 500);
}

// A reply without a loyalty answer does not fail the sale: the dialog still closes with mrOk and
// only the engine's decision is skipped.
TEST_F(TorviRouteTest, NoCrAfterTheLoyaltyPartMeansNoDecision) {
    QZ = true;
    paytest::FakeEngine engine;
    setEngine(&engine);
    startHost("approve\n");  // the reply's only CR ends the record: blanks before it
    CardState d = approve("10,000");
    EXPECT_EQ(d.modalResult, mrOk);
    EXPECT_TRUE(engine.decided.empty());
}

// A decline shows the host's own message, while a silent host and a dropped connection end in the
// same communication notice. In all three the dialog stays open with mrNone and W_VAN stays empty.
TEST_F(TorviRouteTest, DeclineAndTimeOutRecordNothing) {
    struct Case {
        const char* scenario;
        const char* notice;
    } cases[] = {
        {"decline=8001 message=DECLINED\n", "DECLINED"},
        {"silent\n", "카드사와의 통신오류-2"},
        {"close\n",
         "카드사와의 통신오류-2"},  // the approval calls answer -2 after a failed exchange
    };
    for (const Case& c : cases) {
        if (m_host) m_host->stop();
        // Cleared for each case so that last() below cannot pick up the notice of the case before.
        notices.clear();
        startHost(c.scenario);
        CardState d = approve("10,000");
        ASSERT_FALSE(notices.isEmpty()) << c.scenario;
        EXPECT_EQ(notices.last(), c.notice);
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_EQ(d.Approved, 0);
        EXPECT_EQ(count("W_VAN"), 0) << c.scenario;
    }
}

TEST_F(TorviRouteTest, ApprovalLostOnTheWayIsCancelledAndNothingRecorded) {
    // The host approves and hangs up before the acknowledgement: the library
    // cancels the approval at the host on its own, and the dialog records
    // nothing and stays open.
    startHost("approve auth=55554444 close-after-reply\napprove\n");
    CardState d = approve("10,000");
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last(), "카드사와의 통신오류-2");
    EXPECT_EQ(d.modalResult, mrNone);
    EXPECT_EQ(d.Approved, 0);
    EXPECT_TRUE(d.approvals.isEmpty());
    EXPECT_EQ(count("W_VAN"), 0);
    // The cancel arrives on a connection of its own, so the test waits for the second one before
    // it reads the requests.
    ASSERT_TRUE(m_host->waitForConnections(2, 3000));
    const auto requests = m_host->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find("55554444"), std::string::npos)
        << "the cancel names the approval it cancels";
}

TEST_F(TorviRouteTest, ReplyFieldsLandInTheirColumns) {
    // Every field of the reply at its own position, each value distinct, so
    // a field read one byte off shows up in its column.
    paytest::Reply reply(690);
    // Offsets count bytes, so Korean text is converted to CP949 first, where a Hangul syllable
    // takes two. The card name at 138 is 4 syllables and 2 letters, 10 bytes of the 12 before the
    // next field at 150, which leaves two blanks. The name at 170 has 4 syllables and fills its 8
    // bytes up to 178.
    reply.put(18, "20261217093011")
        .put(32, "SERIAL0042")
        .put(62, "0000")
        .put(78, "APPR00000077")
        .put(106, qtext::toCp949("정상승인 감사합니다"))
        .put(138, qtext::toCp949("국민카드KB"))
        .put(150, "0104")
        .put(166, "07")
        .put(170, qtext::toCp949("비씨카드"))
        .put(178, "MERCHANT0000015")
        .put(347, "LOYALTY00042")
        .put(367, "0")
        .put(368, "000000000000")
        .put(380, "RESP\r");
    // Both cases read the same reply. With QZ off SERINO comes from offset 32, with it on from
    // offset 347, and STRS is set.
    struct Case {
        bool qz;
        const char* serino;
        const char* strs;
    } cases[] = {{false, "SERIAL0042", ""}, {true, "LOYALTY00042", "QZ"}};
    for (const Case& c : cases) {
        QZ = c.qz;
        // Without this the second case would find two rows, and r[0] might be the first case's.
        StoreDb().execute("DELETE FROM W_VAN");
        paytest::FakeScope fakes;
        fakes.link.reply = reply.bytes;
        LoginID = "2002";
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = "15,000";
        // The instalment months typed here must come out both in MONTHDIV and as item 8 of the
        // approval list.
        d.Edit5 = "03";
        LastTrack.clear();
        CardRead(d, false);
        ApproveButton(d);
        ASSERT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString();
        const auto r = rows("SELECT * FROM W_VAN");
        ASSERT_EQ(r.size(), 1);
        // MESSAGE1 fills 32 bytes, but its length here is counted in characters. The text has nine
        // Hangul syllables of two bytes each, so 32 bytes are 32 - 9 = 23 characters: 10 of text
        // and 13 blanks.
        const QMap<QString, QString> want = {
            {"TRS", "CB"},
            {"TERMNO", "1234567890"},
            {"CUSTNO", "20261217"},
            {"SERINO", c.serino},
            {"STATUS", "0"},
            {"SALEDATE", "20261217093011"},
            {"MESSAGE1", QString("정상승인 감사합니다").leftJustified(32 - 9, ' ')},
            {"MESSAGE2", ""},
            {"PASSNO", "APPR00000077"},
            {"CRDKND", "국민카드KB  "},  // 12 bytes as the reply has them
            {"SNDCOD", "0104"},
            {"RCVNAM", "비씨카드"},
            {"RCVCOD", "07"},
            {"SHOPNO", "MERCHANT0000015"},
            {"WRKINDEX", ""},
            {"WRKKEY", ""},
            {"STRS", c.strs},
            {"NOTICE", ""},
            {"USERINFO", "2002"},
            {"SAFEGRD", ""},
            {"FILLER", "20261217"},
            {"MONTHDIV", "03"},
        };
        // EXPECT rather than ASSERT, so one run names all the columns that are wrong, which shows
        // whether a single field or a whole stretch has shifted.
        for (auto it = want.begin(); it != want.end(); ++it)
            EXPECT_EQ(r[0][it.key()].toString(), it.value())
                << it.key().toStdString() << " qz " << c.qz;
        EXPECT_EQ(r[0]["TOTAMOUNT"].toInt(), 15000);
        EXPECT_EQ(r[0]["SRVAMOUNT"].toInt(), 0);
        EXPECT_EQ(d.ReplyShopNo, "MERCHANT0000015");
        EXPECT_EQ(d.ReplySaleDate, "20261217093011");
        EXPECT_EQ(ApprovalListTexts(d.approvals[0]).value(0), "APPR00000077");
        EXPECT_EQ(ApprovalListTexts(d.approvals[0]).value(8), "03");
    }
}

// CancelCardRead has to accept the card before CancelApproval is called. The result is 1 when the
// host cancels and -1 when it refuses.
TEST_F(TorviRouteTest, CancelsThroughTheLibrary) {
    // A plain approval and a loyalty approval cancelled at the host with the
    // track read in the cancel dialog; a refused cancel fails.
    struct Case {
        const char* strs;
        const char* scenario;
        int result;
        const char* notice;
    } cases[] = {
        {"", "approve auth=11112222\n", 1, nullptr},
        {"QZ", "approve auth=11112222 loyalty=RESP0003\n", 1, nullptr},
        {"", "decline=7001 message=NOTFOUND\n", -1, "오류 : NOTFOUND"},
    };
    for (const Case& c : cases) {
        if (m_host) m_host->stop();
        notices.clear();
        // Follows the STRS of the approval being cancelled, so the setting and the original sale
        // agree in each case.
        QZ = QString(c.strs) == "QZ";
        paytest::FakeEngine engine;
        // The literal is split on purpose. A hex escape takes in all the hex digits that follow,
        // so written in one piece the C and A of CANCELLED would become part of \x02.
        engine.decideText =
            "\x1b!\x02"
            "CANCELLED\n";
        setEngine(&engine);
        startHost(c.scenario);
        CancelState d;
        d.CancelTRS = "CB";
        // The amount has the nine-digit form with leading zeros that approvals are saved with,
        // here 15000.
        d.CancelAmount = "000015000";
        d.CancelApprNo = "11112222";
        d.CancelApprDate = "20261217";
        d.CancelMonths = "00";
        d.CancelSTRS = c.strs;
        d.CancelSerial = "LOY000000001";
        // Raw reader text begins with the track 2 start sentinel, which kTrack does not have.
        d.SwipeText = ";" + kTrack;
        useCardCancel = true;
        ASSERT_EQ(CancelCardRead(d), CancelReadResult::ShowCancelButton);
        EXPECT_EQ(CancelApproval(d), c.result) << c.strs << notices.join("|").toStdString();
        // The engine lives only for this pass of the loop, so it is unregistered before it goes
        // out of scope.
        setEngine(nullptr);
        ASSERT_EQ(m_host->requests().size(), 1u) << c.scenario;
        // The cancel names the approval it cancels and its date.
        EXPECT_NE(m_host->requests()[0].find("11112222"), std::string::npos);
        if (c.result > 0) {
            EXPECT_EQ(d.lMsg, "신용카드 승인내역이 취소되었습니다.");
            // Only the loyalty cancel involves the engine: one call of type 20 before the request,
            // one decision after it, and a receipt text. A plain cancel must leave all three
            // untouched.
            EXPECT_EQ(engine.beforeTypes, QZ ? std::vector<int>{20} : std::vector<int>{});
            EXPECT_EQ(engine.decided.size(), QZ ? 1u : 0u);
            EXPECT_EQ(LoyaltyReceipt.isEmpty(), !QZ);
        } else {
            ASSERT_FALSE(notices.isEmpty());
            EXPECT_EQ(notices.last().trimmed(), c.notice);
        }
        // The receipt text outlives the dialog, and a plain cancel is checked for an empty one, so
        // it is cleared between cases.
        LoyaltyReceipt.clear();
    }
    EXPECT_EQ(count("W_VAN"), 0);  // the cancel dialog records nothing
}

// A good signature leaves three traces: Signed and SAFEGRD are 1, the bitmap exists under AppPath,
// and the pad was given its model before use. The pad number 3 and the amount, still with its
// comma, appear in the captured sign_callA line.
TEST_F(TorviRouteTest, SignatureThroughThePadLibrary) {
    SignPadNO = 3;
    TorviSignModel = "TVS-9000";
    startHost("approve\n");
    CardState d = approve("12,000");
    EXPECT_EQ(d.Signed, 1);
    EXPECT_EQ(rows("SELECT SAFEGRD FROM W_VAN")[0]["SAFEGRD"].toString(), "1");
    EXPECT_TRUE(QFile::exists(AppPath + kSignBitmap));
    const QString calls = padCalls();
    EXPECT_TRUE(calls.contains("set_signpadA TVS-9000"));
    EXPECT_TRUE(calls.contains("sign_callA 3 38400 12,000 sign.bmp"));
}

// The same pad error runs twice. With useSignPadOnly off it becomes a question and the sale goes
// on with an empty SAFEGRD; with it on the error ends the attempt.
TEST_F(TorviRouteTest, CancelledSignatureGoesOnUnsignedWhenTheCashierAgrees) {
    SignPadNO = 3;
    useSignPadOnly = false;
    writePad("sign=-5\n");
    startHost("approve\n");
    CardState d = approve("12,000");
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(
        notices.first().startsWith("서명패드 오류: 서명취소\r전자서명없이 승인처리 하시겠습니까?"));
    EXPECT_EQ(d.modalResult, mrOk);
    EXPECT_EQ(d.Signed, 0);
    EXPECT_EQ(rows("SELECT SAFEGRD FROM W_VAN")[0]["SAFEGRD"].toString(), "");
    // With the pad required the approval stops before any request.
    if (m_host) m_host->stop();
    // A new host starts with no connections counted, so the zero below belongs to the second
    // attempt alone.
    startHost("approve\n");
    useSignPadOnly = true;
    CardState e = approve("12,000");
    EXPECT_EQ(notices.last(), "서명패드 오류: 서명취소");
    EXPECT_EQ(m_host->connections(), 0);
    EXPECT_EQ(e.modalResult, mrNone);
}

// A failed PIN entry does not stop a UnionPay sale: the pass field goes out as "0" and the
// approval is still completed. The dialog is filled by hand because approve() does not set
// unionPay, which has to be on before the card is read.
TEST_F(TorviRouteTest, UnionPayPinFailureStillSendsZero) {
    paytest::FakeLink link;
    link.reply = paytest::approvalReply(367);
    setLink(&link);
    SignPadNO = 3;
    CHINESSCARD = true;
    writePad("pin=-9\n");
    CardState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = kTrack;
    d.Edit2 = "5,000";
    d.unionPay = true;
    LastTrack.clear();
    CardRead(d, false);
    ApproveButton(d);
    // The link is a local object, so it is taken out before the first ASSERT, which could leave
    // the test early.
    setLink(nullptr);
    // A UnionPay sale goes out as CA, where the ordinary approval at the end of this file goes out
    // as D7.
    ASSERT_EQ(link.calls, std::vector<std::string>{"CA"}) << notices.join("|").toStdString();
    EXPECT_EQ(link.lastCard.pass, "0");
    EXPECT_EQ(link.lastCard.mchData, "TEST");
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString();
    const auto r = rows("SELECT WRKINDEX FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["WRKINDEX"].toString(), "은련");
    EXPECT_TRUE(padCalls().contains("pin_callA 94101234****"));
}

TEST_F(TorviRouteTest, CashReceiptThroughTheLibrary) {
    vatGB = 1;
    // The fields lie back to back: the date at 65 takes 8 bytes, the time at 73 takes 6, and the
    // number at 79 takes 12, up to the first message at 91. A wrong width in the reader would
    // spill one value into its neighbour.
    startHost(
        "code=8419 message=\\s at=65:20261217 at=73:101500 at=79:CR1234567890 at=91:ISSUED "
        "at=116:THANKS\n");
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "01012345678";
    d.Edit2 = "10,000";
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    ASSERT_EQ(m_host->requests().size(), 1u);
    const auto r = rows("SELECT APPRNO, SENDDT, SENDTM, MSG1, MSG2, POINT, SENDCOMP FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["APPRNO"].toString(), "CR1234567890");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "101500");
    EXPECT_EQ(r[0]["MSG1"].toString(), "ISSUED");
    EXPECT_EQ(r[0]["MSG2"].toString(), "THANKS");
    EXPECT_EQ(r[0]["POINT"].toInt(), 10000);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "Torvi");
}

// The simulator's own cash-receipt reply, as the demo gets it: the date,
// time, approval number and message land where the route reads them.
TEST_F(TorviRouteTest, CashReceiptFromTheSimulatorsReply) {
    vatGB = 1;
    // One 14-digit date has to be split on the way: 20261217 goes to SENDDT and 101500 to SENDTM.
    startHost("approve auth=123456789 message=ISSUED date=20261217101500\n");
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "01012345678";
    d.Edit2 = "10,000";
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    const auto r = rows("SELECT APPRNO, SENDDT, SENDTM, MSG1 FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["APPRNO"].toString(), "123456789");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "101500");
    EXPECT_EQ(r[0]["MSG1"].toString(), "ISSUED");
}

// Checks what the dialog hands to the link, with a fake in place of the library. The 1,100 keyed
// in is split into 1000 for the sale and 100 tax, since the tax is one eleventh of a total that
// includes it.
TEST_F(TorviRouteTest, RequestFieldsSentToTheHost) {
    paytest::FakeLink link;
    link.reply = paytest::approvalReply(367);
    setLink(&link);
    CardState d = approve("1,100");
    setLink(nullptr);
    ASSERT_EQ(link.calls, std::vector<std::string>{"D7"});
    const CardRequestArgs& a = link.lastCard;
    EXPECT_EQ(a.termId, "1234567890");
    EXPECT_EQ(a.mchData, "");
    // The 36 characters of kTrack gain one blank to reach the fixed length of 37.
    EXPECT_EQ(a.track, kTrack.leftJustified(37, QLatin1Char(' ')).toStdString());
    EXPECT_EQ(a.swipe, "S");
    EXPECT_EQ(a.month, "00");
    // Only the sale amount is filled to twelve digits with zeros; the service and tax amounts go
    // out as plain numbers.
    EXPECT_EQ(a.tradeAmt, "000000001000");
    EXPECT_EQ(a.svcAmt, "0");
    EXPECT_EQ(a.taxAmt, "100");
    EXPECT_EQ(a.signFlag, "0");
    EXPECT_EQ(a.signLen, "");
}

}  // namespace
