// The artifact skills of the hero: a use spends one of the slot's uses and runs the skill of the
// artifact's type, with the numbers of its rank's effect list worked out afresh for the use. The
// skills act from the hero on the attackable units of its enemy camp at that moment.
#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/anim/Material.h"
#include "engine/anim/Renderer.h"
#include "engine/anim/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Sprite.h"
#include "map/arena/MapManager.h"

using A = SkillAttribute;
using DataStruct::ArtifactInfo;

namespace {

using Values = std::map<SkillAttribute, float>;

// An effect the rank doesn't have reads as 0, so a missing count means no hits, a missing ratio no
// damage and a missing flag off.
float Of(const Values& e, SkillAttribute a) {
    const auto it = e.find(a);
    return it != e.end() ? it->second : 0.0f;
}

// Effect numbers come as floats; rounding turns a count or buff id of 2.9999 into 3, where a plain
// cast would give 2.
int Nearest(float v) { return static_cast<int>(std::lrint(v)); }

// An effect position that is neither the head nor the centre: the unit's feet.
constexpr int kFeet = 3;

// The numbers of an artifact's skill at a rank, worked out afresh for each use.
Values Numbers(CharacterBase& unit, int id, int lv) {
    static const ArtifactEffects kNone;
    const FightArtifactRow* row = BattleDataManager::setup.ArtifactRow(id);
    return unit.GetFinnalValueByArtifactTableInfo(row ? row->Effects(lv) : kNone);
}

// The attackable units of a camp as they are now, held weakly: a skill's hits may remove units
// from the registry's lists while it runs.
std::vector<engine::Ref<CharacterBase>> Enemies(Camp camp) {
    auto* registry = CharacterManager::instance.get();
    const auto* list = registry ? registry->GetCanAtkCharacter(camp) : nullptr;
    return list ? *list : std::vector<engine::Ref<CharacterBase>>{};
}

// A uniform draw of one index below n from the gameplay stream.
size_t Draw(size_t n) { return static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(n))); }

} // namespace

// Returns the artifacts that ran: the slot's own first, then those a Genie Lamp drew. The list is
// empty when the slot is invalid or empty or has no uses left.
std::vector<ArtifactInfo> CharacterBase::UseArtifact(int index) {
    std::vector<ArtifactInfo> ran;
    if (index < 0 || index >= static_cast<int>(artifacts.size()) || artifacts[static_cast<size_t>(index)].id == 0) {
        engine::Log::Error("CharacterBase: no artifact in slot " + std::to_string(index) + "; nothing used");
        return ran;
    }
    if (artifacts[static_cast<size_t>(index)].remainCount < 1) {
        engine::Log::Warning("CharacterBase: the artifact in slot " + std::to_string(index) +
                             " has no uses left; nothing used");
        return ran;
    }
    AddArtifactCount(index, -1);
    // Copied after the use is spent, so what the skill does to the slots can't change the id, rank
    // or icon used below.
    const ArtifactInfo slot = artifacts[static_cast<size_t>(index)];
    TriggerArtifactSkill(slot.id, slot.lv, ran);
    // Shows the used slot's icon at the head; a missing effect, renderer, material or icon is
    // passed over. Artifacts drawn by a lamp don't come through here.
    if (engine::GameObject* fx = PlayParticleByModelCenter(
            "UseArtifactIconParticle", static_cast<int>(ParticlePosType::Head), false, false, 1, false, 5))
        if (auto* renderer = fx->GetComponentInChildren<engine::Renderer>(true))
            if (auto material = renderer->material(); material && slot.icon)
                material->setMainTexture(std::make_shared<engine::Texture>(
                    slot.icon->path, static_cast<int>(slot.icon->size.x), static_cast<int>(slot.icon->size.y)));
    return ran;
}

