#pragma once
#include <functional>
#include <vector>

#include "battle/units/BattleTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine
class SkillCollect;

// The arena of the current room. What is here is what the battle units read; waves, tiles and
// the room's end come with the arena's own work.
class MapManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapManager";
    // The arena of the current room; null outside battle.
    static inline engine::Ref<MapManager> instance;

    bool inBattle = false;
    int curWave = 0;
    int maxWave = 0;
    float enterMapTime = 0.0f;
    // Holds free bullets and effects.
    engine::Ref<engine::GameObject> BulletRecycleNode;
    // Tile rows along z and columns along x, and the tiles indexed [column][row].
    int row = 0;
    int col = 0;
    std::vector<std::vector<engine::Ref<engine::GameObject>>> mapItems;

    // The current stage's type (2 elite, 3 boss) and its attribute effects for every spawned enemy.
    int stageType = 1;
    std::vector<int> stageAttributeEffect;
    // Waves still to come are the arena's: asked here when set.
    std::function<bool()> moreWavesToCome;
    // The arena's next step once every monster is dead (next wave, tutorial ...); the room check
    // runs when it is empty or answers false.
    std::function<bool()> onAllEnemyDead;

    // Element orbs lying in the arena; an orb leaves the list when it goes back to the pool.
    std::vector<engine::Ref<SkillCollect>> allUpanishadBalls;

    void Awake() override;
    // Every tile within horizontal distance range of pos whose status is `status` (any status for
    // 3), in grid order. A tile without its MapItem counts as free.
    std::vector<engine::GameObject*> GetRandomFloorByRange(const engine::Vector3& pos, float range, int status) const;
    // Hangs the orb under the recycle node and lists it once.
    void AddUpanishad(SkillCollect* upanishadBall);
    void RemoveUpanishad(const SkillCollect* upanishadBall);
    // The position of a random active floor tile (the gameplay stream); false when the arena has none.
    bool GetRandomFloor(CharacterMoveType moveType, engine::Vector3& pos) const;
    // Every monster is dead (the one dying now aside) and no further wave comes.
    bool isLastMonster() const;
    void OnKillAllEnemy();
    // Passes the room unless the controlled hero is dead.
    void CheckPassBattleRoom(int type);
    // Clears the bullets and traps and ends the battle.
    void FinishMap();
    // Every live bullet and effect under the recycle node goes back to the pool.
    void ClearBullets();
    // Puts a free bullet or effect under the current arena's recycle node; nothing outside battle.
    static void HoldFreeObject(engine::Transform* t);
};
