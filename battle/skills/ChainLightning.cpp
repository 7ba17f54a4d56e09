/*
 * Draws lightning as short-lived jagged lines and carries a thunder hit from unit to unit.
 * JumpThunderToTarget draws the first lines from the caster to its target, then hands one damage
 * value to JumpThunder on that target, which strikes, looks for the nearest fresh unit, draws
 * lines to it and moves on. The lines are pooled objects that redraw themselves and go back to the
 * pool when their time is up. They only show the chain: without a pool the hits still land. A
 * line's ends must be set after it is taken from the pool, because enabling it clears them.
 */
#include "battle/skills/ChainLightning.h"

#include <algorithm>
#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/anim/LineRenderer.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/tools/MusicManager.h"

using engine::Vector3;

void UVChainLightning::Fields(engine::FieldVisitor& v) {
    v("detail", detail);
    v("displacement", displacement);
    v("yOffset", yOffset);
    v("duration", duration);
}

void UVChainLightning::Awake() {
    lineRenderer = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
}

// Wipes what the last use left behind, both ends and the drawn points, so a reused line never
// flashes at its old place. Whoever takes the line must therefore set its ends after this has run.
// The duration is not reset, so it carries over unless the caller sets it again.
void UVChainLightning::OnEnable() {
    target = {};
    targetPot.reset();
    start = {};
    startPos.reset();
    if (auto* line = lineRenderer.get()) line->SetPositions({});
    spawnTime = engine::Time::time();
}

void UVChainLightning::Update() {
    if (engine::Time::time() - spawnTime > duration) {
        if (auto* pool = ObjectPool::instance.get())
            pool->RecycleObj(gameObject());
        else
            gameObject()->SetActive(false);
        return;
    }
    // While time stands still the line keeps its last shape; drawing would roll new bends every
    // frame of a pause.
    if (engine::Time::timeScale() <= 0) return;
    // A followed transform wins over the fixed point, which serves only when the reference yields
    // nothing. If either end has neither, the line is emptied rather than drawn from a made-up
    // place.
    std::optional<Vector3> from, to;
    if (auto* s = start.get())
        from = s->position();
    else
        from = startPos;
    if (auto* t = target.get())
        to = t->position();
    else
        to = targetPot;
    if (!from || !to) {
        if (auto* line = lineRenderer.get()) line->SetPositions({});
        return;
    }
    Draw(*from, *to);
}

void UVChainLightning::Draw(const Vector3& from, const Vector3& to) {
    auto* line = lineRenderer.get();
    if (!line) return;
    const Vector3 a = from + Vector3(0, yOffset, 0);
    const Vector3 b = to + Vector3(0, yOffset, 0);
    const float length = Vector3::Distance(a, b);
    // A length of 3.2 with detail 1 gives 4 segments and so 5 points. The floor on detail prevents
    // a division by zero, the lower bound of 1 keeps the division in the loop valid when both ends
    // coincide, and the upper bound of 64 limits the work for long lines.
    const int segments = std::clamp(static_cast<int>(std::ceil(length / std::max(detail, 0.05f))), 1, 64);
    auto& rng = engine::Random::Cosmetic();
    std::vector<Vector3> points;
    points.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        Vector3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(segments));
        // the ends stay on their units; the bends in between jolt each frame
        if (i > 0 && i < segments)
            p = p + Vector3(rng.Range(-displacement, displacement), rng.Range(-displacement, displacement),
                            rng.Range(-displacement, displacement));
        points.push_back(p);
    }
    line->SetPositions(points);
}

