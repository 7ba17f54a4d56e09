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
#include "engine/core/Single.h"
#include "framework/save/AutoSaveValue.h"

// The per-run battle data of the battle scene: every value is bound to a save key, so writing it
// stores it at once and a resumed run finds it again. Main thread only.
class BattleDataManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleDataManager";
    static constexpr int32_t kRemoveCurseMadel = 400;
    // Set when the battle scene's first manager is created; reads null outside the battle scene.
    static inline engine::Single<BattleDataManager> instance;

    enum class BattleDataType : int32_t { Kills = 1, EliteRooms = 2, BossRooms = 3 };

    // What the run gives the fight; set before a room starts.
    static inline FightSetup setup;

    // Bounds of the run's saved numbers: far beyond what a run reaches, and far enough inside
    // 32 bits that the sums made with them cannot overflow. A saved value outside them is damage:
    // it is logged and the run starts that value from its default.
    static constexpr Vrel::SavedRange<int32_t> kCountRange{0, 1'000'000};
    static constexpr Vrel::SavedRange<int32_t> kMedalRange{0, 100'000'000};
    static constexpr Vrel::SavedRange<int32_t> kHpRange{0, 1'000'000'000};
    // Tallies kept per kind (kills, hits per element): a few of them are summed together.
    static constexpr Vrel::SavedRange<int32_t> kTallyRange{0, 100'000'000};
    // Seconds, HP and room bonuses: finite, and small enough to turn into whole numbers.
    static constexpr Vrel::SavedRange<float> kSecondsRange{0, 100'000'000};
    static constexpr Vrel::SavedRange<float> kMaxHpRange{0, 1'000'000'000};
    static constexpr Vrel::SavedRange<float> kBonusRange{0, 1'000'000};

    Vrel::AutoSaveValue<int32_t> BattleMaxSkillNum{"BattleMaxSkillNum", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> CanReviveNum{"CanReviveNum", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> BattleMedal{"BattleMedal", 0, kMedalRange};
    Vrel::AutoSaveValue<int32_t> BattleCurHp{"BattleCurHp", 0, kHpRange};
    Vrel::AutoSaveValue<float> BattleMaxHp{"BattleMaxHp", 0, kMaxHpRange};
    Vrel::AutoSaveValue<int32_t> RemoveCurseMadel{"RemoveCurseMadel", 0, kMedalRange};
    Vrel::AutoSaveValue<float> BattleTime{"BattleTime", 0, kSecondsRange};
    Vrel::AutoSaveValue<float> BattleNormalRoomMinTime{"BattleNorRoomMinTime", 0, kSecondsRange};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> BattleDataRecord{"BattleDataRecord", {}, kTallyRange};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> BattleOnceKillNum{"BattleOnceKillNum", {}, kTallyRange};
    Vrel::AutoSaveValue<int32_t> BattleEvent10508Num{"BattleEvent10508Num", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> BattleEventEatSuccessNum{"BattleEventEatSuccessNum", 0, kCountRange};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> BattleEventSeriesLv{"BattleEventSeriesLv"};
    Vrel::AutoSaveValue<bool> IsFirstTakeDamage{"IsFirstTakeDamage"};
    Vrel::AutoSaveValue<bool> IsFirstTakeDamageBeHeadShoot{"IsFirstTakeDamageBeHeadShoot"};
    Vrel::AutoSaveValue<std::set<int32_t>> UsedStageID{"UsedStageID"};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> TakeDamageCounts{"TakeDamageCounts", {}, kTallyRange};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> CauseDamageCounts{"CauseDamageCounts", {}, kTallyRange};
    Vrel::AutoSaveValue<int32_t> ResistCursedNum{"ResistCursedNum", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> RaidNum{"RaidNum", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> PassNum{"PassNum", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> ShieldNum{"ShieldNum", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> WaitForWorkAddAtk{"WaitForWorkAddAtk", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> NotDamagePassNormalRoom{"NotDamagePassNormalRoom", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> NotDamagePassEliteRoom{"NotDamagePassEliteRoom", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> NotDamagePassBossRoom{"NotDamagePassBossRoom", 0, kCountRange};
    Vrel::AutoSaveValue<std::vector<int32_t>> RecommendSkillList{"RecommendSkillList"};
    Vrel::AutoSaveValue<std::set<int32_t>> BattlePassEventID{"BattlePassEventID"};
    Vrel::AutoSaveValue<float> AddAtkByPassRoom{"AddAtkByPassRoom", 0, kBonusRange};
    Vrel::AutoSaveValue<float> AddReduceByPassRoom{"AddReduceByPassRoom", 0, kBonusRange};
    Vrel::AutoSaveValue<int32_t> SaveLifeCount{"SaveLifeCount", 0, kCountRange};
    Vrel::AutoSaveValue<int32_t> ResurgenceCount{"ResurgenceCount", 0, kCountRange};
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
    // Run-start set-up of a new run from the setup's run start (the HP and the artifact counters
    // are kept).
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
    // The fight's end-of-run bookkeeping: the unit registry starts afresh.
    void EndOneGame();

private:
    void SendMedalChange();
};
