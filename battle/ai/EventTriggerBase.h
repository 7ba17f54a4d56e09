#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "battle/ai/FSMCharacterBase.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterBase;

enum class FindTargetType : int32_t { minDistance = 0, canAtkMinDistance = 1 };

// The unit's decision component: finds its target, picks the next skill group (in range and off
// cooldown, by weight) and, for enemies, how to move; turns the unit's momentary restrictions into
// the lock counters the state machine reads; and carries out each state's action. All results are
// written to the unit.
class EventTriggerBase : public engine::Component {
public:
    static constexpr const char* kTypeName = "EventTriggerBase";

    engine::Ref<CharacterBase> character;
    std::vector<engine::Ref<CharacterBase>> canAtkCharacter;
    FindTargetType findTargetType = FindTargetType::minDistance;

    void Awake() override;
    virtual void IdleEvent() {}
    virtual void MoveEvent() {}
    virtual void BeAtkEvent() {}
    // Attacking while moving; only the staff has it.
    virtual void MoveAtkEvent() {}
    virtual void FindTarget();
    virtual void FindTargetByDistance();
    // The indices of the groups in range and off cooldown.
    virtual void GetSkillGroupByDisAndCD(std::vector<int>& list);
    // Fills the unit's queue by a weighted pick among the ready groups; true when it is not empty.
    virtual bool GetNextSkillIdByStatus();
    virtual bool GetNextMoveModelByStatus() { return true; }
    // The lock holds when its counter on the unit is above 0; without a unit every lock is clear.
    virtual bool IsLimit(CharacterStatus status) const;
    bool ContainsLimitStatus(CharacterStatus status) const { return IsLimit(status); }
    CharacterBase* Unit() const { return character.get(); }
    virtual void RefreshLimitStatus();

    // The weighted draw shared by the group and move-mode picks: each candidate in order is taken
    // when an integer drawn from [0, rest of the sum) falls under its weight. -1 for none.
    static int PickByWeight(const std::vector<int>& candidates, const std::vector<int>& weights);

protected:
    // Added to the upper bound of every group's range (the bomb's and the staff's extra reach).
    virtual float ExtraRange() const { return 0.0f; }
    void AddLimit(CharacterStatus status, int n);
    // True when `list` has entry `index`; otherwise logs once per unit and field and gives false.
    bool HasEntry(size_t size, size_t index, const char* field);
    std::string UnitName() const;
    // The state machine on the same object.
    FSMCharacterBase* Fsm() const;

private:
    std::set<std::string> reported_;
};

// Enemies and traps.
class EventTriggerEnemy : public EventTriggerBase {
public:
    static constexpr const char* kTypeName = "EventTriggerEnemy";

    void IdleEvent() override;
    void MoveEvent() override;
    void BeAtkEvent() override;
    bool GetNextMoveModelByStatus() override;
    void RefreshLimitStatus() override;
};

// Heroes: moves follow the on-screen stick. The weapon's specials (single skill ids by fixed index
// and their centre-to-centre ranges) are set here by the weapon set-up.
class EventTriggerPlayer : public EventTriggerBase {
public:
    static constexpr const char* kTypeName = "EventTriggerPlayer";

    std::vector<int> specialSkillGroup;
    std::vector<engine::Vector2> specialSkillDistance;

    void IdleEvent() override;
    void MoveEvent() override;
    void BeAtkEvent() override;
    void RefreshLimitStatus() override;

protected:
    // The stick's direction scaled by the machine's symbol and normalised; zero when released.
    engine::Vector3 JoyDirection() const;
    void StepAlongJoy(bool lookAt);
    // A weapon special may fire: its charge is full and the hero was and is moving.
    bool WeaponSpecialReady() const;
    // Special k, bounds-checked (logged and skipped when missing).
    bool Special(size_t k, int& id);
    bool SpecialRange(size_t k, engine::Vector2& r);
    // Centre distance to the target; false without one.
    bool TargetDistance(float& d) const;
};

class EventTriggerBow : public EventTriggerPlayer {
public:
    static constexpr const char* kTypeName = "EventTriggerBow";
    bool GetNextSkillIdByStatus() override;
};

class EventTriggerBomb : public EventTriggerPlayer {
public:
    static constexpr const char* kTypeName = "EventTriggerBomb";
    bool GetNextSkillIdByStatus() override;

protected:
    float ExtraRange() const override;
};

class EventTriggerSword : public EventTriggerPlayer {
public:
    static constexpr const char* kTypeName = "EventTriggerSword";
    bool GetNextSkillIdByStatus() override;
};

class EventTriggerHammer : public EventTriggerPlayer {
public:
    static constexpr const char* kTypeName = "EventTriggerHammer";
    bool GetNextSkillIdByStatus() override;
    void BeAtkEvent() override;
};

// The staff: attacks while moving, keeps its target while attacking and turns the rig toward its
// way after every frame.
class EventTriggerStaff : public EventTriggerPlayer {
public:
    static constexpr const char* kTypeName = "EventTriggerStaff";
    engine::Vector3 moveDir{0, 0, 1};

    void LateUpdate() override;
    void FindTargetByDistance() override;
    // After the shared pick, a held orb whose spell is in range while standing or attacking breaks
    // off the attack and casts that spell next.
    bool GetNextSkillIdByStatus() override;
    void RefreshLimitStatus() override;
    void IdleEvent() override;
    void MoveEvent() override;
    void BeAtkEvent() override;
    void MoveAtkEvent() override;

protected:
    float ExtraRange() const override;
};
