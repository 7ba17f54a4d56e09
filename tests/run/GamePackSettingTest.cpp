/*
 * Drives the settings page of the in-run pack panel through its click handlers and checks the
 * outcome in the saved settings, the dialogs, the logged analytics and the calls to the cloud
 * service. The set-up opens the panel over a run with a map, and a test then clicks, looks for the
 * question by its text key and answers it with OK or close. Frames are run in between so that
 * closings, tips and time-outs can take place. The login flag, cloud answers, game mode and
 * tutorial flag are static, so they outlive a table row and must be set before the click that
 * reads them.
 */
#include "run/GamePackSettingContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/save/VrelSave.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/SmallGameModeManager.h"
#include "player/ItemType.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GamePackPanel.h"
#include "services/cloud/VrelGameService.h"
#include "services/login/GameLoginLogic.h"
#include "services/login/GameLoginManager.h"
#include "tests/run/RunMapFixture.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"
#include "ui/startup/PlayerSettingManager.h"
#include "ui/startup/SettingPanel.h"

namespace {

using Vrel::DataCoder;
// Text key of the give-up question. Asking compares it with the dialog's own key, so the tests do
// not depend on the translated wording.
constexpr const char* kGiveUp = "战斗背包_设置_放弃_内容";

class GamePackSettingTest : public RunMapFixture {
protected:
    // The log sink is in place before the panel opens, so analytics sent while opening are
    // collected as well. Tests that count events therefore clear the list first.
    void SetUp() override {
        RunMapFixture::SetUp();
        user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        settings = engine::GameObject::Create("Settings")->AddComponent<PlayerSettingManager>();
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            // The prefix is 20 characters long, so a line "EventTracker: event TowerSettle ..." is
            // stored as "TowerSettle ...". Lines with another beginning are ignored.
            if (line.rfind("EventTracker: event ", 0) == 0) analytics.emplace_back(line.substr(20));
        });
        // The bridge is kept under its desktop type because a test later reads its record of the
        // exit request. Install hands back the bridge it replaces, which TearDown puts back.
        bridge = std::make_shared<engine::DesktopAndroidBridge>();
        previousBridge = engine::AndroidBridge::Install(bridge);
        panel = UIManager::GetInstance()->OpenUIForms<GamePackPanel>(UIPanelType::GamePackPanel);
        ASSERT_TRUE(panel);
        page = panel->settingContent.get();
        ASSERT_TRUE(page);
        arpg::test::RunFrames(2, 0.05f);
        // The profile's start reads the save again: the run's map is taken up anew.
        PlayerMapManager::GetChapterMapInfo(ChapterFloorKey(1, 1));
        // Giving up is later checked by this map being gone, which would prove nothing if there
        // were none to start with.
        ASSERT_TRUE(PlayerMapManager::HasCurrentMap());
    }
    // The sink's lambda holds this fixture, so it is removed before anything else is torn down; a
    // line logged later would write into a destroyed list. The tutorial flag is reset here as well
    // because a failed assertion can leave a test while it is still set.
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        engine::AndroidBridge::Install(previousBridge);
        GuideManager::tutorialLive = false;
        RunMapFixture::TearDown();
    }
    // Searches all text on screen for the translated wording. A label under an inactive parent
    // does not count, so a tip that has been hidden is not taken for a fresh one.
    static bool TipShown(const std::string& key) {
        const std::string text = Vrel::VrelExtend::ToText(key);
        for (engine::Text* t : engine::GameObject::FindObjectsOfType<engine::Text>())
            if (t && t->text() == text && t->gameObject()->activeInHierarchy()) return true;
        return false;
    }
    // The question on screen with that text (a closing one may still be shown).
    static TipsPanel* Asking(const std::string& key) {
        // The key must match in full, so the questions "云数据_内容" and "云数据_内容1" are told apart.
        for (TipsPanel* p : engine::GameObject::FindObjectsOfType<TipsPanel>())
            if (p->gameObject()->activeInHierarchy() && p->tipsKey == key) return p;
        return nullptr;
    }
    bool PackShown() const { return panel->gameObject()->activeSelf(); }
    // Signs in and sets the bytes that the next download will deliver, taking over the caller's
    // vector.
    void SignedInWithCloud(std::vector<uint8_t> cloud) {
        GameLoginManager::SetIsLogin(true);
        VrelGameService::Cloud().cloudSave = std::move(cloud);
    }

    UserDataManager* user = nullptr;
    PlayerSettingManager* settings = nullptr;
    GamePackPanel* panel = nullptr;
    GamePackSettingContent* page = nullptr;
    std::shared_ptr<engine::DesktopAndroidBridge> bridge;
    std::shared_ptr<engine::AndroidBridge> previousBridge;
    int sink = 0;
    // Event lines without their prefix: the name comes first, and whatever follows it is separated
    // by a space.
    std::vector<std::string> analytics;
};

