#pragma once
// Small components that interface pieces carry for a recurring look or gesture: a paged scroll
// view, pops, pulses, fades, twinkles and slides, press feedback, two-state labels and pictures,
// and the battle screen's blackout. All run on the main thread; "unscaled" effects run on real
// time (they go on while the game is paused).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventSystem.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Button;
class Renderer;
class Image;
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine

// A horizontal scroll view that snaps to whole pages 720 units wide (page p at content x = -720 p).
class AutoScroll : public kit::View,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "AutoScroll";
    static constexpr float kPageWidth = 720;
    int count = 1;
    bool isMoving = false;
    kit::Widget<engine::RectTransform> content{this};
    kit::Widget<engine::ScrollRect> scrollRect{this};
    engine::Vector2 startPos{0, 0};
    void Fields(engine::FieldVisitor& v) override;

    void Init(int pageCount) { count = pageCount; }
    // The page a drag that ended at the content's current x settles on.
    int GetPageIndex(bool toNext) const;
    // Moves to a page in 0.3 s of real time; out-of-range pages and requests during a move are dropped.
    void ScrollToPage(int index);

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData& e) override;
};

// Lets touches through: pointer down, up and click are passed on to every other object under the
// pointer, so an image carrying it does not hide the buttons beneath.
class BtnImageClick : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "BtnImageClick";
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

private:
    // Runs fn on every object under the pointer but this one.
    void PassOn(engine::PointerEventData& e, const std::function<void(engine::GameObject*)>& fn);
};

// Scrolls the main texture of its renderer's material on game time.
class AnimationUV : public kit::View {
public:
    static constexpr const char* kTypeName = "AnimationUV";
    float offx = 0, offy = 0;
    bool moveX = false, moveY = false;
    float speedX = 0.1f, speedY = 0.1f;
    kit::Widget<engine::Renderer> renderer{this};
    void Fields(engine::FieldVisitor& v) override;

    void Start() override;
    void Update() override;
};

// Base of the selectable list items (skill cards, prop items) that card-select panels receive.
class ManagerItem : public kit::View {
public:
    static constexpr const char* kTypeName = "ManagerItem";
};

enum class ButtonDownEffect : int { Null = 0, Big = 1, Small = 2 };

// Grows or shrinks its button while pressed, relative to the scale it was created with.
class ButtonListener : public kit::View, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "ButtonListener";
    ButtonDownEffect buttonDownEffect = ButtonDownEffect::Big;
    kit::Widget<engine::Button> button{this};
    float startScale = 1;
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    // True when the button exists, is enabled and its target graphic takes touches.
    bool Pressable() const;
    virtual float BaseScale() const { return startScale; }
};

// As ButtonListener, with absolute scales (1.05 / 0.95 on down, 1 on up).
class ButtonListener2 : public ButtonListener {
public:
    static constexpr const char* kTypeName = "ButtonListener2";

protected:
    float BaseScale() const override { return 1; }
};

enum class ShowImageType : int { None = 0, PricedCard = 1, UnpricedCard = 2, PricedProp = 3 };

// Shows one of up to three looks of a shop or forge slot.
class ChangeImageShow : public kit::View {
public:
    static constexpr const char* kTypeName = "ChangeImageShow";
    kit::Widget<engine::GameObject> one{this}, two{this}, three{this};

    void SetShow(ShowImageType showImageType);
};

// An endless real-time fade between maxAlpha and minAlpha.
class FadeAniLoop : public kit::View {
public:
    static constexpr const char* kTypeName = "FadeAniLoop";
    float minAlpha = 0;
    float maxAlpha = 1;
    float singleAniTime = 1;
    float delayTime = 0;
    engine::Ease ease = engine::Ease::Linear;
    kit::Widget<engine::Image> image{this};
    void Fields(engine::FieldVisitor& v) override;

    void Start() override;
    void AlphaFadeAni();
};

// A single pop (x1.3 in 0.2 s, back in 0.8 s) on real time.
class ScaleAni : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScaleAni";
    engine::Vector3 initScale{1, 1, 1};
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void ShowScaleAni();
};

// An endless pulse: wait 0.5 s, x1.1 in 0.5 s, back in 0.5 s.
class ScaleAniLoop : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScaleAniLoop";
    engine::Vector3 initScale{1, 1, 1};
    void Fields(engine::FieldVisitor& v) override;

    void Start() override;
    void ShowScaleAni();
};

