#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/ui/EventSystem.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class CanvasGroup;
class InputField;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
} // namespace engine
class BtnLayer;
class EndlessDeepChoosePanel;
KIT_WIDGET_TYPE(BtnLayer)

// The main scene's fight page: the chosen chapter and the best progress, the start of a chapter
// run, the endless entry toggle, and a tilted world map zoomed by a pinch (two touches, or the mouse
// against the screen's middle) between minMapSize and kMaxMapSize, whose clouds part and whose
// chapter buttons appear as it grows. Main thread only.
class FightingPanel : public kit::View {
public:
    static constexpr const char* kTypeName = "FightingPanel";
    static inline engine::Single<FightingPanel> instance;
    static constexpr float kMaxMapSize = 0.8f;
    // The chapter buttons show above this scale.
    static constexpr float kChapterBtnScale = 0.6f;
    // The largest pinch step, in canvas units after `size`.
    static constexpr float kMaxStep = 15;
    // The map picture's size: a pivot step of one is this many units at scale 1.
    static constexpr float kMapWidth = 3700, kMapHeight = 4500;
    static constexpr float kLeftCloudX = -250, kRightCloudX = 400;
    static constexpr int kBounceSteps = 1000;
    static constexpr float kBounceInterval = 0.01f;
    static constexpr float kStartBounceDelay = 0.5f;
    static constexpr const char* kStartBounceState = "StartGameBtnBounce";
    static constexpr const char* kStartBtnController = "UI/Animators/StartGameBtn";
    // The chapter buttons' names under chapterBtnNode: this prefix and the chapter.
    static constexpr const char* kChapterBtnPrefix = "btn_chapter_";
    static constexpr int32_t kChapterCount = 5;

    kit::Widget<engine::Text> txt_maxLayer{this}, txt_chapterName{this};
    int32_t currentChanpter = 1;
    kit::Widget<engine::RectTransform> rectTransMapView{this};
    kit::Widget<engine::ScrollRect> scrollRect{this};
    float startDistance = 0, lastDistance = 0;
    float size = 1;
    float eulerAngleNum = 0.1f;
    float sizeRatio = 0.1f / 45;
    float maxAngleX = 45;
    kit::Widget<engine::Transform> topPoint{this}, downPoint{this}, leftPoint{this}, rightPoint{this};
    kit::Widget<engine::GameObject> chapterBtnNode{this};
    kit::Widget<engine::GameObject> leftCloud{this}, rightCloud{this};
    kit::Widget<engine::CanvasGroup> cloudCanvasGroup{this};
    kit::Widget<engine::InputField> inputField{this};
    float minMapSize = 0.35f;
    bool isPc = true;
    kit::Widget<engine::Animator> startBtnAnim{this};
    engine::Vector3 lastEndPosition{0, 0, 0}, lastStartPosition{0, 0, 0};
    bool isToBig = false;
    kit::Widget<engine::GameObject> endLessGo{this};
    kit::Widget<BtnLayer> btnLayer{this};
    kit::Widget<engine::GameObject> startBtn{this}, zoomInBtn{this}, zoomOutBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void RefreshFightPanel();
    void OnChapterSelectClick(int32_t chapter);
    void StartGame();
    void OnChangeClick();
    void OnAni_Callback();
    void ResetShow();
    void GetSize(const std::string& value);
    // One pinch step while the map is dragged.
    void MapWorldChange();
    // Zooms in (isToBig false) or out step by step on real time, until the range's end.
    void BounceMap(bool toBig);

    void MoveWorldMap(const engine::Vector3& rotation);
    void MoveMap(bool zoomIn, const engine::Vector3& rotation, const engine::Vector3& scale);
    void ChangePivotPosition(const engine::Vector3& p, const engine::Vector3& rotation);
    void JumpChangePivotPosition(const engine::Vector3& rotation);
    // The pinch's ends in canvas units (the map's parent, its middle the origin): touch 0 or (0, 0),
    // touch 1 or the mouse.
    engine::Vector3 GetStartPosition() const;
    engine::Vector3 GetEndPosition() const;
    // A screen position in canvas units.
    engine::Vector3 CanvasPosition(const engine::Vector2& screen) const;
    bool chapterButtonsShown() const;
    // The endless entry block's panel; null before the page is built.
    EndlessDeepChoosePanel* EndlessEntry() const;
    // The chapter's button on the map; null when the map has none.
    engine::GameObject* ChapterButton(int32_t chapter) const;

    // Builds the page's content on the main scene's page object, its side buttons included.
    static FightingPanel* BuildOn(engine::GameObject* page);

private:
    bool starting_ = false;
    void PinchSetUp();
};

// Sits with the map's scroll view: a press and every drag step on the map reach the page.
class FightingMapDrag : public engine::Component, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    static constexpr const char* kTypeName = "FightingMapDrag";
    engine::Ref<FightingPanel> page;
    void Fields(engine::FieldVisitor& v) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
};

// Sits with the start button's animator and hands its key frame to the page.
class StartGameBtnAni : public engine::Component {
public:
    static constexpr const char* kTypeName = "StartGameBtnAni";
    engine::Ref<FightingPanel> page;
    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void OnAni_Callback();
};

// The in-run pack's empty panel.
class FightPackPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "FightPackPanel";
};

void RegisterFightingPanelTemplates();
