// The staff's element orbs on the unit: spawning, drifting, picking up, holding and releasing.
#include <algorithm>
#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/PickUp.h"
#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillSurround.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"

using A = SkillAttribute;
using engine::GameObject;
using engine::Vector3;

namespace {

// Halves go to the even number in the default rounding mode, so 2.5 gives 2. Attributes are
// floats, and this turns them into amounts, counts and buff ids.
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

float Roll01() { return engine::Random::Gameplay().Range(0.0f, 1.0f); }

// Element focus: each element of an orb raises two of its own values by the caster's bonuses.
struct FocusBonus {
    ElementAttribute element;
    // `raised` is the orb's value that grows, `by` the caster's attribute that holds the amount.
    A raised, by;
};
constexpr FocusBonus kFocusBonuses[] = {
    {ElementAttribute::Poison, A::EarthSpellBlastCount, A::ElementFocusBlastCount},
    {ElementAttribute::Poison, A::EarthSpellBlastDamage, A::ElementFocusBlastDamage},
    {ElementAttribute::Fire, A::FireSpellMeteorCount, A::ElementFocusMeteorCount},
    {ElementAttribute::Fire, A::FireSpellMeteorDamage, A::ElementFocusMeteorDamage},
    {ElementAttribute::Water, A::IceSpellSpreadWaves, A::ElementFocusSpikeWaves},
    {ElementAttribute::Water, A::IceSpellSpikeDamage, A::ElementFocusSpikeDamage},
    {ElementAttribute::Thunder, A::WindSpellChainRange, A::ElementFocusChainRange},
    {ElementAttribute::Thunder, A::WindSpellChainDamage, A::ElementFocusChainDamage},
};

// Other elements give an empty name, on which RefreshLockUpanishadParticle shows no effect.
const char* HeldEffectName(ElementAttribute e) {
    switch (e) {
    case ElementAttribute::Poison: return "Wand_LockLand";
    case ElementAttribute::Fire: return "Wand_LockFire";
    case ElementAttribute::Water: return "Wand_LockIce";
    case ElementAttribute::Thunder: return "Wand_LockWind";
    default: return "";
    }
}

constexpr const char* kMixedOrb = "Upanishad_Chaos";
constexpr const char* kMixedHeldEffect = "Wand_LockChaos";
constexpr const char* kHolderName = "UpanishadParticleParent";

} // namespace

// An empty result marks an element without an orb; SpawnUpanishad logs it and goes on with the
// rest.
std::string CharacterBase::GetUpanishadBallNameByElement(ElementAttribute element) {
    switch (element) {
    case ElementAttribute::Poison: return "Upanishad_Ground";
    case ElementAttribute::Fire: return "Upanishad_Fire";
    case ElementAttribute::Water: return "Upanishad_Ice";
    case ElementAttribute::Thunder: return "Upanishad_Wind";
    default: return {};
    }
}

