/*
 * Turns byte spans into MD5 hex, Base64 text and CRC-32 values, and decodes Base64 back to bytes;
 * OpenSSL does the hashing and zlib the checksum. The text overloads view their characters as
 * bytes and call the span version, so both forms give the same result. Encoder and decoder agree
 * through one alphabet and its reverse lookup. No state is kept between calls.
 */
#include "engine/io/Crypto.h"

#include "engine/core/Log.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace engine {
namespace {

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reverse of the alphabet table: "A" is 0, "b" is 27, "9" is 61. Everything else, "=" included,
// gives -1, which Base64Decode relies on to refuse misplaced padding.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

std::string Crypto::Md5Hex(std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        Log::Error("Crypto: MD5 is not available from OpenSSL");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

std::string Crypto::Md5Hex(std::string_view text) { return Md5Hex(AsBytes(text)); }

std::string Crypto::Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left over, such as 0x4D, makes v 0x4D0000, then indexes 19 and 16, and so
        // "TQ=="; two bytes left over give three characters and one "=".
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Crypto::Base64Encode(std::string_view text) { return Base64Encode(AsBytes(text)); }

std::optional<std::vector<uint8_t>> Crypto::Base64Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!IsSpace(c)) compact += c;
    }
    // Empty or all-space input passes this test and decodes to an empty vector, which is not
    // nullopt.
    if (compact.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4) {
        bool last = i + 4 == compact.size();
        int pad = 0;
        // Padding is recognised only in the final group; an "=" in an earlier one reaches
        // Base64Value and fails.
        if (last) {
            if (compact[i + 3] == '=') pad = compact[i + 2] == '=' ? 2 : 1;
        }
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            int d = k < 4 - pad ? Base64Value(compact[i + k]) : 0;
            if (d < 0) return std::nullopt; // a stray "=" lands here too
            v = (v << 6) | uint32_t(d);
        }
        out.push_back(uint8_t(v >> 16));
        if (pad < 2) out.push_back(uint8_t(v >> 8));
        if (pad < 1) out.push_back(uint8_t(v));
    }
    return out;
}

uint32_t Crypto::Crc32(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const uint8_t* data = bytes.data();
    size_t left = bytes.size();
    // zlib takes a uInt length, so a larger span is fed in pieces, each continuing from the
    // previous crc; an empty span skips the loop and gives 0.
    while (left > 0) {
        uInt chunk = static_cast<uInt>(std::min<size_t>(left, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

uint32_t Crypto::Crc32(std::string_view text) { return Crc32(AsBytes(text)); }

} // namespace engine
