#include "equipment/EquipTables.h"

#include "engine/core/Strings.h"
#include "equipment/EquipManager.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tools/NumberText.h"

std::vector<ItemResource> ParseItemResources(std::string_view cell,
                                             const std::function<void(const std::string& what)>& bad) {
    std::vector<ItemResource> out;
    for (std::string_view entry : Vrel::UniversalValueConverter::Split(cell, ';')) {
        entry = engine::TrimAsciiWhitespace(entry);
        const auto pieces = Vrel::UniversalValueConverter::Split(entry, '|');
        int32_t id = 0;
        int32_t num = 0;
        if (pieces.size() != 2 || !Vrel::NumberText::ParseInteger(engine::TrimAsciiWhitespace(pieces[0]), id) ||
            !Vrel::NumberText::ParseInteger(engine::TrimAsciiWhitespace(pieces[1]), num)) {
            bad("entry \"" + std::string(entry) + "\" is not item id|count");
            continue;
        }
        out.push_back({static_cast<ItemType>(id), num});
    }
    return out;
}

void EquipRankInfo::Fields(engine::FieldVisitor& v) {
    v("materialRank", materialRank);
    v("materialType", materialType);
    v("materialNum", materialNum);
    v("returnNum1", returnNum1);
    v("returnNum2", returnNum2);
    v("cost", cost);
    Vrel::StaticInfo::Fields(v);
}

void EquipUpgradeInfo::Fields(engine::FieldVisitor& v) {
    v("items", itemsText_);
    Vrel::StaticInfo::Fields(v);
}

bool EquipUpgradeInfo::TakeCell(std::string_view column, std::string_view cell) {
    if (column != "items") return false;
    itemsText_ = std::string(cell);
    hasItems_ = true;
    return true;
}

void EquipUpgradeInfo::Finish() {
    items.clear();
    if (!hasItems_ || itemsText_ == "-") return;
    items = ParseItemResources(itemsText_, [&](const std::string& what) { BadCell("items", itemsText_, what); });
}

void EquipResolveInfo::Fields(engine::FieldVisitor& v) {
    v("reward", rewardText_);
    Vrel::StaticInfo::Fields(v);
}

bool EquipResolveInfo::TakeCell(std::string_view column, std::string_view cell) {
    if (column != "reward") return false;
    rewardText_ = std::string(cell);
    hasReward_ = true;
    return true;
}

void EquipResolveInfo::Finish() {
    reward.clear();
    if (!hasReward_) return;
    reward = ParseItemResources(rewardText_, [&](const std::string& what) { BadCell("reward", rewardText_, what); });
}

void EquipLinkFrameInfo::Fields(engine::FieldVisitor& v) {
    v("cost", cost);
    v("defaultOpen", defaultOpen);
    Vrel::StaticInfo::Fields(v);
}

SkillInfoList EquipActivatedAttribute::GetSkillInfo(int32_t i) const {
    auto row = StaticInfo();
    auto effects = row ? SkillEffectInfo::Find(row->attribute) : nullptr;
    const SkillInfoList* list = effects ? effects->Effects(i + 1) : nullptr;
    return list ? *list : SkillInfoList{};
}

std::shared_ptr<EquipData> DynamicEquipLinkFrameState::equipData() const {
    auto* manager = EquipManager::instance();
    return manager && equipDataUuid ? manager->GetEquipDataByUUID(equipDataUuid) : nullptr;
}