TEST_F(GamePackSettingTest, LevelsCycleAndEveryChangeIsSavedAndApplied) {
    // The record's default quality 3 (high) goes to 0 on the first tap, as 2 does.
    settings->Info().ImgQualityLv = 3;
    struct Step {
        int quality;
        float scale;
        const char* label;
    };
    // Four taps cover the whole cycle of three levels: 3 to 0, 0 to 1, 1 to 2, and 2 back to 0.
    // Each one must change the record, the render scale and the button label together.
    const Step quality[] = {{0, 0.65f, "战斗背包_设置_按钮_低"},
                            {1, 0.85f, "战斗背包_设置_按钮_中"},
                            {2, 1.0f, "战斗背包_设置_按钮_高"},
                            {0, 0.65f, "战斗背包_设置_按钮_低"}};
    for (const Step& s : quality) {
        page->OnChangeImgQualityLvClick();
        EXPECT_EQ(settings->Info().ImgQualityLv, s.quality);
        EXPECT_FLOAT_EQ(settings->sceneScale, s.scale);
        EXPECT_EQ(page->setBtnImgQuality->txtSetting->text(), Vrel::VrelExtend::ToText(s.label));
    }
    // The first tap is expected to land on level 0, so this relies on a starting level from which
    // the cycle returns to 0.
    const std::pair<int, int> fps[] = {{0, 30}, {1, 45}, {2, 60}};
    for (const auto& [level, rate] : fps) {
        page->OnChangeFpsLvClick();
        EXPECT_EQ(settings->Info().fpsLv, level);
        EXPECT_EQ(engine::Application::targetFrameRate(), rate);
    }
    page->OnChangeMusicClick();
    page->OnChangeShakeClick();
    EXPECT_EQ(page->setBtnMusic->txtSetting->text(), Vrel::VrelExtend::ToText("战斗背包_设置_按钮_关"));
    SettingInfo saved;
    // The settings are read back from the save and not from memory, which shows they were written.
    // Quality 0 is the result of the fourth tap and frame rate level 2 that of the third; both
    // switches must have started on.
    ASSERT_TRUE(DataCoder::LoadStruct(PlayerSettingManager::kSettingInfoKey, saved));
    EXPECT_FALSE(saved.isMusic);
    EXPECT_FALSE(saved.isShake);
    EXPECT_EQ(saved.ImgQualityLv, 0);
    EXPECT_EQ(saved.fpsLv, 2);
    // This build has cloud saves and purchases.
    EXPECT_TRUE(page->cloudDataBtn->activeSelf());
    EXPECT_TRUE(page->restorePurchaseBtn->activeSelf());
}

TEST_F(GamePackSettingTest, GivingUpAsksFirstAndIsRefusedInTheBattleTutorial) {
    GuideManager::tutorialLive = true;
    user->IsInBattleGuide.SetValue(1);
    page->OnGiveUpGameClick();
    EXPECT_FALSE(Asking(kGiveUp)) << "only a bubble";
    EXPECT_TRUE(PackShown());
    // Only the live flag is cleared and the guide value stays 1, so that value alone must not
    // refuse the request.
    GuideManager::tutorialLive = false;

    page->OnGiveUpGameClick();
    auto* ask = Asking(kGiveUp);
    ASSERT_TRUE(ask);
    // Writes a known false first. Confirming a give-up sets this key to true, so finding it still
    // false shows that cancelling did not take that path.
    GameManager::SaveIsNewGame(false);
    ask->OnClickClose();
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_TRUE(PackShown());
    EXPECT_FALSE(DataCoder::LoadValue<bool>(GameManager::kIsNewGameKey)) << "cancelled: the run goes on";
    EXPECT_TRUE(BattleDataManager::instance.get());
    for (const auto& line : analytics) EXPECT_EQ(line.find("放弃"), std::string::npos) << line;
}

