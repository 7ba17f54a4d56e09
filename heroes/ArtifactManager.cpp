/*
 * Keeps the player's artifacts: what is owned, at which level and rank, what sits in the equip
 * slots, and what each step costs. Getters load the tables and saved records on first use through
 * EnsureLoaded. Ownership, level, rank and an equipped flag live in each record, while a separate
 * saved list says which slot holds which artifact; EquipArtifact and TakeDownArtifact change both.
 * The PayAnd functions check the conditions, charge through PayFor and then call the matching
 * change function, which takes no payment itself. Grants, level-ups and rank-ups save the record
 * before telling listeners.
 */
#include "heroes/ArtifactManager.h"

#include <algorithm>
#include <limits>

#include "battle/cards/SkillInfo.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/Sprite.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "player/ItemTables.h"
#include "player/PlayerTips.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "services/analytics/EventTracker.h"

namespace {
using Records = Vrel::SingleDynamicGroup<ArtifactDynamicData>;
using Rows = Vrel::StaticGroup<ArtifactTableInfo>;
using Values = std::array<int32_t, 4>;

// The saved slot list, created on first use. Each element is an artifact id, with 0 for an empty
// slot, and the default is kSlotCount zeros. The static `kept` is there so that the registration
// runs once.
Vrel::AutoSaveValue<std::vector<int32_t>>& Slots() {
    auto make = [] {
        return Vrel::AutoSaveValue<std::vector<int32_t>>{ArtifactManager::kEquipArtifactsKey,
                                                         std::vector<int32_t>(ArtifactManager::kSlotCount, 0)};
    };
    static auto slots = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ArtifactManager slots", slots, make, true);
    return slots;
}

// The artifact table's flag stands for everything Reload brings in. Loading that table by another
// route would make this skip the price tables, the records and the slots.
void EnsureLoaded() {
    if (!Rows::HasReloaded()) ArtifactManager::Reload();
}

int64_t Held(ItemType type) { return UserDataManager::GetItemCount(type); }

// The artifact's change goes to its listeners with the record as the one argument.
void SendChange(const std::shared_ptr<ArtifactDynamicData>& data) {
    Vrel::VrelExtend::SendEvent(nullptr, "ArtifactItemChange", Vrel::MakeEventArgs(data));
}

// Reads level and rank at the moment of the call, so it belongs after the change. Artifact 3
// raised to level 5 at rank 2 is sent as "OathSword|升级|等级5|星级2".
void TrackGreatArms(const char* action, const std::shared_ptr<ArtifactDynamicData>& data) {
    EventTracker::TrackEvent("GreatArms", ArtifactTypeName(data->Id()) + "|" + action + "|等级" +
                                              std::to_string(data->Lv()) + "|星级" + std::to_string(data->Rank()));
}

Values Sum(const Values& a, const Values& b) {
    Values out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = a[i] + b[i];
    return out;
}

bool IsShard(int32_t id) { return id >= ItemIds::kArtifactShardFirst && id <= ItemIds::kArtifactShardLast; }
} // namespace

// Ids count from 1, so 4 picks kNames[3], "MedusaHead". An id outside 1..8 comes back as its
// number, 9 as "9".
std::string ArtifactTypeName(int32_t type) {
    static constexpr const char* kNames[] = {"LonginusSpear", "GenieLamp",      "OathSword",     "MedusaHead",
                                             "SoulBell",      "SunGodRadiance", "KingsTreasure", "FountainOfYouth"};
    return type >= 1 && type <= 8 ? kNames[type - 1] : std::to_string(type);
}

// ---- ArtifactTableInfo ----

