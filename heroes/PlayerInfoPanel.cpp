/*
 * Shows the worn hero's final attributes as twelve formatted numbers, followed by one line per
 * equipment part telling whether its skill works. Open gets the panel from UIManager and calls
 * Init, which reads RoleManager and EquipManager afresh, so what is shown is a snapshot from that
 * moment. The attribute texts travel as a plain list, matched to the labels by position alone. The
 * effect lines are created on the first fill and reused after that. The builder at the end lays
 * out the labels and leaves the effect area empty for those lines.
 */
#include "heroes/PlayerInfoPanel.h"

#include <cmath>
#include <string>

#include "battle/units/AttributeInfo.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipSkillCards.h"
#include "equipment/EquipTables.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/NumberText.h"
#include "heroes/RoleManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

void PlayerInfoPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<PlayerInfoPanel>("OnClick_Close", &PlayerInfoPanel::OnClick_Close);
}

void PlayerInfoPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(closeBtn.get(), this, &PlayerInfoPanel::OnClick_Close);
}

PlayerInfoPanel* PlayerInfoPanel::Open() {
    UIManager* ui = UIManager::Instance();
    auto* panel = ui ? ui->OpenUIForms<PlayerInfoPanel>(UIPanelType::PlayerInfoPanel) : nullptr;
    // Covers both a missing UIManager and a form that could not be opened; Init is reached only
    // with a real panel.
    if (!panel) {
        engine::Log::Error("PlayerInfoPanel: the panel could not be opened");
        return nullptr;
    }
    panel->Init();
    return panel;
}

