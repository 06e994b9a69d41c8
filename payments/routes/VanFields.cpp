/*
 * Builds request texts field by field as CP949 bytes and reads replies by 1-based byte position or
 * by FS-separated field. QString arguments are encoded before their width is applied, so widths
 * count bytes and not characters. The writer's methods return the writer itself, and the order of
 * the calls is the layout of the message.
 */
#include "payments/routes/VanFields.h"

#include "core/ErrorLog.h"
#include "core/QtCp949.h"
#include "text/Fields.h"

namespace payments::routes {

FieldWriter& FieldWriter::raw(std::string_view cp949) {
    m_bytes.append(cp949);
    return *this;
}

FieldWriter& FieldWriter::raw(const QString& text) {
    return raw(cp949::encode(text));
}

FieldWriter& FieldWriter::byte(char c) {
    m_bytes.push_back(c);
    return *this;
}

FieldWriter& FieldWriter::left(std::string_view cp949, std::size_t width) {
    m_bytes.append(qtext::leftField(cp949, width));
    return *this;
}

FieldWriter& FieldWriter::left(const QString& text, std::size_t width) {
    return left(cp949::encode(text), width);
}

FieldWriter& FieldWriter::zero(std::int64_t value, std::size_t width) {
    m_bytes.append(qtext::zeroField(value, width));
    return *this;
}

FieldWriter& FieldWriter::blanks(std::size_t count) {
    m_bytes.append(count, ' ');
    return *this;
}

FieldWriter& FieldWriter::fsField(std::string_view cp949) {
    m_bytes.append(cp949);
    m_bytes.push_back(qtext::FS);
    return *this;
}

FieldWriter& FieldWriter::fsField(const QString& text) {
    return fsField(cp949::encode(text));
}

std::string PackedLength(std::int64_t value) {
    // 12345 keeps 2345 and packs as 0x23 0x45; a negative value packs as zero.
    const std::string d = qtext::zeroField(value < 0 ? 0 : value % 10000, 4);
    std::string out(2, '\0');
    for (int i = 0; i < 2; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<char>(((d[2 * i] - '0') << 4) | (d[2 * i + 1] - '0'));
    return out;
}

std::string PackedToDigits(std::string_view packed) {
    std::string out;
    for (const char c : packed) {
        const auto b = static_cast<unsigned char>(c);
        out += qtext::zeroField((b >> 4) * 10 + (b & 0x0F), 2);
    }
    return out;
}

std::string ReplyReader::at(std::size_t pos, std::size_t len) const {
    // Position 0 and positions past the end give an empty string; substr alone would throw for a
    // start beyond the end. at(9, 4) on a 10-byte reply gives 2 bytes.
    return pos >= 1 && pos - 1 < m_reply.size() ? m_reply.substr(pos - 1, len) : std::string();
}

QString ReplyReader::text(std::size_t pos, std::size_t len) const {
    return cp949::decode(at(pos, len));
}

QString ReplyReader::trimmed(std::size_t pos, std::size_t len) const {
    return cp949::decode(qtext::trim(at(pos, len)));
}

std::string ReplyReader::field(int n) const {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t fs = m_reply.find(qtext::FS, start);
        // Too few separators give an empty field, as does a last field without a closing FS: in
        // "a", FS, "b" field 1 is "a" and field 2 is empty.
        if (fs == std::string::npos) return {};
        start = fs + 1;
    }
    const std::size_t end = m_reply.find(qtext::FS, start);
    return end == std::string::npos ? std::string() : m_reply.substr(start, end - start);
}

QString ReplyReader::fieldText(int n) const {
    return cp949::decode(field(n));
}

QString RequestLogText(std::string_view request, std::size_t signatureAt) {
    std::string shown(request.substr(0, std::min(signatureAt, request.size())));
    // Control bytes such as FS become blanks. The cast matters where char is signed: Korean lead
    // bytes would be negative and be blanked too.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return MaskCardNumbersInText(cp949::decode(shown));
}

bool IsResultCode(std::string_view field, std::size_t width, bool letters) {
    // The width must match exactly, so a code cut off by a short reply does not count.
    if (field.size() != width) return false;
    for (const char c : field)
        if (!((c >= '0' && c <= '9') || (letters && c >= 'A' && c <= 'Z'))) return false;
    return true;
}

}  // namespace payments::routes