bool ArtifactTableInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    // The checks below need the whole row, so calls made before it is finished are passed over.
    if (!progressInfo.IsFinished) return false;
    // Logs and then throws, so it does not return: the first bad column ends the check of the row.
    auto fail = [this](const std::string& column, const std::string& what) {
        const std::string message = "artifact row " + IdStr() + ", column " + column + ": " + what;
        engine::Log::Error(message);
        throw Vrel::ConvertError(message);
    };
    const std::pair<const char*, const std::vector<int32_t>*> lists[] = {
        {"star1", &star1}, {"star2", &star2}, {"star3", &star3}, {"star4", &star4}, {"star5", &star5}, {"lvup", &lvup}};
    for (const auto& [name, list] : lists)
        if (list->size() != kValueCount)
            fail(name, "needs four numbers (attack|max HP|physical defence|magic defence), has " +
                           std::to_string(list->size()));
    const std::string* texts[] = {&effect1, &effect2, &effect3, &effect4, &effect5};
    for (int32_t rank = 1; rank <= kRanks; ++rank) {
        // Parses the effect texts while the row loads, so a bad text shows up here and not when
        // the effect is first needed. The parser's error is turned into the same ConvertError as
        // the other columns, naming for example "effect3" for rank 3.
        try {
            SplitValue(rank, *texts[rank - 1]);
        } catch (const SkillEffectError& e) {
            engine::Log::Error(SkillEffectParser::RowErrorText(IdStr()));
            fail("effect" + std::to_string(rank), e.what());
        }
    }
    return false;
}

// Replaces the parsed list of one rank, taking rank 1..kRanks to index 0..kRanks - 1. Any other
// rank changes nothing.
void ArtifactTableInfo::SplitValue(int32_t rank, std::string_view value) {
    ArtifactEffects* lists[] = {&skillEffect1, &skillEffect2, &skillEffect3, &skillEffect4, &skillEffect5};
    if (rank < 1 || rank > kRanks) return;
    const EffectCellOrigin origin{ArtifactManager::kTableArtifact, IdStr(), "effect" + std::to_string(rank)};
    *lists[rank - 1] = SkillEffectParser::ParseEquipList(value, Id(), rank, AttributeSource::Other, origin);
}

// A rank outside 2..5 gets the list of rank 1, so a stored rank of 0 works as well. StarValues
// follows the same rule.
const ArtifactEffects& ArtifactTableInfo::Effects(int32_t rank) const {
    switch (rank) {
    case 2: return skillEffect2;
    case 3: return skillEffect3;
    case 4: return skillEffect4;
    case 5: return skillEffect5;
    default: return skillEffect1;
    }
}

std::shared_ptr<const engine::Sprite> ArtifactTableInfo::Icon() const { return engine::Sprite::Load(IconPath()); }

engine::Color ArtifactTableInfo::GetArtifactColor() const {
    return ArtifactManager::GetArtifactColorByQuality(quality);
}

const std::vector<int32_t>& ArtifactTableInfo::StarValues(int32_t rank) const {
    switch (rank) {
    case 2: return star2;
    case 3: return star3;
    case 4: return star4;
    case 5: return star5;
    default: return star1;
    }
}

// ---- ArtifactDynamicData ----

int32_t ArtifactDynamicData::Lv() {
    // A level never set is stored as 0. The first read turns it into 1 in memory, without saving
    // the record.
    if (lvNew > 0) return lvNew;
    lvNew = 1;
    return 1;
}

// Keeps the level within 1 and the row's maxLv: with a maxLv of 30, 45 becomes 30 and 0 becomes 1.
// Without a row there is no upper limit. The caller has to save.
void ArtifactDynamicData::SetLv(int32_t value) {
    auto row = StaticInfo();
    const int32_t cap = row ? row->maxLv : value;
    value = std::min(value, cap);
    lvNew = value < 2 ? 1 : value;
}

int32_t ArtifactDynamicData::Rank() {
    // As with Lv, a stored 0 reads as 1 and is replaced by it. ArtifactMaxRankNeedItemNum reads
    // rankNew directly and so has to handle the 0 itself.
    if (rankNew > 0) return rankNew;
    rankNew = 1;
    return 1;
}

void ArtifactDynamicData::SetRank(int32_t value) {
    value = std::min(value, MaxRank);
    rankNew = value < 2 ? 1 : value;
}

// Moves each old field over when it is set and then zeroes it, so a second run changes nothing and
// cannot undo later progress. The values are copied as they are, without the limits of SetLv and
// SetRank.
void ArtifactDynamicData::Migrate() {
    if (lv != 0) lvNew = lv, lv = 0;
    if (rank != 0) rankNew = rank, rank = 0;
}

// The part that depends on rank, in the column order attack, max HP, physical defence, magic
// defence. All zeros when the artifact has no row.
std::array<int32_t, 4> ArtifactDynamicData::BaseValue() {
    Values out{};
    if (auto row = StaticInfo()) {
        const auto& star = row->StarValues(Rank());
        for (size_t i = 0; i < out.size() && i < star.size(); ++i) out[i] = star[i];
    }
    return out;
}

