/*
 * Exercises the two halves of PlayerSettingManager: a static table of text actions, rerun when the
 * language changes, and a settings record that is saved, applied to the engine and read back by a
 * later manager. ToText() runs an action at once and files it under the text's game object;
 * RefrshLanguage() walks the table in order. For the record, tests edit Info(), call Save() and
 * RefrshPlayerSettingInfo(), then read volume, frame rate and render size from the engine. The
 * table, the saved store, the screen and GameManager::sceneSize are shared static state, and the
 * table counts are absolute, so a test here needs an empty table at its start.
 */
#include "ui/startup/PlayerSettingManager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Screen.h"
#include "engine/ui/Text.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "framework/tools/MusicManager.h"
#include "run/GameManager.h"
#include "tests/support/TestEnv.h"
#include <tuple>

namespace {

// Each call creates a new game object, so two texts get two instance IDs and with them two table
// entries, whatever names they carry.
engine::Text* MakeText(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<engine::Text>();
}

// A binding that writes `words[language]` into the text.
struct Localised {
    // Points at the test's own string, so a later assignment to it is seen by actions already
    // filed. The string has to outlive every refresh that runs them.
    const std::string* language;
    void Bind(engine::Text* text, std::string zh, std::string en) const {
        // Copied to a local so the lambda captures the pointer itself and not `this`; the filed
        // action then does not depend on the helper staying alive.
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
    // No refresh has run yet: the text was written by ToText() itself.
    EXPECT_EQ(title->text(), "设置");
    EXPECT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.Count(), 2u);

    // Changing the string alone writes nothing; the labels follow when the refresh reruns their
    // actions.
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
    // The key is the instance ID of the game object, not of the text component. Rebinding must
    // leave it at the front, ahead of the second text.
    EXPECT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.keys.front(), first->gameObject()->GetInstanceID());

    // Drops the three runs made while binding, so what follows comes from the refresh alone.
    runs.clear();
    PlayerSettingManager::RefrshLanguage();
    EXPECT_EQ(runs, (std::vector<std::string>{"first-new", "second"}));
}

TEST(PlayerSettingManagerTest, DestroyedTextIsSkippedAndItsEntryRemoved) {
    int writes = 0;
    auto* gone = MakeText("Gone");
    // The action holds a raw pointer to its text, so running it after the object is destroyed
    // would touch a dead component. The refresh has to check the object before it calls the
    // action.
    PlayerSettingManager::ToText(gone, [&writes, gone] {
        ++writes;
        gone->setText("x");
    });
    auto* kept = MakeText("Kept");
    int keptWrites = 0;
    PlayerSettingManager::ToText(kept, [&keptWrites] { ++keptWrites; });
    engine::Object::DestroyImmediate(gone->gameObject());
    PlayerSettingManager::RefrshLanguage();
    // One write from binding and none from the refresh; the kept text has one from each.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(keptWrites, 2);
    ASSERT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.Count(), 1u);
    EXPECT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.keys.front(), kept->gameObject()->GetInstanceID());
}

TEST(PlayerSettingManagerTest, AFailingActionEndsTheWalkAndReachesTheCaller) {
    std::vector<std::string> runs;
    // Captured by reference and false while binding, because ToText() runs the action at once and
    // would otherwise throw there, before the refresh is reached.
    bool fail = false;
    PlayerSettingManager::ToText(MakeText("A"), [&] {
        runs.push_back("a");
        if (fail) throw std::runtime_error("missing text id");
    });
    PlayerSettingManager::ToText(MakeText("B"), [&] { runs.push_back("b"); });
    fail = true;
    runs.clear();
    EXPECT_THROW(PlayerSettingManager::RefrshLanguage(), std::runtime_error);
    // "b" is absent because the exception leaves the walk at the first entry, before the second
    // action is called.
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
    // The sink writes into the local `errors`, so it has to be gone before that vector is.
    engine::Log::RemoveSink(sink);
    EXPECT_FALSE(ran);
    EXPECT_EQ(PlayerSettingManager::ChangeleLanguageTextDic.Count(), 0u);
    // One error for the null text and one for the empty action.
    EXPECT_EQ(errors.size(), 2u);
}