// Runs one skill by type and records it without touching a slot's uses; the entry's remaining
// count is simply 0. The entry is added before the skill runs, so a lamp is listed ahead of what
// it draws. An id with no case is recorded but does nothing.
void CharacterBase::TriggerArtifactSkill(int id, int lv, std::vector<ArtifactInfo>& artifactInfos) {
    const FightArtifactRow* row = BattleDataManager::setup.ArtifactRow(id);
    artifactInfos.push_back({id, true, 0, lv, row ? engine::Sprite::Load(row->iconPath) : nullptr});
    switch (static_cast<ArtifactType>(id)) {
    case ArtifactType::LonginusSpear: RandomKillEnemy("Artifact01_Particle", id, lv); break;
    case ArtifactType::GenieLamp: RandomArtifactSkill(id, lv, artifactInfos); break;
    case ArtifactType::OathSword:
        AddBuffById(Nearest(Of(Numbers(*this, id, lv), A::ArtifactBuffId)));
        PlaySoundOnce("Sound/sq_protection");
        break;
    case ArtifactType::MedusaHead:
        MedusaVertigo(id, lv);
        PlayCameraParticle("Artifact_04", 0, 0, 1);
        break;
    case ArtifactType::SoulBell:
        AddBuffById(Nearest(Of(Numbers(*this, id, lv), A::ArtifactBuffId)));
        PlaySoundOnce("Sound/sq_bell");
        break;
    case ArtifactType::SunGodRadiance: SunAttack(id, lv); break;
    case ArtifactType::KingsTreasure: KingTreasure(id, lv, "Bullet_Fire", 0.3f); break;
    case ArtifactType::FountainOfYouth: EternalSpring(id, lv); break;
    default: break;
    }
}

// Draws victims without putting them back, so no unit is picked twice: with a count of 3 and 2
// candidates, the loop ends after two.
void CharacterBase::RandomKillEnemy(const std::string& particleName, int id, int lv) {
    const Values e = Numbers(*this, id, lv);
    const int count = Nearest(Of(e, A::InstantKillCount));
    const bool bosses = Of(e, A::InstantKillBoss) > 0;
    std::vector<engine::Ref<CharacterBase>> candidates;
    for (auto& unit : Enemies(enemyCamp))
        if (unit && unit->enemyData && (bosses || unit->enemyData->type != EnemyType::Boss)) candidates.push_back(unit);
    DamageInfo hit = GetDamage(false, ElementAttribute::None);
    hit.damageCarrier = {};
    // A certain kill unless the victim dodges.
    hit.killRange = 1;
    for (int taken = 0; taken < count && !candidates.empty(); ++taken) {
        const size_t i = Draw(candidates.size());
        engine::Ref<CharacterBase> victim = candidates[i];
        candidates.erase(candidates.begin() + static_cast<ptrdiff_t>(i));
        if (!victim) continue;
        // At the victim's feet, sized to it.
        victim->PlayParticleByModelCenter(particleName, kFeet, false, true, 4, true, 5);
        // The effect is played before this because the hit may remove the victim.
        victim->TakeDamage(hit);
    }
    PlaySoundOnce("Sound/sq_Guns");
}

void CharacterBase::RandomArtifactSkill(int id, int lv, std::vector<ArtifactInfo>& artifactInfos) {
    const Values e = Numbers(*this, id, lv);
    int count = Nearest(Of(e, A::MagicLampArtifactCount));
    // With a count of 2, a chance of 0.25 and 1 extra, a draw of 0.1 gives 3 and a draw of 0.6
    // gives 2. A chance of 0 never passes, since no draw is below it.
    if (engine::Random::Gameplay().Range(0.0f, 1.0f) < Of(e, A::MagicLampExtraChance))
        count += Nearest(Of(e, A::MagicLampExtraArtifacts));
    // The lamp's own id is left out, which keeps the recursion through TriggerArtifactSkill to one
    // level.
    std::vector<int> pool;
    for (const FightArtifactRow& row : BattleDataManager::setup.artifactRows)
        if (row.id != id) pool.push_back(row.id);
    // More draws than other artifacts run each of them once.
    for (int n = 0; n < count && !pool.empty(); ++n) {
        const size_t i = Draw(pool.size());
        const int drawn = pool[i];
        pool.erase(pool.begin() + static_cast<ptrdiff_t>(i));
        // A drawn artifact runs at the lamp's rank and spends no use of its own.
        TriggerArtifactSkill(drawn, lv, artifactInfos);
    }
}

void CharacterBase::MedusaVertigo(int id, int lv) {
    const Values e = Numbers(*this, id, lv);
    const int buff = Nearest(Of(e, A::ArtifactBuffId));
    for (auto& unit : Enemies(enemyCamp))
        if (unit) unit->AddBuff(buff, this, gameObject(), false);
    PlaySoundOnce("Sound/sq_medusa");
}

void CharacterBase::SunAttack(int id, int lv) {
    const Values e = Numbers(*this, id, lv);
    DamageInfo hit = GetDamage(false, ElementAttribute::None);
    // A hit of 200 at a ratio of 1.5 becomes 300; the loop below deals this same hit to each unit.
    hit.damage *= Of(e, A::ArtifactDamageRatio);
    const int buff = Nearest(Of(e, A::ArtifactBuffId));
    for (auto& unit : Enemies(enemyCamp)) {
        if (!unit) continue;
        unit->TakeDamage(hit);
        // Tested again, as the damage may have removed the unit.
        if (unit) unit->AddBuff(buff, this, gameObject(), false);
    }
    PlayParticle("Artifact_06", false, 0, 0, 0, 0, false, 0, 0, -1, false, 1);
    PlaySoundOnce("Sound/sq_sun");
}

