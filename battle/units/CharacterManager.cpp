/*
 * Keeps the battle's registry of units, split by camp, and drives what happens to them from spawn
 * to the end of a room. CreateEnemy builds a monster and passes it to AddCharacter, which lists
 * it, initialises it and registers its skill controller; DeleteCharacter takes it out again and
 * reports to the arena when the last monster is gone. The canAtk lists are derived from players
 * and monsters and have to be rebuilt after a change. Entering, dying and passing a room run as
 * sweeps over the two camps, mostly on copies of the lists, because buffs and deaths can change
 * the lists mid-walk. Effects that hit a whole camp sit in two attribute stores shared by that
 * camp's units.
 */
#include "battle/units/CharacterManager.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/SkillController.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RoomTally.h"
#include "battle/view/BattleCamera.h"
#include "battle/view/HPController.h"
#include "engine/anim/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapManager.h"
#include "map/arena/StageTableInfo.h"

namespace {
// The pooled death effects (battle/skills/BulletTemplates) and the beams' flight.
constexpr const char* kDeathExplosion = "DeathBmob";
constexpr const char* kDeathFreeze = "DeathIce";
constexpr const char* kDeathBeam = "LightBullet";
constexpr float kDeathBeamSpeed = 20.0f;
constexpr float kDeathBeamLife = 10.0f;
constexpr float kDeathBeamWaveGap = 0.3f;

// Units spawned where others stand are set down beside them, ring by ring around the spot, as far
// out as this many rings; past it (or on a spot the ground does not reach) the spot itself is kept.
constexpr int kSpreadRings = 32;

// The horizontal radius of a unit's body: its capsule's, scaled as its root is.
float BodyRadius(const engine::GameObject& go) {
    // The absolute value keeps a mirrored root, with a negative x scale, from giving a negative
    // radius. A unit without a capsule yields 0, which makes FreeSpotNear hand back the requested
    // spot untouched.
    const auto* capsule = go.GetComponent<engine::CapsuleCollider>();
    return capsule ? capsule->radius() * std::abs(go.transform()->localScale().x) : 0.0f;
}
} // namespace

// Collects the nearby bodies once, then tries the spot itself and after it rings of growing
// distance, returning the first candidate that overlaps nobody and can be reached. It works on x
// and z; the returned spot keeps the height of pos.
engine::Vector3 CharacterManager::FreeSpotNear(const engine::Vector3& pos, float radius) const {
    if (radius <= 0) return pos;
    // Only the units that can reach the outermost ring are asked about each spot.
    const float reach = radius * 2 * (kSpreadRings + 1);
    struct Body {
        float x, z, r;
    };
    std::vector<Body> near;
    float widest = 0;
    for (const auto& ref : allCharacters) {
        const CharacterBase* u = ref.get();
        // A dead unit's body is on its way out: it holds no spot.
        if (!u || u->IsDead() || !u->gameObject()->activeInHierarchy()) continue;
        const engine::Vector3 at = u->transform()->position();
        const float r = BodyRadius(*u->gameObject());
        // A cheap box test on both axes. The unit's own radius is added so that a wide body
        // centred just outside the reach still counts.
        if (std::abs(at.x - pos.x) > reach + r || std::abs(at.z - pos.z) > reach + r) continue;
        near.push_back({at.x, at.z, r});
        widest = std::max(widest, r);
    }
    auto free = [&](float x, float z) {
        for (const Body& b : near) {
            const float dx = b.x - x, dz = b.z - z, apart = b.r + radius;
            // Compares squared distances to avoid a root. The 0.999 lets bodies that just touch
            // pass despite rounding: with two radii of 0.5, apart is 1, so a distance of exactly 1
            // is free (1 is not below 0.999), while 0.99 gives 0.9801 and is blocked.
            if (dx * dx + dz * dz < apart * apart * 0.999f) return false;
        }
        return true;
    };
    if (free(pos.x, pos.z)) return pos;
    const bool ground = engine::NavMesh::data() != nullptr;
    // Rings a body's width apart, each with as many spots as fit on it side by side.
    const float step = radius + std::max(radius, widest);
    for (int ring = 1; ring <= kSpreadRings; ++ring) {
        const float d = step * static_cast<float>(ring);
        // Six spots per ring number keep neighbours on a ring at least one step apart. Ring 1 has
        // 6 spots 60 degrees apart, whose chord equals the step; ring 2 has 12 spots 30 degrees
        // apart at twice the distance, a chord of about 1.035 steps.
        const int spots = 6 * ring;
        for (int k = 0; k < spots; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(spots);
            const engine::Vector3 spot(pos.x + d * std::cos(a), pos.y, pos.z + d * std::sin(a));
            if (!free(spot.x, spot.z)) continue;
            // On the ground the spot must be walkable and reached from the spot asked for without
            // crossing an edge (no unit set down behind a wall or in the water).
            if (ground) {
                engine::NavMeshHit on, edge;
                // The hit in on serves as a yes or no answer; the spot is not moved onto it.
                if (!engine::NavMesh::SamplePosition(spot, on, std::max(radius, 2.0f))) continue;
                if (engine::NavMesh::Raycast(pos, spot, edge)) continue;
            }
            return spot;
        }
    }
    return pos;
}

