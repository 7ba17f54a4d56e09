#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "battle/ai/PersonalTimer.h"
#include "engine/core/Ref.h"

// The unit's states; the attack states are BeAtk (standing) and MoveAtk (moving).
enum class FSMStatus : int32_t { Idle = 0, Move = 1, BeAtk = 2, MoveAtk = 3 };
// The unit's status locks, one counter each; above 0 means the lock holds.
enum class CharacterStatus : int32_t {
    CantChangeStatus = 0,
    CantChangeToAtk = 1,
    CantChangeToIdle = 2,
    CantChangeToMove = 3,
    CharacterDead = 4,
};
inline constexpr int32_t kCharacterStatusCount = 5;

class EventTriggerBase;
namespace engine {
class Joystick;
}

// The unit's state machine: when the unit idles, moves or attacks. The decision component on the
// same object answers its questions and runs each state's action. The base decides nothing
// (GetStatus -1); a request to change only counts.
class FSMCharacterBase : public PersonalTimer {
public:
    static constexpr const char* kTypeName = "FSMCharacterBase";
    static constexpr size_t maxStack = 10;

    FSMStatus curStatus = FSMStatus::Idle;
    // Entered states, newest last, at most maxStack.
    std::vector<FSMStatus> statusStack;
    engine::Ref<EventTriggerBase> eventTrigger;
    static constexpr std::array<FSMStatus, 4> statusArray{FSMStatus::Idle, FSMStatus::Move, FSMStatus::BeAtk,
                                                          FSMStatus::MoveAtk};
    int changeRequests = 0;

    void Awake() override;
    // Finds the decision component; the unit calls it at the end of its own set-up.
    virtual void Init();
    virtual void DoEvent();
    // Enters `status` (again when it is the current one) and runs its action; a negative value
    // does nothing.
    virtual void ChangeStatusImmediately(FSMStatus status);
    void ChangeStatusImmediately(int status) {
        if (status >= 0) ChangeStatusImmediately(static_cast<FSMStatus>(status));
    }
    // The state to enter, or -1 for no change now.
    virtual int GetStatus() { return -1; }
    // Asks for a decision and acts on it.
    virtual void ChangeStatus() { ++changeRequests; }
    // The second-newest entry; curStatus with fewer than two.
    virtual FSMStatus GetLastStatus() const;
    void PushStatus(FSMStatus status);
    bool MoveToIdle() const;

protected:
    bool Limit(int status) const;
};

// Enemies: the next state drawn by weight, each held for its duration from the row's "ai" list
// (idle and move durations, then the four weights).
class FSMAIRandom : public FSMCharacterBase {
public:
    static constexpr const char* kTypeName = "FSMAIRandom";
    std::array<float, 4> weights{};
    std::array<float, 4> statusTime{};
    std::vector<int> cantEnterToStatus;
    float reCheckUnit = 0.3f;

    void Init() override;
    // Copies the row's list: entries 0 and 1 are durations, 2 to 5 weights; further entries are
    // ignored with a logged message naming the unit.
    void SetAiInfo(const std::vector<float>& ai, int unitId);
    int GetStatus() override;
    void ChangeStatusImmediately(FSMStatus status) override;
    void ChangeStatus() override;
};

// Traps: idle until an opponent stands in the trigger volume, then attack.
class FSMTriggerAI : public FSMCharacterBase {
public:
    static constexpr const char* kTypeName = "FSMTriggerAI";
    bool isOpen = false;

    int GetStatus() override { return static_cast<int>(FSMStatus::Idle); }
    void ChangeStatus() override { ChangeStatusImmediately(FSMStatus::Idle); }
    void ChangeStatusImmediately(FSMStatus status) override;
    void OnTriggerStay(engine::Collider* other) override;
};

// The hero from the on-screen joystick; re-decides on every physics step.
class FSMPlayer : public FSMCharacterBase {
public:
    static constexpr const char* kTypeName = "FSMPlayer";
    struct JoyInfo {
        // The scene's on-screen stick, found on creation; its axes steer the hero.
        engine::Ref<engine::Joystick> joy;
        bool enable = true;
        int symbol = 1;
    };
    JoyInfo joyInfo;

    void Awake() override;
    void FixedUpdate() override;
    int GetStatus() override;
    void ChangeStatus() override {}

protected:
    bool Pressed() const;
};

// The hammer hero: a move while casting on the move stays an attack.
class FSMPlayerHammer : public FSMPlayer {
public:
    static constexpr const char* kTypeName = "FSMPlayerHammer";
    void ChangeStatusImmediately(FSMStatus status) override;
};

// The staff hero: a fourth state, attacking while moving.
class FSMDoubleStatus : public FSMPlayer {
public:
    static constexpr const char* kTypeName = "FSMDoubleStatus";
    void DoEvent() override;
    int GetStatus() override;
};
