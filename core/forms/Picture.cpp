#include "core/forms/Picture.h"

#include <jpeglib.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPixmapCache>
#include <condition_variable>
#include <csetjmp>
#include <mutex>

#include "core/session/Globals.h"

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

}  // namespace

bool BeginWarmPicture(const QString& name) {
    WarmPictures& p = warmPictures();
    std::lock_guard<std::mutex> hold(p.lock);
    if (!p.pending.contains(name)) return false;
    p.working = name;
    return true;
}

void EndWarmPicture(const QString& name, const std::optional<QImage>& image) {
    WarmPictures& p = warmPictures();
    std::lock_guard<std::mutex> done(p.lock);
    if (image) {
        p.decoded.insert(name, *image);
        p.pending.removeOne(name);
    }
    p.working.clear();
    p.ready.notify_all();
}

void ExpectWarmPictures(const QStringList& names) {
    WarmPictures& p = warmPictures();
    std::lock_guard<std::mutex> hold(p.lock);
    p.pending = names;
}

void ForgetWarmPictures() {
    WarmPictures& p = warmPictures();
    std::lock_guard<std::mutex> hold(p.lock);
    p.pending.clear();
    p.decoded.clear();
}

namespace {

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

QImage ReadPicture(const QString& path) {
    // The file's suffix names its format: reading it as that format first
    // spares loading every image plug-in to ask whether it knows the file.
    QImageReader exact(path, QFileInfo(path).suffix().toLower().toLatin1());
    exact.setAutoDetectImageFormat(false);
    QImage image = exact.read();
    if (image.isNull()) image = QImageReader(path).read();
    return image;
}

QPixmap LoadPicture(const QString& name) {
    const QString path = AppPath + QStringLiteral("image/") + name;
    QImage warm;
    if (TakeWarmPicture(name, &warm)) return QPixmap::fromImage(std::move(warm));
    const QFileInfo info(path);
    if (!info.exists()) return {};
    // Forms ask for the same pictures again and again: keep them while the
    // file stays as it is.
    const QString key = QStringLiteral("quorin-picture:") + path + QLatin1Char(':') +
                        QString::number(info.lastModified().toMSecsSinceEpoch()) +
                        QLatin1Char(':') + QString::number(info.size());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    picture = QPixmap::fromImage(ReadPicture(path));
    if (!picture.isNull()) QPixmapCache::insert(key, picture);
    return picture;
}
