// The orbiting element balls and swords, the element pets and the artifact slots a unit owns. The
// orbiting objects are rebuilt from the unit's final attributes whenever those change, so what
// orbits is always what the attributes say; the artifact slots are loaded once per set-up.
#include <cmath>
#include <numbers>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/SkillInfo.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillSurround.h"
#include "battle/units/CharacterBase.h"
#include "battle/view/MotionWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"

using A = SkillAttribute;
using engine::Vector3;

namespace {

// One row ties an element to everything its balls, swords and pet need: the attributes holding
// damage, buff and the pet's numbers, and the names their objects have in the pool. Attribute and
// pool names don't follow the element names: Thunder reads the Wind columns, Water the Ice ball
// and Water sword ones, and Poison the Earth ones with Ground objects. The rows are filled by
// position, so a new column must go into each row at the same place.
struct ElementColumns {
    ElementAttribute element;
    A ballDamage, ballBuff;
    const char* ball;
    A swordDamage, swordBuff;
    const char* sword;
    A petDamage, petRange, petInterval, petTargets;
    const char* pet;
};

// In the order balls and swords are created.
constexpr ElementColumns kElements[] = {
    {ElementAttribute::Fire, A::FireBallDamage, A::FireBallBuffId, "FireBall", A::FireSwordDamage, A::FireSwordBuffId,
     "FireSword", A(260), A(264), A(268), A(272), "FireSprite"},
    {ElementAttribute::Thunder, A::WindBallDamage, A::WindBallBuffId, "WindBall", A::WindSwordDamage,
     A::WindSwordBuffId, "WindSword", A(262), A(266), A(270), A(274), "WindSprite"},
    {ElementAttribute::Water, A::IceBallDamage, A::IceBallBuffId, "IceBall", A::WaterSwordDamage, A::WaterSwordBuffId,
     "WaterSword", A(261), A(265), A(269), A(273), "IceSprite"},
    {ElementAttribute::Poison, A::EarthBallDamage, A::PoisonBallBuffId, "GroundBall", A::EarthSwordDamage,
     A::EarthSwordBuffId, "GroundSword", A(263), A(267), A(271), A(275), "GroundSprite"},
};

// Searches the table by element and returns null for one without a row, so each caller tests the
// result before reading attributes. The pointer goes into a constant table and stays valid.
const ElementColumns* Columns(ElementAttribute e) {
    for (const auto& c : kElements)
        if (c.element == e) return &c;
    return nullptr;
}

// Buff ids, pet targets and artifact uses come out of the attributes as floats. Rounding keeps
// 2.9999 at 3, where a plain cast would cut it to 2 and pick another id.
int Nearest(float v) { return static_cast<int>(std::lrint(v)); }

// The point `radius` out from the centre in the direction `degrees` about the vertical axis.
Vector3 OnCircle(float degrees, float radius) {
    // Sine goes to x and cosine to z, so 0 degrees lies on +z and 90 degrees on +x. This matches a
    // turn about the y axis, which lets RebuildSurround use one angle for both place and facing.
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    return Vector3(std::sin(r), 0.0f, std::cos(r)) * radius;
}

// Shared by balls, swords and pets.
constexpr float kOrbitRadius = 3.0f;

} // namespace

// Accepts only a direct child of this unit; a match deeper in the hierarchy counts as no holder.
// Callers must handle null.
engine::Transform* CharacterBase::RotateHolder(const char* name) const {
    engine::Transform* t = transform()->Find(name);
    return t && t->parent() == transform() ? t : nullptr;
}

