#include "ui/startup/PlayerSettingManager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEnv.h"

namespace {

engine::Text* MakeText(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<engine::Text>();
}

// A binding that writes `words[language]` into the text.
struct Localised {
    const std::string* language;
    void Bind(engine::Text* text, std::string zh, std::string en) const {
        const std::string* lang = language;
        PlayerSettingManager::ToText(text, [text, lang, zh, en] { text->setText(*lang == "zh" ? zh : en); });
    }
};

} // namespace

TEST(PlayerSettingManagerTest, BoundTextsAreWrittenAtOnceAndRewrittenOnALanguageChange) {
    std::string language = "zh";
    Localised texts{&language};
    auto* title = MakeText("Title");
    auto* button = MakeText("Button");
    texts.Bind(title, "设置", "Settings");
    texts.Bind(button, "确定", "OK");
    EXPECT_EQ(title->text(), "设置");
    EXPECT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.Count(), 2u);

    language = "en";
    PlayerSettingManager::RefrshLanguage();
    EXPECT_EQ(title->text(), "Settings");
    EXPECT_EQ(button->text(), "OK");
}

TEST(PlayerSettingManagerTest, BindingTheSameObjectAgainReplacesItsActionAndKeepsItsPlace) {
    std::vector<std::string> runs;
    auto* first = MakeText("First");
    auto* second = MakeText("Second");
    PlayerSettingManager::ToText(first, [&] { runs.push_back("first-old"); });
    PlayerSettingManager::ToText(second, [&] { runs.push_back("second"); });
    PlayerSettingManager::ToText(first, [&] { runs.push_back("first-new"); });
    ASSERT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.Count(), 2u);
    EXPECT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.keys.front(), first->gameObject()->GetInstanceID());

    runs.clear();
    PlayerSettingManager::RefrshLanguage();
    EXPECT_EQ(runs, (std::vector<std::string>{"first-new", "second"}));
}

TEST(PlayerSettingManagerTest, DestroyedTextIsSkippedAndItsEntryRemoved) {
    int writes = 0;
    auto* gone = MakeText("Gone");
    PlayerSettingManager::ToText(gone, [&writes, gone] {
        ++writes;
        gone->setText("x");
    });
    auto* kept = MakeText("Kept");
    int keptWrites = 0;
    PlayerSettingManager::ToText(kept, [&keptWrites] { ++keptWrites; });
    engine::Object::DestroyImmediate(gone->gameObject());
    PlayerSettingManager::RefrshLanguage();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(keptWrites, 2);
    ASSERT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.Count(), 1u);
    EXPECT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.keys.front(), kept->gameObject()->GetInstanceID());
}

TEST(PlayerSettingManagerTest, AFailingActionEndsTheWalkAndReachesTheCaller) {
    std::vector<std::string> runs;
    bool fail = false;
    PlayerSettingManager::ToText(MakeText("A"), [&] {
        runs.push_back("a");
        if (fail) throw std::runtime_error("missing text id");
    });
    PlayerSettingManager::ToText(MakeText("B"), [&] { runs.push_back("b"); });
    fail = true;
    runs.clear();
    EXPECT_THROW(PlayerSettingManager::RefrshLanguage(), std::runtime_error);
    EXPECT_EQ(runs, (std::vector<std::string>{"a"}));
}

TEST(PlayerSettingManagerTest, MissingTextOrActionIsLoggedAndNotFiled) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    bool ran = false;
    PlayerSettingManager::ToText(nullptr, [&] { ran = true; });
    PlayerSettingManager::ToText(MakeText("NoAction"), nullptr);
    engine::Log::RemoveSink(sink);
    EXPECT_FALSE(ran);
    EXPECT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.Count(), 0u);
    EXPECT_EQ(errors.size(), 2u);
}
