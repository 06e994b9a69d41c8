// The VanGB 11 route: request bytes from the SMARTRO layouts, the per-day
// transaction number in Drovek.ini, the reply mapping and the failures,
// through the SMARTRO library's stand-in.
#include <gtest/gtest.h>

#include <QFile>

#include "RouteTestSupport.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/Links.h"
#include "payments/routes/OutsideLibrary.h"
#include "payments/routes/SmartroRoute.h"
#include "platform/ProfileFile.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

// The digits 3456789012 end the card number before "=" and also end the data after it, so the log
// test can search for that one run and catch either part of the track.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kLib = "SMARTRO_SCENARIO";
constexpr int kCaptureWords = 4;  // SMT_S_ConnSndRcv host= port= len=
const std::string FS = "\x1C";

// Blank runs are written as counts so that field widths can be added up: the 21 characters of
// "9410123456789012=2812" and sp(16) make the 37-character track field.
std::string sp(std::size_t n) {
    return std::string(n, ' ');
}

// The builders are called directly, with no library behind them, and compared as hex so that a
// wrong separator or blank can be seen. One set of card fields is sent as an approval and then as
// a cancel, and the cash request follows with the same 37-character identity field.
TEST(SmartroRequest, BodiesFollowTheLayout) {
    SmartroCardFields f;
    f.head = "261217010001";
    f.termNo = "12345";
    f.track = "9410123456789012=2812";
    f.amount = 15000;
    // After the type and the 12-character head, "10N" says approval without pad; the cancel with
    // pad below has "11S" in its place. Text fields are filled with blanks on the right (terminal
    // number to 10), amounts with zeros on the left (15000 to twelve digits).
    const std::string body =
        "POS0200261217010001"
        "10N015" +
        FS + "12345     " + FS + "00" + FS + "9410123456789012=2812" + sp(16) + FS + "00" + FS +
        "000000015000" + FS + "00000000" + FS + "00000000" + FS;
    EXPECT_EQ(hex(SmartroCardBody(f)), hex(body));
    // SmartroFrame puts a four-digit length in front that does not count itself. The body has 112
    // characters, the blank signature field 20 and the carriage return 1, so the prefix is 0133
    // and the whole message 137.
    const std::string message = SmartroFrame(SmartroCardBody(f) + sp(20) + "\r");
    EXPECT_EQ(message.substr(0, 4), "0133");
    EXPECT_EQ(message.size(), 137u);

    SmartroCardFields c = f;
    c.cancel = true;
    c.pad = true;
    c.head = "261217153045";
    c.months = 3;
    c.apprNo = "30012345";
    c.apprDate = "20261201";
    // A cancel changes the type from 0200 to 0420 and appends two fields: the approval number
    // filled to 12 on the right, and the approval date cut from 20261201 to 261201.
    EXPECT_EQ(hex(SmartroCardBody(c)),
              hex("POS0420261217153045"
                  "11S015" +
                  FS + "12345     " + FS + "00" + FS + "9410123456789012=2812" + sp(16) + FS +
                  "03" + FS + "000000015000" + FS + "00000000" + FS + "00000000" + FS +
                  "30012345    " + FS + "261201" + FS));
    // The signature is preceded by its own four-digit length, so "SIG" becomes "0003SIG". The
    // block takes the place of the 20 blanks that an unsigned request carries before the carriage
    // return.
    EXPECT_EQ(hex(SmartroSignatureBlock("SIG", "INIT", "H40")),
              hex(sp(16) + FS + "YYYNDB" + FS + "0003SIG" + FS + "INIT" + FS + "H40" + FS));

    CashTermNO = "CASH01";
    CashState d;
    d.Edit1 = "9410123456789012";
    d.idKind = 10;
    d.purpose = 2;
    d.Edit2 = "11,000";
    d.VatAmount = 1000;
    // A card number gets "=" appended before it is filled to 37, the comma leaves the amount, and
    // the VAT takes eight digits where the amount takes twelve.
    const std::string common = "CASH01    " + FS + "00" + FS + "9410123456789012=" + sp(20) + FS +
                               "01" + FS + "000000011000" + FS + "00000000" + FS + "00001000" + FS;
    // An issue has no earlier receipt to name, so the approval number and date stay blank at their
    // full widths of 12 and 6; leaving them out would move the fields behind them.
    const std::string issue =
        "POS0200261217153045010015" + FS + common + sp(12) + FS + sp(6) + FS + sp(20) + "\r";
    EXPECT_EQ(hex(SmartroCashRequest(d, "1", "261217153045")), hex(SmartroFrame(issue)));
    d.Edit3 = "1234567890";
    d.Edit4 = "20261201";
    // Here the ten-digit approval number is filled on the left, "  1234567890", unlike the card
    // cancel, which fills it on the right.
    const std::string cancel = "POS0420261217153045020001" + FS + common + "  1234567890" + FS +
                               "261201" + FS + sp(20) + "\r";
    EXPECT_EQ(hex(SmartroCashRequest(d, "2", "261217153045")), hex(SmartroFrame(cancel)));
}

