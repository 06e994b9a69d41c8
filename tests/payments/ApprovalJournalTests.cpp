// The approval journal file: what comes back after a crash, what is pruned,
// and that no card number is kept in the clear.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "core/ErrorLog.h"
#include "payments/ApprovalJournal.h"

namespace {

using payments::ApprovalJournal;
using payments::JournalEntry;
using payments::JournalState;

// A full track: the 16-digit card number, '=', then the expiry and the rest. The masking tests
// search the file for pieces of it.
const QString kTrack = QStringLiteral("9410123456789012=2812101123456789012");

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.path() + QStringLiteral("/approvals.journal"); }
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns the entry after sent() has run on it, because the tests need the id it then carries.
    // The check is an EXPECT since gtest's ASSERT cannot be used in a function that returns a
    // value.
    JournalEntry sendOne(ApprovalJournal& j, std::int64_t amount) {
        JournalEntry e;
        e.kind = QStringLiteral("card");
        e.trdType = QStringLiteral("D7");
        e.amount = amount;
        e.card = kTrack;
        e.billNo = QStringLiteral("Z012612170001");
        e.saleDate = QStringLiteral("20261217");
        EXPECT_TRUE(j.sent(e)) << j.lastError().toStdString();
        return e;
    }
    QTemporaryDir m_dir;
};

// What each sequence of events leaves pending.
struct Sequence {
    const char* name;
    QStringList events;  // a approved, u unknown, x settled
    bool pending;
    // Compared just for pending entries; a settled one is no longer in the list to look at.
    JournalState state;
};

TEST_F(JournalTest, EachEntryEndsInTheStateOfItsLastEvent) {
    const Sequence cases[] = {
        {"sent only", {}, true, JournalState::Sent},
        {"approved", {"a"}, true, JournalState::Approved},
        {"approved then recorded", {"a", "x"}, false, JournalState::Settled},
        {"failed exchange", {"u"}, true, JournalState::Unknown},
        {"unknown then shown", {"u", "x"}, false, JournalState::Settled},
        {"declined", {"x"}, false, JournalState::Settled},
    };
    // One journal serves all the cases, so the entries pile up and each case also runs beside the
    // open and settled ones before it.
    ApprovalJournal j(path());
    QStringList pendingIds;
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalEntry e = sendOne(j, 1000);
        for (const QString& ev : c.events) {
            bool written = true;
            if (ev == "a")
                written = j.approved(e.id, {{"PASSNO", "87654321"}, {"TRKDATA", kTrack}});
            if (ev == "u") written = j.unknown(e.id, "통신오류-2");
            if (ev == "x") written = j.settled(e.id, "done");
            EXPECT_TRUE(written);
        }
        // Kept in the order of sending, which the list after the prune must match.
        if (c.pending) pendingIds << e.id;
        const auto open = j.pending();
        const auto it = std::find_if(open.begin(), open.end(),
                                     [&](const JournalEntry& p) { return p.id == e.id; });
        // Stops the test on a mismatch, so the iterator is not read below when it points at the
        // end.
        ASSERT_EQ(it != open.end(), c.pending);
        if (c.pending) {
            EXPECT_EQ(it->state, c.state);
        }
    }
    // Pruning keeps exactly the unsettled ones with what they carry.
    const auto before = j.pending();
    ASSERT_TRUE(j.prune()) << j.lastError().toStdString();
    const auto after = j.pending();
    // Three of the six cases stay open: sent only, approved and failed exchange. The sizes must
    // agree before the loop indexes the lists.
    ASSERT_EQ(after.size(), pendingIds.size());
    for (int i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, pendingIds[i]);
        EXPECT_EQ(after[i].state, before[i].state);
        EXPECT_EQ(after[i].record, before[i].record);
        EXPECT_EQ(after[i].note, before[i].note);
        EXPECT_EQ(after[i].amount, 1000);
    }
    // "done" was the settling note of the finished entries, so its absence shows that their lines
    // left the file and were not just hidden from pending().
    EXPECT_FALSE(bytes().contains("done"));
}

