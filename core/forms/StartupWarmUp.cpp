#include "core/forms/StartupWarmUp.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <jpeglib.h>

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <condition_variable>
#include <csetjmp>
#include <mutex>
#include <optional>

#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "platform/ThreadPlacement.h"

namespace {

// Pictures the warm-up is to decode, is decoding or has decoded, by name.
// A form that asks for one the worker has not begun takes it back and reads
// it itself rather than wait for the worker's other steps.
struct WarmPictures {
    std::mutex lock;
    std::condition_variable ready;
    QHash<QString, QImage> decoded;
    QStringList pending;
    QString working;
};

WarmPictures& warmPictures() {
    static WarmPictures pictures;
    return pictures;
}

// Claims a picture for the worker; false when a form took it back first.
bool beginPicture(const QString& name) {
    WarmPictures& p = warmPictures();
    std::lock_guard<std::mutex> hold(p.lock);
    if (!p.pending.contains(name)) return false;
    p.working = name;
    return true;
}

// Ends the worker's claim on a picture: decoded, or (without image) left
// queued for Qt's readers, where a form may take it back.
void releasePicture(const QString& name, const std::optional<QImage>& image) {
    WarmPictures& p = warmPictures();
    std::lock_guard<std::mutex> done(p.lock);
    if (image) {
        p.decoded.insert(name, *image);
        p.pending.removeOne(name);
    }
    p.working.clear();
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
        // The resolution as Qt's reader takes it from the JFIF header: dots
        // an inch or dots a centimetre.
        const auto perMeter = [&info](UINT16 density) {
            return info.density_unit == 1 ? int(100. * density / 2.54) : int(100. * density);
        };
        if (info.density_unit == 1 || info.density_unit == 2) {
            image->setDotsPerMeterX(perMeter(info.X_density));
            image->setDotsPerMeterY(perMeter(info.Y_density));
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return plain;
}

quint32 littleEndian(const QByteArray& data, qsizetype at, int bytes) {
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uchar>(data[at + i]);
    return value;
}

// A Windows bitmap of 24 bits a pixel, uncompressed, with the plain 40-byte
// header: the splash's. Qt's reader gives it as 32-bit RGB with the header's
// resolution; every other bitmap is left to it.
bool readPlainBmp(const QByteArray& data, QImage* image) {
    constexpr qsizetype kFileHeader = 14, kInfoHeader = 40;
    if (data.size() < kFileHeader + kInfoHeader || littleEndian(data, 14, 4) != kInfoHeader)
        return false;
    const qint32 width = static_cast<qint32>(littleEndian(data, 18, 4));
    const qint32 height = static_cast<qint32>(littleEndian(data, 22, 4));
    if (littleEndian(data, 26, 2) != 1 || littleEndian(data, 28, 2) != 24 ||
        littleEndian(data, 30, 4) != 0 || littleEndian(data, 46, 4) != 0)
        return false;
    // Rows from the bottom up unless the height is negative.
    const qint64 rows = height < 0 ? -qint64(height) : qint64(height);
    if (width <= 0 || width > 32767 || rows == 0 || rows > 32767) return false;
    const qint64 offset = littleEndian(data, 10, 4);
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    if (offset < kFileHeader + kInfoHeader || offset + stride * rows > data.size()) return false;
    *image = QImage(width, static_cast<int>(rows), QImage::Format_RGB32);
    if (image->isNull()) return false;
    const auto* bits = reinterpret_cast<const uchar*>(data.constData()) + offset;
    for (int y = 0; y < rows; ++y) {
        const uchar* from = bits + stride * (height < 0 ? y : rows - 1 - y);
        auto* to = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < width; ++x, from += 3) to[x] = qRgb(from[2], from[1], from[0]);
    }
    image->setDotsPerMeterX(static_cast<int>(littleEndian(data, 38, 4)));
    image->setDotsPerMeterY(static_cast<int>(littleEndian(data, 42, 4)));
    return true;
}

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

QImage DecodePlainPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    QImage image;
    if (data.startsWith("\xFF\xD8") ? readPlainJpeg(data, &image)
                                    : data.startsWith("BM") && readPlainBmp(data, &image))
        return image;
    return {};
}

bool TakeWarmPicture(const QString& name, QImage* image) {
    WarmPictures& w = warmPictures();
    std::unique_lock<std::mutex> hold(w.lock);
    w.ready.wait(hold, [&] { return w.working != name; });
    // Not begun yet: the caller reads it now, the worker no longer will.
    if (w.pending.removeOne(name)) return false;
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
                             const QString& sqlDriver, void (*readConfiguration)()) {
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
            if (!beginPicture(name)) continue;
            // A missing file stays a null picture, as LoadPicture gives it.
            const QString path = folder + name;
            const bool exists = QFile::exists(path);
            const QImage image = exists ? DecodePlainPicture(path) : QImage();
            if (exists && image.isNull()) {
                later << name;
                releasePicture(name, std::nullopt);
            } else {
                releasePicture(name, image);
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
            if (beginPicture(name)) releasePicture(name, ReadPicture(folder + name));
    });
    qplatform::RunBesideCaller(m_worker);
}

void StartupWarmUp::begin() {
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
