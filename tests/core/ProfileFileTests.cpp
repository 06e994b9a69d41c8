// Profile files read and written the way the terminal's ini file must be:
// case-blind names, first match wins, garbled input tolerated, atomic
// rewrites; and the data source record written at connect time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/OdbcStore.h"
#include "platform/ProfileFile.h"

namespace {

// Googletest builds a new fixture object for each test, so every test starts in its own empty
// folder, which QTemporaryDir removes with its contents when the object is destroyed.
class ProfileFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.path() + QStringLiteral("/t.ini"); }
    // Opening with WriteOnly truncates, so a test may call this repeatedly. The QFile closes on
    // return, which puts the bytes on disk before a following load. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void write(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Opened without text mode, so CR and LF reach the comparisons unchanged. A file that cannot
    // be opened reads as empty.
    QByteArray read() {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The result of load is ignored on purpose: a case with no file yet also starts from here.
    ProfileFile loaded() {
        ProfileFile p(path());
        p.load();
        return p;
    }
    QTemporaryDir m_dir;
};

TEST_F(ProfileFileTest, NamesMatchWithoutCaseAndTheFirstMatchWins) {
    write("[quorin]\r\nPOSNO=01\r\nposno=02\r\n[Quorin]\r\nPosNo=03\r\nDspType= 5 \r\n");
    ProfileFile p = loaded();
    // PosNo occurs three times, as 01, 02 and 03; the first key of the first matching section
    // gives 01.
    EXPECT_EQ(p.readString("Quorin", "PosNo"), "01");
    EXPECT_EQ(p.readInteger("QUORIN", "DSPtype", -1), -1)
        << "a key of a later duplicate section is not seen";
    EXPECT_EQ(p.readString("Quorin", "Missing", "dflt"), "dflt");
}

TEST_F(ProfileFileTest, ValuesAreTakenAsTheyAreWithoutEscapesOrLists) {
    // One pair of quotes is stripped and the blanks inside it stay, while blanks around an
    // unquoted key or value go. A key that is present but empty gives "" and not the caller's
    // default.
    write("[S]\nPath=C:\\dir\\a,b;c\nQuoted=\"  x \"\nEmpty=\nSpaced =  v w  \n");
    ProfileFile p = loaded();
    EXPECT_EQ(p.readString("S", "Path"), "C:\\dir\\a,b;c");
    EXPECT_EQ(p.readString("S", "Quoted"), "  x ");
    EXPECT_EQ(p.readString("S", "Empty", "d"), "");
    EXPECT_EQ(p.readString("S", "spaced"), "v w");
}

TEST_F(ProfileFileTest, IntegersAndBooleansFallBackOnAnythingButADecimalInteger) {
    struct Case {
        const char* value;
        int asInt;
        bool asBool;
    };
    // Fallbacks are 99 and true, so only "0" can show false. "0x10" is not taken as 16, "3.5" is
    // not cut to 3, and 99999999999 does not fit an int.
    const Case cases[] = {
        {"42", 42, true},   {"-3", -3, true},          {"0", 0, false},     {"1", 1, true},
        {" 7 ", 7, true},   {"abc", 99, true},         {"12abc", 99, true}, {"", 99, true},
        {"0x10", 99, true}, {"99999999999", 99, true}, {"3.5", 99, true},
    };
    for (const Case& c : cases) {
        write(QByteArray("[S]\nK=") + c.value + "\n");
        ProfileFile p = loaded();
        EXPECT_EQ(p.readInteger("S", "K", 99), c.asInt) << c.value;
        EXPECT_EQ(p.readBool("S", "K", true), c.asBool) << c.value;
    }
}

