#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "battle/ai/FSMCharacterBase.h"
#include "battle/skills/EffectType.h"
#include "battle/skills/TriggerCollision.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class CharacterBase;

// How far from the circle's centre a blade wants to be while its owner is in one state, and how
// fast it gets there.
struct SkillStatusInfo {
    FSMStatus status = FSMStatus::Idle;
    float targetDis = 0.0f;
    float speed = 0.0f;
    void Fields(engine::FieldVisitor& v);
};

// A blade or ball circling a unit (the hero's element balls and swords, a trap's blades) or thrown
// free: it hurts each unit of the aimed camp it touches, each at most once per damageCD. While
// running it glides in or out to the distance its template gives for the owner's state.
class SkillSurround : public TriggerCollision {
public:
    static constexpr const char* kTypeName = "SkillSurround";

    engine::Ref<CharacterBase> character;
    float damageScale = 0.0f;
    // Distance rules per owner state, first match wins; empty: the blade keeps its distance.
    std::vector<SkillStatusInfo> skillStatusInfos;
    int buffId = 0;
    // Set by the owner: the radial movement runs.
    bool runEnable = false;
    float damageCD = 0.5f;
    // By unit instance id: game time of its last hit. Kept across re-arming and pooling, so a blade
    // re-armed mid-fight cannot hit the same unit again early.
    std::unordered_map<int32_t, float> lastDamageTimes;
    engine::Ref<engine::Transform> trail;
    PrefabTypes::EffectType hitEffect = PrefabTypes::EffectType::Null;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void FixedUpdate() override;

    // Arms the blade: owner, factor on the owner's damage, the buff each hit gives, the camp it hurts.
    void SetDamageAndInit(CharacterBase* owner, float scale, int buff, Camp checkCamp);
    // One physics step of the radial glide toward the owner's state's distance.
    void Run();
    void PlayHitEffect(const engine::Vector3& pot);

    void CheckBarrier(engine::Collider*) override {}
    void CheckDefault(engine::Collider*) override {}
    void CheckCharacter(engine::Collider* other) override;
};
