/*
 * Builds each spreadsheet record in memory as little-endian 16-bit words and writes it in one call
 * to the device the caller supplies.
 */
#include "core/Xls.h"

#include <QByteArray>

#include "core/QtCp949.h"
#include "text/Cp949.h"

namespace {
void put16(QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}
}  // namespace

void XlsWriteBof(QIODevice& out, quint16 value) {
    QByteArray b;
    for (quint16 w : {quint16(0x0809), quint16(8), quint16(0), quint16(0x10), value, quint16(0)})
        put16(b, w);
    out.write(b);
}

void XlsWriteLabel(QIODevice& out, quint16 column, quint16 row, const QString& text) {
    const std::string bytes = cp949::encode(text);
    // The length is a 16-bit word; a text that would overflow it is cut whole.
    const quint16 len = static_cast<quint16>(qtext::safeCutLength(bytes, 0xFFFF - 8));
    QByteArray b;
    // The second word counts the bytes after the four-byte header: four words, then the text. Five
    // text bytes give 13; the longest, 65527, gives 65535, the most a word holds.
    for (quint16 w : {quint16(0x0204), quint16(len + 8), row, column, quint16(0), len}) put16(b, w);
    b.append(bytes.data(), len);
    out.write(b);
}

void XlsWriteEof(QIODevice& out) {
    QByteArray b;
    put16(b, 0x000A);
    put16(b, 0);
    out.write(b);
}
