/*
 * Turns equipment table cells into lists and answers lookups for the saved equipment records. An
 * item list column is caught as text by TakeCell while its row loads, and Finish parses it once
 * the row is complete. The records look up their table row or linked item on each call, and give
 * empty or zero results when it is missing.
 */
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
        // The piece count is tested first so that pieces[1] exists when read. "5|10" becomes item
        // 5 with count 10, while "5" or "5|10|2" is reported and skipped.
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

void EquipItemListRow::ListFields(engine::FieldVisitor& v) {
    v(column_, text_);
    Vrel::StaticInfo::Fields(v);
}

bool EquipItemListRow::TakeCell(std::string_view column, std::string_view cell) {
    if (column != column_) return false;
    text_ = std::string(cell);
    hasCell_ = true;
    return true;
}

// Runs before the base class logs and clears its noted cells, so entries reported here still
// appear under this row's id. A row without the column gets an empty list and no report.
void EquipItemListRow::Finish() {
    std::vector<ItemResource>& list = List();
    list.clear();
    if (!hasCell_ || (dashIsEmpty_ && text_ == "-")) return;
    list = ParseItemResources(text_, [&](const std::string& what) { BadCell(column_, text_, what); });
}

void EquipLinkFrameInfo::Fields(engine::FieldVisitor& v) {
    v("cost", cost);
    v("defaultOpen", defaultOpen);
    Vrel::StaticInfo::Fields(v);
}

SkillInfoList EquipActivatedAttribute::GetSkillInfo(int32_t i) const {
    auto row = StaticInfo();
    auto effects = row ? SkillEffectInfo::Find(row->attribute) : nullptr;
    // Levels count from 1, so i = 0 asks for level 1.
    const SkillInfoList* list = effects ? effects->Effects(i + 1) : nullptr;
    return list ? *list : SkillInfoList{};
}

EquipActivatedAttributeInfo EquipActivatedAttribute::GetAttributeInfo(int32_t i) const {
    EquipActivatedAttributeInfo info;
    info.skillSkillAttributeDic = EquipManager::GetAttributesBySkillInfosList({GetSkillInfo(i)});
    const auto slot = static_cast<size_t>(i);
    // State and unlock rank are checked separately, since the saved list and the table's list may
    // differ in length.
    if (i >= 0 && slot < equipActivatedAttributeStates.size()) info.attributeState = equipActivatedAttributeStates[slot];
    auto row = StaticInfo();
    if (row && i >= 0 && slot < row->attributeUnlock.size()) info.unlockRank = row->attributeUnlock[slot];
    return info;
}

void SkillAttributeDic::Plus(SkillAttribute attribute, float value) {
    // Add stores a new attribute and fails for a known one, so a value counts once: 2 and then 3
    // give 5.
    if (!Add(attribute, value)) dic[attribute] += value;
}

float SkillAttributeDic::Get(SkillAttribute attribute) const {
    auto it = dic.find(attribute);
    return it == dic.end() ? 0.0f : it->second;
}

std::shared_ptr<EquipData> DynamicEquipLinkFrameState::equipData() const {
    auto* manager = EquipManager::instance();
    // A uuid of 0 means nothing is linked, so no lookup is made.
    return manager && equipDataUuid ? manager->GetEquipDataByUUID(equipDataUuid) : nullptr;
}
