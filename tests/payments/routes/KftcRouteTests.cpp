// The VanGB 7 route: FS-separated requests ended by 0xFF, the sequence
// number of kftcpos.ini, the reply fields mapped into W_VAN / W_CASHR, the
// pad signature and the error table, end to end through the module's
// stand-in.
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
#include "payments/routes/KftcRoute.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::capturedBytes;
using routetest::hex;

const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");
const std::string kStoredTrack = "9410123456789012=2812";
const std::string kLib = "KFTCPOS_SCENARIO";
const std::string FS = "\x1C";

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
std::string cp(const char* utf8) {
    return cp949::encode(QString::fromUtf8(utf8));
}

class KftcRouteTest : public routetest::RouteTerminal {
protected:
    void SetUp() override {
        RouteTerminal::SetUp();
        VanGB = 7;
        CashVanGB = 7;
        scenario(kLib, "");
    }
    void TearDown() override {
        setKftcModule({});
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
        d.CardTrack = QString::fromStdString(kStoredTrack + sp(16));
        d.CancelTrack = d.CardTrack;
        d.CancelAmount = "000020000";
        d.CancelApprNo = "30012345";
        d.CancelApprDate = "20261216153045";
        d.CancelMonths = "00";
        return d;
    }
    void ini(const std::string& bytes) {
        QFile f(AppPath + "kftcpos.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // The request of the capture line of a transaction code.
    std::string sent(int code) const {
        const QString head = QStringLiteral("KFTC_POS_TRANS %1 ").arg(code);
        for (const QString& l : captured(kLib))
            if (l.startsWith(head)) return capturedBytes(l, 2);
        return {};
    }
};

TEST_F(KftcRouteTest, TheSequenceNumberComesFromTheIniFile) {
    struct Case {
        const char* name;
        std::string file;  // empty: no file
        QString seq;
    };
    const Case cases[] = {
        {"no file", "", "0010010010"},
        {"value", "[RETAILER]\r\nSeqNo=0020030040\r\n", "0020030040"},
        {"another section first",
         "[OTHER]\nSeqNo=1\n[retailer]\n" + cp("; 메모") + "\nseqno = 0099\n", "0099"},
        {"empty value", "[RETAILER]\nSeqNo=\n", "0010010010"},
        {"no key", "[RETAILER]\nName=" + cp("가게") + "\n", "0010010010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(AppPath + "kftcpos.ini");
        if (!c.file.empty()) ini(c.file);
        EXPECT_EQ(KftcSeqNo(), c.seq);
    }
}

TEST_F(KftcRouteTest, RequestsFollowTheLayouts) {
    CancelState c = cancelOf();
    CashState card;
    card.Edit1 = "9410123456789012";
    card.idKind = 10;
    card.purpose = 2;
    card.Edit2 = "11,000";
    CashState phone = card;
    phone.Edit1 = "01012345678";
    phone.idKind = 13;
    phone.purpose = 1;
    phone.Edit2 = "11,000.5";
    const std::string track37 = kStoredTrack + sp(16);
    struct Case {
        const char* name;
        std::string got, expected;
    };
    const Case cases[] = {
        // Pad texts are counted in CP949 bytes: "15,000원" is 8 bytes.
        {"pad approval", KftcPadRequest("15000", 15000, false),
         "15000" + FS + cp("15,000원") + sp(8) + sp(16) + sp(16) + cp("싸인해주세요.") + sp(3) +
             FS + sp(46) + "\xFF"},
        {"pad cancel", KftcPadRequest("000020000", 20000, true),
         "000020000" + FS + cp("20,000원(취소)") + sp(2) + sp(32) + cp("싸인해주세요.") + sp(3) +
             FS + sp(46) + "\xFF"},
        {"approval",
         KftcApprovalRequest(QString::fromStdString(kStoredTrack), 3, 15000, "0010010010", ""),
         "1" + track37 + FS + "15000" + FS + "0" + FS + "0" + FS + "03" + FS + "0010010010" + FS +
             "0000" + FS + "00000000" + FS + sp(10) + FS + sp(16) + FS + sp(2) + FS + FS + sp(30) +
             FS + "\xFF"},
        // The cancel carries the approval's MMDD and number in fields 7 and 8.
        {"cancel", KftcCancelRequest(c, "0010010010", "SIG"),
         "1" + track37 + FS + "000020000" + FS + "0" + FS + "0" + FS + "00" + FS + "0010010010" +
             FS + "1216" + FS + "30012345    " + FS + sp(10) + FS + sp(16) + FS + sp(2) + FS +
             "SIG" + FS + sp(30) + FS + "\xFF"},
        {"cash by card", KftcCashRequest(card, "0010010010"),
         "19410123456789012=" + FS + "11000" + FS + "0" + FS + "0" + FS + "00" + FS + "0010010010" +
             FS + "0000" + FS + "00000000" + FS + sp(10) + FS + sp(16) + FS + "1" + FS + "\xFF"},
        {"cash by phone", KftcCashRequest(phone, "7"),
         "001012345678" + FS + "11000.5" + FS + "0" + FS + "0" + FS + "00" + FS + "7" + FS +
             "0000" + FS + "00000000" + FS + sp(10) + FS + sp(16) + FS + "0" + FS + "\xFF"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(hex(k.got), hex(k.expected));
    }
}

TEST_F(KftcRouteTest, ApprovalIsRecordedFromTheReplyFields) {
    qplatform::FakeClock clock(QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45)));
    qplatform::SystemClock::install(&clock);
    const std::string message =
        "ABCDEFGHIJKLMNOPQRSTUVWXY"
        "abcdefghij";
    scenario(kLib,
             "approval=30012345\nshop=KF1234567\nserial=000777\ncodes=0405\nmessage=" + message);
    CardState d = approve("15,000");
    qplatform::SystemClock::install(nullptr);
    EXPECT_EQ(d.modalResult, mrCancel) << notices.join("|").toStdString();
    const auto r = rows("SELECT * FROM W_VAN");
    ASSERT_EQ(r.size(), 1);
    const QVariantMap expected = {
        {"TRS", "CB"},
        {"TERMNO", "1234567890"},
        {"STATUS", "0"},
        {"CUSTNO", "20261217"},
        {"PASSNO", "30012345"},
        {"SHOPNO", "KF1234567"},
        {"MESSAGE1", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {"MESSAGE2", "abcdefghij"},
        {"SERINO", "000777"},
        {"CRDKND", "KF카드"},
        {"SNDCOD", "04"},
        {"RCVCOD", "04"},
        {"RCVNAM", "KF매입"},
        {"SALEDATE", "20261217153045"},
        {"USERINFO", "1001"},
        {"FILLER", "20261217"},
        {"MONTHDIV", "00"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(r[0][it.key()].toString(), it.value().toString());
    }
    // No pad: no key or path calls and an empty field 12.
    const QStringList calls = captured(kLib);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith("KFTC_POS_TRANS 242 1"));
    const std::string req = sent(242);
    EXPECT_NE(req.find(FS + sp(2) + FS + FS + sp(30) + FS + "\xFF"), std::string::npos);
    EXPECT_TRUE(d.lMsg.isEmpty());
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

// The host message is counted in CP949 bytes: 1-25 and 26-50, a Korean
// character never split between the two nor cut in half.
TEST_F(KftcRouteTest, TheHostMessageIsCutInBytes) {
    struct Case {
        const char* message;
        const char* message1;
        const char* message2;
    } cases[] = {
        {"정상승인", "정상승인", ""},
        {"가나다라마바사아자차카타파", "가나다라마바사아자차카타", "파"},
        {"A가나다라마바사아자차카타파", "A가나다라마바사아자차카타", "파"},
        {"가나다라마바사아자차가나다라마바사아자차가나다라마바사아자차", "가나다라마바사아자차가나",
         "다라마바사아자차가나다라마"},
        {"승인 OK 카드사 확인 바랍니다 감사합니다", "승인 OK 카드사 확인 바랍", "니다 감사합니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StoreDb().execute("DELETE FROM W_VAN");
        scenario(kLib, std::string("message=") + c.message);
        approve("15,000");
        const auto r = rows("SELECT MESSAGE1, MESSAGE2 FROM W_VAN");
        ASSERT_EQ(r.size(), 1) << notices.join("|").toStdString();
        EXPECT_EQ(r[0]["MESSAGE1"].toString(), QString::fromUtf8(c.message1));
        EXPECT_EQ(r[0]["MESSAGE2"].toString().trimmed(), QString::fromUtf8(c.message2));
    }
}

TEST_F(KftcRouteTest, ThePadSignatureTravelsInField12ButNotInTheLog) {
    SignPadUse = true;
    scenario(kLib, "signature=KFSIGNATUREDATA42");
    CardState d = approve("15,000");
    ASSERT_EQ(count("W_VAN"), 1) << notices.join("|").toStdString();
    const QStringList calls = captured(kLib);
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls[0], "CallPosSetKey 13|27|8");
    EXPECT_TRUE(calls[1].startsWith("CallPosSetPath "));
    EXPECT_TRUE(calls[2].startsWith("KFTC_POS_TRANS 232 15000"));
    // The capture keeps the signature's length only.
    EXPECT_NE(sent(242).find(FS + "<sign 17>" + FS), std::string::npos);
    EXPECT_FALSE(captured(kLib).join('|').contains("KFSIGNATURE"));
    QFile sign(AppPath + QLatin1String(kSignBitmap));
    ASSERT_TRUE(sign.open(QIODevice::ReadOnly));
    EXPECT_EQ(sign.readAll(), "BMKFSIGNATUREDATA42");
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = cp949::decode(log.readAll());
    EXPECT_TRUE(text.contains("신용승인[0]"));
    EXPECT_FALSE(text.contains("KFSIGNATURE"));
    EXPECT_FALSE(text.contains("3456789012"));
    // A failed pad signature stops silently.
    scenario(kLib, "padresult=5");
    notices.clear();
    approve("15,000");
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(count("W_VAN"), 1);
}

TEST_F(KftcRouteTest, ApprovalErrorsAndRefusalsRecordNothing) {
    struct Case {
        const char* scenario;
        QStringList notices;
        QString lMsg;
    };
    const Case cases[] = {
        {"result=1", {"업무처리타임아웃"}, ""},
        {"result=7", {"핀패드 입력및 수표조회기 리딩 타임아웃"}, ""},
        {"result=19", {}, ""},  // silent for an approval
        {"result=42", {}, ""},
        {"mode=decline\nmessage=한도초과", {}, "한도초과"},
        {"mode=garbage", {}, ""},
        {"approval=",
         {routetest::unknownOutcomeNotice("승인응답이 손상되어 승인번호를 읽지 못하였습니다.",
                                          "15,000")},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        notices.clear();
        CardState d = approve("15,000");
        EXPECT_EQ(routetest::withoutSendingTimes(notices), c.notices);
        EXPECT_EQ(d.lMsg, c.lMsg);
        EXPECT_EQ(count("W_VAN"), 0);
    }
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    setKftcModule("NoSuchKftcModule");
    notices.clear();
    approve("15,000");
    EXPECT_EQ(notices, QStringList{"dll-H2"});
}

TEST_F(KftcRouteTest, CancelShowsErrorsAndRefusals) {
    CancelState c = cancelOf();
    EXPECT_EQ(CancelApproval(c), 1) << notices.join("|").toStdString();
    EXPECT_EQ(sent(243).substr(0, 1), "1");
    // Errors before anything left and refusals are shown as they are; an
    // error the module does not place may have cancelled it.
    struct Case {
        const char* scenario;
        QString notice;
        bool mayBeMade;  // the notice goes on to say so
    };
    const Case cases[] = {
        {"result=19", "싸인데이타 에러", false},
        {"result=42", "카드사와의 통신오류", true},
        {"result=2", "전용선연결안됨", false},
        {"mode=decline\nmessage=원거래없음", "원거래없음", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scenario);
        scenario(kLib, k.scenario);
        notices.clear();
        EXPECT_EQ(CancelApproval(c), -1);
        ASSERT_EQ(notices.size(), 1);
        if (k.mayBeMade)
            EXPECT_TRUE(notices[0].startsWith(k.notice + "\r취소되었을 수 있습니다"))
                << notices[0].toStdString();
        else
            EXPECT_EQ(notices[0], k.notice);
    }
    setKftcModule("NoSuchKftcModule");
    notices.clear();
    EXPECT_EQ(CancelApproval(c), -1);
    EXPECT_EQ(notices, QStringList{"금결원 모듈이 없습니다."});
}

TEST_F(KftcRouteTest, CashReceiptsAreRecordedAsBank) {
    qplatform::FakeClock clock(QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45)));
    qplatform::SystemClock::install(&clock);
    ini("[RETAILER]\nSeqNo=0020030040\n");
    CashState d;
    d.BillNo = "Z012612170001";
    d.Edit1 = "01012345678";
    d.Edit2 = "11,000";
    CashIssue(d, false);
    qplatform::SystemClock::install(nullptr);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString() << d.lMsg.toStdString();
    const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM FROM W_CASHR");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "BANK");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "123456789");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
    EXPECT_NE(sent(229).find(FS + "0020030040" + FS), std::string::npos);
    struct Case {
        const char* scenario;
        QStringList notices;
        QString lMsg;
    };
    const Case cases[] = {
        {"result=3", {"카드사와의 통신오류"}, "카드사와 통신중................"},
        // The first 25 bytes: "센" would straddle the cut.
        {"mode=decline\nmessage=식별번호 오류입니다 고객센터에 문의하여 주십시오",
         {},
         "식별번호 오류입니다 고객"},
        {"mode=decline\nmessage=ID ERROR 번호를 확인하세요", {}, "ID ERROR 번호를 확인하세"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(kLib, c.scenario);
        notices.clear();
        CashState e;
        e.Edit1 = "01012345678";
        e.Edit2 = "11,000";
        CashIssue(e, false);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(e.lMsg, c.lMsg);
        EXPECT_EQ(e.modalResult, mrNone);
    }
    EXPECT_EQ(count("W_CASHR"), 1);
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

}  // namespace
