#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "battle/ai/PersonalTimer.h"
#include "engine/core/Ref.h"

namespace engine {
class Joystick;
}
class EventTriggerBase;

// The unit's states; the attack states are BeAtk (standing) and MoveAtk (moving).
enum class FSMStatus : int32_t { Idle = 0, Move = 1, BeAtk = 2, MoveAtk = 3 };
inline constexpr int32_t kFSMStatusCount = 4;
// The unit's status locks, one counter each; above 0 means the lock holds.
enum class CharacterStatus : int32_t {
    CantChangeStatus = 0,
    CantChangeToAtk = 1,
    CantChangeToIdle = 2,
    CantChangeToMove = 3,
    CharacterDead = 4,
};
inline constexpr int32_t kCharacterStatusCount = 5;

// The unit's state machine: when it idles, moves or attacks. The decision component on the same
// object answers its questions (locks, target, next skill group) and carries out each state's
// action. The base decides nothing (GetStatus gives -1), so a unit without a concrete machine keeps
// its state.
class FSMCharacterBase : public PersonalTimer {
public:
    static constexpr const char* kTypeName = "FSMCharacterBase";
    static constexpr size_t maxStack = 10;

    FSMStatus curStatus = FSMStatus::Idle;
    // Entered states, newest last; at most maxStack.
    std::vector<FSMStatus> statusStack;
    engine::Ref<EventTriggerBase> eventTrigger;
    std::array<FSMStatus, kFSMStatusCount> statusArray{FSMStatus::Idle, FSMStatus::Move, FSMStatus::BeAtk,
                                                       FSMStatus::MoveAtk};
    // How many decisions were asked for (every kind counts its ChangeStatus calls).
    int changeRequests = 0;

    void Awake() override;
    // Finds the decision component; the unit calls it at the end of its own set-up.
    virtual void Init();
    // Runs the action of the current state on the decision component.
    virtual void DoEvent();
    // Enters `status` (again, if it is the current one) and runs its action; negative does nothing.
    virtual void ChangeStatusImmediately(FSMStatus status);
    void ChangeStatusImmediately(int status) {
        if (status >= 0) ChangeStatusImmediately(static_cast<FSMStatus>(status));
    }
    // The state to enter, or -1 for no change now.
    virtual int GetStatus() { return -1; }
    // Asks for a decision and acts on it.
    virtual void ChangeStatus() { ++changeRequests; }
    // The state before the current one (the current one with less than two entries).
    virtual FSMStatus GetLastStatus() const;
    void PushStatus(FSMStatus status);
    // A move or move-attack followed by a standing state.
    bool MoveToIdle() const;

protected:
    bool Locked(CharacterStatus s) const;
};

// Enemies: the next state is drawn by weight from the row's `ai` list, and each state lasts its
// duration from the row before the next decision.
class FSMAIRandom : public FSMCharacterBase {
public:
    static constexpr const char* kTypeName = "FSMAIRandom";

    std::array<float, kFSMStatusCount> weights{};
    std::array<float, kFSMStatusCount> statusTime{};
    std::vector<int> cantEnterToStatus;
    float reCheckUnit = 0.3f;

    void Init() override;
    int GetStatus() override;
    void ChangeStatusImmediately(FSMStatus status) override;
    using FSMCharacterBase::ChangeStatusImmediately;
    void ChangeStatus() override;

private:
    bool recheckPending_ = false;
    float recheckDue_ = 0.0f;
    void ScheduleReCheck();
};

// The hero: re-decides on every physics step from the on-screen stick and the locks.
class FSMPlayer : public FSMCharacterBase {
public:
    static constexpr const char* kTypeName = "FSMPlayer";
    struct JoyInfo {
        engine::Ref<engine::Joystick> joy;
        bool enable = true;
        int symbol = 1;
    };
    JoyInfo joyInfo;

    void Awake() override;
    void FixedUpdate() override;
    int GetStatus() override;
    void ChangeStatus() override { ++changeRequests; }

protected:
    bool JoyPressed();
};

// The hammer hero: a move while casting on the move stays an attack.
class FSMPlayerHammer : public FSMPlayer {
public:
    static constexpr const char* kTypeName = "FSMPlayerHammer";
    void ChangeStatusImmediately(FSMStatus status) override;
    using FSMCharacterBase::ChangeStatusImmediately;
};

// The staff hero: a fourth state for attacking while moving.
class FSMDoubleStatus : public FSMPlayer {
public:
    static constexpr const char* kTypeName = "FSMDoubleStatus";
    void DoEvent() override;
    int GetStatus() override;
};

// Traps: idle until an opposing unit stands in the trigger volume, then attack.
class FSMTriggerAI : public FSMCharacterBase {
public:
    static constexpr const char* kTypeName = "FSMTriggerAI";
    bool isOpen = false;

    int GetStatus() override { return static_cast<int>(FSMStatus::Idle); }
    void ChangeStatus() override;
    void ChangeStatusImmediately(FSMStatus status) override;
    using FSMCharacterBase::ChangeStatusImmediately;
    void OnTriggerStay(engine::Collider* other) override;
};
