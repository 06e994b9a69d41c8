#include "core/forms/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <jpeglib.h>

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QSqlDatabase>
#include <condition_variable>
#include <csetjmp>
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

void deliverPicture(const QString& name, const QImage& image) {
    WarmPictures& p = warmPictures();
    std::lock_guard<std::mutex> done(p.lock);
    p.decoded.insert(name, image);
    p.pending.removeOne(name);
    p.ready.notify_all();
}

// libjpeg reports a fault through error_exit, which must not return.
struct JpegFault {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void jpegFault(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFault*>(info->err)->back, 1);
}

void jpegQuiet(j_common_ptr) {}

// The steps that may fault, apart from what they fill (in the caller).
bool readPlainJpeg(const QByteArray& data, QImage* image) {
    jpeg_decompress_struct info;
    JpegFault fault;
    info.err = jpeg_std_error(&fault.manager);
    fault.manager.error_exit = jpegFault;
    fault.manager.output_message = jpegQuiet;
    if (setjmp(fault.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    // An orientation (EXIF) or a colour profile (ICC) is for Qt's reader.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    const bool plain = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && !info.marker_list &&
                       info.num_components == 3 &&
                       (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
    if (plain) {
        // Qt's reader's own settings: libjpeg's defaults, in Qt's 32-bit form.
        info.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&info);
        *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                        QImage::Format_RGB32);
        if (image->isNull()) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return plain;
}

// A JPEG file of three colour components and no orientation or profile,
// decoded as Qt's reader decodes it but without Qt's image plug-ins, which
// need the application object; a null picture for any other file.
QImage decodePlainJpeg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    if (data.size() < 2 || static_cast<uchar>(data[0]) != 0xFF ||
        static_cast<uchar>(data[1]) != 0xD8)
        return {};
    QImage image;
    if (!readPlainJpeg(data, &image)) return {};
    return image;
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

StartupWarmUp::StartupWarmUp(const QString& folder, const QStringList& pictures,
                             void (*readConfiguration)()) {
    WarmWorker& w = warmWorker();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.reading = true;
        w.next = WarmWorker::Wait;
    }
    {
        WarmPictures& p = warmPictures();
        std::lock_guard<std::mutex> hold(p.lock);
        p.pending = pictures;
    }
    // One worker, doing each step in the order the start needs it: on a
    // machine of two processors more would only take turns with the main
    // thread.
    m_worker = std::thread([&w, readConfiguration, folder, pictures] {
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
        // Plain JPEG pictures need nothing of the application object either:
        // they are decoded while it is made.
        QStringList later;
        for (const QString& name : pictures) {
            // A missing file stays a null picture, as LoadPicture gives it.
            const QString path = folder + name;
            const bool exists = QFile::exists(path);
            const QImage image = exists ? decodePlainJpeg(path) : QImage();
            if (exists && image.isNull())
                later << name;
            else
                deliverPicture(name, image);
        }
        std::unique_lock<std::mutex> hold(w.lock);
        w.changed.wait(hold, [&] { return w.next != WarmWorker::Wait; });
        if (w.next == WarmWorker::Skip) return;
        const QString sqlDriver = w.sqlDriver;
        hold.unlock();
        // In the order the start needs them: the store is opened before the
        // login lays out its first text.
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
        // The other pictures through Qt's readers.
        for (const QString& name : later) deliverPicture(name, ReadPicture(folder + name));
    });
    qplatform::RunBesideCaller(m_worker);
}

void StartupWarmUp::begin(const QString& sqlDriver) {
    {
        WarmWorker& w = warmWorker();
        std::lock_guard<std::mutex> hold(w.lock);
        w.sqlDriver = sqlDriver;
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
