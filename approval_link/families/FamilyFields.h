#pragma once
// Field rules shared by the request families built in this folder: every
// record is blank-filled first, each field is cut at its width, CR last.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace draskel::fam {

// The encryption library behind the protected fields (key index 0-99, or
// negative for "no key"; output exactly the input width).
class FieldCipher {
public:
    virtual ~FieldCipher() = default;
    virtual int indexKey() = 0;
    virtual int encrypt(const char* in, int len, char* out, int key) = 0;
};

// What a builder needs besides the caller's arguments.
struct BuildContext {
    FieldCipher* cipher = nullptr;    // none: every encrypted build fails
    std::string compCode = "   ";     // three characters at 303-305
    std::string timestamp;            // "%Y%m%d%H%M%S"; empty: the local time now
};

// A request record under construction.
class Record {
public:
    Record(char* data, std::size_t size) : m_data(data), m_size(size) {}

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

    void blank();
    // Left-justified text (also "copied text" and "fixed copy": the record is
    // blank, so the three read the same); a null text counts as empty.
    void left(std::size_t off, std::size_t width, const char* text);
    void left(std::size_t off, std::size_t width, std::string_view text);
    // Right-justified, blank-padded; a longer text keeps its first width bytes.
    void right(std::size_t off, std::size_t width, const char* text);
    // "%0*s" by hand: leading zeros, a longer text keeps its first width bytes.
    void zero(std::size_t off, std::size_t width, const char* text);
    // The first character of text (upper-cased when asked); empty text leaves
    // the byte blank.
    void first(std::size_t off, const char* text, bool upper = false);
    void constant(std::size_t off, std::string_view text);
    void cr() { m_data[m_size - 1] = '\r'; }

    // The trade type as written at 4-5 is one of codes.
    bool tradeIs(std::initializer_list<const char*> codes) const;
    std::string_view at(std::size_t off, std::size_t width) const {
        return std::string_view(m_data + off, width);
    }

private:
    void put(std::size_t off, std::size_t width, std::string_view text, bool rightAlign,
             char fill);

    char* m_data;
    std::size_t m_size;
};

// The text of a caller's argument (null counts as empty).
inline std::string_view arg(const char* p) { return p ? std::string_view(p) : std::string_view(); }

// Mode and key text of one build: plain "A1"/"AA", or encrypted "A2" with the
// two-digit key index.
class Protection {
public:
    // nCryptFlag >= 1 asks the cipher for a key; false: the build fails.
    bool begin(const BuildContext& ctx, int nCryptFlag);
    bool encrypted() const { return m_key >= 0; }
    const char* mode() const { return encrypted() ? "A2" : "A1"; }
    std::string keyText() const;
    // Writes a protected field: clear text (cut and blank-padded) in plain
    // mode, the cipher's output in encrypted mode. False: encryption failed,
    // nothing written.
    bool field(Record& r, std::size_t off, std::size_t width, const char* text);

private:
    FieldCipher* m_cipher = nullptr;
    int m_key = -1;
};

// The 65-byte header. trdType is written right-justified in 2 (first two
// characters), upper-cased unless keepCase.
void writeHeader(Record& r, const BuildContext& ctx, const char* mode, const char* group,
                 const char* trdType, const char* termId, const char* mchData,
                 bool keepCase = false);

// The local time as "%Y%m%d%H%M%S", or the context's fixed time.
std::string timestamp(const BuildContext& ctx);

}  // namespace draskel::fam
