/*
 * Decides what a battle unit may do next and carries out the actions of its states.
 * RefreshLimitStatus is the centre: it zeroes the counted limits, finds a target, picks a skill
 * group and a move mode, and adds a count for each reason that bars attacking, moving or changing
 * state. The picks stay on the character as target, nextSkillids and moveMode, so a refresh
 * changes the unit and is no mere query. Weapon classes let the base fill the skill queue first
 * and then replace it with specials. Subclasses adjust limits only after the base has reset them.
 */
#include "battle/ai/EventTriggerBase.h"

#include <algorithm>
#include <cmath>

#include "battle/ai/MoveBase.h"
#include "battle/ai/RigAdjusters.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Joystick.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {
// Only bit 9 is set, so the line-of-sight ray in FindTargetByDistance tests layer 9 alone.
constexpr int kObstacleMask = 1 << 9;

// Nearest integer, halves to the even neighbour.
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }
} // namespace

// The reference stays empty on an object without a CharacterBase, which is why the methods below
// test character before using it.
void EventTriggerBase::Awake() { character = engine::Ref<CharacterBase>(GetComponent<CharacterBase>()); }

FSMCharacterBase* EventTriggerBase::Fsm() const { return GetComponent<FSMCharacterBase>(); }

std::string EventTriggerBase::UnitName() const {
    return character ? character->gameObject()->name() + " (id " + std::to_string(character->id) + ")"
                     : gameObject()->name();
}

// Guards lists that are read by a shared index but may differ in length. A missing entry warns
// once per field and index, since insert reports a key as new only the first time; later calls
// just return false.
bool EventTriggerBase::HasEntry(size_t size, size_t index, const char* field) {
    if (index < size) return true;
    const std::string key = std::string(field) + "#" + std::to_string(index);
    if (reported_.insert(key).second)
        engine::Log::Warning("EventTrigger: unit '" + UnitName() + "' has no entry " + std::to_string(index) + " in '" +
                             field + "'; that entry is skipped");
    return false;
}

// Copies the list of the opposing camp after the manager has refreshed it. The list is cleared
// first, so without a manager it stays empty and the search below leaves the unit without a
// target.
void EventTriggerBase::FindTarget() {
    canAtkCharacter.clear();
    if (character && CharacterManager::instance) {
        auto& manager = *CharacterManager::instance;
        manager.RefreshCanAtkCharacter();
        canAtkCharacter = character->characterCamp == Camp::Player ? manager.canAtkMonsters : manager.canAtkPlayers;
    }
    FindTargetByDistance();
}

// Sets the target to the nearest living reference in canAtkCharacter. With canAtkMinDistance the
// nearest one in clear sight is preferred, and the plain nearest remains the choice when obstacles
// hide them all. The former target is kept in lastTarget before the reset, because the marker
// switch at the end compares the two.
void EventTriggerBase::FindTargetByDistance() {
    if (!character) return;
    CharacterBase& self = *character;
    self.lastTarget = self.target;
    self.target = {};
    const Vector3 pos = self.transform()->position();
    // Each distance once, then a stable sort: equal distances keep list order.
    std::vector<std::pair<float, engine::Ref<CharacterBase>>> byDistance;
    for (const auto& c : canAtkCharacter)
        if (CharacterBase* u = c.get()) byDistance.emplace_back(Vector3::Distance(pos, u->transform()->position()), c);
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<engine::Ref<CharacterBase>> list;
    list.reserve(byDistance.size());
    for (auto& [d, c] : byDistance) list.push_back(std::move(c));
    if (!list.empty()) self.target = list.front();
    if (findTargetType == FindTargetType::canAtkMinDistance) {
        // The ray starts at height 0.2 above the unit's ground position and is as long as the
        // distance to the candidate, so obstacles behind the candidate do not count. A candidate
        // at distance zero is taken without a ray, as it gives no direction.
        const Vector3 origin(pos.x, 0.2f, pos.z);
        for (const auto& c : list) {
            const Vector3 to = c->transform()->position() - pos;
            const float len = to.magnitude();
            if (len <= 0 || !engine::Physics::Raycast(origin, to.normalized(), len, kObstacleMask)) {
                self.target = c;
                break;
            }
        }
    }
    auto* manager = CharacterManager::instance.get();
    // The markers belong to the unit under control only; other units change targets without
    // touching them.
    if (manager && manager->CurrentControllerPalyer.get() == &self && self.target) {
        if (self.lastTarget && self.lastTarget != self.target && self.lastTarget->lockedHelo)
            self.lastTarget->lockedHelo->SetActive(false);
        if (self.target->lockedHelo) self.target->lockedHelo->SetActive(true);
    }
}

