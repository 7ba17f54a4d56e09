// How a resolved hit is shown: sound, effects, the HUD blink, the number and the shakes.
#include "battle/units/HitPresentation.h"

#include "battle/FightEvents.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/DamageInfo.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using engine::Vector3;

namespace {

// The hit sound of an enemy by its row's material; a unit without a row sounds like a body.
const char* HitSound(const CharacterBase& unit) {
    if (!unit.enemyData) return "Sound/hit_body";
    switch (unit.enemyData->beHit) {
    case 0: return "Sound/hit_body";
    case 1: return "Sound/hit_stone";
    case 2: return "Sound/hit_metal";
    case 3: return "Sound/hit_wood";
    default: return nullptr;
    }
}

// The HUD item event that blinks an item once.
constexpr int kBlinkOnce = 1;
// The model's strike shake of a hit enemy.
constexpr int kStrikeShake = 1;
// Device shake modes and the camera shake level of a crit and of a headshot or kill.
constexpr int kCritDeviceShake = 1;
constexpr int kHeadshotDeviceShake = 2;
constexpr int kHitCameraShake = 0;
// A number's crit look; element numbers follow the plain one, one type per element.
constexpr int kCritNumberEffect = 1;
constexpr int kElementNumberOffset = 5;

} // namespace

void HitPresentation::Show(const DamageInfo& info, const HitOutcome& out) const {
    if (!out.avoided) {
        if (info.playHitSound) PlayHitSound();
        PlayHitEffects(out);
        if (out.minorHit) FightEvents::Current().Push(fight::HudItemStatus{kMinorHitPropId, kBlinkOnce});
    }
    ShowNumber(info, out);
    if (!out.avoided && unit_.characterCamp == Camp::Enemy) unit_.StrikeEffect(kStrikeShake);
    Shake(info, out);
}

void HitPresentation::PlayHitSound() const {
    if (const char* sound = HitSound(unit_)) unit_.PlaySoundOnce(sound);
}

void HitPresentation::PlayHitEffects(const HitOutcome& out) const {
    engine::Transform* t = unit_.transform();
    if (out.frontalBlock)
        if (auto* fx = ParticleManager::PlayParticle("HitShield")) {
            fx->transform()->setPosition(t->position() + t->forward() * 2.0f + Vector3::up() * 2.0f);
            fx->transform()->setRotation(t->rotation());
        }
    if (out.hasCarrier && unit_.characterCamp == Camp::Player)
        if (auto* fx = ParticleManager::PlayParticle("Hit_Player", t)) {
            fx->transform()->setLocalPosition(Vector3(0, 1, 0));
            if (out.hitDir.sqrMagnitude() > 0)
                fx->transform()->setRotation(engine::Quaternion::LookRotation(out.hitDir));
        }
}

void HitPresentation::ShowNumber(const DamageInfo& info, const HitOutcome& out) const {
    DamageTxtInfo txt;
    txt.num = static_cast<int32_t>(out.value);
    if (out.avoided)
        txt.type = HpDamageType::Dodge;
    else if (out.headshot || out.kill)
        txt.type = HpDamageType::Headshot;
    else
        txt.type = info.elementAttribute == ElementAttribute::None
                       ? HpDamageType::Normal
                       : static_cast<HpDamageType>(static_cast<int>(info.elementAttribute) + kElementNumberOffset);
    txt.effect = out.crit ? kCritNumberEffect : 0;
    unit_.ShowHpTxt(txt);
}

void HitPresentation::Shake(const DamageInfo& info, const HitOutcome& out) const {
    if (!info.atkCountChange) return;
    if (out.crit) {
        unit_.Shake(kCritDeviceShake);
        unit_.ShakeCamera(kHitCameraShake);
    } else if (!out.avoided && (out.headshot || out.kill)) {
        unit_.Shake(kHeadshotDeviceShake);
        unit_.ShakeCamera(kHitCameraShake);
    }
}
