// A cashier at the real program, for the tests of the README's set-up: it
// loads the program's library as the Quorin executable does (same folder,
// settings, store) and works its screens the way a cashier at the demo
// store does: answers each notice with 확인, logs in as the demo cashier
// 1001 / 1111, opens the day when it is not open, sells the first menu
// button for cash, then closes the sale screen and the launcher. One line
// on stdout per step:
//   notice TEXT          a message box (its line breaks as '|'), answered
//   login [picture]      the login dialog ("picture": its background shows)
//   day opened           업무개시 pressed
//   window NAME TEXTS    another window, shown once with its texts
//   sold AMOUNT          the cash key stored the bill
//   not stored           the cash key left the bill on the screen (exit code 1)
//   stuck WINDOW TEXTS   not done after a minute (exit code 2)
//   ended CODE           the program returned CODE (also the exit code)
#include <dlfcn.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTickMs = 50;
constexpr qint64 kGiveUpMs = 60 * 1000;

void say(const QString& line) {
    QString text = line;
    text.replace(QLatin1Char('\r'), QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char('|'));
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QAbstractButton* button(QWidget* w, const QString& caption) {
    for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && b->text() == caption) return b;
    return nullptr;
}

template <typename T>
T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(QLatin1String(name));
}

// The texts a window shows, '|' between them.
QString textsOf(QWidget* w) {
    QStringList texts;
    for (auto* l : w->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty()) texts << l->text();
    return texts.join(QLatin1Char('|'));
}

QWidget* shownTopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
    return nullptr;
}

class Cashier {
public:
    void start() {
        m_since.start();
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this] { tick(); });
        timer->start(kTickMs);
    }

private:
    // Each step runs as an event of its own: a step that opens a modal
    // window returns only when it closes, and the ticks go on meanwhile.
    void act(std::function<void()> step) {
        m_acting = true;
        QTimer::singleShot(0, qApp, [this, step] {
            m_acting = false;
            step();
        });
    }
    void press(QAbstractButton* b) {
        if (b) act([b] { b->click(); });
    }

    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) w = shownTopLevel("fmMain_O");
        if (!w) w = shownTopLevel("fmManage");
        if (m_since.elapsed() > kGiveUpMs) {
            say(QStringLiteral("stuck ") +
                (w ? w->objectName() + QLatin1Char(' ') + textsOf(w) : QStringLiteral("-")));
            ::_exit(2);
        }
        if (m_acting || !w) return;
        const QString name = w->objectName();
        if (name == QLatin1String("fmMessage")) return message(w);
        if (name == QLatin1String("fmLogin")) return login(w);
        if (name == QLatin1String("fmMain_O")) return saleScreen(w);
        if (name == QLatin1String("fmManage")) return launcher(w);
        if (m_seen.contains(w)) return;
        m_seen << w;
        say(QStringLiteral("window ") + name + QLatin1Char(' ') + textsOf(w));
    }

    void message(QWidget* w) {
        for (auto* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty()) {
                say(QStringLiteral("notice ") + l->text());
                break;
            }
        press(button(w, QStringLiteral("확인")));
    }

    void login(QWidget* w) {
        if (m_loggedIn) {
            // Shown again: the demo cashier was refused.
            say(QStringLiteral("login again"));
            press(button(w, QStringLiteral("종료")));
            return;
        }
        m_loggedIn = true;
        const auto labels = w->findChildren<QLabel*>();
        const bool picture = !labels.isEmpty() && !labels.first()->pixmap().isNull();
        say(picture ? QStringLiteral("login picture") : QStringLiteral("login"));
        child<QLineEdit>(w, "edID")->setText(QStringLiteral("1001"));
        child<QLineEdit>(w, "edPWD")->setText(QStringLiteral("1111"));
        press(button(w, QStringLiteral("로그인")));
    }

    void launcher(QWidget* w) {
        if (QAbstractButton* open = button(w, QStringLiteral("업무개시"))) {
            say(QStringLiteral("day opened"));
            return press(open);
        }
        if (!m_saleDone) return press(button(w, QStringLiteral("매출등록")));
        press(button(w, QStringLiteral("닫기")));
    }

    void saleScreen(QWidget* w) {
        auto* bill = child<QTreeWidget>(w, "LV");
        if (m_saleDone || (bill->topLevelItemCount() > 0 && m_cashPressed))
            return press(child<QAbstractButton>(w, "SpeedButton25"));
        if (bill->topLevelItemCount() == 0) {
            for (auto* b : w->findChildren<QAbstractButton*>())
                if (b->objectName().startsWith(QLatin1String("sbM")) && b->isVisible() &&
                    !b->property("hint").toString().isEmpty())
                    return press(b);
            return;
        }
        m_cashPressed = true;
        act([this, w, bill] {
            const QString amount = child<QLabel>(w, "lAccept")->text();
            child<QAbstractButton>(w, "SpeedButton18")->click();
            m_saleDone = bill->topLevelItemCount() == 0;
            if (m_saleDone) return say(QStringLiteral("sold ") + amount);
            say(QStringLiteral("not stored"));
            ::_exit(1);
        });
    }

    QElapsedTimer m_since;
    QList<QPointer<QWidget>> m_seen;
    bool m_acting = false;
    bool m_loggedIn = false;
    bool m_cashPressed = false;
    bool m_saleDone = false;
};

Cashier cashier;

// Called from the application object's constructor inside the program.
void startCashier() {
    QMetaObject::invokeMethod(
        qApp, [] { cashier.start(); }, Qt::QueuedConnection);
}

void awaitNothing() {}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startCashier)

int main(int argc, char** argv) {
    void* program = ::dlopen(QUORIN_PROGRAM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int, char**, void (*)());
    const auto entry = program ? reinterpret_cast<Entry>(::dlsym(program, "QuorinMain")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "cashier: %s\n", ::dlerror());
        return 1;
    }
    const int rc = entry(argc, argv, &awaitNothing);
    say(QStringLiteral("ended ") + QString::number(rc));
    return rc;
}