TEST_F(ProfileFileTest, GarbledFilesGiveTheDefaultsAndNeverStopARead) {
    static const char withNuls[] = "[S]\nline without equals\n=novalue\n\0\0\0K\0=1";
    QByteArray junk;
    // 37 is odd, so each run of 256 steps yields every byte value once, starting 11, 48, 85; 4096
    // steps make 16 such runs, with NULs, line ends and brackets among them.
    for (int i = 0; i < 4096; ++i) junk.append(char((i * 37 + 11) % 256));
    const QByteArray files[] = {
        junk,
        QByteArray("no section here\nKey=1\n[Unclosed\nKey=2\n"),
        QByteArray(withNuls, sizeof withNuls - 1),
        QByteArray("[S]\nK=") + QByteArray(100000, 'x') + "\n",
    };
    for (const QByteArray& bytes : files) {
        write(bytes);
        ProfileFile p = loaded();
        EXPECT_EQ(p.readInteger("S", "Missing", 5), 5);
        // The 100000-character value tests this bound; the other files need only survive the read.
        EXPECT_LE(p.readString("S", "K").size(), ProfileFile::kMaxValueLength);
    }
}

TEST_F(ProfileFileTest, ReadsCp949FilesAndWritesUtf8) {
    write(QByteArray("[Quorin]\nDualDisplayFile1=") + QByteArray("\xB1\xA4\xB0\xED.avi") +
          "\n");  // "광고" in CP949
    ProfileFile p = loaded();
    EXPECT_EQ(p.readString("Quorin", "DualDisplayFile1"), QString::fromUtf8("광고.avi"));
    // Only PosNo is set, yet the untouched file name must come out as UTF-8 too, because a save
    // writes the whole text in one encoding.
    p.writeString("Quorin", "PosNo", "01");
    ASSERT_TRUE(p.save());
    EXPECT_TRUE(read().contains("DualDisplayFile1=\xEA\xB4\x91\xEA\xB3\xA0.avi"));
}

TEST_F(ProfileFileTest, WritesReplaceInPlaceKeepTheRestAndNeverSplitLines) {
    write("; comment\r\n[Quorin]\r\nPosNo=01\r\nRECPRT=3\r\n\r\n[Other]\r\nX=1\r\n");
    ProfileFile p = loaded();
    p.writeString("quorin", "posno", "02");
    p.writeString("Quorin", "DSP", "4");
    // Line breaks are dropped from a value on writing, so [Evil] stays inside K's value and cannot
    // open a section of its own.
    p.writeString("New", "K", "line1\r\n[Evil]\r\nK=2");
    ASSERT_TRUE(p.save());
    // A replaced key keeps the file's spelling, PosNo and not posno. A new key goes after the last
    // key of its section, before the blank line, and a new section is set off by a blank line at
    // the end.
    EXPECT_EQ(read(),
              "; "
              "comment\r\n[Quorin]\r\nPosNo=02\r\nRECPRT=3\r\nDSP=4\r\n\r\n[Other]\r\nX=1\r\n\r\n["
              "New]\r\n"
              "K=line1[Evil]K=2\r\n");
    ProfileFile again = loaded();
    EXPECT_EQ(again.sections(), (QStringList{"Quorin", "Other", "New"}));
}

TEST_F(ProfileFileTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeftBehind) {
    // The parent folders do not exist, and save reports failure rather than creating them.
    ProfileFile p(m_dir.path() + QStringLiteral("/no/such/folder/t.ini"));
    EXPECT_FALSE(p.load());
    p.writeString("S", "K", "v");
    EXPECT_FALSE(p.save());
    // A save that fails half-way leaves only the old file (written whole).
    write("[S]\nK=old\n");
    ProfileFile q = loaded();
    q.writeString("S", "K", "new");
    ASSERT_TRUE(q.save());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"t.ini"})
        << "no temporary file stays";
}

// The data source is written at every start: a save that changes nothing
// leaves the file alone (no rewrite, no disk flush), any change rewrites it.
TEST_F(ProfileFileTest, ASaveThatChangesNothingLeavesTheFileAlone) {
    // The inode tells a replaced file from an untouched one: a replacement is created while the
    // old file still exists, so it must have another number. 0 means that stat failed.
    const auto inode = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    write("[S]\r\nK=v\r\n");
    const ino_t first = inode();
    ProfileFile same = loaded();
    same.writeString("S", "K", "v");
    ASSERT_TRUE(same.save());
    EXPECT_EQ(inode(), first);
    ProfileFile changed = loaded();
    changed.writeString("S", "K", "w");
    ASSERT_TRUE(changed.save());
    EXPECT_NE(inode(), first);
    EXPECT_EQ(read(), "[S]\r\nK=w\r\n");
}

