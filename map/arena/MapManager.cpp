/*
 * Builds the arena of a stage from its checked map file and runs the fight on it. PrepareLoad
 * reads and checks the map and leaves it in loading_; RunLoader takes it from there, resets the
 * wave state and builds; StartWaves then brings or schedules the first wave. From then on Update
 * drives due summons and the time rule, while deaths reach OnKillAllEnemy, which asks for the next
 * wave or passes the room. The parts share curWave, canCreateNextWave, pending_ and inBattle: a
 * wave still to come or a summon behind its warning keeps the fight open, and a cleared inBattle
 * stops Update's work on it.
 */
#include "map/arena/MapManager.h"
#include "map/arena/ArenaTemplates.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/PickUp.h"
#include "battle/skills/StrikeVerbs.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "battle/view/BattleCamera.h"
#include "engine/anim/Mesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/tables/IniReader.h"
#include "framework/tables/StaticGroup.h"
#include "framework/text/I18nAutoAssignment.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/ArenaMapFile.h"
#include "map/arena/MapItem.h"
#include "map/arena/SpecialStage.h"
#include "map/arena/StageTableInfo.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr const char* kRootName = "MapNode";
// The stage whose hero gets the orb buff and whose orbs lie on fixed spots.
constexpr int kOrbStage = 50105;
constexpr int kOrbStageBuff = 174;
constexpr float kRotatingLayoutDepth = 44;

const Quaternion& HalfTurn() {
    static const Quaternion q = Quaternion::Euler(0, 180, 0);
    return q;
}

// The run's rules as the run gave them.
const FightSetup& Setup() { return BattleDataManager::setup; }
bool InSpecialMode() { return Setup().schema == GameSchemaType::SpecialModeSchema; }
bool InEndless() { return Setup().schema == GameSchemaType::EndlessDeepSchema; }
bool InEndlessOrChallenge() { return InEndless() || Setup().schema == GameSchemaType::ChallengeModeSchma; }

template <class E> void Report(E&& e) { FightEvents::Current().Push(std::forward<E>(e)); }

GameObject* MakeNode(const std::string& name, engine::Transform* parent) {
    GameObject* go = parent ? parent->gameObject()->AddChild(name) : GameObject::Create(name);
    go->transform()->setLocalPosition(Vector3());
    return go;
}

// The template's file of a pooled name, when the name is one the pool knows by a plain path.
bool KnownTemplate(const std::string& name) {
    const std::string path = ObjectPool::GetPathByName(name);
    return !path.empty() && MapManager::IsPlainResourcePath(path);
}

bool CheckArena(const std::shared_ptr<ArenaMapFile>& file, const std::string& path);

// The text of a map file, or none (logged): a bad scene name, a missing or malformed file, a
// name no template or enemy answers to, a position off the grid.
std::shared_ptr<ArenaMapFile> ReadArena(const std::string& scene, const std::string& fullPath) {
    const std::string path = fullPath + scene + ".json";
    // The scene itself is checked too: "/abs" joined to the folder would read as "Map//abs".
    if (!MapManager::IsPlainResourcePath(scene) || !MapManager::IsPlainResourcePath(path)) {
        engine::Log::Error("MapManager: the map path '" + path + "' is not a plain resource name; refused");
        return nullptr;
    }
    const auto text = Vrel::IniReader::ReadSmartText(path);
    if (!text || text->empty()) {
        engine::Log::Error("scene:" + scene + "地图文件不存在");
        return nullptr;
    }
    std::string error;
    auto parsed = ArenaMapFile::Parse(*text, path, &error);
    if (!parsed) {
        engine::Log::Error("MapManager: " + error);
        return nullptr;
    }
    auto file = std::make_shared<ArenaMapFile>(std::move(*parsed));
    return CheckArena(file, path) ? file : nullptr;
}

// Whether every name of a parsed map answers to a template and every position lies on the grid;
// the first fault is logged naming the file and the field.
bool CheckArena(const std::shared_ptr<ArenaMapFile>& file, const std::string& path) {
    // Logs the fault and yields false, so that a check can end with `return refuse(...)`.
    auto refuse = [&path](const std::string& field, const std::string& why) {
        engine::Log::Error("MapManager: " + path + ": " + field + ": " + why);
        return false;
    };
    auto known = [&file](int id, std::string& name) {
        auto n = file->NameOf(id);
        if (!n) return false;
        name = *n;
        return KnownTemplate(name);
    };
    const int cols = static_cast<int>(file->tile.size());
    // The first column gives the row count, and the loops below index each column up to it: the
    // grid is taken as rectangular.
    const int rows = cols ? static_cast<int>(file->tile[0].size()) : 0;
    // The grid covers x from -1 to 2 cols - 1 and z from -1 to 2 rows - 1.
    auto onGrid = [cols, rows](const Vector3& p) {
        // Tiles are 2 units wide and centred on even coordinates. With 3 columns x may run from -1
        // up to, but not including, 5: the last tile is centred on 4 and ends at 5. A NaN
        // coordinate fails the comparisons and counts as off the grid.
        return p.x >= -1 && p.z >= -1 && p.x < 2.0f * cols - 1 && p.z < 2.0f * rows - 1;
    };
    std::string name;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            const auto& t = file->tile[static_cast<size_t>(i)][static_cast<size_t>(j)];
            const std::string field = "tile[" + std::to_string(i) + "][" + std::to_string(j) + "]";
            if (!known(t.id, name)) return refuse(field + ".id", "no object template for id " + std::to_string(t.id));
            if (t.pos && !onGrid(*t.pos)) return refuse(field + ".pos", "outside the grid");
        }
    // Gives the field name of the first entry without a template, such as "barrier[2].id", or an
    // empty string when the list is in order.
    auto placed = [&](const auto& list, const char* what) {
        for (size_t k = 0; k < list.size(); ++k)
            if (!known(list[k].id, name)) return std::string(what) + "[" + std::to_string(k) + "].id";
        return std::string();
    };
    for (const auto& section : {std::pair{&file->barrier, "barrier"}, std::pair{&file->adorn, "adorn"},
                                std::pair{&file->groundAdorn, "ground.adorn"}})
        if (auto bad = placed(*section.first, section.second); !bad.empty())
            return refuse(bad, "no object template for its id");
    for (size_t k = 0; k < file->groundTile.size(); ++k)
        if (!known(file->groundTile[k].id, name))
            return refuse("ground.tile[" + std::to_string(k) + "].id", "no object template for its id");
    // Free objects carry the template's name itself as their id, so the lookup by number through
    // NameOf is left out.
    for (size_t k = 0; k < file->customPrfab.size(); ++k)
        if (!KnownTemplate(file->customPrfab[k].id))
            return refuse("customPrfab[" + std::to_string(k) + "].id",
                          "no object template named '" + file->customPrfab[k].id + "'");
    // Spawns are checked for position here, not for their enemy: Build logs and skips an id that
    // has no row in the enemy table.
    for (const auto& group : file->monster)
        for (size_t k = 0; k < group.spawns.size(); ++k)
            if (!onGrid(group.spawns[k].pos))
                return refuse("monster." + std::to_string(group.group) + "[" + std::to_string(k) + "].pos",
                              "outside the grid");
    if (file->role && !onGrid(file->role->pos)) return refuse("role.pos", "outside the grid");
    return true;
}

} // namespace

