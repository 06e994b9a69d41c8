// The launcher's back-office page in a program of its own: the web engine is
// large and may refuse to start, crash or find no graphics, and whatever it
// does ends this program, never the counter's. This program puts its window
// inside the launcher's; when it ends, the launcher offers the page in the
// browser.
//
// It reads its orders, a line each, on its standard input:
//   into WINDOW WIDTH HEIGHT   put the page inside that window, at that size
//   size WIDTH HEIGHT          the launcher's window changed its size
//   open URL                   show the page at URL (the address carries the
//                              cashier's password, so it never goes on the
//                              command line, which every user may read)
// and prints "shown" once the page is on screen. It ends when the launcher
// closes its end.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QUrl>
#include <QWebEngineView>
#include <QWindow>
#include <cstdio>

#include "program/WebPageView.h"

namespace {

// Longer lines are not the launcher's: they are dropped.
constexpr qsizetype kMaxLine = 64 * 1024;

class PageHost : public QObject {
public:
    PageHost() : m_view(CreateWebPageView()) {
        // The launcher keeps the keyboard until the cashier clicks the page.
        m_view->setAttribute(Qt::WA_ShowWithoutActivating);
        m_view->installEventFilter(this);
    }
    ~PageHost() { delete m_view; }
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    void order(const QByteArray& line) {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray& verb = words.value(0);
        if (verb == "into" && words.size() == 4) {
            bool ok = false;
            const WId id = words[1].toULongLong(&ok);
            m_host = ok ? QWindow::fromWinId(id) : nullptr;
            if (!m_host) return;
            m_view->winId();
            intoHost();
            resize(words[2], words[3]);
        } else if (verb == "size" && words.size() == 3) {
            resize(words[1], words[2]);
        } else if (verb == "open" && words.size() == 2) {
            m_view->setUrl(QUrl::fromEncoded(words[1], QUrl::StrictMode));
            if (m_view->isVisible()) return;
            m_view->show();
            std::puts("shown");
            std::fflush(stdout);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The view's window is made anew when the engine adds its drawing
        // surface, and the new one starts out on its own.
        if (watched == m_view && event->type() == QEvent::WinIdChange) intoHost();
        return false;
    }

private:
    void intoHost() {
        QWindow* window = m_view->windowHandle();
        if (!m_host || !window || window->parent() == m_host) return;
        window->setParent(m_host);
        m_view->move(0, 0);
    }

    void resize(const QByteArray& width, const QByteArray& height) {
        const int w = width.toInt(), h = height.toInt();
        if (w > 0 && h > 0) m_view->resize(w, h);
    }

    QWebEngineView* m_view;
    QWindow* m_host = nullptr;  // the launcher's window the page goes into
};

}  // namespace

int main(int argc, char** argv) {
    // The engine draws through GL contexts shared with the application's.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PageHost host;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input.setEnabled(false);
            // Not quit(): it first asks every window to close, and the view's
            // window, once inside the launcher's, is no top-level window Qt
            // can close, so the quit would be refused and the program would
            // run on until the launcher kills it.
            QApplication::exit(0);
            return;
        }
        pending.append(chunk, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            host.order(pending.left(end));
            pending.remove(0, end + 1);
        }
        if (pending.size() > kMaxLine) pending.clear();
    });
    return QApplication::exec();
}
