#include "app/HeadlessChestRoad.h"

#include <cstdio>

#include "app/HeadlessTaps.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "equipment/EquipInfoPanel.h"
#include "heroes/ArtifactPanel.h"
#include "heroes/RolePanelChange.h"
#include "player/Backpack.h"
#include "player/ItemType.h"
#include "player/RewardDisplay.h"
#include "player/UserDataManager.h"
#include "run/GameOverPanel.h"
#include "ui/devtools/Fps_Display.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

enum Stage {
    kFight,
    kConsole,
    kResult,
    kMainPage,
    kBagTab,
    kScroll,
    kChest,
    kUse,
    kList,
    kInfo,
    kConfirm,
    kLeave,
    kDone
};

// Frames a screen is looked at before its tap (a picture is taken meanwhile in the window).
constexpr int kLook = 30;
constexpr int32_t kHeroPage = 1;

// The chests the console gives: an equipment chest of the second quality, and the challenge chest
// whose first opening adds an artifact's shards.
struct Chest {
    int32_t item;
    const char* kind; // what the reward cell to tap shows
};
constexpr Chest kChests[] = {{201, "equipment"}, {601, "artifact"}};
constexpr int kChestCount = 2;

engine::GameObject* Ready(engine::GameObject* go) {
    return taps::Tappable(go) && taps::TakesTaps(go) && taps::OnTop(go) ? go : nullptr;
}

template <class Panel> Panel* OnTopAs() { return dynamic_cast<Panel*>(taps::TopPopUp()); }

std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("(no text)"); }

bool Wanted(const DataStruct::BoxUnit& unit, int chest) {
    if (chest == 0)
        return unit.type == DataStruct::BoxUnit::EquipById || unit.type == DataStruct::BoxUnit::EquipWithRank;
    return unit.type == DataStruct::BoxUnit::Artifact ||
           (unit.type == DataStruct::BoxUnit::Item && unit.id >= ItemIds::kArtifactShardFirst && unit.id <= 520);
}

const char* KindOf(const DataStruct::BoxUnit& unit) {
    if (Wanted(unit, 0)) return "equipment";
    return Wanted(unit, 1) ? "artifact" : "item";
}

} // namespace

bool ChestRoad::started() const { return stage_ > kFight; }
bool ChestRoad::beforeConsole() const { return stage_ <= kConsole; }

