// A whole chapter run, headless, as a player plays it from the main scene to the won result and
// back, with the app killed and continued on the way; then a run lost when its revive offer runs
// out, and an endless run whose end pays its reward. The steps are played by the app's one scripted
// player, by taps; fights are real: the waves and the hero die through the damage path, so every
// end takes the game's own road.
#include <gtest/gtest.h>

#include "meta/modes/EndLessDeepManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessTaps.h"
#include "app/RunSteps.h"
#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/BattleScene.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/CharacterBase.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "equipment/ChallengeRandomEquipPanel.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ProfessionManager.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/EventCommonPanel.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RoomEventManager.h"
#include "run/TransitionPanel.h"
#include "services/cloud/VrelGameService.h"
#include "services/net/DayImpression.h"
#include "tests/run/RunScript.h"
#include "tests/support/TestEnv.h"

namespace {

using arpg::script::RunScript;
namespace play = app::play;
using Vrel::DataCoder;

// The run's cards and props, by number, in the order of gain.
std::vector<int> Cards() {
    std::vector<int> out;
    for (SkillType t : CardManager::GetSkill().keys) out.push_back(static_cast<int>(t));
    return out;
}
std::vector<int> Props() {
    std::vector<int> out;
    for (PropType t : CardManager::GetCharacterProp()) out.push_back(static_cast<int>(t));
    return out;
}
int Medals() { return BattleDataManager::instance ? BattleDataManager::instance->BattleMedal.Value() : -1; }
const OneMapRoomData& Cell(int row, int column) { return (*PlayerMapManager::CurrentMap())(row, column); }
using Stack = std::vector<std::string>;

class WholeRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = std::make_unique<engine::RecordingAudioBackend>();
        audio = made.get();
        engine::Audio::SetBackend(std::move(made));
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            if (line.rfind("EventTracker: event ", 0) == 0) analytics.emplace_back(line.substr(20));
        });
        VrelGameService::ClearCallLog();
        // ARPG_RUN_TRACE=1 prints the script's steps.
        if (std::getenv("ARPG_RUN_TRACE"))
            script.trace = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        engine::Audio::SetBackend(nullptr);
    }
    // Analytics events of that name (the text before any parameters) since the last call.
    int Tracked(const std::string& name) {
        int n = 0;
        for (const auto& line : analytics) n += line == name || line.rfind(name + " ", 0) == 0;
        return n;
    }
    // Sound effects of that resource played, and the music stream now.
    int Played(const std::string& path) const {
        const auto file = engine::Resources::Resolve(path);
        int n = 0;
        for (const auto& c : audio->calls) n += file && c.rfind("Play " + *file + " ", 0) == 0;
        return n;
    }
    static std::string Music() {
        engine::AudioSource* back = Vrel::MusicManager::backMusicSource.get();
        return back && back->isPlaying() && back->clip.shared() ? back->clip.shared()->path : std::string();
    }
    static bool MusicIs(const std::string& path) { return Music() == path; }
    void Forget() {
        analytics.clear();
        audio->calls.clear();
        VrelGameService::ClearCallLog();
        script.ClearWatch();
    }
    static bool Saved(const std::string& key) { return DataCoder::HasKey(key); }
    // The hero's HP, rounded as the save keeps it.
    static int Hp() { return static_cast<int>(play::Hero()->CurHp()); }

    RunScript script;
    engine::RecordingAudioBackend* audio = nullptr;
    int sink = 0;
    std::vector<std::string> analytics;
};

// The chapter map this seed gives (rows from the start, columns left to right):
//   0  fight  fight  fight      4  elite  fight  shop       the script's road:
//   1  shop   box    fight      5  fight  event  fight      (0,1) (1,2) (2,2) (3,x) (4,2)
//   2  elite  box    fight      6  camp   camp   camp       (5,1) (6,0) boss
//   3  story  story  story      7         boss
constexpr uint64_t kSeed = RunScript::kChapterSeed, kSeedAfterKill = RunScript::kSeedAfterKill;

