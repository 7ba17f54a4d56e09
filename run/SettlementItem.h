#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class OpenBoxPanel;
enum class PropType : int32_t;
enum class SkillType : int32_t;
enum class SettlementItemType : int32_t;

// One reward cell of the reward reveal: medals, a prop or a choice of props, a card or a choice of
// cards, a curse removal or a free pick among cards. Tapped, it grants the medals itself or opens
// the matching picker; once the reward is taken (or the picker skipped) it tells its panel and
// goes, exactly once, so no reward is granted twice.
class SettlementItem : public kit::View {
public:
    static constexpr const char* kTypeName = "SettlementItem";
    static constexpr const char* kRemoveCurseTip = "飘分提示_移除诅咒失效";
    // The faces of the cells that offer a choice rather than one thing.
    static constexpr const char* kPropChoiceIcon = "UI/ChanceIcon/img_daojujihuiicon";
    static constexpr const char* kSkillChoiceIcon = "UI/ChanceIcon/img_jinenngjihuiicon";
    static constexpr const char* kRemoveCurseIcon = "UI/ChanceIcon/img_yichudaojujihuiicon";
    static constexpr const char* kAnyCardIcon = "UI/ChanceIcon/img_ziseicon";

    kit::Widget<engine::Image> ItemIcon{this};
    kit::Widget<engine::Text> ItemName{this};
    SettlementItemType settlementItemType{};
    int num = 0;
    int itemType = 0;
    std::vector<PropType> propTypes;
    std::vector<SkillType> skillTypes;
    engine::Ref<OpenBoxPanel> parent;
    // Which of its panel's rewards this cell shows (-1: none).
    int position = -1;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init(OpenBoxPanel* parent, int num, int itemType);
    void Init(OpenBoxPanel* parent, SettlementItemType type, const std::vector<PropType>& props);
    void Init(OpenBoxPanel* parent, const std::vector<SkillType>& skills, SettlementItemType type);
    void OnClick();
    // Whether the cell was taken or skipped; it ignores further taps and callbacks.
    bool taken() const { return taken_; }

private:
    bool taken_ = false;
    void SetItemInfo();
    // Tells the panel and goes.
    void Remove();
    void RemoveCurrentSkillCard(SkillType gained);
    std::function<void()> RemoveAction();
};
