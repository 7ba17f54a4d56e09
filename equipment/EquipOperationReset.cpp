// The operation screen's reset tab (preview, clip, refund) and transform tab (price, profession,
// effect, new item).
#include "equipment/EquipOperationReset.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipLayoutHelpers.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationHelpers.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/RoleManager.h"
#include "player/Backpack.h"
#include "player/ItemType.h"
#include "player/RewardDisplay.h"
#include "player/UserDataManager.h"
#include "services/analytics/EventTracker.h"
#include "ui/framework/BoundWidgets.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using engine::Vector2;
using namespace equip_ops;

namespace {

using equip_layout::kWhiteSpr;
// Tint for the reset button's image while no item is chosen. It marks the state only: the button
// stays interactable, so a tap still reaches OnResetEquipClick and gets the hint bubble.
const Color kGrey{0x6A / 255.0f, 0x6A / 255.0f, 0x6A / 255.0f, 1};
constexpr float kPopIn = 0.2f;

// Steps from a button reference to its object; an empty reference gives null instead of a
// dereference.
GameObject* GoOf(const Ref<engine::Button>& b) { return b ? b->gameObject() : nullptr; }

// Gives the sound and the tip only. It changes no state and does not stop the caller, which has to
// return by itself.
void RefuseNoDiamonds() {
    Vrel::MusicManager::PlaySoundA("Sound/button_fail");
    if (auto* ui = UIManager::Instance()) ui->ShowTip(Vrel::VrelExtend::ToText("飘分提示_钻石不足"), 1, 300);
}

// A balance equal to the price is enough: with a price of 50, 50 diamonds pass and 49 do not. A
// price of 0 passes even on an empty balance.
bool HasDiamonds(int num) { return UserDataManager::GetItemCount(ItemType::Diamond) >= num; }

// The lock counts, so each call with true needs exactly one call with false on whichever path ends
// the work. PlayTransformEffect takes the lock, and the callback given to it by
// OnTransformEquipClick releases it at each of its exits.
void LockInput(bool locked) {
    if (auto* ui = UIManager::Instance()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(!locked);
}

// A node popping from nothing to full size on real time.
void PopIn(GameObject* go) {
    if (!go) return;
    // A pop still running on this node is dropped first; otherwise two tweens would drive the same
    // scale. SetTarget below is what lets this Kill find the earlier one.
    engine::Tweens::Kill(go);
    go->transform()->setLocalScale({0, 0, 0});
    engine::Tweens::Scale(go->transform(), 1.0f, kPopIn)->SetUpdate(true).SetTarget(go);
}

// The item as a reset leaves it: level 1 and its quality's start rank. For showing only.
std::shared_ptr<EquipData> ResetCopy(const std::shared_ptr<EquipData>& item) {
    // The quality comes from the static row, so an item without a row has no known start rank and
    // gives null, just as a null item does.
    auto row = item ? item->StaticInfo() : nullptr;
    if (!row) return nullptr;
    // All later writes go to this copy; the player's item keeps its level, rank and breaks while
    // the preview is on screen.
    auto copy = CopyAtRank(item, EquipManager::GetInitEquipRank(row->quality));
    // Set directly: the level setter would re-level the owned link items for a copy nobody owns.
    copy->lvNew = 1;
    copy->linkLv = 1;
    copy->breakNum = 0;
    return copy;
}

// Takes a cell from the pool and puts it at the end of the parent. Without a pool, a parent or a
// pooled object it logs and returns null, so callers test the result and skip that cell.
GameObject* Pooled(const char* name, engine::Transform* parent) {
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* go = pool && parent ? pool->GetObj(name) : nullptr;
    if (!go) {
        engine::Log::Error(std::string("EquipOperationPanel: no pooled \"") + name + "\" for the reset preview");
        return nullptr;
    }
    EngineHelper::MyUISetParent(go, parent);
    // Recycled cells stay under their parent, inactive: a reused one moves after them.
    go->transform()->SetAsLastSibling();
    // A pooled cell can come back with the scale of its last use, so it is set to full size after
    // the parent changes.
    go->transform()->setLocalScale({1, 1, 1});
    return go;
}

// The profession name keys; other numbers keep the text as it is.
const char* ProfessionNameKey(RoleProfession p) {
    // Returns a text key, not the text: 202 gives the key ending in 爆破师. BuildProfessionPanel
    // passes the result on without a null test, so a profession added to RoleProfessions::All
    // needs a case here too.
    switch (p) {
    case 101: return "装备信息_提示_剑魂";
    case 102: return "装备信息_提示_圣骑";
    case 103: return "装备信息_提示_刺客";
    case 201: return "装备信息_提示_猎魔者";
    case 202: return "装备信息_提示_爆破师";
    case 203: return "装备信息_提示_狩猎者";
    case 301: return "装备信息_提示_召唤师";
    case 302: return "装备信息_提示_工程师";
    case 303: return "装备信息_提示_魔法师";
    default: return nullptr;
    }
}

// A missing image is skipped silently, while an index outside the list is logged and leaves the
// image with the sprite it had.
void TabSprite(const Ref<engine::Image>& image, const std::vector<std::string>& sprites, int index) {
    engine::Image* img = image.get();
    if (!img) return;
    // The negative test comes first because the cast to size_t would turn -1 into a huge number.
    // With 9 sprites, 0 to 8 are accepted.
    if (index < 0 || static_cast<size_t>(index) >= sprites.size()) {
        engine::Log::Error("EquipOperationPanel: no sprite " + std::to_string(index) + " of " +
                           std::to_string(sprites.size()) + " for the transform tab");
        return;
    }
    img->setSprite(sprites[static_cast<size_t>(index)]);
}

// Run through the calls table once the tab's widgets exist. It binds the button, writes the fixed
// reset price and links the animated node back to the panel.
void ResetTabCreated(EquipOperationPanel& p) {
    BindClick(GoOf(p.btn_reset), &p, &EquipOperationPanel::OnResetEquipClick);
    if (auto* t = p.diamondNumTxt.get()) t->setText(std::to_string(p.diamondNum));
    // This back link is how the end of the clip reaches the panel; with an empty Manager,
    // AniOverCallBack does nothing and the item is never reset.
    if (auto* node = p.EquipResetNode.get()) node->Manager = Ref<EquipOperationPanel>(&p);
}

void TransformTabCreated(EquipOperationPanel& p) {
    BindClick(GoOf(p.btn_transform), &p, &EquipOperationPanel::OnTransformEquipClick);
    // The profession picture doubles as a button, so the click is bound to the image's object.
    if (GameObject* go = p.img_profession ? p.img_profession->gameObject() : nullptr)
        BindClick(go, &p, &EquipOperationPanel::OnChooseTransFormProfessionClick);
}

} // namespace

// ---- EquipResetNode ----

void EquipResetNode::Describe(engine::ComponentTypeInfo& info) {
    // The handler is registered under a string because it is reached by message name and not by a
    // direct call. Changing the string on one side only would cut the link between the end of the
    // clip and ResetEquipFinish.
    info.Message<EquipResetNode>("AniOverCallBack", &EquipResetNode::AniOverCallBack);
}

void EquipResetNode::Fields(engine::FieldVisitor& v) { v("Manager", Manager); }

// Only starts the clip and its sound. Payment and reset happen later, when AniOverCallBack passes
// the end of the clip to the panel.
void EquipResetNode::PlayResetAni() {
    if (auto* animator = gameObject()->GetComponent<engine::Animator>())
        animator->Play("ResetEquip");
    else
        engine::Log::Error("EquipResetNode: no animator; the reset waits for a clip that never plays");
    Vrel::MusicManager::PlaySoundA("Sound/ui_reset");
}

// The panel may be gone by the time the clip ends, so the reference is resolved here and an empty
// one is ignored.
void EquipResetNode::AniOverCallBack() {
    if (auto* p = Manager.get()) p->ResetEquipFinish();
}

// ---- RestEquipItem ----

void RestEquipItem::Init(const std::shared_ptr<EquipData>& item, int32_t num) {
    if (auto* cell = equipItem.get()) {
        cell->Init(item, false, false, false, false, false, true);
        cell->ShowExtraBtn([] {}, true, false, nullptr);
    }
    // The count is shown with a prefix, so 3 becomes "x3".
    if (auto* t = txt_num.get()) t->setText("x" + std::to_string(num));
}

// Adds one equipment cell to the refund pop-up. Pooled moves it to the end, so it follows whatever
// the parent already holds.
void GetResourcePanel::InitEquip(const std::shared_ptr<EquipData>& item, int32_t num) {
    GameObject* go = Pooled(RestEquipItem::kPoolName, itemParents ? itemParents->transform() : nullptr);
    if (auto* cell = go ? go->GetComponent<RestEquipItem>() : nullptr) cell->Init(item, num);
}

// ---- EquipTransformProfessionPanel ----

void EquipTransformProfessionPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void EquipTransformProfessionPanel::Awake() {
    BaseUIForm::Awake();
    Ref<EquipTransformProfessionPanel> self(this);
    // Marks and professions are paired by position, so selectGos must be filled in the order of
    // RoleProfessions::All, as BuildProfessionPanel does. The shorter of the two lists ends the
    // loop.
    for (size_t i = 0; i < selectGos.size() && i < std::size(RoleProfessions::All); ++i) {
        GameObject* mark = selectGos[i].get();
        // The list holds the selection marks, and the clickable button is each mark's parent.
        // Moving a mark elsewhere in the layout would bind the click to the wrong object.
        engine::Transform* button = mark ? mark->transform()->parent() : nullptr;
        const RoleProfession profession = RoleProfessions::All[i];
        if (button)
            OnButtonClick(button->gameObject(), [self, profession] {
                // The handler holds a reference instead of a bare this, so a click that arrives
                // after the pop-up is gone finds nothing and does nothing.
                if (auto* p = self.get()) p->OnSelectClick(profession);
            });
    }
    BindClick(closeBtn.get(), this, &EquipTransformProfessionPanel::Close);
}

// Called by the operation panel after each opening, so marks left visible from an earlier use are
// hidden again.
void EquipTransformProfessionPanel::Init() {
    for (auto& mark : selectGos) kit::Show(mark, false);
}

// The choice is stored in EquipManager, where TransformProfessionShow reads it back.
void EquipTransformProfessionPanel::OnSelectClick(RoleProfession roleProfession) {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    EquipManager::SetEquipTransformSelectProfession(roleProfession);
    // The base version is called by name because this class's own Close would add the cancel sound
    // to a confirmed choice.
    BaseUIForm::Close();
}

// The way out without a choice: the profession stored in EquipManager stays as it was.
void EquipTransformProfessionPanel::Close() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    BaseUIForm::Close();
}

