/*
 * Turns tables of steps into taps, waits and printed lines, moving along a table from one OnFrame
 * call to the next. The builder functions only fill in a Step; the callbacks they are given run
 * once the player reaches it. OnFrame first finishes the last tap, its release and then its wait,
 * before handing the current step to PlayStep, whose answer says whether the next step may run in
 * the same frame. Advance moves on and clears the per-step counters, while Fail keeps the index
 * and stops all later frames.
 */
#include "app/ScriptedPlayer.h"

#include <cstdio>
#include <iterator>

#include "app/HeadlessTaps.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace app {

Step TapOn(std::string where, std::string what, std::function<engine::GameObject*(Tap&)> find) {
    Step s;
    s.kind = Step::Kind::Tap;
    // Put together before the moves below, which may leave where and what empty.
    s.name = "tap " + what + " on " + where;
    s.where = std::move(where);
    s.what = std::move(what);
    s.find = std::move(find);
    return s;
}

Step TapOn(std::string where, std::string what, std::function<engine::GameObject*()> find) {
    // This finder never sees the Tap, so it can neither rename the tap nor ask for a hold.
    return TapOn(std::move(where), std::move(what), [f = std::move(find)](Tap&) { return f(); });
}

Step WaitFor(std::string name, std::function<bool()> condition, int look) {
    Step s;
    s.kind = Step::Kind::Wait;
    s.name = "wait for " + name;
    s.until = std::move(condition);
    s.look = look;
    return s;
}

Step Do(std::string name, std::function<std::string()> action) {
    Step s;
    s.kind = Step::Kind::Do;
    s.name = std::move(name);
    s.act = std::move(action);
    return s;
}

// The text is asked for when the road reaches the step, so it can report the state of that moment.
Step Say(std::function<std::string()> text) { return Do("say a line", std::move(text)); }

Step Say(std::string text) {
    return Say([t = std::move(text)] { return t; });
}

Step When(std::function<bool()> condition, std::vector<Step> then) {
    Step s;
    s.kind = Step::Kind::When;
    s.name = "a choice";
    s.until = std::move(condition);
    s.then = std::move(then);
    return s;
}

Step Pause(int frames) {
    Step s;
    s.kind = Step::Kind::Pause;
    s.name = "a pause";
    s.frames = frames;
    return s;
}

Step Check(std::string name, std::function<bool()> condition) {
    Step s;
    s.kind = Step::Kind::Check;
    s.name = std::move(name);
    s.until = std::move(condition);
    return s;
}

Step End() {
    Step s;
    s.kind = Step::Kind::End;
    s.name = "the end";
    return s;
}

Step Key(engine::KeyCode key, bool down) {
    Step s;
    s.kind = Step::Kind::Key;
    s.name = down ? "press a key" : "let go of a key";
    s.key = key;
    s.down = down;
    return s;
}

Step Play(std::string name, std::function<engine::GameObject*(Tap&)> answer, std::function<bool()> until) {
    Step s;
    s.kind = Step::Kind::Play;
    s.name = std::move(name);
    s.find = std::move(answer);
    s.until = std::move(until);
    return s;
}

std::vector<Step>& operator+=(std::vector<Step>& to, std::vector<Step> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return to;
}

int ScriptedPlayer::Frame() const { return frame ? frame() : engine::Time::frameCount(); }

void ScriptedPlayer::Tell(const std::string& line) {
    if (print)
        print(line);
    else
        std::printf("%s\n", line.c_str());
}

void ScriptedPlayer::Say(const std::string& lines) {
    // An empty text prints nothing, and a closing line break adds no blank line.
    for (size_t from = 0; from < lines.size();) {
        size_t end = lines.find('\n', from);
        if (end == std::string::npos) end = lines.size();
        Tell("player: " + lines.substr(from, end - from) + " (frame " + std::to_string(Frame()) + ")");
        from = end + 1;
    }
}

// wait_ is not cleared here: Pause sets it just before advancing and needs it to last into the
// next frames.
void ScriptedPlayer::Advance() {
    ++next_;
    waited_ = 0;
    held_ = 0;
    seenTold_ = false;
}

void ScriptedPlayer::Press(engine::GameObject* target, const Tap& tap) {
    if (press)
        press(target);
    else
        taps::Press(target);
    // Makes the next OnFrame let go before it plays another step; done() stays false until then,
    // even after the last step.
    pressed_ = true;
    taps_.push_back(tap.where + ": " + tap.what);
    Tell("player: taps " + tap.what + " on " + tap.where + " (frame " + std::to_string(Frame()) + ")");
}

