/*
 * Fills the views of the awaken tab: the hint for an empty material slot, the confirm dialog and
 * the result pop-up. Both pop-ups go through FillRise, which makes a copy of the item one rank up
 * and shows the two side by side. The confirm dialog needs Init first, because AwakenEquip works
 * on the materials stored there. AwakenEquip hands them to EquipOperationPanel::instance, after a
 * question if a purple one is among them.
 */
#include "equipment/AwakenPanels.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "equipment/DeputySkill.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipOperationHelpers.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"

using engine::GameObject;
using engine::Ref;
using Vrel::ExTools;
using Vrel::VrelExtend;
using namespace equip_ops;

namespace {

// A ready text, kept over a language change (replacing the text's earlier binding).
void SetText(const Ref<engine::Text>& t, const std::string& s) {
    // The binding can run again later, so it owns a copy of the string and checks a Ref instead of
    // keeping the raw pointer.
    if (auto* x = t.get()) {
        Ref<engine::Text> target(x);
        ExTools::ToDynamicText(x, [target, s] {
            if (auto* y = target.get()) y->setText(s);
        });
    }
}
} // namespace

// ---- OtherEquipAwankeMaterial ----

void OtherEquipAwankeMaterial::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("spritesEquipBg", spritesEquipBg);
    v("spritesEquipParts", spritesEquipParts);
}

// Ranks 1 to 8 fall in pairs on backgrounds 1 to 4, the even rank of a pair carrying the plus:
// rank 3 gives (3 + 1) / 2 = 2 without it, rank 4 gives 5 / 2 = 2 with it. Ranks 9 to 14 share
// background 5.
int OtherEquipAwankeMaterial::BackgroundOfRank(int32_t materialRank, bool& plus) {
    plus = false;
    if (materialRank < 0 || materialRank > 14) return -1;
    if (materialRank == 0) return 0;
    if (materialRank >= 9) return 5;
    plus = materialRank % 2 == 0;
    return (materialRank + 1) / 2;
}

void OtherEquipAwankeMaterial::RefreshOtherEquip(bool isTips, const std::shared_ptr<EquipData>& main,
                                                 const EquipRankMaterial& requirement) {
    kit::Show(tips, isTips);
    kit::Show(img_line, !isTips);
    if (!isTips || !main) return;
    switch (static_cast<MaterialType>(requirement.materialType)) {
    case MaterialType::SameClass: {
        kit::Show(img_bg, true);
        kit::Show(tipsEquipItem, false);
        auto row = main->StaticInfo();
        // parts counts from 1 and the sprite list from 0; a missing row passes -1.
        kit::SetSpriteAt(img_part, spritesEquipParts, row ? row->parts - 1 : -1);
        bool plus = false;
        const int bg = BackgroundOfRank(requirement.materialRank, plus);
        // Leaves before go_UpSign is touched too, so background and plus mark keep matching each
        // other.
        if (bg < 0) break;
        kit::SetSpriteAt(img_bg, spritesEquipBg, bg);
        kit::Show(go_UpSign, plus);
        break;
    }
    case MaterialType::SameKind:
        kit::Show(img_bg, false);
        kit::Show(tipsEquipItem, true);
        if (auto* cell = tipsEquipItem.get()) {
            cell->Init(CopyAtRank(main, requirement.materialRank), false, false, false, false, false, true);
            cell->ShowExtraBtn(nullptr, false, false, nullptr);
        }
        break;
    default: break;
    }
}

// ---- the rise both pop-ups show ----

void AwakenRiseView::FillRise(const std::shared_ptr<EquipData>& main) {
    if (!main) return;
    // A null next is allowed for below: its rank and main value texts become empty, and slots
    // stays empty, which hides the effect block.
    auto next = CopyAtRank(main, main->EquipRank() + 1);
    if (auto* cell = curRankEquipItem.get()) {
        cell->Init(main, false, false, false, false, false, true);
        cell->ShowExtraBtn(nullptr, false, false, nullptr);
    }
    kit::SetTextKey(curEquipItemRankText, main->Rank());
    if (auto* cell = nextRankEquipItem.get()) {
        cell->Init(next, false, false, false, false, false, true);
        cell->ShowExtraBtn(nullptr, false, false, nullptr);
    }
    kit::SetTextKey(nextEquipItemRankText, next ? next->Rank() : "");
    auto row = main->StaticInfo();
    const auto slots = row && next ? EquipManager::GetUnlockEfectByQualityAndRank(row->quality, next->EquipRank())
                                   : std::vector<int32_t>{};
    // The skills come from the raised copy, so curLv is the level after the rise: above 1 means an
    // improved effect, otherwise a newly unlocked one. With effectId 12 and curLv 0 the text key
    // is skillEffect_desc_12_1.
    const auto& skills = next ? next->equipDeputySkills : main->equipDeputySkills;
    const int k = slots.empty() ? 0 : slots.front();
    // Skill numbers count from 1, hence skills[k - 1] below. A rank that unlocks nothing gives k =
    // 0 and hides the block quietly; a number beyond the skill list is logged as well.
    if (k < 1 || static_cast<size_t>(k) > skills.size()) {
        if (!slots.empty())
            engine::Log::Error("AwakenInfoPanel: equipment " + std::to_string(main->Id()) + " has no deputy skill " +
                               std::to_string(k) + " for its unlocked effect");
        kit::Show(upgradeEffectGo, false);
    } else {
        kit::Show(upgradeEffectGo, true);
        const auto& skill = skills[k - 1];
        kit::SetTextKey(upgradeEffectTxt, "skillEffect_desc_" + std::to_string(skill.effectId) + "_" +
                                              std::to_string(std::max<int32_t>(skill.curLv, 1)));
        kit::SetTextKey(upgradeEffectTitle, skill.curLv > 1 ? "装备觉醒_提升属性" : "装备觉醒_解锁属性");
    }
    kit::SetTextKey(nextMainValueType, main->MainValueType());
    SetText(curMainValue, std::to_string(main->MainValue()));
    SetText(nextMainValue, next ? std::to_string(next->MainValue()) : "");
}

