#pragma once
#include <vector>

#include "battle/units/DamageInfo.h"
#include "engine/core/Math.h"

class CharacterBase;

// What the rules made of one hit, for its presentation.
struct HitOutcome {
    bool avoided = false;
    bool crit = false;
    bool headshot = false;
    bool kill = false;
    // Dealt to the HP (after every cut), or the incoming damage when avoided.
    float value = 0.0f;
    // The defender's frontal block cut the hit while it moved.
    bool frontalBlock = false;
    // The minor-hit rule cut the hit to 1.
    bool minorHit = false;
    // From the defender towards the carrier, flat; zero without a carrier.
    bool hasCarrier = false;
    engine::Vector3 hitDir{};
};

// Builds the unit's hits and resolves the hits it takes: the one damage formula of the battle. It
// owns what only damage reads: the time of the last hit taken and the attackers that had their one
// headshot roll in the current room. The rules run first; HitPresentation shows the outcome after.
class DamageResolver {
public:
    explicit DamageResolver(CharacterBase& unit) : unit_(unit) {}
    DamageResolver(const DamageResolver&) = delete;
    DamageResolver& operator=(const DamageResolver&) = delete;

    DamageInfo GetDamage(bool hasAtkCountChange, ElementAttribute element);
    void TakeDamage(DamageInfo info);

    // A new room: every attacker rolls for a headshot again.
    void ForgetHeadshotRolls() { headshotRolled_.clear(); }
    bool HeadshotRolled(const CharacterBase* attacker) const;
    float LastTakeDamageTime() const { return lastTakeDamageTime_; }

    // The rolls of the pipeline, 0 to 1: the unit's test hook, else the gameplay stream.
    static float Roll();

private:
    bool Ignored() const;
    bool ImmuneOrTooSoon(const DamageInfo& info, float now) const;
    bool SpendShield();
    void GiveHitBuffs(const DamageInfo& info) const;
    void RollCritHeadshotKill(DamageInfo& info, HitOutcome& out);
    // Reflection and knock-back of a counted attack; true when either ran (modifiers may differ).
    bool ReflectAndKnockBack(const DamageInfo& info);
    void Mitigate(const DamageInfo& info, HitOutcome& out) const;
    void LowerHp(const DamageInfo& info, HitOutcome& out, bool othersRan);
    void DodgeCounter(const DamageInfo& info) const;
    void NoteFirstHitHeadshot(const HitOutcome& out) const;
    void CountStatistics(const DamageInfo& info, const HitOutcome& out) const;
    void AfterHurt(const DamageInfo& info);

    CharacterBase& unit_;
    // Far in the past: the first hit of a life is never inside the hurt interval.
    float lastTakeDamageTime_ = -1.0e9f;
    std::vector<const CharacterBase*> headshotRolled_;
};
