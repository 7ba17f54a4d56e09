#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {
struct Sprite;
}

// What the fight reports of itself: plain values, in the order they happened. The fight pushes
// them; the run drains them once a frame and applies them to its own state and screens.
namespace fight {

// A boss entered the field: its HP bar shows.
struct BossAppeared {
    bool operator==(const BossAppeared&) const = default;
};
// A boss's HP changed.
struct BossHpChanged {
    bool operator==(const BossHpChanged&) const = default;
};
// A won room of a trial run.
struct TryOutCleared {
    bool operator==(const TryOutCleared&) const = default;
};
// A battle room won (not in a trial): the run passes it and takes its reward.
struct BattleRoomPassed {
    bool operator==(const BattleRoomPassed&) const = default;
};
// A won room of the special mode.
struct SpecialModeCleared {
    bool operator==(const SpecialModeCleared&) const = default;
};
// An endless stage with a time rule started: its sub-mode's intro card.
struct SpecialModeIntro {
    int subMode = 0;
    bool operator==(const SpecialModeIntro&) const = default;
};
// The time rule of a special-mode stage ran out.
struct SpecialModeTimeUp {
    int subMode = 0;
    int difficulty = 0;
    bool operator==(const SpecialModeTimeUp&) const = default;
};

// The run's medals changed: the HUD's counter shows them.
struct MedalsChanged {
    int medals = 0;
    bool operator==(const MedalsChanged&) const = default;
};
// Items gained that fly to the HUD (medals, kind 3).
struct ItemGained {
    int itemType = 0;
    int num = 0;
    bool operator==(const ItemGained&) const = default;
};
// Progress on a daily task and on an achievement kind.
struct DailyTask {
    int task = 0;
    int num = 0;
    bool operator==(const DailyTask&) const = default;
};
struct Achievement {
    int kind = 0;
    int num = 0;
    bool operator==(const Achievement&) const = default;
};

// ---- the units' moments: the HUD strip, the tutorial, the artifact slots and the hero's death ----
// A prop item of the HUD strip: a status event, or a shown value.
struct HudItemStatus {
    int propId = 0;
    int itemEvent = 0;
    bool operator==(const HudItemStatus&) const = default;
};
struct HudItemValue {
    int propId = 0;
    std::string text;
    std::string format;
    bool autoFail = false;
    bool playAnim = false;
    bool operator==(const HudItemValue&) const = default;
};
// A moment of the run the HUD strip's items answer (hero hurt, card changed, ...).
struct GameTimePoint {
    int point = 0;
    bool operator==(const GameTimePoint&) const = default;
};
// The tutorial's cues: the hero took a hit; a hit resolved (the joystick hint hides).
struct GuideHeroHurt {
    bool operator==(const GuideHeroHurt&) const = default;
};
struct GuideHideJoystick {
    bool operator==(const GuideHideJoystick&) const = default;
};
// The hero's artifact slot changed its uses: the icon shows while one is left, the count always.
struct ArtifactSlotChanged {
    int index = 0;
    std::shared_ptr<const engine::Sprite> icon;
    int remainCount = 0;
    bool operator==(const ArtifactSlotChanged&) const = default;
};
// An enemy died: its row id, its row's classification and the bonus seconds of a special one.
// `removed` marks one taken off the field at once (a room's clear-out), not slain.
struct EnemyKilled {
    int id = 0;
    int classification = 0;
    int bonusSeconds = 0;
    bool removed = false;
    bool operator==(const EnemyKilled&) const = default;
};
// The hero died (its death rules ran); `fullHp` is its maximum HP, which a tutorial death keeps.
struct HeroDied {
    int fullHp = 0;
    bool operator==(const HeroDied&) const = default;
};
// The hero's death played out: the run decides what follows (a retry, a revive, the result).
struct HeroFell {
    int revivesLeft = 0;
    bool operator==(const HeroFell&) const = default;
};

// ---- the hero's values the run saves for a resumed room ----
// The hero's HP changed.
struct HeroHpChanged {
    int hp = 0;
    float maxHp = 0;
    bool operator==(const HeroHpChanged&) const = default;
};
// One of the hero's charges changed: all of them, as they now stand.
struct HeroChargesChanged {
    int shields = 0;
    int passes = 0;
    int raids = 0;
    int waitForWorkAtk = 0;
    int saveLife = 0;
    int revives = 0;
    float atkByPassRoom = 0;
    float reduceByPassRoom = 0;
    bool operator==(const HeroChargesChanged&) const = default;
};

// ---- the cards, props and views of the fight ----
// An analytics record the fight asks for: its event name and value.
struct Tracked {
    std::string name;
    std::string value;
    bool operator==(const Tracked&) const = default;
};
// A card or prop the player gained: the codex lists it for good.
struct CodexGained {
    enum Kind { Card, Prop };
    Kind kind = Card;
    int type = 0;
    bool operator==(const CodexGained&) const = default;
};
// A tip line for the screen, its text ready; `later` shows it after the panels opening this frame.
struct TipShown {
    std::string text;
    bool later = false;
    bool operator==(const TipShown&) const = default;
};
// A granting effect drew a reward, kept in CardManager's pending reward for its panel: the card
// choices, the gained props, or a number of card upgrades to pick.
struct CardChoicesDrawn {
    bool operator==(const CardChoicesDrawn&) const = default;
};
struct PropsDrawn {
    bool operator==(const PropsDrawn&) const = default;
};
struct CardUpgradesOffered {
    int count = 0;
    bool operator==(const CardUpgradesOffered&) const = default;
};

// ---- the screen and the device ----
// The hero's HUD strip gains an icon for a prop; the prop was newly gained (its icon plays the
// gain); the prop left the hero (its icon goes).
struct HudPropAdded {
    int propId = 0;
    bool operator==(const HudPropAdded&) const = default;
};
struct HudPropGained {
    int propId = 0;
    bool operator==(const HudPropGained&) const = default;
};
struct HudPropRemoved {
    int propId = 0;
    bool operator==(const HudPropRemoved&) const = default;
};
// The screen flashes a colour (components 0 to 1) for that many seconds.
struct ScreenBlind {
    float r = 0, g = 0, b = 0, a = 0;
    float duration = 0;
    bool operator==(const ScreenBlind&) const = default;
};
// The device vibrates (a ShakeDeviceMode value).
struct DeviceShake {
    int mode = 0;
    bool operator==(const DeviceShake&) const = default;
};

// ---- the arena's moments: the HUD's wave counter, time rule and boss bar, and the tutorial ----
// The arena is up: the HUD shows the stage's wave counter and time rule (their table kinds).
struct ArenaShown {
    int createMonsterType = 0;
    int battleType = 0;
    bool operator==(const ArenaShown&) const = default;
};
// The wave counter stands at `wave` of `maxWave`; `LastWaveCame` once no wave is left.
struct WaveCounter {
    int wave = 0;
    int maxWave = 0;
    bool operator==(const WaveCounter&) const = default;
};
struct LastWaveCame {
    bool operator==(const LastWaveCame&) const = default;
};
// Seconds left of the stage's time rule, and until the next wave: each frame while they run.
struct TimeRuleLeft {
    int seconds = 0;
    bool operator==(const TimeRuleLeft&) const = default;
};
struct NextWaveIn {
    int seconds = 0;
    bool operator==(const NextWaveIn&) const = default;
};
// A wave of a special-mode stage came (its sub-mode, the wave of all).
struct SpecialModeWave {
    int subMode = 0;
    int wave = 0;
    int maxWave = 0;
    bool operator==(const SpecialModeWave&) const = default;
};
// The special mode's counters (SpecialStage) were set for a new stage.
struct SpecialModeCounters {
    bool operator==(const SpecialModeCounters&) const = default;
};
// A new stage starts: the boss bar goes.
struct BossHpHidden {
    bool operator==(const BossHpHidden&) const = default;
};
// The stage's fight ended: the boss bar, the wave counter and the time rule go.
struct ArenaFinished {
    bool operator==(const ArenaFinished&) const = default;
};
// The tutorial's first arena has no monster left: the tutorial decides what comes (of a stage of
// this type).
struct GuideArenaCleared {
    int stageType = 0;
    bool operator==(const GuideArenaCleared&) const = default;
};

using Event = std::variant<BossAppeared, BossHpChanged, TryOutCleared, BattleRoomPassed, SpecialModeCleared, SpecialModeIntro,
                           SpecialModeTimeUp, MedalsChanged, ItemGained, DailyTask, Achievement,
                           // the units' moments
                           HudItemStatus, HudItemValue, GameTimePoint, GuideHeroHurt, GuideHideJoystick,
                           ArtifactSlotChanged, EnemyKilled, HeroDied, HeroFell,
                           // the hero's saved values
                           HeroHpChanged, HeroChargesChanged,
                           // the cards, props and views
                           Tracked, CodexGained, TipShown, CardChoicesDrawn, PropsDrawn, CardUpgradesOffered,
                           // the screen and the device
                           HudPropAdded, HudPropGained, HudPropRemoved, ScreenBlind, DeviceShake,
                           // the arena's moments
                           ArenaShown, WaveCounter, LastWaveCame, TimeRuleLeft, NextWaveIn, SpecialModeWave,
                           SpecialModeCounters, BossHpHidden, ArenaFinished, GuideArenaCleared>;

} // namespace fight

