#pragma once
#include <cstdint>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The per-run battle data of the battle scene. What is here is what the sound playback needs:
// the live instance and whether the chapter map panel shows. The run data joins with its own work.
class BattleDataManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleDataManager";
    // Set when the battle scene's component is created; reads null outside the battle scene.
    static inline engine::Ref<BattleDataManager> instance;
    // True while the chapter map panel is shown.
    bool isGameMapOpen = false;
    // The hero's HP of the saved run, read by the hero unit at set-up (0: none saved). The run data
    // saves it with its own work.
    int BattleCurHp = 0;

    // The hero's charges, mirrored after every change so that a resumed run restores them.
    int ShieldNum = 0, PassNum = 0, RaidNum = 0, WaitForWorkAddAtk = 0, SaveLifeCount = 0, ResurgenceCount = 0;
    float AddAtkByPassRoom = 0.0f, AddReduceByPassRoom = 0.0f;
    float BattleMaxHp = 0.0f;
    // Revives the hero may still take in this run.
    int CanReviveNum = 1;
    // The hero has not been hit yet in this run; its first hit was a headshot.
    bool IsFirstTakeDamage = true;
    bool IsFirstTakeDamageBeHeadShoot = false;
    // One-hit kills by enemy type, and the run records (1 kills, 2 elite rooms, 3 boss rooms).
    std::map<int32_t, int32_t> BattleOnceKillNum;
    std::map<int32_t, int32_t> BattleDataRecord;

    enum class BattleDataType : int32_t { Kills = 1, EliteRooms = 2, BossRooms = 3 };
    void SetBattleCurHp(int num, float maxNum) {
        BattleCurHp = num;
        BattleMaxHp = maxNum;
    }
    void SetCanReviveNum(int num) { CanReviveNum = num; }
    void RecordBattleData(BattleDataType type, int num) { BattleDataRecord[static_cast<int32_t>(type)] += num; }
    void AddBattleOnceKillNum(int32_t enemyType, int addNum) { BattleOnceKillNum[enemyType] += addNum; }

    // True while a battle runs and its chapter map is not shown: battle sounds may play.
    static bool BattleSoundsAllowed();

    void Awake() override;
};