// Starts with this unit as the first struck. The caller's list collects the struck units, and
// those already in it are never chosen as the next one.
void CharacterBase::JumpThunder(const DamageInfo& damage, std::vector<CharacterBase*>& lastCharacters,
                                const std::string& lineName, float jumpDis, Camp checkCamp, int maxJumpCount,
                                int lineNum, bool ignoreCD) {
    // A loop rather than a call per jump: a buff's chain may run to a thousand jumps.
    CharacterBase* struck = this;
    while (struck) {
        // Gathered anew for each jump and before the damage, since the hit may change the
        // registry's list.
        std::vector<CharacterBase*> candidates;
        if (auto* registry = CharacterManager::instance.get())
            if (const auto* list = registry->GetCanAtkCharacter(checkCamp))
                for (const auto& u : *list)
                    if (u) candidates.push_back(u.get());
        Vrel::MusicManager::PlayBattleSound("Sound/Character/lighting_hit");
        // A unit whose timer is still running takes no damage unless ignoreCD is set, but the
        // chain goes on from it all the same. Later units are picked below only with the timer run
        // out, so ignoreCD matters just for the first.
        if (ignoreCD || struck->jumpThunderTimer <= 0) {
            struck->TakeDamage(damage);
            struck->jumpThunderTimer = 0.3f;
        }
        // Tested after the hit and before the unit is added, so with an empty list and
        // maxJumpCount 2 three units are struck: the first plus two jumps.
        if (static_cast<int>(lastCharacters.size()) >= maxJumpCount) return;
        lastCharacters.push_back(struck);
        const Vector3 at = struck->transform()->position();
        CharacterBase* next = nullptr;
        float nearest = 0;
        for (CharacterBase* c : candidates) {
            if (c->jumpThunderTimer > 0) continue;
            if (std::find(lastCharacters.begin(), lastCharacters.end(), c) != lastCharacters.end()) continue;
            const float d = Vector3::Distance(at, c->transform()->position());
            // The strict comparison keeps the earlier unit in the list when two are equally near.
            if (!next || d < nearest) {
                next = c;
                nearest = d;
            }
        }
        // Testing the nearest is enough, as the others are no closer. A unit at exactly jumpDis is
        // still reached.
        if (!next || nearest > jumpDis) return;
        auto* pool = ObjectPool::instance.get();
        for (int i = 0; i < lineNum && pool; ++i)
            if (engine::GameObject* go = pool->GetObj(lineName, at, engine::Quaternion::identity(), nullptr))
                if (auto* bolt = go->GetComponent<UVChainLightning>()) {
                    bolt->start = engine::Ref<engine::Transform>(struck->transform());
                    bolt->target = engine::Ref<engine::Transform>(next->transform());
                    bolt->duration = 0.5f;
                }
        struck = next;
    }
}

// The damage is computed once and passed on unchanged, so it does not weaken from jump to jump.
// The target's own camp is passed as the one to search, which keeps the chain among its mates.
void ChainLightningVerbs::JumpThunderToTarget(CharacterBase& unit, bool atkCount, float jumpDis, int maxJumpCount,
                                              const std::string& lineName, int lineNum, bool ignoreCD) {
    CharacterBase* aim = unit.target.get();
    if (!aim || aim->IsDead()) return;
    if (auto* pool = ObjectPool::instance.get())
        for (int i = 0; i < lineNum; ++i)
            if (engine::GameObject* go =
                    pool->GetObj(lineName, unit.transform()->position(), engine::Quaternion::identity(), nullptr))
                if (auto* bolt = go->GetComponent<UVChainLightning>()) {
                    bolt->start = engine::Ref<engine::Transform>(unit.transform());
                    bolt->target = engine::Ref<engine::Transform>(aim->transform());
                    bolt->duration = 0.5f;
                }
    std::vector<CharacterBase*> struck;
    aim->JumpThunder(unit.GetDamage(atkCount, ElementAttribute::Thunder), struck, lineName, jumpDis, aim->characterCamp,
                     maxJumpCount, lineNum, ignoreCD);
}

void RegisterLightningTemplates() {
    engine::Resources::RegisterTemplate("Effect/ThunderLight", [] {
        auto t = engine::GameObject::CreateTemplate("ThunderLight");
        auto* line = t->AddComponent<engine::LineRenderer>();
        line->startWidth = 0.15f;
        line->endWidth = 0.15f;
        t->AddComponent<UVChainLightning>();
        return t;
    });
}