// The card approvals recorded in W_VAN stay through a prune, with their
// approval numbers, for the newest sale day only; nothing else settled does.
TEST_F(JournalTest, RecordedApprovalsOfTheNewestDayOutlastAPrune) {
    struct Case {
        const char* name;
        const char* kind;
        const char* day;
        const char* approvedNo;  // on an "approved" line first
        // The settling text decides what counts as a recorded card approval: W_VAN does, "not
        // approved" and W_CASHR do not.
        const char* how;
        // An empty number does not wipe out one from an earlier approved line: the second case
        // settles with "" and still keeps 22220002.
        const char* settledNo;
        // An empty string means the entry is kept without a number, which differs from nullptr.
        const char* keptNo;  // nullptr: not kept
    } cases[] = {
        {"numbered on its settling", "card", "20261217", nullptr, "W_VAN", "11110001", "11110001"},
        {"numbered by its approved row", "card", "20261217", "22220002", "W_VAN", "", "22220002"},
        {"without a number", "card", "20261217", nullptr, "W_VAN", "", ""},
        {"of the day before", "card", "20261216", "33330003", "W_VAN", "33330003", nullptr},
        {"declined", "card", "20261217", nullptr, "not approved", "", nullptr},
        {"a cash receipt", "cash", "20261217", "44440004", "W_CASHR", "", nullptr},
    };
    ApprovalJournal j(path());
    QStringList keptIds, keptNos;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalEntry e;
        e.kind = QString::fromLatin1(c.kind);
        e.amount = 1000;
        e.card = kTrack;
        e.billNo = QStringLiteral("Z012612170001");
        e.saleDate = QString::fromLatin1(c.day);
        ASSERT_TRUE(j.sent(e));
        // Puts a settled entry of the newest day between the cases, so a prune has to pick the
        // kept ones out from among others.
        ASSERT_TRUE(j.settled(sendOne(j, 500).id, "not approved")) << "a neighbour settled";
        if (c.approvedNo) {
            ASSERT_TRUE(j.approved(e.id, {{"PASSNO", c.approvedNo}}));
        }
        ASSERT_TRUE(j.settled(e.id, c.how, c.settledNo));
        if (c.keptNo) {
            keptIds << e.id;
            keptNos << c.keptNo;
        }
    }
    // Stays open throughout, to show that keeping recorded approvals does not disturb the pending
    // list.
    const JournalEntry open = sendOne(j, 2000);
    // The first pass reads the journal as it was written, the second after the rewrite.
    for (int prune = 0; prune < 2; ++prune) {
        SCOPED_TRACE(prune == 0 ? "as written" : "after a prune");
        if (prune) {
            ASSERT_TRUE(j.prune()) << j.lastError().toStdString();
        }
        const auto recorded = j.recorded();
        QStringList ids, nos;
        for (const JournalEntry& r : recorded) {
            ids << r.id;
            nos << r.record.value("PASSNO").toString();
        }
        if (prune) {
            // Compares the order as well as the content: the kept entries stay in the order they
            // were sent.
            EXPECT_EQ(ids, keptIds);
            EXPECT_EQ(nos, keptNos);
        } else {
            // The four are the three of the newest day and the one of the day before. recorded()
            // itself does not filter by day; the older one goes with the prune.
            EXPECT_EQ(ids.size(), 4) << "every card approval recorded";
        }
        ASSERT_EQ(j.pending().size(), 1);
        EXPECT_EQ(j.pending()[0].id, open.id);
    }
}

TEST_F(JournalTest, CardNumbersAreMaskedAndTheFileIsTheOwnersOnly) {
    ApprovalJournal j(path());
    const JournalEntry e = sendOne(j, 15000);
    // The sale stamp has 14 digits, a length a card number can have, so masking by length alone
    // would spoil it.
    ASSERT_TRUE(j.approved(e.id, {{"TRKDATA", kTrack}, {"SALEDATE", "20261217101500"}}));
    const QByteArray all = bytes();
    EXPECT_FALSE(all.contains("9410123456789012"));
    EXPECT_FALSE(all.contains("2812"));           // no expiry, no track rest
    EXPECT_TRUE(all.contains("20261217101500"));  // a date stamp is not a card number
    // The id the error log names is the id the journal keeps.
    EXPECT_EQ(MaskCardNumbersInText(e.id), e.id);
    const auto open = j.pending();
    ASSERT_EQ(open.size(), 1);
    // The first eight and last four digits stay, with four stars between them whatever the
    // number's length in between.
    EXPECT_EQ(open[0].card, "94101234****9012");
    EXPECT_EQ(open[0].record.value("TRKDATA").toString(), "94101234****9012");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A prune rewrites the file, so the owner-only mode has to be checked again afterwards.
    ASSERT_TRUE(j.prune());
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(JournalTest, ARowMaskedForTheStoreKeepsTheDigitsItShows) {
    ApprovalJournal j(path());
    const JournalEntry e = sendOne(j, 15000);
    // The values come already masked, with four or six stars. Masking them a second time must not
    // change the star count or eat the digits still shown.
    ASSERT_TRUE(j.approved(e.id, {{"TRKDATA", "94101234****9012"},
                                  {"CARDNO", "41112222****4444"},
                                  {"TRACKII", "41112222******4455"}}));
    const auto open = j.pending();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].record.value("TRKDATA").toString(), "94101234****9012");
    EXPECT_EQ(open[0].record.value("CARDNO").toString(), "41112222****4444");
    EXPECT_EQ(open[0].record.value("TRACKII").toString(), "41112222******4455");
}

