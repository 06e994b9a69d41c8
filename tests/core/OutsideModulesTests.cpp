// Where outside libraries are found (the program folder and the folder the
// terminal settings name, nothing else), how a stand-in is known, and the
// "시험용" every slip then carries.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include "DataTestSupport.h"
#include "core/OutsideModules.h"
#include "core/QtCp949.h"
#include "core/devices/ReceiptPrinter.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "tests/support/StandIns.h"

namespace {

const QString kStandIn = standintest::standInFolder() + QStringLiteral("/libKCPDLL.so");

TEST(OutsideModules, OnlyTheProgramFolderAndTheNamedFolderAreSearched) {
    datatest::ProgramFolder folder;
    // A stand-in beside the executable, where builds used to put them, is
    // never found.
    const QString beside =
        QStringLiteral("libQuorinBeside%1.so").arg(QCoreApplication::applicationPid());
    const QString besidePath = QCoreApplication::applicationDirPath() + '/' + beside;
    ASSERT_TRUE(QFile::copy(kStandIn, besidePath));
    EXPECT_TRUE(FindOutsideLibrary(beside).isEmpty());
    EXPECT_EQ(OpenOutsideLibrary(beside), nullptr);
    QFile::remove(besidePath);
    // Nor the build's stand-ins unless the terminal settings name their folder.
    EXPECT_TRUE(FindOutsideLibrary("libKCPDLL.so").isEmpty());
    EXPECT_FALSE(StandInLoaded());
    ASSERT_TRUE(WriteTerminalSetting("ModulePath", standintest::standInFolder()));
    EXPECT_EQ(FindOutsideLibrary("libKCPDLL.so"), kStandIn);
    // A name that carries a folder never leaves the folders.
    for (const char* name : {"../standins/libKCPDLL.so", "/libKCPDLL.so", "..", ""})
        EXPECT_TRUE(FindOutsideLibrary(name).isEmpty()) << name;
    void* handle = OpenOutsideLibrary("libKCPDLL.so");
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(StandInLoaded());
    dlclose(handle);
    // The program folder comes first.
    folder.write("libKCPDLL.so", "not a library");
    EXPECT_EQ(FindOutsideLibrary("libKCPDLL.so"), folder.path("libKCPDLL.so"));
    EXPECT_EQ(OpenOutsideLibrary("libKCPDLL.so"), nullptr);
}

// At start a stand-in is found by its marker without being loaded.
TEST(OutsideModules, AStandInInTheFoldersIsFoundAtStart) {
    struct Case {
        const char* name;
        QString programFolderFile;  // copied into the program folder as libX.so
        bool namedFolder;           // ModulePath names the stand-ins' folder
        bool encryption;            // DRASKEL_TV3DES_PATH names the encryption stand-in
        bool expected;
    };
    const QString vendorLike = QStringLiteral(QUORIN_BIN_DIR "/libVantri_TIME.so");
    const Case cases[] = {
        {"nothing", {}, false, false, false},
        {"a library without the marker", vendorLike, false, false, false},
        {"a stand-in in the program folder", kStandIn, false, false, true},
        {"the stand-ins' folder named", {}, true, false, true},
        {"the encryption stand-in named", {}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        datatest::ProgramFolder folder;
        if (!c.programFolderFile.isEmpty()) {
            ASSERT_TRUE(QFile::copy(c.programFolderFile, folder.path("libX.so")));
        }
        if (c.namedFolder) {
            ASSERT_TRUE(WriteTerminalSetting("ModulePath", standintest::standInFolder()));
        }
        if (c.encryption)
            qputenv("DRASKEL_TV3DES_PATH",
                    QFile::encodeName(standintest::standInFolder() + "/libTv3des.so"));
        ProbeStandIns();
        qunsetenv("DRASKEL_TV3DES_PATH");
        EXPECT_EQ(StandInLoaded(), c.expected);
    }
}

TEST(OutsideModules, EverySlipSaysTestWhileAStandInIsLoaded) {
    datatest::ProgramFolder folder;
    RecColCnt = 42;
    const auto printed = [] {
        QBuffer port;
        port.open(QIODevice::WriteOnly);
        EXPECT_TRUE(SendToPrinter({QByteArray("LINE")}, false, &port));
        return port.data();
    };
    EXPECT_EQ(printed(), "LINE\n");
    ASSERT_TRUE(QFile::copy(kStandIn, folder.path("libKCPDLL.so")));
    ProbeStandIns();
    ASSERT_TRUE(StandInLoaded());
    EXPECT_EQ(printed(), QByteArray(18, ' ') + cp949::bytes(QStringLiteral("시험용")) + "\nLINE\n");
}

}  // namespace
