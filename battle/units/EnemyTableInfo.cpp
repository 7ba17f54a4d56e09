/*
 * Turns the cells of the enemy table into typed rows and loads that table when the scene's manager
 * wakes. During a load each cell is offered to OnFieldLoadProgress, which parses the columns with
 * their own syntax and declines the rest. Its parsers split a cell into parts and pass each number
 * through one strict conversion, so a malformed number throws an error quoting the part and its
 * cell. Times written in milliseconds become seconds here, so code reading a row works in seconds.
 */
#include "battle/units/EnemyTableInfo.h"

#include <charconv>
#include <string>

#include "battle/units/UnitTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"

namespace {

using Vrel::UniversalValueConverter;

// The whole part must be one number in range: "12a", " 5", an empty part and an overflowing value
// all throw.
template <class T> T Number(std::string_view part, std::string_view cell) {
    T value{};
    const char* end = part.data() + part.size();
    auto [p, ec] = std::from_chars(part.data(), end, value);
    if (ec != std::errc() || p != end || part.empty())
        throw Vrel::ConvertError("\"" + std::string(part) + "\" in \"" + std::string(cell) + "\" is not a number");
    return value;
}

// An empty cell gives no parts, so the list parsers return an empty vector instead of failing on
// an empty number.
std::vector<std::string_view> Parts(std::string_view cell, char sep) {
    if (UniversalValueConverter::IsEmptyCell(cell)) return {};
    return UniversalValueConverter::Split(cell, sep);
}

} // namespace

void EnemyTableInfo::Fields(engine::FieldVisitor& v) {
    v("type", type);
    v("model", model);
    v("size", size);
    v("bosshp", bosshp);
    v("atk", atk);
    v("hp", hp);
    v("endlessRank", endlessRank);
    v("speed", speed);
    v("eventInfo", eventInfo);
    v("ai", ai);
    v("skillWeight", skillWeight);
    v("skillGroup", skillGroup);
    v("skillCD", skillCD);
    v("skillDistance", skillDistance);
    v("skillIniCD", skillIniCD);
    v("beginEventId", beginEventId);
    v("deadEventId", deadEventId);
    v("moveModels", moveModels);
    v("moveModelWeights", moveModelWeights);
    v("moveModelDistance", moveModelDistance);
    v("isTrap", isTrap);
    v("atkStatusCD", atkStatusCD);
    v("overrideAttribute", overrideAttribute);
    v("classification", classification);
    v("SpecialArgs", SpecialArgs);
    v("hpTriggers", hpTriggers);
    v("beHit", beHit);
    Vrel::StaticInfo::Fields(v);
}

// The scale is applied to every entry: "3000|500" with 0.001 gives 3 and 0.5.
std::vector<float> EnemyTableInfo::ParseFloats(std::string_view cell, float scale) {
    std::vector<float> out;
    for (auto part : Parts(cell, '|')) out.push_back(Number<float>(part, cell) * scale);
    return out;
}

std::vector<int32_t> EnemyTableInfo::ParseInts(std::string_view cell) {
    std::vector<int32_t> out;
    for (auto part : Parts(cell, '|')) out.push_back(Number<int32_t>(part, cell));
    return out;
}

// Bars separate groups and commas the ids within one: "1,2|3" gives {1, 2} and {3}.
std::vector<std::vector<int32_t>> EnemyTableInfo::ParseGroups(std::string_view cell) {
    std::vector<std::vector<int32_t>> out;
    for (auto group : Parts(cell, '|')) {
        auto& ids = out.emplace_back();
        for (auto part : UniversalValueConverter::Split(group, ',')) ids.push_back(Number<int32_t>(part, cell));
    }
    return out;
}

// "1-3|4-6" gives (1, 3) and (4, 6). The minus sign is the separator, so a negative bound can't be
// written. The order of the two ends isn't checked.
std::vector<engine::Vector2> EnemyTableInfo::ParseRanges(std::string_view cell) {
    std::vector<engine::Vector2> out;
    for (auto part : Parts(cell, '|')) {
        auto ends = UniversalValueConverter::Split(part, '-');
        if (ends.size() != 2)
            throw Vrel::ConvertError("\"" + std::string(part) + "\" in \"" + std::string(cell) +
                                     "\" is not a minimum-maximum pair");
        out.emplace_back(Number<float>(ends[0], cell), Number<float>(ends[1], cell));
    }
    return out;
}

// True means the cell was handled here; false leaves it to the generic conversion.
bool EnemyTableInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished) return false;
    const std::string_view key = progressInfo.TableKey;
    const std::string_view cell = progressInfo.TableValue;
    if (key == "ai") {
        ai = ParseFloats(cell, 1.0f);
        // Only the first two entries are times, so the cell is parsed unscaled: "1500|2000|3|5"
        // becomes 1.5, 2, 3, 5.
        for (size_t i = 0; i < ai.size() && i < 2; ++i) ai[i] *= 0.001f;
    } else if (key == "skillWeight") {
        skillWeight = ParseInts(cell);
    } else if (key == "skillCD") {
        skillCD = ParseFloats(cell, 0.001f);
    } else if (key == "skillIniCD") {
        skillIniCD = ParseFloats(cell, 0.001f);
    } else if (key == "skillGroup") {
        skillGroup = ParseGroups(cell);
    } else if (key == "skillDistance") {
        skillDistance = ParseRanges(cell);
    } else if (key == "moveModels") {
        // Filled by appending, unlike the other lists, so old entries have to go first.
        moveModels.clear();
        for (int32_t m : ParseInts(cell)) moveModels.push_back(static_cast<MoveMode>(m));
    } else if (key == "moveModelWeights") {
        moveModelWeights = ParseInts(cell);
    } else if (key == "moveModelDistance") {
        moveModelDistance = ParseRanges(cell);
    } else if (key == "isTrap") {
        // Only 1 makes a trap; an empty cell or another number doesn't, and text throws.
        isTrap = !UniversalValueConverter::IsEmptyCell(cell) && Number<int32_t>(cell, cell) == 1;
    } else if (key == "atkStatusCD") {
        // Whole milliseconds only: "250" gives 0.25, while "0.5" throws.
        atkStatusCD = UniversalValueConverter::IsEmptyCell(cell) ? 0.0f : Number<int32_t>(cell, cell) / 1000.0f;
    } else {
        return false;
    }
    return true;
}

void EnemyManager::Awake() {
    instance.Claim(this);
    // The battle scene's units are spawned from these templates.
    if (!engine::Resources::HasTemplate("Character/Player")) RegisterUnitTemplates();
    LoadTable();
}

// Static, so the rows can be loaded without a manager.
bool EnemyManager::LoadTable() { return Vrel::StaticGroup<EnemyTableInfo>::ReloadFromJsonFile(kTablePath); }
