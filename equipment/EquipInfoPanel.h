#pragma once
// The pop-up that shows one item in full, with the controls of the mode it was opened in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "equipment/EquipItem.h"
#include "shop/RedeemShopManager.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
} // namespace engine
class EquipData;
class DeputySkill;
KIT_WIDGET_TYPE(DeputySkill)
class EquipCardViewAdditionEffectItem;
KIT_WIDGET_TYPE(EquipCardViewAdditionEffectItem)
class EquipCardViewAdditionTotalEffect;
KIT_WIDGET_TYPE(EquipCardViewAdditionTotalEffect)
struct ItemResource;

enum class EquipCardViewShowType : int32_t { Bonus = 0, Skill = 1 };

// The one detail panel of an equipment piece (the cells reach it through EquipItem::calls, filled
// by InstallEquipInfoPanel). An upgrade or a break-through is paid and raised before its show
// starts, so the show only displays and an app closed during it loses nothing.
class EquipInfoPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EquipInfoPanel";
    static constexpr int kCostEntries = 4;
    // The break-through show: the level visibly rises at 2.8 s, the blocker drops at 4.8 s.
    static constexpr float kBreakRaiseAt = 2.8f;
    static constexpr float kBreakEndAt = 4.8f;

    // Screens this panel leads to that live elsewhere; unset, the action is logged and skipped.
    struct Calls {
        std::function<void(const std::shared_ptr<EquipData>&)> openAwaken;
        std::function<void()> openProfessionSelect;
        std::function<void()> refreshTopBar;
    };
    static inline Calls calls;
    // The last panel created.
    static inline engine::Single<EquipInfoPanel> instance;

    EquipInfoPanelType type = EquipInfoPanelType::Normal;
    int32_t curRank = 0;
    EquipCardViewShowType cardViewType = EquipCardViewShowType::Bonus;
    std::optional<RedeemShopGoodsItemData> redeem;
    int upgradeBtnState = 1;
    kit::Widget<EquipItem> equipItem{this};
    std::shared_ptr<EquipData> equipData;
    bool isBreak = false;
    bool isPlayAnim = false;
    bool isShowProfessionRed = true;

    kit::Widget<engine::Text> txt_EquipName{this}, txt_EquipRank{this}, txt_EquipType{this}, txt_EquipProfession{this};
    kit::Widget<engine::Image> img_EquipProfession{this};
    kit::Widget<engine::Text> txt_EquipMainValue{this};
    kit::Widget<engine::GameObject> NextShowNode{this};
    kit::Widget<engine::Text> txt_NextLevelEquipMainValue{this};
    kit::Widget<engine::Image> img_skill{this};
    kit::Widget<engine::Text> txt_skillDesc{this}, txt_skillName{this}, txt_UpgradeBtn{this};
    kit::Widget<engine::GameObject> upgradeItemParent{this}, upgradeItemParent2{this};
    kit::WidgetList<engine::GameObject> goUpgradeItemList{this};
    kit::Widget<engine::GameObject> upgradeGo{this}, RedeemGo{this};
    kit::Widget<engine::Image> img_currency{this};
    kit::Widget<engine::Text> txt_currency{this}, txt_count{this};
    kit::Widget<engine::GameObject> btn_Awaken{this}, btn_Equip{this}, btn_GotoProfession{this};
    kit::Widget<engine::Text> Text_MaxLv{this}, txt_EquipBtn{this};
    kit::Widget<engine::GameObject> btn_Upgrade{this}, btn_Redeem{this}, btn_Close{this}, btn_Sure{this};
    kit::Widget<engine::GameObject> upgradeParticle{this}, goUpgradeRedPoint{this}, goAwakenRedPoint{this},
        breakParticleGo{this}, blockerGo{this};
    kit::Widget<engine::GameObject> upNode{this}, sureNode{this};
    std::vector<std::string> spritesBtn, upgraderBtnSprs;
    std::vector<engine::Color> colorList, upgradeColorList;
    kit::WidgetList<DeputySkill> deputySkills{this};
    kit::Widget<engine::Animator> upgradeAnim{this};
    kit::Widget<engine::GameObject> commonGo{this}, equipAdditionGo{this}, equipAdditionBtnsGo{this};
    kit::WidgetList<engine::GameObject> cardViewTabs{this};
    std::vector<std::string> cardViewShowSprList;
    kit::Widget<engine::GameObject> activeBtn{this}, redLine{this}, nounDescribeBtn{this};
    // The codex bonus view: one row per codex slot of the item, and the sum of the activated ones.
    kit::Widget<EquipCardViewAdditionTotalEffect> totalEffect{this};
    kit::WidgetList<EquipCardViewAdditionEffectItem> effectItemList{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OpenUIAnim() override;
    void Close() override;

    // redeem is read in the redeem mode only.
    void Init(std::shared_ptr<EquipData> item, EquipInfoPanelType mode,
              const RedeemShopGoodsItemData* redeemGoods = nullptr);
    void SetRedLine(bool isShow);
    void RefreshShow();
    void RefreshEquipInfoPanel(bool isFirst);
    void ShowUpgradeCondition();
    void InitDeputySkills(bool isFirst);
    void RefreshRedPoint();
    void RefreshPrice(const RedeemShopGoodsItemData::Goods& goods);
    void HideUnlessUpgradeBtn();
    void RefreshActiveShow();
    void RefreshAdditionEffect();
    void RefreshTotalAdditionEffect(bool showAni);

    void OnUpgradeClick();
#ifdef ARPG_DEVELOPER_BUILD
    void OnUpgrade20Click();
#endif
    void OnEquipClick();
    void OnAwakenClick();
    void OnGoToProfessionSelect();
    void OnSwitchCardViewShowType(EquipCardViewShowType showType);
    void ActiveEquip();
    void OnclickRedeem();
    void OnCloseClick();
    void AniCallBack();

    // The upgrade state 1..5 of an item: 5 linked, 4 quality cap, 2 account cap, 3 rank cap,
    // 1 can upgrade.
    static int UpgradeState(EquipData& item);
    // The hint of a state ("" for 1) and the bubble a click on it shows.
    static std::string StateHintKey(int state);
    static std::string StateBubbleKey(int state);
    // The main value text: with the green "+" gain of the next level except in the show mode and at
    // the maximum level.
    static std::string MainValueText(EquipData& item, EquipInfoPanelType mode);
    // The tip of a missing cost item; empty for items without one.
    static std::string MissingItemTip(ItemType item);

private:
    void RunUpgradeShow(int kind);
    void PlayBreakShow();
    bool SuitsProfession() const;
};

void RegisterEquipInfoPanelTemplate();
// Points the cells' tap (EquipItem::calls.openEquipInfo) at this panel.
void InstallEquipInfoPanel();