// Lets through relative names made of ASCII letters, digits, '_', '-', '.' and '/'; a space, a
// colon, a backslash or a non-ASCII byte refuses the whole path. The character test comes first,
// and Resources::IsSafeRelative then has the last word.
bool MapManager::IsPlainResourcePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.' || c == '/';
        if (!plain) return false;
    }
    return engine::Resources::IsSafeRelative(path);
}

void MapManager::Awake() {
    instance.Claim(this);
    // The loader and the boss bar's refresh run as delayed calls on the frame scheduler.
    Vrel::PerFrameCallbacker::Instance();
    allUpanishadBalls.clear();
    // Nodes that are already set are kept, and just the missing ones are made. The map root is
    // created in this object's scene and not as its child.
    if (!BulletRecycleNode) BulletRecycleNode = engine::Ref<GameObject>(gameObject()->AddChild("BulletRecycleNode"));
    if (!MapNode) {
        GameObject* root = GameObject::Create(kRootName, gameObject()->scene());
        MapNode = engine::Ref<engine::Transform>(root->transform());
    }
}

void MapManager::OnDestroy() { CancelSummons(); }

// ---- starting a fight --------------------------------------------------------------------------

bool MapManager::PrepareLoad(int mapID) {
    // Cleared ahead of the checks, so the flag falls even when the load is then refused.
    if (auto* registry = CharacterManager::instance.get()) registry->roleInvincible = false;
    engine::Log::Info("!!!!!!!进入的地图ID为+" + std::to_string(mapID));
    auto stage = StageManager::Find(mapID);
    if (!stage) {
        engine::Log::Error("MapManager: stage " + std::to_string(mapID) + " is not a row of table/table_stage");
        return false;
    }
    auto file = ReadArena(stage->scene, fullPath);
    if (!file) return false;
    // Outside endless mode every wave's group must be on the map; endless groups are shifted when
    // they come and checked then.
    if (!InEndless())
        for (const auto& wave : stage->stageBattleTypeInfo.createMonsterInfos)
            if (std::none_of(file->monster.begin(), file->monster.end(),
                             [&wave](const auto& g) { return g.group == wave.group; })) {
                engine::Log::Error("MapManager: stage " + std::to_string(mapID) + " has a wave of group " +
                                   std::to_string(wave.group) + " that " + fullPath + stage->scene +
                                   ".json lacks; refused");
                return false;
            }
    // Set last, after the checks have passed: a refused load leaves both the standing arena and an
    // earlier loading_ untouched. The map waits here for RunLoader.
    loading_ = file;
    return true;
}

// Second half of a load. It takes the map out of loading_, so each run needs its own successful
// PrepareLoad; without one it returns false with inBattle off. The wave state is reset before the
// build, and what depends on the built arena (monster models, camera, hero's orbs, mode counters)
// follows it.
bool MapManager::RunLoader(int mapID, int source) {
    enterMapTime = 0;
    curWave = 0;
    maxWave = 0;
    inBattle = true;
    canCreateNextWave = true;
    timeUp_ = false;
    // Summons left from the previous fight would otherwise come due in the new arena, at positions
    // of the old one.
    CancelSummons();
    StageInfo = StageManager::Find(mapID);
    enterMapSource = source;
    curMapId = mapID;
    eventBattleSuccess = false;
    const auto file = std::move(loading_);
    loading_.reset();
    if (StageInfo) MapScene = StageInfo->scene;
    if (!StageInfo || !file || !Build(*file)) {
        // Checked when the load was asked for; the table or the arena changed meanwhile.
        engine::Log::Error("MapManager: stage " + std::to_string(mapID) + " could not be built");
        inBattle = false;
        return false;
    }
    const StageTableInfo& stage = *StageInfo;
    const StageBattleTypeInfo& info = stage.stageBattleTypeInfo;
    // Has to follow Build: GetAllEnemy looks the waves up in monsterGroupInfo, which Build has
    // just filled for this stage.
    if (auto* pool = ObjectPool::GetInstance()) pool->CombinNextMonsters(GetAllEnemy());
    auto* follow = CameraFollow::instance.get();
    // The rotating layout stands the camera some 44 units behind the hero: an arena whose start lies
    // nearer its near edge keeps the fixed layout, or the camera would frame the ground before it.
    if (follow) follow->ResetOffsetZ(MapScene != "00001" && heroStartZ_ >= kRotatingLayoutDepth);
    if (!BattleRunMode::InBattleGuide())
        Vrel::MusicManager::PlayMusic(Chapter == 6 ? "Sound/bgm_corruption" : "Sound/music_map_2");
    auto* registry = CharacterManager::instance.get();
    if (mapID == kOrbStage && registry)
        if (CharacterBase* hero = registry->CurrentControllerPalyer.get()) {
            hero->AddBuffById(kOrbStageBuff);
            hero->RefreshAllAttributes();
            for (SkillCollect* orb : hero->SpawnUpanishad(false, false)) {
                if (!orb || orb->info.elements().empty()) continue;
                static const Vector3 spots[] = {{19, 0, 82}, {11, 0, 58}, {11, 0, 82}, {3, 0, 82}};
                // The orb's first element picks the spot at e - 1: element 3 goes to (11, 0, 82).
                // A value outside 1 to 4 leaves the orb where it was spawned.
                const int e = static_cast<int>(orb->info.elements().front());
                if (e >= 1 && e <= 4) orb->transform()->setPosition(spots[e - 1]);
            }
        }
    maxWave = static_cast<int>(info.createMonsterInfos.size());
    if (InSpecialMode()) {
        // args[1] takes the mode's goal and args[0] the progress towards it. Modes 3, 2 and 1 set
        // as their goal the number of waves, the time limit in whole seconds and the number of
        // monsters.
        SpecialStage::args = {0, 0};
        SpecialStage::addTime = 0;
        switch (Setup().specialMode) {
        case 3: SpecialStage::args[1] = maxWave; break;
        case 2: SpecialStage::args[1] = static_cast<int>(info.BattleTypeTime()); break;
        case 1: {
            // Counted per wave, not per group: waves of groups 1, 2 and 1 with 3 and 4 monsters
            // give 3 + 4 + 3 = 10. Monsters that Build skipped are not in the lists and so not in
            // the goal.
            int total = 0;
            for (const auto& wave : info.createMonsterInfos)
                if (const auto* g = Group(wave.group)) total += static_cast<int>(g->size());
            SpecialStage::args[1] = total;
            break;
        }
        default: break;
        }
    }
    // Sent once args hold the new stage's numbers, and in the other modes as well.
    Report(fight::SpecialModeCounters{});
    if (follow) follow->ResetPos();
    return true;
}