// Works in stages: choose the orbs from upanishadRates, take them from the pool, place them on
// tiles, then add the focus bonuses. Returns only the orbs that were really created, so the list
// can be shorter than the choice or empty.
std::vector<SkillCollect*> CharacterBase::SpawnUpanishad(bool isRandom, bool playSound) {
    std::vector<SkillCollect*> spawned;
    float sum = 0;
    for (const auto& [element, weight] : upanishadRates) sum += weight;
    // Covers an empty table as well as one with zero weights, so the draw below has a positive
    // total.
    if (sum <= 0) return spawned;

    struct Orb {
        std::string name;
        std::vector<ElementAttribute> elements;
    };
    std::vector<Orb> orbs;
    auto& rng = engine::Random::Gameplay();
    // The mixed orb takes precedence over `isRandom` and replaces the single ones. It needs two
    // entries in the table, and elements with no weight stay out of it.
    if (Final(A::MixedMagicBall) > 0 && upanishadRates.size() >= 2) {
        Orb mixed{kMixedOrb, {}};
        for (const auto& [element, weight] : upanishadRates)
            if (weight > 0) mixed.elements.push_back(element);
        orbs.push_back(std::move(mixed));
    } else if (isRandom) {
        // Weighted draw in steps, each against the weight still left. With weights 2, 3 and 5 the
        // first wins 2 of 10; the second then wins 3 of the remaining 8, which is 0.8 * 3/8 = 0.3
        // overall; the third takes the other 0.5.
        float rest = sum;
        for (const auto& [element, weight] : upanishadRates) {
            if (rng.Range(0.0f, rest) < weight) {
                orbs.push_back({GetUpanishadBallNameByElement(element), {element}});
                break;
            }
            rest -= weight;
        }
    } else {
        for (const auto& [element, weight] : upanishadRates)
            orbs.push_back({GetUpanishadBallNameByElement(element), {element}});
    }

    auto* pool = ObjectPool::instance.get();
    const float duration = Final(A::MagicBallDuration);
    for (Orb& orb : orbs) {
        if (orb.name.empty()) {
            // Only a single-element orb can lack a name, since the mixed one has a fixed name, so
            // front() has an element to read.
            engine::Log::Error("SpawnUpanishad: no orb for element " +
                               std::to_string(static_cast<int>(orb.elements.front())) + " on " + gameObject()->name());
            continue;
        }
        GameObject* go = pool ? pool->GetObj(orb.name) : nullptr;
        if (!go) continue; // the pool logged the missing template
        auto* collect = go->GetComponent<SkillCollect>();
        if (!collect) {
            engine::Log::Error("SpawnUpanishad: template " + orb.name + " has no SkillCollect");
            // The object is already out of the pool and must go back, or it would be left in the
            // scene without an owner.
            pool->RecycleObj(go);
            continue;
        }
        // The element list is moved away here, so `orb.elements` must not be read afterwards; the
        // focus step reads the orb's own info instead.
        collect->Init(this, std::move(orb.elements), duration);
        spawned.push_back(collect);
    }

    auto* map = MapManager::instance.get();
    const Vector3 at = transform()->position();
    std::vector<MapItem*> tiles;
    if (map) tiles = map->GetRandomFloorByRange(at, 10, 0);
    for (SkillCollect* orb : spawned) {
        // Registers the orb with the map, whose allUpanishadBalls list AbsorbUpanishadBall walks.
        if (map) map->AddUpanishad(orb);
        // Without a map or once the tiles run out, orbs land at the unit: with 2 tiles and 3 orbs,
        // the third does.
        if (tiles.empty()) {
            orb->transform()->setPosition(at);
            continue;
        }
        const int i = rng.Range(0, static_cast<int>(tiles.size()));
        orb->transform()->setPosition(tiles[static_cast<size_t>(i)]->transform()->position());
        // A used tile leaves the list, so the next orb draws from the others.
        tiles.erase(tiles.begin() + i);
    }

    // The focus bonus needs a count that covers every entry of the table: a count of 2 is enough
    // for two elements but not for three. The amounts go into the orb's info, not into the unit's
    // own attributes. A mixed orb collects the rows of each of its elements, so Poison with Fire
    // gets four.
    if (Final(A::ElementFocusSpellCount) >= static_cast<float>(upanishadRates.size()))
        for (SkillCollect* orb : spawned)
            for (ElementAttribute e : orb->info._elements)
                for (const FocusBonus& b : kFocusBonuses)
                    if (b.element == e) orb->info.finalCharacterAttributes[b.raised] += Final(b.by);

    if (!spawned.empty() && playSound) PlaySoundOnce("Sound/magic_ballbuild");
    return spawned;
}

void CharacterBase::CheckElementPowerStaff() {
    if (!target || Final(A::ElementPowerDamageFactor) <= 0) return;
    // A wait exactly as long as the cooldown is enough. The time is stamped before the pets are
    // called, so the cooldown starts even when no pet is there to act.
    if (Now() - lastElementPowerTime < Final(A::ElementPowerCd)) return;
    lastElementPowerTime = Now();
    for (ElementAttribute e : elementPets.keys)
        if (auto it = elementPets.dic.find(e); it != elementPets.dic.end() && it->second) it->second->Pet_SpcialSkill();
}

