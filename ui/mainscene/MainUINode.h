#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
class Button;
class Slider;
} // namespace engine

class MainUIButtonNode;
KIT_WIDGET_TYPE(MainUIButtonNode)
class GreenPointItem;
KIT_WIDGET_TYPE(GreenPointItem)

// One bottom button of the main scene: selected or not, open or locked.
class BottomBtn : public kit::View {
public:
    static constexpr const char* kTypeName = "BottomBtn";
    // The only button that can be locked: the building page's.
    static constexpr int32_t kLockableIdx = 3;

    // The events after which the badges are asked again (once per frame at most).
    static constexpr const char* kRefreshEvents[] = {"EquipItemRedPointRefresh", "RefreshCardViewRedPoint",
                                                     "LockNewProfession"};
    // The chest button asks again this often (game time): its free chests come due with time.
    static constexpr float kChestRefreshSeconds = 0.5f;

    kit::Widget<engine::Button> button{this};
    kit::Widget<engine::GameObject> selectIcon{this}, noSelectIcon{this}, img_lock{this}, goRedPoint{this},
        goNewRedPoint{this};
    kit::Widget<GreenPointItem> goGreenPoint{this};
    kit::Widget<engine::Text> text{this};
    int32_t idx = 0;
    bool isSelect = false;
    bool isOpen = true;
    // A badge refresh is due after this frame.
    bool IsHaveRefreshRedPoint = false;
    float lastTime = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // Binds the click once the button widget is known (at wake, or at start when built in place).
    void BindButton();
    bool clickBound_ = false;

    // The badges from the red point rules; a selected button shows none.
    void RefreshRedPoint();

    // The click handler.
    void SelectBtn();
    void Select();
    void NoSelect();
    void RefreshBtnState(bool open);
    // The unlock animation: clicks and the UI-wide input stop for waitTime seconds of real time
    // (plus the unlock clip on the building button, which then opens).
    void LockAnim(float waitTime);
    // The unlock clip's length until the button has its animator.
    static constexpr float kUnlockClipSeconds = 0.5f;
};

// The top bar and the bottom buttons with the sliding selection highlight.
class MainUIButtonNode : public kit::View {
public:
    static constexpr const char* kTypeName = "MainUIButtonNode";
    // The channel whose diamonds are paid through the channel itself: no diamond shop from the bar.
    static constexpr int kDiamondChannel = 1;
    // Sent after the add buttons moved to the chest page: its recharge tab picks the offers.
    static constexpr const char* kAddCoinEvent = "OnAddCoinClick";
    static constexpr const char* kAddDiamondEvent = "OnAddDiamondClick";
    static constexpr int32_t kChestPage = 0;
    static inline engine::Single<MainUIButtonNode> instance;
    // Bottom button idx of the live bar; null without a bar or such a button.
    static BottomBtn* BottomButton(int32_t idx);

    kit::WidgetList<BottomBtn> bottomBtnsList{this};
    kit::Widget<engine::GameObject> img_selectBg{this};
    kit::Widget<engine::Text> accountLv{this}, coinNum{this}, diamondNum{this};
    // Experience toward the next account level, and "experience/required".
    kit::Widget<engine::Slider> lvSlider{this};
    kit::Widget<engine::Text> lvSliderText{this};
    // Top-bar anchors the flying item icons land on.
    kit::Widget<engine::GameObject> accountGo{this}, coinGo{this}, diamondGo{this};
    // The diamond counter's add sign and its button.
    kit::Widget<engine::GameObject> addDiamondGo{this};
    kit::Widget<engine::Button> btnDiamond{this};
    // The level, add-coin, add-power and settings buttons.
    kit::Widget<engine::Button> btnLv{this}, btnAddCoin{this}, btnAddPower{this}, btnSetting{this};
    int32_t selectIdx = 0;
    // A top-bar refresh is due after this frame.
    bool isHaveRrfreshPanel = false;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void LateUpdate() override;

    // Coins (short form), diamonds, the account level and its experience bar from the player
    // profile. Every screen that changes them calls this (or sends "AddUserItem").
    void RefreshPanel();
    // Every button open except the building page's, which waits for enough runs played.
    void RefreshBtnState();
    void MoveSelectBg(int32_t index);
    void OnClick_Lv();
    void OnAddCoinClick();
    void OnAddDiamondClick();
    void OnAddPowerClick();
    void OnOpenSettingClick();

private:
    void BindButtons();
    bool buttonsBound_ = false;
};

// The main scene's pages: start page on entry, switching and sliding between pages.
class MainUINode : public kit::View {
public:
    static constexpr const char* kTypeName = "MainUINode";
    static constexpr const char* kSceneName = "MainUIScene";
    static constexpr float kSlideSeconds = 0.2f;
    // The shell is laid out for a 720 x 1280 portrait screen; the node scales that layout to the
    // canvas: to its width on phones, to its height on wide screens (the layout then sits in the
    // middle), and stretches it to the phone's height.
    static constexpr float kLayoutWidth = 720;
    static constexpr float kLayoutHeight = 1280;
    static inline engine::Single<MainUINode> instance;
    // Endless runs needed before the building page opens (stands in for the data hub's limit).
    static inline int32_t buildingPanelOpenMinLimit = 4;
    // Endless runs played, from the player profile (0 without one).
    static int32_t PlayedEndlessRuns();

    kit::Widget<engine::GameObject> panelParent{this};
    int32_t currentPageId = 0;
    kit::Widget<MainUIButtonNode> mainUIButtonNode{this};
    kit::WidgetList<engine::CanvasGroup> pageCanvasGroupList{this};

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // panelParent's local x that shows page idx: half a layout page left of the anchor, then idx
    // pages of a parent `parentWidth` wide holding `pages` pages.
    static float PageOffsetX(int32_t idx, float parentWidth, int32_t pages);
    // Scales and sizes this node's layout to its parent (the canvas layer); again when that changes.
    void FitToCanvas();

    void SelectBottomBtn(int32_t idx);
    void SelectBottomBtnNoSound(int32_t idx);
    void ShowPage(int32_t curPage, int32_t targetPage);
    void SwitchPanel(int32_t idx);
    void OnPageChanged();
    void HideAllPageUnless(int32_t page);
    // The endless layer list of the fighting page calls this once it has refreshed: the pop-ups due
    // on entering the main scene are queued. Until that list is built, the entry calls it right
    // after the start page is chosen.
    void EndlessLayerListRefreshed();
    // The late entry check run from the pop-up queue: the chest button's unlock on a profile that
    // never played an endless run.
    void EnterMainNode();
    // On every entry: the layers cleared to "Abyss Layer" and every kept board value again, so a
    // report lost while offline reaches its board later.
    static void ReportScore();

    // Registers the scene "MainUIScene", built by code.
    static void RegisterScene();

private:
    void SelectStartPage();
    engine::Vector2 fittedTo_{0, 0};
};