// Needs the maxWave that RunLoader set. A Continue stage summons its first wave at once, an
// Interval stage just arms the countdown that TimeRule runs down, and a Normal stage summons
// unless the guide brings that wave itself. A stage without waves summons nothing.
void MapManager::StartWaves(bool guideBringsFirstWave) {
    Report(fight::BossHpHidden{});
    if (!StageInfo) return;
    const StageBattleTypeInfo& info = StageInfo->stageBattleTypeInfo;
    switch (info.createMonsterType) {
    case CreateMonsterType::Continue:
        Report(fight::WaveCounter{1, maxWave});
        if (maxWave > 0) CreateMonsterByGroup(info.createMonsterInfos[0].group, 0, 0, false, true);
        break;
    case CreateMonsterType::Interval:
        Report(fight::WaveCounter{1, maxWave});
        nextWaveTime = maxWave > 0 ? info.createMonsterInfos[0].time : 0;
        break;
    case CreateMonsterType::Normal:
        if (!guideBringsFirstWave && maxWave > 0)
            CreateMonsterByGroup(info.createMonsterInfos[0].group, 0, 0, false, false);
        break;
    }
}

void MapManager::AnnounceArena() {
    if (!StageInfo) return;
    Report(fight::ArenaShown{static_cast<int>(StageInfo->stageBattleTypeInfo.createMonsterType),
                             static_cast<int>(StageInfo->stageBattleTypeInfo.battleType)});
}

void MapManager::OnEntered() {
    if (InEndless() && StageInfo) {
        const BattleType type = StageInfo->stageBattleTypeInfo.battleType;
        // 0 stands for a stage with neither rule, which gets no intro.
        const int subMode = type == BattleType::Live ? 2 : type == BattleType::Time ? 1 : 0;
        if (subMode) Report(fight::SpecialModeIntro{subMode});
    }
    if (auto* registry = CharacterManager::instance.get()) registry->CheckAllCharacterEnterMap();
}

// ---- building the arena ------------------------------------------------------------------------

void MapManager::ClearMap() {
    // Free objects stand outside the map root: they go back to the pool with the arena they belong to.
    for (const auto& go : customGOs)
        if (go && go->activeSelf()) ObjectPool::Recycle(go.get());
    customGOs.clear();
    if (!MapNode) return;
    // Pooled pieces go back to the pool, so the next build takes them warm; the rest is destroyed.
    RecycleMap();
    engine::Transform* root = MapNode.get();
    // Collected before anything is detached, because SetParent(nullptr) changes the child list
    // being walked. A child that bears the root's own name is spared.
    std::vector<GameObject*> doomed;
    for (int i = 0; i < root->childCount(); ++i)
        if (GameObject* child = root->GetChild(i)->gameObject(); child->name() != root->gameObject()->name())
            doomed.push_back(child);
    for (GameObject* go : doomed) {
        go->transform()->SetParent(nullptr);
        // Out of the world at once, not at the frame's end: the old floor must not join the next
        // arena's navigation mesh, nor have it built a second time when it goes.
        go->SetActive(false);
        engine::Object::Destroy(go);
    }
}

void MapManager::RecycleMap() {
    auto* pool = ObjectPool::GetInstance();
    for (const auto& node : {TitleNode, BarrierNode, AdornNode, RoundTileNode, RoundAdornNode, RoundNode}) {
        if (!node) continue;
        engine::Transform* t = node->transform();
        // Backwards, since each SetParent takes a child out of this node: the indices still to
        // visit stay valid.
        for (int i = t->childCount(); i-- > 0;) {
            GameObject* go = t->GetChild(i)->gameObject();
            // The two ground nodes are nodes of their own, not pooled pieces.
            if (go == RoundTileNode.get() || go == RoundAdornNode.get()) continue;
            if (!pool) continue;
            // Tiles carry their grid indices in their name; the pool files them by template name.
            const std::string& name = go->name();
            if (auto bracket = name.find('['); bracket != std::string::npos) go->setName(name.substr(0, bracket));
            go->transform()->SetParent(pool->transform(), true);
            pool->RecycleObj(go);
        }
    }
}

// Takes a tile from the pool and files it under mapItems[i][j], which Build must have sized
// beforehand. Returns null, and leaves that cell empty, when there is no pool or the pool gives
// nothing.
MapItem* MapManager::CreateItem(const std::string& itemGoName, const Vector3& pos, int i, int j,
                                const Quaternion& quaternion) {
    auto* pool = ObjectPool::GetInstance();
    GameObject* go =
        pool ? pool->GetObj(itemGoName, pos, quaternion, TitleNode ? TitleNode->transform() : nullptr) : nullptr;
    if (!go) return nullptr;
    auto* item = go->GetComponent<MapItem>();
    if (!item) item = go->AddComponent<MapItem>();
    // A reused tile brings its MapItem along. Its indices, type and water flag are renewed here,
    // while haveBarrier and status keep their old values until Update has the tiles probe again.
    item->Init(i, j, 1);
    item->haveWater = false;
    mapItems[static_cast<size_t>(i)][static_cast<size_t>(j)] = engine::Ref<MapItem>(item);
    // Column 3, row 4 of "Tile_base_1_2" becomes "Tile_base_1_2[3,4]"; RecycleMap cuts the name at
    // the bracket to get the template back.
    go->setName(itemGoName + "[" + std::to_string(i) + "," + std::to_string(j) + "]");
    return item;
}

// One block of the arena's border: a collider on a kinematic body, with no renderer added. It must
// be made after RoundNode to hang under it and be cleared with the arena.
GameObject* MapManager::CreateGroupCube(const Vector3& localScale, const Vector3& pos, const Quaternion& rotation) {
    GameObject* cube = GameObject::Create("GroupCube", gameObject()->scene());
    // Layer 9 is the bit of MapItem::kObstacleMask (1 << 9), so a tile's obstacle probe would hit
    // these blocks too.
    cube->setLayer(9);
    engine::Transform* t = cube->transform();
    t->setLocalScale(localScale);
    t->setPosition(pos);
    t->setRotation(rotation);
    auto* box = cube->AddComponent<engine::BoxCollider>();
    auto* body = cube->AddComponent<engine::Rigidbody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    if (RoundNode) t->SetParent(RoundNode->transform(), true);
    auto* obstacle = cube->AddComponent<engine::NavMeshObstacle>();
    // The obstacle copies the collider's box, so what stops bodies and what is cut from the
    // walkable floor are the same volume.
    obstacle->setSize(box->size());
    obstacle->setCenter(box->center());
    return cube;
}

bool MapManager::CreateMap(const std::string& scene) {
    // Set before the build because Build names the scene when it logs an unknown monster. Neither
    // CreateMap touches the stage or the wave state, so they put up an arena without starting a
    // fight.
    MapScene = scene;
    auto file = ReadArena(scene, fullPath);
    return file && Build(*file);
}

