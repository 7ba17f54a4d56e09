/*
 * Shows one piece of equipment in a popup whose mode decides which buttons and blocks appear, and
 * lets the player upgrade, wear, redeem or activate it. Init stores the item and mode and then
 * runs the refresh methods; later refreshes come from EquipManager's change event and from the
 * codex tabs. ShowUpgradeCondition leaves upgradeBtnState and isBreak behind for the next upgrade
 * click, which pays through EquipManager before any animation starts. In codex mode the skill tab
 * changes the rank of the item itself, so Close and the bonus tab put the remembered rank back.
 * The last part builds the widget tree in code and hooks the panel up as the opener used by
 * equipment cells.
 */
#include "equipment/EquipInfoPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "battle/cards/SkillInfo.h"
#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/CardViewEquipPanel.h"
#include "equipment/DeputySkill.h"
#include "equipment/EquipBreakTipsPanel.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/events/GameEvent.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/UserDataManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/RedPointsManager.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::ExTools;
using Vrel::VrelExtend;

namespace {

// The variable exists only for its initialiser, which hands the two static members to the state
// registry at start-up. Because of the &&, the second is registered only if the first call returns
// true.
[[maybe_unused]] const bool kCallsKept =
    engine::StateRegistry::Keep(engine::StateLayer::Game, "EquipInfoPanel::calls", EquipInfoPanel::calls) &&
    engine::StateRegistry::Keep(engine::StateLayer::Game, "EquipInfoPanel::instance", EquipInfoPanel::instance);

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kRed{0xCD / 255.0f, 0x3F / 255.0f, 0x3A / 255.0f, 1}; // "CD3F3A"

void SetColor(const Ref<engine::Text>& t, const engine::Color& c) {
    if (auto* x = t.get()) x->setColor(c);
}
engine::Image* ImageOf(const Ref<GameObject>& go) { return go ? go->GetComponent<engine::Image>() : nullptr; }
void SetInteractable(const Ref<GameObject>& go, bool on) {
    if (auto* b = go ? go->GetComponent<engine::Button>() : nullptr) b->setInteractable(on);
}
// An index past the end yields the fallback, so a sprite or colour list that is too short shows a
// default and is never read out of bounds.
template <class T> T Pick(const std::vector<T>& list, size_t i, T fallback = {}) {
    return i < list.size() ? list[i] : fallback;
}
// Zero would also divide evenly, so the lv > 0 test keeps it from counting as a break level.
bool IsBreakLevel(int32_t lv) { return lv > 0 && lv % EquipManager::kBreakStep == 0; }
void Tip(const std::string& key) {
    if (auto* ui = UIManager::Instance()) ui->ShowTip(VrelExtend::ToText(key), 1, 300);
}

} // namespace

// ---- pure rules ----

int EquipInfoPanel::UpgradeState(EquipData& item) {
    // Returns 5 for a link item, 4 at the quality's cap, 2 at the account limit, 3 at the rank cap
    // and 1 when an upgrade is possible. The order matters: at the highest rank the rank cap
    // equals the quality cap, so testing 3 before 4 would ask a finished item to awaken. With a
    // highest rank of 3 the cap is 100; a rank 1 item at level 60 gives 3 under an account limit
    // of 80, but 2 under a limit of 60.
    const int32_t lv = item.Lv();
    if (item.isLinkEquip) return 5;
    if (lv >= item.CanUpgradMaxLv()) return 4;
    if (lv >= item.MaxAccoutLv()) return 2;
    if (lv >= item.MaxRankLv()) return 3;
    return 1;
}

// Key of the standing line shown in place of the costs; state 1 has none, and ShowUpgradeCondition
// does not ask for it then.
std::string EquipInfoPanel::StateHintKey(int state) {
    switch (state) {
    case 5: return "装备信息_提示_共鸣锁定";
    case 4: return "装备信息_提示_等级上限";
    case 2: return "装备信息_提示_冒险等级锁定";
    case 3: return "装备信息_提示_觉醒锁定";
    default: return "";
    }
}

// Key of the bubble raised by a click on the locked upgrade button. It takes the same states as
// StateHintKey, so a new state needs an entry in both.
std::string EquipInfoPanel::StateBubbleKey(int state) {
    switch (state) {
    case 5: return "装备信息_提示_共鸣锁定";
    case 4: return "飘分提示_装备_满级";
    case 2: return "飘分提示_装备_等级上限2";
    case 3: return "飘分提示_装备_等级上限1";
    default: return "";
    }
}

std::string EquipInfoPanel::MainValueText(EquipData& item, EquipInfoPanelType mode) {
    // Values of 120 now and 126 at the next level read as "120" followed by a green "+6". The gain
    // is dropped in Show mode and at MaxLv, the lower of the rank and account caps, since no
    // further level can be bought there.
    const int32_t now = item.GetMainEffectValue(0, 0, true);
    if (mode == EquipInfoPanelType::Show || item.Lv() >= item.MaxLv()) return std::to_string(now);
    const int32_t next = item.GetMainEffectValue(0, 1, true);
    return std::to_string(now) + "  <size=26><color=#00ff00>+" + std::to_string(next - now) + "</color></size>";
}

std::string EquipInfoPanel::MissingItemTip(ItemType item) {
    // An empty result means the item has no message of its own; the upgrade click then plays the
    // fail sound without a tip.
    switch (item) {
    case ItemType::BreakthroughStone: return "飘分提示_装备_突破石不足";
    case ItemType::IntensifyStone: return "飘分提示_装备_强化石不足";
    case ItemType::Coin: return "飘分提示_金币不足";
    default: return "";
    }
}

// ---- component ----

void EquipInfoPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    // Handlers registered by name, next to the direct button bindings made in Awake. The strings
    // are what a caller uses, so renaming a method must leave them unchanged or update the callers
    // too.
    info.Message<EquipInfoPanel>("OnUpgradeClick", &EquipInfoPanel::OnUpgradeClick);
    info.Message<EquipInfoPanel>("OnEquipClick", &EquipInfoPanel::OnEquipClick);
    info.Message<EquipInfoPanel>("OnAwakenClick", &EquipInfoPanel::OnAwakenClick);
    info.Message<EquipInfoPanel>("OnGoToProfessionSelect", &EquipInfoPanel::OnGoToProfessionSelect);
    info.Message<EquipInfoPanel>("ActiveEquip", &EquipInfoPanel::ActiveEquip);
    info.Message<EquipInfoPanel>("OnclickRedeem", &EquipInfoPanel::OnclickRedeem);
    info.Message<EquipInfoPanel>("OnCloseClick", &EquipInfoPanel::OnCloseClick);
