/*
 * Plays the game without a person by feeding pointer, mouse and key input to the engine. Each call
 * of Step releases the last press, waits out a pause, or picks one target and presses it. Some
 * roads keep a stage counter and know their next button, while the chapter-map road reads
 * whichever panel is on top and answers it through NextTap. SteerHero works beside the taps and
 * holds movement keys when a fight stalls. Targets are looked up anew from the live UI on each
 * attempt, so a null means that nothing can be tapped now and a later call may try again.
 */
#include "app/HeadlessPlayer.h"

#include "app/HeadlessTaps.h"

#include <cmath>
#include <cstdio>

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
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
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

namespace taps {

// Accepts null and calls it not shown, so looked-up pointers can be passed in unchecked.
bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// An object without a Button passes as soon as it is shown, since some cells and tabs are tapped
// on the plain object. One with a Button must also be enabled and interactable. Whether something
// covers it or a parent locks it is not asked here; OnTop and TakesTaps answer that.
bool Tappable(engine::GameObject* go) {
    if (!Shown(go)) return false;
    auto* b = go->GetComponent<engine::Button>();
    return !b || (b->isActiveAndEnabled() && b->interactable());
}

// Climbs from the object through all its parents and refuses at the first active CanvasGroup that
// has raycasts or interaction switched off. A lock set on a whole page is thus noticed from a
// button deep inside it, which Tappable alone would miss. Null skips the loop and gives false.
bool TakesTaps(const engine::GameObject* go) {
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<engine::CanvasGroup>();
            g && g->isActiveAndEnabled() && (!g->blocksRaycasts() || !g->interactable()))
            return false;
    return go != nullptr;
}

// Reads the form stack from its end towards its start. Entries that are gone or hidden are passed
// over instead of ending the search, so a hidden form left on the stack does not mask a shown one
// below it.
BaseUIForm* TopPopUp() {
    UIManager* ui = UIManager::_instance.get();
    if (!ui) return nullptr;
    for (auto it = ui->_staCurrentUIForms.rbegin(); it != ui->_staCurrentUIForms.rend(); ++it)
        if (BaseUIForm* f = it->get(); f && Shown(f->gameObject())) return f;
    return nullptr;
}

// Whether a tap on the object's middle reaches it (or a child of it) first.
bool OnTop(engine::GameObject* go) {
    // The tested point is the rect's centre in world space, the same one Press feeds, so a yes
    // here is about the very spot that will be pressed. The transform's position would not do, as
    // it is the pivot and may lie on an edge.
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::Vector2 c = rect->rect().center();
    const engine::Vector3 w = rect->TransformPoint({c.x, c.y, 0});
    const auto hits = engine::EventSystem::RaycastAll({w.x, w.y});
    // Only the front hit counts. Climbing from it lets a label or icon inside a button stand for
    // the button itself, while a hit on a foreign panel climbs to the root without a match. No hit
    // at all gives false.
    for (const engine::Transform* t = hits.empty() ? nullptr : hits.front().go()->transform(); t; t = t->parent())
        if (t->gameObject() == go) return true;
    return false;
}

// Feeds only the button going down. The release comes from Step on its next call, so whoever
// presses must also set pressed_, or the button stays down.
void Press(engine::GameObject* go) {
    engine::Vector2 at{0, 0};
    if (auto* rect = go->GetComponent<engine::RectTransform>()) {
        const engine::Vector2 c = rect->rect().center();
        const engine::Vector3 w = rect->TransformPoint({c.x, c.y, 0});
        at = {w.x, w.y};
    } else {
        const engine::Vector3 w = go->transform()->position();
        at = {w.x, w.y};
    }
    // The pointer is moved before the button goes down, so that the press belongs to the new place
    // and not to the last one.
    engine::Input::FeedPointer(at);
    engine::Input::FeedMouseButton(0, true);
}

} // namespace taps

