// The CashVanGB 15 route: the fixed-width request, the reply kinds and the
// result codes, through the CashLib stand-in.
#include <gtest/gtest.h>

#include "RouteTestSupport.h"
#include "payments/ApprovalJournal.h"
#include "payments/CashReceipt.h"
#include "payments/routes/CashLibRoute.h"
#include "payments/routes/OutsideLibrary.h"
#include "platform/SystemClock.h"

namespace {

using namespace payments;
using namespace payments::routes;
using routetest::hex;

const std::string FS = "\x1C";

std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
std::string z(std::size_t n) {
    return std::string(n, '0');
}

TEST(CashLibRequest, FollowsTheLayout) {
    regno = "123-45-67890";
    // The blank tail is 234 bytes: 225 blanks, eight separators and the closing 0x03. With the 267
    // bytes ahead of it the request comes to the 501 checked below.
    const std::string tail = sp(12) + FS + sp(40) + FS + sp(40) + FS + sp(40) + FS + sp(40) + FS +
                             sp(20) + FS + sp(9) + FS + sp(12) + FS + sp(12) + "\x03";
    // The columns from idKind to kind go into the request; classes, purposeCode and supplyVat are
    // the parts expected to change with them.
    struct Case {
        const char* name;
        int idKind, purpose, vat;
        const char* kind;
        std::string classes;  // fields 5, 6
        std::string purposeCode;
        std::string supplyVat;
    };
    // supplyVat is two amounts of nine digits. With VAT on, 11,000 splits into 10,000 and 1,000;
    // with VAT off the first holds all 11,000 and the second is zero. The cancel row has VAT off
    // and purpose 2, yet expects the split and code 07.
    const Case cases[] = {
        {"phone, income deduction", 13, 1, 1, "1", "21", "07", "000010000000001000"},
        {"business, expense proof", 12, 2, 1, "1", "23", "01", "000010000000001000"},
        {"card, expense proof, no VAT", 10, 2, 0, "1", "01", "01", "000011000000000000"},
        {"resident, expense proof", 11, 2, 0, "1", "22", "01", "000011000000000000"},
        {"cancel splits always", 13, 2, 0, "2", "21", "07", "000010000000001000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vatGB = c.vat;
        CashState d;
        d.idKind = c.idKind;
        d.purpose = c.purpose;
        d.Edit1 = "01012345678";
        d.Edit2 = "11,000";
        // The original approval number and date are set for issues too, to prove that only a
        // cancel sends them: an issue has 20 blanks where the cancel has the 8-digit date and the
        // 12-character number.
        d.Edit3 = "GF0000123456";
        d.Edit4 = "20261201";
        const bool cancel = std::string(c.kind) == "2";
        // Fixed widths are kept by padding: the 12-character regno takes 17 places, and the
        // 11-digit customer number 37.
        const std::string expected =
            std::string(cancel ? "21" : "11") + "PO01" + "123-45-67890     " + "20261217153045" +
            sp(2) + c.classes + "01012345678" + sp(26) + FS + c.purposeCode + "000011000" +
            "000011000" + z(27) + c.supplyVat + z(16) + FS + "1" +
            (cancel ? "20261201GF0000123456" : sp(20)) + "00000" + sp(12) + z(31) + sp(24) + FS +
            (cancel ? "0100" + sp(7) : sp(11)) + FS + tail;
        const std::string got = CashLibRequest(d, c.kind, "20261217153045");
        EXPECT_EQ(hex(got), hex(expected));
        EXPECT_EQ(got.size(), 501u);
    }
}

// Code 5 stands for the results without a text of their own; they give an empty string, not a
// number.
TEST(CashLibRequest, ResultTexts) {
    const std::pair<int, const char*> cases[] = {{-1, "항목설정 실패"},
                                                 {1, "통신실패"},
                                                 {2, "대기시간초과"},
                                                 {3, "ACK전송실패"},
                                                 {4, "전문수신오류"},
                                                 {6, "소켓관련실패"},
                                                 {5, ""}};
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CashLibResultText(code), QString::fromUtf8(text));
    }
}

