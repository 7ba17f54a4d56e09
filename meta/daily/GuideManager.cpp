#include "meta/daily/GuideManager.h"

#include <set>

#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveValue.h"
#include "heroes/ArtifactManager.h"
#include "map/arena/MapManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"

namespace {
[[maybe_unused]] const bool kKept = engine::StateRegistry::Add(engine::StateLayer::Game, "GuideManager", [] {
    GuideManager::stepNum = 0;
    GuideManager::progress = 0;
    GuideManager::isSkipGuide = true;
    GuideManager::lastTip.clear();
    GuideManager::lastGuideStep = 0;
    GuideManager::lastGuideTarget = nullptr;
    GuideManager::lastHighlight = nullptr;
    GuideManager::chooseLevelTourEnds = 0;
    GuideManager::closedEquipGates = 0;
    GuideManager::isArtifactOpen = false;
});

Vrel::AutoSaveValue<bool>& FirstUseArtifact() {
    auto make = [] { return Vrel::AutoSaveValue<bool>{"isFirstUseArtifact", false}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "GuideManager first artifact", value, make, true);
    return value;
}

MapManager* Arena() { return MapManager::instance.get(); }

// 1 once the tutorial's shop step was done.
Vrel::AutoSaveValue<int32_t>& RoomShopGuideDone() {
    static Vrel::AutoSaveValue<int32_t> held{"RoomShopGuideDone", 0};
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "GuideManager shop step", held,
        [] {
            return Vrel::AutoSaveValue<int32_t>{"RoomShopGuideDone", 0};
        },
        true);
    return held;
}

// The tutorial steps recorded as done.
Vrel::AutoSaveValue<std::set<int32_t>>& FinishedSteps() {
    auto make = [] { return Vrel::AutoSaveValue<std::set<int32_t>>{"GuideFinishedSteps"}; };
    static auto held = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "GuideManager finished steps", held, make, true);
    return held;
}
} // namespace

void GuideManager::SaveGuideSet(int step) {
    std::set<int32_t> steps = FinishedSteps().Value();
    if (steps.insert(step).second) FinishedSteps().SetValue(steps);
}

bool GuideManager::IsGuideStepFinished(int step) { return FinishedSteps().Value().count(step) > 0; }

bool GuideManager::RoomShopGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide() && RoomShopGuideDone().Value() == 0;
}

void GuideManager::PassRoomShopGuide() { RoomShopGuideDone().SetValue(1); }

void GuideManager::FirstEnterMap() { progress = 2; }

void GuideManager::GuideEnterMap(const std::string& tipKey, const std::function<void()>& act) {
    lastTip = tipKey;
    engine::Log::Info("引导: " + Vrel::VrelExtend::ToText(tipKey));
    if (act) act();
}

void GuideManager::FirstMonster() {
    progress = 3;
    if (auto* map = Arena()) map->CreateMonster(0);
}

void GuideManager::SecondMonster() {
    progress = 4;
    if (auto* map = Arena()) map->CreateMonster(1);
}

void GuideManager::ThirdMonster() {
    progress = 6;
    if (auto* map = Arena()) map->CreateMonster(2);
}

void GuideManager::ShowGuideArraw() {
    progress = 5;
    auto* map = Arena();
    if (!map || !map->MapNode) return;
    engine::GameObject* arrow = map->MapNode->gameObject()->AddChild("GuideArrow");
    arrow->transform()->setLocalPosition(engine::Vector3(11, 0.2f, 45));
}

void GuideManager::FinishAllMonster() {
    progress = 7;
    auto* map = Arena();
    if (!map) return;
    Vrel::VrelExtend::DelayCall(
        map, 2.0f,
        [] {
            if (auto* m = Arena()) m->OnKillAllEnemy();
        },
        true);
}

void GuideManager::Update() {
    auto* map = Arena();
    if (!map) return;
    if (progress == 2) {
        for (const auto& go : map->customGOs)
            if (go && go->activeInHierarchy()) return;
        FirstMonster();
    } else if (progress == 5) {
        // The hero follows the arrow; the last tutorial monster comes when it gets there.
        auto* registry = CharacterManager::instance.get();
        auto* hero = registry ? registry->CurrentControllerPalyer.get() : nullptr;
        engine::Transform* arrow = map->MapNode ? map->MapNode->Find("GuideArrow") : nullptr;
        if (hero && arrow && engine::Vector3::Distance(hero->transform()->position(), arrow->position()) < 2.0f) {
            engine::Object::Destroy(arrow->gameObject());
            ThirdMonster();
        }
    }
}

void GuideManager::SetGuideStep(int step, engine::GameObject* target, std::function<void()> callback) {
    (void)callback;
    if (isSkipGuide) return;
    lastGuideStep = step;
    lastGuideTarget = target;
}

void GuideManager::SetTarget(engine::GameObject* target, bool isPauseGame, int maskType, float timer, bool showHand,
                             int orientation) {
    (void)isPauseGame, (void)maskType, (void)timer, (void)showHand, (void)orientation;
    lastHighlight = target;
}

void GuideManager::CloseAll() {
    lastHighlight = nullptr;
    lastTip.clear();
}

void GuideManager::CloseRectGuide() { lastHighlight = nullptr; }

void GuideManager::CloseBubble() { lastTip.clear(); }

void GuideManager::GuideInCamp(engine::GameObject* target) {
    CloseBubble();
    lastHighlight = target;
}

void GuideManager::GuideCampFinish() {
    CloseRectGuide();
    FinishGuideStep();
}

void GuideManager::FinishGuideStep() {
    lastGuideStep = 0;
    lastGuideTarget = nullptr;
}

void GuideManager::GuideChooseLevelAnimCallBack(engine::GameObject* target) {
    lastHighlight = target;
    ++chooseLevelTourEnds;
}

bool GuideManager::IsOpenArtifact() {
    if (isSkipGuide || isArtifactOpen) return true;
    isArtifactOpen = !ArtifactManager::GetCanUnlockArtifactList().empty() || ArtifactManager::IsHaveUnlockArtifact() ||
                     ArtifactManager::IsHaveDebri();
    return isArtifactOpen;
}

bool GuideManager::IsOpenUnLockGift() {
    UIDataManager* data = UIDataManager::Instance();
    if (!data) return false;
    // Skipping the tutorial skips the layer gate only: with no open pack the button would open an
    // empty pager.
    if (!isSkipGuide && EndLessDeepManager::EndLessDeepdifficulty() <= 2 && !data->IsOpenUnLockPack.Value())
        return false;
    return !data->GetTimeLimitOpeningGift(1, 3).empty();
}

bool GuideManager::isFirstUseArtifact() { return FirstUseArtifact().Value(); }
void GuideManager::SetFirstUseArtifact(bool shown) { FirstUseArtifact().SetValue(shown); }

void GuideManager::GuideAwakenEquipClickAwaken(engine::GameObject* awakenBtn) {
    if (!isSkipGuide) lastHighlight = awakenBtn;
}

void GuideManager::GuideAwakenEquipSelectMaterialEquip(engine::GameObject* cell) {
    if (!isSkipGuide) lastHighlight = cell;
}

void GuideManager::GuideEquipLink(engine::GameObject* row) {
    if (!isSkipGuide) lastHighlight = row;
}
