#pragma once
// The pieces of the awaken tab: the picture of a material a slot still needs, the confirm dialog
// and the result pop-up.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "equipment/EquipOperationPanel.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)

// What an empty material slot needs: a sample item (same kind) or a rank background with the
// part's icon (same class).
class OtherEquipAwankeMaterial : public kit::View {
public:
    static constexpr const char* kTypeName = "OtherEquipAwankeMaterial";
    kit::Widget<engine::Image> img_line{this};
    kit::Widget<EquipItem> tipsEquipItem{this};
    kit::Widget<engine::Image> img_bg{this};
    kit::Widget<engine::GameObject> tips{this};
    kit::Widget<engine::GameObject> go_UpSign{this};
    kit::Widget<engine::Image> img_part{this};
    std::vector<std::string> spritesEquipBg;
    std::vector<std::string> spritesEquipParts;

    void Fields(engine::FieldVisitor& v) override;
    void RefreshOtherEquip(bool isTips, const std::shared_ptr<EquipData>& main, const EquipRankMaterial& requirement);
    // The background index and plus mark of a same-class requirement's rank; index -1 above 14
    // (the picture is left as it is).
    static int BackgroundOfRank(int32_t materialRank, bool& plus);
};

// The fields both awakening pop-ups show: the item before and after the rise, the effect it
// unlocks and its main value.
class AwakenRiseView : public BaseUIForm {
public:
    kit::Widget<EquipItem> curRankEquipItem{this};
    kit::Widget<engine::Text> curEquipItemRankText{this};
    kit::Widget<EquipItem> nextRankEquipItem{this};
    kit::Widget<engine::Text> nextEquipItemRankText{this};
    kit::Widget<engine::GameObject> upgradeEffectGo{this};
    kit::Widget<engine::Text> upgradeEffectTitle{this}, upgradeEffectTxt{this};
    kit::Widget<engine::Text> nextMainValueType{this}, curMainValue{this}, nextMainValue{this};
    kit::Widget<engine::Button> closeBtn{this};

    void Close() override;

protected:
    // Fills the cells, rank texts, unlocked effect and main values for main and main one rank up.
    void FillRise(const std::shared_ptr<EquipData>& main);
};

// The awakening's confirm dialog.
class AwakenInfoPanel : public AwakenRiseView {
public:
    static constexpr const char* kTypeName = "AwakenInfoPanel";
    kit::WidgetList<EquipItem> materialsEquips{this};
    kit::WidgetList<engine::Text> materialsRankText{this};
    std::shared_ptr<EquipData> mainEquipData;
    EquipDataList materialData;
    kit::Widget<engine::Button> sureBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Init(const std::shared_ptr<EquipData>& main, const EquipDataList& materials);
    void AwakenEquip();
};

// The result pop-up of one awakening.
class AwakenSuccessPanel : public AwakenRiseView {
public:
    static constexpr const char* kTypeName = "AwakenSuccessPanel";
    static constexpr const char* kShowState = "ShowAwakenSuccessPanel";
    kit::Widget<engine::Animator> animator{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Display() override;
    void Init(const std::shared_ptr<EquipData>& before);
};
