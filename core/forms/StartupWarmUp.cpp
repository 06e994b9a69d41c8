#include "core/forms/StartupWarmUp.h"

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

StartupWarmUp::StartupWarmUp(const QStringList& pictures, const QString& sqlDriver) {
    // Qt reads the font configuration and fills its font database (which is
    // thread-safe) at the first text it lays out. Done here under Qt's own
    // lock, the login waits for it instead of reading it a second time.
    m_fonts = std::thread([] { QFontDatabase::families(); });
    // The store is opened before the login shows its picture: the driver
    // has a worker of its own, so it is never queued behind the picture.
    if (!sqlDriver.isEmpty()) {
        m_driver = std::thread([sqlDriver] {
            // A connection of this thread's own, opened on nothing: the
            // driver's plug-in and its engine library stay loaded for the
            // store's.
            const QString name = QStringLiteral("quorin-startup-warm-up");
            { QSqlDatabase::addDatabase(sqlDriver, name); }
            QSqlDatabase::removeDatabase(name);
        });
    }
    {
        WarmPictures& w = warmPictures();
        std::lock_guard<std::mutex> hold(w.lock);
        w.pending = pictures;
    }
    const QString folder = AppPath + QStringLiteral("image/");
    m_pictures = std::thread([pictures, folder] {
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

StartupWarmUp::~StartupWarmUp() {
    for (std::thread* worker : {&m_fonts, &m_driver, &m_pictures})
        if (worker->joinable()) worker->join();
    WarmPictures& w = warmPictures();
    std::lock_guard<std::mutex> hold(w.lock);
    w.pending.clear();
    w.decoded.clear();
}
