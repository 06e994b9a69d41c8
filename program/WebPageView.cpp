#include "program/WebPageView.h"

#include <QLoggingCategory>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Chromium's code for a load cut short by the next one: not a failure.
constexpr int kLoadAborted = -3;

QString unreachablePage(const QUrl& url) {
    // Only the host: the address carries the cashier's password.
    return QStringLiteral(
               "<html><body style=\"font-family:sans-serif;text-align:center;padding-top:120px\">"
               "<h2>백오피스 화면에 연결할 수 없습니다.</h2>"
               "<p>인터넷 연결과 백오피스 주소(%1)를 확인한 후 다시 여십시요.</p>"
               "</body></html>")
        .arg(url.host().toHtmlEscaped());
}

}  // namespace

QWebEngineView* CreateWebPageView(QWidget* parent) {
    // A normal start stays quiet: no dump of the engine's graphics set-up
    // (QT_LOGGING_RULES still turns it on).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    auto* view = new QWebEngineView(parent);
    // The engine's own error page speaks English; the cashier reads Korean.
    view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view,
                     [view](const QWebEngineLoadingInfo& info) {
                         if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
                         if (info.errorCode() == kLoadAborted) return;
                         const QString scheme = info.url().scheme();
                         if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                             return;
                         view->setHtml(unreachablePage(info.url()));
                     });
    return view;
}
