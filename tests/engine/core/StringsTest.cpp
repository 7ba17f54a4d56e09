/*
 * Pins the ASCII-only rules of the engine's trimming and case-insensitive comparison, including
 * empty input and bytes outside ASCII.
 */
#include "engine/core/Strings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Strings, TrimRemovesAsciiWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string in, out;
    };
    for (const auto& c : std::vector<Case>{{"  a b \t", "a b"},
                                           {"\r\n\v\f x\n", "x"},
                                           {" \t\r\n", ""},
                                           {"", ""},
                                           {"x", "x"},
                                           // not ASCII white space: a no-break space (U+00A0) stays
                                           {"\xC2\xA0x", "\xC2\xA0x"}})
        EXPECT_EQ(engine::TrimAsciiWhitespace(c.in), c.out) << c.in;
}

TEST(Strings, CaseInsensitiveComparisonFoldsAsciiLettersOnly) {
    EXPECT_TRUE(engine::EqualsNoCase("Content-Length", "content-LENGTH"));
    EXPECT_FALSE(engine::EqualsNoCase("Content-Length", "Content-Lengt"));
    EXPECT_FALSE(engine::EqualsNoCase("[", "{")); // differ by the same bit as a case change
    // UTF-8 for a capital and a small a-umlaut: the last bytes 0x84 and 0xA4 differ by 0x20, just
    // as 'A' and 'a' do, yet must not be folded.
    EXPECT_FALSE(engine::EqualsNoCase("\xC3\x84", "\xC3\xA4"));
    EXPECT_TRUE(engine::StartsWithNoCase("HTTPS://x", "https://"));
    // A text shorter than the prefix is a plain mismatch, even though its four letters all agree.
    EXPECT_FALSE(engine::StartsWithNoCase("http", "https://"));
    EXPECT_TRUE(engine::StartsWithNoCase("x", ""));
}

} // namespace