#ifdef ARPG_DEVELOPER_BUILD
    info.Message<EquipInfoPanel>("OnUpgrade20Click", &EquipInfoPanel::OnUpgrade20Click);
#endif
    // The upgrade clip's end lets the next upgrade start its show.
    info.Message<EquipInfoPanel>("AniCallBack", &EquipInfoPanel::AniCallBack);
}

// One of two ways the flag is cleared; RunUpgradeShow also starts a 0.4 s timer, so the flag does
// not stay set if the clip never reports its end.
void EquipInfoPanel::AniCallBack() { isPlayAnim = false; }

void EquipInfoPanel::Fields(engine::FieldVisitor& v) {
    // Only the sprite lists are added to the base fields. The colour lists and widget references
    // are filled by the template builder below.
    BaseUIForm::Fields(v);
    v("spritesBtn", spritesBtn);
    v("upgraderBtnSprs", upgraderBtnSprs);
    v("cardViewShowSprList", cardViewShowSprList);
}

void EquipInfoPanel::Awake() {
    BaseUIForm::Awake();
    instance.Claim(this);
    BindClick(btn_Upgrade.get(), this, &EquipInfoPanel::OnUpgradeClick);
    BindClick(btn_Equip.get(), this, &EquipInfoPanel::OnEquipClick);
    BindClick(btn_Awaken.get(), this, &EquipInfoPanel::OnAwakenClick);
    BindClick(btn_GotoProfession.get(), this, &EquipInfoPanel::OnGoToProfessionSelect);
    BindClick(activeBtn.get(), this, &EquipInfoPanel::ActiveEquip);
    BindClick(btn_Redeem.get(), this, &EquipInfoPanel::OnclickRedeem);
    BindClick(btn_Close.get(), this, &EquipInfoPanel::OnCloseClick);
    // The confirm button of Show mode goes through the same handler as the close button.
    BindClick(btn_Sure.get(), this, &EquipInfoPanel::OnCloseClick);
    // The tab index is cast straight to the show type, so the order in which the template adds the
    // tabs has to match the enum.
    for (size_t i = 0; i < cardViewTabs.size() && i < 2; ++i)
        if (auto* b = cardViewTabs[i] ? cardViewTabs[i]->GetComponent<engine::Button>() : nullptr)
            b->onClick.AddListener([this, i] { OnSwitchCardViewShowType(static_cast<EquipCardViewShowType>(i)); });
    // Deputy skills whose level rose animate on the refresh that follows.
    VrelExtend::AddEventListener(this, EquipManager::kChangeEvent, [this](Vrel::GameEvent&) {
        // A change is ignored while the panel is hidden or holds no item. Passing false tells the
        // deputy skills that this is not the first fill.
        if (gameObject()->activeInHierarchy() && equipData) RefreshEquipInfoPanel(false);
    });
}

void EquipInfoPanel::OpenUIAnim() {
    BaseUIForm::OpenUIAnim();
    // Counts visible nodes only, so the entrance is staggered without gaps: the first appears
    // after 0.1 s, the second after 0.2 s, even if a hidden node lies between them.
    int shown = 0;
    for (auto& node : deputySkills)
        if (node && node->gameObject()->activeSelf()) node->ShowNode(0.1f * static_cast<float>(++shown));
    if (auto* a = upgradeAnim.get()) a->SetTrigger("QianghuaIdel");
}

void EquipInfoPanel::Init(std::shared_ptr<EquipData> item, EquipInfoPanelType mode,
                          const RedeemShopGoodsItemData* redeemGoods) {
    // Nothing of this opening is stored yet, so the base Close is called directly and the rank
    // restore in this class's Close does not run.
    if (!item) {
        engine::Log::Error("EquipInfoPanel: opened without an item; closing");
        BaseUIForm::Close();
        return;
    }
    type = mode;
    // Cleared on each opening, so goods from an earlier redeem opening cannot be bought through
    // this one.
    redeem.reset();
    if (mode == EquipInfoPanelType::Redeem) {
        if (redeemGoods)
            redeem = *redeemGoods;
        else
            engine::Log::Error("EquipInfoPanel: redeem mode without goods; the redeem button does nothing");
    }
    // Remembers the real rank before the skill tab can raise it. This has to run before any tab
    // switch, because the bonus tab and Close write curRank back to the item.
    if (mode == EquipInfoPanelType::Codex) curRank = item->EquipRank();
    cardViewType = EquipCardViewShowType::Bonus;
    equipData = std::move(item);
    // The first showing ends the item's "new" state; it is saved at once so that the mark does not
    // return in the next session.
    if (equipData->isNewEquipID) {
        equipData->isNewEquipID = false;
        equipData->Save();
    }
    // Visibility comes first and contents second. RefreshEquipInfoPanel may then hide single
    // buttons inside the nodes shown here, as it does for link materials.
    RefreshShow();
    RefreshEquipInfoPanel(true);
    RefreshAdditionEffect();
    // The totals are filled without the activation animation, which is kept for a slot the player
    // has just activated.
    RefreshTotalAdditionEffect(false);
    RefreshActiveShow();
    SetRedLine(false);
}

void EquipInfoPanel::SetRedLine(bool isShow) { kit::Show(redLine, isShow); }

void EquipInfoPanel::RefreshShow() {
    const bool codex = type == EquipInfoPanelType::Codex;
    const bool skillView = cardViewType == EquipCardViewShowType::Skill;
    // The upgrade, equip and awaken buttons all sit under upNode, so hiding it removes them
    // together in Show, Redeem and Codex mode.
    kit::Show(upNode, type == EquipInfoPanelType::Normal || type == EquipInfoPanelType::LinkMaterial);
    kit::Show(sureNode, type == EquipInfoPanelType::Show);
    kit::Show(RedeemGo, type == EquipInfoPanelType::Redeem);
    // The common block and the codex bonus block exclude each other: outside the codex the common
    // block is always on, inside it the selected tab decides.
    kit::Show(commonGo, !codex || skillView);
    kit::Show(equipAdditionGo, codex && !skillView);
    kit::Show(equipAdditionBtnsGo, codex);
    // Sprite 1 marks the selected tab. With the bonus view open, tab 0 compares false == false and
    // gets sprite 1, while tab 1 compares true == false and gets sprite 0.
    for (size_t i = 0; i < cardViewTabs.size() && i < 2; ++i)
        if (auto* img = ImageOf(cardViewTabs[i]))
            img->setSprite(Pick(cardViewShowSprList, (i == 1) == skillView ? 1 : 0, std::string()));
    if (type == EquipInfoPanelType::Redeem && redeem) {
        Vrel::ExTools::SetText(txt_count, std::to_string(EquipManager::GetOneEquipCount(redeem->goods.goods.id)));
        RefreshPrice(redeem->goods);
    }
    if (codex)
        if (auto* cell = equipItem.get()) cell->ShowHideLvTxt(skillView);
    // Drops what an earlier upgrade show may have left behind when the panel was closed or
    // switched in the middle of it.
    isPlayAnim = false;
    kit::Show(upgradeParticle, false);
    if (auto row = equipData ? equipData->StaticInfo() : nullptr) kit::Show(nounDescribeBtn, row->ShowNoun());
}

