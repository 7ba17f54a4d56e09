/*
 * Owns the player's equipment: it turns table rows into items, records which item uuid each hero
 * wears on each of six parts, and derives the link level, the look and the analytics text from
 * that. A new item goes from its row through FillNew into OwnedEquipment, and equipping writes its
 * uuid into the saved per-hero sets reached through State(). Readers go the other way, from hero
 * to uuids to items, unless a try-out or challenge supplies its own set. Awake must load the
 * tables and the owned items before Start repairs old saves, grants a first weapon and refreshes
 * link items, codex and unlocks.
 */
#include "equipment/EquipManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "battle/ai/WeaponSystem.h"
#include "battle/cards/SkillInfo.h"
#include "battle/units/CharacterBase.h"
#include "battle/view/PlayerShow.h"
#include "engine/core/Log.h"
#include "engine/core/Single.h"
#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/tables/DynamicInfoLinks.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "run/GameManager.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {
// The tutorial's awakening and resolve gates ask the collection.
[[maybe_unused]] const bool kGuideGateSources = [] {
    // The initializer runs before main and only stores these callbacks; the collection is first
    // read when a gate calls them.
    GuideManager::gateSources.canQuickAwaken = [] { return !EquipManager::GetQuickEquipRankData(true).empty(); };
    GuideManager::gateSources.ownsQualityOneEquipment = [] {
        for (const auto& [uuid, item] : EquipManager::OwnedEquipment().Infos())
            if (item && item->StaticInfo() && item->StaticInfo()->quality == 1) return true;
        return false;
    };
    return true;
}();
// Built on first use. Awake claims it and OnDestroy releases it, so instance() gives null outside
// that span.
engine::Single<EquipManager>& Instance() {
    static engine::Single<EquipManager> instance;
    return instance;
}

// Keys 1 to 6 each map to uuid 0, which stands for an empty slot throughout this code.
std::map<int32_t, int32_t> EmptyOldSet() {
    std::map<int32_t, int32_t> parts;
    for (int32_t part = 1; part <= kEquipPartCount; ++part) parts[part] = 0;
    return parts;
}

// The saved values of the manager, bound to their save keys.
struct Saved {
    // The strings name the values in the save, so renaming one would cut off what players already
    // stored under it.
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> equipPartItems{"equipPartItems", EmptyOldSet()};
    Vrel::AutoSaveValue<std::map<int32_t, PerofessionEquip>> professionEquipDict{"professionEquipDict", {}};
    Vrel::AutoSaveValue<int32_t> curProfession{"curProfession", RoleProfessions::Sword};
    Vrel::AutoSaveValue<int32_t> roleStarSwitchProfession{"RoleStarSwitchProfession", 0};
    Vrel::AutoSaveValue<std::set<int32_t>> haveEquipID{"HaveEquipID", {}};
    Vrel::AutoSaveValue<std::map<int32_t, int32_t>> equipPartMaxLvDic{"EquipPartMaxLvDic", {}};
    Vrel::AutoSaveValue<int32_t> equipTransformSelectProfession{"EquipTransformSelectProfession",
                                                                RoleProfessions::Sword};
};
// The static is built and registered on the first call. Reach the saved values through this
// function rather than keeping copies, since the registry may replace them with a fresh Saved.
Saved& State() {
    static Saved saved;
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "EquipManager saved values", saved, [] { return Saved{}; }, true);
    return saved;
}

// Parts count from 1 and the stored list from 0, so the weapon, read as index 0 in Start, is part
// 1. Check with IsPart first: part 0 would give -1, which becomes a huge index once cast to
// size_t.
int32_t PartIndex(EquipPart part) { return static_cast<int32_t>(part) - 1; }
bool IsPart(int32_t part) { return part >= 1 && part <= kEquipPartCount; }

// A hero's parts, always six long (a damaged save may hold fewer).
std::vector<int32_t> PartsOf(const std::map<int32_t, PerofessionEquip>& dict, RoleProfession profession) {
    // Works on a copy and writes nothing back: an unknown hero reads as six zeros, a list of four
    // gains two zeros, and a longer one is cut to six. Callers can therefore index the result
    // without a size check.
    auto it = dict.find(profession);
    if (it == dict.end()) return std::vector<int32_t>(kEquipPartCount, 0);
    auto parts = it->second.parts;
    parts.resize(kEquipPartCount, 0);
    return parts;
}

// Changes a copy of the whole map and hands it to SetValue, so the change passes through the
// auto-saved value. A hero without a set gets one here. The part must already be checked, and
// neither the change event nor the items' isEquip flags are handled at this level.
void SetSlot(RoleProfession profession, EquipPart part, int32_t uuid) {
    auto dict = State().professionEquipDict.Value();
    auto& set = dict[profession];
    set.parts.resize(kEquipPartCount, 0);
    set.parts[static_cast<size_t>(PartIndex(part))] = uuid;
    State().professionEquipDict.SetValue(std::move(dict));
}

