#pragma once
// The screen where owned items are worked on outside runs: five tabs (awaken, resolve, reset, link,
// transform) over one candidate list whose cells each tab picks, ticks or locks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipPackViews.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Button;
class Dropdown;
class Image;
class Scrollbar;
class Text;
class Toggle;
class Transform;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)
class EquipLinkItemView;
class EquipResetNode;
KIT_WIDGET_TYPE(EquipResetNode)
class OtherEquipAwankeMaterial;
KIT_WIDGET_TYPE(OtherEquipAwankeMaterial)
struct ItemResource;

// The requirement of one awakening: the materials' kind (MaterialType), their key (equipment id or
// part), rank and count.
using EquipRankMaterial = EquipManager::AwakenRule;

// The equipment operation screen: its shell, every tab's cell states and the awaken tab; the
// other tabs plug in through calls at start-up. Cell states live here, never in the recycled rows,
// and are put back after every list fill and row reuse, since a row is refilled as it scrolls.
class EquipOperationPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EquipOperationPanel";
    static constexpr int kTabs = 5;
    static constexpr int kParts = 6;
    // A tapped cell's copy flies to its slot in this time.
    static constexpr float kFlyTime = 0.2f;
    // The awakening show: the before cell for 2 s, the after cell for 0.5 s, then the pop-ups and
    // 0.5 s until the tab starts over.
    static constexpr float kShowBefore = 2.0f;
    static constexpr float kShowAfter = 0.5f;
    static constexpr float kShowEnd = 0.5f;
    static constexpr int kRowCells = 5;

    // The work of the tabs that live in their own files. Each tab's code fills its entries when it
    // is installed at service start-up (services/GameServicesRegistration.cpp); unset, the tab
    // shows only its shell. The resolve tab installs resolveCreated, initResolveData,
    // refreshResolve, addResolveData and removeResolveData (its member handlers below); quick
    // awakening installs quickAwaken.
    struct Calls {
        // At the panel's creation: the tab binds its own controls and fills its fixed texts.
        std::function<void(EquipOperationPanel&)> resolveCreated, resetCreated, transformCreated, linkCreated;
        // Entering the resolve tab (InitResolveData) and RefreshShow's resolve part (the selection
        // emptied, the resolve button's state).
        std::function<void(EquipOperationPanel&)> initResolveData, refreshResolve;
        // The resolve cells' taps (AddResolveData, RemoveResolveData).
        std::function<void(EquipOperationPanel&, const std::shared_ptr<EquipData>&)> addResolveData, removeResolveData;
        // The quick-awaken button of the awaken tab (OnQuickAwakenClick).
        std::function<void(EquipOperationPanel&)> quickAwaken;
        // RefreshShow's reset and transform parts and their cells' taps.
        std::function<void(EquipOperationPanel&)> clearMainResetEquip, clearTransformPanel, transformProfessionShow;
        std::function<void(EquipOperationPanel&, const std::shared_ptr<EquipData>&)> setMainResetEquip,
            setNeedTransformEquip;
        // The link tab: the frames list (after the coin count), and the guide's walk over the frames;
        // set by the link tab's own code (EquipLinkLayout).
        std::function<void(EquipOperationPanel&)> refreshLinkItemViewShow, checkGuideLink;
    };
    static inline Calls calls;
    // The first panel created.
    static inline engine::Single<EquipOperationPanel> instance;

    int equipOperationType = static_cast<int>(EquipOperationType::Awaken);
    kit::WidgetList<engine::Transform> goSelectBgTrans{this};
    kit::Widget<EquipPackForPartView> equipPackForPartView{this};
    kit::Widget<engine::GameObject> equipPackForPartViewGo{this};
    engine::Ref<EquipLinkItemView> equipLinkItemView;
    int currentPage = 0;
    float img_SelectBgY = 0;
    kit::Widget<engine::Text> txt_tile{this};
    kit::Widget<engine::GameObject> go_diglog{this};
    kit::Widget<engine::Text> txt_dialog{this};
    kit::WidgetList<engine::Button> btnList{this};
    std::vector<std::string> btnSpr0List, btnSpr1List, btnSpr2List, btnSpr3List, btnSpr4List;
    kit::WidgetList<engine::Text> btnTxtList{this};
    kit::Widget<engine::GameObject> roleGo{this}, pageGo{this};
    kit::Widget<engine::Button> infoBtn{this};

    // ---- awaken tab ----
    kit::Widget<engine::GameObject> awakenParticleGo{this};
    kit::Widget<EquipItem> awakenBeforeItem{this}, awakenLaterItem{this};
    kit::Widget<engine::GameObject> awakenParticle{this};
    kit::Widget<engine::GameObject> awakenGos{this};
    std::shared_ptr<EquipData> mainEquipData;
    kit::Widget<engine::Text> materialTipTxt{this};
    kit::Widget<EquipItem> mainEquipItem{this};
    kit::Widget<EquipItem> nextEquipItem{this};
    kit::WidgetList<EquipItem> materialsEquipItems{this};
    kit::WidgetList<OtherEquipAwankeMaterial> equipMaterialTips{this};
    // By slot; an empty slot holds null.
    EquipDataList materialsEquipData;
    EquipRankMaterial equipRankMaterial;

    kit::Widget<engine::GameObject> goSelectBg{this};
    kit::Widget<engine::Image> img_SelectName{this};
    std::vector<std::string> imgSelectSprite;
    kit::Widget<engine::Button> AwakenBtn{this};

    // ---- resolve tab ----
    kit::Widget<engine::GameObject> resolveGos{this};
    kit::Widget<engine::Button> btn_resolve{this}, btn_quickResolve{this};
    // In the order ticked.
    EquipDataList selectResolveData;
    std::vector<engine::Ref<EquipItem>> selectResolveItem;
    kit::Widget<engine::GameObject> resolveParticle{this};
    kit::Widget<engine::GameObject> autoResolveGo{this};
    // Auto-resolve of rank 0 and of rank 1.
    kit::Widget<engine::Toggle> autoResolveRank1{this}, autoResolveRank2{this};
    kit::Widget<engine::Text> autoResolveRankTxt1{this}, autoResolveRankTxt2{this};

    // ---- reset tab ----
    std::shared_ptr<EquipData> mainResetData;
    kit::Widget<engine::GameObject> resetGos{this};
    kit::Widget<engine::Button> btn_reset{this};
    kit::Widget<EquipItem> mainResetItem{this};
    kit::Widget<engine::GameObject> restorationGo{this};
    kit::Widget<engine::Transform> restorationContent{this};
    kit::Widget<engine::Text> diamondNumTxt{this};
    int diamondNum = 0;
    kit::Widget<::EquipResetNode> EquipResetNode{this};
    kit::Widget<engine::GameObject> needResetGo{this};

    // ---- link tab ----
    kit::Widget<engine::GameObject> linkGos{this};
    kit::WidgetList<EquipItem> linkMaterialList{this};
    kit::Widget<engine::Dropdown> dropdown{this};
    int curLinkPageageSortType = static_cast<int>(PackageSortType::ByPart);
    kit::Widget<engine::GameObject> linkItemGO{this};
    kit::Widget<engine::Text> linkItemNumTxt{this};
    kit::Widget<engine::GameObject> linkMaterialsGO{this};
    kit::Widget<engine::Scrollbar> linkScrollbar{this};

    // ---- transform tab ----
    kit::Widget<engine::GameObject> transfromGos{this};
    kit::Widget<engine::Button> btn_transform{this};
    kit::Widget<engine::GameObject> transformReturn{this};
    kit::Widget<EquipItem> transformEquip{this};
    kit::Widget<engine::Text> txt_needDiamond{this};
    int needDiamond = 0;
    kit::Widget<EquipItem> transformToEquip{this};
    kit::Widget<engine::Image> img_targePart{this};
    std::vector<std::string> targePartSprites;
    kit::Widget<engine::Image> img_profession{this};
    std::vector<std::string> professionSprites;
    kit::Widget<engine::Image> img_professionBg{this};
    std::vector<std::string> professionBgSprites;
    kit::Widget<engine::Text> txt_professionName{this};
    kit::Widget<engine::Animator> transformAnimator{this};
    bool isPalyTransformReadyAnim = false;
    kit::Widget<engine::GameObject> effect_WishXL{this}, effect_WishBF{this};
    kit::Widget<engine::GameObject> wishEffectParent{this};

    kit::Widget<engine::GameObject> goAwakenBtnRedPoint{this}, goLinkBtnRedPoint{this};
    bool isShowAll = false;
    kit::Widget<engine::GameObject> be_eff{this};

    // Controls of the layout that the code binds: the six part buttons, the all-parts button, the
    // return button, the hint control and quick awakening of the awaken tab, the resolve shop
    // shortcut of the resolve tab.
    kit::WidgetList<engine::Button> partBtnList{this};
    kit::Widget<engine::Button> allPartBtn{this}, returnBtn{this}, materialTipBtn{this}, quickAwakenBtn{this},
        btn_resolveShop{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Display() override;
    float Hiding() override;
    void RedisPlay(float waitRedisPlay = 0) override;
    void Freeze() override;
    void OpenUIAnim() override;
    void Close() override;

    // ---- shell ----
    void InitShowAll();
    void SetType(int type);
    void RefreshShow();
    void RefreshEquipOperationTypeShow();
    void RefreshBtns();
    void SelectMove(int page, float moveTime);
    void RefreshItemShow();
    void RefrshEquipItemState();
    void RefreshRedPoint();
    void CheckIsShowBeEff(bool isShow);
    void CheckGuideAwaken();
    void CheckGuideLink();
    // The link tab: its material cells, and the coin count with the frames list.
    void RefreshLinkShow();
    void RefreshLinkItemViewShow();
    // Bound to the controls.
    void SwitchPanelPage(int idx);
    void OnChangeEquipPartOnClick(int page);
    void OnChangeEquipPartOnClickNoSound(int page);
    void OnSelectEquipPartClick();
    void ShowRule();
    void OnReturnClick();
    void OnValueChange(int num);

    // ---- awaken tab ----
    void InitAwakenData(const std::shared_ptr<EquipData>& mainEquip);
    void RefreshMainEquip(const std::shared_ptr<EquipData>& mainEquip);
    void AddMaterial(const std::shared_ptr<EquipData>& item);
    void GetDownMaterialEquip(int slot);
    void GetDownMainEquip();
    int GetNextMaterial() const;
    bool ConformMaterials() const;
    std::string GetMaterialTip() const;
    void GetAwankeMaterialsTips(bool isTips);
    // Performs the awakening (materials out, rank up, returns granted, one saved change) and plays
    // the show.
    void PlayerAwakenParticle(const EquipDataList& materials);
    void GuideToSelectMaterial();
    void OnAwakenClick();
    void OnQuickAwakenClick();
    void OnGetDownMainEquipClick();
    void ShowMaterialBubbleTip();

    // ---- resolve tab (equipment/EquipOperationResolve.cpp) ----
    void InitResolveData();
    void AddResolveData(const std::shared_ptr<EquipData>& item);
    void RemoveResolveData(const std::shared_ptr<EquipData>& item);
    void RefreshResolveBtnState();
    void OnResolveClick();
    void OnQuickResolveClick();
    void OnClickResolveShop();
    void CheckAutoResolveChange1();
    void CheckAutoResolveChange2();

    // ---- reset tab (a later change) ----
    void ResetEquipFinish();
    void ClearMainResetEquip();
    void SetMainResetEquip(const std::shared_ptr<EquipData>& item);
    void OnResetEquipClick();

    // ---- transform tab (equipment/EquipOperationReset.cpp) ----
    void ClearTranformPanel();
    void SetNeedTransformEquip(const std::shared_ptr<EquipData>& item);
    void TransformProfessionShow();
    void OnChooseTransFormProfessionClick();
    void OnTransformEquipClick();
    // The two-stage effect with input off, then callBack (which turns input back on at its end).
    void PlayTransformEffect(std::function<void()> callBack);
    static constexpr float kWishFirst = 1.5f;
    static constexpr float kWishSecond = 0.7f;

    // The title and bubble keys of the current tab and slots ("" for none).
    std::string TitleKey() const;
    std::string DialogKey() const;
    // The awakening show is running (its sequence has not reached the tab's restart).
    bool isPlayingAwakenShow() const { return awakenShowRunning_; }

private:
    bool awakenShowRunning_ = false;
    // Which cell states and actions the tab gives one cell.
    void ApplyCellState(EquipItem& cell);
    // Flies a pooled copy of the cell to `to`, then runs `arrive`.
    void FlyCell(EquipItem& cell, engine::Transform* to, std::function<void()> arrive);
    void ShowDetail(const std::shared_ptr<EquipData>& item);
};

// The rules dialog of the operation screen's tabs.
class EquipOperationTipsPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EquipOperationTipsPanel";
    kit::Widget<engine::Text> txt_title{this}, txt_desc{this}, tipTxt{this};
    kit::Widget<engine::Button> closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Init(const std::string& titleKey, const std::string& descKey, bool showTip);
    void Close() override;
};

// One awakening as one saved change: the materials are removed (counted as resolved, rank materials
// kept back), the main item rises one rank and what the materials return is granted. Returns what was
// granted, for display only.
std::vector<ItemResource> AwakenAndGrant(const std::shared_ptr<EquipData>& main, const EquipDataList& materials);
// The same for a batch of mains (one rank each, one change event; materials not counted as
// resolved).
std::vector<ItemResource> AwakenAndGrant(const EquipDataList& mains, const EquipDataList& materials);

// Opens the reward pop-up showing items already granted; nothing with an empty list.
void ShowGrantedItems(const std::vector<ItemResource>& items);

// The templates of the panel and its rules dialog.
void RegisterEquipOperationPanelTemplates();
// Points the detail panel's awaken button (EquipInfoPanel::calls.openAwaken) at this panel.
void InstallEquipOperationPanel();
