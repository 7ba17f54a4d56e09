#pragma once
#include <cstdint>
#include <functional>

#include "battle/units/AttributeInfo.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// When a buff reacts: 3 when its unit is damaged, 4 damaged (against the source), 5 before its unit
// attacks; 0 to 2 are the buff's own start, tick and end.
enum class BuffPoint : int32_t { Add = 0, Unit = 1, End = 2, TakeDamage = 3, TakeDamageToSource = 4, BeforeAtk = 5 };

// One buff applied to a unit: what the buff system keeps per instance. The attribute snapshots
// are the source's values when the buff was applied, which the buff's damage reads.
class AdditionInfo {
public:
    using Action = std::function<void()>;

    int32_t id = 0;
    int32_t sourceId = 0;
    AttributeSource sourceType = AttributeSource::Skill;
    int32_t type = 0;
    int32_t priority = 0;
    bool hasAttributeChange = false;
    float value = 0.0f;
    float duration = 0.0f;
    engine::Ref<engine::GameObject> objectArgs;
    engine::Ref<CharacterBase> source;
    float unitTimer = 0.0f;
    float unitDuration = 0.0f;
    Action onUnit;
    Action onEnd;
    Action onTakeDamage;
    int32_t particleId = 0;
    engine::Ref<engine::GameObject> particle;
    AttributeValues finalCharacterAttributes;
    AttributeValues skillCharacterAttributes;
    engine::Ref<engine::GameObject> sourceObj;
    bool hasAtkCountLimt = false;
    int32_t atkCount = 0;
    bool atkEndClear = false;
    int32_t atkBuffId = 0;
    int32_t takeDamageAddToSourceBuffId = 0;
    int32_t roomNum = 0;
    int32_t buffCount = 0;
    int32_t maxBuffNum = 0;
};
