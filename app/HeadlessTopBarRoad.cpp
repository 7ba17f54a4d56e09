#include "app/HeadlessTopBarRoad.h"

#include <cstdio>

#include "app/HeadlessTaps.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/AddPowerPanel.h"
#include "player/LevelPanels.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"

namespace app {
namespace {

enum Stage { kMainPage, kLevel, kPower, kPowerOpen, kCoin, kCoinPage, kDiamondPage, kDone };

// Frames a screen is looked at before its tap.
constexpr int kLook = 30;

engine::GameObject* Ready(engine::GameObject* go) {
    return taps::Tappable(go) && taps::TakesTaps(go) && taps::OnTop(go) ? go : nullptr;
}
engine::GameObject* Ready(const engine::Ref<engine::Button>& b) { return b ? Ready(b->gameObject()) : nullptr; }

std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("(no text)"); }

template <class P> P* Top() { return dynamic_cast<P*>(taps::TopPopUp()); }

// A bottom button's badge as the player sees it: red, new, a green count, or none.
std::string Badge(int32_t idx) {
    BottomBtn* b = MainUIButtonNode::BottomButton(idx);
    if (!b) return "(no button)";
    if (b->goRedPoint && taps::Shown(b->goRedPoint.get())) return "red";
    if (b->goNewRedPoint && taps::Shown(b->goNewRedPoint.get())) return "new";
    if (b->goGreenPoint && taps::Shown(b->goGreenPoint->gameObject())) return std::to_string(b->goGreenPoint->num);
    return "none";
}

void Report(MainUIButtonNode& bar) {
    std::printf("player: the top bar shows level %s, experience %s, coins %s, diamonds %s; bottom badges: chest %s, "
                "hero %s, fight %s, building %s, codex %s (frame %d)\n",
                TextOf(bar.accountLv).c_str(), TextOf(bar.lvSliderText).c_str(), TextOf(bar.coinNum).c_str(),
                TextOf(bar.diamondNum).c_str(), Badge(0).c_str(), Badge(1).c_str(), Badge(2).c_str(), Badge(3).c_str(),
                Badge(4).c_str(), engine::Time::frameCount());
}

} // namespace

bool TopBarRoad::done() const { return stage_ == kDone; }

engine::GameObject* TopBarRoad::Next(std::string& what, std::string& where) {
    MainUINode* page = MainUINode::instance.get();
    MainUIButtonNode* bar = MainUIButtonNode::instance.get();
    if (!page || !bar || !taps::Shown(page->gameObject())) return nullptr;
    engine::GameObject* target = nullptr;
    where = "MainUIButtonNode";
    switch (stage_) {
    case kMainPage:
        if (taps::TopPopUp() || ++looks_ < kLook) return nullptr;
        Report(*bar);
        target = Ready(bar->btnLv);
        what = "the level button";
        break;
    case kLevel:
        if (auto* explain = Top<LevelExplainPanel>()) {
            if (++looks_ < kLook) return nullptr;
            std::printf("player: the level explanation is open (frame %d)\n", engine::Time::frameCount());
            target = Ready(explain->closeBtn.get());
            what = "the level explanation's close";
            where = "LevelExplainPanel";
        }
        break;
    case kPower:
        if (taps::TopPopUp()) return nullptr;
        target = Ready(bar->btnAddPower);
        what = "the add-power button";
        break;
    case kPowerOpen:
        if (auto* power = Top<AddPowerPanel>()) {
            if (++looks_ < kLook) return nullptr;
            std::printf("player: the add-power pop-up is open: %s (frame %d)\n", TextOf(power->gemCount).c_str(),
                        engine::Time::frameCount());
            target = Ready(power->closeBtn.get());
            what = "the add-power pop-up's close";
            where = "AddPowerPanel";
        }
        break;
    case kCoin:
        if (taps::TopPopUp()) return nullptr;
        target = Ready(bar->btnAddCoin);
        what = "the add-coin button";
        break;
    case kCoinPage:
        if (page->currentPageId != MainUIButtonNode::kChestPage || ++looks_ < kLook) return nullptr;
        std::printf("player: the add-coin button shows the chest page (frame %d)\n", engine::Time::frameCount());
        if (!bar->btnDiamond || !bar->btnDiamond->interactable()) {
            std::printf("player: the diamond counter sells nothing on this channel (frame %d)\n",
                        engine::Time::frameCount());
            std::printf("player: the top bar road is done (frame %d)\n", engine::Time::frameCount());
            stage_ = kDone;
            return nullptr;
        }
        target = Ready(bar->btnDiamond);
        what = "the diamond counter";
        break;
    case kDiamondPage:
        if (page->currentPageId != MainUIButtonNode::kChestPage || ++looks_ < kLook) return nullptr;
        std::printf("player: the diamond counter shows the chest page (frame %d)\n", engine::Time::frameCount());
        std::printf("player: the top bar road is done (frame %d)\n", engine::Time::frameCount());
        stage_ = kDone;
        return nullptr;
    default: return nullptr;
    }
    if (!target) return nullptr;
    looks_ = 0;
    ++stage_;
    return target;
}

} // namespace app
