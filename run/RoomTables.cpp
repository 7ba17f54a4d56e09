/*
 * Reads the cells of the room and event tables, draws stages, event series and follow-up events
 * from their rows, and checks the two tables against each other. The lookups by id go through a
 * lazy load that brings in both tables and then runs the check, because rooms name event series
 * and events name rooms. The check repairs nothing: it flags the faulty row, collects a
 * description and logs it, and the row stays in its table. So the draws keep their own fallbacks,
 * mostly an id of 0, for rows that have nothing to draw. Random numbers come from the generator
 * the caller passes in.
 */
#include "run/RoomTables.h"

#include <algorithm>
#include <map>

#include "battle/BattleDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Sprite.h"
#include "framework/tables/StaticGroup.h"

namespace {
using Converter = Vrel::UniversalValueConverter;

int32_t ParseInt(std::string_view text) { return Converter::ConvertStringToUniversalValue<int32_t>(text, true); }

// "a|b|c" as numbers, empty parts skipped.
template <class T> std::vector<T> ParseBarList(std::string_view cell) {
    // Skipping closes the gap: "3||7" gives two numbers, with 7 at index 1. This matters for
    // rewardType, whose entries are matched with the medal column by index.
    std::vector<T> out;
    if (Converter::IsEmptyCell(cell)) return out;
    for (std::string_view part : Converter::Split(cell, '|'))
        if (!part.empty()) out.push_back(static_cast<T>(ParseInt(part)));
    return out;
}
} // namespace

// ---- rooms ------------------------------------------------------------------------------------

int32_t RoomStaticInfo::GetEventSeriesForWeight(engine::Random& random) const {
    // A failed draw becomes series 0. Check reports beforehand the rooms of kinds 2, 3 and 8 whose
    // group is empty or has no weight.
    const auto drawn = Vrel::WeightInfo::GetRandomInfo(group, false, random);
    return drawn ? drawn->eventSeries : 0;
}

// Uses the stages already played in the current run. Without a BattleDataManager the empty set is
// passed instead, so every stage of the row can be drawn.
int32_t RoomStaticInfo::GetRoomSceneStageID(engine::Random& random) const {
    static const std::set<int32_t> none;
    BattleDataManager* run = BattleDataManager::instance.get();
    return GetRoomSceneStageID(run ? run->UsedStageID.Value() : none, random);
}

// Draws evenly among the stages not in used: with scene {11, 12, 13} and used {11, 13} only 12 can
// come out. A stage listed twice in scene keeps its double chance. The drawn stage is not added to
// used here; that is left to the caller. A row without stages gives 0.
int32_t RoomStaticInfo::GetRoomSceneStageID(const std::set<int32_t>& used, engine::Random& random) const {
    if (scene.empty()) return 0;
    std::vector<int32_t> fresh = scene;
    // Walks from the back, so that an erase only shifts elements already looked at. The decrement
    // inside the condition lets the unsigned index stop after 0 without wrapping.
    for (size_t i = fresh.size(); i-- > 0;)
        if (used.count(fresh[i])) fresh.erase(fresh.begin() + static_cast<std::ptrdiff_t>(i));
    if (!fresh.empty()) return fresh[static_cast<size_t>(random.Range(0, static_cast<int>(fresh.size())))];
    engine::Log::Error("房间ID为" + std::to_string(Id()) +
                       "选不出关卡，关卡数量不够，已经用完,请检查表！！！！！！！！！！！！！！！");
    // With every stage used up, a repeat from the full list is preferred to no stage at all, so
    // the room can still be played.
    return scene[static_cast<size_t>(random.Range(0, static_cast<int>(scene.size())))];
}

bool RoomStaticInfo::LoadTable() { return Vrel::StaticGroup<RoomStaticInfo>::ReloadFromJsonFile(kTablePath, false); }

std::shared_ptr<RoomStaticInfo> RoomStaticInfo::Find(int32_t roomID) {
    RoomTables::EnsureLoaded();
    return Vrel::StaticGroup<RoomStaticInfo>::GetStaticInfoById(roomID);
}

// ---- events -----------------------------------------------------------------------------------

