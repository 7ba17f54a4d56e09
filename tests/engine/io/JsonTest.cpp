#include "engine/io/Json.h"

#include "engine/io/FileSystem.h"
#include "tests/engine/io/IoTestFolder.h"

namespace engine::test {
namespace {

class JsonTest : public IoTestFolder {};

TEST_F(JsonTest, ParseKeepsKeyOrder) {
    auto value = Json::Parse(R"({"z":"1","a":{"y":"2","b":"3"},"m":[1,2.5]})");
    ASSERT_TRUE(value);
    std::vector<std::string> keys;
    for (const auto& [key, _] : value->items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(Json::Dump(*value), R"({"z":"1","a":{"y":"2","b":"3"},"m":[1,2.5]})");
}

TEST_F(JsonTest, ParseErrorsComeBackWithPosition) {
    struct Case {
        std::string_view text;
        const char* where;
    };
    const Case cases[] = {
        {"{\n  \"a\": tru\n}", "line 3"},
        {"", "line 1, column 1"},
        {"[1, 2", "line 1, column 6"},
        {"{} extra", "line 1, column"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Json::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
}

TEST_F(JsonTest, FileRoundTripWithByteOrderMarkAndBadFiles) {
    OrderedJson value;
    value["名"] = "英雄";
    value["b"] = 2;
    ASSERT_TRUE(Json::WriteFile(root / "out.json", value));
    EXPECT_EQ(Json::ReadFile(root / "out.json"), value);

    ASSERT_TRUE(FileSystem::WriteText(root / "bom.json", "\xEF\xBB\xBF{\"k\":\"v\"}"));
    auto bom = Json::ReadFile(root / "bom.json");
    ASSERT_TRUE(bom);
    EXPECT_EQ((*bom)["k"], "v");

    ASSERT_TRUE(FileSystem::WriteText(root / "bad.json", "{\"k\":"));
    std::string error;
    EXPECT_FALSE(Json::ReadFile(root / "bad.json", &error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_FALSE(Json::ReadFile(root / "missing.json", &error));
}

TEST_F(JsonTest, DumpOfInvalidUtf8DoesNotThrow) {
    OrderedJson value = std::string("ok\xFF");
    EXPECT_EQ(Json::Dump(value), "\"ok\xEF\xBF\xBD\"");
}

} // namespace
} // namespace engine::test
