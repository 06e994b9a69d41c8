#pragma once
// The one field builder and reply reader of the VAN routes whose client
// libraries take a request text the program lays out itself: fixed-width
// fields counted in CP949 bytes, FS-separated fields and packed-decimal
// lengths. Requests are built as CP949 bytes, never as QString widths.
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace payments::routes {

class FieldWriter {
public:
    // Bytes as they stand (a terminal id "as stored", a control byte).
    FieldWriter& raw(std::string_view cp949);
    FieldWriter& raw(const QString& text);
    FieldWriter& raw(const char* ascii) { return raw(std::string_view(ascii)); }
    FieldWriter& byte(char c);
    // Left-justified, blank-filled to width (longer texts are cut safely).
    FieldWriter& left(std::string_view cp949, std::size_t width);
    FieldWriter& left(const QString& text, std::size_t width);
    FieldWriter& left(const char* ascii, std::size_t width) {
        return left(std::string_view(ascii), width);
    }
    // Zero-filled decimal of width digits.
    FieldWriter& zero(std::int64_t value, std::size_t width);
    FieldWriter& blanks(std::size_t count);
    // A text followed by FS.
    FieldWriter& fsField(std::string_view cp949);
    FieldWriter& fsField(const QString& text);
    FieldWriter& fsField(const char* ascii) { return fsField(std::string_view(ascii)); }

    const std::string& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

// A number of at most 4 digits ("%0.4d") packed two digits per byte:
// 123 -> 0x01 0x23. Values outside 0..9999 keep their low 4 digits.
std::string PackedLength(std::int64_t value);
// A packed byte as two digits (high half-byte x 10 + low half-byte, "%0.2d").
std::string PackedToDigits(std::string_view packed);

// A reply as received (CP949 bytes). Positions are 1-based as the layouts
// count them; a position beyond a short reply gives what is there.
class ReplyReader {
public:
    explicit ReplyReader(std::string reply) : m_reply(std::move(reply)) {}
    std::string at(std::size_t pos, std::size_t len) const;
    // The same as UTF-8 text, untrimmed and trimmed.
    QString text(std::size_t pos, std::size_t len) const;
    QString trimmed(std::size_t pos, std::size_t len) const;
    // Field n (1-based) of an FS-separated reply: the bytes between the
    // (n-1)-th and the n-th FS; a field that no FS ends is empty.
    std::string field(int n) const;
    QString fieldText(int n) const;
    const std::string& bytes() const { return m_reply; }
    std::size_t size() const { return m_reply.size(); }

private:
    std::string m_reply;
};

// Whether a reply's result field holds a code the host wrote: width digits,
// or capital letters too where the VAN's codes have them (a missing, short
// or damaged field holds none). A refusal is only read from such a code.
bool IsResultCode(std::string_view field, std::size_t width, bool letters = false);

// The one form a request reaches the error log in: card numbers masked and
// nothing from signatureAt on (signature data never reaches a log).
QString RequestLogText(std::string_view request, std::size_t signatureAt = std::string::npos);

}  // namespace payments::routes
