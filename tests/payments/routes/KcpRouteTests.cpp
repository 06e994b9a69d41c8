// The VanGB 10 route: request bytes written from the KCP layouts, the reply
// mapping into W_VAN / W_CASHR, the pad outcomes and the failures, end to end
// through the KCP client library's stand-in.
#include <gtest/gtest.h>

#include <QFile>

#include "RouteTestSupport.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/ChequeInquiry.h"
#include "payments/Links.h"
#include "payments/routes/KcpRoute.h"
#include "payments/routes/OutsideLibrary.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kLib = "KCPDLL_SCENARIO";
constexpr int kCaptureWords = 3;  // KCPDataProcPos host= port=
// A std::string rather than a char or literal, so that `"\x02PAIR" + FS` concatenates. It also
// ends the hex escape: written as one literal, `"\x1C1100"` would read the digits of the code as
// part of the escape. Literals that need a digit after a control byte are split in two for the
// same reason.
const std::string FS = "\x1C";

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}

TEST(KcpRequest, CardRequestsFollowTheLayout) {
    struct Case {
        const char* name;
        KcpCardFields fields;
        std::string expected;
    };
    // The four requests are built by copying: plain to signedApproval, plain to cancel, cancel to
    // signedCancel. A change to plain therefore reaches every row of the table below unless the
    // copy overrides that field.
    KcpCardFields plain;
    plain.termNo = "1001000001";
    plain.encTrack = "ENC941012L37";
    plain.months = "00";
    plain.amount = "00015000";
    plain.service = "00000000";
    plain.vat = "00000000";
    plain.date = "261217";
    KcpCardFields signedApproval = plain;
    signedApproval.service = "00000500";
    signedApproval.vat = "00001364";
    signedApproval.signData = "SIG123";
    KcpCardFields cancel = plain;
    cancel.cancel = true;
    cancel.months = "03";
    cancel.amount = "00012000";
    cancel.date = "261201";
    cancel.apprNo = "87654321";
    KcpCardFields signedCancel = cancel;
    signedCancel.signData = "SIG123";
    const std::string head = "\x02PAIR" + FS;
    // Terminal number, the constant "20" and the encrypted track sit in the same place in all four
    // messages, so they are shared. What differs is the code before them and the fields after.
    const std::string card = "1001000001" + FS + "20" + FS + "ENC941012L37" + FS;
    // The code follows from two choices: approval 1100 or 1104 when signed, cancel 1102 or 1114
    // when signed. The signed approval leaves the field after the track empty, while the signed
    // cancel keeps its 32 blanks there, so the two cannot share one rule. A cancel pads the
    // approval number to twelve characters: "87654321" gains four blanks. A signature adds two
    // fields, "TN01YYRD" and the data, just before the closing N.
    const Case cases[] = {
        {"approval without signature", plain,
         head + "1100" + FS + card + sp(32) + FS + "00" + FS + "00015000" + FS + "00000000" + FS +
             "00000000" + FS + "261217" + FS + "N\x03"},
        {"approval with signature", signedApproval,
         head + "1104" + FS + card + FS + "00" + FS + "00015000" + FS + "00000500" + FS +
             "00001364" + FS + "261217" + FS + "TN01YYRD" + FS + "SIG123" + FS + "N\x03"},
        {"cancel without signature", cancel,
         "\x02"
         "1010" +
             FS + "1102" + FS + card + sp(32) + FS + "03" + FS + "00012000" + FS + "00000000" + FS +
             "00000000" + FS + "261201" + FS + "87654321    " + FS + "N\x03"},
        {"cancel with signature", signedCancel,
         "\x02"
         "1010" +
             FS + "1114" + FS + card + sp(32) + FS + "03" + FS + "00012000" + FS + "00000000" + FS +
             "00000000" + FS + "261201" + FS + "87654321    " + FS + "TN01YYRD" + FS + "SIG123" +
             FS + "N\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VanRequest r = KcpCardRequest(c.fields);
        EXPECT_EQ(hex(r.bytes), hex(c.expected));
        if (!c.fields.signData.isEmpty()) {
            // signatureAt must be the offset of the first signature byte itself, not of the
            // separator or the "TN01YYRD" field before it. Without a signature it has to be npos,
            // so a caller can tell the two kinds of request apart.
            EXPECT_EQ(r.bytes.substr(r.signatureAt, 6), "SIG123");
        } else {
            EXPECT_EQ(r.signatureAt, std::string::npos);
        }
    }
}

TEST(KcpRequest, CashAndChequeRequestsFollowTheLayout) {
    // The blanks around CashTermNO are deliberate input: the cash request must carry "CASH000001"
    // trimmed. The cheque request further down takes TermNO instead.
    CashTermNO = " CASH000001 ";
    TermNO = "1001000001";
    struct Case {
        const char* name;
        int idKind, purpose, cancelReason;
        const char* kind;
        const char* number;
        const char* orgNo;
        const char* orgDate;
        std::string expected;
    };
    // The amount typed as "11,000.4" loses its comma and its fraction and is padded to eight
    // digits, 00011000. VatAmount 1000 becomes 00001000 in the third field.
    const std::string tail = "00011000" + FS + "00000000" + FS + "00001000" + FS;
    // The rows cover both sides of each mapping: kind "1" sends 7600 and "2" sends 7602, idKind 13
    // sends "10" and 10 sends "20", purpose 1 sends "0" and 2 sends "1". The cancel reason goes
    // out only in a cancel; the issue row sets it to 1 and still expects an empty field. No fake
    // clock is installed here, so the issue date too has to come from OrgApprDate.
    const Case cases[] = {
        {"issue, phone, income deduction", 13, 1, 1, "1", "01012345678", "", "20261217",
         "\x02PAIR" + FS + "7600" + FS + "CASH000001" + FS + "10" + FS + "01012345678" + FS + "0" +
             FS + tail + "261217" + FS + FS + FS + FS + "N\x03"},
        {"cancel, card, expense proof, error issue", 10, 2, 2, "2",
         "9410123456789012=", "123456789", "20261201",
         "\x02PAIR" + FS + "7602" + FS + "CASH000001" + FS + "20" + FS + "9410123456789012=" + FS +
             "1" + FS + tail + "261201" + FS + "123456789" + FS + "2" + FS + FS + "N\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CashState d;
        d.idKind = c.idKind;
        d.purpose = c.purpose;
        d.cancelReason = c.cancelReason;
        d.Edit1 = c.number;
        d.Edit2 = "11,000.4";
        d.VatAmount = 1000;
        d.OrgApprNo = c.orgNo;
        d.OrgApprDate = c.orgDate;
        EXPECT_EQ(hex(KcpCashRequest(d, c.kind)), hex(c.expected));
    }
    // The kind code is put straight before the number, "13" and "12345678901234" giving one field
    // of sixteen digits. A four-digit issue date is filled with blanks to six. The request date
    // keeps all eight digits, unlike the six-digit dates of the card and cash messages.
    payments::ChequeFields cheque;
    cheque.kindCode = "13";
    cheque.number = "12345678901234";
    cheque.amount = "100,000";
    cheque.issueDate = "2612";
    EXPECT_EQ(
        hex(KcpChequeRequest(cheque, "20261217")),
        hex("\x02PAIR" + FS + "3310" + FS + "1001000001" + FS + FS + "0" + FS + "1312345678901234" +
            FS + "00100000" + FS + "2612  " + FS + FS + FS + "20261217" + FS + "N\x03"));
}

// Sets up a terminal whose card and cash traffic both go to VAN 10, with the scripted library and
// a fixed clock. A test describes the library's behaviour with scenario(), drives the payment
// calls, then reads back the database, the notices and the captured library calls.
class KcpRouteTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        RouteTerminal::SetUp();
        VanGB = 10;
        CashVanGB = 10;
        VanIP = "10.1.2.3";
        VanPort = 9100;
        SignPadNO = 3;
        scenario(kLib, "");
        qplatform::SystemClock::install(&m_clock);
    }
    // The installed clock is a member of this fixture, so it must be taken out before the fixture
    // is destroyed or later code would call through a dangling pointer. Resetting the library
    // matters likewise after a test that installs one living on its own stack.
    void TearDown() override {
        qplatform::SystemClock::install(nullptr);
        setKcpLibrary(nullptr);
        RouteTerminal::TearDown();
    }
    // Reads the card and presses approve, in that order. ApproveButton is expected to return true
    // even in the tests where the approval fails, so its result says nothing about success:
    // callers look at modalResult, approvals and W_VAN. LastTrack outlives a CardState and is
    // cleared so that repeated reads of the same track start alike.
    CardState approve(const QString& amount) {
        CardState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = amount;
        d.RemainAmount = 15000;
        LastTrack.clear();
        EXPECT_EQ(CardRead(d, false), ReadFocus::Edit5);
        EXPECT_TRUE(ApproveButton(d));
        return d;
    }
    // The stored forms are wider than those on the wire: the nine-digit amount "000012000" must be
    // sent as 00012000 and the date 20261201 as 261201.
    CancelState cancelOf() {
        CancelState d;
        d.CardTrack = "9410123456789012=2812";
        d.CancelAmount = "000012000";
        d.CancelApprNo = "87654321";
        d.CancelApprDate = "20261201";
        d.CancelMonths = "03";
        return d;
    }
    CashState cashIssue(const QString& number) {
        CashState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = number;
        d.Edit2 = "11,000";
        return d;
    }
    // The KCPDataProcPos requests captured, as bytes.
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        // Pad calls and payment requests land in the same capture, so each helper picks its own by
        // the function name at the start of the line.
        for (const QString& line : captured(kLib))
            if (line.startsWith("KCPDataProcPos "))
                out.push_back(capturedBytes(line, kCaptureWords));
        return out;
    }
    QStringList padCalls() const {
        QStringList out;
        for (const QString& line : captured(kLib))
            if (line.startsWith("BIZBOX_")) out << line;
        return out;
    }
    // Turns each separator byte into the four characters \x1C, since the reply is handed over as
    // scenario text; other characters pass unchanged. "PAIR" and "0000" thus become
    // PAIR\x1C0000\x1C.
    std::string escapedReply(const std::string& r) {
        std::string e;
        for (char c : r) e += c == '\x1C' ? "\\x1C" : std::string(1, c);
        return e;
    }

    // The source of today's date in this fixture: 261217 in card and cash requests, 20261217 in
    // cheque requests and in the date columns of W_VAN.
    qplatform::FakeClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45))};
};