namespace {

using taps::OnTop;
using taps::Shown;
using taps::Tappable;

// Frames between two taps: a panel's opening and the map's scroll settle first.
constexpr int kPace = 24;
// The main page's hero page, which holds the equipment page.
constexpr int32_t kHeroPage = 1;
// Frames the equipment page is searched for a cell before the road ends without one.
constexpr int kEquipLooks = 90;
// Frames a screen that just came up is looked at before its first tap, when the player looks.
constexpr int kLook = 30;

// No pop-up is stacked, yet the shade of the last one has not faded: it still takes touches.
bool ClosingShadeUp() {
    // A shade with a shown pop-up above it is the normal backdrop and must not stop the player.
    // Only a shade that outlives its pop-up counts, because a tap then would land on the shade.
    UIMaskMgr* masks = UIMaskMgr::_Instance.get();
    engine::GameObject* shade = masks ? masks->_goMaskPanel.get() : nullptr;
    return shade && shade->activeInHierarchy() && !taps::TopPopUp();
}

// The panel on top: the last shown pop-up, else the chapter map when it is shown.
BaseUIForm* TopPanel() {
    // The chapter map is fetched from its own singleton and asked for only when no pop-up is
    // shown, so a question lying over the map is answered before a room is picked.
    if (BaseUIForm* top = taps::TopPopUp()) return top;
    BaseUIForm* map = GameMapPanel::instance.get();
    return map && Shown(map->gameObject()) ? map : nullptr;
}

// The HUD's medal counter as the player reads it, told whenever it changes.
void NoteHudMedals() {
    // Static, so the last text told survives between calls: a counter that stays at 12 for a
    // hundred calls is printed once. Hiding the HUD does not reset it, and the same number showing
    // up again stays silent.
    static std::string shown;
    BattleGamePanel* hud = BattleGamePanel::instance.get();
    engine::Text* counter = hud ? hud->medalNumTxt.get() : nullptr;
    if (!counter || !counter->gameObject()->activeInHierarchy() || counter->text() == shown) return;
    shown = counter->text();
    std::printf("hud: the medal counter shows %s (frame %d)\n", shown.c_str(), engine::Time::frameCount());
}

// Turns a reference into a target only if it can be tapped right now; otherwise the null travels
// on as "nothing to tap".
engine::GameObject* Live(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* go = ref.get();
    return Tappable(go) ? go : nullptr;
}

// What the player taps next on that panel, and what to call it; none when there is nothing to do.
engine::GameObject* NextTap(BaseUIForm* top, std::string& what) {
    // The panel's real type picks the branch, and each branch that matches returns, so no panel is
    // handled twice. Several branches fill in the name before they know whether the target is
    // ready, so the name means something only when the result is not null.
    if (auto* map = dynamic_cast<GameMapPanel*>(top)) {
        for (const auto& row : map->currentMapInfos)
            for (const auto& ref : row) {
                OneMapRoomInfo* node = ref.get();
                engine::Button* b = node ? node->chooseBtn.get() : nullptr;
                // The first room in list order that can be tapped wins. Empty entries and rooms
                // whose button is off are passed over, so the player takes whatever way the map
                // leaves open.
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
        // Choosing takes two taps on two calls: with no card selected the first one is tapped, and
        // once the panel reports a selection the confirm is next. An empty list goes straight to
        // the confirm.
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
        // Works like the card picker. While the panel still reports -100 the first prop is tapped,
        // and with any other value the confirm follows.
        if (props->GetSelectPropType() == -100 && !props->gamePackPropVariants.empty())
            if (GamePackPropVariant* first = props->gamePackPropVariants.front().get()) {
                what = "the first prop";
                return first->gameObject();
            }
        what = "the prop choice's confirm";
        return Live(props->btnSelect);
    }
    if (auto* box = dynamic_cast<TreasureBoxPanel*>(top)) {
        // The paid box is preferred. The free one is named and tried only when the paid button is
        // missing or cannot be tapped.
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
        // One curse is tapped per call, and the list is read again the next time. The close is
        // reached when the list is empty.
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
        // True until this panel object has been browsed. The panel is noted in looked only after
        // its card counter proved tappable, so a counter that is not ready yet is tried again and
        // not skipped.
        const bool browse = looked.get() != shop && !shop->ItemsList.empty();
        what = browse ? "the shop's card counter" : "the shop's way out";
        if (shop->ItemsList.empty()) return nullptr;
        // The position in ItemsList decides the meaning: the front is the card counter and the
        // back is the way out. An entry appended after the way out would be tapped in its place.
        engine::GameObject* counter = (browse ? shop->ItemsList.front() : shop->ItemsList.back()).get();
        auto* ani = counter ? counter->GetComponent<BtnItemAni>() : nullptr;
        engine::Button* b = ani ? ani->button.get() : nullptr;
        if (!b || !Tappable(b->gameObject())) return nullptr;
        if (browse) looked = engine::Ref<ShopRoomPanel>(shop);
        return b->gameObject();
    }
    if (auto* store = dynamic_cast<CardShopPanel*>(top)) {
        what = "the store's close";
        // Found by its object name anywhere below the store, so renaming that object would leave
        // the player with nothing to tap here.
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
        // The OK and confirm nodes are asked before the card list, so while either is shown no
        // further card is tapped, even with upgrades left.
        if (Shown(forge->ForgetNode2.get())) {
            what = "the forge's OK";
            // The OK is taken to be the last entry of ShowList, so the order of that list matters
            // here.
            return forge->ShowList.empty() ? nullptr : Live(forge->ShowList.back());
        }
        if (Shown(forge->ForgetNode.get())) {
            what = "the forge's confirm";
            engine::Transform* ok = forge->ForgetNode->transform()->Find("BtnOKForget");
            return ok ? Live(engine::Ref<engine::GameObject>(ok->gameObject())) : nullptr;
        }
        // With forgetCount at 0 the cards are passed over and the panel is closed. With upgrades
        // left, the branch comes back here for another card once both nodes above are hidden.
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
        // Entries of HideList are addressed by fixed index, so kRest must keep matching the order
        // in which the camp lists its choices. The button sits on the entry's BtnItemAni, not on
        // the entry itself.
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
            // Appends every index after the right ones. With right cards 3 and 1 out of five, the
            // order is 3, 1, 0, 1, 2, 3, 4. The repeats do no harm: an index is reached a second
            // time only if its card could not be tapped the first time.
            for (int i = 0; i < static_cast<int>(game->cardTurnOversList.size()); ++i) order.push_back(i);
            for (int i : order) {
                // The sign is tested before the cast, because -1 as a size_t would become a huge
                // index. An index outside the list gives null and is skipped like a card without a
                // button.
                CardTurnOver* card = i >= 0 && static_cast<size_t>(i) < game->cardTurnOversList.size()
                                         ? game->cardTurnOversList[static_cast<size_t>(i)].get()
                                         : nullptr;
                engine::Button* b = card ? card->turnOverBtn.get() : nullptr;
                if (!b || !Tappable(b->gameObject())) continue;
                what = "card " + std::to_string(i) + " of the card game";
                return b->gameObject();
            }
        }
        // Two objects are involved: btn_continue tells whether the way on is showing, and
        // continueGO is the one that gets tapped.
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
        // A choice must be open by its own rule as well as have a tappable button. The printed
        // number is the position in the list counted from 0, with closed choices included, so
        // "choice 2" can be the first one that was open.
        for (size_t i = 0; i < dialog->choiceItemsList.size(); ++i) {
            ChoiceItem* choice = dialog->choiceItemsList[i].get();
            engine::Button* b = choice ? choice->button.get() : nullptr;
            if (!b || !choice->interactable() || !Tappable(b->gameObject())) continue;
            what = "choice " + std::to_string(i) + " of event " + std::to_string(dialog->eventID);
            return b->gameObject();
        }
        return nullptr;
    }
    // A panel of a type not handled above ends here. Step then prints its name once as having
    // nothing to tap and keeps asking at its usual pace.
    return nullptr;
}

} // namespace

