// The run starts of every mode, the continue offer's answers and the way into the battle scene.
#include <string>

#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "equipment/EquipManager.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/MusicManager.h"
#include "heroes/RoleManager.h"
#include "heroes/RolePanel.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/SmallGameModeManager.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/TransitionPanel.h"
#include "services/net/DayImpression.h"
#include "services/analytics/EventTracker.h"
#include "services/cloud/VrelGameService.h"
#include "ui/framework/UIManager.h"
#include "ui/startup/VersionManager.h"

namespace {
// Starts, resumes and abandons runs, and takes the price of a revive. A start first writes its
// mode, chapter and new-run flag into the shared static state and only then asks for the battle
// scene, because the scene's preparation reads that state once it has loaded. The modes share one
// loading step, which picks between the tutorial's direct load and the curtain. A resumed run
// takes its mode from the saved choice and leaves the new-run flag alone.
constexpr const char* kBattleScene = "BattleScene";

// Gives 0 while there is no user data, so the event texts can be built without a check.
int EndlessPlayCount() {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->UserPlayEndLessCount.Value() : 0;
}

// The saved current room's row + 1, as the result analytics count rows.
int SavedRoomRowPlusOne() { return RoomEventManager::Instance().playerEnterOneRoomData.Value().row + 1; }

// The saved row 4 with the default equipment gives "默认装备|5", then the equipment text, then `what`,
// which brings its own leading "|".
std::string ChallengeEquipmentLine(const char* what) {
    const char* kind = ChallengeModeManager::ChallengeModeIsDefaultEquip() ? "默认装备" : "自选装备";
    return Vrel::TextFormat::Format("{0}|{1}", kind, SavedRoomRowPlusOne()) + EquipManager::GetEquipmentStr() + what;
}

void RebuildHeroAttributes() { RoleManager::Instance().RefreshCharacterAttributes(); }
} // namespace

namespace {
// Every start: a new run of that mode, on that chapter's first floor, saved before the scene loads.
void BeginRun(GameSchemaType mode, int chapter) {
    // Sets the flag in memory only; SaveIsNewGame is what writes the saved one.
    GameManager::isNewGame = true;
    GameManager::gameSchemaType = mode;
    GameManager::userChooseSchemaType.SetValue(mode);
    RoomEventManager::SetCurChapterFloor(chapter, 1);
}
} // namespace

void GameManager::StartGame(int chapter) {
    BeginRun(GameSchemaType::NormalSchema, chapter);
    LoadBattleSceneAnim();
}

void GameManager::TyrOutStartGame() {
    // A trial runs in the endless mode. isInTryOut is not set here, and it is what later makes the
    // battle scene load the trial's own map instead of the chapter map.
    BeginRun(GameSchemaType::EndlessDeepSchema, 1);
    LoadBattleSceneAnim();
}

void GameManager::EndLessDeepStartGame() {
    BeginRun(GameSchemaType::EndlessDeepSchema, 1);
    // Read once, so the counting and the reporting below agree on whether this is the tutorial.
    const bool tutorial = UserDataManager::BattleGuideRuns();
    if (!tutorial) {
        // Counted before the events below, so the number they send includes this run.
        if (UserDataManager* user = UserDataManager::instance())
            user->UserPlayEndLessCount.SetValue(user->UserPlayEndLessCount.Value() + 1);
        DayImpression::GainTodaySubImpressionCount("EveryDayPlayEndLessCount", 1);
    }
    EndLessDeepManager::JumpIsStartGameRefreshBox();
    LoadBattleSceneAnim();
    // Tutorial and trial runs send neither event, though a trial has been counted above.
    if (tutorial || isInTryOut) return;
    EventTracker::TrackEvent("TotalNumber", std::to_string(EndlessPlayCount()));
    // At difficulty 3 on the seventh play this sends "通关3_0|总游戏次数:7".
    EventTracker::TrackEvent("TowerProgress", Vrel::TextFormat::Format("通关{0}_{1}|总游戏次数:{2}",
                                                                       EndLessDeepManager::EndLessDeepdifficulty(), 0,
                                                                       EndlessPlayCount()));
}

