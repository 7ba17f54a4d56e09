/*
 * Shows a hero's star level, what the next level brings and costs, and lets the player pay for it.
 * RoleStarUpPanel is opened for the equipped hero, and its switcher changes which hero it
 * displays; each change runs UpdateSelect and then RefreshRoleStarEffectShow. A star-up click
 * checks the cost and opens RoleStarUpConfirmPanel, which pays through RoleManager and sends
 * kStarUpEvent; the panel and the star rows listen to that event and redraw. While the panel is
 * open EquipManager holds the displayed hero as a preview, and Close resets it to 0. The panels
 * are built in code as templates and registered at the end.
 */
#include "heroes/RoleStarUpPanel.h"

#include <algorithm>
#include <string>

#include "battle/view/PlayerShow.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationPanel.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RoleManager.h"
#include "heroes/RolePanel.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/ModeRewardTables.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/UserDataManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::ExTools;
using Vrel::VrelExtend;

namespace {

// A missing text widget is skipped, so callers need no test of their own.
void SetText(const Ref<engine::Text>& t, std::string s) {
    if (auto* x = t.get()) x->setText(std::move(s));
}
// Null when there is no row for this hero and level. Callers pass the current level, so the row of
// level 3 holds the price of going from 3 to 4.
const std::vector<ResourceItem>* StarCost(int32_t profession, int32_t level) {
    auto row = RoleManager::GetRoleStarLvInfo(profession, level);
    return row ? &row->require : nullptr;
}
int32_t Id(ItemType t) { return static_cast<int32_t>(t); }
} // namespace

// ---- star widget ----

void RoleStarLevel::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("star_sprites", star_sprites);
    v("profession", profession);
    v("isFixedProfession", isFixedProfession);
    v("isNeedStart", isNeedStart);
}

// The handlers capture this, so they are kept in listeners_ for OnDestroy to remove; one left
// behind would call into a destroyed widget.
void RoleStarLevel::Awake() {
    listeners_.push_back(VrelExtend::AddEventListener(gameObject(), "ChangeProfession",
                                                      [this](Vrel::GameEvent&) { RefreshStarShow(profession, -1); }));
    listeners_.push_back(
        VrelExtend::AddEventListener(gameObject(), RoleManager::kStarUpEvent, [this](Vrel::GameEvent& e) {
            // The first argument says whether the hero that rose is the equipped one. An event
            // without it, or with false, leaves the stars as they are.
            const bool* worn = e.Arg<bool>(0);
            if (worn && *worn) RefreshStarShow(profession, -1);
        }));
}

void RoleStarLevel::Start() {
    // Owners that set the stars themselves turn isNeedStart off. Otherwise Start would replace
    // their number with the hero's current level, and a preview of the next level would be lost.
    if (isNeedStart) RefreshStarShow(profession, -1);
}

void RoleStarLevel::OnDestroy() {
    for (const auto& l : listeners_) VrelExtend::RemoveEventListener(gameObject(), l);
    listeners_.clear();
}

// Gives one sprite number per image: 0 for an empty star, 1 for the first tier, 2 for the second.
// Past n stars the second tier replaces the first from the left. With n = 5, 3 stars give 1 1 1 0
// 0, 5 give 1 1 1 1 1, and 7 give 2 2 1 1 1. From 2n upwards all are 2, and an n of 0 or less
// gives an empty list.
std::vector<int> RoleStarLevel::StarSprites(int32_t stars, int n) {
    std::vector<int> out(static_cast<size_t>(n > 0 ? n : 0), 0);
    for (int i = 0; i < n; ++i) out[i] = stars > n ? (i < stars - n ? 2 : 1) : (i < stars ? 1 : 0);
    return out;
}

void RoleStarLevel::RefreshStarShow(int32_t prof, int32_t stars) {
    // Unless the widget is fixed to a hero, the argument is overridden by the equipped hero. This
    // has to come before the -1 test below, which reads the level of the hero settled here.
    if (!isFixedProfession) prof = EquipManager::GetCurProfession();
    profession = prof;
    // -1 asks for the hero's current level; other values are shown as given, which lets the
    // confirmation display a level not reached yet.
    if (stars == -1) stars = RoleManager::GetRoleStarLv(prof);
    shown = StarSprites(stars, static_cast<int>(star_images.size()));
    for (size_t i = 0; i < star_images.size(); ++i) {
        auto* img = star_images[i].get();
        const auto s = static_cast<size_t>(shown[i]);
        // An image without a widget, or a number with no sprite in the list, keeps what it had.
        if (img && s < star_sprites.size()) img->setSprite(star_sprites[s]);
    }
}