// The part that depends on level. Level 1 already counts once: an lvup of 10 gives 10 at level 1
// and 30 at level 3.
std::array<int32_t, 4> ArtifactDynamicData::ExtraValue() {
    Values out{};
    if (auto row = StaticInfo())
        for (size_t i = 0; i < out.size() && i < row->lvup.size(); ++i) out[i] = row->lvup[i] * Lv();
    return out;
}

std::array<int32_t, 4> ArtifactDynamicData::MainValue() { return Sum(BaseValue(), ExtraValue()); }

// Returns a reference, so the empty list for an artifact without a row has to be a static and not
// a local.
const ArtifactEffects& ArtifactDynamicData::Effect() {
    static const ArtifactEffects kNone;
    auto row = StaticInfo();
    return row ? row->Effects(Rank()) : kNone;
}

bool ArtifactDynamicData::CanUnlock() {
    auto row = StaticInfo();
    return row && !isHave && Held(row->unlockNeedItem.itemType) >= row->unlockNeedItem.num;
}

bool ArtifactDynamicData::CanUpLv() {
    auto row = StaticInfo();
    if (!row || !isHave || Lv() >= row->maxLv) return false;
    // Prices are filed under the level being left: going from level 4 to 5 reads the price of
    // level 4.
    const ResourceItem cost = ArtifactManager::GetUpgradeCost(row->quality, Lv());
    return Held(cost.itemType) >= cost.num;
}

bool ArtifactDynamicData::CanUpRank() {
    if (!isHave || Rank() >= MaxRank) return false;
    const ResourceItem cost = ArtifactManager::GetUpRankCost(Id(), Rank());
    return Held(cost.itemType) >= cost.num;
}

// ---- ArtifactManager ----

void ArtifactManager::Reload() {
    // The artifact table comes first because its flag is the one EnsureLoaded tests. The records
    // must be loaded before the migration loop walks them.
    Rows::ReloadFromJsonFile(kTableArtifact);
    Vrel::StaticGroup<ArtifactUpgradeInfo>::ReloadFromJsonFile(kTableUpgrade);
    Vrel::StaticGroup<ArtifactUpRankInfo>::ReloadFromJsonFile(kTableUpRank);
    Records::Instance().Reload();
    // Older versions kept level and rank in other fields; the record is written with the new ones
    // at its next save.
    for (const auto& [id, data] : Records::Instance().Infos()) data->Migrate();
    Slots().Reload(std::vector<int32_t>(kSlotCount, 0));
}

// The price of leaving the given rank: rank 3 gives the cost of going from 3 to 4. Any rank
// outside 2..4 gets the rank 1 price, the highest rank included, so callers test for the maximum
// first. An unknown artifact gives a default ResourceItem.
ResourceItem ArtifactManager::GetUpRankCost(int32_t type, int32_t rank) {
    EnsureLoaded();
    auto row = Vrel::StaticGroup<ArtifactUpRankInfo>::GetStaticInfoById(type);
    if (!row) return {};
    switch (rank) {
    case 2: return row->rank2;
    case 3: return row->rank3;
    case 4: return row->rank4;
    default: return row->rank1;
    }
}

// The row is chosen by current level and the column by quality counted from 1: quality 2 at level
// 7 reads row 7, cost[1]. A missing row or a quality beyond the columns gives a default
// ResourceItem.
ResourceItem ArtifactManager::GetUpgradeCost(int32_t quality, int32_t lv) {
    EnsureLoaded();
    auto row = Vrel::StaticGroup<ArtifactUpgradeInfo>::GetStaticInfoById(lv);
    if (!row || quality < 1 || quality > static_cast<int32_t>(row->cost.size())) return {};
    return row->cost[static_cast<size_t>(quality - 1)];
}

// Having a record does not mean owning the artifact; callers must look at isHave.
std::shared_ptr<ArtifactDynamicData> ArtifactManager::GetArtifactData(int32_t type) {
    EnsureLoaded();
    return Records::Instance().GetInfoById(type);
}

std::shared_ptr<ArtifactTableInfo> ArtifactManager::GetArtifactInfo(int32_t type) {
    EnsureLoaded();
    return Rows::GetStaticInfoById(type);
}