// The order in which attributes are to be walked: HealBonus, then MaxHp, then the rest by enum
// value. The list is built on the first call and shared afterwards, and the check in the loop
// keeps the two leading entries from appearing twice.
const std::vector<SkillAttribute>& CharacterManager::allAttributes() {
    static const std::vector<SkillAttribute> order = [] {
        std::vector<SkillAttribute> v{SkillAttribute::HealBonus, SkillAttribute::MaxHp};
        for (int32_t i = 0; i < kSkillAttributeCount; ++i) {
            const auto a = static_cast<SkillAttribute>(i);
            if (a != SkillAttribute::HealBonus && a != SkillAttribute::MaxHp) v.push_back(a);
        }
        return v;
    }();
    return order;
}

// The instance is claimed before Init so that code reached from there can already find the
// registry through it.
void CharacterManager::Awake() {
    PersonalTimer::Awake();
    instance.Claim(this);
    Init();
}

// Starts the registry empty and replaces both camp stores, which drops whatever
// AddAttributeBySkill had put in them. CurrentControllerPalyer is left as it is.
void CharacterManager::Init() {
    allCharacters.clear();
    players.clear();
    monsters.clear();
    canAtkPlayers.clear();
    canAtkMonsters.clear();
    allBuffPot.clear();
    // Relies on BuffPoint running without gaps from 0 up to and including BeforeAtk. A value
    // placed after BeforeAtk would not get into the list.
    for (int p = 0; p <= static_cast<int>(BuffPoint::BeforeAtk); ++p) allBuffPot.push_back(static_cast<BuffPoint>(p));
    changeHeroAttributes = MakeAttributeStores(heroAttributeOwner);
    changeMonsterAttributes = MakeAttributeStores(monsterAttributeOwner);
}

// Hands out a pointer to a member of this manager, so it is not the caller's to free. A camp other
// than Player or Enemy gives null, and the callers here stop on that.
AttributeStores* CharacterManager::GetChangeAttributeByCamp(Camp camp) {
    if (camp == Camp::Player) return &changeHeroAttributes;
    if (camp == Camp::Enemy) return &changeMonsterAttributes;
    return nullptr;
}