// ---- cells ----

void StarUpItemCell::SetIcon(ItemType type) {
    // When the item has no row the cell keeps its former sprite and the error names the item; the
    // caller still fills in the count.
    if (auto row = ItemManager::GetOneItem(type)) {
        if (auto* i = icon.get()) i->setSprite(row->Icon());
    } else {
        engine::Log::Error("StarUpItemCell: item " + std::to_string(Id(type)) + " has no item row; no icon");
    }
}

void SwitchPossionItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("roleProfession", roleProfession);
}

void SwitchPossionItem::Start() { LoadSprite(); }

// Called from Start and from SwtichImage, because the panel may paint a cell before its Start has
// run; isLoad makes the second call a no-op. The paths are fixed on the first call, so
// roleProfession must be set before it.
void SwitchPossionItem::LoadSprite() {
    if (isLoad) return;
    isLoad = true;
    const std::string base = "UI/SkillCardType/BoxSelectImage/img_" + std::to_string(roleProfession) + "_";
    sprites = {base + "0", base + "1"};
}

void SwitchPossionItem::SwtichImage(bool selected) {
    LoadSprite();
    kit::Show(bg, selected);
    // The paths end in 0 for the plain image and 1 for the selected one, matching their places in
    // the list.
    if (auto* i = icon.get()) i->setSprite(sprites[selected ? 1 : 0]);
}

// Fills one box for any hero and level, not just the current one, so the star-up panel uses it for
// the present and next level and the level list for a whole series.
void RoleUpLevelEffectItem::RefreshItem(int32_t profession, int32_t level) {
    roleProfession = profession;
    roleLv = level;
    if (auto* t = txt_title.get()) {
        t->setText(Vrel::TextFormat::Format(VrelExtend::ToText("升星系统_标题_属性加成"), level));
        // Level 5 is still white and level 6 turns gold, the same point at which a row of five
        // stars starts its second tier.
        t->setColor(level > 5 ? engine::Color{0xF0 / 255.f, 0xD5 / 255.f, 0x42 / 255.f, 1} : engine::Color::white());
    }
    // Lit when the box shows the hero's present level, except at the top level, where it stays
    // dark.
    kit::Show(img_light, level != RoleStarUpPanel::kMaxLevel && level == RoleManager::GetRoleStarLv(profession));
    auto row = RoleManager::GetRoleStarLvInfo(profession, level);
    for (size_t i = 0; i < effectTexts.size(); ++i) {
        auto* t = effectTexts[i].get();
        if (!t) continue;
        // Slots beyond the row's effects are hidden: a row with two effects leaves the third of
        // three slots off, and a missing row hides all of them.
        const bool on = row && i < row->describe.size();
        t->gameObject()->SetActive(on);
        // The row stores effect numbers, and the text key is made from them: 12 looks up
        // starLevel_des_12.
        if (on) t->setText(VrelExtend::ToText("starLevel_des_" + std::to_string(row->describe[i])));
    }
}

// ---- star-up panel ----

void RoleStarUpPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    // These messages run the same methods as the button clicks bound in Awake, so a call by name
    // meets the same checks as a click.
    info.Message<RoleStarUpPanel>("OnRoleStarUpClick", &RoleStarUpPanel::OnRoleStarUpClick);
    info.Message<RoleStarUpPanel>("OnGetLayerRewardClick", &RoleStarUpPanel::OnGetLayerRewardClick);
}

void RoleStarUpPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("btnSprites", btnSprites);
}

void RoleStarUpPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(upBtn.get(), this, &RoleStarUpPanel::OnRoleStarUpClick);
    BindClick(claimBtn.get(), this, &RoleStarUpPanel::OnGetLayerRewardClick);
    BindClick(moreInfoBtn.get(), this, &RoleStarUpPanel::OnOpenMoreInfoPanelClick);
    BindClick(descBtn.get(), this, &RoleStarUpPanel::OnOpenDescInfoClick);
    BindClick(closeBtn.get(), this, &RoleStarUpPanel::Close);
    for (size_t i = 0; i < switchItems.size(); ++i) {
        auto* cell = switchItems[i].get();
        auto* btn = cell && cell->btn_Switch ? cell->btn_Switch->GetComponent<engine::Button>() : nullptr;
        // The index is captured rather than the cell, and OnSwitchProfessionClick looks the cell
        // up and checks it again when clicked.
        if (btn) btn->onClick.AddListener([this, i] { OnSwitchProfessionClick(static_cast<int>(i)); });
    }
    // Unlike the handler in RoleStarLevel this ignores the argument, because the hero on display
    // may be one that is not equipped.
    listeners_.push_back(VrelExtend::AddEventListener(gameObject(), RoleManager::kStarUpEvent,
                                                      [this](Vrel::GameEvent&) { RefreshRoleStarEffectShow(); }));
}