bool MapManager::CreateMap(const std::string& scene, const ArenaMapFile& layout) {
    MapScene = scene;
    // The layout is copied to fit CheckArena's shared pointer. The path made from the scene serves
    // the log messages; no file is read here.
    auto file = std::make_shared<ArenaMapFile>(layout);
    return CheckArena(file, fullPath + scene + ".json") && Build(*file);
}

// Puts up a map that has passed CheckArena; the root made in Awake must exist. The pool is tested
// before ClearMap, so without one the standing arena survives. The navigation mesh comes after
// walls, water and obstacles, because it is cut around them, and the hero is placed after the
// mesh.
bool MapManager::Build(const ArenaMapFile& file) {
    auto* pool = ObjectPool::GetInstance();
    if (!pool) {
        engine::Log::Error("MapManager: no object pool in the scene; the arena is not built");
        return false;
    }
    ClearMap();
    engine::Transform* root = MapNode.get();
    IdMaps = file.idMaps;
    Chapter = file.chapter;
    auto name = [&file](int id) { return file.NameOf(id).value_or(std::string()); };

    TitleNode = engine::Ref<GameObject>(MakeNode("基础地形", root));
    col = static_cast<int>(file.tile.size());
    row = col ? static_cast<int>(file.tile[0].size()) : 0;
    // Starts with empty refs: a tile the pool could not give stays null, which is why the floor
    // queries test each cell.
    mapItems.assign(static_cast<size_t>(col), std::vector<engine::Ref<MapItem>>(static_cast<size_t>(row)));
    for (int i = 0; i < col; ++i)
        for (int j = 0; j < row; ++j) {
            const auto& t = file.tile[static_cast<size_t>(i)][static_cast<size_t>(j)];
            const std::string tileName = name(t.id);
            // Without a position of its own a tile goes to (2 i, 0, 2 j): tile[3][4] stands at (6,
            // 0, 8).
            MapItem* item =
                CreateItem(tileName, t.pos.value_or(Vector3(2.0f * i, 0, 2.0f * j)), i, j, Quaternion::Euler(t.rotate));
            if (!item) continue;
            // The tile is not drawn, and unless it is liquid its collider is off too, since the
            // slab laid below the loop spans the whole floor. A liquid tile keeps its collider, or
            // MapItem's water probe would have nothing to hit.
            if (auto* r = item->GetComponent<engine::MeshRenderer>()) r->setEnabled(false);
            if (!IsLiquidTile(tileName))
                if (auto* box = item->GetComponent<engine::BoxCollider>()) box->setEnabled(false);
        }
    if (GameObject* slab = pool->GetObj("TotalTIle", Vector3(), Quaternion::identity(), TitleNode->transform())) {
        slab->setName("底板统一刚体");
        // For a slab template one unit wide this overhangs the grid by 4 on each side. With 10
        // columns it is 28 wide around x = 9 and runs from -5 to 23, while the grid runs from -1
        // to 19.
        slab->transform()->setLocalScale(Vector3(2.0f * col + 8, 0.01f, 2.0f * row + 8));
        slab->transform()->setLocalPosition(Vector3(col - 1.0f, 0.03f, row - 1.0f));
    }

    RoundNode = engine::Ref<GameObject>(MakeNode("周围阻挡父节点", root));
    RoundAdornNode = engine::Ref<GameObject>(MakeNode("周围装饰组父节点", RoundNode->transform()));
    RoundTileNode = engine::Ref<GameObject>(MakeNode("周围装饰地板父节点", RoundNode->transform()));
    const float nx = static_cast<float>(col), nz = static_cast<float>(row);
    const Quaternion turned = Quaternion::Euler(0, 90, 0), straight = Quaternion::identity();
    // The blocks are 50 deep and their centres lie 25 outside the grid's edge, so the inner faces
    // meet it: the one at x = -26 ends at -1, and the one at 2 nx + 24 begins at 2 nx - 1. A
    // second block, 4 further out, thickens each side. The pair along z is turned by 90 degrees,
    // which makes its long x size run along z. The extra length closes the corners.
    const Vector3 alongZ(2 * nz + 50, 16, 50), alongX(2 * nx + 54, 16, 50);
    CreateGroupCube(alongZ, Vector3(-26, 2, nz), turned);
    CreateGroupCube(alongZ, Vector3(-30, 2, nz), turned);
    CreateGroupCube(alongZ, Vector3(2 * nx + 24, 1, nz), turned);
    CreateGroupCube(alongZ, Vector3(2 * nx + 28, 1, nz), turned);
    CreateGroupCube(alongX, Vector3(nx, 1, -26), straight);
    CreateGroupCube(alongX, Vector3(nx, 1, -30), straight);
    CreateGroupCube(alongX, Vector3(nx, 1, 2 * nz + 24), straight);
    CreateGroupCube(alongX, Vector3(nx, 1, 2 * nz + 28), straight);

    // The piece is named after its template, as RecycleMap files it in the pool by that name.
    auto place = [&](const std::string& n, const Vector3& pos, const Quaternion& rot, GameObject* parent) {
        GameObject* go = pool->GetObj(n, pos, rot, parent->transform());
        if (go) go->setName(n);
        return go;
    };
    for (const auto& g : file.groundTile)
        if (GameObject* go = place(name(g.id), g.pos, Quaternion::Euler(g.rotate), RoundTileNode.get()))
            if (auto* r = go->GetComponent<engine::MeshRenderer>()) r->setEnabled(false);
    for (const auto& g : file.groundAdorn)
        if (GameObject* go = place(name(g.id), g.pos, Quaternion::Euler(g.rotate), RoundAdornNode.get()))
            go->transform()->setLocalScale(g.scale.value_or(Vector3(1, 1, 1)));

    BarrierNode = engine::Ref<GameObject>(MakeNode("障碍父节点", root));
    for (const auto& b : file.barrier)
        if (GameObject* go = place(name(b.id), b.pos, Quaternion::Euler(b.rotate), BarrierNode.get())) {
            // The scale is written even when the file gives none: a pooled piece may still have
            // the scale of an earlier arena.
            go->transform()->setLocalScale(b.scale.value_or(Vector3(1, 1, 1)));
            auto* body = go->GetComponent<engine::Rigidbody>();
            // A pooled obstacle may have kept the body it got in an earlier arena, so one is added
            // just where it is missing.
            if (!body) body = go->AddComponent<engine::Rigidbody>();
            body->setIsKinematic(true);
            body->setUseGravity(false);
        }
    AdornNode = engine::Ref<GameObject>(MakeNode("装饰父节点", root));
    for (const auto& a : file.adorn) {
        const std::string n = name(a.id);
        GameObject* go = place(n, a.pos, Quaternion::Euler(a.rotate), AdornNode.get());
        if (!go) {
            // Decoration is the one kind whose absence stops the build; a missing tile, ground
            // piece or obstacle is passed over. With col and row at 0, GetFloorByPos answers null
            // for every position, and the emptied groups leave nothing of the last arena to spawn.
            engine::Log::Error("检查prefabName:" + n);
            // No half-built arena stays behind.
            ClearMap();
            mapItems.clear();
            col = row = 0;
            monsterGroupInfo.clear();
            return false;
        }
        go->transform()->setLocalScale(a.scale.value_or(Vector3(1, 1, 1)));
        // The match is by part of the name, so it covers the pieces 201 to 203 that SetAllGrass
        // switches: a new arena opens with the grass shown or hidden as last chosen.
        if (n.find("Tile_adorn_1_20") != std::string::npos) go->SetActive(showGrass);
    }

    monsterGroupInfo.clear();
    for (const auto& group : file.monster) {
        // Entries of the same group number end up in one list. The list is made before its spawns
        // are checked, so a group whose enemies are all unknown exists but is empty;
        // CreateMonsterByGroup meets that case with its fallback monster.
        auto& list = monsterGroupInfo[group.group];
        for (const auto& e : group.spawns) {
            const int enemyId = file.EnemyIdOf(e.id).value_or(0);
            if (!Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(enemyId)) {
                engine::Log::Error("怪物id:" + std::to_string(enemyId) + "报错。找不到对应怪物。SceneID：" + MapScene);
                continue;
            }
            // Monsters are turned half round from the file's rotation: a yaw of 90 becomes 270.
            // The hero's rotation below is used as written.
            list.push_back({enemyId, e.pos, Quaternion::Euler(e.rotate) * HalfTurn()});
        }
    }
    // Rebuilt on every build, the member present or not: objects of an earlier arena (returned to
    // the pool by ClearMap) are never counted as this one's.
    for (const auto& c : file.customPrfab)
        if (GameObject* go = pool->GetObj(c.id, c.pos, Quaternion::Euler(c.rotate) * HalfTurn(), nullptr)) {
            go->setName(c.id);
            customGOs.emplace_back(go);
        }
    // The walkable floor: the grid's surface, with walls, obstacles and water cut out.
    auto* surface = RoundNode->AddComponent<engine::NavMeshSurface>();
    // The source box has its top at y = 0 and covers the grid exactly: with 10 columns it is 20
    // wide around x = 9, from -1 to 19. A failed mesh is logged, but the build still counts as
    // done.
    surface->AddSource(engine::NavMeshBuildSource::Box(Vector3(nx - 1, -0.05f, nz - 1), Vector3(2 * nx, 0.1f, 2 * nz)));
    if (!surface->BuildNavMesh()) engine::Log::Error("MapManager: the arena's navigation mesh could not be built");

    // RunLoader compares this with kRotatingLayoutDepth to choose the camera layout. A map without
    // a hero start gives 0, which keeps the fixed layout.
    heroStartZ_ = file.role ? file.role->pos.z : 0.0f;
    if (file.role)
        if (auto* registry = CharacterManager::instance.get())
            if (CharacterBase* hero = registry->CurrentControllerPalyer.get()) {
                hero->transform()->setPosition(file.role->pos);
                hero->transform()->setRotation(Quaternion::Euler(file.role->rotate));
                // The agent keeps a position of its own, so moving the transform is not enough;
                // Warp takes it to the start on the mesh just built.
                if (auto* agent = hero->GetComponent<engine::NavMeshAgent>()) agent->Warp(file.role->pos);
            }

    if (auto* texts = root->gameObject()->GetComponent<Vrel::I18nAutoAssignment>()) texts->Refresh();
    probeTiles_ = true;
    return true;
}

