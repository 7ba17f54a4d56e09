#pragma once
#include <vector>

#include "battle/skills/SkillCollectInfo.h"
#include "battle/skills/TriggerCollision.h"

class CharacterBase;

// A pick-up lying in the arena: the staff's element orbs. It carries its caster's attribute
// snapshot and its elements; a unit that may collect orbs takes a copy on touch, otherwise the
// orb fades out after its duration and goes back to the pool.
class SkillCollect : public TriggerCollision {
public:
    static constexpr const char* kTypeName = "SkillCollect";

    DataStruct::SkillCollectInfo info;
    float _duration = 0.0f;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Update() override;

    void Init(CharacterBase* sourceCharacter, std::vector<ElementAttribute> elements, float duration);
    void SetDuration(float duration) { _duration = duration; }
    // A touching unit of the watched camp that may collect orbs takes this one.
    void CheckCharacter(engine::Collider* collider) override;
    void CheckBarrier(engine::Collider*) override {}
    void CheckDefault(engine::Collider*) override {}
    // Back to the pool, once, and off the arena's list.
    void Recycle();

private:
    bool fading_ = false;
    // Raised by every Init and return, so a fade-out begun earlier cannot return a later life.
    unsigned life_ = 0;
};

// The orb templates ("Skill/Upanishad_*"), the held-orb effects ("Effect/Wand_Lock*") and the
// spells' release effects ("Effect/Release_*").
void RegisterUpanishadTemplates();
