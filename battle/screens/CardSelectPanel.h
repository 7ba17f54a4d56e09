#pragma once
#include <functional>
#include <string>
#include <vector>

#include "battle/screens/CardViews.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class ScrollRect;
class Text;
} // namespace engine
enum class SkillType : int32_t;

enum class SelectPanelType : int32_t { None = 0, Common = 1, GiveOne = 2, Buy = 3, Show = 4 };

// The run's card picker: shows offered cards and, by mode, lets the player pick one of several (with one
// ad-paid reroll), take a single granted card, buy a single card for medals or only read one. A picked
// card is granted through the room flow, which leads through the replacement panel when every card
// slot is taken; the picker stays open until the card is really added. Main thread only.
class CardSelectPanel : public BaseUIForm, public ICardSelectManager {
public:
    static constexpr const char* kTypeName = "CardSelectPanel";

    std::vector<engine::Ref<::CardItem>> skillCardList;
    // The card view template (inactive, inside the panel).
    kit::Widget<engine::GameObject> CardItem{this};
    kit::Widget<engine::GameObject> cardParent{this};
    kit::Widget<engine::GameObject> InfoPanel{this};
    kit::Widget<engine::Text> skillInfoText{this};
    kit::Widget<engine::Text> skillCoinText{this};
    kit::Widget<engine::ScrollRect> scrollRect{this};
    kit::Widget<engine::GameObject> titleNode{this};
    kit::Widget<engine::Text> Title{this};
    kit::Widget<engine::GameObject> coinNode{this};
    kit::Widget<engine::GameObject> BtnClose{this};
    kit::Widget<engine::GameObject> Note3{this};
    kit::Widget<engine::GameObject> BtnAds{this};
    int lookAdsCount = 1;
    kit::Widget<engine::GameObject> TipsNode{this};
    kit::Widget<engine::Text> tips{this};
    kit::Widget<engine::GameObject> CloseNode{this};
    SelectPanelType PanelType = SelectPanelType::None;
    std::function<void()> OkCallBack, SkipCallBack;
    std::vector<SkillType> skillList;
    std::string adsScence = "Refresh Skills";

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Opens the offer. An empty offer is refused: logged, the panel closes and the skip callback runs.
    void Init(SelectPanelType type, const std::vector<SkillType>& skillTypes, std::function<void()> okCallBack = {},
              std::function<void()> skipCallBack = {}, int _lookAdsCount = 1);
    void SelectCard(ManagerItem* script) override;
    void BtnOK();
    void BtnCloseFunc();
    void OnLookAdsClick();
    // Opening and closing play the HUD strip's card-choice moments, then the panel's animation.
    void OpenUIAnim() override;
    float CloseUIAnim() override;
    void Close() override;
    ::CardItem* GetSelectCard() const;
    void CheckCoinState();
    void CheckCoinEnough();
    void SetSkillInfoText(const std::string& descId);
    // Whether an ad or ticket reroll is on its way (further taps are ignored until it ends).
    bool rerollPending() const { return rerollPending_; }

private:
    bool rerollPending_ = false;
    void ResetInfo();
    void SetShowState();
    void CreateCard();
    void SetTipsTextShow();
    void RefreshAdsBtn();
    void SetAdsBtn();
};

void RegisterCardSelectPanelTemplate();