// ---- spawning ----------------------------------------------------------------------------------

const std::vector<MonsterInfo>* MapManager::Group(int key) const {
    // The result points into monsterGroupInfo and holds until the next build clears it. Null means
    // the map has no such group, which differs from a group that is there but empty.
    auto it = monsterGroupInfo.find(key);
    return it == monsterGroupInfo.end() ? nullptr : &it->second;
}

int MapManager::GetCalculateGroup(int group) const {
    const FightSetup& setup = Setup();
    if (!InEndless() || !setup.endlessShiftsWaves) return group;
    const int lo = setup.endlessStepLow, hi = setup.endlessStepHigh;
    // With hi not above lo the step is lo and no random number is drawn. Group 3 at difficulty
    // index 2 with a step of 1 becomes 3 + 200 + 10 = 213. The draw is made anew on each call, so
    // the key is worked out once per wave and then kept.
    const int r = hi > lo ? engine::Random::Gameplay().Range(lo, hi + 1) : lo;
    return group + setup.endlessDifficultIndex * 100 + r * 10;
}

void MapManager::CreateMonster(int group) {
    if (!StageInfo) return;
    // Here `group` is an index into the stage's wave list, not a group number of the map. The
    // summoned wave counts like any other, because CreateMonsterByGroup raises curWave.
    const auto& waves = StageInfo->stageBattleTypeInfo.createMonsterInfos;
    if (group < 0 || group >= static_cast<int>(waves.size())) {
        engine::Log::Error("MapManager: stage " + std::to_string(curMapId) + " has no wave " + std::to_string(group));
        return;
    }
    CreateMonsterByGroup(waves[static_cast<size_t>(group)].group, 0, 0, true, false);
}

// The way every wave of the stage comes in: it finds the spawns, counts the wave, summons it and
// then sets the countdown to the next or reports the last. With both times at 0 the monsters stand
// at once, otherwise each waits behind a warning.
void MapManager::CreateMonsterByGroup(int group, float warnningTime, float stepDelay, bool showEffect, bool beginAct) {
    const int key = GetCalculateGroup(group);
    const auto* monsters = Group(key);
    if (!monsters) {
        // Checked at load outside endless mode; an endless layer may shift a wave off the map.
        engine::Log::Error("MapManager: " + fullPath + MapScene + ".json has no spawn group " + std::to_string(key) +
                           " (stage " + std::to_string(curMapId) + ")");
        // Second try with the unshifted group. Outside endless mode key and group are the same, so
        // it finds nothing new.
        monsters = Group(group);
    }
    std::vector<int> ids;
    std::vector<Vector3> pots;
    std::vector<Quaternion> rots;
    if (monsters)
        for (const auto& m : *monsters) {
            ids.push_back(m.id);
            pots.push_back(m.pos);
            rots.push_back(m.rotate);
        }
    // Reached by a missing group and by an empty one. A single fallback monster stands in, so that
    // the wave is not without anyone to kill; it takes a random unblocked tile, or the origin when
    // there is none.
    if (ids.empty()) {
        engine::Log::Error("这张地图没有怪物, 请检查地图ID为+" + std::to_string(curMapId));
        ids.push_back(kFallbackMonsterId);
        MapItem* tile = GetRandomFloor(CharacterMoveType::Ground);
        pots.push_back(tile ? tile->transform()->position() : Vector3());
        rots.push_back(Quaternion::identity());
    }
    // Raised before the summoning, so code run by a monster's creation already sees this wave
    // counted. From here on curWave is both the number of waves that have come and the index of
    // the next: with 3 waves the first call makes it 1 and reads the time of waves[1], and the
    // third makes it 3 and reports the last wave.
    ++curWave;
    Summon(ids, pots, rots, warnningTime, stepDelay, showEffect, beginAct);
    if (InSpecialMode()) {
        const int sub = Setup().specialMode;
        if (sub == 3) SpecialStage::args[0] = curWave;
        Report(fight::SpecialModeWave{sub, curWave, maxWave});
    }
    if (curWave < maxWave) {
        nextWaveTime =
            StageInfo ? StageInfo->stageBattleTypeInfo.createMonsterInfos[static_cast<size_t>(curWave)].time : 0;
        Report(fight::WaveCounter{curWave, maxWave});
    } else {
        Report(fight::LastWaveCame{});
    }
}

