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

// What an empty material slot needs: a sample item (same kind) or a rank background with the
// part's icon (same class).
class OtherEquipAwankeMaterial : public engine::Component {
public:
    static constexpr const char* kTypeName = "OtherEquipAwankeMaterial";
    engine::Ref<engine::Image> img_line;
    engine::Ref<EquipItem> tipsEquipItem;
    engine::Ref<engine::Image> img_bg;
    engine::Ref<engine::GameObject> tips;
    engine::Ref<engine::GameObject> go_UpSign;
    engine::Ref<engine::Image> img_part;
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
    engine::Ref<EquipItem> curRankEquipItem;
    engine::Ref<engine::Text> curEquipItemRankText;
    engine::Ref<EquipItem> nextRankEquipItem;
    engine::Ref<engine::Text> nextEquipItemRankText;
    engine::Ref<engine::GameObject> upgradeEffectGo;
    engine::Ref<engine::Text> upgradeEffectTitle, upgradeEffectTxt;
    engine::Ref<engine::Text> nextMainValueType, curMainValue, nextMainValue;
    engine::Ref<engine::Button> closeBtn;

    void Fields(engine::FieldVisitor& v) override;
    void Close() override;

protected:
    // Fills the cells, rank texts, unlocked effect and main values for main and main one rank up.
    void FillRise(const std::shared_ptr<EquipData>& main);
};

// The awakening's confirm dialog.
class AwakenInfoPanel : public AwakenRiseView {
public:
    static constexpr const char* kTypeName = "AwakenInfoPanel";
    std::vector<engine::Ref<EquipItem>> materialsEquips;
    std::vector<engine::Ref<engine::Text>> materialsRankText;
    std::shared_ptr<EquipData> mainEquipData;
    EquipDataList materialData;
    engine::Ref<engine::Button> sureBtn;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Init(const std::shared_ptr<EquipData>& main, const EquipDataList& materials);
    void AwakenEquip();
};

// The result pop-up of one awakening.
class AwakenSuccessPanel : public AwakenRiseView {
public:
    static constexpr const char* kTypeName = "AwakenSuccessPanel";
    static constexpr const char* kShowState = "ShowAwakenSuccessPanel";
    engine::Ref<engine::Animator> animator;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Display() override;
    void Init(const std::shared_ptr<EquipData>& before);
};