TEST_F(WholeRunTest, AChapterRunFromTheMainSceneToItsWonResultAndBack) {
    // ---- 1. the run starts from the main scene ----
    ASSERT_TRUE(script.Launch(kSeed)) << script.fault();
    EXPECT_TRUE(MusicIs("Sound/music_hall"));
    Forget();
    ASSERT_TRUE(script.Play(play::StartChapter(1))) << script.fault();
    EXPECT_EQ(script.SceneName(), "BattleScene");
    EXPECT_EQ(script.watch().curtainCloses, 1);
    EXPECT_EQ(script.watch().scaleBehindCurtain, 0.0f) << "nothing moves behind the curtain";
    EXPECT_EQ(script.PanelStack(), Stack{"GameMapPanel"}) << "the start bonuses were shown and taken";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the map pauses the game";
    EXPECT_EQ(DataCoder::LoadValue<GameSchemaType>("userChooseSchemaType"), GameSchemaType::NormalSchema);
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("curChapter"), 1);
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("curFloor"), 1);
    EXPECT_TRUE(Saved(PlayerMapManager::GetChapterMapSaveKey(ChapterFloorKey(1, 1).GetUnionKey())));
    EXPECT_FALSE(DataCoder::LoadValue<bool>("IsNewGame")) << "the run is resumable";
    EXPECT_EQ(VrelGameService::CallLog().size(), 1u) << "one upload once the curtain was closed";
    EXPECT_EQ(Medals(), 0);
    const std::vector<int> startCards = Cards();
    EXPECT_EQ(startCards.size(), 1u) << "the weapon's card";
    ASSERT_EQ(Cell(0, 1).roomState, RoomState::CanPass);

    // ---- 2. a fight room: the wave dies, the room passes once, its rewards are taken ----
    const int passesBefore = BattleScene::instance->roomPasses;
    Forget();
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::NormalRoom, 1))) << script.fault();
    EXPECT_EQ(script.watch().curtainCloses, 1) << "the arena loads behind the curtain";
    EXPECT_EQ(script.watch().scaleBehindCurtain, 0.0f);
    EXPECT_TRUE(DataCoder::LoadValue<bool>("IsInEnterRoom"));
    EXPECT_EQ(Tracked("NormalRoom"), 1);
    ASSERT_TRUE(script.Play(play::WinFight())) << script.fault();
    EXPECT_EQ(BattleScene::instance->roomPasses, passesBefore + 1);
    EXPECT_TRUE(DataCoder::LoadValue<bool>("IsBattleRoomKillAll"));
    EXPECT_EQ(script.PanelStack(), Stack{"OpenBoxPanel"});
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the reveal pauses the game";
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();
    EXPECT_EQ(BattleScene::instance->roomPasses, passesBefore + 1) << "the room passes once";
    EXPECT_NE(std::find(script.watch().cells.begin(), script.watch().cells.end(), "Object 6"),
              script.watch().cells.end())
        << "the medals";
    EXPECT_NE(std::find(script.watch().cells.begin(), script.watch().cells.end(), "Skill"), script.watch().cells.end())
        << "a card choice";
    EXPECT_EQ(script.watch().pickers, Stack{"CardSelectPanel"}) << "the card came through the picker";
    EXPECT_GT(Medals(), 0);
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("BattleMedal"), Medals());
    EXPECT_EQ(Cards().size(), startCards.size() + 1);
    EXPECT_EQ(Cell(0, 1).roomState, RoomState::Pass) << "the map moved on";
    EXPECT_EQ(Cell(1, 2).roomState, RoomState::CanPass);
    EXPECT_FALSE(DataCoder::LoadValue<bool>("IsInEnterRoom"));
    EXPECT_EQ(script.PanelStack(), Stack{"GameMapPanel"});

    // ---- 5. the hero dies with a revive left and comes back for 100 diamonds ----
    // This player has had its one free revive, and holds the diamonds for one.
    UIDataManager::Instance()->freeReviveOne.SetValue(false);
    ASSERT_TRUE(UserDataManager::instance()->AddUserItem(ItemType::Diamond, 100, false));
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::NormalRoom, 2))) << script.fault();
    const int revives = BattleDataManager::instance->CanReviveNum.Value();
    ASSERT_GT(revives, 0);
    Forget();
    ASSERT_TRUE(script.Play(play::HeroDies())) << script.fault();
    EXPECT_EQ(script.PanelStack(), Stack{"RevivePanel"});
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the offer pauses the game";
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("CanReviveNum"), revives - 1) << "the death spent the revive";
    ASSERT_TRUE(script.Play(play::ReviveForDiamonds())) << script.fault();
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), 0);
    EXPECT_EQ(Tracked("Revive"), 1);
    EXPECT_EQ(Tracked("DiamondUse"), 1);
    EXPECT_GE(Played("Sound/button_click_2"), 1) << "the tap on the offer";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the fight goes on";
    EXPECT_TRUE(script.PanelStack().empty());
    ASSERT_TRUE(script.Play(play::WinFight())) << script.fault();
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();
    EXPECT_EQ(Cell(1, 2).roomState, RoomState::Pass);

    // ---- 6. the app is killed after the room; the main scene offers to continue ----
    const std::vector<int> cards = Cards(), props = Props();
    const int hp = Hp(), medals = Medals();
    const OneMapRoomData room = RoomEventManager::Instance().playerEnterOneRoomData.Value();
    script.Kill();
    ASSERT_TRUE(script.Launch(kSeedAfterKill)) << script.fault();
    Forget();
    ASSERT_TRUE(script.Play(play::ContinueSavedRun())) << script.fault();
    EXPECT_EQ(Cards(), cards);
    EXPECT_EQ(Props(), props);
    EXPECT_EQ(Hp(), hp);
    EXPECT_EQ(Medals(), medals);
    EXPECT_EQ(RoomEventManager::Instance().playerEnterOneRoomData.Value(), room) << "the saved room";
    EXPECT_EQ(Cell(2, 2).roomState, RoomState::CanPass);
    EXPECT_EQ(script.PanelStack(), Stack{"GameMapPanel"}) << "no start bonuses for a resumed run";

    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::NormalRoom, 2))) << script.fault();
    ASSERT_TRUE(script.Play(play::WinFight())) << script.fault();
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();

    // ---- 3. an event room: the typed text, a plain choice, an end screen applied on leaving ----
    Forget();
    const int cardsBeforeStory = static_cast<int>(Cards().size());
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::StoryRoom))) << script.fault();
    EXPECT_EQ(script.PanelStack(), (Stack{"GameMapPanel", "EventCommonPanel"}));
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("lastEventID"), 0) << "a story room does not reopen its event";
    auto* dialog = engine::GameObject::FindObjectOfType<EventCommonPanel>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->txt_des->text().empty()) << "the event's description";
    ASSERT_TRUE(script.Play(play::PlayEvent(0))) << script.fault();
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();
    EXPECT_GE(Played("Sound/ui_show"), 1) << "the event's own sound";
    EXPECT_EQ(static_cast<int>(Cards().size()), cardsBeforeStory + 1) << "the end screen's card choice";
    EXPECT_EQ(Hp(), static_cast<int>(play::Hero()->Final(SkillAttribute::MaxHp))) << "and its healing";

    // ---- 4. a shop room: a card bought for medals ----
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::StoreRoom))) << script.fault();
    const int medalsAtShop = Medals();
    const int cardsAtShop = static_cast<int>(Cards().size());
    ASSERT_TRUE(script.Play(play::BuyFirstCard())) << script.fault();
    EXPECT_LT(Medals(), medalsAtShop);
    EXPECT_EQ(static_cast<int>(Cards().size()), cardsAtShop + 1);
    ASSERT_TRUE(script.Play(play::LeaveShop())) << script.fault();

    // ---- 3. an event room's battle is won and its end screen taken ----
    ASSERT_TRUE(script.Play(play::EnterRoomWithEvent(RoomType::EventRoom, RunScript::kEventBattle))) << script.fault();
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("lastEventID"), RunScript::kEventBattle)
        << "an event room reopens its event";
    const int medalsBeforeEvent = Medals();
    const float maxHp = play::Hero()->Final(SkillAttribute::MaxHp);
    ASSERT_TRUE(script.Play(play::PlayEvent(0, maxHp / 2))) << script.fault(); // the hero comes out of it hurt
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();
    EXPECT_GT(Medals(), medalsBeforeEvent) << "the won battle's end screen";
    EXPECT_EQ(Cell(5, 1).roomState, RoomState::Pass);

    // ---- 4. a camp room: the rest heals and passes the room ----
    const int hurt = Hp();
    ASSERT_LT(hurt, static_cast<int>(maxHp));
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::CampRoom))) << script.fault();
    EXPECT_EQ(script.TopPanel(), "CampPanel");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the camp pauses the game";
    ASSERT_TRUE(script.Play(play::RestAtCamp())) << script.fault();
    const int heal = static_cast<int>(play::Hero()->Final(SkillAttribute::CampHealRatio) * maxHp);
    EXPECT_GT(heal, 0);
    EXPECT_EQ(Hp(), std::min(hurt + heal, static_cast<int>(maxHp)));
    EXPECT_EQ(Cell(6, 0).roomState, RoomState::Pass);
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("BattleCurHp"), Hp());

    // ---- 7. the boss room's battle is won; the settlement opens the won result ----
    Forget();
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::BossRoom))) << script.fault();
    ASSERT_TRUE(script.Play(play::PlayEvent())) << script.fault();
    EXPECT_EQ(script.TopPanel(), "GameOverPanel");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the result pauses the game";
    EXPECT_EQ(Tracked("BossRoom"), 1);
    auto* result = engine::GameObject::FindObjectOfType<GameOverPanel>();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->isDead);
    EXPECT_TRUE(DataCoder::LoadValue<bool>("IsNewGame")) << "the run is over in the save";
    EXPECT_FALSE(PlayerMapManager::HasCurrentMap());
    const Score best = UserDataManager::instance()->BestScore.Value();
    EXPECT_EQ(best.maxChapter, 1);
    EXPECT_EQ(best.maxFloor, 1);
    EXPECT_EQ(best.maxLv, 8) << "the boss's row, counted from 1";
    Forget();
    ASSERT_TRUE(script.Play(play::LeaveResult())) << script.fault();
    EXPECT_EQ(script.watch().curtainCloses, 1) << "the way out goes through the curtain";
    EXPECT_EQ(script.watch().scaleBehindCurtain, 0.0f);
    EXPECT_EQ(script.SceneName(), "MainUIScene");
    EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::EndlessDeepSchema);
    EXPECT_TRUE(MusicIs("Sound/music_hall")) << Music();
    script.Frames(20);
    EXPECT_TRUE(script.PanelStack().empty()) << "no continue offer";
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), 0);
}

