/*
 * Passes texts as UTF-8 std::string to and from the qtext functions, which do the CP949 work.
 */
#include "core/QtCp949.h"

#include "text/Cp949.h"
#include "text/Fields.h"

namespace cp949 {

std::string encode(const QString& text) {
    return qtext::toCp949(text.toStdString());
}

QByteArray bytes(const QString& text) {
    return QByteArray::fromStdString(encode(text));
}

QString decode(std::string_view bytes) {
    return QString::fromStdString(qtext::fromCp949(bytes));
}

QString decode(const QByteArray& bytes) {
    return decode(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

int width(const QString& text) {
    return static_cast<int>(qtext::cp949Width(text.toStdString()));
}

QString cut(const QString& text, int maxBytes) {
    // A negative maxBytes becomes 0 before the cast; as std::size_t it would be a huge limit and
    // cut nothing.
    return decode(qtext::cutBytes(encode(text), maxBytes < 0 ? 0 : std::size_t(maxBytes)));
}

}  // namespace cp949
