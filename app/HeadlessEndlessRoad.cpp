// The endless road: the fight page's endless block opened by its switch, its layer list read, the
// endless start tapped, the run's set-up read in its first fight, and the run given up.
#include <cstdio>
#include <string>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "app/RunSteps.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/screens/EndlessDeepChoosePanel.h"
#include "player/UserDataManager.h"
#include "run/RoomType.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/mainscene/FightingPanel.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using namespace taps;

// Hands the object back only when it passes all three tap checks, and null otherwise. A null
// argument stops at the first test, so the finders below can pass on whatever they looked up.
engine::GameObject* Live(engine::GameObject* go) {
    return go && Tappable(go) && TakesTaps(go) && OnTop(go) ? go : nullptr;
}

// Null unless the main page is up and its current page is the fight page, even when a
// FightingPanel instance exists. The other lookups in this road go through here, so none of them
// acts on a page that is not the current one.
FightingPanel* FightPage() {
    MainUINode* page = MainPage();
    return page && page->currentPageId == BtnLayer::kFightPage ? FightingPanel::instance.get() : nullptr;
}

// Also false while the fight page is not the current one, so false means a hidden block only once
// FightPage() is non-null.
bool EndlessBlockShown() {
    FightingPanel* fight = FightPage();
    return fight && Shown(fight->endLessGo.get());
}

// The list once its cards are made and its opening sequence has let go of the page.
EndLessLayerScrollRect* SettledList() {
    // The list is asked for only while its block shows; an instance that exists behind a hidden
    // block counts as not settled.
    EndLessLayerScrollRect* list = EndlessBlockShown() ? EndLessLayerScrollRect::Instance.get() : nullptr;
    return list && list->heldLocks == 0 && !list->endLessLayerItems.empty() ? list : nullptr;
}

// Needs a settled list, so its step comes right after the wait for one. Layers 3, 4 and 5 with 4
// current read "shows layers 3, 4, 5 (current 4)".
std::string ListLine() {
    EndLessLayerScrollRect* list = SettledList();
    std::string layers;
    for (int32_t layer : list->difficultDatas) layers += (layers.empty() ? "" : ", ") + std::to_string(layer);
    return "the endless list shows layers " + layers + " (current " +
           std::to_string(EndLessDeepManager::EndLessDeepdifficulty()) + ")";
}

// %g drops trailing zeros, so 0.8 prints as "0.8" and 1 as "1", where std::to_string would print
// "0.800000" and "1.000000".
std::string Amount(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

std::string RunLine() {
    const int32_t layer = EndLessDeepManager::EndLessDeepdifficulty();
    std::string effects;
    // Effects are told by their enum numbers, joined with commas.
    for (EndLessEffcctType e : EndLessDeepManager::GetAlreadyDifficultEffect(layer))
        effects += (effects.empty() ? "" : ", ") + std::to_string(static_cast<int>(e));
    const auto monsters = play::LiveMonsters();
    // Adding a half before the cast rounds a positive value to the nearest whole: 120.6 becomes
    // 121. With no live monster the line says 0.
    const int hp = monsters.empty() ? 0 : static_cast<int>(monsters.front()->Final(SkillAttribute::MaxHp) + 0.5f);
    UserDataManager* user = UserDataManager::instance();
    return "the endless run on layer " + std::to_string(layer) + ": " +
           std::to_string(user ? user->MaxSkillNum.Value() : 0) + " skill slots, shop " +
           Amount(EndLessDeepManager::EndLessShopRoomDiscount()) + ", camp " +
           Amount(EndLessDeepManager::EndLessCampRoomHpDiscount()) + ", medals " +
           Amount(EndLessDeepManager::EndLessNormalRoomMetalDiscount()) + ", effects " +
           (effects.empty() ? "none" : effects) + ", first enemy HP " + std::to_string(hp);
}

} // namespace

// The waits keep the order: the fight page must be current before the block is tested, and the
// list settled before it is read and the start tapped.
std::vector<Step> EndlessRoad(const RoadOptions&) {
    std::vector<Step> steps = {
        TapOn("MainUINode", "bottom button 2",
              []() -> engine::GameObject* {
                  if (!MainPageCalm()) return nullptr;
                  BottomBtn* b = MainUIButtonNode::BottomButton(BtnLayer::kFightPage);
                  return b && b->button ? Live(b->button->gameObject()) : nullptr;
              })
            .Within(300),
        WaitFor("the fight page", [] { return FightPage() != nullptr; }).Within(120),
        When([] { return !EndlessBlockShown(); }, {TapOn("FightingPanel", "the endless switch",
                                                         []() -> engine::GameObject* {
                                                             FightingPanel* fight = FightPage();
                                                             engine::Transform* t =
                                                                 fight ? fight->transform()->FindDeep("btn_change")
                                                                       : nullptr;
                                                             return t ? Live(t->gameObject()) : nullptr;
                                                         })
                                                       .Within(120)}),
        WaitFor("the endless list", [] { return SettledList() != nullptr; }).Within(600),
        Say(ListLine),
        TapOn("EndlessDeepChoosePanel", "the endless start",
              []() -> engine::GameObject* {
                  EndlessDeepChoosePanel* entry =
                      EndlessBlockShown() ? EndlessDeepChoosePanel::instance.get() : nullptr;
                  return entry ? Live(entry->startBtn.get()) : nullptr;
              })
            .Within(120),
        WaitFor("the battle scene",
                [] {
                    engine::Scene* scene = engine::SceneManager::GetActiveScene();
                    return scene && scene->name() == "BattleScene";
                })
            .Within(300),
    };
    steps += play::BackToMap();
    steps += play::EnterRoom(RoomType::NormalRoom);
    // RunLine is handed over uncalled, since no run exists while this list is built. It stands
    // after the room is entered because it reads the live monsters, and before the run is given
    // up.
    steps.push_back(Say(RunLine));
    steps += play::GiveUpFromPack(play::HudPackButton);
    steps.push_back(Say("back on the main page"));
    return steps;
}

} // namespace app