void RoleStarUpPanel::OnDestroy() {
    // The handlers capture this, so they are removed before the base class tears the form down.
    for (const auto& l : listeners_) VrelExtend::RemoveEventListener(gameObject(), l);
    listeners_.clear();
    BaseUIForm::OnDestroy();
}

void RoleStarUpPanel::Init(int32_t profession) {
    // The two fields start equal but part ways: roleProfession follows the switcher, while
    // equipRoleProfession keeps the hero passed in here. Comparing them later tells whether a
    // star-up concerns the equipped hero.
    roleProfession = equipRoleProfession = profession;
    const auto open = ProfessionManager::GetOpenProfession();
    // Cells of heroes that are not open are hidden, not removed, so switchItems keeps its indexes
    // for the click handlers.
    for (auto& ref : switchItems)
        if (auto* cell = ref.get())
            cell->gameObject()->SetActive(std::find(open.begin(), open.end(), cell->roleProfession) != open.end());
    // False keeps the switch sound from playing when the panel opens.
    UpdateSelect(false);
    RefreshLayerReward();
}

// Takes the look at the moment of the call, so a change of previewed hero must be written to
// EquipManager first. Does nothing without a display manager.
static void RefreshShowModel() {
    if (auto* show = PlayerShowManager::Instance.get()) show->Check(EquipManager::EquippedLook());
}

// Null, with an error logged, when there is no UI manager or the panel does not open. A returned
// panel has already been initialised.
RoleStarUpPanel* RoleStarUpPanel::OpenForEquippedHero() {
    auto* ui = UIManager::Instance();
    auto* panel = ui ? ui->OpenUIForms<RoleStarUpPanel>(UIPanelType::RoleStarUpPanel) : nullptr;
    if (panel)
        panel->Init(EquipManager::GetCurProfession());
    else
        engine::Log::Error("RoleStarUpPanel: the star-up panel did not open");
    return panel;
}

void RoleStarUpPanel::UpdateSelect(bool withEffect) {
    // The display model wears the shown hero's set.
    EquipManager::SetRoleStarSwitchProfession(roleProfession);
    // Has to follow the line above, or the model would still wear the previous hero's set.
    RefreshShowModel();
    for (auto& ref : switchItems)
        if (auto* cell = ref.get()) cell->SwtichImage(cell->roleProfession == roleProfession);
    if (withEffect) ExTools::ButtonClickSound("Sound/ui_change");
    RefreshRoleStarEffectShow();
}

// Redraws what depends on the shown hero's level. Below the top it shows the next level, lv + 1,
// beside the current one, with its price. At the top the arrow, the next box and the cost cells go
// away and the button is disabled, since there is no lv + 1 to display.
void RoleStarUpPanel::RefreshRoleStarEffectShow() {
    const int32_t lv = RoleManager::GetRoleStarLv(roleProfession);
    if (auto* c = curEffect.get()) c->RefreshItem(roleProfession, lv);
    const bool atTop = lv >= kMaxLevel;
    kit::Show(upArrow, !atTop);
    if (auto* n = nextEffect.get()) {
        n->gameObject()->SetActive(!atTop);
        if (!atTop) n->RefreshItem(roleProfession, lv + 1);
    }
    if (auto* b = upBtn.get())
        if (auto* btn = b->GetComponent<engine::Button>()) btn->setInteractable(!atTop);
    // Indexes into the list set by the template builder: 0 is the gray sprite, 2 the orange one. A
    // shorter list leaves the button's sprite unchanged.
    const size_t look = atTop ? 0 : 2;
    if (auto* img = upBtnImage.get(); img && look < btnSprites.size()) img->setSprite(btnSprites[look]);
    SetText(upBtnText, VrelExtend::ToText(atTop ? "升星系统_满级" : "升星系统_按钮_升星"));
    if (atTop)
        for (auto& c : costCells) kit::Show(c ? Ref<GameObject>(c->gameObject()) : Ref<GameObject>(), false);
    else
        RefreshGetUpgradeItemList();
    if (auto* s = starLevel.get()) s->RefreshStarShow(roleProfession, lv);
}