void MapManager::CreateNextMonterWave() {
    // curWave is the index of the wave to come; past the end of the list the call does nothing.
    if (!StageInfo || curWave < 0 ||
        curWave >= static_cast<int>(StageInfo->stageBattleTypeInfo.createMonsterInfos.size()))
        return;
    CreateMonsterByGroup(StageInfo->stageBattleTypeInfo.createMonsterInfos[static_cast<size_t>(curWave)].group, 0.5f,
                         0.2f, true, true);
}

namespace {
void RefreshBossHpNextFrame(MapManager* map) {
    Vrel::VrelExtend::DelayCall(
        map, 0, [] { Report(fight::BossHpChanged{}); }, false);
}
} // namespace

void MapManager::Summon(const std::vector<int>& ids, const std::vector<Vector3>& enemyPots,
                        const std::vector<Quaternion>& enemyRotate, float warnningTime, float stepDelay,
                        bool showEffect, bool beginAct) {
    // The shortest list decides: 3 ids with 2 positions give 2 monsters, and the surplus is
    // ignored.
    const size_t n = std::min({ids.size(), enemyPots.size(), enemyRotate.size()});
    auto* registry = CharacterManager::instance.get();
    // Without a warning and a step the monsters are created within this call and never enter
    // pending_, so CancelSummons cannot hold them back.
    if (warnningTime <= 0 && stepDelay <= 0) {
        for (size_t i = 0; i < n; ++i) {
            if (showEffect)
                if (GameObject* fx = ParticleManager::PlayParticle(PrefabTypes::EffectType::Summon))
                    fx->transform()->setPosition(enemyPots[i]);
            if (registry) registry->CreateEnemy(ids[i], enemyPots[i], enemyRotate[i], beginAct);
        }
        RefreshBossHpNextFrame(this);
        return;
    }
    const float now = engine::Time::time();
    // Due times are counted from the first summon of an empty queue, and later batches keep that
    // start. A batch added 2 seconds in with a warning of 0.5 has its first monster due at 2 + 0.5
    // = 2.5.
    if (pending_.empty()) summonStart_ = now;
    for (size_t i = 0; i < n; ++i) {
        PendingSummon p;
        p.id = ids[i];
        p.pos = enemyPots[i];
        p.rotate = enemyRotate[i];
        // The monsters come one after another: a warning of 0.5 and a step of 0.2 give 0.5, 0.7
        // and 0.9 for the first three.
        const float warning = static_cast<float>(i) * stepDelay + warnningTime;
        p.due = now - summonStart_ + warning;
        p.beginAct = beginAct;
        // The warning is just for show: when no effect can be had, the monster is queued all the
        // same.
        if (GameObject* fx = ParticleManager::PlayParticle("WarningSummon", nullptr, 1, true)) {
            fx->transform()->setPosition(p.pos);
            fx->transform()->setRotation(Quaternion::identity());
            StrikeVerbs::PlayPacedWarning(fx, warning);
            p.warning = engine::Ref<GameObject>(fx);
        }
        pending_.push_back(std::move(p));
    }
}

void MapManager::SpawnDueSummons() {
    // Called from Update while a fight is on, so the queue stands still outside one.
    if (pending_.empty()) return;
    const float elapsed = engine::Time::time() - summonStart_;
    // Taken out first: a monster's creation may summon again.
    std::vector<PendingSummon> due;
    // The whole list is walked because it is not sorted: a later batch with a short warning may be
    // due before the rest of an earlier one. Erasing in place keeps the order in which the
    // monsters were queued.
    for (auto it = pending_.begin(); it != pending_.end();)
        if (it->due <= elapsed) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    if (due.empty()) return;
    auto* registry = CharacterManager::instance.get();
    for (auto& p : due) {
        StrikeVerbs::EndWarning(p.warning);
        if (GameObject* fx = ParticleManager::PlayParticle(PrefabTypes::EffectType::Summon))
            fx->transform()->setPosition(p.pos + Vector3(0, 1, 0));
        Vrel::MusicManager::PlayBattleSound("Sound/m001_summon");
        if (registry) registry->CreateEnemy(p.id, p.pos, p.rotate, p.beginAct);
    }
    RefreshBossHpNextFrame(this);
}

void MapManager::CancelSummons() {
    // The effects are ended first, since clearing the list drops the refs through which they are
    // reached.
    for (auto& p : pending_) StrikeVerbs::EndWarning(p.warning);
    pending_.clear();
}

// Collects the models of the stage's waves, each once and in the order met, for the pool to
// prepare. The groups are taken as the stage lists them, without the endless shift, and traps are
// left out.
std::vector<std::string> MapManager::GetAllEnemy() const {
    std::vector<std::string> models;
    auto add = [&models](int model) {
        const std::string m = std::to_string(model);
        if (std::find(models.begin(), models.end(), m) == models.end()) models.push_back(m);
    };
    if (!StageInfo) return models;
    for (const auto& wave : StageInfo->stageBattleTypeInfo.createMonsterInfos) {
        const auto* group = Group(wave.group);
        if (!group) continue;
        for (const auto& m : *group) {
            auto row = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(m.id);
            if (!row || row->isTrap) continue;
            add(row->model);
            // When eventInfo begins with 1 or 2, its second number is looked up as an enemy id and
            // that enemy's model is added too; an id without a row adds nothing.
            if (row->eventInfo.size() >= 2 && (row->eventInfo[0] == 1 || row->eventInfo[0] == 2))
                if (auto child = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(row->eventInfo[1]))
                    add(child->model);
        }
    }
    return models;
}

// ---- the kill rule, the time rule and the end ----------------------------------------------------

int MapManager::AliveMonsters() const {
    // Emptied refs and monsters that already count as dead are left out; without a registry the
    // count is 0.
    auto* registry = CharacterManager::instance.get();
    if (!registry) return 0;
    return static_cast<int>(std::count_if(registry->monsters.begin(), registry->monsters.end(),
                                          [](const auto& m) { return m && !m->IsDead(); }));
}

