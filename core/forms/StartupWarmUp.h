#pragma once
// While the main thread makes the application object, shows the splash and
// opens the store, a worker thread reads the font configuration, loads the
// library of the store's database engine, fills Qt's font database and
// decodes the pictures of the first forms, so they are found ready. Each
// step is what the main thread would do anyway; done first here, it is
// found done.
#include <QString>
#include <QStringList>
#include <thread>

class StartupWarmUp {
public:
    // Made before the application object: starts reading the system's font
    // configuration, which needs nothing of Qt (or, given readConfiguration,
    // has that read it: it returns once the configuration is read), then
    // loads the engine library of the SQL driver (Qt's name, e.g.
    // "QSQLITE"; empty for none) and decodes folder + each picture that is
    // a plain JPEG file or a plain 24-bit bitmap, in the order given.
    StartupWarmUp(const QString& folder, const QStringList& pictures,
                  const QString& sqlDriver = QString(), void (*readConfiguration)() = nullptr);
    // Once the application object exists: fills Qt's font database from
    // that configuration and decodes the other pictures.
    void begin();
    // Waits for the worker; what the forms never took is not kept. Called
    // before the application object goes; without begin() the worker uses
    // nothing that needs the application object, so the destructor may do
    // it after.
    void finish();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

private:
    std::thread m_worker;
};

// Returns once the warm-up has read the font configuration (at once when no
// warm-up reads it). Text laid out before that would have Qt read the whole
// configuration a second time beside it.
void AwaitFontConfiguration();
