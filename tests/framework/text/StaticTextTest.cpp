/*
 * Checks how localisation files become a table of texts for one language, how a cell falls back to
 * the "Default" column, and what a change of language or of file reader does to the table. The
 * state is static and is loaded by the first call that needs it, so each test sets the device
 * language, and the data path where it uses its own, before asking for a text or a language. A
 * reader set after that load takes effect on the next reload.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/VrelExtend.h"
#include "framework/text/StaticText.h"
#include "framework/text/TextFormat.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

namespace {

// Every test runs in its own process, so the one-time set-up sees the language set here.
class StaticTextTest : public ::testing::Test {
protected:
    std::vector<std::string> warnings;
    int sink = -1;
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::Warning) warnings.emplace_back(m);
        });
    }
    void TearDown() override { engine::Log::RemoveSink(sink); }

    bool Warned(const std::string& part) const {
        for (auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    // A resource root of its own with the given files (path under the root -> content).
    static void UseResourceRoot(const std::map<std::string, std::string>& files) {
        // The files are written before the data path is switched, so a load never sees a half-made
        // root. Binary mode keeps the "\r\n" line ends of the test data as given, and the
        // temporary stream closes, and so flushes, at the end of its statement.
        const std::string root = arpg::test::MakeTempDir("assets");
        for (auto& [path, content] : files) {
            std::filesystem::path p = std::filesystem::path(root) / path;
            std::filesystem::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << content;
        }
        engine::Application::SetDataPath(root);
    }
};

TEST_F(StaticTextTest, DeviceLanguageIsLoadedWithEmptyAndDashCellsFromTheDefaultColumn) {
    engine::Application::SetSystemLanguage("English");
    StaticText::Init();
    EXPECT_EQ(StaticText::SystemLanguage(), "English");
    EXPECT_EQ(StaticText::NowUseLanguage(), "English");
    EXPECT_EQ(VrelExtend::ToText("通用_确定"), "OK");
    EXPECT_EQ(StaticText::GetText("提示_金币不足"), "Not enough gold"); // from the second file
    EXPECT_EQ(StaticText::GetText("角色_星级"), "{0}星");               // "-" cell
    EXPECT_EQ(StaticText::GetText("游戏名_霜烬回廊"), "霜烬回廊");      // empty cell
    EXPECT_EQ(StaticText::GetText("没有_这个"), "");
    EXPECT_EQ(StaticText::GetText(""), "");
    EXPECT_EQ(StaticText::AllowedLanguages(),
              (std::set<std::string>{"Chinese", "ChineseSimplified", "ChineseTraditional", "Default", "English"}));
    // The arguments fill the placeholders by index: 2 goes to {0} and 5 to {1}.
    EXPECT_EQ(TextFormat::Format(StaticText::GetText("通用_剩余次数"), 2, 5), "Tries left: 2/5");
    // Falling back to the default column and asking for an unknown or empty id are ordinary cases
    // and log no warning.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StaticTextTest, ChineseDeviceUsesTheColumnThatServesIt) {
    engine::Application::SetSystemLanguage("Chinese");
    EXPECT_EQ(StaticText::GetText("通用_关闭"), "关闭");
    EXPECT_EQ(StaticText::NowUseLanguage(), "Chinese");
    // "Chinese" alone does not say which script is meant, so this call settles on one: traditional
    // while no inland check is set, simplified once the check returns true. The name in use stays
    // "Chinese".
    EXPECT_EQ(StaticText::NowUseLanguageWithNoSingleChinese(), "ChineseTraditional");
    StaticText::SetInlandCheck([] { return true; });
    EXPECT_EQ(StaticText::NowUseLanguageWithNoSingleChinese(), "ChineseSimplified");
    // Once one script is chosen by name, the inland check, which still returns true, no longer has
    // a say.
    StaticText::SetNowUseLanguage("ChineseTraditional");
    EXPECT_EQ(StaticText::GetText("通用_关闭"), "關閉");
    EXPECT_EQ(StaticText::NowUseLanguageWithNoSingleChinese(), "ChineseTraditional");
}

TEST_F(StaticTextTest, UnofferedLanguagesFallBackToTheDefaultColumn) {
    int reads = 0;
    StaticText::SetSmartPathReader([&](const std::string& path) {
        ++reads;
        // The reader is given the path with its ".json" ending while LoadText takes it without, so
        // the last 5 characters are cut: "text/text_common.json" becomes "text/text_common".
        return engine::Resources::LoadText(path.substr(0, path.size() - 5));
    });
    engine::Application::SetSystemLanguage("German");
    EXPECT_EQ(StaticText::NowUseLanguage(), "German"); // the requested name, served by "Default"
    EXPECT_EQ(StaticText::GetText("货币_钻石"), "钻石");
    const int files = reads; // one read per localisation file
    EXPECT_GE(files, 2);

    StaticText::SetNowUseLanguage("German"); // the current language: no reload
    EXPECT_EQ(reads, files);
    StaticText::SetNowUseLanguage("English");
    EXPECT_EQ(StaticText::GetText("货币_钻石"), "Diamonds");
    // A language asked for later and not offered is recorded as "Default", unlike the device
    // language above, which keeps its own name. The texts come from the same column either way.
    StaticText::SetNowUseLanguage("French");
    EXPECT_EQ(StaticText::NowUseLanguage(), "Default");
    EXPECT_EQ(StaticText::GetText("货币_钻石"), "钻石");

    // With this flag set, the requested name is kept even though no column offers it; the texts
    // still come from "Default".
    StaticText::ForceSetLanguage = true;
    StaticText::SetNowUseLanguage("Korean");
    EXPECT_EQ(StaticText::NowUseLanguage(), "Korean");
    EXPECT_EQ(StaticText::GetText("货币_钻石"), "钻石");
}

TEST_F(StaticTextTest, OddFilesDuplicatesAndMissingPartsAreHandledAndReported) {
    // The list mixes both kinds of line end with a blank line, a file that is cut short, one that
    // does not exist and one with no rows. A column headed "ChineseSimplified|Chinese|x" serves
    // several languages at once; its "x" and the column "lower" do not count as languages, as the
    // allowed set below shows.
    UseResourceRoot({
        {"text/atx_files", "text/a\r\n\r\ntext/b\ntext/c\ntext/broken\ntext/missing\ntext/empty\n"},
        {"text/a.json",
         R"({"甲": {"Default": "甲默认", "ChineseSimplified|Chinese|x": "甲中", "English": "-", "lower": "L"},
                            "乙": {"Default": "乙默认", "ChineseSimplified|Chinese|x": "乙中", "English": "B"}})"},
        {"text/b.json", R"({"丙": {"English": "-"}, "丁": {"English": "D"}})"},
        {"text/c.json",
         R"({"乙": {"Default": "乙重复", "English": "B again"}, "戊": {"Default": "戊默认", "English": "E"}})"},
        {"text/broken.json", R"({"己": {"Default": )"},
        {"text/empty.json", "{}"},
    });
    engine::Application::SetSystemLanguage("English");
    EXPECT_EQ(StaticText::GetText("甲"), "甲默认");
    EXPECT_EQ(StaticText::GetText("乙"), "B"); // the first file's row is kept
    EXPECT_EQ(StaticText::GetText("丙"), "-"); // no "Default" column: the cell as it stands
    EXPECT_EQ(StaticText::GetText("戊"), "E");
    // The broken file adds no rows, and the files around it still load.
    EXPECT_EQ(StaticText::GetText("己"), "");
    EXPECT_TRUE(Warned("text id \"乙\" of \"text/c.json\" is already defined in \"text/a.json\"; the first is kept"));
    EXPECT_TRUE(Warned("\"text/broken.json\" is not valid JSON"));
    EXPECT_TRUE(Warned("\"text/missing.json\" listed in \"text/atx_files\" is missing"));
    EXPECT_EQ(StaticText::AllowedLanguages(),
              (std::set<std::string>{"Chinese", "ChineseSimplified", "Default", "English"}));

    // Neither offered nor served by a "Default" column in b: its ids are gone.
    StaticText::SetNowUseLanguage("Chinese");
    EXPECT_EQ(StaticText::GetText("甲"), "甲中");
    // File c has no Chinese column but does have "Default", so its row survives the switch, unlike
    // those of b.
    EXPECT_EQ(StaticText::GetText("戊"), "戊默认");
    EXPECT_EQ(StaticText::GetText("丁"), "");
    StaticText::SetNowUseLanguage("lower"); // no language: "Default" instead
    EXPECT_EQ(StaticText::NowUseLanguage(), "Default");
}

TEST_F(StaticTextTest, HotFixReaderAndReloadReplaceTheTexts) {
    engine::Application::SetSystemLanguage("English");
    EXPECT_EQ(StaticText::GetText("通用_返回"), "Back");
    // The texts are already loaded at this point, so the new reader changes nothing until Reload.
    // Returning nullopt means the file has no content.
    StaticText::SetSmartPathReader([](const std::string& path) -> std::optional<std::string> {
        if (path == "text/text_common.json") return R"({"通用_返回": {"Default": "返回", "English": "Return"}})";
        return std::nullopt;
    });
    StaticText::Reload();
    EXPECT_EQ(StaticText::GetText("通用_返回"), "Return");
    // Reload replaces the whole table: this id came from a file the reader no longer supplies, so
    // it is gone and not kept from the first load.
    EXPECT_EQ(StaticText::GetText("提示_金币不足"), "");
}

TEST_F(StaticTextTest, NoFilesAtAllLeavesNoLanguage) {
    // The root exists but holds no list of files, so no language is offered, not even "Default".
    // That is why the later request for English also leaves the name empty.
    UseResourceRoot({{"text/other", "x"}});
    engine::Application::SetSystemLanguage("English");
    EXPECT_EQ(StaticText::NowUseLanguage(), "");
    EXPECT_TRUE(StaticText::Texts().empty());
    StaticText::SetNowUseLanguage("English");
    EXPECT_EQ(StaticText::NowUseLanguage(), "");
}

} // namespace
