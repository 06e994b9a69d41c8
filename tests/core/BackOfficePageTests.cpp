// The launcher's back-office page when the web engine's program fails: the
// launcher stays, the page is offered in the browser, and the error log says
// why (without the cashier's password).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

#include "DataTestSupport.h"
#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "core/forms/WebPage.h"
#include "tests/support/FormFixture.h"

namespace {

// Runs the event loop until done() or the bound; false at the bound.
template <typename Done>
bool waitFor(Done done, int boundMs = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > boundMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class BackOfficePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        formtest::app();
        m_folder = std::make_unique<datatest::ProgramFolder>();
        // Stands in for the browser: writes the address it is given.
        qputenv("BROWSER", QFile::encodeName(program(
                               "browser.sh",
                               "echo \"$1\" >> " + QFile::encodeName(m_folder->path("opened")))));
    }
    void TearDown() override {
        qunsetenv("BROWSER");
        m_folder.reset();
    }
    QString log() const {
        QFile f(ErrLogPath(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? cp949::decode(f.readAll()) : QString();
    }
    // A stand-in for the engine's program: a shell script, in which PIDFILE
    // names a file of the test's folder.
    QString engine(QByteArray script) const {
        script.replace("PIDFILE", QFile::encodeName(m_folder->path("engine.pid")));
        return program("engine.sh", script);
    }
    QString program(const QString& name, const QByteArray& script) const {
        const QString path = m_folder->path(name);
        m_folder->write(name, "#!/bin/sh\n" + script);
        QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // The addresses the browser was given.
    QList<QUrl> opened() const {
        QList<QUrl> urls;
        for (const QByteArray& line : m_folder->read("opened").split('\n'))
            if (!line.isEmpty()) urls << QUrl::fromEncoded(line);
        return urls;
    }
    std::unique_ptr<datatest::ProgramFolder> m_folder;
};

const QUrl kPage(QStringLiteral("http://127.0.0.1/gmz/loginok.asp?MEM_ID=1001&MEM_PW=1111"));

// Each way the engine can fail, before or after its page is on screen.
TEST_F(BackOfficePageTest, AFailingEngineLeavesTheLauncherWithTheBrowser) {
    struct Case {
        const char* what;
        QByteArray script;   // empty: a program that cannot be started
        bool shownFirst;     // the page was on screen before it failed
        const char* logged;  // what the error log says
    };
    const Case cases[] = {
        {"refuses to start",
         "echo '[1:1:ERROR:zygote_host_impl_linux.cc(90)] Running as root without "
         "--no-sandbox is not supported.' >&2\nexit 1\n",
         false, "(종료 코드 1): [1:1:ERROR:zygote_host_impl_linux.cc(90)] Running as root"},
        {"finds no graphics", "echo 'could not connect to display :99' >&2\nkill -ABRT $$\n", false,
         "웹 엔진이 비정상 종료했습니다: could not connect to display :99"},
        {"crashes while shown", "echo shown\necho $$ > PIDFILE\nwhile read line; do :; done\n",
         true, "웹 엔진이 비정상 종료했습니다"},
        {"echoes the address it was given",
         "read into\nread open\necho \"failed: $open\" >&2\nexit 3\n", false,
         "(종료 코드 3): failed: open http://127.0.0.1/gmz/loginok.asp?MEM_ID=1001&MEM_PW=****"},
        {"cannot be started", "", false, "웹 엔진을 시작하지 못했습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(ErrLogPath(QDate::currentDate()));
        QFile::remove(m_folder->path("engine.pid"));
        QFile::remove(m_folder->path("opened"));
        const QString program =
            c.script.isEmpty() ? m_folder->path("no-such-engine") : engine(c.script);
        QWidget launcher;
        QPointer<BackOfficePage> page = new BackOfficePage(program, &launcher);
        launcher.show();
        page->open(kPage);
        if (c.shownFirst) {
            ASSERT_TRUE(waitFor([&] { return page->embedded(); }));
            ASSERT_TRUE(waitFor([&] { return QFile::exists(m_folder->path("engine.pid")); }));
            const pid_t pid = m_folder->read("engine.pid").trimmed().toInt();
            ASSERT_GT(pid, 0);
            ::kill(pid, SIGSEGV);
        }
        ASSERT_TRUE(waitFor([&] { return !page->engineRunning(); }));
        ASSERT_FALSE(page.isNull());
        EXPECT_FALSE(page->embedded());
        const QString text = log();
        EXPECT_TRUE(text.contains(QStringLiteral("웹브라우저로 엽니다")) && text.contains(c.logged))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("1111"))) << "the password reached the log";
        // The page is offered in the browser, with the whole address.
        auto* button = page->findChild<QAbstractButton*>();
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_TRUE(waitFor([&] { return !opened().isEmpty(); }));
        EXPECT_EQ(opened(), QList<QUrl>{kPage});
        // The engine is not tried again in this run.
        page->open(kPage);
        EXPECT_FALSE(page->engineRunning());
        EXPECT_EQ(log().count(QStringLiteral("웹브라우저로 엽니다")), 1);
    }
}

// Where the engine may not run, the launcher does not start it and the log
// says why: as root (the engine runs only inside its sandbox, which refuses
// root) or on a screen that cannot take in another program's window (here
// the tests' offscreen one).
TEST_F(BackOfficePageTest, TheEngineIsNotStartedWhereItMayNotRun) {
    if (!QFile::exists(QCoreApplication::applicationDirPath() + "/quorin-webpage"))
        GTEST_SKIP() << "built without the web engine";
    QFile::remove(ErrLogPath(QDate::currentDate()));
    EXPECT_TRUE(BackOfficeEngineProgram().isEmpty());
    EXPECT_TRUE(log().contains(::geteuid() == 0 ? QStringLiteral("관리자(root)")
                                                : QStringLiteral("(offscreen)")))
        << log().toStdString();
    // Turned off on purpose: nothing to report.
    QFile::remove(ErrLogPath(QDate::currentDate()));
    qputenv("QUORIN_NO_WEBENGINE", "1");
    EXPECT_TRUE(BackOfficeEngineProgram().isEmpty());
    qunsetenv("QUORIN_NO_WEBENGINE");
    EXPECT_TRUE(log().isEmpty());
}

}  // namespace
