#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// The play state of one clip of a legacy animation.
struct AnimationState {
    AnimationClip clip;
    float time = 0;
    float speed = 1;
    float weight = 1;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;
    const std::string& name() const { return clip.name; }
    float length() const { return clip.length; }
    float normalizedTime() const { return clip.length > 0 ? time / clip.length : 0.0f; }
    void setNormalizedTime(float t) { time = t * clip.length; }
};

// The older single-clip player: one clip at a time, events delivered like the animator's.
class Animation : public Component {
public:
    static constexpr const char* kTypeName = "Animation";
    std::string clip; // the default clip's name
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;
    void Fields(FieldVisitor& v) override;

    void AddClip(const AnimationClip& clip, const std::string& name = {});
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    AnimationState* State(std::string_view name);

    // The default clip when `name` is empty. False when there is no such clip.
    bool Play(std::string_view name = {});
    bool CrossFade(std::string_view name, float fadeLength = 0.3f) { return Play(name); }
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    void Sample() {}
    void Step(float deltaTime);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<AnimationState> states_;
};

} // namespace engine
