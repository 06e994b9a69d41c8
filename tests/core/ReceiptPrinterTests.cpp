/*
 * Checks receipt printing byte by byte. Print lines are first turned into the bytes of the LPT and
 * the serial form, then sent through an ordinary file in the place of the device and a QBuffer in
 * the place of the port, and last a loyalty text is parsed into such lines. The LPT device path is
 * shared state: the sending test sets it and empties it again at its end.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "core/devices/ReceiptPrinter.h"
#include "core/session/Globals.h"
#include "text/Cp949.h"

namespace {

// The length is passed because these byte strings hold NULs; built from the bare literal, a
// QByteArray would end at the first one.
QByteArray b(const char* s, int n) {
    return QByteArray(s, n);
}

}  // namespace

TEST(ReceiptPrinter, LptQueuesControlLinesWithNul) {
    struct Case {
        const char* what;
        PrintLines lines;
        QByteArray want;
    };
    // Control lines go out with a NUL after each: 3 + 4 + 5 = 12 bytes in the first case. Controls
    // left at the end of the list still get a closing CR LF, so the second case is 3 + 4 + 2 = 9
    // bytes.
    const Case cases[] = {
        {"controls then plain",
         {"\x1b@", "\x1b!\x08", "ABC"},
         b("\x1b@\0\x1b!\x08\0"
           "ABC\r\n",
           12)},
        {"plain then trailing controls", {"A", "\x1bi\n"}, b("A\r\n\x1bi\n\0\r\n", 9)},
        {"two plain lines", {"A", "B"}, b("A\r\nB\r\n", 6)},
        {"empty list", {}, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray log;
        EXPECT_EQ(LptBytes(c.lines, &log).toHex(' '), c.want.toHex(' '));
    }
    QByteArray log;
    LptBytes({"\x1b@", "A",
              "\x1d"
              "hM",
              "B"},
             &log);
    EXPECT_EQ(log, "AB");
}

TEST(ReceiptPrinter, SerialAddsLfOnlyToPlainLines) {
    // "B\n" keeps its single LF. The expected literal is split before B because \x08B would be
    // read as one hex escape.
    EXPECT_EQ(SerialBytes({"A", "\x1b!\x08", "B\n", "\x1dk\x04Z1"}), QByteArray("A\n\x1b!\x08"
                                                                                "B\n\x1dk\x04Z1"));
    EXPECT_EQ(DrawerKick(), b("\x1b\x70\x00\x0b\x0b", 5));
    EXPECT_EQ(CutCommandFor(0), QByteArray("\x1b\x69\x0a"));
    EXPECT_EQ(CutCommandFor(7), QByteArray("\x1b\x69\x41\x50"));
}

TEST(ReceiptPrinter, PrintToLptWritesTheDeviceFileAndReportsErrors) {
    QTemporaryDir dir;
    AppPath = dir.path() + "/";
    const QString dev = dir.filePath("lp0");
    SetLptDevicePath(dev);
    QString err;
    ASSERT_TRUE(PrintToLPT({"\x1b@", "X"}, &err)) << err.toStdString();
    QFile f(dev);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), b("\x1b@\0X\r\n", 6));
    f.close();
    // The next job follows the first, as on a printer.
    ASSERT_TRUE(PrintToLPT({"Y"}, &err)) << err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), b("\x1b@\0X\r\nY\r\n", 9));
    f.close();

    SetLptDevicePath(dir.filePath("missing/lp0"));
    EXPECT_FALSE(PrintToLPT({"X"}, &err));
    EXPECT_TRUE(err.startsWith(dir.filePath("missing/lp0") + ": ")) << err.toStdString();
    EXPECT_FALSE(SendToPrinter({"X"}, false, nullptr, &err));

    QBuffer port;
    port.open(QIODevice::WriteOnly);
    // With a port given, the job takes the serial form and never touches the LPT path, which still
    // points into a missing folder.
    EXPECT_TRUE(SendToPrinter({"X", DrawerKick()}, false, &port, &err));
    EXPECT_EQ(port.data(), QByteArray("X\n") + DrawerKick());

    // A port that takes nothing does not count as printed.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    err.clear();
    EXPECT_FALSE(SendToPrinter({"X"}, false, &readOnly, &err));
    EXPECT_FALSE(err.isEmpty());
    SetLptDevicePath({});
}

TEST(ReceiptPrinter, LoyaltyReceiptLines) {
    const QByteArray title = QByteArray(" ") + qtext::toCp949("QZ파트너스! 서비스").c_str();
    const PrintLines head{"\n", "\x1b!0", title, "\x1b!\x08"};

    // No print mode at all: only one break per LF, other bytes dropped.
    const char plain[] = "AB\nCD\n";
    PrintLines got = FormatLoyaltyReceipt(6, plain, true);
    EXPECT_EQ(got, (head + PrintLines{"\n", "\n"}));
    got = FormatLoyaltyReceipt(6, plain, false);
    EXPECT_EQ(got, (head + PrintLines{"", ""}));

    // Modes map to the printer's; "@" repeats the next byte 42 times; a
    // last line without LF is dropped.
    const char text[] =
        "x\x1b!\x02"
        "AB\n\x1b!\x30"
        "C\n\x1b!@-\ntail";
    got = FormatLoyaltyReceipt(int(sizeof(text) - 1), text, true);
    // The "x" before the first mode is dropped, mode 0x02 comes out as 0x08 and 0x30 as 0x10. The
    // "@" line carries no mode bytes, just 42 dashes and the LF.
    EXPECT_EQ(got, (head + PrintLines{"\x1b!\x08"
                                      "AB\n",
                                      "\x1b!\x10"
                                      "C\n",
                                      QByteArray(42, '-') + "\n"}));
}