// ---- reset tab ----

void EquipOperationPanel::ClearMainResetEquip() {
    // Left clickable although the image turns grey below, since OnResetEquipClick answers a tap
    // without an item by showing a bubble.
    if (auto* b = btn_reset.get()) b->setInteractable(true);
    // This pointer alone says whether an item is chosen. Clearing it also cancels a clip in
    // progress: ResetEquipFinish finds null and returns before paying.
    mainResetData = nullptr;
    kit::Show(restorationGo, false);
    kit::Show(mainResetItem, false);
    kit::Show(go_diglog, true);
    kit::Show(needResetGo, false);
    RefrshEquipItemState();
    if (auto* img = btn_reset ? btn_reset->gameObject()->GetComponent<engine::Image>() : nullptr) img->setColor(kGrey);
}

// Shows the chosen item beside a preview of what its reset gives back: the reset equipment first,
// then the spent materials. Nothing is paid or changed here, and a null item leaves the tab as it
// is.
void EquipOperationPanel::SetMainResetEquip(const std::shared_ptr<EquipData>& item) {
    if (!item) return;
    if (auto* b = btn_reset.get()) {
        b->setInteractable(true);
        if (auto* img = b->gameObject()->GetComponent<engine::Image>()) img->setColor(Color::white());
    }
    kit::Show(go_diglog, false);
    kit::Show(needResetGo, true);
    kit::Show(restorationGo, true);
    PopIn(restorationGo.get());
    kit::Show(mainResetItem, true);

    auto preview = ResetCopy(item);
    // The real item is kept, not the preview, because PayAndReset has to work on the one the
    // player owns.
    mainResetData = item;
    if (auto* cell = mainResetItem.get()) cell->Init(item, false, false, false, false, false, true);

    engine::Transform* content = restorationContent.get();
    if (!content) return;
    // Old preview cells go back to the pool before new ones are taken, so choices do not pile up.
    // Counting down keeps the remaining indexes valid even if recycling takes a child out of the
    // parent.
    for (int i = content->childCount() - 1; i >= 0; --i) ObjectPool::Recycle(content->GetChild(i)->gameObject());
    // The cell shows the reset copy, but the number beside it is computed from the original item,
    // whose rank has not yet been lowered.
    if (GameObject* go = Pooled(RestEquipItem::kPoolName, content))
        if (auto* cell = go->GetComponent<RestEquipItem>()) cell->Init(preview, EquipManager::GetResetRequipNum(item));
    for (const auto& spent : EquipManager::GetCostUpgradeItemByData(item))
        if (GameObject* go = Pooled(ConsumeItem::kPoolName, content))
            if (auto* cell = go->GetComponent<ConsumeItem>()) {
                cell->Init(spent.itemType, spent.num, true, false);
                // The material cells are a preview only, so taps on them are turned off.
                cell->SetCanClick(false);
            }
}