// Fills the list with the indices of skill groups that are in range and off cooldown. The distance
// runs to the target's edge: with centres 5 apart and a radius of 0.5 it is 4.5, so a range of 1
// to 4 fits only if ExtraRange gives at least 0.5. A cooldown of 3 last started at time 10 is over
// from 13 on.
void EventTriggerBase::GetSkillGroupByDisAndCD(std::vector<int>& list) {
    list.clear();
    if (!character || !character->target) return;
    CharacterBase& self = *character;
    const float d = Vector3::Distance(self.transform()->position(), self.target->transform()->position()) -
                    self.target->characterRadius;
    const float now = CharacterBase::Now();
    for (size_t i = 0; i < self.skillDistance.size(); ++i) {
        if (!HasEntry(self.skillCDs.size(), i, "skillCDs") || !HasEntry(self.lastSkillTime.size(), i, "lastSkillTime"))
            continue;
        const engine::Vector2 r = self.skillDistance[i];
        if (r.x <= d && d <= r.y + ExtraRange() && self.skillCDs[i] <= now - self.lastSkillTime[i])
            list.push_back(static_cast<int>(i));
    }
}

// Returns a chosen entry of candidates, which is itself an index into weights, or -1 if there is
// none. Each candidate gets a fresh draw from the weight still left. With weights 2 and 6 the sum
// is 8; a draw of 5 passes over the first, and the second is then drawn for out of 6. Weights that
// are all zero pick nothing, since 0 is not below 0. Callers must drop indices without a weight
// beforehand, as the lookup here is unchecked.
int EventTriggerBase::PickByWeight(const std::vector<int>& candidates, const std::vector<int>& weights) {
    int sum = 0;
    for (int i : candidates) sum += weights[static_cast<size_t>(i)];
    for (int i : candidates) {
        const int r = sum > 0 ? engine::Random::Gameplay().Range(0, sum) : 0;
        if (r < weights[static_cast<size_t>(i)]) return i;
        sum -= weights[static_cast<size_t>(i)];
    }
    return -1;
}

// Replaces the queue with the skills of one weighted pick among the ready groups. The queue and
// the group index are reset first, so a failed pick leaves no skills from the previous refresh.
// The result is also false when the picked group holds no skills.
bool EventTriggerBase::GetNextSkillIdByStatus() {
    if (!character) return false;
    CharacterBase& self = *character;
    self.nextSkillids.clear();
    self.curSkillGroupIndex = -1;
    if (!self.target) return false;
    std::vector<int> ready;
    GetSkillGroupByDisAndCD(ready);
    std::vector<int> usable;
    for (int i : ready)
        if (HasEntry(self.skillWeights.size(), static_cast<size_t>(i), "skillWeights") &&
            HasEntry(self.skillGroup.size(), static_cast<size_t>(i), "skillGroup"))
            usable.push_back(i);
    const int pick = PickByWeight(usable, self.skillWeights);
    if (pick < 0) return false;
    self.curSkillGroupIndex = pick;
    const auto& group = self.skillGroup[static_cast<size_t>(pick)];
    self.nextSkillids.insert(self.nextSkillids.end(), group.begin(), group.end());
    return !self.nextSkillids.empty();
}

bool EventTriggerBase::IsLimit(CharacterStatus status) const {
    if (!character) return false;
    auto it = character->llimitStatus.dic.find(status);
    return it != character->llimitStatus.dic.end() && it->second > 0;
}