// The two halves are independent: if the attributes are missing, the equipment lines are still
// filled.
void PlayerInfoPanel::Init() {
    SetPlayerInfo();
    SetEquipEffect();
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while -0.3 gives 0 without a
// minus sign.
std::string PlayerInfoPanel::NearestText(float value) {
    // nearbyint rounds by the current mode, which is to nearest, ties to even.
    // Adding 0 turns a rounded -0 into 0.
    const double rounded = std::nearbyint(static_cast<double>(value)) + 0.0;
    // NaN and infinity pass through the rounding unchanged, so testing afterwards still catches
    // them.
    if (!std::isfinite(rounded)) return "0";
    return Vrel::NumberText::FormatGeneral(rounded, 17);
}

// Keeps the fraction, unlike NearestText, for values where it matters, such as dexterity and
// block; NaN and infinity also become 0.
std::string PlayerInfoPanel::DecimalText(float value) {
    if (!std::isfinite(value)) return "0";
    return Vrel::NumberText::FormatGeneral(static_cast<double>(value), 7);
}

// The order of this list is a contract with the `fields` array in SetPlayerInfo: inserting or
// moving an entry in one without the other puts numbers under the wrong labels.
std::vector<std::string> PlayerInfoPanel::AttributeTexts(const AttributeValues& a) {
    using A = SkillAttribute;
    // Takes a fraction: 0.25 becomes 25%. The crit multiplier goes through here as it is, so 1.5
    // reads 150%. A value that is not finite gives 0%.
    const auto percent = [](float v) { return DecimalText(v * 100.0f) + "%"; };
    // Element factors are multipliers around 1, and only the part beyond 1 is shown: 1.25 reads
    // 25%, 1 reads 0% and 0.75 reads -25%.
    const auto element = [&percent](float factor) { return percent(factor - 1.0f); };
    return {NearestText(a[A::Attack]),       NearestText(a[A::MaxHp]),      NearestText(a[A::PhysicalDefense]),
            NearestText(a[A::MagicDefense]), DecimalText(a[A::Dexterity]),  percent(a[A::CritRate]),
            DecimalText(a[A::Block]),        percent(a[A::CritMultiplier]), element(a[A::WindFactor]),
            element(a[A::EarthFactor]),      element(a[A::IceFactor]),      element(a[A::FireFactor])};
}

void PlayerInfoPanel::SetPlayerInfo() {
    const auto& attributes = RoleManager::Instance().finalCharacterAttributes;
    // The labels keep whatever text they had; nothing is cleared.
    if (!attributes) {
        engine::Log::Error("PlayerInfoPanel: the hero has no final attributes to show");
        return;
    }
    const std::vector<std::string> texts = AttributeTexts(*attributes);
    // Same order as AttributeTexts. The names differ for some: wind goes to textAir, ice to
    // textWater, and block to textAvoidInjury.
    engine::Text* fields[] = {textAtk.get(),           textHp.get(),         textCollisionDefense.get(),
                              textBulletDefense.get(), textDodge.get(),      textCrit.get(),
                              textAvoidInjury.get(),   textCritDamage.get(), textAir.get(),
                              textEarth.get(),         textWater.get(),      textFire.get()};
    // The double bound keeps the loop inside both lists, and an unbound label is skipped without
    // shifting the others.
    for (size_t i = 0; i < std::size(fields) && i < texts.size(); ++i)
        if (fields[i]) Vrel::ExTools::SetText(fields[i], texts[i]);
}

void PlayerInfoPanel::SetEquipEffect() {
    // Tops the list up to kParts, so a second Init creates nothing new. If the template fails, the
    // method returns before any line is filled; lines already made stay in the list, and the next
    // call goes on from there.
    while (equipEffectItems.size() < static_cast<size_t>(kParts)) {
        // Without a bound root the lines go directly under the panel.
        engine::Transform* parent = equipEffectRoot ? equipEffectRoot->transform() : transform();
        auto node = engine::Instantiate(engine::Resources::Load(EquipEffectItem::kTemplatePath), parent);
        auto* line = node ? node->GetComponent<EquipEffectItem>() : nullptr;
        if (!line) {
            engine::Log::Error(std::string("PlayerInfoPanel: no effect line template \"") +
                               EquipEffectItem::kTemplatePath + "\"; the equipment effects are not shown");
            return;
        }
        // The size is read before the line is added, so the first one is numbered 1, the same as
        // its equipment part.
        node->setName("EquipEffectItem" + std::to_string(equipEffectItems.size() + 1));
        equipEffectItems.emplace_back(line);
    }
    const EquippedMap set = EquipManager::EquippedEquipment();
    // Parts count from 1 and the list from 0, hence part - 1 below; every part gets a line, worn
    // or not.
    for (int part = 1; part <= kParts; ++part) {
        EquipEffectItem* line = equipEffectItems[static_cast<size_t>(part - 1)].get();
        if (!line) continue;
        const auto it = set.find(static_cast<EquipPart>(part));
        // The conditional makes a temporary copy of the map's pointer, and binding it to a const
        // reference keeps it alive until the end of this pass.
        const auto& piece = it != set.end() ? it->second : nullptr;
        const auto row = piece ? piece->StaticInfo() : nullptr;
        // An empty slot, a null piece and a piece without a table row all end up here as no
        // equipment.
        if (!row) {
            line->Init(EquipUseType::NoEquipment);
            continue;
        }
        // The skill is passed in both cases; the use type alone tells whether it takes effect.
        line->Init(piece->IsSkillTakeEffect() ? EquipUseType::HaveSkill : EquipUseType::NoTakeEffect, row->skill);
    }
}

// Must call the base Close by its qualified name: the override below forwards to this method, so a
// plain Close() would loop forever. That forwarding also gives closing from code the same sound as
// the button.
void PlayerInfoPanel::OnClick_Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

void PlayerInfoPanel::Close() { OnClick_Close(); }

// ---- template ----

namespace {

engine::Text* AttributeRow(UiNode& parent, const std::string& name, const char* labelKey, int index) {
    // The integer division puts two indices on each line and the remainder picks the column. Index
    // 5 gives y = -20 - 62 * 2 = -144 and x = 440. The last of the twelve, index 11, sits at -330
    // and ends at -386, inside the 400-high block.
    const float y = -20.0f - 62.0f * static_cast<float>(index / 2);
    const float x = index % 2 == 0 ? 30.0f : 440.0f;
    UiNode row = parent.Child(name + "Row");
    row.Corner(TextAnchor::UpperLeft, {390, 56}, {x, y}).Image(UiSprite::kWhite, {1, 1, 1, 0.06f});
    row.Child(std::string(BaseUIForm::kI18nPrefix) + labelKey)
        .Corner(TextAnchor::MiddleLeft, {230, 56}, {12, 0})
        .Text("", 26, TextAnchor::MiddleLeft)
        .NoRaycast();
    // Returns the value text on the right, not the row, since that is what the panel's field must
    // point to.
    return row.Child(name)
        .Corner(TextAnchor::MiddleRight, {150, 56}, {-12, 0})
        .Text("", 28, TextAnchor::MiddleRight)
        .NoRaycast()
        .Get<engine::Text>();
}

std::shared_ptr<GameObject> BuildPlayerInfoPanel() {
    UiNode root, body;
    PlayerInfoPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::PlayerInfoPanel, root, body, p, 860, 1280);
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "角色详情_标题")
        .Corner(TextAnchor::UpperCenter, {600, 70}, {0, -20})
        .Text("", 40);
    UiNode attrs = body.Child("attributes");
    attrs.Corner(TextAnchor::UpperCenter, {860, 400}, {0, -100});
    // Ties a node name and a label key to the panel member that receives the text, so a new
    // attribute needs one entry here besides the two ordered lists above.
    struct Row {
        const char* name;
        const char* key;
        kit::Widget<engine::Text> PlayerInfoPanel::*field;
    };
    const Row rows[] = {
        {"textAtk", "角色详情_攻击", &PlayerInfoPanel::textAtk},
        {"textHp", "角色详情_生命", &PlayerInfoPanel::textHp},
        {"textCollisionDefense", "角色详情_物理防御", &PlayerInfoPanel::textCollisionDefense},
        {"textBulletDefense", "角色详情_魔法防御", &PlayerInfoPanel::textBulletDefense},
        {"textDodge", "角色详情_敏捷", &PlayerInfoPanel::textDodge},
        {"textCrit", "角色详情_暴击率", &PlayerInfoPanel::textCrit},
        {"textAvoidInjury", "角色详情_格挡", &PlayerInfoPanel::textAvoidInjury},
        {"textCritDamage", "角色详情_暴击伤害", &PlayerInfoPanel::textCritDamage},
        {"textAir", "角色详情_风系加成", &PlayerInfoPanel::textAir},
        {"textEarth", "角色详情_土系加成", &PlayerInfoPanel::textEarth},
        {"textWater", "角色详情_冰系加成", &PlayerInfoPanel::textWater},
        {"textFire", "角色详情_火系加成", &PlayerInfoPanel::textFire},
    };
    int index = 0;
    // The position in `rows` decides the place on screen only; the member pointer decides the
    // field, so rows can be reordered freely.
    for (const Row& r : rows) p->*r.field = Ref<engine::Text>(AttributeRow(attrs, r.name, r.key, index++));
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "角色详情_装备效果")
        .Corner(TextAnchor::UpperCenter, {600, 56}, {0, -510})
        .Text("", 32);
    // Starts out empty: SetEquipEffect puts its lines under this node, and the vertical layout
    // places them.
    UiNode lines = body.Child("equipEffectRoot");
    lines.Corner(TextAnchor::UpperCenter, {800, 680}, {0, -580}).Vertical(12, {}, TextAnchor::UpperCenter);
    kit::Bind(p->equipEffectRoot, lines);
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterPlayerInfoPanelTemplate() {
    // Must name the same panel type that Open requests, or the opening would not lead to this
    // builder.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::PlayerInfoPanel), BuildPlayerInfoPanel);
}
