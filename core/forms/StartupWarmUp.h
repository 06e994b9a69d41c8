#pragma once
// While the main thread shows the splash and opens the store, worker threads
// read the font configuration, decode the pictures of the first forms and
// load the store's database driver, so the login finds them ready. Each step
// is what the main thread would do anyway; done first here, it is found done.
#include <QImage>
#include <QString>
#include <QStringList>
#include <thread>

class StartupWarmUp {
public:
    // Once the application object exists and AppPath is known: starts
    // filling Qt's font database, decoding AppPath + "image/" + each picture
    // and loading the SQL driver (Qt's name, e.g. "QSQLITE"; empty for none).
    StartupWarmUp(const QStringList& pictures, const QString& sqlDriver);
    // Waits for the workers; what the forms never took is not kept.
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

private:
    std::thread m_fonts;
    std::thread m_driver;
    std::thread m_pictures;
};

// A picture the warm-up decoded, waiting while it is still at work on it;
// false when the warm-up never had it (or it was taken already).
bool TakeWarmPicture(const QString& name, QImage* image);
