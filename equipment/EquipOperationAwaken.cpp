// The awaken tab of the operation screen: one main item, its material slots and the show.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "equipment/AwakenPanels.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipOperationHelpers.h"
#include "equipment/EquipOperationPanel.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/GuideManager.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"

using engine::GameObject;
using engine::Ref;
using Vrel::ExTools;
using Vrel::VrelExtend;
using namespace equip_ops;

namespace {

// Parts are numbered from 1. Any number outside 1 to 6 gives an empty key, which GetMaterialTip
// would still pass on to the text lookup.
const char* PartWordKey(int32_t part) {
    switch (part) {
    case 1: return "装备觉醒_材料提示_武器";
    case 2: return "装备觉醒_材料提示_头盔";
    case 3: return "装备觉醒_材料提示_防具";
    case 4: return "装备觉醒_材料提示_鞋子";
    case 5: return "装备觉醒_材料提示_戒指";
    case 6: return "装备觉醒_材料提示_项链";
    default: return "";
    }
}

// Compared with GuideManager::stepNum in OnAwakenClick, which closes the guide when this step is
// running and its progress is 6.
constexpr int kAwakenGuideStep = 122;

} // namespace

// Runs to its end even when RefreshMainEquip turns the item down, so the highlight and the part
// selection are still updated for a null item or one at its highest rank.
void EquipOperationPanel::InitAwakenData(const std::shared_ptr<EquipData>& mainEquip) {
    RefreshMainEquip(mainEquip);
    if (GameObject* highlight = goSelectBg.get())
        if (static_cast<size_t>(currentPage) < goSelectBgTrans.size())
            if (auto* stop = goSelectBgTrans[currentPage].get()) {
                // The position is copied and only x and y are replaced, so the highlight keeps its
                // own z.
                auto at = highlight->transform()->position();
                at.x = stop->position().x;
                at.y = img_SelectBgY;
                highlight->transform()->setPosition(at);
            }
    // Parts count from 1 and the selection from 0, so an item of part 3 selects index 2. Without
    // an item or its table row the current page stays selected.
    auto row = mainEquip ? mainEquip->StaticInfo() : nullptr;
    SelectMove(row ? row->parts - 1 : currentPage, 0);
}

// Both refusals return before anything is changed, so the previous main item, its rule and its
// placed materials stay as they were. Once accepted, a new main item empties the material slots
// through GetAwankeMaterialsTips.
void EquipOperationPanel::RefreshMainEquip(const std::shared_ptr<EquipData>& mainEquip) {
    if (!mainEquip) {
        engine::Log::Error("EquipOperationPanel: no item given as the awakening's main item");
        return;
    }
    if (mainEquip->IsMaxEquipRank()) {
        engine::Log::Error("EquipOperationPanel: equipment " + std::to_string(mainEquip->Id()) +
                           " is at its highest rank and cannot be awakened");
        return;
    }
    kit::Show(mainEquipItem, true);
    kit::Show(nextEquipItem, true);
    // Must be set before GetAwankeMaterialsTips below, which reads the main item from this field
    // to fill the tips.
    mainEquipData = mainEquip;
    // The button callbacks can outlive the panel, so they hold a Ref and check it on each call
    // instead of capturing a raw this.
    Ref<EquipOperationPanel> self(this);
    auto detail = [self](std::shared_ptr<EquipData> item) {
        return [self, item] {
            if (auto* p = self.get()) p->ShowDetail(item);
        };
    };
    if (auto* cell = mainEquipItem.get()) {
        cell->Init(mainEquip, false, false, false, false, false, true);
        cell->ShowExtraBtn(
            [self] {
                if (auto* p = self.get()) p->OnGetDownMainEquipClick();
            },
            false, true, detail(mainEquip));
    }
    // The highest-rank check above keeps this rank + 1 within the cap. An item of rank 3 is
    // previewed beside a copy at rank 4, and the detail button of that cell opens the copy, not
    // the owned item.
    auto next = CopyAtRank(mainEquip, mainEquip->EquipRank() + 1);
    if (auto* cell = nextEquipItem.get()) {
        cell->Init(next, false, false, false, false, false, true);
        cell->ShowExtraBtn(nullptr, false, true, detail(next));
    }
    // The rule depends on the item's current rank and has to be read before the next call, which
    // takes the number of slots from materialNum.
    equipRankMaterial = EquipManager::GetRankLevelUpMaterial(mainEquip);
    GetAwankeMaterialsTips(true);
    RefrshEquipItemState();
    RefreshEquipOperationTypeShow();
    GuideToSelectMaterial();
}

