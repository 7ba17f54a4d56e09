#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "battle/units/BattleTypes.h"
#include "engine/core/StateRegistry.h"

enum class SkillType : int32_t;

// The room events of the run. What is here is what the battle units read and count; the rooms'
// own events and rewards come with the run flow's work.
class RoomEventManager {
public:
    enum class RoomType : int32_t { Normal = 0, NormalRoom = 1, EliteRoom = 5, BossRoom = 8 };
    struct RoomData {
        RoomType roomType = RoomType::Normal;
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

    void PassOneRoom(int transferRow, bool isGetReward) {
        if (passOneRoom) passOneRoom(transferRow, isGetReward);
    }
    // Grants a card the player picked: added at once while a card slot is free (equipment cards take
    // none), else through the skill replacement panel. added runs once the card is really in; a
    // refused replacement never runs it.
    static void AddSkill(SkillType skillType, std::function<void()> added);
    // A new room: nothing passed, nothing counted.
    void EnterRoom(RoomType type) {
        isPassRoom = false;
        oneRoomKillNum = 0;
        playerEnterOneRoomData.roomType = type;
        oneRoomTakeDamageCounts.clear();
        oneRoomCauseDamageCounts.clear();
    }
};
