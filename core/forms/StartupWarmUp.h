#pragma once
// While the main thread shows the splash and opens the store, worker threads
// read the font configuration, decode the pictures of the first forms and
// load the store's database driver, so the login finds them ready. Each step
// is what the main thread would do anyway; done first here, it is found done.
#include <QString>
#include <QStringList>

class StartupWarmUp {
public:
    StartupWarmUp();
    // Waits for the workers.
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // Once the application object exists and AppPath is known: starts
    // filling Qt's font database, decoding AppPath + "image/" + each picture
    // and loading the SQL driver (Qt's name, e.g. "QSQLITE"; empty for none).
    void guiReady(const QStringList& pictures, const QString& sqlDriver);

private:
    struct Workers;
    Workers* m_workers;
};
