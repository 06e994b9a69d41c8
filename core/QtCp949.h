#pragma once
// QString <-> CP949 over text/: the one place the program turns its texts
// into the bytes of the wire, the paper and the outside libraries, and
// measures or cuts them the way those count (CP949 bytes).
#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace cp949 {

// The CP949 bytes of a text; characters without a CP949 form become '?'.
std::string encode(const QString& text);
QByteArray bytes(const QString& text);
// A text from CP949 bytes; invalid sequences become U+FFFD.
QString decode(std::string_view bytes);
QString decode(const QByteArray& bytes);
// Width of a text in CP949 bytes.
int width(const QString& text);
// The text cut to at most maxBytes CP949 bytes without splitting a
// character; a negative count gives "".
QString cut(const QString& text, int maxBytes);

}  // namespace cp949
