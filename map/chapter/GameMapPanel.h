#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/ui/EventSystem.h"
#include "player/RewardUnits.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
} // namespace engine
class ChallengeEffectItem;
KIT_WIDGET_TYPE(ChallengeEffectItem)
class GameMapBoxItem;
KIT_WIDGET_TYPE(GameMapBoxItem)
class OneMapRoomInfo;

// The run's chapter map screen: the rooms of the current chapter and floor in rows from the bottom,
// their links, the title and layer counter, the legend and, by mode, the endless effect button, the
// challenge effect cards and the row chest. The player scrolls and taps a room that may be
// entered; "RefreshMapRoomInfo" refreshes it after every room. Everything runs on real time: the
// open screen pauses the game. Main thread only.
class GameMapPanel : public BaseUIForm,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "GameMapPanel";
    static constexpr const char* kControllerPath = "UI/Animators/GameMapPanel";
    static constexpr const char* kOpenState = "OpenGameMapAnim";
    static constexpr const char* kTitleState = "TitleAnimation";
    static constexpr float kRowSpacing = 250;
    static constexpr float kMapWidth = 720;
    static inline engine::Single<GameMapPanel> instance;

    kit::Widget<engine::Text> txt_chapterName{this}, txt_layer{this};
    kit::Widget<engine::Transform> roomsParent{this}, lineParentTrans{this};
    int rowCount = 0, columnCount = 0;
    kit::Widget<engine::Image> mapBg{this}, mapBgTop{this}, mapBgMiddle{this};
    kit::Widget<engine::GameObject> goTulie{this}, goTitle{this};
    kit::Widget<engine::Button> btn_Tulie{this}, btn_endLessEffect{this}, btn_NewTulie{this};
    std::vector<std::string> spritesBtnTulie;
    kit::Widget<engine::ScrollRect> scrollRect{this};
    float transferSpeed = 0.8f;
    kit::Widget<engine::Animator> animatorTuLi{this};
    bool isTuLieOpen = false;
    engine::Vector3 startGoTuliePosition, endGoTuliePosition;
    // [row][column].
    std::vector<std::vector<engine::Ref<OneMapRoomInfo>>> currentMapInfos;
    std::vector<std::string> topMapSprites, middleSprites;
    kit::Widget<engine::GameObject> rightBtns{this};
    kit::Widget<GameMapBoxItem> gameMapBoxItem{this};
    kit::Widget<engine::GameObject> startGameBg{this};
    kit::Widget<engine::Transform> gameMapOne{this}, gameMapTwo{this};
    float openAnimTime = 1;
    bool isStartMapOpen = false;
    bool isPlayOpenAnimSound = false;
    kit::WidgetList<ChallengeEffectItem> challengeEffectItems{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void GetMapInfo();
    void RefreshRoomState();
    void RefreshPanel();
    void ChooseLevelGuide();
    // The lowest row holding an enterable cell; 0 when none.
    int GetCanPassRow() const;
    // The scroll target of a frontier row on a map of n rows (0 bottom, 1 top).
    static float AutoScrollValue(int frontierRow, int rows);
    void AutoScrollRect();
    void OnOpenCloseTuLie();
    void OnValueChange();
    void OnEffcctTypeClick();
    void OnCutlinePanelClick();
    void OpenUIAnim() override;
    // Drags anywhere on the panel move the map.
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OpenGameMapAnim();
    void StartMapOpen();
    void EndMapOpen();
    void CheckIsFirstUseArtifact();
    // The vertical scroll position (0 bottom, 1 top).
    float ScrollValue() const;
    void SetScrollValue(float value);
    // Whether a transfer scroll or the tutorial's tour holds the scroll.
    bool scrollHeld() const { return scrollHeld_; }

private:
    bool scrollHeld_ = false;
    void OnRefreshMapRoomInfo(int transferRow);
    void Transfer(int transferRow);
    void InitGoTulie();
    void SetTitle();
    void RefreshBackgrounds();
    void RefreshChallengeEffects();
    void UnrollFrame();
};

void RegisterGameMapTemplates();