void SendChange(Vrel::EventArgsPtr args = nullptr) {
    Vrel::VrelExtend::SendEvent(nullptr, EquipManager::kChangeEvent, std::move(args));
}

// Without a player display there is nothing to update, so the call does nothing. The look comes
// from EquippedEquipment, so during a try-out it is the try-out set that is shown.
void CheckPlayerShow() {
    if (auto* show = PlayerShowManager::Instance.get()) show->Check(EquipManager::EquippedLook());
}

// Deputy skills, start rank and level of a new item of the row.
void FillNew(EquipData& item, const EquipInfo& row) {
    // Clearing first keeps a second call on the same item from growing the list to six skills.
    // Each slot also stores the ranks that unlock it, as read from the unlock table by quality.
    item.equipDeputySkills.clear();
    for (int32_t slot = 1; slot <= 3; ++slot)
        item.equipDeputySkills.push_back(
            {row.DeputyEffect(slot), 0, EquipManager::GetUnlockEffectRank(row.quality, slot)});
    item.SetEquipRank(EquipManager::GetInitEquipRank(row.quality));
    item.SetLv(1);
}

// Looks in the set in effect, so it may be a try-out or challenge weapon. Null covers both a
// missing weapon entry and an empty one.
std::shared_ptr<EquipData> WornWeapon() {
    const auto set = EquipManager::EquippedEquipment();
    const auto it = set.find(EquipPart::Weapon);
    return it == set.end() ? nullptr : it->second;
}

void FeedCodex(int32_t id, int32_t rank) { EquipManager::ChangeOneCollectEquip(id, rank); }
void FeedCodex(const EquipData& item) { EquipManager::CollectOneEquip(item); }

// The three IsDefined checks decide whether GetEquipmentInfoList applies a filter; a value outside
// the range switches that filter off.
bool IsDefinedSuit(int32_t suit) { return suit >= 0 && suit <= 3; }
bool IsDefinedProfession(int32_t p) {
    if (p == 0) return true;
    // The code is the group in the hundreds plus a kind: 203 splits into group 2 and kind 3 and
    // passes, while 104 fails on its kind and 400 on its group.
    const int32_t group = p / 100, kind = p % 100;
    return group >= 1 && group <= 3 && kind >= 0 && kind <= 3;
}
bool IsDefinedQuality(int32_t quality) { return quality >= 1 && quality <= 3; }

} // namespace

EquipManager* EquipManager::instance() { return Instance().get(); }

Vrel::MultiDynamicGroup<EquipData>& EquipManager::OwnedEquipment() {
    return Vrel::MultiDynamicGroup<EquipData>::Instance();
}

// ---- saved values ----

RoleProfession EquipManager::curProfession() { return State().curProfession.Value(); }
int32_t EquipManager::RoleStarSwitchProfession() { return State().roleStarSwitchProfession.Value(); }
void EquipManager::SetRoleStarSwitchProfession(int32_t profession) {
    State().roleStarSwitchProfession.SetValue(profession);
}
std::set<int32_t> EquipManager::HaveEquipID() { return State().haveEquipID.Value(); }
std::map<int32_t, int32_t> EquipManager::EquipPartMaxLvDic() { return State().equipPartMaxLvDic.Value(); }
RoleProfession EquipManager::EquipTransformSelectProfession() { return State().equipTransformSelectProfession.Value(); }
void EquipManager::SetEquipTransformSelectProfession(RoleProfession profession) {
    State().equipTransformSelectProfession.SetValue(profession);
}
std::map<int32_t, int32_t> EquipManager::equipPartItems() { return State().equipPartItems.Value(); }
void EquipManager::SetEquipPartItems(std::map<int32_t, int32_t> parts) {
    State().equipPartItems.SetValue(std::move(parts));
}
// A hero without a saved set gives an empty list rather than six zeros, so the caller can tell "no
// set" from "nothing worn".
std::vector<int32_t> EquipManager::ProfessionParts(RoleProfession profession) {
    const auto& dict = State().professionEquipDict.Value();
    return dict.contains(profession) ? PartsOf(dict, profession) : std::vector<int32_t>{};
}

// ---- set views ----

std::map<EquipPart, int32_t> EquipManager::CurEquipPartItems() {
    // A non-zero star-switch hero takes the place of the current one for reading, without changing
    // curProfession. With 201 there and 101 current, the set returned is 201's.
    const int32_t star = RoleStarSwitchProfession();
    const auto parts = PartsOf(State().professionEquipDict.Value(), star != 0 ? star : curProfession());
    std::map<EquipPart, int32_t> set;
    for (int32_t i = 0; i < kEquipPartCount; ++i) set[static_cast<EquipPart>(i + 1)] = parts[static_cast<size_t>(i)];
    return set;
}

// The result has a key for each of the six parts, with null for an empty slot, so test the item
// and not just the key.
EquippedMap EquipManager::GetEquippedEquipment() {
    EquippedMap set;
    for (const auto& [part, uuid] : CurEquipPartItems()) set[part] = uuid ? GetEquipDataByUUID(uuid) : nullptr;
    return set;
}

