// The VanGB 9 route: request bytes written from the STAR layouts, the two
// reply layouts mapped into W_VAN, cash receipts into W_CASHR, the SVK pad's
// number entry and the failures, end to end through the stand-ins of the
// client library and the pad control.
#include <gtest/gtest.h>

#include "RouteTestSupport.h"
#include "core/QtCp949.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/VanRecord.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/StarRoute.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

// The track as the reader gives it; kStoredTrack is its part up to the four digits after "=", the
// form that the request and cancel tests use.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kStoredTrack = "9410123456789012=2812";
const std::string kLib = "STARPOS_SCENARIO";
const std::string kPad = "SVK_PAD_SCENARIO";
constexpr int kCaptureWords = 4;  // StarTran port= NO REAL

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
// s must not be longer than n: the difference is unsigned and would wrap to a huge count.
std::string pad(const std::string& s, std::size_t n) {
    return s + sp(n - s.size());
}

// Fields have fixed places and no separators, so an error in one width moves all that follows. The
// first two digits tell a request, 02, from a cancel, 04, and the fifth tells card, 1, from cash,
// 4.
TEST(StarRequest, RequestsFollowTheLayouts) {
    TermNO = "T12345";  // as stored: later fields move with its length
    CashTermNO = "C7654321";
    CancelState c;
    c.CancelTrack = QString::fromStdString(kStoredTrack);
    c.CancelMonths = "03";
    c.CancelAmount = "000020000";
    c.CancelApprNo = "300012345678";
    c.CancelApprDate = "20261216153045";
    CashState card;
    card.Edit1 = "9410123456789012";
    card.idKind = 10;
    card.purpose = 2;
    card.Edit2 = "11,000";
    card.VatAmount = 1000;
    CashState phone = card;
    phone.Edit1 = "01012345678";
    phone.idKind = 13;
    phone.purpose = 1;
    // The time goes into cash requests as hours and minutes, 1530; the seconds are dropped.
    const QTime at(15, 30, 45);
    struct Case {
        const char* name;
        std::string got, expected;
    };
    // The letter before the 37-character identity field tells how it was given: "A" with a card
    // number, which also gets "=", and "@" with a phone number, which stays as typed.
    const Case cases[] = {
        // Months "00" stay "00"; the amount has 12 digits.
        {"approval", StarApprovalRequest(QString::fromStdString(kStoredTrack), 0, 15000),
         "020010T123450001A" + pad(kStoredTrack, 37) + "00" + "000000015000" + "000000000000" +
             "000000000000" + sp(31)},
        // The stored 9-digit amount after "000"; the date as YYYYMMDD.
        {"cancel", StarCancelRequest(c),
         "042010T123450001A" + pad(kStoredTrack, 37) + "03" + "000" + "000020000" + "300012345678" +
             "20261216" + sp(18)},
        {"cash issue by card", StarCashRequest(card, "1", at),
         "020040C76543211530A" + pad("9410123456789012=", 37) + "2" + "000000011000" +
             "000000000000" + "000000001000"},
        {"cash cancel by phone", StarCashRequest(phone, "2", at),
         "042040C76543211530@" + pad("01012345678", 37) + "1" + "000000011000" + "000000000000" +
             "000000001000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(hex(k.got), hex(k.expected));
    }
}

// Some texts end in their code and others do not, and -3 has none, so a caller may get an empty
// text and must cope with it. For the pad, -47 and -44 share one text and 0 gets the general one.
TEST(StarTexts, FailuresAndPadResultsHaveTheirTexts) {
    const std::pair<int, const char*> tran[] = {
        {-1, "POS전문요청오류"},   {-2, "VAN응답전문오류"},
        {-11, "EOT미수신에러-11"}, {-24, "통신오류-24"},
        {-17, "데이터수신오류"},   {-22, "통신오류"},
        {-23, "VAN타임아웃"},      {-27, "소켓연결오류"},
        {-32, "내부암호와오류"},   {-34, "단말개시요청후거래요망-34"},
        {-39, "기타오류"},         {-3, ""},
    };
    for (const auto& [code, text] : tran)
        EXPECT_EQ(StarFailureText(code), QString::fromUtf8(text)) << code;
    const std::pair<int, const char*> svk[] = {
        {-48, "암호화키 갱신요망,재인증하세요"},
        {-47, "싸인패드 통신 실패"},
        {-44, "싸인패드 통신 실패"},
        {-41, "싸인패드 포트 열기실패"},
        {-40, "싸인패드 연결 포트번호 없음"},
        {0, "기타오류"},
    };
    for (const auto& [code, text] : svk)
        EXPECT_EQ(SvkNumberText(code), QString::fromUtf8(text)) << code;
}

// Drives the card, cancel and cash entry points against two scenarios, one for the client library
// and one for the pad. Both are emptied in SetUp, so a test that sets neither gets an ordinary
// approval. SignPadNO is 4 and appears again as the port of card calls.
class StarRouteTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        RouteTerminal::SetUp();
        VanGB = 9;
        CashVanGB = 9;
        SignPadNO = 4;
        scenario(kLib, "");
        scenario(kPad, "");
    }
    // The tests put in a local library and a lambda that holds the fixture; both are taken out
    // here so that the next test gets the defaults.
    void TearDown() override {
        setStarLibrary(nullptr);
        setStarPadRunner({});
        RouteTerminal::TearDown();
    }
    // RemainAmount is left at its starting 0, so a listed approval of 15,000 takes it to -15000;
    // the recording test relies on that.
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        // The same track is read several times in one test, and LastTrack outlives the CardState,
        // so it is cleared before each reading.
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    // The track is filled to 37 characters, the width of the request field, and the amount has
    // nine digits, which the request widens with three zeros.
    CancelState cancelOf() {
        CancelState d;
        d.CardTrack = QString::fromStdString(pad(kStoredTrack, 37));
        d.CancelTrack = d.CardTrack;
        d.CancelAmount = "000020000";
        d.CancelApprNo = "300012345678";
        d.CancelApprDate = "20261217153045";
        d.CancelMonths = "00";
        return d;
    }
};

