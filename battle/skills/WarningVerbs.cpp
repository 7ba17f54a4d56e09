/*
 * Draws floor warnings with pooled objects, and also offers verbs that break off an attack or
 * store aim points in the unit's targetPots. A warning verb takes an object, sizes and places it,
 * and leaves a timer to give it back. Since the pool reuses objects, the callbacks reach a warning
 * through its use count and do nothing once that count has moved on. Some warnings are also listed
 * in the unit's warningObjs for the end of the attack, so one handed back earlier must leave that
 * list first.
 */
#include "battle/skills/WarningVerbs.h"

#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/StrikeVerbs.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using SkillScript::VerbError;

namespace {

// A pooled warning as taken for one use; it stops naming the object once the pool hands it out again.
struct Held {
    engine::Ref<GameObject> go;
    int use = 0;

    // Reads the count at the moment of taking, so the object must already be enabled for this use.
    // An object without a counter gets one set to exactly 1, whether or not adding the component
    // has already counted.
    explicit Held(GameObject* obj) : go(obj) {
        auto* mark = obj->GetComponent<WarningUse>();
        if (!mark) {
            mark = obj->AddComponent<WarningUse>();
            mark->use = 1;
        }
        use = mark->use;
    }
    // Null if the object is destroyed, inactive or in a later use. If a warning was taken at use 3
    // and enabled again since, its count is 4 and the old holder no longer matches.
    GameObject* get() const {
        GameObject* obj = go.get();
        if (!obj || !obj->activeSelf()) return nullptr;
        auto* mark = obj->GetComponent<WarningUse>();
        return mark && mark->use == use ? obj : nullptr;
    }
};

void Unlist(CharacterBase* unit, GameObject* obj) {
    if (!unit) return;
    auto& list = unit->warningObjs;
    list.erase(std::remove_if(list.begin(), list.end(), [obj](const auto& w) { return w.get() == obj; }), list.end());
}

// Back to the pool at once, and off the unit's list so the attack end does not return it again.
void ReturnNow(const Held& held, const engine::Ref<CharacterBase>& owner) {
    // The check makes a second return harmless: once the object is inactive or reused, nothing is
    // unlisted or recycled. The unit may be gone, in which case only the recycling is left to do.
    if (GameObject* obj = held.get()) {
        Unlist(owner.get(), obj);
        ObjectPool::Recycle(obj);
    }
}

// Emission off, then back to the pool once the last particle has died.
void FadeOut(const Held& held, const engine::Ref<CharacterBase>& owner) {
    GameObject* obj = held.get();
    if (!obj) return;
    // The callback comes later, when the object may already have been returned or taken again, so
    // ReturnNow checks the use once more.
    Vrel::ExTools::StopParticles(obj, [held, owner] { ReturnNow(held, owner); });
}

// A missing effect stops the verb with an error naming both the verb and the particle, so callers
// can work with a reference and need no null check.
GameObject& PlayOrFail(const std::string& particleName, const char* verb) {
    GameObject* w = ParticleManager::PlayParticle(particleName, nullptr, 1, true);
    if (!w) throw VerbError(std::string(verb) + ": no warning '" + particleName + "'");
    return *w;
}

// The grow-in clip lasts the warning time; then the warning fades out. With `evenWhenKilled` a
// timer killed before its end (the fight ended) still fades it.
void TimeWarning(CharacterBase& unit, GameObject& w, float warnningTime, bool evenWhenKilled) {
    StrikeVerbs::PaceWarning(&w, warnningTime);
    if (auto* animator = w.GetComponentInChildren<engine::Animator>(true);
        animator && Vrel::ExTools::GetAnimLength(animator, "Warning") > 0 && warnningTime > 0)
        animator->Play("Warning", 0, 0);
    // Taken before the timer is set up, so both kinds of callback refer to this use of the object
    // and not to a later one.
    const Held held(&w);
    const engine::Ref<CharacterBase> owner(&unit);
    auto timer = Vrel::ExTools::GetTimer(&w, warnningTime);
    // Only one of the two hooks is registered. With OnComplete a timer that is killed early does
    // not fade the warning.
    if (evenWhenKilled)
        timer->OnKill([held, owner] { FadeOut(held, owner); });
    else
        timer->OnComplete([held, owner] { FadeOut(held, owner); });
}

void Place(CharacterBase& unit, GameObject& w, float euler, bool hasParent, float offsetX, float offsetY,
           float offsetZ) {
    // Parented warnings follow the unit and are listed for the attack end; the others stay where
    // they are put and rely on their timer. Position and rotation are set in world terms after
    // parenting, because changing the parent afterwards would move the warning.
    if (hasParent) {
        w.transform()->SetParent(unit.transform(), false);
        unit.warningObjs.emplace_back(&w);
    }
    w.transform()->setPosition(ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ));
    w.transform()->setRotation(ShotVerbs::TurnedBy(unit, euler));
}