TEST_F(JournalTest, ATornLastLineIsSkippedAndLaterEntriesStillRead) {
    ApprovalJournal j(path());
    const JournalEntry first = sendOne(j, 1000);
    {
        // Writes past the journal object, as a crash in the middle of a line would leave the file.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // There is no newline at the end, so the next entry must not be glued to this half line,
        // or it would be lost too.
        f.write("A\t" + first.id.toUtf8() + "\tr.PASSNO=1234");  // the crash hit here
    }
    // Had the half line counted, the state would be Approved with the cut number 1234.
    EXPECT_EQ(j.pending().value(0).state, JournalState::Sent);
    const JournalEntry second = sendOne(j, 2000);
    // Tabs part the fields and newlines end the lines, so a value holding them has to be escaped
    // on writing and come back unchanged, as do the backslash, carriage return and zero character.
    const QString odd = QStringLiteral("tab\there\nand\\ra\r") + QChar(0) + QStringLiteral("x");
    ASSERT_TRUE(j.approved(second.id, {{"MESSAGE1", odd}}));
    const auto open = j.pending();
    ASSERT_EQ(open.size(), 2) << bytes().toStdString();
    EXPECT_EQ(open[0].state, JournalState::Sent);
    EXPECT_EQ(open[1].state, JournalState::Approved);
    EXPECT_EQ(open[1].record.value("MESSAGE1").toString(), odd);
}