EquippedMap EquipManager::EquippedEquipment() {
    // The try-out is asked first and so wins over challenge mode; the saved set is used when
    // neither applies. Code that changes or repairs the save should start from
    // GetEquippedEquipment, as Start does, or it could act on borrowed items.
    if (GameManager::isInTryOut) return ProfessionManager::GetTryOutEquippedEquipment();
    if (GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma) return ChallengeModeManager::equipDatas();
    return GetEquippedEquipment();
}

// Counts non-zero uuids in the saved set without looking the items up, and ignores try-out and
// challenge sets.
int32_t EquipManager::EquipedCount() {
    int32_t count = 0;
    for (const auto& [part, uuid] : CurEquipPartItems()) count += uuid != 0;
    return count;
}

// ---- creation and lookup ----

std::shared_ptr<EquipInfo> EquipManager::GetEquipInfo(int32_t id) {
    return Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(id);
}

std::vector<std::shared_ptr<EquipInfo>> EquipManager::GetEquipmentInfoList(int32_t part, int32_t suit,
                                                                           int32_t profession, int32_t quality) {
    std::vector<std::shared_ptr<EquipInfo>> rows;
    for (const auto& [id, row] : Vrel::StaticGroup<EquipInfo>::Infos()) {
        if (!row || row->open != 1) continue;
        // An out-of-range argument matches any row. For suit and profession 0 is a real value that
        // filters, so pass -1 for "any" there; for part and quality 0 already means "any".
        if ((!IsPart(part) || row->parts == part) && (!IsDefinedSuit(suit) || row->suit == suit) &&
            (!IsDefinedProfession(profession) || row->profession == profession) &&
            (!IsDefinedQuality(quality) || row->quality == quality))
            rows.push_back(row);
    }
    return rows;
}

std::shared_ptr<EquipData> EquipManager::GetEquipmentById(int32_t id, bool isSave) {
    auto row = GetEquipInfo(id);
    if (!row) {
        engine::Log::Error("EquipManager: equipment id " + std::to_string(id) + " has no row in " +
                           std::string(kTableEquipment) + "; nothing created");
        return nullptr;
    }
    return GetEquipByInfo(row, isSave);
}

std::shared_ptr<EquipData> EquipManager::GetEquipByInfo(const std::shared_ptr<EquipInfo>& info, bool isSave) {
    if (!info) {
        engine::Log::Error("EquipManager: an item was asked for without an equipment row; nothing created");
        return nullptr;
    }
    auto item = std::make_shared<EquipData>(Vrel::StaticInfoOrId(info));
    FillNew(*item, *info);
    const int32_t id = info->Id();
    // The id is recorded before the codex, unlock and achievement calls, which run just once per
    // id because later items of the same id take the other branch. This bookkeeping happens
    // whatever isSave says.
    auto have = State().haveEquipID.Value();
    if (!have.contains(id)) {
        have.insert(id);
        State().haveEquipID.SetValue(std::move(have));
        FeedCodex(*item);
        ProfessionManager::RefreshOpenStatus();
        if (info->quality == static_cast<int32_t>(EquipQuality::Purple))
            AchievementManager::AddAchievementValue(AchievementType::DistinctPurpleEquips, 1, true);
        else if (info->quality == static_cast<int32_t>(EquipQuality::Blue))
            AchievementManager::AddAchievementValue(AchievementType::DistinctBlueEquips, 1, true);
        item->isNewEquipID = true;
    } else {
        item->isNewEquipID = false;
    }
    // The new-id flag is set by now, so the item enters the collection already carrying it. isSave
    // is passed on to the collection and also decides whether the change event goes out.
    OwnedEquipment().AddInfo(item, isSave);
    if (isSave) SendChange();
    return item;
}

std::shared_ptr<EquipData> EquipManager::GetEquipByInfo(const std::shared_ptr<EquipInfo>& info, int32_t equipRank,
                                                        int32_t lv) {
    auto item = GetEquipByInfo(info, true);
    if (!item) return nullptr;
    // The item was created at its starting rank, so the wanted rank is set afterwards, capped by
    // quality: a blue row asked for WhiteFive ends at GoldPlus. The level is then capped by the
    // item's own MaxLv, read once the new rank is in place. The codex is fed again because
    // creation showed it only the starting rank.
    item->SetEquipRank(std::min(equipRank, GetMaxEquipRank(info->quality)));
    item->SetLv(std::min(lv, item->MaxLv()));
    item->Save();
    FeedCodex(info->Id(), item->EquipRank());
    return item;
}

// Saves the collection's index and sends the change event that creating items with isSave false
// leaves out, so it can close a batch of such creations.
void EquipManager::SaveOwnedIndex() {
    OwnedEquipment().SaveIndexes();
    SendChange();
}

