#pragma once
// A whole run of the game played headless from the main scene, one step at a time, as a player
// would answer each screen. The whole-run test asserts after every step; the run benchmark times the
// same steps. No test framework here: a step that cannot go on answers false and says why in fault().
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/RoomType.h"

class BaseUIForm;
class CharacterBase;
struct OneMapRoomData;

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

    // ---- the steps ----
    // From the main scene: a chapter run started; back on its chapter map with the curtain open
    // and the start bonuses taken.
    bool StartChapter(int chapter);
    // An endless run started from the main scene, on its map.
    bool StartEndless();
    // The main scene's offer to continue the saved run, answered yes; back on the saved map.
    bool ContinueSavedRun();
    // Enters the first enterable room of that kind (in that column, when one is given) by a tap on
    // the map; false when none.
    bool EnterRoom(RoomType type, int column = -1);
    // Enters the first enterable room of that kind with its event chosen by the designers' switch.
    bool EnterRoomWithEvent(RoomType type, int eventID);
    // Every live monster of the fight dies through the damage path, wave after wave, until the
    // room passes and its reward shows. The hero first takes a hit of `heroHit` from a monster.
    bool WinFight(float heroHit = 0);
    // The hero dies through the damage path; the revive offer (or the result) is then on screen.
    bool HeroDies();
    // The revive offer taken for diamonds; the hero lives and the offer is gone.
    bool ReviveForDiamonds();
    // Answers whatever run panel is on top (rewards, pickers, boxes, questions) until the chapter
    // map shows again with nothing over it.
    bool BackToMap(int maxFrames = 1200);
    // The event dialog on screen played: typing skipped, the choice at `choice` (or the first that
    // can be taken) and the end screen left. Event battles on the way are won (the hero taking a
    // hit of `heroHit` in each), card-flip games too.
    bool PlayEvent(int choice = 0, float heroHit = 0);
    // In the shop room: the first card of the card store bought for medals; false when it could not.
    bool BuyFirstCard();
    // Leaves the shop room; back on the map.
    bool LeaveShop();
    // In the camp: rest (a card first when the camp offers one); back on the map.
    bool RestAtCamp();
    // The card-flip game on screen played to its end, won by picking the right cards or lost by
    // the wrong ones, and its result left.
    bool PlayCardFlip(bool win);
    // Plays the room on screen through whatever it is, back to the map; for rows the script only
    // passes through.
    bool PlayRoomThrough();
    // The result screen left: through the curtain to the main scene.
    bool LeaveResult();
    // From the main scene: the hero trial of `profession` taken in its offer, its arena cleared
    // (through the run-start show), its result left; back on the main scene.
    bool PlayHeroTrial(int32_t profession);
    // On the map: the HUD's pack button, every page of the pack, then its settings page's give-up,
    // confirmed; through the curtain to the main scene.
    bool GiveUpFromPack();

    // ---- what it reads ----
    // The panel types shown, bottom to top, by name.
    std::vector<std::string> PanelStack() const;
    // The pop-up (or map) on top, by name; empty when none.
    std::string TopPanel() const;
    std::string SceneName() const;
    static CharacterBase* Hero();
    int frames() const { return frames_; }
    const std::string& fault() const { return fault_; }
    // The room entered last.
    RoomType lastRoom() const { return lastRoom_; }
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
    // Taps the object's button as the pointer would.
    static bool Tap(BaseUIForm* panel, const std::string& what);

    // Frames of each fight left to the hero's own hand before WinFight strikes the monsters dead:
    // 0 strikes at once (the test's pace); the run benchmark gives the hero a whole fight, as the
    // battle room alone plays it. The script strikes sooner when the hero falls below a third of
    // his health, so the road never waits on a death it did not ask for.
    int heroFightFrames = 0;
    // Runs at every Launch right after the engine's reset, before anything starts (device facts).
    std::function<void()> onLaunch;
    // Where each step's actions are told, when set.
    std::function<void(const std::string&)> trace;

private:
    void Note(const std::string& what) const;
    bool Fail(const std::string& why);
    bool AnswerTop();
    float dt_;
    int frames_ = 0;
    std::string fault_;
    RoomType lastRoom_ = RoomType::Null;
    Watch watch_;
    bool curtain_ = false;
    bool show_ = false;
};

} // namespace arpg::script
