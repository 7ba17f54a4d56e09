/*
 * Runs the buffs of one unit from creation to end. AddBuff builds an instance from its table row
 * and a snapshot of the source's attributes, and PersistentBuff then adds it, stacks it, or lets
 * it refresh or replace a buff of the same type. The row's events become closures at that moment:
 * add events run at once, while interval and end events are stored on the instance for
 * RefreshPersistentBuff and StopPersistentBuff. Ends by attack count, room, skill, id or attack
 * end go through StopWhere into StopPersistentBuff. Events can re-enter AddBuff, so the walks that
 * run them check positions again.
 */
#include "battle/buffs/BuffSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/buffs/BuffManager.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "map/arena/MapManager.h"

namespace {

using engine::Vector3;
using A = SkillAttribute;

// Counted per BuffSystem: the outermost add runs at depth 0 and nested ones at 1 to 7, and one
// nested deeper finds addDepth at 8 and is refused.
constexpr int kMaxAddDepth = 8;

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// Event values are floats even where they hold a buff id, and rounding keeps a slightly low float
// from becoming the id below.
int Nearest(float v) { return static_cast<int>(std::nearbyint(v)); }

// Moves the unit along `dir` at `speed` on every physics step until `endTime` (game time).
void MoveUntil(CharacterBase& unit, Vector3 dir, float speed, float endTime) {
    // The callback can outlive the unit, so it holds a Ref and looks the unit up again on each
    // step.
    engine::Ref<CharacterBase> ref(&unit);
    unit.AddMoveFixedEvent([ref, dir, speed, endTime] {
        CharacterBase* u = ref.get();
        if (!u || engine::Time::time() >= endTime) return;
        engine::Transform* t = u->transform();
        // At speed 10 and a fixed step of 0.02 s this moves the unit 0.2 along `dir`. A `dir`
        // shorter than 1 slows the move in proportion.
        t->setPosition(t->position() + dir * (speed * engine::Time::fixedDeltaTime()));
    });
}

// Drops the height and does not normalize again, so a direction that pointed partly up or down
// comes out shorter than 1.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

} // namespace

void BuffSystem::Awake() { character = engine::Ref<CharacterBase>(gameObject()->GetComponent<CharacterBase>()); }

CharacterBase* BuffSystem::Unit() {
    // Looks the unit up again whenever the cached Ref is empty, so it also works before Awake has
    // run. The result can still be null, and callers check for that.
    if (!character) character = engine::Ref<CharacterBase>(gameObject()->GetComponent<CharacterBase>());
    return character.get();
}

void BuffSystem::Update() {
    // Buffs stand still while no fight runs in the arena.
    if (MapManager::instance && MapManager::instance->inBattle) RefreshPersistentBuff(engine::Time::deltaTime());
}