TEST_F(KcpRouteTest, AnApprovalIsRecordedFromTheReplyFieldsAndClosesTheDialog) {
    std::string reply;
    // The reply is read by position, so the order here is the test. "x" and "y" fill two positions
    // that no expected column uses; dropping them would shift the messages. The first message is
    // 34 characters long, so that the cut to 32 can be seen in MESSAGE1.
    const char* values[] = {"PAIR",
                            "0000",
                            "SC",
                            "CARDKIND",
                            "SHOP00000000001",
                            "RCVNAME",
                            "261217153045",
                            "SER001",
                            "APR00001",
                            "x",
                            "y",
                            "MESSAGE1-0123456789012345678901234",
                            "MESSAGE2",
                            "NOTICE"};
    // A separator follows every field, the last one included.
    for (const char* v : values) reply += std::string(v) + FS;
    scenario(kLib, "reply=" + escapedReply(reply));
    CardState d = approve("15,000");
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString();
    EXPECT_EQ(d.approvals.size(), 1);
    // One approval per dialog: the remainder is not touched.
    EXPECT_EQ(d.RemainAmount, 15000);
    const auto r = rows("SELECT * FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    // One reply field can feed two columns: "SC" goes to both SNDCOD and RCVCOD. SALEDATE is the
    // reply's twelve digits with "20" put in front, while CUSTNO and FILLER hold the clock's date.
    // SAFEGRD stays empty because nothing was signed.
    const QVariantMap expected = {
        {"TRS", "CB"},
        {"TERMNO", "1234567890"},
        {"SNDCOD", "SC"},
        {"RCVCOD", "SC"},
        {"CRDKND", "CARDKIND"},
        {"SHOPNO", "SHOP00000000001"},
        {"RCVNAM", "RCVNAME"},
        {"SALEDATE", "20261217153045"},
        {"CUSTNO", "20261217"},
        {"SERINO", "SER001"},
        {"PASSNO", "APR00001"},
        {"MESSAGE1", "MESSAGE1-01234567890123456789012"},
        {"MESSAGE2", "MESSAGE2"},
        {"NOTICE", "NOTICE"},
        {"USERINFO", "1001"},
        {"FILLER", "20261217"},
        {"MONTHDIV", "00"},
        {"SAFEGRD", ""},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(r[0]["TOTAMOUNT"].toLongLong(), 15000);
    EXPECT_EQ(r[0]["SRVAMOUNT"].toLongLong(), 0);
    EXPECT_EQ(d.ReplyShopNo, "SHOP00000000001");
    EXPECT_EQ(d.ReplySaleDate, "20261217153045");
    EXPECT_EQ(d.ReplySerial, "SER001");
    // Once the row is written the journal must hold nothing open, or the approval would still
    // count as unsettled.
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    const auto req = sent();
    ASSERT_EQ(req.size(), 1u);
    // Eleven bytes are the start byte, "PAIR", a separator, the four-digit code and a separator: 1
    // + 4 + 1 + 4 + 1.
    EXPECT_EQ(req[0].substr(0, 11),
              "\x02PAIR\x1C"
              "1100\x1C");
    EXPECT_NE(req[0].find("\x1C"
                          "261217\x1C"
                          "N\x03"),
              std::string::npos);
}

TEST_F(KcpRouteTest, ThePadOutcomeChoosesTheRequest) {
    struct Case {
        const char* name;
        bool padUse, padOnly;
        const char* pad;
        QStringList answers;
        const char* code;  // "" when nothing is sent
        const char* safeGrd;
        QString notice;
    };
    // Only a captured signature leads to 1104 and SAFEGRD "1". When the pad fails, the cashier is
    // asked and the answer decides between an unsigned 1100 and sending nothing; with
    // useSignPadOnly there is no question and nothing is sent. The last row scripts a pad error
    // that must have no effect, because the pad is not to be called at all.
    const Case cases[] = {
        {"signature captured", true, false, "signature=SIGNATURE0123456789", {}, "1104", "1", ""},
        {"pad cancel key, cashier goes on",
         true,
         false,
         "sign=-4",
         {"mrOK"},
         "1100",
         "",
         "서명패드 오류: 취소나 종료키를 입력하였습니다!\r전자서명없이 승인처리 하시겠습니까?\r"
         "*전표에 싸인받고 보관하십시요*"},
        {"pad cancel key, cashier stops", true, false, "sign=-4", {"mrCancel"}, "", "", ""},
        {"pad only, pad fails",
         true,
         true,
         "sign=-2",
         {},
         "",
         "",
         "서명패드 오류: 사인패드 장비 이상입니다"},
        {"no pad", false, false, "sign=-1", {}, "1100", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignPadUse = c.padUse;
        useSignPadOnly = c.padOnly;
        scenario(kLib, std::string(c.pad) + "\npicture=" + (AppPath + kSignBitmap).toStdString());
        // The capture, the table and the notices carry over from one row to the next, and the
        // counts below are exact, so all three are emptied first.
        QFile::remove(QString::fromStdString(capturePath(kLib)));
        StoreDb().exec("DELETE FROM W_VAN");
        notices.clear();
        answers = c.answers;
        CardState d;
        // A value the pad code would not leave behind by chance. The row without a pad checks that
        // it is still 7, which shows that Signed is not touched when no pad is in use.
        d.Signed = 7;
        d.BillNo = "Z012612170001";
        d.Edit1 = kTrack;
        d.Edit2 = "15,000";
        d.VatAmount = 1364;
        LastTrack.clear();
        CardRead(d, false);
        ApproveButton(d);
        const auto req = sent();
        if (*c.code) {
            ASSERT_EQ(req.size(), 1u);
            // The code starts at offset 6, after the start byte, the four letters "PAIR" and a
            // separator.
            EXPECT_EQ(req[0].substr(6, 4), c.code);
            const auto r = rows("SELECT SAFEGRD FROM W_VAN");
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(r[0]["SAFEGRD"].toString(), c.safeGrd);
        } else {
            EXPECT_TRUE(req.empty());
            EXPECT_EQ(count("W_VAN"), 0);
        }
        // An empty notice in the table means that the row does not check notices, not that none
        // was shown.
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(notices.value(0), c.notice);
        }
        // Exactly one call where a pad is in use, even after a pad error: a failure must not start
        // a second capture by itself.
        EXPECT_EQ(padCalls().size(), c.padUse ? 1 : 0);
        if (!c.padUse) {
            EXPECT_EQ(d.Signed, 7);
        }
    }
}

TEST_F(KcpRouteTest, TheSignatureTravelsButNeverReachesTheLog) {
    SignPadUse = true;
    scenario(kLib,
             "signature=SIGNATURE0123456789\npicture=" + (AppPath + kSignBitmap).toStdString());
    CardState d = approve("15,000");
    ASSERT_EQ(count("W_VAN"), 1) << notices.join("|").toStdString();
    EXPECT_EQ(d.Signed, 1);
    EXPECT_TRUE(QFile::exists(AppPath + kSignBitmap));
    EXPECT_EQ(padCalls().value(0), "BIZBOX_Sign_View port=3 wait=30 15,000\\xBF\\xF8");
    // The stand-in's capture counts the signature; the request carries it.
    EXPECT_NE(captured(kLib).join("|").indexOf("TN01YYRD\\x1C<sign 19>\\x1CN\\x03"), -1);
    // The log is looked up by the machine's real date, not by the fixture's fixed clock.
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = cp949::decode(log.readAll());
    // Checked first so that the two absences below mean something: they would also hold for a log
    // without the approval. The digits sought last are the final ten of the card number, which a
    // number masked in the middle does not contain.
    EXPECT_TRUE(text.contains("신용승인:"));
    EXPECT_FALSE(text.contains("SIGNATURE"));
    EXPECT_FALSE(text.contains("3456789012"));
}

TEST_F(KcpRouteTest, FailuresRecordNothing) {
    struct Case {
        const char* scenario;
        QString notice;
    };
    // The first two rows are definite failures and show the library's own text. In the last two
    // the outcome is open, so the cashier must be warned instead of being told that the approval
    // failed.
    const Case cases[] = {
        {"mode=error\nerror=서버 연결 실패", "서버 연결 실패"},
        {"mode=decline\nmessage=한도초과", "한도초과"},
        {"mode=garbage", ""},  // a notice that it may have been charged
        {"approval=", ""},     // approved without an approval number: the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        notices.clear();
        CardState d = approve("15,000");
        EXPECT_EQ(count("W_VAN"), 0);
        EXPECT_TRUE(d.approvals.isEmpty());
        EXPECT_EQ(d.modalResult, mrNone);
        EXPECT_TRUE(d.lMsg.isEmpty());
        ASSERT_EQ(notices.size(), 1);
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(notices[0], c.notice);
        } else {
            // The warning has to identify the card without exposing it: the first eight and last
            // four digits stay, the middle four are starred.
            EXPECT_TRUE(notices[0].contains("94101234****9012")) << notices[0].toStdString();
            EXPECT_TRUE(notices[0].contains("승인되었을 수 있습니다"));
        }
        // Holds for the uncertain approvals as well. Uncertain cancels differ: they stay in the
        // journal as Unknown, as the cancel test checks.
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    }
}

TEST_F(KcpRouteTest, AMissingModuleIsNamedAndNothingIsSent) {
    // A module name that cannot be loaded, so each of the four operations has to stop before its
    // exchange. Every one gives a single notice, in the order of the calls, and the cash receipt
    // names KCPDLL where the others name KCPVAN.
    OutsideLibrary missing(QStringLiteral("NoSuchKcpModule"));
    setKcpLibrary(&missing);
    approve("15,000");
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), -1);
    CashState cash = cashIssue("01012345678");
    SendKcpCashReceipt(cash, "1");
    // Filled by position: number, issue date, amount, kind code. All four are strings, so swapping
    // two of them would still compile.
    payments::ChequeFields cheque{"12345678901234", "261201", "100,000", "13"};
    InquireCheque(10, cheque);
    EXPECT_EQ(notices, (QStringList{"KCPVAN 모듈이 없습니다.", "KCPVAN 모듈이 없습니다.",
                                    "KCPDLL 모듈이 없습니다.", "KCPVAN 모듈이 없습니다."}));
    EXPECT_TRUE(captured(kLib).isEmpty());
    EXPECT_EQ(count("W_VAN") + count("W_CASHR"), 0);
}

