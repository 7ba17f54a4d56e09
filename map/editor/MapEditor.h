#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
} // namespace engine
struct ArenaMapFile;

// The floor template new tiles use.
enum class MapEditorBaseType { NormalFloor = 1, FullGrass = 2 };
// The current brush.
enum class MapEditorSelectType {
    NormalFloor = 1,
    Water = 4,
    Barrier = 5,
    Adorn = 6,
    MonsterSpawn = 7,
    RoleStart = 8,
    RandomAdorn = 9
};

// The designer's labels of the brush and floor kinds.
const char* MapEditorSelectTypeLabel(MapEditorSelectType type);
const char* MapEditorBaseTypeLabel(MapEditorBaseType type);

struct Vector2Int {
    int x = 0;
    int y = 0;
    bool operator==(const Vector2Int&) const = default;
};

// On every floor tile the editor makes: its cell and the template it came from.
class MapItemEditor : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapItemEditor";
    int x = 0;
    int y = 0;
    std::string prefabName;
    bool isSelect = false;
    bool isHide = false;
    // 1 floor, 2 full grass, 3 grass path, 4 water (from a file).
    int type = 0;

    void Init(int _x, int _y, const std::string& _name, int _type);
    // Shows a cube "已选择" over the tile while selected.
    void SelectStatus(bool _select);
};

// On every water piece: its cell and its shore variant.
class WaterItemEditor : public engine::Component {
public:
    static constexpr const char* kTypeName = "WaterItemEditor";
    int x = 0;
    int y = 0;
    std::string prefabName;
    bool isSelect = false;
    // The shore variant 0 to 46.
    int type = 0;

    void Init(int _x, int _y, const std::string& _name, int _type);
    void SelectStatus(bool _select);
};

