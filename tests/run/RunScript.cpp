/*
 * Drives a headless app through scripted play and records what its screens do meanwhile. Frames
 * ticks the engine and compares the curtain and the run-start show with the frame before; Until
 * and Play both advance through it one frame at a time. Launch has to succeed before Play, since
 * it builds the managers and the main scene that the steps act on. The first failure stays in
 * fault_ and makes later Play calls refuse until another Launch clears it. PlayChapterRun chains
 * all of this, with a Kill and a second Launch in the middle to go on from the save.
 */
#include "tests/run/RunScript.h"

#include <algorithm>

#include "app/HeadlessTaps.h"
#include "app/Roads.h"
#include "app/RunSteps.h"
#include "battle/screens/BattleScene.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "equipment/EquipManager.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/MusicManager.h"
#include "heroes/RoleManager.h"
#include "map/chapter/GameMapPanel.h"
#include "player/ItemManager.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/SettlementItem.h"
#include "run/StartFightingShowPanel.h"
#include "run/TransitionPanel.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/MainUINode.h"

namespace arpg::script {

void RunScript::Note(const std::string& what) const {
    if (trace) trace("script: " + what + " (frame " + std::to_string(frames_) + ")");
}

// Keeps the first reason only, so that a failure following from it cannot hide it. The false it
// returns lets callers end with it directly.
bool RunScript::Fail(const std::string& why) {
    if (fault_.empty()) fault_ = why + " (frame " + std::to_string(frames_) + ", top " + TopPanel() + ")";
    return false;
}

// Counts changes, not frames: a curtain that stays closed for 40 frames adds one to curtainCloses.
// curtain_ and show_ are not part of watch_, so ClearWatch behind a closed curtain does not make
// the same closing count twice.
void RunScript::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Engine::Tick(dt_);
        ++frames_;
        const bool covered = TransitionPanel::IsAnim();
        if (covered && !curtain_) {
            ++watch_.curtainCloses;
            Note("the curtain closes over " + SceneName());
        }
        // Sampled on every covered frame, so even a single frame of running time behind the
        // curtain raises the maximum.
        if (covered) watch_.scaleBehindCurtain = std::max(watch_.scaleBehindCurtain, engine::Time::timeScale());
        curtain_ = covered;
        const bool show = app::taps::ShownPanel<StartFightingShowPanel>() != nullptr;
        if (show && !show_) {
            ++watch_.startShows;
            Note("the run-start show deals the worn set");
        }
        show_ = show;
    }
}

// Tests before each frame and once more after the last: a condition already true costs no frame,
// and one that comes true on the last frame still counts.
bool RunScript::Until(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frames(1);
    }
    return done();
}

// Has to run before the tap is delivered, while the pop-up about to react is still on top. A
// picker counts only when the tap lands on the one control compared here, so taps elsewhere in it
// add nothing.
void RunScript::Watched(engine::GameObject* target) {
    if (auto* cell = target->GetComponent<SettlementItem>()) {
        const auto kind = static_cast<int>(cell->settlementItemType);
        // Kind 1 with item type 6 becomes "Object 6"; a kind outside 1 to 3, say 7, is still
        // recorded, as "Cell 7".
        watch_.cells.push_back(kind == 1   ? "Object " + std::to_string(cell->itemType)
                               : kind == 2 ? std::string("Prop")
                               : kind == 3 ? std::string("Skill")
                                           : "Cell " + std::to_string(kind));
        return;
    }
    BaseUIForm* top = app::taps::TopPopUp();
    if (auto* picker = dynamic_cast<CardSelectPanel*>(top); picker && target == picker->Note3.get())
        watch_.pickers.emplace_back("CardSelectPanel");
    else if (auto* prop = dynamic_cast<PropInfoPanel*>(top); prop && target == prop->btnOk.get())
        watch_.pickers.emplace_back("PropInfoPanel");
    else if (auto* props = dynamic_cast<PropSelectPanel*>(top); props && target == props->btnSelect.get())
        watch_.pickers.emplace_back("PropSelectPanel");
}

// Each round lets the player act, looks for failure before completion and only then ticks, so
// steps that end in their first OnFrame take no frame.
bool RunScript::Play(std::vector<app::Step> steps, int maxFrames) {
    if (!fault_.empty()) return false;
    app::ScriptedPlayer player(std::move(steps));
    // The game's hands, as the roads play: no tap while the curtain or a closing shade covers.
    player.handsFree = app::HandsFree;
    player.press = [this](engine::GameObject* target) {
        Watched(target);
        app::taps::Press(target);
    };
    player.print = [this](const std::string& line) {
        if (trace) trace(line);
    };
    // Launch does not reset this count, so frame numbers keep rising through a kill and a restart.
    player.frame = [this] { return frames_; };
    player.pace = 6;
    for (int i = 0; i < maxFrames; ++i) {
        player.OnFrame();
        if (player.failed()) return Fail(player.error());
        if (player.done()) return true;
        Frames(1);
    }
    return Fail("the steps did not end within " + std::to_string(maxFrames) + " frames");
}