// Looks at direct children only and returns null when the name or its MeshRenderer is missing.
std::shared_ptr<engine::Material> ChildMaterial(GameObject& ring, const char* child) {
    auto* t = ring.transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (GameObject* c = t->GetChild(i)->gameObject(); c->name() == child)
            if (auto* r = c->GetComponent<engine::MeshRenderer>()) return r->material();
    return nullptr;
}

std::shared_ptr<GameObject> FloorTemplate(const char* name) {
    auto t = GameObject::CreateTemplate(name);
    // With the counter built into the template, enabling an instance counts its use from the
    // start.
    t->AddComponent<WarningUse>();
    // A looping glow keeps the warning until its own timer fades it.
    auto* ps = t->AddChild("Glow")->AddComponent<engine::ParticleSystem>();
    ps->loop = true;
    ps->startLifetime = engine::MinMaxFloat{0.3f};
    return t;
}

void AddMesh(GameObject& parent, const char* name) {
    auto* r = parent.AddChild(name)->AddComponent<engine::MeshRenderer>();
    r->setSharedMaterial(std::make_shared<engine::Material>(std::string(name) + "Warning"));
}

} // namespace

// The factories only describe how to build each template. The child names matter: DrawRingWarning
// finds "Center" and "BorderCenter" by name and fails without them.
void RegisterWarningTemplates() {
    engine::Resources::RegisterTemplate("Effect/WarningCircle", [] { return FloorTemplate("WarningCircle"); });
    engine::Resources::RegisterTemplate("Effect/WarningSector", [] {
        auto t = FloorTemplate("WarningSector");
        AddMesh(*t, "Fan");
        return t;
    });
    engine::Resources::RegisterTemplate("Effect/WarningLine", [] {
        auto t = FloorTemplate("WarningLine");
        AddMesh(*t, "Strip");
        return t;
    });
    engine::Resources::RegisterTemplate("Effect/WarningRing", [] {
        auto t = FloorTemplate("WarningRing");
        AddMesh(*t, "Center");
        AddMesh(*t, "BorderCenter");
        return t;
    });
}