// Makes at most one tap per call and returns true only if it did. Where it stands is read from the
// page each time: wrong page, map not zoomed, chapter not picked, or ready to start. False covers
// both waiting and having nothing to do here, and Step then turns to the panel on top.
bool HeadlessPlayer::StartsRunFromMainPage() {
    MainUINode* page = MainUINode::instance.get();
    FightingPanel* fight = FightingPanel::instance.get();
    // runStarted_ is not cleared here, so coming back to the main page after a run does not start
    // a second one. A shown pop-up also ends the call, because it has to be answered through
    // NextTap first.
    if (runStarted_ || !page || !fight || !Shown(page->gameObject()) || taps::TopPopUp()) return false;
    // A saved run is offered for continuing first; the offer is a pop-up, answered by its own tap.
    if (!GameManager::isNewGame) return false;
    // The fight page: the map zoomed in until its chapter buttons show, chapter 1, then the start.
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
        if (zoomTapped_) return false;
        next = Next::Zoom;
        target = fight->zoomInBtn.get();
        what = "the map's zoom-in";
    } else if (!chapterPicked_) {
        next = Next::Chapter;
        target = fight->ChapterButton(1);
        what = "chapter 1";
    } else {
        next = Next::Start;
        target = fight->startBtn.get();
        what = "the start";
    }
    // An input lock (a button's unlock effect, the page slide) is waited out.
    if (!Tappable(target) || !taps::TakesTaps(target)) return false;
    if (!OnTop(target)) {
        std::printf("player: %s is covered (frame %d)\n", what.c_str(), engine::Time::frameCount());
        return false;
    }
    // The flags are set only here, after all checks have passed, so a refused tap is tried again
    // later. Were zoomTapped_ set before the tap was certain, the zoom might never happen and the
    // branch above would wait for chapter buttons without end.
    if (next == Next::Zoom) zoomTapped_ = true;
    if (next == Next::Chapter) chapterPicked_ = true;
    if (next == Next::Start) {
        runStarted_ = true;
        std::printf("player: starts a run on chapter %d (frame %d)\n", fight->currentChanpter,
                    engine::Time::frameCount());
    }
    taps::Press(target);
    pressed_ = true;
    taps_.push_back("FightingPanel: " + what);
    std::printf("player: taps %s on FightingPanel (frame %d)\n", what.c_str(), engine::Time::frameCount());
    return true;
}

// Feeds only changes, with heldX_ and heldZ_ remembering what is down. Each argument is -1, 0 or
// 1. Going from x = 1 to x = -1 releases D and then presses A, repeating the same value feeds
// nothing, and (0, 0) lets go of everything. The fields must match the keys really fed, or a key
// would stay down.
void HeadlessPlayer::HoldKeys(int x, int z) {
    if (x != heldX_) {
        if (heldX_ != 0) engine::Input::FeedKey(heldX_ > 0 ? engine::KeyCode::D : engine::KeyCode::A, false);
        if (x != 0) engine::Input::FeedKey(x > 0 ? engine::KeyCode::D : engine::KeyCode::A, true);
        heldX_ = x;
    }
    if (z != heldZ_) {
        if (heldZ_ != 0) engine::Input::FeedKey(heldZ_ > 0 ? engine::KeyCode::W : engine::KeyCode::S, false);
        if (z != 0) engine::Input::FeedKey(z > 0 ? engine::KeyCode::W : engine::KeyCode::S, true);
        heldZ_ = z;
    }
}

