#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
enum class KeyCode;
} // namespace engine

namespace app {

// What a tap step found to tap: what to call it and where it is. A finder may rename both (a
// card's number, the panel on top) and may ask for a look of some frames before the tap.
struct Tap {
    std::string what, where;
    int look = 0;
    // The road stops here once this is found (the screen stays for a picture).
    bool hold = false;
};

// One step of a road. Build them with the functions below; the chained setters add to a step.
struct Step {
    enum class Kind { Tap, Wait, Do, Key, Play, When, Pause, Check, End };
    Kind kind = Kind::Do;
    // Named in the error when the step times out.
    std::string name;
    // Tap, Play: the thing to tap now, null while there is none.
    std::function<engine::GameObject*(Tap&)> find;
    std::string what, where;
    // Wait: the condition waited for. Play: when the step ends (null: never). Check: what must hold.
    std::function<bool()> until;
    // Wait: frames the condition must have held before the road goes on.
    int look = 0;
    // Do: the action and the line it says, printed as "player: <line> (frame N)" (none when empty).
    std::function<std::string()> act;
    // When: the steps played next if `until` holds when the road reaches it.
    std::vector<Step> then;
    // Pause: frames until the next look.
    int frames = 0;
    // Tap: said once, when the target is found, before it is tapped: what the screen shows (lines
    // apart by "\n", each printed as "player: <line> (frame N)").
    std::function<std::string()> seen;
    // Every frame while this is the current step, even while the hands are not free.
    std::function<void()> meanwhile;
    // Frames the step may wait; 0: for ever.
    int timeout = 0;
    // At the timeout the step says this line and ends the road (timeoutEnds) or waits on; without a
    // line the player fails, naming the step.
    std::function<std::string()> timeoutSays;
    bool timeoutEnds = false;
    // Key: the key and whether it goes down.
    engine::KeyCode key{};
    bool down = false;

    Step& Seen(std::function<std::string()> f) {
        seen = std::move(f);
        return *this;
    }
    Step& Meanwhile(std::function<void()> f) {
        meanwhile = std::move(f);
        return *this;
    }
    // Fails the road after that many frames of waiting, naming the step.
    Step& Within(int frames) {
        timeout = frames;
        return *this;
    }
    // After that many frames of waiting says `line`, then ends the road or waits on.
    Step& Within(int frames, std::function<std::string()> line, bool endsTheRoad) {
        timeout = frames;
        timeoutSays = std::move(line);
        timeoutEnds = endsTheRoad;
        return *this;
    }
};

// Taps what `find` answers, once it answers something; what and where name it in the printed tap.
Step TapOn(std::string where, std::string what, std::function<engine::GameObject*(Tap&)> find);
Step TapOn(std::string where, std::string what, std::function<engine::GameObject*()> find);
// Waits until `condition` has held for `look` frames (counted whenever it holds).
Step WaitFor(std::string name, std::function<bool()> condition, int look = 0);
// Does something at once (a scroll, a console button pressed by its label), and says the line it
// answers, if any.
Step Do(std::string name, std::function<std::string()> action);
// Prints "player: <text> (frame N)".
Step Say(std::function<std::string()> text);
Step Say(std::string text);
// Plays `then` next when `condition` holds as the road reaches this step; skips it otherwise.
Step When(std::function<bool()> condition, std::vector<Step> then);
// The next look comes `frames` frames later (a scroll settles).
Step Pause(int frames);
// Fails the road, naming the step, unless `condition` holds as the road reaches it.
Step Check(std::string name, std::function<bool()> condition);
// The road ends here.
Step End();
// Presses (down) or lets go of a key.
Step Key(engine::KeyCode key, bool down);
// Answers whatever the screen asks for, tapping what `answer` finds, until `until` holds (null:
// the rest of the run). A finder that names a screen but finds nothing there is told once.
Step Play(std::string name, std::function<engine::GameObject*(Tap&)> answer, std::function<bool()> until = {});

// Appends `more` to `to`: a road put together from shorter tables.
std::vector<Step>& operator+=(std::vector<Step>& to, std::vector<Step> more);

// Plays a road, a table of steps, one frame at a time: a tap is pressed on one frame and let go on
// the next, then the player waits `pace` frames before its next look, so the screen settles. Each
// tap is printed, so a headless run shows the road it took.
class ScriptedPlayer {
public:
    ScriptedPlayer() = default;
    explicit ScriptedPlayer(std::vector<Step> steps) : steps_(std::move(steps)) {}
    // One call after each frame.
    void OnFrame();
    // Every step was played, and the last tap let go.
    bool done() const { return next_ >= steps_.size() && !pressed_; }
    // A step timed out: the road stopped there; error() names it.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The taps so far, as "where: what".
    const std::vector<std::string>& taps() const { return taps_; }
    // The index of the step being played.
    size_t at() const { return next_; }

    // The hands: how a tap is pressed and let go (by default the pointer, on the object's middle),
    // whether they may act now (by default always), and where lines go (by default stdout).
    std::function<void(engine::GameObject*)> press;
    std::function<void()> release;
    std::function<bool()> handsFree;
    std::function<void(const std::string&)> print;
    std::function<int()> frame;
    int pace = 24;

private:
    // Plays the current step; true when the road goes on to the next step this same frame.
    bool PlayStep(Step& step);
    void Advance();
    void Tell(const std::string& line);
    // Each line of `lines` as "player: <line> (frame N)".
    void Say(const std::string& lines);
    int Frame() const;
    void Press(engine::GameObject* target, const Tap& tap);
    bool TimedOut(Step& step);
    // Stops the road at the current step: "step N of M (step) how".
    void Fail(const std::string& step, const std::string& how);

    std::vector<Step> steps_;
    size_t next_ = 0;
    int waited_ = 0; // frames the current step has waited
    int held_ = 0;   // frames a Wait's condition has held
    bool seenTold_ = false;
    bool pressed_ = false;
    int wait_ = 0;
    std::string lastIdle_;
    std::vector<std::string> taps_;
    std::string error_;
};

} // namespace app