// Checks the choice and the balance, then starts the clip. No diamonds are taken at this point;
// ResetEquipFinish pays when the clip ends.
void EquipOperationPanel::OnResetEquipClick() {
    if (!mainResetData) {
        Vrel::MusicManager::PlaySoundA("Sound/button_fail");
        if (auto* ui = UIManager::Instance())
            ui->ShowBubble(1, "装备重置_对话1", GoOf(btn_reset), static_cast<BubbleDir>(1), 350);
        return;
    }
    if (!HasDiamonds(diamondNum)) {
        RefuseNoDiamonds();
        return;
    }
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (auto* node = EquipResetNode.get())
        node->PlayResetAni();
    else
        engine::Log::Error("EquipOperationPanel: the reset tab has no animated node; nothing is reset");
}

// Pays for and carries out the reset once the clip has ended, then opens the refund pop-up and
// redraws the screen.
void EquipOperationPanel::ResetEquipFinish() {
    // A local shared pointer keeps the item usable to the end of the method, even if a refresh
    // clears mainResetData.
    auto item = mainResetData;
    // The clip can end after the tab moved on or after the diamonds went elsewhere: then nothing happens.
    if (!item || equipOperationType != static_cast<int>(EquipOperationType::Reset)) return;
    // The balance is tested again because it was last checked before the clip started and may have
    // dropped since.
    if (!HasDiamonds(diamondNum)) {
        RefuseNoDiamonds();
        RefreshShow();
        return;
    }
    // Read before PayAndReset, because the count depends on the item's state and the reset changes
    // that state. Asking afterwards would describe the item already reset.
    const int32_t num = EquipManager::GetResetRequipNum(item);
    const auto returned = EquipManager::PayAndReset(item, diamondNum);
    // An empty result means the payment was refused. It is handled like a short balance, and
    // neither the event nor the pop-up follows.
    if (!returned) {
        RefuseNoDiamonds();
        RefreshShow();
        return;
    }
    EventTracker::TrackEvent("DiamondUse", "装备重置");
    auto* ui = UIManager::Instance();
    // The refund is already granted here, so a pop-up that fails to open costs the player only the
    // display.
    if (auto* panel = ui ? ui->OpenUIForms<GetResourcePanel>(UIPanelType::GetResourcePanel) : nullptr) {
        panel->ShowGranted(*returned);
        panel->InitEquip(ResetCopy(item), num);
    } else {
        engine::Log::Error("EquipOperationPanel: the refund pop-up did not open; the refund was granted");
    }
    RefreshShow();
}