TEST_F(KcpRouteTest, CancelSendsTheStoredValuesAndReportsFailures) {
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    const auto req = sent();
    ASSERT_EQ(req.size(), 1u);
    // An unsigned cancel ends with N right after the padded approval number. Only the start and
    // the end of the request are compared; the terminal number and track between them are left
    // out.
    const std::string expectedTail = "03" + FS + "00012000" + FS + "00000000" + FS + "00000000" +
                                     FS + "261201" + FS + "87654321    " + FS + "N\x03";
    EXPECT_EQ(hex(req[0].substr(0, 11)), hex("\x02"
                                             "1010" +
                                             FS + "1102" + FS));
    EXPECT_EQ(hex(req[0].substr(req[0].size() - expectedTail.size())), hex(expectedTail));
    scenario(kLib, "mode=decline\nmessage=원거래없음");
    // Every failed cancel returns -1, a plain refusal as well as an unknown outcome, so only the
    // notice and the journal tell them apart.
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(notices.last(), "원거래없음");
    // "No exchange" and a reply without a result code are no refusal: the
    // cancel may have been made, and the journal keeps it as unknown.
    scenario(kLib, "mode=error\nerror=TIMEOUT");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(notices.last().startsWith("TIMEOUT\r취소되었을 수 있습니다"))
        << notices.last().toStdString();
    scenario(kLib, "mode=garbage");
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_TRUE(notices.last().startsWith("승인응답을 읽지 못하였습니다.\r취소되었을 수 있습니다"))
        << notices.last().toStdString();
    const QList<JournalEntry> open = ApprovalJournal::instance().pending();
    // Stops the test here if the journal is empty, because last() needs an element. The newest
    // entry belongs to the unreadable reply just above.
    ASSERT_FALSE(open.isEmpty());
    EXPECT_EQ(open.last().state, JournalState::Unknown);
}

