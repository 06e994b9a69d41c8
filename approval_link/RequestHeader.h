#pragma once
// What every request record shares: a fixed-width, blank-filled byte record
// ending in CR, the 65-byte header, the field rules, the company code, the
// trade-type and argument checks, and the encryption of protected fields.
// Request families build on these in their own files.
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "approval_link/Exchange.h"

namespace draskel {

class Encryptor;

// A null text pointer counts as an empty text.
inline std::string_view argText(const char* p) {
    return p ? std::string_view(p) : std::string_view();
}

// A request record: blanks until a field writes; no field ever writes past
// its own width. Protected fields sent in clear are remembered so the log
// dump can hide them.
class Record {
public:
    explicit Record(std::size_t length) : m_bytes(length, ' ') {}

    std::size_t size() const { return m_bytes.size(); }
    char* data() { return m_bytes.data(); }
    const char* data() const { return m_bytes.data(); }
    const std::string& bytes() const { return m_bytes; }
    std::string_view at(std::size_t offset, std::size_t width) const;

    // "%-*s": the text, then blanks; a longer text is cut at the width.
    void left(std::size_t offset, std::size_t width, std::string_view text);
    // "%*s": blanks, then the text; a longer text keeps its first width bytes.
    void right(std::size_t offset, std::size_t width, std::string_view text);
    // "%0*s" by hand: zeros, then the caller's text as given (not validated).
    void zero(std::size_t offset, std::size_t width, std::string_view text);
    // The first character of text (nothing when empty), upper-cased on request.
    void character(std::size_t offset, std::string_view text, bool upper = false);
    void constant(std::size_t offset, std::string_view text) { left(offset, text.size(), text); }
    void blank(std::size_t offset, std::size_t width);
    void endWithCr();

    // Bytes the log shows as '*'.
    void hideInLog(std::size_t offset, std::size_t width) { m_hidden.push_back({offset, width}); }
    const std::vector<MaskRange>& hidden() const { return m_hidden; }

private:
    // fill bytes, then the text; a longer text keeps its first width bytes.
    void padFront(std::size_t offset, std::size_t width, std::string_view text, char fill);
    bool fits(std::size_t offset, std::size_t width) const {
        return offset <= size() && width <= size() - offset;
    }
    std::string m_bytes;
    std::vector<MaskRange> m_hidden;
};

// Encrypted mode and the key text of one request. begin() calls GetIndexKey
// once when nCryptFlag >= 1; protect() places each protected field.
class FieldCrypto {
public:
    explicit FieldCrypto(Encryptor& encryptor) : m_encryptor(encryptor) {}
    // false: no key available (the build fails).
    bool begin(int cryptFlag);
    bool encrypted() const { return m_key >= 0; }
    const char* mode() const { return encrypted() ? "A2" : "A1"; }
    const std::string& keyText() const { return m_keyText; }
    // Encrypts (or, in plain mode, copies and hides from the log) one field.
    bool protect(Record& record, std::size_t offset, std::size_t width, std::string_view text);

private:
    Encryptor& m_encryptor;
    int m_key = -1;
    std::string m_keyText = "AA";
};

// EncryptField: width characters of text (cut, blank-padded); key -1 copies
// them, any other key passes them through TvEnc. Returns the bytes placed or
// a negative value; an output that is not exactly width printable-safe
// bytes (no NUL, no CR) is a failure and nothing is copied.
int EncryptField(Encryptor& encryptor, char* dest, std::string_view text, std::size_t width,
                 int key);

// The trade type as the header writes it: first two bytes, upper-cased,
// right-justified in 2.
std::string headerTradeType(std::string_view tradeType);

// The request checks of the flows.
bool IsKnownTradeType(std::string_view text);
bool IsTerminalId(std::string_view text);
bool IsTrackText(std::string_view text);
bool IsReplyMessage(std::string_view message, char direction);

// The message object of one link: its company code, the encryption library
// it uses and the clock that dates the header.
class VanMessage {
public:
    VanMessage();
    int SetCompCode(const char* code);
    const std::string& compCode() const { return m_compCode; }

    Encryptor& encryptor() { return *m_encryptor; }
    void setEncryptor(Encryptor* e);
    std::time_t now() const { return m_now(); }
    void setClock(std::function<std::time_t()> now) { m_now = std::move(now); }

    // Offsets 0-64: mode, group, trade type, "S", terminal id, local time,
    // "0000000001", merchant data, four blanks.
    void writeHeader(Record& record, const FieldCrypto& crypto, std::string_view group,
                     std::string_view tradeType, std::string_view terminalId,
                     std::string_view merchant) const;

private:
    std::string m_compCode = "   ";
    Encryptor* m_encryptor;
    std::function<std::time_t()> m_now;
};

}  // namespace draskel
