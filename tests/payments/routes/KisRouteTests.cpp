// The KIS route (VanGB 6, 16, 26) and its three signature pads: requests
// written from the KIS framing, reply fields into W_VAN / W_CASHR, the
// acceptance rules, and the pads through their stand-ins.
#include <gtest/gtest.h>

#include <QFile>

#include "RouteTestSupport.h"
#include "core/settings/TerminalSettings.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/Links.h"
#include "payments/RuleDownload.h"
#include "payments/routes/KisRoute.h"
#include "payments/routes/KisSignPads.h"
#include "payments/routes/OutsideLibrary.h"
#include "platform/SystemClock.h"
#include "text/Cp949.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

// The = splits the 16-digit card number from the data behind it. Tests that approve with this
// track expect W_VAN to keep the number alone, starred as 94101234****9012.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kLib = "KISCATSSL_SCENARIO";
const std::string kPad = "KIS_PAD_SCENARIO";
// capturedBytes skips this many words of a captured call before the request bytes begin, so the
// number must match the words listed here.
constexpr int kCaptureWords = 4;  // Kis_Approval length= type= sign=
const std::string kPosId = "QUORINPOS00000000001";

// The KIS framing written out from its table, around a data part.
std::string framed(const std::string& term8, char flag, const std::string& code,
                   const std::string& data) {
    // Packed decimal puts two digits in a byte: 123 gives hi 1 and lo 23, hence the bytes 01 23.
    // Two bytes hold four digits, so v must lie between 0 and 9999.
    auto packed = [](int v) {
        const int hi = v / 100, lo = v % 100;
        return std::string{static_cast<char>((hi / 10) << 4 | hi % 10),
                           static_cast<char>((lo / 10) << 4 | lo % 10)};
    };
    // The fixed part takes 8 + 1 + 20 + 8 + 2 + 2 = 41 bytes. In the finished frame, with three
    // bytes in front, the sign flag is at offset 11, the padded code at 32 and the data length at
    // 42; tests below cut at these offsets. The data length is written as one more than the bytes
    // of data.
    const std::string head = term8 + flag + kPosId + code + std::string(8 - code.size(), ' ') +
                             code + packed(static_cast<int>(data.size()) + 1) + data;
    // The leading length covers the whole frame, including the 02 and the two length bytes
    // themselves: a data part of 79 makes a head of 120, and 3 more give 123.
    return "\x02" + packed(static_cast<int>(head.size()) + 3) + head;
}

// The separator also follows the last field, so a field without a value must still be listed as an
// empty string to keep the later ones in place. The closing 03 and two spaces belong to the data
// and count in its length.
std::string fields(std::initializer_list<std::string> list) {
    std::string out;
    for (const std::string& f : list) out += f + "\x1C";
    return out + "\x03  ";
}

class KisTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        // The base set-up goes first, so the values assigned below are the ones in force when a
        // test body starts.
        RouteTerminal::SetUp();
        TermNO = "1234567";
        CashTermNO = "7654321";
        VanGB = 6;
        CashVanGB = 6;
        SignPadNO = 2;
        ASSERT_TRUE(WriteTerminalSetting("KisPosID", QString::fromStdString(kPosId)));
        scenario(kLib, "");
        scenario(kPad, "");
    }
    void TearDown() override {
        // Several tests install libraries and a clock that are locals of the test body. The
        // pointers must be dropped here, before another test can reach an object that no longer
        // exists.
        setKisLibrary(nullptr);
        setKisPadRunner({});
        setKisConvLibrary(nullptr);
        qplatform::SystemClock::install(nullptr);
        RouteTerminal::TearDown();
    }
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        // Some tests approve the same card several times over; emptying LastTrack lets each read
        // start without the track of the one before.
        LastTrack.clear();
        // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
        // a helper returning CardState cannot do.
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    CancelState cancelOf() {
        CancelState d;
        // The 21 characters of track are filled to 37, and the cancel request is expected to carry
        // the 16 spaces along, while an approval drops trailing spaces.
        d.CardTrack = QString("9410123456789012=2812").leftJustified(37, ' ');
        d.CancelAmount = "000015000";
        d.CancelApprNo = "30012345";
        d.CancelApprDate = "261217153045";
        d.CancelMonths = "3";
        return d;
    }
    // Runs the pad of the VanGB to its approve button.
    void approvingPad() {
        setKisPadRunner([](KisPadSession& s) {
            s.FormShow();
            // Timer1Timer is what enables the approve button on a KisSignPadSession, so it has to
            // run between FormShow and ApproveClick. For the SigPlus session the cast gives null
            // and the step is skipped.
            if (auto* k = qobject_cast<KisSignPadSession*>(&s)) k->Timer1Timer();
            s.ApproveClick();
            return s.modalResult;
        });
    }
};

