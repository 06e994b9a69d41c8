// The VanGB 1 route: request bytes written from the KSNET layouts, the
// reply mapping into W_VAN / W_CASHR, and the failures, end to end through
// the client library's stand-in and the pad control's stand-in.
#include <gtest/gtest.h>

#include "RouteTestSupport.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/JournalRecovery.h"
#include "payments/Links.h"
#include "payments/RuleDownload.h"
#include "payments/routes/KsnetRoute.h"
#include "payments/routes/KsnetSignPad.h"
#include "payments/routes/OutsideLibrary.h"
#include "platform/SystemClock.h"
#include "text/Cp949.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

// Longer than what a cancel carries: kStoredTrack below is the same track cut after the four
// digits behind the =.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kStoredTrack = "9410123456789012=2812";
const std::string kLib = "KSNET_ADSL_SCENARIO";
const std::string kPad = "KSNET_PAD_SCENARIO";
// capturedBytes skips these five words of a captured call to reach the request bytes. The KIS
// capture has four, so the two constants are not interchangeable.
constexpr int kCaptureWords = 5;  // RequestApproval host= port= framing= length=

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
// The string must not exceed 37 characters: the difference is unsigned and would wrap to a huge
// count of spaces.
std::string pad37(const std::string& s) {
    return s + sp(37 - s.size());
}