void EquipInfoPanel::RefreshPrice(const RedeemShopGoodsItemData::Goods& goods) {
    if (auto row = ItemManager::GetOneItem(goods.costType))
        if (auto* img = img_currency.get()) img->setSprite(row->Icon());
    Vrel::ExTools::SetText(txt_currency, EngineHelper::LongNumberShow(goods.price));
    // A balance equal to the price counts as enough and stays white, the same limit OnclickRedeem
    // applies.
    SetColor(txt_currency, UserDataManager::GetItemCount(goods.costType) < goods.price ? kRed : kWhite);
}

// Looks for the item's profession in the list EquipManager gives for the current profession, which
// may hold several. An item without a table row suits nobody.
bool EquipInfoPanel::SuitsProfession() const {
    auto row = equipData ? equipData->StaticInfo() : nullptr;
    if (!row) return false;
    for (int32_t p : EquipManager::GetEquipProfession(static_cast<int32_t>(EquipManager::curProfession())))
        if (p == row->profession) return true;
    return false;
}

// Redraws everything that depends on the item's level, rank or worn state. It runs on opening, on
// EquipManager's change event and after a tab switch; isFirst is only passed on to the deputy
// skills.
void EquipInfoPanel::RefreshEquipInfoPanel(bool isFirst) {
    if (!equipData) return;
    auto row = equipData->StaticInfo();
    const bool codex = type == EquipInfoPanelType::Codex;
    const bool skillView = cardViewType == EquipCardViewShowType::Skill;
    if (auto* cell = equipItem.get()) {
        // The flags handed to the cell follow the mode: the job flag is set in Normal mode alone,
        // the maximum level flag in Normal, Show and LinkMaterial.
        const bool jobFlag = type == EquipInfoPanelType::Normal;
        const bool maxLvFlag = type == EquipInfoPanelType::Normal || type == EquipInfoPanelType::Show ||
                               type == EquipInfoPanelType::LinkMaterial;
        cell->Init(equipData, false, false, false, jobFlag, false, maxLvFlag);
        if (codex) cell->ShowHideLvTxt(skillView);
    }
    const engine::Color rankColor = equipData->GetEquipColor();
    kit::SetTextKey(txt_EquipName, equipData->Name());
    SetColor(txt_EquipName, rankColor);
    kit::SetTextKey(txt_EquipRank, equipData->Rank());
    SetColor(txt_EquipRank, rankColor);
    kit::SetTextKey(txt_EquipType, equipData->MainValueType());
    kit::SetTextKey(txt_EquipProfession, equipData->Profession());
    if (auto* img = img_EquipProfession.get(); img && row)
        img->setSprite(EquipManager::GetProfessionSprite(row->profession));
    if (auto skill = row ? SkillTableInfo::Find(row->skill) : nullptr) {
        if (auto* img = img_skill.get()) img->setSprite(skill->Icon());
        kit::SetTextKey(txt_skillName, skill->GetSkillName(1));
        kit::SetTextKey(txt_skillDesc, skill->GetSkillDesc(1));
    }
    Vrel::ExTools::SetText(txt_EquipMainValue, MainValueText(*equipData, type));
    // This label takes the whole value of the next level, while the main value text carries only
    // the gain.
    Vrel::ExTools::SetText(txt_NextLevelEquipMainValue, std::to_string(equipData->GetMainEffectValue(0, 1, true)));

    // The equip button and the button to the profession selection occupy the same spot in the
    // template, so exactly one of them may be visible; suits decides which.
    const bool suits = SuitsProfession();
    if (suits) {
        kit::Show(btn_Equip, true);
        SetColor(txt_EquipProfession, kWhite);
        // A worn item keeps its button but cannot be clicked, and takes entry 0 of the sprite and
        // colour lists, the grey look. Entry 1 is the active one.
        const bool worn = equipData->IsCurProfesssionEquip();
        SetInteractable(btn_Equip, !worn);
        if (auto* img = ImageOf(btn_Equip)) img->setSprite(Pick(spritesBtn, worn ? 0 : 1, std::string()));
        kit::SetTextKey(txt_EquipBtn, worn ? "装备信息_按钮_已装备" : "装备信息_按钮_装备");
        if (auto c = Pick(colorList, worn ? 0 : 1, kWhite); txt_EquipBtn) txt_EquipBtn->setColor(c);
    } else {
        SetColor(txt_EquipProfession, isShowProfessionRed ? kRed : kWhite);
        kit::Show(btn_Equip, false);
    }
    kit::Show(btn_Awaken, false);
    kit::Show(btn_GotoProfession, !suits);
    // Besides drawing, this sets upgradeBtnState and isBreak, which OnUpgradeClick trusts without
    // working them out again.
    ShowUpgradeCondition();
    InitDeputySkills(isFirst);
    // The codex view stops here, so looking at an entry does not touch the red point state of
    // owned items.
    if (codex) return;
    RefreshRedPoint();
    // Has to come last, since the code above has just shown one of the buttons it hides.
    if (type == EquipInfoPanelType::LinkMaterial) HideUnlessUpgradeBtn();
}