// ---- transform tab ----

void EquipOperationPanel::ClearTranformPanel() {
    // Empties the transform tab by hiding its widgets. The cells keep their equipData, which is
    // why OnTransformEquipClick also tests whether the item cell is active.
    kit::Show(btn_transform, false);
    kit::Show(transformReturn, false);
    kit::Show(transformEquip, false);
    kit::Show(transformToEquip, false);
    if (auto* a = transformAnimator.get()) a->Play("New State");
    // Cleared together with the return to the idle state, so the next chosen item plays the ready
    // clip again.
    isPalyTransformReadyAnim = false;
}

void EquipOperationPanel::SetNeedTransformEquip(const std::shared_ptr<EquipData>& item) {
    auto row = item ? item->StaticInfo() : nullptr;
    // Without a static row the part is unknown, so the tab stays as it was.
    if (!row) return;
    kit::Show(btn_transform, true);
    kit::Show(transformReturn, true);
    // Besides the effect, this brings the area back to full size: a finished transform leaves it
    // shrunk to scale 0.
    PopIn(transformReturn.get());
    kit::Show(transformEquip, true);
    if (auto* cell = transformEquip.get()) cell->Init(item, false, false, false, false, false, true);

    // The rank table is loaded on first use and kept for later choices.
    if (!Vrel::StaticGroup<EquipRankInfo>::HasReloaded())
        Vrel::StaticGroup<EquipRankInfo>::ReloadFromJsonFile(EquipRankInfo::kTablePath);
    // The price depends on the item's rank alone, which serves as the row id.
    auto rank = Vrel::StaticGroup<EquipRankInfo>::GetStaticInfoById(item->EquipRank());
    if (!rank)
        engine::Log::Error("EquipOperationPanel: no row " + std::to_string(item->EquipRank()) + " in \"" +
                           EquipRankInfo::kTablePath + "\"; the transform price is unknown");
    needDiamond = rank ? rank->cost : 0;
    if (auto* t = txt_needDiamond.get()) t->setText(std::to_string(needDiamond));
    // Part numbers start at 1 and the sprite list at 0, so part 1 takes sprite 0 and part kParts
    // the last one.
    TabSprite(img_targePart, targePartSprites, row->parts - 1);
    TransformProfessionShow();
    // Choosing another item while the tab is already in its ready state does not restart the clip.
    // The flag is cleared wherever the animator is sent back to "New State".
    if (!isPalyTransformReadyAnim)
        if (auto* a = transformAnimator.get()) a->Play("EquipTransformReadyAnim");
    isPalyTransformReadyAnim = true;
}

