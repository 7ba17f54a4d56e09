/*
 * Builds the step lists that play the parts of a run: starting or continuing it, entering rooms,
 * fights, death and revival, events, shop, camp, the result and a hero's trial. The lists are
 * built before their panels exist, so the steps look up panels, hero and monsters when they are
 * asked, and answer null while a tap can't land yet. Functions are meant to be chained in the
 * order of play: EnterRoom needs the map, which BackToMap reaches by answering the pop-ups over
 * it. Fights are cut short by StrikeTheFight, which runs beside a waiting step. State that must
 * last between frames sits in shared pointers captured by the steps.
 */
#include "app/RunSteps.h"

#include <memory>
#include <string>

#include "app/HeadlessTaps.h"
#include "app/RunAnswers.h"
#include "battle/BattleDataManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/CardShopPanel.h"
#include "battle/screens/CardViews.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/DamageInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/MapRoomViews.h"
#include "player/RewardDisplay.h"
#include "run/CampPanel.h"
#include "run/ChoiceItem.h"
#include "run/EventCommonPanel.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/GamePaiPanel.h"
#include "run/ProfessionTryUsePanel.h"
#include "run/RevivePanel.h"
#include "run/RoomEventManager.h"
#include "run/ShopRoomPanel.h"
#include "run/StartFightingShowPanel.h"
#include "run/TransitionPanel.h"
#include "run/TryOutOverPanels.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/MainUINode.h"