void EquipInfoPanel::ShowUpgradeCondition() {
    const int32_t lv = equipData->Lv();
    upgradeBtnState = UpgradeState(*equipData);
    // At the quality's cap there is no next level to price (the codex shows items there).
    const auto costs = upgradeBtnState == 4 ? std::vector<ItemResource>{} : EquipManager::GetUpgradeItem(lv);
    // Only state 1 allows a click to pay. The other states keep the button in place, apart from 4,
    // but give it the grey look and a hint instead of costs.
    const bool active = upgradeBtnState == 1;
    kit::Show(upgradeGo, upgradeBtnState != 4);
    if (upgradeBtnState != 4) {
        if (auto* img = ImageOf(btn_Upgrade)) img->setSprite(Pick(upgraderBtnSprs, active ? 1 : 0, std::string()));
        if (auto c = Pick(upgradeColorList, active ? 1 : 0, kWhite); txt_UpgradeBtn) txt_UpgradeBtn->setColor(c);
        // Entries are hidden first and switched on again one per cost, so a level with fewer costs
        // than the one before leaves no stale entry visible.
        for (auto& entry : goUpgradeItemList) kit::Show(entry, false);
        for (size_t i = 0; i < goUpgradeItemList.size() && i < costs.size(); ++i) {
            GameObject* entry = goUpgradeItemList[i].get();
            if (!entry) continue;
            entry->SetActive(true);
            const ItemResource& cost = costs[i];
            // A zero-count row keeps what the entry showed before.
            if (cost.num < 1) continue;
            if (auto* icon = entry->transform()->Find("icon")) {
                auto itemRow = ItemManager::GetOneItem(cost.itemType);
                if (auto* img = icon->gameObject()->GetComponent<engine::Image>(); img && itemRow)
                    img->setSprite(itemRow->Icon());
            }
            if (auto* numT = entry->transform()->Find("num")) {
                if (auto* t = numT->gameObject()->GetComponent<engine::Text>()) {
                    // The cost stands first and the held amount second. Needing 50 and holding 30
                    // colours the text red; holding exactly 50 stays white.
                    const int64_t held = UserDataManager::GetItemCount(cost.itemType);
                    t->setText(EngineHelper::LongNumberShow(static_cast<int64_t>(cost.num)) + "/" +
                               EngineHelper::LongNumberShow(held));
                    t->setColor(held < cost.num ? kRed : kWhite);
                }
            }
        }
        // Set only outside state 4. The old value left in state 4 does no harm, because
        // OnUpgradeClick returns on any state other than 1 before it reads isBreak.
        isBreak = IsBreakLevel(lv);
        kit::SetTextKey(txt_UpgradeBtn, isBreak ? "装备信息_按钮_突破" : "装备信息_按钮_强化");
    }
    kit::Show(Text_MaxLv, !active);
    if (!active) kit::SetTextKey(Text_MaxLv, StateHintKey(upgradeBtnState));
    kit::Show(upgradeItemParent, active);
    // The template puts the first two cost entries in the upper row and the rest in this one, so
    // it is needed only from the third cost on. Changing the split means changing both places.
    kit::Show(upgradeItemParent2, active && costs.size() > 2);
}

void EquipInfoPanel::InitDeputySkills(bool isFirst) {
    int shown = 0;
    for (size_t i = 0; i < deputySkills.size(); ++i) {
        DeputySkill* node = deputySkills[i].get();
        if (!node) continue;
        // A slot is shown when the item has an entry for it with an effect row; effect id 0 marks
        // an empty slot.
        const bool has = i < equipData->equipDeputySkills.size() && equipData->equipDeputySkills[i].effectId != 0;
        node->gameObject()->SetActive(has);
        // The node gets its slot index and, separately, its position among the visible nodes. If
        // slot 1 is empty, slot 2 is still read as index 2 but counts as position 1.
        if (has) node->Init(equipData, static_cast<int>(i), isFirst, shown++);
    }
}

void EquipInfoPanel::RefreshRedPoint() {
    auto* red = RedPointsManager::instance.get();
    // Without a red point manager both marks are simply hidden.
    const bool up = red && red->IsEquipUpgrade(equipData, true);
    kit::Show(goUpgradeRedPoint, up);
    // The mark is told whether the next step is a break-through, by the same level test that
    // chooses the button's label.
    if (up)
        if (auto* look = goUpgradeRedPoint->GetComponent<EquipUpRedPoint>()) look->Init(IsBreakLevel(equipData->Lv()));
    kit::Show(goAwakenRedPoint, red && red->IsEquipAwaken(equipData));
    if (red) {
        red->RedPointEquipItem(equipData, false);
        red->NewRedPointEquip(equipData, false);
    }
    // Sent without a sender, and also when there is no manager, so listeners outside this panel
    // can update their own marks.
    VrelExtend::SendEvent(nullptr, "EquipItemRedPointRefresh", Vrel::EventArgs{});
}

// Leaves the upgrade button as the only action for a link material; upNode itself stays visible.
void EquipInfoPanel::HideUnlessUpgradeBtn() {
    kit::Show(btn_Equip, false);
    kit::Show(btn_GotoProfession, false);
    kit::Show(btn_Awaken, false);
}

// Needed after opening and after each activation, since activating may use up the last slot that
// was ready.
void EquipInfoPanel::RefreshActiveShow() {
    kit::Show(activeBtn,
              type == EquipInfoPanelType::Codex && equipData && EquipManager::IsEquipCanActive(equipData->Id()));
}

void EquipInfoPanel::RefreshAdditionEffect() {
    // Lines are reused between items, so all are hidden before the ones this record needs are
    // shown. Without a record there are no slots and all stay hidden.
    for (auto& line : effectItemList)
        if (line) line->gameObject()->SetActive(false);
    auto record = equipData ? EquipManager::GetCollectRecord(equipData->Id()) : nullptr;
    const size_t slots = record ? record->equipActivatedAttributeStates.size() : 0;
    // A slot count above zero implies a record, and a record was only looked up for an existing
    // item, so equipData may be read here without a check. The slots beyond the rows are reported
    // and not drawn.
    if (slots > effectItemList.size())
        engine::Log::Warning("EquipInfoPanel: equipment " + std::to_string(equipData->Id()) + " has " +
                             std::to_string(slots) + " codex slots, more than the view's rows");
    // The callbacks hold a reference that is checked when they run, as a line's animation may
    // finish after the panel is gone.
    Ref<EquipInfoPanel> self(this);
    for (size_t i = 0; i < slots && i < effectItemList.size(); ++i) {
        EquipCardViewAdditionEffectItem* line = effectItemList[i].get();
        if (!line) continue;
        line->gameObject()->SetActive(true);
        line->afterActivate = [self] {
            if (auto* p = self.get()) p->RefreshActiveShow();
        };
        // Separate from afterActivate: that one only re-evaluates the activate button, this one
        // recounts the totals and plays their animation.
        line->onActivated = [self] {
            if (auto* p = self.get()) p->RefreshTotalAdditionEffect(true);
        };
        line->Init(record, static_cast<int>(i), true);
    }
}

