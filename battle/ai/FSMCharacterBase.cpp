/*
 * Picks a unit's state and has the EventTriggerBase on the same object carry out that state's
 * action. GetStatus reads the locks and names a state, ChangeStatusImmediately records it in
 * curStatus and statusStack, and DoEvent calls the matching event. Enemies are driven by a timer
 * that re-arms itself, traps by contact with their trigger volume, and heroes by each physics
 * step. Init has to run first, since without eventTrigger no lock holds and no action runs.
 */
#include "battle/ai/FSMCharacterBase.h"

#include "battle/ai/EventTriggerBase.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Joystick.h"

// ---- base ----

void FSMCharacterBase::Awake() {
    PersonalTimer::Awake();
    statusStack.clear();
}

void FSMCharacterBase::Init() { eventTrigger = engine::Ref<EventTriggerBase>(GetComponent<EventTriggerBase>()); }

bool FSMCharacterBase::Limit(int status) const {
    return eventTrigger && eventTrigger->IsLimit(static_cast<CharacterStatus>(status));
}

void FSMCharacterBase::DoEvent() {
    if (!eventTrigger) return;
    switch (curStatus) {
    case FSMStatus::Idle: eventTrigger->IdleEvent(); break;
    case FSMStatus::Move: eventTrigger->MoveEvent(); break;
    case FSMStatus::BeAtk: eventTrigger->BeAtkEvent(); break;
    default: break;
    }
}

// The state is recorded before its action runs, so the action sees the new curStatus. Entering the
// current state again adds another entry and repeats the action.
void FSMCharacterBase::ChangeStatusImmediately(FSMStatus status) {
    if (static_cast<int>(status) < 0) return;
    curStatus = status;
    PushStatus(status);
    DoEvent();
}

void FSMCharacterBase::PushStatus(FSMStatus status) {
    statusStack.push_back(status);
    if (statusStack.size() > maxStack) statusStack.erase(statusStack.begin());
}

FSMStatus FSMCharacterBase::GetLastStatus() const {
    return statusStack.size() < 2 ? curStatus : statusStack[statusStack.size() - 2];
}

// Reads the third- and second-newest entries and ignores the newest: a stack ending Move, Idle,
// BeAtk gives true, one ending Idle, Move, Idle gives false.
bool FSMCharacterBase::MoveToIdle() const {
    const size_t n = statusStack.size();
    if (n < 3) return false;
    const FSMStatus third = statusStack[n - 3], second = statusStack[n - 2];
    return (third == FSMStatus::Move || third == FSMStatus::MoveAtk) &&
           (second == FSMStatus::BeAtk || second == FSMStatus::Idle);
}

// ---- enemies ----

void FSMAIRandom::Init() {
    FSMCharacterBase::Init();
    const auto* unit = GetComponent<CharacterBase>();
    SetAiInfo(unit && unit->enemyData ? unit->enemyData->ai : std::vector<float>{}, unit ? unit->id : 0);
}

// A list of {2, 3, 1, 1, 2, 0} gives durations 2 and 3, then weights 1, 1, 2 and 0. Entries a
// shorter list lacks stay 0, and a duration of 0 keeps its state out of the draw in GetStatus.
void FSMAIRandom::SetAiInfo(const std::vector<float>& ai, int unitId) {
    weights.fill(0);
    statusTime.fill(0);
    statusTime[static_cast<int>(FSMStatus::BeAtk)] = 100;
    if (ai.size() > 6)
        engine::Log::Warning("FSMAIRandom: unit " + std::to_string(unitId) + " field 'ai' has " +
                             std::to_string(ai.size()) + " numbers; those after the sixth are ignored");
    for (size_t i = 0; i < ai.size() && i < 6; ++i) {
        if (i < 2)
            statusTime[i] = ai[i];
        else
            weights[i - 2] = ai[i];
    }
}

int FSMAIRandom::GetStatus() {
    if (eventTrigger) eventTrigger->RefreshLimitStatus();
    cantEnterToStatus.clear();
    if (Limit(static_cast<int>(CharacterStatus::CharacterDead))) return -1;
    // Naming the current state instead of -1 makes ChangeStatus enter it afresh, so its action
    // runs again, provided it has a duration.
    if (Limit(static_cast<int>(CharacterStatus::CantChangeStatus))) return static_cast<int>(curStatus);
    const std::array<int, 4> lock{static_cast<int>(CharacterStatus::CantChangeToIdle),
                                  static_cast<int>(CharacterStatus::CantChangeToMove),
                                  static_cast<int>(CharacterStatus::CantChangeToAtk), -1};
    float sum = 0;
    for (int s = 0; s < 4; ++s) {
        if ((lock[s] >= 0 && Limit(lock[s])) || statusTime[s] <= 0)
            cantEnterToStatus.push_back(s);
        else
            sum += weights[s];
    }
    auto& rng = engine::Random::Gameplay();
    // Each candidate is tested against what is left of the sum, which keeps the odds in proportion
    // to the weights. With idle locked, move at 1 and attack at 2, the sum is 3: a draw up to 1
    // takes move, otherwise the sum falls to 2 and attack is taken.
    for (int s = 0; s < 4; ++s) {
        if (std::find(cantEnterToStatus.begin(), cantEnterToStatus.end(), s) != cantEnterToStatus.end()) continue;
        const float r = rng.Range(0.0f, sum);
        if (r <= weights[s]) return s;
        sum -= weights[s];
    }
    return -1;
}