std::vector<std::shared_ptr<ArtifactTableInfo>> ArtifactManager::AllRows() {
    EnsureLoaded();
    std::vector<std::shared_ptr<ArtifactTableInfo>> out;
    for (const auto& [id, row] : Rows::Infos())
        if (row) out.push_back(row);
    return out;
}

// The second key is the rank, not the level. The result refers to the row's own list, or to a
// shared empty one when there is no row.
const ArtifactEffects& ArtifactManager::GetArtifactEffectByTypeLv(int32_t type, int32_t rank) {
    static const ArtifactEffects kNone;
    auto row = GetArtifactInfo(type);
    return row ? row->Effects(rank) : kNone;
}

// Grants an artifact without charging for it. True means it is newly owned; false covers both an
// unknown id and a duplicate, although a duplicate may still have paid out its replacement item.
bool ArtifactManager::GetArtifact(int32_t type, int32_t rank, int32_t lv) {
    auto data = GetArtifactData(type);
    auto row = GetArtifactInfo(type);
    if (!data || !row) {
        engine::Log::Error("ArtifactManager: artifact " + std::to_string(type) + " has no row in " + kTableArtifact +
                           "; nothing granted");
        return false;
    }
    // For a duplicate the rank and lv arguments are ignored and the record stays as it was. The
    // replacement is added when the row names an item and a positive number; listeners are told
    // either way.
    if (data->isHave) {
        PlayerTips::ShowTip(Vrel::VrelExtend::ToText("飘分提示_神器重复获取"));
        const ResourceItem replace = row->replaceItem;
        if (auto* user = UserDataManager::instance(); user && replace.itemType != ItemType::None && replace.num > 0)
            user->AddUserItem(replace.itemType, replace.num, true);
        SendChange(data);
        return false;
    }
    data->isHave = true;
    // Rank and level are set through the limiting setters and saved before the event, so listeners
    // find the finished record. The tracking call also needs both values in place.
    data->SetRank(std::max(1, std::min(rank, data->MaxRank)));
    data->SetLv(lv);
    data->Save();
    SendChange(data);
    TrackGreatArms("解锁", data);
    return true;
}

// Puts an owned, unequipped artifact into the first empty slot: in a list starting 3, 0, artifact
// 5 takes the second place. When a check fails, neither the slots nor the record changes.
void ArtifactManager::EquipArtifact(const std::shared_ptr<ArtifactDynamicData>& data) {
    if (!data) return;
    EnsureLoaded();
    if (data->isEquip) {
        engine::Log::Warning("ArtifactManager: 不能重复装备神器 (artifact " + data->IdStr() + ")");
        return;
    }
    if (!data->isHave) {
        engine::Log::Warning("ArtifactManager: artifact " + data->IdStr() + " is not owned; not equipped");
        return;
    }
    // Works on a copy and hands it back through SetValue, so the saved value is replaced as a
    // whole.
    std::vector<int32_t> slots = Slots().Value();
    auto free = std::ranges::find(slots, 0);
    if (free == slots.end()) {
        engine::Log::Warning("ArtifactManager: 没有空位装备神器 (artifact " + data->IdStr() + ")");
        return;
    }
    *free = data->Id();
    Slots().SetValue(std::move(slots));
    data->isEquip = true;
    data->Save();
}

// Clears the flag and the slot independently, so a record and a slot list that disagree both end
// up cleared. The slot becomes 0 in place and the other artifacts keep their positions.
void ArtifactManager::TakeDownArtifact(const std::shared_ptr<ArtifactDynamicData>& data) {
    if (!data) return;
    EnsureLoaded();
    if (data->isEquip) {
        data->isEquip = false;
        data->Save();
    }
    std::vector<int32_t> slots = Slots().Value();
    auto it = std::ranges::find(slots, data->Id());
    if (it == slots.end()) return;
    *it = 0;
    Slots().SetValue(std::move(slots));
}

std::vector<int32_t> ArtifactManager::EquipSlots() {
    EnsureLoaded();
    return Slots().Value();
}

