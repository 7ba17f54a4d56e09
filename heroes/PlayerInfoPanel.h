#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Text;
} // namespace engine
class EquipEffectItem;
struct AttributeValues;

// The hero's final attributes in detail and, per equipment part, whether the worn piece's skill
// card takes effect with the worn weapon. It only reads; nothing changes while it is open.
class PlayerInfoPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "PlayerInfoPanel";
    static constexpr int kParts = 6;

    engine::Ref<engine::Text> textAtk, textHp, textCollisionDefense, textBulletDefense, textDodge, textCrit,
        textAvoidInjury, textCritDamage, textAir, textEarth, textWater, textFire;
    // One line per part 1..6, made on the first fill and reused after.
    std::vector<engine::Ref<EquipEffectItem>> equipEffectItems;
    // Where the lines are made.
    engine::Ref<engine::GameObject> equipEffectRoot;
    engine::Ref<engine::GameObject> closeBtn;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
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
