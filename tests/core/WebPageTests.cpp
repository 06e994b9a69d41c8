// The launcher's embedded back-office page: an address that cannot be
// reached shows a Korean notice, not the engine's English error page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "core/forms/WebPage.h"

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
    QWidget launcher;
    QWidget* page = CreateBackOfficePage(&launcher);
    auto* view = qobject_cast<QWebEngineView*>(page);
    ASSERT_NE(view, nullptr) << "the web engine module did not load";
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
    ShowBackOfficePage(page, QUrl(QStringLiteral("http://127.0.0.1:%1/?pw=1111").arg(port)));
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
    delete page;
}

}  // namespace