// Without an item the block is filled from an empty dictionary, which replaces the totals of the
// item shown before.
void EquipInfoPanel::RefreshTotalAdditionEffect(bool showAni) {
    if (auto* total = totalEffect.get())
        total->Init(equipData ? EquipManager::GetOneCollectEquipAttributesDic(equipData->Id(), 0)
                              : SkillAttributeDic{});
    if (showAni)
        if (auto* a = upgradeAnim.get()) a->SetTrigger("LinkActive");
}

void EquipInfoPanel::OnUpgradeClick() {
    if (!equipData) return;
    // Uses the state of the last refresh, so code that changes the item's level must let the panel
    // refresh before the next click.
    if (upgradeBtnState != 1) {
        Vrel::MusicManager::PlaySoundA("Sound/button_fail");
        if (auto* ui = UIManager::Instance()) ui->ShowBubble(1, StateBubbleKey(upgradeBtnState), btn_Upgrade.get());
        return;
    }
    // The cost is priced afresh at the current level and checked item by item. The first shortage
    // picks the tip and ends the click, with nothing paid.
    const auto costs = EquipManager::GetUpgradeItem(equipData->Lv());
    for (const ItemResource& cost : costs) {
        if (UserDataManager::GetItemCount(cost.itemType) >= cost.num) continue;
        ExTools::ButtonFailSound("button_fail");
        if (auto key = MissingItemTip(cost.itemType); !key.empty()) Tip(key);
        RefreshRedPoint();
        return;
    }
    ExTools::ButtonClickSound("button_click_2");
    // A break-through is confirmed in a dialog first. It receives the costs for display, and
    // payment waits for its callback, so dismissing it without confirming leaves the item as it
    // was.
    if (isBreak) {
        auto* ui = UIManager::Instance();
        auto* tips = ui ? ui->OpenUIForms<EquipBreakTipsPanel>(UIPanelType::EquipBreakTipsPanel) : nullptr;
        if (!tips) {
            engine::Log::Error("EquipInfoPanel: the break-through dialog did not open; nothing is paid");
            return;
        }
        Ref<EquipInfoPanel> self(this);
        tips->Init(costs, [self] {
            if (auto* p = self.get()) p->RunUpgradeShow(1);
        });
    } else {
        RunUpgradeShow(0);
    }
    RefreshRedPoint();
}

// kind is 0 for a plain level and 1 for a break-through. Both pay the same way; they differ in the
// sound, the particle and the extra break show.
void EquipInfoPanel::RunUpgradeShow(int kind) {
    // Paid and raised at once, so an app closed during the show loses nothing.
    auto item = equipData;
    // The only point where the upgrade is paid. A failure ends the method before any animation, so
    // the show cannot run for an upgrade that did not happen.
    if (!item || !EquipManager::PayAndUpgradeOne(item)) {
        ExTools::ButtonFailSound("button_fail");
        engine::Log::Warning("EquipInfoPanel: the upgrade could not be paid; nothing changed");
        return;
    }
    if (kind == 0) Vrel::MusicManager::PlaySoundA("Sound/equip_sj");
    if (GameObject* particle = upgradeParticle.get()) {
        particle->SetActive(false);
        // Stops the show of the previous upgrade, so quick clicks restart it and do not stack
        // several sequences on the same widgets. It finds that sequence through the target set at
        // the end of this block.
        engine::Tweens::Kill(particle);
        auto seq = engine::Tweens::NewSequence();
        if (kind == 0) seq->AppendCallback([p = upgradeParticle] { kit::Show(p, true); });
        if (auto* cell = equipItem.get()) {
            engine::Transform* t = cell->transform();
            // These steps run one after another: 0.1 s up, 0.3 s back and a 0.1 s hold, 0.5 s in
            // all before the particle is hidden.
            seq->Append(engine::Tweens::Scale(t, 1.6f, 0.1f))
                .Append(engine::Tweens::Scale(t, 1.5f, 0.3f))
                .AppendInterval(0.1f);
        }
        for (engine::Transform* t : {txt_EquipMainValue ? txt_EquipMainValue->transform() : nullptr,
                                     txt_EquipType ? txt_EquipType->transform() : nullptr,
                                     NextShowNode ? NextShowNode->transform() : nullptr}) {
            if (!t) continue;
            // Inserted at fixed times and not appended, so the texts pulse alongside the cell: up
            // to 1.1 within 0.1 s and back to 1.0 at 0.4 s.
            seq->Insert(0, engine::Tweens::Scale(t, 1.1f, 0.1f));
            seq->Insert(0.1f, engine::Tweens::Scale(t, 1.0f, 0.3f));
        }
        seq->AppendCallback([p = upgradeParticle] { kit::Show(p, false); });
        seq->SetTarget(particle).SetUpdate(true);
    }
    // Guards the clip, not the upgrade: a second click within the 0.4 s still pays and raises the
    // level but does not trigger the clip again.
    if (!isPlayAnim) {
        isPlayAnim = true;
        if (auto* a = upgradeAnim.get()) a->SetTrigger("Qianghua");
        Ref<EquipInfoPanel> self(this);
        engine::Tweens::Timer(0.4f)->SetUpdate(true).OnComplete([self] {
            if (auto* p = self.get()) p->isPlayAnim = false;
        });
    }
    if (kind == 1) PlayBreakShow();
    // An optional hook, skipped when nothing is installed. It runs after the payment, so the bar
    // can read the reduced balances.
    if (calls.refreshTopBar) calls.refreshTopBar();
}