class CashLibRouteTest : public routetest::RouteTerminal {
protected:
    // The cash side is put on 15 while VanGB stays 1, so the receipts have to follow CashVanGB and
    // the host and port set for cash.
    void SetUp() override {
        RouteTerminal::SetUp();
        VanGB = 1;
        CashVanGB = 15;
        CashVanIP = "10.1.2.5";
        CashVanPort = 7500;
        scenario("CASHLIB_SCENARIO", "");
        m_clock.allowSet(false);
        // The row's date and time come from this clock, which is what lets the tests expect fixed
        // values.
        qplatform::SystemClock::install(&m_clock);
        ASSERT_TRUE(BindCashLib());
    }
    // The installed clock is a member of the fixture, so it has to be taken out before the fixture
    // is destroyed; otherwise the program would keep a pointer to a dead object.
    void TearDown() override {
        qplatform::SystemClock::install(nullptr);
        setCashLibLibrary(nullptr);
        RouteTerminal::TearDown();
    }
    CashState cash() {
        CashState d;
        d.BillNo = "Z012612170001";
        d.Edit1 = "01012345678";
        d.Edit2 = "11,000";
        return d;
    }
    // Gives SENDDT 20261217 and SENDTM 153045.
    qplatform::FakeClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(15, 30, 45))};
};

TEST_F(CashLibRouteTest, IssuesAndCancelsAreRecordedAsGoof) {
    CashState d = cash();
    CashIssue(d, false);
    EXPECT_EQ(d.modalResult, mrOk) << notices.join("|").toStdString();
    EXPECT_EQ(d.lRegNo, "GF0000123456");
    CashState c = cash();
    c.Edit3 = "GF0000123456";
    c.Edit4 = "20261217";
    // The two numbers differ on purpose: lRegNo must take regno, while APPRNO in the row takes
    // approval. In the issue above both read GF0000123456 and could not be told apart.
    scenario("CASHLIB_SCENARIO", "approval=GF0000999999\nregno=NTS000000042");
    CashLibCashStep(c, "2");
    EXPECT_EQ(c.lRegNo, "NTS000000042");
    // SEQ puts the issue first and the cancel second, although both carry the same bill number.
    const auto r = rows("SELECT SENDCOMP, APPRNO, SENDDT, SENDTM FROM W_CASHR ORDER BY SEQ");
    ASSERT_EQ(r.size(), 2) << notices.join("|").toStdString();
    EXPECT_EQ(r[0]["SENDCOMP"].toString(), "GOOF");
    EXPECT_EQ(r[0]["APPRNO"].toString(), "GF0000123456");
    EXPECT_EQ(r[0]["SENDDT"].toString(), "20261217");
    EXPECT_EQ(r[0]["SENDTM"].toString(), "153045");
    EXPECT_EQ(r[1]["APPRNO"].toString(), "GF0000999999");
    const QStringList calls = captured("CASHLIB_SCENARIO");
    ASSERT_EQ(calls.size(), 2);
    // The 501 bytes of the layout test arrive at the library, and 11 with PO01 shows that the
    // first call was the issue.
    EXPECT_TRUE(calls[0].startsWith("CashApproval host=10.1.2.5 port=7500 length=501 11PO01"));
    EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
}

TEST_F(CashLibRouteTest, RefusalsFailuresAndOtherKindsRecordNothing) {
    struct Case {
        const char* scenario;
        QString notice;
    };
    // Result 9 has no text, and a reply of kind 32 is expected to say nothing either.
    const Case cases[] = {
        {"kind=32", ""},
        {"code=51\nmessage=식별번호 오류", "식별번호 오류"},
        {"result=1", "통신실패"},
        {"result=9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario("CASHLIB_SCENARIO", c.scenario);
        notices.clear();
        CashState d = cash();
        CashIssue(d, false);
        EXPECT_EQ(count("W_CASHR"), 0);
        EXPECT_EQ(d.modalResult, mrNone);
        // The join compares the texts only: no notice and one empty notice both give an empty
        // string.
        EXPECT_EQ(notices.join("|"), c.notice);
        EXPECT_TRUE(ApprovalJournal::instance().pending().isEmpty());
    }
    // A broken reply may have been approved: the cashier is told.
    scenario("CASHLIB_SCENARIO", "result=4");
    notices.clear();
    CashState d = cash();
    CashIssue(d, false);
    // Exactly one notice, matched by a part of it, because it says more than the bare result text.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("전문수신오류"));
}

}  // namespace