// The two layouts must end in the same row. The messages differ per layout, so a text taken from
// the other layout's place would be noticed, while the remaining columns are compared with one
// shared list.
TEST_F(StarRouteTest, BothReplyLayoutsAreMapped) {
    struct Case {
        const char* layout;
        const char* message1;
        const char* message2;
    };
    const Case cases[] = {{"10", "TEN-ONE", "TEN-TWO"}, {"20", "OTHER-ONE", "OTHER-TWO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        scenario(kLib, std::string("layout=") + c.layout + "\nmessage1=" + c.message1 +
                           "\nmessage2=" + c.message2 + "\nnotice=NOTICE-" + c.layout);
        // Both cases use one table and one capture; without emptying them the second case would
        // find two rows and two calls.
        StoreDb().execute("DELETE FROM W_VAN");
        clearCaptured(kLib);
        CardState d = approve("15,000");
        EXPECT_EQ(d.modalResult, mrCancel) << notices.join("|").toStdString();
        const auto r = rows("SELECT * FROM W_VAN");
        ASSERT_EQ(r.size(), 1);
        // MESSAGE1 and MESSAGE2 are stored with the blanks of their 32-character fields, so they
        // are not trimmed on the way into the table.
        const QVariantMap expected = {
            {"TRS", "CB"},
            {"TERMNO", "1234567890"},
            {"SERINO", "0777"},
            {"SALEDATE", "20261217153045"},
            {"CUSTNO", "20261217"},
            {"PASSNO", "300012345678"},
            {"SNDCOD", "017"},
            {"RCVCOD", "02"},
            {"RCVNAM", "STAR매입"},
            {"SHOPNO", "123456789012345"},
            {"MESSAGE1", QString::fromStdString(pad(c.message1, 32))},
            {"MESSAGE2", QString::fromStdString(pad(c.message2, 32))},
            {"USERINFO", "1001"},
            {"MONTHDIV", "00"},
        };
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
        }
        EXPECT_EQ(r[0]["TOTAMOUNT"].toLongLong(), 15000);
        const QStringList calls = captured(kLib);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_TRUE(calls[0].startsWith("StarTran port=4 NO REAL 020010"));
        // The card number starts at 21: six digits of type, the ten of the terminal number and the
        // five of "0001A". The capture stars all but its first eight digits.
        EXPECT_EQ(capturedBytes(calls[0], kCaptureWords).substr(21, 16), "94101234********");
    }
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