TEST_F(GamePackSettingTest, GivingUpEndsTheRunWithItsModesAnalytics) {
    struct Case {
        GameSchemaType mode;
        int subMode;
        std::vector<std::string> events;
    };
    // The number goes into both the special mode and the small game type, and the game mode
    // decides which of them counts. Names are compared in order, and an empty list means that
    // nothing may be sent.
    const Case cases[] = {
        {GameSchemaType::NormalSchema, 0, {}},
        {GameSchemaType::EndlessDeepSchema, 0, {"TowerSettle"}},
        {GameSchemaType::SpecialModeSchema, 1, {"SpecialCount", "SpecialCountB"}},
        {GameSchemaType::SpecialModeSchema, 2, {"SpecialCount", "SpecialCountA"}},
        {GameSchemaType::ChallengeModeSchma, 0, {"ChallengeEquipment"}},
        {GameSchemaType::SmallGameModeSchma, 1, {"SpecialCountE"}},
        {GameSchemaType::SmallGameModeSchma, 2, {}},
    };
    for (const Case& c : cases) {
        GameManager::gameSchemaType = c.mode;
        GameManager::curSpecialMode = c.subMode;
        SmallGameModeManager::ChooseSmallGameType = static_cast<SmallGameType>(c.subMode);
        analytics.clear();
        GamePackSettingContent::TrackGiveUp();
        std::vector<std::string> names;
        // Cuts the line at its first space. With no space, find gives npos and substr keeps the
        // whole line.
        for (const auto& line : analytics) names.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(names, c.events) << static_cast<int>(c.mode) << "/" << c.subMode;
    }
    // The rows above call the tracking directly; this part goes through the dialog, in a mode that
    // sends exactly one event of its own.
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    analytics.clear();
    page->OnGiveUpGameClick();
    auto* ask = Asking(kGiveUp);
    ASSERT_TRUE(ask);
    const int medals = run->BattleMedal.Value();
    ask->OnClickOK();
    arpg::test::RunFrames(4, 0.05f);
    EXPECT_FALSE(PlayerMapManager::HasCurrentMap()) << "the map was dropped";
    EXPECT_TRUE(DataCoder::LoadValue<bool>(GameManager::kIsNewGameKey));
    std::vector<std::string> settled;
    // Other events may be logged while the run ends, so only this name is kept. One entry shows
    // that the run was not settled twice.
    for (const auto& line : analytics)
        if (line.rfind("TowerSettle", 0) == 0) settled.push_back(line);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_NE(settled[0].find("|放弃|"), std::string::npos);
    EXPECT_EQ(user->GetItemCount(ItemType::Diamond), 0) << "no rewards";
    (void)medals;
}

TEST_F(GamePackSettingTest, UploadAnswersAreToldAndANewerServerCopyIsAskedAbout) {
    using Sync = VrelGameService::CloudStandIn::Sync;
    struct Case {
        bool signedIn;
        Sync sync;
        const char* tip;
    };
    // The packer answers at once with three bytes, so the click reaches the sync without building
    // a real archive.
    VrelGameService::Cloud().pack = [](auto onPacked, auto) { onPacked(std::vector<uint8_t>{1, 2, 3}); };
    // The signed-out row tries to log in, and a failing server keeps it signed out. That row would
    // otherwise sync successfully, so its failure tip must come from the login.
    GameLoginLogic::Server().answer = GameLoginLogic::StandIn::Answer::Fail;
    const Case cases[] = {
        {true, Sync::Uploaded, "飘分提示_云数据_数据上传成功"},
        {true, Sync::NetworkError, "飘分提示_云数据_同步失败1"},
        {false, Sync::Uploaded, "飘分提示_云数据_同步失败2"},
    };
    // Each row ends with four seconds of frames, since a tip still on screen could be found in
    // place of the next one.
    for (const Case& c : cases) {
        GameLoginManager::SetIsLogin(c.signedIn);
        VrelGameService::Cloud().sync = c.sync;
        page->OnCloudDataClick();
        arpg::test::RunFrames(2, 0.05f);
        EXPECT_TRUE(TipShown(c.tip)) << c.tip;
        arpg::test::RunFrames(80, 0.05f); // the tip fades
    }
    // A newer server copy asks; cancelling keeps the local save.
    GameLoginManager::SetIsLogin(true);
    VrelGameService::Cloud().sync = Sync::ServerNotOlder;
    // Cleared so that the log holds only calls made from this click onwards.
    VrelGameService::ClearCallLog();
    page->OnCloudDataClick();
    auto* ask = Asking("云数据_内容1");
    ASSERT_TRUE(ask);
    ask->OnClickClose();
    arpg::test::RunFrames(10, 0.05f);
    for (const auto& call : VrelGameService::CallLog())
        EXPECT_EQ(call.rfind("DownloadAndReplaceSave", 0), std::string::npos);
}