// Returns null when the table row, the template or its battle unit is missing, and also when
// AddCharacter refuses the unit. In that last case the object is not destroyed: it stays in the
// scene, disabled and inactive.
CharacterBase* CharacterManager::CreateEnemy(int enemyId, const engine::Vector3& pos,
                                             const engine::Quaternion& rotation, bool beginAct) {
    auto row = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(enemyId);
    if (!row) {
        engine::Log::Error("CreateCharacter 怪物id:" + std::to_string(enemyId) + "信息有误,找不到对应怪物");
        return nullptr;
    }
    const std::string path = "Monster/" + std::to_string(row->model);
    engine::GameObject* tmpl = engine::Resources::Load(path);
    // A unit set down inside others would push against every one of them at once.
    const engine::Vector3 at = tmpl && !row->isTrap ? FreeSpotNear(pos, BodyRadius(*tmpl)) : pos;
    engine::GameObject* go = tmpl ? engine::Instantiate(tmpl, at, rotation) : nullptr;
    auto* unit = go ? go->GetComponent<CharacterBase>() : nullptr;
    if (!unit) {
        engine::Log::Error("CreateCharacter: template '" + path + "' of enemy " + std::to_string(enemyId) +
                           (go ? " has no battle unit" : " is missing"));
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    // The object is named after its model, so enemies with different ids can carry the same name;
    // unit->id tells them apart.
    go->setName(std::to_string(row->model));
    unit->id = enemyId;
    // The camp has to be set before AddCharacter, which uses it to choose the list, the look of
    // the HP bar and the side whose spawn effects apply.
    unit->characterCamp = Camp::Enemy;
    // Only a direct child named "model" is scaled. The root keeps its scale, so size does not
    // change the radius that BodyRadius computes.
    if (auto* m = go->transform()->Find("model"); m && m->parent() == go->transform())
        m->setLocalScale(m->localScale() * row->size);
    // This must come before the stage effects, because the skill controller they are added to is
    // registered inside AddCharacter.
    if (!AddCharacter(unit, row->isTrap, beginAct)) return nullptr;
    // Every monster of the stage gets the stage's attribute effects.
    if (auto* map = MapManager::instance.get(); map && map->StageInfo && !map->StageInfo->attributeEffect.empty())
        if (SkillController* cards = CardManager::GetSkillController(unit)) {
            // A copy per monster: records count their unit's attacks.
            SkillInfoList own;
            for (const auto& record : map->StageInfo->attributeEffect)
                if (record) own.push_back(record->Clone());
            cards->AddSkillInfo(own);
        }
    if (row->type == EnemyType::Boss) FightEvents::Current().Push(fight::BossAppeared{});
    return unit;
}

// Registers a unit and brings it up, returning true only if every step went through. The unit is
// listed before Init so that code run during its setup can find it; on failure that listing is
// taken back and the unit is switched off.
bool CharacterManager::AddCharacter(CharacterBase* character, bool isTrap, bool beginAct) {
    if (!character) return false;
    engine::Ref<CharacterBase> ref(character);
    // Traps stay out of the lists, so they are no targets in the canAtk lists, do not count as
    // kills and do not keep a room from being cleared.
    if (!isTrap) {
        allCharacters.push_back(ref);
        (character->characterCamp == Camp::Player ? players : monsters).push_back(ref);
    }
    HPController* bar = TakeHpBar();
    if (bar) {
        character->hpController = engine::Ref<HPController>(bar);
        // Heroes show the HP number and the coloured lines on their bar; other units have both
        // turned off.
        const bool hero = character->characterCamp == Camp::Player;
        if (bar->hpTxt) bar->hpTxt->gameObject()->SetActive(hero);
        for (auto& line : bar->hpLineColorInfos) line.enable = hero;
    }
    // Set to true as the last step of the guarded block, so leaving it early for whatever reason,
    // a refused Init included, leads to the failure branch below.
    bool ok = false;
    engine::Guard(engine::GuardPlace{"AddCharacter", this}, [&] {
        if (!character->Init()) return;
        if (bar) SetUpHpBar(*character, *bar);
        // A trap starts at once whatever beginAct says, and is made unselectable first. Other
        // units get the opposing camp's spawn effects before they begin.
        if (isTrap) {
            character->SetCanSelect(false);
            character->Begin();
        } else {
            CheckOnCharacterSpawn(character);
            if (beginAct) character->Begin();
        }
        CardManager::AddCharacterSkillController(character);
        if (character->characterCamp == Camp::Enemy && followPlayerAttack && CurrentControllerPalyer) {
            // Ties an enemy's maximum HP to the hero's attack by adding the difference as a fixed
            // bonus. With an attack of 200 the goal is 3000: an enemy with 1200 gets +1800, one
            // with 5000 gets -2000.
            const float want = 15 * CurrentControllerPalyer->Final(SkillAttribute::Attack);
            character->AddOtherInfos(SkillAttribute::MaxHp, SkillAttributeType::Fixed,
                                     want - character->Final(SkillAttribute::MaxHp));
        }
        ok = true;
    });
    if (!ok) {
        engine::Log::Error("角色初始化错误! unit '" + character->gameObject()->name() + "' (id " +
                           std::to_string(character->id) + ") is disabled");
        Unlist(character);
        // Out of the lists is not enough: searches that walk the scene check selection too.
        character->canSelect = false;
        character->setEnabled(false);
        character->gameObject()->SetActive(false);
    }
    RefreshCanAtkCharacter();
    return ok;
}

// Prefers a bar lying under this manager and falls back to the pool. SetUpHpBar moves the bar
// under its unit, so a bar that has been set up is no longer found by this search. With null the
// unit simply goes without a bar.
HPController* CharacterManager::TakeHpBar() {
    if (auto* own = GetComponentInChildren<HPController>(true)) return own;
    auto* pool = ObjectPool::GetInstance();
    engine::GameObject* go = pool ? pool->GetObj("HPController") : nullptr;
    return go ? go->GetComponent<HPController>() : nullptr;
}

void CharacterManager::SetUpHpBar(CharacterBase& unit, HPController& bar) {
    const bool enemy = unit.characterCamp == Camp::Enemy;
    // Type 0 stands for heroes and for units without table data.
    const int type = enemy && unit.enemyData ? static_cast<int>(unit.enemyData->type) : 0;
    const bool showClock = enemy && unit.enemyData && unit.enemyData->classification == EnemyClassification::Special &&
                           BattleDataManager::setup.schema == GameSchemaType::SpecialModeSchema &&
                           BattleDataManager::setup.specialMode == 1;
    bar.Init(static_cast<int>(unit.characterCamp), type, showClock);
    bar.parentTra = engine::Ref<engine::Transform>(unit.transform());
    // Parent first, then scale and position: the values below are local to the unit and would mean
    // something else under the old parent.
    bar.transform()->SetParent(unit.transform(), false);
    bar.transform()->setLocalScale(engine::Vector3::one());
    const engine::Vector3 modelPos = unit.model ? unit.model->localPosition() : engine::Vector3::zero();
    // Places the bar one unit above the head and follows the model's own offset: a head height of
    // 1.8 and a model raised by 0.2 put it at a local height of 3.
    bar.transform()->setLocalPosition(engine::Vector3::up() * (unit.modelInfo.modelHead.y + 1.0f) + modelPos);
}

// Removes the unit from the three base lists, along with references that have become empty, and
// drops its skill controller. The canAtk lists still hold it afterwards, so callers have to run
// RefreshCanAtkCharacter.
void CharacterManager::Unlist(CharacterBase* character) {
    auto drop = [&](std::vector<engine::Ref<CharacterBase>>& list) {
        std::erase_if(list, [&](const engine::Ref<CharacterBase>& r) { return !r || r.get() == character; });
    };
    drop(allCharacters);
    drop(players);
    drop(monsters);
    CardManager::RemoveCharacterSkillController(character);
}

// A unit that is in no list is ignored, so a repeated call for the same death counts one kill and
// reports the room once. Traps fall out here too; ClearAllTrap handles them.
void CharacterManager::DeleteCharacter(CharacterBase* character) {
    if (!character) return;
    auto listed = [&](const std::vector<engine::Ref<CharacterBase>>& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == character; });
    };
    // Looked up before Unlist, which would erase the answer.
    const bool wasMonster = listed(monsters);
    if (!wasMonster && !listed(players) && !listed(allCharacters)) return;
    Unlist(character);
    if (wasMonster) ++RoomTally::Current().kills;
    // Tested after the removal, so the death of the last monster is what triggers the report.
    if (wasMonster && monsters.empty() && MapManager::instance) MapManager::instance->OnKillAllEnemy();
    RefreshCanAtkCharacter();
}

