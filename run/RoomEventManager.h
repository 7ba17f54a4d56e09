#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "battle/units/BattleTypes.h"
#include "engine/core/StateRegistry.h"

enum class SkillType : int32_t;
enum class PropType : int32_t;
struct OneMapRoomData;
struct ItemInfo;
class RoomStaticInfo;

// The room events of the run. What is here is what the battle units read and count; the rooms'
// own events and rewards come with the run flow's work.
class RoomEventManager {
public:
    // The kinds of a chapter map's cells; Null (Normal, as the battle reads it) is no room.
    enum class RoomType : int32_t {
        Null = 0,
        Normal = 0,
        NormalRoom = 1,
        StoryRoom = 2,
        EventRoom = 3,
        BoxRoom = 4,
        EliteRoom = 5,
        StoreRoom = 6,
        CampRoom = 7,
        BossRoom = 8,
    };
    // The room being entered: its kind, its room id and its cell on the chapter map.
    struct RoomData {
        RoomType roomType = RoomType::Normal;
        int32_t roomID = 0;
        int32_t row = 0;
        int32_t column = 0;
    };

    static RoomEventManager& Instance() {
        static RoomEventManager m;
        [[maybe_unused]] static const bool kept =
            engine::StateRegistry::Keep(engine::StateLayer::Game, "RoomEventManager", m);
        return m;
    }

    // The current room is passed; kills in it; the room the player is in.
    bool isPassRoom = false;
    int32_t oneRoomKillNum = 0;
    RoomData playerEnterOneRoomData;
    // Hits taken by the hero's side and dealt to enemies in the current room, by element.
    std::map<ElementAttribute, int32_t> oneRoomTakeDamageCounts;
    std::map<ElementAttribute, int32_t> oneRoomCauseDamageCounts;
    // The event ids met in the current room.
    std::vector<int32_t> oneEventRoomEventIDs;
    // Closes the room and hands out its rewards; the run flow attaches it.
    std::function<void(int transferRow, bool isGetReward)> passOneRoom;
    // True while the player is inside a room; the chapter map clears it when the room is passed.
    bool IsInEnterRoom = false;
    // The highest map row reached in endless mode.
    int32_t MapBoxMaxRow = 0;
    // The stage of the room being played; 0 for rooms without one.
    int32_t enterSceneID = 0;

    // The run's current chapter and floor (saved under "curChapter" and "curFloor", 1 on a new save).
    static int32_t curChapter();
    static int32_t curFloor();
    static void SetCurChapterFloor(int32_t chapter, int32_t floor);

    // After a room: while the run has its chapter map, a fight room's rewards are revealed first; then
    // the map screen is shown (opened when hidden) and the map moves on (PassRoomRefreshMap).
    void PassOneRoom(int transferRow, bool isGetReward);
    // Grants a card the player picked: added at once while a card slot is free (equipment cards take
    // none), else through the skill replacement panel. added runs once the card is really in; a
    // refused replacement never runs it.
    static void AddSkill(SkillType skillType, std::function<void()> added);
    // Enters a room of the chapter map: it becomes the current room, then by its kind the arena loads
    // its stage or the room's panel opens. A kind this build cannot play yet is logged and not
    // entered.
    void EnterIntoOneRoom(const OneMapRoomData& room);
    // Whether this build plays rooms of that kind (fights, boxes and shops).
    static bool PlaysRoomKind(RoomType type);
    // The row of the room table that room id names; -1 names the room being played. Null (logged)
    // when the table has no such row.
    std::shared_ptr<RoomStaticInfo> RoomInfo(int roomID) const;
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
    // A new room: nothing passed, nothing counted.
    void EnterRoom(RoomType type) {
        isPassRoom = false;
        oneRoomKillNum = 0;
        playerEnterOneRoomData.roomType = type;
        oneRoomTakeDamageCounts.clear();
        oneRoomCauseDamageCounts.clear();
    }
};