TEST_F(GamePackSettingTest, ADownloadAlwaysAnswersAndOnlyASoundArchiveReplacesTheSave) {
    Vrel::PerFrameCallbacker::Instance();
    // The archive holds "cloud" for the probe key while the local save now says "local". Reading
    // the key later tells whether the save was replaced.
    const auto packed = save_swap::ArchiveThenDiverge("cloudProbe", "cloud", "local");
    ASSERT_TRUE(packed);
    VrelGameService::Cloud().sync = VrelGameService::CloudStandIn::Sync::ServerNotOlder;
    VrelGameService::Cloud().pack = [](auto onPacked, auto) { onPacked(std::vector<uint8_t>{1, 2, 3}); };
    // Runs one download from the click to its end. The assertion inside returns from the lambda
    // only, so the test goes on after a failure here. Archive jobs are finished before the frames
    // run, so that their result can reach the screen within those frames.
    auto downloadWith = [&](std::vector<uint8_t> cloud) {
        SignedInWithCloud(std::move(cloud));
        page->OnCloudDataClick();
        auto* ask = Asking("云数据_内容1");
        ASSERT_TRUE(ask);
        ask->OnClickOK();
        save_swap::DrainArchiveJobs();
        arpg::test::RunFrames(10, 0.05f);
    };

    // A refused archive: the failure tip and the save as it was.
    std::vector<uint8_t> damaged = *packed;
    // Half of a valid archive: it starts correctly and then breaks off.
    damaged.resize(damaged.size() / 2);
    downloadWith(damaged);
    EXPECT_TRUE(TipShown("飘分提示_云数据_同步失败1"));
    EXPECT_EQ(DataCoder::LoadValue<std::string>("cloudProbe"), "local");
    arpg::test::RunFrames(80, 0.05f);

    // No answer at all: the wait ends after its time-out with the failure tip.
    VrelGameService::Cloud().downloadHangs = true;
    downloadWith(*packed);
    // Half a second has passed, far from the time-out, and the tip of the refused archive has
    // already faded. A tip found here would mean that the wait ended early.
    EXPECT_FALSE(TipShown("飘分提示_云数据_同步失败1"));
    // The time-out is turned into a frame count; 10 seconds would be 200 frames. The two frames
    // added make up for the fraction the cast drops.
    arpg::test::RunFrames(static_cast<int>(GamePackSettingContent::kDownloadTimeout / 0.05f) + 2, 0.05f);
    EXPECT_TRUE(TipShown("飘分提示_云数据_同步失败1"));
    VrelGameService::Cloud().downloadHangs = false;
    arpg::test::RunFrames(80, 0.05f);

    // A sound archive replaces the save; the dialog's OK quits so the next start loads it.
    downloadWith(*packed);
    auto* done = Asking("云数据_内容");
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->CloseObject->activeSelf()) << "no cancel";
    EXPECT_EQ(DataCoder::LoadValue<std::string>("cloudProbe"), "cloud");
    done->OnClickOK();
    // The desktop bridge records the request without ending the process, which is what lets the
    // test check it.
    EXPECT_TRUE(bridge->record().exitRequested);
    // This flag is static, so it is switched back on for the tests that run after this one.
    DataCoder::enableSave = true;
}

} // namespace