// Limits are counters, not flags: several reasons can bar the same status at once, and a negative
// n takes back one of them without lifting the others. IsLimit reports a bar while the count is
// above zero.
void EventTriggerBase::AddLimit(CharacterStatus status, int n) {
    if (!character) return;
    auto& limits = character->llimitStatus;
    if (!limits.ContainsKey(status)) limits.Add(status, 0);
    limits.dic.at(status) += n;
}

// Rebuilds all counters from zero. The order matters: attributes are refreshed before Final is
// read, and the target is found before the skill and move picks, which both measure their distance
// to it. A failed pick is itself a reason to bar attacking or moving.
void EventTriggerBase::RefreshLimitStatus() {
    if (!character) return;
    CharacterBase& self = *character;
    self.RefreshAllAttributes();
    for (int32_t s = 0; s < kCharacterStatusCount; ++s) {
        const auto k = static_cast<CharacterStatus>(s);
        if (!self.llimitStatus.ContainsKey(k)) self.llimitStatus.Add(k, 0);
        self.llimitStatus.dic.at(k) = 0;
    }
    if (self.isAttacking) {
        AddLimit(CharacterStatus::CantChangeToAtk, 1);
        AddLimit(CharacterStatus::CantChangeToIdle, 1);
    }
    FindTarget();
    if (!GetNextSkillIdByStatus()) AddLimit(CharacterStatus::CantChangeToAtk, 1);
    if (!GetNextMoveModelByStatus()) AddLimit(CharacterStatus::CantChangeToMove, 1);
    if (self.IsDead()) AddLimit(CharacterStatus::CharacterDead, 1);
    // Both values are rounded on their own before they are added, so 0.5 and 0.5 give 0 and bar
    // nothing, while 1.5 alone gives 2.
    AddLimit(CharacterStatus::CantChangeStatus,
             RoundEven(self.Final(A::CannotChangeState)) + RoundEven(self.Final(A::StunValue)));
    AddLimit(CharacterStatus::CantChangeToAtk, RoundEven(self.Final(A::CannotEnterAttack)));
    AddLimit(CharacterStatus::CantChangeToMove, RoundEven(self.Final(A::CannotEnterMove)));
    self.SetChaos(self.Final(A::ChaosValue) > 0);
}

// ---- enemies ----

void EventTriggerEnemy::IdleEvent() {
    if (!character) return;
    character->StopParticleByParticleBoneIndex(character->walkParticleIndex);
    character->Idle();
}

// Stops the former movement before starting the one chosen by the last move pick. The target is
// searched again here, so following uses a current one. Random movement needs a map manager and a
// floor tile for the unit's move type; without them the unit stays stopped.
void EventTriggerEnemy::MoveEvent() {
    if (!character) return;
    CharacterBase& self = *character;
    self.Stop();
    self.PlayParticleByParticleBoneIndex(self.walkParticleIndex);
    FindTarget();
    if (self.moveMode == MoveMode::FollowTarget) {
        self.FollowTarget();
    } else if (self.moveMode == MoveMode::RandomMove) {
        if (MapItem* tile = MapManager::instance ? MapManager::instance->GetRandomFloor(self.moveType) : nullptr)
            self.MoveTo(tile->transform()->position());
    }
}

void EventTriggerEnemy::BeAtkEvent() {
    if (!character) return;
    character->StopParticleByParticleBoneIndex(character->walkParticleIndex);
    character->DoAtkEvent();
}

// Picks a move mode by weight among those whose range holds the target. Distances run from centre
// to centre here, without the radius that the skill check subtracts. On failure the former
// moveMode stays in place and the caller bars moving.
bool EventTriggerEnemy::GetNextMoveModelByStatus() {
    if (!character || !character->target) return false;
    CharacterBase& self = *character;
    const float d = Vector3::Distance(self.transform()->position(), self.target->transform()->position());
    std::vector<int> candidates;
    for (size_t i = 0; i < self.moveModelDistance.size(); ++i) {
        if (!HasEntry(self.moveModes.size(), i, "moveModes") ||
            !HasEntry(self.moveModelWeights.size(), i, "moveModelWeights"))
            continue;
        const engine::Vector2 r = self.moveModelDistance[i];
        if (r.x <= d && d <= r.y) candidates.push_back(static_cast<int>(i));
    }
    const int pick = PickByWeight(candidates, self.moveModelWeights);
    if (pick < 0) return false;
    self.moveMode = self.moveModes[static_cast<size_t>(pick)];
    return true;
}

