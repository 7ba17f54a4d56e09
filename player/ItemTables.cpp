/*
 * Turns raw table cells into typed fields where the text needs its own parsing. Each
 * OnFieldLoadProgress picks its columns by key, stores the parsed value and returns true; for
 * other columns, and once the field is finished, it returns false. The number helpers throw
 * ConvertError on bad text, and ParseEffect catches that to add the row id and the whole cell.
 */
#include "player/ItemTables.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "framework/tools/NumberText.h"

namespace {

using Vrel::UniversalValueConverter;

int32_t ParseIntOrThrow(std::string_view text) {
    int32_t n = 0;
    if (!Vrel::NumberText::ParseInteger(text, n))
        throw Vrel::ConvertError("'" + std::string(text) + "' is not an integer");
    return n;
}

float ParseFloatOrThrow(std::string_view text) {
    float n = 0;
    if (!Vrel::NumberText::ParseFloat(text, n, false))
        throw Vrel::ConvertError("'" + std::string(text) + "' is not a number");
    return n;
}

// "|"-separated integers, empty parts skipped; "-" and an empty cell give none.
template <class T> std::vector<T> IntList(std::string_view cell) {
    std::vector<T> out;
    const std::string text = UniversalValueConverter::ConvertStringToUniversalValue<std::string>(cell);
    for (std::string_view part : UniversalValueConverter::Split(text, '|')) {
        // "3||7" gives 3 and 7; a part that is not an integer throws, and no list is returned.
        if (part.empty()) continue;
        out.push_back(static_cast<T>(ParseIntOrThrow(part)));
    }
    return out;
}

} // namespace

std::shared_ptr<const engine::Sprite> ItemTaleData::Icon() const { return engine::Sprite::Load(kIconFolder + icon); }

bool ItemTaleData::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished || progressInfo.TableKey != "canUse") return false;
    // Any nonzero integer counts as true, so "2" does as well as "1".
    canUse = ParseIntOrThrow(progressInfo.TableValue) != 0;
    return true;
}

// Entries are joined by ';', each written trigger:attribute|valueType|value, with the trigger's
// own numbers after commas. For example "3,5,2:-7|1|250" gives type 3, conditionNum 5,
// effectiveNum and atkCount 2, attributeKey 7 on target 1, and value 0.25.
std::vector<MiscEffect> MiscTaleData::ParseEffect(std::string_view cell, int32_t rowType) {
    std::vector<MiscEffect> out;
    if (cell.empty() || cell == "0" || cell == "200" || cell == "-") return out;
    try {
        for (std::string_view entry : UniversalValueConverter::Split(cell, ';')) {
            const auto abc = UniversalValueConverter::Split(entry, '|');
            if (abc.size() != 3) throw Vrel::ConvertError("an entry needs three parts joined by '|'");
            const auto a = UniversalValueConverter::Split(abc[0], ':');
            if (a.size() != 2) throw Vrel::ConvertError("the trigger needs ':' before the attribute");
            const auto t = UniversalValueConverter::Split(a[0], ',');

            MiscEffect e;
            e.type = ParseIntOrThrow(t[0]);
            e.id = rowType;
            const int32_t key = ParseIntOrThrow(a[1]);
            // The sign only picks the target: -7 is attribute 7 on the enemy, 7 the same attribute
            // on self.
            e.attributeKey = key < 0 ? -key : key;
            e.target = key < 0 ? 1 : 0;
            e.valueType = ParseIntOrThrow(abc[1]);
            // Value types 0 and 3 are taken as written, 1 and 2 are in thousandths. For other
            // types the third part is not parsed and value stays 0.
            if (e.valueType == 0 || e.valueType == 3)
                e.value = ParseFloatOrThrow(abc[2]);
            else if (e.valueType == 1 || e.valueType == 2)
                e.value = ParseFloatOrThrow(abc[2]) / 1000.0f;
            // An unlisted kind does not throw: its entry is still added, with roomNum left at 0.
            switch (e.type) {
            case 0: e.roomNum = 1000; break;
            case 3:
                if (t.size() < 3) throw Vrel::ConvertError("kind 3 needs two numbers after ','");
                e.conditionNum = ParseIntOrThrow(t[1]);
                e.effectiveNum = ParseIntOrThrow(t[2]);
                e.roomNum = 1;
                e.atkCountLimit = true;
                e.atkCount = e.effectiveNum;
                break;
            case 4:
                if (t.size() < 2) throw Vrel::ConvertError("kind 4 needs a time after ','");
                e.triggerTime = ParseFloatOrThrow(t[1]);
                e.roomNum = 1;
                break;
            case 1:
            case 2:
            case 5: e.roomNum = 1; break;
            default: break;
            }
            out.push_back(e);
        }
    } catch (const std::exception&) {
        // One bad entry rejects the whole cell: the entries parsed before it are dropped, and the
        // caller gets the same text that was logged.
        const std::string message =
            "id:" + std::to_string(rowType) + ",effect字段填写错误，请检查,出错数据 " + std::string(cell);
        engine::Log::Error(message);
        throw Vrel::ConvertError(message);
    }
    return out;
}

bool MiscTaleData::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished) return false;
    const std::string_view key = progressInfo.TableKey;
    if (key == "effect") {
        // The row's type is read as it stands now, so it must be loaded before this column for the
        // effects to carry the right id. A throw leaves the old effect list in place, since the
        // assignment comes after parsing.
        effect = ParseEffect(progressInfo.TableValue, static_cast<int32_t>(type));
        return true;
    }
    if (key == "skill") {
        skill = IntList<int32_t>(progressInfo.TableValue);
        return true;
    }
    if (key == "props") {
        props = IntList<int32_t>(progressInfo.TableValue);
        return true;
    }
    if (key == "itemList") {
        itemList = IntList<ItemType>(progressInfo.TableValue);
        return true;
    }
    return false;
}