// Rebuilds both target lists from selectable, living units with the highest taunt. Taunts of 0, 0
// and 5 leave just the third unit; all at 0 leaves all three. Since top starts at 0, a unit with a
// negative taunt is not listed even when it stands alone.
void CharacterManager::RefreshCanAtkCharacter() {
    auto fill = [](const std::vector<engine::Ref<CharacterBase>>& from, std::vector<engine::Ref<CharacterBase>>& to) {
        to.clear();
        int top = 0;
        for (const auto& u : from)
            if (u) top = std::max(top, u->tauntValue);
        for (const auto& u : from)
            if (u && u->canSelect && !u->IsDead() && u->tauntValue >= top) to.push_back(u);
    };
    fill(players, canAtkPlayers);
    fill(monsters, canAtkMonsters);
}

// Null is allowed: it clears the controlled hero and the camera's target together, so the two stay
// in step.
void CharacterManager::SetControllPlayer(CharacterBase* character) {
    CurrentControllerPalyer = engine::Ref<CharacterBase>(character);
    if (auto* follow = CameraFollow::instance.get())
        follow->target = engine::Ref<engine::Transform>(character ? character->transform() : nullptr);
}

// The camp is that of the targets, not of the attacker. The pointer leads to the live member list,
// which the next refresh clears and refills, so copy it before doing anything that can spawn, hit
// or kill.
const std::vector<engine::Ref<CharacterBase>>* CharacterManager::GetCanAtkCharacter(Camp camp) {
    RefreshCanAtkCharacter();
    if (camp == Camp::Player) return &canAtkPlayers;
    if (camp == Camp::Enemy) return &canAtkMonsters;
    return nullptr;
}

CharacterBase* CharacterManager::ControlledHero() {
    CharacterManager* registry = instance.get();
    return registry ? registry->CurrentControllerPalyer.get() : nullptr;
}

// Gives 0 when there is no registry or no controlled hero, so callers need no check of their own.
float CharacterManager::ControlledHeroFinal(SkillAttribute a) {
    CharacterBase* hero = ControlledHero();
    return hero ? hero->Final(a) : 0.0f;
}

