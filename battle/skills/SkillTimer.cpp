/*
 * Plays skill scripts on a battle unit and sets the speed of its animations. UseSkill fetches a
 * group's timeline once, keeps it by id and schedules a callback for each time key; when the
 * unit's clock reaches a key, RunTimeStep calls the actions stored there on this unit. TimerTick
 * feeds the clock with the animator's speed, so both slow down together. Clip lengths and
 * distances are kept after first use too, and Awake clears these stores.
 */
#include "battle/skills/SkillTimer.h"

#include <set>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "framework/tools/ExTools.h"

void SkillTimer::Awake() {
    PersonalTimer::Awake();
    if (!anim) anim = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>(true));
    clipsInfoDic.clear();
    loadedTimeLine.clear();
    clampDistance.clear();
    atkSpd = 1.0f;
}

void SkillTimer::TimerTick(float timerSpeedScaleKeys) {
    auto* t = GetTimer(timerSpeedScaleKeys);
    if (!t) return;
    const float animSpeed = anim ? anim->speed : 1.0f;
    // A frame of 0.02 s at animator speed 0.5 and key 1 advances the clock by 0.01 s; an animator
    // speed of 0 holds the pending keys.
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

void SkillTimer::PlayAnimationClip(const std::string& clipName, float duration, int layer) {
    auto it = clipsInfoDic.find(clipName);
    if (it == clipsInfoDic.end()) {
        const engine::AnimationClip* clip = Vrel::ExTools::GetAnimClipByName(anim.get(), clipName);
        if (!clip) {
            engine::Log::Error(gameObject()->name() + "找不到动画片段" + clipName);
            return;
        }
        // Just clips that were found are stored, so a missing one is searched for and logged again
        // on the next call.
        it = clipsInfoDic.emplace(clipName, std::make_pair(clip->length, clip->loop)).first;
    }
    const auto [length, loop] = it->second;
    if (length <= 0) return;
    PlayClip(clipName, layer, 0, 0.5f);
    // A duration of 0 would make the clip infinitely fast: it plays at its own length instead.
    const float d = duration > 0 ? duration : length;
    // A clip of 1.2 s that should last 0.6 s gets "AtkSpd" 2.
    SetAtkSpd(loop ? 1.0f : length / d);
}

void SkillTimer::AtkEnd() {
    RemoveAllPot();
    SetAtkSpd(1);
    PlayClip("Idle", 0, -1, 0.5f);
}

std::pair<float, float> SkillTimer::GetSkillGroupClampDistanceById(int id) {
    if (auto it = clampDistance.find(id); it != clampDistance.end()) return it->second;
    const SkillStruct::SkillGroupInfo* group = SkillSystem::FindGroup(id);
    // A miss is not stored, so a group loaded later is still found.
    if (!group) return {0.0f, 0.0f};
    return clampDistance[id] = {group->minDistance, group->maxDistance};
}

void SkillTimer::UseSkill(int id) {
    auto it = loadedTimeLine.find(id);
    if (it == loadedTimeLine.end()) {
        const SkillStruct::SkillGroupInfo* group = SkillSystem::FindGroup(id);
        if (!group) {
            // Reported once per id: a unit table naming a missing script would otherwise log every attack.
            static std::set<int> reported;
            // The set outlives the units, so its clearing is registered, once, with the game state
            // layer.
            [[maybe_unused]] static const bool kept =
                engine::StateRegistry::Add(engine::StateLayer::Game, "SkillTimer reported", [] { reported.clear(); });
            if (reported.insert(id).second)
                engine::Log::Error("SkillTimer: no skill script " + std::to_string(id) + " (asked by '" +
                                   gameObject()->name() + "'" + (SkillSystem::instance ? "" : ", no skill system") +
                                   ")");
            return;
        }
        it = loadedTimeLine.emplace(id, group->skillTimeLine).first;
    }
    // The callbacks hold their own share of the timeline, so neither ClearCache nor a new script
    // load can take it away while keys are pending. They carry the key's index, which RunTimeStep
    // turns back into the key.
    const std::shared_ptr<const TimeLine> timeline = it->second;
    for (size_t i = 0; i < timeline->keys.size(); ++i)
        AddTimePot(
            timeline->keys[i], [this, timeline, id, i] { RunTimeStep(timeline, id, i); }, 1.0f);
}

void SkillTimer::RunTimeStep(const std::shared_ptr<const TimeLine>& timeline, int skillId, size_t keyIndex) {
    const auto found = timeline->dic.find(timeline->keys[keyIndex]);
    if (found == timeline->dic.end()) return;
    for (const SkillStruct::SkillInfo& action : found->second) {
        // The first action that throws ends this key and the actions after it are skipped; the
        // other keys have callbacks of their own.
        try {
            action.UseMethod(*this);
        } catch (const std::exception& e) {
            engine::Log::Error("SkillTimer: '" + gameObject()->name() + "' skill " + std::to_string(skillId) + " key " +
                               std::to_string(keyIndex) + ": " + e.what());
            engine::Log::Info("技能组" + std::to_string(skillId) + "第" + std::to_string(keyIndex) +
                              "个技能出错,请检查");
            return;
        }
    }
}

void SetLoopSoundsPaused(std::vector<engine::Ref<engine::AudioSource>>& atkEndStop,
                         std::vector<engine::Ref<engine::AudioSource>>& deadStop, bool paused) {
    for (auto* list : {&atkEndStop, &deadStop})
        for (auto& ref : *list)
            if (engine::AudioSource* s = ref.get()) {
                if (paused) {
                    s->Pause();
                    s->setEnabled(false);
                } else {
                    // Enabled before it is told to play. isPlaying is asked after UnPause, so a
                    // loop that has resumed is not started over.
                    s->setEnabled(true);
                    s->UnPause();
                    if (!s->isPlaying()) s->Play();
                }
            }
}
