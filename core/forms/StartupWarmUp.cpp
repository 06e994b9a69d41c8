#include "core/forms/StartupWarmUp.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QSqlDatabase>
#include <thread>

#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"

struct StartupWarmUp::Workers {
    std::thread fonts;
    std::thread driver;
    std::thread pictures;
};

StartupWarmUp::StartupWarmUp() : m_workers(new Workers) {}

void StartupWarmUp::guiReady(const QStringList& pictures, const QString& sqlDriver) {
    if (m_workers->fonts.joinable()) return;
    // Qt reads the font configuration and fills its font database (which is
    // thread-safe) at the first text it lays out. Done here under Qt's own
    // lock, the login waits for it instead of reading it a second time.
    m_workers->fonts = std::thread([] { QFontDatabase::families(); });
    // The store is opened before the login shows its picture: the driver
    // has a worker of its own, so it is never queued behind the picture.
    if (!sqlDriver.isEmpty()) {
        m_workers->driver = std::thread([sqlDriver] {
            // A connection of this thread's own, opened on nothing: the
            // driver's plug-in and its engine library stay loaded for the
            // store's.
            const QString name = QStringLiteral("quorin-startup-warm-up");
            { QSqlDatabase::addDatabase(sqlDriver, name); }
            QSqlDatabase::removeDatabase(name);
        });
    }
    ExpectWarmPictures(pictures);
    const QString folder = AppPath + QStringLiteral("image/");
    m_workers->pictures = std::thread([pictures, folder] {
        for (const QString& name : pictures) {
            // A missing file stays a null picture, as LoadPicture gives it.
            const QString path = folder + name;
            OfferWarmPicture(name, QFile::exists(path) ? ReadPicture(path) : QImage());
        }
    });
}

StartupWarmUp::~StartupWarmUp() {
    for (std::thread* worker : {&m_workers->fonts, &m_workers->driver, &m_workers->pictures})
        if (worker->joinable()) worker->join();
    delete m_workers;
    // What the forms never asked for is not kept.
    DropWarmPictures();
}
