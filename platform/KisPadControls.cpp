#include "platform/KisPadControls.h"

#include <QFile>

#include "platform/StandInScenario.h"

namespace qplatform {

// Builds the 94-byte file in memory and writes it in one go, replacing what was at path. False
// means the file could not be opened or took fewer bytes. The folder must already exist, as QFile
// creates none.
bool WriteStandInPicture(const QString& path) {
    // A 8x8 one-bit bitmap with a diagonal stroke.
    QByteArray bmp("BM", 2);
    // BMP header fields are little-endian, so 62 goes out as 3E 00 00 00 on any host.
    auto put32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i) bmp.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // 62 is 14 bytes of file header, 40 of info header and two 4-byte palette entries; 32 is 8
    // rows of 4 bytes. Both must follow any change to the header or the picture size.
    const quint32 offset = 62, pixels = 32;
    put32(offset + pixels);
    put32(0);
    put32(offset);
    put32(40);
    put32(8);
    put32(8);
    bmp.append("\x01\x00\x01\x00", 4);
    put32(0);
    put32(pixels);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);           // black
    put32(0x00FFFFFF);  // white
    for (int y = 0; y < 8; ++y) {
        // BMP rows are padded to a multiple of 4 bytes, so 8 one-bit pixels still take 4.
        QByteArray row(4, '\0');
        // A clear bit picks palette entry 0, black: y=0 gives 7F, y=7 gives FE. With a positive
        // height the first row is the bottom one, so the stroke rises from left to right.
        row[0] = static_cast<char>(0xFF & ~(0x80 >> y));
        bmp.append(row);
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bmp) == bmp.size();
}

SigPlusStandIn::SigPlusStandIn() : m_scenario(ReadStandInScenario("SIGPLUS_SCENARIO")) {}

void SigPlusStandIn::capture(const QString& line) const {
    AppendStandInCapture(m_scenario, line);
}
void SigPlusStandIn::setTabletComPort(int port) {
    capture(QStringLiteral("TabletComPort=") + QString::number(port));
}
void SigPlusStandIn::setTabletBaudRate(int baud) {
    capture(QStringLiteral("TabletBaudRate=") + QString::number(baud));
}
void SigPlusStandIn::setDisplayPenWidth(int width) {
    capture(QStringLiteral("DisplayPenWidth=") + QString::number(width));
}
void SigPlusStandIn::setImagePenWidth(int width) {
    capture(QStringLiteral("ImagePenWidth=") + QString::number(width));
}
void SigPlusStandIn::setTabletLogicalXSize(int size) {
    capture(QStringLiteral("TabletLogicalXSize=") + QString::number(size));
}
void SigPlusStandIn::setTabletLogicalYSize(int size) {
    capture(QStringLiteral("TabletLogicalYSize=") + QString::number(size));
}
void SigPlusStandIn::open() {
    capture(QStringLiteral("67"));
}
void SigPlusStandIn::setTabletState(int state) {
    capture(QStringLiteral("TabletState=") + QString::number(state));
}
void SigPlusStandIn::setImageFileFormat(int format) {
    capture(QStringLiteral("ImageFileFormat=") + QString::number(format));
}
int SigPlusStandIn::writeImageFile(const QString& path) {
    capture(QStringLiteral("71 ") + path);
    const int r = m_scenario.value(QStringLiteral("write71"), QStringLiteral("0")).toInt();
    // Only a result of 0 writes the image; -1 then tells that the write failed. Any other scenario
    // result is returned with no file touched.
    if (r == 0 && !WriteStandInPicture(path)) return -1;
    return r;
}

KisSignStandIn::KisSignStandIn(Model model, QObject* parent)
    : KisSignControl(parent), m_model(model), m_scenario(ReadStandInScenario("KIS_PAD_SCENARIO")) {}

// A missing key gives fallback, but text that is no number gives 0, even where fallback is 1.
int KisSignStandIn::result(const char* key, int fallback) const {
    return m_scenario.value(QLatin1String(key), QString::number(fallback)).toInt();
}

void KisSignStandIn::capture(const QString& line) const {
    AppendStandInCapture(m_scenario, line);
}

int KisSignStandIn::setPort(int port) {
    // id picks the number by model, so the same call is captured as 6 for MS3 and 12 for DS1.
    capture(QString::number(id(6, 12)) + QLatin1Char(' ') + QString::number(port));
    return result("port");
}

int KisSignStandIn::setSpeed(int baud) {
    capture(QString::number(id(7, 13)) + QLatin1Char(' ') + QString::number(baud));
    return result("speed");
}

int KisSignStandIn::startSign(const QString& cardNumber, const QString& signInfo) {
    capture(QString::number(id(8, 2)) + QLatin1Char(' ') + cardNumber.left(8) +
            QStringLiteral("**** ") + signInfo);
    return result("start");
}

void KisSignStandIn::cancel() {
    capture(QString::number(id(9, 1)));
}

void KisSignStandIn::takeSignature(int* status, QString* data) {
    capture(QString::number(id(10, 9)));
    if (status) *status = result("status", 1);
    if (data) *data = QStringLiteral("KISSIGN0123456789");
}

int KisSignStandIn::writeSignFiles(const QString& cardNumber, const QString& signInfo,
                                   const QString& path) {
    (void)cardNumber;
    (void)signInfo;
    capture(QString::number(id(11, 10)) + QLatin1Char(' ') + path);
    const int r = result("files");
    // An existing picture is kept, and a result of 9 leaves none. The scenario's result is
    // returned either way.
    if (r != 9 && !QFile::exists(path)) WriteStandInPicture(path);
    return r;
}

int KisSignStandIn::writePicture(const QString& path) {
    capture(QStringLiteral("19 ") + path);
    const int r = result("picture");
    if (r != 1) WriteStandInPicture(path);
    return r;
}

}  // namespace qplatform
