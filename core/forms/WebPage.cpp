#include "core/forms/WebPage.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include "core/forms/FormUtil.h"
#include "core/forms/ProgramModule.h"

namespace {

// The page address carries the cashier's password; it is kept here only.
const char* const kUrlProperty = "backOfficeUrl";

using CreateFn = QWidget* (*)(QWidget*);
using ShowFn = void (*)(QWidget*, const QUrl*);

struct WebModule {
    CreateFn create = nullptr;
    ShowFn show = nullptr;
};

constexpr char kModule[] = "quorin_webpage";

// The web engine module beside the program, looked up once on first use.
const WebModule& webModule() {
    static WebModule module = [] {
        WebModule m;
        if (!BackOfficePageEmbedded()) return m;
        m.create = reinterpret_cast<CreateFn>(ProgramModuleSymbol(kModule, "quorinCreateWebPage"));
        m.show = reinterpret_cast<ShowFn>(ProgramModuleSymbol(kModule, "quorinShowWebPage"));
        if (!m.create || !m.show) m = WebModule{};
        return m;
    }();
    return module;
}

QWidget* browserPanel(QWidget* parent) {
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

}  // namespace

bool BackOfficePageEmbedded() {
    return qEnvironmentVariableIsEmpty("QUORIN_NO_WEBENGINE") &&
           QFile::exists(ProgramModulePath(kModule));
}

QWidget* CreateBackOfficePage(QWidget* parent) {
    if (const WebModule& m = webModule(); m.create) {
        if (QWidget* view = m.create(parent)) {
            view->setProperty("embeddedWebPage", true);
            return view;
        }
    }
    return browserPanel(parent);
}

void ShowBackOfficePage(QWidget* page, const QUrl& url) {
    if (page->property("embeddedWebPage").toBool() && webModule().show) {
        webModule().show(page, &url);
        return;
    }
    page->setProperty(kUrlProperty, url);
}
