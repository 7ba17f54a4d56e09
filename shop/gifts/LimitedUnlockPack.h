#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/RewardUnits.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class RoleStarLevel;
KIT_WIDGET_TYPE(RoleStarLevel)
class ShowAwardItem;
KIT_WIDGET_TYPE(ShowAwardItem)

// One card of the hero unlock pager: the hero a locked-hero gift sells, its reward, its price and
// value, the purchase, the try-out and the pager's close.
class LimitedUnlockPack : public kit::View {
public:
    static constexpr const char* kTypeName = "LimitedUnlockPack";
    static constexpr int32_t kTryOutKind = 2;

    // What the card calls outside the purchases it can see. pay answers through done(success);
    // an unset pay counts as a payment that did not succeed; an unset try-out does nothing.
    struct Calls {
        std::function<void(const std::string& payScene, std::function<void(bool success)> done)> pay;
        std::function<void(int32_t profession, int32_t kind, int32_t giftIdx)> openTryOut;
    };
    static inline Calls calls;

    int32_t giftID = 0, giftIdx = 0;
    int32_t roleProfession = 101;
    int32_t heroGroup = 0;
    GiftRole giftRole;
    std::string payScenes;
    kit::Widget<engine::Image> img_bg{this}, img_iconBG{this}, img_icon{this}, img_hero{this}, img_build{this};
    std::vector<std::string> bgs, iconBGs; // three each, by class
    std::vector<std::string> icons, heros; // four each
    std::vector<std::string> buildSprites; // five
    kit::Widget<engine::GameObject> chuizi{this}, fashi{this}, jujian{this}, zhadan{this}, gongjian{this};
    kit::Widget<engine::Text> txt_name{this}, txt_desc{this}, txt_price{this}, txt_discount{this};
    kit::Widget<RoleStarLevel> roleStarLevel{this};
    kit::Widget<ShowAwardItem> awardItem{this};
    kit::Widget<engine::GameObject> awardRoot{this}, price{this}, aniLoading{this};
    kit::Widget<engine::GameObject> btn_pay{this}, btn_try{this}, btn_close{this};

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    void Init(int32_t idx, int32_t giftID);
    void ClickPay();
    void OnClick_TryPlaye();
    void OnCloseClick();

    // Whether the product of the scene can be sold now: it exists and purchases are off or its fee
    // is known.
    static bool IsPriceReady(const std::string& payScene);
    // The value percentage of a fee: "n%", or "999+%" from 1000 on.
    static std::string DiscountText(float discount, const std::string& fee);

private:
    void BindButtons();
    void ShowPrice();
    bool buttonsBound_ = false;
};

namespace engine {
class UiNode;
}
// The card's layout as a child "packGo" of parent, with its component; returns the card.
LimitedUnlockPack* BuildLimitedUnlockPackCard(engine::UiNode& parent);
