#pragma once
// The VAN's field encryption library: GetIndexKey gives the current key index
// (0-99, negative: no key), TvEnc encrypts a blank-padded field. The library
// is loaded at run time from a configured path; no key ships with us.
#include <cstddef>

namespace draskel {

class Encryptor {
public:
    virtual ~Encryptor() = default;
    virtual int GetIndexKey() = 0;
    // out is a zero-filled area of 3072 bytes; result: bytes written or negative.
    virtual int TvEnc(const char* in, int length, char* out, int key) = 0;
};

// The library named by DRASKEL_TV3DES_PATH, loaded on first use; without a
// path, or when it does not load, every call fails (no key available).
Encryptor& SharedLibraryEncryptor();

inline constexpr const char* kEncryptionPathVariable = "DRASKEL_TV3DES_PATH";
inline constexpr std::size_t kEncryptArea = 3072;

}  // namespace draskel