TEST(KsnetRequest, CardRequestsFollowTheLayout) {
    struct Case {
        const char* name;
        KsnetCardFields fields;
        std::string expected;
    };
    // The other cases are copies of this one with a few fields changed, so a difference in the
    // expected bytes comes from those fields alone.
    KsnetCardFields approval;
    approval.termNo = "1234567890";
    approval.track = QString::fromStdString(kStoredTrack);
    approval.months = "00";
    approval.amount = "000015000";
    approval.service = "000000000";
    KsnetCardFields shortTerm = approval;
    shortTerm.termNo = "12345";
    KsnetCardFields signedApproval = approval;
    signedApproval.signData = "SIG123";
    KsnetCardFields cancel = approval;
    cancel.cancel = true;
    cancel.months = "03";
    cancel.amount = "000020000";
    cancel.apprNo = "87654321";
    cancel.apprDate = "261217153045";
    const std::string head = "\x02NA";
    const std::string tail =
        "83"
        "00" +
        sp(18);
    const std::string end = "\x1C\x03\x0D";
    // From the eight spaces to the last filler this is 8 + 6 + 1 + 37 + 1 + 2 + 9 + 9 + 2 + 16 +
    // 98 = 189 bytes. With 3 of head, 10 of terminal id, 22 of tail and 3 of end the approval
    // comes to the 227 in its prefix.
    const std::string body = sp(8) + sp(6) + "S" + pad37(kStoredTrack) + "\x1C" + "00" +
                             "000015000" + "000000000" + "AA" + std::string(16, '0') + sp(98);
    // The prefix follows the variable parts. A terminal id of 5 is not padded, so 227 drops to
    // 222, and six signature bytes raise it to 233. The cancel swaps the 98 spaces for 8 of
    // approval number, 6 of date and 30 spaces, 54 fewer, giving 173.
    const Case cases[] = {
        {"approval without pad", approval, "0227" + head + "1234567890" + body + tail + end},
        {"terminal id of 5", shortTerm, "0222" + head + "12345" + body + tail + end},
        {"signed approval", signedApproval,
         "0233" + head + "1234567890" + body + tail + "SIG123" + end},
        {"cancel", cancel,
         "0173\x02NC1234567890" + sp(8) + sp(6) + "S" + pad37(kStoredTrack) + "\x1C" + "03" +
             "000020000" + "000000000" + "AA" + std::string(16, '0') + "87654321" + "261217" +
             sp(30) + tail + end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VanRequest r = KsnetCardRequest(c.fields);
        EXPECT_EQ(hex(r.bytes), hex(c.expected));
        // The four prefix digits do not count themselves.
        EXPECT_EQ(std::stoi(r.bytes.substr(0, 4)), static_cast<int>(r.bytes.size() - 4));
        // signatureAt has to point at the signature inside the finished bytes, prefix included.
        // For the unsigned cases this compares two empty strings, but substr still throws if the
        // position lies beyond the end.
        EXPECT_EQ(r.bytes.substr(r.signatureAt, c.fields.signData.size()),
                  c.fields.signData.toStdString());
    }
}

TEST(KsnetRequest, CashAndChequeRequestsFollowTheLayout) {
    // The request builders read the terminal ids from these globals: cash requests carry
    // CashTermNO and the cheque inquiry carries TermNO.
    CashTermNO = "CASH000001";
    TermNO = "1234567890";
    CashState d;
    d.Edit1 = "9410123456789012";
    d.idKind = 10;
    d.purpose = 2;
    d.Edit2 = "11,000";
    d.SupplyAmount = 10000;
    d.VatAmount = 1000;
    // Cash requests have no length prefix, so the 02 is at offset 0 and the code at 1. The whole
    // adds up to 250 bytes. The code bq is a piece of its own because b is a hex digit and would
    // join the escape before it.
    const std::string issue = std::string("\x02") + "bq" + "CASH000001" + sp(8) + sp(6) + "0" +
                              "S" + pad37("9410123456789012") + "\x1C" + "000010000" + "000001000" +
                              "000000000" + "000011000" + "1" + sp(38) + "\x1C" + sp(105) +
                              "\x03\x0D";
    EXPECT_EQ(hex(KsnetCashRequest(d, "1")), hex(issue));
    // The same state turned into a cancel: idKind 13 changes S to K, and purpose 1 changes the
    // digit after the amounts from 1 to 0.
    d.idKind = 13;
    d.purpose = 1;
    d.Edit1 = "01012345678";
    // The original approval is filled in to prove that it does not reach the bytes: the expected
    // cancel has spaces where it could have stood.
    d.OrgApprNo = "999888777";
    d.OrgApprDate = "20261201";
    const std::string cancel = std::string("\x02") + "bs" + "CASH000001" + sp(8) + sp(6) + "0" +
                               "K" + pad37("01012345678") + "\x1C" + "000010000" + "000001000" +
                               "000000000" + "000011000" + "0" + sp(38) + "\x1C" + sp(105) +
                               "\x03\x0D";
    EXPECT_EQ(hex(KsnetCashRequest(d, "2")), hex(cancel));

    ChequeFields c;
    // The 14 digits are split 8 and 6 in the request.
    c.number = "12345678901234";
    c.kindCode = "13";
    // The amount is a floating-point value; its fraction must not appear, so 100000.4 goes out as
    // 0000100000.
    c.amount = 100000.4;
    c.issueDate = "261201";
    const std::string cheque = std::string("\x02") + "DK" + "1234567890" + sp(8) + "000001" +
                               "12345678" + "901234" + "13" + "0000100000" + "261201" + "000000" +
                               sp(20) + "\x03\x0D";
    EXPECT_EQ(hex(KsnetChequeRequest(c)), hex(cheque));
}

class KsnetRouteTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        RouteTerminal::SetUp();
        VanGB = 1;
        CashVanGB = 1;
        VanIP = "10.1.2.3";
        VanPort = 9562;
        CashVanPort = 0;
        SignPadNO = 3;
        scenario(kLib, "");
        scenario(kPad, "");
    }
    void TearDown() override {
        // Tests install local library objects and pad runners; they are dropped here so the next
        // test does not inherit them.
        setKsnetLibrary(nullptr);
        setKsnetPadRunner({});
        RouteTerminal::TearDown();
    }
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        // The failure tests read the same card in a loop; each read starts with no earlier track
        // remembered.
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    CancelState cancelOf() {
        CancelState d;
        // The stored track is filled to its full field width of 37, as in the request layout.
        d.CardTrack = QString::fromStdString(pad37(kStoredTrack));
        d.CancelAmount = "000020000";
        d.CancelApprNo = "87654321";
        d.CancelApprDate = "2612171530";
        d.CancelMonths = "00";
        return d;
    }
    CashState cashIssue(const QString& number) {
        CashState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = number;
        d.Edit2 = "11,000";
        return d;
    }
};

