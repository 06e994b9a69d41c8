// The launcher's embedded back-office page: an address that cannot be
// reached shows a Korean notice, not the engine's English error page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "core/forms/WebPage.h"

namespace {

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
    // A port nobody listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    ShowBackOfficePage(page, QUrl(QStringLiteral("http://127.0.0.1:%1/?pw=1111").arg(port)));
    QString text;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && !text.contains(QStringLiteral("백오피스"))) {
        QApplication::processEvents(QEventLoop::AllEvents, 100);
        view->page()->toPlainText([&text](const QString& s) { text = s; });
    }
    EXPECT_TRUE(text.contains(QStringLiteral("백오피스 화면에 연결할 수 없습니다.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(text.contains(QStringLiteral("1111"))) << "the address's password never shows";
    delete page;
}

}  // namespace
