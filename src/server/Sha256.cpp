// SPDX-License-Identifier: MIT
// SHA-256 through OpenSSL's one-shot digest.
#include "server/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace zyzy {

// Hashes the bytes in one EVP_Digest call and writes each digest byte as two digits, high half
// first, so 0x3f becomes 3f; a digest that fails throws std::runtime_error instead of returning a
// partial text.
std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    constexpr const char* kDigits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace zyzy