std::shared_ptr<AdditionInfo> BuffSystem::AddBuff(int buffId, CharacterBase* source, engine::GameObject* sourceObj,
                                                  bool atkEndClear) {
    if (buffId <= 0) return nullptr;
    auto row = BuffManager::GetBuffInfo(buffId);
    if (!row) {
        engine::Log::Warning("BuffSystem: buff " + std::to_string(buffId) + " is not in the buff table; not added");
        return nullptr;
    }
    // Cuts endless chains, such as two buffs whose add events add each other. Only adds made while
    // another add of this unit is still running count; an add from an interval tick starts at
    // depth 0 again.
    if (addDepth >= kMaxAddDepth) {
        engine::Log::Error("BuffSystem: buff " + std::to_string(buffId) + " added from " +
                           std::to_string(kMaxAddDepth) + " nested add events; the chain is cut here");
        return nullptr;
    }
    CharacterBase* unit = Unit();
    auto info = std::make_shared<AdditionInfo>();
    // Both value sets are copied now, so later damage events use the source's strength at the time
    // of the add, even if the source has changed or is gone by then. Without a source the sets
    // stay as constructed.
    if (source) {
        for (A a : BuffManager::SnapshotAttributes()) {
            info->skillCharacterAttributes[a] = source->GetAttributesValue(a, false);
            info->finalCharacterAttributes[a] = source->GetAttributesValue(a, true);
        }
    }
    info->id = buffId;
    info->particleId = row->particleId;
    info->duration = row->duration;
    // A resistance id of 0 means none, and the upper bound keeps the cast inside the attribute
    // range. With a duration of 4, a resistance of 0.25 leaves 3, and a resistance of 1 leaves 0,
    // which the next check refuses.
    if (row->resistanceId > 0 && row->resistanceId < kSkillAttributeCount && unit)
        info->duration *= 1.0f - unit->Final(static_cast<A>(row->resistanceId));
    // Written as a negated comparison so that a NaN duration is refused too. An infinite duration
    // passes and never runs out.
    if (!(info->duration > 0.0f)) return nullptr;
    info->type = row->type;
    info->priority = row->priority;
    info->unitDuration = row->unit;
    info->hasAtkCountLimt = row->hasAtkCountLimt;
    info->atkCount = row->atkCount;
    info->roomNum = row->roomNum;
    info->maxBuffNum = row->maxBuffNum;
    info->source = engine::Ref<CharacterBase>(source);
    info->sourceObj = engine::Ref<engine::GameObject>(sourceObj);
    info->atkEndClear = atkEndClear;
    AdditionInfo* raw = info.get();
    // Raised only around PersistentBuff, because that is where add events, and the end events of a
    // replaced buff, can call back into AddBuff.
    ++addDepth;
    // Runs only when the instance really enters the list, and before its add events. The first
    // tick therefore comes a full interval after the add, and refreshing a full stack leaves the
    // old buff's tick timing alone. The raw pointer is enough because `info` outlives this call.
    PersistentBuff(info, [raw] {
        if (raw->unitDuration > 0) raw->unitTimer = raw->unitDuration;
    });
    --addDepth;
    return info;
}

// True means the new buff may go in, not that one was found: `index` stays -1 when the type is
// absent. Equal priority does not block, so priority 2 replaces a held 2 or 1, while a held 3
// refuses it. After false, `index` must not be used.
bool BuffSystem::ContainsBuff(int type, int priority, int& index) const {
    index = -1;
    for (size_t i = 0; i < buffs.size(); ++i) {
        if (buffs[i]->type != type) continue;
        if (buffs[i]->priority > priority) return false;
        index = static_cast<int>(i);
    }
    return true;
}

void BuffSystem::PersistentBuff(const std::shared_ptr<AdditionInfo>& buffInfo, const Action& onAddNew) {
    int index = -1;
    if (!ContainsBuff(buffInfo->type, buffInfo->priority, index)) return;
    CharacterBase* unit = Unit();
    if (index < 0) {
        // Only the first buff of a type starts an effect here; a later stack or replacement takes
        // over the running one below.
        buffInfo->buffCount = 1;
        if (buffInfo->particleId > 0 && unit) {
            auto particleRow = Vrel::StaticGroup<ParticleTableInfo>::GetStaticInfoById(buffInfo->particleId);
            engine::GameObject* effect =
                particleRow ? ParticleManager::PlayParticle(particleRow->paritcleName, unit->transform(), 1, true)
                            : nullptr;
            if (effect) {
                effect->transform()->setLocalPosition(Vector3::zero());
                if (particleRow->followModelSize) unit->SetParticleSizeByBase(effect, particleRow->size, 100);
                const auto pos = particleRow->effectPos;
                unit->SetParticlePos(effect, pos == DataStruct::ParticlePosType::Head     ? ParticlePosType::Head
                                             : pos == DataStruct::ParticlePosType::Center ? ParticlePosType::Center
                                                                                          : ParticlePosType::Foot);
                buffInfo->particle = engine::Ref<engine::GameObject>(effect);
            }
        }
    } else {
        // Holds its own reference because StopPersistentBuff erases the old buff from the list,
        // and its count and effect are still needed.
        std::shared_ptr<AdditionInfo> old = buffs[static_cast<size_t>(index)];
        // With maxBuffNum 3, a buff at count 2 goes on to 3, and at 3 the test 3 + 1 > 3 refreshes
        // instead. A maximum of 1 or less refreshes from the second add on. No add or end events
        // run then, and the old instance keeps its attribute snapshot and source.
        if (old->id == buffInfo->id && old->buffCount + 1 > old->maxBuffNum) {
            // A full stack only refreshes its lifetime.
            old->duration = buffInfo->duration;
            old->atkCount = buffInfo->atkCount;
            old->roomNum = buffInfo->roomNum;
            return;
        }
        // The same id raises the count by one; another id of the same type starts again at 1.
        buffInfo->buffCount = old->id == buffInfo->id ? old->buffCount + 1 : 1;
        // The old instance ends completely, end events included, before the new one applies its
        // own. Its modifiers are cleared by id, so a ChangeAttribute of 0.1 at count 2 results in
        // one modifier of 0.2 and not 0.1 plus 0.2. The effect keeps running and passes to the new
        // instance.
        StopPersistentBuff(index, false);
        buffInfo->particle = old->particle;
    }
    // Fills the stored events before the buff is listed, but the add events wait until after
    // push_back, so adds they trigger already see this buff when they look for one of the same
    // type.
    Action onAdd = RecalculationAdditionEvent(buffInfo->id, *buffInfo, buffInfo->buffCount);
    buffs.push_back(buffInfo);
    if (onAddNew) onAddNew();
    if (onAdd) onAdd();
    // One refresh after all add events, rather than one per modifier.
    if (unit) unit->RefreshAllAttributes();
}

