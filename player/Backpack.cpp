/*
 * Lists the player's items, shows the detail of a tapped one and turns used items into rewards.
 * ItemPage takes cells from the object pool and fills them as ConsumeItem; a tap there opens
 * either a box's own screen or BackItemShowPanel, whose confirm button calls ItemUse::Use. Use
 * spends the items, lets Roll draw the rewards, grants them and shows them in ShowRewardPanel.
 * Behaviour is chosen by numeric item id, and the same id ranges recur in several functions, so a
 * new range has to be considered in each. The page rebuilds itself on the "AddUserItem" event.
 */
#include "player/Backpack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ArtifactBoxUsePanel.h"
#include "heroes/ProfessionManager.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/PlayerTips.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using DataStruct::BoxUnit;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

using UiSprite::kWhite;

// With a null object or one without a Button, the handler is dropped silently.
void BindClick(GameObject* go, std::function<void()> fn) {
    if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr) button->onClick.AddListener(std::move(fn));
}

// Ids 9 to 11 and 12 to 14 run through the same lengths of 2, 8 and 24 hours, matching the hours
// table in BundleAmount. A null result makes the cell hide its time strip.
const char* TimeLabel(int32_t id) {
    if (id == 9 || id == 12) return "消耗品信息_提示_时间2";
    if (id == 10 || id == 13) return "消耗品信息_提示_时间8";
    if (id == 11 || id == 14) return "消耗品信息_提示_时间24";
    return nullptr;
}

// The ids whose use count is capped by clampNum in the detail panel; 223 is not among them.
bool IsClampedShard(int32_t id) { return (id >= 201 && id <= 222) || id == 224; }

bool Looked(ItemType id) { return ItemManager::IsItemTypeLooked(id); }

// Both statics are set up on the first call; kept exists only to make the registration run once,
// and its value is not read.
Vrel::AutoSaveValue<bool>& FirstChallengeBox() {
    auto make = [] { return Vrel::AutoSaveValue<bool>{ItemUse::kFirstChallengeBoxKey, false}; };
    static auto given = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ItemUse first challenge box", given, make, true);
    return given;
}

// One equipment unit drawn uniformly from the rows that match; none when no row matches.
void DrawEquip(std::vector<BoxUnit>& units, int32_t part, int32_t suit, std::vector<int32_t> professions,
               int32_t quality, ItemType item) {
    // Rows from the separate profession lookups are joined before the draw, so each row has the
    // same chance whichever lookup found it.
    std::vector<std::shared_ptr<EquipInfo>> rows;
    for (int32_t profession : professions) {
        auto some = EquipManager::GetEquipmentInfoList(part, suit, profession, quality);
        rows.insert(rows.end(), some.begin(), some.end());
    }
    // Must come before the draw, because an empty list has no valid index.
    if (rows.empty()) {
        engine::Log::Warning("item use: no equipment row matches item " + std::to_string(ItemIds::Id(item)) +
                             "; that use gives nothing");
        return;
    }
    // The pick is used directly as an index, so this relies on Range leaving out its upper bound.
    const int pick = engine::Random::Gameplay().Range(0, static_cast<int>(rows.size()));
    units.emplace_back(BoxUnit::EquipById, rows[static_cast<size_t>(pick)]->Id(), 1);
}

// A profession, its class (profession / 100 x 100) and the general rows.
std::vector<int32_t> ProfessionRows(int32_t profession) { return {profession, profession / 100 * 100, 0}; }

} // namespace

// ---- ItemUse ----

