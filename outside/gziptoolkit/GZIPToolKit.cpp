// decodeRullFile(folder, size, data, name): the data is the base64 text of a
// gzip stream; the unpacked file is written as folder + name. Results:
// 0 written; -1 the data is not base64 or the name is not a plain file name;
// -6 the gzip stream is damaged; -5 the rule file cannot be created;
// -7 it cannot be written; -9 it cannot be closed.
#include <zlib.h>

#include <cstdio>
#include <string>

namespace {

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool decodeBase64(const char* text, int size, std::string* out) {
    unsigned int bits = 0;
    int count = 0;
    bool ended = false;
    for (int i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n' || c == ' ') continue;
        if (c == '=') {
            ended = true;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0 || ended) return false;
        bits = (bits << 6) | static_cast<unsigned int>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out->push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return !out->empty();
}

bool gunzip(const std::string& in, std::string* out) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out->append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

// A host names the file: it stays a plain name inside the folder.
bool plainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

extern "C" {

int decodeRullFile(const char* folder, int size, const char* data, const char* name) {
    const std::string fileName = name ? name : "";
    if (!plainName(fileName) || !data || size <= 0) return -1;
    std::string packed;
    if (!decodeBase64(data, size, &packed)) return -1;
    std::string plain;
    if (!gunzip(packed, &plain)) return -6;
    std::string path = folder ? folder : "";
    if (!path.empty() && path.back() != '/') path += '/';
    path += fileName;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -5;
    const bool written = std::fwrite(plain.data(), 1, plain.size(), f) == plain.size();
    if (std::fclose(f) != 0) return -9;
    return written ? 0 : -7;
}

}  // extern "C"
