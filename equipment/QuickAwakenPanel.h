#pragma once
// Awakening many items at once: the proposed groups with a tick each, and the list of what rose.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/ReuseScrollRect.h"

namespace engine {
class UiNode;
class ScrollRect;
class Toggle;
class Transform;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)

// One proposed group: [main, material, material, ...].
using EquipGroup = std::vector<std::shared_ptr<EquipData>>;

// Starts the operation screen's tab over after its items changed (no screen open: nothing).
void RefreshOperationScreen();

// One group row: the tick, the main item, the main item one rank up and the materials.
class OneRowAwaken : public kit::View {
public:
    static constexpr const char* kTypeName = "OneRowAwaken";
    static constexpr const char* kPoolName = "OneRowAwaken";
    static constexpr const char* kTemplatePath = "UI/Pool/OneRowAwaken";
    static constexpr int kMaterialCells = 4;

    kit::Widget<engine::Toggle> check{this};
    kit::Widget<EquipItem> curEquipItem{this}, nextEquipItem{this};
    kit::WidgetList<EquipItem> materialsItem{this};
    std::function<void(int, bool)> checkAct;
    int idx = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(int index, const EquipGroup& group, bool isSelect, std::function<void(int, bool)> act);
    void CheckChange();
};

// What the two lists share: a row template whose height is the row height, the recycling driver
// and the scroll position restored after each fill.
class QuickRowsList : public kit::View, public IReuseScrollRect {
public:
    kit::Widget<engine::GameObject> oneRowEquip{this};
    kit::Widget<engine::Transform> viewTrans{this};
    kit::Widget<IndiniteScrollRect> reuse{this};
    float lastscrollbarValue = 1;
    kit::Widget<engine::ScrollRect> scrollRect{this};

    void Fields(engine::FieldVisitor& v) override;
    float GetItemHeight() override;
    float GetItemGap() override { return 0; }
    int GetDownHigh() override { return 0; }

protected:
    // The list asks for its rows again; the scroll position follows on the next frame.
    void Restart();
};

// The proposed groups in a recycling list; the ticks live here, so they survive row reuse.
class QuickAwakenItemView : public QuickRowsList {
public:
    static constexpr const char* kTypeName = "QuickAwakenItemView";
    static constexpr float kSlideFrom = -800;
    static constexpr float kSlideTime = 0.2f;
    static constexpr float kSlideStep = 0.1f;

    std::vector<engine::Ref<OneRowAwaken>> oneRowEquips;
    std::vector<EquipGroup> allEquipData;
    std::vector<bool> isSelectList;
    std::vector<int> selectEquipIdx;

    // The groups proposed now, every one ticked.
    void Init();
    void ChangeSelectList(int index, bool isSelect);
    // The ticked groups' mains, in group order.
    std::vector<std::shared_ptr<EquipData>> GetAllAwakenEquip() const;
    // The ticked groups' materials, in group order.
    std::vector<std::shared_ptr<EquipData>> GetAllSelectMaterial() const;

    int GetAllDataCount() override { return static_cast<int>(allEquipData.size()); }
    std::pair<std::vector<engine::Transform*>, int> CreateItems(int count) override;
    void UpdateItem(int itemIndex, int dataIndex) override;

private:
    void FillRow(OneRowAwaken& row, int dataIndex);
};

class QuickAwakenPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "QuickAwakenPanel";
    kit::Widget<QuickAwakenItemView> quickAwakenItemView{this};
    kit::Widget<engine::GameObject> sureBtn{this}, closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Init();
    // Awakens the ticked groups in one step: materials removed, mains raised and what the materials
    // give back granted, saved together; the pop-ups after it only show the result.
    void OnSureClick();
    void OnCloseClick();
};

// One result row: the item before and one rank after.
class OneRowAwakenSucceed : public kit::View {
public:
    static constexpr const char* kTypeName = "OneRowAwakenSucceed";
    static constexpr const char* kPoolName = "OneRowAwakenSucceed";
    static constexpr const char* kTemplatePath = "UI/Pool/OneRowAwakenSucceed";

    kit::Widget<EquipItem> curEquipItem{this}, nextEquipItem{this};

    void Init(const std::shared_ptr<EquipData>& before);
};

class QuickAwakenSuccessItemView : public QuickRowsList {
public:
    static constexpr const char* kTypeName = "QuickAwakenSuccessItemView";
    std::vector<engine::Ref<OneRowAwakenSucceed>> oneRowEquips;
    // Copies of the awakened items taken before the rise.
    std::vector<std::shared_ptr<EquipData>> allEquipData;

    void Init(const std::vector<std::shared_ptr<EquipData>>& items);

    int GetAllDataCount() override { return static_cast<int>(allEquipData.size()); }
    std::pair<std::vector<engine::Transform*>, int> CreateItems(int count) override;
    void UpdateItem(int itemIndex, int dataIndex) override;
};

class QuickAwakenSucceedPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "QuickAwakenSucceedPanel";
    kit::Widget<QuickAwakenSuccessItemView> quickAwakenItemView{this};
    kit::Widget<engine::GameObject> sureBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void OpenUIAnim() override;
    void Init(const std::vector<std::shared_ptr<EquipData>>& items);
    void OnSureClick();
};

// The two panels' templates and their pooled rows.
void RegisterQuickAwakenTemplates();

// A labelled button at the bottom of a code-built panel body.
engine::GameObject* QuickPanelButton(engine::UiNode& body, const char* name, const char* key, engine::Vector2 at,
                                     engine::Color color);
