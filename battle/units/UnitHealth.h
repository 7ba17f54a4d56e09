#pragma once
#include <vector>

#include "battle/units/DamageInfo.h"

class CharacterBase;

// HP, the charge counters, revive and death of a unit. The HP stays a whole number within
// [0, final MaxHp] and changes only through SetCurHp (which applies the lethal guards, refreshes,
// updates the bar, reports the hero's HP and starts the death at 0); the hero reports every
// counter after each change. A hit reaches it from DamageResolver as its outcome (LoseHp,
// SpendShield); it never calls a resolver back.
class UnitHealth {
public:
    explicit UnitHealth(CharacterBase& unit) : unit_(unit) {}
    UnitHealth(const UnitHealth&) = delete;
    UnitHealth& operator=(const UnitHealth&) = delete;

    float Hp() const { return hp_; }
    // Dead from Dead until Resurgence (a spent revive charge never dies).
    bool IsDead() const { return dead_; }
    int Shields() const { return shields_; }
    int Passes() const { return passes_; }
    int Raids() const { return raids_; }
    int WaitForWorkAtk() const { return waitForWorkAtk_; }
    int SaveLifeCharges() const { return saveLife_; }
    int Revives() const { return revives_; }
    float AtkByPassRoom() const { return atkByPassRoom_; }
    float ReduceByPassRoom() const { return reduceByPassRoom_; }
    // The run's saved HP, read at set-up; a resumed run sets it with SetCurHp.
    int SavedRunHp() const { return savedRunHp_; }

    // Set-up: every counter 0 and no HP trigger fired; later the saved run HP is read and the unit
    // starts full (a resumed run's HP is applied by the run flow).
    void ResetCharges();
    void StartFull(int savedRunHp);

    void SetCurHp(int hp, bool onlyHpChanged);
    // A resolved hit: the HP less `value`, to the nearest whole number, through SetCurHp.
    void LoseHp(float value, bool onlyHpChanged);
    // A hit a shield charge absorbs: true (and one charge spent) when the unit had one.
    bool SpendShield();
    // Places the HP as given, with none of SetCurHp's rules (no clamp, refresh, guard, bar or death):
    // only for building a state in a test or benchmark.
    void SetHpForSetUp(float hp) { hp_ = hp; }
    void SetDeadForSetUp(bool dead) { dead_ = dead; }
    void ReplyHp(int replyValue, ReplyType replyType);
    void RefreshHp();
    void CheckHpEvent();
    void Dead(bool triggerDeadEvent, bool immediatelyDead);
    void DeadAfter();
    void Resurgence();

    void AddShieldNum(int num);
    void AddPass(int num);
    void AddRaid(int num);
    void AddWaitForWorkAddAtk(int num);
    void AddAtkByPassRoom(float value);
    void AddReduceByPassRoom(float value);
    void AddSaveLifeCount(int value);
    void AddResurgenceCount(int value);
    void RestoreRunCharges();

    // The buff a revive in place gives.
    static constexpr int kReviveBuffId = 38;

private:
    // An enemy's death, reported to the run.
    void ReportKill(bool removed) const;
    bool IsHero() const;

    CharacterBase& unit_;
    float hp_ = 0.0f;
    bool dead_ = false;
    int savedRunHp_ = 0;
    int shields_ = 0, passes_ = 0, raids_ = 0, waitForWorkAtk_ = 0, saveLife_ = 0, revives_ = 0;
    float atkByPassRoom_ = 0.0f, reduceByPassRoom_ = 0.0f;
    // One flag per HP trigger of the enemy row.
    std::vector<int> hpEventsTriggered_;
};
