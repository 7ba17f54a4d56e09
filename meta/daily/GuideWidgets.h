#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Material;
class RectTransform;
class Text;
class Transform;
} // namespace engine

enum class GuideMaskType : int32_t { Translucent = 1, Transparent = 2, NoMask = 3 };
enum class HandOrientation : int32_t { Down = 0, Left = 1, Up = 2, Right = 3 };

// The mask's touch filter: while the target may be touched, touches inside it pass through.
class GuidanceEventPenetrate : public engine::Component, public engine::RaycastFilter {
public:
    static constexpr const char* kTypeName = "GuidanceEventPenetrate";
    engine::Ref<engine::RectTransform> mTagrget;
    bool canTouch = false;

    void SetCanTouch(bool can) { canTouch = can; }
    void SetTarget(engine::RectTransform* target);
    // True (the mask catches the touch) unless the target may be touched and the point is on it.
    bool IsRaycastLocationValid(const engine::Vector2& screenPoint) const override;
};

// The highlight: a full-screen mask whose material cuts a hole around the target; the hole
// starts larger than the screen and shrinks onto the target in `_shrinkTime`. Over a paused game
// (time scale 0) it shrinks in real time; otherwise it follows the game's time.
class RectGuidanceController : public engine::Component {
public:
    static constexpr const char* kTypeName = "RectGuidanceController";
    engine::Ref<engine::RectTransform> Target;
    bool ShowHand = false;
    engine::Ref<engine::Transform> HandTra;
    bool ShowLongPress = false;
    engine::Ref<engine::Transform> LongPressTra;
    float _targetOffsetX = 0, _targetOffsetY = 0;
    float _currentOffsetX = 0, _currentOffsetY = 0;
    float _shrinkVelocityX = 0, _shrinkVelocityY = 0;
    float _shrinkTime = 0.5f;
    bool isPauseGame = false;
    std::shared_ptr<engine::Material> _material;
    engine::Ref<GuidanceEventPenetrate> _eventPenetrate;

    void Awake() override;
    void Update() override;

    // False when the target is missing or gone: nothing changes then.
    bool SetTarget(engine::RectTransform* target, bool pauseGame, GuideMaskType maskType, float timer, bool showHand,
                   HandOrientation handOrientation);
    void ShowLongPressTip();
    void ClearTaget() {
        Target = {};
        hasTarget_ = false;
    }
    // The hole's half extents as the material holds them.
    float SliderX() const;
    float SliderY() const;

private:
    void WriteSliders(float x, float y);
    // The real-time shrink over a paused game.
    bool shrinking_ = false;
    float shrinkElapsed_ = 0;
    // A target was set and not cleared: its loss closes the layer.
    bool hasTarget_ = false;
};

// The speech bubble: a speaker icon and a localised line; its frame is at least 120 high and 50
// taller than its text.
class GuideBubble : public engine::Component {
public:
    static constexpr const char* kTypeName = "GuideBubble";
    static constexpr float kMinHeight = 120, kTextMargin = 50;
    engine::Ref<engine::RectTransform> bubbleFrame;
    engine::Ref<engine::Text> bubbleTxt;
    engine::Ref<engine::RectTransform> bubbleTxtRectTra;
    engine::Ref<engine::Image> iconImg;
    std::vector<std::string> iconSprList;
    engine::Ref<engine::GameObject> moveNode;
    engine::Ref<engine::CanvasGroup> group;
    float lastHeight = 0, curWidth = 0, curHeight = 0;

    void Init(int type, const std::string& key);
    void Show();
    void RefreshShow() {}
    void Update() override;
};

// The guide layer on the kept "Manager" object, drawn above every panel: the dark curtain, the
// full-screen tip, the highlight, the bubble and the layer's own button. Its root catches no
// touches; only the highlight's mask and the curtain do. Every input-lock count it takes on the
// page below is released by its own follow-up or by CloseAll.
class GuideLayer : public engine::Component {
public:
    static constexpr const char* kTypeName = "GuideLayer";
    static constexpr int kSortingOrder = 31000;
    static inline engine::Single<GuideLayer> instance;

    engine::Ref<engine::GameObject> guidePanel;
    engine::Ref<engine::Image> maskImg;
    engine::Ref<engine::Text> guideTip;
    engine::Ref<engine::CanvasGroup> guideTipCG;
    engine::Ref<RectGuidanceController> rectGuidanceController;
    engine::Ref<GuideBubble> guideBubble;
    engine::Ref<engine::GameObject> customBtn;
    engine::Ref<engine::Text> customBtnTxt;
    std::function<void()> customClickAct;

    void Awake() override;
    void OnDestroy() override;

    // Builds the layer under `manager` (kept across scenes).
    static GuideLayer* BuildOn(engine::GameObject* manager);

    // A new guide: the layer shows, with curtain, tip, bubble, highlight and button hidden.
    void ResetLayer();
    void ShowRect(engine::RectTransform* target, bool pauseGame, GuideMaskType maskType, float timer, bool showHand,
                  HandOrientation orientation);
    void CloseRect();
    void ShowBubble(int type, const std::string& key, float anchorValue, float offsetY, float delay);
    void CloseBubble();
    void CloseAll();
    void SetGuiTip(const std::string& key);
    void ShowCustomBtn(const std::string& key, std::function<void()> action);
    void OnCustomClick();
    // Input-lock counts taken on the page below and not yet released.
    int heldInputLocks = 0;

private:
    void TakeInputLock();
    void ReleaseInputLock();
    // Bumped by CloseAll and CloseBubble: a bubble's delayed show of an older request is dropped.
    int bubbleRequest_ = 0;
};