// Takes down the old objects, then builds two for each element whose damage attribute is above 0.
// The flag must fit the container, true for elementSwords and false for elementBalls, because the
// refresh calls below look the new objects up in those members and not in the parameter. Old
// objects are dropped even when the holder is missing; nothing is built then.
void CharacterBase::RebuildSurround(ElementSurrounds& objects, const char* holderName, bool swords) {
    engine::Transform* holder = RotateHolder(holderName);
    if (holder) holder->setLocalRotation(engine::Quaternion::identity());
    auto* pool = ObjectPool::GetInstance();
    for (ElementAttribute e : objects.keys)
        for (auto& s : objects.dic.at(e)) {
            if (!s) continue;
            // Stopped before going back, since the pool hands the same objects out again; they run
            // again only once placed.
            s->runEnable = false;
            if (pool) pool->RecycleObj(s->gameObject());
        }
    objects.Clear();
    if (!holder || !pool) return;
    for (const auto& c : kElements) {
        if (Final(swords ? c.swordDamage : c.ballDamage) <= 0) continue;
        std::vector<engine::Ref<SkillSurround>> list;
        for (int j = 0; j < 2; ++j) {
            engine::GameObject* go = pool->GetObj(swords ? c.sword : c.ball);
            if (!go) continue; // logged by the pool
            go->transform()->SetParent(holder, false);
            auto* s = go->GetComponent<SkillSurround>();
            // A pooled object keeps its component, so one is added only the first time.
            if (!s) s = go->AddComponent<SkillSurround>();
            list.emplace_back(s);
        }
        // Must come before the refresh, which finds the objects through the container and does
        // nothing for an element that isn't in it yet.
        objects.Add(c.element, std::move(list));
        if (swords)
            RefreshElementSwordDamage(c.element);
        else
            RefreshElementBallDamage(c.element);
    }
    // Each element's two objects face each other; the elements share the circle evenly.
    const float k = static_cast<float>(objects.Count());
    for (size_t i = 0; i < objects.keys.size(); ++i) {
        auto& list = objects.dic.at(objects.keys[i]);
        for (size_t j = 0; j < list.size(); ++j) {
            // With two elements k is 2 and the step is 360 / 4 = 90: the first element gets 0 and
            // 180 degrees, the second 90 and 270. Half a circle is enough to share out, because
            // the second object of each pair fills the other half. With no elements k is 0, but
            // the loop doesn't run, so nothing is divided.
            const float angle = 360.0f / (2.0f * k) * static_cast<float>(i) + 180.0f * static_cast<float>(j);
            auto* t = list[j]->transform();
            t->setLocalPosition(OnCircle(angle, kOrbitRadius));
            t->setLocalRotation(engine::Quaternion::Euler(0, angle, 0));
            list[j]->runEnable = true;
        }
    }
}

void CharacterBase::RefreshElementBall() { RebuildSurround(elementBalls, "RotateBalls", false); }

void CharacterBase::RefreshElementSword() { RebuildSurround(elementSwords, "RotateSwords", true); }

// Pushes the current final attributes into the existing balls without moving or replacing them. An
// element without balls is left alone.
void CharacterBase::RefreshElementBallDamage(ElementAttribute element) {
    const ElementColumns* c = Columns(element);
    if (!c || !elementBalls.ContainsKey(element)) return;
    for (auto& s : elementBalls.dic.at(element))
        if (s) s->SetDamageAndInit(this, Final(c->ballDamage), Nearest(Final(c->ballBuff)), enemyCamp);
}

void CharacterBase::RefreshElementSwordDamage(ElementAttribute element) {
    if (!elementSwords.ContainsKey(element)) return;
    for (auto& s : elementSwords.dic.at(element)) {
        if (!s) continue;
        // Set for the whole element here; the overload below handles one sword and leaves its
        // interval as it is.
        s->damageCD = Final(A::ElementSwordDamageInterval);
        RefreshElementSwordDamage(*s, element, 1.0f);
    }
}

// Scales only the damage, so a caller can strengthen or weaken a single sword while its buff stays
// the same.
void CharacterBase::RefreshElementSwordDamage(SkillSurround& sword, ElementAttribute element, float damageScale) {
    const ElementColumns* c = Columns(element);
    if (!c) return;
    sword.SetDamageAndInit(this, Final(c->swordDamage) * damageScale, Nearest(Final(c->swordBuff)), enemyCamp);
}

