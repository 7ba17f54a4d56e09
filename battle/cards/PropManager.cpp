/*
 * Turns rows of the prop table into effects and HUD steps, draws props by weight, and puts props
 * on a unit's controller or takes them off. Once a row has loaded, its effect and show texts are
 * parsed, and a malformed cell empties just its own part. Lookups load the table if that has not
 * happened yet and give a fallback for an unknown prop. A gained prop adds clones of its row's
 * records to the controller; removal finds them again by the prop's number and
 * AttributeSource::Prop, the same pair the parser was given.
 */
#include "battle/cards/PropManager.h"

#include <algorithm>
#include <charconv>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"

namespace {

// Serves both directions, number to name and name to number. A PropType member missing here would
// print as its number, and its name would be read as None.
constexpr std::pair<PropType, const char*> kNames[] = {
    {PropType::WardAmulet, "WardAmulet"},
    {PropType::HunterBadge, "HunterBadge"},
    {PropType::ExtraLargeCoin, "ExtraLargeCoin"},
    {PropType::ExtraLargeUpgradeStone, "ExtraLargeUpgradeStone"},
    {PropType::ExtraLargeBreakStone, "ExtraLargeBreakStone"},
    {PropType::PhilosophersStone, "PhilosophersStone"},
    {PropType::CursedBlade, "CursedBlade"},
    {PropType::ShinyScepter, "ShinyScepter"},
    {PropType::FineShield, "FineShield"},
    {PropType::Whetstone, "Whetstone"},
    {PropType::SoulRing, "SoulRing"},
    {PropType::GemCoat, "GemCoat"},
    {PropType::RustedChain, "RustedChain"},
    {PropType::HeavyHeart, "HeavyHeart"},
    {PropType::BrittleBones, "BrittleBones"},
};

// Accepts a text that is one whole number, with spaces around it allowed: " 12 " passes, while
// "12x", "+5" and an empty text fail. Use out just after a true result, since "12x" still writes
// 12 to it.
bool ParseInt(std::string_view text, int32_t& out) {
    text = engine::TrimAsciiWhitespace(text);
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

// Empty parts are kept: "a;" gives "a" and "", and an empty text gives one empty part. The parts
// are views into the given text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A static list, so that GetPropEffect can return a reference even when there is no row.
const SkillInfoList& NoEffects() {
    static const SkillInfoList none;
    return none;
}

} // namespace

// Searches the name table from the front; a type not found there comes out as its number, which
// PropTypeFromText reads back if it is positive.
std::string PropTypeName(PropType type) {
    for (const auto& [t, name] : kNames)
        if (t == type) return name;
    return std::to_string(static_cast<int32_t>(type));
}

PropType PropTypeFromText(std::string_view text) {
    text = engine::TrimAsciiWhitespace(text);
    for (const auto& [t, name] : kNames)
        if (text == name) return t;
    int32_t n = 0;
    // Any positive number is taken, whether or not the table has such a row: "138" gives GemCoat
    // and "140" an unnamed prop. "0", "-3" and unknown words give None.
    return ParseInt(text, n) && n > 0 ? static_cast<PropType>(n) : PropType::None;
}

// ---- PropTableInfo ----

void PropTableInfo::Fields(engine::FieldVisitor& v) {
    v("propName", propName);
    v("nounDes", nounDes);
    v("property", property);
    v("job", job);
    v("type", type);
    v("quality", quality);
    v("elements", elements);
    // The two own syntaxes are kept as text and parsed once the row is complete, so the column
    // order does not matter.
    v("effect", effectText);
    v("icon", icon);
    v("value", value);
    v("isOpen", isOpen);
    v("showType", showType);
    v("isShow", isShow);
    v("show", show);
    Vrel::StaticInfo::Fields(v);
}

SkillInfoList PropTableInfo::ParseEffect(std::string_view cell, int32_t type) {
    if (engine::TrimAsciiWhitespace(cell) == "200") return {};
    // The row id is the prop's type.
    const EffectCellOrigin origin{kTablePath, std::to_string(type), "effect"};
    // Tags the records with the prop's number and AttributeSource::Prop.
    // SkillController::RemoveProp clears by the same pair, so changing one side would leave
    // effects behind after removal.
    SkillInfoList list = SkillEffectParser::ParseList(cell, type, 1, AttributeSource::Prop, origin);
    for (const auto& record : list) {
        // A relic's per-attack modifiers stay for the whole run, where a card's last one room.
        switch (record->type) {
        case SkillTriggerType::PerAttackUntilMove:
        case SkillTriggerType::EachAttack:
        case SkillTriggerType::EachAttackUntilStop:
            for (SkillAttribute key : record->infos.keys) record->infos.dic[key].roomNum = 1000;
            break;
        // Records with other triggers keep the room count the parser gave them.
        default: break;
        }
    }
    return list;
}

std::map<GameTimePoint, std::vector<SkillItemEvent>> PropTableInfo::ParseShow(std::string_view cell) {
    std::map<GameTimePoint, std::vector<SkillItemEvent>> out;
    const std::string_view text = engine::TrimAsciiWhitespace(cell);
    // Needed before splitting, because Split turns an empty text into one empty entry, which would
    // be reported as malformed.
    if (text.empty() || text == "-") return out;
    for (std::string_view entry : Split(text, ';')) {
        const auto pointAndEvents = Split(entry, ':');
        int32_t point = 0;
        // An entry needs exactly one colon and a moment from 0 to 19. "0:1|6;19:5" gives Flash
        // then Show for OnGet, and RefreshValue for HeroHurt. A trailing semicolon makes an empty
        // entry and throws.
        if (pointAndEvents.size() != 2 || !ParseInt(pointAndEvents[0], point) || point < 0 ||
            point >= kGameTimePointCount)
            throw SkillEffectError("entry \"" + std::string(entry) + "\" is not \"moment:event|event\"");
        std::vector<SkillItemEvent> events;
        for (std::string_view e : Split(pointAndEvents[1], '|')) {
            int32_t n = 0;
            if (!ParseInt(e, n) || n < 0 || n >= kSkillItemEventCount)
                throw SkillEffectError("entry \"" + std::string(entry) + "\": \"" + std::string(e) + "\" is no event");
            events.push_back(static_cast<SkillItemEvent>(n));
        }
        // emplace refuses a key that is already there, so a repeated moment is reported instead of
        // silently losing its second list.
        if (!out.emplace(static_cast<GameTimePoint>(point), std::move(events)).second)
            throw SkillEffectError("moment " + std::to_string(point) + " is given twice");
    }
    return out;
}

bool PropTableInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    // Both cells are parsed when the row reports it is finished; before that the texts or the type
    // may not have been read yet.
    if (!progressInfo.IsFinished) return false;
    // A bad cell is logged naming the row and column; the row keeps the rest.
    const int32_t owner = static_cast<int32_t>(type);
    try {
        effect = ParseEffect(effectText, owner);
    } catch (const SkillEffectError& e) {
        // The failed parse assigned nothing, so this clears what an earlier load may have left.
        // The show cell has its own try block below and is still parsed after a bad effect cell.
        effect.clear();
        SkillEffectParser::LogBadCell(SkillEffectParser::CellErrorText(owner, "effect", effectText),
                                      {kTablePath, IdStr(), "effect"}, effectText, e.what(), "the prop has no effects");
    }
    try {
        skillItemEvents = ParseShow(show);
    } catch (const SkillEffectError& e) {
        skillItemEvents.clear();
        SkillEffectParser::LogBadCell("道具显示效果填写错误.错误字段:" + show, {kTablePath, IdStr(), "show"}, show,
                                      e.what(), "the prop plays no HUD animation");
    }
    return false;
}