namespace app::play {
namespace {

using taps::Shown;
using taps::ShownPanel;
using taps::Tappable;

// Null here means "no tap yet". The steps return it as it is and are asked again, so a button that
// is still hidden or locked is waited for.
engine::GameObject* Live(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* go = ref.get();
    return Tappable(go) ? go : nullptr;
}

engine::GameObject* Live(engine::Button* b) { return b && Tappable(b->gameObject()) ? b->gameObject() : nullptr; }

// A counter of the shop or camp: its animated button.
engine::GameObject* CounterButton(engine::GameObject* counter) {
    // Any missing link, be it the counter, its BtnItemAni or the button in that, ends in null like
    // a button that can't be tapped.
    auto* ani = counter ? counter->GetComponent<BtnItemAni>() : nullptr;
    return Live(ani ? ani->button.get() : nullptr);
}

// The scene's name alone is not enough: the new scene can be active while the curtain still moves,
// and a step that went on then would act under it.
bool InScene(const char* name) {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s && s->name() == name && !TransitionPanel::IsAnim();
}

Step WaitForScene(const char* name, int frames) {
    // The lambda keeps the pointer and not a copy of the text, so name must outlive the step. The
    // callers here pass string literals.
    return WaitFor(name, [name] { return InScene(name); }).Within(frames);
}

// Stricter than MapShown, which is also true while a pop-up or the curtain lies over the map.
bool MapCalm() { return MapShown() && !taps::TopPopUp() && !TransitionPanel::IsAnim(); }

// A hit of the trap kind (never dodged), from `from` onto `to`; by default big enough to kill.
void Strike(CharacterBase& to, CharacterBase* from, float damage = 1e9f) {
    // The hit carries the target's own camp in checkCamp. With no attacker the source stays unset,
    // as when HeroDies finds no monster to strike from.
    DamageInfo hit;
    hit.damage = damage;
    hit.damageType = DamageType::Trap;
    hit.checkCamp = to.characterCamp;
    if (from) hit.source = engine::Ref<CharacterBase>(from);
    to.TakeDamage(hit);
}

// The fight's monsters struck dead once the hero's own hand is done: after `ownHandFrames` frames
// of the fight, or at once when the hero falls below a third of his health. The hero first takes
// `heroHit` once a fight is on.
std::function<void()> StrikeTheFight(float heroHit, int ownHandFrames) {
    // What one fight remembers between frames. It is held by shared pointer so that copies of the
    // returned function count down together, while each call of StrikeTheFight starts afresh.
    struct Hand {
        bool hit = false;
        int own = 0;
    };
    auto hand = std::make_shared<Hand>();
    // A heroHit of zero or less is marked as already given, so the hero is never struck by this
    // function.
    hand->hit = heroHit <= 0;
    hand->own = ownHandFrames;
    return [hand, heroHit] {
        CharacterBase* hero = Hero();
        const auto monsters = LiveMonsters();
        // Frames without a hero, without live monsters or under the curtain are not counted, so
        // the hero's own time starts with the fight and not with the wait for it.
        if (!hero || monsters.empty() || TransitionPanel::IsAnim()) return;
        if (!hand->hit) {
            hand->hit = true;
            // The hit comes before the health test below, so a hit that takes the hero under a
            // third of his health ends his own hand in this same frame.
            Strike(*hero, monsters.front(), heroHit);
        }
        // Multiplying by three avoids a division. With 300 as the most health, 100 gives 300 and
        // the hero fights on; 99 gives 297 and the monsters are struck now.
        if (hand->own > 0 && hero->CurHp() * 3 >= hero->Final(SkillAttribute::MaxHp)) {
            --hand->own;
            return;
        }
        // Once the hand is over it stays over: healing doesn't bring it back, and monsters that
        // appear later are struck in the first frame they are seen.
        hand->own = 0;
        // The loop runs over the list taken at the top of this call, so a change to the registry's
        // own list during a strike doesn't disturb it.
        for (CharacterBase* m : monsters) Strike(*m, hero);
    };
}

// Taps that button of the shown panel of type P once a tap on it can land.
template <class P, class W> Step TapButtonOf(std::string what, W P::*button, int frames) {
    // The button is passed as a pointer to a member because the panel may not be there when the
    // step is made; it is read from whichever panel of type P is shown when the step asks.
    return TapOn(P::kTypeName, std::move(what),
                 [button]() -> engine::GameObject* {
                     P* panel = ShownPanel<P>();
                     return panel ? Live(panel->*button) : nullptr;
                 })
        .Within(frames);
}

} // namespace

// Null outside a fight, when there is no registry or it has no controlled hero. Callers test it
// each time, since the hero can go between frames.
CharacterBase* Hero() {
    CharacterManager* r = CharacterManager::instance.get();
    return r ? r->CurrentControllerPalyer.get() : nullptr;
}

// Leaves out the dead and those not shown, so an empty list can mean that the fight is over or
// that it has not begun. The pointers are plain ones for use at once: ask again in the next frame
// instead of keeping them.
std::vector<CharacterBase*> LiveMonsters() {
    std::vector<CharacterBase*> out;
    CharacterManager* registry = CharacterManager::instance.get();
    if (!registry) return out;
    for (const auto& ref : registry->monsters)
        if (CharacterBase* m = ref.get(); m && !m->IsDead() && Shown(m->gameObject())) out.push_back(m);
    return out;
}

bool MapShown() {
    GameMapPanel* map = GameMapPanel::instance.get();
    return map && Shown(map->gameObject());
}

// When isNewGame turns false the tap source has nothing more to give, so that ends the first step
// as well as the battle scene does. The scene is then waited for, and BackToMap answers what pops
// up before the map is free.
Steps StartChapter(int chapter) {
    Steps steps = {
        Play("the start of chapter " + std::to_string(chapter), StartChapterByTaps(chapter),
             [] { return !GameManager::isNewGame || InScene("BattleScene"); })
            .Within(600),
        WaitForScene("BattleScene", 300),
    };
    steps += BackToMap();
    return steps;
}

// The run is started by a direct call to the manager and not by taps, so the wait for the battle
// scene is what shows that the start took hold.
Steps StartEndless() {
    Steps steps = {
        Do("start an endless run",
           [] {
               if (GameManager* runs = GameManager::instance.get()) runs->EndLessDeepStartGame();
               return std::string("starts an endless run");
           }),
        WaitForScene("BattleScene", 300),
    };
    steps += BackToMap();
    return steps;
}

// Expects the continue offer to be up or about to come. The last wait taps nothing: it needs the
// map with no pop-up over it.
Steps ContinueSavedRun() {
    return {
        TapButtonOf("the continue offer's yes", &TipsPanel::OKObject, 60),
        WaitForScene("BattleScene", 300),
        WaitFor("the saved map", MapCalm).Within(120),
    };
}

// Enters the first room of that type, in the map's row order, that can be tapped. A negative
// column takes any column.
Steps EnterRoom(RoomType type, int column) {
    // The map's open animation and scroll settle first.
    Steps steps = {
        Pause(10),
        TapOn("GameMapPanel", std::string("a ") + RoomTypeName(type),
              [type, column](Tap& tap) -> engine::GameObject* {
                  GameMapPanel* map = MapShown() ? GameMapPanel::instance.get() : nullptr;
                  if (!map) return nullptr;
                  for (const auto& row : map->currentMapInfos)
                      for (const auto& ref : row) {
                          OneMapRoomInfo* node = ref.get();
                          if (!node || node->oneRoomData.roomType != type || !node->tappable()) continue;
                          // With column 2 asked, a fitting room at column 0 is passed over and the
                          // search goes on; if none fits, the answer is null and the step asks
                          // again.
                          if (column >= 0 && node->oneRoomData.column != column) continue;
                          engine::GameObject* button = Live(node->chooseBtn.get());
                          // A fitting room whose button can't take a tap yet doesn't end the
                          // search, since another one may be ready.
                          if (!button) continue;
                          tap.what = std::string(RoomTypeName(type)) + " (" + std::to_string(node->oneRoomData.row) +
                                     ", " + std::to_string(node->oneRoomData.column) + ")";
                          return button;
                      }
                  return nullptr;
              })
            .Within(60),
    };
    // Rooms with a fight are waited for until the map is gone and a monster lives. WinFight takes
    // a shown map as the fight's end, so going on earlier would let it finish before the fight
    // began.
    if (type == RoomType::NormalRoom || type == RoomType::EliteRoom)
        steps.push_back(WaitFor("the fight", [] {
                            return !TransitionPanel::IsAnim() && !MapShown() && !LiveMonsters().empty();
                        }).Within(300));
    else
        steps.push_back(Pause(2));
    return steps;
}

// The room manager is shared by the whole run, so the forced event is set before the room is
// entered and cleared right after. Left set, it would still be in force for the rooms that follow.
Steps EnterRoomWithEvent(RoomType type, int eventID) {
    Steps steps = {Do("choose the room's event", [eventID] {
        RoomEventManager& rooms = RoomEventManager::Instance();
        rooms.isTest = true;
        rooms.event_ID = eventID;
        return std::string();
    })};
    steps += EnterRoom(type);
    steps.push_back(Do("let the rooms choose their events", [] {
        RoomEventManager& rooms = RoomEventManager::Instance();
        rooms.isTest = false;
        rooms.event_ID = 0;
        return std::string();
    }));
    return steps;
}

// Ends at the reward box or the map and takes no reward; BackToMap does that. The time limit grows
// with the hero's own frames: 300 of them give 1500 in all, so they don't eat into the time for
// the rest.
Steps WinFight(float heroHit, int ownHandFrames) {
    return {
        Check("a hero in the fight", [] { return Hero() != nullptr; }),
        WaitFor("the fight's end", [] { return ShownPanel<OpenBoxPanel>() || MapShown(); })
            .Meanwhile(StrikeTheFight(heroHit, ownHandFrames))
            .Within(1200 + ownHandFrames),
    };
}

Steps HeroDies() {
    return {
        Check("a hero in the fight", [] { return Hero() != nullptr; }),
        WaitFor("the revive offer or the result",
                [] { return ShownPanel<RevivePanel>() || ShownPanel<GameOverPanel>(); })
            .Meanwhile([] {
                CharacterBase* hero = Hero();
                const auto monsters = LiveMonsters();
                // Runs in every frame of the wait, so a hero who outlives one strike gets the
                // next, until IsDead holds.
                if (hero && !hero->IsDead()) Strike(*hero, monsters.empty() ? nullptr : monsters.front());
            })
            .Within(300),
    };
}

// Follows HeroDies when that ended in the revive offer and not in the result.
Steps ReviveForDiamonds() {
    return {
        TapButtonOf("the revive's diamond button", &RevivePanel::diamondBtn, 30),
        WaitFor("the hero back",
                [] {
                    // Both are asked for: the panel may close before the hero lives again, or the
                    // hero may live while the panel still shows.
                    CharacterBase* hero = Hero();
                    return !ShownPanel<RevivePanel>() && hero && !hero->IsDead();
                })
            .Within(120),
    };
}

Steps BackToMap(int maxFrames) {
    // The run can also stop on the way. These two panels end the tapping step, and the check after
    // it then tells a lost run from a map that is back.
    const auto ended = [] { return ShownPanel<RevivePanel>() || ShownPanel<GameOverPanel>(); };
    // The map counts as back once it has stayed calm a few looks.
    auto calm = std::make_shared<int>(0);
    return {
        Play(
            "back to the map",
            [](Tap& tap) -> engine::GameObject* {
                BaseUIForm* top = taps::TopPopUp();
                // Only stacked pop-ups are passed on. Given the map itself, AnswerRunPanel would
                // tap a room, and that choice belongs to EnterRoom.
                if (!top) return nullptr;
                tap.where = UIPanelTypeName(top->uiPanelName);
                return AnswerRunPanel(top, tap);
            },
            [ended, calm] {
                if (ended()) return true;
                *calm = MapCalm() ? *calm + 1 : 0;
                // The fourth calm look in a row ends the step. A pop-up after three sets the count
                // back to 0, which covers the short gaps between one pop-up closing and the next
                // one opening.
                return *calm > 3;
            })
            .Within(maxFrames),
        Check("the run goes on (no revive offer, no result)", [ended] { return !ended(); }),
    };
}

// Plays an event through to its end, with a card game or a fight if it leads there. Monsters are
// struck as in WinFight, with the same heroHit and ownHandFrames.
Steps PlayEvent(int choice, float heroHit, int ownHandFrames) {
    const auto over = [] {
        // An event can close its dialog to open a card game or a fight, so a closed dialog alone
        // doesn't end it. No monster may live either, and the map or the result must show.
        return !TransitionPanel::IsAnim() && !ShownPanel<EventCommonPanel>() && !ShownPanel<GamePaiPanel>() &&
               LiveMonsters().empty() && (MapShown() || ShownPanel<GameOverPanel>());
    };
    return {
        Play(
            "the event",
            [choice](Tap& tap) -> engine::GameObject* {
                BaseUIForm* top = taps::TopPopUp();
                // A null top is fine here: dynamic_cast of null gives null, so both casts fail and
                // nothing is tapped.
                if (auto* game = dynamic_cast<GamePaiPanel*>(top)) {
                    tap.where = "GamePaiPanel";
                    return AnswerRunPanel(game, tap);
                }
                auto* dialog = dynamic_cast<EventCommonPanel*>(top);
                if (!dialog) return nullptr;
                tap.where = "EventCommonPanel";
                // The typing skip and the leave button come before the choices, so a choice is
                // taken only when neither of them can be tapped.
                if (engine::GameObject* skip = Live(dialog->btn_endTyping)) {
                    tap.what = "the typing skip";
                    return skip;
                }
                if (engine::GameObject* leave = Live(dialog->btn_leave)) {
                    tap.what = "the event's leave";
                    return leave;
                }
                // The asked choice when it can be taken, else the first that can.
                engine::GameObject* chosen = nullptr;
                for (size_t i = 0; i < dialog->choiceItemsList.size(); ++i) {
                    ChoiceItem* c = dialog->choiceItemsList[i].get();
                    engine::GameObject* b = c && c->interactable() ? Live(c->button.get()) : nullptr;
                    // With choice 2 asked and 0, 1 and 2 open, 0 is kept first, 1 is passed over
                    // and 2 replaces 0. If 2 is locked, 0 stays. A choice that matches no index
                    // gives the first open one.
                    if (!b || (chosen && static_cast<int>(i) != choice)) continue;
                    chosen = b;
                    tap.what = "choice " + std::to_string(i) + " of event " + std::to_string(dialog->eventID);
                }
                return chosen;
            },
            over)
            .Meanwhile(StrikeTheFight(heroHit, ownHandFrames))
            .Within(3000 + ownHandFrames),
    };
}

Steps BuyFirstCard() {
    // Carries the medals from the step that reads them, after the card is tapped but before the
    // confirm, to the check after the buy. With 120 read, 70 left passes and 120 left does not. It
    // is shared because the two steps are separate functions.
    auto medals = std::make_shared<int>(0);
    const auto runMedals = [] {
        BattleDataManager* run = BattleDataManager::instance.get();
        return run ? run->BattleMedal.Value() : 0;
    };
    return {
        TapOn("ShopRoomPanel", "the shop's card counter",
              []() -> engine::GameObject* {
                  ShopRoomPanel* shop = ShownPanel<ShopRoomPanel>();
                  // The counters' order matters: the first one leads to the cards, and the last
                  // one, used by LeaveShop, is the way out.
                  return shop && !shop->ItemsList.empty() ? CounterButton(shop->ItemsList.front().get()) : nullptr;
              })
            .Within(60),
        TapOn("CardShopPanel", "the store's first card",
              []() -> engine::GameObject* {
                  CardShopPanel* page = ShownPanel<CardShopPanel>();
                  CardVariantItem* card =
                      page && !page->skillCardList.empty() ? page->skillCardList.front().get() : nullptr;
                  return card && Tappable(card->gameObject()) ? card->gameObject() : nullptr;
              })
            .Within(60),
        Do("read the medals",
           [medals, runMedals] {
               *medals = runMedals();
               return std::string();
           }),
        TapButtonOf("the buy's confirm", &CardSelectPanel::Note3, 60),
        Pause(20),
        Check("the card bought for medals", [medals, runMedals] { return runMedals() < *medals; }),
        When([] { return ShownPanel<CardShopPanel>() != nullptr; },
             {TapOn("CardShopPanel", "the store's close",
                    []() -> engine::GameObject* {
                        // Reached only if the store is still open after the buy. Its close button
                        // is found by name at any depth below the page.
                        CardShopPanel* page = ShownPanel<CardShopPanel>();
                        engine::Transform* close = page ? page->transform()->FindDeep("BtnClose") : nullptr;
                        return close ? Live(engine::Ref<engine::GameObject>(close->gameObject())) : nullptr;
                    })
                  .Within(60)}),
        WaitFor("the shop", [] { return !ShownPanel<CardShopPanel>() && ShownPanel<ShopRoomPanel>(); }).Within(60),
    };
}

// Goes straight to the last counter, where AnswerRunPanel would look at the cards first.
Steps LeaveShop() {
    Steps steps = {
        TapOn("ShopRoomPanel", "the shop's way out",
              []() -> engine::GameObject* {
                  ShopRoomPanel* shop = ShownPanel<ShopRoomPanel>();
                  return shop && !shop->ItemsList.empty() ? CounterButton(shop->ItemsList.back().get()) : nullptr;
              })
            .Within(60),
    };
    steps += BackToMap();
    return steps;
}

Steps RestAtCamp() {
    Steps steps = {
        // The options slide in before they take taps.
        TapOn("CampPanel", "the camp's rest",
              []() -> engine::GameObject* {
                  CampPanel* camp = ShownPanel<CampPanel>();
                  // The list is tested for being empty before it is indexed with kRest. A camp
                  // that doesn't offer rest gives no tap.
                  if (!camp || !camp->Offers(CampPanel::kRest) || camp->HideList.empty()) return nullptr;
                  return CounterButton(camp->HideList[CampPanel::kRest].get());
              })
            .Within(90),
    };
    steps += BackToMap();
    return steps;
}

Steps LeaveResult() {
    return {
        WaitFor("the result", [] { return ShownPanel<GameOverPanel>() != nullptr; }).Within(300),
        Pause(40),
        TapOn("GameOverPanel", "the result's way back",
              [](Tap& tap) -> engine::GameObject* {
                  GameOverPanel* over = ShownPanel<GameOverPanel>();
                  // AnswerRunPanel picks between the small game's confirm and the way back, and
                  // names its pick in tap.what.
                  return over ? AnswerRunPanel(over, tap) : nullptr;
              })
            .Within(60),
        // A run that pays a reward shows it on the way out; its button goes on.
        Play(
            "the way to the main scene",
            [](Tap& tap) -> engine::GameObject* {
                // The names are filled in even while no reward shows; the null target then means
                // that nothing is tapped. The step ends on the main scene whether or not a reward
                // came.
                GetResourcePanel* reward = ShownPanel<GetResourcePanel>();
                tap.where = GetResourcePanel::kTypeName;
                tap.what = "the run's reward's OK";
                return reward ? Live(reward->okBtn) : nullptr;
            },
            [] { return InScene("MainUIScene"); })
            .Within(400),
    };
}

// Needs the main scene. The run-start show is waited for first and its end second: asking only for
// its absence could pass before it has come up. StrikeTheFight(0, 0) leaves the hero unhurt and
// strikes the monsters in the first frame they are seen.
Steps PlayHeroTrial(int32_t profession) {
    return {
        Check("on the main scene", [] { return MainUINode::instance.get() != nullptr; }),
        Do("the trial's offer",
           [profession] {
               // A null from Open doesn't stop this step; it is told in the text, and the next
               // step then looks for the free trial's button.
               const bool open = ProfessionTryUsePanel::Open(profession, 1, 0) != nullptr;
               return "is offered a trial of hero " + std::to_string(profession) + (open ? "" : " (not shown)");
           }),
        TapButtonOf("the free trial", &ProfessionTryUsePanel::btn_tryUse, 60),
        WaitForScene("BattleScene", 300),
        // The show deals the trial set over the arena before the fight goes on.
        WaitFor("the run-start show", [] { return ShownPanel<StartFightingShowPanel>() != nullptr; }).Within(60),
        WaitFor("the trial's fight",
                [] { return !ShownPanel<StartFightingShowPanel>() && !taps::TopPopUp() && !LiveMonsters().empty(); })
            .Within(300),
        WaitFor("the trial's result", [] { return ShownPanel<TryOutOverPanel>() != nullptr; })
            .Meanwhile(StrikeTheFight(0, 0))
            .Within(1200),
        Pause(20),
        TapButtonOf("the result's confirm", &TryOutOverPanel::btn_sure, 60),
        WaitForScene("MainUIScene", 400),
    };
}

engine::GameObject* HudPackButton() {
    BattleGamePanel* hud = BattleGamePanel::instance.get();
    engine::GameObject* go = hud ? Live(hud->backpackGO) : nullptr;
    // The button must also be the topmost thing at its place, so a panel lying over the HUD gives
    // null here even though the button itself is live.
    return go && taps::OnTop(go) ? go : nullptr;
}

} // namespace app::play
