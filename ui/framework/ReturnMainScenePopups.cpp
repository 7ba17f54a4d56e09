/*
 * Decides which pop-ups and which guidance step are due on return to the main scene and queues
 * them as actions on the UI manager. The conditions are read while queueing, from `sources` and
 * the player data; the actions run later. An action must either open a pop-up, whose closing moves
 * the queue on, or call Release, or the queue stalls.
 */
#include "ui/framework/ReturnMainScenePopups.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"
#include "ui/startup/VersionManager.h"

namespace {

using namespace ReturnMainScenePopups;

constexpr int32_t kGiftTypeLimited = 1, kPlaceProfessionUnlock = 3, kPlaceLimited = 2;
constexpr int32_t kBuildingButton = 3;
constexpr float kUnlockWaitSeconds = 0.8f;

std::vector<int32_t> OpenGifts(int32_t type, int32_t place) {
    return sources.timeLimitOpeningGifts ? sources.timeLimitOpeningGifts(type, place) : std::vector<int32_t>{};
}

// A negative count is raised to 0, as the result is added to a gift index to get a page.
int32_t PopUpPackCount() { return sources.popUpCloudPackCount ? std::max(0, sources.popUpCloudPackCount()) : 0; }

// The queue moves on after an action that shows no pop-up panel (a panel that could not open, a
// tutorial step, an animation): only a closing pop-up would release it otherwise.
void Release() {
    if (auto* ui = UIManager::GetInstance()) ui->CheckActionList(true);
}

// A panel that failed to open will never close, so the queue is released here instead.
void OpenPopup(UIPanelType type, std::vector<int32_t> args) {
    if (!Open(type, args, "ReturnMainSceneCheckEnter")) Release();
}

// A tutorial step with no target: the side buttons it would point at (offline earnings, daily
// sign-in) show no feature yet.
std::function<void()> GuideAt(int32_t step) {
    return [step] {
        if (sources.setGuideStep) sources.setGuideStep(step);
        Release();
    };
}

bool Entered(int32_t step) { return sources.isGuideStepEntered && sources.isGuideStepEntered(step); }

// The one guidance action for runs played `n` other than 3. The buildings are not built, so their
// steps are never due.
std::function<void()> Guidance(int32_t n) {
    // The first match wins. The caller handles 3 itself, so a count of 4 or more whose buildings
    // step was already entered falls through to the star-up check, as does 0, and then to entering
    // the main node.
    if (n == 2) return GuideAt(kStepOffline);
    if (n == 1) return GuideAt(kStepSignIn);
    if (n >= 4 && !Entered(kStepBuildings))
        return [] {
            // A missing button is logged, and Release still runs so that the queue goes on.
            if (BottomBtn* btn = MainUIButtonNode::BottomButton(kBuildingButton))
                btn->LockAnim(kUnlockWaitSeconds);
            else
                engine::Log::Error("lockAni 防错提示");
            Release();
        };
    if (sources.isOpenRoleUp && sources.isOpenRoleUp() && !Entered(kStepStarUp)) return GuideAt(kStepStarUp);
    return [] {
        if (MainUINode* node = MainUINode::instance.get()) node->EnterMainNode();
        Release();
    };
}

} // namespace

bool ReturnMainScenePopups::Open(UIPanelType type, const std::vector<int32_t>& args, const char* who) {
    bool opened = false;
    if (sources.openPopup) {
        opened = sources.openPopup(type, args);
    } else if (auto* ui = UIManager::GetInstance()) {
        // This route drops `args`. With no UI manager either, `opened` stays false and the failure
        // is logged.
        opened = ui->OpenUIForms(type) != nullptr;
    }
    if (!opened)
        engine::Log::Error(std::string(who) + ": the panel " + std::string(UIPanelTypeName(type)) + " could not open");
    return opened;
}

