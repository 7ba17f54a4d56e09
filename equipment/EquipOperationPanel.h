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
class EquipLinkItemView;
class EquipResetNode;
class OtherEquipAwankeMaterial;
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
    std::vector<engine::Ref<engine::Transform>> goSelectBgTrans;
    engine::Ref<EquipPackForPartView> equipPackForPartView;
    engine::Ref<engine::GameObject> equipPackForPartViewGo;
    engine::Ref<EquipLinkItemView> equipLinkItemView;
    int currentPage = 0;
    float img_SelectBgY = 0;
    engine::Ref<engine::Text> txt_tile;
    engine::Ref<engine::GameObject> go_diglog;
    engine::Ref<engine::Text> txt_dialog;
    std::vector<engine::Ref<engine::Button>> btnList;
    std::vector<std::string> btnSpr0List, btnSpr1List, btnSpr2List, btnSpr3List, btnSpr4List;
    std::vector<engine::Ref<engine::Text>> btnTxtList;
    engine::Ref<engine::GameObject> roleGo, pageGo;
    engine::Ref<engine::Button> infoBtn;

    // ---- awaken tab ----
    engine::Ref<engine::GameObject> awakenParticleGo;
    engine::Ref<EquipItem> awakenBeforeItem, awakenLaterItem;
    engine::Ref<engine::GameObject> awakenParticle;
    engine::Ref<engine::GameObject> awakenGos;
    std::shared_ptr<EquipData> mainEquipData;
    engine::Ref<engine::Text> materialTipTxt;
    engine::Ref<EquipItem> mainEquipItem;
    engine::Ref<EquipItem> nextEquipItem;
    std::vector<engine::Ref<EquipItem>> materialsEquipItems;
    std::vector<engine::Ref<OtherEquipAwankeMaterial>> equipMaterialTips;
    // By slot; an empty slot holds null.
    EquipDataList materialsEquipData;
    EquipRankMaterial equipRankMaterial;

    engine::Ref<engine::GameObject> goSelectBg;
    engine::Ref<engine::Image> img_SelectName;
    std::vector<std::string> imgSelectSprite;
    engine::Ref<engine::Button> AwakenBtn;

    // ---- resolve tab ----
    engine::Ref<engine::GameObject> resolveGos;
    engine::Ref<engine::Button> btn_resolve, btn_quickResolve;
    // In the order ticked.
    EquipDataList selectResolveData;
    std::vector<engine::Ref<EquipItem>> selectResolveItem;
    engine::Ref<engine::GameObject> resolveParticle;
    engine::Ref<engine::GameObject> autoResolveGo;
    // Auto-resolve of rank 0 and of rank 1.
    engine::Ref<engine::Toggle> autoResolveRank1, autoResolveRank2;
    engine::Ref<engine::Text> autoResolveRankTxt1, autoResolveRankTxt2;

    // ---- reset tab ----
    std::shared_ptr<EquipData> mainResetData;
    engine::Ref<engine::GameObject> resetGos;
    engine::Ref<engine::Button> btn_reset;
    engine::Ref<EquipItem> mainResetItem;
    engine::Ref<engine::GameObject> restorationGo;
    engine::Ref<engine::Transform> restorationContent;
    engine::Ref<engine::Text> diamondNumTxt;
    int diamondNum = 0;
    engine::Ref<::EquipResetNode> EquipResetNode;
    engine::Ref<engine::GameObject> needResetGo;

    // ---- link tab ----
    engine::Ref<engine::GameObject> linkGos;
    std::vector<engine::Ref<EquipItem>> linkMaterialList;
    engine::Ref<engine::Dropdown> dropdown;
    int curLinkPageageSortType = static_cast<int>(PackageSortType::ByPart);
    engine::Ref<engine::GameObject> linkItemGO;
    engine::Ref<engine::Text> linkItemNumTxt;
    engine::Ref<engine::GameObject> linkMaterialsGO;
    engine::Ref<engine::Scrollbar> linkScrollbar;

    // ---- transform tab ----
    engine::Ref<engine::GameObject> transfromGos;
    engine::Ref<engine::Button> btn_transform;
    engine::Ref<engine::GameObject> transformReturn;
    engine::Ref<EquipItem> transformEquip;
    engine::Ref<engine::Text> txt_needDiamond;
    int needDiamond = 0;
    engine::Ref<EquipItem> transformToEquip;
    engine::Ref<engine::Image> img_targePart;
    std::vector<std::string> targePartSprites;
    engine::Ref<engine::Image> img_profession;
    std::vector<std::string> professionSprites;
    engine::Ref<engine::Image> img_professionBg;
    std::vector<std::string> professionBgSprites;
    engine::Ref<engine::Text> txt_professionName;
    engine::Ref<engine::Animator> transformAnimator;
    bool isPalyTransformReadyAnim = false;
    engine::Ref<engine::GameObject> effect_WishXL, effect_WishBF;
    engine::Ref<engine::GameObject> wishEffectParent;

    engine::Ref<engine::GameObject> goAwakenBtnRedPoint, goLinkBtnRedPoint;
    bool isShowAll = false;
    engine::Ref<engine::GameObject> be_eff;

    // Controls of the layout that the code binds: the six part buttons, the all-parts button, the
    // return button, the hint control and quick awakening of the awaken tab, the resolve shop
    // shortcut of the resolve tab.
    std::vector<engine::Ref<engine::Button>> partBtnList;
    engine::Ref<engine::Button> allPartBtn, returnBtn, materialTipBtn, quickAwakenBtn, btn_resolveShop;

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
    engine::Ref<engine::Text> txt_title, txt_desc, tipTxt;
    engine::Ref<engine::Button> closeBtn;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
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
