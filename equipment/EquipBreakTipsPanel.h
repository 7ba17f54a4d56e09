#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine
struct ItemResource;

// One cost cell of the break-through dialog: an item's icon and a count in short form.
class EquipBreakItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipBreakItem";
    kit::Widget<engine::Image> icon{this};
    kit::Widget<engine::Text> num{this};

    void Init(const ItemResource& itemResource);
};

// Asks before a break-through: the items it costs and, below them, the held coins, enhance stones
// and break-through stones. OK runs the given action; closing does nothing.
class EquipBreakTipsPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EquipBreakTipsPanel";
    static constexpr int kCostCells = 3;

    kit::WidgetList<EquipBreakItem> equipBreakItems{this};
    // Held amounts of items 1, 2 and 3.
    kit::WidgetList<EquipBreakItem> curItems{this};
    std::function<void()> okAct;
    kit::Widget<engine::GameObject> okBtn{this}, closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init(const std::vector<ItemResource>& itemResources, std::function<void()> okAction);
    void OnOkClick();
    void Close() override;
};

void RegisterEquipBreakTipsPanelTemplate();