// One damaged byte in a "sent" line: a whole "approved" line still brings
// back its entry with the row to write, by this run or by the next.
TEST_F(JournalTest, AWholeApprovedLineStandsWithoutItsDamagedSentLine) {
    struct Case {
        const char* name;
        // The approving journal then has to get the entry's details from the file, since it did
        // not send the entry itself.
        bool nextRun;  // the approval is written by a journal that did not send it
        bool pruned;   // the journal was rewritten before the damage
    } cases[] = {
        {"written by the run that sent it", false, false},
        {"written by a later run", true, false},
        {"written again by a prune", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so the first line is its own sending and the damage
        // below hits the right one.
        QFile::remove(path());
        ApprovalJournal j(path());
        JournalEntry e = sendOne(j, 15000);
        // Taken as the journal reads it back, to compare with what is recovered from the approved
        // line.
        e.sentAt = j.pending().value(0).sentAt;
        // A second object on the same file stands for the next run of the program.
        ApprovalJournal later(path());
        ASSERT_TRUE(
            (c.nextRun ? later : j).approved(e.id, {{"PASSNO", "87654321"}, {"TRKDATA", kTrack}}));
        if (c.pruned) {
            ASSERT_TRUE(j.prune());
        }
        QByteArray all = bytes();
        const qsizetype amountAt = all.indexOf("amount=15000");
        ASSERT_GT(amountAt, 0);
        // Makes sure the amount found is the one in the first line; the approved line carries it
        // too and must stay whole.
        ASSERT_LT(amountAt, all.indexOf('\n')) << "the first line is the sending";
        // "amount=" is seven characters long, so this turns 15000 into 95000. The line still looks
        // well formed, and the wrong amount must not be believed.
        all[amountAt + 7] = '9';
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(all);
        // Closed before the next read, so the changed bytes are in the file and not still in the
        // buffer.
        f.close();
        // A fresh object has nothing in memory and can answer from the file alone.
        const auto open = ApprovalJournal(path()).pending();
        ASSERT_EQ(open.size(), 1) << all.toStdString();
        EXPECT_EQ(open[0].id, e.id);
        EXPECT_EQ(open[0].state, JournalState::Approved);
        EXPECT_EQ(open[0].kind, "card");
        // The amount comes from the approved line, not the damaged 95000.
        EXPECT_EQ(open[0].amount, 15000);
        EXPECT_EQ(open[0].sentAt, e.sentAt);
        EXPECT_EQ(open[0].card, "94101234****9012");
        EXPECT_EQ(open[0].billNo, "Z012612170001");
        EXPECT_EQ(open[0].record.value("PASSNO").toString(), "87654321");
    }
}

// A journal that is there but cannot be read whole (its file replaced by a
// folder, write-only for the program's user, a read that fails halfway) is
// taken for nothing: no prune rewrites it, no new request is sent, and once
// it reads again its entries are all there.
TEST_F(JournalTest, AJournalNotReadWholeIsNeverRewrittenNorAddedTo) {
    enum Fault { Folder, WriteOnly, FailingRead };
    const struct {
        const char* name;
        Fault fault;
    } cases[] = {{"a folder in its place", Folder},
                 {"write-only for the program's user", WriteOnly},
                 {"a read that fails halfway", FailingRead}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Root can read the file whatever its mode, so the fault would not happen and the case
        // would fail for no reason.
        if (c.fault == WriteOnly && ::geteuid() == 0) {
            std::printf("skipped \"%s\": root reads a write-only file\n", c.name);
            continue;
        }
        QFile::remove(path());
        ApprovalJournal j(path());
        const JournalEntry e = sendOne(j, 15000);
        ASSERT_TRUE(j.approved(e.id, {{"PASSNO", "87654321"}, {"TRKDATA", kTrack}}));
        // A settled entry beside the approved one gives a prune something to drop, so a rewrite
        // would show in the bytes.
        const JournalEntry other = sendOne(j, 2000);
        ASSERT_TRUE(j.settled(other.id, "declined"));
        const QByteArray before = bytes();
        const QString away = path() + ".away";
        switch (c.fault) {
            case Folder:
                ASSERT_TRUE(QFile::rename(path(), away));
                ASSERT_TRUE(QDir().mkdir(path()));
                break;
            case WriteOnly:
                ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner));
                break;
            case FailingRead:
                // Hands over part of the content and then fails. The part must be thrown away, not
                // read as a short journal.
                j.setReader([](const QString&, QByteArray* b, QString* error) {
                    *b = "S\t";
                    *error = QStringLiteral("Input/output error");
                    return false;
                });
                break;
        }
        // Starts as true, so the check below passes only if pending() really sets it to false.
        bool whole = true;
        // The empty list alone would look like a journal with nothing open; the flag is what tells
        // the two apart.
        EXPECT_TRUE(j.pending(&whole).isEmpty());
        EXPECT_FALSE(whole);
        EXPECT_TRUE(j.unreadable());
        EXPECT_TRUE(j.lastError().startsWith(path())) << "says where";
        EXPECT_FALSE(j.prune());
        JournalEntry next;
        next.kind = QStringLiteral("card");
        // A request whose entry cannot be kept must be refused, so the caller has to look at this
        // result before sending.
        EXPECT_FALSE(j.sent(next)) << "nothing is sent while it cannot be read";

        switch (c.fault) {
            case Folder:
                // rmdir removes only an empty folder, so this also shows that the journal left
                // nothing inside it.
                ASSERT_TRUE(QDir().rmdir(path()));
                ASSERT_TRUE(QFile::rename(away, path()));
                break;
            case WriteOnly:
                ASSERT_TRUE(QFile::setPermissions(
                    path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
                break;
            case FailingRead:
                // An empty function brings back the normal reading of the file.
                j.setReader({});
                break;
        }
        // Compared before anything else is written: the refused prune and sending must not have
        // touched a byte.
        EXPECT_EQ(bytes(), before) << "left as it was";
        const auto open = j.pending(&whole);
        EXPECT_TRUE(whole);
        EXPECT_FALSE(j.unreadable());
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open[0].id, e.id);
        EXPECT_EQ(open[0].state, JournalState::Approved);
        EXPECT_EQ(open[0].record.value("PASSNO").toString(), "87654321");
        // The same entry that was refused above is accepted now, so the refusal is not lasting.
        EXPECT_TRUE(j.sent(next));
    }
    // A journal not made yet is whole and empty.
    bool whole = false;
    // A missing file is the normal first start and must not be taken for an unreadable one, or the
    // first request would be refused.
    EXPECT_TRUE(ApprovalJournal(m_dir.path() + "/none.journal").pending(&whole).isEmpty());
    EXPECT_TRUE(whole);
}

// The folder of the file does not exist and is not made by the journal, so the first write fails.
TEST_F(JournalTest, AJournalThatCannotBeWrittenRefusesTheSending) {
    ApprovalJournal j(m_dir.path() + "/missing/approvals.journal");
    JournalEntry e;
    EXPECT_FALSE(j.sent(e));
    EXPECT_FALSE(j.lastError().isEmpty());
}

}  // namespace
