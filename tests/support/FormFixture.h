#pragma once
// What the offscreen form tests share: the one application object, a store
// on SQLite in a program folder of the test's own, modal windows answered as
// they open, and a serial line read until it is quiet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/StoreConnection.h"
#include "core/db/DbSchema.h"
#include "tests/core/DataTestSupport.h"

namespace formtest {

// Made on first use and kept for the whole test program.
inline QApplication* app() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "quorin-form-tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Opens the folder's "store.db" as the store and brings its schema up to
// date; with demo, fills in the demo store too. Call under
// ASSERT_NO_FATAL_FAILURE.
inline void openStore(const datatest::ProgramFolder& folder, bool demo = true) {
    DbConfig c;
    c.database = folder.path("store.db");
    ASSERT_TRUE(StoreDb().open(c)) << StoreDb().lastError().toStdString();
    QString error;
    ASSERT_TRUE(UpgradeSchema(StoreDb(), &error)) << error.toStdString();
    if (demo) {
        ASSERT_TRUE(ApplyDemoData(StoreDb(), &error)) << error.toStdString();
    }
}

// A test on the demo store in a program folder of its own. A fixture that
// adds to SetUp calls this one first and returns on HasFatalFailure().
class DemoStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        folder = std::make_unique<datatest::ProgramFolder>();
        ASSERT_NO_FATAL_FAILURE(openStore(*folder));
    }
    void TearDown() override {
        StoreDb().close();
        folder.reset();
    }
    std::unique_ptr<datatest::ProgramFolder> folder;
};

// Runs f on the next modal window as soon as it is shown.
inline void whenModal(std::function<void(QWidget*)> f, int triesLeft = 200) {
    QTimer::singleShot(10, [f, triesLeft] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            f(w);
        } else if (triesLeft > 0) {
            whenModal(f, triesLeft - 1);
        }
    });
}

// Everything the device end has received once the line has been quiet,
// with the program's events run meanwhile.
inline QByteArray drain(QSerialPort& port) {
    QByteArray got;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (port.waitForReadyRead(10)) {
            got += port.readAll();
            quiet.restart();
        }
    }
    return got + port.readAll();
}

}  // namespace formtest
