#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "player/RewardUnits.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class EquipData;

// How rewards are expanded and granted, shared by every reward screen and by item use.
namespace RewardGrant {
// Artifact shards become what granting them gives (shards still of use, challenge coins for the
// surplus); other amounts pass unchanged.
std::vector<ItemResource> ExpandItems(const std::vector<ResourceItem>& items);
// The same for reward units: an item unit of artifact shards becomes one item unit per amount.
std::vector<DataStruct::BoxUnit> ExpandUnits(const std::vector<DataStruct::BoxUnit>& units);
// Grants a unit by its kind: equipment (by id or with rank) to the owned equipment, an item by
// AddUserItem, an artifact as its whole-artifact item. False, logged, when it names nothing.
bool Grant(const DataStruct::BoxUnit& unit, bool haveAni);
} // namespace RewardGrant

// The granting step of the chest opening show: whole artifact items become artifacts (a copy of an
// owned one its replacement), artifact shards are capped, empty units dropped; the rest is granted.
// Returns the units as granted.
namespace ChestGrant {
std::vector<DataStruct::BoxUnit> GrantUnits(const std::vector<DataStruct::BoxUnit>& units);
// Spends `spend` of the box and grants the units as one change; none, nothing spent, when they are
// not held.
std::optional<std::vector<DataStruct::BoxUnit>> SpendAndGrant(ItemType box, int64_t spend,
                                                              const std::vector<DataStruct::BoxUnit>& units);
// The reward pop-up (ShowRewardPanel) lists what was granted, as granted; onClose runs when it
// closes (at once when it cannot open).
void ShowGranted(const std::vector<DataStruct::BoxUnit>& granted, std::function<void()> onClose = {});
} // namespace ChestGrant

// The flying icons of a gain (pooled "GetItem"): each child up to `num` shows the item's icon and
// flies from around the widget to the item's counter on real time; the widget goes back to the
// pool once every icon has landed.
class GetItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "GetItem";
    static constexpr const char* kPoolName = "GetItem";
    static constexpr float kSpread = 100.0f;
    static constexpr float kStep = 0.03f;

    // Where an item's icons land in the active scene: the HUD's medal counter in a battle, the
    // item's counter (or the hero button) in the main scene; the world origin elsewhere or when
    // that object is missing.
    static engine::Vector3 TargetOf(ItemType type);

    void Start() override;
    void Init(ItemType type, int num);
    // Seconds from Init until the widget returns to the pool.
    float LifeSeconds() const;
};

// One reward cell (pooled "ShowAwardItem") drawn from a reward unit.
class ShowAwardItem : public kit::View {
public:
    static constexpr const char* kTypeName = "ShowAwardItem";
    static constexpr const char* kPoolName = "ShowAwardItem";

    kit::Widget<engine::Image> bg{this}, icon{this};
    kit::Widget<engine::Text> count{this}, timeTips{this};
    std::vector<std::string> sprites;        // item backgrounds, 0..3
    std::vector<std::string> equipBgSprites; // by equipment rank
    kit::Widget<engine::GameObject> timeNode{this}, starNote{this}, mask{this}, goLock{this};
    DataStruct::BoxUnit boxUnit;
    int32_t useScene = 0;
    bool isShowStar = false;
    bool isShowCount = true;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void ShowInit(const DataStruct::BoxUnit& unit, int32_t scene);
    void SetShow();
    // The unit's own view: an equipment or artifact opens its info panel, another item its detail.
    void OnClick_Click();
    void ShowGetMask(bool on);
    void ShowLock(bool on);
};

// A small run reward cell: the item's icon, a count of one, and an arrow while the run's hero
// holds the prop that makes that item worth more (the extra-large coin, upgrade and break stones).
class AwardItem : public kit::View {
public:
    static constexpr const char* kTypeName = "AwardItem";
    static constexpr const char* kPoolName = "AwardItem";

    kit::Widget<engine::Image> icon{this};
    kit::Widget<engine::Text> count{this};
    ItemType itemType{};
    kit::Widget<engine::GameObject> arrows{this};

    void Fields(engine::FieldVisitor& v) override;
    void Init(ItemType type);
    // Whether the arrow shows for the item: the hero holds its prop.
    static bool HasArrow(ItemType type);
};

// The resources pop-up: grants a list of item amounts at once and shows them as cells; OK flies
// them to their counters.
class GetResourcePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "GetResourcePanel";
    static constexpr float kCellStep = 0.2f;
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::GameObject> itemParents{this}, okBtn{this};
    std::vector<ItemResource> itemResources;
    kit::Widget<engine::Text> txt_OKBtn{this};
    bool isEnd = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Display() override;
    void Init(const std::vector<ResourceItem>& itemRewards, bool end);
    void Init(const std::vector<ItemResource>& items);
    // Shows items that were granted already (by the operation that produced them); grants nothing.
    void ShowGranted(const std::vector<ItemResource>& items);
    // Adds one equipment cell with its count after the item cells (an item already given).
    void InitEquip(const std::shared_ptr<EquipData>& item, int32_t num);
    void OnOkClick();

private:
    void ClearCells();
};

// The reward list pop-up: shows reward units (it grants nothing) and flies them on confirm.
class ShowRewardPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ShowRewardPanel";
    static constexpr int kScrollAbove = 10;
    static void Describe(engine::ComponentTypeInfo& info);

    kit::WidgetList<engine::GameObject> objectList{this};
    kit::Widget<engine::GameObject> content{this}, scrollRect{this}, confirmBtn{this};
    std::function<void()> closeCallback;
    bool isPoolsObject = false;

    void Awake() override;
    void OnDisable() override;
    void Init(std::function<void()> callback, const std::vector<DataStruct::BoxUnit>& infoList);
    // The same with ready cells, copied (they stay with their owner).
    void Init(std::function<void()> callback, const std::vector<engine::GameObject*>& objects);
    void OnConfirmClick();
    bool VerticalScroll() const;

private:
    void Empty();
    void SetScroll();
};

// A shown object that can be enlarged in the item view: it prepares its copy and describes itself.
class IShowItem {
public:
    virtual ~IShowItem() = default;
    // Called on the copy the view shows.
    virtual void ShowCallBack() = 0;
    virtual std::string GetDesc() = 0;
};

// The enlarged view of one shown object: a copy at 1.5 times its scale with its description.
class ShowItemPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ShowItemPanel";
    static constexpr float kEnlarge = 1.5f;
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::GameObject> Content{this}, closeBtn{this};
    kit::Widget<engine::Text> Info{this};
    // The owner of the shown object; not kept past the panel's use.
    IShowItem* Manager = nullptr;

    void Awake() override;
    void Init(engine::GameObject* obj, IShowItem* script);
    void Close() override;
};

// Registers the pooled cell and widget templates and the two pop-ups.
void RegisterRewardDisplayTemplates();