// Rebuilds the registry from the units found in the scene. Each goes through AddCharacter again,
// Init included, but is not told to begin. The skill controllers are cleared beforehand because
// AddCharacter registers them anew. If several units carry the Player tag, the last one found
// becomes the controlled one.
void CharacterManager::RefreshCharacterList() {
    auto found = engine::GameObject::FindObjectsOfType<CharacterBase>();
    allCharacters.clear();
    players.clear();
    monsters.clear();
    CardManager::ClearCharacterSkillController();
    for (auto* unit : found) {
        AddCharacter(unit, false, false);
        if (unit->characterTag == CharacterTag::Player) SetControllPlayer(unit);
    }
    RefreshCanAtkCharacter();
}

void CharacterManager::CheckOnCharacterSpawn(CharacterBase* character) {
    if (!character) return;
    // The newcomer is affected by the attributes of the opposing camp, walked on a copy since the
    // calls below act on units.
    const auto walk = character->characterCamp == Camp::Enemy ? players : monsters;
    for (const auto& u : walk) {
        if (!u) continue;
        const int buff = static_cast<int>(std::lrint(u->Final(SkillAttribute::EnemySpawnInvincibleBuffId)));
        if (buff > 0) {
            character->AddBuff(buff, character, character->gameObject(), false);
            // The walk ends at the first opponent that grants this buff, so a newcomer gets at
            // most one of them.
            return;
        }
        // A fraction of the newcomer's maximum HP, applied in elite rooms: 0.1 on a maximum of
        // 2000 replies 200. Negative values pass the test as well and take HP away from the
        // amount.
        const float v = u->Final(SkillAttribute::EliteHpBonusBeforeBattle);
        if (v != 0 && BattleDataManager::setup.roomType == RoomType::EliteRoom)
            character->ReplyHp(static_cast<int>(std::lrint(v * character->Final(SkillAttribute::MaxHp))),
                               ReplyType::Normal);
    }
}

// Runs the on-kill effects of every unit in the opposing camp, no matter which of them struck the
// blow. The position is read once at the start, so all effects start from the same place.
void CharacterManager::CheckOnCharacterDead(CharacterBase* character) {
    if (!character) return;
    const bool deadIsEnemy = character->characterCamp == Camp::Enemy;
    if (deadIsEnemy && character->enemyData && character->enemyData->type == EnemyType::Boss)
        AddDeathBuffToAllMonster(character);
    const engine::Vector3 at = character->transform()->position();
    const auto killers = deadIsEnemy ? players : monsters;
    auto& rng = engine::Random::Gameplay();
    for (const auto& k : killers) {
        if (!k) continue;
        DeathEffects(*k, at, *character);
        // A chance of 0 cannot win, as the roll is not below 0 and the comparison is strict. Both
        // rolls are drawn for each unit even when its chance is 0; skipping one would shift the
        // later results of the gameplay random stream.
        if (k->Final(SkillAttribute::WeaponSkillRefreshOnKillChance) > rng.Range(0.0f, 1.0f))
            k->RefreshWeaponSkillTimer(0, false, true);
        if (k->Final(SkillAttribute::MagicBallOnKillChance) > rng.Range(0.0f, 1.0f)) k->SpawnUpanishad(true, true);
        if (k->Final(SkillAttribute::PetFrenzyTimeOnKill) > 0) k->PetViolent(false);
    }
}