std::vector<ChoiceIdList> EventStaticInfo::ParseChoiceId(std::string_view cell) {
    // Semicolons part the choices, commas the possible next events of one choice, and a bar the id
    // from its weight. "101|3,102|1;103|5" gives two lists: the first holds 101 with weight 3 and
    // 102 with weight 1, the second only 103.
    std::vector<ChoiceIdList> choices;
    if (Converter::IsEmptyCell(cell)) return choices;
    for (std::string_view choice : Converter::Split(cell, ';')) {
        // An empty choice adds no list, so a trailing semicolon does no harm, but in
        // "101|1;;102|1" event 102 lands in list 1, not 2. List indexes are choice numbers, and
        // Check compares their count with the choices shown.
        if (choice.empty()) continue;
        ChoiceIdList& list = choices.emplace_back();
        for (std::string_view entry : Converter::Split(choice, ',')) {
            WeightChoiceIdLibUnit& slot = list.emplace_back();
            const auto parts = Converter::Split(entry, '|');
            // An entry without an id stays in the list as a marked slot, so that Check can report
            // it with its choice number. Reading parts[0] relies on Split giving at least one part
            // even for empty text.
            if (parts[0].empty()) {
                slot.emptySlot = true;
                continue;
            }
            try {
                // Thrown inside the try on purpose: a wrong number of parts, as in "5" or "5|1|2",
                // then takes the same way out as a bad number, and the error passed on quotes the
                // whole entry.
                if (parts.size() != 2) throw Vrel::ConvertError("not id|weight");
                slot.choiceId = ParseInt(parts[0]);
                slot.weight = ParseInt(parts[1]);
            } catch (const Vrel::ConvertError&) {
                engine::Log::Error("111");
                throw Vrel::ConvertError("choiceId entry \"" + std::string(entry) + "\" is not id|weight");
            }
        }
    }
    return choices;
}

// Parses the columns whose cells need their own format and answers true for them. For other
// columns, and for the call that marks the end of loading, it answers false and leaves the row
// untouched.
bool EventStaticInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished) return false;
    const std::string_view key = progressInfo.TableKey;
    const std::string_view cell = progressInfo.TableValue;
    if (key == "type") {
        // The cast does not test the number; KnownEventType does that later, when Check runs over
        // the loaded rows.
        type = static_cast<EventType>(ParseInt(cell));
    } else if (key == "rewardType") {
        rewardType = ParseBarList<EventRewardType>(cell);
    } else if (key == "Fixed") {
        Fixed = ParseBarList<SkillType>(cell);
    } else if (key == "choiceId") {
        choiceId = ParseChoiceId(cell);
    } else {
        return false;
    }
    return true;
}

// Draws the next event from the list of one choice, by weight. With the list 101|3,102|1 event 101
// is to come up three times as often as 102. An index outside the lists or a failed draw is logged
// and gives 0.
int32_t EventStaticInfo::GetEventChoiceIDForWeight(int index, engine::Random& random) const {
    if (index < 0 || static_cast<size_t>(index) >= choiceId.size()) {
        engine::Log::Error("table/table_event row " + IdStr() + " has no choice " + std::to_string(index) +
                           " in its choiceId");
        return 0;
    }
    const auto drawn = Vrel::WeightInfo::GetRandomInfo(choiceId[static_cast<size_t>(index)], false, random);
    if (!drawn) {
        engine::Log::Error("table/table_event row " + IdStr() + " choice " + std::to_string(index) +
                           " has no next event to draw");
        return 0;
    }
    return drawn->choiceId;
}

// Takes the first entry for the chapter. A room of -1 there counts as not filled in and ends the
// search. With chapter 1 naming room 40 and chapter 2 naming -1, asking for chapter 2 logs the gap
// and falls back to the first entry, room 40. currentEventID only serves the log text.
int32_t EventStaticInfo::GetEventSceneRoomID(int chapter, int currentEventID) const {
    for (const EventScene& entry : scene) {
        if (entry.chapter != chapter) continue;
        if (entry.roomID == -1) break;
        return entry.roomID;
    }
    engine::Log::Error("检查表！！！！！ " + std::to_string(currentEventID) + "事件没有填第" + std::to_string(chapter) +
                       "章的scene字段");
    return scene.empty() ? 0 : scene.front().roomID;
}