// The same map: three fights up to the story row, a card-flip game there, then a death whose revive
// offer is left to run out.
TEST_F(WholeRunTest, ARunIsLostWhenTheReviveOfferRunsOutAfterACardFlipGame) {
    ASSERT_TRUE(script.Launch(kSeed)) << script.fault();
    ASSERT_TRUE(script.Play(play::StartChapter(1))) << script.fault();
    for (int column : {1, 2, 2}) {
        ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::NormalRoom, column))) << script.fault();
        ASSERT_TRUE(script.Play(play::WinFight())) << script.fault();
        ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();
    }
    // The card-flip game of the story row, won: its won list goes on to a prop.
    ASSERT_TRUE(script.Play(play::EnterRoomWithEvent(RoomType::StoryRoom, 10301))) << script.fault();
    const size_t props = Props().size();
    Forget();
    ASSERT_TRUE(script.Play(play::PlayEvent())) << script.fault();
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();
    EXPECT_EQ(Props().size(), props + 1) << "the won game's prop";
    EXPECT_EQ(Cell(3, 0).roomState, RoomState::Pass);

    // No diamonds and no free revive: the offer counts down and the run ends as a loss.
    UIDataManager::Instance()->freeReviveOne.SetValue(false);
    ASSERT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), 0);
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::NormalRoom, 1))) << script.fault();
    ASSERT_TRUE(script.Play(play::HeroDies())) << script.fault();
    EXPECT_EQ(script.PanelStack(), Stack{"RevivePanel"});
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("CanReviveNum"), 0) << "the death spent the last revive";
    script.Frames(static_cast<int>(4.5f / 0.05f));
    EXPECT_EQ(script.TopPanel(), "RevivePanel") << "still offered at 4.5 s";
    script.Frames(static_cast<int>(1.0f / 0.05f));
    EXPECT_EQ(script.TopPanel(), "GameOverPanel") << "the loss at 5 s";
    auto* result = engine::GameObject::FindObjectOfType<GameOverPanel>();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isDead);
    EXPECT_EQ(Tracked("Revive"), 0);
    EXPECT_TRUE(DataCoder::LoadValue<bool>("IsNewGame"));
    ASSERT_TRUE(script.Play(play::LeaveResult())) << script.fault();
    script.Frames(20);
    EXPECT_TRUE(script.PanelStack().empty()) << "no continue offer for a lost run";
    EXPECT_TRUE(MusicIs("Sound/music_hall"));
}