std::shared_ptr<EquipData> EquipManager::GetEquipData(const std::shared_ptr<EquipInfo>& info) {
    if (!info) return nullptr;
    // A detached item: it is not added to the collection, its id is not recorded as owned, and no
    // event is sent.
    auto item = std::make_shared<EquipData>(Vrel::StaticInfoOrId(info));
    FillNew(*item, *info);
    item->isNewEquipID = false;
    return item;
}

std::shared_ptr<EquipData> EquipManager::GetUpEquipData(const std::shared_ptr<EquipData>& item, int32_t equipRank,
                                                        int32_t lv) {
    if (!item) return nullptr;
    auto row = item->StaticInfo();
    // Changes the caller's own item and returns that same pointer, without saving it. A missing
    // row counts as quality 0, which caps the rank at Green. The level cap is CanUpgradMaxLv here,
    // not the MaxLv used when creating an item.
    item->SetEquipRank(std::min(equipRank, GetMaxEquipRank(row ? row->quality : 0)));
    item->SetLv(std::min(lv, item->CanUpgradMaxLv()));
    return item;
}

std::shared_ptr<EquipData> EquipManager::GetEquipDataByUUID(int32_t uuid) {
    return OwnedEquipment().GetInfoByUuid(uuid);
}

int32_t EquipManager::GetOneEquipCount(int32_t id) {
    int32_t count = 0;
    for (const auto& item : OwnedEquipment().GetInfosById(id)) count += item != nullptr;
    return count;
}

void EquipManager::GetInitEquipByProfession(RoleProfession profession) {
    for (int32_t id : ProfessionManager::GetUnlockEquip(profession)) {
        auto row = GetEquipInfo(id);
        if (!row) {
            engine::Log::Error("id:" + std::to_string(id) + "装备不存在");
            continue;
        }
        // Each unlock id creates a new owned item on every call. If two rows share a part, the
        // later one stays worn and the earlier one remains in the collection.
        if (auto item = GetEquipByInfo(row, true); item && IsPart(row->parts))
            EquipEquipmentProfession(profession, static_cast<EquipPart>(row->parts), item);
    }
}

// ---- equipping ----

bool EquipManager::EquipEquipment(const std::shared_ptr<EquipData>& item, bool isSave, bool refreshPlayerShow) {
    auto row = item ? item->StaticInfo() : nullptr;
    if (!row || !IsPart(row->parts)) {
        engine::Log::Error("EquipManager: only an item of an equipment row with a part 1 to 6 can be equipped");
        return false;
    }
    const auto part = static_cast<EquipPart>(row->parts);
    // A weapon goes to the hero its row names, other parts to the current hero. Equipping a weapon
    // of 201 while 101 is current fills 201's slot, leaves 101's weapon alone and does not switch
    // heroes.
    const RoleProfession hero = part == EquipPart::Weapon ? row->profession : curProfession();
    const bool changed = EquipEquipmentProfession(hero, part, item);
    if (isSave) SendChange(Vrel::MakeEventArgs(item));
    if (refreshPlayerShow) CheckPlayerShow();
    // This runs even when the item was already worn and the result is false. Clearing the flag
    // makes the red-point call happen once per item.
    if (item->isNewEquipID) {
        item->isNewEquipID = false;
        item->Save();
        if (auto* redPoints = RedPointsManager::instance.get()) redPoints->NewRedPointEquip(item, true);
    }
    return changed;
}

bool EquipManager::EquipEquipmentProfession(RoleProfession profession, EquipPart part,
                                            const std::shared_ptr<EquipData>& item) {
    if (!item || !IsPart(static_cast<int32_t>(part))) return false;
    const auto parts = PartsOf(State().professionEquipDict.Value(), profession);
    // Wearing the same item again returns here, before the old item would be taken down and put
    // straight back.
    if (parts[static_cast<size_t>(PartIndex(part))] == item->uuid) return false;
    // The old item must come off before the slot is overwritten: TakeDownEquipProfession finds it
    // by reading the slot, and afterwards it would find the new item instead.
    TakeDownEquipProfession(profession, part);
    SetSlot(profession, part, item->uuid);
    if (!item->isEquip) {
        item->isEquip = true;
        item->Save();
    }
    return true;
}

void EquipManager::TakeDownEquipProfession(RoleProfession profession, EquipPart part) {
    if (!IsPart(static_cast<int32_t>(part))) return;
    const size_t index = static_cast<size_t>(PartIndex(part));
    const int32_t uuid = PartsOf(State().professionEquipDict.Value(), profession)[index];
    if (uuid == 0) return;
    SetSlot(profession, part, 0);
    SendChange();
    // Several heroes can wear one item. If 101 drops a piece that 201 still wears, the loop finds
    // its uuid in 201's set and isEquip stays true; the flag is cleared when no hero holds it. The
    // size check guards against short lists from a damaged save.
    for (const auto& [hero, set] : State().professionEquipDict.Value())
        if (index < set.parts.size() && set.parts[index] == uuid) return;
    if (auto item = GetEquipDataByUUID(uuid)) {
        item->isEquip = false;
        item->Save();
    }
}