// Redraws the target profession from the choice stored in EquipManager. A number without a name
// key leaves the old name in place.
void EquipOperationPanel::TransformProfessionShow() {
    const RoleProfession p = EquipManager::EquipTransformSelectProfession();
    if (const char* key = ProfessionNameKey(p)) kit::SetTextKey(txt_professionName, key);
    // One index serves both lists, so the pictures and their backgrounds must keep the same order.
    const int i = RoleManager::GetProfessionEnumIndex(p);
    TabSprite(img_profession, professionSprites, i);
    TabSprite(img_professionBg, professionBgSprites, i);
}

void EquipOperationPanel::OnChooseTransFormProfessionClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    auto* ui = UIManager::Instance();
    auto* panel =
        ui ? ui->OpenUIForms<EquipTransformProfessionPanel>(UIPanelType::EquipTransformProfessionPanel) : nullptr;
    if (panel)
        panel->Init();
    else
        engine::Log::Error("EquipOperationPanel: the profession pop-up did not open");
}

// Refuses in order: no visible item, no possible target, too few diamonds. Only then does the
// effect start, and the payment waits for its end.
void EquipOperationPanel::OnTransformEquipClick() {
    auto item = transformEquip && transformEquip->gameObject()->activeSelf() ? transformEquip->equipData : nullptr;
    if (!item) return;
    // An empty target pool would take the price and give nothing: refused before anything starts.
    if (EquipManager::GetTransformPool(item).empty()) {
        Vrel::MusicManager::PlaySoundA("Sound/button_fail");
        if (auto* ui = UIManager::Instance()) ui->ShowTip(Vrel::VrelExtend::ToText("装备转换_提示_无目标"), 1, 300);
        return;
    }
    if (!HasDiamonds(needDiamond)) {
        RefuseNoDiamonds();
        return;
    }
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // The ready clip is stopped before the effect takes over, and the flag is cleared so that it
    // can play for the next item.
    if (auto* a = transformAnimator.get()) a->Play("New State");
    isPalyTransformReadyAnim = false;
    Ref<EquipOperationPanel> self(this);
    // The callback holds the item by shared pointer, keeping it alive through the effect even if
    // the tab drops it. The panel is held by a reference that can turn empty.
    PlayTransformEffect([self, item] {
        auto* p = self.get();
        if (!p) {
            // Input is released even when the panel is gone, since the lock sits on the UI
            // manager's current canvas and would otherwise remain.
            LockInput(false);
            return;
        }
        // Input is still off from the effect; the lock counts, so it is turned on exactly once below.
        // Transformed first: a refused transform changes nothing, so nothing is paid for it.
        auto created = EquipManager::PayAndTransform(item, p->needDiamond);
        // On refusal no result animation runs, so this path has to release the input itself.
        if (!created) {
            LockInput(false);
            p->RefreshShow();
            return;
        }
        EquipItem* result = p->transformToEquip.get();
        GameObject* area = p->transformReturn.get();
        if (result) {
            result->gameObject()->SetActive(true);
            result->Init(created, false, false, false, false, false, true);
            // Set to nothing before the sequence starts, so the result grows in instead of
            // flashing at full size.
            result->transform()->setLocalScale({0, 0, 0});
        }
        // A pop-in from SetNeedTransformEquip has this same target and may still be running; it
        // would fight the shrink below.
        if (area) engine::Tweens::Kill(area);
        auto seq = engine::Tweens::NewSequence();
        // The result grows past full size, dips and settles: 0.4 + 0.15 + 0.05 = 0.6 seconds. With
        // the 0.7 pause and the 0.2 shrink, input returns after 1.5 seconds.
        if (result)
            seq->Append(engine::Tweens::Scale(result->transform(), 1.2f, 0.4f))
                .Append(engine::Tweens::Scale(result->transform(), 0.95f, 0.15f))
                .Append(engine::Tweens::Scale(result->transform(), 1.0f, 0.05f));
        seq->AppendInterval(0.7f);
        // Both item cells are children of this area, so old item and result vanish together.
        if (area) seq->Append(engine::Tweens::Scale(area->transform(), 0.0f, 0.2f));
        // The input is released outside the panel test, so it comes back even if the panel was
        // destroyed during the animation.
        seq->AppendCallback([self] {
            LockInput(false);
            if (auto* q = self.get()) q->RefreshShow();
        });
        // Tweens on this target must not be killed before the last callback has run, because that
        // callback turns input back on. Real time is used since the screen pauses the game.
        seq->SetTarget(area ? static_cast<engine::Object*>(area) : p->gameObject()).SetUpdate(true);
    });
}

