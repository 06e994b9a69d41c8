// The NCVAN route (VanGB 4): its requests written from their table, the key
// number shared by the encryption and the request, the signature part, the
// reply positions and the messages of its failures.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include "RouteTestSupport.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"
#include "payments/routes/NcvanPad.h"
#include "payments/routes/NcvanRoute.h"
#include "payments/routes/OutsideLibrary.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

// A card number, '=' and 19 further digits. The tests look for what cryptCard returned in its
// place in the request, or for a masked form in the capture.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kLib = "NCPOS_SCENARIO";
const std::string kPad = "NCVAN_PAD_SCENARIO";
// Words to skip before the request bytes on a captured line. A cryptCard line has one word more,
// so the cash test passes 4 there.
constexpr int kCaptureWords = 3;  // DataProcess host= port=

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
// Pads on the right to n bytes. The string must not be longer than n: the subtraction is unsigned,
// so a longer one would wrap to a huge count instead of being cut.
std::string pad(const std::string& s, std::size_t n) {
    return s + sp(n - s.size());
}

class NcvanTest : public routetest::RouteTerminal {
protected:
    // The base set-up runs first and the route's values are laid over it. The card and cash
    // terminal numbers differ, so a request built from the wrong one fails its comparison.
    void SetUp() override {
        RouteTerminal::SetUp();
        qplatform::SystemClock::install(&m_clock);
        TermNO = "2345678901";
        CashTermNO = "CASH000004";
        VanGB = 4;
        CashVanGB = 4;
        VanIP = "10.4.4.4";
        VanPort = 9100;
        // Left empty on purpose: the cash test expects its exchange to go out with "host= port=0",
        // not with the card host above.
        CashVanIP = "";
        CashVanPort = 0;
        SignPadNO = 5;
        scenario(kLib, "");
        scenario(kPad, "");
    }
    // The clock is a member and the library may be a test's local variable, so both pointers are
    // taken back before the fixture is destroyed and the next test starts.
    void TearDown() override {
        qplatform::SystemClock::install(nullptr);
        setVanPadRunner({});
        setNcvanLibrary(nullptr);
        RouteTerminal::TearDown();
    }
    // Reads the card, then presses approve. ApproveButton is expected to return true even when the
    // approval fails, so callers must look at d.Approved for the outcome. EXPECT is used because a
    // function returning a value cannot use ASSERT.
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
    // Gives the request bytes of the DataProcess calls in order. Captures add up during a test, so
    // call clearCaptured first when a count or the first entry matters.
    QList<std::string> sent() {
        QList<std::string> out;
        for (const QString& line : captured(kLib))
            if (line.startsWith("DataProcess")) out << capturedBytes(line, kCaptureWords);
        return out;
    }
    // The key numbers given to cryptCard, in turn.
    QStringList keys() {
        QStringList out;
        // Takes the third word, drops its four-character prefix and fills to two digits, so key 7
        // becomes "07", the form the request carries.
        for (const QString& line : captured(kLib).filter("cryptCard"))
            out << line.section(' ', 2, 2).mid(4).rightJustified(2, '0');
        return out;
    }
    // The amount is 11,000 so that its split is easy to see in the request: 1,000 (000001000) and
    // 10,000 (000010000).
    CashState cash(const QString& number, int kind) {
        CashState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = number;
        d.idKind = kind;
        d.Edit2 = "11,000";
        return d;
    }
    // Gives the stamp 20261217153045 used in the expected requests. It must outlive its
    // installation, which TearDown ends.
    qplatform::FakeClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45))};
};