bool MapManager::AnyMonsterAlive() const { return AliveMonsters() > 0; }

bool MapManager::isLastMonster() const {
    // Asked by a monster's death before it counts as dead: it may be the one alive.
    if (AliveMonsters() > 1 || !pending_.empty()) return false;
    if (!StageInfo) return true;
    // With nobody else alive or queued, the answer hangs on whether another wave can still come.
    // On a Continue stage with 2 of 3 waves brought it is false until canCreateNextWave falls.
    switch (StageInfo->stageBattleTypeInfo.createMonsterType) {
    case CreateMonsterType::Normal: return true;
    case CreateMonsterType::Interval: return curWave == maxWave || !canCreateNextWave;
    case CreateMonsterType::Continue: return !(curWave < maxWave && canCreateNextWave);
    }
    return false;
}

void MapManager::OnKillAllEnemy() {
    // The pass kills what is left itself; the outcome it hands on stays as it was.
    auto* registry = CharacterManager::instance.get();
    if ((registry && registry->RoomPassed()) || !StageInfo) return;
    // Monsters behind their warnings are still to come: the fight goes on.
    if (!pending_.empty()) return;
    const int type = StageInfo->type;
    switch (StageInfo->stageBattleTypeInfo.createMonsterType) {
    case CreateMonsterType::Continue:
        if (curWave < maxWave && canCreateNextWave)
            CreateNextMonterWave();
        else
            CheckPassBattleRoom(type);
        break;
    // The next wave is not summoned here: a countdown of 0 lets TimeRule bring it on its next
    // pass, so an arena cleared early does not wait out the interval.
    case CreateMonsterType::Interval:
        if (curWave != maxWave && canCreateNextWave)
            nextWaveTime = 0;
        else
            CheckPassBattleRoom(type);
        break;
    case CreateMonsterType::Normal:
        // The tutorial's first arena brings its waves and its end itself.
        if (BattleRunMode::InBattleGuide() && Setup().guideStep == 1) {
            Report(fight::GuideArenaCleared{type});
        } else {
            CheckPassBattleRoom(type);
        }
        break;
    }
}

void MapManager::CheckPassBattleRoom(int type) {
    // Set before the pass, so it already holds when PassBattleRoom runs. It is set even if the
    // hero turns out to be dead and the room is then not passed.
    eventBattleSuccess = true;
    auto* registry = CharacterManager::instance.get();
    if (!registry) return;
    auto* hero = registry->CurrentControllerPalyer.get();
    if (hero && hero->IsDead()) {
        engine::Log::Info("本应该通过房间，但是角色已死亡");
        return;
    }
    const bool passedBefore = registry->RoomPassed();
    registry->PassBattleRoom(type);
    // A trial or special-mode pass opens its result instead of finishing the map; the fight is over
    // all the same, so the time rule opens no second result.
    if (!passedBefore && registry->RoomPassed()) inBattle = false;
}

// Ends the fight for good: bullets, orbs, waiting summons and traps go first, and ArenaFinished is
// reported when the arena is clear and inBattle is down.
void MapManager::FinishMap() {
    ClearAllBullet();
    // Monsters still behind their warnings never come once the fight is over.
    CancelSummons();
    if (auto* registry = CharacterManager::instance.get()) registry->ClearAllTrap();
    inBattle = false;
    Report(fight::ArenaFinished{});
}

void MapManager::ClearAllBullet() {
    auto* node = BulletRecycleNode.get();
    if (node) {
        // Timed work that lives on the arena (artifact waves, spell rows) ends with the fight.
        engine::Tweens::Kill(node->transform());
        engine::Tweens::Kill(node);
    }
    // Collected first: returning an object to the pool changes the children.
    std::vector<engine::Ref<GameObject>> live;
    auto collect = [&live](engine::Transform* t) {
        for (int i = t->childCount(); i-- > 0;) live.emplace_back(t->GetChild(i)->gameObject());
    };
    if (node) collect(node->transform());
    // The camera's direct children are returned to the pool along with the bullets.
    if (auto* follow = CameraFollow::instance.get()) collect(follow->transform());
    for (auto& ref : live)
        if (GameObject* go = ref.get(); go && go->activeSelf()) ObjectPool::Recycle(go);
    // Worked on as a copy with the list already emptied: a RemoveUpanishad call during the
    // recycling then cannot change the vector being walked.
    const auto orbs = allUpanishadBalls;
    allUpanishadBalls.clear();
    for (const auto& orb : orbs)
        if (orb) ObjectPool::Recycle(orb->gameObject());
}

// Runs each frame of a fight. Until the limit it reports the time left and brings the waves of an
// Interval stage. From the limit on it blocks new waves and ends the fight by the stage's rule:
// Live kills the monsters, Time leaves them. The early returns keep one ending from running into
// the next.
void MapManager::TimeRule() {
    const StageBattleTypeInfo& info = StageInfo->stageBattleTypeInfo;
    const float limit = info.BattleTypeTime();
    if (info.battleType == BattleType::Live || info.battleType == BattleType::Time) {
        if (enterMapTime >= limit) {
            // The block below repeats each frame until the fight ends, but the waiting summons are
            // cancelled on the first of them alone.
            const bool firstFrame = !timeUp_;
            timeUp_ = true;
            canCreateNextWave = false;
            if (firstFrame) CancelSummons();
            if (info.battleType == BattleType::Live) {
                if (auto* registry = CharacterManager::instance.get()) registry->KillAllEnemyImmediatelyDead(false);
                // The kills may have ended the fight already by way of OnKillAllEnemy; going on
                // would open a second result.
                if (!inBattle) return;
                if (InEndlessOrChallenge()) {
                    eventBattleSuccess = true;
                    if (auto* registry = CharacterManager::instance.get()) registry->PassBattleRoom(StageInfo->type);
                    return;
                }
            } else if (InEndlessOrChallenge() && enterMapSource == 2) {
                // Running out of time is a defeat here. The flag is lowered before PassBattleRoom
                // is called, as that call is used for both outcomes.
                eventBattleSuccess = false;
                if (auto* registry = CharacterManager::instance.get()) registry->PassBattleRoom(StageInfo->type);
                return;
            }
            if (InSpecialMode() && inBattle) {
                // The progress is set to the full goal, so a 60 second stage ends on 60 of 60
                // whatever the last frame's length was.
                if (Setup().specialMode == 2) SpecialStage::args[0] = SpecialStage::args[1];
                Report(fight::SpecialModeTimeUp{Setup().specialMode, 0});
                // The result panel ends the fight; so does its absence.
                inBattle = false;
                return;
            }
            AllEnemiesGoneAfterTimeUp();
            return;
        }
        // The fraction is cut off: with a limit of 60 and 12.3 seconds gone, 47 is reported.
        Report(fight::TimeRuleLeft{static_cast<int>(limit - enterMapTime)});
    }
    if (info.createMonsterType == CreateMonsterType::Interval && curWave < maxWave) {
        // A wave's time is the wait since the wave before it. Times of 0, 20 and 15 bring the
        // first wave at once, the second 20 seconds later and the third 15 after that, or sooner
        // when OnKillAllEnemy zeroes the countdown. CreateMonsterByGroup sets the next wait
        // itself.
        nextWaveTime -= engine::Time::deltaTime();
        if (nextWaveTime <= 0) {
            const auto& wave = info.createMonsterInfos[static_cast<size_t>(curWave)];
            if (curWave == 0 && wave.time == 0)
                CreateMonsterByGroup(wave.group, 0, 0, false, false);
            else
                CreateMonsterByGroup(wave.group, 0.5f, 0.2f, true, true);
        }
        // Tested again because the call above may have brought the last wave, after which there is
        // no countdown to show.
        if (curWave < maxWave) Report(fight::NextWaveIn{static_cast<int>(nextWaveTime)});
    }
}