// Separate from the full redraw so that a reward claim, which can change the held amounts but not
// the level, can refresh just the prices. At the top level, or without a row, n is 0 and the cells
// are hidden.
void RoleStarUpPanel::RefreshGetUpgradeItemList() {
    const int32_t lv = RoleManager::GetRoleStarLv(roleProfession);
    const auto* cost = lv < kMaxLevel ? StarCost(roleProfession, lv) : nullptr;
    const size_t n = cost ? cost->size() : 0;
    for (size_t i = 0; i < costCells.size(); ++i) {
        auto* cell = costCells[i].get();
        if (!cell) continue;
        cell->gameObject()->SetActive(i < n);
        if (i >= n || (*cost)[i].num <= 0) continue;
        const ResourceItem& item = (*cost)[i];
        cell->SetIcon(item.itemType);
        const int64_t held = UserDataManager::GetItemCount(item.itemType);
        if (auto* t = cell->num.get()) {
            // The price comes first, then the amount held. A price of 50 with 30 held is drawn
            // red; with 50 held it is white, as an exact amount is enough.
            t->setText(EngineHelper::LongNumberShow(static_cast<int64_t>(item.num)) + "/" +
                       EngineHelper::LongNumberShow(held));
            t->setColor(held < item.num ? engine::Color::red() : engine::Color::white());
        }
    }
    // Costs without a cell still count: OnRoleStarUpClick goes through the whole row, not just the
    // displayed part.
    if (n > costCells.size())
        engine::Log::Warning("RoleStarUpPanel: " + std::to_string(n) + " costs for " +
                             std::to_string(costCells.size()) + " cells; the rest are not shown");
}

// Returns a text key, not the text. An empty key means the item has no tip of its own, and the
// caller then plays just the fail sound.
std::string RoleStarUpPanel::ShortTip(ItemType type) {
    switch (type) {
    case ItemType::HeroBreakStone: return "飘分提示_角色突破石不足";
    case ItemType::HeroStarStone: return "飘分提示_角色升星石不足";
    default: return "";
    }
}

// Takes nothing itself: it checks the level and the held items, then hands the cost to the
// confirmation, which does the paying.
void RoleStarUpPanel::OnRoleStarUpClick() {
    const int32_t lv = RoleManager::GetRoleStarLv(roleProfession);
    // The disabled button does not cover a call by message, so the level is tested here too.
    if (lv >= kMaxLevel) return;
    const auto* cost = StarCost(roleProfession, lv);
    // A missing row stops the star-up instead of passing as an empty cost, which would make the
    // level free.
    if (!cost) {
        engine::Log::Error("RoleStarUpPanel: no star row for hero " + std::to_string(roleProfession) + " level " +
                           std::to_string(lv) + "; no star-up");
        return;
    }
    for (const auto& item : *cost) {
        // The first item that falls short ends the check and picks the tip, so with two items
        // short the player is told about the one listed earlier.
        if (UserDataManager::GetItemCount(item.itemType) >= item.num) continue;
        ExTools::ButtonFailSound("button_fail");
        const std::string tip = ShortTip(item.itemType);
        if (auto* ui = UIManager::Instance(); ui && !tip.empty()) ui->ShowTip(VrelExtend::ToText(tip), 1, 300);
        return;
    }
    ExTools::ButtonClickSound("button_click_2");
    auto* ui = UIManager::Instance();
    auto* confirm = ui ? ui->OpenUIForms<RoleStarUpConfirmPanel>(UIPanelType::RoleStarUpConfirmPanel) : nullptr;
    // The last argument is true when the hero on display is the one the panel was opened for; it
    // travels on to the star-up event.
    if (confirm)
        confirm->Init(roleProfession, *cost, roleProfession == equipRoleProfession);
    else
        engine::Log::Error("RoleStarUpPanel: the star-up confirmation did not open");
}

