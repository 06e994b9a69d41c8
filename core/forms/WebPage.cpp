#include "core/forms/WebPage.h"

#include <QDesktopServices>
#include <QLabel>
#include <QVBoxLayout>

#include "core/forms/FormUtil.h"

#ifdef QUORIN_WEBENGINE
#include <QWebEngineView>
#endif

namespace {
// The page address carries the cashier's password; it is kept here only.
const char* const kUrlProperty = "backOfficeUrl";
}  // namespace

QWidget* CreateBackOfficePage(QWidget* parent) {
#ifdef QUORIN_WEBENGINE
    if (qEnvironmentVariableIsEmpty("QUORIN_NO_WEBENGINE")) return new QWebEngineView(parent);
#endif
    auto* panel = new QWidget(parent);
    panel->setStyleSheet(QStringLiteral("background:#f7f7f7;"));
    auto* layout = new QVBoxLayout(panel);
    auto* note = new QLabel(QStringLiteral("백오피스 화면은 웹브라우저에서 열립니다."), panel);
    note->setAlignment(Qt::AlignCenter);
    auto* open = new ImageButton(QStringLiteral("백오피스 열기"), panel);
    open->setFixedSize(180, 48);
    layout->addStretch();
    layout->addWidget(note);
    layout->addWidget(open, 0, Qt::AlignHCenter);
    layout->addStretch();
    QObject::connect(open, &QAbstractButton::clicked, panel, [panel] {
        const QUrl url = panel->property(kUrlProperty).toUrl();
        if (url.isValid()) QDesktopServices::openUrl(url);
    });
    return panel;
}

void ShowBackOfficePage(QWidget* page, const QUrl& url) {
#ifdef QUORIN_WEBENGINE
    if (auto* view = qobject_cast<QWebEngineView*>(page)) {
        view->setUrl(url);
        return;
    }
#endif
    page->setProperty(kUrlProperty, url);
}
