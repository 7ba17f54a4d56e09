#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/ai/PersonalTimer.h"
#include "battle/skills/SkillSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioSource;
}

// Pauses or resumes a unit's or pet's loop sounds with the game. Pausing also disables a source (so
// nothing restarts it meanwhile), and a disabled source stops: on resume a loop that no longer plays
// is started again rather than staying silent.
void SetLoopSoundsPaused(std::vector<engine::Ref<engine::AudioSource>>& atkEndStop,
                         std::vector<engine::Ref<engine::AudioSource>>& deadStop, bool paused);

// The skill-script player every battle unit builds on. A script group's time keys run on the
// unit's own clock, which advances at the main animator's speed, so skills slow, hasten and pause
// with the unit's animations; the attack speed drives the animator's "AtkSpd" parameter.
class SkillTimer : public PersonalTimer {
public:
    static constexpr const char* kTypeName = "SkillTimer";
    using TimeLine = SkillStruct::SkillTimeLine;

    // The main animator.
    engine::Ref<engine::Animator> anim;
    float atkSpd = 1.0f;
    // Clip name -> (length in seconds, loops), on first use.
    std::map<std::string, std::pair<float, bool>> clipsInfoDic;
    // Skill id -> the group's timeline, shared with the skill system, on first use.
    std::map<int, std::shared_ptr<const TimeLine>> loadedTimeLine;
    // Skill id -> (minDistance, maxDistance), on first request.
    std::map<int, std::pair<float, float>> clampDistance;

    void Awake() override;
    // frame time x the main animator's speed x key.
    void TimerTick(float timerSpeedScaleKeys) override;

    virtual void SetAnimSpeedScale(float scale);
    virtual void SetAtkSpd(float value);
    // Plays `clipName` so that it lasts `duration` seconds of animation time (its own length when
    // negative); a looping clip plays at "AtkSpd" 1.
    virtual void PlayAnimationClip(const std::string& clipName, float duration, int layer);
    // Plays `clipName` on `layer` from normalised time `timePot` when it is 0 or more, else
    // without a start time. No cross-fade is made.
    virtual void PlayClip(const std::string& clipName, int layer, float timePot, float fadeCrossTime);
    // Drops every pending key and timed step, "AtkSpd" back to 1, then idles.
    virtual void AtkEnd();

    // Schedules every time key of script group `id` on this unit's clock. Keys of a group already
    // running stay, so two groups started one after the other interleave.
    void UseSkill(int id);
    void ClearCache() { loadedTimeLine.clear(); }
    // (minDistance, maxDistance) of group `id`; (0, 0) when there is none.
    std::pair<float, float> GetSkillGroupClampDistanceById(int id);

private:
    void RunTimeStep(const std::shared_ptr<const TimeLine>& timeline, int skillId, size_t keyIndex);
};
