#pragma once
// The equipment tab of the hero screen: the chosen profession's header, its unequipped wearable
// items grouped by suit under dividers, then the storage of the other professions' items. Slots hold
// a pooled cell only while near the visible window.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/EquipTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "equipment/EquipPackViews.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Dropdown;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)
class RolePanelChange;
KIT_WIDGET_TYPE(RolePanelChange)

class EquipCheckItem : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipCheckItem";
    std::shared_ptr<EquipData> data;
    kit::Widget<EquipItem> equipItem{this};
    kit::Widget<engine::RectTransform> rectTransform{this};
    bool canShow = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    void Init(const std::shared_ptr<EquipData>& equipData, float delayTime);
    void RefreshItemShow(bool force);
    // Gives the cell back to the pool.
    void Release();
};

class EquipPage : public kit::View {
public:
    static constexpr const char* kTypeName = "EquipPage";
    static constexpr const char* kLinePool = "分割线Item";
    static constexpr const char* kGridPool = "职业装备容器Item";
    static constexpr const char* kSlotPool = "EquipCheckItem";
    static constexpr float kStagger = 0.05f;
    static constexpr int kColumns = 5;
    static constexpr float kGridWidth = 640;
    using SuitDic = std::map<int32_t, EquipDataList>;

    kit::Widget<RolePanelChange> manager{this};
    kit::Widget<engine::Transform> equipParent{this};
    std::vector<engine::Ref<engine::GameObject>> lineList, itemParentList, professionEquipList;
    kit::Widget<engine::Image> bg{this}, icon{this};
    kit::Widget<engine::Text> text{this};
    std::vector<std::string> spriteBg;
    bool isFirstLook = true;
    kit::Widget<engine::Dropdown> dropdown{this};
    SuitDic dataSuitDic, selectDataSuitDic;
    kit::Widget<engine::Dropdown> equipFilter{this};
    int selectFilterIdx = 0;
    PackageSortType packageSortType = PackageSortType::ByPart;
    bool isEquipItemChange = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    // Binds the two dropdowns (once; Awake does it when they are already set).
    void BindControls();

    void EnterEquipPage();
    void ResetEquip();
    SuitDic GetDataSuitDic() const;
    void RefreshDataSuitDic();
    void RefreshSelectDataSuitDic(int index);
    void Empty();
    void CreateCurrentEquip();
    void CreateEquipLibrary();
    void OnClick_Change(int index);
    void OnClickFilter_Change(int index);

    // The profession the page shows (the profession tab's choice; 0 without one).
    int32_t Profession() const;
    // The header's name and class keys and its class look (background index, outline colour) of a
    // profession; false for an id outside the table.
    struct HeaderLook {
        std::string nameKey, classKey, outline;
        int background = 0;
    };
    static bool HeaderOf(int32_t profession, HeaderLook& look);

private:
    int lastBackground_ = 0;
    std::string lastOutline_;
    bool sortCaptionSet_ = false;
    // Raised by every emptying, so a staggered slot of an older build never lands in a reused grid.
    int buildGeneration_ = 0;
    bool controlsBound_ = false;
    engine::GameObject* AddSection(int type, const std::string& titleKey, const EquipDataList& items, bool recordSlots);
};

// The pool templates of the page (divider, grid container, slot).
void RegisterEquipPageTemplates();
