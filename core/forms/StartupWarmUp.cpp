#include "core/forms/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QSqlDatabase>
#include <condition_variable>
#include <mutex>

#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"

namespace {

// Pictures the warm-up is decoding or has decoded, by name.
struct WarmPictures {
    std::mutex lock;
    std::condition_variable ready;
    QHash<QString, QImage> decoded;
    QStringList pending;
};

WarmPictures& warmPictures() {
    static WarmPictures pictures;
    return pictures;
}

// The fonts worker: reading the configuration, then, once the application
// object stands, filling Qt's font database (or leaving it when told to).
struct WarmFonts {
    enum Next { Wait, Fill, Skip };
    std::mutex lock;
    std::condition_variable changed;
    bool reading = false;
    Next next = Wait;
};

WarmFonts& warmFonts() {
    static WarmFonts fonts;
    return fonts;
}

// The fonts worker goes on to fill (or to leave), unless told already.
void tellFontsWorker(WarmFonts::Next next) {
    WarmFonts& f = warmFonts();
    {
        std::lock_guard<std::mutex> hold(f.lock);
        if (f.next == WarmFonts::Wait) f.next = next;
    }
    f.changed.notify_all();
}

}  // namespace

bool TakeWarmPicture(const QString& name, QImage* image) {
    WarmPictures& w = warmPictures();
    std::unique_lock<std::mutex> hold(w.lock);
    w.ready.wait(hold, [&] { return !w.pending.contains(name); });
    const auto it = w.decoded.constFind(name);
    if (it == w.decoded.constEnd()) return false;
    *image = *it;
    w.decoded.erase(it);
    return true;
}

void AwaitFontConfiguration() {
    WarmFonts& f = warmFonts();
    std::unique_lock<std::mutex> hold(f.lock);
    f.changed.wait(hold, [&] { return !f.reading; });
}

StartupWarmUp::StartupWarmUp() {
    WarmFonts& f = warmFonts();
    {
        std::lock_guard<std::mutex> hold(f.lock);
        f.reading = true;
        f.next = WarmFonts::Wait;
    }
    m_fonts = std::thread([&f] {
        // The system's font configuration (its files and font caches) is
        // most of the font database's cost and needs nothing of Qt, so it is
        // read while the application object is still being made. Qt's font
        // database takes this configuration as the current one.
        FcInit();
        std::unique_lock<std::mutex> hold(f.lock);
        f.reading = false;
        f.changed.notify_all();
        f.changed.wait(hold, [&] { return f.next != WarmFonts::Wait; });
        if (f.next == WarmFonts::Skip) return;
        hold.unlock();
        // Qt fills its font database (which is thread-safe) at the first
        // text it lays out. Done here under Qt's own lock, the login waits
        // for it instead of filling it a second time.
        QFontDatabase::families();
    });
}

void StartupWarmUp::begin(const QStringList& pictures, const QString& sqlDriver) {
    tellFontsWorker(WarmFonts::Fill);
    {
        WarmPictures& w = warmPictures();
        std::lock_guard<std::mutex> hold(w.lock);
        w.pending = pictures;
    }
    const QString folder = AppPath + QStringLiteral("image/");
    // The store is opened before the login shows its picture, so the driver
    // comes first.
    m_driverAndPictures = std::thread([sqlDriver, pictures, folder] {
        if (!sqlDriver.isEmpty()) {
            // A connection of this thread's own, opened on nothing: the
            // driver's plug-in and its engine library stay loaded for the
            // store's.
            const QString name = QStringLiteral("quorin-startup-warm-up");
            { QSqlDatabase::addDatabase(sqlDriver, name); }
            QSqlDatabase::removeDatabase(name);
        }
        WarmPictures& w = warmPictures();
        for (const QString& name : pictures) {
            // A missing file stays a null picture, as LoadPicture gives it.
            const QString path = folder + name;
            const QImage image = QFile::exists(path) ? ReadPicture(path) : QImage();
            std::lock_guard<std::mutex> hold(w.lock);
            w.decoded.insert(name, image);
            w.pending.removeOne(name);
            w.ready.notify_all();
        }
    });
}

void StartupWarmUp::finish() {
    tellFontsWorker(WarmFonts::Skip);
    for (std::thread* worker : {&m_fonts, &m_driverAndPictures})
        if (worker->joinable()) worker->join();
    WarmPictures& w = warmPictures();
    std::lock_guard<std::mutex> hold(w.lock);
    w.pending.clear();
    w.decoded.clear();
}

StartupWarmUp::~StartupWarmUp() {
    finish();
}