namespace ItemUse {

// Gives what one bundle is worth at the current income rate, or 0 for an id that is no bundle. Id
// 13 yields IntensifyStone with (13 - 9) % 3 = 1, so 8 hours; at a rate of 2.5 that is 2.5 x 60 x
// 8 = 1200. The rounding down comes last, so a fractional rate still counts: 0.33 over 2 hours
// gives 39, not 0.
int64_t BundleAmount(ItemType bundle) {
    const int32_t id = ItemIds::Id(bundle);
    if (id < 9 || id > 14) return 0;
    const ItemType output = id <= 11 ? ItemType::Coin : ItemType::IntensifyStone;
    const int hours[] = {2, 8, 24};
    const double perTick = UIDataManager::GetCountWithType(output, false);
    return static_cast<int64_t>(std::floor(perTick * 60.0 * hours[(id - 9) % 3]));
}

// Draws the rewards for useNum uses without spending or granting. It is no harmless preview,
// though: it advances the gameplay random stream and may set the saved first-box flag. Equipment
// goes straight into units, while items are summed by type in items and become units at the end.
Result Roll(ItemType item, int32_t useNum) {
    Result r;
    const int32_t id = ItemIds::Id(item);
    // Each table is indexed by the id minus the first id of its branch, so its length must match
    // that range. Id 204 reads kParts[1] = 3, id 211 reads kSuits[2] = 3, and id 219 reads
    // kProfessions[6] = 303.
    static const int32_t kParts[] = {1, 3, 2, 4, 5, 6};
    static const int32_t kSuits[] = {2, 1, 3, 0};
    static const int32_t kProfessions[] = {101, 102, 103, 201, 202, 203, 303, 302, 301};
    // Every use draws for itself, so several shards used together can give different equipment.
    for (int32_t n = 0; n < useNum; ++n) {
        if (id >= 9 && id <= 14) {
            r.items[id <= 11 ? ItemType::Coin : ItemType::IntensifyStone] += BundleAmount(item);
        } else if (id == 201 || id == 202) {
            DrawEquip(r.units, -1, -1, {-1}, id == 201 ? 2 : 3, item);
        } else if (id >= 203 && id <= 208) {
            DrawEquip(r.units, kParts[id - 203], -1, {-1}, 3, item);
        } else if (id >= 209 && id <= 212) {
            DrawEquip(r.units, -1, kSuits[id - 209], {-1}, 3, item);
        } else if (id >= 213 && id <= 221) {
            DrawEquip(r.units, -1, -1, ProfessionRows(kProfessions[id - 213]), 3, item);
        } else if (id == 222 || id == 224) {
            const auto open = ProfessionManager::GetOpenProfession();
            // An empty list would leave nothing to index, so this use is logged and skipped while
            // the loop goes on.
            if (open.empty()) {
                engine::Log::Warning("item use: no profession is open for item " + std::to_string(id));
                continue;
            }
            const int pick = engine::Random::Gameplay().Range(0, static_cast<int>(open.size()));
            // The profession is drawn first and the equipment second, from that profession, its
            // class and the general rows. For 101 these are 101, 100 and 0.
            DrawEquip(r.units, -1, -1, ProfessionRows(open[static_cast<size_t>(pick)]), id == 222 ? 2 : 3, item);
        } else if (id >= 513 && id <= 520) {
            // Ids 513 to 520 map to the artifact base plus 1 to 8, one item for each use.
            r.items[static_cast<ItemType>(ItemIds::kArtifactBase + id - 512)] += 1;
        } else if (id >= 601 && id <= 603) {
            for (const auto& [type, count] : ItemManager::GetItemBoxReward(item)) r.items[type] += count;
            // The flag is set inside the loop, so opening three boxes in one go still adds the
            // bonus once.
            if (!FirstChallengeBox().Value()) {
                r.items[static_cast<ItemType>(520)] += kFirstChallengeBoxBonus;
                FirstChallengeBox().SetValue(true);
            }
        }
    }
    // One unit per item type, holding the total of all uses. The count is capped before the
    // narrowing cast: 3,000,000,000 becomes 2,147,483,647 instead of wrapping round.
    for (const auto& [type, count] : r.items)
        r.units.emplace_back(BoxUnit::Item, ItemIds::Id(type),
                             static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max())));
    return r;
}