TEST_F(KcpRouteTest, CashReceiptsAreRecordedAsKcp) {
    // The reply's time, 10:11:12, differs from the clock's 15:30:45, so SENDTM 101112 proves that
    // the time was taken from the reply. The six-digit date is widened to 20261217.
    scenario(kLib, "approval=123456789\ndatetime=261217101112");
    CashState d = cashIssue("01012345678");
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    const auto r =
        rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM, MSG1, MSG2, MSG3, APPRGB FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "KCP");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "123456789");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "101112");
    EXPECT_EQ(r[0]["MSG1"].toString(), "현금영수증 승인");
    EXPECT_EQ(r[0]["MSG2"].toString(), "국세청 126");
    const auto req = sent();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_TRUE(captured(kLib)[0].startsWith("KCPDataProcPos host=10.1.2.3 port=9100 "));
    EXPECT_NE(req[0].find("\x1C"
                          "7600\x1C"),
              std::string::npos);
    // After the date come three empty fields: an issue has no original approval number and no
    // cancel reason to send.
    EXPECT_NE(req[0].find(FS + "261217" + FS + FS + FS + FS + "N\x03"), std::string::npos);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(KcpRouteTest, ACardNumberGetsItsEqualsSign) {
    CashState d = cashIssue("9410123456789012");
    // Marks the number as a card. The missing "=" is then added to Edit1 itself, so the caller's
    // state changes as well as the request, which identifies the number with "20".
    d.idKind = 10;
    SendKcpCashReceipt(d, "1");
    EXPECT_EQ(d.Edit1, "9410123456789012=");
    EXPECT_NE(sent().at(0).find("\x1C"
                                "20\x1C"
                                "94101234********=\x1C"),
              std::string::npos);
}

