#pragma once
#include <cstdint>
#include <functional>
#include <limits>

namespace engine {

// The standard easing curves. `Unset` means "the library's default" (TweenSettings::defaultEase).
enum class Ease : uint8_t {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // A caller-given curve (Tween::SetEase(EaseCurve)).
    Custom,
};

// A custom curve: progress 0..1 in, eased progress out (0 at 0 and 1 at 1 for a well-formed curve).
using EaseCurve = std::function<float(float)>;

// Picks the ease's usual overshoot (back: 1.70158) or amplitude (elastic: 1).
inline constexpr float kEaseDefaultParam = std::numeric_limits<float>::quiet_NaN();
// The usual overshoot of the back eases.
inline constexpr float kBackOvershoot = 1.70158f;

// Eased progress of `ease` at progress t in [0, 1]. `overshootOrAmplitude` is the back eases'
// overshoot or the elastic eases' amplitude (values below 1 act as 1); `period` is the elastic
// period as a fraction of the duration (0 or less picks 0.3, and 0.45 for in-out). Unset and
// Custom evaluate as Linear here.
float EaseValue(Ease ease, float t, float overshootOrAmplitude = kEaseDefaultParam, float period = 0.0f);

// The name used in data and logs ("OutQuad"); "Unset" for Unset.
const char* EaseName(Ease ease);
// Parses a name as EaseName gives it; false for an unknown name.
bool ParseEase(const char* name, Ease& out);

} // namespace engine