// Three independent effects at the place of death, each switched on by a positive attribute of the
// killer: an explosion, a freeze and a circle of beams. Several can fire for one death.
void CharacterManager::DeathEffects(CharacterBase& killer, const engine::Vector3& at, CharacterBase& dead) {
    using A = SkillAttribute;
    if (const float mult = killer.Final(A::DeathExplosionDamage); mult > 0) {
        DamageInfo blast = killer.GetDamage(false, ElementAttribute::None);
        blast.ChangeDamageByMult(mult);
        // The range attribute is turned into a scale for the effect: a range of 5 gives 2. The
        // freeze below uses a factor of 0.25, so there 8 gives 2.
        killer.SummonStrikeimmediately(kDeathExplosion, at, blast, killer.Final(A::DeathExplosionRange) / 2.5f, -1, -1);
        Vrel::MusicManager::PlayBattleSound("Sound/Character/skill_1018");
    }
    if (const int buff = static_cast<int>(std::lrint(killer.Final(A::DeathFreezeBuffId))); buff > 0) {
        // The freeze only carries its buff.
        DamageInfo freeze = killer.GetDamage(false, ElementAttribute::Water);
        freeze.ChangeDamageByMult(0);
        freeze.damageBuffInfos = {buff};
        killer.SummonStrikeimmediately(kDeathFreeze, at, freeze, killer.Final(A::DeathFreezeRange) * 0.25f, -1, -1);
        Vrel::MusicManager::PlayBattleSound("Sound/Character/skill_1020");
    }
    const float bullets = killer.Final(A::DeathBeamBullets);
    if (bullets <= 0) return;
    dead.SetCanSelect(false);
    const engine::Vector3 origin = at + engine::Vector3(0, 1, 0);
    // Spreads the beams evenly over the circle: 8 bullets stand 45 degrees apart, from 0 to 315.
    // The count stays a float, so 2.5 makes the loop run three times, at 0, 144 and 288 degrees.
    const float spacing = 360.0f / bullets;
    DamageInfo beam = killer.GetDamage(false, ElementAttribute::None);
    beam.ChangeDamageByMult(killer.Final(A::DeathBeamDamage));
    const int waves = static_cast<int>(std::lrint(killer.Final(A::DeathBeamWaves)));
    // Everything is captured by value because later waves run after this method has returned, when
    // killer and dead may be gone. All waves therefore use the damage figured at the moment of
    // death.
    auto fire = [origin, spacing, bullets, beam] {
        for (int i = 0; static_cast<float>(i) < bullets; ++i) {
            const auto yaw = engine::Quaternion::AngleAxis(spacing * static_cast<float>(i), engine::Vector3::up());
            BulletBase* b = BulletBase::TakeFromPool(kDeathBeam, origin, yaw);
            if (!b) return;
            b->speed = kDeathBeamSpeed;
            b->liveTime = kDeathBeamLife;
            b->checkBarrier = false;
            b->checkDefault = true;
            // Each bullet needs its own copy, since the carrier written into it is that bullet's
            // transform.
            DamageInfo carried = beam;
            carried.damageCarrier = engine::Ref<engine::Transform>(b->transform());
            b->SetDamageAndInit(carried);
        }
    };
    if (waves >= 1) fire();
    if (waves >= 2) {
        // The later waves end with the fight: bound to the arena's recycle node, else the registry.
        engine::GameObject* owner = gameObject();
        if (auto* map = MapManager::instance.get(); map && map->BulletRecycleNode) owner = map->BulletRecycleNode.get();
        auto seq = engine::Tweens::NewSequence();
        // The first wave has already been fired directly, so counting starts at 1: three waves
        // come at 0, 0.3 and 0.6.
        for (int w = 1; w < waves; ++w) seq->InsertCallback(kDeathBeamWaveGap * static_cast<float>(w), fire);
        seq->SetTarget(owner);
    }
    Vrel::MusicManager::PlayBattleSound("Sound/skill_1019");
}

// Gives buff 102 to the remaining ordinary monsters when a boss dies, with the controlled hero as
// its source, or none if there is no hero. Traps, other bosses and units without table data are
// passed over.
void CharacterManager::AddDeathBuffToAllMonster(CharacterBase* dead) {
    const auto list = monsters;
    for (const auto& m : list) {
        if (!m || m.get() == dead || !m->enemyData) continue;
        if (m->enemyData->isTrap || m->enemyData->type == EnemyType::Boss) continue;
        m->AddBuff(102, CurrentControllerPalyer.get(),
                   CurrentControllerPalyer ? CurrentControllerPalyer->gameObject() : nullptr, false);
    }
}

// DeleteCharacter reports a cleared room only when it removes a monster; this covers a room that
// has none to remove.
void CharacterManager::CheckAllEnemyDeadPass() {
    if (monsters.empty() && MapManager::instance) MapManager::instance->OnKillAllEnemy();
}

// Works on a copy, so monsters that appear while the others die are spared.
void CharacterManager::KillAllEnemy(bool triggerDeadEvent) {
    const auto list = monsters;
    for (const auto& m : list)
        if (m) m->Dead(triggerDeadEvent, false);
}

void CharacterManager::KillAllEnemyImmediatelyDead(bool triggerDeadEvent) {
    // Walks the live list from the back, as an immediate death can shrink it. The index is checked
    // again each time: if the first death among five leaves two, indices 3 and 2 are skipped and
    // the walk goes on at 1.
    for (size_t i = monsters.size(); i-- > 0;) {
        if (i >= monsters.size()) continue;
        if (auto m = monsters[i]) m->Dead(triggerDeadEvent, true);
    }
}