// Leaves the hero standing as long as enemies keep falling or one is close enough. Only when the
// enemy count has not changed for kStallSeconds and the nearest enemy is out of reach does it hold
// keys to walk there. The direction is worked out anew on each call.
void HeadlessPlayer::SteerHero() {
    constexpr float kStallSeconds = 15.0f;  // a hero that killed nothing for this long walks
    constexpr float kReach = 5.0f;          // close enough to fight from where it stands
    constexpr float kCornerReached = 0.25f; // squared distance at which a path corner counts as reached
    CharacterManager* registry = CharacterManager::instance.get();
    CharacterBase* hero = CharacterManager::ControlledHero();
    const auto* enemies = registry ? registry->GetCanAtkCharacter(Camp::Enemy) : nullptr;
    const float now = engine::Time::time();
    if (!hero || !enemies || enemies->empty() || taps::TopPopUp() || TransitionPanel::IsAnim()) {
        // -1 can match no real count, so the next fight always restarts the stall clock. Without
        // it, a fight broken off with 3 enemies and followed by one that begins with 3 would look
        // like one long stall, and the hero would set off at once.
        enemiesLeft_ = -1;
        HoldKeys(0, 0);
        return;
    }
    const int left = static_cast<int>(enemies->size());
    // Any change of the count restarts the clock, so newly arrived enemies buy time just as a kill
    // does.
    if (left != enemiesLeft_) {
        enemiesLeft_ = left;
        lastKillTime_ = now;
        walkTold_ = false;
    }
    const engine::Vector3 at = hero->transform()->position();
    const CharacterBase* nearest = nullptr;
    float best = 0;
    for (const auto& ref : *enemies) {
        const CharacterBase* enemy = ref.get();
        if (!enemy) continue;
        const engine::Vector3 p = enemy->transform()->position();
        // Distance on the ground only: height is left out and the square is kept, which is enough
        // for comparing and saves a root.
        const float d = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
        // The test for no enemy yet has to come first, because best starts at 0 and no distance
        // could ever be below that.
        if (!nearest || d < best) nearest = enemy, best = d;
    }
    // Both sides are squared, so the limit is 25. An enemy 3 across and 4 deep is at exactly 25
    // and is walked to, while one 3 across and 3 deep is at 18 and is fought from here. Walking
    // does not restart the clock, so the hero keeps going until he is in reach or the count
    // changes.
    if (!nearest || now - lastKillTime_ < kStallSeconds || best < kReach * kReach) {
        HoldKeys(0, 0);
        return;
    }
    // Along the walkable ground: towards the path's next corner, in the nearest of eight directions.
    engine::Vector3 to = nearest->transform()->position();
    engine::NavMeshPath path;
    // Corners within half a unit of the hero are passed over, among them the path's start, which
    // is where he already stands; steering at it would give no direction. If no path is found or
    // no corner is far enough, the target stays the enemy itself, in a straight line.
    if (engine::NavMesh::CalculatePath(at, to, path))
        for (const engine::Vector3& corner : path.corners)
            if ((corner.x - at.x) * (corner.x - at.x) + (corner.z - at.z) * (corner.z - at.z) > kCornerReached) {
                to = corner;
                break;
            }
    const float dx = to.x - at.x, dz = to.z - at.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // A target practically under the hero gives no usable direction, so the keys are released
    // instead of following rounding noise.
    if (length < 1e-3f) {
        HoldKeys(0, 0);
        return;
    }
    // cos 67.5 degrees: within it an axis has its key
    const float slack = 0.38f * length;
    // For dx = 3 and dz = 1 the length is 3.16 and the slack 1.20, so only x gets a key and the
    // hero walks straight. For dx = 3 and dz = 2 the slack is 1.37, both axes exceed it, and he
    // walks diagonally. The longer axis is at least 0.7 of the length, so one key is always held.
    const int x = dx > slack ? 1 : dx < -slack ? -1 : 0;
    const int z = dz > slack ? 1 : dz < -slack ? -1 : 0;
    if (!walkTold_)
        std::printf("player: walks the hero towards an enemy out of reach (frame %d)\n", engine::Time::frameCount());
    walkTold_ = true;
    HoldKeys(x, z);
}

