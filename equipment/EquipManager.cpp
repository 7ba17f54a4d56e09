#include "equipment/EquipManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "battle/cards/SkillInfo.h"
#include "equipment/EquipData.h"
#include "equipment/EquipTables.h"
#include "framework/tools/ExTools.h"
#include "framework/tables/DynamicInfoLinks.h"
#include "framework/tables/StaticGroup.h"

namespace {
engine::Ref<EquipManager>& Instance() {
    static engine::Ref<EquipManager> instance;
    return instance;
}
// Equipped uuid per part 1 to 6.
std::array<int32_t, EquipManager::kPartCount>& EquippedUuids() {
    static std::array<int32_t, EquipManager::kPartCount> uuids{};
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "EquipManager equipped uuids", uuids);
    return uuids;
}

} // namespace

EquipManager* EquipManager::instance() { return Instance().get(); }

Vrel::MultiDynamicGroup<EquipData>& EquipManager::OwnedEquipment() {
    return Vrel::MultiDynamicGroup<EquipData>::Instance();
}

std::shared_ptr<EquipData> EquipManager::GetEquipDataByUUID(int32_t uuid) const {
    return OwnedEquipment().GetInfoByUuid(uuid);
}

void EquipManager::Awake() {
    if (!Instance().get()) Instance() = engine::Ref<EquipManager>(this);
    if (Instance().get() != this) return;
    LoadTables();
    OwnedEquipment().Reload();
    Vrel::DynamicInfoLinks::SetEquipDataByUuid([](int32_t uuid) -> std::shared_ptr<Vrel::DynamicInfo<>> {
        auto* manager = EquipManager::instance();
        return manager ? manager->GetEquipDataByUUID(uuid) : nullptr;
    });
}

void EquipManager::OnDestroy() {
    if (Instance().get() == this) Instance() = engine::Ref<EquipManager>();
}

void EquipManager::SetEquipped(int32_t part, int32_t uuid) {
    if (part < 1 || part > kPartCount) {
        engine::Log::Error("EquipManager: no equipment part " + std::to_string(part) + " (parts are 1 to 6)");
        return;
    }
    EquippedUuids()[static_cast<size_t>(part - 1)] = uuid;
}

std::shared_ptr<EquipData> EquipManager::EquippedWeapon() {
    const int32_t uuid = EquippedUuids()[kWeaponPart - 1];
    return uuid ? OwnedEquipment().GetInfoByUuid(uuid) : nullptr;
}

std::map<int32_t, std::shared_ptr<EquipData>> EquipManager::EquippedEquipment() {
    std::map<int32_t, std::shared_ptr<EquipData>> set;
    for (int32_t part = 1; part <= kPartCount; ++part) {
        const int32_t uuid = EquippedUuids()[static_cast<size_t>(part - 1)];
        set[part] = uuid ? OwnedEquipment().GetInfoByUuid(uuid) : nullptr;
    }
    return set;
}

int32_t EquipManager::GetCurProfession() {
    auto weapon = EquippedWeapon();
    auto row = weapon ? weapon->StaticInfo() : nullptr;
    return row ? row->profession : 101;
}

std::vector<std::shared_ptr<EquipInfo>> EquipManager::GetEquipmentInfoList(int32_t part, int32_t suit,
                                                                           int32_t profession, int32_t quality) {
    std::vector<std::shared_ptr<EquipInfo>> rows;
    for (const auto& [id, row] : Vrel::StaticGroup<EquipInfo>::Infos()) {
        if (!row) continue;
        if ((part == -1 || row->parts == part) && (suit == -1 || row->suit == suit) &&
            (profession == -1 || row->profession == profession) && (quality == -1 || row->quality == quality))
            rows.push_back(row);
    }
    return rows;
}

int32_t EquipManager::AddEquip(int32_t rowId) {
    if (!Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(rowId)) {
        engine::Log::Error("EquipManager: equipment row " + std::to_string(rowId) + " does not exist; nothing added");
        return 0;
    }
    const auto uuids = OwnedEquipment().AddDefaultInfo(rowId, 1);
    return uuids.empty() ? 0 : uuids.front();
}

namespace {
template <class Row> void EnsureLoaded() {
    if (!Vrel::StaticGroup<Row>::HasReloaded()) Vrel::StaticGroup<Row>::ReloadFromJsonFile(Row::kTablePath);
}

struct RankLook {
    const char* memberName;
    const char* colour;
};
constexpr RankLook kRankLooks[kEquipRankCount] = {
    {"绿", "19B079"},   {"蓝", "3188CE"},   {"蓝加", "3188CE"}, {"紫", "BE4EEA"}, {"紫加", "BE4EEA"},
    {"金", "EDE04E"},   {"金加", "EDE04E"}, {"红", "ED4E4E"},   {"红加", "ED4E4E"}, {"白", "D6DDFF"},
    {"白一", "D6DDFF"}, {"白二", "D6DDFF"}, {"白三", "D6DDFF"}, {"白四", "D6DDFF"}, {"白五", "D6DDFF"},
};
} // namespace