// Goes from the event to its room for the chapter, then draws from that room's stages, leaving out
// those the run has used. 0 means that the room has no row or no stages.
int32_t EventStaticInfo::GetEventBattleStageID(int chapter, engine::Random& random) const {
    const int32_t roomID = GetEventSceneRoomID(chapter, Id());
    auto room = RoomStaticInfo::Find(roomID);
    if (!room) {
        engine::Log::Error("table/table_event row " + IdStr() + ": its battle room " + std::to_string(roomID) +
                           " is not in table/table_room");
        return 0;
    }
    return room->GetRoomSceneStageID(random);
}

std::shared_ptr<const engine::Sprite> EventStaticInfo::TitleIcon() const {
    return titleIcon.empty() ? nullptr : engine::Sprite::Load(TitleIconPath());
}

// Decides in Check whether choiceText, choiceReach and choiceId must match in length. A new event
// type has to be listed here or in KnownEventType, otherwise Check reports its rows as unknown and
// skips their other tests.
bool EventStaticInfo::ShowsChoices(EventType type) {
    switch (type) {
    case EventType::Choice:
    case EventType::Fight:
    case EventType::CardMiniGame:
    case EventType::EliteLevel:
    case EventType::StoryRoom:
    case EventType::DiceMiniGame:
    case EventType::DartsMiniGame:
    case EventType::SpecialMode: return true;
    default: return false;
    }
}

// Outcomes whose medal entry must be a real range, with max above min. An outcome missing here has
// its range left untested by Check.
bool EventStaticInfo::DrawsNumber(EventRewardType type) {
    switch (type) {
    case EventRewardType::Medal:
    case EventRewardType::RestoreHp:
    case EventRewardType::RaiseMaxHp:
    case EventRewardType::RaiseAttack:
    case EventRewardType::RandomUpgradeSkill:
    case EventRewardType::ChooseUpgradeSkill:
    case EventRewardType::LoseHpPercent:
    case EventRewardType::DeleteSkill:
    case EventRewardType::LoseMaxHp:
    case EventRewardType::SpendMedals:
    case EventRewardType::DeleteRandomProp:
    case EventRewardType::SpendMedalPercent: return true;
    default: return false;
    }
}

bool EventStaticInfo::ReadsNumbers(EventRewardType type) {
    // A buff id and the shown win number are read from minValue alone.
    return DrawsNumber(type) || type == EventRewardType::AddBuff || type == EventRewardType::YouWin;
}

bool EventStaticInfo::LoadTable() { return Vrel::StaticGroup<EventStaticInfo>::ReloadFromJsonFile(kTablePath, false); }

std::shared_ptr<EventStaticInfo> EventStaticInfo::Find(int32_t eventID) {
    RoomTables::EnsureLoaded();
    return Vrel::StaticGroup<EventStaticInfo>::GetStaticInfoById(eventID);
}

// ---- the load check ---------------------------------------------------------------------------

