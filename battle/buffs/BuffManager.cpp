/*
 * Reads the buff table and answers lookups in it. While a row loads, OnFieldLoadProgress parses
 * the columns that need special treatment, collects their errors, and on completion reports them
 * and builds the map that Events reads. The rows live in the static group shared by all callers;
 * the static lookups load it on demand, so they do not depend on Awake. A manager adds only its
 * own copy of the search keys and the list of snapshot attributes.
 */
#include "battle/buffs/BuffManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/NumberText.h"

namespace {

using Vrel::ConvertError;
using Vrel::NumberText;
using Vrel::UniversalValueConverter;

// Indexed by the BuffEvent number, so the order must match the enum. If kBuffEventCount grows
// without a new name here, the last entry is null and EnumField would compare text against it.
constexpr const char* kBuffEventNames[kBuffEventCount] = {
    "ChangeAttribute", "TakeDamage",   "TakeFireDamage", "TakePoisonDamage", "TakeIceDamage",
    "ThunderLink",     "PlayParticle", "BreakEvent",     "AddBuff",          "BeatBack",
    "ReplyHpByMaxHp",  "Draw",         "SetModelSize",   "AddBuffToAllEnemy"};
// Indexed by the SkillAttributeType number, in the same way.
constexpr const char* kValueTypeNames[kSkillAttributeTypeCount] = {"Fixed", "PercentOfBase", "PercentOfTotal",
                                                                   "AddBuffToSelf"};

// Failure is reported by throwing, with `what` naming the field; OnFieldLoadProgress catches it
// for each cell.
int32_t Int(std::string_view text, std::string_view what) {
    int32_t n = 0;
    if (!NumberText::ParseInteger(text, n))
        throw ConvertError(std::string(what) + " \"" + std::string(text) + "\" is not a whole number");
    return n;
}

float Float(std::string_view text, std::string_view what) {
    float n = 0.0f;
    if (!NumberText::ParseFloat(text, n, false))
        throw ConvertError(std::string(what) + " \"" + std::string(text) + "\" is not a number");
    return n;
}

// A number, or a member name looked up by `nameOf` over 0 .. count - 1.
template <class NameOf> int32_t EnumField(std::string_view text, int32_t count, NameOf nameOf, std::string_view what) {
    // For an event, "2" and "TakeFireDamage" both give 2, while "14" is refused because the count
    // is 14. Names must match in case; spaces around them do not matter.
    const std::string_view s = engine::TrimAsciiWhitespace(text);
    int32_t n = 0;
    if (NumberText::ParseInteger(s, n)) {
        if (n < 0 || n >= count) throw ConvertError(std::string(what) + " " + std::to_string(n) + " is unknown");
        return n;
    }
    for (int32_t i = 0; i < count; ++i)
        if (s == nameOf(i)) return i;
    throw ConvertError(std::string(what) + " \"" + std::string(s) + "\" is unknown");
}

// Milliseconds to seconds.
float Millis(std::string_view cell, std::string_view what) { return static_cast<float>(Int(cell, what)) / 1000.0f; }

} // namespace

// buffInfos is not listed, because it is derived from the six event lists once the row is
// complete.
void BuffTableInfo::Fields(engine::FieldVisitor& v) {
    v("type", type);
    v("duration", duration);
    v("priority", priority);
    v("beginInfos", beginInfos);
    v("unitInfos", unitInfos);
    v("stopInfos", stopInfos);
    v("takeDamageInfos", takeDamageInfos);
    v("giveBackInfos", giveBackInfos);
    v("atkInfos", atkInfos);
    v("unit", unit);
    v("particleId", particleId);
    v("hasAtkCountLimt", hasAtkCountLimt);
    v("atkCount", atkCount);
    v("roomNum", roomNum);
    v("search", search);
    v("maxBuffNum", maxBuffNum);
    v("resistanceId", resistanceId);
    Vrel::StaticInfo::Fields(v);
}

BuffEventList BuffTableInfo::ParseEvents(std::string_view cell) {
    BuffEventList out;
    const std::string_view trimmed = engine::TrimAsciiWhitespace(cell);
    // A lone "0" means no events, although 0 is also the number of ChangeAttribute. That event
    // with every other field at its default can be written as "0,0" or by name.
    if (trimmed.empty() || trimmed == "0" || trimmed == "-") return out;
    for (std::string_view entry : UniversalValueConverter::Split(trimmed, ';')) {
        // Lets a cell end in ";" or contain a blank entry without an error.
        if (engine::TrimAsciiWhitespace(entry).empty()) continue;
        const auto f = UniversalValueConverter::Split(entry, ',');
        if (f.size() > 5) throw ConvertError("event \"" + std::string(entry) + "\" has more than five fields");
        // The entry "1,2,0,15" becomes a TakeDamage event with attribute 2, value type 0 and value
        // 15; otherValue keeps its default of 0.
        BuffEventInfo e;
        e.eventType = static_cast<BuffEvent>(EnumField(
            f[0], kBuffEventCount, [](int32_t i) { return kBuffEventNames[i]; }, "event"));
        if (f.size() > 1)
            e.buffAttribute = static_cast<SkillAttribute>(EnumField(
                f[1], kSkillAttributeCount,
                [](int32_t i) { return SkillAttributeName(static_cast<SkillAttribute>(i)); }, "attribute"));
        if (f.size() > 2)
            e.valueType = static_cast<SkillAttributeType>(EnumField(
                f[2], kSkillAttributeTypeCount, [](int32_t i) { return kValueTypeNames[i]; }, "value type"));
        if (f.size() > 3) e.value = Float(f[3], "value");
        if (f.size() > 4) e.otherValue = Float(f[4], "other value");
        out.push_back(e);
    }
    return out;
}

