// What the run controller prepares when the main scene or the battle scene has loaded: the continue
// offer and the hand-over flags of the hub; the new or resumed run, its map or stage, the saved room
// and the start bonuses of the battle.
#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/SkillController.h"
#include "battle/cards/SkillManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RoleManager.h"
#include "map/arena/MapManager.h"
#include "map/chapter/ChapterMapData.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/SpecialModeManager.h"
#include "meta/modes/SpecialModeShowPanel.h"
#include "player/ItemTables.h"
#include "player/UserDataManager.h"
#include "run/ArenaEntry.h"
#include "run/FightLoadout.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "run/StartFightingShowPanel.h"
#include "run/TransitionPanel.h"
#include "services/cloud/CloudPackManager.h"
#include "services/net/PlayerImpression.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/RedPointsManager.h"
#include "ui/startup/LoadingScene.h"

namespace {
// The once-only flag that ends a saved run instead of offering to continue it.
constexpr const char* kNoContinueFlag = "No Continue Game";

// Prepares the hub or the battle after its scene has loaded, driven by the static run flags that
// the starts and the save leave behind. The hub turns the trial flags into hand-over flags,
// restores its mode and then offers, resumes or drops a saved run. The battle fills the fight's
// setup, builds new or resumed run data on it, and then loads a stage or opens the chapter map,
// where a saved room is taken up again. Opening the curtain is delayed, and a new run's start
// bonuses follow from it as queued pop-ups.
CharacterBase* Hero() { return CharacterManager::ControlledHero(); }
float HeroFinal(SkillAttribute a) { return CharacterManager::ControlledHeroFinal(a); }

// Gives 0 without user data, which the hub treats as a tutorial with nothing to resume.
int GuideLineStep() {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->GuideMaxLineStep.Value() : 0;
}

void StopAllSounds() {
    if (auto* music = Vrel::MusicManager::instance.get()) music->ClearAll();
}

const char* BattleMusic() {
    // The tutorial's music wins over that of any mode.
    if (UserDataManager::BattleGuideRuns()) return "Sound/music_map_1";
    switch (GameManager::gameSchemaType) {
    case GameSchemaType::SmallGameModeSchma: return "Sound/SmallGame_Bgm";
    case GameSchemaType::ChallengeModeSchma: return "Sound/bgm_contest";
    case GameSchemaType::SpecialModeSchema: return "Sound/music_map_special";
    default: break;
    }
    // Reached by the modes without a track of their own; chapter 6 is the one chapter that
    // differs.
    return RoomEventManager::curChapter() == 6 ? "Sound/bgm_corruption" : "Sound/music_map_2";
}

// A pop-up of the start bonuses, run one after the other by the UI's queue.
void Queue(std::function<void()> act) {
    // Without a UI manager the pop-up is dropped, not run at once.
    if (UIManager* ui = UIManager::GetInstance()) ui->AddAction(std::move(act));
}
} // namespace

GameManager::ResumeAction GameManager::ResumeActionFor(RoomType type, bool killedAll, bool isEndlessMiddleRow) {
    switch (type) {
    case RoomType::NormalRoom:
    case RoomType::EliteRoom:
        // An elite room saved with its enemies dead gives PassWithoutRewardNextFrame, so it is
        // neither fought nor rewarded again. With enemies left it is entered anew.
        return killedAll ? ResumeAction::PassWithoutRewardNextFrame : ResumeAction::EnterAfterDelay;
    // Only the story room looks at the row: on the endless middle row it is entered, elsewhere it
    // counts as passed.
    case RoomType::StoryRoom: return isEndlessMiddleRow ? ResumeAction::EnterNow : ResumeAction::PassNextFrame;
    case RoomType::BoxRoom:
    case RoomType::StoreRoom:
    case RoomType::CampRoom: return ResumeAction::PassNextFrame;
    case RoomType::EventRoom:
    case RoomType::BossRoom: return ResumeAction::EnterNow;
    // Leaves the switch for the None below, which is also the answer for a value outside the list.
    case RoomType::Null: break;
    }
    return ResumeAction::None;
}

