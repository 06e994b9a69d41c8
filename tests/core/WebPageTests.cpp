// The back-office page's own program: an address that cannot be reached
// shows a Korean notice, not the engine's English error page, and the program
// follows the launcher's orders and ends with it, however the launcher ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>

#include "program/WebPageView.h"

namespace {

// Runs the event loop until done() or the bound; false at the bound.
template <typename Done>
bool waitFor(Done done, int boundMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > boundMs) return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

TEST(BackOfficePage, AnUnreachablePageSaysSoInKorean) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char name[] = "core_webpage_tests";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWebEngineView* view = CreateWebPageView();
    // A port bound but not listening refuses every connection, and no test
    // running beside this one can take it while it is held.
    QTcpSocket closedPort;
    ASSERT_TRUE(closedPort.bind(QHostAddress::LocalHost, 0));
    const quint16 port = closedPort.localPort();
    bool noticeLoaded = false;
    QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view,
                     [&noticeLoaded](const QWebEngineLoadingInfo& info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                             info.url().scheme() == QLatin1String("data"))
                             noticeLoaded = true;
                     });
    view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/?pw=1111").arg(port)));
    // The page of a hidden view runs at a low priority: ask for its text once,
    // when the notice has loaded. Asking over and over floods it with
    // requests it cannot answer on a busy machine.
    ASSERT_TRUE(waitFor([&] { return noticeLoaded; })) << "the notice never loaded";
    QString text;
    bool answered = false;
    view->page()->toPlainText([&](const QString& s) {
        text = s;
        answered = true;
    });
    ASSERT_TRUE(waitFor([&] { return answered; })) << "the page never gave its text";
    EXPECT_TRUE(text.contains(QStringLiteral("백오피스 화면에 연결할 수 없습니다.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(text.contains(QStringLiteral("1111"))) << "the address's password never shows";
    delete view;
}

// The program shows the page it is told to open, and ends as soon as the
// launcher's end of its input closes (also when the launcher died): it never
// outlives the counter program.
TEST(BackOfficePage, TheEnginesProgramFollowsTheLauncherAndEndsWithIt) {
    QProcess engine;
    engine.start(QStringLiteral(QUORIN_BIN_DIR "/quorin-webpage"));
    ASSERT_TRUE(engine.waitForStarted(30000));
    QTcpSocket closedPort;
    ASSERT_TRUE(closedPort.bind(QHostAddress::LocalHost, 0));
    engine.write("open http://127.0.0.1:" + QByteArray::number(closedPort.localPort()) +
                 "/gmz/loginok.asp?MEM_PW=1111\n");
    QByteArray said;
    while (!said.contains("shown\n") && engine.waitForReadyRead(60000))
        said += engine.readAllStandardOutput();
    EXPECT_EQ(said, "shown\n") << engine.readAllStandardError().toStdString();
    engine.closeWriteChannel();
    ASSERT_TRUE(engine.waitForFinished(60000)) << "the program outlived the launcher";
    EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(engine.exitCode(), 0);
}

// A process as /proc shows it; the start time tells it from a later one
// that got the same number.
struct Proc {
    pid_t pid = 0;
    pid_t parent = 0;
    QByteArray name;
    QByteArray start;
    bool zombie = false;
};

Proc readProc(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = f.readAll();
    // "pid (name) state ppid ..."; the name may hold spaces and brackets.
    const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (open < 0 || close < 0 || fields.size() < 20) return {};
    // After the name: state, ppid, ... starttime is the 20th.
    return {pid, pid_t(fields[1].toInt()), stat.mid(open + 1, close - open - 1), fields[19],
            fields[0] == "Z"};
}

// root and every process below it.
QList<Proc> processTree(pid_t root) {
    QList<Proc> all;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) continue;
        const Proc p = readProc(pid);
        if (p.pid) all << p;
    }
    QList<Proc> tree;
    QList<pid_t> parents{root};
    while (!parents.isEmpty()) {
        const pid_t parent = parents.takeFirst();
        for (const Proc& p : all) {
            if (p.parent != parent) continue;
            tree << p;
            parents << p.pid;
        }
    }
    return tree;
}

// Those of tree still running (an ended process its new parent has not
// reaped yet holds nothing).
QList<Proc> running(const QList<Proc>& tree) {
    QList<Proc> left;
    for (const Proc& p : tree) {
        const Proc now = readProc(p.pid);
        if (now.pid && now.start == p.start && !now.zombie) left << p;
    }
    return left;
}