TEST_F(KsnetRouteTest, ApprovalIsRecordedFromTheReplyPositions) {
    // A reply with a distinct value in every field, laid out by the table.
    const std::string reply = std::string("0167") + "\x02NA" + std::string(18, 'h') + "SER001" +
                              "O" + "2612171530" + "MSG1aaaaaaaaaaaa" + "MSG2bbbbbbbbbbbb" +
                              "APR00001" + "CARDKINDcardkind" + "SC" + "RCVNAMErcvname.." + "RC" +
                              "SHOP00000000001" + "WI" + "WRKKEY0000000001" + "ST" +
                              "NOTICE............" + "\x03\x0D";
    // The reply is read by position, so one character too many or too few in a field would shift
    // those behind it. The size is checked first to tell a mistake in the test data from one in
    // the route.
    ASSERT_EQ(reply.size(), 173u);
    std::string escaped;
    // The control bytes are spelled as text escapes for the scenario, which separates its settings
    // by line breaks; the printable characters pass unchanged.
    for (char c : reply)
        escaped += c == '\x02'   ? "\\x02"
                   : c == '\x03' ? "\\x03"
                   : c == '\x0D' ? "\\x0D"
                                 : std::string(1, c);
    scenario(kLib, "reply=" + escaped);
    CardState d = approve("15,000");
    EXPECT_EQ(d.modalResult, mrCancel) << notices.join("|").toStdString();
    EXPECT_EQ(d.Approved, 1);
    const auto r = rows("SELECT * FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    // No two reply fields share a value, so a column filled from the wrong position is caught.
    // TRKDATA, MONTHDIV and USERINFO are not in the reply and come from the terminal's side.
    const QVariantMap expected = {
        {"TRS", "CB"},
        {"TERMNO", "1234567890"},
        {"CUSTNO", "20261217"},
        {"SERINO", "SER001"},
        {"STATUS", "O"},
        {"SALEDATE", "2612171530"},
        {"MESSAGE1", "MSG1aaaaaaaaaaaa"},
        {"MESSAGE2", "MSG2bbbbbbbbbbbb"},
        {"PASSNO", "APR00001"},
        {"CRDKND", "CARDKINDcardkind"},
        {"SNDCOD", "SC"},
        {"RCVNAM", "RCVNAMErcvname.."},
        {"RCVCOD", "RC"},
        {"SHOPNO", "SHOP00000000001"},
        {"WRKINDEX", "WI"},
        {"WRKKEY", "WRKKEY0000000001"},
        {"STRS", "ST"},
        {"NOTICE", "NOTICE............"},
        {"USERINFO", "1001"},
        {"FILLER", "20261217"},
        {"TRKDATA", "94101234****9012"},
        {"MONTHDIV", "00"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(r[0]["TOTAMOUNT"].toLongLong(), 15000);
    EXPECT_EQ(r[0]["SRVAMOUNT"].toLongLong(), 0);
    EXPECT_EQ(d.ReplySerial, "SER001");
    EXPECT_EQ(d.ReplyShopNo, "SHOP00000000001");
    EXPECT_EQ(d.approvals.size(), 1);
    // The state started with nothing to pay, so the approved 15,000 takes the rest to -15000. The
    // emptied Edit1 shows that the card track does not stay in the form after an approval.
    EXPECT_EQ(d.RemainAmount, -15000);
    EXPECT_TRUE(d.Edit1.isEmpty());
    EXPECT_TRUE(d.lMsg.isEmpty());
}

TEST_F(KsnetRouteTest, LoyaltyApprovalsUsePort9531AndTheirCancelsTheVanPort) {
    // With QZ set the approval goes to port 9531, while a cancel in the same setting keeps the
    // VanPort of 9562.
    QZ = true;
    CardState d = approve("15,000");
    ASSERT_EQ(count("W_VAN"), 1) << notices.join("|").toStdString();
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    const QStringList calls = captured(kLib);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].startsWith("RequestApproval host=10.1.2.3 port=9531 framing=4 "));
    EXPECT_TRUE(calls[1].startsWith("RequestApproval host=10.1.2.3 port=9562 framing=4 "));
    // The capture stars the card number in place: the positions still count.
    const std::string sent = capturedBytes(calls[0], kCaptureWords);
    EXPECT_EQ(sent.substr(4, 3), "\x02NA");
    // The card number starts at 32: 4 of prefix, 3 of head, 10 of terminal id, 8 and 6 spaces and
    // the S. The starred digits are the capture's doing, not the request's.
    EXPECT_EQ(sent.substr(32, 16), "94101234********");
    EXPECT_EQ(capturedBytes(calls[1], kCaptureWords).substr(4, 3), "\x02NC");
}

TEST_F(KsnetRouteTest, FailuresRecordNothing) {
    struct Case {
        const char* scenario;
        QString notice;  // message box text, empty for none
        QString lMsg;
    };
    // Failures come out in three ways. A decline puts the host's text in lMsg without a message
    // box, a failed exchange shows the box and leaves lMsg empty, and a short or garbled reply
    // leaves both empty.
    const Case cases[] = {
        {"mode=decline\nmessage=한도초과", "", "한도초과"},
        {"mode=timeout", "카드사와의 통신오류", ""},
        {"mode=error", "카드사와의 통신오류", ""},
        {"mode=short", "", ""},
        {"mode=garbage", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        notices.clear();
        CardState d = approve("15,000");
        EXPECT_EQ(count("W_VAN"), 0);
        EXPECT_TRUE(d.approvals.isEmpty());
        // mrNone keeps the card form open, so the cashier can try again or leave.
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_EQ(notices.join("|"), c.notice);
        EXPECT_EQ(d.lMsg, c.lMsg);
    }
}

// The journal around a route that does not write it itself: the dispatch's
// entry is on disk while the library runs, an approval is settled once its
// W_VAN row is in, and a decline or failed exchange leaves nothing pending.
TEST_F(KsnetRouteTest, TheDispatchJournalsEveryRequestUntilItsOutcomeIsSettled) {
    QList<JournalEntry> whileSent;
    // The wrapper replaces the route of VanGB 1 and looks at the journal just before the real
    // route runs. What it finds was therefore written by the dispatch and not by ApproveKSNET.
    setCardRoute(1, [&](CardState& d, const QString& track, int months, std::int64_t amount) {
        whileSent = ApprovalJournal::instance().pending();
        ApproveKSNET(d, track, months, amount);
    });
    struct Case {
        const char* scenario;
        int vanRows;
    };
    const Case cases[] = {
        {"", 1},
        {"mode=decline\nmessage=한도초과", 0},
        {"mode=timeout", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        StoreDb().execute("DELETE FROM W_VAN");
        scenario(kLib, c.scenario);
        // Without this a case whose route was not reached would pass on the entry seen in the case
        // before.
        whileSent.clear();
        approve("15,000");
        ASSERT_EQ(whileSent.size(), 1);
        EXPECT_EQ(whileSent[0].state, JournalState::Sent);
        EXPECT_EQ(whileSent[0].amount, 15000);
        // The journal entry has the card number starred, the same form that W_VAN keeps.
        EXPECT_EQ(whileSent[0].card, "94101234****9012");
        EXPECT_EQ(count("W_VAN"), c.vanRows);
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    }
    // The lambda refers to whileSent, a local of this test, so the route must be given back before
    // the body ends.
    setCardRoute(1, {});
}

TEST_F(KsnetRouteTest, AnApprovalWhoseRowNeverReachedWVanIsWrittenAtStart) {
    // The store refuses the insert, as after a crash between the library's
    // answer and the row: the journal keeps the approved row.
    StoreDb().execute("ALTER TABLE W_VAN RENAME TO W_VAN_AWAY");
    CardState d = approve("15,000");
    StoreDb().execute("ALTER TABLE W_VAN_AWAY RENAME TO W_VAN");
    ASSERT_EQ(count("W_VAN"), 0);
    const QList<JournalEntry> kept = ApprovalJournal::instance().pending();
    ASSERT_EQ(kept.size(), 1);
    // The state has moved from Sent to Approved, which tells recovery that the host's answer is
    // known and the row can be written.
    EXPECT_EQ(kept[0].state, JournalState::Approved);
    notices.clear();
    // The result is the number of entries recovered. Afterwards the journal must be empty, or the
    // next start would write the same sale again.
    EXPECT_EQ(RecoverApprovalJournal(ApprovalJournal::instance(), StoreDb(),
                                     [this](const QString& t) { notices << t; }),
              1);
    const auto r = rows("SELECT BILLNO, PASSNO, TOTAMOUNT, TRKDATA FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["BILLNO"].toString(), d.BillNo);
    EXPECT_EQ(r[0]["TOTAMOUNT"].toLongLong(), 15000);
    EXPECT_FALSE(r[0]["PASSNO"].toString().trimmed().isEmpty());
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(KsnetRouteTest, AMissingLibraryIsNamedAndNothingIsSent) {
    OutsideLibrary missing(QStringLiteral("NoSuchKsnetModule"));
    setKsnetLibrary(&missing);
    CardState d = approve("15,000");
    // This is compared before the cancel below, which may add notices of its own.
    EXPECT_EQ(notices, QStringList{"KSNET 모듈이 없습니다."});
    EXPECT_EQ(count("W_VAN"), 0);
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(captured(kLib).isEmpty());
}

TEST_F(KsnetRouteTest, CancelReportsRefusalsAndFailures) {
    scenario(kLib, "mode=decline\nmessage=원거래없음");
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(c.lMsg, "원거래없음");
    // A failed exchange may have cancelled it: the cashier is told so.
    scenario(kLib, "mode=timeout\nreply=T/O");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(notices.last().startsWith("카드사와의 통신오류T/O\r취소되었을 수 있습니다"))
        << notices.last().toStdString();
    // The approval number and date run on from the zeros before them: the
    // capture stars the run after its first eight digits (the request's bytes
    // are checked against the layout above).
    const std::string sent = capturedBytes(captured(kLib).first(), kCaptureWords);
    // Offset 88 behind the prefix is where the 16 zeros start: 3 + 10 + 8 + 6 + 1 + 37 + 1 + 2 + 9
    // + 9 + 2. Zeros, approval number and date make an unbroken run of 16 + 8 + 6 = 30 digits.
    EXPECT_EQ(sent.substr(4 + 88, 30), std::string(8, '0') + std::string(22, '*'));
}

TEST_F(KsnetRouteTest, CashReceiptsAreRecordedAsKs) {
    qplatform::FakeClock clock(QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45)));
    qplatform::SystemClock::install(&clock);
    scenario(kLib, "approval=123456789");
    CashState d = cashIssue("01012345678");
    CashIssue(d, false);
    // This fixture's TearDown does not reset the clock, and the fake one dies with the test body,
    // so it is taken out as soon as the receipt is done.
    qplatform::SystemClock::install(nullptr);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    EXPECT_EQ(d.lRegNo, "123456789");
    const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM, MSG1, MSG2, APPRGB FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "KS");
    // Number and messages come from the reply, while SENDDT and SENDTM are the fake clock's date
    // and time.
    EXPECT_EQ(r[0]["APPRNO"].toString(), "123456789");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
    EXPECT_EQ(r[0]["MSG1"].toString(), "현금영수증 승인");
    EXPECT_EQ(r[0]["MSG2"].toString(), "국세청 126");
    EXPECT_EQ(r[0]["APPRGB"].toString(), "01");
    const QStringList calls = captured(kLib);
    ASSERT_EQ(calls.size(), 1);
    // CashVanIP and CashVanPort stay empty and 0 for KSNET.
    EXPECT_TRUE(calls[0].startsWith("RequestApproval host= port=0 framing=1 length=250 "));
}

TEST_F(KsnetRouteTest, CashCancelCarriesNoOriginalData) {
    CashState d = cashIssue("01012345678");
    d.OrgApprNo = "999888777";
    d.OrgApprDate = "20261201";
    // The step is called directly with 2, the cancel kind, without the checks of the form around
    // it.
    KsnetCashStep(d, "2");
    const std::string sent = capturedBytes(captured(kLib).first(), kCaptureWords);
    EXPECT_EQ(sent.substr(1, 2), "bs");
    EXPECT_EQ(sent.find("999888777"), std::string::npos);
    // The six digits would match the date in its long form 20261201 as well as in the short one.
    EXPECT_EQ(sent.find("261201"), std::string::npos);
}

TEST_F(KsnetRouteTest, CashRefusalsAndFailuresRecordNothing) {
    scenario(kLib, "mode=decline\nmessage=식별번호 오류");
    CashState d = cashIssue("01012345678");
    CashIssue(d, false);
    EXPECT_EQ(d.lMsg, "식별번호 오류");
    scenario(kLib, "mode=timeout");
    CashIssue(d, false);
    // The list holds a single entry after two attempts: the refusal was shown through lMsg and
    // raised no box.
    EXPECT_EQ(notices, QStringList{"카드사와의 통신오류"});
    EXPECT_EQ(count("W_CASHR"), 0);
    EXPECT_EQ(d.modalResult, mrNone);
}

TEST_F(KsnetRouteTest, ThePadNumberBecomesTheCustomerNumber) {
    SignPadUse = true;
    scenario(kPad, "number=01099998888");
    CashState d = cashIssue("");
    CashIssue(d, false);
    EXPECT_EQ(d.Edit1, "01099998888");
    // The state came in with no number and no kind chosen; a number keyed on the pad sets both.
    EXPECT_EQ(d.idKind, 13);
    ASSERT_EQ(count("W_CASHR"), 1) << notices.join("|").toStdString();
    // Offset 28 is 1 + 2 + 10 + 8 + 6 + 1, the place of the kind letter. K is what idKind 13
    // gives, followed by the number from the pad.
    EXPECT_EQ(capturedBytes(captured(kLib).first(), kCaptureWords).substr(28, 12), "K01099998888");
    // The order of the first pad calls is pinned along with the prompt, which shows the customer
    // the amount as typed, comma included.
    EXPECT_EQ(captured(kPad).mid(0, 5),
              (QStringList{"6 2", "3 3", "9 0", "4", "15 금액:11,000|식별ID입력"}));
}

TEST_F(KsnetRouteTest, AnEmptyPadNumberStopsTheCashReceipt) {
    SignPadUse = true;
    scenario(kPad, "number=");
    CashState d = cashIssue("");
    CashIssue(d, false);
    // An empty answer from the pad is treated like a missing id: the form asks for it and the
    // library is not called.
    EXPECT_EQ(d.lMsg, "ID를 입력하십시요");
    EXPECT_TRUE(captured(kLib).isEmpty());
}

TEST_F(KsnetRouteTest, TheSignatureTravelsInTheRequestButNotInTheLog) {
    SignPadUse = true;
    useSignPrint = true;
    scenario(kPad, "signature=SIGNATURE0123456789");
    CardState d = approve("15,000");
    ASSERT_EQ(count("W_VAN"), 1) << notices.join("|").toStdString();
    const std::string sent = capturedBytes(captured(kLib).first(), kCaptureWords);
    // The capture keeps the signature's length only: 19 bytes where "<sign 19>"
    // stands.
    EXPECT_EQ(sent.substr(sent.size() - 12), "<sign 19>\x1C\x03\x0D");
    // The prefix was computed with the real signature. The capture shows 9 characters in place of
    // its 19, so 9 are taken off and 19 added before comparing.
    EXPECT_EQ(std::stoi(sent.substr(0, 4)), static_cast<int>(sent.size() - 4 - 9 + 19));
    EXPECT_TRUE(QFile::exists(AppPath + kSignBitmap));
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = cp949::decode(log.readAll());
    // This comes first to prove that the approval was logged; otherwise the two checks that follow
    // would also pass on a log without it.
    EXPECT_TRUE(text.contains("신용승인[1]"));
    EXPECT_FALSE(text.contains("SIGNATURE"));
    // These are the last ten digits of the card; a starred number shows four of them, so the text
    // may hold the masked form.
    EXPECT_FALSE(text.contains("3456789012"));
}

TEST_F(KsnetRouteTest, ACancelledPadSendsNothing) {
    SignPadUse = true;
    // BitBtn2 is the pad's cancel. Both the approval and the cancellation ask for a signature
    // first, so neither gets as far as the library.
    setKsnetPadRunner([](KsnetPadSession& s) {
        s.FormShow();
        s.BitBtn2Click();
        return s.modalResult;
    });
    CardState d = approve("15,000");
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(captured(kLib).isEmpty());
    EXPECT_EQ(count("W_VAN"), 0);
}

TEST_F(KsnetRouteTest, PadFailuresKeepTheFormOpen) {
    // The opening fails with -1, no pad event arrives and the signature read fails with -3. Each
    // code has to appear at the end of its notice.
    scenario(kPad, "open5=-1\nread13=-3\nevent=none");
    KsnetPadSession s(MakeKsnetPadControl());
    s.FormShow();
    s.Timer2Timer();
    EXPECT_EQ(notices, QStringList{"싸인패드 초기화실패:-1"});
    // The button is enabled in spite of the failed opening, so the form does not lock up.
    EXPECT_TRUE(s.bitBtn3Enabled);
    s.BitBtn1Click();
    EXPECT_EQ(notices.last(), "전자서명 저장 실패1!!-3");
    EXPECT_EQ(s.modalResult, mrNone);
    s.BitBtn2Click();
    EXPECT_EQ(s.modalResult, mrCancel);
}

TEST_F(KsnetRouteTest, ChequeAnswersAreShownNotStored) {
    scenario(kLib, "message=정상수표");
    ChequeFields c;
    c.number = "12345678901234";
    c.amount = 100000;
    EXPECT_TRUE(InquireChequeKsnet(KsnetChequeRequest(c)).startsWith("정상:O/정상수표"));
    scenario(kLib, "mode=decline");
    EXPECT_TRUE(InquireChequeKsnet(KsnetChequeRequest(c)).startsWith("비정상:X/사고수표"));
    // A refused cheque is announced in a box too, with a carriage return between the status and
    // the rest. The first six characters include it.
    EXPECT_EQ(notices.last().left(6), "비정상:X\r");
    EXPECT_EQ(count("W_VAN") + count("W_CASHR"), 0);
}

TEST_F(KsnetRouteTest, RuleDownloadDecodesEveryPageAndNamesThemInTheFinalMessage) {
    scenario(kLib, "rulefiles=A0000001.vtf,B0000002.vtf,C0000003.vtf");
    clearCaptured(kLib);
    QList<int> bar;
    // The engine takes the files before the host hears the final message.
    int callsAtLoad = -1;
    bool filesAtLoad = false;
    const RuleDownloadResult r = DownloadRules([&](int p) { bar << p; },
                                               [&] {
                                                   callsAtLoad = captured(kLib).size();
                                                   filesAtLoad =
                                                       QFile::exists(AppPath + "C0000003.vtf");
                                               });
    EXPECT_EQ(callsAtLoad, 3);
    EXPECT_TRUE(filesAtLoad);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.status, 3) << r.message.toStdString();
    EXPECT_EQ(r.message, "다운로드성공");
    // Three pages and the final message make four steps of progress, ending at 100.
    EXPECT_EQ(bar, QList<int>({61, 95, 95, 100}));
    for (const char* name : {"A0000001.vtf", "B0000002.vtf", "C0000003.vtf"}) {
        SCOPED_TRACE(name);
        QFile f(AppPath + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), std::string("rule file ") + name + "\n");
    }
    const QStringList calls = captured(kLib);
    ASSERT_EQ(calls.size(), 4);
    const std::string head =
        "\x02JU1234567890" + sp(16) + "G" + sp(37) + "\x1C" + "1234567890" + sp(10);
    // Each name takes 24 characters, so three use 72 of the 120; the remaining 48 spaces are two
    // unused places.
    const std::string names = std::string("A0000001.vtf") + sp(12) + "B0000002.vtf" + sp(12) +
                              "C0000003.vtf" + sp(12) + sp(48);
    // The digit after the head is the page asked for, from 1 to 3, and 0 marks the final message.
    // Page requests leave the 120 characters of names blank, so the four requests have the same
    // length of 211.
    const std::string expected[] = {
        "0211" + head + "1" + sp(120) + "\x03\x0D",
        "0211" + head + "2" + sp(120) + "\x03\x0D",
        "0211" + head + "3" + sp(120) + "\x03\x0D",
        "0211" + head + "0" + names + "\x03\x0D",
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(calls[i].startsWith("RequestApproval host=10.1.2.3 port=9562 framing=2 "));
        EXPECT_EQ(hex(capturedBytes(calls[i], kCaptureWords)), hex(expected[i]));
    }
}