std::string RunScript::SceneName() const {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

// The map goes in first, as the bottom, and the forms follow in stack order, so TopPanel can take
// the last entry. Inactive forms are left out, and without a UI manager the list holds at most the
// map.
std::vector<std::string> RunScript::PanelStack() const {
    std::vector<std::string> out;
    if (app::play::MapShown()) out.emplace_back("GameMapPanel");
    UIManager* ui = UIManager::_instance.get();
    if (!ui) return out;
    for (const auto& ref : ui->_staCurrentUIForms)
        if (BaseUIForm* f = ref.get(); f && f->gameObject()->activeInHierarchy())
            out.emplace_back(UIPanelTypeName(f->uiPanelName));
    return out;
}

std::string RunScript::TopPanel() const {
    const auto stack = PanelStack();
    return stack.empty() ? std::string() : stack.back();
}

// ---- the app ----

bool RunScript::Launch(uint64_t seed) {
    fault_.clear();
    engine::Engine::Reset();
    if (onLaunch) onLaunch();
    // Seeded after the reset and onLaunch, so nothing drawn in either can shift the sequence that
    // start-up sees.
    engine::Random::InitState(seed);
    RegisterGameComponentTypes();
    Vrel::PerFrameCallbacker::Instance();
    // Both scenes are registered before one is asked for by name below.
    BattleScene::RegisterScene();
    MainUINode::RegisterScene();
    auto* profile = engine::GameObject::Create("UserDataManager");
    // Without this, loading the main scene would destroy the profile object and the managers on
    // it.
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
    // At the default step of 0.05 s, 120 frames are 6 s. The main node alone is not enough: the
    // curtain must be open too, because the player does not tap while it covers.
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

bool RunScript::PlayChapterRun() {
    namespace play = app::play;
    const int own = heroFightFrames;
    // Only builds the steps of one fight room; nothing is played until the list reaches Play. The
    // fight length was copied above, so changing heroFightFrames during a run has no effect on it.
    const auto room = [own](RoomType type, int column) {
        play::Steps steps = play::EnterRoom(type, column);
        steps += play::WinFight(0, own);
        steps += play::BackToMap();
        return steps;
    };
    if (!Launch(kChapterSeed) || !Play(play::StartChapter(1)) || !Play(room(RoomType::NormalRoom, 1))) return false;
    // This player has had its one free revive, and holds the diamonds for one.
    if (UIDataManager* data = UIDataManager::Instance()) data->freeReviveOne.SetValue(false);
    if (UserDataManager* user = UserDataManager::instance()) user->AddUserItem(ItemType::Diamond, 100, false);
    play::Steps revived = play::EnterRoom(RoomType::NormalRoom, 2);
    revived += play::HeroDies();
    revived += play::ReviveForDiamonds();
    revived += play::WinFight(0, own);
    revived += play::BackToMap();
    if (!Play(std::move(revived))) return false;
    Kill();
    if (!Launch(kSeedAfterKill) || !Play(play::ContinueSavedRun())) return false;
    play::Steps rest = room(RoomType::NormalRoom, 2);
    rest += play::EnterRoom(RoomType::StoryRoom);
    rest += play::PlayEvent(0, 0, own);
    rest += play::BackToMap();
    rest += play::EnterRoom(RoomType::StoreRoom);
    rest += play::BuyFirstCard();
    rest += play::LeaveShop();
    if (!Play(std::move(rest))) return false;
    // Steps are built before they are played, so this list waits until the shop's steps have run
    // and the hero's maximum can be read as it is then. A maximum of 200 passes 100 to the event;
    // with no hero it passes 0, as the other events do.
    CharacterBase* hero = play::Hero();
    const float maxHp = hero ? hero->Final(SkillAttribute::MaxHp) : 0;
    play::Steps end = play::EnterRoomWithEvent(RoomType::EventRoom, kEventBattle);
    end += play::PlayEvent(0, maxHp / 2, own);
    end += play::BackToMap();
    end += play::EnterRoom(RoomType::CampRoom);
    end += play::RestAtCamp();
    end += play::EnterRoom(RoomType::BossRoom);
    end += play::PlayEvent(0, 0, own);
    end += play::LeaveResult();
    return Play(std::move(end));
}

} // namespace arpg::script