void AwakenRiseView::Close() {
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

// ---- AwakenInfoPanel ----

void AwakenInfoPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    info.Message<AwakenInfoPanel>("AwakenEquip", &AwakenInfoPanel::AwakenEquip);
}

void AwakenInfoPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(sureBtn ? sureBtn->gameObject() : nullptr, this, &AwakenInfoPanel::AwakenEquip);
    // The cast makes the object pointer and the method pointer name the same class.
    BindClick(closeBtn ? closeBtn->gameObject() : nullptr, static_cast<AwakenRiseView*>(this), &AwakenRiseView::Close);
}

void AwakenInfoPanel::Init(const std::shared_ptr<EquipData>& main, const EquipDataList& materials) {
    mainEquipData = main;
    materialData = materials;
    FillRise(main);
    for (size_t i = 0; i < materialsEquips.size(); ++i) {
        // A cell past the end of the list, or one whose material is null, is hidden together with
        // its rank text. The text list may be shorter than the cell list, so it has its own bound.
        const bool shown = i < materials.size() && materials[i];
        kit::Show(materialsEquips[i], shown);
        if (i < materialsRankText.size()) kit::Show(materialsRankText[i], shown);
        if (!shown) continue;
        if (auto* cell = materialsEquips[i].get()) {
            cell->Init(materials[i], false, false, false, false, false, true);
            cell->ShowExtraBtn(nullptr, false, false, nullptr);
        }
        if (i < materialsRankText.size()) kit::SetTextKey(materialsRankText[i], materials[i]->Rank());
    }
}

void AwakenInfoPanel::AwakenEquip() {
    ExTools::ButtonClickSound("button_click_2");
    std::shared_ptr<EquipData> purple;
    for (const auto& m : materialData) {
        auto row = m ? m->StaticInfo() : nullptr;
        if (row && row->quality == static_cast<int32_t>(EquipQuality::Purple)) {
            purple = m;
            break;
        }
    }
    // The question outlives this call, so the closure takes its own copy of the materials and does
    // not need this dialog to be alive.
    const auto materials = materialData;
    Ref<AwakenInfoPanel> self(this);
    auto awaken = [self, materials] {
        if (auto* panel = EquipOperationPanel::instance.get())
            panel->PlayerAwakenParticle(materials);
        else
            engine::Log::Error("AwakenInfoPanel: no operation panel to awaken on");
        // The qualified call skips AwakenRiseView::Close and with it the cancel sound, which would
        // be wrong after a confirm.
        if (auto* p = self.get()) p->BaseUIForm::Close();
    };
    if (!purple) {
        awaken();
        return;
    }
    auto* ui = UIManager::Instance();
    auto* ask = ui ? ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel) : nullptr;
    if (!ask) {
        engine::Log::Error("AwakenInfoPanel: the purple material's question did not open; nothing was awakened");
        return;
    }
    // Cancelling does nothing, so this dialog stays open with its materials.
    ask->SetCommonTips(
        "通用文本_标题_提示", "返回战斗_内容", "通用文本_按钮_取消", "通用文本_按钮_确定", [] {}, awaken);
    ask->resetTips(
        Vrel::TextFormat::Format(VrelExtend::ToText("装备觉醒_提示_觉醒提示"), VrelExtend::ToText(purple->Name())));
}

// ---- AwakenSuccessPanel ----

void AwakenSuccessPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void AwakenSuccessPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(closeBtn ? closeBtn->gameObject() : nullptr, static_cast<AwakenRiseView*>(this), &AwakenRiseView::Close);
}

void AwakenSuccessPanel::Display() {
    BaseUIForm::Display();
    if (auto* a = animator.get()) a->Play(kShowState);
}

// Takes the item as it was before the awakening: FillRise adds the rank itself, so the raised item
// would be shown one rank too high.
void AwakenSuccessPanel::Init(const std::shared_ptr<EquipData>& before) { FillRise(before); }

KIT_WIDGET_TYPE_OPS(OtherEquipAwankeMaterial)
