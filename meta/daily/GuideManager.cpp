#include "meta/daily/GuideManager.h"

#include <set>

#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveValue.h"
#include "heroes/ArtifactManager.h"
#include "map/arena/MapManager.h"
#include "meta/daily/GuideWidgets.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/net/DayImpression.h"
#include "services/net/PlayerImpression.h"
#include "shop/purchase/PurchaseHelper.h"

namespace {
// Rows whose malformed unlock cell was already logged: the gates are asked every half second.
std::set<int32_t> loggedRows;

[[maybe_unused]] const bool kKept = engine::StateRegistry::Add(engine::StateLayer::Game, "GuideManager", [] {
    GuideManager::stepNum = 0;
    GuideManager::progress = 0;
    GuideManager::isSkipGuide = false;
    GuideManager::tutorialLive = false;
    GuideManager::isJumpGuid = false;
    GuideManager::inGuide = false;
    loggedRows.clear();
    GuideManager::lastTip.clear();
    GuideManager::lastGuideStep = 0;
    GuideManager::lastGuideTarget = nullptr;
    GuideManager::lastHighlight = nullptr;
    GuideManager::chooseLevelTourEnds = 0;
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

// The manager's saved values, each read from the save on first use; they start over with the save.
struct Saved {
    Vrel::AutoSaveValue<std::set<int32_t>> enterGuide{"enterGuideList"};
    Vrel::AutoSaveValue<std::set<int32_t>> lockMisc{"LockMiscTypeHashSet"};
    Vrel::AutoSaveValue<bool> roomShopGuide{"RoomShopGuide", false};
    Vrel::AutoSaveValue<bool> artifactOpen{"isArtifactOpen", false};
    Vrel::AutoSaveValue<bool> linkOpen{"isEquipLinkOpen", false};
    Vrel::AutoSaveValue<bool> resolveOpen{"isEquipResolveOpen", false};
    Vrel::AutoSaveValue<bool> awakenOpen{"isEquipAwakenOpen", false};
    Vrel::AutoSaveValue<bool> resetOpen{"isEquipResetOpen", false};
};

Saved& State() {
    static Saved held;
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "GuideManager saved", held, [] { return Saved{}; }, true);
    return held;
}

Vrel::AutoSaveValue<std::set<int32_t>>& FinishedSteps() { return State().enterGuide; }

// Opens a saved flag the first time its condition holds; an open flag stays open.
bool OpenOnce(Vrel::AutoSaveValue<bool>& flag, bool (*condition)()) {
    if (GuideManager::IsSkipGuide() || flag.Value()) return true;
    if (!condition()) return false;
    flag.SetValue(true);
    return true;
}

// The first opening of a gift row: recorded once, and today's charge-page visits start over then.
bool FirstOpening(MiscType row) {
    if (GuideManager::IsSkipGuide()) return true;
    if (!GuideManager::IsOpen(row)) return false;
    std::set<int32_t> rows = State().lockMisc.Value();
    if (rows.insert(static_cast<int32_t>(row)).second) {
        State().lockMisc.SetValue(rows);
        DayImpression::ClearTodaySubImpressionCount("RnterChargePageCount");
    }
    return true;
}
} // namespace

void GuideManager::SaveGuideSet(int step) {
    std::set<int32_t> steps = FinishedSteps().Value();
    if (steps.insert(step).second) FinishedSteps().SetValue(steps);
}

bool GuideManager::IsGuideStepFinished(int step) { return !tutorialLive || FinishedSteps().Value().count(step) > 0; }

bool GuideManager::IsSkipGuide() {
    return isSkipGuide || skipByLaunchOption || VrelServerArgs::Preset_IsIOSAudit() ||
           PlayerImpression::CanImpressPlayerFlag("Guide Change 1") ||
           PlayerImpression::CanImpressPlayerFlag("Guide Change 2");
}

bool GuideManager::RoomShopGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide() && !State().roomShopGuide.Value();
}

void GuideManager::PassRoomShopGuide() { State().roomShopGuide.SetValue(true); }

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

