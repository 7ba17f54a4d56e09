#include "battle/skills/SkillTimer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void SkillTimer::Awake() {
    PersonalTimer::Awake();
    if (!anim) anim = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>(true));
    atkSpd = 1.0f;
}

void SkillTimer::TimerTick(float timerSpeedScaleKeys) {
    auto* t = GetTimer(timerSpeedScaleKeys);
    if (!t) return;
    const float animSpeed = anim ? anim->speed : 1.0f;
    t->TimerTick(engine::Time::deltaTime() * animSpeed * timerSpeedScaleKeys);
}

void SkillTimer::SetAnimSpeedScale(float scale) {
    if (anim) anim->speed = scale;
}

void SkillTimer::SetAtkSpd(float value) {
    atkSpd = value;
    if (anim) anim->SetFloat("AtkSpd", value);
}

void SkillTimer::PlayClip(const std::string& clipName, int layer, float timePot, float) {
    if (!anim) return;
    anim->Play(clipName, layer, timePot >= 0 ? timePot : engine::Animator::kNoTime);
}

void SkillTimer::PlayAnimationClip(const std::string& clipName, float, int layer) { PlayClip(clipName, layer, 0, 0); }

void SkillTimer::UseSkill(int id) {
    if (skillRunner) skillRunner(*this, id);
}
