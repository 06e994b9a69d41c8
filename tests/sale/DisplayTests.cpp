// The customer display: the bytes each pole model receives, compared with
// golden files written from the model table, and the OPOS control calls of
// the models 5 and 7.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QMap>

#include "sale/CustomerDisplay.h"

using namespace sale;

namespace {

// Step name -> bytes, from a golden file of "step: hex bytes" lines.
QMap<QString, QByteArray> readGolden(int dspType) {
    // The path is built from the source directory macro, so the test does not depend on the
    // working directory. A file that cannot be opened is only reported here, because a function
    // that returns a value cannot use ASSERT; the map then stays empty and the size check in the
    // caller ends the test.
    QFile f(QStringLiteral(QUORIN_SOURCE_DIR "/tests/sale/golden/pole/dsp%1.txt").arg(dspType));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QMap<QString, QByteArray> steps;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype colon = line.indexOf(':');
        // A step with nothing after its colon is stored as an empty array, which is how a golden
        // file says that the model writes no bytes for that step.
        steps.insert(QString::fromLatin1(line.left(colon)),
                     QByteArray::fromHex(line.mid(colon + 1).replace(' ', "")));
    }
    return steps;
}

// Comparing hex text instead of raw bytes makes a failed comparison readable in the test output.
std::string hex(const QByteArray& b) {
    return b.toHex(' ').toStdString();
}

class PoleBytes : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(PoleBytes, EachStepWritesTheGoldenBytes) {
    const int dspType = GetParam();
    const QMap<QString, QByteArray> golden = readGolden(dspType);
    // Guards the lookups below: value() returns an empty array for a name that is not in the map,
    // so a missing step would otherwise pass for a model that writes nothing.
    ASSERT_EQ(golden.size(), 4);
    QBuffer port;
    port.open(QIODevice::WriteOnly);
    // Counts the calls of the control factory, to show which models ask for an OPOS control at
    // all.
    int controls = 0;
    CustomerDisplay d(dspType, &port,
                      [&] {
                          ++controls;
                          return std::make_unique<qplatform::FakeLineDisplay>();
                      },
                      {});
    // The steps run in this order on one display and one port, so whatever state the display keeps
    // is carried from one step to the next.
    const QList<std::pair<QString, std::function<void()>>> steps = {
        {"line1", [&] { d.ShowPoleLine(1, 1, "A1"); }},
        {"line2", [&] { d.ShowPoleLine(1, 2, "합계"); }},
        {"clear1", [&] { d.ClearPoleLine(1); }},
        {"clear", [&] { d.ClearPole(); }},
    };
    for (const auto& [name, run] : steps) {
        SCOPED_TRACE(name.toStdString());
        // The buffer keeps growing over the four steps; the size before the step marks where its
        // own bytes begin.
        const qsizetype before = port.data().size();
        run();
        EXPECT_EQ(hex(port.data().mid(before)), hex(golden.value(name)));
    }
    // Four steps have run, yet models 5 and 7 must have asked for their control once, not once per
    // step.
    EXPECT_EQ(controls, dspType == 5 || dspType == 7 ? 1 : 0);
}

// Range leaves out its end, so the models run from 0 to 8.
INSTANTIATE_TEST_SUITE_P(AllModels, PoleBytes, ::testing::Range(0, 9));

TEST(PoleBytes, CursorAtAnyColumnAndTheClosedPort) {
    EXPECT_EQ(hex(PoleCursorBytes(1, 12, 2)), "1b 6c 0c 02");
    EXPECT_EQ(hex(PoleCursorBytes(8, 5, 1)), "1b 7b 32 4a 00 1b 7b 31 3b 31 48");
    EXPECT_TRUE(PoleCursorBytes(0, 1, 1).isEmpty());
    EXPECT_TRUE(PoleCursorBytes(4, 1, 1).isEmpty());
    // A port that did not open takes nothing and nothing fails.
    QBuffer closed;
    CustomerDisplay d(1, &closed, {}, {});
    d.ShowPoleLine(1, 1, "A1");
    CustomerDisplay none(1, nullptr, {}, {});
    none.ClearPole();
    EXPECT_TRUE(closed.data().isEmpty());
}

TEST(PoleBytes, DoubleByteCharactersAreCountedOnce) {
    // The count is of characters, not of bytes: three Hangul syllables give 3, and the blank, the
    // colon and the digit add nothing.
    EXPECT_EQ(CountDoubleByteChars(""), 0);
    EXPECT_EQ(CountDoubleByteChars("Total :"), 0);
    EXPECT_EQ(CountDoubleByteChars("합계액 :"), 3);
    EXPECT_EQ(CountDoubleByteChars("김밥 2"), 2);
}

TEST(OposDisplay, OpenedAtLineOneAndLetGoAfterLineTwo) {
    struct Case {
        int dspType;
        const char* device;
        int claimMs;
    };
    for (const Case& c : {Case{5, "LIUST51", 100}, Case{7, "DefaultLineDisplay", 50}}) {
        SCOPED_TRACE(c.dspType);
        // Points into an object that the factory has handed over, so it may be read only while the
        // display is alive. That is why the calls are compared inside the inner block.
        qplatform::FakeLineDisplay* fake = nullptr;
        QStringList notices;
        {
            CustomerDisplay d(
                c.dspType, nullptr,
                [&] {
                    auto f = std::make_unique<qplatform::FakeLineDisplay>();
                    fake = f.get();
                    return f;
                },
                [&](const QString& t) { notices << t; });
            d.ShowPoleLine(1, 1, "Stock :    9,000");
            d.ShowPoleLine(3, 2, "Total :   18,000");
            ASSERT_NE(fake, nullptr);
            EXPECT_EQ(fake->calls, QStringList({QString("Open ") + c.device,
                                                "Claim " + QString::number(c.claimMs), "Enable",
                                                "Clear", "Text 0 0 0 Stock :    9,000",
                                                "Text 1 2 0 Total :   18,000", "Close"}));
        }
        // Checked after the display is destroyed, so a notice raised by its destructor would be
        // found too.
        EXPECT_TRUE(notices.isEmpty());
    }
}

TEST(OposDisplay, OpenAndClaimFailuresShowTheirNoticeAndNoText) {
    struct Case {
        int openResult, claimResult;
        const char* notice;
        QStringList calls;
    };
    // A failed open ends the sequence at once, with no claim and no close. A failed claim comes
    // after a successful open, so the control has to be closed again.
    const Case cases[] = {
        {qplatform::OPOS_E_NOEXIST, 0, "err dsp 3 ", {"Open LIUST51"}},
        {0, qplatform::OPOS_E_CLAIMED, "err dsp 2 ", {"Open LIUST51", "Claim 100", "Close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        auto owned = std::make_unique<qplatform::FakeLineDisplay>();
        qplatform::FakeLineDisplay* fake = owned.get();
        fake->openResult = c.openResult;
        fake->claimResult = c.claimResult;
        QStringList notices;
        // The factory can hand over its control once, since the pointer is moved out. The raw
        // pointer is read after both lines, which relies on the display keeping the control even
        // when opening it failed.
        CustomerDisplay d(
            5, nullptr, [&] { return std::move(owned); }, [&](const QString& t) { notices << t; });
        d.ShowPoleLine(1, 1, "A1");
        d.ShowPoleLine(1, 2, "B2");  // the device is not open: nothing shown
        // Two lines were sent but one notice is expected: the second line must not repeat it.
        EXPECT_EQ(notices, QStringList{c.notice});
        EXPECT_EQ(fake->calls, c.calls);
    }
}