// Gives one entry per slot in slot order, with nullptr for an empty one, so the size is the number
// of slots and not of equipped artifacts.
std::vector<std::shared_ptr<ArtifactDynamicData>> ArtifactManager::GetEquippedArtifact() {
    std::vector<std::shared_ptr<ArtifactDynamicData>> out;
    for (int32_t id : EquipSlots()) {
        std::shared_ptr<ArtifactDynamicData> data = id != 0 ? Records::Instance().GetInfoById(id) : nullptr;
        if (id != 0 && !data)
            engine::Log::Error("ArtifactManager: the saved slot list names artifact " + std::to_string(id) +
                               ", which has no row; the slot counts as empty");
        out.push_back(std::move(data));
    }
    return out;
}

std::vector<std::shared_ptr<ArtifactDynamicData>> ArtifactManager::EquippedArtifact() {
    auto out = GetEquippedArtifact();
    // In a try-out every slot reads as empty. Just this returned list is blanked; the saved slots
    // and records stay as they are.
    if (GameManager::isInTryOut) std::ranges::fill(out, nullptr);
    return out;
}

int32_t ArtifactManager::GetEquippedArtifactNum() {
    const auto slots = EquippedArtifact();
    return static_cast<int32_t>(std::ranges::count_if(slots, [](const auto& d) { return d != nullptr; }));
}

// Needs both an empty slot and an owned artifact that is not equipped. EquippedArtifact also sees
// to it that the records read below are loaded.
bool ArtifactManager::CanEquipArtifact() {
    const auto slots = EquippedArtifact();
    if (std::ranges::none_of(slots, [](const auto& d) { return d == nullptr; })) return false;
    for (const auto& [id, data] : Records::Instance().Infos())
        if (data->isHave && !data->isEquip) return true;
    return false;
}

std::vector<int32_t> ArtifactManager::GetHaveArtifact() {
    EnsureLoaded();
    std::vector<int32_t> owned;
    for (const auto& [id, data] : Records::Instance().Infos())
        if (data->isHave) owned.push_back(id);
    return owned;
}

// Lists unowned artifacts too. The sort is stable, so records with equal keys stay in the order of
// the record group.
std::vector<std::shared_ptr<ArtifactDynamicData>> ArtifactManager::GetAllArtifactBySort() {
    EnsureLoaded();
    std::vector<std::shared_ptr<ArtifactDynamicData>> all;
    for (const auto& [id, data] : Records::Instance().Infos()) all.push_back(data);
    auto quality = [](const ArtifactDynamicData& d) {
        auto row = d.StaticInfo();
        return row ? row->quality : 0;
    };
    // The first differing key decides: equipped, owned, rank, level, quality, each higher first.
    std::ranges::stable_sort(all, [&](const auto& a, const auto& b) {
        // Arrays compare element by element, so a later key matters when all earlier ones are
        // equal: an equipped {1, 1, 1, 3, 2} comes before an unequipped {0, 1, 5, 20, 4}.
        const std::array<int32_t, 5> ka{a->isEquip, a->isHave, a->Rank(), a->Lv(), quality(*a)};
        const std::array<int32_t, 5> kb{b->isEquip, b->isHave, b->Rank(), b->Lv(), quality(*b)};
        return ka > kb;
    });
    return all;
}

bool ArtifactManager::IsHaveUnlockArtifact() { return !GetHaveArtifact().empty(); }

// The highest level among owned artifacts, not the limit from the table; -1 when none is owned.
int32_t ArtifactManager::GetArtifactMaxLv() {
    EnsureLoaded();
    int32_t best = -1;
    for (const auto& [id, data] : Records::Instance().Infos())
        if (data->isHave) best = std::max(best, data->Lv());
    return best;
}

// Raises the level by one without charging or checking ownership; PayAndUpgrade does both before
// it calls here. At the maximum level it logs and leaves the record alone.
void ArtifactManager::ArtifactUpgrade(const std::shared_ptr<ArtifactDynamicData>& data) {
    if (!data) return;
    auto row = data->StaticInfo();
    if (!row || data->Lv() >= row->maxLv) {
        engine::Log::Warning("ArtifactManager: 神器已经达到最大等级，不能继续强化 (artifact " + data->IdStr() + ")");
        return;
    }
    data->SetLv(data->Lv() + 1);
    TrackGreatArms("升级", data);
    data->Save();
    SendChange(data);
}

