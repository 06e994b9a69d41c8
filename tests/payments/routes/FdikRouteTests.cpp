// The VanGB 2 route: the inputs handed to the FDIK client library per call,
// the output mapping into W_VAN and HCASHRECPAPPR, the pad results, the
// slip, and the failures, end to end through the stand-ins of the client
// and the pad library.
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <atomic>

#include "RouteTestSupport.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/Links.h"
#include "payments/RuleDownload.h"
#include "payments/routes/FdikRoute.h"
#include "payments/routes/OutsideLibrary.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;

const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kLib = "FDIKPOS_SCENARIO";
const std::string kPad = "POS4SIGNPAD_SCENARIO";

// Splits the bytes of one captured call at the bars. Empty fields are kept, so a||b gives three
// and a text without a bar gives one; the positions in the tests depend on that.
std::vector<std::string> fields(const QString& captureLine) {
    const std::string bytes = capturedBytes(captureLine, 1);
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = bytes.find('|', start);
        // At the last field bar is npos, so the length is far too large and substr cuts it at the
        // end of the text.
        out.push_back(bytes.substr(start, bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

// Captured inputs are raw CP949 bytes, so an expected Korean text has to be encoded before it is
// compared.
std::string cp(const char* utf8) {
    return cp949::encode(QString::fromUtf8(utf8));
}

TEST(FdikInputs, EachCallGetsItsFieldsInOrder) {
    TermNO = "1234567890";
    CashTermNO = "CASH000001";
    const std::string track = "9410123456789012=2812";
    // The 21-character track is filled with 16 blanks to the 37 places the card calls expect.
    const std::string track37 = track + std::string(37 - track.size(), ' ');
    FdikPadInputs pad{"PADINFO01", "SIGNTEXT", "SIGDATA"};
    CancelState c;
    c.CancelTrack = QString::fromStdString(track37);
    c.CancelTermNo = "9999999999";
    c.CancelMonths = "03";
    // The cancel's values are stored in other forms than they are sent: 000020000 goes out as
    // 20000, the approval number loses its outer blanks, and 261217153045 is cut to its date,
    // 261217.
    c.CancelAmount = "000020000";
    c.CancelApprNo = " 30012345 ";
    c.CancelApprDate = "261217153045";
    CashState card;
    card.Edit1 = "9410123456789012";
    card.idKind = 10;
    card.purpose = 1;
    card.Edit2 = "11,000";
    card.ServiceAmount = 0;
    card.VatAmount = 1000;
    // Copied from the card case, so only the number, its kind and the purpose differ. They turn S
    // and 00 into K and 01.
    CashState phone = card;
    phone.Edit1 = "01012345678";
    phone.idKind = 13;
    phone.purpose = 2;
    struct Case {
        const char* name;
        std::vector<std::string> got, expected;
    };
    // Both cancels carry one more field, a 0 in fifth place, ahead of the track or the customer
    // number; everything after it moves up by one compared with the approval or issue.
    const Case cases[] = {
        {"approval without pad",
         FdikApprovalInputs(QString::fromStdString(track), 3, 15000, 0, 1364, {}),
         {"1234567890", "", "DROVEK.CO", "__REAL__", track37, "S", "03", "15000", "0", "1364", "",
          "S", "", "", ""}},
        {"approval with pad",
         FdikApprovalInputs(QString::fromStdString(track), 0, 9, 0, 0, pad),
         {"1234567890", "", "DROVEK.CO", "__REAL__", track37, "S", "00", "9", "0", "0", "", "S",
          "PADINFO01", "SIGNTEXT", "SIGDATA"}},
        // The cancel carries TermNO, never the approval's terminal id.
        {"cancel",
         FdikCancelInputs(c, pad),
         {"1234567890", "", "DROVEK.CO", "__REAL__", "0", track37, "S", "03", "20000", "0", "0",
          "30012345", "261217", "", "", "PADINFO01", "SIGNTEXT", "SIGDATA"}},
        {"cash issue by card for income deduction",
         FdikCashInputs(card, "1"),
         {"CASH000001", "", "DROVEK.CO", "__REAL__", "9410123456789012", "S", "00", "11000", "0",
          "1000"}},
        {"cash cancel by phone for expense proof",
         FdikCashInputs(phone, "2"),
         {"CASH000001", "", "DROVEK.CO", "__REAL__", "0", "01012345678", "K", "01", "11000", "0",
          "1000"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.got, k.expected);
    }
}

// The last entries of both tables are codes without a text. The sign side then gives 오류: and the
// number, for 0 as well; the PIN side gives the bare number.
TEST(FdikTexts, PadResultsHaveTheirTexts) {
    const std::pair<int, const char*> sign[] = {
        {-1, "통신가능포트가 없음"}, {-9, "종료버튼눌림"}, {-11, "LRC오류"}, {-14, "초기화오류"},
        {-18, "수신제한시간초과"},   {-12, "오류:-12"},    {0, "오류:0"},
    };
    for (const auto& [code, text] : sign)
        EXPECT_EQ(FdikSignText(code), QString::fromUtf8(text)) << code;
    const std::pair<int, const char*> pin[] = {
        {-1, "통신 가능한 시리얼 포트 없음"},
        {-17, "화면으로부터 사용자 취소 발생함"},
        {-21, "핀패드 Tamper Free(핀패드 장비 교체 요망)"},
        {-63, "핀패드 버전 응답시 LRC 에러 발생"},
        {-19, "-19"},
    };
    for (const auto& [code, text] : pin)
        EXPECT_EQ(FdikPinText(code), QString::fromUtf8(text)) << code;
}

class FdikRouteTest : public routetest::RouteTerminal {
protected:
    // Starts each test with empty scenarios, a fixed clock and no pad, and collects the slips
    // instead of printing them. A test that needs the pad switches it on itself.
    void SetUp() override {
        RouteTerminal::SetUp();
        VanGB = 2;
        CashVanGB = 2;
        // With 0 an approval is a single library call; with 1 the sequence number is read and the
        // pad is asked first.
        SignPadNO = 0;
        scenario(kLib, "");
        scenario(kPad, "");
        clock = std::make_unique<qplatform::FakeClock>(
            QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45)));
        qplatform::SystemClock::install(clock.get());
        setFdikSlipPrinter([this](const PrintLines& l) { slips << l; });
    }
    // Everything installed in SetUp points into the fixture: the clock it owns and a printer
    // callback that captured this. They are taken out here, while the fixture still exists.
    void TearDown() override {
        qplatform::SystemClock::install(nullptr);
        setFdikLibraries(nullptr, nullptr);
        setFdikSlipPrinter({});
        RouteTerminal::TearDown();
    }
    // Plays the cashier's two steps, reading the card and pressing the approve button. The button
    // returns true for refused approvals as well, so the callers judge by the rows, the notices
    // and modalResult.
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        // Each call reads the same track, so the last one is forgotten first and a second
        // approve() starts like the first.
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    // The terminal id differs from TermNO, so sending the wrong one would show. journalRef is left
    // unset; a test that repeats a cancel has to give it one.
    CancelState cancelOf() {
        CancelState d;
        d.CardTrack = QStringLiteral("9410123456789012=2812");
        d.CancelTrack = d.CardTrack;
        d.CancelTermNo = "7777777777";
        d.CancelAmount = "000020000";
        d.CancelApprNo = "30012345";
        d.CancelApprDate = "261217153045";
        d.CancelMonths = "00";
        return d;
    }
    CashState cash(const QString& number, const QString& amount = "11,000") {
        CashState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = number;
        d.Edit2 = amount;
        return d;
    }
    // Leaves out the sequence number reads, which happen only with the pad on, so that counts and
    // positions mean approvals, cancels and receipts.
    QStringList libCalls() const {
        QStringList out;
        for (const QString& l : captured(kLib))
            if (!l.startsWith("FDIK_ReadTranSequenceNumber")) out << l;
        return out;
    }
    QString errLog() const {
        // The log file is found by the machine's own date, not by the fake clock.
        QFile log(ErrLogPath(QDate::currentDate()));
        return log.open(QIODevice::ReadOnly) ? cp949::decode(log.readAll()) : QString();
    }

    // The fixture owns the clock; SystemClock only holds the raw pointer between SetUp and
    // TearDown.
    std::unique_ptr<qplatform::FakeClock> clock;
    QList<PrintLines> slips;
};

TEST_F(FdikRouteTest, ApprovalIsRecordedFromTheOutputs) {
    // Several outputs are longer than their columns on purpose. Of the 14 digits of the approval
    // number 12 are stored, of the 16 characters of the shop 15, of 017 and 028 two each, of the
    // 10-letter name 8 and of the 20-character notice 18.
    scenario(kLib,
             "approval=30012345678901\ncustdate=261217\nshop=SHOP000000000012\nserial="
             "0007770001\nmessage=정상승인\ncardname=FD카드\nsndcod=017\nrcvcod=028\n"
             "rcvnam=ABCDEFGHIJ\nnotice=NOTICE............XX");
    CardState d = approve("15,000");
    // A completed approval ends the dialog with mrCancel here; a failed one leaves mrNone.
    EXPECT_EQ(d.modalResult, mrCancel) << notices.join("|").toStdString();
    const auto r = rows("SELECT * FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    const QVariantMap expected = {
        {"TRS", "CB"},
        {"TERMNO", "1234567890"},
        {"CUSTNO", "20261217"},
        {"SERINO", "0007770001"},
        {"STATUS", "0"},
        {"SALEDATE", "261217153045"},
        {"MESSAGE1", "정상승인"},
        {"PASSNO", "300123456789"},
        {"CRDKND", "FD카드"},
        {"SNDCOD", "01"},
        {"RCVNAM", "ABCDEFGH"},
        {"RCVCOD", "02"},
        {"SHOPNO", "SHOP00000000001"},
        {"NOTICE", "NOTICE............"},
        {"USERINFO", "1001"},
        {"FILLER", "20261217"},
        {"MONTHDIV", "00"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(r[0]["TOTAMOUNT"].toLongLong(), 15000);
    EXPECT_EQ(d.ReplySaleDate, "261217153045");
    EXPECT_EQ(d.ReplySerial, "0007770001");
    EXPECT_EQ(d.approvals.size(), 1);
    // Without a pad there is no sequence read and no pad call; 13-15 are empty.
    EXPECT_EQ(captured(kLib).size(), 1);
    EXPECT_TRUE(captured(kPad).isEmpty());
    const std::vector<std::string> in = fields(libCalls().first());
    ASSERT_EQ(in.size(), 15u);
    EXPECT_EQ(in[7], "15000");
    EXPECT_EQ(in[12] + in[13] + in[14], "");
    EXPECT_TRUE(errLog().contains("신용승인[0]"));
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

// The host's texts are counted in CP949 bytes: each column takes its first
// bytes, never half a Korean character.
TEST_F(FdikRouteTest, OutputsAreCutInBytes) {
    // MESSAGE1 holds 32 bytes. Fifteen syllables and an A make 31, so the next syllable would end
    // at 33 and is dropped whole; with AB the 32 are full. RCVNAM holds 8: A국민카드 is 9 bytes and
    // keeps 7. NOTICE is cut before it is trimmed: with its leading blank the text is 19 bytes, so
    // 인 falls out of the 18, although the trimmed text would have fitted.
    struct Case {
        const char* column;
        const char* key;
        const char* output;
        const char* stored;
    } cases[] = {
        {"MESSAGE1", "message", "가나다라마바사아자차카타파하거A너",
         "가나다라마바사아자차카타파하거A"},
        {"MESSAGE1", "message", "가나다라마바사아자차카타파하거AB너",
         "가나다라마바사아자차카타파하거AB"},
        {"CRDKND", "cardname", "신한카드", "신한카드"},
        {"CRDKND", "cardname", "A가나다라마바사아자차카타파하거너",
         "A가나다라마바사아자차카타파하거"},
        {"RCVNAM", "rcvnam", "국민카드사", "국민카드"},
        {"RCVNAM", "rcvnam", "A국민카드", "A국민카"},
        {"NOTICE", "notice", " 가맹점 번호를 확인", "가맹점 번호를 확"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.output);
        // approve() adds a row on each pass, and the check below expects exactly one.
        StoreDb().execute("DELETE FROM W_VAN");
        scenario(kLib, std::string(c.key) + "=" + c.output);
        approve("15,000");
        const auto r = rows(QStringLiteral("SELECT ") + c.column + " FROM W_VAN");
        ASSERT_EQ(r.size(), 1) << notices.join("|").toStdString();
        EXPECT_EQ(r[0][c.column].toString(), QString::fromUtf8(c.stored));
    }
}
TEST_F(FdikRouteTest, FailuresRecordNothing) {
    struct Case {
        const char* scenario;
        QString notice;  // empty: any one notice
    };
    const Case cases[] = {
        {"mode=decline\nmessage=한도초과", "오류 : 한도초과"},
        {"mode=timeout\ncode=9999\nmessage=응답없음\nddc=Y",
         "카드사와의 통신오류...9999/응답없음/DDC Flag:Y"},
        {"result=5", "카드사와의 통신오류:5"},
        {"mode=garbage", {}},
        {"mode=short", routetest::unknownOutcomeNotice(
                           "승인응답이 손상되어 승인번호를 읽지 못하였습니다.", "15,000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // The scenario changes on each pass but the tables do not, so a row left by one case would
        // fail all the later ones too.
        scenario(kLib, c.scenario);
        notices.clear();
        CardState d = approve("15,000");
        EXPECT_EQ(count("W_VAN"), 0);
        EXPECT_TRUE(d.approvals.isEmpty());
        EXPECT_EQ(d.modalResult, mrNone);
        ASSERT_EQ(notices.size(), 1);
        if (!c.notice.isEmpty()) {
            // The times of sending are taken out first, so the text can be compared whole.
            EXPECT_EQ(routetest::withoutSendingTimes(notices)[0], c.notice)
                << notices[0].toStdString();
        }
        // Holds for the damaged reply as well: the cashier has been told of the unknown outcome,
        // and the entry does not wait for the next start.
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    }
}

TEST_F(FdikRouteTest, AMissingLibraryIsNamedAndNothingIsSent) {
    // Only the client library is replaced; its name matches no module, so loading it fails. The
    // object lives on the test's stack, and TearDown clears the route's pointer to it.
    OutsideLibrary missing(QStringLiteral("NoSuchFdikModule"));
    setFdikLibraries(&missing, nullptr);
    CardState d = approve("15,000");
    // Checked before the cancel runs, so it covers the approval's notice alone; the cancel is
    // judged by its return value.
    EXPECT_EQ(notices, QStringList{"FDIK 모듈이 없습니다."});
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(count("W_VAN"), 0);
    EXPECT_TRUE(captured(kLib).isEmpty());
}

TEST_F(FdikRouteTest, PadResultsDecideWhetherTheApprovalGoesOn) {
    SignPadNO = 1;
    struct Case {
        const char* pad;
        QStringList answers;
        QString question;  // empty: no question
        bool sent;
        std::string padInputs;  // inputs 13-15 joined
    };
    // The pad's error text goes in front of this. For info=-2 there is none, so that question
    // begins with the colon.
    const QString ask = " : 다음 서명패드 오류입니다.\r서명없이 승인처리하시겠습니까?";
    const Case cases[] = {
        // The capture keeps the pad's sign text and data by their length only.
        {"sign=1", {}, "", true, "PADINFO01<sign 12><sign 20>"},
        {"sign=-12", {"mrCancel"}, "오류:-12" + ask, false, ""},
        {"sign=-9", {"mrOK"}, "종료버튼눌림" + ask, true, ""},
        // 0 is no negative result: reported, and no question.
        {"sign=0", {}, "", true, ""},
        // A failed signature read stops the approval without a question.
        {"getsign=-1000", {}, "", false, ""},
        {"info=3", {}, "", true, ""},
        {"info=-2", {"mrOK"}, ask, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        scenario(kPad, c.pad);
        scenario(kLib, "");
        // The capture file grows with each call. Removing it makes libCalls() below count this
        // pass alone.
        QFile::remove(QString::fromStdString(capturePath(kLib)));
        notices.clear();
        // Holds the cashier's reply for the cases that ask: mrOK sends the approval unsigned,
        // mrCancel stops it.
        answers = c.answers;
        CardState d = approve("15,000");
        // A question arrives through notices like a message, so its text is checked there.
        EXPECT_EQ(notices.isEmpty() ? QString() : notices.first(), c.question);
        const QStringList calls = libCalls();
        ASSERT_EQ(calls.size(), c.sent ? 1 : 0);
        if (c.sent) {
            const auto in = fields(calls.first());
            // An approval that goes on without a signature must send all three pad inputs empty,
            // not what was read before the error.
            EXPECT_EQ(in[12] + in[13] + in[14], c.padInputs);
        }
        EXPECT_EQ(count("W_VAN"), c.sent ? 1 : 0);
        // Later passes again expect one row or none, so this one's is removed.
        StoreDb().execute("DELETE FROM W_VAN");
        if (std::string(c.pad) == "getsign=-1000") {
            EXPECT_EQ(d.lMsg, "ATL/COM에러");
        }
    }
}

TEST_F(FdikRouteTest, ThePadGetsTheCardNumberSequenceAndAmountButTheLogNoSignature) {
    SignPadNO = 1;
    // The blanks around the number are part of the test: the pad must get 0000042 without them.
    scenario(kLib, "seq= 0000042 ");
    scenario(kPad, "signdata=SIGNATUREBYTES0123");
    CardState d = approve("15,000");
    ASSERT_EQ(count("W_VAN"), 1) << notices.join("|").toStdString();
    const QStringList pad = captured(kPad);
    // The calls up to index 4 must exist; the one at index 2 is taken apart below.
    ASSERT_GE(pad.size(), 5);
    EXPECT_EQ(pad[0], "FD_SignViewOption 2");
    EXPECT_EQ(pad[1], "FD_DisplayOption 0|0|0");
    const auto service = fields(pad[2]);
    ASSERT_EQ(service.size(), 7u);
    // The pad sees the first eight digits and eight stars, not the whole card number.
    EXPECT_EQ(service[1], "94101234********");
    EXPECT_EQ(service[2], "0000042");
    EXPECT_EQ(service[3], cp("서명하세요"));
    EXPECT_EQ(service[4], "15,000");
    // The picture the library wrote is the slip's signature now.
    QFile sign(AppPath + QLatin1String(kSignBitmap));
    ASSERT_TRUE(sign.open(QIODevice::ReadOnly));
    // The file is the BM the library puts in front, followed by the signature bytes of the
    // scenario.
    EXPECT_EQ(sign.readAll(), "BMSIGNATUREBYTES0123");
    const QString log = errLog();
    EXPECT_FALSE(log.contains("SIGNATURE"));
    // These are the last ten digits of the card number, and the track ends in the same ten, so the
    // check covers both.
    EXPECT_FALSE(log.contains("3456789012"));
    // A failed sequence read stops before the pad.
    scenario(kLib, "seqresult=-4");
    notices.clear();
    approve("15,000");
    EXPECT_EQ(notices, QStringList{"신용 거래일련번호 읽기오류-4"});
    // Still the one row of the first approval: the second stopped before anything was sent.
    EXPECT_EQ(count("W_VAN"), 1);
}

TEST_F(FdikRouteTest, CancelSendsTermNoAndTheApprovalDate) {
    CancelState c = cancelOf();
    // CancelApproval() gives 1 for a cancel that was made and -1 for any of the failures tested
    // here.
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    const auto in = fields(libCalls().first());
    ASSERT_EQ(in.size(), 18u);
    EXPECT_EQ(in[0], "1234567890");
    EXPECT_EQ(in[8], "20000");
    EXPECT_EQ(in[11] + "/" + in[12], "30012345/261217");
    // A refusal may be sent again; a call that ended without an exchange
    // may have cancelled the approval (as it may have approved one): the
    // cashier is told so, and the next cancel of it is not sent.
    struct Case {
        const char* scenario;
        const char* notice;  // the notice starts with it
        bool mayBeMade;
    };
    // mayBeMade parts the two outcomes: the host's clear refusal, and the calls where nobody knows
    // what the host did.
    const Case cases[] = {
        {"mode=decline\ncode=7001\nmessage=원거래없음", "오류 : 7001/원거래없음", false},
        {"mode=timeout\ncode=9999\nmessage=X\nddc=N",
         "카드사와의 통신오류...9999/X/DDC Flag:N\r취소되었을 수 있습니다", true},
        {"result=-3", "카드사와의 통신오류:-3\r취소되었을 수 있습니다", true},
    };
    // Raised before each use, so the cases run under the references 2, 3 and 4. With a shared one,
    // the unknown outcome of one case would hold back the cancel of the next.
    int seq = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scenario);
        scenario(kLib, k.scenario);
        notices.clear();
        CancelState one = cancelOf();
        one.journalRef = CancelRef("Z012612170001", 1, ++seq);
        EXPECT_EQ(CancelApproval(one), -1);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith(QString::fromUtf8(k.notice))) << notices[0].toStdString();
        if (k.mayBeMade) {
            EXPECT_TRUE(notices[0].contains("금액: 20,000원"));
            // The masked card keeps the first eight and the last four of its 16 digits.
            EXPECT_TRUE(notices[0].contains("카드: 94101234****9012"));
        }
        scenario(kLib, "");
        const qsizetype calls = libCalls().size();
        EXPECT_EQ(CancelApproval(one), k.mayBeMade ? -1 : 1);
        EXPECT_EQ(libCalls().size(), calls + (k.mayBeMade ? 0 : 1));
    }
    // The cancel prompt on the pad, and its picture is not the slip's.
    SignPadNO = 1;
    scenario(kLib, "");
    scenario(kPad, "");
    // The cancel from the top once more, now with the pad on. It carries no journalRef and goes
    // through a second time.
    EXPECT_EQ(CancelApproval(c), 1);
    EXPECT_EQ(fields(captured(kPad)[2])[3], cp("[취소]서명하세요"));
    EXPECT_FALSE(QFile::exists(AppPath + QLatin1String(kSignBitmap)));
}

// The number typed on the pad replaces Edit1 and sets idKind to 13. On an error both stay as they
// were and the reason goes to lMsg.
TEST_F(FdikRouteTest, ThePinPadNumberBecomesTheCustomerNumber) {
    SignPadUse = true;
    struct Case {
        const char* pad;
        QString edit1, lMsg;
    };
    const Case cases[] = {
        {"number=01099998888", "01099998888", ""},
        {"pin=-17", "", "화면으로부터 사용자 취소 발생함"},
        {"getpin=-1", "", "설치불량"},
        {"getpin=-1000", "", "ATL/COM에러"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        scenario(kPad, c.pad);
        CashState d = cash("");
        // Starts at 10, not at 13, so that a change to 13 can only come from the number that was
        // read.
        d.idKind = 10;
        d.lMsg.clear();
        // True on the errors too: it does not tell whether a number was read.
        EXPECT_TRUE(ReadPinFDIK(d, false));
        EXPECT_EQ(d.Edit1, c.edit1);
        EXPECT_EQ(d.lMsg, c.lMsg);
        EXPECT_EQ(d.idKind, c.edit1.isEmpty() ? 10 : 13);
    }
    // The first pad call of the loop. It carries the amount as it stands in the dialog, comma
    // included.
    EXPECT_EQ(fields(captured(kPad).first()),
              (std::vector<std::string>{"2", "0", "", "11,000", cp("주민/전화번호입력")}));
}

TEST_F(FdikRouteTest, CashIssueAndCancelAreStoredInTheirOwnTable) {
    regno = "1234567890";
    // Twelve characters, of which OGMZNO below keeps the first eight.
    CashTermNO = "CASH00000123";
    CashState d = cash("01012345678");
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString();
    EXPECT_EQ(d.lRegNo, "123456789");
    EXPECT_EQ(d.lReg, "123456789");
    EXPECT_EQ(d.OrgApprNo, "123456789");
    // OrgSeq is the row's REGNO. Together with the approval number it is what a later cancel
    // refers to.
    EXPECT_EQ(d.OrgSeq, 1);
    // The receipt goes to HCASHRECPAPPR alone: neither the dialog's list nor W_CASHR gets it.
    EXPECT_TRUE(d.receipts.isEmpty());
    EXPECT_EQ(count("W_CASHR"), 0);
    // The cancel the sale history opens for REGNO 1 (tag 3).
    CashState c = cash("01012345678");
    c.Tag = 3;
    c.OrgSeq = 1;
    ProcessFdikCashReceipt(c, "2");
    EXPECT_EQ(c.modalResult, mrOk);
    EXPECT_EQ(c.lMsg, "취소되었습니다.");
    // After the cancel the reference to the original is cleared, so the same state cannot cancel
    // it again.
    EXPECT_EQ(c.OrgSeq, 0);
    EXPECT_TRUE(c.OrgApprNo.isEmpty());
    // Both rows have REGNO 1, so only APPRGB can order them: 01 for the issue, then 02 for the
    // cancel.
    const auto r = rows("SELECT * FROM HCASHRECPAPPR ORDER BY APPRGB");
    ASSERT_EQ(r.size(), 2);
    // SERIALNO is the time of the issue, 153045, and so equals SENDTM and GRTM.
    const QVariantMap issue = {
        {"INPUTDT", "20261217"},
        {"REGNO", "1"},
        {"OGMZNO", "CASH0000"},
        {"CARDNO", "01012345678"},
        {"SERIALNO", "153045"},
        {"SENDCOMP", "ruvu"},
        {"SENDDT", "20261217"},
        {"SENDTM", "153045"},
        {"APPRNO", "123456789"},
        {"RTNCD", "00"},
        {"GMZNO", "1234567890"},
        {"GRDT", "20261217"},
        {"GRTM", "153045"},
        {"APPRGB", "01"},
        {"WCC", "S"},
        {"TRACKII", "01012345678"},
        {"OREGDT", ""},
        {"OREGNO", "1001"},
        {"CANGB", "0"},
    };
    for (auto it = issue.begin(); it != issue.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(r[0]["POINT"].toDouble(), 11000);
    EXPECT_EQ(r[0]["VANFEE"].toInt(), 1);
    // The cancel writes this code in capitals, the issue in small letters. A search in the table
    // has to allow for both.
    EXPECT_EQ(r[1]["SENDCOMP"].toString(), "RUVU");
    EXPECT_EQ(r[1]["APPRGB"].toString(), "02");
    // The cancel takes over the number of its issue and draws none of its own, which is why the
    // next issue below gets 2 and not 3.
    EXPECT_EQ(r[1]["REGNO"].toInt(), 1);
    EXPECT_EQ(r[1]["CANGB"].toString(), "1");
    EXPECT_EQ(r[1]["CANDT"].toString(), "20261217");
    EXPECT_EQ(r[1]["CANNO"].toString(), "1001");
    const QStringList calls = libCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].startsWith("FDIK_CashReceiptAuth "));
    EXPECT_TRUE(calls[1].startsWith("FDIK_CashReceiptCancel "));
    // Two slips each (CashSlipCnt 2).
    EXPECT_EQ(slips.size(), 4);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    // The next issue draws the next number.
    CashState next = cash("01055556666");
    CashIssue(next, false);
    EXPECT_EQ(next.OrgSeq, 2);
}

// The host has approved by the time the row fails, so the dialog must still end with mrOk, print
// its slips and show the cashier the approval number.
TEST_F(FdikRouteTest, AnUnsavedReceiptIsReportedAndStillCompletes) {
    // REGNO and the other columns are fine; a PosNo that is no integer is enough to make the row
    // fail.
    PosNo = "P1";
    CashState d = cash("01012345678");
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk);
    EXPECT_EQ(count("HCASHRECPAPPR"), 0);
    EXPECT_EQ(d.lMsg, "'P1' is not a valid integer value\r오류로 저장하지못하였습니다");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("123456789"));
    EXPECT_EQ(slips.size(), 2);
    // Nothing was stored that a cancel could refer to, so no original number is offered.
    EXPECT_TRUE(d.OrgApprNo.isEmpty());
    // The entry is settled although no row exists: unlike the W_CASHR routes, this one leaves
    // nothing for the next start.
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(FdikRouteTest, CashRefusalsAndFailuresRecordNothing) {
    struct Case {
        const char* scenario;
        QString notice;
    };
    const Case cases[] = {
        {"mode=decline\ncode=8001\nmessage=식별번호 오류", "오류:8001 / 식별번호 오류"},
        {"mode=timeout\ncode=9999\nmessage=응답없음", "카드사와의 통신오류:-1 : 9999 / 응답없음"},
        {"mode=short",
         routetest::unknownOutcomeNotice("승인응답이 손상되어 승인번호를 읽지 못하였습니다.",
                                         "11,000", "01012345****")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        notices.clear();
        CashState d = cash("01012345678");
        CashIssue(d, false);
        EXPECT_EQ(d.modalResult, mrNone);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(routetest::withoutSendingTimes(notices)[0], c.notice) << notices[0].toStdString();
    }
    // Checked once after the loop, since nothing in between empties the table or the list of
    // slips.
    EXPECT_EQ(count("HCASHRECPAPPR"), 0);
    EXPECT_TRUE(slips.isEmpty());
}

TEST_F(FdikRouteTest, TheSlipFollowsTheKindAndTheVatSetting) {
    GmzName = "테스트상점";
    Boss = "홍길동";
    regno = "1234567890";
    Tel = "02-123-4567";
    Addr1 = "서울";
    Addr2 = "1층";
    // The slip must hold as many bare line feeds; they are counted at the end of the loop.
    RecBotCnt = 2;
    FdikCashResult r{"123456789", "현금영수증 승인", "국세청 126",
                     QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45))};
    // A whole track is given as the number. The slip has to drop the part from the equals sign on
    // and mask the middle of the rest.
    CashState d = cash("9410123456789012=2812");
    d.SupplyAmount = 10000;
    d.VatAmount = 1000;
    // Slip lines are CP949 bytes; they are decoded so that they can be compared with the Korean
    // texts.
    const auto text = [](const PrintLines& l) {
        QStringList out;
        for (const QByteArray& b : l) out << cp949::decode(b);
        return out;
    };
    struct Case {
        const char* name;
        int vat, recPrnType, purpose;
        QString kind;
        QStringList must, mustNot;
    };
    // With VAT on, 11,000 is shown as 10,000 and 1,000 as well; with VAT off only the total
    // appears. A cancel replaces the payment line by the cancel line, so each has to be missing
    // from the other's slip.
    const Case cases[] = {
        {"issue with VAT",
         1,
         0,
         1,
         "1",
         {"     공급 가액 : 10,000", "     부  가 세 : 1,000", "     결제 금액 : 11,000"},
         {"     취소 금액 : 11,000"}},
        {"issue without VAT",
         0,
         0,
         2,
         "1",
         {"     결제 금액 : 11,000"},
         {"     공급 가액 : 10,000"}},
        {"cancel", 1, 3, 1, "2", {"     취소 금액 : 11,000"}, {"     결제 금액 : 11,000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vatGB = c.vat;
        RecPrnType = c.recPrnType;
        d.purpose = c.purpose;
        const PrintLines slip = FdikCashSlip(d, c.kind, r);
        const QStringList lines = text(slip);
        for (const QString& m : c.must) EXPECT_TRUE(lines.contains(m)) << m.toStdString();
        for (const QString& m : c.mustNot) EXPECT_FALSE(lines.contains(m)) << m.toStdString();
        EXPECT_TRUE(lines.contains("     I  D 번호 : 94101234****9012"));
        EXPECT_TRUE(lines.contains("     판매 일시 : 26/12/17 15:30:45"));
        EXPECT_TRUE(lines.contains("     승인 번호 : 123456789"));
        EXPECT_TRUE(lines.contains(" 대  표  자 : 홍길동"));
        // Printer type 3 starts with another command than the rest. Its literal is split after the
        // hex escape, because the C that follows is a hex digit and would be read as part of it.
        EXPECT_EQ(slip.first(), c.recPrnType == 3 ? QByteArray("\x1C"
                                                               "C\x01",
                                                               3)
                                                  : QByteArray("\x1B@"));
        EXPECT_EQ(slip.last(), CutCommand.toLatin1());
        // The cancel title goes before the purpose: a cancelled receipt does not show whether it
        // was for deduction or for proof.
        const QString title = c.kind == "2"    ? "현금결제취소"
                              : c.purpose == 2 ? "현금(지출증빙)"
                                               : "현금(소득공제)";
        // Type 3 has two more lines ahead of the title, so it is found at index 4 and not at 2.
        EXPECT_EQ(lines[c.recPrnType == 3 ? 4 : 2].trimmed(), title);
        // Counts entries that are a line feed and nothing else, not line feeds inside other lines.
        EXPECT_EQ(slip.count(QByteArray("\n")), 2);
    }
}

TEST_F(FdikRouteTest, RuleFilesAreDownloadedAndUnpackedOverTheOldOnes) {
    // A failed ASSERT leaves only this lambda, so the test goes on and fails later at the file's
    // content.
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile f(AppPath + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The marker tells a missing file from an empty one.
    const auto read = [this](const QString& name) {
        QFile f(AppPath + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    write("QZA.dat", "old rule");
    // A broken archive lies beside the good ones. It must produce no BAD.dat and must not keep the
    // others from being unpacked or reported as a success.
    write("BAD.dat.gz", "not gzip at all");
    scenario(kLib, "rulefiles=QZA.dat,QZB.dat");
    const RuleDownloadResult r = DownloadRules();
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.status, 0);
    // FDIK reports on the second status line and the log lines; lMsg is
    // left for the rule engine's load.
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.label1, "압축해제성공");
    EXPECT_EQ(r.memo, "다운로드성공");
    EXPECT_EQ(read("QZA.dat"), "rule QZA.dat");
    EXPECT_EQ(read("QZB.dat"), "rule QZB.dat");
    EXPECT_EQ(read("BAD.dat"), "(none)");
    EXPECT_EQ(captured(kLib).first(), "FDIK_QZLRuleDownload 001|1234567890|" + AppPath);
    // The library's code 3 is positive, but the result's status has to be negative: callers test
    // the sign and read the code from label1.
    scenario(kLib, "ruleresult=3");
    const RuleDownloadResult failed = DownloadRules();
    EXPECT_LT(failed.status, 0);
    EXPECT_EQ(failed.message, "");
    EXPECT_EQ(failed.label1, "다운로드실패:3");
    EXPECT_EQ(failed.memo, "");
}

// Two terminals issuing at once on one store database never share a number.
class FdikRegNoTest : public paytest::EngineTerminal {};

// Each thread writes 15 issue rows through its own connection, so both keep asking for the next
// REGNO at the same time.
TEST_P(FdikRegNoTest, TwoWritersNeverShareANumber) {
    constexpr int kEach = 15;
    // Read before the threads start, so that they do not touch the fixture's connection.
    const DbConfig config = StoreDb().config();
    std::atomic<int> failures{0};
    const auto writer = [&](int id) {
        // A Qt database connection may be used only in the thread that made it, so each writer
        // opens one under its own name.
        Db db(QStringLiteral("regno%1").arg(id));
        if (!db.open(config)) {
            // Counts all the rows this writer will not write; otherwise a failed open would only
            // show in the totals.
            failures += kEach;
            return;
        }
        for (int i = 0; i < kEach; ++i) {
            CashState d;
            // Gives each row its own 11-digit number: writer 1 starts at 01012340100 and writer 2
            // at 01012340200.
            d.Edit1 = QStringLiteral("0101234%1").arg(id * 100 + i, 4, 10, QLatin1Char('0'));
            d.Edit2 = "1,000";
            FdikCashResult r{QString::number(id * 1000 + i), "", "", QDateTime::currentDateTime()};
            QString error;
            if (!WriteFdikCashRow(db, d, "1", r, &error)) ++failures;
        }
        db.close();
    };
    QThread* a = QThread::create(writer, 1);
    QThread* b = QThread::create(writer, 2);
    a->start();
    b->start();
    // Both threads must have ended before they are deleted, and before the failures and rows are
    // counted.
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(count("HCASHRECPAPPR"), 2 * kEach);
    // 30 rows with 30 different numbers show that none is shared. The highest being 30 as well
    // shows that they run from 1 without a gap.
    EXPECT_EQ(StoreDb().scalar("SELECT COUNT(DISTINCT REGNO) FROM HCASHRECPAPPR").toInt(),
              2 * kEach);
    EXPECT_EQ(StoreDb().scalar("SELECT MAX(REGNO) FROM HCASHRECPAPPR").toInt(), 2 * kEach);
}

// The two engines lock differently, so the numbering has to hold on each of them.
INSTANTIATE_TEST_SUITE_P(Engines, FdikRegNoTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres));

}  // namespace