void EquipManager::TakeDownEquip(const std::shared_ptr<EquipData>& item) {
    auto row = item ? item->StaticInfo() : nullptr;
    if (!row || !IsPart(row->parts)) return;
    const auto part = static_cast<EquipPart>(row->parts);
    // Goes through the heroes because a shared piece may sit in several sets; heroes wearing
    // something else on that part keep it.
    for (RoleProfession hero : RoleProfessions::All)
        if (PartsOf(State().professionEquipDict.Value(), hero)[static_cast<size_t>(PartIndex(part))] == item->uuid)
            TakeDownEquipProfession(hero, part);
    const auto old = State().equipPartItems.Value();
    const auto it = old.find(row->parts);
    const int32_t oldUuid = it == old.end() ? 0 : it->second;
    if (oldUuid != 0 && oldUuid != item->uuid) return;
    if (oldUuid == item->uuid) TakeDownEquipProfession(curProfession(), part);
    CheckPlayerShow();
}

// Acts on the current hero, whatever item is in the slot, and ignores a star-switch hero.
void EquipManager::TakeDownEquip(EquipPart part) {
    TakeDownEquipProfession(curProfession(), part);
    CheckPlayerShow();
}

// ---- professions ----

void EquipManager::SwitchProfession(RoleProfession profession) {
    // The hero is stored first because event listeners and the display check read the set through
    // curProfession.
    State().curProfession.SetValue(profession);
    SendChange();
    CheckPlayerShow();
}

WornLook EquipManager::EquippedLook() {
    WornLook look;
    // A try-out set may leave parts out: the display compares all six.
    for (int32_t part = 1; part <= kEquipPartCount; ++part) look.try_emplace(static_cast<EquipPart>(part));
    // An empty slot or an item without a row keeps the blank piece put in above.
    for (const auto& [part, item] : EquippedEquipment())
        if (auto row = item ? item->StaticInfo() : nullptr)
            look[part] = WornPiece{row->modelName, row->weaponPos, row->profession};
    return look;
}

// Takes the profession from the weapon in effect, so during a try-out it can differ from the saved
// curProfession(). No weapon counts as Sword.
int32_t EquipManager::GetCurProfession() {
    auto weapon = WornWeapon();
    auto row = weapon ? weapon->StaticInfo() : nullptr;
    return row ? row->profession : RoleProfessions::Sword;
}

std::vector<int32_t> EquipManager::GetOpenProfession() {
    std::vector<int32_t> list = ProfessionManager::GetOpenProfession();
    const size_t heroes = list.size();
    // The bound is fixed before the loop so the appended group codes are not scanned themselves,
    // and indexing stays valid when push_back moves the list. Heroes 101, 102 and 201 give 101,
    // 102, 201, 100, 200 and then General.
    for (size_t i = 0; i < heroes; ++i) {
        const int32_t general = list[i] / 100 * 100;
        if (std::ranges::find(list, general) == list.end()) list.push_back(general);
    }
    list.push_back(static_cast<int32_t>(EquipProfession::General));
    return list;
}

bool EquipManager::IsProfessionOpen(int32_t profession) {
    const auto open = GetOpenProfession();
    return std::ranges::find(open, profession) != open.end();
}

// The professions whose gear suits this one: 303 gives 300, General and 303, in that order.
std::vector<int32_t> EquipManager::GetEquipProfession(int32_t profession) {
    return {profession / 100 * 100, static_cast<int32_t>(EquipProfession::General), profession};
}

WeaponType EquipManager::GetWeaponTypeByEnumType(int32_t profession) {
    return WeaponSystem::WeaponOfProfession(profession);
}

WeaponType EquipManager::GetWeaponTypeByCurEquipProfession() {
    auto weapon = WornWeapon();
    auto row = weapon ? weapon->StaticInfo() : nullptr;
    if (!row) {
        engine::Log::Error("EquipManager: the worn set holds no weapon; its weapon kind counts as Bow");
        return WeaponType::Bow;
    }
    return GetWeaponTypeByEnumType(row->profession);
}

// ---- analytics and refresh ----

std::string EquipManager::GetEquipmentStr() {
    std::string text;
    // Each part adds a bar and then its item, or 0 when empty. An item of id 7 at rank 3 and level
    // 5, followed by an empty part, gives "|7_紫_5|0".
    for (const auto& [part, item] : EquippedEquipment()) {
        text += '|';
        if (!item) {
            text += '0';
            continue;
        }
        text +=
            std::to_string(item->Id()) + "_" + GetEquipRankName(item->EquipRank()) + "_" + std::to_string(item->Lv());
    }
    return text;
}

void EquipManager::RefreshEquipmentEquip() {
    const auto set = EquippedEquipment();
    for (int32_t part = 1; part <= static_cast<int32_t>(set.size()); ++part) {
        const auto it = set.find(static_cast<EquipPart>(part));
        if (it != set.end() && it->second) it->second->SetLv(it->second->Lv());
    }
}