// The base call comes first because it zeroes the counters and picks the moveMode that is tested
// next. A follower already within its stopping distance may not start moving; the mover's own
// distance takes precedence over the unit's.
void EventTriggerEnemy::RefreshLimitStatus() {
    EventTriggerBase::RefreshLimitStatus();
    if (!character) return;
    CharacterBase& self = *character;
    if (self.moveMode == MoveMode::FollowTarget) {
        const float stop = self.mover ? self.mover->stopDistance : self.stopDistance;
        if (!self.target ||
            Vector3::Distance(self.transform()->position(), self.target->transform()->position()) <= stop)
            AddLimit(CharacterStatus::CantChangeToMove, 1);
    }
    // The pause between attacks is scaled by the enemy's type, with the attribute as a signed
    // fraction: a pause of 2 with -0.25 becomes 1.5. Traps and units without enemy data keep the
    // plain pause. Attacking stays barred up to and including the moment the pause ends.
    float pause = self.atkStatusCD;
    if (self.enemyData && !self.isTrap) {
        switch (self.enemyData->type) {
        case EnemyType::Normal: pause *= 1 + self.Final(A::NormalEnemyCommonCdPercent); break;
        case EnemyType::Elite: pause *= 1 + self.Final(A::EliteEnemyCommonCdPercent); break;
        case EnemyType::Boss: pause *= 1 + self.Final(A::BossEnemyCommonCdPercent); break;
        default: break;
        }
    }
    if (CharacterBase::Now() - self.lastDoAtkTime <= pause) AddLimit(CharacterStatus::CantChangeToAtk, 1);
}

// ---- heroes ----

Vector3 EventTriggerPlayer::JoyDirection() const {
    auto* fsm = dynamic_cast<FSMPlayer*>(Fsm());
    if (!fsm || !fsm->joyInfo.joy) return Vector3::zero();
    // The symbol scales both axes, so a negative one reverses the stick. The result lies in the
    // ground plane and is either of length 1 or zero, which means that how far the stick is pushed
    // does not matter.
    const float k = static_cast<float>(fsm->joyInfo.symbol);
    const Vector3 d(fsm->joyInfo.joy->Horizontal() * k, 0, fsm->joyInfo.joy->Vertical() * k);
    return d.sqrMagnitude() > 0 ? d.normalized() : Vector3::zero();
}

// Sends the unit towards a point one unit ahead in the stick's direction. The point is taken from
// the current position, so it has to be renewed by further calls for a longer walk; with the stick
// at rest it is the unit's own position.
void EventTriggerPlayer::StepAlongJoy(bool lookAt) {
    if (!character) return;
    character->PlayParticleByParticleBoneIndex(character->walkParticleIndex);
    character->FollowWith(character->transform()->position() + JoyDirection(), lookAt);
}

void EventTriggerPlayer::IdleEvent() {
    if (!character) return;
    FindTarget();
    character->StopParticleByParticleBoneIndex(character->walkParticleIndex);
    character->Idle();
}

void EventTriggerPlayer::MoveEvent() {
    if (!character) return;
    // Walking out of an attack state ends that attack before the first step.
    if (auto* fsm = Fsm(); fsm && fsm->GetLastStatus() == FSMStatus::BeAtk) character->AtkEnd();
    StepAlongJoy(true);
}

void EventTriggerPlayer::BeAtkEvent() {
    if (!character) return;
    character->StopParticleByParticleBoneIndex(character->walkParticleIndex);
    character->DoAtkEvent();
}

