#include "engine/net/Url.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string in, out;
};

TEST(Url, EscapeKeepsOnlyUnreservedCharactersAndWhatTheCallerAllows) {
    for (const auto& c : std::vector<Case>{{"abcXYZ019-._~", "abcXYZ019-._~"},
                                           {"a b", "a%20b"},
                                           {"a=b&c", "a%3Db%26c"},
                                           {"/?#+%", "%2F%3F%23%2B%25"},
                                           {"中", "%E4%B8%AD"},
                                           {"", ""}})
        EXPECT_EQ(engine::UrlEscape(c.in), c.out) << c.in;
    EXPECT_EQ(engine::UrlEscape("/a b/%41?", "/%"), "/a%20b/%41%3F");
    // a NUL byte is escaped even though the kept set, as a C string, would end in one
    EXPECT_EQ(engine::UrlEscape(std::string("a\0b", 3), "/"), "a%00b");
    EXPECT_EQ(engine::UrlEncodeForm({{"a", "1"}, {"b c", "2&3"}}), "a=1&b%20c=2%263");
    EXPECT_EQ(engine::UrlEncodeForm({}), "");
}

TEST(Url, FileUrlsAreKnownInAnyCase) {
    EXPECT_TRUE(engine::IsFileUrl("file:///data/x"));
    EXPECT_TRUE(engine::IsFileUrl("FILE://x"));
    EXPECT_FALSE(engine::IsFileUrl("file:/x"));
    EXPECT_FALSE(engine::IsFileUrl("https://file://"));
    EXPECT_FALSE(engine::IsFileUrl(""));
}

TEST(Url, LoggedFormKeepsNoQueryFragmentOrCredentials) {
    for (const auto& c : std::vector<Case>{
             {"https://pay.example/p?order=7&token=secret", "https://pay.example/p"},
             {"https://game.example/?handler=Login", "https://game.example/"},
             {"https://a.example/x#token=secret", "https://a.example/x"},
             {"https://user:secret@a.example/x?y", "https://a.example/x"},
             {"https://a.example/mail@home/x", "https://a.example/mail@home/x"},
             {"market://details?id=com.example.game", "market://details"},
             {"file:///data/a@b/x.txt", "file:///data/a@b/x.txt"},
             {"/local/path?x=1", "/local/path"},
             {"?only=query", ""},
             {"", ""},
         })
        EXPECT_EQ(engine::UrlForLog(c.in), c.out) << c.in;
}

TEST(Url, AnotherOriginChangesSchemeHostAndPortOnly) {
    const std::string origin = "http://127.0.0.1:4711";
    for (const auto& c : std::vector<Case>{
             {"https://game.example:11443/Game_server_tv_qmk/", "http://127.0.0.1:4711/Game_server_tv_qmk/"},
             {"https://game-cn.example/?handler=", "http://127.0.0.1:4711/?handler="},
             {"https://user:pw@a.example/x#f", "http://127.0.0.1:4711/x#f"},
             {"HTTPS://a.example", "http://127.0.0.1:4711"},
             {"market://details?id=x", "market://details?id=x"},
             {"not an address", "not an address"},
             {"", ""},
         })
        EXPECT_EQ(engine::WithOrigin(c.in, origin), c.out) << c.in;
}

} // namespace
