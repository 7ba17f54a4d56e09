#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/WeightInfo.h"
#include "framework/tables/InfoDictionary.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

namespace engine {
struct Sprite;
}
enum class SkillType : int32_t;

// "eventSeries|weight": an event series a room offers.
struct RoomEventLibUnit : Vrel::WeightInfo {
    int32_t eventSeries = 0;
    void Fields(engine::FieldVisitor& v) {
        v("eventSeries", eventSeries, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};

// "equipID|weight".
struct WeightEquipLibUnit : Vrel::WeightInfo {
    int32_t equipID = 0;
    void Fields(engine::FieldVisitor& v) {
        v("equipID", equipID, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};

// "skillType|weight": one given card of a custom card pool.
struct WeightFixedSkillLibUnit : Vrel::WeightInfo {
    SkillType skillType{};
    void Fields(engine::FieldVisitor& v) {
        v("skillType", skillType, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};

// One possible next event of a choice. A slot whose cell entry names no event stays in the list
// (so the entries keep their places) but is never drawn.
struct WeightChoiceIdLibUnit : Vrel::WeightInfo {
    int32_t choiceId = 0;
    bool emptySlot = false;
    void Fields(engine::FieldVisitor& v) {
        v("choiceId", choiceId, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};
using ChoiceIdList = std::vector<WeightChoiceIdLibUnit>;

// The kinds of event screens (the event table's `type`).
enum class EventType : int32_t {
    None = 0, // no type cell: not a screen the dialog can show
    End = -1,
    Choice = 1,
    Fight = 2,
    CardMiniGame = 3,
    EliteLevel = 4,
    Shop = 5,
    StoryRoom = 6,
    DiceMiniGame = 7,
    DartsMiniGame = 8,
    Settlement = 9,
    SpecialMode = 10,
};

// The outcomes an end screen applies when the player leaves it (the event table's `rewardType`).
enum class EventRewardType : int32_t {
    Null = 0,
    Medal = 1,
    RandomSkill = 2,
    ChooseSkill = 3,
    RandomProp = 4,
    ChooseProp = 5,
    RestoreHp = 6,
    RaiseMaxHp = 7,
    RaiseAttack = 8,
    RemoveCurseChance = 9,
    RandomUpgradeSkill = 10,
    ChooseUpgradeSkill = 11,
    ChallengeBossDirectly = 12,
    AddBuff = 13,
    GivenSkillCard = 14,
    CustomSkillCardPool = 15,
    Default = 100,
    LoseHpPercent = 101,
    DeleteSkill = 102,
    GainCurse = 103,
    LoseMaxHp = 104,
    SpendMedals = 105,
    DeleteRandomProp = 106,
    SpendMedalPercent = 107,
    EnterNextMap = 200,
    YouWin = 300,
};

// What a choice asks for or promises (`ChoiceReach::chiceType`).
enum class ChoiceReachType : int32_t {
    NoCondition = -1,
    HideCondition = 1,
    SpendMedals = 2,
    SpendHpPercent = 3,
    ReduceMaxHpPercent = 4,
    SpendRandomCurse = 5,
    SpendMedalPercent = 6,
    GainMedals = 102,
    GainHpPercent = 103,
    GainMaxHpPercent = 104,
    GainCurse = 201,
    GainProp = 202,
};

// "chiceType|value": the requirement or promise shown on one choice.
struct ChoiceReach {
    ChoiceReachType chiceType = ChoiceReachType::NoCondition;
    int32_t value = 0;
    void Fields(engine::FieldVisitor& v) {
        v("chiceType", chiceType, Vrel::OrdinalAttribute(0));
        v("value", value, Vrel::OrdinalAttribute(1));
    }
};

// "series|seriesLv|save": an event series set to a level (save 1: for later runs too).
struct SetState {
    int32_t series = 0;
    int32_t seriesLv = 0;
    int32_t save = 0;
    void Fields(engine::FieldVisitor& v) {
        v("series", series, Vrel::OrdinalAttribute(0));
        v("seriesLv", seriesLv, Vrel::OrdinalAttribute(1));
        v("save", save, Vrel::OrdinalAttribute(2));
    }
};

// "minValue|maxValue": the numbers of one outcome; a drawn number is in [min, max).
struct Medal {
    int32_t minValue = 0;
    int32_t maxValue = 0;
    void Fields(engine::FieldVisitor& v) {
        v("minValue", minValue, Vrel::OrdinalAttribute(0));
        v("maxValue", maxValue, Vrel::OrdinalAttribute(1));
    }
};

// "chapter|roomID": the room row whose stages an event battle uses in that chapter.
struct EventScene {
    int32_t chapter = 0;
    int32_t roomID = 0;
    void Fields(engine::FieldVisitor& v) {
        v("chapter", chapter, Vrel::OrdinalAttribute(0));
        v("roomID", roomID, Vrel::OrdinalAttribute(1));
    }
};

// One row of "table/table_room": a kind of room with its events, reward pools, medal range and
// arena stages. A chapter map cell names its row by `roomID`.
class RoomStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_room";

    int32_t type = 0;
    std::vector<RoomEventLibUnit> group;
    std::vector<WeightSkillLibUnit> skill;
    std::vector<WeightItemLibUnit> item;
    std::vector<WeightEquipLibUnit> equip;
    // [min, max): a medal reward is uniform in min..max-1; empty: no medals.
    std::vector<int32_t> medal;
    std::vector<int32_t> scene;
    std::vector<int32_t> chapter;
    // Set by the load check when the row breaks a rule of the tables (logged there); the row is
    // kept, so that the run decides what to do with it.
    bool tableFault = false;

    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("group", group);
        v("skill", skill);
        v("item", item);
        v("equip", equip);
        v("medal", medal);
        v("scene", scene);
        v("chapter", chapter);
        Vrel::StaticInfo::Fields(v);
    }

    // A weighted draw of the room's event series; 0 when it has none.
    int32_t GetEventSeriesForWeight(engine::Random& random = engine::Random::Gameplay()) const;
    // A stage of the room not played yet in this run; when every stage was played, any of them
    // (logged); 0 without stages.
    int32_t GetRoomSceneStageID(engine::Random& random = engine::Random::Gameplay()) const;
    // The same against a given set of played stages.
    int32_t GetRoomSceneStageID(const std::set<int32_t>& used, engine::Random& random) const;

    // The row of that room id, loading the tables on first use; null when it has none.
    static std::shared_ptr<RoomStaticInfo> Find(int32_t roomID);
    static bool LoadTable();
};

// One row of "table/table_event": one event screen with its texts, choices (requirement, weighted
// next events, text), the outcomes of an end screen and the battle rooms per chapter.
class EventStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_event";
    // The row whose prop pool gives the curses an endless run starts with.
    static constexpr int32_t kEndlessStartCurseEvent = 20114;

    int32_t title = 0;
    int32_t name = 0;
    std::string titleIcon;
    std::string soundName;
    // 0 loop the sound, 1 play it once, -1 stop the room loop.
    int32_t soundType = 0;
    EventType type = EventType::None;
    int32_t series = 0;
    int32_t lv = 0;
    std::vector<ChoiceReach> choiceReach;
    // Per choice, its weighted next events; for battles and small games list 0 is taken on
    // success and list 1 on failure.
    std::vector<ChoiceIdList> choiceId;
    std::vector<int32_t> choiceText;
    std::vector<EventRewardType> rewardType;
    std::vector<SetState> setState;
    std::vector<WeightSkillLibUnit> skill;
    // Entry i holds the numbers of rewardType entry i.
    std::vector<Medal> medal;
    std::vector<WeightItemLibUnit> item;
    std::vector<WeightEquipLibUnit> equip;
    int32_t game = 0;
    std::vector<EventScene> scene;
    std::vector<SkillType> Fixed;
    std::vector<WeightFixedSkillLibUnit> FixedGroup;
    std::vector<int32_t> buff;
    // As RoomStaticInfo::tableFault.
    bool tableFault = false;

    void Fields(engine::FieldVisitor& v) {
        v("title", title);
        v("name", name);
        v("titleIcon", titleIcon);
        v("soundName", soundName);
        v("soundType", soundType);
        v("type", type);
        v("series", series);
        v("lv", lv);
        v("choiceReach", choiceReach);
        v("choiceId", choiceId);
        v("choiceText", choiceText);
        v("rewardType", rewardType);
        v("setState", setState);
        v("skill", skill);
        v("medal", medal);
        v("item", item);
        v("equip", equip);
        v("game", game);
        v("scene", scene);
        v("Fixed", Fixed);
        v("FixedGroup", FixedGroup);
        v("buff", buff);
        Vrel::StaticInfo::Fields(v);
    }

    // "type", "rewardType", "choiceId" and "Fixed" have cell forms of their own.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
    // The choice lists of a choiceId cell: ";" between choices (empty ones skipped), "," between
    // entries, "id|weight" per entry (an empty id leaves its slot empty). Throws Vrel::ConvertError
    // (after logging "111") for an entry that does not parse.
    static std::vector<ChoiceIdList> ParseChoiceId(std::string_view cell);

    // A weighted draw of the next event of choice `index`; 0 when there is none (logged).
    int32_t GetEventChoiceIDForWeight(int index, engine::Random& random = engine::Random::Gameplay()) const;
    // The room row of the event's battle in a chapter: the first `scene` entry of that chapter
    // (room -1 ends the search); else, logged, the first entry's room. 0 without entries.
    int32_t GetEventSceneRoomID(int chapter, int currentEventID) const;
    // The stage of the event's battle in a chapter: a stage of that room not played yet; 0 when
    // the room has no row.
    int32_t GetEventBattleStageID(int chapter, engine::Random& random = engine::Random::Gameplay()) const;
    std::string SoundName() const { return "Sound/" + soundName; }
    std::string TitleIconPath() const { return "UI/EventTitleIcon/" + titleIcon; }
    // The title picture; null when the row names none or it does not load.
    std::shared_ptr<const engine::Sprite> TitleIcon() const;

    // Screens that show the choice buttons.
    static bool ShowsChoices(EventType type);
    // Outcomes that read their numbers from `medal`; draws read the whole [min, max) range.
    static bool ReadsNumbers(EventRewardType type);
    static bool DrawsNumber(EventRewardType type);

    // The row of that event id, loading the tables on first use; null when it has none.
    static std::shared_ptr<EventStaticInfo> Find(int32_t eventID);
    static bool LoadTable();
};

// A rule of the room and event tables broken by one row.
struct RoomTableFault {
    std::string table;
    int32_t row = 0;
    std::string field;
    std::string what;
};

// The room and event tables are loaded together and checked against each other: weighted lists that
// are drawn from have positive sums and no empty slot, a choice screen has one requirement, one
// next-event list and one text per choice, an outcome that reads numbers has its `medal` entry, a
// battle room has stages, and every event, series and room a row names has a row. A broken row is
// logged with its table, row and field, marked `tableFault` and kept.
class RoomTables {
public:
    using RoomRows = Vrel::InfoDictionary<int32_t, std::shared_ptr<RoomStaticInfo>>;
    using EventRows = Vrel::InfoDictionary<int32_t, std::shared_ptr<EventStaticInfo>>;

    // Loads both tables and checks them; true when both loaded (faulty rows included).
    static bool Load();
    // Loads them unless both are loaded.
    static void EnsureLoaded();
    // Checks the rows, marks and logs the broken ones; the faults in table order.
    static std::vector<RoomTableFault> Check(const RoomRows& rooms, const EventRows& events);
    // "table/table_event row 10101 field choiceReach: ...".
    static std::string Describe(const RoomTableFault& fault);
};