void CharacterBase::RefreshSwordRotateSpeed() {
    // The spin belongs to the holder, so one value turns all swords together. The sign fixes the
    // direction: a factor of 2 gives -360 about y.
    if (engine::Transform* holder = RotateHolder("RotateSwords"))
        if (auto* rotate = holder->gameObject()->GetComponent<Rotate>())
            rotate->rotate = Vector3(0, -180.0f * Final(A::ElementSwordSpinFactor), 0);
}

// Changes the interval alone, without initialising the swords again.
void CharacterBase::RefreshSwordDamageCD() {
    for (ElementAttribute e : elementSwords.keys)
        for (auto& s : elementSwords.dic.at(e))
            if (s) s->damageCD = Final(A::ElementSwordDamageInterval);
}

// Brings one element's pet in line with its attributes: damage at or below 0 removes it, an
// existing pet is set up again in place, and a missing one is taken from the pool. An element
// without a table row reads as all zeros and so ends in removal.
void CharacterBase::RefrshSkillPet(ElementAttribute element) {
    const ElementColumns* c = Columns(element);
    const float d = c ? Final(c->petDamage) : 0.0f;
    const float r = c ? Final(c->petRange) : 0.0f;
    const float t = c ? Final(c->petInterval) : 0.0f;
    const int n = c ? Nearest(Final(c->petTargets)) : 0;
    auto* pool = ObjectPool::GetInstance();
    if (elementPets.ContainsKey(element)) {
        auto& pet = elementPets.dic.at(element);
        if (d <= 0) {
            if (pet && pool) pool->RecycleObj(pet->gameObject());
            elementPets.Remove(element);
        } else if (pet) {
            pet->SetDamageAndInit(this, d, t, r, n, element);
        }
    } else if (d > 0 && c && pool) {
        engine::Transform* holder = RotateHolder("RotatePets");
        engine::GameObject* go = pool->GetObj(c->pet);
        if (!go || !holder) return;
        go->transform()->SetParent(holder, false);
        auto* pet = go->GetComponent<SkillPet>();
        if (!pet) pet = go->AddComponent<SkillPet>();
        pet->SetDamageAndInit(this, d, t, r, n, element);
        elementPets.Add(element, engine::Ref<SkillPet>(pet));
    }
    // Runs after an addition or a removal alike, since either changes the share of the circle each
    // pet gets. Three pets stand at 0, 120 and 240 degrees.
    engine::Transform* holder = RotateHolder("RotatePets");
    if (!holder) return;
    const float m = static_cast<float>(elementPets.Count());
    for (size_t i = 0; i < elementPets.keys.size(); ++i)
        if (auto& pet = elementPets.dic.at(elementPets.keys[i]))
            pet->transform()->setPosition(holder->position() +
                                          OnCircle(360.0f / m * static_cast<float>(i), kOrbitRadius));
}

void CharacterBase::DeadPets() {
    // A copy, because the member is emptied before the pets are told to die, and the loop still
    // needs them.
    const auto pets = elementPets;
    // Forgotten first, so a later re-arm takes fresh pets from the pool.
    elementPets.Clear();
    for (ElementAttribute e : pets.keys)
        if (auto& pet = pets.dic.at(e)) pet->Dead();
}

// ---- artifacts ----

