// A stand-in terminal for the back-office page's tests: a launcher window
// that holds only the page, run as a program of its own so a test can end it
// as a crash or a stop of the session would.
//   quorin-page-terminal ENGINE URL
// It prints "embedded" once the page is on screen and closes its window, as
// the launcher's close button does, when it reads "close" on its input.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "core/forms/WebPage.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    QWidget launcher;
    launcher.resize(800, 600);
    auto* layout = new QVBoxLayout(&launcher);
    auto* page = new BackOfficePage(QString::fromLocal8Bit(argv[1]), &launcher);
    layout->addWidget(page);
    launcher.show();
    page->open(QUrl::fromEncoded(argv[2]));

    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, &launcher, [&] {
        if (!page->embedded()) return;
        shown.stop();
        std::puts("embedded");
        std::fflush(stdout);
    });
    shown.start(20);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &launcher, [&] {
        char chunk[64];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0 || QByteArray(chunk, int(n)).startsWith("close")) {
            input.setEnabled(false);
            launcher.close();
        }
    });
    return QApplication::exec();
}