// Calls the builders directly with a fixed key and cipher text, so nothing is sent and the layout
// is tested apart from the exchange.
TEST_F(NcvanTest, RequestsFollowTheLayout) {
    const std::string stamp = "20261217153045";
    // The part shared by approval and cancel, without the two-digit type before it. With the type
    // the lengths are 2+14+10+16+3, so the 40-byte encrypted track starts at offset 45, where the
    // approval test looks for it.
    const std::string head = stamp + "2345678901" + pad(stamp, 16) + "RQ@" + pad("ENC", 40);
    const std::string zeros = "000000000";
    // 1000 bytes in two pieces. The request takes the first 16 of the 18 header bytes, skips two,
    // and sends the 982 bytes after the header, while its length field still says 1000.
    QByteArray sign = QByteArray(18, 'H') + QByteArray(982, 'S');
    CancelState c;
    c.CancelMonths = "03";
    c.CancelAmount = "000020000";
    c.CancelApprNo = "40012345";
    // A day before the request's own stamp, so the two dates cannot be confused. The request keeps
    // the first eight characters, followed by the approval number.
    c.CancelApprDate = "20261216153045";
    CashState phone = cash("01012345678", 13);
    CashState card = cash("9410123456789012=", 10);
    // Purpose 2 turns the digit after the entry letter into 1, as in "@1"; the phone case leaves
    // the purpose alone and gets "K0".
    card.purpose = 2;
    struct Case {
        const char* name;
        std::string bytes, expected;
    };
    // The type is left out because the signed request shares this body. The track ends at offset
    // 85; then 2+9+9+9+3+64 bytes put the key number at 181, and 18+38 blanks put the CR at 239,
    // for 240 bytes in all.
    const std::string approval =
        head + "03" + zeros + zeros + "000015000" + "KRW" + sp(64) + "07" + sp(18) + sp(38) + "\r";
    const Case cases[] = {
        {"approval", NcvanApprovalRequest("20261217153045", "ENC", 3, 15000, 7, nullptr, 0),
         "10" + approval},
        {"signed approval, length 1000",
         NcvanApprovalRequest("20261217153045", "ENC", 3, 15000, 7, &sign, 1000),
         "19" + approval + "\x1C" + "0B" + std::string(16, 'H') + sp(32) + "1000" +
             std::string(982, 'S') + "\r"},
        {"cancel", NcvanCancelRequest(c, "20261217153045", "ENC", 42),
         "20" + head + "03" + zeros + zeros + "000020000" + "KRW" + "2026121640012345" + sp(16) +
             sp(32) + "42" + sp(18) + "\r"},
        {"cash issue, phone", NcvanCashRequest(phone, "1", "20261217153045", "ENCRYPTED", 5),
         "50" + stamp + "CASH000004" + pad(stamp, 16) + "RQ" + "K0" + "ENCRYPTED" + "000001000" +
             zeros + "000010000" + sp(32) + "05" + sp(18) + "\r"},
        {"cash cancel, card, expense proof", NcvanCashRequest(card, "2", "20261217153045", "E", 98),
         "51" + stamp + "CASH000004" + pad(stamp, 16) + "RQ" + "@1" + "E" + "000001000" + zeros +
             "000010000" + sp(32) + "98" + sp(18) + "\r"},
        {"plain text of a phone number", NcvanCashPlainText(phone), pad("01012345678=CASH", 40)},
        {"plain text of a card number", NcvanCashPlainText(card), pad("9410123456789012=", 40)},
        {"plain text already with '='", NcvanCashPlainText(cash("0101=77", 13)),
         pad("0101=77", 40)},
    };
    // Compared in hex so that a wrong blank or control byte shows up in the failure text.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(hex(k.bytes), hex(k.expected));
    }
}