namespace {

PlayerSettingManager* MakeManager() {
    return engine::GameObject::Create("Settings")->AddComponent<PlayerSettingManager>();
}

} // namespace

TEST(PlayerSettingManagerTest, ChangesAreSavedAppliedAndReadBackByTheNextManager) {
    GameManager::sceneSize = {1000, 2000};
    auto* first = MakeManager();
    EXPECT_EQ(PlayerSettingManager::instance.get(), first);
    // A reference into the manager's own record: Save() and RefrshPlayerSettingInfo() take no
    // arguments and still see the edits made through it.
    SettingInfo& info = first->Info();
    EXPECT_EQ(info.ImgQualityLv, 3); // the defaults until saved
    info.isMusic = false;
    info.isSoundEffect = false;
    info.fpsLv = 0;
    info.ImgQualityLv = 0;
    first->Save();
    first->RefrshPlayerSettingInfo();
    // The fallback of -1 is no valid volume, so a key that was never written cannot pass for a
    // muted 0.
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kBGMusicVolumeKey, -1), 0.0f);
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kEFMusicVolumeKey, -1), 0.0f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_FLOAT_EQ(first->sceneScale, 0.65f);
    // Quality 0 renders at 0.65 of sceneSize: 1000 x 0.65 = 650 and 2000 x 0.65 = 1300.
    EXPECT_EQ(engine::Screen::width(), 650);
    EXPECT_EQ(engine::Screen::height(), 1300);

    // Music back on is 0.5, not a volume kept from before.
    info.isMusic = true;
    first->Save();
    first->RefrshPlayerSettingInfo();
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kBGMusicVolumeKey, -1), 0.5f);

    // A restart: the next manager reads the record from the disk.
    engine::Object::DestroyImmediate(first->gameObject());
    // Pending keys go to the disk before the store drops its memory; in the other order the next
    // manager would find no changes to read.
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    Vrel::DataCoder::ResetForTests();
    auto* next = MakeManager();
    EXPECT_EQ(PlayerSettingManager::instance.get(), next);
    EXPECT_TRUE(next->Info().isMusic);
    EXPECT_FALSE(next->Info().isSoundEffect);
    EXPECT_EQ(next->Info().fpsLv, 0);
    EXPECT_EQ(next->Info().ImgQualityLv, 0);
}

TEST(PlayerSettingManagerTest, SavedLevelsOutOfRangeReadAsTheirDefaults) {
    // Pairs of quality and frame rate level: far above, below, and one past the top of each range
    // (3 for quality, 2 for frame rate). A quality of -1 reads as 3 and not 0, so a bad level is
    // replaced by the default, not clamped to the nearest end.
    const std::pair<int32_t, int32_t> cases[] = {{7, 9}, {-1, -3}, {4, 3}};
    for (auto [quality, fps] : cases) {
        SettingInfo bad;
        // Differs from the default of true, which proves that the record was read and not thrown
        // away as a whole.
        bad.isMusic = false;
        bad.ImgQualityLv = quality;
        bad.fpsLv = fps;
        ASSERT_TRUE(Vrel::DataCoder::SaveValue(PlayerSettingManager::kSettingInfoKey, bad));
        auto* manager = MakeManager();
        EXPECT_FALSE(manager->Info().isMusic) << quality; // the rest of the record still reads
        EXPECT_EQ(manager->Info().ImgQualityLv, 3) << quality;
        EXPECT_EQ(manager->Info().fpsLv, 2) << fps;
        manager->RefrshPlayerSettingInfo();
        EXPECT_EQ(engine::Application::targetFrameRate(), 60);
        EXPECT_FLOAT_EQ(manager->sceneScale, 1.0f);
        engine::Object::DestroyImmediate(manager->gameObject());
    }
}