// A hero who is not the one under control may not change state at all. The count is added after
// the base call, which would otherwise reset it.
void EventTriggerPlayer::RefreshLimitStatus() {
    EventTriggerBase::RefreshLimitStatus();
    auto* manager = CharacterManager::instance.get();
    if (!manager || manager->CurrentControllerPalyer.get() != character.get())
        AddLimit(CharacterStatus::CantChangeStatus, 1);
}

// ---- weapon specials ----

bool EventTriggerPlayer::WeaponSpecialReady() const {
    // Both the last and the current status must be Move, so the special is not ready on the first
    // change from another state into moving. A WeaponSkillCd of zero or less rules it out as well.
    auto* fsm = Fsm();
    return character && fsm && character->Final(A::WeaponSkillCd) > 0 && character->canUseWeaponSkill &&
           fsm->GetLastStatus() == FSMStatus::Move && fsm->curStatus == FSMStatus::Move;
}

// Reads entry k of the special skills and leaves id untouched when the entry is missing, so
// callers use id only after a true result.
bool EventTriggerPlayer::Special(size_t k, int& id) {
    if (!HasEntry(specialSkillGroup.size(), k, "specialSkillGroup")) return false;
    id = specialSkillGroup[k];
    return true;
}

bool EventTriggerPlayer::SpecialRange(size_t k, engine::Vector2& r) {
    if (!HasEntry(specialSkillDistance.size(), k, "specialSkillDistance")) return false;
    r = specialSkillDistance[k];
    return true;
}

// Measures from centre to centre and leaves d untouched without a target.
bool EventTriggerPlayer::TargetDistance(float& d) const {
    if (!character || !character->target) return false;
    d = Vector3::Distance(character->transform()->position(), character->target->transform()->position());
    return true;
}

// The base result is ignored on purpose of the final test: the queue itself decides, after the
// special has had its chance to replace it.
bool EventTriggerBow::GetNextSkillIdByStatus() {
    EventTriggerPlayer::GetNextSkillIdByStatus();
    if (!character) return false;
    float d = 0;
    engine::Vector2 r;
    int id = 0;
    // The special replaces the queue; the picked group still counts for its cooldown.
    if (character->Final(A::BulletWaves) > 0 && TargetDistance(d) && SpecialRange(0, r) && r.x <= d && d <= r.y &&
        Special(0, id))
        character->nextSkillids = {id};
    return !character->nextSkillids.empty();
}

float EventTriggerBomb::ExtraRange() const { return character ? character->Final(A::ExtraAttackRange) : 0.0f; }

// Three specials can replace the queue, and a later one overrides an earlier one: SoreLoserFlag
// beats FullSalvoFlag, which beats BulletWaves. Only the BulletWaves special checks target and
// range, so the two flags can fill the queue even when the base found no target.
bool EventTriggerBomb::GetNextSkillIdByStatus() {
    EventTriggerPlayer::GetNextSkillIdByStatus();
    if (!character) return false;
    CharacterBase& self = *character;
    float d = 0;
    engine::Vector2 r;
    int id = 0;
    if (self.Final(A::BulletWaves) > 0 && TargetDistance(d) && SpecialRange(0, r) && r.x <= d &&
        d <= r.y + self.Final(A::ExtraAttackRange)) {
        auto* fsm = Fsm();
        const bool standingOrMoving = fsm && (fsm->curStatus == FSMStatus::Idle || fsm->curStatus == FSMStatus::Move);
        // Entry 3 is used while the hero stands or walks, and entry 0 in other states. The range
        // comes from entry 0 in both cases.
        if (Special(standingOrMoving ? 3 : 0, id)) self.nextSkillids = {id};
    }
    if (self.Final(A::FullSalvoFlag) > 0 && Special(1, id)) self.nextSkillids = {id};
    if (self.Final(A::SoreLoserFlag) > 0 && Special(2, id)) self.nextSkillids = {id};
    return !self.nextSkillids.empty();
}