// The rank counterpart of ArtifactUpgrade: again no payment and no ownership check, which are left
// to PayAndUpRank.
void ArtifactManager::ArtifactUpRank(const std::shared_ptr<ArtifactDynamicData>& data) {
    if (!data) return;
    if (data->Rank() >= data->MaxRank) {
        engine::Log::Warning("ArtifactManager: 神器已经达到最高品质，不能继续升星 (artifact " + data->IdStr() + ")");
        return;
    }
    data->SetRank(std::min(data->Rank() + 1, data->MaxRank));
    data->Save();
    TrackGreatArms("升星", data);
    SendChange(data);
}

namespace {
// Pays a held price and makes the change it buys, as one change.
template <class Change> bool PayFor(const ResourceItem& price, Change change) {
    auto* user = UserDataManager::instance();
    // A price without an item type is refused, so a default ResourceItem from a failed price
    // lookup does not become a free upgrade.
    if (!user || price.itemType == ItemType::None || UserDataManager::GetItemCount(price.itemType) < price.num)
        return false;
    // The group has to be open before the payment and stay so until the change is made, as it ties
    // the two together. It closes on return.
    Vrel::DataCoder::Group together;
    // A refused payment leaves before change() runs, so nothing is handed out unpaid.
    if (!user->AddUserItem(price.itemType, -price.num, false)) return false;
    change();
    return true;
}
} // namespace

bool ArtifactManager::PayAndUpgrade(const std::shared_ptr<ArtifactDynamicData>& data) {
    auto row = data ? data->StaticInfo() : nullptr;
    if (!row || !data->isHave || data->Lv() >= row->maxLv) return false;
    // The price is worked out as an argument, before PayFor runs the upgrade, so it belongs to the
    // level being left.
    return PayFor(GetUpgradeCost(row->quality, data->Lv()), [&] { ArtifactUpgrade(data); });
}

bool ArtifactManager::PayAndUpRank(const std::shared_ptr<ArtifactDynamicData>& data) {
    if (!data || !data->StaticInfo() || !data->isHave || data->Rank() >= data->MaxRank) return false;
    return PayFor(GetUpRankCost(data->Id(), data->Rank()), [&] { ArtifactUpRank(data); });
}

bool ArtifactManager::PayAndUnlock(const std::shared_ptr<ArtifactDynamicData>& data) {
    auto row = data ? data->StaticInfo() : nullptr;
    // Refusing owned artifacts here keeps GetArtifact out of its duplicate branch, where the
    // player would pay and get the replacement item.
    if (!row || data->isHave) return false;
    return PayFor(row->unlockNeedItem, [&] { GetArtifact(data->Id(), 1, 1); });
}

std::vector<std::shared_ptr<ArtifactDynamicData>> ArtifactManager::GetCanUnlockArtifactList() {
    EnsureLoaded();
    std::vector<std::shared_ptr<ArtifactDynamicData>> out;
    for (const auto& [id, data] : Records::Instance().Infos())
        if (data->CanUnlock()) out.push_back(data);
    return out;
}

bool ArtifactManager::IsHaveDebri() {
    // A shard's id is kArtifactShardBase plus the artifact number, so the loop ends at the shard
    // of artifact 8. One shard of any kind is enough.
    for (int32_t id = ItemIds::kArtifactShardFirst; id <= ItemIds::kArtifactShardBase + 8; ++id)
        if (Held(static_cast<ItemType>(id)) >= 1) return true;
    return false;
}

ResourceItem ArtifactManager::GetArtifactReplaceItem(int32_t type) {
    auto row = GetArtifactInfo(type);
    return row ? row->replaceItem : ResourceItem{};
}

// Matches `type` against the row's skill, not the artifact id. The first owned match decides;
// without one the answer is false.
bool ArtifactManager::IsArtifactMaxRank(int32_t type) {
    EnsureLoaded();
    for (const auto& [id, data] : Records::Instance().Infos()) {
        auto row = data->StaticInfo();
        if (row && static_cast<int32_t>(row->skill) == type && data->isHave) return data->Rank() == data->MaxRank;
    }
    return false;
}

// Adds up what the artifact with this skill still costs to reach MaxRank, without subtracting what
// is held. With an unlock price of 10 and rank-ups of 20, 30, 40 and 50, an unowned one needs 150
// and one at rank 3 needs 40 + 50 = 90.
int32_t ArtifactManager::ArtifactMaxRankNeedItemNum(int32_t type) {
    EnsureLoaded();
    for (const auto& [id, data] : Records::Instance().Infos()) {
        auto row = data->StaticInfo();
        if (!row || static_cast<int32_t>(row->skill) != type) continue;
        int64_t need = data->isHave ? 0 : row->unlockNeedItem.num;
        // From the rank as stored: a never-granted artifact (0) pays every rank-up from rank 1.
        for (int32_t r = std::max(1, data->rankNew); r < data->MaxRank; ++r) need += GetUpRankCost(data->Id(), r).num;
        return static_cast<int32_t>(std::min<int64_t>(need, std::numeric_limits<int32_t>::max()));
    }
    return 0;
}