BuffSystem::Action BuffSystem::RecalculationAdditionEvent(int id, AdditionInfo& addition, int buffCount) {
    auto row = BuffManager::GetBuffInfo(id);
    if (!row) return {};
    // Joins two actions so that the one already stored runs first. An empty `next` changes
    // nothing, and an empty `into` takes it over without a wrapper.
    auto chain = [](Action& into, Action next) {
        if (!next) return;
        if (!into) {
            into = std::move(next);
            return;
        }
        into = [first = std::move(into), second = std::move(next)] {
            first();
            second();
        };
    };
    // These points store a buff id instead of an action. Only AddBuff events count and the last in
    // the row wins: with AddBuff 11 and then AddBuff 12 the result is 12, and without one the
    // current id stays.
    auto lastAddBuff = [](const BuffEventList& events, int current) {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->eventType == BuffEvent::AddBuff) return Nearest(it->value);
        return current;
    };
    Action onAdd = AddActionByEventInfo(id, row->Events(BuffPoint::Add), addition, buffCount);
    chain(addition.onUnit, AddActionByEventInfo(id, row->Events(BuffPoint::Unit), addition, buffCount));
    chain(addition.onEnd, AddActionByEventInfo(id, row->Events(BuffPoint::End), addition, buffCount));
    chain(addition.onTakeDamage, AddActionByEventInfo(id, row->Events(BuffPoint::TakeDamage), addition, buffCount));
    addition.takeDamageAddToSourceBuffId =
        lastAddBuff(row->Events(BuffPoint::TakeDamageToSource), addition.takeDamageAddToSourceBuffId);
    addition.atkBuffId = lastAddBuff(row->Events(BuffPoint::BeforeAtk), addition.atkBuffId);
    return onAdd;
}

