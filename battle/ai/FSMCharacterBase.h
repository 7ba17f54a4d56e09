#pragma once
#include <cstdint>

#include "battle/ai/PersonalTimer.h"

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

// The unit's state machine. What is here is what the unit core calls: the current state, set-up
// and the request for the next decision. The decision itself (random weights, hero input) comes
// with the state machines' own work; until then a request counts and keeps the state.
class FSMCharacterBase : public PersonalTimer {
public:
    static constexpr const char* kTypeName = "FSMCharacterBase";

    FSMStatus curStatus = FSMStatus::Idle;
    int changeRequests = 0;

    virtual void Init() { curStatus = FSMStatus::Idle; }
    // Asks for the next state.
    virtual void ChangeStatus() { ++changeRequests; }
    // Goes to `status` at once.
    virtual void ChangeStatusImmediately(FSMStatus status) { curStatus = status; }
};
