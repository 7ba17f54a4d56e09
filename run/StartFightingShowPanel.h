#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
} // namespace engine
class EquipCardItem;
KIT_WIDGET_TYPE(EquipCardItem)

// The show of the worn set at the start of a new run: one skill card per slot dealt face down,
// flipped one after another once the intro clip ends, then thrown into the HUD's pack button as the
// panel closes. It changes nothing of the run. Every tween is targeted at the panel and runs on real
// time (the show pauses the game).
class StartFightingShowPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "StartFightingShowPanel";
    static constexpr const char* kControllerPath = "Animator/StartFightingShowPanel";
    static constexpr const char* kShowState = "StartFightingShow";
    static constexpr const char* kEndEvent = "AniOver";
    // The clip's first key frame shows the dealt cards.
    static constexpr const char* kDealEvent = "DealCards";
    static constexpr float kIntroSeconds = 0.6f;
    static constexpr int kSlots = 6;
    static constexpr float kFlipTime = 0.4f;
    static constexpr float kFlipGap = 0.133f;
    // After the last flip ends, before the throw.
    static constexpr float kHoldAfterFlips = 0.5f;
    static constexpr float kThrowTime = 1.0f;

    // One per slot 1..6, in slot order; each sits in a cell holding its canvas group.
    kit::WidgetList<EquipCardItem> equipCardItems{this};
    kit::WidgetList<engine::CanvasGroup> cardGroups{this};
    kit::Widget<engine::Animator> animator{this};
    kit::Widget<engine::GameObject> okButton{this};
    kit::Widget<engine::CanvasGroup> titleGo{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void OpenUIAnim() override {}
    float CloseUIAnim() override;

    // Deals the worn set face down and starts the intro clip.
    void Init();
    void DealCards();
    // The intro clip's end: the flips, then the close.
    void AniOver();
    void OnClick();

    // Seconds from the clip's end to the close: the last flip's start, one flip and the hold.
    static float CloseDelay(int cards) {
        return kFlipGap * static_cast<float>(cards - 1) + kFlipTime + kHoldAfterFlips;
    }

private:
    // Where each card sits in its cell: a throw moves it away, the next deal puts it back.
    std::vector<engine::Vector3> cardHomes_;
    bool flipped_ = false;
};

void RegisterStartFightingShowPanelTemplate();
