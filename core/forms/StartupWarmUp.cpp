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
#include "platform/ThreadPlacement.h"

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

// The worker's state: reading the font configuration, then waiting for
// begin() (or finish()) to say whether to go on with Qt's part.
struct WarmWorker {
    enum Next { Wait, Go, Skip };
    std::mutex lock;
    std::condition_variable changed;
    bool reading = false;
    Next next = Wait;
    QString sqlDriver;
    QStringList pictures;
    QString folder;
};

WarmWorker& warmWorker() {
    static WarmWorker worker;
    return worker;
}

// The worker goes on (or ends), unless told already.
void tellWorker(WarmWorker::Next next) {
    WarmWorker& w = warmWorker();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        if (w.next == WarmWorker::Wait) w.next = next;
    }
    w.changed.notify_all();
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
    WarmWorker& w = warmWorker();
    std::unique_lock<std::mutex> hold(w.lock);
    w.changed.wait(hold, [&] { return !w.reading; });
}

StartupWarmUp::StartupWarmUp(void (*readConfiguration)()) {
    WarmWorker& w = warmWorker();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.reading = true;
        w.next = WarmWorker::Wait;
    }
    // One worker, doing each step in the order the start needs it: on a
    // machine of two processors more would only take turns with the main
    // thread.
    m_worker = std::thread([&w, readConfiguration] {
        // The system's font configuration (its files and font caches) is
        // most of the font database's cost and needs nothing of Qt, so it is
        // read while the application object is still being made. Qt's font
        // database takes this configuration as the current one.
        if (readConfiguration)
            readConfiguration();
        else
            FcInit();
        std::unique_lock<std::mutex> hold(w.lock);
        w.reading = false;
        w.changed.notify_all();
        w.changed.wait(hold, [&] { return w.next != WarmWorker::Wait; });
        if (w.next == WarmWorker::Skip) return;
        const QString sqlDriver = w.sqlDriver;
        const QStringList pictures = w.pictures;
        const QString folder = w.folder;
        hold.unlock();
        // In the order the start needs them: the store is opened before the
        // login lays out its first text and shows its picture.
        if (!sqlDriver.isEmpty()) {
            // A connection of this thread's own, opened on nothing: the
            // driver's plug-in and its engine library stay loaded for the
            // store's.
            const QString name = QStringLiteral("quorin-startup-warm-up");
            { QSqlDatabase::addDatabase(sqlDriver, name); }
            QSqlDatabase::removeDatabase(name);
        }
        // Qt fills its font database (which is thread-safe) at the first
        // text it lays out. Done here under Qt's own lock, the login waits
        // for it instead of filling it a second time.
        QFontDatabase::families();
        WarmPictures& p = warmPictures();
        for (const QString& name : pictures) {
            // A missing file stays a null picture, as LoadPicture gives it.
            const QString path = folder + name;
            const QImage image = QFile::exists(path) ? ReadPicture(path) : QImage();
            std::lock_guard<std::mutex> done(p.lock);
            p.decoded.insert(name, image);
            p.pending.removeOne(name);
            p.ready.notify_all();
        }
    });
    qplatform::RunBesideCaller(m_worker);
}

void StartupWarmUp::begin(const QStringList& pictures, const QString& sqlDriver) {
    {
        WarmPictures& p = warmPictures();
        std::lock_guard<std::mutex> hold(p.lock);
        p.pending = pictures;
    }
    {
        WarmWorker& w = warmWorker();
        std::lock_guard<std::mutex> hold(w.lock);
        w.sqlDriver = sqlDriver;
        w.pictures = pictures;
        w.folder = AppPath + QStringLiteral("image/");
    }
    tellWorker(WarmWorker::Go);
}

void StartupWarmUp::finish() {
    tellWorker(WarmWorker::Skip);
    if (m_worker.joinable()) m_worker.join();
    WarmPictures& p = warmPictures();
    std::lock_guard<std::mutex> hold(p.lock);
    p.pending.clear();
    p.decoded.clear();
}

StartupWarmUp::~StartupWarmUp() {
    finish();
}