void CharacterBase::LoadArtifactSkill(bool isReConnect) {
    // Entries are pushed in slot order, so an index in artifacts is also the slot index.
    artifacts.clear();
    auto* runData = BattleDataManager::instance.get();
    if (characterCamp == Camp::Player) {
        // A new run starts from no uses, so a slot that loads none never shows an older run's count.
        if (runData && !isReConnect)
            for (auto& saved : runData->artifactsRemainCount) saved.SetValue(0);
        // Shows each slot as empty first, so slots beyond the equipped list don't keep an old
        // icon.
        for (int i = 0; i < kArtifactSlotCount; ++i)
            FightEvents::Current().Push(fight::ArtifactSlotChanged{i, nullptr, 0});
    }
    const FightSetup& setup = BattleDataManager::setup;
    const auto& equipped = setup.artifactSlots;
    if (equipped.size() > static_cast<size_t>(kArtifactSlotCount)) {
        engine::Log::Error("装备的神器数量超过限制! (" + std::to_string(equipped.size()) + " slots)");
        return;
    }
    for (size_t i = 0; i < equipped.size(); ++i) {
        const int index = static_cast<int>(i);
        int uses = 0;
        if (const FightArtifactSlot& slot = equipped[i]; slot.id != 0) {
            const FightArtifactRow* row = setup.ArtifactRow(slot.id);
            // A missing row gives no icon and no effects, so the uses come out as 0 and the check
            // below reports it. The entry must exist before AddArtifactCount, which rejects an
            // index past the end.
            artifacts.push_back({slot.id, true, 0, slot.rank, row ? engine::Sprite::Load(row->iconPath) : nullptr});
            static const ArtifactEffects kNone;
            const auto values = GetFinnalValueByArtifactTableInfo(row ? row->Effects(slot.rank) : kNone);
            const auto it = values.find(A::ArtifactUses);
            uses = it != values.end() ? Nearest(it->second) : 0;
            if (uses <= 0) {
                engine::Log::Error("神器使用次数必须大于0! (artifact " + std::to_string(slot.id) + ", rank " +
                                   std::to_string(slot.rank) + ")");
                // Loading ends here: this slot shows 0 and later ones get no entry.
                AddArtifactCount(index, 0);
                return;
            }
            // Placed after the check on purpose of order: the table must grant uses, but a saved
            // count of 0 is a valid, used-up artifact.
            if (isReConnect) {
                const bool saved = runData && i < runData->artifactsRemainCount.size();
                uses = saved ? runData->artifactsRemainCount[i].Value() : 0;
            }
        } else {
            artifacts.push_back({});
        }
        AddArtifactCount(index, uses);
    }
}

// The value is a change, not a total: -1 on a slot with 3 leaves 2. Only a player unit writes the
// new total to the run data and announces it.
void CharacterBase::AddArtifactCount(int index, int value) {
    if (index < 0 || index >= static_cast<int>(artifacts.size())) {
        engine::Log::Error("CharacterBase: no artifact slot " + std::to_string(index));
        return;
    }
    auto& slot = artifacts[static_cast<size_t>(index)];
    slot.remainCount += value;
    if (characterCamp != Camp::Player) return;
    if (auto* runData = BattleDataManager::instance.get())
        if (static_cast<size_t>(index) < runData->artifactsRemainCount.size())
            runData->artifactsRemainCount[static_cast<size_t>(index)].SetValue(slot.remainCount);
    FightEvents::Current().Push(fight::ArtifactSlotChanged{index, slot.icon, slot.remainCount});
}

// Groups the modifiers of all infos by attribute, then works out each attribute from a base of 0.
// The order of the data decides which modifier is last: two of the same value type with 2 and then
// 3 count as 3, not 5.
std::map<SkillAttribute, float>
CharacterBase::GetFinnalValueByArtifactTableInfo(const std::vector<std::shared_ptr<DataStruct::SkillInfo>>& data) {
    std::map<SkillAttribute, std::vector<AddAttributeInfo>> grouped;
    for (const auto& info : data) {
        if (!info) continue;
        const auto copy = info->Clone();
        for (auto it = copy->infos.keys.rbegin(); it != copy->infos.keys.rend(); ++it)
            grouped[*it].push_back(copy->infos.dic.at(*it));
    }
    std::map<SkillAttribute, float> out;
    for (const auto& [attribute, modifiers] : grouped) {
        AttributeTotals totals;
        totals.Clear();
        // Each modifier sets its value type's total, so the last one of a type counts.
        for (const auto& m : modifiers) totals[m.valueType] = m.value;
        out[attribute] = totals.Apply(0.0f);
    }
    return out;
}