// Fires one homing bullet per wave at an enemy drawn anew each time. The damage is worked out
// once, so later waves keep the numbers of the moment of use.
void CharacterBase::KingTreasure(int id, int lv, const std::string& bulletName, float delay) {
    const Values e = Numbers(*this, id, lv);
    DamageInfo hit = GetDamage(false, ElementAttribute::None);
    hit.damage *= Of(e, A::ArtifactDamageRatio);
    const int waves = Nearest(Of(e, A::ArtifactBulletWaves));
    if (waves <= 0) return;
    // Later waves run after this method has returned, so everything is captured by value, and the
    // hero through a reference that may have gone empty by then.
    auto wave = [self = engine::Ref<CharacterBase>(this), hit, bulletName] {
        CharacterBase* hero = self.get();
        if (!hero) return;
        const auto enemies = Enemies(hero->enemyCamp);
        if (enemies.empty()) return;
        CharacterBase* enemy = enemies[Draw(enemies.size())].get();
        auto* pool = ObjectPool::GetInstance();
        // The enemy is tested first, so no bullet leaves the pool without a target.
        engine::GameObject* go = enemy && pool ? pool->GetObj(bulletName) : nullptr;
        auto* bullet = go ? go->GetComponent<BulletBase>() : nullptr;
        if (!bullet) {
            if (go) engine::Log::Error("KingTreasure: template " + bulletName + " has no BulletBase");
            return;
        }
        const engine::Vector3 from = hero->transform()->position() + engine::Vector3(0, 1, 0);
        engine::Vector3 p = enemy->transform()->position();
        // The first aim is levelled to the firing height: a hero at height 0 fires from 1, and an
        // enemy at height 3 is aimed at as if at 1.
        p.y = from.y;
        go->transform()->setPosition(from);
        // A direction of almost zero length gives no rotation to look along; the bullet then keeps
        // the one it had.
        if (const engine::Vector3 dir = p - from; dir.magnitude() > 1e-4f)
            go->transform()->setRotation(engine::Quaternion::LookRotation(dir));
        DamageInfo shot = hit;
        shot.damageCarrier = engine::Ref<engine::Transform>(go->transform());
        bullet->followInfo.isFollow = true;
        bullet->followInfo.rotateSpeed = 720;
        bullet->followInfo.target = engine::Ref<engine::Transform>(enemy->transform());
        bullet->followInfo.targetPos = p;
        bullet->speed = 20;
        bullet->targetPot = p;
        // A pooled bullet may still hold the curve of an earlier flight.
        bullet->bezierInfo.Reset();
        bullet->bezierInfo.controlPotDisZ = bullet->bezierInfo.controlPotDisY = 0;
        bullet->bezierInfo.followBezier = true;
        // Only the x offset is random, so shots bend by different amounts to either side.
        bullet->bezierInfo.controlPotDisX = engine::Random::Gameplay().Range(-15.0f, 15.0f);
        bullet->liveTime = 5;
        // It flies through walls and ground, and only its enemy can be hit.
        bullet->checkBarrier = false;
        bullet->checkDefault = false;
        bullet->lockCharacter = engine::Ref<CharacterBase>(enemy);
        bullet->SetDamageAndInit(shot);
        hero->PlaySoundOnce("Sound/sq_fire");
    };
    // The first wave comes at once; the rest live on the arena and end with the fight.
    wave();
    if (waves == 1) return;
    auto* map = MapManager::instance.get();
    engine::GameObject* holder = map && map->BulletRecycleNode ? map->BulletRecycleNode.get() : gameObject();
    auto seq = engine::Tweens::NewSequence();
    // Four waves with a delay of 0.3 come at 0, 0.3, 0.6 and 0.9; the count starts at 1 because
    // the first has been fired.
    for (int n = 1; n < waves; ++n) seq->AppendInterval(delay).AppendCallback(wave);
    seq->SetTarget(holder);
}

void CharacterBase::EternalSpring(int id, int lv) {
    const Values e = Numbers(*this, id, lv);
    // The ratio serves here as a share of maximum health: 1000 at 0.3 asks for 300 to be healed.
    ReplyHp(Nearest(Final(A::MaxHp) * Of(e, A::ArtifactDamageRatio)), ReplyType::Normal);
    AddBuffById(Nearest(Of(e, A::ArtifactBuffId)));
    PlaySoundOnce("Sound/sq_water");
}
