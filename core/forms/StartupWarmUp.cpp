#include "core/forms/StartupWarmUp.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFontDatabase>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "core/forms/Picture.h"
#include "core/session/Globals.h"
#include "platform/ThreadPlacement.h"

namespace {

// The engine library each of Qt's SQL drivers is built on, by the name the
// system's plug-ins are linked to.
const char* engineLibrary(const QString& sqlDriver) {
    if (sqlDriver == QLatin1String("QSQLITE")) return "libsqlite3.so.0";
    if (sqlDriver == QLatin1String("QPSQL")) return "libpq.so.5";
    return nullptr;
}

// The worker's state: reading the font configuration, then waiting for
// begin() (or finish()) to say whether to go on with Qt's part.
struct WarmWorker {
    enum Next { Wait, Go, Skip };
    std::mutex lock;
    std::condition_variable changed;
    bool reading = false;
    Next next = Wait;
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

void AwaitFontConfiguration() {
    WarmWorker& w = warmWorker();
    std::unique_lock<std::mutex> hold(w.lock);
    w.changed.wait(hold, [&] { return !w.reading; });
}

StartupWarmUp::StartupWarmUp(const QString& folder, const QStringList& pictures,
                             const QString& sqlDriver, void (*readConfiguration)()) {
    WarmWorker& w = warmWorker();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.reading = true;
        w.next = WarmWorker::Wait;
    }
    ExpectWarmPictures(pictures);
    // One worker, doing each step in the order the start needs it: on a
    // machine of two processors more would only take turns with the main
    // thread.
    m_worker = std::thread([&w, readConfiguration, folder, pictures, sqlDriver] {
        // The system's font configuration (its files and font caches) is
        // most of the font database's cost and needs nothing of Qt, so it is
        // read while the application object is still being made. Qt's font
        // database takes this configuration as the current one.
        if (readConfiguration)
            readConfiguration();
        else
            FcInit();
        {
            std::lock_guard<std::mutex> hold(w.lock);
            w.reading = false;
        }
        w.changed.notify_all();
        // The store's SQL driver is loaded by the main thread when it opens
        // the store: its plug-in needs the application object. The engine
        // library it is built on does not, and loading and linking that is
        // most of the driver's cost: it is loaded first, kept loaded as the
        // plug-in keeps it.
        if (const char* engine = engineLibrary(sqlDriver)) ::dlopen(engine, RTLD_LAZY | RTLD_LOCAL);
        // Plain pictures need nothing of the application object either: they
        // are decoded while it is made.
        QStringList later;
        for (const QString& name : pictures) {
            if (!BeginWarmPicture(name)) continue;
            // A missing file stays a null picture, as LoadPicture gives it.
            const QString path = folder + name;
            const bool exists = QFile::exists(path);
            const QImage image = exists ? DecodePlainPicture(path) : QImage();
            if (exists && image.isNull()) {
                later << name;
                EndWarmPicture(name, std::nullopt);
            } else {
                EndWarmPicture(name, image);
            }
        }
        std::unique_lock<std::mutex> hold(w.lock);
        w.changed.wait(hold, [&] { return w.next != WarmWorker::Wait; });
        if (w.next == WarmWorker::Skip) return;
        hold.unlock();
        // Qt fills its font database (which is thread-safe) at the first
        // text it lays out. Done here under Qt's own lock, the login waits
        // for it instead of filling it a second time.
        QFontDatabase::families();
        // The other pictures through Qt's readers.
        for (const QString& name : later)
            if (BeginWarmPicture(name)) EndWarmPicture(name, ReadPicture(folder + name));
    });
    qplatform::RunBesideCaller(m_worker);
}

void StartupWarmUp::begin() {
    tellWorker(WarmWorker::Go);
}

void StartupWarmUp::finish() {
    tellWorker(WarmWorker::Skip);
    if (m_worker.joinable()) m_worker.join();
    ForgetWarmPictures();
}

StartupWarmUp::~StartupWarmUp() {
    finish();
}