// An elastic pop every time the object is enabled; the scale is restored when disabled.
class OnEnableAni : public engine::Component {
public:
    static constexpr const char* kTypeName = "OnEnableAni";
    engine::Vector3 startScale{1, 1, 1};
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Slides its object along its own up axis by -speed per real second, wrapping every 3120 units.
class OffsetY : public engine::Component {
public:
    static constexpr const char* kTypeName = "OffsetY";
    float speed = 50;
    void Fields(engine::FieldVisitor& v) override;

    void Update() override;
};

enum class OpenClose : int { None = 0, Open = 1, Close = 2 };

// A tab label with an open and a closed look.
class OpenCloseItem : public kit::View {
public:
    static constexpr const char* kTypeName = "OpenCloseItem";
    kit::Widget<engine::Image> bg{this};
    std::vector<std::string> sprites; // 0 closed look, 1 open look
    kit::Widget<engine::Text> text{this};
    void Fields(engine::FieldVisitor& v) override;

    OpenClose openClose() const { return openClose_; }
    void setOpenClose(OpenClose state) {
        openClose_ = state;
        SetState();
    }
    void SetState();

private:
    OpenClose openClose_ = OpenClose::Close;
};

// A twinkle: grows from 0 in 0.3 s after a random delay, fades out in 0.2 s, starts again.
class Star : public kit::View {
public:
    static constexpr const char* kTypeName = "Star";
    float delayTime = 0;
    kit::Widget<engine::Image> img{this};
    float timer = 0;
    void Fields(engine::FieldVisitor& v) override;

    void Start() override;
    void Update() override;
};

enum class YellowTitleType : int { Lace = 0, Triangle = 1 };

// A title plate that widens for long titles.
class YellowTitleItem : public kit::View {
public:
    static constexpr const char* kTypeName = "YellowTitleItem";
    YellowTitleType yellowTitleType = YellowTitleType::Lace;
    kit::Widget<engine::Image> img_title{this};
    kit::Widget<engine::Text> txt_title{this};
    std::vector<std::string> titleSprites; // by title type
    void Fields(engine::FieldVisitor& v) override;

    void Start() override { RefreshTitleBg(); }
    void RefreshTitleBg();
};

// On a large canvas: when the canvas is destroyed, the pictures, materials and the like that only
// it used are given back. The unload runs on the next frame, once the canvas and its children are
// gone and hold nothing any more. (Hit results are weak handles here, so no list holds the
// destroyed objects.)
class AutoReleaseCanvas : public engine::Component {
public:
    static constexpr const char* kTypeName = "AutoReleaseCanvas";
    void OnDestroy() override;
    // What the last unload gave back (for the log and tests).
    static inline size_t lastReleased = 0;
};

// The battle screen's effects: the full-screen blackout of room events and the first skill card's
// flight to the backpack in the battle tutorial.
class JumpAni : public kit::View {
public:
    static constexpr const char* kTypeName = "JumpAni";
    static inline engine::Single<JumpAni> Instance;
    kit::Widget<engine::Image> Image{this}; // full-screen image
    kit::Widget<engine::Image> maskImage{this};
    bool cardFly = false;

    void Awake() override;
    void OnDestroy() override;
    // Covers the screen in time/2, holds waitTime, clears in time/2, all on real time; callBack runs
    // once the screen is covered. A running blackout is ended first.
    void ShowBlankAni(std::function<void()> callBack, float time, float waitTime);

    // The pooled flight object's children.
    static constexpr const char* kCardGetAni = "CardGetAni";
    static constexpr const char* kFlightClip = "firstGetCard";
    // Starts a tutorial step pointing at a target; the panel kit may not include the tutorial, so
    // InstallToolboxSeams fills it with the tutorial's GuideManager::SetGuideStep. The flight's card
    // view ("Node/CardItem", a CardItem) shows the granted card.
    static inline std::function<void(int step, engine::RectTransform* target)> startGuideStep;

    // Sends the granted skill card flying to the backpack; the flight's end calls firstCardGetAniOver.
    void FirstGetCard(int skillType);
    void firstCardGetAniOver();
};

// A panel title's pop on real time, targeted at the title: from 1.2 times its scale down to 0.98
// and back to its own scale. A pop still running ends first, and however this one ends the title
// has its own scale.
void PopTitle(engine::GameObject* title);