// An endless run's end pays its reward on the way to the main scene; its diamonds count in the
// day's diamond counter.
TEST_F(WholeRunTest, AnEndlessRunPaysItsRewardOnTheWayOut) {
    ASSERT_TRUE(script.Launch(kSeed)) << script.fault();
    ASSERT_TRUE(script.Play(play::StartEndless())) << script.fault();
    EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::EndlessDeepSchema);
    // The endless map opens on an event room; a fight follows.
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::EventRoom))) << script.fault();
    ASSERT_TRUE(script.Play(play::PlayEvent())) << script.fault();
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();
    UIDataManager::Instance()->freeReviveOne.SetValue(false);
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::NormalRoom))) << script.fault();
    ASSERT_TRUE(script.Play(play::HeroDies())) << script.fault();
    script.Frames(static_cast<int>(6.0f / 0.05f));
    ASSERT_EQ(script.TopPanel(), "GameOverPanel");
    const auto pending = GameOverPanel::PendingRewards();
    int diamonds = 0;
    for (const auto& r : pending)
        if (r.itemType == ItemType::Diamond) diamonds += r.num;
    EXPECT_GT(diamonds, 0);
    EXPECT_EQ(EndLessDeepManager::EveryDayGetDiamondNum(), diamonds);
    const int64_t before = UserDataManager::GetItemCount(ItemType::Diamond);
    ASSERT_TRUE(script.Play(play::LeaveResult())) << script.fault();
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), before + diamonds) << "granted before the main scene";
    EXPECT_TRUE(GameOverPanel::PendingRewards().empty());
    EXPECT_EQ(EndLessDeepManager::EveryDayGetDiamondNum(), diamonds);
}

