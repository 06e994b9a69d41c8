// Shows one dialog and ends as soon as it is on screen: the start-up time of
// an empty Qt Widgets program, for comparison with Quorin's start to login.
#include <QApplication>
#include <QDialog>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.resize(801, 600);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(0); });
    dialog.exec();
    return 0;
}