BuffSystem::Action BuffSystem::AddActionByEventInfo(int id, const BuffEventList& events, AdditionInfo& addition,
                                                    int buffCount) {
    // An empty Action means there is nothing to run; callers test for it before calling.
    if (events.empty()) return {};
    CharacterBase* unit = Unit();
    if (!unit) return {};
    const engine::Ref<CharacterBase> self(unit);
    const engine::Ref<CharacterBase> source = addition.source;
    const engine::Ref<engine::GameObject> sourceObj = addition.sourceObj;
    // Fixed when the closures are made, so the hits keep their side even after the source is gone.
    const Camp sourceCamp = source ? source->characterCamp : unit->GetDamageCamp();
    // A raw pointer on purpose: the interval and end actions are stored inside this same instance,
    // and a shared_ptr captured there would keep it alive forever.
    AdditionInfo* buff = &addition;
    const float count = static_cast<float>(buffCount);
    std::vector<Action> actions;
    for (const BuffEventInfo& e : events) {
        // Builds the hit when the event runs, from the stored snapshot and not the source's
        // current values. An event value of 0.3 at two stacks passes a multiplier of 0.6.
        auto hit = [this, buff, source, sourceCamp, e, count](ElementAttribute element) {
            DamageInfo d = GetDamage(buff->skillCharacterAttributes, element, sourceCamp, source.get());
            d.defensePenetration = e.otherValue;
            d.ChangeDamageByMult(e.value * count);
            return d;
        };
        switch (e.eventType) {
        case BuffEvent::ChangeAttribute:
            // Filed under the buff id and AttributeSource::Buff, the same pair StopPersistentBuff
            // clears by.
            actions.push_back([self, id, e, count] {
                if (CharacterBase* u = self.get())
                    u->AddCharacterAttribute(id, AttributeSource::Buff, SkillTriggerType::Immediate, e.buffAttribute,
                                             e.valueType, e.value * count, 1000, false, 0);
            });
            break;
        case BuffEvent::TakeDamage:
        case BuffEvent::TakeFireDamage:
        case BuffEvent::TakePoisonDamage:
        case BuffEvent::TakeIceDamage:
        case BuffEvent::ThunderLink: {
            const ElementAttribute element = e.eventType == BuffEvent::TakeFireDamage     ? ElementAttribute::Fire
                                             : e.eventType == BuffEvent::TakePoisonDamage ? ElementAttribute::Poison
                                             : e.eventType == BuffEvent::TakeIceDamage    ? ElementAttribute::Water
                                             : e.eventType == BuffEvent::ThunderLink      ? ElementAttribute::Thunder
                                                                                          : ElementAttribute::None;
            const bool link = e.eventType == BuffEvent::ThunderLink;
            actions.push_back([self, hit, element, link] {
                CharacterBase* u = self.get();
                if (!u) return;
                const DamageInfo d = hit(element);
                u->TakeDamage(d);
                if (!link) return;
                // The bearer takes the hit first, and the same damage is then handed to the jumps
                // with an empty list of struck units.
                std::vector<CharacterBase*> struck;
                u->JumpThunder(d, struck, "ThunderLight", 8, u->characterCamp, 1000, 1, false);
            });
            break;
        }
        case BuffEvent::BreakEvent:
            actions.push_back([self] {
                if (CharacterBase* u = self.get()) u->BreakEvent();
            });
            break;
        case BuffEvent::AddBuff:
            // Passes false for atkEndClear, so the follow-up buff outlasts the attack even when
            // the buff that added it does not.
            actions.push_back([self, source, sourceObj, e] {
                if (CharacterBase* u = self.get()) u->AddBuff(Nearest(e.value), source.get(), sourceObj.get(), false);
            });
            break;
        case BuffEvent::BeatBack:
            actions.push_back([self, source, sourceObj, buff, e] {
                CharacterBase* u = self.get();
                if (!u || !sourceObj || !source) return;
                const Vector3 dir =
                    Flat(Vector3(u->transform()->position() - sourceObj->transform()->position()).normalized());
                // The knockback distance is covered in 0.2 s at an event value of 1: a distance of
                // 2 gives speed 10. The push lasts as long as the buff, so a duration resistance
                // that halves 0.2 s to 0.1 s also halves the way. Stacks do not add to it.
                const float speed = source->Final(A::KnockbackDistance) / 0.2f * e.value;
                MoveUntil(*u, dir, speed, engine::Time::time() + buff->duration);
            });
            break;
        case BuffEvent::ReplyHpByMaxHp:
            actions.push_back([self, e, count] {
                if (CharacterBase* u = self.get())
                    u->ReplyHp(Nearest(u->Final(A::MaxHp) * e.value * count), ReplyType::Normal);
            });
            break;
        case BuffEvent::Draw:
            actions.push_back([self, sourceObj, buff] {
                CharacterBase* u = self.get();
                // An endless or spent duration gives no finite pull.
                if (!u || !sourceObj || !(buff->duration > 0) || std::isinf(buff->duration)) return;
                const Vector3 to = sourceObj->transform()->position();
                const Vector3 from = u->transform()->position();
                const Vector3 dir = Flat(Vector3(to - from).normalized());
                // The full distance is paired with a direction flattened after normalizing, and
                // together they give exactly the horizontal gap. From (0,0,0) to (3,4,0) the
                // direction is (0.6,0,0) and the distance 5, so the unit moves 3 over the buff's
                // duration.
                MoveUntil(*u, dir, Vector3::Distance(to, from) / buff->duration, engine::Time::time() + buff->duration);
            });
            break;
        case BuffEvent::SetModelSize:
            actions.push_back([self, e] {
                if (CharacterBase* u = self.get()) u->AddModelSize(e.value, e.otherValue, "");
            });
            break;
        case BuffEvent::AddBuffToAllEnemy:
            actions.push_back([self, source, sourceObj, e] {
                CharacterBase* u = self.get();
                CharacterManager* registry = CharacterManager::instance.get();
                if (!u || !registry) return;
                // Enemies are chosen from the bearer's point of view, not the source's.
                const auto* targets = registry->GetCanAtkCharacter(u->enemyCamp);
                if (!targets) return;
                // A copy: the adds may change the target list.
                const auto list = *targets;
                for (const auto& t : list)
                    if (t) t->AddBuff(Nearest(e.value), source.get(), sourceObj.get(), false);
            });
            break;
        // Adds no action, so a list holding only this event yields an empty Action.
        case BuffEvent::PlayParticle: break;
        }
    }
    if (actions.empty()) return {};
    if (actions.size() == 1) return std::move(actions[0]);
    return [actions = std::move(actions)] {
        for (const auto& a : actions) a();
    };
}