bool ScriptedPlayer::TimedOut(Step& step) {
    // Counts one more look that did not finish the step: a timeout of 3 runs out on the third.
    if (step.timeout <= 0 || ++waited_ < step.timeout) return false;
    if (step.timeoutSays) {
        Say(step.timeoutSays());
        if (step.timeoutEnds) next_ = steps_.size();
        step.timeout = 0; // said once; a road that waits on waits for good
        return true;
    }
    Fail(step.name, "gave up after " + std::to_string(step.timeout) + " frames");
    return true;
}

void ScriptedPlayer::Fail(const std::string& step, const std::string& how) {
    // The total includes steps a When has already put in, so it can exceed the length of the table
    // first given.
    error_ = "step " + std::to_string(next_ + 1) + " of " + std::to_string(steps_.size()) + " (" + step + ") " + how;
    engine::Log::Error("player: " + error_);
    Tell("player: " + error_ + " (frame " + std::to_string(Frame()) + ")");
}

bool ScriptedPlayer::PlayStep(Step& step) {
    switch (step.kind) {
    case Step::Kind::Do:
        if (step.act) Say(step.act());
        Advance();
        return true;
    case Step::Kind::When: {
        // The steps are taken out first, since the insert below may move the whole table and leave
        // `step` dangling. Advance comes before the insert too: from index 2, next_ becomes 3 and
        // the new steps go in at 3, so the first of them plays next.
        std::vector<Step> then = step.until && step.until() ? std::move(step.then) : std::vector<Step>{};
        const auto at = static_cast<std::ptrdiff_t>(next_);
        Advance();
        steps_.insert(steps_.begin() + at + 1, std::make_move_iterator(then.begin()),
                      std::make_move_iterator(then.end()));
        return true;
    }
    case Step::Kind::Pause:
        // Pause(3) sets 2: the next two calls count it down and the third looks again.
        wait_ = step.frames - 1;
        Advance();
        return false;
    case Step::Kind::Check:
        if (step.until && step.until()) {
            Advance();
            return true;
        }
        Fail(step.name, "did not hold");
        return false;
    case Step::Kind::End: next_ = steps_.size(); return false;
    case Step::Kind::Key:
        // The road goes on in this same frame, so a press and a release need a Pause between them
        // to fall on different frames.
        engine::Input::FeedKey(step.key, step.down);
        Advance();
        return true;
    case Step::Kind::Wait:
        // A miss does not reset held_, so the frames need not be consecutive. With a look of 0 the
        // first hit is enough.
        if (step.until && step.until() && ++held_ >= step.look) {
            Advance();
            return true;
        }
        TimedOut(step);
        return false;
    case Step::Kind::Tap: {
        Tap tap{step.what, step.where};
        engine::GameObject* target = step.find ? step.find(tap) : nullptr;
        if (!target) {
            TimedOut(step);
            return false;
        }
        if (!seenTold_ && step.seen) Say(step.seen());
        seenTold_ = true;
        // A held tap neither advances nor times out; the finder is asked again on later looks, but
        // what was seen is not said again.
        if (tap.hold) return false;
        Press(target, tap);
        Advance();
        return false;
    }
    case Step::Kind::Play: {
        if (step.until && step.until()) {
            Advance();
            return true;
        }
        Tap tap;
        engine::GameObject* target = step.find ? step.find(tap) : nullptr;
        // The target found along with a look is dropped and the finder asked afresh after the
        // wait, so a tap comes only once it stops asking for a look.
        if (tap.look > 0) {
            wait_ = tap.look;
            return false;
        }
        if (!target) {
            if (!tap.where.empty()) {
                // One idle screen is told once; a tap clears the name, after which the same screen
                // can be told again.
                if (lastIdle_ != tap.where)
                    Tell("player: nothing to tap on " + tap.where + " (frame " + std::to_string(Frame()) + ")");
                lastIdle_ = tap.where;
                wait_ = pace;
            }
            TimedOut(step);
            return false;
        }
        lastIdle_.clear();
        Press(target, tap);
        return false;
    }
    }
    return false;
}

void ScriptedPlayer::OnFrame() {
    if (failed() || done()) return;
    // next_ can already be past the end here, while the last tap still has to be let go.
    if (next_ < steps_.size() && steps_[next_].meanwhile) steps_[next_].meanwhile();
    if (pressed_) {
        if (release)
            release();
        else
            engine::Input::FeedMouseButton(0, false);
        pressed_ = false;
        // With a pace of 24, a tap on frame 10 is let go on 11 and the next look comes on 36.
        wait_ = pace;
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    // Tested after the wait, so the pace runs down even while the hands are busy.
    if (handsFree && !handsFree()) return;
    // Steps that need no frame of their own (a line, a met condition) run on in the same frame.
    for (size_t guard = 0; !failed() && !done() && guard <= steps_.size(); ++guard)
        if (!PlayStep(steps_[next_])) return;
}

} // namespace app
