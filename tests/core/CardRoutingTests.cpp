/*
 * Checks how CardRouter turns bytes from two card lines into input on the active payment form, and
 * how card numbers are masked in its log. Printer-line bytes enter through billCommData and wait
 * for tCreditTimer; runPrinterLine counts milliseconds itself, so no real time passes. Reader
 * bytes enter through comReaderData and are cut by STX and ETX, with no tick involved. FakeForm
 * records the text and presses that reach it. Each case has its own router, and the form is set
 * before the first byte because a track without an active form is dropped.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/devices/CardRouting.h"

// Lets GoogleTest print readable text on a failure. It is found by argument-dependent lookup, so
// it belongs in the global namespace beside QString, not in the unnamed one below.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// A stand-in payment form with the fields and handlers the routing uses.
class FakeForm : public CardRouteTarget {
public:
    explicit FakeForm(Kind k) : m_kind(k) {}
    Kind kind() const override { return m_kind; }
    QString formName() const override { return QStringLiteral("fm%1").arg(int(m_kind)); }
    bool approveEnabled() const override { return enabled; }
    QString edit1() const override { return Edit1; }
    void setEdit1(const QString& t) override { Edit1 = t; }
    QString swipeText() const override { return SwipeText; }
    void setSwipeText(const QString& t) override { SwipeText = t; }
    void setSwiped(bool s) override { Swiped = s; }
    void pressEnter() override {
        ++enters;
        enteredWith = m_kind == Credit2 || m_kind == CashRecp3 ? Edit1 : SwipeText;
    }
    void pressCardNumberButton() override { ++buttonPresses; }
    void focusEdit2() override { edit2Focused = true; }
    void clearMessage() override { messageCleared = true; }

    bool enabled = true;
    QString Edit1, SwipeText, enteredWith;
    bool Swiped = false, edit2Focused = false, messageCleared = false;
    int enters = 0, buttonPresses = 0;

private:
    Kind m_kind;
};

// Chunks are listed in ascending atMs between 0 and 5000; one that is out of order or later is
// never delivered and holds back those after it.
struct Chunk {
    int atMs;
    const char* bytes;
};

// Feeds timestamped chunks and runs the 200 ms tick the way the timer does:
// started by the first chunk, ticking until the text stops growing.
void runPrinterLine(CardRouter& r, const std::vector<Chunk>& chunks, int tickMs = 200) {
    // Simulated clock: t is the current millisecond and timerStart the one at which the timer was
    // started, or -1 while it is stopped. The 5000 ms bound ends the loop even if collecting never
    // does.
    size_t next = 0;
    int timerStart = -1;
    for (int t = 0; t <= 5000; ++t) {
        // Bytes due in the same millisecond as a tick arrive before it, so that tick already sees
        // them.
        while (next < chunks.size() && chunks[next].atMs == t) {
            r.billCommData(QByteArray(chunks[next].bytes));
            if (timerStart < 0) timerStart = t;
            ++next;
        }
        if (timerStart >= 0 && t > timerStart && (t - timerStart) % tickMs == 0) {
            r.tCreditTimer();
            // A stopped timer is started afresh by the next chunk, with its ticks counted from
            // that chunk.
            if (!r.collecting()) timerStart = -1;
        }
        if (next == chunks.size() && timerStart < 0) break;
    }
}

// 36 characters with the start and end sentinels, 34 once they are removed, so it stays below the
// limit of 40.
const char* kTrack2 = ";9410123412345678=29121011234567890?";

}  // namespace

TEST(CardRouting, PrinterLineCollectsChunksUntilAQuietTick) {
    CardRouter r;
    QStringList logs;
    r.setLogger([&](const QString& s) { logs << s; });
    FakeForm credit(CardRouteTarget::Credit2);
    r.setActiveForm(&credit);
    // 38 characters in three chunks within 200 ms.
    runPrinterLine(r, {{0, "9410123412345"}, {80, "678=2912101123"}, {150, "45678901234"}});
    EXPECT_EQ(credit.enters, 1);
    EXPECT_EQ(credit.Edit1, QString("9410123412345678=291210112345678901234"));
    for (const QString& line : logs) {
        // The text searched for is digits 5 to 11. Digits 9-12 alone would not do: they are 1234
        // here, the same as digits 5-8, which the masked trace does show.
        EXPECT_FALSE(line.contains("1234123"));  // digits 9-12 never logged
        EXPECT_FALSE(line.contains("2912"));     // nothing after the 16th character
    }
}

TEST(CardRouting, PrinterLineTargets) {
    struct Case {
        const char* what;
        CardRouteTarget::Kind kind;
        bool enabled;
        const char* raw;
        int enters, presses;
        QString edit1, swipe;
    };
    // Credit2 and CashRecp3 take the track in Edit1, the other card forms in SwipeText, and
    // CashRecp3 gets its card number button pressed instead of Enter. CardRead2 gets Enter only
    // when the chunk itself brings a CR; otherwise a CR is left at the end of its text. The track
    // that is too long has 45 characters, and still 43 without its sentinels.
    const Case cases[] = {
        {"approval enabled", CardRouteTarget::Credit2, true, kTrack2, 1, 0,
         "9410123412345678=29121011234567890", ""},
        {"approval disabled", CardRouteTarget::Credit2, false, kTrack2, 0, 0, "", ""},
        {"cancel dialog", CardRouteTarget::CardRead, true, kTrack2, 1, 0, "",
         "9410123412345678=29121011234567890"},
        {"cancel dialog disabled", CardRouteTarget::CardRead, false, kTrack2, 0, 0, "", ""},
        {"cash receipt", CardRouteTarget::CashRecp3, true, kTrack2, 0, 1,
         "9410123412345678=29121011234567890", ""},
        {"pad form", CardRouteTarget::SignPadKicc, true, kTrack2, 1, 0, "",
         "9410123412345678=29121011234567890"},
        {"search, chunk with CR", CardRouteTarget::CardRead2, true, "9410123412345678=29\r", 1, 0,
         "", "9410123412345678=29"},
        {"search, no CR in the chunk", CardRouteTarget::CardRead2, true, ";9410123412345678=29?", 0,
         0, "", "9410123412345678=29\r"},
        {"over 40 dropped", CardRouteTarget::Credit2, true,
         ";94101234123456789=2912101123456789012345678?", 0, 0, "", ""},
        {"other form", CardRouteTarget::Other, true, kTrack2, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardRouter r;
        FakeForm f(c.kind);
        f.enabled = c.enabled;
        r.setActiveForm(&f);
        runPrinterLine(r, {{0, c.raw}});
        EXPECT_EQ(f.enters, c.enters);
        EXPECT_EQ(f.buttonPresses, c.presses);
        EXPECT_EQ(f.Edit1, c.edit1);
        EXPECT_EQ(f.SwipeText, c.swipe);
        // Routed or dropped, the text has to be gone afterwards, or the next swipe would be
        // appended to it.
        EXPECT_FALSE(r.collecting());
        EXPECT_TRUE(r.CardText().isEmpty());
    }
    // No active form: the track is dropped quietly.
    CardRouter r;
    runPrinterLine(r, {{0, kTrack2}});
    EXPECT_FALSE(r.collecting());
}

TEST(CardRouting, ReaderFraming) {
    struct Case {
        const char* what;
        std::vector<QByteArray> events;
        int enters, beeps;
        QString edit1, leftOver;
    };
    const QByteArray track21 = "941012341234567890123";
    const QByteArray track20 = "94101234123456789012";
    // Positions count from 1 with the STX included: 38 characters put the ETX at 40 and are
    // routed, 39 put it at 41 and are dropped. Enter needs at least 21 characters between STX and
    // ETX; shorter text only fills the field. An empty event still counts as one, which is how the
    // frame left after cutting the noise gets routed.
    const Case cases[] = {
        {"21 characters press Enter", {"\x02" + track21 + "\x03"}, 1, 0, track21, ""},
        {"20 characters fill only", {"\x02" + track20 + "\x03"}, 0, 0, track20, ""},
        {"frame in two events",
         {"\x02"
          "9410123412",
          "34567890123\x03"},
         1,
         0,
         "941012341234567890123",
         ""},
        {"noise before STX is cut, routed on the next event",
         {"xx\x02" + track21 + "\x03", ""},
         1,
         0,
         track21,
         ""},
        {"@ without ETX beeps",
         {"\x02"
          "94@"},
         0,
         1,
         "",
         ""},
        {"@ without STX beeps", {"@@"}, 0, 1, "", ""},
        {"ETX without STX clears", {"1234\x03"}, 0, 0, "", ""},
        {"noise without STX clears", {"12345"}, 0, 0, "", ""},
        {"open frame waits",
         {"\x02"
          "1234"},
         0,
         0,
         "",
         "\x02"
         "1234"},
        {"ETX beyond position 40", {"\x02" + QByteArray(39, '1') + "\x03"}, 0, 0, "", ""},
        {"ETX at position 40", {"\x02" + QByteArray(38, '1') + "\x03"}, 1, 0, QString(38, '1'), ""},
        {"nested STX",
         {"\x02"
          "1234\x02"
          "5678901234567890123\x03"},
         0,
         0,
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardRouter r;
        int beeps = 0;
        r.setBeeper([&] { ++beeps; });
        FakeForm f(CardRouteTarget::Credit2);
        r.setActiveForm(&f);
        for (const QByteArray& e : c.events) r.comReaderData(e);
        EXPECT_EQ(f.enters, c.enters);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(f.Edit1, c.edit1);
        EXPECT_EQ(r.ReaderText(), c.leftOver);
    }
}

TEST(CardRouting, ReaderTargets) {
    const QByteArray frame =
        "\x02"
        ";9410123412345678=2912101?\x03";
    {
        CardRouter r;
        QStringList logs;
        r.setLogger([&](const QString& s) { logs << s; });
        FakeForm f(CardRouteTarget::CardRead);
        r.setActiveForm(&f);
        r.comReaderData(frame);
        EXPECT_EQ(f.enters, 1);
        EXPECT_TRUE(f.Swiped);
        EXPECT_TRUE(logs.contains("Cancel Step 1"));
        EXPECT_TRUE(logs.contains(f.formName()));
        for (const QString& l : logs) EXPECT_FALSE(l.contains("1234123")) << l.toStdString();
    }
    {
        CardRouter r;
        FakeForm f(CardRouteTarget::CashRecp3);
        r.setActiveForm(&f);
        r.comReaderData(frame);
        EXPECT_TRUE(f.edit2Focused);
        EXPECT_EQ(f.Edit1, "9410123412345678");  // sentinel dropped, cut at '='
        EXPECT_TRUE(f.messageCleared);
        EXPECT_EQ(f.buttonPresses, 1);
    }
    {
        CardRouter r;
        FakeForm f(CardRouteTarget::CashRecp3);
        r.setActiveForm(&f);
        r.comReaderData(
            "\x02"
            "01012345678\x03");  // a phone number: left as typed
        // The field is filled as for a card, but the card number button stays unpressed.
        EXPECT_EQ(f.Edit1, "01012345678");
        EXPECT_EQ(f.buttonPresses, 0);
    }
    {
        // The search form takes swipes from the printer line only; the same kind of track from the
        // reader leaves it untouched.
        CardRouter r;
        FakeForm f(CardRouteTarget::CardRead2);
        r.setActiveForm(&f);
        r.comReaderData(frame);
        EXPECT_EQ(f.enters, 0);
        EXPECT_TRUE(f.SwipeText.isEmpty());
    }
}

// Digits 1-8 stay, digits 9-12 are always hidden, and at most the last four digits after those are
// shown. A 13-digit number therefore ends in a single digit (41234567****2), while one of 19
// digits hides seven and shows its last four. Whatever follows the number is reduced to =****,
// which is added even when nothing follows.
TEST(CardRouting, MaskedTrace) {
    const struct {
        const char* text;
        const char* trace;
    } cases[] = {
        {"9410123412345678=2912", "94101234****5678=****"},
        {";9410123412345678=2912", ";94101234****5678=****"},
        {"941", "941****=****"},
        // Noise before the reader's STX must not shift digits 9-12 into view.
        {"xyz\x02"
         "9410123412345678=2912",
         "xyz\x02"
         "94101234****5678=****"},
        // Track 1: neither the name nor the expiry and service code.
        {"%B9410123412345678^HONG/GILDONG^2912101123?", "%B94101234****5678=****"},
        {"%B4123456789012^KIM/A^2512101", "%B41234567****2=****"},
        // Typed with blanks or dashes: counted on digits, not characters.
        {"9410 1234 1234 5678", "94101234****5678=****"},
        {"9410-1234-1234-5678=2912101", "94101234****5678=****"},
        {"4123456789012345678=2512", "41234567*******5678=****"},
        {"9410.1234.1234.5678=2912", "94101234****5678=****"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MaskedCardTrace(c.text), QString(c.trace));
    }
}

// Every line the routing logs for a swipe, whatever the track's form: the
// digits a line shows are digits 1-8 and 13-16 of the number, in order.
TEST(CardRouting, NoCardDataInAnyLogLine) {
    // In these numbers the hidden digits differ from the ones around them, so a leak changes the
    // digits found: 9410123456781357 may show 94101234 and 1357, but not 5678.
    const struct {
        const char* name;
        const char* frame;
        const char* shown;
    } cases[] = {
        {"track 2", "\x02;9410123456781357=29121011234567\x03", "941012341357"},
        {"track 1", "\x02%B4123456789012^HONG/GILDONG^29121011234\x03", "412345672"},
        {"typed with blanks",
         "\x02"
         "9410 1234 5678 1357=2912\x03",
         "941012341357"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList logs;
        CardRouter r;
        r.setLogger([&](const QString& s) { logs << s; });
        FakeForm f(CardRouteTarget::CardRead);
        r.setActiveForm(&f);
        const QByteArray frame(c.frame);
        // In pieces, as a reader sends them, then whole on the printer line.
        for (qsizetype at = 0; at < frame.size(); at += 7) r.comReaderData(frame.mid(at, 7));
        // Skips the STX, which belongs to the reader's framing.
        runPrinterLine(r, {{0, c.frame + 1}});
        int traces = 0;
        for (const QString& line : logs) {
            // Other lines, such as the step and form names, may hold digits that are not from a
            // card.
            if (!line.contains("****")) continue;
            ++traces;
            SCOPED_TRACE(line.toStdString());
            QString digits = line;
            digits.remove(QRegularExpression("[^0-9]"));
            // A prefix is enough because the pieces are traced as they arrive: the first seven
            // bytes of the track 2 frame hold only 94101. Any other number put into a masked line,
            // such as a length, would fail here.
            EXPECT_TRUE(QString(c.shown).startsWith(digits));
            EXPECT_FALSE(line.contains("HO") || line.contains('^')) << "cardholder name";
        }
        // Without a minimum the test would pass with nothing checked if the routing stopped
        // writing masked lines.
        EXPECT_GE(traces, 3);
    }
}
