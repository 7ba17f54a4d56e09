#include "tests/run/RunScript.h"

#include <algorithm>

#include "battle/BattleDataManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleScene.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/CardShopPanel.h"
#include "battle/screens/CardTurnOver.h"
#include "battle/screens/CardViews.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/screens/TreasureBoxPanel.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/DamageInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "equipment/EquipManager.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/MusicManager.h"
#include "heroes/RoleManager.h"
#include "map/arena/MapManager.h"
#include "map/chapter/GameMapPanel.h"
#include "map/chapter/MapRoomViews.h"
#include "player/ItemManager.h"
#include "player/ItemType.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/CampPanel.h"
#include "run/ChoiceItem.h"
#include "run/EventCommonPanel.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/GamePackPanel.h"
#include "run/GamePackPropVariant.h"
#include "run/GamePaiPanel.h"
#include "run/ProfessionTryUsePanel.h"
#include "run/PurifyPanel.h"
#include "run/RevivePanel.h"
#include "run/RoomEventManager.h"
#include "run/SettlementItem.h"
#include "run/ShopRoomPanel.h"
#include "run/StartFightingShowPanel.h"
#include "run/TransitionPanel.h"
#include "run/TryOutOverPanels.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/FightingPanel.h"
#include "ui/mainscene/MainUINode.h"

namespace arpg::script {
namespace {

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
// The shown panel of that type among the panel manager's, without a walk over the scene (the
// script asks every frame, and its own cost must not weigh on the run it measures).
template <class P> P* ShownPanel() {
    UIManager* ui = UIManager::_instance.get();
    if (!ui) return nullptr;
    for (const auto& ref : ui->_dicAllUIForms)
        if (auto* p = dynamic_cast<P*>(ref.get()); p && Shown(p->gameObject())) return p;
    return nullptr;
}

// The last shown pop-up panel; null when none is stacked.
BaseUIForm* TopPopUp() {
    UIManager* ui = UIManager::_instance.get();
    if (!ui) return nullptr;
    for (auto it = ui->_staCurrentUIForms.rbegin(); it != ui->_staCurrentUIForms.rend(); ++it)
        if (BaseUIForm* f = it->get(); f && Shown(f->gameObject())) return f;
    return nullptr;
}

GameMapPanel* ShownMap() {
    GameMapPanel* map = GameMapPanel::instance.get();
    return map && Shown(map->gameObject()) ? map : nullptr;
}

bool Press(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* o = go.get();
    if (!Shown(o)) return false;
    auto* b = o->GetComponent<engine::Button>();
    if (!b || !b->isActiveAndEnabled() || !b->interactable()) return false;
    b->onClick.Invoke();
    return true;
}

// A hit of the trap kind (never dodged), from `from` onto `to`; by default big enough to kill.
void Strike(CharacterBase& to, CharacterBase* from, float damage = 1e9f) {
    DamageInfo hit;
    hit.damage = damage;
    hit.damageType = DamageType::Trap;
    hit.checkCamp = to.characterCamp;
    if (from) hit.source = engine::Ref<CharacterBase>(from);
    to.TakeDamage(hit);
}

std::vector<CharacterBase*> LiveMonsters() {
    std::vector<CharacterBase*> out;
    CharacterManager* registry = CharacterManager::instance.get();
    if (!registry) return out;
    for (const auto& ref : registry->monsters)
        if (CharacterBase* m = ref.get(); m && !m->IsDead() && Shown(m->gameObject())) out.push_back(m);
    return out;
}

} // namespace

void RunScript::Note(const std::string& what) const {
    if (trace) trace("script: " + what + " (frame " + std::to_string(frames_) + ")");
}

bool RunScript::Fail(const std::string& why) {
    if (fault_.empty()) fault_ = why + " (frame " + std::to_string(frames_) + ", top " + TopPanel() + ")";
    return false;
}

void RunScript::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Engine::Tick(dt_);
        ++frames_;
        const bool covered = TransitionPanel::IsAnim();
        if (covered && !curtain_) {
            ++watch_.curtainCloses;
            Note("the curtain closes over " + SceneName());
        }
        if (covered) watch_.scaleBehindCurtain = std::max(watch_.scaleBehindCurtain, engine::Time::timeScale());
        curtain_ = covered;
        const bool show = ShownPanel<StartFightingShowPanel>() != nullptr;
        if (show && !show_) {
            ++watch_.startShows;
            Note("the run-start show deals the worn set");
        }
        show_ = show;
    }
}

