#pragma once
#include <vector>

#include "battle/skills/SkillCollectInfo.h"
#include "engine/core/Component.h"

class CharacterBase;
namespace engine {
class Collider;
}

// A pick-up lying in the arena: the staff's element orbs. It carries its caster's attribute
// snapshot and its elements; a unit that may collect orbs takes a copy on touch, otherwise the
// orb fades out after its duration and goes back to the pool.
class SkillCollect : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillCollect";

    DataStruct::SkillCollectInfo info;
    float _duration = 0.0f;
    // Game time of the last Init.
    float spawnTime = 0.0f;

    void Fields(engine::FieldVisitor& v) override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void Init(CharacterBase* sourceCharacter, std::vector<ElementAttribute> elements, float duration);
    void SetDuration(float duration) { _duration = duration; }
    // A touching collider: a unit among its parents that may collect orbs takes this one.
    void CheckCharacter(engine::Collider* collider);
    // Back to the pool, once, and off the arena's list.
    void Recycle();

private:
    bool fading_ = false;
    // Raised by every Init and return, so a fade-out begun earlier cannot return a later life.
    unsigned life_ = 0;
};

// The orb templates ("Skill/Upanishad_*") and the held-orb effects ("Effect/Wand_Lock*").
void RegisterUpanishadTemplates();