// ---- PropManager ----

void PropManager::Awake() {
    // The table is loaded before the instance is claimed, so code that reaches the manager through
    // instance finds the load already attempted.
    LoadTable();
    instance.Claim(this);
}

void PropManager::OnDestroy() { instance.Release(this); }

bool PropManager::LoadTable() {
    return Vrel::StaticGroup<PropTableInfo>::ReloadFromJsonFile(PropTableInfo::kTablePath);
}

std::shared_ptr<PropTableInfo> PropManager::GetPropInfo(PropType type) {
    using Group = Vrel::StaticGroup<PropTableInfo>;
    // Lets the static lookups work before any PropManager has awoken.
    if (!Group::HasReloaded()) LoadTable();
    return Group::GetStaticInfoById(static_cast<int32_t>(type));
}

PropProperty PropManager::GetPropProperty(PropType type) {
    const auto row = GetPropInfo(type);
    // An unknown prop counts as Gain, so it is neither blocked as a curse nor listed among the
    // curses.
    return row ? row->property : PropProperty::Gain;
}

const SkillInfoList& PropManager::GetPropEffect(PropType type) {
    const auto row = GetPropInfo(type);
    return row ? row->effect : NoEffects();
}

bool PropManager::CanBuyProp(PropType type) {
    BattleDataManager* run = BattleDataManager::instance.get();
    // Having exactly the price is enough. Without a running battle nothing can be bought.
    return run && run->BattleMedal.Value() >= CardManager::GetCurrentPrice(type);
}

