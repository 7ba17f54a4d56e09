#pragma once
// The confirmation of a resolve: the items in rows of five, a short collect-and-burst show, then the
// items are resolved and what they give back is shown.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "equipment/EquipPackViews.h"
#include "ui/framework/BaseUIForm.h"

class EquipData;
class EquipItem;
struct ItemResource;

// Resolves the items and grants what they return, as one saved change; returns what was granted,
// for display only.
std::vector<ItemResource> ResolveAndGrant(const EquipDataList& items);

// The items to resolve, in rows of five; the cells only show their items.
class EquipQuickResolveView : public EquipRowsView {
public:
    static constexpr const char* kTypeName = "EquipQuickResolveView";
    EquipDataList allAwakenEquipDataList;
    // Run after rows are created or refilled.
    std::function<void()> createOrRefrshItemAct;

    void Fields(engine::FieldVisitor& v) override;
    void Init(const EquipDataList& items);
    // Every cell of every created row, row by row, hidden cells of a short last row included.
    std::vector<EquipItem*> GetAllItem() const;
    void HideAllItem();
    void ShowAllItem();
    // Frees the cells from their rows' layout (their places are kept) and puts them back.
    void CancelLayout();
    void OpenLayout();
    static void ShowNullExtrBtn(const std::vector<EquipItem*>& cells);

protected:
    void FillRow(OneRowEquip& row, const EquipDataList& items) override;
    void AfterCreate() override;
    void AfterUpdate(int itemIndex) override;
    bool KeepsDepth() const override { return true; }

private:
    struct Place {
        engine::Ref<engine::Transform> cell;
        engine::Vector3 localPosition;
    };
    std::vector<Place> places_;
};

class QuickResolvePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "QuickResolvePanel";
    // The show: the cells fly into the effect, it bursts, the items are resolved, the effect hides.
    static constexpr float kCollectTime = 0.35f;
    static constexpr float kResolveAt = 1.05f;
    static constexpr float kShowEnd = 1.25f;

    kit::Widget<EquipQuickResolveView> equipPackForPartView{this};
    EquipDataList allEquipdata;
    kit::Widget<engine::GameObject> resolveParticle{this};
    kit::Widget<engine::GameObject> cancelBtn{this}, sureBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Init(const EquipDataList& items);
    void OnSureClick();
    void OnCancelClick();
    void PlayerResolveParticle();

private:
    bool resolving_ = false;
    void ResolveNow();
};

void RegisterQuickResolveTemplates();
// Fills the operation screen's resolve-tab and quick-awaken hooks (EquipOperationPanel::calls).
void InstallEquipOperationResolve();