// The second argument decides whether a code without a text of its own is named: -7 gives a text
// ending in the code with true and nothing with false. kSmartroMissing and -9001 stay empty even
// with true, so the caller has to word a missing module itself.
TEST(SmartroRequest, FailureTexts) {
    const std::pair<int, const char*> cases[] = {
        {-1, "Socket Error:통신오류"},
        {-2, "SSL Error:암호모듈오류"},
        {-3, "전문 송신 실패"},
        {-4, "전문 수신 실패"},
        {-5, "TimeOut"},
        {-7, "카드사통신오류-7"},
        {kSmartroMissing, ""},
        {-9001, ""},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SmartroFailureText(code, true), QString::fromUtf8(text));
    }
    EXPECT_EQ(SmartroFailureText(-7, false), "");
}

// Runs the route through the same calls the dialogs make, with the clock fixed at 2026-12-17
// 15:30:45. A test sets a scenario for the library, calls approve or one of the other entry
// points, then compares the captured calls, Drovek.ini, the tables, the notices and the journal.
// Card and cash get different hosts and ports, so a request sent with the wrong pair shows up.
class SmartroRouteTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        RouteTerminal::SetUp();
        VanGB = 11;
        CashVanGB = 11;
        VanIP = "10.1.2.3";
        VanPort = 7100;
        CashVanIP = "10.1.2.4";
        CashVanPort = 7200;
        SignPadNO = 3;
        Windex = "257";
        Wkey = "WKEY0123";
        scenario(kLib, "");
        // The store's date must not move the test's clock.
        m_clock.allowSet(false);
        qplatform::SystemClock::install(&m_clock);
    }
    // The clock is a member of the fixture and the missing-module test installs a local library,
    // so both pointers are cleared here before the next test can reach them.
    void TearDown() override {
        qplatform::SystemClock::install(nullptr);
        setSmartroLibrary(nullptr);
        RouteTerminal::TearDown();
    }
    // Reads the card first and then presses approve, the order the dialog follows. With 15000
    // remaining, "15,000" settles the sale and "5,000" leaves a rest.
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        d.RemainAmount = 15000;
        // LastTrack lives outside CardState, and several tests read the same track more than once;
        // clearing it lets each reading start from the same state.
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    // Returns the request bytes of the exchanges in call order, skipping the four leading words of
    // the captured line. Pad calls are left out, so the size is the number of messages sent.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const QString& line : captured(kLib))
            if (line.startsWith("SMT_S_ConnSndRcv "))
                out.push_back(capturedBytes(line, kCaptureWords));
        return out;
    }
    // The file is loaded anew on each call, so the value is what the route has saved and not
    // something held in memory.
    QString ini(const char* key) {
        ProfileFile f(AppPath + "Drovek.ini");
        f.load();
        return f.readString("SMARTRO", key);
    }
    // Counts over the whole capture, so calls from earlier approvals in a test add up unless the
    // capture file is removed in between.
    int starts() const {
        return static_cast<int>(captured(kLib).filter("SMT_Dongle_Start").size());
    }
    int stops() const { return static_cast<int>(captured(kLib).filter("SMT_Dongle_Stop").size()); }

    qplatform::FakeClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45))};
};