void GameManager::PrepareMainScene() {
    // Both hand-over flags are worked out before isInTryOut is cleared, since they depend on it.
    // After a trial of type 2 this one is false and the next is true; after an ordinary run both
    // are false.
    isGoInTryOut = isInTryOut && tryoutType == 1;
    isGoOpenUnlockRole = isInTryOut && tryoutType == 2;
    isInTryOut = false;
    gameSchemaType = userChooseSchemaType.Value();
    // lastScene still names the scene before this one, because it is updated only after the
    // preparation.
    if (lastScene == "BattleScene") {
        // After a battle the hub goes back to the endless mode whatever was played. The equipment
        // is refreshed before the attributes, and both after the mode has changed.
        gameSchemaType = GameSchemaType::EndlessDeepSchema;
        EquipManager::RefreshEquipmentEquip();
        RoleManager::Instance().RefreshCharacterAttributes();
        if (ObjectPool* pool = ObjectPool::GetInstance()) pool->ReleaseAllMonsterPrefab();
    }
    // The tutorial keeps whatever is playing.
    if (!UserDataManager::BattleGuideRuns()) {
        StopAllSounds();
        Vrel::MusicManager::PlayMusic("Sound/music_hall");
    }
    // Must come before the checks below, which decide by isNewGame whether there is a run to
    // continue.
    LoadIsNewGame();
    // The rewards of a result screen the app was closed on.
    GameOverPanel::GrantPendingRewards();
    const GameSchemaType chosen = userChooseSchemaType.Value();
    // A special-mode run is never resumed.
    if (chosen == GameSchemaType::SpecialModeSchema) isNewGame = true;
    // With no challenge run left to continue, the hub does not stay in the challenge mode that the
    // saved choice put back above.
    if (isNewGame && chosen == GameSchemaType::ChallengeModeSchma) gameSchemaType = GameSchemaType::EndlessDeepSchema;
    // Comes before the offer, so a run ended by this flag is never offered. The flag is marked as
    // used first, so the next visit goes on to the normal branch.
    if (PlayerImpression::CanImpressPlayerFlag(kNoContinueFlag)) {
        PlayerImpression::ImpressPlayerFlag(kNoContinueFlag);
        SaveIsNewGame(true);
    } else if (!isNewGame) {
        if (UserDataManager::BattleGuideRuns()) {
            // The tutorial resumes without asking, but only once a guide step has been reached; at
            // step 0 it stays in the hub.
            if (GuideLineStep() > 0) RestartGame();
        } else if (UIManager* ui = UIManager::GetInstance()) {
            if (auto* tips = ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel)) {
                // The player may answer much later, so the buttons hold a Ref and look the manager
                // up again instead of keeping a bare pointer. The first callback belongs to cancel
                // and gives the run up, the second to confirm and resumes it.
                engine::Ref<GameManager> self(this);
                tips->SetCommonTips(
                    "返回战斗_标题", "返回战斗_内容", "通用文本_按钮_取消", "通用文本_按钮_确定",
                    [self] {
                        if (auto* m = self.get()) m->AbandonSavedRun();
                    },
                    [self] {
                        if (auto* m = self.get()) m->RestartGame();
                    });
            } else {
                engine::Log::Error("GameManager: the continue offer could not open; the saved run waits");
            }
        }
    }
    // Only a scene other than the loading scene needs the curtain opened here. Coming from the
    // loading scene, the gift carousel is marked as due instead.
    if (lastScene != kLoadingSceneName) {
        Vrel::VrelExtend::DelayCall(
            this, kOpenCurtainDelay, [] { TransitionPanel::HideAniOrRun(nullptr, true); }, false);
    } else if (auto* red = RedPointsManager::instance.get()) {
        red->EveryTimeLoaingShowRiskLimit.SetValue(true);
    } else {
        engine::Log::Error("GameManager: the main scene has no RedPointsManager; the gift carousel is not marked due");
    }
    CloudPackManager::RefreshByServer(nullptr);
}

