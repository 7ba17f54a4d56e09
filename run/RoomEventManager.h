#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/BattleTypes.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveValue.h"
#include "map/chapter/ChapterMapData.h"
#include "run/RoomType.h"

enum class SkillType : int32_t;
enum class PropType : int32_t;
struct ItemInfo;
class OpenBoxPanel;
class RoomStaticInfo;

// The room controller of a run: the saved position of the run (the room being played, the event
// in progress), entering and passing rooms with their rewards, events by series and level, and the
// per-room counters. A plain singleton; its saved fields are bound to their save keys.
class RoomEventManager {
public:
    using RoomType = ::RoomType;

    static RoomEventManager& Instance() {
        static RoomEventManager m;
        [[maybe_unused]] static const bool kept =
            engine::StateRegistry::Keep(engine::StateLayer::Game, "RoomEventManager", m, true);
        return m;
    }

    // Every event room opens event_ID (a designer's switch).
    bool isTest = false;
    int32_t event_ID = 0;
    // The room entered before the current one, and the room being played (or played last). A saved
    // room off every map (a damaged save) is refused on load, so that its row + 1 cannot wrap.
    static bool OnSomeMap(const OneMapRoomData& room);
    Vrel::AutoSaveValue<OneMapRoomData> lastOneMapRoomData{"LastOneMapRoomData", {}, &OnSomeMap};
    Vrel::AutoSaveValue<OneMapRoomData> playerEnterOneRoomData{"PlayerEnterOneRoomData", {}, &OnSomeMap};
    // The event shown in the current event room, so that a resumed run reopens it; 0 = none.
    Vrel::AutoSaveValue<int32_t> LastEventID{"lastEventID", 0};
    // The highest endless map row reached in the current endless difficulty.
    Vrel::AutoSaveValue<int32_t> MapBoxMaxRow{"MapBoxMaxRow", 0};
    // The event on screen (set by the event dialog).
    int32_t currentEventID = 0;
    // The arena stage of the current room or event battle; 0 for none.
    int32_t enterSceneID = 0;
    // Every event shown since the room was entered.
    std::vector<int32_t> oneEventRoomEventIDs;
    // Run battle time when the current normal room was entered.
    float enterNormalRoomTime = 0;
    // The run's hits taken when the room was entered.
    int32_t enterRoomTakeDamageCount = 0;
    // A room was entered and not yet passed (the chapter map refresh clears it).
    Vrel::AutoSaveValue<bool> IsInEnterRoom{"IsInEnterRoom", false};
    // The current battle room was cleared.
    Vrel::AutoSaveValue<bool> IsBattleRoomKillAll{"IsBattleRoomKillAll", false};

    // The run's current chapter and floor (saved under "curChapter" and "curFloor", 1 on a new save).
    static int32_t curChapter();
    static int32_t curFloor();
    static void SetCurChapterFloor(int32_t chapter, int32_t floor);

    // A new run: no room entered, no event in progress.
    void Init();
    // Enters a room of the chapter map: it becomes the current room (saved), then by its kind the
    // arena loads its stage or the room's panel opens.
    void EnterIntoOneRoom(const OneMapRoomData& room);
    // Closes the current room: rewards as reward cells (when isGetReward), then the chapter map
    // moves on by transferRow (-1 next row, -2 next floor, a row number to jump to).
    void PassOneRoom(int transferRow, bool isGetReward);
    // After an event battle: the next event opens in the event dialog.
    void PassEventFight(int nextEventID);
    // The outcome of a card or dice small game.
    void PassSmallGameEvent(int nextEventID, bool success);
    // The event of a series at the run's level of that series; 0 (logged) when there is none.
    int GetEventIDFormRoom(int eventSeries);
    // The series levels an end screen sets.
    void SetEventLv(int eventID);
    // Grants a card the player picked while a card slot is free (equipment cards take none) and
    // runs added: true. At the card limit asks to replace one and returns false.
    static bool AddSkill(SkillType skillType, std::function<void()> added);
    // A card new to the run flies to the pack this long after it was added (real time).
    static constexpr float kFirstCardDelay = 0.1f;
    // "UI_event_text_" + the event row's title / name.
    static std::string GetEventTitleTextID(int eventID);
    static std::string GetEventNameTextID(int eventID);
    // The id reported for the current room in result analytics.
    int GetSettleSentID() const;
    // Per-room counters: reset on entering, added into the run's totals on passing.
    void InitOneRoomBattleData();
    void CalculateRoomBattleData();
    static void AddNotTakeDamageCount(RoomType type);
    // The row of the room table that room id names; -1 names the room being played. Null (logged)
    // when the table has no such row.
    std::shared_ptr<RoomStaticInfo> RoomInfo(int roomID);
    // Reward draws from a room row (-1: the current room): cards of its card pool, props of its prop
    // pool none of which the hero holds, medals uniform in its range (-1 without a range).
    std::vector<SkillType> GetRoomRewardSkills(int count, bool isAllDifferentSKill, int roomID);
    std::vector<PropType> GetRoomRewardProps(int count, int roomID);
    int GetRoomRewardMedal(int roomID);
    // The same from a box row of the misc table: medals uniform in [min, max) (scaled in endless
    // mode, -1 without a range), props and cards of its libraries (empty without one).
    int GetBoxRoomRewardMedal(int boxID);
    std::vector<PropType> GetBoxRoomRewardProps(int boxID, int count);
    std::vector<SkillType> GetBoxRoomRewardSkills(int boxID, int count, bool isAllDifferentSKill);
    // The reward cells of the fight room being passed: a card choice from its card pool, props from
    // its prop pool, its medals (the elite bonus on top) and the medals picked up in the arena.
    static constexpr int32_t kMedalItem = 6;
    static constexpr int32_t kPickedMedalItem = 10000;
    std::vector<ItemInfo> BattleRoomRewards();
    // The reveal of the current room's rewards is kept in the save, written with what drew or paid
    // for them and, cell by cell, with each grant, so a run killed before the last cell is taken
    // reopens it with the cells left. Wires an opened reveal to that record (call inside the group
    // of the draw or the payment); its end clears the record before its opener's callback runs.
    void KeepRevealedRewards(OpenBoxPanel& reveal, const std::vector<ItemInfo>& cells);
    // Reopens the kept reveal of the current room with the cells not yet taken, done as its end;
    // false when none is kept for this room.
    bool ReopenRevealedRewards(std::function<void()> done, bool isShow);
    // The kept cells not yet taken (none when the current room keeps no reveal).
    std::vector<ItemInfo> RevealedRewardsLeft();
    // Series draws of one event pick before a passed event is taken anyway.
    static constexpr int kEventDraws = 1000;
    // Watches rooms being passed (the battle room's report); PassOneRoom tells it first.
    std::function<void(int transferRow, bool isGetReward)> onPassOneRoom;
    // What the battle units count of a room, without entering one (fights played on their own).
    void ResetRoomCounters(RoomType type);

private:
    // An event of the room row's series not passed in this run (after kEventDraws draws, the last
    // one drawn, logged).
    int PickRoomEvent(const RoomStaticInfo& row);
    // A room with nothing to play is passed at once, without rewards, and the map shows again.
    void LeaveUnplayableRoom();
    static void OpenReplacePanel(SkillType skillType, std::function<void()> added);
};