void EquipInfoPanel::PlayBreakShow() {
    // Blocks input for the whole show, so every way out of this method has to release it: at once
    // when the effect object is missing, otherwise at kBreakEndAt.
    kit::Show(blockerGo, true);
    GameObject* fx = breakParticleGo.get();
    if (!fx) {
        kit::Show(blockerGo, false);
        return;
    }
    engine::Tweens::Kill(fx);
    Ref<EquipInfoPanel> self(this);
    // A copy of the cell flies into the effect; the big cell stays in place.
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* copyGo = pool && equipItem ? pool->GetObj(EquipItem::kPoolName) : nullptr;
    Ref<GameObject> copy(copyGo);
    // The copy is a pooled cell placed exactly over the big one, at its position and scale, so
    // that it seems to lift off from it.
    if (EquipItem* cell = copyGo ? copyGo->GetComponent<EquipItem>() : nullptr) {
        EngineHelper::MyUISetParent(copyGo, transform());
        cell->Init(equipData, false, false, false, false, false, true);
        cell->ShowExtraBtn(nullptr, false, false, nullptr);
        engine::Transform* t = copyGo->transform();
        t->setPosition(equipItem->transform()->position());
        t->setLocalScale(equipItem->transform()->localScale());
    } else if (copyGo) {
        // A pooled object without the cell component goes straight back, and the reference is
        // emptied so that the steps below skip the flight and do not recycle it twice.
        ObjectPool::Recycle(copyGo);
        copy = Ref<GameObject>();
    }
    auto seq = engine::Tweens::NewSequence();
    if (GameObject* c = copy.get()) {
        // Starts at 0.5 s and lasts 0.3 s, so the copy arrives at 0.8 s, just when the next
        // callback switches the effect on. Changing one of these times means changing the other.
        seq->Insert(0.5f, engine::Tweens::Move(c->transform(), fx->transform()->position(), 0.3f));
        seq->Insert(0.5f, engine::Tweens::Scale(c->transform(), 1.0f, 0.3f));
    }
    // At fixed times from the start: the effect after the 0.5 s wait and the 0.3 s flight.
    seq->InsertCallback(0.8f,
                        [self] {
                            Vrel::MusicManager::PlaySoundA("Sound/ui_tpef");
                            if (auto* p = self.get()) kit::Show(p->breakParticleGo, true);
                        })
        .InsertCallback(kBreakRaiseAt,
                        [self, copy] {
                            Vrel::MusicManager::PlaySoundA("Sound/equip_tp");
                            // The big cell is redrawn at this moment of the show, though the level
                            // was already raised before it began.
                            if (auto* p = self.get(); p && p->equipItem) p->equipItem->RefreshEquipItem();
                            // Returned through its own reference and not through the panel, so the
                            // copy reaches the pool even if the panel is gone by now.
                            if (GameObject* c = copy.get()) ObjectPool::Recycle(c);
                        })
        .InsertCallback(kBreakEndAt, [self] {
            if (auto* p = self.get()) {
                kit::Show(p->breakParticleGo, false);
                kit::Show(p->blockerGo, false);
            }
        });
    // The target has to be the object that Kill is given at the start, or a running show could not
    // be stopped before a new one.
    seq->SetTarget(fx).SetUpdate(true);
}

#ifdef ARPG_DEVELOPER_BUILD
void EquipInfoPanel::OnUpgrade20Click() {
    if (!equipData || !Vrel::VrelUtils::IsDebugMode()) return;
    // Never goes past the current cap: at level 50 with a cap of 60 it raises 10 levels, not 20,
    // and at the cap it does nothing.
    const int32_t room = equipData->MaxLv() - equipData->Lv();
    if (room <= 0) return;
    EquipManager::EquipUpgrade(equipData, std::min(20, room), true, false);
    if (calls.refreshTopBar) calls.refreshTopBar();
}
#endif

void EquipInfoPanel::OnEquipClick() {
    if (!equipData) return;
    ExTools::ButtonClickSound("equipment");
    EquipManager::EquipEquipment(equipData, true, true);
    // The base Close is enough: this button lies under upNode, which codex mode hides, so there is
    // no borrowed rank to put back.
    BaseUIForm::Close();
}

void EquipInfoPanel::OnAwakenClick() {
    ExTools::ButtonClickSound("button_click_2");
    // Keeps its own reference to the item, so it can still be handed to the awaken screen after
    // the panel has closed.
    auto item = equipData;
    BaseUIForm::Close();
    if (calls.openAwaken)
        calls.openAwaken(item);
    else
        engine::Log::Warning("EquipInfoPanel: no awaken screen is installed");
}

void EquipInfoPanel::OnGoToProfessionSelect() {
    ExTools::ButtonClickSound("button_click_2");
    // Closes before the next screen opens; the panel is gone even when no profession selection is
    // installed and only the warning is logged.
    BaseUIForm::Close();
    if (calls.openProfessionSelect)
        calls.openProfessionSelect();
    else
        engine::Log::Warning("EquipInfoPanel: no profession selection is installed");
}

void EquipInfoPanel::OnSwitchCardViewShowType(EquipCardViewShowType showType) {
    if (!equipData) return;
    ExTools::ButtonClickSound("button_click_2");
    cardViewType = showType;
    // Runs after cardViewType is set, since the visible blocks and tab sprites are chosen from it.
    RefreshShow();
    const bool skillView = showType == EquipCardViewShowType::Skill;
    auto row = equipData->StaticInfo();
    // The skill tab previews the item at the highest rank of its quality by changing the item
    // itself; the bonus tab restores the rank saved in Init. It must come before the refresh
    // below, which reads colour, rank name, values and deputy levels from the item.
    equipData->SetEquipRank(skillView && row ? EquipManager::GetMaxEquipRank(row->quality) : curRank);
    RefreshEquipInfoPanel(true);
    if (!skillView) {
        // Back on the bonus tab, the panel and its lines are put into their idle animation.
        if (auto* a = upgradeAnim.get()) a->SetTrigger("QianghuaIdel");
        for (auto& line : effectItemList)
            if (line) line->AniIdel();
    }
}

void EquipInfoPanel::ActiveEquip() {
    if (!equipData) return;
    ExTools::ButtonClickSound("button_click_2");
    Vrel::MusicManager::PlaySoundA("Sound/ui_equip_activate");
    if (auto record = EquipManager::GetCollectRecord(equipData->Id())) {
        // A copy, so the loop keeps working on the states as they were at the click while
        // activation may alter the record.
        const auto states = record->equipActivatedAttributeStates;
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i] != static_cast<int32_t>(EquipActivatedAttributeState::CanActivate)) continue;
            EquipManager::ActivationOneAttribute(equipData->Id(), static_cast<int32_t>(i));
            // A slot without a row in the view is still activated; only its animation is skipped.
            if (i < effectItemList.size())
                if (auto* line = effectItemList[i].get()) line->PlayActivated();
        }
    }
    RefreshActiveShow();
}

void EquipInfoPanel::OnclickRedeem() {
    // Covers the modes without goods and a redeem opening that was given none.
    if (!redeem) return;
    const auto& g = redeem->goods;
    // The balance is tested first, so Redeem is not called when the price cannot be met. Either
    // failure ends in the same tip, which names the currency.
    if (UserDataManager::GetItemCount(g.costType) >= g.price &&
        RedeemShopManager::Redeem(RedeemShopManager::curRedeemShopType, *redeem)) {
        ExTools::ButtonClickSound("button_click_2");
        BaseUIForm::Close();
        return;
    }
    ExTools::ButtonFailSound("button_fail");
    if (auto* ui = UIManager::Instance())
        ui->ShowTip(
            Vrel::TextFormat::Format(VrelExtend::ToText("兑换商店_气泡提示"), std::string(ItemIds::NameOf(g.costType))),
            1, 300);
}