// The designers' map editor: the scene under `地图总节点` is the model (what lies there is what gets
// saved), the commands build and rewrite it, and the pointer paints on it through rays from the
// main camera. The mouse and keys reach it once per frame through Pointer and Keys, so a test
// paints by the same path as the designer.
class MapEditor : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapEditor";
    static constexpr int kFloorLayer = 10;
    static constexpr int kWaterLayer = 4;
    static constexpr int kObstacleLayer = 9;
    static constexpr int kDecorationLayer = 11;
    static constexpr int kMarkerLayer = 12;
    static constexpr const char* kGridName = "Grid";
    // The largest side a map may have: the game's arenas stay well inside it, and a grid beyond
    // it would be millions of tiles.
    static constexpr int kMaxMapSide = 100;
    // Why a grid of that size cannot be built; none when it can.
    static std::optional<std::string> SizeRefusal(int x, int y);

    // One frame of the pointer: where it is (screen pixels, origin bottom-left) and its buttons.
    struct PointerState {
        engine::Vector2 screen;
        bool leftPress = false;
        bool leftHeld = false;
        bool leftRelease = false;
        bool rightHeld = false;
    };
    // The camera keys held this frame.
    struct KeyState {
        bool a = false, d = false, s = false, w = false, q = false, e = false;
    };

    engine::Ref<engine::GameObject> GridGO;
    int 章节 = 0;
    int 上一个章节 = 0;
    std::string 地图ID = "1001";
    Vector2Int 地图尺寸{15, 15};
    MapEditorSelectType 当前选择类型 = MapEditorSelectType::NormalFloor;
    MapEditorBaseType 选择地板 = MapEditorBaseType::FullGrass;
    int 普通地板类型 = 1;
    int 上一个普通地板类型 = 0;
    engine::Ref<engine::GameObject> 地板;
    int 障碍类型 = 1;
    int 上一个障碍类型 = 0;
    engine::Ref<engine::GameObject> 障碍;
    int 装饰类型 = 1;
    int 上一个装饰类型 = 0;
    engine::Ref<engine::GameObject> 装饰;
    engine::Vector2 装饰物旋转范围{0, 0};
    engine::Vector2 装饰物随机缩放范围{1, 1};
    std::vector<int> 随机装饰类型{1, 2};
    std::vector<int> 上一个随机装饰类型{1};
    std::vector<engine::Ref<engine::GameObject>> 随机装饰组;
    engine::Vector2 随机装饰物旋转范围{0, 0};
    engine::Vector2 随机装饰物随机缩放范围{1, 1};
    float 随机装饰生成间隔 = 0.2f;
    float curTime = 0;
    int 怪物出生点组数 = 2;
    int 上一个怪物出生点组 = 1;
    int 当前怪物出生点组 = 1;
    int 怪物ID = 1001;
    int 上一个怪物ID = 0;
    engine::Ref<engine::GameObject> 怪物;
    engine::Ref<engine::GameObject> 角色;
    engine::Ref<engine::Transform> 地图总节点;
    engine::Ref<engine::GameObject> 地形父节点;
    engine::Ref<engine::GameObject> 障碍父节点;
    engine::Ref<engine::GameObject> 装饰父节点;
    engine::Ref<engine::GameObject> 怪物父节点;
    engine::Ref<engine::GameObject> 角色父节点;
    engine::Ref<engine::GameObject> 周围装饰父节点;
    engine::Ref<engine::GameObject> 周围装饰地板父节点;
    engine::Ref<engine::GameObject> 周围装饰组父节点;
    engine::Ref<engine::GameObject> 自定义预制体节点;
    // [i][j]: i along x, j along z.
    std::vector<std::vector<engine::Ref<MapItemEditor>>> tileItems;
    std::vector<std::vector<engine::Ref<WaterItemEditor>>> waterItems;
    // Per cell the type of its tile (1 to 4), or 5 once an obstacle was painted on it.
    std::vector<std::vector<int>> tileItemTypes;
    // The game's map folder: the game reads "Map/<scene>.json" from the resource root.
    std::string fullPath = DefaultMapFolder();
    std::string IDMapPath = DefaultMapFolder() + "IDmap.txt";
    // Template name -> id of the last file written or loaded, in id order.
    std::vector<std::pair<std::string, int>> IdMaps;
    float 基础相机偏移系数 = 0.2f;
    std::string 需要生成的地图ID = "1001";

    static std::string DefaultMapFolder();

    void Awake() override;
    void Update() override;

    // ---- commands ------------------------------------------------------------------------------
    void CreateBaseMap();
    void ResetMapSize();
    // False (logged, nothing changed) when the file is missing or malformed.
    bool CreateMap();
    // False (logged, nothing written) for a bad map id, a cell without a tile or no hero marker.
    bool WriteToFile();
    void RefrshMonsterGroup();
    void RefrshMonsterGroupShow();
    bool SaveIDMaps();
    void LoadIDMaps();
    void RefrshItem(MapEditorSelectType type);
    void RefrshAllItem();
    // The last-seen fields against the current ones: reloads what changed.
    void WatchInspector();

    // ---- input ---------------------------------------------------------------------------------
    void Pointer(const PointerState& state, float dt);
    void Keys(const KeyState& keys);
    // Where cell (i, j) shows on the main camera's screen: a point to paint it through.
    engine::Vector2 ScreenPointOfCell(int i, int j) const;

    // ---- pieces --------------------------------------------------------------------------------
    MapItemEditor* CreateItem(engine::GameObject* tmpl, int type, int i, int j, const engine::Quaternion& rotation);
    engine::GameObject* CreateGroundItem(engine::GameObject* tmpl, const engine::Vector3& pos, float rotate);
    void DrawAt(int i, int j);
    void ClearAt(int i, int j);
    // The shore variant of (i, j) from its wet neighbours; the cell itself counts as wet.
    int GetTileIndex(int i, int j) const;
    static int ShoreVariant(int edges, bool ul, bool ur, bool dl, bool dr);
    bool IsWet(int i, int j) const;
    // Strips a monster copy to a marker: everything but the transform on its own object, and the
    // units' components below it. Children's colliders stay.
    static void RemoveCharacterComponet(engine::GameObject* go);

    engine::GameObject* GetBaseTile() const;
    engine::GameObject* GetFullGrass() const;
    // The template of a piece by kind and variant for the current chapter; null when missing.
    engine::GameObject* Template(const std::string& kind, int n) const;
    static std::string ResourcePath(int chapter, const std::string& name);
    // A map id is letters and digits only: it becomes a file name.
    static bool IsValidMapId(const std::string& id);

    int SizeX() const { return static_cast<int>(tileItems.size()); }
    int SizeY() const { return tileItems.empty() ? 0 : static_cast<int>(tileItems.front().size()); }

private:
    void ClearMapRoot();
    engine::GameObject* MakeNode(const std::string& name, engine::GameObject* parent);
    bool CastRay(const engine::Vector2& screen, int mask, engine::GameObject*& hitObject, engine::Vector3& point) const;
    void ReTile(int i, int j);
    void PaintStroke(engine::GameObject* hit);
    void PlaceAdorn(engine::GameObject* tmpl, const engine::Vector3& at, const engine::Vector2& turn,
                    const engine::Vector2& scale);
    void PlaceMonster(const engine::Vector3& at);
    void PlaceRole(const engine::Vector3& at);
    void ReleaseStroke();
    void FillArenaFile(ArenaMapFile& file, bool& ok);
    engine::Vector3 CellPosition(int i, int j) const;
};

// The editor-side reader of a map file: rebuilds the floor, obstacles and decoration of a layout
// under its own object from the templates' folder paths, resolving ids through "IDmap.txt".
class MapCreator : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapCreator";
    std::string 地图ID = "1001";
    std::string fullPath = MapEditor::DefaultMapFolder();
    std::string IDMapPath = MapEditor::DefaultMapFolder() + "IDmap.txt";
    std::vector<std::pair<std::string, int>> IdMaps;

    // False (logged) when the file is missing or malformed; the object is emptied either way.
    bool Build();
};
