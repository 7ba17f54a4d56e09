#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/screens/CardViews.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
class Transform;
} // namespace engine
class PropTableInfo;
class GamePackPropVariant;
enum class PropType : int32_t;

// The mode of the prop panel and of a prop cell.
enum class PropPanelType : int32_t {
    None = 0,
    Show = 1,
    Buy = 2,
    Get = 3,
    GetCanAdsRemove = 4,
    Delete = 5,
    CostDelete = 6
};

// One prop, or a gained list one after another: by its mode it only shows the prop, sells it for
// medals, grants it (a gained curse may be skipped by an advert) or removes a held curse. A granted
// or bought prop is added after the panel closed and its opener was called back.
class PropInfoPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "PropInfoPanel";
    static constexpr const char* kSkipCurseScene = "Skip Curse";
    // Chance that a gained curse is offered the ad skip while its ad scene is ready.
    static constexpr float kAdsSkipChance = 0.4f;
    PropPanelType panelType = PropPanelType::None;
    kit::Widget<engine::Image> propIcon{this};
    kit::Widget<engine::Text> propName{this}, propExplain{this}, propCoin{this};
    std::shared_ptr<const PropTableInfo> propShowInfo;
    std::vector<std::shared_ptr<const PropTableInfo>> propShowInfoList;
    kit::Widget<engine::GameObject> node2{this}, node3{this}, BtnClose{this};
    std::function<void()> OkCallBack;
    kit::Widget<engine::GameObject> btnOk{this};
    kit::Widget<engine::Text> btnOKText{this};
    int propValue = 0;
    int listIndex = 0;
    std::string adsScence = "Skip Curse";
    kit::Widget<engine::GameObject> adsObject{this};
    float delayTime = 5;
    kit::Widget<NounDescribeBtn> nounDescribeBtn{this};
    bool isGetcurse = false;
    kit::Widget<engine::GameObject> closeNode{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;

    // One prop in a mode. An unknown prop is logged and the panel closes without calling back.
    void Init(PropPanelType type, PropType propType, std::function<void()> okCallBack);
    // A gained list, one entry after another; the callback runs once, after the last. Unknown props
    // are logged and left out; a list left empty closes the panel and calls back at once.
    void Init(const std::vector<PropType>& propTypes, std::function<void()> okCallBack);
    void BtnOK();
    // The two controls of the ad-skip offer: 1 takes the curse, 2 skips it by ad; BtnOK otherwise.
    void AdsOK(int type);
    // Declines the shown gain: nothing is added.
    void BreakGet();
    // The close control: no callback.
    void Close() override;

    void UpdateUI();
    void SetPropInfo();
    void SetPropInfo2(int index);
    void UpdateShow(int index);
    void CheckCanBuy();
    bool inListMode() const { return !propShowInfoList.empty(); }
    // Whether an ad or ticket skip is on its way (taps are ignored until it ends).
    bool adsPending() const { return adsPending_; }

private:
    bool adsPending_ = false;
    // Bumped by every Init, so an ad reward that arrives for older content skips nothing.
    int content_ = 0;
    PropType shownType() const;
    void TakeGain();
    void SkipByAds();
    void OnCurseSkipped();
    // Past the shown entry: the next one, or the end (close, then the opener's callback, then the
    // marked prop).
    void NextOrFinish(PropType marked);
    void Finish(PropType marked);
};

// Picks one prop of several.
class PropSelectPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "PropSelectPanel";
    static constexpr const char* kRefreshEvent = "RefreshPropSelectPanel";
    kit::Widget<engine::GameObject> propItem{this}, goInfoPanel{this};
    kit::Widget<engine::Transform> transCont{this};
    kit::Widget<engine::Text> txtPropInfo{this};
    std::vector<engine::Ref<GamePackPropVariant>> gamePackPropVariants;
    std::function<void()> OkCallBack, SkipCallBack;
    kit::Widget<NounDescribeBtn> nounDescribeBtn{this};
    // The confirm and skip controls.
    kit::Widget<engine::GameObject> btnSelect{this}, btnSkip{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init(const std::vector<PropType>& propTypes, std::function<void()> okCallBack,
              std::function<void()> skipCallBack);
    void RefreshPropList(int index);
    // The prop of the first selected cell; -100 when none is selected.
    int GetSelectPropType() const;
    void SetgoInfoPanel();
    void OnSelectPropClick();
    void OnCloseClick();
};

// A prop cell of the room shop's prop and curse stores: its price follows discounts and medals;
// tapped, it opens the prop panel in its mode, and once that succeeds its owner is told and the
// cell goes.
class PropItem : public ManagerItem {
public:
    static constexpr const char* kTypeName = "PropItem";
    // Cell templates of the prop store and of the curse store.
    static constexpr const char* kTemplatePath = "UI/Props/PropItem";
    static constexpr const char* kCurseTemplatePath = "UI/Props/CurseItem";
    PropPanelType propPanelType = PropPanelType::None;
    kit::Widget<engine::Image> bg{this};
    std::vector<std::string> bgSprites = std::vector<std::string>(2);
    kit::Widget<engine::Text> itemName{this};
    kit::Widget<engine::Image> icon{this};
    kit::Widget<engine::Text> coinText{this};
    std::shared_ptr<const PropTableInfo> propShowInfo;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init(ICardSelectManager* parentManager, PropType type, PropPanelType panelType);
    void CheckCionState();
    void CheckCoinEnough();
    void OnClick();
    ICardSelectManager* parentManager() const;
    PropType propType() const;

private:
    engine::Ref<engine::Component> parentManager_;
    PropType propType_{};
};

// The small prop icon of the result screens: tapped, it shows the prop.
class PropMinItem : public kit::View {
public:
    static constexpr const char* kTypeName = "PropMinItem";
    static constexpr const char* kTemplatePath = "UI/Props/PropMinItem";
    kit::Widget<engine::Image> icon{this};
    int propType = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(int type);
    void OnClick();
};

// Marks a prop shown in a list; no behaviour.
class PropShowItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "PropShowItem";
};

// Cell templates of the prop panels, built by code.
void RegisterPropPanelTemplates();