// Returns false only while nothing has been spent. Once the spend succeeds the answer is true,
// even if the draw found no matching equipment.
bool Use(ItemType item, int32_t useNum) {
    UserDataManager* user = UserDataManager::instance();
    auto row = ItemManager::GetOneItem(item);
    // A useBase of zero or less is refused here, since it would make the cost zero or negative.
    if (!user || !row || !row->canUse || useNum <= 0 || row->useBase <= 0) return false;
    // Multiplied in 64 bits so the limit check sees the real cost: 50 x 50,000,000 is
    // 2,500,000,000, which does not fit the 32-bit amount passed to TrySpend.
    const int64_t cost = int64_t{row->useBase} * useNum;
    if (cost > std::numeric_limits<int32_t>::max()) return false;
    const int32_t id = ItemIds::Id(item);
    const bool bundle = id >= 9 && id <= 14;
    // These ranges mirror the branches in Roll. An id added there but not here would be spent, and
    // its drawn result dropped by the early return below.
    const bool opened = (id >= 201 && id <= 222) || id == 224 || (id >= 513 && id <= 520) || (id >= 601 && id <= 603);
    Result result;
    {
        // The spend and what it gives land in the save as one change.
        Vrel::DataCoder::Group group;
        // The spend comes before Roll, so a refused spend neither draws random numbers nor uses up
        // the first-box bonus.
        if (!user->TrySpend(item, static_cast<int32_t>(cost))) return false;
        Vrel::ExTools::ButtonClickSound("button_click_2");
        result = Roll(item, useNum);
        if (!bundle && !opened) return true;
        // The chest opening show grants what it shows; until it exists the units are granted here.
        // Shards past what their artifact can still take turn into challenge coins inside the
        // group, so no excess is taken without its coins.
        result.units = RewardGrant::ExpandUnits(result.units);
        // Grants the expanded list, the same one the reward panel receives, so what is shown is
        // what was given.
        for (const auto& unit : result.units) RewardGrant::Grant(unit, false);
    }
    // Display only: the grants are already done, so a missing UI manager or panel costs the player
    // nothing.
    if (UIManager* ui = UIManager::Instance())
        if (auto* panel = ui->OpenUIForms<ShowRewardPanel>(UIPanelType::ShowRewardPanel))
            panel->Init(nullptr, result.units);
    return true;
}

} // namespace ItemUse

// ---- BackItemShowPanel ----

void BackItemShowPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

// The helper pairs each button with a member function and looks the panel up through a Ref at
// click time, so a click on a vanished panel does nothing.
void BackItemShowPanel::Awake() {
    BaseUIForm::Awake();
    Ref<BackItemShowPanel> self(this);
    auto bind = [&](const Ref<GameObject>& go, void (BackItemShowPanel::*fn)()) {
        BindClick(go.get(), [self, fn] {
            if (auto* p = self.get()) (p->*fn)();
        });
    };
    bind(useBtn, &BackItemShowPanel::OnClick_Use);
    bind(closeBtn, &BackItemShowPanel::OnClick_Close);
    bind(redeemBtn, &BackItemShowPanel::OnclickRedeem);
    bind(reduceOneBtn, &BackItemShowPanel::OnClick_ReduceOne);
    bind(reduceTenBtn, &BackItemShowPanel::OnClick_ReduceTen);
    bind(addOneBtn, &BackItemShowPanel::OnClick_AddOne);
    bind(addMaxBtn, &BackItemShowPanel::OnClick_AddMax);
}

// Fills the panel for one item. An offer takes precedence over otherShow, and without either the
// item's canUse flag picks between Use and Show. The type has to be settled first, because
// RefreshCounter, SetState and SetInfo all read it. The num argument is displayed only for
// OtherShow and RedeemShow.
void BackItemShowPanel::Init(ItemType type, bool otherShow, int32_t num, std::optional<RedeemShopGoodsItemData> offer) {
    itemType = type;
    redeem = offer.has_value();
    // Falls back to an empty offer, so one from an earlier Init does not linger.
    redeemData = offer.value_or(RedeemShopGoodsItemData{});
    itemData = ItemManager::GetOneItem(type);
    if (redeem)
        backItemShowType = BackItemShowType::RedeemShow;
    else if (otherShow)
        backItemShowType = BackItemShowType::OtherShow;
    else
        backItemShowType = itemData && itemData->canUse ? BackItemShowType::Use : BackItemShowType::Show;
    const int64_t held = UserDataManager::GetItemCount(type);
    const int32_t base = itemData ? itemData->useBase : 0;
    // Counts whole uses: 250 held with a base of 100 gives 2. A missing row or a base of 0 gives 0
    // and avoids the division.
    maxNum = base > 0 ? static_cast<int32_t>(std::min<int64_t>(held / base, std::numeric_limits<int32_t>::max())) : 0;
    // The selection starts at the maximum, then Clamp lowers it for shards.
    useNum = maxNum;
    Clamp();
    RefreshCounter();
    SetState();
    SetInfo(num);
}