namespace {
// Guides recorded as finished as soon as they start (their first stage records them).
bool RecordedAtStart(int step) {
    switch (step) {
    case 101:
    case 104:
    case 107:
    case 108:
    case 114:
    case 116:
    case 117:
    case 118:
    case 119:
    case 122:
    case 123:
    case 124:
    case 126: return true;
    default: return false;
    }
}

GuideLayer* Layer() { return GuideLayer::instance.get(); }
engine::RectTransform* RectOf(engine::GameObject* go) {
    return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}
} // namespace

void GuideManager::SetGuideStep(int step, engine::GameObject* target, std::function<void()> callback) {
    (void)callback;
    if (IsSkipGuide() || isJumpGuid || IsGuideStepFinished(step)) return;
    inGuide = true;
    if (GuideLayer* layer = Layer()) layer->ResetLayer();
    stepNum = step;
    progress = 1;
    lastGuideStep = step;
    lastGuideTarget = target;
    // The battle tutorial's curtain before rooms 2 to 7.
    if (step >= 2 && step <= 7)
        if (GuideLayer* layer = Layer(); layer && layer->maskImg) {
            layer->maskImg->setColor(engine::Color::black());
            layer->maskImg->gameObject()->SetActive(true);
        }
    if (RecordedAtStart(step)) SaveGuideSet(step);
}

void GuideManager::SetTarget(engine::GameObject* target, bool isPauseGame, int maskType, float timer, bool showHand,
                             int orientation) {
    lastHighlight = target;
    if (GuideLayer* layer = Layer())
        layer->ShowRect(RectOf(target), isPauseGame, static_cast<GuideMaskType>(maskType), timer, showHand,
                        static_cast<HandOrientation>(orientation));
}

void GuideManager::ShowBubble(int type, const std::string& key, float anchorValue, float offsetY, float delay) {
    lastTip = key;
    if (GuideLayer* layer = Layer()) layer->ShowBubble(type, key, anchorValue, offsetY, delay);
}

void GuideManager::SetGuiTip(const std::string& key) {
    if (GuideLayer* layer = Layer()) layer->SetGuiTip(key);
}

void GuideManager::CloseAll() {
    lastHighlight = nullptr;
    lastTip.clear();
    if (GuideLayer* layer = Layer()) layer->CloseAll();
}

void GuideManager::CloseRectGuide() {
    lastHighlight = nullptr;
    if (GuideLayer* layer = Layer()) layer->CloseRect();
}

void GuideManager::CloseBubble() {
    lastTip.clear();
    if (GuideLayer* layer = Layer()) layer->CloseBubble();
}

void GuideManager::GuideInCamp(engine::GameObject* target) {
    CloseBubble();
    lastHighlight = target;
}