namespace {

bool KnownEventType(EventType t) {
    return t == EventType::End || t == EventType::Settlement || EventStaticInfo::ShowsChoices(t) ||
           t == EventType::Shop;
}

// Tests plain numbers, so a new outcome outside these ranges, for example 16, is reported until it
// is added here.
bool KnownRewardType(EventRewardType t) {
    const int v = static_cast<int>(t);
    return (v >= 0 && v <= 15) || (v >= 100 && v <= 107) || v == 200 || v == 300;
}

bool KnownReachType(ChoiceReachType t) {
    const int v = static_cast<int>(t);
    return v == -1 || (v >= 1 && v <= 6) || (v >= 102 && v <= 104) || v == 201 || v == 202;
}

// Screens whose result (won or lost) picks choice list 0 or 1.
bool HasOutcomeLists(EventType t) {
    return t == EventType::CardMiniGame || t == EventType::DiceMiniGame || t == EventType::SpecialMode;
}

// The rooms named by these events are remembered during Check, which then makes sure they have
// stages.
bool StartsBattle(EventType t) {
    return t == EventType::Fight || t == EventType::EliteLevel || t == EventType::SpecialMode;
}

// Room kinds that load an arena stage when entered.
bool IsBattleRoom(int32_t type) { return type == 1 || type == 5; }
// Room kinds that draw an event series when entered.
bool DrawsSeries(int32_t type) { return type == 2 || type == 3 || type == 8; }

// Negative weights count as 0 and so cannot cancel positive ones: -5 and 5 add up to 5. The 64-bit
// sum leaves room for many large weights.
template <class T> int64_t WeightSum(const std::vector<T>& list) {
    int64_t sum = 0;
    for (const T& e : list) sum += std::max<int64_t>(e.weight, 0);
    return sum;
}

// Writes into the caller's list through a reference, so that list has to outlive the checker.
class Checker {
public:
    explicit Checker(std::vector<RoomTableFault>& faults) : faults_(faults) {}

    // Flags the row and records the fault in one step, so the flag and the list cannot drift
    // apart. Being a template, it serves rows of both tables.
    template <class Row> void Fault(const char* table, Row& row, std::string field, std::string what) {
        row.tableFault = true;
        faults_.push_back(RoomTableFault{table, row.Id(), std::move(field), std::move(what)});
    }
    // A pool drawn from: when `needed`, not empty; when not empty, weights above 0 in sum.
    template <class Row, class T> void Pool(const char* table, Row& row, const char* field, const std::vector<T>& list,
                                            bool needed, const std::string& why) {
        if (list.empty()) {
            // An empty pool that nothing draws from is fine, and then why goes unused; callers
            // with an optional pool pass "".
            if (needed) Fault(table, row, field, "is empty, but " + why);
            return;
        }
        if (WeightSum(list) <= 0) Fault(table, row, field, "weights add up to 0");
    }

private:
    std::vector<RoomTableFault>& faults_;
};

constexpr const char* kRoomTable = RoomStaticInfo::kTablePath;
constexpr const char* kEventTable = EventStaticInfo::kTablePath;

std::string Num(int64_t v) { return std::to_string(v); }

} // namespace