bool EquipManager::LoadTables() {
    bool ok = Vrel::StaticGroup<EquipInfo>::ReloadFromJsonFile(EquipInfo::kTablePath);
    ok = Vrel::StaticGroup<EquipRankInfo>::ReloadFromJsonFile(EquipRankInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<EquipUpgradeInfo>::ReloadFromJsonFile(EquipUpgradeInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<EquipResolveInfo>::ReloadFromJsonFile(EquipResolveInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<EquipLinkFrameInfo>::ReloadFromJsonFile(EquipLinkFrameInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<SkillEffectInfo>::ReloadFromJsonFile(SkillEffectInfo::kTablePath) && ok;
    ok = Vrel::StaticGroup<SkillEffectUnlockNew>::ReloadFromJsonFile(SkillEffectUnlockNew::kTablePath) && ok;
    ok = Vrel::StaticGroup<SkillEffectUnlock>::ReloadFromJsonFile(SkillEffectUnlock::kTablePath) && ok;
    return ok;
}

int32_t EquipManager::GetInitEquipRank(int32_t quality) {
    switch (static_cast<EquipQuality>(quality)) {
    case EquipQuality::Purple: return static_cast<int32_t>(EquipRank::Purple);
    case EquipQuality::Blue: return static_cast<int32_t>(EquipRank::Blue);
    default: return static_cast<int32_t>(EquipRank::Green);
    }
}

int32_t EquipManager::GetMaxEquipRank(int32_t quality) {
    switch (static_cast<EquipQuality>(quality)) {
    case EquipQuality::Purple: return static_cast<int32_t>(EquipRank::WhiteFive);
    case EquipQuality::Blue: return static_cast<int32_t>(EquipRank::GoldPlus);
    default: return static_cast<int32_t>(EquipRank::Green);
    }
}

engine::Color EquipManager::GetEquipColorByRank(int32_t rank) {
    if (rank < 0 || rank >= kEquipRankCount) return engine::Color::white();
    return Vrel::ExTools::GetColor(kRankLooks[rank].colour);
}

std::string EquipManager::GetRankNameKey(int32_t rank) { return "equip_rank_" + std::to_string(rank); }

std::string EquipManager::GetEquipRankName(int32_t rank) {
    return rank < 0 || rank >= kEquipRankCount ? std::string() : kRankLooks[rank].memberName;
}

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
    for (const auto& [id, row] : Vrel::StaticGroup<SkillEffectUnlockNew>::Infos()) {
        const auto& slots = row->unlockSkillEffect;
        if (row->quality == quality && std::find(slots.begin(), slots.end(), slot) != slots.end())
            ranks.push_back(row->rank);
    }
    return ranks;
}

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
    auto last = Group::GetStaticInfoById(static_cast<int32_t>(Group::Infos().size()) - 1);
    return last ? last->items : std::vector<ItemResource>{};
}

std::vector<std::shared_ptr<EquipData>> EquipManager::GetLinkMaterialList() {
    std::vector<std::shared_ptr<EquipData>> list;
    for (const auto& [uuid, item] : OwnedEquipment().Infos())
        if (item && item->isLinkEquipMaterial) list.push_back(item);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Lv() > b->Lv(); });
    return list;
}

int32_t EquipManager::GetLinkLv() {
    const auto list = GetLinkMaterialList();
    return list.size() < 6 ? 1 : list.back()->Lv();
}

void EquipManager::RefreshLinkEquipMaterial() {
    std::vector<std::shared_ptr<EquipData>> plain;
    for (const auto& [uuid, item] : OwnedEquipment().Infos())
        if (item && !item->isLinkEquip) plain.push_back(item);
    std::stable_sort(plain.begin(), plain.end(), [](const auto& a, const auto& b) { return a->Lv() > b->Lv(); });
    for (size_t i = 0; i < plain.size(); ++i) {
        const bool material = i < 6;
        if (plain[i]->isLinkEquipMaterial == material) continue;
        plain[i]->isLinkEquipMaterial = material;
        plain[i]->Save();
    }
}

void EquipManager::RefreshAllLinkEquip() {
    const int32_t level = GetLinkLv();
    for (const auto& [uuid, item] : OwnedEquipment().Infos()) {
        if (!item || !item->isLinkEquip || item->linkLv == level) continue;
        item->SetLv(level);
        item->Save();
    }
}