// Caps the selection only; maxNum stays as it is, so the counter still shows all possible uses on
// its right side.
void BackItemShowPanel::Clamp() {
    if (IsClampedShard(ItemIds::Id(itemType))) useNum = std::clamp(useNum, 0, clampNum);
}

// The counter turns red when the player holds too little for even one use. The button is greyed
// only in Use mode with nothing selected, and it stays clickable: OnClick_Use answers such a press
// with the fail sound.
void BackItemShowPanel::RefreshCounter() {
    if (auto* t = useCount.get()) {
        t->setText(Vrel::TextFormat::Format("{0}/{1}", useNum, maxNum));
        t->setColor(maxNum != 0 ? engine::Color::white() : engine::Color{1, 0, 0, 1});
    }
    const bool grey = backItemShowType == BackItemShowType::Use && useNum == 0;
    if (auto* t = useBtnText.get()) t->setColor({1, 1, 1, grey ? 0.7f : 1.0f});
    if (auto* img = useBtnImage.get()) img->setMaterial(grey ? EngineHelper::GetImageGreyShader() : nullptr);
}

// May go down to 0. Clamp is not needed here, since lowering a count that is within the shard cap
// keeps it there.
void BackItemShowPanel::OnClick_ReduceOne() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/xh_dim");
    useNum = std::clamp(useNum - 1, 0, maxNum);
    RefreshCounter();
}

void BackItemShowPanel::OnClick_ReduceTen() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/xh_dim");
    // Stops at 0 rather than going negative: 7 - 10 becomes 0.
    useNum = std::clamp(useNum - 10, 0, maxNum);
    RefreshCounter();
}

void BackItemShowPanel::OnClick_AddOne() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/xh_add");
    useNum = std::clamp(useNum + 1, 0, maxNum);
    // The line above limits by what is held; this adds the shard cap, which can be lower.
    Clamp();
    RefreshCounter();
}

void BackItemShowPanel::OnClick_AddMax() {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/xh_add");
    useNum = maxNum;
    Clamp();
    RefreshCounter();
}

// Switches the parts on or off for the chosen type. The close button appears only in Use mode,
// because in Show and OtherShow the main button itself closes the panel. node3 and redeemGo share
// the bottom of the panel, and no type shows both.
void BackItemShowPanel::SetState() {
    const bool use = backItemShowType == BackItemShowType::Use;
    const bool offer = backItemShowType == BackItemShowType::RedeemShow;
    // Hidden first, so a panel that last displayed an offer does not keep its price line.
    kit::Show(redeemGo, false);
    kit::Show(closeBtn, use);
    kit::Show(infoNode, use);
    kit::Show(node3, !offer);
    if (useBtnText) Vrel::ExTools::AutoToText(useBtnText.get(), use ? "通用文本_按钮_使用" : "通用文本_按钮_确定");
    if (offer && redeem) {
        kit::Show(redeemGo, true);
        RefreshPrice();
    }
}

// The amount under the name is num for given items and the player's own stock otherwise. An offer
// therefore shows what is sold there, and the stock separately in txt_count.
void BackItemShowPanel::SetInfo(int32_t num) {
    if (auto* img = icon.get(); img && itemData) img->setSprite(itemData->Icon());
    kit::Show(countGo, false);
    const bool given =
        backItemShowType == BackItemShowType::OtherShow || backItemShowType == BackItemShowType::RedeemShow;
    const int64_t held = UserDataManager::GetItemCount(itemType);
    Vrel::ExTools::SetText(haveCount, "x" + EngineHelper::LongNumberShow(given ? int64_t{num} : held));
    if (backItemShowType == BackItemShowType::RedeemShow && redeem) {
        kit::Show(countGo, true);
        // Diamonds are written out in full, while other items go through LongNumberShow.
        Vrel::ExTools::SetText(txt_count, itemType == ItemType::Diamond ? std::to_string(held)
                                                                        : EngineHelper::LongNumberShow(held));
    }
    // Without an item row the counts above are still written, but name and description keep their
    // former text.
    if (!itemData) return;
    if (itemName) Vrel::ExTools::AutoToText(itemName.get(), itemData->name);
    const int32_t id = ItemIds::Id(itemType);
    if (id >= 9 && id <= 14 && Explain) {
        // Redrawn on a change of language, with the amount the use grants.
        Ref<engine::Text> text = Explain;
        // Copied because the callback outlives this call, and a later Init may change itemData and
        // itemType. The amount is computed inside the callback, so each redraw uses the rate of
        // that moment.
        const std::string describe = itemData->describe;
        const ItemType bundle = itemType;
        Vrel::ExTools::ToDynamicText(Explain.get(), [text, describe, bundle] {
            if (auto* t = text.get())
                t->setText(Vrel::TextFormat::Format(Vrel::StaticText::GetText(describe),
                                                    std::to_string(ItemUse::BundleAmount(bundle))));
        });
    } else if (Explain)
        Vrel::ExTools::AutoToText(Explain.get(), itemData->describe);
}