// Reads the saved per-part record, not the items now owned or worn; a part without an entry is
// passed over, and an empty record gives 0.
int32_t EquipManager::GetEquipMaxLv() {
    const auto& dict = State().equipPartMaxLvDic.Value();
    int32_t best = 0;
    for (int32_t part = 1; part <= kEquipPartCount; ++part)
        if (auto it = dict.find(part); it != dict.end()) best = std::max(best, it->second);
    return best;
}

// Looks through the whole collection, worn or not. An empty collection also gives 0.
int32_t EquipManager::GetMaxEquipRank() {
    int32_t best = 0;
    for (const auto& [uuid, item] : OwnedEquipment().Infos())
        if (item) best = std::max(best, item->EquipRank());
    return best;
}

// ---- start-up ----

void EquipManager::Awake() {
    // A second instance claims nothing and stops here; Start makes the same check, so it cannot
    // repeat the save repairs.
    if (!Instance().Claim(this)) return;
    LoadTables();
    OwnedEquipment().Reload();
    ReloadLinkFrames();
    // Old saves kept the level in lv.
    for (const auto& [uuid, item] : OwnedEquipment().Infos()) {
        if (!item || item->lv == 0) continue;
        // Clearing lv marks the item as moved. Left in place, it would overwrite a newer lvNew
        // with the old level on a later load.
        item->lvNew = item->lv;
        item->lv = 0;
    }
    ReloadCollectRecords();
    // Gives the shared link code a way to find an item by uuid; the lookup runs at call time, so
    // items added later are found too.
    Vrel::DynamicInfoLinks::SetEquipDataByUuid(
        [](int32_t uuid) -> std::shared_ptr<Vrel::DynamicInfo<>> { return EquipManager::GetEquipDataByUUID(uuid); });
}

void EquipManager::Start() {
    if (Instance().get() != this) return;
    // The star-switch hero is a saved value, so one left from the last session would make the set
    // views below show the wrong hero.
    SetRoleStarSwitchProfession(0);
    InitAllCollectEquipSdgInfo();
    {
        auto dict = State().professionEquipDict.Value();
        // try_emplace leaves existing sets alone and adds an entry just for heroes that lack one.
        for (RoleProfession hero : RoleProfessions::All) dict.try_emplace(hero);
        State().professionEquipDict.SetValue(std::move(dict));
    }
    // Asks the saved set directly, so a try-out or challenge weapon cannot hide that the hero has
    // none.
    if (!GetEquippedEquipment()[EquipPart::Weapon])
        if (auto first = GetEquipmentById(kFirstWeapon, true)) EquipEquipment(first, true, true);
    for (const auto& [uuid, item] : OwnedEquipment().Infos())
        if (item) item->SetEquipRank(item->EquipRank());
    RefreshEquipLinkFrameState();
    RefreshLinkEquip();
    // The materials must be chosen before RefreshAllLinkEquip, because the link level it hands out
    // is read from the flags set here.
    RefreshLinkEquipMaterial();
    RefreshAllLinkEquip();

    // The single set of old saves moves into the heroes' sets.
    std::shared_ptr<EquipData> weapon;
    auto old = State().equipPartItems.Value();
    const auto oldWeapon = old.find(static_cast<int32_t>(EquipPart::Weapon));
    // The old set is moved only while it still holds a weapon. Setting its uuids to 0 below makes
    // later starts take the other branch.
    if (oldWeapon != old.end() && oldWeapon->second != 0) {
        for (auto& [part, uuid] : old) {
            if (auto item = GetEquipDataByUUID(uuid)) {
                auto row = item->StaticInfo();
                if (part == static_cast<int32_t>(EquipPart::Weapon)) {
                    weapon = item;
                    // The current hero follows the weapon, and must be set before the check after
                    // this block, which uses curProfession to pick the set to fill.
                    if (row) State().curProfession.SetValue(row->profession);
                } else {
                    // Only the weapon is carried over from the old set; the other pieces stay
                    // owned but are marked as not worn.
                    item->isEquip = false;
                    item->Save();
                }
            }
            uuid = 0;
        }
        State().equipPartItems.SetValue(std::move(old));
    } else {
        weapon = GetEquippedEquipment()[EquipPart::Weapon];
        auto row = weapon ? weapon->StaticInfo() : nullptr;
        if (row) State().curProfession.SetValue(row->profession);
    }
    // Index 0 is the weapon slot. A hero who already has a weapon there keeps it.
    if (weapon && PartsOf(State().professionEquipDict.Value(), curProfession())[0] == 0)
        EquipEquipmentProfession(curProfession(), EquipPart::Weapon, weapon);

    // The codex learns of every owned id again: the last item of rank 1 or more, else the first.
    for (int32_t id : HaveEquipID()) {
        std::shared_ptr<EquipData> pick, first;
        for (const auto& item : OwnedEquipment().GetInfosById(id)) {
            if (!first) first = item;
            if (item->EquipRank() >= 1) pick = item;
        }
        if (!pick) pick = first;
        // An id stays recorded after its last item is gone, so there may be no item to show the
        // codex.
        if (pick) FeedCodex(*pick);
    }

    // ---- professions: the unlocks are checked once the owned ids are known ----
    ProfessionManager::RefreshOpenStatus();
}