void BuffSystem::StopPersistentBuff(int index, bool stopParticle) {
    if (index < 0 || static_cast<size_t>(index) >= buffs.size()) return;
    // Copies the pointer because an end event may drop the buff from the list while its own
    // closure is still running.
    const std::shared_ptr<AdditionInfo> buff = buffs[static_cast<size_t>(index)];
    if (stopParticle && buff->particle) Vrel::ExTools::StopParticles(buff->particle.get());
    if (CharacterBase* unit = Unit()) unit->ClearAttributeBySkillId(buff->id, AttributeSource::Buff);
    if (buff->onEnd) buff->onEnd();
    // The end events may have changed the list: take the buff out where it is now.
    for (size_t i = buffs.size(); i-- > 0;) {
        if (buffs[i] == buff) {
            buffs.erase(buffs.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

void BuffSystem::StopPersistentBuff(const std::shared_ptr<AdditionInfo>& buff, bool stopParticle) {
    if (!buff) return;
    // Looks up the current position, since it may have moved; a buff that has already left the
    // list is ignored.
    for (size_t i = buffs.size(); i-- > 0;)
        if (buffs[i] == buff) return StopPersistentBuff(static_cast<int>(i), stopParticle);
}

namespace {

// Ends, from last to first, every buff the predicate picks; a position gone meanwhile is skipped.
template <class Pick> void StopWhere(BuffSystem& system, Pick pick) {
    // Erasing a position shifts only the entries behind it, which the walk has already passed.
    for (size_t i = system.buffs.size(); i-- > 0;) {
        if (i >= system.buffs.size()) continue;
        if (pick(*system.buffs[i])) system.StopPersistentBuff(static_cast<int>(i));
    }
}

} // namespace

void BuffSystem::ResetTempBuffs() {
    // The flag comes from the AddBuff call that made the listed instance; refreshing a full stack
    // does not change it.
    StopWhere(*this, [](const AdditionInfo& b) { return b.atkEndClear; });
}

void BuffSystem::StopBuffById(int buffId) {
    StopWhere(*this, [&](const AdditionInfo& b) { return b.id == buffId; });
}

void BuffSystem::StopBuffBySkillId(int skillId, AttributeSource sourceType) {
    // AddBuff leaves sourceId and sourceType as constructed, and a stacked or replacing instance
    // does not take them over from the old one.
    StopWhere(*this, [&](const AdditionInfo& b) { return b.sourceId == skillId && b.sourceType == sourceType; });
}

void BuffSystem::AtkCount() {
    // The check on the left keeps buffs without an attack limit from counting down. A limit of 3
    // goes 2, 1, 0 and ends on the third counted attack.
    StopWhere(*this, [](AdditionInfo& b) { return b.hasAtkCountLimt && --b.atkCount <= 0; });
}

void BuffSystem::RoomCount() {
    StopWhere(*this, [](AdditionInfo& b) { return --b.roomNum <= 0; });
}

void BuffSystem::RefreshPersistentBuff(float deltaTime) {
    for (size_t i = buffs.size(); i-- > 0;) {
        if (i >= buffs.size()) continue;
        const std::shared_ptr<AdditionInfo> b = buffs[i];
        // Attack-limited buffs skip time altogether, so neither their duration nor their interval
        // events advance here.
        if (b->hasAtkCountLimt || !(b->duration > 0)) continue;
        float dt = deltaTime;
        if (b->unitDuration > 0) {
            // Time is cut at the next tick, so a long frame slows the buff instead of losing
            // ticks. With 0.1 s left to the tick and a frame of 0.25 s, the event runs once and
            // the duration loses only 0.1 s.
            dt = std::min(dt, b->unitTimer);
            b->unitTimer -= dt;
            if (b->unitTimer <= 0) {
                b->unitTimer = b->unitDuration;
                if (b->onUnit) b->onUnit();
            }
        }
        b->duration -= dt;
        // Ends by pointer, not position, because the interval event may have moved or removed the
        // buff. A duration of 1 with an interval of 0.5 still gets its second tick before it ends.
        if (b->duration <= 0) StopPersistentBuff(b);
    }
}

std::vector<std::shared_ptr<AdditionInfo>> BuffSystem::GetBuffListByPoint(int point) const {
    std::vector<std::shared_ptr<AdditionInfo>> list;
    for (const auto& b : buffs) {
        // Tells from what the instance stored, not from its table row, whether it reacts at the
        // point. The returned list is separate from `buffs`, so a caller can end buffs while
        // walking it.
        if (point == static_cast<int>(BuffPoint::TakeDamage)           ? static_cast<bool>(b->onTakeDamage)
            : point == static_cast<int>(BuffPoint::TakeDamageToSource) ? b->takeDamageAddToSourceBuffId != 0
            : point == static_cast<int>(BuffPoint::BeforeAtk)          ? b->atkBuffId != 0
                                                                       : false)
            list.push_back(b);
    }
    return list;
}

DamageInfo BuffSystem::GetDamage(const AttributeValues& characterAttribute, ElementAttribute element,
                                 Camp characterCamp, CharacterBase* source) const {
    DamageInfo d;
    // Hits the opposite side of the given camp; any camp other than Player aims at Player.
    d.checkCamp = characterCamp == Camp::Player ? Camp::Enemy : Camp::Player;
    d.damageCarrier = engine::Ref<engine::Transform>(transform());
    d.critMult = characterAttribute[A::CritMultiplier];
    d.critRate = characterAttribute[A::CritRate];
    d.elementAttribute = element;
    d.SetAtkCountChange(false);
    d.damage = characterAttribute[A::Attack];
    d.source = engine::Ref<CharacterBase>(source);
    // The factor scales the attack value set above, so this must come after it. The attribute
    // names differ from the elements: Poison reads EarthFactor, Water IceFactor and Thunder
    // WindFactor.
    switch (element) {
    case ElementAttribute::Poison: d.ChangeDamageByMult(characterAttribute[A::EarthFactor]); break;
    case ElementAttribute::Fire: d.ChangeDamageByMult(characterAttribute[A::FireFactor]); break;
    case ElementAttribute::Water: d.ChangeDamageByMult(characterAttribute[A::IceFactor]); break;
    case ElementAttribute::Thunder: d.ChangeDamageByMult(characterAttribute[A::WindFactor]); break;
    case ElementAttribute::None: break;
    }
    d.damageType = element == ElementAttribute::None ? DamageType::Attack : DamageType::Magic;
    return d;
}