void RoleStarUpPanel::RefreshLayerReward() {
    rewardLayer = EndLessDeepManager::GetWaitGetLayerRoleUpReward();
    const int32_t rows = EndLessDeepManager::EndLessRewardRowCount();
    int32_t shownRow = rewardLayer;
    // With no layer waiting both buttons are hidden, the text names the layer after the last row,
    // and the cells show that last row. With 20 rows the text says 21 and the rewards come from
    // row 20.
    if (rewardLayer <= 0) {
        kit::Show(claimBtn, false);
        kit::Show(notYetBtn, false);
        SetText(layerDesc, Vrel::TextFormat::Format(VrelExtend::ToText("升星系统_界面_任务"), rows + 1));
        shownRow = rows;
    } else {
        SetText(layerDesc, Vrel::TextFormat::Format(VrelExtend::ToText("升星系统_界面_任务"), rewardLayer));
        // With a layer waiting exactly one of the two buttons shows: claim when it can be taken,
        // otherwise the not-yet button.
        const bool claimable = EndLessDeepManager::IsLayerRoleUpRewardClaimable(rewardLayer);
        kit::Show(claimBtn, claimable);
        kit::Show(notYetBtn, !claimable);
    }
    auto row = EndLessDeepManager::GetEndLessRewardStaticInfo(shownRow);
    // A missing row counts as no rewards, so the loop hides the slots.
    const size_t n = row ? row->starLevelReward.size() : 0;
    for (size_t i = 0; i < rewardCells.size(); ++i) {
        auto* cell = rewardCells[i].get();
        if (!cell) continue;
        // The slot around the cell is switched, not the cell alone; a cell without a parent
        // switches itself.
        auto* parent = cell->transform()->parent();
        (parent ? parent->gameObject() : cell->gameObject())->SetActive(i < n);
        if (i >= n) continue;
        cell->SetIcon(row->starLevelReward[i].itemType);
        if (auto* t = cell->num.get()) t->setText(EngineHelper::LongNumberShow(row->starLevelReward[i].num));
    }
}

void RoleStarUpPanel::OnGetLayerRewardClick() {
    // A layer not passed yet, or one claimed already, is refused like a wrong layer: the hidden
    // button is not the only guard.
    if (!EndLessDeepManager::ClaimLayerRoleUpReward(rewardLayer)) return;
    ExTools::ButtonClickSound("Sound/task_ui_get");
    // Reads the waiting layer afresh, so the panel moves on from the claimed one. The cost cells
    // follow because the reward may have changed the held amounts they show.
    RefreshLayerReward();
    RefreshGetUpgradeItemList();
}

void RoleStarUpPanel::OnSwitchProfessionClick(int index) {
    // A bad index or an empty cell is dropped before the sound and before the shown hero changes.
    if (index < 0 || static_cast<size_t>(index) >= switchItems.size() || !switchItems[index]) return;
    ExTools::ButtonClickSound("button_click_2");
    // Changes just the displayed hero; equipRoleProfession stays as Init set it.
    roleProfession = switchItems[index]->roleProfession;
    UpdateSelect(true);
}

void RoleStarUpPanel::OnOpenMoreInfoPanelClick() {
    ExTools::ButtonClickSound("button_click_2");
    auto* ui = UIManager::Instance();
    if (auto* info = ui ? ui->OpenUIForms<RoleStarLvInfoPanel>(UIPanelType::RoleStarLvInfoPanel) : nullptr)
        info->Init(roleProfession);
}

void RoleStarUpPanel::OnOpenDescInfoClick() {
    ExTools::ButtonClickSound("button_click_3");
    auto* ui = UIManager::Instance();
    // Borrows the equipment tips panel for the explanation and hands it text keys rather than
    // translated text.
    if (auto* tips = ui ? ui->OpenUIForms<EquipOperationTipsPanel>(UIPanelType::EquipOperationTipsPanel) : nullptr)
        tips->Init("升星系统_标题_大标题", "升星系统_说明_说明", true);
}

void RoleStarUpPanel::Close() {
    ExTools::CloseButtonSound("button_cancle");
    // Ends the preview before the model is refreshed. In the other order, the model would go on
    // wearing the hero last picked in the switcher.
    EquipManager::SetRoleStarSwitchProfession(0);
    RefreshShowModel();
    if (auto* screen = RolePanel::instance.get()) screen->ReStart();
    BaseUIForm::Close();
}

// ---- confirmation ----

void RoleStarUpConfirmPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    // The message is called OnConfirmClick but reaches OnConfirm, the same handler okBtn is bound
    // to.
    info.Message<RoleStarUpConfirmPanel>("OnConfirmClick", &RoleStarUpConfirmPanel::OnConfirm);
}

void RoleStarUpConfirmPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(okBtn.get(), this, &RoleStarUpConfirmPanel::OnConfirm);
    BindClick(closeBtn.get(), this, &RoleStarUpConfirmPanel::Close);
}

void RoleStarUpConfirmPanel::Init(int32_t profession, const std::vector<ResourceItem>& cost, bool equipRole) {
    roleProfession = profession;
    // Keeps its own copy of the cost, so the later payment does not depend on the caller's list.
    require = cost;
    isEquipRole = equipRole;
    const std::string name = VrelExtend::ToText("试用_标题_" + std::to_string(profession));
    SetText(tipText, Vrel::TextFormat::Format(VrelExtend::ToText("升星系统_升星提示"), name));
    const int32_t lv = RoleManager::GetRoleStarLv(profession);
    if (auto* s = curStar.get()) s->RefreshStarShow(profession, lv);
    // Passes an explicit level, one above the current. The caller has already refused heroes at
    // kMaxLevel, so lv + 1 stays within range.
    if (auto* s = nextStar.get()) s->RefreshStarShow(profession, lv + 1);
}