void GameManager::SpecialModeStartGame(int specialMode, int difficulty) {
    BeginRun(GameSchemaType::SpecialModeSchema, 1);
    // Both values must be set before the load, as the battle scene picks its stage from them.
    curSpecialMode = specialMode;
    curDifficulty = difficulty;
    goSpecialMode = 1;
    LoadBattleSceneAnim();
    EventTracker::TrackEvent("SpecialCount", Vrel::TextFormat::Format("{0}|{1}|进入", specialMode, difficulty));
    // The letters do not follow the sub-mode's order: 1 is B and 2 is A. Sub-mode 2 at difficulty
    // 3 sends "2|3|进入" above and then "SpecialCountA" with "3|0|进入". Another value leaves null and
    // sends no second event.
    const char* second = specialMode == 1   ? "SpecialCountB"
                         : specialMode == 2 ? "SpecialCountA"
                         : specialMode == 3 ? "SpecialCountC"
                                            : nullptr;
    if (second) EventTracker::TrackEvent(second, Vrel::TextFormat::Format("{0}|0|进入", difficulty));
}

void GameManager::ChallengeModeStartGame() {
    BeginRun(GameSchemaType::ChallengeModeSchma, 100);
    // Runs after BeginRun, so the attributes are rebuilt with the challenge mode already set.
    RebuildHeroAttributes();
    Vrel::MusicManager::PlaySound("battle_start", 1.0f);
    ChallengeModeManager::AddChallengeModePlayCount(1);
    DayImpression::GainTodaySubImpressionCount("EveryDayPlayChallengeModeCount", 1);
    // Read after the increment above, so this run is included.
    const int plays = ChallengeModeManager::ChallengeModePlayCount();
    EventTracker::TrackEvent("ContestNumber", std::to_string(plays));
    EventTracker::TrackEvent("ContestProgress", Vrel::TextFormat::Format("通关{0}|总游戏次数:{1}", 0, plays));
    EventTracker::TrackEvent("ChallengeEquipment", ChallengeEquipmentLine("|开始挑战"));
    LoadBattleSceneAnim();
}

void GameManager::SmallGameModeStatrGame() {
    const int type = static_cast<int>(SmallGameModeManager::ChooseSmallGameType);
    // The small game's type is folded into the chapter number: type 0 plays chapter 9000, type 1
    // chapter 9001.
    BeginRun(GameSchemaType::SmallGameModeSchma, 9000 + type);
    if (type == 0) EventTracker::TrackEvent("SpecialCountD", Vrel::TextFormat::Format("{0}|进入", 1));
    if (type == 1) EventTracker::TrackEvent("SpecialCountE", Vrel::TextFormat::Format("{0}|进入", 1));
    LoadBattleSceneAnim();
}

void GameManager::RestartGame() {
    // The mode in memory may have been switched for the hub, so the saved choice is put back
    // before the attributes are rebuilt. isNewGame must already be false, or the battle scene
    // prepares a new run.
    gameSchemaType = userChooseSchemaType.Value();
    RebuildHeroAttributes();
    LoadBattleSceneAnim();
}

void GameManager::LoadBattleSceneAnim() {
    // Set ahead of the tutorial's early returns, so the main scene gets the mode whichever way the
    // battle loads.
    goGameSchemaType = static_cast<int>(gameSchemaType);
    if (UserDataManager::BattleGuideRuns()) {
        // Tutorial step 1 loads asynchronously and later steps load directly; both skip the
        // curtain and the save upload.
        if (UserDataManager* user = UserDataManager::instance(); user && user->GuideMaxLineStep.Value() == 1) {
            if (auto op = engine::SceneManager::LoadSceneAsync(kBattleScene)) op->allowSceneActivation = true;
            return;
        }
        engine::SceneManager::LoadScene(kBattleScene);
        return;
    }
    // Pop-ups still waiting in the queue are dropped before the curtain closes.
    if (UIManager* ui = UIManager::GetInstance()) ui->ClearAllAction();
    TransitionPanel::ShowAniOrRun([] {
        engine::SceneManager::LoadScene(kBattleScene);
        if (!VersionManager::DisableRankSyncSaveRestorePurchase()) VrelGameService::UploadSave(nullptr, false);
    });
}