// Moves through equipStage_: 0 opens the hero page, 1 finds the tab and a cell, 2 waits for the
// detail panel, and 3 is the end. A stage moves on only together with a tap or a result, so a null
// return leaves the same step to be tried again.
engine::GameObject* HeadlessPlayer::NextOnEquipmentRoad(std::string& what, std::string& panel) {
    MainUINode* page = MainUINode::instance.get();
    if (!page || !Shown(page->gameObject())) return nullptr;
    // A shown pop-up cuts the condition short before the counter rises, so the kLook calls are
    // counted only while the main page is uncovered.
    if (equipStage_ == 0) {
        // The main page picks its start page a frame after it loads; the player looks first.
        if (taps::TopPopUp() || ++mainLooks_ < kLook) return nullptr;
        BottomBtn* b = MainUIButtonNode::BottomButton(kHeroPage);
        engine::Button* button = b ? b->button.get() : nullptr;
        engine::GameObject* target = button ? button->gameObject() : nullptr;
        // Three different obstacles are ruled out: the button itself is off, a parent group is
        // locked, or something lies in front of it.
        if (!Tappable(target) || !taps::TakesTaps(target) || !OnTop(target)) return nullptr;
        equipStage_ = 1;
        what = "the hero page's button";
        panel = "MainUINode";
        return target;
    }
    if (equipStage_ == 1) {
        // The hero page opens on the profession tab: the equipment library is the strip's second tab.
        RolePanelChange* change = RolePanelChange::Instance.get();
        // The stage moved on with the tap, but the page may switch only later. Until it is
        // current, nothing on it is touched.
        if (!change || page->currentPageId != kHeroPage) return nullptr;
        // The stage stays as it is here. The tab is tapped again after each pause until the page
        // itself reports the equipment tab, so a tap that had no effect is simply repeated.
        if (change->changeType != RolePanelChange::kEquipTab) {
            OpenCloseItem* tab = change->ItemList.size() > 1 ? change->ItemList[1].get() : nullptr;
            engine::GameObject* target = tab ? tab->gameObject() : nullptr;
            if (taps::TopPopUp() || !Tappable(target) || !taps::TakesTaps(target) || !OnTop(target)) return nullptr;
            what = "the equipment library's tab";
            panel = "RolePanelChange";
            return target;
        }
        EquipPage* equip = change->equipPage.get();
        if (!equip || !Shown(equip->gameObject())) return nullptr;
        // The library sits below the hero screen: the player scrolls down to it.
        if (!scrolledDown_) {
            // Scrolling is a direct call and not a tap, so null is returned and no press follows.
            // The flag keeps later searches from scrolling again.
            scrolledDown_ = true;
            change->MoveToEnd();
            std::printf("player: scrolls the hero page down to the equipment library (frame %d)\n",
                        engine::Time::frameCount());
            return nullptr;
        }
        for (const auto& grid : equip->itemParentList) {
            engine::GameObject* g = grid.get();
            if (!g) continue;
            for (int i = 0; i < g->transform()->childCount(); ++i) {
                auto* slot = g->transform()->GetChild(i)->gameObject()->GetComponent<EquipCheckItem>();
                EquipItem* cell = slot ? slot->equipItem.get() : nullptr;
                engine::Button* button = cell ? cell->equipBtn.get() : nullptr;
                engine::GameObject* target = button ? button->gameObject() : nullptr;
                // A cell that is outside the visible part or covered fails OnTop and is skipped,
                // so the first cell that can really be reached is opened.
                if (!Tappable(target) || !OnTop(target)) continue;
                std::printf("player: the equipment page shows %zu sections under %zu dividers (frame %d)\n",
                            equip->itemParentList.size(), equip->lineList.size(), engine::Time::frameCount());
                equipStage_ = 2;
                what = "the first equipment cell";
                panel = "EquipPage";
                return target;
            }
        }
        // A hero who owns nothing beyond the worn set has no cell to open.
        if (++equipLooks_ > kEquipLooks) {
            // Reached on the 91st search without a result. Such searches cause no pause in Step,
            // so they follow one another call by call, and stage 3 then skips the wait for a
            // detail panel that will not come.
            std::printf("player: the equipment page shows %zu sections under %zu dividers and no item to open; "
                        "the equipment road is done (frame %d)\n",
                        equip->itemParentList.size(), equip->lineList.size(), engine::Time::frameCount());
            equipStage_ = 3;
        }
        return nullptr;
    }
    // The cell's tap counts as successful only when the detail panel is on top. Another pop-up
    // does not end the road.
    if (equipStage_ == 2 && dynamic_cast<EquipInfoPanel*>(taps::TopPopUp())) {
        std::printf("player: the equipment road is done: the detail panel is open (frame %d)\n",
                    engine::Time::frameCount());
        equipStage_ = 3;
    }
    return nullptr;
}

