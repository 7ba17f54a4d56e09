#pragma once

class CharacterBase;
struct DamageInfo;
struct HitOutcome;

// How a resolved hit looks and sounds, in one place after the rules: the hit sound, the frontal
// block and hero hit effects, the minor-hit prop's HUD blink, the floating number, the model's
// strike shake and the device and camera shakes. It changes no battle state.
class HitPresentation {
public:
    // The HUD prop whose rule cuts minor hits to 1.
    static constexpr int kMinorHitPropId = 138;

    explicit HitPresentation(CharacterBase& unit) : unit_(unit) {}
    HitPresentation(const HitPresentation&) = delete;
    HitPresentation& operator=(const HitPresentation&) = delete;

    void Show(const DamageInfo& info, const HitOutcome& out) const;

private:
    void PlayHitSound() const;
    void PlayHitEffects(const HitOutcome& out) const;
    void ShowNumber(const DamageInfo& info, const HitOutcome& out) const;
    void Shake(const DamageInfo& info, const HitOutcome& out) const;

    CharacterBase& unit_;
};