// When the weapon special is ready, the normal pick gives way to one skill for each upgrade owned,
// in the order tested here. JumpHackLevel 1 with RainbowPierceLevel 2 queues entries 0 and 2;
// RainbowPierceLevel 1 would give entry 1 in place of 2.
bool EventTriggerSword::GetNextSkillIdByStatus() {
    EventTriggerPlayer::GetNextSkillIdByStatus();
    if (!character) return false;
    CharacterBase& self = *character;
    if (WeaponSpecialReady()) {
        self.nextSkillids.clear();
        int id = 0;
        auto add = [&](size_t k) {
            if (Special(k, id)) self.nextSkillids.push_back(id);
        };
        if (self.Final(A::JumpHackLevel) > 0) add(0);
        if (self.Final(A::RainbowPierceLevel) >= 2)
            add(2);
        else if (self.Final(A::RainbowPierceLevel) > 0)
            add(1);
        if (self.Final(A::MoonSlashDamageFactor) > 0) add(3);
        if (self.Final(A::ElementPowerJumpHackDamage) > 0) add(14);
    }
    return !self.nextSkillids.empty();
}

// Works like the sword's queue, but some upgrades also need the target in reach. The two
// MightySmashLevel entries are added without a target, and level 2 or higher selects entry 4 in
// place of 3.
bool EventTriggerHammer::GetNextSkillIdByStatus() {
    EventTriggerPlayer::GetNextSkillIdByStatus();
    if (!character) return false;
    CharacterBase& self = *character;
    if (WeaponSpecialReady()) {
        self.nextSkillids.clear();
        float d = 0;
        const bool hasTarget = TargetDistance(d);
        int id = 0;
        engine::Vector2 r;
        auto add = [&](size_t k) {
            if (Special(k, id)) self.nextSkillids.push_back(id);
        };
        // Only the upper end of the range is tested. Without a target the check fails before the
        // range is looked up, so no missing entry is reported then.
        auto within = [&](size_t k) { return hasTarget && SpecialRange(k, r) && d <= r.y; };
        if (self.Final(A::SavageChargeLevel) > 0 && within(0)) add(0);
        if (self.Final(A::MightySmashLevel) >= 2)
            add(4);
        else if (self.Final(A::MightySmashLevel) > 0)
            add(3);
        if (self.Final(A::ElementPowerDamageFactor) > 0 && within(1)) add(1);
        if (self.Final(A::WhirlwindChargeSpinTime) > 0 && within(2)) add(2);
    }
    return !self.nextSkillids.empty();
}

void EventTriggerHammer::BeAtkEvent() {
    if (character && character->isMoveCasting) {
        StepAlongJoy(true); // steers the moving cast without ending it
        return;
    }
    EventTriggerPlayer::BeAtkEvent();
}

// ---- the staff ----

float EventTriggerStaff::ExtraRange() const { return character ? character->Final(A::ExtraAttackRange) : 0.0f; }

// Passes on the direction last written by the idle, move and attack events below.
void EventTriggerStaff::LateUpdate() {
    if (character && character->simpleIK) character->simpleIK->Rebind(moveDir);
}

// Holds on to the current target for as long as an attack runs, so a refresh in the middle of a
// cast does not switch to a nearer unit. Without a target the search goes on even while attacking.
void EventTriggerStaff::FindTargetByDistance() {
    if (character && character->target && character->isAttacking) return;
    EventTriggerPlayer::FindTargetByDistance();
}

