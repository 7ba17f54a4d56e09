/*
 * Builds the suit bonus pop-up and colours its rows to tell the lit bonuses from the rest. The
 * template creates rows and tiers and appends them to the lists in display order; Init then goes
 * through SetSuitBonusState, which calls ChangeState on each row and on the tier block. Lighting
 * works by position in these lists, so the order of the appends in the builder decides which text
 * lights up.
 */
#include "equipment/SuitBonusPanel.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UiSprites.h"

using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {
// The index lit counts from 0, and -1 matches no text, which turns them all white. Empty
// references are skipped but still count, so the others keep their index.
void Paint(const std::vector<Ref<engine::Text>>& texts, int lit) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (engine::Text* t = texts[i].get())
            t->setColor(static_cast<int>(i) == lit ? kSuitBonusLit : engine::Color::white());
}
} // namespace

void SuitBonusItem::ChangeState(bool isTrigger) {
    // The null material takes the grey one off again, so a row can change state back and forth.
    if (engine::Image* icon = Icon.get()) icon->setMaterial(isTrigger ? nullptr : EngineHelper::GetImageGreyShader());
    for (const auto& text : textList)
        if (engine::Text* t = text.get()) t->setColor(isTrigger ? kSuitBonusLit : engine::Color::white());
}

void GodSuitBonusItem::ChangeState(int num) {
    // Tiers count from 1 and texts from 0: with three texts, 2 lights index 1, while 0 and 4 are
    // refused. An empty list refuses every number.
    if (num <= 0 || num > static_cast<int>(textList.size())) {
        engine::Log::Error("GodSuitBonusItem改变状态:num 错误");
        Paint(textList, -1);
        return;
    }
    Paint(textList, num - 1);
}

void SuitBonusPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<SuitBonusPanel>("OnClick_Close", &SuitBonusPanel::OnClick_Close);
}

void SuitBonusPanel::Awake() {
    // The name must match the one the template passes to kit::CloseButton; if no such node is
    // found, nothing is bound here.
    if (engine::Transform* close = transform()->FindDeep("BtnClose"))
        BindClick(close->gameObject(), this, &SuitBonusPanel::OnClick_Close);
    BaseUIForm::Awake();
}

void SuitBonusPanel::Init() { SetSuitBonusState(); }

void SuitBonusPanel::SetSuitBonusState() {
    // Index 1 is the second row, built as SuitBonusItem2. The tier call below counts from 1, so
    // its 1 means the first tier.
    for (size_t i = 0; i < suitBonusItems.size(); ++i)
        if (SuitBonusItem* row = suitBonusItems[i].get()) row->ChangeState(i == 1);
    if (GodSuitBonusItem* god = godSuitBonusItem.get()) god->ChangeState(1);
}

void SuitBonusPanel::OnClick_Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    Close();
}

namespace {

using UiSprite::kWhite;
constexpr int kSuitRows = 3;
constexpr int kTiers = 3;

Ref<engine::Text> Line(UiNode& parent, const std::string& name, const std::string& key, engine::Vector2 size,
                       engine::Vector2 at) {
    UiNode t = parent.Child(name);
    t.Corner(TextAnchor::UpperLeft, size, at).Text("", 28, TextAnchor::MiddleLeft).NoRaycast();
    Vrel::ExTools::AutoToText(t.Get<engine::Text>(), key);
    return Ref<engine::Text>(t.Get<engine::Text>());
}

std::shared_ptr<engine::GameObject> BuildSuitBonusPanel() {
    UiNode body;
    SuitBonusPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::SuitBonusPanel, body, p, 900, 1100);
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "套装加成_标题")
        .Corner(TextAnchor::UpperCenter, {600, 80}, {0, -30})
        .Text("", 44)
        .NoRaycast();
    for (int r = 0; r < kSuitRows; ++r) {
        // Names, icon paths and text keys count from 1 while r counts from 0: r = 0 gives
        // SuitBonusItem1 and suit_1.
        const std::string n = std::to_string(r + 1);
        UiNode row = body.Child("SuitBonusItem" + n);
        // Rows are 200 high and 220 apart, at -140, -360 and -580, which leaves 20 between them.
        row.Corner(TextAnchor::UpperCenter, {820, 200}, {0, -140.0f - 220.0f * static_cast<float>(r)})
            .Image(kWhite, {0, 0, 0, 0.2f});
        auto* item = row.Add<SuitBonusItem>();
        UiNode icon = row.Child("Icon");
        icon.Corner(TextAnchor::MiddleLeft, {140, 140}, {20, 0}).Image("UI/SuitBonus/suit_" + n).NoRaycast();
        kit::Bind(item->Icon, icon);
        item->textList.push_back(Line(row, "name", "套装加成_套装" + n + "_名称", {600, 60}, {180, -20}));
        item->textList.push_back(Line(row, "desc", "套装加成_套装" + n + "_效果", {600, 100}, {180, -85}));
        p->suitBonusItems.emplace_back(item);
    }
    UiNode god = body.Child("GodSuitBonusItem");
    god.Corner(TextAnchor::UpperCenter, {820, 260}, {0, -820}).Image(kWhite, {0, 0, 0, 0.2f});
    auto* tiers = god.Add<GodSuitBonusItem>();
    for (int t = 0; t < kTiers; ++t) {
        const std::string n = std::to_string(t + 1);
        // Appended in tier order, because GodSuitBonusItem::ChangeState lights the text at num -
        // 1. The lines are 70 high and 80 apart, at -20, -100 and -180.
        tiers->textList.push_back(
            Line(god, "tier" + n, "套装加成_神装" + n, {780, 70}, {20, -20.0f - 80.0f * static_cast<float>(t)}));
    }
    p->godSuitBonusItem = Ref<GodSuitBonusItem>(tiers);
    kit::CloseButton(body, "BtnClose");
    return tpl;
}

} // namespace

void RegisterSuitBonusPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::SuitBonusPanel), BuildSuitBonusPanel);
}