TEST_F(KsnetRouteTest, RuleDownloadFailuresStopBeforeTheFinalMessage) {
    struct Case {
        const char* scenario;
        QString messageStart;
        int calls;
    };
    // The number of calls shows where the download stopped: 1 means on the first page. In the last
    // case the first name is accepted and the second refused, hence 2. No case reaches the final
    // message.
    const Case cases[] = {
        {"mode=decline\nmessage=캠페인없음",
         "다운로드실패 : 서비스가 않되면 다시 로그인하십시요. code(9999)캠페인없음", 1},
        {"mode=timeout", "카드사와의 통신오류-1/", 1},
        // A host's file name never leaves the program folder.
        {"rulefiles=../escaped.vtf", "데이터 디코드 오류", 1},
        {"rulefiles=sub\\escaped.vtf", "데이터 디코드 오류", 1},
        {"rulefiles=C:escaped.vtf", "데이터 디코드 오류", 1},
        {"rulefiles=..", "데이터 디코드 오류", 1},
        {"rulefiles=.", "데이터 디코드 오류", 1},
        {"rulefiles=A0000001.vtf,/tmp/escaped.vtf", "데이터 디코드 오류", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        clearCaptured(kLib);
        // The callback would hand the files to the engine, so it must stay unused when even one
        // page failed.
        bool loaded = false;
        const RuleDownloadResult r = DownloadRules({}, [&] { loaded = true; });
        EXPECT_FALSE(loaded) << "the dialog loads the engine after a failure";
        EXPECT_TRUE(r.ran);
        EXPECT_LT(r.status, 0);
        EXPECT_TRUE(r.message.startsWith(c.messageStart)) << r.message.toStdString();
        EXPECT_EQ(captured(kLib).size(), c.calls);
        EXPECT_FALSE(QFile::exists(AppPath + "../escaped.vtf"));
        EXPECT_FALSE(QFile::exists("/tmp/escaped.vtf"));
    }
}

TEST(KsnetRuleNames, OnlyPlainNamesAreWritten) {
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:x", "../x"})
        EXPECT_FALSE(PlainRuleFileName(QString::fromUtf8(bad))) << bad;
    // Dots are refused as a whole name, not as a beginning, so ..vtf passes. Letters outside ASCII
    // are accepted too; fromUtf8 is needed to read the Korean name from the source text.
    for (const char* good : {"D000000001_2026010101.vtf", "..vtf", "룰.vtf"})
        EXPECT_TRUE(PlainRuleFileName(QString::fromUtf8(good))) << good;
}

}  // namespace