// The number restarts when the stored day differs from the clock's day. The file holds a plain "1"
// on a new day and four digits afterwards, while the request has four digits in both cases.
TEST_F(SmartroRouteTest, TheTransactionNumberCountsPerDay) {
    // The last approval was yesterday.
    ProfileFile f(AppPath + "Drovek.ini");
    // Continuing from this stored 0057 would give 0058; the expected 1 shows that the day is
    // compared before the number is raised.
    f.writeString("SMARTRO", "DT", "261216");
    f.writeString("SMARTRO", "NO", "0057");
    ASSERT_TRUE(f.save());
    approve("5,000");
    EXPECT_EQ(ini("NO"), "1");
    approve("5,000");
    EXPECT_EQ(ini("DT"), "261217");
    EXPECT_EQ(ini("NO"), "0002");
    m_clock.setNow(QDateTime(QDate(2026, 12, 18), QTime(9, 0, 0)));
    approve("5,000");
    EXPECT_EQ(ini("NO"), "1");
    const auto req = sent();
    ASSERT_EQ(req.size(), 3u);
    // Offset 4 skips the length prefix. The next 19 characters are the type, then the day 261217,
    // "01" and the number 0001.
    EXPECT_EQ(req[0].substr(4, 19), "POS0200261217010001");
    EXPECT_EQ(req[1].substr(4, 19), "POS0200261217010002");
    EXPECT_EQ(req[2].substr(4, 19), "POS0200261218010001");
    // A failed exchange uses its number up.
    scenario(kLib, "result=-1");
    approve("5,000");
    EXPECT_EQ(ini("NO"), "0002");
    EXPECT_EQ(notices.last(), "Socket Error:통신오류");
}

// The host's day and number replace the stored pair as they came, five digits included. Because
// the host's day 261216 is not the clock's 261217, the following approval starts again at 1 and
// does not go on to 42.
TEST_F(SmartroRouteTest, AB3RefusalTakesTheHostsNumber) {
    scenario(kLib, "mode=b3\nb3dt=261216\nb3no=00041\nmessage=거래번호 오류");
    CardState d = approve("15,000");
    EXPECT_EQ(count("W_VAN"), 0);
    EXPECT_EQ(notices.last(), "거래번호 오류");
    EXPECT_EQ(ini("DT"), "261216");
    EXPECT_EQ(ini("NO"), "00041");
    // The next approval of the day starts over: the stored day is another.
    scenario(kLib, "");
    approve("15,000");
    // The head starts at 11, after the four length digits and the seven characters of "POS0200".
    EXPECT_EQ(sent().back().substr(11, 12), "261217010001");
    EXPECT_EQ(ini("NO"), "1");
}