// Moves orbs by one frame's share per call, so the drift lasts only as long as the method is
// called each frame. At a speed of 5 and a frame of 0.02 seconds an orb moves 0.1.
void CharacterBase::AbsorbUpanishadBall(float range, float absorbSpeed) {
    auto* map = MapManager::instance.get();
    if (range <= 0 || !map) return;
    const Vector3 me = transform()->position();
    const float step = engine::Time::deltaTime() * absorbSpeed;
    for (const auto& ref : map->allUpanishadBalls) {
        SkillCollect* orb = ref.get();
        // Inactive orbs are skipped, so only those present in the scene are pulled.
        if (!orb || !orb->gameObject()->activeInHierarchy()) continue;
        engine::Transform* t = orb->transform();
        const Vector3 p = t->position();
        // The range is measured in three dimensions, while the movement below is level and keeps
        // the orb's height.
        if (Vector3::Distance(p, me) >= range) continue;
        const Vector3 flat(me.x - p.x, 0, me.z - p.z);
        // An orb straight above or below the unit has no level direction to normalize, so it stays
        // where it is.
        if (flat.magnitude() <= 0) continue;
        t->setPosition(p + flat.normalized() * step);
    }
}

// Applies the pick-up bonuses first, then makes the orb the held one. `ballInfo` is the method's
// own copy, which lets it be moved into curUpanishad at the end. An orb without elements is
// refused before any bonus is rolled.
void CharacterBase::PickUp(DataStruct::SkillCollectInfo ballInfo) {
    if (ballInfo._elements.empty()) {
        engine::Log::Error("PickUp: an orb without elements on " + gameObject()->name() + " is not held");
        return;
    }
    // Each chance has its own roll from 0 upwards and must be strictly greater, so a chance of 0
    // never succeeds.
    if (Final(A::MagicBallHealChance) > Roll01())
        ReplyHp(RoundEven(Final(A::MagicBallHealPercent) * Final(A::MaxHp)), ReplyType::Normal);
    if (Final(A::MagicBallRespawnChance) > Roll01()) SpawnUpanishad(true, true);
    if (const float r = Final(A::MagicBallKnockbackRange); r > 0) {
        const Vector3 from = transform()->position() + Vector3(0, 1, 0);
        // The mask 1 << 12 limits the fan to layer 12, the one TriggerCollision calls
        // kCharacterLayer. The start is raised by 1 above the unit's position.
        const auto hits = Vrel::ExTools::SectorRayCast(from, transform()->rotation(), 180, 135, r, 1 << 12);
        std::vector<CharacterBase*> units;
        for (engine::Collider* c : hits) {
            auto* unit = c ? c->GetComponentInParent<CharacterBase>() : nullptr;
            // one knock-back per unit, however many of its colliders the fan met; never the picker
            if (unit && unit != this && std::find(units.begin(), units.end(), unit) == units.end())
                units.push_back(unit);
        }
        for (CharacterBase* unit : units) unit->AddBuff(27, this, gameObject(), false);
        if (GameObject* fx = ParticleManager::PlayParticle("CloseAttack")) {
            fx->transform()->setPosition(from);
            fx->transform()->setRotation(transform()->rotation());
            // The effect's size follows the range at a quarter of it: a range of 4 gives size 1.
            Vrel::ExTools::SetParticleSize(fx, r * 0.25f);
        }
    }
    // The attribute's value is itself the id of the buff, and 0 means there is none.
    if (const float buff = Final(A::MagicBallInvincibleBuffId); buff > 0)
        AddBuff(RoundEven(buff), this, gameObject(), false);
    for (ElementAttribute e : ballInfo._elements) {
        // The start value is never used as a buff id: each case that reaches the AddBuff below
        // sets its own attribute, and the others continue with the next element.
        A buff = A::MaxHp;
        switch (e) {
        case ElementAttribute::Poison: buff = A::EarthBallPickBuffId; break;
        case ElementAttribute::Water: buff = A::IceBallPickBuffId; break;
        case ElementAttribute::Thunder: buff = A::WindBallPickBuffId; break;
        case ElementAttribute::Fire:
            // Sets the count instead of adding to it: with a value of 3, a second fire orb brings
            // it back to 3, not to 6. Fire gives no buff, hence the continue.
            if (Final(A::FireBallSureCritCount) > 0) upanishadCritNum = RoundEven(Final(A::FireBallSureCritCount));
            continue;
        default: continue;
        }
        if (Final(buff) > 0) AddBuff(RoundEven(Final(buff)), this, gameObject(), false);
    }
    // Replaces an orb already held. `enable` is set after the move, which would otherwise
    // overwrite it, and the effect is refreshed last because it reads curUpanishad.
    curUpanishad = std::move(ballInfo);
    curUpanishad.enable = true;
    RefreshLockUpanishadParticle();
    PlaySoundOnce("Sound/magic_getball");
}

