#include "app/RunAnswers.h"

#include "app/FightPilot.h"
#include "app/HeadlessTaps.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/CardShopPanel.h"
#include "battle/screens/CardTurnOver.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/screens/TreasureBoxPanel.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipPage.h"
#include "framework/VrelUtils.h"
#include "heroes/NewHeroUnlockPanel.h"
#include "heroes/RolePanelChange.h"
#include "heroes/UnlockHeroPackPanel.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/MapRoomViews.h"
#include "run/CampPanel.h"
#include "run/ChoiceItem.h"
#include "run/EventCommonPanel.h"
#include "run/ForgePanel.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/GamePackPanel.h"
#include "run/GamePackPropVariant.h"
#include "run/GamePaiPanel.h"
#include "run/PurifyPanel.h"
#include "run/RevivePanel.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "run/ShopRoomPanel.h"
#include "run/TransitionPanel.h"
#include "run/TryOutOverPanels.h"
#include "ui/devtools/Fps_Display.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIMaskMgr.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/mainscene/FightingPanel.h"
#include "ui/mainscene/MainUINode.h"

namespace app {
namespace {

using taps::OnTop;
using taps::Shown;
using taps::Tappable;

// The panel on top: the last shown pop-up, else the chapter map when it is shown.
BaseUIForm* TopPanel() {
    if (BaseUIForm* top = taps::TopPopUp()) return top;
    BaseUIForm* map = GameMapPanel::instance.get();
    return map && Shown(map->gameObject()) ? map : nullptr;
}

engine::GameObject* Live(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* go = ref.get();
    return Tappable(go) ? go : nullptr;
}

// What the player taps next on that panel, and what to call it; none when there is nothing to do.
engine::GameObject* Answer(BaseUIForm* top, std::string& what) {
    if (auto* map = dynamic_cast<GameMapPanel*>(top)) {
        for (const auto& row : map->currentMapInfos)
            for (const auto& ref : row) {
                OneMapRoomInfo* node = ref.get();
                engine::Button* b = node ? node->chooseBtn.get() : nullptr;
                if (!b || !Tappable(b->gameObject())) continue;
                what = "room (" + std::to_string(node->oneRoomData.row) + ", " +
                       std::to_string(node->oneRoomData.column) + ")";
                return b->gameObject();
            }
        return nullptr;
    }
    if (auto* reveal = dynamic_cast<OpenBoxPanel*>(top)) {
        for (SettlementItem* cell : reveal->OpenCells())
            if (Tappable(cell->gameObject())) {
                what = "reward " + cell->gameObject()->name();
                return cell->gameObject();
            }
        return nullptr;
    }
    if (auto* picker = dynamic_cast<CardSelectPanel*>(top)) {
        if (!picker->GetSelectCard() && !picker->skillCardList.empty())
            if (CardItem* first = picker->skillCardList.front().get()) {
                what = "card " + std::to_string(first->skillType());
                return first->gameObject();
            }
        what = "the picker's confirm";
        return Live(picker->Note3);
    }
    if (auto* prop = dynamic_cast<PropInfoPanel*>(top)) {
        what = "the prop's confirm";
        return Live(prop->btnOk);
    }
    if (auto* props = dynamic_cast<PropSelectPanel*>(top)) {
        if (props->GetSelectPropType() == -100 && !props->gamePackPropVariants.empty())
            if (GamePackPropVariant* first = props->gamePackPropVariants.front().get()) {
                what = "the first prop";
                return first->gameObject();
            }
        what = "the prop choice's confirm";
        return Live(props->btnSelect);
    }
    if (auto* box = dynamic_cast<TreasureBoxPanel*>(top)) {
        BtnItemAni* pay = box->payCoinNode.get();
        engine::Button* paid = pay ? pay->button.get() : nullptr;
        if (paid && Tappable(paid->gameObject())) {
            what = "the paid box";
            return paid->gameObject();
        }
        what = "the free box";
        return Live(box->btnFree);
    }
    if (auto* tips = dynamic_cast<TipsPanel*>(top)) {
        // The continue offer (and any other question): yes.
        what = "\"" + tips->OkKey + "\"";
        return Live(tips->OKObject);
    }
    if (auto* purify = dynamic_cast<PurifyPanel*>(top)) {
        // The first curse goes; the clip's end closes the panel.
        if (purify->purifying()) return nullptr;
        if (!purify->packCardList.empty())
            if (PurifyItem* first = purify->packCardList.front().get()) {
                what = "the first curse";
                return first->gameObject();
            }
        what = "the purify list's close";
        return Live(purify->BtnClose);
    }
    if (auto* shop = dynamic_cast<ShopRoomPanel*>(top)) {
        // The player looks at the card counter first (buying nothing), then takes the last counter,
        // the way out.
        static engine::Ref<ShopRoomPanel> looked;
        const bool browse = looked.get() != shop && !shop->ItemsList.empty();
        what = browse ? "the shop's card counter" : "the shop's way out";
        if (shop->ItemsList.empty()) return nullptr;
        engine::GameObject* counter = (browse ? shop->ItemsList.front() : shop->ItemsList.back()).get();
        auto* ani = counter ? counter->GetComponent<BtnItemAni>() : nullptr;
        engine::Button* b = ani ? ani->button.get() : nullptr;
        if (!b || !Tappable(b->gameObject())) return nullptr;
        if (browse) looked = engine::Ref<ShopRoomPanel>(shop);
        return b->gameObject();
    }
    if (auto* store = dynamic_cast<CardShopPanel*>(top)) {
        what = "the store's close";
        engine::Transform* close = store->transform()->FindDeep("BtnClose");
        return close ? Live(engine::Ref<engine::GameObject>(close->gameObject())) : nullptr;
    }
    if (auto* gold = dynamic_cast<GoldForgePanel*>(top)) {
        // The camp's forge costs medals: the player leaves it.
        what = "the camp forge's close";
        return Live(gold->topRight);
    }
    if (auto* forge = dynamic_cast<ForgePanel*>(top)) {
        // The first card is forged while upgrades are left; the clip ends before the OK shows.
        if (forge->forging()) return nullptr;
        if (Shown(forge->ForgetNode2.get())) {
            what = "the forge's OK";
            return forge->ShowList.empty() ? nullptr : Live(forge->ShowList.back());
        }
        if (Shown(forge->ForgetNode.get())) {
            what = "the forge's confirm";
            engine::Transform* ok = forge->ForgetNode->transform()->Find("BtnOKForget");
            return ok ? Live(engine::Ref<engine::GameObject>(ok->gameObject())) : nullptr;
        }
        if (forge->forgetCount > 0 && !forge->packCardList.empty())
            if (CardItem* first = forge->packCardList.front().get()) {
                what = "card " + std::to_string(first->skillType());
                return first->gameObject();
            }
        what = "the forge's close";
        return Live(forge->downRight);
    }
    if (auto* more = dynamic_cast<ForgeMorePanel*>(top)) {
        // Pages through the upgraded cards; nothing while the clip plays or a card slides off.
        what = "the forged cards' OK";
        engine::Button* ok = more->buttonOK.get();
        return ok ? Live(engine::Ref<engine::GameObject>(ok->gameObject())) : nullptr;
    }
    if (auto* camp = dynamic_cast<CampPanel*>(top)) {
        // Rest: it heals and passes the room (a card offered first goes through the picker).
        what = "the camp's rest";
        engine::GameObject* rest = camp->HideList.empty() ? nullptr : camp->HideList[CampPanel::kRest].get();
        auto* ani = rest ? rest->GetComponent<BtnItemAni>() : nullptr;
        engine::Button* b = ani ? ani->button.get() : nullptr;
        return b && Tappable(b->gameObject()) ? b->gameObject() : nullptr;
    }
    if (auto* revive = dynamic_cast<RevivePanel*>(top)) {
        // The free revive or diamonds; without either the countdown ends the run.
        what = "the revive's diamond button";
        return Live(revive->diamondBtn);
    }
    if (auto* over = dynamic_cast<GameOverPanel*>(top)) {
        // The run is over: back to the main page (a small game leaves by its own confirm).
        GameOverSmallGame* small = over->gameOverSmallGame.get();
        if (small && Shown(small->gameObject())) {
            what = "the small game's confirm";
            return Live(small->sureBtn);
        }
        what = "the result's way back";
        return Live(over->backBtn);
    }
    if (auto* game = dynamic_cast<GamePaiPanel*>(top)) {
        // Start, then the right cards it was dealt (the script knows them), then the way on.
        if (engine::GameObject* start = Live(game->btn_start)) {
            what = "the card game's start";
            return start;
        }
        if (game->step() == GamePaiStep::Picking) {
            // Any face-down card once no right one is left to turn, so the game always ends.
            std::vector<int> order = game->rightCardIndexList;
            for (int i = 0; i < static_cast<int>(game->cardTurnOversList.size()); ++i) order.push_back(i);
            for (int i : order) {
                CardTurnOver* card = i >= 0 && static_cast<size_t>(i) < game->cardTurnOversList.size()
                                         ? game->cardTurnOversList[static_cast<size_t>(i)].get()
                                         : nullptr;
                engine::Button* b = card ? card->turnOverBtn.get() : nullptr;
                if (!b || !Tappable(b->gameObject())) continue;
                what = "card " + std::to_string(i) + " of the card game";
                return b->gameObject();
            }
        }
        if (Shown(game->btn_continue.get())) {
            what = "the card game's continue";
            return Live(game->continueGO);
        }
        return nullptr;
    }
    if (auto* dialog = dynamic_cast<EventCommonPanel*>(top)) {
        // Typing is skipped, then the first choice that can be taken, or the end screen's leave.
        if (engine::GameObject* skip = Live(dialog->btn_endTyping)) {
            what = "the typing skip";
            return skip;
        }
        if (engine::GameObject* leave = Live(dialog->btn_leave)) {
            what = "the event's leave";
            return leave;
        }
        for (size_t i = 0; i < dialog->choiceItemsList.size(); ++i) {
            ChoiceItem* choice = dialog->choiceItemsList[i].get();
            engine::Button* b = choice ? choice->button.get() : nullptr;
            if (!b || !choice->interactable() || !Tappable(b->gameObject())) continue;
            what = "choice " + std::to_string(i) + " of event " + std::to_string(dialog->eventID);
            return b->gameObject();
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace

engine::GameObject* AnswerRunPanel(BaseUIForm* top, Tap& tap) { return Answer(top, tap.what); }

std::function<void()> SteerHero() {
    auto pilot = std::make_shared<FightPilot>();
    pilot->onWalk = [] {
        std::printf("player: walks the hero towards an enemy out of reach (frame %d)\n", engine::Time::frameCount());
    };
    return [pilot] { pilot->OnFrame(); };
}

// The HUD's medal counter as the player reads it, told whenever it changes.
void NoteHudMedals() {
    static std::string shown;
    BattleGamePanel* hud = BattleGamePanel::instance.get();
    engine::Text* counter = hud ? hud->medalNumTxt.get() : nullptr;
    if (!counter || !counter->gameObject()->activeInHierarchy() || counter->text() == shown) return;
    shown = counter->text();
    std::printf("hud: the medal counter shows %s (frame %d)\n", shown.c_str(), engine::Time::frameCount());
}

void HoldDebugGateOpen() {
    if (Vrel::VrelUtils::IsDebugMode()) return;
    Vrel::VrelUtils::SetRemoteDebugMode([] { return true; });
    std::printf("player: the configuration server's stand-in opens the debug gate\n");
}

namespace {

// The run is started from the main page's fight page once it rests there, by taps: its map zoomed
// in, the chapter, the start. A saved run is offered for continuing instead, by a pop-up answered by
// its own tap.
struct RunStart {
    int chapter = 1;
    bool started = false, zoomTapped = false, chapterPicked = false, dragged = false;
    engine::GameObject* Next(Tap& tap);
};

// A chapter outside the view is brought into it as a player's drag would: the map moves until the
// chapter's button sits in the middle of the view.
void DragIntoView(FightingPanel& fight, engine::GameObject* button) {
    engine::ScrollRect* scroll = fight.scrollRect.get();
    engine::RectTransform* content = scroll ? scroll->content.get() : nullptr;
    engine::RectTransform* view = scroll ? scroll->viewport.get() : nullptr;
    if (!view && scroll) view = scroll->GetComponent<engine::RectTransform>();
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (!content || !view || !rect) return;
    const engine::Vector2 c = rect->rect().center();
    const engine::Vector3 at = view->InverseTransformPoint(rect->TransformPoint({c.x, c.y, 0}));
    const engine::Vector2 middle = view->rect().center();
    scroll->StopMovement();
    content->setAnchoredPosition(content->anchoredPosition() + engine::Vector2(middle.x - at.x, middle.y - at.y));
}

engine::GameObject* RunStart::Next(Tap& tap) {
    MainUINode* page = MainUINode::instance.get();
    FightingPanel* fight = FightingPanel::instance.get();
    if (started || !page || !fight || !Shown(page->gameObject()) || taps::TopPopUp()) return nullptr;
    if (!GameManager::isNewGame) return nullptr;
    enum class Next { Page, Zoom, Chapter, Start } next;
    std::string what;
    engine::GameObject* target = nullptr;
    if (page->currentPageId != BtnLayer::kFightPage) {
        next = Next::Page;
        BottomBtn* b = MainUIButtonNode::BottomButton(BtnLayer::kFightPage);
        engine::Button* button = b ? b->button.get() : nullptr;
        target = button ? button->gameObject() : nullptr;
        what = "the fight page's button";
    } else if (!fight->chapterButtonsShown()) {
        // The zoom runs on for a while after one tap.
        if (zoomTapped) return nullptr;
        next = Next::Zoom;
        target = fight->zoomInBtn.get();
        what = "the map's zoom-in";
    } else if (!chapterPicked) {
        next = Next::Chapter;
        target = fight->ChapterButton(chapter);
        what = "chapter " + std::to_string(chapter);
    } else {
        next = Next::Start;
        target = fight->startBtn.get();
        what = "the start";
    }
    // An input lock (a button's unlock effect, the page slide) is waited out.
    if (!Tappable(target) || !taps::TakesTaps(target)) return nullptr;
    if (!OnTop(target)) {
        if (next == Next::Chapter && !dragged) {
            dragged = true;
            DragIntoView(*fight, target);
            std::printf("player: drags the world map to %s (frame %d)\n", what.c_str(), engine::Time::frameCount());
            return nullptr;
        }
        std::printf("player: %s is covered (frame %d)\n", what.c_str(), engine::Time::frameCount());
        return nullptr;
    }
    if (next == Next::Zoom) zoomTapped = true;
    if (next == Next::Chapter) chapterPicked = true;
    if (next == Next::Start) {
        started = true;
        std::printf("player: starts a run on chapter %d (frame %d)\n", fight->currentChanpter,
                    engine::Time::frameCount());
    }
    tap.what = what;
    tap.where = "FightingPanel";
    return target;
}

} // namespace

std::function<engine::GameObject*(Tap&)> StartChapterByTaps(int chapter) {
    auto start = std::make_shared<RunStart>();
    start->chapter = chapter;
    return [start](Tap& tap) { return start->Next(tap); };
}

std::function<engine::GameObject*(Tap&)> PlayChapterRun(bool lookBeforeTap, int chapter) {
    auto start = std::make_shared<RunStart>();
    start->chapter = chapter;
    auto lastTop = std::make_shared<const void*>(nullptr); // compared only
    return [start, lastTop, lookBeforeTap](Tap& tap) -> engine::GameObject* {
        if (engine::GameObject* target = start->Next(tap)) return target;
        BaseUIForm* top = TopPanel();
        if (!top) return nullptr;
        // A screen that just came up is looked at (pictured) before it is tapped.
        if (lookBeforeTap && top != *lastTop) {
            *lastTop = top;
            tap.look = taps::kLook;
            return nullptr;
        }
        tap.where = UIPanelTypeName(top->uiPanelName);
        return Answer(top, tap.what);
    };
}

} // namespace app
