#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/units/BattleTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine
class MapItem;
class SkillCollect;
class StageTableInfo;
struct ArenaMapFile;

// One monster of a spawn group: enemy id, where it stands and its turn (already half-turned).
struct MonsterInfo {
    int id = 0;
    engine::Vector3 pos;
    engine::Quaternion rotate;
};

// The arena of the battle scene: loads one stage at a time, builds the room from the stage's map
// file, spawns its waves and summons, runs its time rule each frame and decides when the fight is
// won. It owns the parent of free bullets and effects and answers the floor queries.
class MapManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapManager";
    static constexpr const char* kFallbackMonster = "1131";
    static constexpr int kFallbackMonsterId = 1131;
    static inline engine::Single<MapManager> instance;

    int Chapter = 0;
    std::string MapScene;
    int curMapId = 0;
    std::shared_ptr<const StageTableInfo> StageInfo;
    // Everything the builder makes lives under the map root, which sits at the world origin.
    engine::Ref<engine::Transform> MapNode;
    engine::Ref<engine::GameObject> TitleNode;
    engine::Ref<engine::GameObject> BarrierNode;
    engine::Ref<engine::GameObject> AdornNode;
    engine::Ref<engine::GameObject> RoundNode;
    engine::Ref<engine::GameObject> RoundTileNode;
    engine::Ref<engine::GameObject> RoundAdornNode;
    std::map<int, std::vector<MonsterInfo>> monsterGroupInfo;
    // The floor grid [i][j]: i the map file's row (x), j the entry in it (z).
    std::vector<std::vector<engine::Ref<MapItem>>> mapItems;
    std::string fullPath = "Map/";
    std::vector<std::pair<std::string, int>> IdMaps;
    std::vector<engine::Ref<SkillCollect>> allUpanishadBalls;
    std::vector<engine::Ref<engine::GameObject>> customGOs;
    // Entries per row of the grid (z extent) and rows (x extent).
    int row = 0;
    int col = 0;
    // 1 a room of the chapter map, a trial or special stage; 2 an event battle.
    int enterMapSource = 1;
    bool inBattle = false;
    float enterMapTime = 0.0f;
    float nextWaveTime = 0.0f;
    int curWave = 1;
    int maxWave = 1;
    bool canCreateNextWave = true;
    bool showGrass = true;
    bool eventBattleSuccess = false;
    // Holds free bullets, effects and orbs; emptied when the fight ends.
    engine::Ref<engine::GameObject> BulletRecycleNode;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The first step of a stage's fight (the run's ArenaEntry takes the steps in turn): the stage
    // row and its map file are read and checked and held for the build. A missing row or file, a
    // bad path or malformed content is logged and gives false with nothing built and the current
    // arena untouched.
    bool PrepareLoad(int mapID);
    // Builds the arena held by PrepareLoad and starts the stage's rules; false (logged, nothing
    // fights) when the build fails. `source` as enterMapSource.
    bool RunLoader(int mapID, int source);
    // The arena is shown: the HUD learns the stage's wave counter and time rule.
    void AnnounceArena();
    // The units enter the arena (after the camera's drop).
    void OnEntered();
    // The first wave comes; the tutorial's first arena leaves it to its guide.
    void StartWaves(bool guideBringsFirstWave);
    // Spawns wave `group` (an index into the stage's waves) at once; the battle tutorial's call.
    void CreateMonster(int group);
    void CreateMonsterByGroup(int group, float warnningTime = 1, float stepDelay = 0.2f, bool showEffect = true,
                              bool beginAct = false);
    void Summon(const std::vector<int>& ids, const std::vector<engine::Vector3>& enemyPots,
                const std::vector<engine::Quaternion>& enemyRotate, float warnningTime = 1, float stepDelay = 0,
                bool showEffect = true, bool beginAct = false);
    void CreateNextMonterWave();
    // The spawn group to use: in endless mode shifted by the layer's difficulty and a random step.
    int GetCalculateGroup(int group) const;
    void OnKillAllEnemy();
    void CheckPassBattleRoom(int type);
    // The monster dying now is the last of the fight: no other alive, none behind a warning, no
    // further wave.
    bool isLastMonster() const;
    void FinishMap();
    void ClearAllBullet();
    std::vector<std::string> GetAllEnemy() const;
    void ClearMap();
    // Builds the arena from the scene's map file; false (logged, nothing built) when the file is
    // missing, malformed or names what nobody knows.
    bool CreateMap(const std::string& scene);
    // The same from a layout already read (a generated arena), checked the same way.
    bool CreateMap(const std::string& scene, const ArenaMapFile& layout);
    MapItem* CreateItem(const std::string& itemGoName, const engine::Vector3& pos, int i, int j,
                        const engine::Quaternion& quaternion);
    engine::GameObject* CreateGroupCube(const engine::Vector3& localScale, const engine::Vector3& pos,
                                        const engine::Quaternion& rotation);
    void AddUpanishad(SkillCollect* upanishadBall);
    void RemoveUpanishad(const SkillCollect* upanishadBall);
    void SetAllGrass();
    void RecycleMap();

    // Floor queries over the grid.
    MapItem* GetRandomFloor(CharacterMoveType moveType) const;
    std::vector<MapItem*> GetRandomFloorByRange(const engine::Vector3& pos, float range, int status) const;
    MapItem* GetFloorByPos(const engine::Vector3& pos) const;
    std::vector<std::vector<bool>> GetFloorObstructState() const;
    std::vector<std::vector<int>> GetFloorState() const;

    // Monsters summoned behind warnings that have not come yet.
    int PendingSummons() const { return static_cast<int>(pending_.size()); }
    // Puts a free bullet or effect under the current arena's recycle node; nothing outside battle.
    static void HoldFreeObject(engine::Transform* t);
    // Whether a path built from table data is a plain name under the resource root: letters,
    // digits, "_", "-", ".", "/", never "..", never absolute.
    static bool IsPlainResourcePath(const std::string& path);

private:
    struct PendingSummon {
        int id = 0;
        engine::Vector3 pos;
        engine::Quaternion rotate;
        float due = 0;
        bool beginAct = false;
        engine::Ref<engine::GameObject> warning;
    };
    std::vector<PendingSummon> pending_;
    float summonStart_ = 0;
    // The time rule has run out; the wave timer stops and no wave comes any more.
    bool timeUp_ = false;
    // The checked content of the stage being loaded, built by the deferred loader.
    std::shared_ptr<const ArenaMapFile> loading_;

    bool Build(const ArenaMapFile& file);
    void SpawnDueSummons();
    void CancelSummons();
    void TimeRule();
    void AllEnemiesGoneAfterTimeUp();
    bool AnyMonsterAlive() const;
    int AliveMonsters() const;
    const std::vector<MonsterInfo>* Group(int key) const;
    // Tiles take their state on the first frame after a build, once its obstacles exist.
    bool probeTiles_ = false;
    // How far into the arena the hero starts (its "role" z).
    float heroStartZ_ = 0;
};