void GameManager::PrepareBattleScene() {
    CharacterManager* registry = CharacterManager::instance.get();
    BattleDataManager* run = BattleDataManager::instance.get();
    // Both are used below without another check. The hero, the arena and the UI may be missing and
    // are tested where they are used.
    if (!registry || !run) {
        engine::Log::Error("GameManager: the battle scene has no unit registry or run data; no run is prepared");
        return;
    }
    StopAllSounds();
    // The room registers its hero as it builds; a scene whose units came otherwise is registered now.
    if (!registry->CurrentControllerPalyer) registry->RefreshCharacterList();
    // Fetched after the registration above, so a hero registered only now is found too.
    CharacterBase* hero = Hero();
    Vrel::MusicManager::PlayMusic(BattleMusic());
    // A special-mode stage always starts anew.
    if (gameSchemaType == GameSchemaType::SpecialModeSchema) isNewGame = true;
    // Copied after the special-mode rule, so the delayed curtain callback works with this load's
    // answer even if isNewGame changes in the meantime.
    const bool isOpenStart = isNewGame;
    // Stays true until the end of this method, so code called from here can tell a resumed run
    // from a new one.
    isReConnect = !isNewGame;
    EndLessDeepManager::Init(isReConnect, gameSchemaType);
    // What changed above reaches the fight's setup before any part of the fight reads it.
    FillFightLoadout(BattleDataManager::setup);
    // The factors and cards below are filled with the current mode already in the setup.
    BattleDataManager::setup.schema = gameSchemaType;
    FillFightModeFactors(BattleDataManager::setup);
    FillFightCards(BattleDataManager::setup);
    const bool challenge = gameSchemaType == GameSchemaType::ChallengeModeSchma;
    if (isOpenStart) {
        // A new run sets up the challenge, then the run data, then the rooms; the challenge effect
        // and the starting cards are put on top of these.
        if (challenge) ChallengeModeManager::InitChallengeMode();
        StartRunData(*run);
        RoomEventManager::Instance().Init();
        if (challenge && hero) ChallengeModeManager::AddChallengeModeEffect(*hero);
        // The card keeper starts afresh inside, before the equipment's cards.
        run->AddNewRunSkills(isInTryOut && ProfessionManager::EquipTryUseID() == 0);
    } else {
        if (challenge && hero) ChallengeModeManager::AddChallengeModeEffect(*hero);
        run->AddResumedRunSkills();
        // The saved health is put back last, so neither the challenge effect nor the restored
        // cards can change it afterwards in this branch.
        if (hero) hero->SetCurHp(hero->health.SavedRunHp());
    }
    // Updated once for both branches, after the health has its final value.
    if (hero) hero->UpdateHealthBar();

    RoomEventManager& rooms = RoomEventManager::Instance();
    // A copy of the saved room, used below to tell whether the run goes straight back into a
    // fight.
    const OneMapRoomData saved = rooms.playerEnterOneRoomData.Value();
    const bool entered = rooms.IsInEnterRoom.Value();
    if (!UserDataManager::BattleGuideRuns()) {
        // A resumed fight keeps the curtain closed until its arena has loaded.
        const bool intoFight = !isOpenStart && entered && !rooms.IsBattleRoomKillAll.Value() &&
                               (saved.roomType == RoomType::NormalRoom || saved.roomType == RoomType::EliteRoom);
        // The run's start is a moment of the HUD strip, shown with the fight's own.
        if (isOpenStart) FightEvents::Current().Push(fight::GameTimePoint{1});
        // The curtain callbacks run after this method has returned, so they hold a Ref and check
        // that the manager still exists.
        engine::Ref<GameManager> self(this);
        Vrel::VrelExtend::DelayCall(
            this, kOpenCurtainDelay,
            [self, isOpenStart, intoFight] {
                // The bonuses start from the curtain's own callback, so their pop-ups do not
                // appear behind it, and a resumed run gets none. For a normal room saved with
                // enemies left, intoFight is true and the second argument becomes false.
                TransitionPanel::HideAniOrRun(
                    [self, isOpenStart] {
                        if (auto* m = self.get(); m && isOpenStart) m->GiveStartBonuses();
                    },
                    !intoFight);
            },
            false);
    }
    MapManager* arena = MapManager::instance.get();
    if (arena) arena->inBattle = false;
    // Tested before the mode, because a trial also runs in the endless mode and would otherwise
    // open the chapter map.
    if (isInTryOut) {
        if (arena) ArenaEntry::Load(*arena, ProfessionManager::GetCurTryOutProfessionMap(), 1);
    } else if (gameSchemaType == GameSchemaType::SpecialModeSchema) {
        if (UIManager* ui = UIManager::GetInstance()) ui->ConstraintPause();
        // The stage comes from the sub-mode and difficulty that SpecialModeStartGame stored before
        // the load.
        if (arena) ArenaEntry::Load(*arena, SpecialModeManager::GetSpecialModeStage(curSpecialMode, curDifficulty), 1);
    } else {
        // Asked for before the map panel is opened; the returned value is not kept.
        PlayerMapManager::GetChapterMapInfo(
            ChapterFloorKey(RoomEventManager::curChapter(), RoomEventManager::curFloor()));
        UIManager* ui = UIManager::GetInstance();
        if (!ui || !ui->OpenUIForms(UIPanelType::GameMapPanel))
            engine::Log::Error("GameManager: the chapter map could not be opened");
        // Needs a room that was really entered: a run saved between rooms just shows the map and
        // waits for the player's choice.
        if (!isOpenStart && entered && !UserDataManager::BattleGuideRuns()) ResumeSavedRoom();
    }
    // The role's own skills go to the hero's controller last, for new and resumed runs alike.
    if (hero)
        if (SkillController* cards = CardManager::GetSkillController(hero))
            cards->AddSkillInfo(RoleManager::Instance().roleSkillInfos);
    // The early return above comes before the flag is set, so it cannot be left true from there.
    isReConnect = false;
    // Filled a second time, because the effects, the cards and the role's skills were added after
    // the first fill.
    FillFightLoadout(BattleDataManager::setup);
}