// While an orb is held, its elements select one entry of the special skills, which replaces the
// normal queue if the hero stands and the target is in that entry's range. Otherwise the base pick
// stays. The orb is held by reference, so dropping it below changes the character itself.
bool EventTriggerStaff::GetNextSkillIdByStatus() {
    EventTriggerPlayer::GetNextSkillIdByStatus();
    if (!character) return false;
    CharacterBase& self = *character;
    auto& orb = self.curUpanishad;
    if (!orb.enable) return !self.nextSkillids.empty();
    const auto& elements = orb.elements();
    if (elements.empty()) {
        // Nothing to cast: the orb is dropped, so it is reported once.
        engine::Log::Error(UnitName() + ": the held orb has no elements; it is dropped");
        orb.enable = false;
        return !self.nextSkillids.empty();
    }
    const bool extraCasts = RoundEven(self.Final(A::SpellExtraCasts)) > 0;
    size_t index = 0;
    // Entries 0 to 3 serve a single element, with 0 for those not named in the switch, and 6 to 9
    // are the same with extra casts. A lone Poison element gives 2, or 8 with extra casts. Orbs
    // with two or more elements draw an entry starting from 4, or use 10 with extra casts.
    if (elements.size() >= 2) {
        index = extraCasts ? 10 : static_cast<size_t>(engine::Random::Gameplay().Range(4, 6));
    } else {
        switch (elements.front()) {
        case ElementAttribute::Water: index = 1; break;
        case ElementAttribute::Poison: index = 2; break;
        case ElementAttribute::Thunder: index = 3; break;
        default: index = 0; break;
        }
        if (extraCasts) index += 6;
    }
    float d = 0;
    engine::Vector2 r;
    int id = 0;
    auto* fsm = Fsm();
    // The states Idle and BeAtk count as standing; in any other state the orb's skill is not
    // queued.
    const bool standing = fsm && (fsm->curStatus == FSMStatus::Idle || fsm->curStatus == FSMStatus::BeAtk);
    if (standing && TargetDistance(d) && SpecialRange(index, r) && r.x <= d &&
        d <= r.y + self.Final(A::ExtraAttackRange) && Special(index, id)) {
        // Reached only after range and entry are confirmed, so BreakEvent is not called for a
        // special that cannot be queued.
        self.BreakEvent();
        self.nextSkillids = {id};
    }
    return !self.nextSkillids.empty();
}

// Takes back just the one count that the base added for attacking. If no skill is ready either,
// the count goes from 2 to 1 and attacking remains barred.
void EventTriggerStaff::RefreshLimitStatus() {
    EventTriggerPlayer::RefreshLimitStatus();
    // Attacking does not block the attack states: the staff attacks on through its moves.
    if (character && character->isAttacking) AddLimit(CharacterStatus::CantChangeToAtk, -1);
}

void EventTriggerStaff::IdleEvent() {
    EventTriggerPlayer::IdleEvent();
    if (!character) return;
    character->SetMoveAnimWeight(0);
    moveDir = character->transform()->forward();
}

// Clears isMoveCasting, which MoveAtkEvent sets, and takes the weight of the walking-attack
// animation back to zero.
void EventTriggerStaff::MoveEvent() {
    if (!character) return;
    character->isMoveCasting = false;
    StepAlongJoy(true);
    character->SetMoveAnimWeight(0);
    moveDir = JoyDirection();
}

void EventTriggerStaff::BeAtkEvent() {
    if (!character) return;
    // The attack is started only if none is running, so a repeated event does not start it anew.
    if (!character->isAttacking) character->DoAtkEvent();
    character->StopParticleByParticleBoneIndex(character->walkParticleIndex);
    character->SetMoveAnimWeight(0);
    moveDir = character->transform()->forward();
}

// Attacks while walking: the unit is turned to its target, and the step is made without turning,
// so that it can move sideways or backwards while facing the target.
void EventTriggerStaff::MoveAtkEvent() {
    if (!character) return;
    CharacterBase& self = *character;
    if (!self.isAttacking) self.DoAtkEvent();
    self.isMoveCasting = true;
    if (self.target) self.LookAt(self.target->transform()->position());
    StepAlongJoy(false);
    self.SetMoveAnimWeight(1);
    const Vector3 joy = JoyDirection();
    // The clip follows from the angle between facing and stick: up to 90 degrees to either side
    // plays the forward walk, while 120 degrees plays the backward one. LookAt is called earlier
    // so that the facing is set towards the target first.
    const float a = Vrel::ExTools::GetAngleLessSemicircle(self.transform()->forward(), joy);
    self.PlayClip(std::fabs(a) <= 90 ? "Staff_Walk" : "Staff_Walk_Back", 1, -1, 0);
    moveDir = joy;
}
