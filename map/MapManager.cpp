/*
 * Runs the arena side of a fight: it tells whether the last monster is left, passes the room,
 * cleans up at the end, and picks floor tiles for other code. BulletRecycleNode ties this
 * together, as orbs and free objects are parented to it and timed work is keyed to it, so
 * FinishMap can clear the fight through that one node. Units and traps are reached through
 * CharacterManager, and finished objects go back through ObjectPool.
 */
#include "map/MapManager.h"

#include "battle/skills/ObjectPool.h"
#include "battle/skills/PickUp.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "map/MapItem.h"

void MapManager::Awake() {
    // The first map keeps the instance; another one does not take over while that reference is
    // still valid.
    if (!instance) instance = engine::Ref<MapManager>(this);
    if (!BulletRecycleNode)
        BulletRecycleNode = engine::Ref<engine::GameObject>(gameObject()->AddChild("BulletRecycleNode"));
    // A new map starts with the hero vulnerable again.
    if (CharacterManager::instance) CharacterManager::instance->roleInvincible = false;
}

// Waves are checked before monsters, so a nearly empty arena between waves does not count. The
// answer is true with one monster alive as well as with none, so it can be asked before the last
// one dies.
bool MapManager::isLastMonster() const {
    if (moreWavesToCome && moreWavesToCome()) return false;
    if (curWave < maxWave) return false;
    auto* registry = CharacterManager::instance.get();
    if (!registry) return true;
    int alive = 0;
    for (const auto& m : registry->monsters)
        if (m && !m->IsDead()) ++alive;
    return alive <= 1;
}

void MapManager::OnKillAllEnemy() {
    // A hook that returns true takes over the end of the fight, and the room is not passed here.
    if (onAllEnemyDead && onAllEnemyDead()) return;
    CheckPassBattleRoom(stageType);
}

void MapManager::CheckPassBattleRoom(int type) {
    auto* registry = CharacterManager::instance.get();
    if (!registry) return;
    auto* hero = registry->CurrentControllerPalyer.get();
    // Only a dead hero blocks the pass; with no current hero the room is still passed.
    if (hero && hero->IsDead()) {
        engine::Log::Info("本应该通过房间，但是角色已死亡");
        return;
    }
    registry->PassBattleRoom(type);
}

void MapManager::FinishMap() {
    // Work the arena runs on after an attack (spell rows) ends with the fight.
    if (BulletRecycleNode) engine::Tweens::Kill(BulletRecycleNode->transform());
    ClearBullets();
    if (auto* registry = CharacterManager::instance.get()) registry->ClearAllTrap();
    // Orbs left lying go back to the pool with the fight.
    const auto orbs = allUpanishadBalls;
    // The list is emptied before the loop runs over its copy, so a RemoveUpanishad call during
    // recycling could not disturb the iteration.
    allUpanishadBalls.clear();
    for (const auto& orb : orbs)
        if (orb && ObjectPool::instance) ObjectPool::instance->RecycleObj(orb->gameObject());
    inBattle = false;
}

bool MapManager::GetRandomFloor(CharacterMoveType, engine::Vector3& pos) const {
    // Every unit walks the same floor tiles until the arena's own tile kinds exist.
    std::vector<engine::GameObject*> floors;
    for (const auto& column : mapItems)
        for (const auto& tile : column)
            if (tile && tile->activeInHierarchy()) floors.push_back(tile.get());
    // With no active tile, pos is left untouched and the caller gets false.
    if (floors.empty()) return false;
    pos = floors[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(floors.size())))]
              ->transform()
              ->position();
    return true;
}

std::vector<engine::GameObject*> MapManager::GetRandomFloorByRange(const engine::Vector3& pos, float range,
                                                                   int status) const {
    std::vector<engine::GameObject*> tiles;
    for (const auto& column : mapItems)
        for (const auto& tile : column) {
            if (!tile) continue;
            // Status 3 takes tiles of any status. For other values, a tile without a MapItem
            // counts as status 0.
            if (status != 3) {
                const auto* item = tile->GetComponent<MapItem>();
                if ((item ? item->status : 0) != status) continue;
            }
            const engine::Vector3 at = tile->transform()->position();
            // The tile's own height replaces pos.y, so only the flat distance counts: a tile 3 off
            // in x and 4 off in z is 5 away at any height, and a range of 5 still includes it.
            if (engine::Vector3::Distance(at, engine::Vector3(pos.x, at.y, pos.z)) <= range)
                tiles.push_back(tile.get());
        }
    return tiles;
}

void MapManager::AddUpanishad(SkillCollect* upanishadBall) {
    if (!upanishadBall) return;
    // Parenting comes before the duplicate check, so adding a listed orb again moves it back under
    // the node without a second entry.
    if (BulletRecycleNode) upanishadBall->transform()->SetParent(BulletRecycleNode->transform());
    for (const auto& orb : allUpanishadBalls)
        if (orb.get() == upanishadBall) return;
    allUpanishadBalls.emplace_back(upanishadBall);
}

void MapManager::RemoveUpanishad(const SkillCollect* upanishadBall) {
    // Entries whose orb no longer exists are dropped in the same pass.
    std::erase_if(allUpanishadBalls, [upanishadBall](const auto& orb) { return !orb || orb.get() == upanishadBall; });
}

void MapManager::ClearBullets() {
    auto* node = BulletRecycleNode.get();
    if (!node) return;
    // Timed work that lives on the arena (artifact waves) ends with the fight.
    engine::Tweens::Kill(node);
    // Collected first: returning an object to the pool changes the node's children.
    std::vector<engine::Ref<engine::GameObject>> live;
    auto* t = node->transform();
    // Only active direct children are collected; inactive ones stay where they are.
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* go = t->GetChild(i)->gameObject(); go->activeSelf()) live.emplace_back(go);
    for (auto& ref : live) ObjectPool::Recycle(ref.get());
}

void MapManager::HoldFreeObject(engine::Transform* t) {
    auto* map = instance.get();
    // Without a map or its node, the object keeps its current parent.
    if (t && map && map->BulletRecycleNode) t->SetParent(map->BulletRecycleNode->transform(), true);
}
