#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Animator;
class Image;
class RectTransform;
class Sequence;
class Text;
} // namespace engine
namespace Vrel {
class EventListener;
}

// Where a bubble stands against its target. There is no value 0.
enum class BubbleDir : int32_t { Up = 1, Down = 2 };

// Returns a pooled UI object to the object pool; without a pool it is only switched off.
void RecycleToPool(engine::GameObject* go);

// The pooled floating tip ("TipTxt"): it pops up, rises, waits and squashes away on real time,
// then goes back to the pool. A standard tip (type 1) also leaves at once on "ClearTip", so a new
// standard tip replaces those still on screen.
class TipTxt : public kit::View {
public:
    static constexpr const char* kTypeName = "TipTxt";
    static constexpr const char* kPoolName = "TipTxt";
    static constexpr const char* kClearEvent = "ClearTip";
    static constexpr float kRise = 150.0f;
    static constexpr float kLifetime = 1.4f;

    static inline engine::Single<TipTxt> instance;

    kit::Widget<engine::Text> tipTxt{this};
    std::shared_ptr<engine::Sequence> seq;
    int type = 1;
    kit::Widget<engine::Animator> animator{this};
    kit::Widget<engine::GameObject> replyHpGO{this};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(const std::string& tip, int _type = 1, bool showReplyHp = false);

private:
    std::shared_ptr<Vrel::EventListener> clearListener_;
};

// The pooled speech bubble ("BubbleItem") that explains an element: placed above or below its
// target, kept inside the screen's middle band, its arrow always over the target. Any touch
// closes it; only one bubble shown by Init is on screen at a time.
class BubbleItem : public kit::View {
public:
    static constexpr const char* kTypeName = "BubbleItem";
    static constexpr const char* kPoolName = "BubbleItem";
    static constexpr float kEdge = 340.0f;
    static constexpr float kPullBack = 300.0f;
    static constexpr float kTextMargin = 50.0f;
    static constexpr float kShowTime = 0.2f;

    static inline engine::Single<BubbleItem> instance;

    kit::Widget<engine::RectTransform> bubbleFrame{this};
    kit::Widget<engine::Text> bubbleTxt{this};
    kit::Widget<engine::RectTransform> bubbleTxtRectTra{this};
    kit::Widget<engine::RectTransform> arraw{this};
    float lastHeight = 0;
    float curWidth = 0;
    float curHeight = 0;
    engine::Ref<engine::RectTransform> targetRectTransform;
    bool isShow = false;
    // Sprite paths, one per bubble type (types count from 1).
    std::vector<std::string> bgSpr;
    std::vector<std::string> arrawSpr;
    kit::Widget<engine::Image> bgImg{this};
    kit::Widget<engine::Image> arrawImg{this};
    BubbleDir dir = BubbleDir::Up;

    void Fields(engine::FieldVisitor& v) override;
    void Update() override;

    void Init(int type, const std::string& key, engine::GameObject* targetGo, BubbleDir _dir, float width = 350,
              engine::TextAnchor textAlignment = engine::TextAnchor::MiddleCenter);
    void InitByStr(int type, const std::string& str, engine::GameObject* targetGo, BubbleDir _dir, float width = 350,
                   engine::TextAnchor textAlignment = engine::TextAnchor::MiddleCenter);
    void RefreshShow();
    void InitShow();
    void Show();
    void Close();

private:
    // Steps 2 to 6 of Init; false (nothing changed) for a type without pictures.
    bool Setup(int type, engine::GameObject* targetGo, BubbleDir _dir, float width, engine::TextAnchor textAlignment);
    void Place();
    int shownFrame_ = -1;
};

// Shows a bubble over its element while the element is held down.
class ShowBubbleItem : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "ShowBubbleItem";

    bool showBubble = false;
    std::string bubbleKey;
    engine::Ref<BubbleItem> curBubble;

    void Fields(engine::FieldVisitor& v) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};
