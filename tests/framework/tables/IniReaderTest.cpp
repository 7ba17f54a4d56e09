#include "framework/tables/IniReader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/FileSystem.h"
#include "tests/support/TestEnv.h"

using Vrel::IniReader;
using Vrel::ToleranceJsonData;

namespace {

// "section/key" -> value for every key of the tree, in order; sections without keys as "section".
std::vector<std::string> Flatten(const ToleranceJsonData& tree) {
    std::vector<std::string> out;
    tree.ForEachInMap([&](const std::string& section, const ToleranceJsonData& keys) {
        if (!keys.IsMap()) out.push_back(section);
        keys.ForEachInMap([&](const std::string& key, const ToleranceJsonData& value) {
            out.push_back(section + "/" + key + "=" + value.AsString());
            return true;
        });
        return true;
    });
    return out;
}

struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> expected;
};

TEST(IniReaderTest, ParsesSectionsAndKeys) {
    const Case cases[] = {
        {"basic", "[A]\nx=1\ny=2\n", {"A/x=1", "A/y=2"}},
        {"comment line", "[A]\n# x=1\nx=2", {"A/x=2"}},
        {"key before first section", "x=1\n[A]\ny=2", {"A/y=2"}},
        {"section name with #", "[A]\nx=1\n[B#]\ny=2", {"A/x=1", "A/y=2"}},
        {"bracket in value", "[A]\nx=a[b]c", {"A/x=a", "b", "c"}},
        {"key line after bracket", "[A]\nx=a[y=z]", {"A/x=a", "A/y=z"}},
        {"further = in value", "[A]\nurl=https://h/?handler=", {"A/url=https://h/?handler="}},
        {"empty key and value", "[A]\n=v\nk=", {"A/=v", "A/k="}},
        {"reopened section, repeated key",
         "[A]\nx=1\ny=2\n[B]\nz=3\n[A]\nx=9\nw=4",
         {"A/x=9", "A/y=2", "A/w=4", "B/z=3"}},
        {"spaces stay", "[ A ]\nk =v \n   \n", {" A /k =v ", "   "}},
        {"crlf", "[A]\r\nx=1\r\n\r\ny=2\r\n", {"A/x=1", "A/y=2"}},
        {"section without keys", "[Empty]\n[A]\nx=1", {"Empty", "A/x=1"}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        auto reader = IniReader::ReadFromString(std::string(c.text));
        ASSERT_TRUE(reader) << c.name;
        EXPECT_TRUE(reader->keyValues.IsMap()) << c.name;
        EXPECT_EQ(Flatten(reader->keyValues), c.expected) << c.name;
    }
}

TEST(IniReaderTest, ReadsThroughTheTolerantView) {
    auto reader = IniReader::ReadFromString(std::string("[VersionManager]\n是否国内版=1\n# 是否无内购版=1\n[Empty]\n"));
    ASSERT_TRUE(reader);
    const auto& kv = reader->keyValues;
    EXPECT_TRUE(kv["VersionManager"]["是否国内版"].AsBool());
    EXPECT_EQ(kv["VersionManager"]["是否国内版"].AsInt(), 1);
    EXPECT_TRUE(kv["VersionManager"]["是否无内购版"].HasError());
    EXPECT_FALSE(kv["Empty"].HasError());
    EXPECT_FALSE(kv["Empty"].IsMap());
    // A section without keys is an untyped value: it has a text of its own and reads as true.
    EXPECT_TRUE(kv["Empty"].IsValue());
    EXPECT_EQ(kv["Empty"].AsString(), "Uninitialized JsonData");
    EXPECT_TRUE(kv["Empty"].AsBool());
    EXPECT_EQ(kv["Empty"].AsInt(), 0);
    EXPECT_TRUE(kv["Empty"]["x"].HasError());
    EXPECT_TRUE(kv["Missing"]["x"].HasError());

    EXPECT_FALSE(IniReader::ReadFromString(std::nullopt));
    IniReader fresh;
    EXPECT_TRUE(fresh.keyValues.HasError());
}

TEST(IniReaderTest, ParseAgainReplacesTreeInPlace) {
    IniReader reader;
    reader.Parse("[A]\nx=1");
    ToleranceJsonData whole = reader.keyValues;
    ToleranceJsonData oldSection = whole["A"];
    reader.Parse("[B]\ny=2");
    EXPECT_TRUE(whole["A"].HasError());
    EXPECT_EQ(whole["B"]["y"].AsString(), "2");
    // A view on a section of the old tree keeps its values (never freed memory).
    EXPECT_EQ(oldSection["x"].AsString(), "1");
}

// Many sections and many keys in one section: every one is found, reopened sections and repeated
// keys still merge, and the order of first appearance holds.
TEST(IniReaderTest, LargeTextsKeepEverySectionAndKey) {
    constexpr int kCount = 100000;
    std::string text;
    for (int i = 0; i < kCount; ++i) text += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    text += "[Big]\n";
    for (int i = 0; i < kCount; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += "[S7]\nk=again\nextra=1\n[Big]\nk5=five\n";

    auto reader = IniReader::ReadFromString(text);
    ASSERT_TRUE(reader);
    const auto& kv = reader->keyValues;
    int sections = 0;
    std::string first, last;
    kv.ForEachInMap([&](const std::string& name, const ToleranceJsonData&) {
        if (sections++ == 0) first = name;
        last = name;
        return true;
    });
    EXPECT_EQ(sections, kCount + 1);
    EXPECT_EQ(first, "S0");
    EXPECT_EQ(last, "Big");
    EXPECT_EQ(kv["S99999"]["k"].AsInt(), 99999);
    EXPECT_EQ(kv["S7"]["k"].AsString(), "again");
    EXPECT_EQ(kv["S7"]["extra"].AsString(), "1");
    EXPECT_EQ(kv["Big"]["k5"].AsString(), "five");
    EXPECT_EQ(kv["Big"]["k99999"].AsInt(), 99999);
    int keys = 0;
    std::string firstKey;
    kv["Big"].ForEachInMap([&](const std::string& key, const ToleranceJsonData&) {
        if (keys++ == 0) firstKey = key;
        return true;
    });
    EXPECT_EQ(keys, kCount);
    EXPECT_EQ(firstKey, "k0");
}

TEST(IniReaderTest, ReadsFilesResourcesAndSmartPaths) {
    std::string dir = arpg::test::MakeTempDir("ini");
    ASSERT_TRUE(engine::FileSystem::WriteText(dir + "/a.txt", "\xEF\xBB\xBF[S]\nk=v"));
    auto fromFile = IniReader::ReadFromFile(dir + "/a.txt");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->keyValues["S"]["k"].AsString(), "v"); // the byte-order mark is not part of the name
    EXPECT_FALSE(IniReader::ReadFromFile(dir + "/missing.txt"));

    auto fromResource = IniReader::ReadFromResource("table/VrelInitArgs");
    ASSERT_TRUE(fromResource);
    EXPECT_FALSE(fromResource->keyValues["VersionManager"].HasError());
    EXPECT_FALSE(IniReader::ReadFromResource("table/NoSuchArgs"));

    IniReader::SetSmartPathReader({});
    auto packaged = IniReader::ReadFromSmartPath("table/VrelInitArgs.txt");
    ASSERT_TRUE(packaged);
    EXPECT_FALSE(packaged->keyValues["VersionManager"].HasError());

    std::vector<std::string> asked;
    IniReader::SetSmartPathReader([&](const std::string& path) -> std::optional<std::string> {
        asked.push_back(path);
        if (path == "table/TableVersion.txt") return std::string("[Version]\nversionName=2.3");
        return std::nullopt;
    });
    auto patched = IniReader::ReadFromSmartPath("table/TableVersion.txt");
    ASSERT_TRUE(patched);
    EXPECT_EQ(patched->keyValues["Version"]["versionName"].AsString(), "2.3");
    EXPECT_FALSE(IniReader::ReadFromSmartPath("table/VrelInitArgs.txt"));
    EXPECT_EQ(asked, (std::vector<std::string>{"table/TableVersion.txt", "table/VrelInitArgs.txt"}));
    IniReader::SetSmartPathReader({});
}

} // namespace