// Resets the material area: every placed material is dropped and materialsEquipData becomes one
// null per required material. With materialNum 2 and three tips, tips 0 and 1 are shown and tip 2
// is hidden.
void EquipOperationPanel::GetAwankeMaterialsTips(bool isTips) {
    for (auto& cell : materialsEquipItems) kit::Show(cell, false);
    // A negative count is raised to 0 because the cast to size_t below would turn it into a huge
    // slot count.
    const int num = std::max(0, equipRankMaterial.materialNum);
    materialsEquipData.assign(static_cast<size_t>(num), nullptr);
    for (size_t i = 0; i < equipMaterialTips.size(); ++i) {
        OtherEquipAwankeMaterial* tip = equipMaterialTips[i].get();
        if (!tip) continue;
        bool shown = static_cast<int>(i) < num;
        // With no materials required, the first tip alone stays visible and is refreshed without a
        // main item.
        if (num == 0) shown = i == 0;
        if (tip->gameObject()->activeSelf() != shown) tip->gameObject()->SetActive(shown);
        if (!shown) continue;
        if (num == 0)
            tip->RefreshOtherEquip(false, nullptr, equipRankMaterial);
        else
            tip->RefreshOtherEquip(isTips, mainEquipData, equipRankMaterial);
    }
    // Slots beyond the available tips still exist in materialsEquipData, so ConformMaterials waits
    // for them to be filled too.
    if (num > 0 && static_cast<size_t>(num) > equipMaterialTips.size())
        engine::Log::Error("EquipOperationPanel: the awaken tab has " + std::to_string(equipMaterialTips.size()) +
                           " material tips for " + std::to_string(num) + " materials");
}

// equipRankMaterial is not reset here, so the tips are laid out by the last item's rule, now with
// a null main item.
void EquipOperationPanel::GetDownMainEquip() {
    mainEquipData = nullptr;
    kit::Show(mainEquipItem, false);
    kit::Show(nextEquipItem, false);
    GetAwankeMaterialsTips(false);
    RefrshEquipItemState();
    RefreshEquipOperationTypeShow();
    // GetAwankeMaterialsTips has just refilled the list with nulls, so it is cleared after that
    // call. ConformMaterials is true for an empty list, which is why OnAwakenClick also tests
    // mainEquipData.
    materialsEquipData.clear();
    kit::Show(materialTipTxt, false);
}

void EquipOperationPanel::OnGetDownMainEquipClick() {
    Vrel::MusicManager::PlaySoundA("Sound/button_click_2");
    GetDownMainEquip();
}

// Puts the item into the first empty slot. When every slot is taken nothing is placed, but the
// displays are still refreshed.
void EquipOperationPanel::AddMaterial(const std::shared_ptr<EquipData>& item) {
    if (!item || !mainEquipData) return;
    // A cell tapped twice before its copy lands, or an item that stopped fitting, is not placed.
    const bool already = std::any_of(materialsEquipData.begin(), materialsEquipData.end(),
                                     [&](const auto& m) { return SameItem(m, item); });
    // A material must be a different item from the main one, worn in no set, and fit the rule of
    // the main item's current rank.
    if (already || SameItem(item, mainEquipData) || item->isEquip ||
        !EquipManager::IsConformAwakenMaterial(mainEquipData, item)) {
        RefrshEquipItemState();
        return;
    }
    // Slots freed in the middle are refilled first: with A, empty, C the new item goes to index 1.
    auto slot = std::find(materialsEquipData.begin(), materialsEquipData.end(), nullptr);
    if (slot != materialsEquipData.end()) {
        const size_t i = static_cast<size_t>(slot - materialsEquipData.begin());
        *slot = item;
        // Material cells and tips share the slot index, and a filled slot shows its cell in place
        // of its tip. Either list may be shorter than the slot list, hence the separate bounds
        // checks.
        if (i < materialsEquipItems.size())
            if (EquipItem* cell = materialsEquipItems[i].get()) {
                cell->gameObject()->SetActive(true);
                cell->Init(item, false, false, false, false, false, true);
                Ref<EquipOperationPanel> self(this);
                const int index = static_cast<int>(i);
                cell->ShowExtraBtn(
                    [self, index] {
                        if (auto* p = self.get()) p->GetDownMaterialEquip(index);
                    },
                    true, false, nullptr);
            }
        if (i < equipMaterialTips.size()) kit::Show(equipMaterialTips[i], false);
    }
    RefrshEquipItemState();
    RefreshEquipOperationTypeShow();
    GuideToSelectMaterial();
}