void GameManager::AbandonSavedRun() {
    // Saved before anything else, so the run is not offered again even if the app closes during
    // the steps below.
    SaveIsNewGame(true);
    RoomEventManager& rooms = RoomEventManager::Instance();
    const OneMapRoomData room = rooms.playerEnterOneRoomData.Value();
    const std::string settled =
        Vrel::TextFormat::Format("{0}_{1}", RoomTypeName(room.roomType), rooms.GetSettleSentID());
    switch (userChooseSchemaType.Value()) {
    case GameSchemaType::ChallengeModeSchma:
        EventTracker::TrackEvent("ContestSettle",
                                 Vrel::TextFormat::Format("{0}|放弃|{1}|{2}", room.row + 1, settled,
                                                          ChallengeModeManager::ChallengeModePlayCount()));
        // The mode must leave the challenge before the equipment and then the attributes are
        // rebuilt; PrepareMainScene keeps the same order after a battle.
        gameSchemaType = GameSchemaType::EndlessDeepSchema;
        EquipManager::RefreshEquipmentEquip();
        RebuildHeroAttributes();
        if (RolePanel* heroes = RolePanel::instance.get()) heroes->ReStart();
        EventTracker::TrackEvent("ChallengeEquipment", ChallengeEquipmentLine("|放弃"));
        break;
    case GameSchemaType::EndlessDeepSchema:
        EventTracker::TrackEvent("TowerSettle", Vrel::TextFormat::Format("{0}_{1}|放弃|{2}|{3}",
                                                                         EndLessDeepManager::EndLessDeepdifficulty(),
                                                                         room.row + 1, settled, EndlessPlayCount()));
        break;
    // Runs of the other modes are given up without an event.
    default: break;
    }
}

bool GameManager::PayAndRevive(RevivePrice price, int32_t diamonds) {
    UIDataManager* data = UIDataManager::Instance();
    UserDataManager* user = UserDataManager::instance();
    // Both checks come before anything is taken. With 30 diamonds and a price of 50 the revive is
    // refused; with 80 it goes on and 30 remain. `diamonds` is ignored for the other two prices.
    if (price == RevivePrice::Free && !(data && data->freeReviveOne.Value())) return false;
    if (price == RevivePrice::Diamonds && !(user && user->GetItemNum(ItemType::Diamond) >= diamonds)) return false;
    // A kill at any moment keeps the price with the hero it brought back, or neither.
    Vrel::DataCoder::Group together;
    if (price == RevivePrice::Free) data->freeReviveOne.SetValue(false);
    if (price == RevivePrice::Diamonds) {
        EventTracker::TrackEvent("DiamondUse", "钻石复活");
        user->AddUserItem(ItemType::Diamond, -diamonds, true);
    }
    CharacterManager* units = CharacterManager::instance.get();
    CharacterBase* hero = units ? units->CurrentControllerPalyer.get() : nullptr;
    if (hero)
        hero->Resurgence();
    else
        engine::Log::Error("GameManager: no controlled hero to bring back");
    // Called after the hero is back, so a room whose last enemy is already dead is passed with the
    // hero alive.
    if (units) units->CheckAllEnemyDeadPass();
    if (!isInTryOut) {
        EventTracker::TrackEvent("Revive");
        // The revived run is marked as resumable; a trial run is left out of this.
        SaveIsNewGame(false);
    }
    return true;
}
