#pragma once
#include <functional>
#include <vector>

// The curtain over scene changes and arena loads. While it is closed the game is paused and the
// pause check of the panels is held; opening it evaluates the pause again and runs every action
// chained meanwhile, in call order. The curtain has no art yet: it closes and opens at once.
class TransitionPanel {
public:
    // From the closing request until the curtain is open again.
    static inline bool isAnim = false;

    // Closes the curtain, then runs the action; already closed, the action runs at once.
    static void ShowAni(std::function<void()> action);
    // Opens the curtain when isPlayAnim and runs the action once it is open; without it the
    // action waits for the next opening.
    static void HideAni(std::function<void()> action, bool isPlayAnim);

    // Open, with nothing chained: the state of a fresh game.
    static void Reset();

private:
    static void ShowAniFinish();
    static void HideAniFinish();
    static inline std::function<void()> showAniFinishAct_;
    static inline std::vector<std::function<void()>> hideAniFinishAct_;
};
