// Core routines: card formats, reply fields, receipt centring, rights, BIFF
// records and the terminal's part of a shared screen.
#include <gtest/gtest.h>

#include <QBuffer>

#include "core/CardNumber.h"
#include "core/Fields.h"
#include "core/ScreenPart.h"
#include "core/Xls.h"
#include "core/devices/ReceiptPrinter.h"
#include "core/session/Globals.h"
#include "core/session/Password.h"
#include "core/session/Rights.h"

namespace {

const QString kFs = QString(QChar(0x1C));

struct CardCase {
    const char* track;
    const char* formatted;
    const char* masked;
    const char* plain;
};

TEST(CardFormats, Table) {
    const CardCase cases[] = {
        {"9410123456781234=29121011234", "9410-1234-5678-1234", "9410-1234-****-1234",
         "94101234****1234"},
        {"9410123456781234", "9410-1234-5678-1234", "9410-1234-****-1234", "94101234****1234"},
        {"4123456789012", "4123-4567-8901-2", "4123-4567-****-2", "41234567****2"},
        // Longer than 16 digits: still only the first eight and the last four.
        {"41234567890123", "4123-4567-8901-23", "4123-4567-****-23", "41234567****23"},
        {"41234567890123456", "4123-4567-8901-23456", "4123-4567-*****-3456", "41234567*****3456"},
        {"4123456789012345678", "4123-4567-8901-2345678", "4123-4567-*******-5678",
         "41234567*******5678"},
        {"4123456789012345678=2512", "4123-4567-8901-2345678", "4123-4567-*******-5678",
         "41234567*******5678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        EXPECT_EQ(FormatCardNo(c.track), c.formatted);
        EXPECT_EQ(MaskCardNo(c.track), c.masked);
        EXPECT_EQ(MaskCardNoPlain(c.track), c.plain);
    }
}

TEST(CardFormats, MaskedStoredNumbersMatchOnlyTheDigitsTheyKeep) {
    struct Case {
        const char* stored;
        const char* given;
        bool masked, matches;
    };
    const Case cases[] = {
        {"94101234****9012", "9410123456789012=2812101", true, true},
        {"94101234****9012", ";9410123456789012=2812?", true, true},
        {"94101234****9012", "9410-1234-5678-9012", true, true},
        {"94101234****9012", "9410123456789013", true, false},
        {"94101234****9012", "9410123456789012345", true, false},
        {"94101234****9012", "", true, false},
        {"01012345****", "010-1234-5678", true, true},
        {"01012345****", "01012345999", true, true},  // the hidden digits are gone
        {"01012345****", "01098765432", true, false},
        {"9410123456789012=2812", "9410123456789012", false, false},
        // A 19-digit card, read or typed in any spelling.
        {"62123456*******4567", "6212345678901234567=2912101", true, true},
        {"62123456*******4567", "6212 3456 7890 1234 567", true, true},
        {"62123456*******4567", "6212.3456.7890.1234.567", true, true},
        {"62123456*******4567", "6212345678901234568", true, false},
        {"62123456*******4567", "6212345578901234567", true, false},
        // Kept by an earlier rule from a number typed with dots: seven digits
        // first and no last ones.
        {"9410123**********", "9410.1234.5678.9012", true, true},
        {"9410123**********", "9410.1224.5678.9012", true, false},
        {"94101234****9012", "941012349012", true, false},  // nothing left hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.given);
        EXPECT_EQ(IsMaskedCardNo(c.stored), c.masked);
        EXPECT_EQ(MatchesMaskedCardNo(c.stored, c.given), c.matches);
    }
}

TEST(CardFormats, StoredNumbersKeepOnlyTheMaskedNumberOfTheirOwnCard) {
    struct Case {
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {"9410123456789012=2812101123456789012", "94101234****9012"},
        {";9410123456789012=2812?", "94101234****9012"},
        {"9410-1234-5678-9012", "94101234****9012"},
        {"%B9410123456789012^HONG/GILDONG^2812101", "94101234****9012"},
        {"378282246310005=2812", "37828224****005"},
        {"4123456789012345678=2512", "41234567*******5678"},
        {"9410.1234.5678.9012", "94101234****9012"},
        // Kept masked by the earlier rule: brought to this one.
        {"41234567****2345678", "41234567*******5678"},
        {"9410.123****78.9012", "9410123**********"},
        {"94101234****9012", "94101234****9012"},  // kept masked already
        {"94101234****9012      ", "94101234****9012"},
        {"", ""},
        {"카드없음", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString stored = StoredCardNo(c.text);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(StoredCardNo(stored), stored);
        // A cancel reads the card again: the stored form must agree with it.
        if (!stored.isEmpty() && !IsMaskedCardNo(c.text)) {
            EXPECT_TRUE(MatchesMaskedCardNo(stored, c.text));
        }
    }
}

TEST(FieldSplit, FsAndCommaFields) {
    const QString abc = "A" + kFs + "B" + kFs + "C";
    EXPECT_EQ(GetFSField(abc, 1), "A");
    EXPECT_EQ(GetFSField(abc, 2), "B");
    EXPECT_EQ(GetFSField(abc, 3), "");  // C has no closing FS
    EXPECT_EQ(GetFSField(abc, 0), "");
    EXPECT_EQ(GetFSField(kFs + kFs + "x" + kFs, 3), "x");
    EXPECT_EQ(GetCommaField("40007, 40009, ", 2), " 40009");
    EXPECT_EQ(GetCommaField("40007, 40009", 2), "");
}

TEST(CenterText, NormalAndBold) {
    resetGlobals();
    RecColCnt = 42;
    EXPECT_EQ(CenterText("0123456789", "ftNormal"), QString(16, ' ') + "0123456789");
    EXPECT_EQ(CenterText("0123456789", "ftBold"), QString(5, ' ') + "0123456789");
    // Hangul counts two bytes: 5 syllables = 10 bytes.
    EXPECT_EQ(CenterText("가나다라마", "ftNormal"), QString(16, ' ') + "가나다라마");
    // Wider than the line: no blanks.
    EXPECT_EQ(CenterText(QString(50, 'x'), "ftNormal"), QString(50, 'x'));
    // Halves round to even: 21 bytes bold = 42 exactly -> 0 blanks; 11 bytes
    // bold = 22 -> Trunc(Trunc(20/2)/2) = 5.
    EXPECT_EQ(CenterBlanks(21, 42, true), 0);
    EXPECT_EQ(CenterBlanks(11, 42, true), 5);
    EXPECT_EQ(CenterBlanks(41, 42, false), 0);
}

TEST(ScreenRights, ParseAndCheck) {
    resetGlobals();
    ScreenRights = ParseScreenRights("40007, 40009, ");
    ASSERT_EQ(ScreenRights.size(), kScreenRightCount);
    EXPECT_EQ(ScreenRights[0], "40007");
    EXPECT_EQ(ScreenRights[1], "40009");
    EXPECT_EQ(ScreenRights[2], "");
    EXPECT_TRUE(HasScreenRight("40007"));
    EXPECT_TRUE(HasScreenRight("40009"));
    EXPECT_FALSE(HasScreenRight("4000"));
    EXPECT_FALSE(HasScreenRight(""));

    // The last id without its comma is lost.
    ScreenRights = ParseScreenRights("40007, 40009");
    EXPECT_TRUE(HasScreenRight("40007"));
    EXPECT_FALSE(HasScreenRight("40009"));

    // No rights at all.
    ScreenRights = ParseScreenRights("");
    EXPECT_FALSE(HasScreenRight("40007"));
}

TEST(ScreenRights, MoreThanAHundredIdsKeepTheFirstHundred) {
    QString list;
    for (int i = 0; i < 120; ++i) list += QString::number(50000 + i) + ", ";
    const QStringList rights = ParseScreenRights(list);
    ASSERT_EQ(rights.size(), kScreenRightCount);
    EXPECT_EQ(rights[99], "50099");
}

QByteArray bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int v : b) out.append(static_cast<char>(v));
    return out;
}

TEST(Xls, RecordBytes) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    XlsWriteBof(buf, 0);
    EXPECT_EQ(buf.data(),
              bytes({0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00}));
    buf.buffer().clear();
    buf.seek(0);
    // Column 2, row 5: the record holds row first.
    XlsWriteLabel(buf, 2, 5, "가A");
    EXPECT_EQ(buf.data(), bytes({0x04, 0x02, 0x0B, 0x00, 0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03,
                                 0x00, 0xB0, 0xA1, 0x41}));
    buf.buffer().clear();
    buf.seek(0);
    XlsWriteEof(buf);
    EXPECT_EQ(buf.data(), bytes({0x0A, 0x00, 0x00, 0x00}));
}