void GameManager::ResumeSavedRoom() {
    RoomEventManager& rooms = RoomEventManager::Instance();
    const OneMapRoomData saved = rooms.playerEnterOneRoomData.Value();
    // Worked out for any room, though only a story room's answer depends on it.
    const bool middleRow = saved.row == EndLessDeepManager::CurrentDiffMiddleRoomRow();
    switch (ResumeActionFor(saved.roomType, rooms.IsBattleRoomKillAll.Value(), middleRow)) {
    case ResumeAction::None: return;
    // Entered inside PrepareBattleScene, while isReConnect is still true; the delayed cases below
    // run after it has been cleared.
    case ResumeAction::EnterNow: rooms.EnterIntoOneRoom(saved); return;
    case ResumeAction::EnterAfterDelay:
        // The curtain's delay of 0.2 s starts in the same load, so entering at 0.25 s comes just
        // after it. The room is captured by value, since the local copy is gone by then.
        Vrel::VrelExtend::DelayCall(
            this, kResumeEnterDelay, [saved] { RoomEventManager::Instance().EnterIntoOneRoom(saved); }, false);
        return;
    case ResumeAction::PassNextFrame:
        // Put off so that the battle scene's preparation finishes before the room is passed. The
        // last argument decides on the reward and is the only difference from the case below.
        Vrel::VrelExtend::DelayCall(
            this, 0, [] { RoomEventManager::Instance().PassOneRoom(-1, true); }, false);
        return;
    case ResumeAction::PassWithoutRewardNextFrame:
        Vrel::VrelExtend::DelayCall(
            this, 0, [] { RoomEventManager::Instance().PassOneRoom(-1, false); }, false);
        return;
    }
}

