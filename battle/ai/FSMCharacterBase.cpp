#include "battle/ai/FSMCharacterBase.h"

#include <string>

#include "battle/ai/EventTriggerBase.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Joystick.h"

namespace {
constexpr size_t Index(FSMStatus s) { return static_cast<size_t>(s); }
} // namespace

// ---- base ----

void FSMCharacterBase::Awake() {
    PersonalTimer::Awake();
    statusStack.clear();
    statusArray = {FSMStatus::Idle, FSMStatus::Move, FSMStatus::BeAtk, FSMStatus::MoveAtk};
}

void FSMCharacterBase::Init() { eventTrigger = engine::Ref<EventTriggerBase>(GetComponent<EventTriggerBase>()); }

void FSMCharacterBase::DoEvent() {
    if (!eventTrigger) return;
    switch (curStatus) {
    case FSMStatus::Idle: eventTrigger->IdleEvent(); break;
    case FSMStatus::Move: eventTrigger->MoveEvent(); break;
    case FSMStatus::BeAtk: eventTrigger->BeAtkEvent(); break;
    case FSMStatus::MoveAtk: break;
    }
}

void FSMCharacterBase::ChangeStatusImmediately(FSMStatus status) {
    if (static_cast<int32_t>(status) < 0 || static_cast<int32_t>(status) >= kFSMStatusCount) return;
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

bool FSMCharacterBase::MoveToIdle() const {
    const size_t n = statusStack.size();
    if (n < 3) return false;
    const FSMStatus third = statusStack[n - 3], second = statusStack[n - 2];
    return (third == FSMStatus::Move || third == FSMStatus::MoveAtk) &&
           (second == FSMStatus::BeAtk || second == FSMStatus::Idle);
}

bool FSMCharacterBase::Locked(CharacterStatus s) const { return eventTrigger && eventTrigger->ContainsLimitStatus(s); }

// ---- enemies ----

void FSMAIRandom::Init() {
    FSMCharacterBase::Init();
    weights = {};
    statusTime = {};
    statusTime[Index(FSMStatus::BeAtk)] = 100.0f;
    auto* unit = GetComponent<CharacterBase>();
    if (!unit || !unit->enemyData) return;
    const std::vector<float>& ai = unit->enemyData->ai;
    // Two durations, then one weight per state; anything past that has no slot.
    if (ai.size() > 6)
        engine::Log::Warning("FSMAIRandom: unit '" + gameObject()->name() + "' has " + std::to_string(ai.size()) +
                             " numbers in its ai list; the numbers after the sixth are ignored");
    for (size_t i = 0; i < ai.size() && i < 6; ++i) {
        if (i == 0)
            statusTime[Index(FSMStatus::Idle)] = ai[i];
        else if (i == 1)
            statusTime[Index(FSMStatus::Move)] = ai[i];
        else
            weights[i - 2] = ai[i];
    }
}

int FSMAIRandom::GetStatus() {
    if (eventTrigger) eventTrigger->RefreshLimitStatus();
    cantEnterToStatus.clear();
    if (Locked(CharacterStatus::CharacterDead)) return -1;
    if (Locked(CharacterStatus::CantChangeStatus)) return static_cast<int>(curStatus);
    for (FSMStatus s : statusArray) {
        bool out = statusTime[Index(s)] <= 0;
        if (s == FSMStatus::Idle) out = out || Locked(CharacterStatus::CantChangeToIdle);
        if (s == FSMStatus::Move) out = out || Locked(CharacterStatus::CantChangeToMove);
        if (s == FSMStatus::BeAtk) out = out || Locked(CharacterStatus::CantChangeToAtk);
        if (out) cantEnterToStatus.push_back(static_cast<int>(s));
    }
    auto excluded = [&](FSMStatus s) {
        for (int c : cantEnterToStatus)
            if (c == static_cast<int>(s)) return true;
        return false;
    };
    float sum = 0;
    for (FSMStatus s : statusArray)
        if (!excluded(s)) sum += weights[Index(s)];
    for (FSMStatus s : statusArray) {
        if (excluded(s)) continue;
        // Each step draws again against what is left, so a weight is no fixed share.
        const float r = engine::Random::Gameplay().Range(0.0f, sum);
        if (r <= weights[Index(s)]) return static_cast<int>(s);
        sum -= weights[Index(s)];
    }
    return -1;
}

void FSMAIRandom::ScheduleReCheck() {
    // One pending re-check at most: arrival and follow-end callbacks ask on every physics step, and
    // each failed answer must not start a chain of its own. The running state's own timer stays.
    if (recheckPending_) RemoveTimePot(1.0f, recheckDue_);
    AddTimePot(
        reCheckUnit,
        [this] {
            recheckPending_ = false;
            ChangeStatus();
        },
        1.0f);
    recheckDue_ = GetTimer(1.0f)->timePots.back();
    recheckPending_ = true;
}

void FSMAIRandom::ChangeStatusImmediately(FSMStatus status) {
    RemoveAllPot();
    recheckPending_ = false;
    const int32_t v = static_cast<int32_t>(status);
    if (v < 0 || v >= kFSMStatusCount) return;
    FSMCharacterBase::ChangeStatusImmediately(status);
    AddTimePot(
        statusTime[Index(status)], [this] { ChangeStatus(); }, 1.0f);
}

void FSMAIRandom::ChangeStatus() {
    ++changeRequests;
    const int a = GetStatus();
    // No state now, or only a state without a duration (changes blocked in a zero-length state):
    // nothing between two decisions can clear that, so look again after the re-check delay.
    if (a < 0 || statusTime[static_cast<size_t>(a)] <= 0) {
        ScheduleReCheck();
        return;
    }
    ChangeStatusImmediately(static_cast<FSMStatus>(a));
}

// ---- the hero ----

void FSMPlayer::Awake() {
    FSMCharacterBase::Awake();
    joyInfo.joy = engine::Ref<engine::Joystick>(engine::GameObject::FindObjectOfType<engine::Joystick>());
    joyInfo.enable = true;
    joyInfo.symbol = 1;
}

bool FSMPlayer::JoyPressed() {
    if (!joyInfo.joy)
        joyInfo.joy = engine::Ref<engine::Joystick>(engine::GameObject::FindObjectOfType<engine::Joystick>());
    return joyInfo.joy && joyInfo.joy->pressed();
}

void FSMPlayer::FixedUpdate() { ChangeStatusImmediately(GetStatus()); }

int FSMPlayer::GetStatus() {
    if (!joyInfo.enable) return -1;
    if (eventTrigger) eventTrigger->RefreshLimitStatus();
    if (Locked(CharacterStatus::CantChangeStatus) || Locked(CharacterStatus::CharacterDead)) return -1;
    if (JoyPressed()) return Locked(CharacterStatus::CantChangeToMove) ? -1 : static_cast<int>(FSMStatus::Move);
    if (!Locked(CharacterStatus::CantChangeToAtk)) return static_cast<int>(FSMStatus::BeAtk);
    if (!Locked(CharacterStatus::CantChangeToIdle)) return static_cast<int>(FSMStatus::Idle);
    return -1;
}

void FSMPlayerHammer::ChangeStatusImmediately(FSMStatus status) {
    if (static_cast<int32_t>(status) < 0) return;
    auto* unit = GetComponent<CharacterBase>();
    if (status == FSMStatus::Move && unit && unit->isMoveCasting) status = FSMStatus::BeAtk;
    FSMPlayer::ChangeStatusImmediately(status);
}

void FSMDoubleStatus::DoEvent() {
    if (curStatus == FSMStatus::MoveAtk) {
        if (eventTrigger) eventTrigger->MoveAtkEvent();
        return;
    }
    FSMPlayer::DoEvent();
}

int FSMDoubleStatus::GetStatus() {
    if (!joyInfo.enable) return -1;
    if (eventTrigger) eventTrigger->RefreshLimitStatus();
    if (Locked(CharacterStatus::CantChangeStatus) || Locked(CharacterStatus::CharacterDead)) return -1;
    const bool steering = JoyPressed() && !Locked(CharacterStatus::CantChangeToMove);
    auto* unit = GetComponent<CharacterBase>();
    if (steering) {
        if ((unit && unit->isAttacking) || !Locked(CharacterStatus::CantChangeToAtk))
            return static_cast<int>(FSMStatus::MoveAtk);
        return Locked(CharacterStatus::CantChangeToIdle) ? -1 : static_cast<int>(FSMStatus::Move);
    }
    if (!Locked(CharacterStatus::CantChangeToAtk)) return static_cast<int>(FSMStatus::BeAtk);
    if (!Locked(CharacterStatus::CantChangeToIdle)) return static_cast<int>(FSMStatus::Idle);
    return -1;
}

// ---- traps ----

void FSMTriggerAI::ChangeStatus() {
    ++changeRequests;
    ChangeStatusImmediately(FSMStatus::Idle);
}

void FSMTriggerAI::ChangeStatusImmediately(FSMStatus status) {
    isOpen = status == FSMStatus::BeAtk;
    FSMCharacterBase::ChangeStatusImmediately(status);
}

void FSMTriggerAI::OnTriggerStay(engine::Collider* other) {
    if (isOpen || !other) return;
    engine::Transform* parent = other->transform()->parent();
    auto* unit = GetComponent<CharacterBase>();
    if (!parent || !unit || parent->gameObject()->tag() != unit->enemyTag) return;
    if (eventTrigger) {
        eventTrigger->FindTarget();
        eventTrigger->GetNextSkillIdByStatus();
    }
    ChangeStatusImmediately(FSMStatus::BeAtk);
}