// The pop-up on top decides before the stage does. A new hero's pop-up is therefore closed at
// whatever point it appears, and unlockStage_ stays where it was.
engine::GameObject* HeadlessPlayer::NextOnUnlockRoad(std::string& what, std::string& panel) {
    BaseUIForm* top = taps::TopPopUp();
    if (auto* hero = dynamic_cast<NewHeroUnlockPanel*>(top)) {
        engine::GameObject* close = hero->closeBtn.get();
        if (!Tappable(close) || !OnTop(close)) return nullptr;
        std::printf("player: the new hero pop-up presents %d (frame %d)\n", hero->roleProfession,
                    engine::Time::frameCount());
        what = "the new hero pop-up's close button";
        panel = "NewHeroUnlockPanel";
        return close;
    }
    if (auto* pager = dynamic_cast<UnlockHeroPackPanel*>(top)) {
        if (unlockStage_ == 1) {
            std::printf("player: the hero pack pager shows %zu cards and %zu dots on page %d (frame %d)\n",
                        pager->packs.size(), pager->points.size(), pager->index, engine::Time::frameCount());
            // Moves on before the arrow is tested, so the report above is printed once. If the
            // arrow cannot be tapped, the code falls through to the close in the same call and
            // does not wait for a second page.
            unlockStage_ = 2;
            engine::GameObject* right = pager->btn_right.get();
            if (Tappable(right) && OnTop(right)) {
                what = "the pager's right arrow";
                panel = "UnlockHeroPackPanel";
                return right;
            }
        }
        if (unlockStage_ == 2) {
            std::printf("player: the hero pack pager is on page %d of %d (frame %d)\n", pager->index, pager->count,
                        engine::Time::frameCount());
            engine::GameObject* close = pager->closeBtn.get();
            if (!Tappable(close) || !OnTop(close)) return nullptr;
            unlockStage_ = 3;
            what = "the pager's close button";
            panel = "UnlockHeroPackPanel";
            return close;
        }
        return nullptr;
    }
    // Any other pop-up is left alone, and the road waits until it is gone.
    if (top) return nullptr;
    // Getting here at stage 3 means that no pop-up is shown any more, so the pager has really
    // closed.
    if (unlockStage_ == 3) {
        std::printf("player: the hero unlock road is done (frame %d)\n", engine::Time::frameCount());
        unlockStage_ = 4;
    }
    MainUINode* page = MainUINode::instance.get();
    // The counter stands last in the condition, so it rises only at stage 0 with the main page
    // showing.
    if (unlockStage_ != 0 || !page || !Shown(page->gameObject()) || ++mainLooks_ < kLook) return nullptr;
    BtnLayer* side = engine::GameObject::FindObjectOfType<BtnLayer>();
    engine::GameObject* button = side ? side->unlockPackBtn.get() : nullptr;
    if (!Tappable(button) || !taps::TakesTaps(button) || !OnTop(button)) {
        // Compared for equality, so the message comes at most once, on the 120th look (30 * 4).
        // The search for the button goes on after it.
        if (mainLooks_ == kLook * 4)
            std::printf("player: the hero pack button is not shown (frame %d)\n", engine::Time::frameCount());
        return nullptr;
    }
    unlockStage_ = 1;
    what = "the hero pack button";
    panel = "BtnLayer";
    return button;
}

engine::GameObject* HeadlessPlayer::NextOnPackRoad(std::string& what, std::string& panel) {
    // Each tab has a stage of its own, and the give-up follows the last one. With three pages the
    // tabs would be stages 1 to 3 and the give-up 4, so a change of kPageCount moves the rest
    // along. Step compares packStage_ with 0, so kFight has to stay 0.
    enum : int { kFight = 0, kTabs = 1, kGiveUp = kTabs + GamePackPanel::kPageCount, kAsk, kLeaving, kDone };
    BaseUIForm* top = taps::TopPopUp();
    auto* pack = dynamic_cast<GamePackPanel*>(top);
    if (packStage_ == kFight) {
        // The first fight: its enemies are on the field and nothing covers the HUD.
        CharacterManager* registry = CharacterManager::instance.get();
        const auto* enemies = registry ? registry->GetCanAtkCharacter(Camp::Enemy) : nullptr;
        BattleGamePanel* hud = BattleGamePanel::instance.get();
        if (top || !enemies || enemies->empty() || !hud) return nullptr;
        engine::GameObject* button = Live(hud->backpackGO);
        if (!button || !OnTop(button)) return nullptr;
        packStage_ = kTabs;
        what = "the pack button";
        panel = "BattleGamePanel";
        return button;
    }
    if (packStage_ >= kTabs && packStage_ < kGiveUp) {
        if (!pack) return nullptr;
        const int tab = packStage_ - kTabs;
        engine::GameObject* button =
            Live(engine::Ref<engine::GameObject>(pack->btn_attributes[static_cast<size_t>(tab)]->gameObject()));
        if (!button) return nullptr;
        // Reports the page that the previous tab's tap led to, so there is nothing to say for tab
        // 0. The last tab's page is reported at the give-up instead.
        if (tab > 0)
            std::printf("player: the pack shows page %d (frame %d)\n", pack->currentPake, engine::Time::frameCount());
        ++packStage_;
        what = "tab " + std::to_string(tab);
        panel = "GamePackPanel";
        return button;
    }
    if (packStage_ == kGiveUp) {
        if (!pack) return nullptr;
        engine::Transform* giveUp = pack->transform()->FindDeep("btn_giveUp");
        engine::GameObject* button = giveUp ? Live(engine::Ref<engine::GameObject>(giveUp->gameObject())) : nullptr;
        // The page strip slides first.
        if (!button || !OnTop(button)) return nullptr;
        std::printf("player: the pack shows page %d (frame %d)\n", pack->currentPake, engine::Time::frameCount());
        packStage_ = kAsk;
        what = "the give-up";
        panel = "GamePackPanel";
        return button;
    }
    if (packStage_ == kAsk) {
        auto* ask = dynamic_cast<TipsPanel*>(top);
        if (!ask) return nullptr;
        packStage_ = kLeaving;
        what = "\"" + ask->OkKey + "\"";
        panel = "TipsPanel";
        return Live(ask->OKObject);
    }
    // The road counts as finished only when the main page is showing again, not when the question
    // was answered.
    if (packStage_ == kLeaving && MainUINode::instance.get() && Shown(MainUINode::instance->gameObject())) {
        std::printf("player: the pack road is done: the run was given up (frame %d)\n", engine::Time::frameCount());
        packStage_ = kDone;
    }
    return nullptr;
}