// Where the time rule ended nothing, a room with no monster and no summon left is passed: a fight
// never waits for a wave that can no longer come.
void MapManager::AllEnemiesGoneAfterTimeUp() {
    if (!inBattle || AnyMonsterAlive() || !pending_.empty()) return;
    CheckPassBattleRoom(StageInfo->type);
}

void MapManager::Update() {
    // Comes before the fight test, so an arena put up by CreateMap alone gets its tile states too.
    // Reused tiles need this pass, since Start does not run for them a second time.
    if (probeTiles_) {
        probeTiles_ = false;
        for (const auto& column : mapItems)
            for (const auto& tile : column)
                if (tile) tile->TakeFirstState();
    }
    if (!inBattle || !StageInfo) return;
    // Summons come before the time rule: a monster due in the very frame the time runs out still
    // appears, and TimeRule cancels just those left waiting.
    SpawnDueSummons();
    enterMapTime += engine::Time::deltaTime();
    TimeRule();
}

// ---- orbs, grass and free objects ----------------------------------------------------------------

void MapManager::AddUpanishad(SkillCollect* upanishadBall) {
    if (!upanishadBall) return;
    // The orb is hung under the bullet node even if it is listed already; the search below keeps
    // it from being listed twice.
    if (BulletRecycleNode) upanishadBall->transform()->SetParent(BulletRecycleNode->transform());
    for (const auto& orb : allUpanishadBalls)
        if (orb.get() == upanishadBall) return;
    allUpanishadBalls.emplace_back(upanishadBall);
}

void MapManager::RemoveUpanishad(const SkillCollect* upanishadBall) {
    // Refs whose orb is gone are swept out on the same pass.
    std::erase_if(allUpanishadBalls, [upanishadBall](const auto& orb) { return !orb || orb.get() == upanishadBall; });
}

void MapManager::SetAllGrass() {
    // The choice flips even without a map and is then used by the next build.
    showGrass = !showGrass;
    if (!MapNode) return;
    // Walks the whole tree under the root with a stack of its own. Pieces are judged by name and
    // not by whether they are shown, so hidden grass can be brought back.
    std::vector<engine::Transform*> stack{MapNode.get()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
        const std::string& n = t->gameObject()->name();
        for (const char* grass : {"Tile_adorn_1_201", "Tile_adorn_1_202", "Tile_adorn_1_203"})
            if (n.find(grass) != std::string::npos) t->gameObject()->SetActive(showGrass);
    }
}

void MapManager::HoldFreeObject(engine::Transform* t) {
    // Does nothing without an object, a manager or its bullet node. Once hung there, the object is
    // returned to the pool by ClearAllBullet at the end of the fight if it is still active.
    auto* map = instance.get();
    if (t && map && map->BulletRecycleNode) t->SetParent(map->BulletRecycleNode->transform(), true);
}

// ---- floor queries -------------------------------------------------------------------------------

MapItem* MapManager::GetRandomFloor(CharacterMoveType moveType) const {
    std::vector<MapItem*> candidates;
    for (const auto& column : mapItems)
        for (const auto& ref : column) {
            MapItem* tile = ref.get();
            if (!tile) continue;
            // Probes for obstacles now but relies on the water seen last. The probe is made for
            // flyers as well, which refreshes haveObstruct on each tile although the answer does
            // not bar them.
            const bool blocked = tile->CheckObstruct();
            if (moveType == CharacterMoveType::Fly || !blocked) candidates.push_back(tile);
        }
    if (candidates.empty()) return nullptr;
    return Vrel::ExTools::Random(candidates);
}

// Returns all matching tiles in range, with no draw among them. It compares the status fixed at
// the tiles' first probe, not a new one, and 3 matches any status.
std::vector<MapItem*> MapManager::GetRandomFloorByRange(const Vector3& pos, float range, int status) const {
    std::vector<MapItem*> tiles;
    for (const auto& column : mapItems)
        for (const auto& ref : column) {
            MapItem* tile = ref.get();
            if (!tile || (status != 3 && tile->status != status)) continue;
            const Vector3 at = tile->transform()->position();
            // Measured flat, with the tile's own height put in for the given one, and the edge
            // included. From the centre of a tile a range of 2 takes it and its four direct
            // neighbours; the diagonal ones lie 2.83 away.
            if (Vector3::Distance(at, Vector3(pos.x, at.y, pos.z)) <= range) tiles.push_back(tile);
        }
    return tiles;
}

MapItem* MapManager::GetFloorByPos(const Vector3& pos) const {
    // floor, not truncation: a position left of the first tile's edge is off the grid.
    const float fi = std::floor((pos.x + 1) * 0.5f), fj = std::floor((pos.z + 1) * 0.5f);
    // NaN would slip through the range comparisons, and turning it into an index is undefined,
    // hence the test for finite values first.
    if (!std::isfinite(fi) || !std::isfinite(fj) || fi < 0 || fj < 0 || fi > col - 1 || fj > row - 1) return nullptr;
    const auto i = static_cast<size_t>(fi), j = static_cast<size_t>(fj);
    if (i >= mapItems.size() || j >= mapItems[i].size()) return nullptr;
    return mapItems[i][j].get();
}

std::vector<std::vector<bool>> MapManager::GetFloorObstructState() const {
    std::vector<std::vector<bool>> state(mapItems.size());
    // Indexed by column, then row, like mapItems. A cell without a tile reads as not blocked.
    for (size_t i = 0; i < mapItems.size(); ++i)
        for (const auto& tile : mapItems[i]) state[i].push_back(tile && tile->CheckObstruct());
    return state;
}

std::vector<std::vector<int>> MapManager::GetFloorState() const {
    std::vector<std::vector<int>> state(mapItems.size());
    for (size_t i = 0; i < mapItems.size(); ++i)
        for (const auto& tile : mapItems[i]) state[i].push_back(tile ? tile->CheckState() : 0);
    return state;
}
