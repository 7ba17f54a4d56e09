/*
 * Turns chest table cells into reward entries, loads the two chest tables with the state that goes
 * with them, and picks the pictures for a chest kind. While a row is read, OnFieldLoadProgress
 * sends the two reward columns through ParseBoxInfoCell, which splits a cell at ';' and each entry
 * at '|'. A malformed entry throws ConvertError with a message for whoever edits the table. The
 * getters load the tables on first use.
 */
#include "meta/chests/ChestTables.h"

#include "engine/ui/Sprite.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/NumberText.h"

namespace {

// Keeps empty parts, and empty text gives one empty part, so a trailing ';' in a cell reaches
// ParseEntry and is reported there. The parts are views into text and are valid only as long as it
// is.
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t cut = text.find(at, start);
        parts.push_back(text.substr(start, cut == std::string_view::npos ? cut : cut - start));
        if (cut == std::string_view::npos) return parts;
        start = cut + 1;
    }
}

int32_t Integer(std::string_view field, std::string_view entry, const char* what) {
    int32_t value = 0;
    if (!Vrel::NumberText::ParseInteger(field, value))
        throw Vrel::ConvertError("entry \"" + std::string(entry) + "\": " + what + " \"" + std::string(field) +
                                 "\" is not a whole number");
    return value;
}

BoxDataInfo ParseEntry(std::string_view entry) {
    if (entry.empty()) throw Vrel::ConvertError("an empty entry (a ';' with nothing after it)");
    const auto fields = Split(entry, '|');
    BoxDataInfo info;
    info.type = Integer(fields[0], entry, "the type");
    // An item entry such as "2|5|10|30" gives item 5, count 10 and weight 30.
    if (info.type == 2) {
        if (fields.size() != 4)
            throw Vrel::ConvertError("entry \"" + std::string(entry) + "\": an item is 2|itemType|count|weight");
        info.itemType = static_cast<ItemType>(Integer(fields[1], entry, "the item"));
        info.count = Integer(fields[2], entry, "the count");
        info.weight = Integer(fields[3], entry, "the weight");
    } else if (info.type == 1) {
        // A wrong number of '|' fields leaves the filter empty, so the single size check below
        // covers both mistakes. "1|1,0,3,4|20" means part 1, suit 0, profession 3, quality 4 and
        // weight 20; the count is not written in the cell and is set to 1.
        const auto filter = fields.size() == 3 ? Split(fields[1], ',') : std::vector<std::string_view>{};
        if (filter.size() != 4)
            throw Vrel::ConvertError("entry \"" + std::string(entry) +
                                     "\": equipment is 1|part,suit,profession,quality|weight");
        info.boxWeightInfo =
            EquipWeightInfo(Integer(filter[0], entry, "the part"), Integer(filter[1], entry, "the suit"),
                            Integer(filter[2], entry, "the profession"), Integer(filter[3], entry, "the quality"));
        info.count = 1;
        info.weight = Integer(fields[2], entry, "the weight");
    }
    return info;
}

} // namespace

void BoxTaleData::Fields(engine::FieldVisitor& v) {
    v("type", type);
    v("num", num);
    v("valueRange", valueRange);
    v("boxInfo", boxInfo);
    v("boxInfo1", boxInfo1);
    v("addWegiht", addWegiht);
    v("diamondNum", diamondNum);
    v("oddsInfo", oddsInfo);
    Vrel::StaticInfo::Fields(v);
}

bool BoxTaleData::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    // Returning false means the field was not filled here, true that it was. A "-" cell is
    // therefore never parsed as rewards.
    if (progressInfo.IsFinished || progressInfo.TableValue == "-") return false;
    if (progressInfo.TableKey == "boxInfo") {
        boxInfo = ChestTables::ParseBoxInfoCell(progressInfo.TableValue);
        return true;
    }
    if (progressInfo.TableKey == "boxInfo1") {
        boxInfo1 = ChestTables::ParseBoxInfoCell(progressInfo.TableValue);
        return true;
    }
    return false;
}

BoxInfoType BoxTaleData::GetBoxInfo() const { return ChestTables::GetBoxShowInfo(type); }

namespace ChestTables {

std::vector<BoxDataInfo> ParseBoxInfoCell(std::string_view cell) {
    std::vector<BoxDataInfo> entries;
    for (std::string_view entry : Split(cell, ';')) entries.push_back(ParseEntry(entry));
    return entries;
}

bool Load() {
    bool ok = Vrel::StaticGroup<BoxTaleData>::ReloadFromJsonFile(BoxTaleData::kTablePath);
    Vrel::SingleDynamicGroup<DynamicBoxState>::Instance().Reload();
    // The reload stands before "&& ok" so that it runs even when the first table failed; the other
    // way round it would be skipped. Each dynamic group is reloaded after its static table.
    ok = Vrel::StaticGroup<BoxRewardTaleData>::ReloadFromJsonFile(BoxRewardTaleData::kTablePath) && ok;
    Vrel::SingleDynamicGroup<DynamicBoxReward>::Instance().Reload();
    return ok;
}

std::shared_ptr<BoxTaleData> GetBoxTaleData(int32_t id) {
    // One call to Load brings in both tables, so the getter below usually finds its table ready.
    if (!Vrel::StaticGroup<BoxTaleData>::HasReloaded()) Load();
    return Vrel::StaticGroup<BoxTaleData>::GetStaticInfoById(id);
}

std::shared_ptr<BoxRewardTaleData> GetBoxAwardInfo(int32_t id) {
    if (!Vrel::StaticGroup<BoxRewardTaleData>::HasReloaded()) Load();
    return Vrel::StaticGroup<BoxRewardTaleData>::GetStaticInfoById(id);
}

std::vector<std::string> BoxSpritePaths(BoxType boxType) {
    const int32_t id = BoxTypes::Id(boxType);
    // The ordinary abyss chest borrows the pictures of the ad chest, and ids 2 to 6, bow to mage,
    // share those of the common chest. SwordChest, id 4, thus gives "UI/BoxImage/普通宝箱1" to
    // "普通宝箱3". Other kinds use their own text, so changing a text in the name table also changes
    // the path.
    std::string name = BoxTypes::NameText(boxType == BoxType::AbyssNormalChest ? BoxType::AdChest : boxType);
    if (id >= 2 && id <= 6) name = BoxTypes::NameText(BoxType::CommonChest);
    return {"UI/BoxImage/" + name + "1", "UI/BoxImage/" + name + "2", "UI/BoxImage/" + name + "3"};
}

BoxInfoType GetBoxShowInfo(BoxType boxType) {
    BoxInfoType look;
    look.Type = boxType;
    for (const std::string& path : BoxSpritePaths(boxType)) look.sprites.push_back(engine::Sprite::Load(path));
    return look;
}

} // namespace ChestTables