// An installer edits the file with line tools (sed 's/^PosNo=01$/PosNo=02/'):
// a rewrite keeps the line ends the file has, so such an edit still matches
// after the program has written its own keys.
TEST_F(ProfileFileTest, ARewriteKeepsTheLineEndsTheFileHas) {
    struct Case {
        const char* what;
        QByteArray before, after;
    };
    // Each case adds one key. A missing final line end is supplied before the new key, and in a
    // mixed file the later CRLF becomes LF because the first line ends in LF. The null array of
    // the last case means no file at all, not an empty one.
    const Case cases[] = {
        {"LF", "[Quorin]\nPosNo=01\n", "[Quorin]\nPosNo=01\nSaveLoginID=1001\n"},
        {"CRLF", "[Quorin]\r\nPosNo=01\r\n", "[Quorin]\r\nPosNo=01\r\nSaveLoginID=1001\r\n"},
        {"CR", "[Quorin]\rPosNo=01\r", "[Quorin]\rPosNo=01\rSaveLoginID=1001\r"},
        {"LF, last line without one", "[Quorin]\nPosNo=01",
         "[Quorin]\nPosNo=01\nSaveLoginID=1001\n"},
        {"the first line end decides", "[Quorin]\nPosNo=01\r\n",
         "[Quorin]\nPosNo=01\nSaveLoginID=1001\n"},
        {"a new file", {}, "[Quorin]\nSaveLoginID=1001\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the case that expects no file would find the one left by the case before.
        QFile::remove(path());
        if (!c.before.isNull()) write(c.before);
        ProfileFile p = loaded();
        p.writeString("Quorin", "SaveLoginID", "1001");
        ASSERT_TRUE(p.save());
        EXPECT_EQ(read(), c.after);
    }
}

TEST(OdbcStore, RecordsTheAliasAndTheDataSourceForTheServer) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(WriteOdbcDataSource(folder, "10.1.2.3", "posuser", "QPSQL"));
    // Both calls write to one folder: the ConnectTo aliases add up, one for each server, while the
    // QUORIN section holds just the latest.
    ASSERT_TRUE(WriteOdbcDataSource(folder, "db.store.local", "posuser", "QPSQL"));
    ProfileFile f(OdbcStorePath(folder));
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.readString("ConnectTo", "10.1.2.3"), "DBMSSOCN,10.1.2.3,1430");
    EXPECT_EQ(f.readString("ConnectTo", "db.store.local"), "DBMSSOCN,db.store.local,1430");
    EXPECT_EQ(f.readString("ODBC Data Sources", "QUORIN"), "QPSQL");
    EXPECT_EQ(f.readString("QUORIN", "Database"), "KALDRA");
    EXPECT_EQ(f.readString("QUORIN", "Server"), "db.store.local")
        << "the data source follows the latest server";
    EXPECT_EQ(f.readString("QUORIN", "LastUser"), "posuser");
    EXPECT_EQ(f.keys("QUORIN").size(), 4) << "the data source section is written afresh";
    ASSERT_TRUE(WriteOdbcDataSource(folder, "10.1.2.3", "posuser", "QPSQL", "KALDRA2"));
    // Loading again into the same object must replace what it held, or the earlier Database and
    // Server would still be found first.
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.readString("QUORIN", "Database"), "KALDRA2");
    EXPECT_EQ(f.readString("QUORIN", "Server"), "10.1.2.3");
}

TEST(OdbcStore, RefusesAServerThatIsNotAPlainHost) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The server name becomes a key in ConnectTo, so "=" would end that key early, a line break
    // would start a line of its own, and brackets could read as a section.
    for (const char* server : {"a=b", "host\nX=1", "[x]", "a b"})
        EXPECT_FALSE(WriteOdbcDataSource(folder, server, "u", "QPSQL")) << server;
    // Refusal comes before anything is written, so four refused calls leave no file.
    EXPECT_FALSE(QFile::exists(OdbcStorePath(folder)));
}

}  // namespace