// A hero the player does not own, tried from its offer: the run-start show deals the trial set,
// the cleared arena ends on the trial's result, and the player is back on the main scene with the
// trial counted in the save and nothing of a run left to continue.
TEST_F(WholeRunTest, AHeroTrialRunBackToTheMainScene) {
    ASSERT_TRUE(script.Launch(kSeed)) << script.fault();
    Forget();
    ASSERT_TRUE(script.Play(play::PlayHeroTrial(102))) << script.fault();
    EXPECT_EQ(script.watch().startShows, 1);
    EXPECT_EQ(script.SceneName(), "MainUIScene");
    EXPECT_FALSE(GameManager::isInTryOut) << "the main scene leaves the trial";
    EXPECT_EQ(Tracked("DifferentHero"), 1);
    EXPECT_EQ(VrelGameService::CallLog(),
              (std::vector<std::string>{"UploadSave autoSignIn=0", "UploadSave autoSignIn=0"}))
        << "on the way in and on the way out";
    script.Kill();
    ASSERT_TRUE(script.Launch(kSeed)) << script.fault();
    EXPECT_EQ(ProfessionManager::GetProfessionTryUseCount(102), 1) << "the trial counter is saved";
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("TryOutProfession锤"), 1);
    script.Frames(30);
    EXPECT_NE(script.TopPanel(), "TipsPanel") << "a trial is never offered for continuing";
}

// A run given up from the pack's settings page ends without rewards and goes back to the main
// scene, where no continue offer waits. The pack button is the fight HUD's (the map covers it).
TEST_F(WholeRunTest, ARunGivenUpFromThePackEndsWithoutRewardsOnTheMainScene) {
    ASSERT_TRUE(script.Launch(kSeed)) << script.fault();
    ASSERT_TRUE(script.Play(play::StartEndless())) << script.fault();
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::EventRoom))) << script.fault();
    ASSERT_TRUE(script.Play(play::PlayEvent())) << script.fault();
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();
    ASSERT_TRUE(script.Play(play::EnterRoom(RoomType::NormalRoom))) << script.fault();
    const int64_t diamonds = UserDataManager::GetItemCount(ItemType::Diamond);
    const int64_t gold = UserDataManager::GetItemCount(ItemType::Coin);
    Forget();
    ASSERT_TRUE(script.Play(play::GiveUpFromPack(play::HudPackButton))) << script.fault();
    EXPECT_EQ(Played("Sound/button_tag"), 1 + 4) << "the pack button and the four tabs";
    EXPECT_EQ(Tracked("TowerSettle"), 1);
    EXPECT_EQ(script.watch().curtainCloses, 1);
    EXPECT_TRUE(DataCoder::LoadValue<bool>("IsNewGame"));
    EXPECT_TRUE(GameOverPanel::PendingRewards().empty());
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), diamonds);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Coin), gold);
    script.Frames(20);
    EXPECT_TRUE(script.PanelStack().empty()) << "no continue offer for a given-up run";
    EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::EndlessDeepSchema);
}