void FSMAIRandom::ChangeStatusImmediately(FSMStatus status) {
    // The decision still pending from the previous state goes first; otherwise it would cut the
    // new state short.
    RemoveAllPot();
    const int s = static_cast<int>(status);
    if (s < 0 || s > 3) return;
    FSMCharacterBase::ChangeStatusImmediately(status);
    AddTimePot(
        statusTime[s], [this] { ChangeStatus(); }, 1.0f);
}

void FSMAIRandom::ChangeStatus() {
    ++changeRequests;
    const int a = GetStatus();
    // No state now, or only the current one while blocked and it has no duration: nothing between
    // two decisions can change the answer, so ask again after the re-check interval.
    if (a < 0 || statusTime[a] <= 0) {
        RemoveAllPot();
        AddTimePot(
            reCheckUnit, [this] { ChangeStatus(); }, 1.0f);
        return;
    }
    ChangeStatusImmediately(static_cast<FSMStatus>(a));
}

// ---- traps ----

void FSMTriggerAI::ChangeStatusImmediately(FSMStatus status) {
    isOpen = status == FSMStatus::BeAtk;
    FSMCharacterBase::ChangeStatusImmediately(status);
}

void FSMTriggerAI::OnTriggerStay(engine::Collider* other) {
    if (isOpen || !other) return;
    const auto* unit = GetComponent<CharacterBase>();
    if (!unit || !CharacterBase::IsColliderOfTagged(other, unit->enemyTag)) return;
    // Target and skill are chosen before the state is entered, because entering it runs the attack
    // action at once.
    if (eventTrigger) {
        eventTrigger->FindTarget();
        eventTrigger->GetNextSkillIdByStatus();
    }
    ChangeStatusImmediately(FSMStatus::BeAtk);
}

// ---- the hero ----

void FSMPlayer::Awake() {
    FSMCharacterBase::Awake();
    joyInfo.joy = engine::Ref<engine::Joystick>(engine::GameObject::FindObjectOfType<engine::Joystick>());
}

bool FSMPlayer::Pressed() const { return joyInfo.joy && joyInfo.joy->pressed(); }

// The int overload drops -1 and then makes a virtual call, so FSMPlayerHammer's override still
// takes part despite the qualified name.
void FSMPlayer::FixedUpdate() { FSMCharacterBase::ChangeStatusImmediately(GetStatus()); }

int FSMPlayer::GetStatus() {
    if (!joyInfo.enable) return -1;
    if (eventTrigger) eventTrigger->RefreshLimitStatus();
    using C = CharacterStatus;
    if (Limit(static_cast<int>(C::CantChangeStatus)) || Limit(static_cast<int>(C::CharacterDead))) return -1;
    // The stick outranks the attack, and the attack outranks idling. A pressed stick with moving
    // locked gives no change rather than an attack.
    if (Pressed()) return Limit(static_cast<int>(C::CantChangeToMove)) ? -1 : static_cast<int>(FSMStatus::Move);
    if (!Limit(static_cast<int>(C::CantChangeToAtk))) return static_cast<int>(FSMStatus::BeAtk);
    if (!Limit(static_cast<int>(C::CantChangeToIdle))) return static_cast<int>(FSMStatus::Idle);
    return -1;
}

void FSMPlayerHammer::ChangeStatusImmediately(FSMStatus status) {
    if (static_cast<int>(status) < 0) return;
    const auto* unit = GetComponent<CharacterBase>();
    // The swap comes before the state is recorded, so curStatus and the stack hold BeAtk, not
    // Move.
    if (status == FSMStatus::Move && unit && unit->isMoveCasting) status = FSMStatus::BeAtk;
    FSMPlayer::ChangeStatusImmediately(status);
}

void FSMDoubleStatus::DoEvent() {
    if (eventTrigger && curStatus == FSMStatus::MoveAtk) {
        eventTrigger->MoveAtkEvent();
        return;
    }
    FSMPlayer::DoEvent();
}

int FSMDoubleStatus::GetStatus() {
    if (!joyInfo.enable) return -1;
    if (eventTrigger) eventTrigger->RefreshLimitStatus();
    using C = CharacterStatus;
    if (Limit(static_cast<int>(C::CantChangeStatus)) || Limit(static_cast<int>(C::CharacterDead))) return -1;
    // Unlike in FSMPlayer, a pressed stick with moving locked counts as released, so a standing
    // attack or idle can still follow.
    const bool steering = Pressed() && !Limit(static_cast<int>(C::CantChangeToMove));
    const auto* unit = GetComponent<CharacterBase>();
    if (steering) {
        // An attack already under way carries on as MoveAtk even while the attack lock holds.
        if ((unit && unit->isAttacking) || !Limit(static_cast<int>(C::CantChangeToAtk)))
            return static_cast<int>(FSMStatus::MoveAtk);
        return Limit(static_cast<int>(C::CantChangeToIdle)) ? -1 : static_cast<int>(FSMStatus::Move);
    }
    if (!Limit(static_cast<int>(C::CantChangeToAtk))) return static_cast<int>(FSMStatus::BeAtk);
    if (!Limit(static_cast<int>(C::CantChangeToIdle))) return static_cast<int>(FSMStatus::Idle);
    return -1;
}