void BackItemShowPanel::RefreshPrice() {
    if (auto* img = img_currency.get())
        if (auto row = ItemManager::GetOneItem(redeemData.goods.costType)) img->setSprite(row->Icon());
    if (auto* t = txt_currency.get()) {
        t->setText(std::to_string(redeemData.goods.price));
        // The same comparison as in OnclickRedeem, so a red price means the purchase will be
        // refused; holding exactly the price is enough.
        const bool short_ = UserDataManager::GetItemCount(redeemData.goods.costType) < redeemData.goods.price;
        t->setColor(short_ ? Vrel::ExTools::GetColor("CD3F3A") : engine::Color::white());
    }
}

// One button with two roles: in Use mode it spends the selection, in the other types it only
// closes the panel.
void BackItemShowPanel::OnClick_Use() {
    if (backItemShowType != BackItemShowType::Use) {
        Vrel::ExTools::CloseButtonSound("button_cancle");
        Close();
        return;
    }
    if (useNum <= 0) {
        Vrel::ExTools::ButtonFailSound("button_fail");
        return;
    }
    // Closes before Use opens the reward panel. itemType and useNum are read after Close, so Close
    // must leave this object intact until the handler returns.
    Close();
    ItemUse::Use(itemType, useNum);
}

void BackItemShowPanel::OnClick_Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    Close();
}

void BackItemShowPanel::OnclickRedeem() {
    if (!redeem) return;
    const auto& offer = redeemData.goods;
    UserDataManager* user = UserDataManager::instance();
    // Checked here only to name the lacking currency in a tip; the panel stays open.
    if (!user || UserDataManager::GetItemCount(offer.costType) < offer.price) {
        Vrel::ExTools::ButtonClickSound("button_fail");
        auto cost = ItemManager::GetOneItem(offer.costType);
        PlayerTips::ShowTip(Vrel::TextFormat::Format(Vrel::StaticText::GetText("兑换商店_气泡提示"),
                                                     cost ? Vrel::StaticText::GetText(cost->name) : std::string()));
        return;
    }
    // Redeem has the final word. When it returns false, the panel stays open and no success sound
    // plays.
    if (!RedeemShopManager::Redeem(RedeemShopManager::curRedeemShopType, redeemData)) return;
    Vrel::ExTools::ButtonClickSound("button_click_2");
    Close();
}

// ---- ConsumeItem ----

void ConsumeItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isShowRedPoint", isShowRedPoint);
}

void ConsumeItem::Awake() {
    Ref<ConsumeItem> self(this);
    BindClick(gameObject(), [self] {
        if (auto* c = self.get()) c->OnItemClick();
    });
}

// Cells come back from the pool with their former state, so scale, alpha, background and canClick
// are written anew each time. The time strip shows only for bundles drawn without the black
// background.
void ConsumeItem::Init(ItemType type, int64_t count, bool showBlackBg, bool showRedPoint) {
    transform()->setLocalScale({1, 1, 1});
    itemType = type;
    num = count;
    isShowBlackBg = showBlackBg;
    isShowRedPoint = showRedPoint;
    if (auto* img = img_blackBg.get()) img->gameObject()->SetActive(showBlackBg);
    if (auto* g = group.get()) g->setAlpha(1);
    canClick = true;
    if (auto* img = img_consume.get())
        if (auto row = ItemManager::GetOneItem(type)) img->setSprite(row->Icon());
    Vrel::ExTools::SetText(txt_Num, "x" + EngineHelper::LongNumberShow(count));
    RefreshRedPoint();
    const char* time = showBlackBg ? nullptr : TimeLabel(ItemIds::Id(type));
    kit::Show(timeNode, time != nullptr);
    if (time && timeTips) Vrel::ExTools::AutoToText(timeTips.get(), time);
}