// The road the benchmark times, played in one call: it ends on the main scene with the account's
// diamonds spent on the revive and the boss row as the best score.
TEST_F(WholeRunTest, TheBenchmarksRoadPlaysThrough) {
    ASSERT_TRUE(script.PlayChapterRun()) << script.fault();
    EXPECT_EQ(script.SceneName(), "MainUIScene");
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), 0);
    EXPECT_EQ(UserDataManager::instance()->BestScore.Value().Key(), 1010008);
    EXPECT_TRUE(DataCoder::LoadValue<bool>("IsNewGame"));
}

} // namespace

TEST_F(WholeRunTest, AChallengeStartDealsTheSetPartByPartAndTheRunWearsIt) {
    ASSERT_TRUE(script.Launch(kSeed)) << script.fault();
    // The mode's first visit makes its play clock (the challenge screen is not built yet).
    auto plays = Vrel::EnergyManager::AddClock(
        Vrel::EnergyClockSettings(ChallengeModeManager::kCountClockName, 5, 3600, false), true);
    ASSERT_TRUE(plays);
    Forget();
    ASSERT_TRUE(ChallengeModeManager::StartRandomChallenge());
    EXPECT_EQ(plays->NowEnergy(), 4) << "one play spent";
    EXPECT_FALSE(ChallengeModeManager::ChallengeModeIsDefaultEquip());
    auto* panel = engine::GameObject::FindObjectOfType<ChallengeRandomEquipPanel>();
    ASSERT_TRUE(panel && panel->gameObject()->activeInHierarchy());
    EXPECT_EQ(script.TopPanel(), "ChallengeRandomEquipPanel");

    std::vector<int32_t> kept;
    for (int part = 1; part <= 6; ++part) {
        RandomEquipItem* card = panel->canChooseEquipItems.at(0).get();
        ASSERT_TRUE(script.Until([panel, card] { return panel->Ready() && card->FaceUp(); }, 60)) << "part " << part;
        // Real taps: the dealt cards lie inside the shown panel, under the pointer.
        ASSERT_TRUE(
            script.Play({app::TapOn("challenge", "the first card",
                                    [&] { return app::taps::Ready(card->equipItem->extraBtn.get()); }),
                         app::TapOn("challenge", "confirm", [&] { return app::taps::Ready(panel->btn_confirm.get()); }),
                         app::WaitFor("the hand moves on", [&] { return !panel->Ready(); })},
                        200))
            << "part " << part << ": " << script.fault();
        kept.push_back(card->equipData->Id());
    }
    ASSERT_TRUE(script.Until([this] { return script.SceneName() == "BattleScene" && !TransitionPanel::IsAnim(); }, 300))
        << "the challenge run starts";
    ASSERT_TRUE(script.Play(play::BackToMap())) << script.fault();

    EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::ChallengeModeSchma);
    EXPECT_EQ(DataCoder::LoadValue<int32_t>("curChapter"), 100);
    EXPECT_EQ(ChallengeModeManager::ChallengeModePlayCount(), 1);
    EXPECT_EQ(Tracked("ContestNumber"), 1);
    const EquippedMap worn = EquipManager::EquippedEquipment();
    for (int part = 1; part <= 6; ++part) {
        const auto it = worn.find(static_cast<EquipPart>(part));
        ASSERT_TRUE(it != worn.end() && it->second) << part;
        EXPECT_EQ(it->second->Id(), kept[static_cast<size_t>(part - 1)]) << "the run wears the dealt set";
        EXPECT_EQ(ChallengeModeManager::ChallengeModeEquipUseCount(kept[static_cast<size_t>(part - 1)]), 1);
    }
    const int32_t weaponCard = worn.at(EquipPart::Weapon)->StaticInfo()->skill;
    const auto cards = Cards();
    EXPECT_NE(std::find(cards.begin(), cards.end(), weaponCard), cards.end()) << "the weapon's card is the hero's";
}
