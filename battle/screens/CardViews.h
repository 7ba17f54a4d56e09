#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"
#include "ui/framework/UiAnimWidgets.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class SkillTableInfo;

// A glossary button: tapped, it shows the localised entries of its list as one bubble.
class NounDescribeBtn : public engine::Component {
public:
    static constexpr const char* kTypeName = "NounDescribeBtn";
    static constexpr const char* kEntryPrefix = "skilldescribe_des_";
    std::vector<int> nounList;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void ResetNoun(const std::vector<int>& list) { nounList = list; }
    // The entries' texts, one a line.
    std::string Text() const;
    void OnClick();
};

// A panel that owns card views: a view calls SelectCard when it is tapped or chosen. Implemented by
// components only, so a view can hold its owner weakly.
class ICardSelectManager {
public:
    virtual ~ICardSelectManager() = default;
    virtual void SelectCard(ManagerItem* script) = 0;
};

// One skill card shown from its table row: name and description (this level or the next), icon,
// profession background and badges, quality frame, the recommendation mark and the selection look.
class CardItem : public ManagerItem {
public:
    static constexpr const char* kTypeName = "CardItem";
    // Card view templates, built by code.
    static constexpr const char* kTemplatePath = "UI/Cards/CardItem";
    static constexpr float kSelectScale = 1.4f;

    kit::Widget<engine::Image> BG{this};
    kit::Widget<engine::Text> Name{this};
    kit::Widget<engine::Image> miniBg{this};
    kit::Widget<engine::Image> Icon{this};
    kit::Widget<engine::Image> skillTypeImage{this};
    kit::Widget<engine::Image> minTypeImage{this};
    kit::Widget<engine::GameObject> minType{this};
    kit::Widget<engine::Image> bg2{this};
    kit::Widget<engine::GameObject> Effect{this};
    bool isSelect = false;
    kit::Widget<engine::Text> describeText{this};
    // By profession family: general, ranged, melee, spell.
    std::vector<std::string> BGSprite = std::vector<std::string>(4);
    // By quality: grey, blue, gold.
    std::vector<std::string> bg2Sprite = std::vector<std::string>(3);
    std::vector<std::string> miniBgSprite = std::vector<std::string>(3);
    // The shown row; an empty row until Init.
    std::shared_ptr<const SkillTableInfo> skillShowInfo;
    engine::Vector3 defalutSize{1, 1, 1};
    kit::Widget<engine::Image> recommend{this};
    kit::Widget<NounDescribeBtn> nounDescribeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Shows the card of that skill type (a missing row is logged and shows an empty card); the owner
    // is told of taps; with showRecommend the mark shows when the run recommends the card.
    virtual void Init(ICardSelectManager* manager, int type, bool isShowNextName = true, bool showRecommend = false);
    virtual void SetShowInfo(bool isShowNextName);
    virtual void ClickInCard();
    virtual void SelectCard();
    virtual void CancelSelectCard();
    void SetShowInfo2();
    void SetSkillQuality();
    int skillType() const { return skillType_; }
    ICardSelectManager* parentManager() const;

private:
    // The owner is a component: held weakly, so a destroyed panel is never called.
    engine::Ref<engine::Component> parentManager_;
    int skillType_ = 0;
};

// The card of the skill replacement list.
class ReplaceCardItem : public CardItem {
public:
    static constexpr const char* kTypeName = "ReplaceCardItem";
    static constexpr const char* kTemplatePath = "UI/Cards/ReplaceCardItem";
    static void Describe(engine::ComponentTypeInfo& info);
};

// A card with a price: tapped, it opens the picker to buy it; bought, its owner is told. The price
// follows discounts and its colour the run's medals.
class CardVariantItem : public CardItem {
public:
    static constexpr const char* kTypeName = "CardVariantItem";
    static constexpr const char* kTemplatePath = "UI/Cards/CardVariantItem";
    kit::Widget<engine::GameObject> card{this};
    kit::Widget<engine::Text> coinText{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Init(ICardSelectManager* manager, int type, bool isShowNextName = true, bool showRecommend = false) override;
    void ClickInCard() override;
    virtual void CheckCoinState();
    virtual void CheckCoinEnough();
};

class CampPanel;
KIT_WIDGET_TYPE(CampPanel)
// A card of the camp's gold forge: priced at its upgrade, a share of the card's value (misc row
// 2301, in thousandths); choosing it tells the forge the price.
class CardItem_ShopVariant : public CardVariantItem {
public:
    static constexpr const char* kTypeName = "CardItem_ShopVariant";
    static constexpr const char* kTemplatePath = "UI/Cards/CardItem_ShopVariant";
    static constexpr int kUpgradePriceMisc = 2301;
    kit::Widget<CampPanel> camppanel{this};
    int upgradeCost = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    // Keeps the forge, then the plain Init.
    void Init(CampPanel* _camppanel, ICardSelectManager* manager, int type, bool isShowNextName = true,
              bool showRecommend = false);
    void Init(ICardSelectManager* manager, int type, bool isShowNextName = true, bool showRecommend = false) override;
    void ClickInCard() override;
    void CheckCoinState() override;
    void CheckCoinEnough() override;
};

// The small card icon of the result screens: tapped, it shows the card in the picker.
class SkillMinItem : public kit::View {
public:
    static constexpr const char* kTypeName = "SkillMinItem";
    // By quality, grey first.
    std::vector<std::string> qualityBgList;
    kit::Widget<engine::Image> qualityBgImg{this};
    kit::Widget<engine::Image> icon{this};
    int skillType = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(int type);
    void OnClick();
};

namespace engine {
class UiNode;
}
// Makes `card` (a sized UI node) a card view with all its parts, its component added by `add`.
CardItem* MakeCardViewWith(engine::UiNode& card, CardItem* (*add)(engine::UiNode&));
// Makes `card` (a sized UI node) a card view with all its parts: a ReplaceCardItem when asked.
CardItem* MakeCardView(engine::UiNode& card, bool replaceItem = false);
// The same with a price row and the glossary button: a CardVariantItem.
CardVariantItem* MakeCardVariantView(engine::UiNode& card);
// The same as a card of the camp's gold forge.
CardItem_ShopVariant* MakeCardShopVariantView(engine::UiNode& card);
// Builds a card view named `name` under `parent` (a template child or a live object): a ReplaceCardItem
// when asked, else a plain CardItem.
CardItem* BuildCardView(engine::GameObject* parent, const std::string& name, bool replaceItem = false);
// Registers the card view templates.
void RegisterCardViewTemplates();

// The profession look of a card by its job (background entry, family badge, weapon badge prefix
// to which the job is added; no prefix for a whole family); `known` is false for a job outside the
// families, whose look stays as it was.
struct CardJobLook {
    bool known = false;
    int bg = 0;
    std::string family;
    std::string weaponBadgePrefix;
};
CardJobLook CardLookOfJob(int job);