void GuideManager::GuideCampFinish() {
    CloseRectGuide();
    SaveGuideSet(103);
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

bool GuideManager::IsOpen(MiscType row) {
    const auto id = static_cast<int32_t>(row);
    auto info = UIDataManager::GetMiscInfo(row);
    if (!info || info->unlock.size() != 2) {
        if (loggedRows.insert(id).second)
            engine::Log::Error("table/table_varia row " + std::to_string(id) +
                               (info ? ": the unlock cell is not kind|value; the feature stays closed"
                                     : ": no such row; the feature stays closed"));
        return false;
    }
    const int32_t kind = info->unlock[0], value = info->unlock[1];
    UserDataManager* user = UserDataManager::instance();
    switch (kind) {
    case 1: return EndLessDeepManager::EndLessDeepdifficulty() > value;
    case 2: return user && user->UserPlayEndLessCount.Value() >= value;
    case 3: return user && user->UserAccountLv.Value() >= value;
    default: return false;
    }
}

namespace {
bool SkippedOr(MiscType row) { return GuideManager::IsSkipGuide() || GuideManager::IsOpen(row); }
bool Ask(bool (*source)()) { return source && source(); }
int ChannelType() { return GuideManager::gateSources.channelType ? GuideManager::gateSources.channelType() : 0; }
} // namespace

bool GuideManager::IsOpenOffline() { return SkippedOr(MiscType::OfflineEarningUnlock); }
bool GuideManager::IsOpenFirstPay() { return SkippedOr(MiscType::FirstPayUnlock); }
bool GuideManager::IsOpenLimitGift() { return SkippedOr(MiscType::TimeLimitGiftUnlock); }
bool GuideManager::IsOpen50Box() { return SkippedOr(MiscType::FiftyDrawFeatureUnlock); }
bool GuideManager::IsOpenNewPlayerSign() { return SkippedOr(MiscType::NewPlayerSignInUnlock); }
bool GuideManager::IsOpenHandBook() { return SkippedOr(MiscType::CodexUnlock); }
bool GuideManager::IsOpenEveryDaySign() { return SkippedOr(MiscType::DailySignInUnlock); }
bool GuideManager::IsOpenEveryDayTask() { return SkippedOr(MiscType::DailyTaskUnlock); }
bool GuideManager::IsOpenRoleUp() { return SkippedOr(MiscType::StarUpUnlock); }

bool GuideManager::IsOpenPassCard(int type) {
    if (ChannelType() == 1) return false;
    if (type == 1) return SkippedOr(MiscType::TowerPassCard);
    if (type == 2) return SkippedOr(MiscType::AdventurePassCard);
    return false;
}

bool GuideManager::IsOpenVipGift() {
    if (ChannelType() == 1) return false;
    return FirstOpening(MiscType::VipChestUnlock);
}

bool GuideManager::IsOpenGrowUpGift() {
    if (PurchaseHelper::GetPurchaseSuccessCount("Growth Pack") < 1) return false;
    return FirstOpening(MiscType::GrowthChestUnlock);
}

bool GuideManager::IsOpenEquipAwaken() {
    return OpenOnce(State().awakenOpen, [] { return Ask(gateSources.canQuickAwaken); });
}

bool GuideManager::IsOpenEquipResolve() {
    return OpenOnce(State().resolveOpen, [] { return Ask(gateSources.ownsQualityOneEquipment); });
}

bool GuideManager::IsOpenEquipReset() {
    if (IsSkipGuide() || State().resetOpen.Value()) return true;
    State().resetOpen.SetValue(true);
    return false;
}

bool GuideManager::IsOpenEquipLink() {
    return OpenOnce(State().linkOpen,
                    [] { return gateSources.openProfessionCount && gateSources.openProfessionCount() >= 2; });
}

bool GuideManager::IsOpenEquipGate(int type) {
    switch (type) {
    case 1: return IsOpenEquipAwaken();
    case 2: return IsOpenEquipResolve();
    case 3: return IsOpenEquipReset();
    case 4: return IsOpenEquipLink();
    default: return IsOpenEquipTransForm();
    }
}

bool GuideManager::IsOpenArtifact() {
    return OpenOnce(State().artifactOpen, [] {
        return !ArtifactManager::GetCanUnlockArtifactList().empty() || ArtifactManager::IsHaveUnlockArtifact() ||
               ArtifactManager::IsHaveDebri();
    });
}

bool GuideManager::IsOpenFeature(const std::string& feature) {
    if (feature == "NewPlayerSign") return IsOpenNewPlayerSign();
    if (feature == "50Box") return IsOpen50Box();
    if (feature == "UnLockGift") return IsOpenUnLockGift();
    if (feature == "EveryDayTask") return IsOpenEveryDayTask();
    return false;
}

bool GuideManager::IsOpenUnLockGift() {
    UIDataManager* data = UIDataManager::Instance();
    if (!data) return false;
    // Skipping the tutorial skips the layer gate only: with no open pack the button would open an
    // empty pager.
    if (!IsSkipGuide() && EndLessDeepManager::EndLessDeepdifficulty() <= 2 && !data->IsOpenUnLockPack.Value())
        return false;
    return !data->GetTimeLimitOpeningGift(1, 3).empty();
}

bool GuideManager::isFirstUseArtifact() { return FirstUseArtifact().Value(); }
void GuideManager::SetFirstUseArtifact(bool shown) { FirstUseArtifact().SetValue(shown); }

void GuideManager::GuideAwakenEquipClickAwaken(engine::GameObject* awakenBtn) {
    if (Running()) lastHighlight = awakenBtn;
}

void GuideManager::GuideAwakenEquipSelectMaterialEquip(engine::GameObject* cell) {
    if (Running()) lastHighlight = cell;
}

void GuideManager::GuideEquipLink(engine::GameObject* row) {
    if (Running()) lastHighlight = row;
}