// Type 2 marks an item that can be used at least once now: with a useBase of 10, 9 pieces give no
// dot. Type 1 marks an item not looked at yet. It compares num as passed to Init, not the live
// count, and hides both markers when neither case applies.
void ConsumeItem::RefreshRedPoint() {
    auto row = ItemManager::GetOneItem(itemType);
    bool red = false, fresh = false;
    if (isShowRedPoint && row) {
        if (row->redPointShowType == 2) red = row->canUse && num >= row->useBase && !isShowBlackBg;
        if (row->redPointShowType == 1) fresh = !Looked(itemType);
    }
    kit::Show(redPoint, red);
    kit::Show(newRedPoint, fresh);
}

// Only ArtifactBoxUsePanel is told here which item was tapped; the dynamic_cast yields null for
// other forms and for a failed opening, which skips the Init.
void ConsumeItem::OnItemClick() {
    if (!canClick) return;
    const int32_t id = ItemIds::Id(itemType);
    UIManager* ui = UIManager::Instance();
    const bool ownScreen = (id >= 301 && id <= 309) || (id >= 703 && id <= 712) || id == 311 || id == 701 ||
                           id == 702 || (id >= 501 && id <= 503);
    if (ownScreen) {
        // The wish boxes and artifact boxes open their own use screens.
        const UIPanelType panel = id >= 501 && id <= 503                  ? UIPanelType::ArtifactBoxUsePanel
                                  : (id == 311 || id == 701 || id == 702) ? UIPanelType::WishBoxProfessionUsePanel
                                                                          : UIPanelType::WishBoxUsePanel;
        BaseUIForm* form = ui ? ui->OpenUIForms(panel) : nullptr;
        if (auto* box = dynamic_cast<ArtifactBoxUsePanel*>(form)) box->Init(itemType);
    } else if (auto* detail = ui ? ui->OpenUIForms<BackItemShowPanel>(UIPanelType::BackItemShowPanel) : nullptr) {
        // Item 403 opens in OtherShow with its held count, so the panel's main button closes it
        // and spends nothing.
        if (id == 403)
            detail->Init(itemType, true,
                         static_cast<int32_t>(std::min<int64_t>(UserDataManager::GetItemCount(itemType),
                                                                std::numeric_limits<int32_t>::max())),
                         std::nullopt);
        else
            detail->Init(itemType, false, 0, std::nullopt);
    }
    // The order of the test matters: a cell that shows no red points does not mark its item as
    // looked at.
    if (isShowRedPoint && ItemManager::LookItemType(itemType)) RefreshRedPoint();
}

void ConsumeItem::ResetItemRray() {
    auto grey = EngineHelper::GetImageGreyShader();
    if (auto* img = img_itemBg.get()) img->setMaterial(grey);
    if (auto* img = img_consume.get()) img->setMaterial(grey);
}

// Clears the grey material that ResetItemRray sets on the same two images.
void ConsumeItem::ResetItemWhite() {
    if (auto* img = img_itemBg.get()) img->setMaterial(std::shared_ptr<engine::Material>());
    if (auto* img = img_consume.get()) img->setMaterial(std::shared_ptr<engine::Material>());
}

// ---- ItemPage ----

void ItemPage::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("cellHeight", cellHeight);
    v("spacingY", spacingY);
}

// Any added item rebuilds the list. OnDestroy removes the listener by the same event name, so the
// two strings must stay equal.
void ItemPage::Awake() {
    Ref<ItemPage> self(this);
    Vrel::VrelExtend::AddEventListener(gameObject(), "AddUserItem", [self](Vrel::GameEvent&) {
        if (auto* p = self.get()) p->ResetItem();
    });
}

void ItemPage::OnDestroy() { Vrel::VrelExtend::RemoveEventListener(gameObject(), std::string("AddUserItem")); }

// Keeps the types whose row has baggage set to 1 and of which at least one is held.
std::vector<ItemType> ItemPage::ListedItems() {
    std::vector<ItemType> ids;
    UserDataManager* user = UserDataManager::instance();
    if (!user) return ids;
    for (ItemType id : user->GetAllItemTypes()) {
        auto row = ItemManager::GetOneItem(id);
        if (row && row->baggage == 1 && UserDataManager::GetItemCount(id) > 0) ids.push_back(id);
    }
    return ids;
}

