#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "player/RewardUnits.h"
#include "shop/RedeemShopManager.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
} // namespace engine
class ItemTaleData;

// What using items gives. The timed bundles' amount is one formula for the description and the grant.
namespace ItemUse {
constexpr const char* kFirstChallengeBoxKey = "FirstChallengeBox";
constexpr int32_t kFirstChallengeBoxBonus = 60;

// What one timed coin or stone bundle (9..14) gives: the whole part of the per-tick output x 60
// x its hours. 0 for any other item.
int64_t BundleAmount(ItemType bundle);

struct Result {
    std::vector<DataStruct::BoxUnit> units; // equipment first, then one item unit per dictionary entry
    std::map<ItemType, int64_t> items;
};
// What `useNum` uses of an item give (random draws on the gameplay stream). The first challenge
// chest bonus is taken (and saved as given) here.
Result Roll(ItemType item, int32_t useNum);
// Spends useBase x useNum of the item and grants and shows what the uses give. False, with
// nothing changed, when the item is not held in that amount or is not usable.
bool Use(ItemType item, int32_t useNum);
} // namespace ItemUse

enum class BackItemShowType : int32_t { None = 0, Show = 1, Use = 2, OtherShow = 3, RedeemShow = 4 };

// The item detail pop-up: shows an item, chooses how many to use and uses them; also shows and
// buys a redeem-shop offer.
class BackItemShowPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "BackItemShowPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Text> itemName{this}, haveCount{this}, Explain{this}, useBtnText{this}, useCount{this},
        txt_currency{this}, txt_count{this};
    kit::Widget<engine::Image> icon{this}, useBtnImage{this}, img_currency{this};
    kit::Widget<engine::GameObject> infoNode{this}, closeBtn{this}, node3{this}, redeemGo{this}, countGo{this},
        useBtn{this}, redeemBtn{this};
    kit::Widget<engine::GameObject> reduceOneBtn{this}, reduceTenBtn{this}, addOneBtn{this}, addMaxBtn{this};
    bool redeem = false;
    RedeemShopGoodsItemData redeemData;
    int32_t useNum = 0;
    int32_t clampNum = 10;
    int32_t maxNum = 0;
    std::shared_ptr<ItemTaleData> itemData;
    ItemType itemType = ItemType::None;
    BackItemShowType backItemShowType = BackItemShowType::None;

    void Awake() override;
    void Init(ItemType type, bool otherShow, int32_t num, std::optional<RedeemShopGoodsItemData> offer);
    void OnClick_ReduceOne();
    void OnClick_ReduceTen();
    void OnClick_AddOne();
    void OnClick_AddMax();
    void OnClick_Use();
    void OnClick_Close();
    void OnclickRedeem();

private:
    void Clamp();
    void RefreshCounter();
    void SetState();
    void SetInfo(int32_t num);
    void RefreshPrice();
};

// One item cell (pooled "ConsumeItem").
class ConsumeItem : public kit::View {
public:
    static constexpr const char* kTypeName = "ConsumeItem";
    static constexpr const char* kPoolName = "ConsumeItem";

    kit::Widget<engine::Text> txt_Num{this}, timeTips{this};
    kit::Widget<engine::Image> img_blackBg{this}, img_itemBg{this}, img_consume{this};
    kit::Widget<engine::GameObject> redPoint{this}, newRedPoint{this}, timeNode{this};
    kit::Widget<engine::CanvasGroup> group{this};
    ItemType itemType = ItemType::None;
    bool canClick = true;
    bool isShowRedPoint = true;
    int64_t num = 0;
    bool isShowBlackBg = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(ItemType type, int64_t count, bool showBlackBg, bool showRedPoint);
    void RefreshRedPoint();
    void OnItemClick();
    void SetCanClick(bool on) { canClick = on; }
    void ResetItemRray();
    void ResetItemWhite();
};

// The consumables page: every held item with a backpack place, as cells, refreshed on every item change.
class ItemPage : public kit::View {
public:
    static constexpr const char* kTypeName = "ItemPage";
    static constexpr int kColumns = 5;
    static constexpr float kWidth = 640.0f;
    static constexpr float kFirstLookStep = 0.01f;

    kit::Widget<engine::GameObject> content{this};
    bool isFirstLook = true;
    float cellHeight = 120.0f, spacingY = 10.0f;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void ResetItem();
    // The ids the page lists, in store order.
    static std::vector<ItemType> ListedItems();

private:
    void PlaceCell(ItemType id);
    std::vector<ItemType> pending_;
    float wait_ = 0.0f;
    bool slowFill_ = false;
};

void RegisterBackpackTemplates();