void UIManager::ReturnMainSceneCheckEnter() {
    UIDataManager* data = UIDataManager::Instance();
    UserDataManager* user = UserDataManager::instance();
    if (!data || !user) {
        engine::Log::Error("ReturnMainSceneCheckEnter: no player data; no pop-ups queued");
        return;
    }
    data->IsCanAutoOpenGift.SetValue(true);
    const std::vector<int32_t> gifts = OpenGifts(kGiftTypeLimited, kPlaceLimited);
    const int32_t packs = PopUpPackCount();

    // The latest open gift not offered automatically yet.
    const auto& offered = data->AutoOpenGiftIDList.Value();
    auto isOffered = [&](int32_t id) {
        // With no list stored, no gift counts as offered.
        return offered && std::find(offered->begin(), offered->end(), id) != offered->end();
    };
    // Runs from the last gift back and stops at the first one not offered, even if isNewGame is
    // false and nothing gets queued. An empty list starts at -1 and skips the loop.
    for (int32_t a = static_cast<int32_t>(gifts.size()) - 1; a >= 0; --a) {
        if (isOffered(gifts[a])) continue;
        if (GameManager::isNewGame) {
            data->IsCanAutoOpenGift.SetValue(false);
            // Gift pages are counted after the cloud packs: with 2 packs and three gifts of which
            // the last was offered, `a` is 1 and the page 3.
            AddAction([page = packs + a] { OpenPopup(UIPanelType::RiskLimitedPanel, {page}); }, kIndexOffer);
        }
        break;
    }

    if (sources.newProfessions)
        for (int32_t profession : sources.newProfessions())
            AddAction([profession] { OpenPopup(UIPanelType::NewHeroUnlockPanel, {profession}); }, kIndexOffer);

    const int32_t n = user->UserPlayEndLessCount.Value();

    if (sources.isGoOpenUnlockRole) {
        // The index is copied now, so a later change to `sources` does not affect the queued
        // action. This offer takes precedence over the one in the other branch.
        AddAction([idx = sources.tryoutGiftIdx] { OpenPopup(UIPanelType::UnlockHeroPackPanel, {idx}); }, kIndexOffer);
    } else if ((!OpenGifts(kGiftTypeLimited, kPlaceLimited).empty() || PopUpPackCount() > 0) &&
               RedPointsManager::instance.alive() && RedPointsManager::instance->EveryTimeLoaingShowRiskLimit.Value() &&
               GameManager::isNewGame) {
        AddAction([] { OpenPopup(UIPanelType::RiskLimitedPanel, {0}); }, kIndexOffer);
    }

    // The first-pay offer is not built: its gift gets no pop-up here.

    if (EndLessDeepManager::EndLessDeepdifficulty() > 2 &&
        !OpenGifts(kGiftTypeLimited, kPlaceProfessionUnlock).empty() && GameManager::isNewGame &&
        data->IsAutoOpenUnLockGift.Value()) {
        AddAction(
            [] {
                // The flag is cleared when the action runs, not when it is queued, and before
                // opening, so a panel that fails to open still uses up the offer. The data is
                // fetched again because time has passed since queueing.
                if (UIDataManager* d = UIDataManager::Instance()) d->IsAutoOpenUnLockGift.SetValue(false);
                OpenPopup(UIPanelType::UnlockHeroPackPanel, {});
            },
            kIndexOffer);
    }

    if (n == 3) {
        if (VersionManager::HasRateUs() && !user->AlreadyAssess.Value())
            AddAction(
                [] {
                    // Marked before the panel opens, so the rating is asked for once, whether or
                    // not the panel appears.
                    if (UserDataManager* u = UserDataManager::instance()) u->AlreadyAssess.SetValue(true);
                    OpenPopup(UIPanelType::AssessPanel, {});
                },
                kIndexRating);
        // After the third run there is no guidance, even when the rating is not due.
        return;
    }
    AddAction(Guidance(n), kIndexGuidance);
}