// The order of the passes matters: event series are gathered before the rooms that refer to them,
// and rooms used for event battles are tested last, once all events have named them.
std::vector<RoomTableFault> RoomTables::Check(const RoomRows& rooms, const EventRows& events) {
    std::vector<RoomTableFault> faults;
    Checker check(faults);
    std::set<int32_t> seriesWithEvents;
    for (const auto& [id, event] : events)
        if (event) seriesWithEvents.insert(event->series);
    // Rooms an event battle takes its stages from.
    std::map<int32_t, int32_t> battleRooms; // room -> first event naming it

    for (const auto& [id, roomPtr] : rooms) {
        if (!roomPtr) continue;
        RoomStaticInfo& room = *roomPtr;
        // Clears the mark of an earlier check, so that a corrected row does not stay flagged.
        // Anything that flags a room has to come after this point.
        room.tableFault = false;
        if (room.type < 0 || room.type > 8) check.Fault(kRoomTable, room, "type", "is not a room kind 0..8");
        check.Pool(kRoomTable, room, "group", room.group, DrawsSeries(room.type),
                   "a room of kind " + Num(room.type) + " draws its event series from it");
        for (const RoomEventLibUnit& g : room.group)
            if (!seriesWithEvents.count(g.eventSeries))
                check.Fault(kRoomTable, room, "group", "series " + Num(g.eventSeries) + " has no event row");
        check.Pool(kRoomTable, room, "skill", room.skill, false, "");
        check.Pool(kRoomTable, room, "item", room.item, false, "");
        // The upper end is exclusive, so 20|20 would hold no value, while 20|21 always gives 20.
        // An empty cell is allowed and means no range.
        if (!room.medal.empty() && (room.medal.size() != 2 || room.medal[1] <= room.medal[0]))
            check.Fault(kRoomTable, room, "medal", "is not a range min|max with max above min");
        if (IsBattleRoom(room.type) && room.scene.empty())
            check.Fault(kRoomTable, room, "scene", "is empty, but a battle room loads a stage from it");
    }

    for (const auto& [id, eventPtr] : events) {
        if (!eventPtr) continue;
        EventStaticInfo& event = *eventPtr;
        event.tableFault = false;
        const EventType type = event.type;
        if (!KnownEventType(type)) {
            check.Fault(kEventTable, event, "type", Num(static_cast<int>(type)) + " is not an event type");
            // The remaining tests depend on the type, so an unknown one ends the work on this row
            // after a single fault.
            continue;
        }
        const size_t shown = EventStaticInfo::ShowsChoices(type) ? event.choiceText.size() : 0;
        if (EventStaticInfo::ShowsChoices(type)) {
            if (event.choiceText.empty()) {
                check.Fault(kEventTable, event, "choiceText", "is empty on a choice screen");
                // Without texts there is no number of choices to compare with, so the row's other
                // columns stay untested until this is filled in.
                continue;
            }
            if (event.choiceReach.size() != shown)
                check.Fault(kEventTable, event, "choiceReach",
                            Num(static_cast<int64_t>(event.choiceReach.size())) + " entries for " +
                                Num(static_cast<int64_t>(shown)) + " choices");
            // These screens index the lists by result, not by button, so they need two even with
            // one choice: a dice game with one text needs 2 lists, a fight with three texts needs
            // 3.
            const size_t lists = HasOutcomeLists(type) ? std::max<size_t>(shown, 2) : shown;
            if (event.choiceId.size() != lists)
                check.Fault(kEventTable, event, "choiceId",
                            Num(static_cast<int64_t>(event.choiceId.size())) + " lists where " +
                                Num(static_cast<int64_t>(lists)) + " are drawn from" +
                                (HasOutcomeLists(type) ? " (0 won, 1 lost)" : ""));
        } else if ((type == EventType::End || type == EventType::Shop) && event.choiceText.empty()) {
            check.Fault(kEventTable, event, "choiceText", "is empty, but the leave button takes its text from it");
        }
        for (size_t i = 0; i < event.choiceReach.size(); ++i)
            if (!KnownReachType(event.choiceReach[i].chiceType))
                check.Fault(kEventTable, event, "choiceReach",
                            "entry " + Num(static_cast<int64_t>(i)) + " is not a requirement type");
        for (size_t c = 0; c < event.choiceId.size(); ++c) {
            const ChoiceIdList& list = event.choiceId[c];
            const std::string where = "choice " + Num(static_cast<int64_t>(c));
            // An empty slot hides the weight fault of the same list, while the ids of the list's
            // other slots are still looked up below.
            if (std::any_of(list.begin(), list.end(), [](const auto& s) { return s.emptySlot; }))
                check.Fault(kEventTable, event, "choiceId", where + " has an empty slot");
            else if (WeightSum(list) <= 0)
                check.Fault(kEventTable, event, "choiceId", where + " weights add up to 0");
            for (const WeightChoiceIdLibUnit& slot : list)
                if (!slot.emptySlot && !events.ContainsKey(slot.choiceId))
                    check.Fault(kEventTable, event, "choiceId",
                                where + " names event " + Num(slot.choiceId) + ", which has no row");
        }

        // Collected over all outcomes first, so that a missing pool is reported once, however many
        // outcomes draw from it.
        bool needsSkill = false, needsItem = false, needsFixed = false, needsGroup = false;
        for (size_t i = 0; i < event.rewardType.size(); ++i) {
            const EventRewardType r = event.rewardType[i];
            const std::string entry =
                "rewardType entry " + Num(static_cast<int64_t>(i)) + " (" + Num(static_cast<int>(r)) + ")";
            if (!KnownRewardType(r)) {
                check.Fault(kEventTable, event, "rewardType", entry + " is not an outcome");
                continue;
            }
            if (EventStaticInfo::ReadsNumbers(r)) {
                // Outcome i reads medal entry i. With three outcomes and two medal entries, the
                // third is reported only if it reads numbers at all.
                if (i >= event.medal.size())
                    check.Fault(kEventTable, event, "medal", "has no entry for " + entry);
                else if (EventStaticInfo::DrawsNumber(r) && event.medal[i].maxValue <= event.medal[i].minValue)
                    check.Fault(kEventTable, event, "medal",
                                "entry " + Num(static_cast<int64_t>(i)) + " is not a range with max above min");
            }
            needsSkill |= r == EventRewardType::RandomSkill || r == EventRewardType::ChooseSkill;
            needsItem |=
                r == EventRewardType::RandomProp || r == EventRewardType::ChooseProp || r == EventRewardType::GainCurse;
            needsFixed |= r == EventRewardType::GivenSkillCard;
            needsGroup |= r == EventRewardType::CustomSkillCardPool;
        }
        check.Pool(kEventTable, event, "skill", event.skill, needsSkill, "an outcome draws cards from it");
        // The endless start event needs its item pool whatever its rewardType says, since curses
        // are drawn from that row directly.
        check.Pool(kEventTable, event, "item", event.item, needsItem || id == EventStaticInfo::kEndlessStartCurseEvent,
                   "props or curses are drawn from it");
        check.Pool(kEventTable, event, "FixedGroup", event.FixedGroup, needsGroup, "an outcome draws a card from it");
        if (needsFixed && event.Fixed.empty())
            check.Fault(kEventTable, event, "Fixed", "is empty, but an outcome gives its cards");

        if ((StartsBattle(type) || type == EventType::Shop) && event.scene.empty())
            check.Fault(kEventTable, event, "scene",
                        type == EventType::Shop ? "is empty, but the shop opens for its room"
                                                : "is empty, but the event starts a battle in its room");
        for (const EventScene& s : event.scene) {
            // A chapter without a room is no fault here; GetEventSceneRoomID logs it if that
            // chapter is ever asked for.
            if (s.roomID == -1) continue;
            if (!rooms.ContainsKey(s.roomID))
                check.Fault(kEventTable, event, "scene",
                            "chapter " + Num(s.chapter) + " names room " + Num(s.roomID) + ", which has no row");
            else if (StartsBattle(type))
                battleRooms.emplace(s.roomID, id);
        }
    }
    // Added to the list directly, because there is no row to flag.
    if (!events.ContainsKey(EventStaticInfo::kEndlessStartCurseEvent))
        faults.push_back(RoomTableFault{kEventTable, EventStaticInfo::kEndlessStartCurseEvent, "id",
                                        "the endless start curses are drawn from this row, which is missing"});

    // Covers rooms that are not battle rooms by kind but get a battle through an event. Running
    // after the rooms loop keeps the flag set here from being cleared again.
    for (const auto& [roomID, eventID] : battleRooms) {
        const auto* room = rooms.Find(roomID);
        // A battle room without stages was reported with the rooms.
        if (room && *room && (*room)->scene.empty() && !IsBattleRoom((*room)->type))
            check.Fault(kRoomTable, **room, "scene",
                        "is empty, but event " + Num(eventID) + " starts a battle in this room");
    }
    for (const RoomTableFault& f : faults) engine::Log::Error(Describe(f));
    return faults;
}

std::string RoomTables::Describe(const RoomTableFault& fault) {
    return fault.table + " row " + std::to_string(fault.row) + " field " + fault.field + ": " + fault.what;
}

// Both tables are loaded before the results are combined, so a failure of the first does not keep
// the second from loading. Faults found by Check do not change the result, which only tells
// whether the files loaded.
bool RoomTables::Load() {
    const bool roomsLoaded = RoomStaticInfo::LoadTable();
    const bool eventsLoaded = EventStaticInfo::LoadTable();
    Check(Vrel::StaticGroup<RoomStaticInfo>::Infos(), Vrel::StaticGroup<EventStaticInfo>::Infos());
    return roomsLoaded && eventsLoaded;
}

// If either table is not loaded yet, both are loaded again, since Check needs the two together.
void RoomTables::EnsureLoaded() {
    if (Vrel::StaticGroup<RoomStaticInfo>::HasReloaded() && Vrel::StaticGroup<EventStaticInfo>::HasReloaded()) return;
    Load();
}
