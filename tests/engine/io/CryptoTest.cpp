/*
 * Checks MD5, Base64 and CRC-32 against well-known results, and that Base64 survives a round trip
 * and refuses malformed text.
 */
#include "engine/io/Crypto.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

TEST(CryptoTest, Md5OfKnownInputs) {
    struct Case {
        std::string_view text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crypto::Md5Hex(c.text), c.hex) << c.text;
        // The same input goes through the byte-vector overload, which must agree with the text
        // one.
        std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(Crypto::Md5Hex(bytes), c.hex) << c.text;
    }
}

TEST(CryptoTest, Base64KnownValuesAndRoundTrip) {
    const std::pair<std::string_view, std::string_view> known[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : known) {
        EXPECT_EQ(Crypto::Base64Encode(plain), encoded);
        auto decoded = Crypto::Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    // Lengths 250 to 256 cover each remainder modulo 3, hence no, one and two padding signs; the
    // longest holds every byte value once.
    for (size_t length = 250; length <= all.size(); ++length) {
        std::vector<uint8_t> bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(bytes)), bytes);
    }
    // Line breaks inside or after the encoded text are skipped.
    EXPECT_EQ(Crypto::Base64Decode("Zm9v\r\nYmFy\n"), (std::vector<uint8_t>{'f', 'o', 'o', 'b', 'a', 'r'}));
}

TEST(CryptoTest, Base64RefusesBadInput) {
    // Covers incomplete groups of four, signs outside the alphabet, misplaced padding, data after
    // padding, and the - and _ of the URL variant. The umlaut takes two bytes in UTF-8, so that
    // entry has a valid length and fails on its characters.
    for (std::string_view bad :
         {"Zm9", "Zm9vY", "Zm9v!A==", "Z===", "=Zm9", "Zg=a", "Zg==Zg==", "Zm-v", "Zm_v", "ä12"}) {
        EXPECT_FALSE(Crypto::Base64Decode(bad)) << bad;
    }
}

TEST(CryptoTest, Crc32MatchesZipChecksum) {
    EXPECT_EQ(Crypto::Crc32(std::string_view("")), 0u);
    EXPECT_EQ(Crypto::Crc32(std::string_view("123456789")), 0xCBF43926u);
}

} // namespace
} // namespace engine::test