engine::GameObject* ChestRoad::Next(std::string& what, std::string& where) {
    const int frame = engine::Time::frameCount();
    engine::GameObject* target = nullptr;
    switch (stage_) {
    case kFight: {
        // The first fight: its enemies on the field, nothing over the HUD.
        CharacterManager* registry = CharacterManager::instance.get();
        const auto* enemies = registry ? registry->GetCanAtkCharacter(Camp::Enemy) : nullptr;
        BattleGamePanel* hud = BattleGamePanel::instance.get();
        if (taps::TopPopUp() || !enemies || enemies->empty() || !hud) return nullptr;
        target = Ready(hud->debugBtn.get());
        what = "the debug button";
        where = "BattleGamePanel";
        break;
    }
    case kConsole: {
        const auto& calls = BattleGamePanel::calls;
        Fps_Display* console = Fps_Display::instance;
        if (!console || !calls.isFpsShown || !calls.isFpsShown()) return nullptr;
        std::printf("player: the console is shown (frame %d)\n", frame);
        // Headless the console's panel takes no clicks: its buttons are pressed by their labels.
        for (const Chest& chest : kChests) {
            console->itemType = std::to_string(chest.item);
            console->itemNum = "1";
            console->Press("获取资源");
            std::printf("player: presses \"获取资源\" on the console for item %d: %lld held (frame %d)\n", chest.item,
                        static_cast<long long>(UserDataManager::GetItemCount(static_cast<ItemType>(chest.item))),
                        frame);
        }
        console->Press("直接通关");
        std::printf("player: presses \"直接通关\" on the console (frame %d)\n", frame);
        ++stage_;
        return nullptr;
    }
    case kResult: {
        auto* over = OnTopAs<GameOverPanel>();
        if (!over || ++looks_ < kLook) return nullptr;
        target = Ready(over->backBtn.get());
        what = "the result's way back";
        where = "GameOverPanel";
        break;
    }
    case kMainPage: {
        MainUINode* page = MainUINode::instance.get();
        if (!page || !taps::Shown(page->gameObject()) || taps::TopPopUp() || ++looks_ < kLook) return nullptr;
        BottomBtn* b = MainUIButtonNode::BottomButton(kHeroPage);
        target = b && b->button ? Ready(b->button->gameObject()) : nullptr;
        what = "the hero page's button";
        where = "MainUINode";
        break;
    }
    case kBagTab: {
        RolePanelChange* change = RolePanelChange::Instance.get();
        MainUINode* page = MainUINode::instance.get();
        if (!change || !page || page->currentPageId != kHeroPage || taps::TopPopUp() || ++looks_ < kLook)
            return nullptr;
        for (size_t i = 0; i < change->ItemList.size() && i < change->itemChangeTypes.size(); ++i)
            if (change->itemChangeTypes[i] == RolePanelChange::kBagTab && change->ItemList[i])
                target = Ready(change->ItemList[i]->gameObject());
        what = "the bag's tab";
        where = "RolePanelChange";
        break;
    }
    case kScroll: {
        // The bag sits below the hero screen: the player scrolls down to it.
        RolePanelChange* change = RolePanelChange::Instance.get();
        if (!change || change->changeType != RolePanelChange::kBagTab) return nullptr;
        change->MoveToEnd();
        std::printf("player: scrolls the hero page down to the bag (frame %d)\n", frame);
        looks_ = 0;
        ++stage_;
        return nullptr;
    }
    case kChest: {
        RolePanelChange* change = RolePanelChange::Instance.get();
        ItemPage* bag = change ? change->itemPage.get() : nullptr;
        if (!bag || !bag->content || taps::TopPopUp() || ++looks_ < kLook) return nullptr;
        const auto item = static_cast<ItemType>(kChests[chest_].item);
        engine::Transform* cells = bag->content->transform();
        for (int i = 0; i < cells->childCount() && !target; ++i) {
            auto* cell = cells->GetChild(i)->gameObject()->GetComponent<ConsumeItem>();
            if (cell && cell->itemType == item) target = Ready(cell->gameObject());
        }
        if (!target) {
            if (looks_ == kLook * 8) {
                std::printf("player: the bag shows no item %d to open; the chest road is done (frame %d)\n",
                            kChests[chest_].item, frame);
                stage_ = kDone;
            }
            return nullptr;
        }
        std::printf("player: the bag shows %d cells, item %d among them (frame %d)\n", cells->childCount(),
                    kChests[chest_].item, frame);
        what = "item " + std::to_string(kChests[chest_].item) + "'s cell";
        where = "ItemPage";
        break;
    }
    case kUse: {
        auto* detail = OnTopAs<BackItemShowPanel>();
        if (!detail || ++looks_ < kLook) return nullptr;
        std::printf("player: the item detail shows \"%s\", %d to use (frame %d)\n", TextOf(detail->itemName).c_str(),
                    detail->useNum, frame);
        target = Ready(detail->useBtn.get());
        what = "the detail's use";
        where = "BackItemShowPanel";
        break;
    }
    case kList: {
        auto* list = OnTopAs<ShowRewardPanel>();
        if (!list || ++looks_ < kLook) return nullptr;
        std::string kinds;
        bool any = false;
        for (const auto& ref : list->objectList) {
            auto* cell = ref ? ref->GetComponent<ShowAwardItem>() : nullptr;
            if (!cell) {
                kinds += (kinds.empty() ? "" : ", ") + std::string("a lost cell");
                continue;
            }
            kinds += (kinds.empty() ? "" : ", ") + std::string(KindOf(cell->boxUnit)) + " " +
                     std::to_string(cell->boxUnit.id) + " x" + std::to_string(cell->boxUnit.num);
            if (!Wanted(cell->boxUnit, chest_)) continue;
            any = true;
            if (!target) target = Ready(cell->gameObject());
        }
        // A cell still sliding in is waited for.
        if (any && !target) return nullptr;
        std::printf("player: the reward list shows %zu cells: %s (frame %d)\n", list->objectList.size(), kinds.c_str(),
                    frame);
        if (!any) {
            // Nothing of that kind to look at: the list is taken as it is.
            std::printf("player: the reward list has no %s cell to open (frame %d)\n", kChests[chest_].kind, frame);
            stage_ = kConfirm;
            target = Ready(list->confirmBtn.get());
            what = "the reward list's confirm";
            where = "ShowRewardPanel";
            break;
        }
        what = std::string("the ") + kChests[chest_].kind + " reward cell";
        where = "ShowRewardPanel";
        break;
    }
    case kInfo: {
        BaseUIForm* top = taps::TopPopUp();
        auto* equip = dynamic_cast<EquipInfoPanel*>(top);
        auto* artifact = dynamic_cast<ArtifactInfoPanel*>(top);
        if ((!equip && !artifact) || ++looks_ < kLook) return nullptr;
        if (equip) {
            std::printf("player: the equipment info panel opens over the reward list: \"%s\", %s (frame %d)\n",
                        TextOf(equip->txt_EquipName).c_str(), TextOf(equip->txt_EquipRank).c_str(), frame);
            target = Ready(equip->btn_Close.get());
            where = "EquipInfoPanel";
        } else {
            std::printf("player: the artifact info panel opens over the reward list: \"%s\" (frame %d)\n",
                        TextOf(artifact->txt_artifactName).c_str(), frame);
            engine::Transform* close = artifact->transform()->FindDeep("BtnClose");
            target = close ? Ready(close->gameObject()) : nullptr;
            where = "ArtifactInfoPanel";
        }
        what = "the info panel's close";
        if (target) ++opened_;
        break;
    }
    case kConfirm: {
        auto* list = OnTopAs<ShowRewardPanel>();
        if (!list || ++looks_ < kLook) return nullptr;
        std::printf("player: the info panel is closed, back on the reward list (frame %d)\n", frame);
        target = Ready(list->confirmBtn.get());
        what = "the reward list's confirm";
        where = "ShowRewardPanel";
        break;
    }
    case kLeave: {
        if (taps::TopPopUp()) return nullptr;
        std::printf("player: the chest road is done: %d reward cells opened their info panels (frame %d)\n", opened_,
                    frame);
        stage_ = kDone;
        return nullptr;
    }
    default: return nullptr;
    }
    if (!target) return nullptr;
    looks_ = 0;
    if (stage_ != kConfirm) {
        ++stage_;
    } else {
        stage_ = ++chest_ < kChestCount ? kChest : kLeave;
    }
    return target;
}

} // namespace app
