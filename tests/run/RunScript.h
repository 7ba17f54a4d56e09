#pragma once
// The app around a headless run: launched on the save in the data folder, killed, its frames
// stepped, what its screens show read. The run's steps are played by the one scripted player
// (app/RunSteps.h); the whole-run test asserts after each, the run benchmark times the same steps.
// No test framework here: a step that cannot go on answers false and says why in fault().
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ScriptedPlayer.h"

namespace arpg::script {

class RunScript {
public:
    explicit RunScript(float dt = 0.05f) : dt_(dt) {}

    // ---- the app ----
    // Starts the app on the save in the data folder as start-up leaves it (the kept profile, the
    // curtain and the run controller) and loads the main scene. The gameplay stream takes `seed`.
    bool Launch(uint64_t seed);
    // The app killed: every object dropped, the save kept on disk for the next Launch.
    void Kill();

    // ---- the whole chapter run ----
    // The seed of the first start (its chapter map is the one the road below is laid on) and of
    // the start after the kill.
    static constexpr uint64_t kChapterSeed = 5, kSeedAfterKill = 4;
    // The event room's event on that road: a battle, then an end screen.
    static constexpr int kEventBattle = 10211;
    // Steps 1 to 7 from a fresh data folder to the main scene after the won result: a fight, a
    // death revived for diamonds, the app killed and continued, a fight, the story row's event, a
    // card bought in the shop, an event room's battle, a rest at the camp and the boss.
    bool PlayChapterRun();

    // ---- the player ----
    // Plays the steps (app/RunSteps.h) with the one scripted player, a frame at a time, until
    // they are done; false when a step failed or gave up, named in fault().
    bool Play(std::vector<app::Step> steps, int maxFrames = 20000);

    // ---- what it reads ----
    // The panel types shown, bottom to top, by name.
    std::vector<std::string> PanelStack() const;
    // The pop-up (or map) on top, by name; empty when none.
    std::string TopPanel() const;
    std::string SceneName() const;
    int frames() const { return frames_; }
    const std::string& fault() const { return fault_; }
    // What the frames since the last ClearWatch saw: the curtain's closings, the highest time
    // scale while it covered the screen, the reward cells taken ("Object 6" for medals, "Prop",
    // "Skill", ...) and the pickers answered.
    struct Watch {
        int curtainCloses = 0;
        float scaleBehindCurtain = 0;
        std::vector<std::string> cells;
        std::vector<std::string> pickers;
        // Run-start shows that came up.
        int startShows = 0;
    };
    const Watch& watch() const { return watch_; }
    void ClearWatch() { watch_ = {}; }

    // Frames of the fixed step; Until runs them until `done` or maxFrames.
    void Frames(int n);
    bool Until(const std::function<bool()>& done, int maxFrames);

    // Frames of each fight of PlayChapterRun left to the hero's own hand before the player strikes
    // the monsters dead: 0 strikes at once (the test's pace); the run benchmark gives the hero a
    // whole fight, as the battle room alone plays it.
    int heroFightFrames = 0;
    // Runs at every Launch right after the engine's reset, before anything starts (device facts).
    std::function<void()> onLaunch;
    // Where each step's actions are told, when set.
    std::function<void(const std::string&)> trace;

private:
    void Note(const std::string& what) const;
    bool Fail(const std::string& why);
    // What the tap lands on, as the watch counts it.
    void Watched(engine::GameObject* target);
    float dt_;
    int frames_ = 0;
    std::string fault_;
    Watch watch_;
    bool curtain_ = false;
    bool show_ = false;
};

} // namespace arpg::script