engine::GameObject* HeadlessPlayer::NextOnConsoleRoad(std::string& what, std::string& panel) {
    // Step compares consoleStage_ with 0 for steering, for the debug gate and for choosing the
    // branch, so kFight has to stay 0 here as well.
    enum : int { kFight = 0, kPress, kResult, kLeaving, kDone };
    BaseUIForm* top = taps::TopPopUp();
    if (consoleStage_ == kFight) {
        // The first fight: its enemies on the field, nothing over the HUD.
        CharacterManager* registry = CharacterManager::instance.get();
        const auto* enemies = registry ? registry->GetCanAtkCharacter(Camp::Enemy) : nullptr;
        BattleGamePanel* hud = BattleGamePanel::instance.get();
        if (top || !enemies || enemies->empty() || !hud) return nullptr;
        engine::GameObject* button = Live(hud->debugBtn);
        if (!button || !OnTop(button)) return nullptr;
        consoleStage_ = kPress;
        what = "the debug button";
        panel = "BattleGamePanel";
        return button;
    }
    if (consoleStage_ == kPress) {
        const auto& calls = BattleGamePanel::calls;
        Fps_Display* console = Fps_Display::instance;
        // The callback is tested for being set before it is called, as calling an unset one would
        // fail. The stage waits here until the console reports itself shown.
        if (!console || !calls.isFpsShown || !calls.isFpsShown()) return nullptr;
        std::printf("player: the console is shown (frame %d)\n", engine::Time::frameCount());
        // Headless the console's panel takes no clicks: its buttons are pressed by their labels.
        const size_t owned = EquipManager::OwnedEquipment().Infos().size();
        console->equipLv = "120";
        console->Press("获取高级装备");
        std::printf("player: presses \"获取高级装备\" on the console: %zu items at level 120 (frame %d)\n",
                    EquipManager::OwnedEquipment().Infos().size() - owned, engine::Time::frameCount());
        console->Press("直接通关");
        std::printf("player: presses \"直接通关\" on the console (frame %d)\n", engine::Time::frameCount());
        // Both console buttons are pressed within one call, and null is returned because there is
        // no pointer tap for Step to feed.
        consoleStage_ = kResult;
        return nullptr;
    }
    if (consoleStage_ == kResult) {
        auto* over = dynamic_cast<GameOverPanel*>(top);
        engine::GameObject* back = over ? Live(over->backBtn) : nullptr;
        if (!back) return nullptr;
        std::printf("player: the result shows the run %s (frame %d)\n", over->isDead ? "lost" : "won",
                    engine::Time::frameCount());
        consoleStage_ = kLeaving;
        what = "the result's way back";
        panel = "GameOverPanel";
        return back;
    }
    if (consoleStage_ == kLeaving && MainUINode::instance.get() && Shown(MainUINode::instance->gameObject())) {
        std::printf("player: the console road is done: the run was cleared at once (frame %d)\n",
                    engine::Time::frameCount());
        consoleStage_ = kDone;
    }
    return nullptr;
}