// Each round checks one link: the key number given to cryptCard must be the one written in the
// request, or the host could not decrypt the track.
TEST_F(NcvanTest, ApprovalIsRecordedWithTheKeyItWasEncryptedUnder) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Without this the second round would find two requests and its count of one would fail.
        clearCaptured(kLib);
        CardState d = approve("15,000");
        EXPECT_EQ(d.Approved, 1) << notices.join("|").toStdString();
        const QList<std::string> s = sent();
        ASSERT_EQ(s.size(), 1);
        ASSERT_EQ(keys().size(), 1);
        EXPECT_EQ(QString::fromStdString(s[0].substr(181, 2)), keys()[0]);
        EXPECT_EQ(s[0].substr(0, 2), "10");
        EXPECT_EQ(s[0].size(), 240u);  // nothing after the first CR
        // The encrypted track sent is what cryptCard returned for this key.
        EXPECT_EQ(QString::fromStdString(s[0].substr(45, 4)), "NC" + keys()[0]);
    }
    EXPECT_TRUE(captured(kLib)
                    .filter("DataProcess")
                    .first()
                    .startsWith("DataProcess host=10.4.4.4 port=9100 "));
    const auto r = rows("SELECT * FROM W_VAN ORDER BY SEQ");
    ASSERT_EQ(r.size(), 3);
    // The reply's text fields are stored with their trailing blanks, as "NCCARD" filled to 12, so
    // the expected values must keep them.
    const QVariantMap expected = {
        {"TRS", "CB"},
        {"SERINO", "000000012345"},
        {"STATUS", "00"},
        {"PASSNO", "40012345"},
        {"SALEDATE", "20261217153045"},
        {"CUSTNO", "20261217"},
        {"SNDCOD", "0101"},
        {"CRDKND", "NCCARD      "},
        {"RCVCOD", "0202"},
        {"RCVNAM", "NCBUY       "},
        {"SHOPNO", "987654321      "},
        {"TERMNO", "2345678901"},
        {"MONTHDIV", "00"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    EXPECT_EQ(r[0]["MESSAGE1"].toString().trimmed(), "정상승인");
    EXPECT_EQ(r[0]["NOTICE"].toString(), r[0]["MESSAGE1"].toString());
    EXPECT_EQ(r[0]["TOTAMOUNT"].toLongLong(), 15000);
    // A recorded approval must leave no open entry in the journal.
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(NcvanTest, SignedApprovalCarriesThePadSignature) {
    SignPadUse = true;
    scenario(kPad, "signature=" + std::string(18, 'H') + std::string(982, 'S') + "\nlength=1000");
    CardState d = approve("15,000");
    ASSERT_EQ(d.Approved, 1) << notices.join("|").toStdString();
    const std::string s = sent().first();
    EXPECT_EQ(s.substr(0, 2), "19");
    // The literal is split because a hex escape takes in every hex digit after it: "\x1C0B" in one
    // piece would be read as a single escape.
    EXPECT_EQ(s.substr(239, 4),
              "\r\x1C"
              "0B");
    // The capture keeps the signature data's length only, in its two pieces.
    EXPECT_EQ(s.substr(243, 9), "<sign 16>");
    // From here the offsets count the captured text, not the bytes sent: the 16 signature bytes
    // became the nine characters "<sign 16>", so the blanks begin at 243+9=252.
    EXPECT_EQ(s.substr(252, 32), sp(32));
    EXPECT_EQ(s.substr(284, 4), "1000");
    EXPECT_EQ(s.substr(288), "<sign 982>\r");
    const QStringList padCalls = captured(kPad);
    // The set-up order is port, speed, open. The 5 is SignPadNO from SetUp.
    EXPECT_EQ(padCalls.mid(0, 3), (QStringList{"11 5", "12 38400", "1"}));
    EXPECT_TRUE(padCalls.contains("3 15,000 서명해주세요"));
}

TEST_F(NcvanTest, FailuresRecordNothing) {
    struct Case {
        const char* name;
        std::string scenario;
        bool signPad;
        std::string padScenario;
        QStringList notices;
        int sends;
        bool noticeStartsOnly = false;  // the rest names the time of sending
    };
    // A refusal text comes back filled to 32 characters, so "LIMIT" is followed by 27 blanks.
    const Case cases[] = {
        {"refusal shows the host text",
         "mode=decline\nmessage=LIMIT",
         false,
         "",
         {"LIMIT" + QString(27, ' ')},
         1},
        {"exchange failed: the cashier is told it may have been charged",
         "mode=timeout",
         false,
         "",
         {"카드사와의 통신오류\r승인되었을 수 있습니다. 카드사에 승인여부를 확인한 후 다시 "
          "거래하십시요.\r금액: 15,000원"},
         1,
         true},
        {"pad cancelled before anything is sent", "", true, "start=0", {"서명요청 실패"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCaptured(kLib);
        scenario(kLib, c.scenario);
        scenario(kPad, c.padScenario);
        SignPadUse = c.signPad;
        notices.clear();
        if (c.signPad)
            setVanPadRunner([](VanPadSession& s) {
                // Plays the cashier: shows the form, lets timers run for 800 ms so the failed
                // signature request can be reported, then presses the second button and hands back
                // the result.
                s.FormShow();
                QEventLoop loop;
                QTimer::singleShot(800, &loop, &QEventLoop::quit);
                loop.exec();
                s.BitBtn2Click();
                return s.modalResult;
            });
        CardState d = approve("15,000");
        setVanPadRunner({});
        EXPECT_EQ(d.Approved, 0);
        if (c.noticeStartsOnly) {
            ASSERT_EQ(notices.size(), c.notices.size());
            for (int i = 0; i < notices.size(); ++i)
                EXPECT_TRUE(notices[i].startsWith(c.notices[i])) << notices[i].toStdString();
        } else {
            EXPECT_EQ(notices, c.notices);
        }
        EXPECT_EQ(sent().size(), c.sends);
        EXPECT_EQ(count("W_VAN"), 0);
        // This holds after the timeout too: a failed approval leaves nothing pending, whereas a
        // cancel without an answer stays in the journal as unknown.
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    }
}

TEST_F(NcvanTest, MissingModuleOrFunctionsAreNamed) {
    // The route keeps a pointer to this local object, so it has to live through the calls below.
    OutsideLibrary missing(QStringLiteral("NoSuchNcvanModule"));
    setNcvanLibrary(&missing);
    approve("15,000");
    EXPECT_EQ(notices, QStringList{"NCVAN 모듈이 없습니다."});
    CancelState c;
    c.CardTrack = QString::fromStdString(pad("9410123456789012=2812", 37));
    c.CancelAmount = "000015000";
    c.CancelApprNo = "40012345";
    c.CancelApprDate = "20261217";
    notices.clear();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(notices, QStringList{"NCVAN 모듈이 없습니다."});
    // A library without the two functions: the encryption is reported and
    // the approval ends at the missing exchange.
    OutsideLibrary other(QStringLiteral("NicePosV115"));
    setNcvanLibrary(&other);
    notices.clear();
    approve("15,000");
    // Two notices in this order show that a failed encryption alone does not stop the approval.
    EXPECT_EQ(notices, (QStringList{"암호화중 오류", "신용모듈오류"}));
    EXPECT_EQ(count("W_VAN"), 0);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(NcvanTest, CancelSendsTheStoredApproval) {
    CancelState c;
    c.CardTrack = QString::fromStdString(pad("9410123456789012=2812", 37));
    c.CancelAmount = "000015000";
    c.CancelApprNo = "40012345";
    c.CancelApprDate = "20261217153045";
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    std::string s = sent().last();
    EXPECT_EQ(s.substr(0, 2), "20");
    EXPECT_EQ(s.substr(117, 8), "20261217");  // the approval number after it is masked
    // The cancel carries its key number at the same offset as the approval, 181, after the date,
    // the approval number and 48 blanks.
    EXPECT_EQ(QString::fromStdString(s.substr(181, 2)), keys().last());
    EXPECT_TRUE(captured(kPad).isEmpty());  // no signature for a cancel
    scenario(kLib, "mode=decline\nmessage=NOORG");
    notices.clear();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(notices, QStringList{"NOORG" + QString(27, ' ')});
    // The host's refusal goes to the cashier as a notice and is not repeated in lMsg.
    EXPECT_TRUE(c.lMsg.isEmpty());
    // No answer: the cancel may have been made, and the journal keeps it.
    scenario(kLib, "mode=timeout");
    notices.clear();
    EXPECT_EQ(CancelApproval(c), -1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("카드사와의 통신오류\r취소되었을 수 있습니다"))
        << notices[0].toStdString();
    const QList<JournalEntry> open = ApprovalJournal::instance().pending();
    ASSERT_FALSE(open.isEmpty());
    EXPECT_EQ(open.last().state, JournalState::Unknown);
}

TEST_F(NcvanTest, CashReceiptsAreRecordedAsJtnet) {
    struct Case {
        const char* name;
        QString number;
        int kind;
        std::string plain;  // as the stand-in captured it (card numbers masked)
        char entry;
    };
    const Case cases[] = {
        {"phone number", "01012345678", 13, pad("01012345678=CASH", 40), 'K'},
        {"card number", "9410123456789012", 10, pad("94101234********=", 40), '@'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCaptured(kLib);
        // Leaves one row per case, so the size check below also catches a receipt stored twice.
        StoreDb().execute("DELETE FROM W_CASHR");
        CashState d = cash(c.number, c.kind);
        CashIssue(d, false);
        const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM, MSG1, MSG3 FROM W_CASHR");
        ASSERT_EQ(r.size(), 1) << notices.join("|").toStdString();
        EXPECT_EQ(r[0]["SENDCOMP"].toString(), "JTNET");
        EXPECT_EQ(r[0]["APPRNO"].toString(), "123456789");
        EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
        EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
        EXPECT_EQ(r[0]["MSG1"].toString(), "NOTE1");
        EXPECT_EQ(r[0]["MSG3"].toString(), "NOTE3");
        const QString crypt = captured(kLib).filter("cryptCard").first();
        EXPECT_EQ(capturedBytes(crypt, 4), c.plain);
        // The entry letter is found from the front, at 2+14+10+16+2=44. The key is counted from
        // the end, 2+18+1=21 bytes, because the encrypted number between them has no fixed length.
        const std::string s = sent().first();
        EXPECT_EQ(s.substr(44, 1), std::string(1, c.entry));
        EXPECT_TRUE(
            captured(kLib).filter("DataProcess").first().startsWith("DataProcess host= port=0 "));
        // The key follows the 32 blanks after the amounts.
        EXPECT_EQ(QString::fromStdString(s.substr(s.size() - 21, 2)), keys().first());
    }
}

TEST_F(NcvanTest, CashFailuresRecordNothing) {
    scenario(kLib, "mode=timeout");
    CashState d = cash("01012345678", 13);
    CashIssue(d, false);
    // A lost cash issue is reported in lMsg, a refusal as a notice. The same state is used for
    // both, so the later check also shows that the old message was cleared.
    EXPECT_EQ(d.lMsg, "승인중 오류.. 다시 시도하십시요.");
    scenario(kLib, "mode=decline\nmessage=REFUSED");
    notices.clear();
    CashIssue(d, false);
    EXPECT_EQ(notices, QStringList{"REFUSED" + QString(25, ' ')});
    EXPECT_TRUE(d.lMsg.isEmpty());
    EXPECT_EQ(count("W_CASHR"), 0);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    // A receipt cancel that ends the same way may have been made, as a card
    // request may: kept as unknown, and the cashier told.
    scenario(kLib, "mode=timeout");
    notices.clear();
    CashState c = cash("01012345678", 13);
    // The journal files the cancel under this reference, and the lookup below needs the same one
    // to find it.
    c.journalRef = CancelRef("Z012612170001", 1, 1);
    SendJtnetCashReceipt(c, "2");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith("카드사와의 통신오류\r취소되었을 수 있습니다"))
        << notices[0].toStdString();
    JournalEntry e;
    ASSERT_TRUE(PendingCancel(ApprovalJournal::instance(), kCashCancelKind, c.journalRef, &e));
    EXPECT_EQ(e.state, JournalState::Unknown);
}

TEST_F(NcvanTest, PadNumberIsReadUpToTheEtx) {
    SignPadUse = true;
    scenario(kPad, "number=NN01099998888");
    CashState d = cash("", 11);
    CashIssue(d, false);
    // With no number typed, the pad is asked for one. The first two characters of its answer,
    // "NN", are dropped, and the kind changes from 11 to 13, the one used for phone numbers.
    EXPECT_EQ(d.Edit1, "01099998888");
    EXPECT_EQ(d.idKind, 13);
    EXPECT_TRUE(captured(kPad).contains("7 11,000 식별ID입력"));
    EXPECT_EQ(count("W_CASHR"), 1) << notices.join("|").toStdString();
}

TEST_F(NcvanTest, PadSetUpStopsAtTheFirstFailure) {
    struct Case {
        const char* name;
        std::string scenario;
        QString notice;
    };
    const Case cases[] = {
        {"port", "port=3", "Port set Error  :  3"},
        {"speed", "speed=-2", "통신속도 set Error  :  -2"},
        {"open", "open=0", "초기화  Error  :  0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenario(kPad, c.scenario);
        notices.clear();
        NcvanPadSession s(MakeNcvanPadControl());
        // Runs the set-up directly, without the form. A single notice proves that the steps after
        // the failed one were not tried.
        s.Timer2Timer();
        EXPECT_EQ(notices, QStringList{c.notice});
        EXPECT_FALSE(s.bitBtn1Enabled);
        // Anchored at the start because a 3 also appears in other calls, such as "12 38400"; a
        // line beginning "3 " is a signature request.
        EXPECT_TRUE(captured(kPad).filter(QRegularExpression("^3 ")).isEmpty());
    }
}

TEST_F(NcvanTest, PadSignatureIsCutAndRetriedOnTheRightEvents) {
    // An aborted signature is asked for again; the data keeps the length
    // plus its 18 header bytes.
    scenario(kPad,
             "events=cancel,sign\nsignature=" + std::string(18, 'H') + "ABCDEFGHIJ" + "\nlength=4");
    NcvanPadSession s(MakeNcvanPadControl());
    s.AmountText = "15,000";
    EXPECT_EQ(RunVanPad(s), mrOk);
    EXPECT_EQ(s.SignLength, 4);
    // The pad offers ten data bytes but reports a length of 4, so 18+4=22 bytes are kept and
    // "EFGHIJ" is cut off.
    EXPECT_EQ(s.SignData, QByteArray(18, 'H') + "ABCD");
    EXPECT_EQ(captured(kPad).filter(QRegularExpression("^3 ")).size(), 2);
    scenario(kPad, "length=0");
    notices.clear();
    NcvanPadSession empty(MakeNcvanPadControl());
    // The event is raised by hand with a length of zero: an empty signature must not close the
    // form, so the result stays mrNone and the button is enabled for another try.
    empty.NCSignSendEvent();
    EXPECT_EQ(notices, QStringList{"서명요청 실패, 재시도 하십시요."});
    EXPECT_TRUE(empty.bitBtn1Enabled);
    EXPECT_EQ(empty.modalResult, mrNone);
}

}  // namespace
