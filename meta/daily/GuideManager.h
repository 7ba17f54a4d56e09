#pragma once
#include <functional>
#include <string>

namespace engine {
class Transform;
}

// The tutorial as the arena sees it: the current step, the battle tutorial's progress and its
// hooks into the first arena. Until the tutorial's own content exists it counts as finished
// (`isSkipGuide`); a test that sets its steps plays the battle tutorial's arena hooks.
class GuideManager {
public:
    static inline int stepNum = 0;
    static inline int progress = 0;
    static inline bool isSkipGuide = true;

    // Start of the battle tutorial in the first arena: it waits for the room's free objects.
    static void FirstEnterMap();
    // Shows the room's goal (a tip key), then runs act.
    static void GuideEnterMap(const std::string& tipKey, const std::function<void()>& act);
    static void FirstMonster();
    static void SecondMonster();
    static void ThirdMonster();
    // The arrow mark that leads on, under the map root.
    static void ShowGuideArraw();
    // Every tutorial monster is dead: the arena's kill rule runs again two seconds later.
    static void FinishAllMonster();
    // The gold forge's tutorial hooks on its first card; nothing to do until the tutorial's content
    // exists.
    static void FirstForgeSingleCard(engine::Transform* target) { (void)target; }
    static void ForgeFinish() {}
    // The shop step of the battle tutorial: due while the battle tutorial runs and the step was not
    // done yet; passing it is saved.
    static bool RoomShopGuide();
    static void PassRoomShopGuide();
    // The per-frame step while the battle tutorial runs.
    static void Update();
    // The tip last shown by GuideEnterMap (the tutorial's panels are not built yet).
    static inline std::string lastTip;
};
