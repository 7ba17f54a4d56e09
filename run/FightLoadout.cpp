/*
 * Copies what the fight needs to know from the run, profile, equipment and artifact managers into
 * a FightSetup, so the fight has one place to read. The fill functions cover separate groups of
 * fields and can be called again, since their lists are cleared or resized first. StartRunData and
 * EndRunData wrap the run data's own start and end. At the start the order counts: the profile is
 * updated, then the setup is read, then the run data begins from it.
 */
#include "run/FightLoadout.h"

#include <map>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/FightSetup.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RoleManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"

void FillFightLoadout(FightSetup& setup) {
    setup.resumed = GameManager::isReConnect;
    setup.inBattleGuide = UserDataManager::BattleGuideRuns();
    setup.heroAttributes = RoleManager::Instance().finalCharacterAttributes;
}

void FillFightModeFactors(FightSetup& setup) {
    const bool endless = setup.schema == GameSchemaType::EndlessDeepSchema;
    setup.endlessShopDiscount = endless ? EndLessDeepManager::EndLessShopRoomDiscount() : 1.0f;
    // This runs every frame, so the function is set or dropped just when the mode has changed; in
    // a steady state it returns here.
    if (endless == static_cast<bool>(setup.enemyModeStat)) return;
    setup.enemyModeStat = nullptr;
    if (endless)
        setup.enemyModeStat = [](const EnemyTableInfo& enemy, bool isHp) {
            // The room is looked up when the fight asks for a value, not when the function is
            // stored, so moving to another room needs no new function.
            const RoomType room = RoomEventManager::Instance().playerEnterOneRoomData.Value().roomType;
            return isHp ? EndLessDeepManager::GetEndLessEnemyHp(enemy, GameManager::isInTryOut, room)
                        : EndLessDeepManager::GetEndLessEnemyAtk(enemy, GameManager::isInTryOut, room);
        };
}

void FillFightArtifacts(FightSetup& setup) {
    setup.artifactRows.clear();
    for (const auto& row : ArtifactManager::AllRows()) {
        FightArtifactRow& out = setup.artifactRows.emplace_back();
        out.id = row->Id();
        out.iconPath = row->IconPath();
        // Ranks count from 1 and the array from 0: rank 1 lands in byRank[0].
        for (int32_t rank = 1; rank <= ArtifactTableInfo::kRanks; ++rank)
            out.byRank[static_cast<size_t>(rank - 1)] = row->Effects(rank);
    }
}

void FillFightRunStart(FightSetup& setup) {
    UserDataManager* user = UserDataManager::instance();
    setup.maxSkillNum = user ? user->MaxSkillNum.Value() : 0;
    setup.playTimes = user ? user->PlayTimes.Value() : 0;
    setup.eventSeriesLv = user ? *user->PlayerDataEventSeriesLv.Value() : std::map<int32_t, int32_t>{};
    // Set first, so that no revives are left over from an earlier call when the pay level has no
    // row.
    setup.payLevelRevives = 0;
    if (auto* ui = UIDataManager::Instance())
        if (auto row = Vrel::StaticGroup<PayLvTaleData>::GetStaticInfoById(ui->GetCurrentPayLv()))
            setup.payLevelRevives = row->reviveAdd;
}

void FillFightCards(FightSetup& setup) {
    setup.equipmentCards.clear();
    setup.deputySkills.clear();
    for (const auto& [part, item] : EquipManager::EquippedEquipment()) {
        if (!item) continue;
        // A weapon's card needs no further check; another part's counts if IsSkillTakeEffect()
        // agrees. A skill of 0 means no card.
        if (auto row = item->StaticInfo();
            row && row->skill > 0 && (part == EquipPart::Weapon || item->IsSkillTakeEffect()))
            setup.equipmentCards.push_back(row->skill);
        // Entry 0 is the hero's permanent attributes', not a run effect.
        for (size_t i = 1; i < item->equipDeputySkills.size(); ++i) {
            const EquipDeputySkill& deputy = item->equipDeputySkills[i];
            setup.deputySkills.push_back(
                {static_cast<int32_t>(part), static_cast<int32_t>(i), deputy.effectId, deputy.curLv});
        }
    }
    setup.tryOutSkills = ProfessionManager::GetTryOutSkill();
    const auto equipped = ArtifactManager::EquippedArtifact();
    setup.artifactSlots.resize(equipped.size());
    for (size_t i = 0; i < equipped.size(); ++i)
        setup.artifactSlots[i] =
            equipped[i] ? FightArtifactSlot{equipped[i]->Id(), equipped[i]->Rank()} : FightArtifactSlot{};
}

void StartRunData(BattleDataManager& run) {
    RoomEventManager::Instance().oneEventRoomEventIDs.clear();
    // The profile is counted first, so the playTimes read on the next line include this run.
    if (auto* user = UserDataManager::instance()) user->AddGameTime();
    FillFightRunStart(BattleDataManager::setup);
    run.Init();
}

void EndRunData(BattleDataManager& run) {
    UserDataManager* user = UserDataManager::instance();
    // Tutorial and try-out runs don't count, nor do other modes.
    if (!UserDataManager::BattleGuideRuns() && GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema &&
        !GameManager::isInTryOut) {
        // The task's count goes out with the fight's events, as the run data's other moments do.
        FightEvents::Current().Push(fight::DailyTask{1, 1});
        if (user) user->UserPlayEndLessCount.SetValue(user->UserPlayEndLessCount.Value() + 1);
    }
    ProfessionManager::RefreshOpenStatus();
    run.EndOneGame();
}