// Rebuilds the whole list: old cells go back to the pool, the content is resized and the new cells
// are placed, gradually on the first look and at once afterwards. A rebuild during the gradual
// fill therefore places everything immediately.
void ItemPage::ResetItem() {
    // Cleared before the early return, so Update does not go on placing ids from an older list.
    pending_.clear();
    GameObject* box = content.get();
    if (!box) return;
    ObjectPool* pool = ObjectPool::GetInstance();
    engine::Transform* t = box->transform();
    // Runs from the last child to the first, so taking one out does not shift those still to be
    // visited.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (pool)
            pool->RecycleObj(child);
        else
            engine::Object::Destroy(child);
    }
    pending_ = ListedItems();
    // Rounds up to whole rows: with 5 columns, 11 items give (11 + 4) / 5 = 3. Three rows need
    // three cell heights and two gaps; zero rows would give minus one gap, which the max turns
    // into 0.
    const int rows = (static_cast<int>(pending_.size()) + kColumns - 1) / kColumns;
    // No rows: no spacing either.
    const float height =
        std::max(0.0f, cellHeight * static_cast<float>(rows) + static_cast<float>(rows - 1) * spacingY);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->setSizeDelta({kWidth, height});
    // Must read isFirstLook before it is cleared below. With wait_ at 0, the next Update places
    // the first cell without delay.
    slowFill_ = isFirstLook;
    wait_ = 0.0f;
    isFirstLook = false;
    if (!slowFill_) {
        for (ItemType id : pending_) PlaceCell(id);
        pending_.clear();
    }
}

// Places nothing when the pool is absent or has no cell to give. The count is read here rather
// than when the list was made, so a cell placed late shows the current stock.
void ItemPage::PlaceCell(ItemType id) {
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* go = pool ? pool->GetObj(ConsumeItem::kPoolName) : nullptr;
    if (!go || !content) return;
    EngineHelper::MyUISetParent(go, content->transform());
    go->transform()->setLocalScale({1, 1, 1});
    if (auto* cell = go->GetComponent<ConsumeItem>()) cell->Init(id, UserDataManager::GetItemCount(id), false, true);
}

// Places one cell per kFirstLookStep and goes idle when the list is empty. Unscaled time keeps the
// fill running while game time is slowed or stopped. The wait is set afresh, not accumulated, so a
// long frame adds one cell rather than several.
void ItemPage::Update() {
    if (pending_.empty()) return;
    wait_ -= engine::Time::unscaledDeltaTime();
    if (wait_ > 0.0f) return;
    PlaceCell(pending_.front());
    pending_.erase(pending_.begin());
    wait_ = kFirstLookStep;
}

// ---- templates ----

