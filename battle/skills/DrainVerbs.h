#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CharacterBase;

// A heart flying from a drained unit back to the drainer; it heals once on arrival and goes back
// to the pool, or goes back unspent when the drainer is gone.
class DrainHeart : public engine::Component {
public:
    static constexpr const char* kTypeName = "DrainHeart";
    static constexpr float kSpeed = 13.0f;

    engine::Ref<CharacterBase> owner;
    int heal = 0;

    void OnEnable() override;
    void Update() override;
};

// The heart template "Effect/Heart".
void RegisterDrainTemplates();

// The script verbs with which a unit takes life from others: draining its target, sacrificing its
// own minions, and the strikes placed around it. The drain of every enemy around the unit is
// `CharacterBase::Absorb`, chain lightning `CharacterBase::JumpThunder`.
namespace DrainVerbs {

void AbsorbFromTarget(CharacterBase& unit, bool hasAtkChange, const std::string& hitParticleName, float absorbScale);
void SetTempSummonSacrificeMonster(CharacterBase& unit, bool value);
// The unit's summon-event monster at aim point `index` after a warning.
void SummonByIndex(CharacterBase& unit, int index, float warnningTime);
// Kills every sacrificable unit of the unit's camp; heals max HP x victims x replyHpScale.
void SacrifaceAllMate(CharacterBase& unit, float replyHpScale);
// `num` strikes evenly on a circle of radius `length` around the unit, from its facing.
void SummonStrikeRoundSelf(CharacterBase& unit, int num, float length, const std::string& explosionName,
                           const std::string& warnningEffect, float warnningTime, float scale, float aliveTime,
                           float damageCD);

} // namespace DrainVerbs