void CharacterBase::ReleaseUpanishad() {
    // The copy is taken before `enable` is cleared, so lockUpanishad keeps the orb as it was held.
    // The refresh then finds nothing held and only fades the old effect.
    lockUpanishad = curUpanishad;
    curUpanishad.enable = false;
    isReleaseUpanishad = true;
    RefreshLockUpanishadParticle();
}

// Brings the held-orb effect in line with curUpanishad: what is shown fades out first, then the
// new effect starts if an orb is held. The holder is created on first use, and again if its
// reference has become empty.
void CharacterBase::RefreshLockUpanishadParticle() {
    engine::Transform* holder = upanishadParticleParent.get();
    if (!holder) {
        GameObject* go = GameObject::Create(kHolderName);
        holder = go->transform();
        holder->SetParent(transform(), false);
        holder->setLocalPosition(Vector3());
        upanishadParticleParent = engine::Ref<engine::Transform>(holder);
    }
    // The children are collected first, because the callback below takes effects off the holder,
    // which would shift the indices of a loop still walking it.
    std::vector<GameObject*> shown;
    for (int i = 0; i < holder->childCount(); ++i) shown.push_back(holder->GetChild(i)->gameObject());
    for (GameObject* fx : shown) {
        // The callback holds a reference instead of the raw pointer, so an effect destroyed before
        // its particles end is noticed and not recycled.
        engine::Ref<GameObject> ref(fx);
        Vrel::ExTools::StopParticles(fx, [ref] {
            GameObject* faded = ref.get();
            if (!faded) return;
            faded->transform()->SetParent(nullptr, true); // off the holder, which shows only the held orb
            if (auto* pool = ObjectPool::instance.get()) pool->RecycleObj(faded);
        });
    }
    const auto& elements = curUpanishad._elements;
    if (!curUpanishad.enable || elements.empty()) return;
    const std::string name = elements.size() > 1 ? kMixedHeldEffect : HeldEffectName(elements.front());
    if (name.empty()) return;
    // Started without a parent and placed in world space, then attached to the holder with its
    // world position kept, so it follows the unit from there. Being a child of the holder is also
    // how the next refresh finds it.
    if (GameObject* fx =
            PlayParticleByModelCenter(name, static_cast<int>(ParticlePosType::Center), false, false, 1, false, 5))
        fx->transform()->SetParent(holder, true);
}

// Places an effect at the point of the unit that `effectPos` selects and returns it, or null when
// none could be played. Without `hasParent` it stays where it was placed unless the caller
// attaches it.
GameObject* CharacterBase::PlayParticleByModelCenter(const std::string& particleName, int effectPos, bool hasParent,
                                                     bool followSize, float particleSize, bool ingoreY,
                                                     float maxLocalScale) {
    GameObject* fx = ParticleManager::PlayParticle(particleName, hasParent ? transform() : nullptr, 1, true);
    if (!fx) return nullptr;
    const Vector3 at = transform()->position();
    fx->transform()->setPosition(at);
    if (followSize) SetParticleSizeByBase(fx, particleSize, maxLocalScale);
    SetParticlePos(fx, static_cast<ParticlePosType>(effectPos));
    // The local position left by SetParticlePos is taken as an offset from the unit: (0, 1.5, 0)
    // with the unit at (3, 0, 2) gives (3, 1.5, 2).
    Vector3 p = fx->transform()->localPosition() + at;
    // Puts the effect at world height 0, whatever the unit's own height.
    if (ingoreY) p.y = 0;
    fx->transform()->setPosition(p);
    return fx;
}