void EquipManager::OnDestroy() { Instance().Release(this); }

namespace {
// Lets a lookup made before Awake has loaded the tables still find its rows; once the table is
// loaded this costs only the check.
template <class Row> void EnsureLoaded() {
    if (!Vrel::StaticGroup<Row>::HasReloaded()) Vrel::StaticGroup<Row>::ReloadFromJsonFile(Row::kTablePath);
}

struct RankLook {
    const char* memberName;
    const char* colour;
};
// Indexed by rank number, so the order must follow EquipRank, and a plus rank shares its base
// colour. If kEquipRankCount grew without a new row, the last entries would hold null pointers,
// which GetEquipRankName would then turn into a string.
constexpr RankLook kRankLooks[kEquipRankCount] = {
    {"绿", "19B079"},   {"蓝", "3188CE"},   {"蓝加", "3188CE"}, {"紫", "BE4EEA"},   {"紫加", "BE4EEA"},
    {"金", "EDE04E"},   {"金加", "EDE04E"}, {"红", "ED4E4E"},   {"红加", "ED4E4E"}, {"白", "D6DDFF"},
    {"白一", "D6DDFF"}, {"白二", "D6DDFF"}, {"白三", "D6DDFF"}, {"白四", "D6DDFF"}, {"白五", "D6DDFF"},
};
} // namespace