TEST(PlayerSettingManagerTest, ADamagedRecordLeavesTheDefaults) {
    ASSERT_TRUE(Vrel::DataCoder::SaveValue(PlayerSettingManager::kSettingInfoKey, std::string("{not json")));
    auto* manager = MakeManager();
    EXPECT_TRUE(manager->Info().isMusic);
    EXPECT_EQ(manager->Info().fpsLv, 2);
}

TEST(PlayerSettingManagerTest, LevelsMapToFrameRatesAndRenderScales) {
    // Columns are level, frame rate and render scale. Level 3, the default quality, gives the same
    // full scale as level 2.
    const std::tuple<int32_t, int32_t, float> cases[] = {{0, 30, 0.65f}, {1, 45, 0.85f}, {2, 60, 1.0f}, {3, 60, 1.0f}};
    for (auto [level, fps, scale] : cases) {
        EXPECT_EQ(PlayerSettingManager::FrameRateOf(level), fps) << level;
        EXPECT_FLOAT_EQ(PlayerSettingManager::RenderScaleOf(level), scale) << level;
    }
}

TEST(PlayerSettingManagerTest, ChangeLanguageAlwaysSetsAndSavesTheBuildsLanguageAndRewritesTexts) {
    auto* text = MakeText("Title");
    int writes = 0;
    PlayerSettingManager::ToText(text, [&] { ++writes; });
    const std::string english = "English";
    // Neither a null pointer nor "English" changes the outcome. The cast gives both list elements
    // one type, without which the list's type could not be deduced.
    for (const std::string* given : {static_cast<const std::string*>(nullptr), &english}) {
        PlayerSettingManager::ChangeLanguage(given);
        EXPECT_EQ(Vrel::StaticText::NowUseLanguage(), "ChineseSimplified");
        EXPECT_EQ(Vrel::DataCoder::LoadValue<std::string>(PlayerSettingManager::kSystemLanguageKey),
                  "ChineseSimplified");
    }
    // One write from binding and one from each of the two language changes.
    EXPECT_EQ(writes, 3);
}

TEST(PlayerSettingManagerTest, TheSavedLevelsApplyAsTheGameStarts) {
    arpg::test::UseTopDevice();
    // An empty size stands for the time before the game manager has chosen a render size.
    GameManager::sceneSize = {};
    engine::Screen::SetSize(1440, 3120);
    SettingInfo saved;
    saved.fpsLv = 0;
    saved.ImgQualityLv = 0;
    ASSERT_TRUE(Vrel::DataCoder::SaveValue(PlayerSettingManager::kSettingInfoKey, saved));
    auto* manager = MakeManager();
    // Nothing calls RefrshPlayerSettingInfo() here: a single tick has to apply the saved levels.
    engine::Engine::Tick(1.0f / 30.0f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_FLOAT_EQ(manager->sceneScale, 0.65f);
    EXPECT_EQ(engine::Screen::width(), 1440) << "the render size is chosen from the screen as it is";

    // The render size, chosen when the game manager wakes, takes the saved scale once.
    engine::GameObject::Create("Manager")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::sceneSize.x, 1080);
    // The 1440x3120 screen becomes 1080x2340, and the saved scale is applied to that: 1080 x 0.65
    // = 702, 2340 x 0.65 = 1521.
    EXPECT_EQ(engine::Screen::width(), 702);
    EXPECT_EQ(engine::Screen::height(), 1521);
    manager->RefrshPlayerSettingInfo();
    // Scaling the current screen again would give about 456.
    EXPECT_EQ(engine::Screen::width(), 702) << "a second apply scales the render size, not the screen";
    // The engine, the scene size and the frame rate outlive the test, so they are put back for
    // whatever runs next.
    engine::Engine::Reset();
    GameManager::sceneSize = {};
    engine::Application::setTargetFrameRate(60);
}
