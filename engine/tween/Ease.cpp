/*
 * Turns linear progress into eased progress and maps eases to and from their names. EaseValue is a
 * pure function: one switch picks the formula, with small helpers for the bounce and elastic
 * shapes, and nothing is kept between calls. Polynomial Out curves shift t by -1 so the curve is
 * built backwards from its end, and InOut curves join two half-size pieces at 0.5. The name table
 * is indexed by the enum value, so both name functions depend on its order.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Four parabolas of the same steepness, each shifted to its own low point. The first reaches 1 at
// t = 1/2.75 because 2.75 squared is 7.5625; the next dip to 0.75, 0.9375 and 0.984375. At t = 1
// the last adds 0.015625 to 0.984375, which gives 1.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) { return 1 - OutBounce(1 - t); }

// Amplitudes below 1 cannot reach the end value; they act as 1.
void ElasticShape(float amplitude, float period, float& a, float& s) {
    a = std::isnan(amplitude) || amplitude < 1 ? 1.0f : amplitude;
    // s shifts the sine so that the curve meets its end value. With a = 1 the arcsine is a quarter
    // turn, hence period / 4; with a = 2 it is a twelfth of the period.
    s = a == 1.0f ? period / 4 : period / kTwoPi * std::asin(1 / a);
}

} // namespace

float EaseValue(Ease ease, float t, float param, float period) {
    switch (ease) {
    case Ease::Unset:
    case Ease::Custom:
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    case Ease::InOutQuad:
        if (t < 0.5f) return 2 * t * t;
        // The second half maps t to 0..1 again: t = 0.75 becomes 0.5 and gives 0.875.
        t = 2 * t - 1;
        return -0.5f * (t * (t - 2) - 1);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: t -= 1; return t * t * t + 1;
    case Ease::InOutCubic:
        if (t < 0.5f) return 4 * t * t * t;
        t = 2 * t - 2;
        return 0.5f * (t * t * t + 2);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: t -= 1; return -(t * t * t * t - 1);
    case Ease::InOutQuart:
        if (t < 0.5f) return 8 * t * t * t * t;
        t = 2 * t - 2;
        return -0.5f * (t * t * t * t - 2);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: t -= 1; return t * t * t * t * t + 1;
    case Ease::InOutQuint:
        if (t < 0.5f) return 16 * t * t * t * t * t;
        t = 2 * t - 2;
        return 0.5f * (t * t * t * t * t + 2);
    // The power of two never reaches 0 (2^-10 is left at t = 0), so the expo eases pin their ends
    // by hand.
    case Ease::InExpo: return t <= 0 ? 0 : std::exp2(10 * (t - 1));
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        if (t < 0.5f) return 0.5f * std::exp2(10 * (2 * t - 1));
        return 0.5f * (2 - std::exp2(-10 * (2 * t - 1)));
    // fmax keeps the root's argument from going below 0 when t lies slightly outside 0..1, which
    // would give NaN.
    case Ease::InCirc: return -(std::sqrt(std::fmax(0.0f, 1 - t * t)) - 1);
    case Ease::OutCirc: t -= 1; return std::sqrt(std::fmax(0.0f, 1 - t * t));
    case Ease::InOutCirc:
        t *= 2;
        if (t < 1) return -0.5f * (std::sqrt(std::fmax(0.0f, 1 - t * t)) - 1);
        t -= 2;
        return 0.5f * (std::sqrt(std::fmax(0.0f, 1 - t * t)) + 1);
    case Ease::InElastic: {
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        float p = period > 0 ? period : 0.3f, a, s;
        ElasticShape(param, p, a, s);
        t -= 1;
        return -(a * std::exp2(10 * t) * std::sin((t - s) * kTwoPi / p));
    }
    case Ease::OutElastic: {
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        float p = period > 0 ? period : 0.3f, a, s;
        ElasticShape(param, p, a, s);
        return a * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
    }
    case Ease::InOutElastic: {
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        float p = period > 0 ? period : 0.45f, a, s;
        ElasticShape(param, p, a, s);
        t = 2 * t - 1;
        if (t < 0) return -0.5f * (a * std::exp2(10 * t) * std::sin((t - s) * kTwoPi / p));
        return a * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1;
    }
    case Ease::InBack: {
        float s = std::isnan(param) ? kBackOvershoot : param;
        return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
        float s = std::isnan(param) ? kBackOvershoot : param;
        t -= 1;
        return t * t * ((s + 1) * t + s) + 1;
    }
    case Ease::InOutBack: {
        // Each half of the curve runs at double speed, and the overshoot is enlarged to suit.
        float s = (std::isnan(param) ? kBackOvershoot : param) * 1.525f;
        t *= 2;
        if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
        t -= 2;
        return 0.5f * (t * t * ((s + 1) * t + s) + 2);
    }
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half plays a whole bounce at half height: t = 0.25 gives InBounce(0.5) * 0.5, about
    // 0.117.
    case Ease::InOutBounce: return t < 0.5f ? InBounce(t * 2) * 0.5f : OutBounce(t * 2 - 1) * 0.5f + 0.5f;
    }
    // Reached only by a value that is no enumerator; it acts as Linear.
    return t;
}

namespace {
// Must stay in the order of the Ease enum, since the index is the enum value. The assert below
// checks the count, not the order.
constexpr const char* kNames[] = {
    "Unset",     "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",
    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",
    "InQuint",   "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",
    "OutCirc",   "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",
    "InOutBack", "InBounce",  "OutBounce",  "InOutBounce", "Custom",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Ease::Custom) + 1);
} // namespace

const char* EaseName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return i < sizeof(kNames) / sizeof(kNames[0]) ? kNames[i] : "Unset";
}

// Exact, case-sensitive match. On failure, a null name included, `out` keeps its old value, so a
// caller can preset a default.
bool ParseEase(const char* name, Ease& out) {
    if (!name) return false;
    for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i)
        if (std::strcmp(kNames[i], name) == 0) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

} // namespace engine