std::vector<PropType> PropManager::RandomProp(const std::vector<PropType>& held,
                                              std::vector<WeightItemLibUnit>& weightItemLibUnits, int count) {
    std::vector<PropType> chosen;
    int attempts = 0;
    // The slot counter moves on when a prop is chosen or an entry has no row. A held, repeated or
    // closed prop is drawn again for the same slot, so the result can be shorter than count but
    // holds no duplicates.
    for (int slot = 0; slot < count;) {
        // The limit covers the whole call, not one slot: 1000 draws are made and the next try
        // stops. Without it, a library whose entries are all held or closed could keep the loop
        // going. What was chosen so far is still returned.
        if (++attempts > kMaxDrawAttempts) {
            engine::Log::Error("选不出足够的道具");
            break;
        }
        const auto unit = Vrel::WeightInfo::GetRandomInfo(weightItemLibUnits);
        if (!unit) break; // nothing left to draw from
        const auto id = static_cast<PropType>(unit->itemID);
        const auto row = GetPropInfo(id);
        if (!row) { // a library entry without a row uses up its slot
            // With count 3 and one such entry drawn, at most 2 props come back.
            ++slot;
            continue;
        }
        if (std::find(held.begin(), held.end(), id) != held.end() ||
            std::find(chosen.begin(), chosen.end(), id) != chosen.end() || row->isOpen != 1)
            continue;
        chosen.push_back(id);
        ++slot;
    }
    return chosen;
}

// ---- the controller's props ----

bool SkillController::AddProp(PropType type, CardSource source) {
    // A unit holds a prop at most once. Returning false here, before anything is added, tells both
    // CardManager::AddProp overloads to stop.
    if (curPropInfos.ContainsKey(type)) {
        FightEvents::Current().Push(fight::TipShown{Vrel::VrelExtend::ToText("飘分提示_已拥有遗物提示")});
        return false;
    }
    curPropInfos.Add(type, SkillInfoData{source, 1, 0});
    // Copies, as for cards: a record's trigger counters belong to this holder alone.
    for (const auto& record : PropManager::GetPropEffect(type))
        if (record) AddSkillInfo(record->Clone());
    return true;
}

void SkillController::RemoveProp(int propId) {
    // Does not check that the prop is held; CardManager::RemoveProp does so before calling. The
    // entry and the effects are stored apart, so both must be removed.
    curPropInfos.Remove(static_cast<PropType>(propId));
    ClearOwnerEffects(propId, AttributeSource::Prop);
    // Only the hero's props have icons; a monster's prop leaves the strip alone.
    CharacterManager* registry = CharacterManager::instance.get();
    const bool hero = registry && character && registry->CurrentControllerPalyer.get() == character.get();
    if (hero) FightEvents::Current().Push(fight::HudPropRemoved{propId});
}