// The key derivation must agree with every other PBKDF2-HMAC-SHA256 (hashes
// written by the demo data and by hand stay valid): published vectors, a key
// longer than one block, a cut key and a UTF-8 password.
TEST(PasswordTest, KeyDerivationMatchesPublishedVectors) {
    struct Case {
        QByteArray password, salt;
        int iterations, length;
        const char* hex;
    };
    const Case cases[] = {
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39"
         "d"
         "77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b5"
         "1c9b3176a272bdebba1d078478f62b397f33c8d"},
        {"pw", "salt", 2, 20, "061df616343cb988307172e2c3074be63e953b28"},
        {QStringLiteral("비밀1111").toUtf8(), QByteArray("\x00\x01salt", 6), 3, 32,
         "8a7341da7b987b17058b980e21574bb8c9e31469ab5bf39d9e22beb9901b5119"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), c.hex)
            << c.password.constData() << " x" << c.iterations;
    EXPECT_TRUE(Pbkdf2Sha256("pw", "salt", 0, 32).isEmpty());
    const QString stored = HashPassword(QStringLiteral("1111"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("1111"), stored));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("1112"), stored));
}

}  // namespace

// Two terminals on one machine each get a part of the screen that shows
// their sale screen; a name that is no part leaves the whole screen.
TEST(ScreenPart, TerminalsShareAScreenSideBySideOrStepped) {
    struct Case {
        const char* name;
        QRect screen;
        const char* part;
        QRect area;
        bool named = true;
    };
    const QRect wide(0, 0, 2560, 1080), small(0, 0, 1280, 1024);
    const Case cases[] = {
        {"whole: none named", wide, "", wide, false},
        {"whole: one of one", wide, "1/1", wide, false},
        {"whole: malformed", wide, "2-2", wide, false},
        {"whole: beyond the count", wide, "3/2", wide, false},
        {"whole: part zero", wide, "0/2", wide, false},
        {"wide, first", wide, "1/2", QRect(0, 0, 1280, 1080)},
        {"wide, second", wide, "2/2", QRect(1280, 0, 1280, 1080)},
        {"wide screen beside another", QRect(1920, 0, 2560, 1080), " 2/2 ",
         QRect(3200, 0, 1280, 1080)},
        {"small, first", small, "1/2", QRect(0, 0, 1024, 768)},
        {"small, second", small, "2/2", QRect(256, 256, 1024, 768)},
        {"small, middle of three", small, "2/3", QRect(128, 128, 1024, 768)},
        {"smaller than a sale screen", QRect(0, 0, 800, 600), "2/2", QRect(0, 0, 800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenPart(c.screen, QString::fromLatin1(c.part)), c.area);
        EXPECT_EQ(NamesScreenPart(QString::fromLatin1(c.part)), c.named);
    }
}
