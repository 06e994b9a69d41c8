// The cheque inquiry: the checks in order, the VanGB 5 request through the
// approval link and the two answers, and the VANs that send nothing.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "core/session/Globals.h"
#include "payments/ChequeInquiry.h"
#include "tests/payments/FakeLinks.h"

using namespace payments;

namespace {

// Passes the checks as it stands. The amount keeps its comma, as the dialog shows it.
const ChequeFields kFilled{"12345678901234", "261217", "100,000", "13"};

class Cheque : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<datatest::ProgramFolder>();
        TermNO = "1234567890";
        setLink(&link);
    }
    // The fake is a member and dies with the fixture, so the installed pointer has to be taken
    // back after each test.
    void TearDown() override { setLink(nullptr); }
    paytest::FakeLink link;
    std::unique_ptr<datatest::ProgramFolder> folder;
};

}  // namespace

TEST_F(Cheque, FieldsAreCheckedInOrder) {
    struct Case {
        ChequeFields f;
        const char* text;
    };
    // A row is refused for its first missing field: the first row lacks all four and reports only
    // the number, and the third has a kind but still stops at the amount.
    const Case cases[] = {
        {{"", "", "", ""}, "수표번호를 입력하십시요"},
        {{"1", "", "", ""}, "발행일자를 입력하십시요"},
        {{"1", "261217", "", "13"}, "수표금액를 입력하십시요"},
        {{"12345678901234", "261217", "100,000", ""}, "수표권종를 입력하십시요"},
        {kFilled, ""},
    };
    VanGB = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ChequeCheck(c.f), c.text);
        // The complete row goes through ChequeCheck only. InquireCheque would send it and break
        // the check below that no call was made.
        if (*c.text) {
            EXPECT_EQ(InquireCheque(5, c.f), c.text);
        }
    }
    EXPECT_TRUE(link.calls.empty()) << "a refused inquiry sends nothing";
}

TEST_F(Cheque, VanGb5AsksDraskelAndShowsTheAnswer) {
    struct Case {
        const char* code;
        int status;
        QString notice;
    };
    // Position 62 of the reply decides between approval and refusal, and the text at 115 follows
    // the colon in the notice. A status of -2 wins over the reply: the last row carries "0000" and
    // still reports a communication error.
    const Case cases[] = {
        {"0000", 0, "O정상O:정상수표"},
        {"7001", 0, "X거절X:정상수표"},
        {"0000", -2, "카드사와의 통신오류"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        folder->notices.clear();
        link.calls.clear();
        link.status = c.status;
        link.reply = paytest::Reply(200).put(62, c.code).put(115, qtext::toCp949("정상수표")).bytes;
        // The return value is the processing text in all three cases; the outcome itself reaches
        // the user as a notice.
        EXPECT_EQ(InquireCheque(5, kFilled), kChequeProcessing);
        EXPECT_EQ(folder->notices, QStringList{c.notice});
        ASSERT_EQ(link.calls, std::vector<std::string>{"HK"});
        const ChequeRequestArgs& a = link.lastCheque;
        EXPECT_EQ(a.termId, "1234567890");
        EXPECT_EQ(a.mchData, "");
        EXPECT_EQ(a.chkType, "4");
        // The 14-digit number travels in two parts, the first 8 digits and then the other 6:
        // 12345678901234 becomes 12345678 and 901234.
        EXPECT_EQ(a.chkNoHead, "12345678");
        EXPECT_EQ(a.chkNoTail, "901234");
        EXPECT_EQ(a.chkKind, "13");
        // The comma is taken out for the request: "100,000" is sent as "100000".
        EXPECT_EQ(a.chkAmt, "100000");
        EXPECT_EQ(a.issueDate, "261217");
        EXPECT_EQ(a.chkExtra, "");
    }
}

TEST_F(Cheque, OtherVansSendNothingAndKeepTheProcessingText) {
    for (int van : {0, 3, 6, 11, 13}) {
        SCOPED_TRACE(van);
        EXPECT_EQ(InquireCheque(van, kFilled), kChequeProcessing);
    }
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(folder->notices.isEmpty());
}
