// From the main page: the settings button opens the settings page, whose notice (the
// configuration server's, or the one kept from an earlier answer) is printed.
#include <cstdio>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/startup/SettingPanel.h"

namespace app {
namespace {

using namespace taps;

MainUIButtonNode* Bar() { return MainPage() ? MainUIButtonNode::instance.get() : nullptr; }

SettingPanel* Settings() { return ShownPanel<SettingPanel>(); }

// What the settings page shows as its notice; empty when it shows none.
std::string Notice(SettingPanel& page) {
    engine::GameObject* box = page.go_qqQun.get();
    return box && Shown(box) ? TextOf(page.txt_qqQun) : std::string();
}

} // namespace

std::vector<Step> SettingsRoad(const RoadOptions&) {
    return {
        WaitFor(
            "the main page", [] { return Bar() && !TopPopUp(); }, kLook),
        TapOn("MainUIButtonNode", "the settings button",
              [] {
                  MainUIButtonNode* bar = Bar();
                  return bar && !TopPopUp() ? Ready(bar->btnSetting.get()) : nullptr;
              }),
        WaitFor(
            "the settings page", [] { return Settings() != nullptr; }, kLook),
        Do("the settings page's notice",
           [] {
               const std::string notice = Notice(*Settings());
               if (notice.empty())
                   std::printf("settings: no notice\n");
               else
                   std::printf("settings: notice \"%s\"\n", notice.c_str());
               return std::string("the settings page is open");
           }),
        Say("the settings road is done"),
    };
}

} // namespace app
