#include "run/TransitionPanel.h"

#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "ui/framework/UIManager.h"

namespace {
[[maybe_unused]] const bool kKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "TransitionPanel", [] { TransitionPanel::Reset(); });

void HoldPauseCheck(bool hold) {
    // Only a live manager holds panels to check; none is made for the curtain.
    if (auto* ui = UIManager::_instance.get()) ui->breakPauseGameCheck = hold;
}
} // namespace

void TransitionPanel::Reset() {
    isAnim = false;
    showAniFinishAct_ = nullptr;
    hideAniFinishAct_.clear();
}

void TransitionPanel::ShowAni(std::function<void()> action) {
    showAniFinishAct_ = std::move(action);
    engine::Time::setTimeScale(0);
    HoldPauseCheck(true);
    isAnim = true;
    ShowAniFinish();
}

void TransitionPanel::ShowAniFinish() {
    auto act = std::move(showAniFinishAct_);
    showAniFinishAct_ = nullptr;
    if (act) act();
}

void TransitionPanel::HideAni(std::function<void()> action, bool isPlayAnim) {
    if (action) hideAniFinishAct_.push_back(std::move(action));
    if (isPlayAnim) HideAniFinish();
}

void TransitionPanel::HideAniFinish() {
    HoldPauseCheck(false);
    UIManager::ReevaluatePause();
    // Actions chained while these run wait for the next opening.
    auto acts = std::move(hideAniFinishAct_);
    hideAniFinishAct_.clear();
    for (auto& act : acts)
        if (act) act();
    isAnim = false;
}