// Leaves a gap instead of moving later materials forward, because the remove button of each filled
// cell is bound to a fixed slot index.
void EquipOperationPanel::GetDownMaterialEquip(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= materialsEquipData.size()) return;
    auto item = materialsEquipData[slot];
    if (!item) return;
    for (size_t i = 0; i < materialsEquipData.size(); ++i) {
        if (!SameItem(materialsEquipData[i], item)) continue;
        materialsEquipData[i] = nullptr;
        if (i < materialsEquipItems.size()) kit::Show(materialsEquipItems[i], false);
        if (i < equipMaterialTips.size()) kit::Show(equipMaterialTips[i], true);
        break;
    }
    RefrshEquipItemState();
    RefreshEquipOperationTypeShow();
}

// Index of the first empty slot. The result is also 0 when all slots are filled or there are none,
// so 0 alone does not prove that slot 0 is free.
int EquipOperationPanel::GetNextMaterial() const {
    for (size_t i = 0; i < materialsEquipData.size(); ++i)
        if (!materialsEquipData[i]) return static_cast<int>(i);
    return 0;
}

bool EquipOperationPanel::ConformMaterials() const {
    return std::none_of(materialsEquipData.begin(), materialsEquipData.end(), [](const auto& m) { return !m; });
}

// The meaning of key depends on the material type: a part number for SameClass, an equipment id
// for SameKind, so id 100000 reads the text "equip_name_100000". Any other type gives an empty
// tip, and ShowMaterialBubbleTip then shows nothing.
std::string EquipOperationPanel::GetMaterialTip() const {
    const auto& r = equipRankMaterial;
    std::string what;
    switch (static_cast<MaterialType>(r.materialType)) {
    case MaterialType::SameClass: what = VrelExtend::ToText(PartWordKey(r.key)); break;
    case MaterialType::SameKind: what = VrelExtend::ToText("equip_name_" + std::to_string(r.key)); break;
    default: return {};
    }
    return Vrel::TextFormat::Format(VrelExtend::ToText("装备觉醒_材料提示"), std::to_string(r.materialNum),
                                    VrelExtend::ToText(EquipManager::GetRankNameKey(r.materialRank)), what);
}

void EquipOperationPanel::ShowMaterialBubbleTip() {
    const std::string tip = GetMaterialTip();
    if (tip.empty()) return;
    if (auto* ui = UIManager::Instance())
        ui->ShowBubbleByStr(2, tip, materialTipBtn ? materialTipBtn->gameObject() : nullptr, static_cast<BubbleDir>(1),
                            350);
}

// Changes no item itself. It hands the main item and the chosen materials to the confirm dialog;
// the awakening is carried out in PlayerAwakenParticle.
void EquipOperationPanel::OnAwakenClick() {
    ExTools::ButtonClickSound("button_click_2");
    if (!mainEquipData || !ConformMaterials()) {
        engine::Log::Warning("EquipOperationPanel: the awaken button was pressed without a full set of materials");
        return;
    }
    auto* ui = UIManager::Instance();
    auto* dialog = ui ? ui->OpenUIForms<AwakenInfoPanel>(UIPanelType::AwakenInfoPanel) : nullptr;
    if (dialog)
        dialog->Init(mainEquipData, materialsEquipData);
    else
        engine::Log::Error("EquipOperationPanel: the awakening's confirm dialog did not open");
    if (GuideManager::stepNum == kAwakenGuideStep && GuideManager::progress == 6) GuideManager::CloseAll();
}

