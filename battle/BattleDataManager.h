#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/FightSetup.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/save/AutoSaveValue.h"

// The per-run battle data of the battle scene: every value is bound to a save key, so writing it
// stores it at once and a resumed run finds it again. Main thread only.
class BattleDataManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleDataManager";
    static constexpr int32_t kRemoveCurseMadel = 400;
    // Set when the battle scene's first manager is created; reads null outside the battle scene.
    static inline engine::Ref<BattleDataManager> instance;

    enum class BattleDataType : int32_t { Kills = 1, EliteRooms = 2, BossRooms = 3 };

    // What the run gives the fight; set before a room starts.
    static inline FightSetup setup;

    Vrel::AutoSaveValue<int32_t> BattleMaxSkillNum{"BattleMaxSkillNum"};
    Vrel::AutoSaveValue<int32_t> CanReviveNum{"CanReviveNum"};
    Vrel::AutoSaveValue<int32_t> BattleMedal{"BattleMedal"};
    Vrel::AutoSaveValue<int32_t> BattleCurHp{"BattleCurHp"};
    Vrel::AutoSaveValue<float> BattleMaxHp{"BattleMaxHp"};
    Vrel::AutoSaveValue<int32_t> RemoveCurseMadel{"RemoveCurseMadel"};
    Vrel::AutoSaveValue<float> BattleTime{"BattleTime"};
    Vrel::AutoSaveValue<float> BattleNormalRoomMinTime{"BattleNorRoomMinTime"};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> BattleDataRecord{"BattleDataRecord"};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> BattleOnceKillNum{"BattleOnceKillNum"};
    Vrel::AutoSaveValue<int32_t> BattleEvent10508Num{"BattleEvent10508Num"};
    Vrel::AutoSaveValue<int32_t> BattleEventEatSuccessNum{"BattleEventEatSuccessNum"};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> BattleEventSeriesLv{"BattleEventSeriesLv"};
    Vrel::AutoSaveValue<bool> IsFirstTakeDamage{"IsFirstTakeDamage"};
    Vrel::AutoSaveValue<bool> IsFirstTakeDamageBeHeadShoot{"IsFirstTakeDamageBeHeadShoot"};
    Vrel::AutoSaveValue<std::set<int32_t>> UsedStageID{"UsedStageID"};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> TakeDamageCounts{"TakeDamageCounts"};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> CauseDamageCounts{"CauseDamageCounts"};
    Vrel::AutoSaveValue<int32_t> ResistCursedNum{"ResistCursedNum"};
    Vrel::AutoSaveValue<int32_t> RaidNum{"RaidNum"};
    Vrel::AutoSaveValue<int32_t> PassNum{"PassNum"};
    Vrel::AutoSaveValue<int32_t> ShieldNum{"ShieldNum"};
    Vrel::AutoSaveValue<int32_t> WaitForWorkAddAtk{"WaitForWorkAddAtk"};
    Vrel::AutoSaveValue<int32_t> NotDamagePassNormalRoom{"NotDamagePassNormalRoom"};
    Vrel::AutoSaveValue<int32_t> NotDamagePassEliteRoom{"NotDamagePassEliteRoom"};
    Vrel::AutoSaveValue<int32_t> NotDamagePassBossRoom{"NotDamagePassBossRoom"};
    Vrel::AutoSaveValue<std::vector<int32_t>> RecommendSkillList{"RecommendSkillList"};
    Vrel::AutoSaveValue<std::set<int32_t>> BattlePassEventID{"BattlePassEventID"};
    Vrel::AutoSaveValue<float> AddAtkByPassRoom{"AddAtkByPassRoom"};
    Vrel::AutoSaveValue<float> AddReduceByPassRoom{"AddReduceByPassRoom"};
    Vrel::AutoSaveValue<int32_t> SaveLifeCount{"SaveLifeCount"};
    Vrel::AutoSaveValue<int32_t> ResurgenceCount{"ResurgenceCount"};
    std::vector<Vrel::AutoSaveValue<int32_t>> artifactsRemainCount;

    // In memory only.
    std::vector<int32_t> curRecommendSkills;
    float refreshTime = 1.0f;
    float refreshCurTime = 0.0f;
    // True while the chapter map panel is shown.
    bool isGameMapOpen = false;

    // True while a battle runs and its chapter map is not shown: battle sounds may play.
    static bool BattleSoundsAllowed();

    void Awake() override;
    void Update() override;
    // Run-start set-up of a new run (the HP and the artifact counters are kept).
    void Init();
    void SetCanReviveNum(int num) { CanReviveNum.SetValue(num); }
    void ClearUserMedal();
    void InitRemoveCurseMadel() { RemoveCurseMadel.SetValue(kRemoveCurseMadel); }
    void InitBattleEventSeriesLv(const std::map<int32_t, int32_t>& playerSeriesLv);
    void ClearAllRecord();
    void ClearBattleOnceKillNum();
    void InitUserMedal();
    void SetUserMedal(int num);
    void SetCurMedal(int value) { BattleMedal.SetValue(value); }
    // Gains take the hero's medal bonus (none while it cannot gain medals); spending never goes
    // below 0.
    void AddUserMedal(int num, bool haveAni);
    int GetRemoveCurseMadelVelue();
    // A shop price after the hero's discount (and the endless mode's factor), truncated.
    static int DiscountedPrice(int value);
    bool CanRemveCurse() { return BattleMedal.Value() >= GetRemoveCurseMadelVelue(); }
    void AddRemoveCurseMadel(int) { AddUserMedal(-GetRemoveCurseMadelVelue(), true); }
    void SetBattleCurHp(int num, float maxNum);
    void RecordBattleData(BattleDataType type, int num);
    void AddBattleOnceKillNum(int32_t enemyType, int addNum);
    int GetTakeDamageCount();
    int DamageElementAttributeCount(int32_t elementAttribute);
    // The cards of the equipped items whose skills apply (the weapon's always), as equipment cards;
    // empty parts and items without a card are skipped.
    void AddEquipSkill();
    // The trial skills of a hero trial run, in list order, as chosen cards.
    void AddTryOutSkill();
    // The run effects of the equipped items' deputy skills (entry 0 is the hero's permanent
    // attributes' and is skipped) onto the controlled hero: type 1 the card upgrades, 2 the plain
    // effects, 0 both. A level above 4 has none.
    void AddEquipDeputySkills(int type);
    // A new run's cards: the upgrades first, so that every card added next takes them; the plain
    // deputy effects after all cards; then the starting medals.
    void AddNewRunSkills(bool withTryOutSkills);
    // A resumed run's: the upgrades, the saved cards and props, the plain deputy effects, then the
    // HUD medal count.
    void AddResumedRunSkills();
    // End-of-run bookkeeping: the unit registry starts afresh.
    void EndOneGame();

private:
    void SendMedalChange();
};
