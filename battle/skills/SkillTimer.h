#pragma once
#include <functional>
#include <string>

#include "battle/ai/PersonalTimer.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

// The skill-script player every battle unit builds on: the unit's clock runs at the main
// animator's speed, and the attack speed drives the animator's "AtkSpd" parameter. The script
// runner itself is the skill system's; until it is attached, UseSkill goes to `skillRunner`.
class SkillTimer : public PersonalTimer {
public:
    static constexpr const char* kTypeName = "SkillTimer";

    // The main animator.
    engine::Ref<engine::Animator> anim;
    float atkSpd = 1.0f;

    // Plays the skill script of that id on the unit. Filled by the skill system.
    static inline std::function<void(SkillTimer&, int)> skillRunner;

    void Awake() override;
    // frame time x the main animator's speed x key.
    void TimerTick(float timerSpeedScaleKeys) override;

    virtual void SetAnimSpeedScale(float scale);
    virtual void SetAtkSpd(float value);
    // Plays `clipName` on `layer` from normalised time `timePot` when it is 0 or more, else
    // without a start time. No cross-fade is made.
    virtual void PlayClip(const std::string& clipName, int layer, float timePot, float fadeCrossTime);
    virtual void PlayAnimationClip(const std::string& clipName, float duration, int layer);
    virtual void AtkEnd() {}
    void UseSkill(int id);
};