// The action is a replaceable hook in calls; while it is unset, a press only logs a warning.
void EquipOperationPanel::OnQuickAwakenClick() {
    if (calls.quickAwaken)
        calls.quickAwaken(*this);
    else
        engine::Log::Warning("EquipOperationPanel: quick awakening is not installed");
}

// Applies the awakening first and then plays the show, so the item change does not depend on the
// animation finishing. A call is refused while an earlier show is still running.
void EquipOperationPanel::PlayerAwakenParticle(const EquipDataList& materials) {
    auto main = mainEquipData;
    if (!main || awakenShowRunning_ || main->IsMaxEquipRank()) {
        engine::Log::Error(!main                ? "EquipOperationPanel: an awakening without a main item"
                           : awakenShowRunning_ ? "EquipOperationPanel: an awakening is already showing"
                                                : "EquipOperationPanel: the main item is at its highest rank");
        return;
    }
    // Records how far the block got, for the error log: 1 means the copy or the awakening itself
    // failed, while 2 and above mean the awakening was done and the display failed.
    int testStep = 1;
    std::shared_ptr<EquipData> before;
    std::vector<ItemResource> returned;
    try {
        // The copy must be taken before AwakenAndGrant, since main itself is displayed as the
        // awakened item and the copy is what the result pop-up compares with.
        before = CopyAtRank(main, main->EquipRank());
        returned = AwakenAndGrant(main, materials);
        testStep = 2;
        kit::Show(awakenParticleGo, true);
        testStep = 3;
        if (auto* cell = awakenBeforeItem.get()) {
            cell->gameObject()->SetActive(true);
            cell->Init(before, false, false, false, false, false, true);
            cell->ShowExtraBtn(nullptr, false, false, nullptr);
        }
        if (auto* cell = awakenLaterItem.get()) {
            cell->Init(main, false, false, false, false, false, true);
            cell->ShowExtraBtn(nullptr, false, false, nullptr);
            // Prepared now but kept hidden until the first callback swaps the two cells.
            cell->gameObject()->SetActive(false);
        }
        testStep = 4;
        kit::Show(awakenParticle, true);
        Vrel::MusicManager::PlaySoundA("Sound/equip_jxing");
        testStep = 5;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("PlayerAwakenParticle 报错,报错信息:") + e.what() +
                           ",testStep:" + std::to_string(testStep));
        throw;
    }
    // Set only after the block above has succeeded, so an exception does not leave the panel
    // refusing later awakenings.
    awakenShowRunning_ = true;
    Ref<EquipOperationPanel> self(this);
    auto seq = engine::Tweens::NewSequence();
    // Callback times are measured from the start of the sequence, so each one adds the earlier
    // durations: the swap, then the result, then the clean-up.
    seq->InsertCallback(kShowBefore,
                        [self] {
                            auto* p = self.get();
                            if (!p) return;
                            kit::Show(p->awakenBeforeItem, false);
                            kit::Show(p->awakenLaterItem, true);
                        })
        .InsertCallback(kShowBefore + kShowAfter,
                        [self, before, returned] {
                            // The pop-up and the returned items work from the captured copies and
                            // not from the panel, so only hiding the particle object needs the
                            // panel to exist.
                            Vrel::MusicManager::PlaySoundA("Sound/equip_jx");
                            auto* ui = UIManager::Instance();
                            auto* done =
                                ui ? ui->OpenUIForms<AwakenSuccessPanel>(UIPanelType::AwakenSuccessPanel) : nullptr;
                            if (done)
                                done->Init(before);
                            else
                                engine::Log::Error("EquipOperationPanel: the awakening's result pop-up did not open");
                            ShowGrantedItems(returned);
                            if (auto* p = self.get()) kit::Show(p->awakenParticleGo, false);
                        })
        .InsertCallback(kShowBefore + kShowAfter + kShowEnd, [self] {
            auto* p = self.get();
            if (!p) return;
            // Cleared at the very end of the show, which allows the next awakening, and before
            // RefreshShow redraws the panel.
            p->awakenShowRunning_ = false;
            p->RefreshShow();
            kit::Show(p->awakenParticle, false);
        });
    seq->SetTarget(gameObject()).SetUpdate(true);
}