// The engine puts its window into the launcher's only on an X display: the
// launcher's page is shown on a throw-away one.
class PageInTheLauncher : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
        s_xserver = new QProcess;
        // -displayfd: the server picks a free display and names it when ready.
        s_xserver->start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("1024x768x24")});
        QByteArray said;
        while (!said.contains('\n') && s_xserver->waitForReadyRead(20000))
            said += s_xserver->readAllStandardOutput();
        s_display = said.trimmed();
    }
    static void TearDownTestSuite() {
        if (s_xserver) {
            s_xserver->kill();
            s_xserver->waitForFinished(5000);
        }
        delete s_xserver;
        s_xserver = nullptr;
    }
    void SetUp() override {
        if (!s_xserver) GTEST_SKIP() << "no Xvfb to show the page on";
        ASSERT_FALSE(s_display.isEmpty()) << "Xvfb did not start";
        ASSERT_TRUE(m_closedPort.bind(QHostAddress::LocalHost, 0));
    }

    // A launcher that shows the page, with the engine's program running.
    void startTerminal(QProcess& terminal) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + s_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The engine's sandbox refuses root; a plain user runs it as a store does.
        if (::geteuid() != 0) env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        terminal.setProcessEnvironment(env);
        terminal.setWorkingDirectory(m_folder.path());
        terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        terminal.start(
            QStringLiteral(QUORIN_BIN_DIR "/quorin-page-terminal"),
            {QStringLiteral(QUORIN_BIN_DIR "/quorin-webpage"),
             QStringLiteral("http://127.0.0.1:%1/gmz/loginok.asp?MEM_ID=1001&MEM_PW=1111")
                 .arg(m_closedPort.localPort())});
        QByteArray said;
        while (!said.contains("embedded\n") && terminal.waitForReadyRead(60000))
            said += terminal.readAllStandardOutput();
        ASSERT_TRUE(said.contains("embedded\n")) << "the page never showed in the launcher";
    }

    static inline QProcess* s_xserver = nullptr;
    static inline QByteArray s_display;
    QTemporaryDir m_folder;
    QTcpSocket m_closedPort;  // the store server's address, where nothing answers
};

// Closed with its button, killed by a crash or stopped by the session, also
// while the page's program hangs: the page's program and every helper of the
// engine end within a bound, and the close button ends them at once (not
// after the launcher's wait for a program that does not end by itself).
TEST_F(PageInTheLauncher, NothingOfThePageOutlivesTheLauncher) {
    enum End { Close, Kill, Terminate };
    struct Case {
        const char* what;
        End end;
        bool pageHangs;  // the page's program is stopped first
    };
    const Case cases[] = {
        {"closed with its button", Close, false},
        {"killed", Kill, false},
        {"stopped by the session", Terminate, false},
        {"killed while the page's program hangs", Kill, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess terminal;
        ASSERT_NO_FATAL_FAILURE(startTerminal(terminal));
        const QList<Proc> page = processTree(terminal.processId());
        ASSERT_FALSE(page.isEmpty());
        EXPECT_EQ(page[0].name, "quorin-webpage");
        const bool helpers = std::any_of(page.begin(), page.end(), [](const Proc& p) {
            return p.name.startsWith("QtWebEngine");
        });
        EXPECT_TRUE(helpers) << "the engine started no helper";
        if (c.pageHangs) ::kill(page[0].pid, SIGSTOP);

        QElapsedTimer ended;
        ended.start();
        switch (c.end) {
            case Close:
                terminal.write("close\n");
                break;
            case Kill:
                terminal.kill();
                break;
            case Terminate:
                terminal.terminate();
                break;
        }
        ASSERT_TRUE(terminal.waitForFinished(10000));
        // The launcher waits 3 s for a page's program that does not end.
        if (c.end == Close) {
            EXPECT_LT(ended.elapsed(), 2000) << "the close waited on the page";
        }
        QList<Proc> left = running(page);
        while (!left.isEmpty() && ended.elapsed() < 3000) {
            QThread::msleep(20);
            left = running(page);
        }
        for (const Proc& p : left) {
            ADD_FAILURE() << p.name.constData() << " " << p.pid << " outlived the launcher";
            ::kill(p.pid, SIGKILL);
        }
    }
}

}  // namespace