namespace WarningVerbs {

void PlayWarnningByPotIndex(CharacterBase& unit, int index, const std::string& particleName, float warnningTime) {
    // The point is looked up before the warning is played, so a lookup that throws leaves no
    // warning behind.
    const Vector3 pot = StrikeVerbs::PotAt(unit, index, "PlayWarnningByPotIndex");
    GameObject& w = PlayOrFail(particleName, "PlayWarnningByPotIndex");
    TimeWarning(unit, w, warnningTime, false);
    unit.warningObjs.emplace_back(&w);
    w.transform()->setPosition(pot);
}

// The shader gets the full opening, so a half-angle of 30 sets "_Angle" to 60. The scale is length
// divided by the mesh radius: a length of 3 gives scale 6.
void PlaySectorWarnning(CharacterBase& unit, const std::string& particleName, float warnningTime, float angle,
                        float length, float euler, bool hasParent, float offsetX, float offsetY, float offsetZ) {
    GameObject& w = PlayOrFail(particleName, "PlaySectorWarnning");
    TimeWarning(unit, w, warnningTime, true);
    for (auto* r : w.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (auto m = r->material()) m->SetFloat("_Angle", 2 * angle);
    // The fan's mesh has radius 0.5 at scale 1.
    w.transform()->setLocalScale(Vector3::one() * (length / 0.5f));
    Place(unit, w, euler, hasParent, offsetX, offsetY, offsetZ);
}

// The strip is sized by scale, width on x and length on z. The returned pointer is good for this
// use only; a caller that keeps it longer should wrap it in Held, as DrawLinkWarning does.
GameObject* DrawLineWarning(CharacterBase& unit, const std::string& particleName, float warnningTime, float length,
                            float width, float euler, bool hasParent, float offsetX, float offsetY, float offsetZ) {
    GameObject& w = PlayOrFail(particleName, "DrawLineWarning");
    TimeWarning(unit, w, warnningTime, true);
    w.transform()->setLocalScale(Vector3(width, 1, length));
    Place(unit, w, euler, hasParent, offsetX, offsetY, offsetZ);
    return &w;
}

void DrawRingWarning(CharacterBase& unit, const std::string& warningName, float radius, float width, float warningTime,
                     bool atkEndStop, bool bindSelf, float offsetX, float offsetY, float offsetZ) {
    auto* pool = ObjectPool::GetInstance();
    GameObject* ring = pool ? pool->GetObj(warningName) : nullptr;
    if (!ring) throw VerbError("DrawRingWarning: no ring '" + warningName + "' in the object pool");
    auto fill = ChildMaterial(*ring, "Center");
    auto border = ChildMaterial(*ring, "BorderCenter");
    // The ring is already out of the pool here, so it goes back before the error is thrown.
    if (!fill || !border) {
        ObjectPool::Recycle(ring);
        throw VerbError("DrawRingWarning: ring '" + warningName + "' lacks its Center or BorderCenter child");
    }
    const float h = width * 0.5f;
    // The ring's outer radius is 0.6 at scale 1.
    ring->transform()->setLocalScale(Vector3::one() * ((radius + h) / 0.6f));
    // The inner edge as a share of the outer edge. Radius 3 and width 1 put the edges at 2.5 and
    // 3.5, a rate of about 0.714. It is shared because the update callback keeps advancing it.
    auto rate = std::make_shared<float>((radius - h) / (radius + h));
    // The fill starts with equal inner and outer limits, so its band is empty, while the border
    // spans the whole band at once.
    fill->SetFloat("_CullDistanceCenter", *rate);
    fill->SetFloat("_CullDistanceOuter", *rate);
    border->SetFloat("_CullDistanceCenter", *rate);
    border->SetFloat("_CullDistanceOuter", 1);
    auto* map = MapManager::instance.get();
    engine::Transform* parent = bindSelf                        ? unit.transform()
                                : map && map->BulletRecycleNode ? map->BulletRecycleNode->transform()
                                                                : nullptr;
    ring->transform()->SetParent(parent, false);
    ring->transform()->setPosition(ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ));
    // The remaining share spread over the time: from 0.714 to 1 in 2 seconds is about 0.143 per
    // second. A time of zero or less gives speed 0 and avoids the division.
    const float speed = warningTime > 0 ? (1 - *rate) / warningTime : 0;
    const Held held(ring);
    const engine::Ref<CharacterBase> owner(&unit);
    // Timed on the arena so the fight's end kills it.
    auto timer = Vrel::ExTools::GetTimer(StrikeVerbs::ArenaHolder(unit), warningTime);
    timer->OnUpdate([held, fill, rate, speed] {
        // Once the ring is back in the pool or in use again, its material must not be driven by
        // this older timer.
        if (!held.get()) return;
        *rate += engine::Time::deltaTime() * speed;
        fill->SetFloat("_CullDistanceOuter", *rate);
    });
    timer->OnComplete([held, owner] { ReturnNow(held, owner); });
    if (atkEndStop) unit.warningObjs.emplace_back(ring);
}

void DrawLinkWarning(CharacterBase& unit, const std::string& particleName, float warnningTime, float width,
                     float offsetX, float offsetY, float offsetZ) {
    // The length of 1 is a placeholder until the hook below first stretches the strip.
    GameObject* strip = DrawLineWarning(unit, particleName, warnningTime, 1, width, 0, true, offsetX, offsetY, offsetZ);
    const Held held(strip);
    const float endTime = engine::Time::time() + warnningTime;
    // Set when the target is lost, so the hook stays idle from then on, even if the unit gets a
    // new target.
    auto done = std::make_shared<bool>(false);
    CharacterBase* self = &unit;
    const engine::Ref<CharacterBase> owner(&unit);
    unit.AddOnUpdateEvent([self, owner, held, endTime, done, offsetX, offsetY, offsetZ] {
        if (*done) return;
        GameObject* w = held.get();
        CharacterBase* target = self->target.get();
        if (!target) {
            *done = true;
            ReturnNow(held, owner);
            return;
        }
        // After the warning time the strip keeps its last shape while it fades.
        if (!w || engine::Time::time() > endTime) return;
        const Vector3 p = ShotVerbs::GetPotByOffset(*self, offsetX, offsetY, offsetZ);
        Vector3 q = target->transform()->position();
        // The strip stays level at its start height: from (0, 1, 0) to a target at (3, 5, 4) it
        // ends at (3, 1, 4) and is 5 long.
        q.y = p.y;
        auto* t = w->transform();
        Vector3 scale = t->localScale();
        scale.z = Vector3::Distance(p, q);
        t->setLocalScale(scale);
        // With the target exactly on the start point there is no direction, so the old facing is
        // kept.
        if (scale.z > 0) t->setForward(q - p);
        t->setPosition(p);
    });
}

void GuidanceByDistance(CharacterBase& unit, float duration, float minDis, float maxDis) {
    const float endTime = engine::Time::time() + duration;
    CharacterBase* self = &unit;
    unit.AddOnUpdateEvent([self, endTime, minDis, maxDis] {
        CharacterBase* target = self->target.get();
        // Tested before the time limit, so losing the target ends the attack even after the
        // duration; only the distance test stops then.
        if (!target) {
            self->AtkEnd();
            return;
        }
        if (engine::Time::time() > endTime) return;
        const float d = Vector3::Distance(self->transform()->position(), target->transform()->position());
        if (d > maxDis || d < minDis) self->AtkEnd();
    });
}

void SavePotByCoordinate(CharacterBase& unit, float x, float y, float z) { unit.targetPots.emplace_back(x, y, z); }

// Stores num points on a circle around the unit, starting straight ahead. Four points with length
// 2 lie 2 units away at 0, 90, 180 and 270 degrees. They are fixed positions and do not follow the
// unit; a num of zero or less stores none.
void SavePotRoundSelf(CharacterBase& unit, int num, float length) {
    const Vector3 at = unit.transform()->position();
    const Vector3 forward = unit.transform()->forward();
    for (int i = 0; i < num; ++i) {
        const float turn = 360.0f / static_cast<float>(num) * static_cast<float>(i);
        unit.targetPots.push_back(at + Quaternion::AngleAxis(turn, Vector3::up()) * forward * length);
    }
}

void SaveSpecialPot(CharacterBase& unit, int type) {
    Vector3 pot{};
    auto* map = MapManager::instance.get();
    if (map && !map->mapItems.empty() && !map->mapItems[0].empty() && type >= 0 && type <= 3) {
        const auto& grid = map->mapItems;
        const size_t r = type >= 2 ? grid.size() - 1 : 0;
        // The column comes from the chosen row's own size, so rows may differ in length. For an
        // empty row the subtraction wraps to a huge value, which the bounds check below rejects.
        const size_t c = type % 2 == 1 ? grid[r].size() - 1 : 0;
        if (c < grid[r].size())
            if (MapItem* tile = grid[r][c].get()) pot = tile->transform()->position();
    }
    // One point is stored in every case, so the indices of points saved later do not depend on
    // whether a tile was found.
    unit.targetPots.push_back(pot);
}

void LookAtPot(CharacterBase& unit, int potIndex) { unit.LookAt(StrikeVerbs::PotAt(unit, potIndex, "LookAtPot")); }

} // namespace WarningVerbs