// Returns true for the columns parsed here, even when parsing failed, and false for other columns
// and for the finishing call.
bool BuffTableInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished) {
        // The id is read last, so the cell errors are reported now.
        for (const auto& error : cellErrors)
            engine::Log::Error(std::string("BuffTableInfo: table \"") + kTablePath + "\" row \"" + IdStr() + "\" " +
                               error + "; the cell is left empty");
        // Emptied so that another load of this row does not report the same errors again.
        cellErrors.clear();
        // These are copies: changing beginInfos or another list later does not reach buffInfos or
        // Events.
        buffInfos[BuffPoint::Add] = beginInfos;
        buffInfos[BuffPoint::Unit] = unitInfos;
        buffInfos[BuffPoint::End] = stopInfos;
        buffInfos[BuffPoint::TakeDamage] = takeDamageInfos;
        buffInfos[BuffPoint::TakeDamageToSource] = giveBackInfos;
        buffInfos[BuffPoint::BeforeAtk] = atkInfos;
        return false;
    }
    const std::string_view key = progressInfo.TableKey;
    const std::string_view cell = progressInfo.TableValue;
    // Picks the list a column fills; null means the column is not an event list.
    BuffEventList* events = key == "beginInfos"        ? &beginInfos
                            : key == "unitInfos"       ? &unitInfos
                            : key == "stopInfos"       ? &stopInfos
                            : key == "takeDamageInfos" ? &takeDamageInfos
                            : key == "giveBackInfos"   ? &giveBackInfos
                            : key == "atkInfos"        ? &atkInfos
                                                       : nullptr;
    const bool own = events || key == "unit" || key == "hasAtkCountLimt" || key == "duration" || key == "search";
    if (!own) return false;
    try {
        if (events) {
            *events = ParseEvents(cell);
        } else if (key == "unit") {
            // The cell holds whole milliseconds: 1500 becomes 1.5 seconds.
            unit = UniversalValueConverter::IsEmptyCell(cell) ? 0.0f : Millis(cell, "interval");
        } else if (key == "hasAtkCountLimt") {
            // Only 1 switches the limit on; any other number counts as off.
            hasAtkCountLimt = !UniversalValueConverter::IsEmptyCell(cell) && Int(cell, "attack limit flag") == 1;
        } else if (key == "duration") {
            // "-" has to be tested first, since it is not a whole number and Millis would throw on
            // it.
            duration = engine::TrimAsciiWhitespace(cell) == "-" ? std::numeric_limits<float>::infinity()
                                                                : Millis(cell, "duration");
        } else {
            search.clear();
            if (!UniversalValueConverter::IsEmptyCell(cell)) {
                const auto parts = UniversalValueConverter::Split(cell, '|');
                // The order matters, because SearchBuffId compares position by position: "12|3|0"
                // is skill 12, skill level 3, equipment level 0.
                if (parts.size() != 3) throw ConvertError("needs skill|skill level|equipment level");
                for (auto p : parts) search.push_back(Int(p, "search number"));
            }
        }
    } catch (const std::exception& e) {
        // The row keeps its other cells; this one keeps its empty default.
        cellErrors.push_back("column \"" + std::string(key) + "\": " + e.what() + " (cell \"" + std::string(cell) +
                             "\")");
    }
    return true;
}

const BuffEventList& BuffTableInfo::Events(BuffPoint point) const {
    // Static, so the returned reference stays valid when a point has no list.
    static const BuffEventList none;
    auto it = buffInfos.find(point);
    return it == buffInfos.end() ? none : it->second;
}

bool BuffManager::LoadTable() {
    return Vrel::StaticGroup<BuffTableInfo>::ReloadFromJsonFile(BuffTableInfo::kTablePath);
}

std::shared_ptr<BuffTableInfo> BuffManager::GetBuffInfo(int32_t id) {
    if (!Vrel::StaticGroup<BuffTableInfo>::HasReloaded()) LoadTable();
    return Vrel::StaticGroup<BuffTableInfo>::GetStaticInfoById(id);
}

const std::vector<SkillAttribute>& BuffManager::SnapshotAttributes() {
    using A = SkillAttribute;
    static const std::vector<SkillAttribute> attributes = {
        A::MaxHp,      A::Attack,     A::CritRate,    A::KnockbackDistance, A::IceFactor,
        A::FireFactor, A::WindFactor, A::EarthFactor, A::CritMultiplier};
    return attributes;
}

void BuffManager::Awake() {
    instance.Claim(this);
    // The table must be loaded before Init, which copies the rows' search keys.
    LoadTable();
    Init();
}

void BuffManager::Init() {
    // Cleared first, so Init can run again after a reload without keeping old rows. SearchBuffId
    // reads the table itself and not this list.
    searchList.Clear();
    for (const auto& [id, row] : Vrel::StaticGroup<BuffTableInfo>::Infos()) searchList.Add(id, row->search);
    buffAttributes = SnapshotAttributes();
}

bool BuffManager::SearchBuffId(int skillId, int skillLv, int equipLv, int& buffId) {
    // Set before the early return, so the caller never keeps an old id after a failed search.
    buffId = -1;
    if (skillLv <= 0) return false;
    if (!Vrel::StaticGroup<BuffTableInfo>::HasReloaded()) LoadTable();
    const std::vector<int32_t> wanted = {skillId, skillLv, equipLv};
    for (const auto& [id, row] : Vrel::StaticGroup<BuffTableInfo>::Infos()) {
        // All three numbers must be equal, with no fallback to a lower level: a search for 12, 3,
        // 1 does not find a row with "12|3|0". Rows with an empty search list never match.
        if (row->search == wanted) {
            buffId = id;
            return true;
        }
    }
    return false;
}