TEST_F(KcpRouteTest, CashRefusalsAndFailuresRecordNothing) {
    scenario(kLib, "mode=decline\nmessage=식별번호 오류");
    CashState d = cashIssue("01012345678");
    CashIssue(d, false);
    // The three failures surface differently: a refusal is a notice with a request to enter again,
    // a failed exchange goes to lMsg, and a missing approval number is a warning notice. The same
    // CashState is used throughout, as a cashier retrying in one dialog would.
    EXPECT_EQ(notices.value(0), "식별번호 오류 재입력");
    scenario(kLib, "mode=error\nerror=LINE BUSY");
    CashIssue(d, false);
    EXPECT_EQ(d.lMsg, "LINE BUSY");
    // Issued without an approval number: nothing that could be cancelled is
    // recorded, and the cashier is told it may have been issued.
    scenario(kLib, "approval=");
    notices.clear();
    CashIssue(d, false);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("승인되었을 수 있습니다")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("11,000"));
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    EXPECT_EQ(count("W_CASHR"), 0);
    EXPECT_EQ(d.modalResult, mrNone);
}

TEST_F(KcpRouteTest, ThePadNumberBecomesTheCustomerNumber) {
    SignPadUse = true;
    scenario(kLib, "number=01099998888");
    // An empty number is what sends the route to the pad; the digits keyed there are written to
    // Edit1 before the receipt is sent.
    CashState d = cashIssue("");
    CashIssue(d, false);
    EXPECT_EQ(d.Edit1, "01099998888");
    ASSERT_EQ(count("W_CASHR"), 1) << notices.join("|").toStdString();
    EXPECT_EQ(padCalls().value(0),
              "BIZBOX_PinNormal port=3 wait=30 "
              "area=12\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00 11,000\\xBF\\xF8");
    scenario(kLib, "pin=-3");
    CashState failed = cashIssue("");
    CashIssue(failed, false);
    EXPECT_EQ(failed.lMsg, "사인패드와 연결상태를 확인하십시요!");
    // Still the one row from the first receipt: a failed pad entry adds none.
    EXPECT_EQ(count("W_CASHR"), 1);
}

TEST_F(KcpRouteTest, ChequeAnswersAreShownNotStored) {
    payments::ChequeFields cheque{"12345678901234", "261201", "100,000", "13"};
    // The answer is the reply message and the bank name joined by a blank. A refusal is returned
    // in the same form but also raised as a notice, while a failed exchange returns
    // kChequeProcessing and leaves the library's text to the notice.
    EXPECT_EQ(InquireCheque(10, cheque), "정상수표 국민은행");
    EXPECT_TRUE(notices.isEmpty());
    const std::string req = sent().at(0);
    // The capture stars a run of 16 digits like a card number.
    EXPECT_NE(req.find(FS + "13123456********" + FS + "00100000" + FS + "261201" + FS + FS + FS +
                       "20261217" + FS + "N\x03"),
              std::string::npos);
    scenario(kLib, "mode=decline\nmessage=사고수표");
    EXPECT_EQ(InquireCheque(10, cheque), "사고수표 국민은행");
    EXPECT_EQ(notices, QStringList{"사고수표 국민은행"});
    scenario(kLib, "mode=error\nerror=회선 오류");
    EXPECT_EQ(InquireCheque(10, cheque), kChequeProcessing);
    EXPECT_EQ(notices.last(), "회선 오류");
}

}  // namespace