void GameManager::GiveStartBonuses() {
    // Small games start without any of the bonuses or the run-start show.
    if (gameSchemaType == GameSchemaType::SmallGameModeSchma) return;
    UIManager* ui = UIManager::GetInstance();
    if (!ui) return;
    // Queued first, so the run-start show comes ahead of the card and curse pop-ups.
    Queue([] {
        if (UIManager* u = UIManager::GetInstance())
            if (auto* show = u->OpenUIForms<StartFightingShowPanel>(UIPanelType::StartFightingShowPanel)) show->Init();
    });
    // The attribute's value is itself the prop's number: 12.0 adds prop 12, and 0 adds none. These
    // props are added at once, not through the queue.
    for (SkillAttribute a : {SkillAttribute::StartWithProp, SkillAttribute::StartWithProp2}) {
        const float value = HeroFinal(a);
        if (value > 0)
            CardManager::AddProp(static_cast<PropType>(engine::Mathf::RoundToInt(value)), CardSource::SelfChosen);
    }
    engine::Random& rng = engine::Random::Gameplay();
    std::vector<ItemInfo> cells;
    // The comparison is strict, so a chance of 0 never wins, even on a roll of 0. A chance of 0.25
    // wins about one time in four.
    if (HeroFinal(SkillAttribute::ExtraStartSkillChance) > rng.Range(0.0f, 1.0f)) {
        auto row = RoleManager::EnsureTable() ? Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(1) : nullptr;
        const int count = static_cast<int>(HeroFinal(SkillAttribute::SkillChoiceCardCount));
        if (!row)
            engine::Log::Error("GameManager: table/table_role has no row 1; the extra start card choice is left out");
        else if (std::vector<SkillType> skills = CardManager::RandomSkill(row->skill, count, true); !skills.empty())
            cells.push_back(ItemInfo::Skills(std::move(skills)));
    }
    // A separate roll from the one for the extra cards, so a run can get both, one or neither. The
    // roll is made now, but the prop is drawn when its turn in the queue comes.
    if (HeroFinal(SkillAttribute::ExtraStartPropChance) > rng.Range(0.0f, 1.0f))
        Queue([] { CardManager::GetRandomProps(1, 0); });
    if (engine::Mathf::RoundToInt(HeroFinal(SkillAttribute::StartChooseSkills)) > 0) {
        const int weapon = CardManager::WeaponProfession();
        // A weapon profession of 0 or less falls back to 201 for choosing the pool.
        std::vector<SkillType> pool =
            SkillManager::SkillPool(CardManager::GetSkill(), weapon > 0 ? weapon : 201, false);
        if (!pool.empty()) {
            ItemInfo choose = ItemInfo::Skills(std::move(pool));
            // Marks the cell as a choice of one from the whole pool, unlike the extra cards' cell
            // above.
            choose.settlementItemType = SettlementItemType::AllSkillChooseOne;
            cells.push_back(std::move(choose));
        }
    }
    // Both card bonuses share one box, and no box opens when neither applies. The cells are copied
    // into the callback, because the local list ends with this method.
    if (!cells.empty())
        Queue([cells] {
            if (UIManager* u = UIManager::GetInstance())
                if (auto* box = u->OpenUIForms<OpenBoxPanel>(UIPanelType::OpenBoxPanel))
                    box->Init(cells, nullptr, true);
        });
    // These curses come from the hero's attribute; the endless mode's own are counted separately
    // below, and a run can get both.
    if (const int curses = engine::Mathf::RoundToInt(HeroFinal(SkillAttribute::StartWithCurse)); curses > 0)
        Queue([curses] { CardManager::GetRandomProps(0, curses); });
    if (const int count = EndLessDeepManager::endLessIntGetCurseNum(); count > 0)
        Queue([count] {
            auto row = EventStaticInfo::Find(20114);
            if (!row) {
                engine::Log::Error(
                    "GameManager: table/table_event has no row 20114; the endless start curses are left out");
                return;
            }
            // A copy is handed to the draw, not the table row's own list.
            std::vector<WeightItemLibUnit> pool = row->item;
            std::vector<PropType> curses = CardManager::RandomPropCards(pool, count);
            if (UIManager* u = UIManager::GetInstance())
                if (auto* info = u->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel)) info->Init(curses, nullptr);
        });
    // Queued last, so the special mode's panel follows the bonuses. The sub-mode is captured now,
    // so a later change of curSpecialMode does not affect the panel.
    if (gameSchemaType == GameSchemaType::SpecialModeSchema)
        Queue([mode = curSpecialMode] {
            if (UIManager* u = UIManager::GetInstance())
                if (auto* show = u->OpenUIForms<SpecialModeShowPanel>(UIPanelType::SpecialModeShowPanel))
                    show->Init(mode);
        });
}
