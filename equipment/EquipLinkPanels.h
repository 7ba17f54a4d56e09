#pragma once
// The link tab's frames and the panels they open: choosing an item for an open frame, taking a
// linked item down (the frame then cools on trusted time) and the before/after pop-up of a link.
// The two paid offers (unlocking a frame, ending a cooldown) go through the spend-confirm dialog.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/EquipTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
class Transform;
} // namespace engine
class DynamicEquipLinkFrameState;
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)

using LinkFramePtr = std::shared_ptr<DynamicEquipLinkFrameState>;

// Diamonds that stand in for `shortfall` link coins at `rate` coins per diamond (single precision,
// rounded up); 0 for no shortfall, and a rate below 1 counts as 1.
int32_t LinkUnlockDiamonds(int32_t shortfall, int32_t rate);
// "{0:00}:{1:00}:{2:00}" of hours (days folded in), minutes and seconds; negative counts as 0.
std::string LinkCdClock(int64_t seconds);

class EquipLinkItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipLinkItem";
    static constexpr const char* kPoolName = "EquipLinkItem";
    static constexpr const char* kTemplatePath = "UI/Pool/EquipLinkItem";

    LinkFramePtr equipLinkFrameState;
    int32_t state = static_cast<int32_t>(EquipLinkFrameState::Open);
    bool isBigLock = false;
    kit::Widget<engine::GameObject> lockImg{this}, addImg{this}, bigLockImg{this};
    kit::Widget<engine::Button> btn{this};
    kit::Widget<engine::GameObject> unlockGo{this}, costGo{this};
    kit::Widget<engine::Image> costTypeIcon{this};
    kit::Widget<engine::Text> costNum{this};
    kit::Widget<engine::GameObject> mapLockGo{this};
    kit::Widget<engine::Text> mapLockTxt{this};
    kit::Widget<engine::GameObject> cdGo{this};
    kit::Widget<engine::Text> cdTime{this};
    kit::Widget<EquipItem> equipItem{this};
    float totalTime = 0, lastTime = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    void Init(const LinkFramePtr& frameState);
    void RefreshCostShow();
    void RefreshEquipShow();
    void RefreshCdTime();
    void OnBtnClick();
    void ResetLinkCD();
    void LockLinkFrame();
};

class EquipLinkItemView : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipLinkItemView";
    kit::Widget<engine::Transform> content{this};
    std::vector<LinkFramePtr> list;
    PackageSortType curPackageSortType = PackageSortType::ByPart;
    bool haveRefresh = false;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    void Init(PackageSortType packageSort);
    void RefreshShow(PackageSortType packageSort);
    // The cells under content, in order.
    std::vector<EquipLinkItem*> Cells() const;
};

class SelectLinkEquipPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "SelectLinkEquipPanel";
    static constexpr int kParts = 6;
    LinkFramePtr dynamicEquipLinkFrame;
    kit::WidgetList<engine::Transform> goSelectBgTrans{this};
    int currentPage = 0;
    bool isShowAll = true;
    kit::Widget<engine::GameObject> goSelectBg{this};
    kit::Widget<engine::Image> img_SelectName{this};
    std::vector<std::string> imgSelectSprite;
    // The list's cells live under listContent, one pooled EquipItem per candidate.
    kit::Widget<engine::Transform> listContent{this};
    std::vector<std::shared_ptr<EquipData>> listData;
    std::shared_ptr<EquipData> selectEquipData;
    bool haveRefreshAllItemShow = false;
    kit::Widget<engine::GameObject> nullImg{this};
    kit::Widget<engine::Button> sureBtn{this}, allPartBtn{this}, closeBtn{this};
    kit::WidgetList<engine::Button> partBtnList{this};
    kit::Widget<engine::GameObject> guideGO{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    void Close() override;

    void Init(const LinkFramePtr& state);
    void OnSelectEquipPartClick();
    void OnChangeEquipPartOnClick(int page);
    void SelectMove(int page, float moveTime);
    void OnSureClick();
    // The cells shown, in list order.
    std::vector<EquipItem*> Cells() const;

private:
    void LoadList();
    void RefreshAllItemShow();
    // The link guide's pointer at the worn weapon's cell (closed when it is not listed at level 1).
    void GuideToWeapon();
    void Choose(const std::shared_ptr<EquipData>& item);
};

class TakeDownLinkItemPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "TakeDownLinkItemPanel";
    LinkFramePtr state;
    kit::Widget<EquipItem> curEquipItem{this};
    kit::Widget<engine::Text> equipRankTxt{this}, curLvTxt{this}, takeDownLvTxt{this}, attributeTxt{this},
        curAttributeValueTxt{this}, takeDownAttributeValueTxt{this}, cdTimeTxt{this};
    kit::Widget<engine::Button> sureBtn{this}, closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Close() override;
    void Init(const std::shared_ptr<EquipData>& equipData, const LinkFramePtr& dynamicEquipLinkFrameState);
    void OnSureClick();
};

class EquipLinkSuccessPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EquipLinkSuccessPanel";
    static constexpr const char* kShowState = "ShowAwakenSuccessPanel";
    kit::Widget<EquipItem> curRankEquipItem{this};
    kit::Widget<engine::Text> curEquipItemRankText{this};
    kit::Widget<EquipItem> nextRankEquipItem{this};
    kit::Widget<engine::Text> nextEquipItemRankText{this}, curMaxLv{this}, nextMaxLv{this}, nextMainValueType{this},
        curMainValue{this}, nextMainValue{this};
    kit::Widget<engine::Animator> animator{this};
    kit::Widget<engine::Button> closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Display() override;
    void Close() override;
    void Init(const std::shared_ptr<EquipData>& equipData);
};

// The frame cell's pool template and the three panels' templates.
void RegisterEquipLinkTemplates();
// Fills the operation panel's link-tab entries: the frames list under the link group and its
// refresh.
void InstallEquipLinkPanels();
