#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Text;
} // namespace engine
class EquipEffectItem;
KIT_WIDGET_TYPE(EquipEffectItem)
struct AttributeValues;

// The hero's final attributes in detail and, per equipment part, whether the worn piece's skill
// card takes effect with the worn weapon. It only reads; nothing changes while it is open.
class PlayerInfoPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "PlayerInfoPanel";
    static constexpr int kParts = 6;

    kit::Widget<engine::Text> textAtk{this}, textHp{this}, textCollisionDefense{this}, textBulletDefense{this},
        textDodge{this}, textCrit{this}, textAvoidInjury{this}, textCritDamage{this}, textAir{this}, textEarth{this},
        textWater{this}, textFire{this};
    // One line per part 1..6, made on the first fill and reused after.
    kit::WidgetList<EquipEffectItem> equipEffectItems{this};
    // Where the lines are made.
    kit::Widget<engine::GameObject> equipEffectRoot{this};
    kit::Widget<engine::GameObject> closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    // Opens the panel filled with what the hero has now; null (logged) when it cannot open.
    static PlayerInfoPanel* Open();

    void Init();
    void SetPlayerInfo();
    void SetEquipEffect();
    void OnClick_Close();
    void Close() override;

    // A whole number, a half going to the even neighbour.
    static std::string NearestText(float value);
    // The shortest general form with up to 7 significant digits.
    static std::string DecimalText(float value);
    // The attribute texts in field order, from a final attribute map.
    static std::vector<std::string> AttributeTexts(const AttributeValues& attributes);
};

void RegisterPlayerInfoPanelTemplate();
