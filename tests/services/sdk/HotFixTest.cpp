#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "framework/tables/IniReader.h"
#include "framework/tables/StaticGroup.h"
#include "services/sdk/HotFix.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/services/sdk/HotFixTestSupport.h"

namespace Vrel {
namespace {

using test::HotFixFolder;
using test::LogCatcher;
using test::ResourceRoot;
using test::StartHotFix;
using test::WritePatched;
using test::WritePatchVersion;

class HotFixTest : public test::HotFixFixture {};

TEST(HotVersionTest, ParsesAndCompares) {
    struct Case {
        const char* text;
        int left;
        int right;
        bool available;
    };
    for (const Case& c :
         {Case{"1.010", 1, 10, true}, Case{"1.10", 1, 10, true}, Case{"3", 3, 0, true}, Case{"0.000", 0, 0, false},
          Case{"abc.5", 0, 5, true}, Case{"2.0x", 2, 0, true}, Case{"1.2.9", 1, 2, true}, Case{"", 0, 0, false}}) {
        HotVersion v(c.text);
        EXPECT_EQ(v.VersionName(), c.text);
        EXPECT_EQ(v.LeftVersionNumber(), c.left) << c.text;
        EXPECT_EQ(v.RightVersionNumber(), c.right) << c.text;
        EXPECT_EQ(v.IsAvailable(), c.available) << c.text;
    }
    EXPECT_EQ(HotVersion().VersionName(), "0.000");
    EXPECT_TRUE(HotVersion("1.010") == HotVersion("1.10"));
    EXPECT_FALSE(HotVersion("1.010").Equals(HotVersion("1.10"))); // the texts differ
    EXPECT_EQ(HotVersion("1.5").GetHashCode(), HotVersion("1.5").GetHashCode());
    EXPECT_LT(HotVersion("1.5"), HotVersion("1.7"));
    EXPECT_LT(HotVersion("1.9"), HotVersion("2.0"));
    EXPECT_GE(HotVersion("1.07"), HotVersion("1.7"));
    EXPECT_EQ(HotVersion("1.5"), HotVersion("1.05.1")); // only the second part counts
}

struct StartCase {
    const char* name;
    const char* packaged; // the packaged version, or null for none
    const char* patched;  // the patch folder's version, or null for no version file
    const char* expected;
    bool fromPatchFolder;
    bool patchFolderKept;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class HotFixStartTest : public test::HotFixFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(HotFixStartTest, ChoosesTheLocalVersion) {
    const StartCase& c = GetParam();
    ResourceRoot root("start");
    if (c.packaged) root.Write("table/TableVersion.txt", std::string("[Version]\nVersion=") + c.packaged + "\n");
    WritePatched("table/table_loot.json", "{}");
    if (c.patched) WritePatchVersion(c.patched);

    StartHotFix();
    EXPECT_EQ(HotFix::LocalVersion().VersionName(), c.expected);
    EXPECT_EQ(HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath, c.fromPatchFolder);
    EXPECT_EQ(engine::FileSystem::IsFile(HotFixFolder() + "table/table_loot.json"), c.patchFolderKept);
    EXPECT_EQ(HotFix::CloudSavePath(), HotFixFolder());
    EXPECT_EQ(HotFix::CloudUsePath(), HotFixFolder() + "table/");
    EXPECT_TRUE(engine::FileSystem::IsDirectory(engine::Application::persistentDataPath() + "/UA"));
    EXPECT_EQ(HotFix::CloudVersion().VersionName(), "0.000");
}

INSTANTIATE_TEST_SUITE_P(Cases, HotFixStartTest,
                         ::testing::Values(StartCase{"NewerPatch", "1.005", "1.007", "1.007", true, true},
                                           StartCase{"SamePatch", "1.005", "1.005", "1.005", false, false},
                                           StartCase{"OlderPatch", "1.005", "1.003", "1.005", false, false},
                                           StartCase{"OtherMainVersion", "2.000", "1.007", "2.000", false, false},
                                           StartCase{"PatchWithoutVersion", "1.005", nullptr, "1.005", false, false},
                                           StartCase{"NoPackagedVersion", nullptr, "1.007", "0.000", false, true}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(HotFixTest, ShippedTablesHaveAVersion) {
    StartHotFix();
    EXPECT_TRUE(HotFix::LocalVersion().IsAvailable());
    EXPECT_FALSE(HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath);
}

TEST_F(HotFixTest, PatchedFilesAreDecoded) {
    StartHotFix();
    // CR LF reads as LF and the LF does not move the position; a lone CR stays.
    const std::string text = "line one\r\nline two\rthree {\"k\": \"v\"}";
    WritePatched("table/notes.txt", text);
    EXPECT_EQ(HotFix::GetTextFromPersistentDataPath("table/notes.txt"), "line one\nline two\rthree {\"k\": \"v\"}");
    EXPECT_EQ(HotFix::GetTextFromPersistentDataPath("table/missing.txt"), std::nullopt);

    LogCatcher log;
    EXPECT_EQ(HotFix::GetTextFromPersistentDataPath("../DC/D_CKF_"), std::nullopt);
    EXPECT_TRUE(log.HasError("refused the path"));
}

TEST_F(HotFixTest, PatchedJson) {
    StartHotFix();
    WritePatched("table/table_loot.json", R"({"2": {"id": "2"}, "1": {"id": "1"}})");
    WritePatched("table/table_broken.json", R"({"1": )");
    engine::OrderedJson json;
    ASSERT_TRUE(HotFix::GetJsonFromPersistentDataPath("table/table_loot", json));
    EXPECT_EQ(json.begin().key(), "2"); // file order
    EXPECT_FALSE(HotFix::GetJsonFromPersistentDataPath("table/table_none", json));
    LogCatcher log;
    EXPECT_FALSE(HotFix::GetJsonFromPersistentDataPath("table/table_broken", json));
    EXPECT_TRUE(log.HasError("hot-fixed copy of \"table/table_broken\" is not valid JSON"));
}

TEST_F(HotFixTest, SmartPathPrefersThePatchedCopyWhileItIsInUse) {
    ResourceRoot root("smart");
    root.Write("table/TableVersion.txt", "[Version]\nVersion=1.005\n[JP]\nCountry=JP\n");
    root.Write("table/notes.txt", "packaged notes");
    root.Write("table/JP/guide.txt", "packaged JP guide");
    root.Write("text/text_help.json", R"({"k": "packaged"})");
    WritePatched("table/notes.txt", "patched notes");
    WritePatched("table/text_help.json", R"({"k": "patched"})");
    WritePatched("table/args.txt", "[Log]\nValue=patched\n");

    // The patch folder is not newer: it is deleted and the packaged texts are read.
    WritePatchVersion("1.005");
    StartHotFix();
    EXPECT_EQ(HotFix::GetTextFromSmartPath("table/notes.txt"), "packaged notes");
    EXPECT_EQ(HotFix::GetTextFromSmartPath("table/args.txt"), std::nullopt);

    WritePatched("table/notes.txt", "patched notes");
    WritePatched("table/text_help.json", R"({"k": "patched"})");
    WritePatched("table/args.txt", "[Log]\nValue=patched\n");
    WritePatchVersion("1.006", "[JP]\nCountry=JP\n");
    StartHotFix();
    EXPECT_EQ(HotFix::GetTextFromSmartPath("table/notes.txt"), "patched notes");
    EXPECT_EQ(HotFix::GetTextFromSmartPath("text/text_help.json"), R"({"k": "patched"})");
    EXPECT_EQ(HotFix::GetTextFromSmartPath("table/nothing.txt"), std::nullopt);
    // The framework's readers go through the hot-fix once it is set up.
    auto args = IniReader::ReadFromSmartPath("table/args.txt");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->keyValues["Log"]["Value"].AsString(), "patched");

    // A player in JP: the country copies win, in the patch folder and in the resources.
    WritePatched("table/JP/notes.txt", "patched JP notes");
    StartHotFix("", "jp");
    EXPECT_EQ(HotFix::GetTextFromSmartPath("table/notes.txt"), "patched JP notes");
    EXPECT_EQ(HotFix::GetTextFromSmartPath("table/guide.txt"), "packaged JP guide");
}

// Rows whose name tells which copy of the table they came from.
class LootRow : public StaticInfo {
public:
    std::string from;
    void Fields(engine::FieldVisitor& v) {
        v("from", from);
        StaticInfo::Fields(v);
    }
};

std::string Loot(const std::string& from) { return R"({"1": {"id": "1", "from": ")" + from + R"("}})"; }

std::string LoadedFrom() {
    if (!StaticGroup<LootRow>::ReloadFromJsonFile("table/table_loot")) return "<none>";
    return StaticGroup<LootRow>::GetStaticInfoById(1)->from;
}

// The whole road of a table: hot-fix and per-country services installed, the registry asks them.
TEST_F(HotFixTest, TablesComeFromTheBestCopy) {
    ResourceRoot root("best");
    root.Write("table/TableVersion.txt", "[Version]\nVersion=1.005\n[JP]\nCountry=JP\n[CH]\nCountry=Huawei\n");
    root.Write("table/table_loot.json", Loot("packaged"));
    root.Write("table/JP/table_loot.json", Loot("packaged JP"));

    StartHotFix("", "US"); // no patch folder, no country set
    EXPECT_EQ(LoadedFrom(), "packaged");
    StartHotFix("", "JP");
    EXPECT_EQ(LoadedFrom(), "packaged JP");

    WritePatchVersion("1.006", "[JP]\nCountry=JP\n[CH]\nCountry=Huawei\n");
    WritePatched("table/table_loot.json", Loot("hot-fixed"));
    StartHotFix("", "US");
    EXPECT_EQ(LoadedFrom(), "hot-fixed");
    // A country copy only in the resources is still used while the hot-fixed tables are in use.
    StartHotFix("", "JP");
    EXPECT_EQ(LoadedFrom(), "packaged JP");
    WritePatched("table/JP/table_loot.json", Loot("hot-fixed JP"));
    EXPECT_EQ(LoadedFrom(), "hot-fixed JP");
    // The local-only load never reads the patch folder.
    ASSERT_TRUE(StaticGroup<LootRow>::ReloadFromLocalJsonFile("table/table_loot"));
    EXPECT_EQ(StaticGroup<LootRow>::GetStaticInfoById(1)->from, "packaged JP");

    // A bad hot-fixed country copy falls back to the packaged country copy.
    WritePatched("table/JP/table_loot.json", "{\"1\": ");
    EXPECT_EQ(LoadedFrom(), "packaged JP");
    // The channel's set is asked before the country's.
    StartHotFix("Huawei", "JP");
    EXPECT_EQ(LoadedFrom(), "hot-fixed");
}

} // namespace
// The kept APK's key holds only while its file is there; after a save replacement the key of the
// APK in this device's folder goes into the new save.
TEST_F(HotFixTest, DownloadedApkKeyFollowsTheApkFolder) {
    StartHotFix();
    EXPECT_FALSE(HotFix::GetLastDownloadApkKey());
    const std::string apk = HotFix::UpdateApkPath() + "1.2.apk";
    ASSERT_TRUE(engine::FileSystem::WriteText(apk, "apk"));
    HotFix::SetLastDownloadApkKey("1.2");
    EXPECT_EQ(HotFix::GetLastDownloadApkKey(), std::optional<std::string>("1.2"));

    DataCoder::SaveValue(HotFix::kLastDownloadApkKeySaveKey, std::string("7.0")); // the new save's
    HotFix::ReloadNeedSave();
    EXPECT_EQ(DataCoder::LoadValue<std::string>(HotFix::kLastDownloadApkKeySaveKey), "1.2");

    ASSERT_TRUE(engine::FileSystem::DeleteFile(apk));
    EXPECT_FALSE(HotFix::GetLastDownloadApkKey());
    EXPECT_EQ(DataCoder::LoadValue<std::string>(HotFix::kLastDownloadApkKeySaveKey), "");
    DataCoder::SaveValue(HotFix::kLastDownloadApkKeySaveKey, std::string("7.0"));
    HotFix::ReloadNeedSave(); // no APK kept: the new save's key is emptied
    EXPECT_EQ(DataCoder::LoadValue<std::string>(HotFix::kLastDownloadApkKeySaveKey), "");
}

} // namespace Vrel