// The rate comes from misc row 1700 + quality: 12 shards of quality 3 with a num of 5 in row 1703
// give 60 coins. A missing row falls back to one coin per shard.
int64_t ArtifactManager::ShardsToChallengeCoins(int32_t type, int64_t shards) {
    auto row = GetArtifactInfo(type);
    const int32_t quality = row ? row->quality : 0;
    if (quality < 1 || quality > 4) return shards; // no rate for that quality: the count is kept
    if (auto misc = UIDataManager::GetMiscInfo(static_cast<MiscType>(1700 + quality))) return shards * misc->num;
    engine::Log::Error("ArtifactManager: misc row " + std::to_string(1700 + quality) +
                       " is missing; surplus fragments convert one to one");
    return shards;
}

// Splits incoming shards into those the artifact can still use and coins for the rest. The
// returned items are not added here, but surplus already held is removed, so call it once per
// actual grant and not for a preview. An empty list means the item is no artifact shard.
std::vector<ResourceItem> ArtifactManager::GetArtifactFullItemNum(ItemType itemType, int32_t num) {
    const int32_t id = ItemIds::Id(itemType);
    if (!IsShard(id)) return {};
    const int32_t type = id - ItemIds::kArtifactShardBase;
    // The number taken from the shard id serves here as the skill and below as the artifact id. If
    // 90 are needed and 70 held, need is 20; 50 incoming then give 20 shards and coins for 30.
    const int64_t need = static_cast<int64_t>(ArtifactMaxRankNeedItemNum(type)) - Held(itemType);
    const int64_t surplus = static_cast<int64_t>(num) - need;
    if (surplus <= 0) return {ResourceItem(itemType, num)};
    const int64_t coins = std::min<int64_t>(ShardsToChallengeCoins(type, surplus), std::numeric_limits<int32_t>::max());
    std::vector<ResourceItem> out;
    // With 100 held and 90 needed, need is -10: 50 incoming give a surplus of 60, paid in coins,
    // and the 10 held too many are taken away. A need of 0 returns coins alone.
    if (need > 0) {
        out.emplace_back(itemType, static_cast<int32_t>(need));
    } else if (need < 0) {
        // The player holds more than the artifact can still use: the excess goes at once.
        if (auto* user = UserDataManager::instance())
            user->AddUserItem(
                itemType, static_cast<int32_t>(std::max<int64_t>(need, -std::numeric_limits<int32_t>::max())), false);
    }
    out.emplace_back(ItemType::ChallengeCoin, static_cast<int32_t>(coins));
    return out;
}

// Sums over all owned artifacts, equipped or not. Type 1 adds the rank values, 2 the level values
// and 3 both; anything else gives zeros.
std::array<int32_t, 4> ArtifactManager::GetAllArtifactEffect(int32_t type) {
    EnsureLoaded();
    Values out{};
    if (type < 1 || type > 3) return out;
    for (const auto& [id, data] : Records::Instance().Infos()) {
        if (!data->isHave) continue;
        out = Sum(out, type == 1 ? data->BaseValue() : type == 2 ? data->ExtraValue() : data->MainValue());
    }
    return out;
}

// A quality outside 1..4 gets white, which is also what an artifact without a known quality shows.
engine::Color ArtifactManager::GetArtifactColorByQuality(int32_t quality) {
    switch (quality) {
    case 1: return engine::Color(49 / 255.0f, 136 / 255.0f, 206 / 255.0f, 1);
    case 2: return engine::Color(190 / 255.0f, 78 / 255.0f, 234 / 255.0f, 1);
    case 3: return engine::Color(237 / 255.0f, 224 / 255.0f, 78 / 255.0f, 1);
    case 4: return engine::Color(214 / 255.0f, 221 / 255.0f, 255 / 255.0f, 1);
    default: return engine::Color(1, 1, 1, 1);
    }
}