// Throws when the splash is to be shown and stays quiet when it is to be hidden, which gives an
// error after the host's approval but before the row is written.
void failingSlip(const QString&, bool show) {
    if (show) throw std::runtime_error("SLIP");
}

// An error while the approval is recorded is told as the route tells it; the
// approval stays with the sale when it is listed, else in the journal.
TEST_F(StarRouteTest, AnErrorWhileRecordingIsToldAndTheApprovalKept) {
    struct Case {
        const char* name;
        bool storeRefuses;
        bool slipFails;
        const char* noticeStart;
        int listed;
    } cases[] = {
        {"the store refuses the row", true, false, "신용정보 저장과 출력중 승인번호:300012345678 ",
         1},
        {"an error before the row", false, true, "신용정보 저장과 출력중 SLIP", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDb().execute("DELETE FROM W_VAN");
        notices.clear();
        // Renaming the table makes the insert fail while the rows stay where they are, and it can
        // be undone after the call.
        if (c.storeRefuses) StoreDb().execute("ALTER TABLE W_VAN RENAME TO W_VAN_AWAY");
        if (c.slipFails) setApprovalSplash(&failingSlip);
        const CardState d = approve("15,000");
        // The splash and the table are put back before the first assertion, because a failed
        // ASSERT leaves the test at once and later tests would meet the altered state. The row
        // count and the recovery below also need the table.
        setApprovalSplash(nullptr);
        if (c.storeRefuses) StoreDb().execute("ALTER TABLE W_VAN_AWAY RENAME TO W_VAN");
        ASSERT_EQ(notices.size(), 1) << notices.join("|").toStdString();
        EXPECT_TRUE(notices[0].startsWith(QString::fromUtf8(c.noticeStart)))
            << notices[0].toStdString();
        EXPECT_EQ(d.approvals.size(), c.listed);
        // Listed: the sale takes it and the dialog goes on as after any approval.
        EXPECT_EQ(d.RemainAmount, c.listed ? -15000 : 0);
        EXPECT_EQ(count("W_VAN"), 0);
        ASSERT_EQ(ApprovalJournal::instance().pending().size(), 1);
        EXPECT_EQ(ApprovalJournal::instance().pending()[0].state, JournalState::Approved);
        // Recovery reports one entry and writes the missing row. It must also settle the entry,
        // since the second case again expects exactly one pending.
        EXPECT_EQ(
            RecoverApprovalJournal(ApprovalJournal::instance(), StoreDb(), [](const QString&) {}),
            1);
        EXPECT_EQ(count("W_VAN"), 1);
    }
}

// In each case no row is written and the dialog stays open with mrNone. A damaged reply differs
// from a refusal: the host may have approved, so its notice tells of an unknown outcome.
TEST_F(StarRouteTest, RefusalsTakeTheirLayoutsMessageAndFailuresTheirText) {
    struct Case {
        const char* scenario;
        QStringList notices;
    };
    const Case cases[] = {
        {"mode=decline\nlayout=10\nmessage=한도초과10", {"오류 : 한도초과10"}},
        {"mode=decline\nlayout=20\nmessage=한도초과20", {"오류 : 한도초과20"}},
        {"result=-23", {"VAN타임아웃"}},
        {"result=-3", {}},  // no message
        {"mode=short",
         {routetest::unknownOutcomeNotice("승인응답이 손상되어 승인번호를 읽지 못하였습니다.",
                                          "15,000")}},
        {"mode=garbage", {"오류 : "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        notices.clear();
        CardState d = approve("15,000");
        // The notice for an unknown outcome holds the time of sending, which changes from run to
        // run, so it is removed before comparing.
        EXPECT_EQ(routetest::withoutSendingTimes(notices), c.notices);
        EXPECT_EQ(count("W_VAN"), 0);
        EXPECT_EQ(d.modalResult, mrNone);
    }
    // Even the damaged reply leaves nothing pending, so the notice is what the cashier has to go
    // by.
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(StarRouteTest, CancelShowsTheUntrimmedMessage) {
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    EXPECT_TRUE(captured(kLib).first().startsWith("StarTran port=4 NO REAL 042010"));
    scenario(kLib, "mode=decline\nmessage=원거래없음");
    EXPECT_EQ(CancelApproval(c), -1);
    // The five Hangul characters take ten bytes in CP949, and with 38 blanks they fill a 48-byte
    // field. Refused approvals show their message without this tail.
    EXPECT_EQ(notices.last(), "오류 : 원거래없음" + QString(38, QLatin1Char(' ')));
    scenario(kLib, "result=-27");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(notices.last(), "소켓연결오류");
}

// The missing library gives exactly one notice, and neither a row nor a pending entry is left
// behind.
TEST_F(StarRouteTest, AMissingLibraryIsNamed) {
    OutsideLibrary missing(QStringLiteral("NoSuchStarModule"));
    setStarLibrary(&missing);
    approve("15,000");
    EXPECT_EQ(notices, QStringList{"STAR 모듈이 없습니다."});
    EXPECT_EQ(count("W_VAN"), 0);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

// The number is asked for at the pad and then sent as the receipt's identity. The pad call carries
// 4, the SignPadNO, but the library call has port 0, where card requests have port 4.
TEST_F(StarRouteTest, CashReceiptsUseThePadNumberAndPort0) {
    SignPadUse = true;
    qplatform::FakeClock clock(QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45)));
    qplatform::SystemClock::install(&clock);
    scenario(kPad, "number=01099998888");
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit2 = "11,000";
    CashIssue(d, false);
    // The clock is a local object, so it is taken out straight after the issue; a failed ASSERT
    // further down would otherwise leave it installed.
    qplatform::SystemClock::install(nullptr);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    EXPECT_EQ(d.Edit1, "01099998888");
    EXPECT_EQ(d.lRegNo, "123456789");
    const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "STAR");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "123456789");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
    EXPECT_EQ(captured(kPad), QStringList{"2 0|4|60"});
    // The capture stars the run of terminal id and time like a card number.
    const std::string sent = capturedBytes(captured(kLib).first(), kCaptureWords);
    EXPECT_TRUE(captured(kLib).first().startsWith("StarTran port=0 NO REAL 020040"));
    // The identity field follows the six type digits, the terminal id and the four of the time,
    // which puts its "@" at 18. The last blank shows that the number is filled up and not cut off.
    EXPECT_EQ(sent.substr(18, 13), "@01099998888 ");
    struct Case {
        const char* scenario;
        QString notice;
    };
    const Case cases[] = {
        {"mode=decline\nmessage=식별번호 오류", "오류 : 식별번호 오류"},
        {"result=-1", "카드사와의 통신오류"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        notices.clear();
        CashState e;
        e.Edit1 = "01012345678";
        e.Edit2 = "11,000";
        CashIssue(e, false);
        EXPECT_EQ(notices, QStringList{c.notice});
        EXPECT_EQ(e.modalResult, mrNone);
    }
    EXPECT_EQ(count("W_CASHR"), 1);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

// A failed entry shows its text and leaves the form open, so the cashier has to close it.
// CashIssue then finds no number, and neither sends nor records anything.
TEST_F(StarRouteTest, AFailedNumberEntryKeepsTheFormUntilCancel) {
    SignPadUse = true;
    scenario(kPad, "result2=-41");
    // The runner takes the place of the modal form and makes the calls in the order the form
    // would: showing starts a 500 ms timer, whose handler asks the pad. The handler is called
    // directly, so the test does not wait.
    setStarPadRunner([this](StarPadSession& s) {
        s.FormShow();
        EXPECT_TRUE(s.timer2().isActive());
        EXPECT_EQ(s.timer2().interval(), 500);
        s.Timer2Timer();
        // The failure must not set a result by itself; that comes from the button click, and the
        // runner hands it back to CashIssue.
        EXPECT_EQ(s.modalResult, mrNone);
        EXPECT_EQ(notices, QStringList{"싸인패드 포트 열기실패"});
        s.RbButton2Click();
        return s.modalResult;
    });
    CashState d;
    d.Edit2 = "11,000";
    CashIssue(d, false);
    EXPECT_TRUE(d.Edit1.isEmpty());
    EXPECT_TRUE(captured(kLib).isEmpty());
    EXPECT_EQ(count("W_CASHR"), 0);
}

}  // namespace