void EquipInfoPanel::OnCloseClick() {
    // Calls this class's Close and not the base one, because here the codex rank may have to be
    // restored.
    Close();
    ExTools::CloseButtonSound("button_cancle");
}

void EquipInfoPanel::Close() {
    // If the panel is closed on the skill tab, the item still carries the preview rank. Without
    // this line the codex entry would keep the highest rank and the deputy levels that go with it.
    if (type == EquipInfoPanelType::Codex && equipData) equipData->SetEquipRank(curRank);
    BaseUIForm::Close();
}

// ---- template and seam ----

namespace {

constexpr const char* kWhiteSpr = UiSprite::kWhite;
constexpr int kCodexSlotRows = 4; // an item has at most four codex slots
constexpr int kCodexTotalLines = 8;

Ref<GameObject> Btn(UiNode& parent, const std::string& name, const std::string& key, engine::Vector2 at,
                    engine::Color color, Ref<engine::Text>* label = nullptr) {
    UiNode b = parent.Child(name);
    b.Corner(TextAnchor::MiddleCenter, {240, 90}, at).Image(kWhiteSpr, color).Button();
    UiNode l = b.Child("label");
    // The label covers the whole button, so it must not catch the click itself.
    l.Stretch().Text("", 30).NoRaycast();
    // An empty key leaves the text to the refresh code, which is why the upgrade and equip buttons
    // pass one and ask for the label back.
    if (!key.empty()) ExTools::AutoToText(l.Get<engine::Text>(), key);
    if (label) *label = Ref<engine::Text>(l.Get<engine::Text>());
    return Ref<GameObject>(b.go());
}

Ref<engine::Text> Txt(UiNode& parent, const std::string& name, engine::Vector2 at, engine::Vector2 size, int fs) {
    UiNode t = parent.Child(name);
    t.Corner(TextAnchor::MiddleCenter, size, at).Text("", fs).NoRaycast();
    return Ref<engine::Text>(t.Get<engine::Text>());
}

std::shared_ptr<GameObject> BuildEquipInfoPanel() {
    UiNode root, body;
    EquipInfoPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::EquipInfoPanel, root, body, p, 900, 1500);
    // In these lists entry 0 is the disabled or unselected look and entry 1 the active one; the
    // refresh methods index them that way.
    p->spritesBtn = {"UI/Common/btn_grey", "UI/Common/btn_yellow"};
    p->upgraderBtnSprs = {"UI/Common/btn_grey", "UI/Common/btn_green"};
    p->colorList = {{0.3f, 0.3f, 0.3f, 1}, {0.5f, 0.3f, 0.05f, 1}};
    p->upgradeColorList = {{0.3f, 0.3f, 0.3f, 1}, {0.1f, 0.4f, 0.1f, 1}};
    p->cardViewShowSprList = {"UI/Common/tab_off", "UI/Common/tab_on"};

    UiNode cellNode = body.Child("equipItem");
    cellNode.Corner(TextAnchor::UpperLeft, {180, 180}, {40, -40});
    p->equipItem = Ref<EquipItem>(BuildEquipItemCell(cellNode));
    p->txt_EquipName = Txt(body, "txt_EquipName", {120, 660}, {500, 60}, 40);
    p->txt_EquipRank = Txt(body, "txt_EquipRank", {120, 600}, {500, 50}, 30);
    kit::Bind(p->redLine, body.Child("redLine")
                              .Corner(TextAnchor::UpperCenter, {860, 6}, {0, -230})
                              .Image(kWhiteSpr, {0.8f, 0.2f, 0.2f, 1})
                              .NoRaycast());
    kit::Bind(
        p->nounDescribeBtn,
        body.Child("nounDescribeBtn").Corner(TextAnchor::UpperRight, {60, 60}, {-30, -40}).Image(kWhiteSpr).Button());

    UiNode common = body.Child("commonGo");
    common.Stretch(0, 0, 260, 360);
    kit::Bind(p->commonGo, common);
    p->txt_EquipType = Txt(common, "txt_EquipType", {-250, 420}, {300, 50}, 30);
    p->txt_EquipMainValue = Txt(common, "txt_EquipMainValue", {50, 420}, {300, 50}, 34);
    UiNode next = common.Child("NextShowNode");
    next.Corner(TextAnchor::MiddleCenter, {200, 50}, {300, 420});
    kit::Bind(p->NextShowNode, next);
    p->txt_NextLevelEquipMainValue = Txt(next, "txt_NextLevelEquipMainValue", {0, 0}, {200, 50}, 30);
    p->txt_EquipProfession = Txt(common, "txt_EquipProfession", {-200, 350}, {300, 50}, 28);
    kit::Bind(p->img_EquipProfession, common.Child("img_EquipProfession")
                                          .Corner(TextAnchor::MiddleCenter, {50, 50}, {-380, 350})
                                          .Image()
                                          .NoRaycast());
    kit::Bind(p->img_skill,
              common.Child("img_skill").Corner(TextAnchor::MiddleCenter, {100, 100}, {-350, 240}).Image().NoRaycast());
    p->txt_skillName = Txt(common, "txt_skillName", {0, 270}, {500, 40}, 30);
    p->txt_skillDesc = Txt(common, "txt_skillDesc", {0, 210}, {600, 80}, 24);
    // The nodes come from the deputy skill template, so that one has to be available by the time
    // this builder runs. A node that cannot be made is skipped and the list is shorter; its users
    // go by the list's size.
    for (int i = 0; i < 3; ++i) {
        auto node = engine::Instantiate(engine::Resources::Load(DeputySkill::kTemplatePath), common.go()->transform());
        if (!node) continue;
        node->setName("DeputySkill" + std::to_string(i));
        if (auto* d = node->GetComponent<DeputySkill>()) p->deputySkills.emplace_back(d);
    }