// Runs the room-entry effects, heroes first and then monsters. The targets are refreshed for each
// camp, because what the heroes do on entry can change who may be attacked afterwards.
void CharacterManager::CheckAllCharacterEnterMap() {
    for (const Camp camp : {Camp::Player, Camp::Enemy}) {
        RefreshCanAtkCharacter();
        const auto units = camp == Camp::Player ? players : monsters;
        const auto targets = camp == Camp::Player ? canAtkMonsters : canAtkPlayers;
        for (const auto& u : units) {
            if (!u) continue;
            u->CallOnEnterMap();
            auto round = [&](SkillAttribute a) { return static_cast<int>(std::lrint(u->Final(a))); };
            // Pairs of buff id and repeat period, one per element. An id of 0 means the unit lacks
            // that effect.
            const std::array<std::pair<int, int>, 4> entry{{
                {round(SkillAttribute::EntryFireBuffId), round(SkillAttribute::FireFieldCd)},
                {round(SkillAttribute::EntryWaterBuffId), round(SkillAttribute::WaterFieldCd)},
                {round(SkillAttribute::EntryWindBuffId), round(SkillAttribute::WindFieldCd)},
                {round(SkillAttribute::EntryEarthBuffId), round(SkillAttribute::EarthFieldCd)},
            }};
            bool raid = false;
            // One raid charge is spent per entry, even if there is no target to receive buff 94.
            if (u->health.Raids() > 0) {
                u->AddRaid(-1);
                raid = true;
            }
            if (u->health.WaitForWorkAtk() > 0) {
                u->AddWaitForWorkAddAtk(-1);
                u->AddBuff(95, u.get(), u->gameObject(), false);
            }
            for (const auto& t : targets) {
                if (!t) continue;
                for (const auto& [id, period] : entry)
                    if (id > 0) AddBuffByCD(id, t.get(), u.get(), static_cast<float>(period));
                if (raid) t->AddBuff(94, u.get(), u->gameObject(), false);
            }
        }
    }
}

// Adds the buff now and, with a positive cd, sets a timer that calls this method again, so the
// buff keeps returning. The chain ends when the target is gone or when CheckAllCharacterFinishMap
// removes the timers.
void CharacterManager::AddBuffByCD(int buffId, CharacterBase* target, CharacterBase* source, float cd) {
    if (!target) return;
    target->AddBuff(buffId, source, source ? source->gameObject() : nullptr, false);
    if (cd <= 0) return;
    AddTimePot(
        cd,
        [this, buffId, t = engine::Ref<CharacterBase>(target), s = engine::Ref<CharacterBase>(source), cd] {
            // The target is checked, the source is not: if the source has gone, the buff goes on
            // without one.
            if (t) AddBuffByCD(buffId, t.get(), s.get(), cd);
        },
        1.0f);
}

void CharacterManager::CheckAllCharacterFinishMap() {
    const auto m = monsters;
    const auto p = players;
    for (const auto& u : m)
        if (u) u->CallOnFinishMap();
    for (const auto& u : p)
        if (u) u->CallOnFinishMap();
    // Comes last so that timers set by the finish calls are removed too, and the repeating entry
    // buffs do not run on into the next room.
    RemoveAllPot();
}

bool CharacterManager::RoomPassed() const { return RoomPass::Current().passed; }

// Ends the room in stages. A try-out stops after its event, with nothing killed; special mode
// stops after the monsters and the finish calls; a normal room goes on to undo temporary cards,
// pass the run and finish the arena. The type only decides which room count is recorded: 3 for
// boss, 2 for elite.
void CharacterManager::PassBattleRoom(int type) {
    // Tested and set before anything else, in every kind of room: a second call (or one that the
    // steps below cause) opens no second result panel and passes nothing again.
    RoomPass& pass = RoomPass::Current();
    if (pass.passed) return;
    pass.passed = true;
    if (BattleDataManager::setup.tryOut) {
        FightEvents::Current().Push(fight::TryOutCleared{});
        return;
    }
    const bool special = BattleDataManager::setup.schema == GameSchemaType::SpecialModeSchema;
    if (special) FightEvents::Current().Push(fight::SpecialModeCleared{});
    KillAllEnemyImmediatelyDead(false);
    CheckAllCharacterFinishMap();
    if (special) return;
    // The room's temporary card upgrades are undone, once: the list is emptied with them.
    const auto all = allCharacters;
    for (const auto& u : all) {
        if (!u) continue;
        SkillController* cards = CardManager::GetSkillController(u.get());
        if (cards)
            for (SkillType type : u->tempLevelUpSkills.keys) {
                // The skill is removed before it is added back with its stored value. Each entry
                // in keys needs a matching one in dic, since the lookup does not allow for a
                // missing key.
                cards->RemoveSkill(static_cast<int>(type));
                cards->AddSkill(type, u->tempLevelUpSkills.dic.at(type));
            }
        u->tempLevelUpSkills.Clear();
    }
    // The run passes the room (its reward, its save) before the arena finishes.
    FightEvents::Current().Push(fight::BattleRoomPassed{});
    FightEvents::DrainNow();
    if (MapManager::instance) MapManager::instance->FinishMap();
    if (auto* run = BattleDataManager::instance.get()) {
        if (type == 3) run->RecordBattleData(BattleDataManager::BattleDataType::BossRooms, 1);
        if (type == 2) run->RecordBattleData(BattleDataManager::BattleDataType::EliteRooms, 1);
    }
}