// The order of the parts matters: steering comes before the release and the pauses, so the hero is
// steered on those calls too, while taps are chosen only after all waits are over.
void HeadlessPlayer::Step() {
    if (road_ == Road::ChapterMap) NoteHudMedals();
    // The gate is wanted only for the part of the road before the console is reached; afterwards
    // the setting is left alone.
    const bool gateWanted =
        (road_ == Road::Console && consoleStage_ == 0) || (road_ == Road::Chest && chest_.beforeConsole());
    if (gateWanted && !Vrel::VrelUtils::IsDebugMode()) {
        // No configuration server answers here: its stand-in opens the debug gate for this road
        // (again should the start-up bind the switch to the real preset after this).
        Vrel::VrelUtils::SetRemoteDebugMode([] { return true; });
        std::printf("player: the configuration server's stand-in opens the debug gate\n");
    }
    // Names the roads and stages on which a fight has to be carried on. The Pack, Console and
    // Chest roads need it only until their own part begins.
    if (road_ == Road::ChapterMap || (road_ == Road::Pack && packStage_ == 0) ||
        (road_ == Road::Console && consoleStage_ == 0) || (road_ == Road::Chest && !chest_.started()) ||
        (road_ == Road::Trial && hero_.fighting()))
        SteerHero();
    // Press and release fall on separate calls, so the UI sees the button down before it comes up.
    // With kPace at 24, a press on call 1 is released on call 2, calls 3 to 26 wait, and call 27
    // may press again.
    if (pressed_) {
        engine::Input::FeedMouseButton(0, false);
        pressed_ = false;
        wait_ = kPace;
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    // The curtain takes every touch while it covers the screen.
    if (TransitionPanel::IsAnim()) return;
    // So does the shade of a pop-up still closing (the run-start show's throw) over the map.
    if (ClosingShadeUp()) return;
    std::string what, panel;
    engine::GameObject* target = nullptr;
    if (road_ == Road::Equipment) {
        target = NextOnEquipmentRoad(what, panel);
        if (!target) return;
    } else if (road_ == Road::Hero) {
        target = hero_.done() ? nullptr : hero_.Next(what, panel);
        if (!target) return;
    } else if (road_ == Road::Trial) {
        target = hero_.done() ? nullptr : hero_.Next(what, panel);
        // In the trial fight, whatever else comes up is answered as on the chapter-map road.
        BaseUIForm* top = target || !hero_.fighting() ? nullptr : taps::TopPopUp();
        // The trial's result panel is kept away from NextTap, because answering it is a step of
        // hero_'s own road.
        if (top && !dynamic_cast<TryOutOverPanel*>(top)) {
            target = NextTap(top, what);
            panel = UIPanelTypeName(top->uiPanelName);
        } else if (!target) {
            return;
        }
    } else if (road_ == Road::Artifact) {
        target = artifact_.done() ? nullptr : artifact_.Next(what, panel);
        if (!target) return;
    } else if (road_ == Road::TopBar) {
        target = topBar_.done() ? nullptr : topBar_.Next(what, panel);
        if (!target) return;
    } else if (road_ == Road::UnlockPacks) {
        target = NextOnUnlockRoad(what, panel);
        if (!target) return;
    } else if (road_ == Road::Pack && (packStage_ > 0 || (target = NextOnPackRoad(what, panel)) != nullptr)) {
        // At stage 0 the branch's condition has already asked for a target; a null there leads to
        // the last branch, which plays the run on until the first fight. From stage 1 on the
        // condition does not ask, so it happens here. The test for null matters: asking moves the
        // stage along, and asking twice in one call would drop a tap.
        if (!target) target = NextOnPackRoad(what, panel);
        if (!target) return;
    } else if (road_ == Road::Console && (consoleStage_ > 0 || (target = NextOnConsoleRoad(what, panel)) != nullptr)) {
        // Same pattern as the Pack road: stage 0 shares the ordinary way into a run, and the later
        // stages belong to this road alone.
        if (!target) target = NextOnConsoleRoad(what, panel);
        if (!target) return;
    } else if (road_ == Road::Chest && (chest_.started() || (target = chest_.Next(what, panel)) != nullptr)) {
        // Same pattern again, with started() in the place of the stage number.
        if (!target) target = chest_.Next(what, panel);
        if (!target) return;
    } else if (road_ == Road::Codex) {
        if (codex_.done()) {
            if (!reportedDone_) std::printf("player: the codex road is done (frame %d)\n", engine::Time::frameCount());
            reportedDone_ = true;
            return;
        }
        target = codex_.Next(what, panel);
        if (!target) return;
    } else {
        // True means that the press has already been fed and recorded, so nothing more may be
        // tapped on this call.
        if (StartsRunFromMainPage()) return;
        BaseUIForm* top = TopPanel();
        if (!top) return;
        // A screen that just came up is looked at (pictured) before it is tapped.
        if (lookBeforeTap && top != lastTop_) {
            // The panel is remembered before the pause starts, so after kLook calls it is no
            // longer new and gets its tap. It is looked at again only if another panel was on top
            // in between.
            lastTop_ = top;
            wait_ = kLook;
            return;
        }
        target = NextTap(top, what);
        panel = UIPanelTypeName(top->uiPanelName);
    }
    if (!target) {
        // The panel's name is remembered so that a long wait prints one line. A tap clears it, and
        // a later wait on the same panel is then told anew.
        if (lastIdle_ != panel)
            std::printf("player: nothing to tap on %s (frame %d)\n", panel.c_str(), engine::Time::frameCount());
        lastIdle_ = panel;
        wait_ = kPace;
        return;
    }
    lastIdle_.clear();
    taps::Press(target);
    pressed_ = true;
    taps_.push_back(panel + ": " + what);
    std::printf("player: taps %s on %s (frame %d)\n", what.c_str(), panel.c_str(), engine::Time::frameCount());
}

} // namespace app
