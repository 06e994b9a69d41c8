// The error logs and the message box: the log line comes first and never
// stops the box; card numbers never reach a log in the clear.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/ErrorLog.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "text/Cp949.h"

namespace {

// Gives an empty string when the file cannot be opened, so a log that was never written shows up
// as a failed text comparison. The bytes are decoded from CP949, which lets the tests compare
// Korean text as ordinary QStrings.
QString readLog(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return cp949::decode(b);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobals();
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash is needed because paths are joined by plain concatenation, as in
        // AppPath + "log" below.
        AppPath = m_dir.path() + "/";
    }
    void TearDown() override {
        // The presenters set by the tests capture their locals by reference, so none may stay
        // installed once the test body has returned.
        setMsgBoxPresenter({});
        resetGlobals();
    }
    QTemporaryDir m_dir;
};

TEST_F(LogTest, ErrLogCreatesFolderAndWritesLine) {
    WriteErrLog("한글 메시지");
    const QString path = ErrLogPath(QDate::currentDate());
    EXPECT_TRUE(path.endsWith("/log/ErrLog" + QDate::currentDate().toString("yyyyMMdd") + ".txt"));
    const QString log = readLog(path);
    // Anchored at both ends: the file must hold one line and nothing else, for example "2026-12-17
    // 09:00:00 한글 메시지" and a line feed.
    const QRegularExpression line("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} 한글 메시지\\n$");
    EXPECT_TRUE(line.match(log).hasMatch()) << log.toStdString();
}

TEST_F(LogTest, MessageBoxLogsBeforeItShows) {
    QString seenInLog;
    int calls = 0;
    setMsgBoxPresenter([&](const QString& text, int style) {
        ++calls;
        // Read while the box is still up. Reading the log after ShowMsgBox returned would prove
        // only that the line was written, not that it came first.
        seenInLog = readLog(ErrLogPath(QDate::currentDate()));
        EXPECT_EQ(text, "권한이 없습니다.");
        EXPECT_EQ(style, kMsgNotice);
        return QStringLiteral("mrCancel");
    });
    EXPECT_EQ(ShowMsgBox("권한이 없습니다.", kMsgNotice), "mrCancel");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seenInLog.contains("권한이 없습니다.")) << seenInLog.toStdString();
}

TEST_F(LogTest, UnwritableLogNeverStopsTheBox) {
    // The log folder's place is taken by a file: the folder cannot be made.
    QFile blocker(AppPath + "log");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int calls = 0;
    // The presenter's answer must come back unchanged, so a failed log write affects neither the
    // box nor its result.
    setMsgBoxPresenter([&](const QString&, int) {
        ++calls;
        return QStringLiteral("mrOK");
    });
    EXPECT_EQ(ShowMsgBox("x", kMsgQuestion), "mrOK");
    EXPECT_EQ(calls, 1);
}

TEST_F(LogTest, FixedLogOnlyWhenForcedAndSwallowsErrors) {
    // Neither folder level exists yet, so the forced write below has to create the whole path.
    FixedLogDir = m_dir.path() + "/fixed/deeper";
    WriteFixedLog("0", "not written");
    // With "0" not even the folder is made, so this check is enough to show that nothing was
    // written.
    EXPECT_FALSE(QDir(FixedLogDir).exists());
    WriteFixedLog("1", "written");
    const QString path =
        FixedLogDir + "/ErrLog" + QDate::currentDate().toString("yyyyMMdd") + ".txt";
    EXPECT_TRUE(readLog(path).endsWith(" written\n"));
    // /proc belongs to the kernel and takes no new folders, even from root, so this write fails
    // whatever account runs the test.
    FixedLogDir = "/proc/no-such-folder";
    WriteFixedLog("1", "swallowed");  // must not throw or crash
}

// A log may carry card data by mistake: other users cannot read it, even
// under the common umask 022.
TEST_F(LogTest, LogFilesAreOwnerOnly) {
    // Under 022 a file created with mode 0666 would end up as 0644, so 0600 can only come from the
    // log code itself. The umask belongs to the whole process, hence the saved value.
    const mode_t oldMask = ::umask(022);
    FixedLogDir = m_dir.path() + "/fixed";
    WriteErrLog("x");
    WriteFixedLog("1", "y");
    for (const QString& path :
         {ErrLogPath(QDate::currentDate()),
          FixedLogDir + "/ErrLog" + QDate::currentDate().toString("yyyyMMdd") + ".txt"}) {
        SCOPED_TRACE(path.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // st_mode also carries the file type; the mask keeps just the permission bits, so 0100600
        // becomes 0600.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    ::umask(oldMask);
}

TEST_F(LogTest, CardNumbersAreMaskedInTheLog) {
    // A track-2 swipe inside a message. The first eight digits stay; the rest of the number, the
    // separator and the data after it shrink to four stars, up to the end mark "?".
    WriteErrLog("read ;9410123456781234=29121011234? ok");
    const QString log = readLog(ErrLogPath(QDate::currentDate()));
    EXPECT_TRUE(log.contains(" read ;94101234****? ok")) << log.toStdString();
    EXPECT_FALSE(log.contains("5678"));
}

// The stars are four however long the number is, so 13, 15 and 16 digits look alike. Length alone
// does not decide: 20261217145300 reads as a date and time and stays, while 94101234567812 has the
// same 14 digits but no valid date and is masked.
TEST(CardMask, FreeText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"9410123456781234=2912101", "94101234****"},
        {";9410123456781234=2912101?", ";94101234****?"},
        {"%B4123456789012345^HONG/GILDONG^2512101?", "%B41234567****?"},
        {"card 4123456789012 amt 15000", "card 41234567**** amt 15000"},
        {"tel 01012345678 date 20261217", "tel 01012345678 date 20261217"},
        // Typed with blanks or dashes, and a track-1 swipe in the middle of a line.
        {"no 9410 1234 5678 1234 ok", "no 94101234**** ok"},
        {"9410-1234-5678-1234=2912", "94101234****"},
        {"no 9410.1234.5678.1234 ok", "no 94101234**** ok"},
        {"3712 345678 90123 amt 15000", "37123456**** amt 15000"},
        {"in %B9410123456781234^HONG/GILDONG^2912101? out", "in %B94101234****? out"},
        // Not card numbers: a date-time stamp, amounts with blanks.
        {"approved 20261217145300 no 12345678", "approved 20261217145300 no 12345678"},
        {"15000 10000 5000", "15000 10000 5000"},
        {"day 2026.12.17 at 192.168.0.10", "day 2026.12.17 at 192.168.0.10"},
        {"94101234567812 is no stamp", "94101234**** is no stamp"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MaskCardNumbersInText(c.in), c.out);
    }
}

TEST(CardMask, ChunksAreMaskedByDigitPosition) {
    CardStreamMasker m;
    QString out;
    // The first chunk is two literals because a hex escape takes every hex digit after it: written
    // as one, "\x029410" would be a single escape. The eighth digit arrives with "1234", so "5678"
    // and all that follows is hidden until the end mark passes through.
    for (const char* chunk : {"\x02"
                              "9410",
                              "1234", "5678", "1234=29", "12101", "\x03"})
        out += m.feed(chunk);
    EXPECT_EQ(out, QString("\x02"
                           "94101234****\x03"));
    // The next track starts counting again.
    EXPECT_EQ(m.feed(";4123456789"), ";41234567****");
    m.reset();
    // Eight digits are the part that may be shown, so they pass whole. Without the reset they
    // would continue the ten digits already counted for the track above.
    EXPECT_EQ(m.feed("12345678"), "12345678");
}

}  // namespace