// Builders are called directly and compared with frames assembled independently by framed and
// fields. The cases pin the conversions: months 3 becomes 03, 11,000 loses its comma, and the cash
// codes are CC for issue and CR for cancel.
TEST_F(KisTest, RequestsFollowTheFraming) {
    CashState card;
    card.Edit1 = "9410123456789012";
    card.idKind = 10;
    // Purpose 2 is expected as 01 in the request and purpose 1 as 02. In the same way idKind 10
    // gives A and idKind 13 gives @.
    card.purpose = 2;
    card.Edit2 = "11,000";
    card.VatAmount = 1000;
    CashState phone = card;
    phone.Edit1 = "01012345678";
    phone.idKind = 13;
    phone.purpose = 1;
    // A card number gets a trailing = when it lacks one. This copy already ends in it and must
    // come out with one, not two.
    CashState cardWithEq = card;
    cardWithEq.Edit1 = "9410123456789012=";
    struct Case {
        const char* name;
        std::string bytes, expected;
    };
    const std::string track = "9410123456789012=2812";
    const Case cases[] = {
        {"approval",
         KisFrame("1234567", false, "D1",
                  KisApprovalData(QString::fromStdString(track + "    "), 3, 15000, 0, 1364)),
         framed("1234567 ", 'N', "D1",
                fields({"", "A", "", track, "03", "15000", "0", "1364", "", "", ""}))},
        {"signed approval",
         KisFrame("1234567", true, "D1",
                  KisApprovalData(QString::fromStdString(track), 0, 100, 0, 9)),
         framed("1234567 ", 'Y', "D1",
                fields({"", "A", "", track, "00", "100", "0", "9", "", "", ""}))},
        {"cancel", KisFrame("1234567", false, "D2", KisCancelData([&] {
                                // cancelOf fills CardTrack and leaves CancelTrack empty. As the
                                // data is built here without going through CancelApproval, the
                                // case copies the track itself.
                                CancelState c = cancelOf();
                                c.CancelTrack = c.CardTrack;
                                return c;
                            }())),
         framed("1234567 ", 'N', "D2",
                fields({"", "A", "", track + std::string(16, ' '), "03", "000015000", "0", "0",
                        "30012345", "261217", ""}))},
        {"cash issue, card", KisCashRequest(card, "1"),
         framed("7654321 ", 'N', "CC",
                fields({"", "A", "", "9410123456789012=", "01", "11000", "0", "1000"}))},
        {"cash cancel, phone", KisCashRequest(phone, "2"),
         framed("7654321 ", 'N', "CR",
                fields({"", "@", "", "01012345678", "02", "11000", "0", "1000"}))},
        {"cash cancel, card with =", KisCashRequest(cardWithEq, "2"),
         framed("7654321 ", 'N', "CR",
                fields({"", "A", "", "9410123456789012=", "01", "11000", "0", "1000"}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(c.bytes), hex(c.expected));
    }
    // The length bytes of the table's example: 123 and a data part of 40.
    const std::string data40(40, 'x');
    const std::string r = KisFrame("1234567", false, "D1", std::string(123 - 44, 'x'));
    EXPECT_EQ(r.substr(1, 2), std::string("\x01\x23", 2));
    // The explicit size of 2 is needed because the literal starts with a zero byte, which would
    // otherwise end the string at length 0. The one-character terminal id also shows the padding
    // to 8: the length of 40 + 1 is still found at offset 42.
    EXPECT_EQ(KisFrame("1", false, "D1", data40).substr(42, 2), std::string("\x00\x41", 2));
}

TEST_F(KisTest, ApprovalIsRecordedFromTheReplyFields) {
    scenario(kLib, "datetime=261217153045\napproval=30012345");
    CardState d = approve("15,000");
    // An approval that went through closes the card form with mrCancel, not mrOk; the cash receipt
    // form below ends with mrOk.
    EXPECT_EQ(d.modalResult, mrCancel) << notices.join("|").toStdString();
    const auto r = rows("SELECT * FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    // The empty STATUS, WRKINDEX and STRS entries are deliberate checks that the route leaves
    // these columns blank. TRKDATA has the first eight and last four digits, with the part after
    // the = gone.
    const QVariantMap expected = {
        {"TRS", "CB"},
        {"TERMNO", "1234567"},
        {"SALEDATE", "261217153045"},
        {"CUSTNO", "20261217"},
        {"SERINO", "000123456789"},
        {"RCVCOD", "01"},
        {"RCVNAM", "KIS매입"},
        {"PASSNO", "30012345"},
        {"SNDCOD", "02"},
        {"CRDKND", "KIS카드"},
        {"SHOPNO", "1234567890"},
        {"NOTICE", "정상승인"},
        {"MESSAGE1", "KIS 승인 안내"},
        {"MESSAGE2", "감사합니다"},
        {"STATUS", ""},
        {"WRKINDEX", ""},
        {"STRS", ""},
        {"MONTHDIV", "00"},
        {"TRKDATA", "94101234****9012"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(r[0]["TOTAMOUNT"].toLongLong(), 15000);
    EXPECT_EQ(d.ReplySaleDate, "261217153045");
    const QStringList calls = captured(kLib);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith("Kis_Approval length=") &&
                calls[0].contains(" type=B sign=N "));
}

TEST_F(KisTest, AcceptanceComesFromFieldThreeFirst) {
    // field 1 code, 2 date, 3 result, ... 13 message.
    auto replyWith = [](const std::string& result, const std::string& message) {
        std::string r =
            "D1\\x1C\\x26\\x12\\x17\\x15\\x30\\x45\\x1C" + result +
            "\\x1C\\x1CSERIAL\\x1C01\\x1CRCV\\x1C30012345\\x1C02\\x1CKIS\\x1C1234567890\\x1C\\x1C" +
            message + "\\x1CERROR FREE\\x1C\\x1C\\x03";
        return "reply=" + r;
    };
    struct Case {
        const char* name;
        std::string scenario;
        int recorded;
        QString lMsg;
        QStringList notices;
    };
    // Field 3 decides before the texts are searched for ER: P and Q record a row, p and q put
    // field 13 into lMsg. The X reply is long enough and has no ER, so it ends without row or
    // message. The 19-character reply carries P and is still dropped for its length.
    const Case cases[] = {
        {"accepted with ER in its texts", replyWith("P", "HERE"), 1, "", {}},
        {"Q is accepted too", replyWith("Q", "OK"), 1, "", {}},
        {"refused", replyWith("p", "LIMIT"), 0, "LIMIT", {}},
        {"refused q before the ER test", replyWith("q", "ERR"), 0, "ERR", {}},
        {"request error", replyWith("E", "FORMAT"), 0, "전문요청오류 재시도하십시요.", {}},
        {"other result", "reply=D1\\x1C\\x1CX\\x1C" + std::string(30, 'z') + "\\x1C", 0, "", {}},
        {"19 characters", "reply=D1\\x1C\\x1CP\\x1C123456789012\\x1C", 0, "", {}},
        {"time-out", "mode=timeout", 0, "", {"카드사와의 통신오류"}},
        {"library error", "mode=error", 0, "", {"카드사와의 통신오류"}},
        {"garbage", "mode=garbage", 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are counted per case, so a row recorded by an earlier case has to go first.
        StoreDb().execute("DELETE FROM W_VAN");
        scenario(kLib, c.scenario);
        notices.clear();
        CardState d = approve("15,000");
        EXPECT_EQ(count("W_VAN"), c.recorded);
        if (c.recorded == 0) {
            EXPECT_EQ(d.lMsg, c.lMsg);
        }
        EXPECT_EQ(notices, c.notices);
    }
}

TEST_F(KisTest, ThePadOfEachVanGBSignsAndTheRequestsAreTheSame) {
    SignPadUse = true;
    approvingPad();
    std::vector<std::string> sent;
    for (int van : {6, 16, 26}) {
        SCOPED_TRACE(van);
        VanGB = van;
        // The bitmap of the previous pad is removed, so that it cannot pass for a signature the
        // current pad failed to write.
        QFile::remove(AppPath + kSignBitmap);
        CardState d = approve("15,000");
        EXPECT_EQ(d.Approved, 1) << notices.join("|").toStdString();
        const QString call = captured(kLib).last();
        EXPECT_TRUE(call.contains(" sign=Y "));
        sent.push_back(capturedBytes(call, kCaptureWords));
        // Offset 11 is the sign flag: one byte of 02, two of length and eight of terminal id come
        // before it.
        EXPECT_EQ(sent.back()[11], 'Y');
    }
    EXPECT_EQ(hex(sent[0]), hex(sent[1]));
    EXPECT_EQ(hex(sent[1]), hex(sent[2]));
    // The MS3 and DS1 pads are driven through their own dispatch ids.
    const QStringList pad = captured(kPad);
    EXPECT_TRUE(pad.contains("6 2") && pad.contains("7 57600") && pad.contains("12 2") &&
                pad.contains("13 57600"));
}

TEST_F(KisTest, APadThatLeavesNoPictureSendsNothing) {
    SignPadUse = true;
    VanGB = 16;
    // The pad reports mrOk but writes no bitmap. The result alone is not enough: nothing is sent,
    // and the form keeps the text that was set before the pad opened.
    setKisPadRunner([](KisPadSession&) { return mrOk; });
    CardState d = approve("15,000");
    EXPECT_TRUE(captured(kLib).isEmpty());
    EXPECT_EQ(d.lMsg, "카드사와 통신중................");
    setKisPadRunner([](KisPadSession& s) {
        s.CancelClick();
        return s.modalResult;
    });
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(captured(kLib).isEmpty());
}

TEST_F(KisTest, CancelSendsD2AndReportsRefusals) {
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    // The code stands twice, first filled to 8 characters and then bare, making the ten characters
    // from offset 32.
    EXPECT_EQ(capturedBytes(captured(kLib).last(), kCaptureWords).substr(32, 10), "D2      D2");
    scenario(kLib, "mode=decline\nmessage=원거래없음");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(c.lMsg, "원거래없음");
    // A failed exchange may have cancelled it: the cashier is told so.
    scenario(kLib, "mode=timeout");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(notices.last().startsWith("카드사와의 통신오류\r취소되었을 수 있습니다"))
        << notices.last().toStdString();
}

TEST_F(KisTest, CashReceiptsAreRecordedAsKis) {
    // SENDDT and SENDTM are expected from this clock. The early hour shows that the time keeps its
    // leading zero, 090807.
    qplatform::FakeClock clock(QDateTime(QDate(2026, 12, 17), QTime(9, 8, 7)));
    qplatform::SystemClock::install(&clock);
    scenario(kLib, "approval=555666777");
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "9410123456789012";
    d.idKind = 10;
    d.Edit2 = "11,000";
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    EXPECT_EQ(d.lRegNo, "555666777");
    const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM, MSG1 FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "KIS");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "555666777");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "090807");
    EXPECT_EQ(r[0]["MSG1"].toString(), "");
    EXPECT_TRUE(captured(kLib).last().contains(" sign=N "));
}

TEST_F(KisTest, CashRefusalsAndFailuresRecordNothing) {
    CashState d;
    d.Edit1 = "01012345678";
    d.Edit2 = "11,000";
    scenario(kLib, "mode=decline\nmessage=번호오류");
    CashIssue(d, false);
    EXPECT_EQ(d.lMsg, "번호오류");
    scenario(kLib, "mode=timeout");
    CashIssue(d, false);
    EXPECT_EQ(notices.last(), "카드사와의 통신오류-1");
    // The result Z is neither accepted nor refused and the text has no ER, so the cashier gets the
    // request-error text with the reply itself, starting at CC, joined to it.
    scenario(kLib, "reply=CC\\x1C\\x1CZ\\x1C" + std::string(30, 'z') + "\\x1C");
    CashIssue(d, false);
    EXPECT_TRUE(d.lMsg.startsWith("전문요청오류 재시도하십시요.CC"));
    EXPECT_EQ(count("W_CASHR"), 0);
}

TEST_F(KisTest, AMissingLibraryIsNamed) {
    OutsideLibrary missing(QStringLiteral("NoSuchKisModule"));
    // The module name cannot be loaded, so the route stops at one notice. ApproveButton still
    // returns true, as approve checks, so its result does not tell whether a card was approved.
    setKisLibrary(&missing);
    CardState d = approve("15,000");
    EXPECT_EQ(notices, QStringList{"KIS 모듈이 없습니다."});
    EXPECT_EQ(count("W_VAN"), 0);
}

TEST(KisSignInfo, SixtyOneCharacters) {
    const QString info = KisSignInfo("1234567", 15000, QDateTime(QDate(2024, 3, 3), QTime(14, 5)));
    // The widths are 7 + 9 + 2 + 4 + 6 + 6 + 12 + 2 + 4 + 9 = 61. The time 1405 stands twice, and
    // the amount is filled with zeros to 12 digits.
    EXPECT_EQ(info, QString("1234567") + QString(9, ' ') + "00" + "1405" + QString(6, ' ') +
                        "240303" + "000000015000" + "00" + "1405" + QString(9, ' '));
    EXPECT_EQ(info.size(), 61);
}

TEST_F(KisTest, PadErrorsKeepTheFormOpen) {
    struct Case {
        const char* name;
        std::string scenario;
        bool ms3;
        QString notice;
    };
    // The pad's answers differ in sense: status 0 is a failure, while for files and picture the
    // failures are the nonzero 9 and 1. In these three cases the port opens, so the error appears
    // at ApproveClick.
    const Case cases[] = {
        {"approve before signing", "status=0", true,
         "전자서명 데이터 요청오류\r취소후 다시 시도하십시요."},
        {"file write 9", "files=9", false,
         "전자서명 데이터 파일 저장오류\r취소후 다시 시도하십시요."},
        {"picture request 1", "picture=1", true,
         "전자서명 데이터 파일 저장요청오류\r취소후 다시 시도하십시요."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenario(kPad, c.scenario);
        notices.clear();
        KisSignPadSession s(c.ms3, std::make_unique<qplatform::KisSignStandIn>(
                                       c.ms3 ? qplatform::KisSignStandIn::Model::MS3
                                             : qplatform::KisSignStandIn::Model::DS1));
        s.Timer1Timer();
        EXPECT_TRUE(s.approveEnabled);
        s.ApproveClick();
        EXPECT_EQ(notices, QStringList{c.notice});
        EXPECT_EQ(s.modalResult, mrNone);
    }
    // A port failure comes earlier, in Timer1Timer, and leaves approve disabled, so the cashier
    // cannot go on to sign.
    scenario(kPad, "port=1");
    notices.clear();
    KisSignPadSession s(
        true, std::make_unique<qplatform::KisSignStandIn>(qplatform::KisSignStandIn::Model::MS3));
    s.Timer1Timer();
    EXPECT_EQ(notices, QStringList{"포트설정오류"});
    EXPECT_FALSE(s.approveEnabled);
}

TEST_F(KisTest, SigPlusNeedsTheConverter) {
    OutsideLibrary missing(QStringLiteral("NoSuchConverter"));
    setKisConvLibrary(&missing);
    SigPlusPadSession s(std::make_unique<qplatform::SigPlusStandIn>());
    s.FormShow();
    s.ApproveClick();
    EXPECT_EQ(notices, QStringList{"BMP변환 파일이 없습니다."});
    EXPECT_EQ(s.modalResult, mrNone);
    // Null brings back the usual converter. The same session then succeeds, which shows that the
    // failed attempt left it usable.
    setKisConvLibrary(nullptr);
    s.ApproveClick();
    EXPECT_EQ(s.modalResult, mrOk);
    EXPECT_TRUE(QFile::exists(AppPath + "tempsign.bmp"));
    EXPECT_TRUE(QFile::exists(AppPath + kSignBitmap));
}

TEST(KisRuleRequest, FollowsTheLayout) {
    const std::string r = KisRuleRequest("1234567", QString::fromStdString(kPosId),
                                         QDateTime(QDate(2026, 12, 17), QTime(9, 8, 7)));
    // The pieces are joined with + because a hex escape swallows following hex digits: 1C written
    // directly before B or 2 would be read as one longer escape. The frame length is packed
    // decimal, 00 43 hex being 67 in all but digits.
    const std::string expected = std::string("\x02\x00\x43", 3) + "1234567 " + "N" + kPosId +
                                 "C2      " + "C2" + std::string("\x00\x1B", 2) + "\x1C" + "B" +
                                 "\x1C" + "20261217090807" + "\x1C" + "00" + "\x03" + "  ";
    ASSERT_EQ(r.size(), 67u);
    EXPECT_EQ(routetest::hex(r), routetest::hex(expected));
}

TEST_F(KisTest, RuleDownloadAnswersByTheReplyCode) {
    struct Case {
        const char* scenario;
        int status;
        QString message;
        int waitMs;
        bool fileWritten;
    };
    const Case cases[] = {
        {"rulefiles=K0000007.vtf", 0, "QZ다운로드성공", 0, true},
        {"rulecode=B701", -2, "Failed : 해당인덱스에 다운로드할 캠페인이 없음", 2000, false},
        {"rulecode=B099", -2, "Failed : 로열티 가맹점이 아니거나 유효한 캠페인이 없는 경우", 2000,
         false},
        {"rulecode=9999", -2, "", 2000, false},
        {"mode=timeout", -1, "카드사와의 통신오류-1/", 2000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // The file of a successful case would otherwise satisfy or spoil the check of the next
        // one.
        QFile::remove(AppPath + "K0000007.vtf");
        scenario(kLib, c.scenario);
        clearCaptured(kLib);
        for (const int gb : {6, 16, 26}) {
            SCOPED_TRACE(gb);
            VanGB = gb;
            const RuleDownloadResult r = DownloadRules();
            EXPECT_TRUE(r.ran);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.waitMs, c.waitMs);
        }
        EXPECT_EQ(QFile::exists(AppPath + "K0000007.vtf"), c.fileWritten);
        const QStringList calls = captured(kLib);
        // One call for each of the three VanGB values; clearCaptured above keeps the calls of
        // earlier cases out of the count.
        ASSERT_EQ(calls.size(), 3);
        EXPECT_TRUE(calls[0].startsWith("Kis_RuleDownload length=67 folder=" + AppPath + " "))
            << calls[0].toStdString();
    }
}

}  // namespace
