// The card-cancel dialog's read and CancelApproval, and the VanGB 5 cancel
// step with a fake link.
#include <gtest/gtest.h>

#include <QDir>

#include "FakeLinks.h"
#include "PaymentTestSupport.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/CardCancel.h"

namespace {

using namespace payments;

// Drives the card-cancel functions with the link, the PIN pad and the engine replaced by fakes
// that record what they were given. approvalOf supplies the state of a 15,000 won approval; the
// tests vary its loyalty string, work index or journal reference, call CancelApproval, and check
// its result (1 or -1), the requests sent, the notices and what the approval journal still holds.
// The fake link keeps its status, reply and calls between cancels, so they are set or cleared
// before each one that depends on them.
class CancelTest : public paytest::Terminal {
protected:
    paytest::FakeScope fakes;
    CancelState approvalOf(const QString& strs, const QString& workIndex) {
        CancelState d;
        d.CancelTRS = "CB";
        d.CancelAmount = "000015000";
        d.CancelApprNo = "12345678";
        d.CancelApprDate = "20261217";
        d.CancelMonths = "00";
        d.CancelTermNo = "";
        d.CancelSTRS = strs;
        d.CancelSerial = "LOYALTY00001";
        d.CancelWorkIndex = workIndex;
        d.CardTrack = "9410123456789012=2812101123456789012";
        return d;
    }
};

// An accepted read either shows the cancel button or, with useCardCancel off, closes the dialog at
// once. The ';' is dropped and the track cut to 37 characters: the 39 of the third case lose their
// last two.
TEST_F(CancelTest, ReadValidation) {
    struct Case {
        const char* swipe;
        bool useCancel;
        CancelReadResult result;
        const char* track;
    } cases[] = {
        {"9410123456789012", true, CancelReadResult::Refused, ""},
        {"12345678901=2812", true, CancelReadResult::Refused, ""},
        {";9410123456789012=2812101123456789012999", true, CancelReadResult::ShowCancelButton,
         "9410123456789012=28121011234567890129"},
        {"9410123456789012=2812", false, CancelReadResult::CloseOk, "9410123456789012=2812"},
    };
    for (const Case& c : cases) {
        useCardCancel = c.useCancel;
        CancelState d;
        d.SwipeText = c.swipe;
        EXPECT_EQ(CancelCardRead(d), c.result) << c.swipe;
        EXPECT_EQ(d.CardTrack, QString(c.track)) << c.swipe;
        // The field is emptied after a refusal too, so the next swipe does not land behind the old
        // text.
        EXPECT_TRUE(d.SwipeText.isEmpty());
        EXPECT_EQ(d.lMsg, c.result == CancelReadResult::Refused
                              ? "카드 읽기 오류.. 다시 읽혀주십시요."
                              : "카드리딩 정상");
    }
}

// The masked number still shows its first eight and last four digits, and the card read must agree
// with them. Both refused cards end in 9012 as well, so the leading digits alone give them away:
// 94101235 in the first case, 55001234 in the second.
TEST_F(CancelTest, AMaskedApprovalIsCancelledOnlyWithItsOwnCard) {
    useCardCancel = true;
    struct Case {
        const char* swipe;
        CancelReadResult result;
        const char* msg;
    } cases[] = {
        {"9410123556789012=2812", CancelReadResult::Refused, "승인받은 카드가 아닙니다."},
        {"5500123456789012=2812", CancelReadResult::Refused, "승인받은 카드가 아닙니다."},
        {";9410123456789012=2812101", CancelReadResult::ShowCancelButton, "카드리딩 정상"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swipe);
        CancelState d;
        d.CancelTrack = "94101234****9012";  // rebuilt from the approval journal
        // Opening the dialog comes before the read, as it puts up the prompt that asks for the
        // approved card.
        CancelDialogOpened(d);
        EXPECT_TRUE(CancelNeedsCardRead(d));
        EXPECT_EQ(d.lMsg, kMaskedCardAsk);
        d.SwipeText = c.swipe;
        EXPECT_EQ(CancelCardRead(d), c.result);
        // Only the start is compared, since the message may go on after it.
        EXPECT_TRUE(d.lMsg.startsWith(c.msg)) << d.lMsg.toStdString();
    }
    // An unmasked track is enough for the cancel, so no read is required, although the usual
    // prompt is still shown.
    CancelState whole;
    whole.CancelTrack = "9410123456789012=2812";
    CancelDialogOpened(whole);
    EXPECT_FALSE(CancelNeedsCardRead(whole));
    EXPECT_EQ(whole.lMsg, "카드를 읽혀주십시요.");
}

// The search needs no '=': the leading '%' goes and the first 37 of the remaining 42 characters
// are kept.
TEST_F(CancelTest, SearchReadTakesAnyText) {
    CancelState d;
    d.SwipeText = "%ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEF";
    SearchCardRead(d);
    EXPECT_EQ(d.CardTrack, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789A");
}

// The stored approval decides the request type: the UnionPay work index gives CB, a loyalty string
// gives RC, and neither gives D8.
TEST_F(CancelTest, TradeTypeByApprovalKind) {
    struct Case {
        const char* strs;
        const char* workIndex;
        const char* trd;
        const char* term;
    } cases[] = {
        {"", "은련", "CB", "1234567890"},
        {"QZ", "", "RC", "1234567890"},
        {"", "", "D8", "1234567890"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison below proves that exactly one request was sent.
        fakes.link.calls.clear();
        fakes.link.reply = paytest::approvalReply(690);
        CancelState d = approvalOf(c.strs, c.workIndex);
        EXPECT_EQ(CancelApproval(d), 1) << c.trd;
        ASSERT_EQ(fakes.link.calls, std::vector<std::string>{c.trd});
        EXPECT_EQ(fakes.link.lastCard.termId, c.term);  // an empty CancelTermNo becomes TermNO
        EXPECT_EQ(fakes.link.lastCard.auNo, "12345678");
        EXPECT_EQ(fakes.link.lastCard.auDate, "20261217");
        // The stored amount is passed on as it stands, leading zeros included.
        EXPECT_EQ(fakes.link.lastCard.tradeAmt, "000015000");
        EXPECT_EQ(fakes.link.lastCard.svcAmt, "000000000");
        EXPECT_EQ(d.lMsg, "신용카드 승인내역이 취소되었습니다.");
    }
    // The loyalty cancel carries the loyalty cancel field and the serial.
    EXPECT_EQ(fakes.engine.beforeTypes.back(), 20);
}

// The serial travels in two fields, royalNo and mchData. A terminal ID stored with the approval is
// used in place of TermNO.
TEST_F(CancelTest, LoyaltyCancelFieldAndSerial) {
    fakes.link.reply = paytest::approvalReply(690);
    CancelState d = approvalOf("QZ", "");
    d.CancelTermNo = "T999";
    ASSERT_EQ(CancelApproval(d), 1);
    EXPECT_EQ(fakes.link.lastCard.royalData, "V2.0001000000000000");
    EXPECT_EQ(fakes.link.lastCard.royalNo, "LOYALTY00001");
    EXPECT_EQ(fakes.link.lastCard.mchData, "LOYALTY00001");
    EXPECT_EQ(fakes.link.lastCard.termId, "T999");
}

// What the link answered decides whether the cancel may be sent again: a
// failure before anything was sent (-1) and a refusal are settled; a failed
// exchange (-2, or -3 for UnionPay) and a reply whose code cannot be read
// may have cancelled the approval, so the cashier is told so and the next
// cancel of it waits for the sale history's check.
TEST_F(CancelTest, OnlyACancelThatCannotHaveBeenMadeMayBeSentAgain) {
    // Takes a good reply and puts a zero byte inside it. Status 0 alone therefore does not settle
    // a cancel: the exchange worked, but its outcome is unknown.
    std::string unreadable = paytest::approvalReply(367);
    unreadable[62] = '\0';
    struct Case {
        const char* name;
        const char* workIndex;
        int status;
        std::string reply;
        const char* notice;  // the notice starts with it
        bool mayBeMade;
    };
    const Case cases[] = {
        {"not sent", "", -1, "", "통신오류-1", false},
        {"refused", "", 0, paytest::approvalReply(367, "8001"), "오류 : ", false},
        {"failed exchange", "", -2, "", "통신오류-2", true},
        {"failed UnionPay exchange", "은련", -3, "", "통신오류-3", true},
        {"unreadable result code", "", 0, unreadable, "취소응답이 손상되어 응답코드를", true},
    };
    // Gives each case its own journal reference; otherwise an unsettled cancel from one case would
    // block the next.
    int seq = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.link.status = c.status;
        fakes.link.reply = c.reply;
        fakes.link.calls.clear();
        notices.clear();
        CancelState d = approvalOf("", c.workIndex);
        d.journalRef = CancelRef("Z012612170001", 1, ++seq);
        EXPECT_EQ(CancelApproval(d), -1);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith(QString::fromUtf8(c.notice))) << notices[0].toStdString();
        JournalEntry e;
        // True while the journal holds an unsettled cancel for this reference. The settled cases
        // must leave nothing behind, or the retry below would be blocked.
        EXPECT_EQ(PendingCancel(ApprovalJournal::instance(), kCardCancelKind, d.journalRef, &e),
                  c.mayBeMade);
        if (c.mayBeMade) {
            EXPECT_EQ(e.state, JournalState::Unknown);
            // The cashier needs these details to look the payment up: the stored 000015000 appears
            // as 15,000 won, and the card number stays masked.
            for (const char* part :
                 {"취소되었을 수 있습니다", "금액: 15,000원", "카드: 94101234****9012", "일시: "})
                EXPECT_TRUE(notices[0].contains(QString::fromUtf8(part))) << part;
        }
        // Pressed again: sent again only when the first cannot have been made.
        fakes.link.status = 0;
        fakes.link.reply = paytest::approvalReply(367);
        fakes.link.calls.clear();
        // The link would now approve, so a -1 can come only from the pending entry, and the empty
        // call list shows that it stops the cancel before the link is reached.
        EXPECT_EQ(CancelApproval(d), c.mayBeMade ? -1 : 1);
        EXPECT_EQ(fakes.link.calls.size(), c.mayBeMade ? 0u : 1u);
    }
    // A VAN without a cancel step must not report success.
    fakes.link.calls.clear();
    VanGB = 14;
    CancelState d = approvalOf("", "");
    EXPECT_EQ(CancelApproval(d), -1);
    EXPECT_EQ(notices.last(), "지원되는 Van이 아닙니다.14");
    EXPECT_TRUE(fakes.link.calls.empty());
}

// The PIN is asked for before anything is sent, so a failure at the pad leaves the approval
// untouched and no request behind.
TEST_F(CancelTest, UnionPayCancelStopsOnAPinFailure) {
    SignPadNO = 3;
    fakes.pad.pinResult = -9;
    CancelState d = approvalOf("", "은련");
    EXPECT_EQ(CancelApproval(d), -1);
    EXPECT_EQ(notices.last(), "핀패드 오류: 서명 취소");
    EXPECT_TRUE(fakes.link.calls.empty());
}

// The cancelled approval has no loyalty string, yet the old receipt lines go as well, so they
// cannot be taken for part of this cancel.
TEST_F(CancelTest, CancelEmptiesTheLoyaltyReceipt) {
    QZ = true;
    LoyaltyReceipt = QStringList{"old"};
    fakes.link.reply = paytest::approvalReply(367);
    CancelState d = approvalOf("", "");
    EXPECT_EQ(CancelApproval(d), 1);
    EXPECT_TRUE(LoyaltyReceipt.isEmpty());
}

TEST_F(CancelTest, EachCancelIsJournalledAndNeverSentTwice) {
    ApprovalJournal& journal = ApprovalJournal::instance();
    // Returns a blank entry when nothing is pending, so an empty id below means that the cancel is
    // settled.
    const auto pendingOf = [&](const QString& ref) {
        JournalEntry e;
        return PendingCancel(journal, kCardCancelKind, ref, &e) ? e : JournalEntry{};
    };
    // The host cancelled: the entry waits, as cancelled, for the sale
    // history to record it; the card number in it is masked.
    fakes.link.reply = paytest::approvalReply(367);
    CancelState done = approvalOf("", "");
    done.journalRef = CancelRef("Z012612170001", 1, 1);
    ASSERT_EQ(CancelApproval(done), 1);
    const JournalEntry kept = pendingOf(done.journalRef);
    // Approved means here that the host agreed to the cancel. The entry stays pending all the
    // same, which is what blocks the second attempt further down.
    EXPECT_EQ(kept.state, JournalState::Approved);
    EXPECT_EQ(kept.amount, 15000);
    // approvalOf sets no bill number; the journal gets it through the reference made by CancelRef.
    EXPECT_EQ(kept.billNo, "Z012612170001");
    EXPECT_EQ(kept.card, "94101234****9012");
    // A refused cancel is settled: it may be sent again.
    fakes.link.reply = paytest::approvalReply(367, "8001");
    CancelState refused = approvalOf("", "");
    refused.journalRef = CancelRef("Z012612170001", 1, 2);
    EXPECT_EQ(CancelApproval(refused), -1);
    EXPECT_TRUE(pendingOf(refused.journalRef).id.isEmpty());
    // A cancel of that approval still in the journal (the terminal died
    // before its answer) keeps the next one from being sent.
    for (const QString& ref : {done.journalRef, CancelRef("Z012612170001", 1, 3)}) {
        SCOPED_TRACE(ref.toStdString());
        // The first reference is still pending from the successful cancel above. The second is
        // new, so a request without an answer is written for it by hand.
        if (pendingOf(ref).id.isEmpty()) {
            JournalEntry died;
            died.kind = kCardCancelKind;
            died.amount = 15000;
            died.ref = ref;
            ASSERT_TRUE(journal.sent(died));
        }
        fakes.link.calls.clear();
        CancelState again = approvalOf("", "");
        again.journalRef = ref;
        EXPECT_EQ(CancelApproval(again), -1);
        // Neither an approved nor an unanswered cancel may go out again: the result is -1, nothing
        // is sent, and the cashier is told that it may already have been made.
        EXPECT_TRUE(fakes.link.calls.empty());
        EXPECT_TRUE(notices.last().contains("취소되었을 수 있습니다"))
            << notices.last().toStdString();
        EXPECT_TRUE(notices.last().contains("금액: 15,000원"));
    }
}

TEST_F(CancelTest, NothingIsSentWhenTheJournalCannotTakeTheCancel) {
    // The folder makes writing the journal file impossible. mkdir fails if something is already
    // there, so the ASSERT also proves that no journal existed yet.
    ASSERT_TRUE(QDir().mkdir(ApprovalJournal::instance().path()));  // a folder in its place
    // The link is ready to approve, so only the journal can be the cause of the -1. As the entry
    // is written before the request, a failed write means that nothing was sent.
    fakes.link.reply = paytest::approvalReply(367);
    CancelState d = approvalOf("", "");
    d.journalRef = CancelRef("Z012612170001", 1, 1);
    EXPECT_EQ(CancelApproval(d), -1);
    EXPECT_TRUE(fakes.link.calls.empty());
    EXPECT_TRUE(
        notices.last().startsWith("승인기록 파일을 쓸 수 없어 취소요청을 하지 않았습니다."));
}

}  // namespace