bool EquipManager::LoadTables() {
    bool ok = Vrel::StaticGroup<EquipInfo>::ReloadFromJsonFile(EquipInfo::kTablePath);
    // The load stands left of && so it runs even after an earlier table failed; with ok first, one
    // failure would skip the rest.
    ok = Vrel::StaticGroup<EquipRankInfo>::ReloadFromJsonFile(EquipRankInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<EquipUpgradeInfo>::ReloadFromJsonFile(EquipUpgradeInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<EquipResolveInfo>::ReloadFromJsonFile(EquipResolveInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<EquipLinkFrameInfo>::ReloadFromJsonFile(EquipLinkFrameInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<SkillEffectInfo>::ReloadFromJsonFile(SkillEffectInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<SkillEffectUnlockNew>::ReloadFromJsonFile(SkillEffectUnlockNew::kTablePath) && ok;
    ok = Vrel::StaticGroup<SkillEffectUnlock>::ReloadFromJsonFile(SkillEffectUnlock::kTablePath) && ok;
    return ok;
}

// Qualities other than Purple and Blue, unknown ones included, start at Green.
int32_t EquipManager::GetInitEquipRank(int32_t quality) {
    switch (static_cast<EquipQuality>(quality)) {
    case EquipQuality::Purple: return static_cast<int32_t>(EquipRank::Purple);
    case EquipQuality::Blue: return static_cast<int32_t>(EquipRank::Blue);
    default: return static_cast<int32_t>(EquipRank::Green);
    }
}

// For qualities other than Purple and Blue the highest rank equals the starting one, so those
// items cannot rise in rank.
int32_t EquipManager::GetMaxEquipRank(int32_t quality) {
    switch (static_cast<EquipQuality>(quality)) {
    case EquipQuality::Purple: return static_cast<int32_t>(EquipRank::WhiteFive);
    case EquipQuality::Blue: return static_cast<int32_t>(EquipRank::GoldPlus);
    default: return static_cast<int32_t>(EquipRank::Green);
    }
}

engine::Color EquipManager::GetEquipColorByRank(int32_t rank) {
    // The range check comes before the array is read; an unknown rank shows white instead of
    // failing.
    if (rank < 0 || rank >= kEquipRankCount) return engine::Color::white();
    return Vrel::ExTools::GetColor(kRankLooks[rank].colour);
}

std::string EquipManager::GetRankNameKey(int32_t rank) { return "equip_rank_" + std::to_string(rank); }

std::string EquipManager::GetEquipRankName(int32_t rank) {
    return rank < 0 || rank >= kEquipRankCount ? std::string() : kRankLooks[rank].memberName;
}

// A code may pass IsDefinedProfession and still have no picture, such as 103 or 301; the path is
// then empty.
std::string EquipManager::GetProfessionSprite(int32_t equipProfession) {
    switch (equipProfession) {
    case 0: return "UI/SkillCardType/AttackTypes/img_tongyong";
    case 100: return "UI/SkillCardType/AttackTypes/img_jinzhan";
    case 101: return "UI/SkillCardType/Weapons/img_Infighting_101";
    case 102: return "UI/SkillCardType/Weapons/img_Infighting_102";
    case 200: return "UI/SkillCardType/AttackTypes/img_yuancheng";
    case 201: return "UI/SkillCardType/Weapons/img_Remote_201";
    case 202: return "UI/SkillCardType/Weapons/img_Remote_202";
    case 300: return "UI/SkillCardType/AttackTypes/img_fashu";
    case 303: return "UI/SkillCardType/Weapons/img_Spell_303";
    default: return {};
    }
}

std::vector<int32_t> EquipManager::GetUnlockEffectRank(int32_t quality, int32_t slot) {
    EnsureLoaded<SkillEffectUnlockNew>();
    std::vector<int32_t> ranks;
    // Turns the table round, from "rank opens slots" to "ranks that open this slot". If rank 4
    // lists slot 1 and rank 6 lists slots 1 and 2, slot 1 gives 4 and 6, and slot 2 gives 6. No
    // match gives an empty list.
    for (const auto& [id, row] : Vrel::StaticGroup<SkillEffectUnlockNew>::Infos()) {
        const auto& slots = row->unlockSkillEffect;
        if (row->quality == quality && std::find(slots.begin(), slots.end(), slot) != slots.end())
            ranks.push_back(row->rank);
    }
    return ranks;
}

// The opposite lookup: the slots named by the first row with this quality and rank, or none.
std::vector<int32_t> EquipManager::GetUnlockEfectByQualityAndRank(int32_t quality, int32_t rank) {
    EnsureLoaded<SkillEffectUnlockNew>();
    for (const auto& [id, row] : Vrel::StaticGroup<SkillEffectUnlockNew>::Infos())
        if (row->quality == quality && row->rank == rank) return row->unlockSkillEffect;
    return {};
}

std::vector<ItemResource> EquipManager::GetUpgradeItem(int32_t lv) {
    EnsureLoaded<EquipUpgradeInfo>();
    using Group = Vrel::StaticGroup<EquipUpgradeInfo>;
    if (auto row = Group::GetStaticInfoById(lv)) return row->items;
    engine::Log::Error("GetUpgradeItem 错误,lv:" + std::to_string(lv));
    // A level without a row is charged like the last row, found as count minus 1, which relies on
    // ids running from 0 without gaps. With 100 rows, level 100 gets the items of row 99.
    auto last = Group::GetStaticInfoById(static_cast<int32_t>(Group::Infos().size()) - 1);
    return last ? last->items : std::vector<ItemResource>{};
}

std::vector<std::shared_ptr<EquipData>> EquipManager::GetLinkMaterialList() {
    std::vector<std::shared_ptr<EquipData>> list;
    for (const auto& [uuid, item] : OwnedEquipment().Infos())
        // A link item never counts, even with a stale material flag: its level is the link level.
        if (item && item->isLinkEquipMaterial && !item->isLinkEquip) list.push_back(item);
    // Highest level first, so GetLinkLv can take the lowest from the back; equal levels keep the
    // collection's order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Lv() > b->Lv(); });
    return list;
}

// The link level is that of the weakest of the six materials: 30, 28, 25, 25, 20 and 18 give 18.
// Fewer than six gives 1. It relies on RefreshLinkEquipMaterial having flagged no more than six
// plain items.
int32_t EquipManager::GetLinkLv() {
    const auto list = GetLinkMaterialList();
    return list.size() < 6 ? 1 : list.back()->Lv();
}

void EquipManager::RefreshLinkEquipMaterial() {
    std::vector<std::shared_ptr<EquipData>> plain;
    for (const auto& [uuid, item] : OwnedEquipment().Infos()) {
        if (!item) continue;
        // Link items are kept out because their level comes from the materials; counting them
        // would let the link level feed itself. A flag left from before an item was linked is
        // cleared here.
        if (!item->isLinkEquip) {
            plain.push_back(item);
        } else if (item->isLinkEquipMaterial) {
            item->isLinkEquipMaterial = false;
            item->Save();
        }
    }
    std::stable_sort(plain.begin(), plain.end(), [](const auto& a, const auto& b) { return a->Lv() > b->Lv(); });
    for (size_t i = 0; i < plain.size(); ++i) {
        // The six highest plain items become materials. With levels 40, 38, 35, 30, 30, 22, 22 the
        // first 22 is in and the second is out, by collection order. Items whose flag already fits
        // are skipped, which avoids needless saves.
        const bool material = i < 6;
        if (plain[i]->isLinkEquipMaterial == material) continue;
        plain[i]->isLinkEquipMaterial = material;
        plain[i]->Save();
    }
}

void EquipManager::RefreshAllLinkEquip() {
    // The level is worked out once, before the loop, from the material flags, so call this after
    // RefreshLinkEquipMaterial. Items already at that level are neither set nor saved.
    const int32_t level = GetLinkLv();
    for (const auto& [uuid, item] : OwnedEquipment().Infos()) {
        if (!item || !item->isLinkEquip || item->linkLv == level) continue;
        item->SetLv(level);
        item->Save();
    }
}

// ---- saved values the item operations write (equipment/EquipUpgrade.cpp) ----

void EquipManager::SetEquipPartMaxLvDic(std::map<int32_t, int32_t> dic) {
    State().equipPartMaxLvDic.SetValue(std::move(dic));
}