// Traps are in none of the unit lists, so they are found as scene units that have a skill
// controller and the Trap move type. They are gathered first because removing a controller changes
// the list they are matched against.
void CharacterManager::ClearAllTrap() {
    std::vector<const CharacterBase*> units;
    for (const auto& [u, c] : CardManager::CharacterSkillList) units.push_back(u);
    // The card keeper's keys carry no order: walk in the order the units were created.
    std::vector<CharacterBase*> traps;
    for (auto* u : engine::GameObject::FindObjectsOfType<CharacterBase>())
        if (std::find(units.begin(), units.end(), u) != units.end() && u->moveType == CharacterMoveType::Trap)
            traps.push_back(u);
    for (size_t i = traps.size(); i-- > 0;) {
        traps[i]->BreakEvent();
        CardManager::RemoveCharacterSkillController(traps[i]);
        traps[i]->DeadAfter();
    }
}

// Sums current HP in the first slot and maximum HP in the second over all bosses: 300 of 1000 and
// 500 of 1000 give 800 and 2000. Without a boss both are 0, so check before dividing.
std::array<float, 2> CharacterManager::GetBossHp() const {
    std::array<float, 2> hp{0, 0};
    for (const auto& m : monsters) {
        if (!m) continue;
        auto row = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(m->id);
        if (!row || row->type != EnemyType::Boss) continue;
        hp[0] += m->CurHp();
        hp[1] += m->Final(SkillAttribute::MaxHp);
    }
    return hp;
}

// The same pair for all listed monsters, bosses included. Traps added as such do not count.
std::array<float, 2> CharacterManager::GetAllEnemyHp() const {
    std::array<float, 2> hp{0, 0};
    for (const auto& m : monsters) {
        if (!m) continue;
        hp[0] += m->CurHp();
        hp[1] += m->Final(SkillAttribute::MaxHp);
    }
    return hp;
}

// Writes the change into the store of the camp that the character damages, not into the character
// itself. Because that camp shares the store, all of its units recompute their attributes
// afterwards.
void CharacterManager::AddAttributeBySkill(CharacterBase* character, int skillId, SkillAttribute attribute,
                                           SkillAttributeType type, AttributeSource source, int room,
                                           bool dependAtkCountEffect, float value, int atkCount) {
    if (!character) return;
    const Camp other = character->GetDamageCamp();
    auto* table = GetChangeAttributeByCamp(other);
    if (!table) return;
    table->dic.at(attribute).Add(skillId, source, SkillTriggerType::Immediate, type, value, room, dependAtkCountEffect,
                                 atkCount);
    const auto units = other == Camp::Player ? players : monsters;
    for (const auto& u : units)
        if (u) u->RefreshAllAttributes();
}

// Undoes AddAttributeBySkill. It finds the store through the character's damage camp and the
// entries by skill id and source, so all three must match those used when adding.
void CharacterManager::RemoveSkill(CharacterBase* character, AttributeSource source, int skillId) {
    if (!character) return;
    const Camp other = character->GetDamageCamp();
    auto* table = GetChangeAttributeByCamp(other);
    if (!table) return;
    // Every entry: repeated firings of one effect stack several in one attribute.
    bool removed = false;
    for (const auto a : table->keys)
        while (table->dic.at(a).RemoveByIdAndSource(skillId, source)) removed = true;
    // Recomputing a whole camp is skipped when nothing was taken out.
    if (!removed) return;
    const auto units = other == Camp::Player ? players : monsters;
    for (const auto& u : units)
        if (u) u->RefreshAllAttributes();
}

namespace {
// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "CharacterManager switches", [] {
        // Without this, followPlayerAttack left on would keep adjusting the maximum HP of new
        // enemies in AddCharacter after a reset.
        CharacterManager::testCharacter = false;
        CharacterManager::followPlayerAttack = false;
    });
} // namespace