// True when the level was raised. Either way the panel closes, so a refused payment has to be
// started again from the star-up panel, which checks the cost anew.
bool RoleStarUpConfirmPanel::OnConfirmClick() {
    // The items may have been spent since the panel opened: check again, and take them before
    // the level is raised, so a refused star-up changes nothing.
    if (!RoleManager::PayAndStarUp(roleProfession, require, RoleStarUpPanel::kMaxLevel)) {
        engine::Log::Warning("RoleStarUpConfirmPanel: hero " + std::to_string(roleProfession) +
                             " cannot star up now (items short or at the top); nothing taken");
        ExTools::ButtonFailSound("button_fail");
        Close();
        return false;
    }
    // Sent after the payment succeeded, so listeners that read the level get the new one. The flag
    // is what RoleStarLevel tests to decide whether the equipped hero's stars need redrawing.
    VrelExtend::SendEvent(nullptr, RoleManager::kStarUpEvent, Vrel::MakeEventArgs(isEquipRole));
    Close();
    return true;
}

// Both outcomes of OnConfirmClick also end here, so a refusal plays the fail sound and then the
// close sound.
void RoleStarUpConfirmPanel::Close() {
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

// ---- level list ----

void RoleStarLvInfoPanel::Awake() {
    BaseUIForm::Awake();
    // The cast makes the target's type match the class of the bound method, BaseUIForm.
    BindClick(closeBtn.get(), static_cast<BaseUIForm*>(this), &BaseUIForm::Close);
}

void RoleStarLvInfoPanel::Init(int32_t profession) {
    for (size_t i = 0; i < items.size(); ++i)
        if (auto* item = items[i].get()) {
            // Slots count from 0 and levels from 1, so item 0 shows level 1.
            item->RefreshItem(profession, static_cast<int32_t>(i) + 1);
            // RefreshItem lights the box of the hero's present level; the list shows no such mark,
            // so this has to come after it.
            kit::Show(item->img_light, false);
        }
}

// ---- templates ----

namespace {

using UiSprite::kWhite;
// The heroes of the switcher, in table order.
constexpr int32_t kHeroes[] = {101, 102, 103, 201, 202, 203, 301, 302, 303};

// The label starts empty and carries its text key in the node's name, behind the kI18nPrefix. An
// empty key makes a button without a label, for callers that add their own or need none.
GameObject* Btn(UiNode& parent, const std::string& name, const std::string& textKey, engine::Vector2 size,
                engine::Vector2 at, TextAnchor anchor = TextAnchor::MiddleCenter) {
    UiNode b = parent.Child(name);
    b.Corner(anchor, size, at).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    if (!textKey.empty()) b.Child(std::string(BaseUIForm::kI18nPrefix) + textKey).Stretch().Text("", 30).NoRaycast();
    return b.go();
}

StarUpItemCell* ItemCell(UiNode& parent, const std::string& name, engine::Vector2 at) {
    UiNode cell = parent.Child(name);
    cell.Corner(TextAnchor::MiddleCenter, {150, 180}, at).Image(kWhite, {0.22f, 0.25f, 0.32f, 1});
    auto* c = cell.Add<StarUpItemCell>();
    kit::Bind(c->icon, cell.Child("icon").Corner(TextAnchor::UpperCenter, {110, 110}, {0, -10}).Image().NoRaycast());
    kit::Bind(c->num, cell.Child("num").Corner(TextAnchor::LowerCenter, {150, 50}, {0, 6}).Text("", 26).NoRaycast());
    return c;
}

// Five images in two tiers can tell ten levels apart. The sprite order must match the numbers
// StarSprites returns: 0 empty, 1 first tier, 2 second. The stars start at x 8, 86, 164, 242 and
// 320, so the last ends at 384 of the row's 400.
RoleStarLevel* Stars(UiNode& parent, const std::string& name, engine::Vector2 at) {
    UiNode row = parent.Child(name);
    row.Corner(TextAnchor::MiddleCenter, {400, 70}, at);
    auto* s = row.Add<RoleStarLevel>();
    s->star_sprites = {"UI/RoleStar/star_0", "UI/RoleStar/star_1", "UI/RoleStar/star_2"};
    for (int i = 0; i < 5; ++i)
        s->star_images.emplace_back(row.Child("star" + std::to_string(i))
                                        .Corner(TextAnchor::MiddleLeft, {64, 64}, {static_cast<float>(8 + 78 * i), 0})
                                        .Image()
                                        .NoRaycast()
                                        .Get<engine::Image>());
    return s;
}

// The number of lines caps how many effects a box can show, since RefreshItem fills existing slots
// and adds none. Three lines sit at y -70, -118 and -166.
RoleUpLevelEffectItem* Effect(UiNode& parent, const std::string& name, engine::Vector2 at, int lines) {
    UiNode box = parent.Child(name);
    box.Corner(TextAnchor::MiddleCenter, {420, 300}, at).Image(kWhite, {0, 0, 0, 0.3f});
    auto* e = box.Add<RoleUpLevelEffectItem>();
    kit::Bind(e->txt_title, box.Child("txt_title").Corner(TextAnchor::UpperCenter, {400, 50}, {0, -8}).Text("", 30));
    kit::Bind(
        e->img_light,
        box.Child("img_light").Corner(TextAnchor::UpperLeft, {30, 30}, {8, -16}).Image(kWhite, {1, 0.85f, 0.2f, 1}));
    for (int i = 0; i < lines; ++i)
        e->effectTexts.emplace_back(
            box.Child("effect" + std::to_string(i))
                .Corner(TextAnchor::UpperLeft, {400, 44}, {10, static_cast<float>(-70 - 48 * i)})
                .Text("", 24)
                .NoRaycast()
                .Get<engine::Text>());
    return e;
}

std::shared_ptr<GameObject> BuildRoleStarUpPanel() {
    UiNode root, body;
    RoleStarUpPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::RoleStarUpPanel, root, body, p, 1000, 1700);
    // The order matters: RefreshRoleStarEffectShow picks the sprite by index.
    p->btnSprites = {"UI/Common/btn_gray", "UI/Common/btn_yellow", "UI/Common/btn_orange"};
    UiNode switcher = body.Child("switcher");
    switcher.Corner(TextAnchor::UpperCenter, {960, 120}, {0, -20});
    for (size_t i = 0; i < std::size(kHeroes); ++i) {
        UiNode cell = switcher.Child("SwitchPossionItem" + std::to_string(kHeroes[i]));
        // The cells start at x 8, 114 and so on up to 856 for the ninth, which ends at 956 of the
        // switcher's 960.
        cell.Corner(TextAnchor::MiddleLeft, {100, 100}, {static_cast<float>(8 + 106 * i), 0}).Image().Button();
        auto* c = cell.Add<SwitchPossionItem>();
        // Set while building, ahead of any LoadSprite call, which makes the image paths from this
        // number.
        c->roleProfession = kHeroes[i];
        kit::Bind(c->btn_Switch, cell);
        // Button and icon are the same node, so changing the icon's sprite changes the face of the
        // button.
        kit::Bind(c->icon, cell);
        kit::Bind(c->bg, cell.Child("bg").Stretch().Image(kWhite, {1, 1, 1, 0.3f}).NoRaycast());
        p->switchItems.emplace_back(c);
    }
    body.Child("modelRoot").Corner(TextAnchor::UpperCenter, {600, 500}, {0, -160});
    p->starLevel = Ref<RoleStarLevel>(Stars(body, "RoleStarLevel", {0, 150}));
    // Fixed, so the stars follow the hero picked in the switcher instead of the equipped one; the
    // panel supplies the level itself, so Start need not.
    p->starLevel->isFixedProfession = true;
    p->starLevel->isNeedStart = false;
    p->curEffect = Ref<RoleUpLevelEffectItem>(Effect(body, "curEffect", {-250, -80}, 3));
    p->nextEffect = Ref<RoleUpLevelEffectItem>(Effect(body, "nextEffect", {250, -80}, 3));
    kit::Bind(p->upArrow,
              body.Child("upArrow").Corner(TextAnchor::MiddleCenter, {60, 60}, {0, -80}).Image(kWhite).NoRaycast());
    for (int i = 0; i < RoleStarUpPanel::kCostCells; ++i)
        p->costCells.emplace_back(
            ItemCell(body, "costCell" + std::to_string(i), {static_cast<float>(-170 + 170 * i), -340}));
    // Created without a key because its label changes between star-up and top level; the text node
    // is added below and bound to upBtnText.
    p->upBtn = Ref<GameObject>(Btn(body, "upBtn", "", {300, 100}, {0, -500}));
    p->upBtnImage = Ref<engine::Image>(p->upBtn->GetComponent<engine::Image>());
    p->upBtnText =
        Ref<engine::Text>(UiNode(p->upBtn.get()).Child("text").Stretch().Text("", 32).NoRaycast().Get<engine::Text>());
    UiNode layer = body.Child("layerReward");
    layer.Corner(TextAnchor::LowerCenter, {960, 260}, {0, 20}).Image(kWhite, {0, 0, 0, 0.3f});
    kit::Bind(p->layerDesc, layer.Child("desc").Corner(TextAnchor::UpperLeft, {560, 60}, {20, -10}).Text("", 28));
    for (int i = 0; i < RoleStarUpPanel::kRewardCells; ++i) {
        // Each reward cell gets a slot of its own because RefreshLayerReward switches the cell's
        // parent. Placed directly in the layer box, one unused cell would hide the whole box.
        UiNode slot = layer.Child("reward" + std::to_string(i));
        slot.Corner(TextAnchor::LowerLeft, {150, 180}, {static_cast<float>(20 + 160 * i), 10});
        p->rewardCells.emplace_back(ItemCell(slot, "ShowAwardItem", {0, 0}));
    }
    p->claimBtn =
        Ref<GameObject>(Btn(layer, "claimBtn", "通用文本_按钮_领取", {220, 90}, {-20, 20}, TextAnchor::LowerRight));
    // Occupies the same place as claimBtn, which works because RefreshLayerReward shows at most
    // one of them.
    p->notYetBtn =
        Ref<GameObject>(Btn(layer, "notYetBtn", "升星系统_按钮_未达成", {220, 90}, {-20, 20}, TextAnchor::LowerRight));
    p->moreInfoBtn =
        Ref<GameObject>(Btn(body, "moreInfoBtn", "升星系统_按钮_详情", {160, 70}, {20, -160}, TextAnchor::UpperLeft));
    p->descBtn = Ref<GameObject>(Btn(body, "descBtn", "", {70, 70}, {20, -240}, TextAnchor::UpperLeft));
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildRoleStarUpConfirmPanel() {
    UiNode root, body;
    RoleStarUpConfirmPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::RoleStarUpConfirmPanel, root, body, p, 760, 560);
    kit::Bind(p->tipText, body.Child("tipText").Corner(TextAnchor::UpperCenter, {680, 120}, {0, -30}).Text("", 32));
    p->curStar = Ref<RoleStarLevel>(Stars(body, "curStar", {0, 40}));
    p->nextStar = Ref<RoleStarLevel>(Stars(body, "nextStar", {0, -50}));
    // Both rows show the hero and level they are given. Left unfixed they would take the equipped
    // hero, and with isNeedStart on, Start would set both to the current level.
    for (auto* s : {p->curStar.get(), p->nextStar.get()}) {
        s->isFixedProfession = true;
        s->isNeedStart = false;
    }
    p->okBtn = Ref<GameObject>(Btn(body, "okBtn", "通用文本_按钮_确定", {260, 90}, {0, 30}, TextAnchor::LowerCenter));
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildRoleStarLvInfoPanel() {
    UiNode root, body;
    RoleStarLvInfoPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::RoleStarLvInfoPanel, root, body, p, 960, 1600);
    // Two columns, odd levels on the left and even ones on the right; the integer division puts
    // each pair on one row. Levels 1 and 2 sit at y 620, levels 3 and 4 at 310. The order of
    // insertion gives RoleStarLvInfoPanel::Init its level numbers.
    for (int lv = 1; lv <= RoleStarUpPanel::kMaxLevel; ++lv)
        p->items.emplace_back(Effect(body, "ShowRoleStarInfoItem" + std::to_string(lv),
                                     {lv % 2 ? -230.f : 230.f, static_cast<float>(620 - 310 * ((lv - 1) / 2))}, 3));
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// Registers the component types ahead of the templates that use them. The builders are handed over
// as functions and are not run here.
void RegisterRoleStarUpComponents() {
    engine::ComponentRegistry::Ensure<RoleStarLevel>();
    engine::ComponentRegistry::Ensure<StarUpItemCell>();
    engine::ComponentRegistry::Ensure<SwitchPossionItem>();
    engine::ComponentRegistry::Ensure<RoleUpLevelEffectItem>();
    engine::ComponentRegistry::Ensure<RoleStarUpPanel>();
    engine::ComponentRegistry::Ensure<RoleStarUpConfirmPanel>();
    engine::ComponentRegistry::Ensure<RoleStarLvInfoPanel>();
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::RoleStarUpPanel), BuildRoleStarUpPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::RoleStarUpConfirmPanel),
                                        BuildRoleStarUpConfirmPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::RoleStarLvInfoPanel), BuildRoleStarLvInfoPanel);
}

KIT_WIDGET_TYPE_OPS(RoleStarLevel)
