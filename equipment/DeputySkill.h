#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "equipment/EquipData.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

// One deputy skill of an item in the detail view: its number, icon, the description of its level,
// the lock line naming the rank that unlocks it and a button listing the levels still to come.
// Refilled on every refresh; a fill that is not the first animates a level that rose since.
class DeputySkill : public kit::View {
public:
    static constexpr const char* kTypeName = "DeputySkill";
    static constexpr const char* kTemplatePath = "UI/EquipViews/DeputySkill";
    static constexpr float kUnlockedDescWidth = 540;
    static constexpr float kLockedDescWidth = 368;
    static constexpr float kHiddenX = -720;

    std::shared_ptr<EquipData> equipData;
    int idx = 0;
    int showIdx = 0;
    // The item's deputy skill as of the last fill.
    EquipDeputySkill equipDeputySkill;
    int effectId = 0;
    int curLv = 0;
    int maxLv = 0;
    kit::Widget<engine::Text> descTxt{this};
    kit::Widget<engine::GameObject> lockGo{this};
    kit::Widget<engine::Text> lockTxt{this};
    kit::Widget<engine::GameObject> moveNode{this};
    kit::Widget<engine::Button> btn_specia{this};
    kit::Widget<engine::Text> idxTxt{this};
    kit::Widget<engine::GameObject> goSkillIcon{this};
    kit::Widget<engine::Image> img_skillIcon{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Fills the node for deputy skill `index` of `data`; showIdx -1 keeps the stored position. An
    // index the item has no skill for is logged and leaves the node as it was.
    void Init(std::shared_ptr<EquipData> data, int index, bool isFirst, int showIdx);
    void ShowNode(float delayTime);
    void UnlockUpgradeSkill();
    void OnOpenSpeciaInfoClick();
    // The text the levels-to-come bubble shows; empty when no level is left.
    std::string SpeciaInfoText() const;

    // "<color=#rrggbb>" + the rank's name + "</color>".
    static std::string ColoredRankName(int rank);
    // The highest level the unlock ranks reach within the quality's maximum rank; 0 for none.
    static int MaxLevelFor(const EquipDeputySkill& skill, int quality);
};

// A panel type kept for the deputy skill details; nothing opens it and it only closes.
class EquipSpeciaInfoPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "EquipSpeciaInfoPanel";
    kit::Widget<engine::Text> speciaInfoTexts{this};
    kit::Widget<engine::GameObject> bg{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void Init(const EquipDeputySkill& skill, const engine::Vector3& position);
    void Close() override;
};

// Registers the deputy skill node and the details panel templates.
void RegisterDeputySkillTemplates();
