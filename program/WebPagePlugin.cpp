// The launcher's embedded back-office page, in a module of its own: the web
// engine is large, so it is loaded only when the launcher first shows the
// page, never on the way to the login.
#include <QUrl>
#include <QWebEngineView>

extern "C" {

__attribute__((visibility("default"))) QWidget* quorinCreateWebPage(QWidget* parent) {
    return new QWebEngineView(parent);
}

__attribute__((visibility("default"))) void quorinShowWebPage(QWidget* page, const QUrl* url) {
    if (auto* view = qobject_cast<QWebEngineView*>(page)) view->setUrl(*url);
}
}
