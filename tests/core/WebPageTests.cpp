// The back-office page's own program: an address that cannot be reached
// shows a Korean notice, not the engine's English error page, and the program
// follows the launcher's orders and ends with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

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

}  // namespace