bool RunScript::Until(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frames(1);
    }
    return done();
}

CharacterBase* RunScript::Hero() {
    CharacterManager* r = CharacterManager::instance.get();
    return r ? r->CurrentControllerPalyer.get() : nullptr;
}

std::string RunScript::SceneName() const {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

std::vector<std::string> RunScript::PanelStack() const {
    std::vector<std::string> out;
    if (ShownMap()) out.emplace_back("GameMapPanel");
    UIManager* ui = UIManager::_instance.get();
    if (!ui) return out;
    for (const auto& ref : ui->_staCurrentUIForms)
        if (BaseUIForm* f = ref.get(); f && Shown(f->gameObject())) out.emplace_back(UIPanelTypeName(f->uiPanelName));
    return out;
}

std::string RunScript::TopPanel() const {
    const auto stack = PanelStack();
    return stack.empty() ? std::string() : stack.back();
}

// ---- the app ----

bool RunScript::Launch(uint64_t seed) {
    engine::Engine::Reset();
    if (onLaunch) onLaunch();
    engine::Random::InitState(seed);
    RegisterGameComponentTypes();
    Vrel::PerFrameCallbacker::Instance();
    BattleScene::RegisterScene();
    MainUINode::RegisterScene();
    auto* profile = engine::GameObject::Create("UserDataManager");
    engine::Object::DontDestroyOnLoad(profile);
    auto* user = profile->AddComponent<UserDataManager>();
    profile->AddComponent<ItemManager>();
    profile->AddComponent<UIDataManager>();
    profile->AddComponent<EquipManager>();
    RoleManager::Instance().StartUp();
    // The battle tutorial is behind this player.
    user->IsInBattleGuide.SetValue(0);
    if (!TransitionPanel::Create()) return Fail("no curtain");
    engine::GameObject::Create("MusicManager")->AddComponent<Vrel::MusicManager>();
    auto* kept = engine::GameObject::Create("Manager");
    engine::Object::DontDestroyOnLoad(kept);
    kept->AddComponent<GameManager>();
    GameManager::LoadIsNewGame();
    if (!engine::SceneManager::LoadScene("MainUIScene")) return Fail("the main scene does not load");
    return Until([] { return MainUINode::instance.get() && !TransitionPanel::IsAnim(); }, 120) ||
           Fail("the main scene did not come");
}

void RunScript::Kill() {
    // What the store had not written yet is what a killed process would have written by now: its
    // writes are acknowledged on set.
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    Vrel::DataCoder::ResetForTests();
    engine::Engine::Reset();
}

// ---- the steps ----

bool RunScript::StartChapter(int chapter) {
    GameManager* runs = GameManager::instance.get();
    if (!runs || !MainUINode::instance.get()) return Fail("not on the main scene");
    // The fight page of the main scene: zoomed in until the chapters show, the chapter picked and
    // started by its buttons.
    FightingPanel* page = FightingPanel::instance.get();
    if (!page) return Fail("the main scene has no fight page");
    for (int i = 0; i < 20 && !page->chapterButtonsShown(); ++i) {
        if (!Press(page->zoomInBtn)) break;
        Frames(3);
    }
    engine::GameObject* pick = page->ChapterButton(chapter);
    if (!pick || !Press(engine::Ref<engine::GameObject>(pick)))
        return Fail("chapter " + std::to_string(chapter) + " cannot be picked");
    Note("picks chapter " + std::to_string(chapter) + " and starts");
    if (!Press(page->startBtn)) return Fail("the fight page's start does not take the tap");
    if (!Until([this] { return SceneName() == "BattleScene" && !TransitionPanel::IsAnim(); }, 300))
        return Fail("the battle scene did not open");
    return BackToMap();
}

bool RunScript::StartEndless() {
    GameManager* runs = GameManager::instance.get();
    if (!runs || !MainUINode::instance.get()) return Fail("not on the main scene");
    runs->EndLessDeepStartGame();
    if (!Until([this] { return SceneName() == "BattleScene" && !TransitionPanel::IsAnim(); }, 300))
        return Fail("the battle scene did not open");
    return BackToMap();
}

bool RunScript::ContinueSavedRun() {
    if (!Until([] { return ShownPanel<TipsPanel>() != nullptr; }, 60)) return Fail("no continue offer");
    ShownPanel<TipsPanel>()->OnClickOK();
    if (!Until([this] { return SceneName() == "BattleScene" && !TransitionPanel::IsAnim(); }, 300))
        return Fail("the battle scene did not open");
    return Until([] { return ShownMap() && !TopPopUp(); }, 120) || Fail("the saved map did not show");
}

bool RunScript::EnterRoom(RoomType type, int column) {
    GameMapPanel* map = ShownMap();
    if (!map) return Fail("no map to enter a room from");
    // The open animation and the scroll settle first.
    Frames(10);
    for (const auto& row : map->currentMapInfos)
        for (const auto& ref : row) {
            OneMapRoomInfo* node = ref.get();
            if (!node || node->oneRoomData.roomType != type || !node->tappable()) continue;
            if (column >= 0 && node->oneRoomData.column != column) continue;
            lastRoom_ = type;
            Note(std::string("enters ") + RoomTypeName(type) + " (" + std::to_string(node->oneRoomData.row) + ", " +
                 std::to_string(node->oneRoomData.column) + ")");
            node->chooseBtn->onClick.Invoke();
            const bool fight = type == RoomType::NormalRoom || type == RoomType::EliteRoom;
            if (fight)
                return Until([] { return !TransitionPanel::IsAnim() && !ShownMap() && !LiveMonsters().empty(); },
                             300) ||
                       Fail("the fight did not start");
            Frames(2);
            return true;
        }
    return Fail(std::string("no ") + RoomTypeName(type) + " to enter");
}

bool RunScript::EnterRoomWithEvent(RoomType type, int eventID) {
    RoomEventManager& rooms = RoomEventManager::Instance();
    rooms.isTest = true;
    rooms.event_ID = eventID;
    const bool entered = EnterRoom(type);
    rooms.isTest = false;
    rooms.event_ID = 0;
    return entered;
}

bool RunScript::PlayChapterRun() {
    if (!Launch(kChapterSeed) || !StartChapter(1)) return false;
    if (!EnterRoom(RoomType::NormalRoom, 1) || !WinFight() || !BackToMap()) return false;
    // This player has had its one free revive, and holds the diamonds for one.
    if (UIDataManager* data = UIDataManager::Instance()) data->freeReviveOne.SetValue(false);
    if (UserDataManager* user = UserDataManager::instance()) user->AddUserItem(ItemType::Diamond, 100, false);
    if (!EnterRoom(RoomType::NormalRoom, 2) || !HeroDies() || !ReviveForDiamonds() || !WinFight() || !BackToMap())
        return false;
    Kill();
    if (!Launch(kSeedAfterKill) || !ContinueSavedRun()) return false;
    if (!EnterRoom(RoomType::NormalRoom, 2) || !WinFight() || !BackToMap()) return false;
    if (!EnterRoom(RoomType::StoryRoom) || !PlayEvent(0) || !BackToMap()) return false;
    if (!EnterRoom(RoomType::StoreRoom) || !BuyFirstCard() || !LeaveShop()) return false;
    const float maxHp = Hero() ? Hero()->Final(SkillAttribute::MaxHp) : 0;
    if (!EnterRoomWithEvent(RoomType::EventRoom, kEventBattle) || !PlayEvent(0, maxHp / 2) || !BackToMap())
        return false;
    if (!EnterRoom(RoomType::CampRoom) || !RestAtCamp()) return false;
    return EnterRoom(RoomType::BossRoom) && PlayEvent() && LeaveResult();
}

bool RunScript::WinFight(float heroHit) {
    CharacterBase* hero = Hero();
    if (!hero) return Fail("no hero");
    if (const auto monsters = LiveMonsters(); heroHit > 0 && !monsters.empty())
        Strike(*hero, monsters.front(), heroHit);
    int ownHand = heroFightFrames;
    const bool done = Until(
        [this, hero, &ownHand] {
            if (ShownPanel<OpenBoxPanel>() || ShownMap()) return true;
            if (ownHand > 0 && hero->CurHp() * 3 >= hero->Final(SkillAttribute::MaxHp)) {
                --ownHand;
                return false;
            }
            if (ownHand >= 0 && heroFightFrames > 0) Note("strikes the fight's monsters");
            ownHand = -1;
            for (CharacterBase* m : LiveMonsters()) Strike(*m, hero);
            return false;
        },
        1200 + heroFightFrames);
    return done || Fail("the fight did not end");
}

bool RunScript::HeroDies() {
    CharacterBase* hero = Hero();
    if (!hero) return Fail("no hero");
    const std::vector<CharacterBase*> monsters = LiveMonsters();
    const bool done = Until(
        [&] {
            if (ShownPanel<RevivePanel>() || ShownPanel<GameOverPanel>()) return true;
            if (!hero->IsDead()) Strike(*hero, monsters.empty() ? nullptr : monsters.front());
            return false;
        },
        300);
    return done || Fail("the hero's death brought neither the revive offer nor the result");
}

bool RunScript::ReviveForDiamonds() {
    RevivePanel* offer = ShownPanel<RevivePanel>();
    if (!offer) return Fail("no revive offer");
    offer->OnClick_Diamond();
    CharacterBase* hero = Hero();
    return Until([hero] { return !ShownPanel<RevivePanel>() && hero && !hero->IsDead(); }, 120) ||
           Fail("the revive did not bring the hero back");
}

bool RunScript::AnswerTop() {
    BaseUIForm* top = TopPopUp();
    if (!top) return false;
    if (auto* reveal = dynamic_cast<OpenBoxPanel*>(top)) {
        for (SettlementItem* cell : reveal->OpenCells())
            if (!cell->taken() && Shown(cell->gameObject())) {
                const auto kind = static_cast<int>(cell->settlementItemType);
                watch_.cells.push_back(kind == 1   ? "Object " + std::to_string(cell->itemType)
                                       : kind == 2 ? std::string("Prop")
                                       : kind == 3 ? std::string("Skill")
                                                   : "Cell " + std::to_string(kind));
                Note("takes reward " + watch_.cells.back());
                cell->OnClick();
                return true;
            }
        return false;
    }
    if (auto* picker = dynamic_cast<CardSelectPanel*>(top)) {
        if (!picker->GetSelectCard() && !picker->skillCardList.empty())
            if (CardItem* first = picker->skillCardList.front().get()) {
                first->ClickInCard();
                return true;
            }
        watch_.pickers.emplace_back("CardSelectPanel");
        picker->BtnOK();
        return true;
    }
    if (auto* prop = dynamic_cast<PropInfoPanel*>(top)) {
        watch_.pickers.emplace_back("PropInfoPanel");
        prop->BtnOK();
        return true;
    }
    if (auto* props = dynamic_cast<PropSelectPanel*>(top)) {
        if (props->GetSelectPropType() == -100 && !props->gamePackPropVariants.empty())
            if (GamePackPropVariant* first = props->gamePackPropVariants.front().get()) {
                first->OnClick();
                return true;
            }
        watch_.pickers.emplace_back("PropSelectPanel");
        props->OnSelectPropClick();
        return true;
    }
    if (auto* box = dynamic_cast<TreasureBoxPanel*>(top)) {
        box->OpenBox(1);
        return true;
    }
    if (auto* tips = dynamic_cast<TipsPanel*>(top)) {
        tips->OnClickOK();
        return true;
    }
    if (auto* purify = dynamic_cast<PurifyPanel*>(top)) {
        if (purify->purifying()) return false;
        if (!purify->packCardList.empty())
            if (PurifyItem* first = purify->packCardList.front().get()) {
                first->OnClick();
                return true;
            }
        return Press(purify->BtnClose);
    }
    if (auto* shop = dynamic_cast<ShopRoomPanel*>(top)) {
        shop->Leave();
        return true;
    }
    if (auto* camp = dynamic_cast<CampPanel*>(top)) {
        if (camp->Offers(CampPanel::kRest)) {
            camp->Rest();
        } else {
            camp->Close();
        }
        return true;
    }
    if (dynamic_cast<GamePaiPanel*>(top)) return PlayCardFlip(true);
    if (dynamic_cast<EventCommonPanel*>(top)) return PlayEvent();
    return false;
}

bool RunScript::BackToMap(int maxFrames) {
    int idle = 0;
    const bool done = Until(
        [&] {
            if (TransitionPanel::IsAnim()) return false;
            if (ShownPanel<RevivePanel>() || ShownPanel<GameOverPanel>()) return true;
            if (ShownMap() && !TopPopUp()) return ++idle > 3;
            idle = 0;
            // A panel's opening settles before it takes a tap.
            if (frames_ % 6 == 0) AnswerTop();
            return false;
        },
        maxFrames);
    if (ShownPanel<RevivePanel>() || ShownPanel<GameOverPanel>()) return Fail("the run ended on the way to the map");
    return done || Fail("the map did not come back");
}

bool RunScript::PlayEvent(int choice, float heroHit) {
    for (int screen = 0; screen < 8; ++screen) {
        EventCommonPanel* dialog = ShownPanel<EventCommonPanel>();
        if (!dialog) break;
        dialog->OnBreakDescTypeing();
        Frames(12); // the choices slide in 0.2 s apart
        if (dialog->goEndReward && dialog->goEndReward->activeSelf()) {
            dialog->OnLeaveClick();
            Until([] { return !ShownPanel<EventCommonPanel>(); }, 60);
            break;
        }
        ChoiceItem* chosen = nullptr;
        for (size_t i = 0; i < dialog->choiceItemsList.size(); ++i) {
            ChoiceItem* c = dialog->choiceItemsList[i].get();
            if (!c || !c->gameObject()->activeSelf() || !c->interactable()) continue;
            if (!chosen || static_cast<int>(i) == choice) chosen = c;
        }
        if (!chosen) return Fail("event " + std::to_string(dialog->eventID) + " offers no choice");
        Note("event " + std::to_string(dialog->eventID) + ": choice taken");
        const int closes = watch_.curtainCloses;
        chosen->OnChoiceClick();
        Frames(6);
        if (ShownPanel<GamePaiPanel>()) {
            if (!PlayCardFlip(true)) return false;
            Until([] { return ShownPanel<EventCommonPanel>() != nullptr; }, 30);
            continue;
        }
        if (ShownPanel<EventCommonPanel>()) continue;
        // An event battle: the dialog steps aside for the arena (loaded behind the curtain) until
        // the battle is won; the event then goes on with its next screen.
        if (watch_.curtainCloses > closes || TransitionPanel::IsAnim()) {
            if (!Until([] { return !TransitionPanel::IsAnim() && !ShownMap() && !LiveMonsters().empty(); }, 300))
                return Fail("the event's battle did not start");
            Note("event battle");
            if (!WinFight(heroHit)) return false;
            if (!Until([] { return ShownPanel<EventCommonPanel>() || ShownMap() || ShownPanel<GameOverPanel>(); }, 300))
                return Fail("the event did not go on after its battle");
        }
    }
    if (ShownPanel<EventCommonPanel>()) return Fail("the event is still on screen");
    return true;
}

bool RunScript::BuyFirstCard() {
    ShopRoomPanel* shop = ShownPanel<ShopRoomPanel>();
    if (!shop) return Fail("no shop");
    Frames(20);
    shop->BuyCard();
    CardShopPanel* page = nullptr;
    if (!Until([&] { return (page = ShownPanel<CardShopPanel>()) != nullptr; }, 30)) return Fail("no card store");
    Frames(20);
    if (page->skillCardList.empty() || !page->skillCardList.front()) return Fail("the card store is empty");
    page->skillCardList.front()->ClickInCard();
    CardSelectPanel* picker = nullptr;
    if (!Until([&] { return (picker = ShownPanel<CardSelectPanel>()) != nullptr; }, 30)) return Fail("no buy picker");
    Frames(10);
    BattleDataManager* run = BattleDataManager::instance.get();
    const int before = run ? run->BattleMedal.Value() : 0;
    picker->BtnOK();
    Frames(20);
    if (!run || run->BattleMedal.Value() >= before) return Fail("the card was not bought");
    if (CardShopPanel* still = ShownPanel<CardShopPanel>()) still->Close();
    Frames(10);
    return true;
}

bool RunScript::LeaveShop() {
    ShopRoomPanel* shop = ShownPanel<ShopRoomPanel>();
    if (!shop) return Fail("no shop");
    shop->Leave();
    return BackToMap();
}

bool RunScript::RestAtCamp() {
    CampPanel* camp = nullptr;
    if (!Until([&] { return (camp = ShownPanel<CampPanel>()) != nullptr; }, 30)) return Fail("no camp");
    // The options slide in before they take taps.
    if (!Until([camp] { return camp->Offers(CampPanel::kRest); }, 60)) return Fail("the camp offers no rest");
    Note("rests at the camp");
    camp->Rest();
    return BackToMap();
}

bool RunScript::PlayCardFlip(bool win) {
    GamePaiPanel* game = nullptr;
    if (!Until([&] { return (game = ShownPanel<GamePaiPanel>()) != nullptr; }, 30)) return Fail("no card-flip game");
    if (!Until([game] { return game->step() == GamePaiStep::Ready; }, 300)) return Fail("the cards were not dealt");
    Note(std::string("plays the card-flip game to ") + (win ? "win" : "lose"));
    game->OnStartBtnClick();
    if (!Until([game] { return game->step() == GamePaiStep::Picking; }, 600)) return Fail("the cards did not shuffle");
    while (game->step() == GamePaiStep::Picking) {
        const auto& right = game->rightCardIndexList;
        int pick = -1;
        for (int i = 0; i < static_cast<int>(game->cardTurnOversList.size()) && pick < 0; ++i) {
            CardTurnOver* card = game->cardTurnOversList[static_cast<size_t>(i)].get();
            const bool isRight = std::find(right.begin(), right.end(), i) != right.end();
            if (card && card->turnOverBtn && card->turnOverBtn->interactable() && isRight == win) pick = i;
        }
        if (pick < 0) return Fail("no card left to pick");
        game->OnChooseCardClick(pick);
        if (!Until([game] { return game->step() != GamePaiStep::Judging; }, 120))
            return Fail("the pick was not judged");
    }
    if (!Until([game] { return game->continueGO && game->continueGO->activeSelf(); }, 300))
        return Fail("the card-flip game shows no result");
    game->OnGameOverClick(false);
    return Until([] { return !ShownPanel<GamePaiPanel>(); }, 60) || Fail("the card-flip game did not close");
}

bool RunScript::PlayRoomThrough() {
    if (!LiveMonsters().empty() && !WinFight()) return false;
    return BackToMap();
}

bool RunScript::LeaveResult() {
    GameOverPanel* over = nullptr;
    if (!Until([&] { return (over = ShownPanel<GameOverPanel>()) != nullptr; }, 300)) return Fail("no result");
    Frames(40);
    if (GameOverSmallGame* small = over->gameOverSmallGame.get(); small && Shown(small->gameObject())) {
        small->OnSureClick();
    } else {
        over->BtnGOBack();
    }
    // A run that pays a reward shows it on the way out; its button goes on.
    bool rewardTaken = false;
    return Until(
               [&] {
                   if (GetResourcePanel* reward = ShownPanel<GetResourcePanel>(); reward && !rewardTaken) {
                       Note("takes the run's reward");
                       rewardTaken = true;
                       reward->OnOkClick();
                   }
                   return SceneName() == "MainUIScene" && !TransitionPanel::IsAnim();
               },
               400) ||
           Fail("the main scene did not come back");
}

bool RunScript::PlayHeroTrial(int32_t profession) {
    if (!MainUINode::instance.get()) return Fail("not on the main scene");
    ProfessionTryUsePanel* offer = ProfessionTryUsePanel::Open(profession, 1, 0);
    if (!offer) return Fail("the trial offer did not open");
    Frames(10);
    Note("takes the free trial of " + std::to_string(profession));
    if (!Press(offer->btn_tryUse)) return Fail("the free trial does not take the tap");
    if (!Until([this] { return SceneName() == "BattleScene" && !TransitionPanel::IsAnim(); }, 300))
        return Fail("the trial's battle scene did not open");
    // The show deals the trial set over the arena before the fight goes on.
    if (!Until([] { return ShownPanel<StartFightingShowPanel>() != nullptr; }, 60)) return Fail("no run-start show");
    if (!Until([] { return !ShownPanel<StartFightingShowPanel>() && !TopPopUp() && !LiveMonsters().empty(); }, 300))
        return Fail("the trial's fight did not start after the show");
    CharacterBase* hero = Hero();
    if (!hero) return Fail("no hero");
    Note("trial fight");
    const bool cleared = Until(
        [hero] {
            if (ShownPanel<TryOutOverPanel>()) return true;
            for (CharacterBase* m : LiveMonsters()) Strike(*m, hero);
            return false;
        },
        1200);
    if (!cleared) return Fail("the trial's arena did not end on its result");
    Frames(20);
    ShownPanel<TryOutOverPanel>()->OnSureClick();
    return Until([this] { return SceneName() == "MainUIScene" && !TransitionPanel::IsAnim(); }, 400) ||
           Fail("the main scene did not come back after the trial");
}

bool RunScript::GiveUpFromPack() {
    BattleGamePanel* hud = BattleGamePanel::instance.get();
    if (!hud || !Press(hud->backpackGO)) return Fail("the HUD's pack button does not take the tap");
    GamePackPanel* pack = nullptr;
    if (!Until([&] { return (pack = ShownPanel<GamePackPanel>()) != nullptr; }, 20)) return Fail("no pack");
    for (int page = 0; page < GamePackPanel::kPageCount; ++page) {
        Note("pack page " + std::to_string(page));
        if (!Press(engine::Ref<engine::GameObject>(pack->btn_attributes[static_cast<size_t>(page)]->gameObject())))
            return Fail("the pack's tab " + std::to_string(page) + " does not take the tap");
        Frames(6);
    }
    engine::Transform* giveUp = pack->transform()->FindDeep("btn_giveUp");
    if (!giveUp || !Press(engine::Ref<engine::GameObject>(giveUp->gameObject())))
        return Fail("the settings page's give-up does not take the tap");
    TipsPanel* ask = nullptr;
    if (!Until([&] { return (ask = ShownPanel<TipsPanel>()) != nullptr; }, 20)) return Fail("no give-up question");
    Note("gives the run up");
    if (!Press(ask->OKObject)) return Fail("the question's OK does not take the tap");
    return Until([&] { return SceneName() == "MainUIScene" && !TransitionPanel::IsAnim(); }, 400) ||
           Fail("the main scene did not come back");
}

} // namespace arpg::script
