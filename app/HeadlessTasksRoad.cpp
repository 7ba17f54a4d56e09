// On the fight page: the daily tasks' side button opens the task page; the player reads today's
// list, waits for the 05:00 reset that renews it, reads the countdown to the next one, and turns
// to the achievement page.
#include <string>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/events/TrustedClock.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/TasksPanel.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using namespace taps;

std::string Kinds(const std::vector<EveryDayTaskType>& kinds) {
    std::string out;
    for (EveryDayTaskType k : kinds) out += (out.empty() ? "" : ", ") + std::to_string(static_cast<int32_t>(k));
    return out;
}

std::string Clock(int64_t seconds) {
    return Line("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

// The local time of day on trusted time.
std::string LocalTimeOfDay() {
    const int64_t s =
        (Vrel::TrustedClock::NowUnixMilliseconds() / 1000 + int64_t{engine::Clock::TimeZoneOffsetMinutes()} * 60) %
        86400;
    return Clock(s < 0 ? s + 86400 : s);
}

TasksPanel* Page() { return ShownPanel<TasksPanel>(); }

// The list as first read; the reset is seen when the clock has turned a day on.
struct Seen {
    std::vector<EveryDayTaskType> first;
};

} // namespace

std::vector<Step> TasksRoad(const RoadOptions&) {
    auto seen = std::make_shared<Seen>();
    return {
        WaitFor("the main page", MainPageCalm, kLook),
        // The side buttons are on the fight page (bottom button 2), where the main page starts.
        When([] { return MainPage() && MainPage()->currentPageId != BtnLayer::kFightPage; },
             {TapOn("MainUIButtonNode", "bottom button 2",
                    [] {
                        BottomBtn* b = MainUIButtonNode::BottomButton(BtnLayer::kFightPage);
                        return b && b->button && MainPageCalm() ? Ready(b->button->gameObject()) : nullptr;
                    })}),
        TapOn("BtnLayer", "the daily tasks",
              [] {
                  BtnLayer* layer = engine::GameObject::FindObjectOfType<BtnLayer>();
                  return layer && MainPageCalm() ? Ready(layer->evenryDayTask.get()) : nullptr;
              })
            .Within(
                300, [] { return std::string("the daily tasks' button is not shown: their feature gate is shut"); },
                true),
        WaitFor(
            "the task page", [] { return Page() != nullptr; }, kLook),
        Say([seen] {
            seen->first = AchievementManager::GetEveryDayTaskTypes();
            return "the daily list: " + Kinds(seen->first);
        }),
        WaitFor("the daily reset", [] { return AchievementManager::MillisecondsToNextReset() > 86000000; }),
        Say([] {
            return "the daily reset at " + LocalTimeOfDay() +
                   " renews the list: " + Kinds(AchievementManager::GetEveryDayTaskTypes());
        }),
        Pause(20),
        Say([] {
            return "the countdown to the next reset reads " +
                   Clock(AchievementManager::MillisecondsToNextReset() / 1000);
        }),
        TapOn("TasksPanel", "the achievement tab",
              [] {
                  TasksPanel* p = Page();
                  return p ? Ready(p->btn_achievement.get()) : nullptr;
              }),
        Pause(10),
        Say([] {
            TasksPanel* p = Page();
            return Line("the achievement page lists %zu achievements", p ? p->achievementItems.size() : size_t{0});
        }),
        Say("the tasks road is done"),
    };
}

} // namespace app