TEST_F(SmartroRouteTest, AnApprovalIsRecordedFromTheReplyFields) {
    scenario(kLib, "approval=30012345\nmessage=정상승인");
    CardState d = approve("15,000");
    ASSERT_EQ(count("W_VAN"), 1) << notices.join("|").toStdString();
    const auto r = rows("SELECT * FROM W_VAN");
    const QVariantMap expected = {
        {"TRS", "CB"},          {"SERINO", "261217010002"},
        {"STATUS", "00"},       {"SALEDATE", "20261217153045"},
        {"CUSTNO", "20261217"}, {"SNDCOD", "01"},
        {"CRDKND", "SM카드"},   {"RCVNAM", "SM카드"},
        {"RCVCOD", "02"},       {"SHOPNO", "123456789012345"},
        {"PASSNO", "30012345"}, {"MESSAGE1", "정상승인"},
        {"NOTICE", "공지"},     {"MONTHDIV", "00"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    // 15000 less the approved 15000 leaves nothing to pay, and the dialog then ends with mrCancel,
    // which here goes with a recorded approval and not with a refusal.
    EXPECT_EQ(d.RemainAmount, 0);
    EXPECT_EQ(d.modalResult, mrCancel);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    EXPECT_EQ(sent().at(0).substr(23, 6), "10N015");
}

// The pad is stopped once even when its start or its initialisation failed, and a failure before
// the signature is in keeps the request from being sent.
TEST_F(SmartroRouteTest, ThePadSignsAndIsStoppedOnEveryPath) {
    SignPadUse = true;
    struct Case {
        const char* scenario;
        const char* notice;
        bool sends;
    };
    const Case cases[] = {
        {"", "", true},
        {"start=-1", "싸인패드 초기화 실패-1", false},
        {"initial=-1", "싸인패드 초기화 실패-2", false},
        {"sign=0", "싸인데이터 수신 실패0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        // Without removing the capture the counts of one case would run into the next, and the
        // expected single start and stop would hold for the first case alone.
        QFile::remove(QString::fromStdString(capturePath(kLib)));
        notices.clear();
        approve("15,000");
        EXPECT_EQ(starts(), 1);
        EXPECT_EQ(stops(), 1);
        EXPECT_EQ(sent().size(), c.sends ? 1u : 0u);
        if (*c.notice) {
            EXPECT_EQ(notices.value(0), QString::fromUtf8(c.notice));
        }
    }
    // These are the calls of the last case, sign=0: the pad was asked for the signature with the
    // amount and picture path although none came back.
    const QStringList lines = captured(kLib);
    EXPECT_NE(lines.join("|").indexOf("index=1 amount=15000 picture=" + AppPath + "sign.bmp"), -1);
}

TEST_F(SmartroRouteTest, ASignedRequestCarriesTheBlockButTheLogDoesNot) {
    SignPadUse = true;
    scenario(kLib, "signature=SIGNATURE0123456789");
    approve("15,000");
    ASSERT_EQ(count("W_VAN"), 1) << notices.join("|").toStdString();
    const std::string req = sent().at(0);
    EXPECT_EQ(req.substr(23, 6), "10S015");
    // The capture shows the signature as a mark with its length: 19 characters of
    // SIGNATURE0123456789 and the four length digits give 23.
    EXPECT_NE(req.find(FS + "YYYNDB" + FS + "<sign 23>" + FS + "PADINFO01" + FS + "SIGNHASH40" +
                       FS + sp(20) + "\r"),
              std::string::npos);
    // The prefix counts the real message, but the capture has the nine characters of "<sign 23>"
    // where 23 were sent. Adding the four prefix digits, taking off 23 and adding 9 gives the
    // captured size.
    EXPECT_EQ(std::stoi(req.substr(0, 4)) + 4 - 23 + 9, static_cast<int>(req.size()));
    // The log file is looked up by the machine's own date, not by the fixture's fixed clock, and
    // its text is stored in CP949.
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = cp949::decode(log.readAll());
    EXPECT_TRUE(text.contains("신용승인[1]"));
    EXPECT_FALSE(text.contains("SIGNATURE"));
    EXPECT_FALSE(text.contains("3456789012"));
}

// An empty Windex ends a signed approval before a number is drawn and before the library is
// called, so the daily count has no gap.
TEST_F(SmartroRouteTest, WithoutKeyIndexNoNumberIsDrawn) {
    SignPadUse = true;
    Windex.clear();
    approve("15,000");
    EXPECT_EQ(notices.value(0), "스마트로 다운로드 정보가 없습니다. 다운로드 후 사용하십시요.");
    EXPECT_TRUE(ini("NO").isEmpty());
    EXPECT_TRUE(captured(kLib).isEmpty());
}

// Each wrapper turns an absent module into a negative result, so callers can treat it like any
// other failed call. The approval then names the module in its notice and records nothing.
TEST_F(SmartroRouteTest, AMissingModuleGivesANegativeCode) {
    OutsideLibrary missing(QStringLiteral("NoSuchSmartroModule"));
    setSmartroLibrary(&missing);
    char out[20] = {};
    EXPECT_LT(SmartroDongleStart(3, 38400), 0);
    EXPECT_LT(SmartroDongleInitial(2, out), 0);
    EXPECT_LT(SmartroDongleStop(), 0);
    std::string reply(2049, '\0');
    EXPECT_LT(SmartroSendReceive("h", 1, "x", reply.data(), reply.size()), 0);
    approve("15,000");
    EXPECT_EQ(count("W_VAN"), 0);
    EXPECT_EQ(notices.last(), "SMARTRO 모듈이 있는지 확인바랍니다.");
}

// Code -4 means the request went out and the reply was lost, so the notice also shows the card
// with its middle digits starred. The approval does not stay pending in the journal, unlike the
// unanswered cancel below.
TEST_F(SmartroRouteTest, AReceiveFailureMayHaveBeenCharged) {
    scenario(kLib, "result=-4");
    approve("15,000");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("전문 수신 실패"));
    EXPECT_TRUE(notices[0].contains("94101234****9012"));
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

// A cancel takes its head from the clock, 261217 and 153045, where an approval has "01" and the
// day's number. The stored nine-digit amount is widened to twelve.
TEST_F(SmartroRouteTest, CancelSendsTheApprovalAndKeepsAnUnansweredOne) {
    CancelState c;
    c.CardTrack = "9410123456789012=2812";
    c.CancelAmount = "000012000";
    c.CancelApprNo = "30012345";
    c.CancelApprDate = "20261201";
    c.CancelMonths = "00";
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    const std::string req = sent().at(0);
    EXPECT_EQ(req.substr(4, 25),
              "POS0420261217153045"
              "11N015");
    EXPECT_NE(req.find("000000012000" + FS + "00000000" + FS + "00000000" + FS + "30012345    " +
                       FS + "261201" + FS),
              std::string::npos);
    scenario(kLib, "mode=decline\nmessage=원거래없음");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(notices.last(), "원거래없음");
    // Not sent, and sent without an answer: only the second may have been
    // made, and the journal keeps it as unknown.
    const auto unknown = [] {
        // Entries in the Unknown state are counted over the whole journal and none is settled in
        // this test, so the count grows from 0 to 1 to 2.
        int n = 0;
        for (const JournalEntry& e : ApprovalJournal::instance().pending())
            n += e.state == JournalState::Unknown ? 1 : 0;
        return n;
    };
    scenario(kLib, "result=-1");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(notices.last(), "Socket Error:통신오류");
    EXPECT_EQ(unknown(), 0);
    scenario(kLib, "result=-5");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(notices.last().startsWith("TimeOut\r취소되었을 수 있습니다"))
        << notices.last().toStdString();
    EXPECT_EQ(unknown(), 1);
    // Approved, but the reply lacks the card company: no refusal either.
    scenario(kLib, "cardname=");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(notices.last().startsWith("취소응답을 읽지 못하였습니다.\r취소되었을 수 있습니다"))
        << notices.last().toStdString();
    EXPECT_EQ(unknown(), 2);
}

// The reply carries two numbers: lRegNo shows NTS000012345, while the row stores CR0012345678.
// SENDCOMP is stored with the spelling "SMATRO", so a query for these receipts has to use it.
TEST_F(SmartroRouteTest, CashReceiptsAreRecordedAsSmatro) {
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "01012345678";
    d.Edit2 = "11,000";
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    EXPECT_EQ(d.lRegNo, "NTS000012345");
    const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "SMATRO");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "CR0012345678");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
    EXPECT_TRUE(captured(kLib)[0].startsWith("SMT_S_ConnSndRcv host=10.1.2.4 port=7200 "));
    CashState refused = d;
    // The copy keeps the fields of the issued receipt; its result is reset because the mrOk of the
    // first issue would otherwise be carried along.
    refused.modalResult = mrNone;
    scenario(kLib, "mode=decline\nmessage=식별번호 오류");
    CashIssue(refused, false);
    EXPECT_EQ(notices.last(), "식별번호 오류");
    scenario(kLib, "result=-1");
    CashIssue(refused, false);
    // For receipts -1 has this text of its own, not the socket error that SmartroFailureText gives
    // for cards.
    EXPECT_EQ(notices.last(), "접속실패 !!!");
    EXPECT_EQ(count("W_CASHR"), 1);
}

// Blanks around the entered number are trimmed before it reaches Edit1. The pad is stopped after
// success and after a failed initialisation, which makes two stops in the shared capture.
TEST_F(SmartroRouteTest, ThePadNumberIsReadAndThePadStopped) {
    SignPadUse = true;
    scenario(kLib, "number= 01099998888 ");
    CashState d;
    d.Edit2 = "11,000";
    EXPECT_TRUE(ReadPinSMARTRO(d, false));
    EXPECT_EQ(d.Edit1, "01099998888");
    EXPECT_EQ(stops(), 1);
    scenario(kLib, "initial=-1");
    CashState failed;
    EXPECT_FALSE(ReadPinSMARTRO(failed, false));
    EXPECT_EQ(notices.last(), "핀패드 초기화 실패-2");
    EXPECT_EQ(stops(), 2);
    Windex.clear();
    EXPECT_FALSE(ReadPinSMARTRO(failed, false));
    EXPECT_EQ(notices.last(), "스마트로 다운로드 정보가 없습니다. 다운로드 후 사용하십시요.");
}

}  // namespace
