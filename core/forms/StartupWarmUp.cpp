#include "core/forms/StartupWarmUp.h"

#include <dlfcn.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QSqlDatabase>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"

struct StartupWarmUp::Workers {
    std::thread fonts;
    std::thread others;
    std::mutex lock;
    std::condition_variable started;
    bool guiReady = false;
    bool ending = false;
};

StartupWarmUp::StartupWarmUp() : m_workers(new Workers) {
    // Qt reads the font configuration at the first text it lays out; the
    // library it reads it with (loaded with the GUI module) keeps what it read
    // for the whole process and needs no application object. Qt's font
    // database (thread-safe) is filled once the application object stands.
    // Without that library there is nothing to warm.
    using FcInitFn = int (*)();
    auto fcInit = reinterpret_cast<FcInitFn>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!fcInit) return;
    Workers* w = m_workers;
    w->fonts = std::thread([w, fcInit] {
        fcInit();
        std::unique_lock<std::mutex> hold(w->lock);
        w->started.wait(hold, [w] { return w->guiReady || w->ending; });
        if (w->ending) return;
        hold.unlock();
        QFontDatabase::families();
    });
}

void StartupWarmUp::guiReady(const QStringList& pictures, const QString& sqlDriver) {
    {
        std::lock_guard<std::mutex> hold(m_workers->lock);
        if (m_workers->guiReady) return;
        m_workers->guiReady = true;
    }
    m_workers->started.notify_all();
    ExpectWarmPictures(pictures);
    const QString folder = AppPath + QStringLiteral("image/");
    m_workers->others = std::thread([pictures, folder, sqlDriver] {
        for (const QString& name : pictures) {
            // A missing file stays a null picture, as LoadPicture gives it.
            const QString path = folder + name;
            OfferWarmPicture(name, QFile::exists(path) ? ReadPicture(path) : QImage());
        }
        if (sqlDriver.isEmpty()) return;
        // A connection of this thread's own, opened on nothing: the driver's
        // plug-in and its engine library stay loaded for the store's.
        const QString name = QStringLiteral("quorin-startup-warm-up");
        { QSqlDatabase::addDatabase(sqlDriver, name); }
        QSqlDatabase::removeDatabase(name);
    });
}

StartupWarmUp::~StartupWarmUp() {
    {
        std::lock_guard<std::mutex> hold(m_workers->lock);
        m_workers->ending = true;
    }
    m_workers->started.notify_all();
    if (m_workers->fonts.joinable()) m_workers->fonts.join();
    if (m_workers->others.joinable()) m_workers->others.join();
    delete m_workers;
    // What the forms never asked for is not kept.
    DropWarmPictures();
}
