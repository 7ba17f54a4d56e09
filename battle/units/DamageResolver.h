#pragma once
#include <vector>

#include "battle/units/DamageInfo.h"

class CharacterBase;

// Builds the unit's hits and resolves the hits it takes: the one damage formula of the battle. It
// owns what only damage reads: the time of the last hit taken and the attackers that had their one
// headshot roll in the current room. A hit runs one way: the resolver computes the outcome, the
// defender's UnitHealth applies it (and the attacker's applies its life steal), HitPresentation
// shows it; neither calls back into a resolver.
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

    // The rolls of the pipeline, 0 to 1, from the gameplay stream.
    static float Roll();

private:
    bool Ignored() const;
    bool ImmuneOrTooSoon(const DamageInfo& info, float now) const;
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