namespace {

constexpr const char* kConsumeItemPath = "UI/Pool/ConsumeItem";

// The Button sits on the root, and NoRaycast on the icon, texts and shade lets taps pass through
// to it. The time strip and both markers start hidden until Init decides on them.
std::shared_ptr<GameObject> BuildConsumeItem() {
    UiNode root;
    auto tpl = UiNode::Template(ConsumeItem::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {120, 120}).Button().Group();
    auto* cell = root.Add<ConsumeItem>();
    kit::Bind(cell->group, root);
    kit::Bind(cell->img_itemBg, root.Child("img_itemBg").Stretch().Image(kWhite));
    kit::Bind(cell->img_blackBg, root.Child("img_blackBg").Stretch().Image(kWhite, {0, 0, 0, 0.5f}).NoRaycast());
    cell->img_consume =
        Ref<engine::Image>(root.Child("img_consume").Stretch(10, 10, 10, 10).Image().NoRaycast().Get<engine::Image>());
    kit::Bind(cell->txt_Num, root.Child("txt_Num").Bottom(36, 2).Text("", 24, TextAnchor::LowerRight).NoRaycast());
    UiNode time = root.Child("timeNode");
    time.Top(30, 2).Image(kWhite, {0, 0, 0, 0.5f}).NoRaycast().Active(false);
    kit::Bind(cell->timeNode, time);
    kit::Bind(cell->timeTips, time.Child("timeTips").Stretch().Text("", 20).NoRaycast());
    cell->redPoint = Ref<GameObject>(
        root.Child("redPoint").Corner(TextAnchor::UpperRight, {24, 24}).Image(kWhite, {1, 0, 0, 1}).Active(false));
    cell->newRedPoint = Ref<GameObject>(root.Child("newRedPoint")
                                            .Corner(TextAnchor::UpperRight, {40, 24})
                                            .Image(kWhite, {1, 0.8f, 0, 1})
                                            .Active(false));
    return tpl;
}

UiNode Button(UiNode& parent, const std::string& name, TextAnchor at, engine::Vector2 size, engine::Vector2 offset) {
    UiNode b = parent.Child(name);
    b.Corner(at, size, offset).Image(kWhite, {0.85f, 0.55f, 0.12f, 1}).Button();
    return b;
}

// The counter row and the use button are children of node3, so SetState removes both at once by
// hiding it. redeemGo is a sibling in the same area and starts hidden.
std::shared_ptr<GameObject> BuildBackItemShowPanel() {
    UiNode root, body;
    BackItemShowPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::BackItemShowPanel, root, body, p, 800, 900);
    kit::Bind(p->icon, body.Child("icon").Corner(TextAnchor::UpperCenter, {160, 160}, {0, -40}).Image());
    kit::Bind(p->itemName, body.Child("itemName").Top(60, 210).Text("", 36));
    kit::Bind(p->haveCount, body.Child("haveCount").Top(40, 270).Text("", 28));
    kit::Bind(p->Explain, body.Child("Explain").Stretch(40, 40, 320, 360).Text("", 28, TextAnchor::UpperLeft));
    UiNode node3 = body.Child("node3");
    node3.Bottom(240, 20);
    kit::Bind(p->node3, node3);
    UiNode info = node3.Child("infoNode");
    info.Top(100);
    kit::Bind(p->infoNode, info);
    kit::Bind(p->useCount, info.Child("useCount").Corner(TextAnchor::MiddleCenter, {200, 60}).Text("", 30));
    kit::Bind(p->reduceTenBtn, Button(info, "reduceTenBtn", TextAnchor::MiddleCenter, {80, 80}, {-280, 0}));
    kit::Bind(p->reduceOneBtn, Button(info, "reduceOneBtn", TextAnchor::MiddleCenter, {80, 80}, {-170, 0}));
    kit::Bind(p->addOneBtn, Button(info, "addOneBtn", TextAnchor::MiddleCenter, {80, 80}, {170, 0}));
    kit::Bind(p->addMaxBtn, Button(info, "addMaxBtn", TextAnchor::MiddleCenter, {80, 80}, {280, 0}));
    UiNode use = Button(node3, "useBtn", TextAnchor::LowerCenter, {300, 100}, {0, 10});
    kit::Bind(p->useBtn, use);
    // The same node is bound twice: as an object for the click and as an image for the grey
    // material.
    kit::Bind(p->useBtnImage, use);
    kit::Bind(p->useBtnText, use.Child("label").Stretch().Text("", 32).NoRaycast());
    UiNode redeemLine = body.Child("redeemGo");
    redeemLine.Bottom(200, 20).Active(false);
    kit::Bind(p->redeemGo, redeemLine);
    kit::Bind(p->img_currency,
              redeemLine.Child("img_currency").Corner(TextAnchor::UpperCenter, {60, 60}, {-80, -10}).Image());
    kit::Bind(p->txt_currency,
              redeemLine.Child("txt_currency").Corner(TextAnchor::UpperCenter, {160, 60}, {40, -10}).Text("", 30));
    UiNode buy = Button(redeemLine, "redeemBtn", TextAnchor::LowerCenter, {300, 100}, {0, 10});
    buy.Child("I18n_通用文本_按钮_确定").Stretch().Text("", 32).NoRaycast();
    kit::Bind(p->redeemBtn, buy);
    UiNode held = body.Child("countGo");
    held.Top(40, 310).Active(false);
    kit::Bind(p->countGo, held);
    kit::Bind(p->txt_count, held.Child("txt_count").Stretch().Text("", 26));
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// Registers the cell under its literal pool path and the panel under the path derived from its
// panel type.
void RegisterBackpackTemplates() {
    engine::Resources::RegisterTemplate(kConsumeItemPath, BuildConsumeItem);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::BackItemShowPanel), BuildBackItemShowPanel);
}

KIT_WIDGET_TYPE_OPS(ItemPage)