using FightEvent = fight::Event;

// The fight's one queue of events. Draining keeps the storage, so a frame's pushes reuse it.
class FightEvents {
public:
    // The queue of the fight in progress (one per process; cleared with the engine's state).
    static FightEvents& Current();

    template <class E> void Push(E&& e) { items_.emplace_back(std::forward<E>(e)); }
    const std::vector<FightEvent>& Pending() const { return items_; }
    bool Empty() const { return items_.empty(); }
    // Hands every pending event to `apply`, in order; events pushed meanwhile are handed on in turn.
    // A drain asked for while one runs leaves the events to the running one.
    template <class F> void Drain(F&& apply) {
        if (draining_) return;
        draining_ = true;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            FightEvent e = std::move(items_[i]);
            apply(e);
        }
        items_.clear();
        draining_ = false;
    }
    // The run's drain, set once by the composition root (battle/screens/BattleRunSeams). A moment
    // the run must see before the fight goes on (a room passed mid-frame) drains the queue at once.
    static void SetRunDrain(void (*drain)()) { runDrain_ = drain; }
    static void DrainNow() {
        if (runDrain_) runDrain_();
    }
    void Clear() { items_.clear(); }

private:
    std::vector<FightEvent> items_;
    bool draining_ = false;
    static inline void (*runDrain_)() = nullptr;
};