// Shows the two effects one after the other and then runs callBack. Input is locked here but not
// released: that duty passes to callBack.
void EquipOperationPanel::PlayTransformEffect(std::function<void()> callBack) {
    // The effect's own parent is the tween target, apart from transformReturn, so killing the
    // area's tweens does not touch this sequence.
    GameObject* owner = wishEffectParent ? wishEffectParent.get() : gameObject();
    engine::Tweens::Kill(owner);
    LockInput(true);
    kit::Show(effect_WishXL, true);
    Ref<EquipOperationPanel> self(this);
    auto seq = engine::Tweens::NewSequence();
    seq->AppendInterval(kWishFirst)
        .AppendCallback([self] {
            if (auto* p = self.get()) {
                kit::Show(p->effect_WishXL, false);
                kit::Show(p->effect_WishBF, true);
            }
        })
        .AppendInterval(kWishSecond)
        .AppendCallback([self, callBack = std::move(callBack)] {
            // Hiding needs the panel, but callBack runs either way because it releases the input.
            if (auto* p = self.get()) kit::Show(p->effect_WishBF, false);
            if (callBack) callBack();
        });
    seq->SetTarget(owner).SetUpdate(true);
}

// ---- layout ----

namespace {

// Builds a button with a centred label. The label ignores raycasts so that taps on the text land
// on the button.
Ref<engine::Button> Action(UiNode& parent, const std::string& name, const std::string& key, Vector2 at) {
    UiNode b = parent.Child(name);
    b.Corner(TextAnchor::MiddleCenter, {260, 84}, at).Image(kWhiteSpr, {0.85f, 0.55f, 0.1f, 1}).Button();
    UiNode l = b.Child("label");
    l.Stretch().Text("", 28).NoRaycast();
    Vrel::ExTools::AutoToText(l.Get<engine::Text>(), key);
    return Ref<engine::Button>(b.Get<engine::Button>());
}

// Effects start hidden and are switched on by PlayTransformEffect. They ignore raycasts, so they
// take no taps from the widgets beneath.
Ref<GameObject> Effect(UiNode& parent, const std::string& name, Color color) {
    UiNode fx = parent.Child(name);
    fx.Corner(TextAnchor::MiddleCenter, {420, 420}, {0, 120}).Image(kWhiteSpr, color).NoRaycast().Active(false);
    return Ref<GameObject>(fx.go());
}

std::shared_ptr<GameObject> BuildRestEquipItem() {
    UiNode root;
    // Named with the same constant that Pooled passes to the pool when it asks for a cell.
    auto tpl = UiNode::Template(RestEquipItem::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {150, 180});
    auto* cell = root.Add<RestEquipItem>();
    cell->equipItem = equip_layout::Cell(root, "equipItem", {0, 15}, 150);
    UiNode num = root.Child("txt_num");
    num.Bottom(34).Text("", 24).NoRaycast();
    kit::Bind(cell->txt_num, num);
    return tpl;
}

std::shared_ptr<GameObject> BuildProfessionPanel() {
    UiNode root, body;
    EquipTransformProfessionPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::EquipTransformProfessionPanel, root, body, p, 900, 900);
    equip_layout::Txt(body, "title", {0, 380}, {700, 70}, 40, "装备转换_提示_选择职业");
    int i = 0;
    for (RoleProfession profession : RoleProfessions::All) {
        // Three columns and rows, 280 and 220 apart, filled from the top left. Index 0 lands at
        // (-280, 220), index 4 at (0, 0) and index 8 at (280, -220).
        const Vector2 at{-280.0f + 280.0f * static_cast<float>(i % 3), 220.0f - 220.0f * static_cast<float>(i / 3)};
        UiNode b = body.Child("profession" + std::to_string(profession));
        b.Corner(TextAnchor::MiddleCenter, {240, 180}, at).Image(kWhiteSpr, {0.25f, 0.3f, 0.4f, 1}).Button();
        UiNode name = b.Child("name");
        name.Stretch().Text("", 28).NoRaycast();
        Vrel::ExTools::AutoToText(name.Get<engine::Text>(), ProfessionNameKey(profession));
        UiNode mark = b.Child("select");
        mark.Corner(TextAnchor::UpperRight, {40, 40}, {-6, -6}).Image(kWhiteSpr, {0.3f, 0.9f, 0.3f, 1}).NoRaycast();
        // Added in loop order and as a child of its button, the two things Awake relies on to pair
        // clicks with professions.
        p->selectGos.emplace_back(mark.go());
        ++i;
    }
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// Builds the widgets of both tabs and stores them in the panel's fields. Clicks are not bound
// here; ResetTabCreated and TransformTabCreated do that.
void BuildEquipResetTabs(EquipOperationPanel* p, UiNode& body, UiNode& reset, UiNode& transform) {
    // Reset: the chosen item, the preview of what comes back, the price and the button.
    p->mainResetItem = equip_layout::Cell(reset, "mainResetItem", {-300, 120}, 190);
    p->mainResetItem->gameObject()->SetActive(false);
    UiNode need = reset.Child("needResetGo");
    need.Corner(TextAnchor::MiddleCenter, {120, 60}, {-150, 120}).Text("→", 50).NoRaycast();
    kit::Bind(p->needResetGo, need);
    UiNode box = reset.Child("restorationGo");
    box.Corner(TextAnchor::MiddleCenter, {620, 220}, {170, 120}).Image(kWhiteSpr, {1, 1, 1, 0.08f});
    kit::Bind(p->restorationGo, box);
    UiNode content = box.Child("restorationContent");
    content.Stretch(10, 10, 10, 10).Horizontal(10);
    p->restorationContent = Ref<engine::Transform>(content.go()->transform());
    p->btn_reset = Action(reset, "btn_reset", "装备重置_按钮_重置", {250, -240});
    UiNode node = reset.Child("EquipResetNode");
    // Centred on the chosen item's cell and larger than it, so the clip plays around the item. It
    // lets taps through.
    node.Corner(TextAnchor::MiddleCenter, {400, 400}, {-300, 120}).NoRaycast();
    // The animator must sit on the same object as the node component, because PlayResetAni looks
    // for it there.
    auto* animator = node.Add<engine::Animator>();
    animator->controllerPath = EquipResetNode::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the screen pauses the game
    auto* resetNode = node.Add<EquipResetNode>();
    resetNode->Manager = Ref<EquipOperationPanel>(p);
    p->EquipResetNode = Ref<EquipResetNode>(resetNode);

    // Transform: the chosen area (item, target profession, price, result) and the effect.
    UiNode area = transform.Child("transformReturn");
    area.Stretch(0, 0, 0, 120);
    kit::Bind(p->transformReturn, area);
    p->transformEquip = equip_layout::Cell(area, "transformEquip", {-300, 150}, 190);
    area.Child("arrow").Corner(TextAnchor::MiddleCenter, {120, 60}, {0, 150}).Text("→", 50).NoRaycast();
    p->transformToEquip = equip_layout::Cell(area, "transformToEquip", {300, 150}, 190);
    UiNode part = area.Child("img_targePart");
    part.Corner(TextAnchor::MiddleCenter, {70, 70}, {-300, 0}).Image().NoRaycast();
    kit::Bind(p->img_targePart, part);
    p->targePartSprites = equip_layout::Sprites("part_", EquipOperationPanel::kParts);
    UiNode bg = area.Child("img_professionBg");
    bg.Corner(TextAnchor::MiddleCenter, {160, 160}, {300, -20}).Image().NoRaycast();
    kit::Bind(p->img_professionBg, bg);
    UiNode job = area.Child("img_profession");
    // Unlike the background behind it, this image keeps raycasts and carries a button, since
    // tapping it opens the profession choice.
    job.Corner(TextAnchor::MiddleCenter, {140, 140}, {300, -20}).Image().Button();
    kit::Bind(p->img_profession, job);
    // Both sprite lists take their length from the profession list, so they grow with it.
    const int professions = static_cast<int>(std::size(RoleProfessions::All));
    p->professionSprites = equip_layout::Sprites("profession_", professions);
    p->professionBgSprites = equip_layout::Sprites("profession_bg_", professions);
    p->txt_professionName = equip_layout::Txt(area, "txt_professionName", {300, -120}, {260, 44}, 26);
    p->txt_needDiamond = equip_layout::Txt(area, "txt_needDiamond", {-250, -180}, {200, 44}, 26);
    // Placed on the tab itself and not in the area, so the final shrink does not scale the button;
    // ClearTranformPanel hides it separately.
    p->btn_transform = Action(transform, "btn_transform", "装备转换_按钮_转换", {250, -240});
    p->transformAnimator = Ref<engine::Animator>(transform.Add<engine::Animator>());
    p->transformAnimator->controllerPath = "UI/Animators/EquipTransform";
    p->transformAnimator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    // Hung under the body and not the transform tab, so the area's scaling leaves the effects
    // alone.
    UiNode wish = body.Child("wishEffectParent");
    wish.Stretch().NoRaycast();
    kit::Bind(p->wishEffectParent, wish);
    p->effect_WishXL = Effect(wish, "effect_WishXL", {0.6f, 0.4f, 1, 0.3f});
    p->effect_WishBF = Effect(wish, "effect_WishBF", {1, 0.9f, 0.5f, 0.4f});
}

// Hands over the builder functions by path without running them here.
void RegisterEquipOperationResetTemplates() {
    engine::Resources::RegisterTemplate(RestEquipItem::kTemplatePath, BuildRestEquipItem);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::EquipTransformProfessionPanel),
                                        BuildProfessionPanel);
}

// Fills the panel's static table of calls, through which the panel reaches both tabs. It has to
// run before a panel uses these entries. The lambdas capture nothing and receive the panel as an
// argument, so one table serves whichever panel is open.
void InstallEquipOperationReset() {
    auto& calls = EquipOperationPanel::calls;
    calls.resetCreated = ResetTabCreated;
    calls.transformCreated = TransformTabCreated;
    calls.clearMainResetEquip = [](EquipOperationPanel& p) { p.ClearMainResetEquip(); };
    calls.clearTransformPanel = [](EquipOperationPanel& p) { p.ClearTranformPanel(); };
    calls.transformProfessionShow = [](EquipOperationPanel& p) { p.TransformProfessionShow(); };
    calls.setMainResetEquip = [](EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        p.SetMainResetEquip(item);
    };
    calls.setNeedTransformEquip = [](EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        p.SetNeedTransformEquip(item);
    };
}

KIT_WIDGET_TYPE_OPS(EquipResetNode)