    UiNode up = body.Child("upNode");
    up.Bottom(340);
    kit::Bind(p->upNode, up);
    UiNode area = up.Child("upgradeGo");
    area.Stretch();
    kit::Bind(p->upgradeGo, area);
    UiNode row1 = area.Child("upgradeItemParent");
    row1.Corner(TextAnchor::UpperCenter, {800, 70}, {0, -20}).Horizontal(20);
    UiNode row2 = area.Child("upgradeItemParent2");
    row2.Corner(TextAnchor::UpperCenter, {800, 70}, {0, -95}).Horizontal(20);
    kit::Bind(p->upgradeItemParent, row1);
    kit::Bind(p->upgradeItemParent2, row2);
    for (int i = 0; i < EquipInfoPanel::kCostEntries; ++i) {
        // The split behind the size test in ShowUpgradeCondition: entries 0 and 1 go to the upper
        // row, the others to the lower one.
        UiNode entry = (i < 2 ? row1 : row2).Child("goUpgradeItem" + std::to_string(i));
        entry.Element(360, 70);
        entry.Child("icon").Corner(TextAnchor::MiddleLeft, {60, 60}).Image().NoRaycast();
        entry.Child("num").Corner(TextAnchor::MiddleLeft, {280, 60}, {70, 0}).Text("", 28).NoRaycast();
        p->goUpgradeItemList.emplace_back(entry.go());
    }
    p->Text_MaxLv = Txt(area, "Text_MaxLv", {0, 60}, {800, 60}, 28);
    p->btn_Upgrade = Btn(area, "btn_Upgrade", "", {250, -110}, kWhite, &p->txt_UpgradeBtn);
    // Stretched over the whole upgrade area, button included, so it must let clicks through.
    kit::Bind(p->upgradeParticle, area.Child("upgradeParticle").Stretch().NoRaycast());
    kit::Bind(p->goUpgradeRedPoint, area.Child("goUpgradeRedPoint")
                                        .Corner(TextAnchor::MiddleCenter, {30, 30}, {360, -70})
                                        .Image(kWhiteSpr, {1, 0, 0, 1})
                                        .NoRaycast());
    if (p->goUpgradeRedPoint) p->goUpgradeRedPoint->AddComponent<EquipUpRedPoint>();
    p->btn_Equip = Btn(up, "btn_Equip", "", {-250, -110}, kWhite, &p->txt_EquipBtn);
    // Same position as btn_Equip on purpose; RefreshEquipInfoPanel shows only one of the two.
    p->btn_GotoProfession = Btn(up, "btn_GotoProfession", "装备信息_按钮_前往", {-250, -110}, kWhite);
    p->btn_Awaken = Btn(up, "btn_Awaken", "装备信息_按钮_觉醒", {0, -110}, kWhite);
    kit::Bind(p->goAwakenRedPoint, up.Child("goAwakenRedPoint")
                                       .Corner(TextAnchor::MiddleCenter, {30, 30}, {110, -70})
                                       .Image(kWhiteSpr, {1, 0, 0, 1})
                                       .NoRaycast());

    UiNode sure = body.Child("sureNode");
    sure.Bottom(160);
    kit::Bind(p->sureNode, sure);
    // a light button would hide its white label
    p->btn_Sure = Btn(sure, "btn_Sure", "通用文本_按钮_确定", {0, 0}, {0.85f, 0.55f, 0.1f, 1});

    UiNode redeemGo = body.Child("RedeemGo");
    redeemGo.Bottom(200);
    kit::Bind(p->RedeemGo, redeemGo);
    kit::Bind(
        p->img_currency,
        redeemGo.Child("img_currency").Corner(TextAnchor::MiddleCenter, {60, 60}, {-120, 50}).Image().NoRaycast());
    p->txt_currency = Txt(redeemGo, "txt_currency", {0, 50}, {200, 60}, 30);
    p->txt_count = Txt(redeemGo, "txt_count", {300, 50}, {200, 60}, 26);
    p->btn_Redeem = Btn(redeemGo, "btn_Redeem", "兑换商店_按钮_兑换", {0, -40}, kWhite);

    UiNode addition = body.Child("equipAdditionGo");
    addition.Stretch(0, 0, 260, 200);
    kit::Bind(p->equipAdditionGo, addition);
    // Rows are 140 apart, starting at -20: the four lie at -20, -160, -300 and -440.
    for (int i = 0; i < kCodexSlotRows; ++i)
        if (auto* row = BuildCodexSlotRow(addition, "effectItem" + std::to_string(i),
                                          {0, -20.0f - 140.0f * static_cast<float>(i)}))
            p->effectItemList.emplace_back(row);
    p->totalEffect = Ref<EquipCardViewAdditionTotalEffect>(BuildCodexTotalBlock(addition, {0, -600}, kCodexTotalLines));
    p->activeBtn = Btn(addition, "activeBtn", "装备信息_按钮_激活", {0, -500}, kWhite);
    UiNode tabs = body.Child("equipAdditionBtnsGo");
    tabs.Corner(TextAnchor::UpperCenter, {600, 80}, {0, -240});
    kit::Bind(p->equipAdditionBtnsGo, tabs);
    // Index 0 is the bonus tab at x = -150 and index 1 the skill tab at x = 150, the order that
    // Awake and RefreshShow count on.
    for (int i = 0; i < 2; ++i)
        p->cardViewTabs.emplace_back(Btn(tabs, i == 0 ? "tab_Bonus" : "tab_Skill",
                                         i == 0 ? "装备信息_页签_加成" : "装备信息_页签_技能",
                                         {static_cast<float>(-150 + 300 * i), 0}, kWhite));

    p->breakParticleGo =
        Ref<GameObject>(body.Child("breakParticleGo").Corner(TextAnchor::MiddleCenter, {400, 400}).NoRaycast().go());
    // Fully transparent but left able to catch clicks, unlike the decorations. It hangs on the
    // root and not on the body, so it spans the whole form.
    kit::Bind(p->blockerGo, root.Child("blockerGo").Stretch().Image(kWhiteSpr, {0, 0, 0, 0}));
    p->upgradeAnim = Ref<engine::Animator>(root.Add<engine::Animator>());
    if (auto* a = p->upgradeAnim.get()) a->controllerPath = "UI/Animators/EquipInfoPanel";
    kit::Bind(p->btn_Close, kit::CloseButton(body));
    // The effect and the blocker start hidden; a blocker left on here would swallow the clicks of
    // a freshly opened panel.
    p->breakParticleGo->SetActive(false);
    p->blockerGo->SetActive(false);
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterEquipInfoPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::EquipInfoPanel), BuildEquipInfoPanel);
}

void InstallEquipInfoPanel() {
    // Lets equipment cells open this panel through a hook without depending on its class. No goods
    // are passed along, so an opening in redeem mode has to call Init itself to make the redeem
    // button work.
    EquipItem::calls.openEquipInfo = [](const std::shared_ptr<EquipData>& item, EquipInfoPanelType mode) {
        auto* ui = UIManager::Instance();
        auto* panel = ui ? ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel) : nullptr;
        if (panel)
            panel->Init(item, mode);
        else
            engine::Log::Error("EquipInfoPanel: the panel did not open");
    };
}
