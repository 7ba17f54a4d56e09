/*
 * Edits a tile map inside a scene and converts it to and from an arena file in JSON. Each update
 * first compares the inspector fields with their last seen values to refresh the brush templates,
 * then passes keys and pointer on to the camera and the brushes. Brushes put copies under one
 * parent node per kind and keep the tile, water and cell type grids in step. Saving reads those
 * nodes back; loading rebuilds them. A map must be built or loaded before painting, since that
 * makes the grids and nodes. A smaller reader rebuilds just tiles, barriers and decorations.
 */
#include "map/editor/MapEditor.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <typeindex>

#include "battle/ai/FSMCharacterBase.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/VrelUtils.h"
#include "framework/tables/StaticGroup.h"
#include "map/arena/ArenaMapFile.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Toggle finds the selection cube again by this child name, so it must not clash with a child of a
// tile template.
constexpr const char* kSelectedCube = "已选择";
constexpr const char* kMarkerHit = "点击范围";

// Turns a layer number into its bit for ray masks; layers 3 and 4 combined give 8 | 16 = 24.
int Mask(int layer) { return 1 << layer; }

// Accepts a string only when the whole of it is a decimal integer: "12" and "-3" pass, while "",
// "+3", "12a" and values too large for int fail. For "12a" the number 12 is still written to out,
// so callers must test the result before reading it.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty() || s.front() == '+') return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// The kind of a template name "Tile_<kind>_<c>_<n>": the text between the first two "_".
std::string KindOf(const std::string& name) {
    // "Tile_base_2_1" has its first two underscores at 4 and 9, which gives "base". A name without
    // an underscore gives an empty kind, and one with a single underscore gives the rest of the
    // name.
    const size_t a = name.find('_');
    if (a == std::string::npos) return {};
    const size_t b = name.find('_', a + 1);
    return name.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// Yields a yaw of 0, 90, 180 or 270 degrees, so a square tile still covers its cell.
Quaternion RandomQuarterTurn() {
    return Quaternion::Euler(0, 90.0f * static_cast<float>(engine::Random::Cosmetic().Range(0, 4)), 0);
}

// Draws between x as the lower and y as the upper bound.
float RandomIn(const Vector2& range) { return engine::Random::Cosmetic().Range(range.x, range.y); }

// Switches the colliders on the object itself, not those on its children. Painting uses this to
// take a tile out of the pointer's reach for the rest of a stroke.
void SetCollider(GameObject* go, bool on) {
    if (!go) return;
    for (auto* c : go->GetComponents<engine::Collider>()) c->setEnabled(on);
}

// Compares the wanted state with whether the cube exists, so repeated calls with the same value
// neither stack cubes nor fail.
void Toggle(GameObject* go, bool selected) {
    engine::Transform* cube = go->transform()->Find(kSelectedCube);
    if (selected && !cube) {
        GameObject* c = go->AddChild(kSelectedCube);
        c->transform()->setLocalPosition(Vector3());
        c->transform()->setLocalScale(Vector3(2, 2, 2));
        c->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::Cube());
        c->AddComponent<engine::MeshRenderer>();
    } else if (!selected && cube) {
        engine::Object::DestroyImmediate(cube->gameObject());
    }
}

// Walks backwards because each destroyed child shifts the indices of those behind it.
void DestroyChildren(engine::Transform* t) {
    for (int k = t->childCount() - 1; k >= 0; --k) engine::Object::DestroyImmediate(t->GetChild(k)->gameObject());
}

// A copy named like its template, not "<name>(Clone)".
GameObject* Copy(GameObject* tmpl, const Vector3& pos, const Quaternion& rot, engine::Transform* parent) {
    GameObject* go = engine::Instantiate(tmpl, pos, rot, parent);
    // The name is data: FillArenaFile turns the names of placed objects into ids, and loading
    // turns those ids back into template paths, so a "(Clone)" suffix would break the round trip.
    if (go) go->setName(tmpl->name());
    return go;
}

std::optional<std::string> ReadUtf8(const std::string& path) {
    // A missing file gives nullopt, which lets callers tell it from a file that is there but
    // empty.
    if (!engine::FileSystem::IsFile(path)) return std::nullopt;
    return engine::FileSystem::ReadText(path);
}

// Replaces `path` whole: the old content is kept beside it as "<path>.bak", the new one goes
// through a temporary file, so no half-written file is ever left.
bool SaveWithBackup(const std::string& path, const std::string& text) {
    const std::filesystem::path p(path);
    // A bare file name has no parent path and needs no folder.
    if (p.has_parent_path() && !engine::FileSystem::IsDirectory(p.parent_path()) &&
        !engine::FileSystem::CreateDirectories(p.parent_path())) {
        engine::Log::Error("MapEditor: cannot make the folder of " + path);
        return false;
    }
    // The backup comes before the write, and a failed backup ends the save with the old file
    // untouched. Each save replaces the earlier ".bak", so one older state is kept.
    if (engine::FileSystem::IsFile(path) && !engine::FileSystem::Copy(path, path + ".bak", true)) {
        engine::Log::Error("MapEditor: cannot keep a backup of " + path + "; nothing written");
        return false;
    }
    if (!engine::FileSystem::WriteText(path, text)) {
        engine::Log::Error("MapEditor: cannot write " + path + "; the old file stays");
        return false;
    }
    return true;
}

std::shared_ptr<EnemyTableInfo> EnemyRow(int id) { return Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(id); }

} // namespace

const char* MapEditorSelectTypeLabel(MapEditorSelectType type) {
    switch (type) {
    case MapEditorSelectType::NormalFloor: return "普通地板";
    case MapEditorSelectType::Water: return "水";
    case MapEditorSelectType::Barrier: return "障碍";
    case MapEditorSelectType::Adorn: return "装饰";
    case MapEditorSelectType::MonsterSpawn: return "怪物出生点";
    case MapEditorSelectType::RoleStart: return "角色初始点";
    case MapEditorSelectType::RandomAdorn: return "随机装饰";
    }
    // Reached for a value outside the listed kinds. The switch has no default, so a compiler can
    // warn when a new kind lacks a label.
    return "";
}

const char* MapEditorBaseTypeLabel(MapEditorBaseType type) {
    return type == MapEditorBaseType::NormalFloor ? "普通地板" : type == MapEditorBaseType::FullGrass ? "铺满草坪" : "";
}

// ---- tiles and water pieces ----------------------------------------------------------------------

void MapItemEditor::Init(int _x, int _y, const std::string& _name, int _type) {
    x = _x;
    y = _y;
    // Kept apart from the object's name, which CreateItem extends with "[i,j]"; saving needs the
    // plain template name.
    prefabName = _name;
    type = _type;
}

void MapItemEditor::SelectStatus(bool _select) {
    // The flag and the visible cube are changed together, so isSelect tells what is shown.
    isSelect = _select;
    Toggle(gameObject(), _select);
}

void WaterItemEditor::Init(int _x, int _y, const std::string& _name, int _type) {
    x = _x;
    y = _y;
    prefabName = _name;
    type = _type;
}

void WaterItemEditor::SelectStatus(bool _select) {
    isSelect = _select;
    Toggle(gameObject(), _select);
}

// ---- set-up and brushes --------------------------------------------------------------------------

std::string MapEditor::DefaultMapFolder() { return engine::Application::dataPath() + "/Map/"; }

bool MapEditor::IsValidMapId(const std::string& id) {
    // all_of is true for an empty range, so the empty id needs its own refusal.
    if (id.empty()) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        // The id becomes part of a file name. Plain ASCII ranges keep out separators, dots and
        // spaces, and the result does not depend on the locale.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

void MapEditor::Awake() {
    if (!Vrel::VrelUtils::IsInit()) Vrel::VrelUtils::Init();
    // The enemy table must be loaded before RefrshAllItem, which looks up the monster's row to
    // find its model.
    if (!Vrel::StaticGroup<EnemyTableInfo>::HasReloaded()) EnemyManager::LoadTable();
    // Recorded as seen, so the first WatchInspector call does not take the starting chapter for a
    // change.
    上一个章节 = 章节;
    RefrshAllItem();
}

void MapEditor::Update() {
    // Runs before the input, so a brush used in this frame already has the templates of the
    // current settings.
    WatchInspector();
    using engine::Input;
    using engine::KeyCode;
    // The values are positional: A, D, S, W, Q, E must follow the order in which KeyState takes
    // them.
    Keys({Input::GetKey(KeyCode::A), Input::GetKey(KeyCode::D), Input::GetKey(KeyCode::S), Input::GetKey(KeyCode::W),
          Input::GetKey(KeyCode::Q), Input::GetKey(KeyCode::E)});
    PointerState p;
    p.screen = Input::mousePosition();
    p.leftPress = Input::GetMouseButtonDown(0);
    p.leftHeld = Input::GetMouseButton(0);
    p.leftRelease = Input::GetMouseButtonUp(0);
    p.rightHeld = Input::GetMouseButton(1);
    if (p.leftPress || p.leftHeld || p.leftRelease || p.rightHeld) Pointer(p, engine::Time::deltaTime());
}

std::string MapEditor::ResourcePath(int chapter, const std::string& name) {
    // Chapter 2 and "Tile_barrier_2_5" give "MapItem/Chapter/2/barrier/Tile_barrier_2_5". The
    // folder kind is read out of the name itself.
    return "MapItem/Chapter/" + std::to_string(chapter) + "/" + KindOf(name) + "/" + name;
}

// Builds name and path from the current chapter: in chapter 3, ("water", 46) gives
// "MapItem/Chapter/3/water/Tile_water_3_46". A missing template gives null without a log entry, so
// reporting is up to the caller.
GameObject* MapEditor::Template(const std::string& kind, int n) const {
    const std::string c = std::to_string(章节);
    const std::string name = "Tile_" + kind + "_" + c + "_" + std::to_string(n);
    const std::string path = "MapItem/Chapter/" + c + "/" + kind + "/" + name;
    return engine::Resources::HasTemplate(path) ? engine::Resources::Load(path) : nullptr;
}

// Null when the other floor kind is chosen, just as GetFullGrass is in the opposite case, so
// callers pick between the two by 选择地板.
GameObject* MapEditor::GetBaseTile() const {
    return 选择地板 == MapEditorBaseType::NormalFloor ? Template("base", 1) : nullptr;
}

GameObject* MapEditor::GetFullGrass() const {
    return 选择地板 == MapEditorBaseType::FullGrass ? Template("fullGrass", 1) : nullptr;
}

// Reloads the cached template of one brush from its inspector fields. The brushes place copies of
// these cached templates, so a changed field has no effect on them until this runs.
void MapEditor::RefrshItem(MapEditorSelectType type) {
    switch (type) {
    case MapEditorSelectType::NormalFloor:
        地板 = engine::Ref<GameObject>(
            Template(选择地板 == MapEditorBaseType::NormalFloor ? "base" : "fullGrass", 普通地板类型));
        break;
    case MapEditorSelectType::Barrier: 障碍 = engine::Ref<GameObject>(Template("barrier", 障碍类型)); break;
    case MapEditorSelectType::Adorn: 装饰 = engine::Ref<GameObject>(Template("adorn", 装饰类型)); break;
    case MapEditorSelectType::MonsterSpawn:
        if (auto row = EnemyRow(怪物ID))
            怪物 = engine::Ref<GameObject>(engine::Resources::Load("Monster/" + std::to_string(row->model)));
        break;
    case MapEditorSelectType::RoleStart: 角色 = engine::Ref<GameObject>(engine::Resources::Load("Role/Role")); break;
    case MapEditorSelectType::RandomAdorn:
        // The group is rebuilt from scratch in the order of the list. A variant without a template
        // still takes an entry, and a random pick that lands on it places nothing, because
        // PlaceAdorn ignores null.
        随机装饰组.clear();
        for (int n : 随机装饰类型) 随机装饰组.emplace_back(Template("adorn", n));
        break;
    // Water has no cached template: ReTile chooses the variant per cell from the neighbours.
    case MapEditorSelectType::Water: break;
    }
}

void MapEditor::RefrshAllItem() {
    // Needed after a chapter change because the tile, barrier and decoration paths contain the
    // chapter number.
    for (auto t : {MapEditorSelectType::NormalFloor, MapEditorSelectType::Water, MapEditorSelectType::Barrier,
                   MapEditorSelectType::Adorn, MapEditorSelectType::MonsterSpawn, MapEditorSelectType::RoleStart,
                   MapEditorSelectType::RandomAdorn})
        RefrshItem(t);
}

// Polls instead of being notified: each watched field has a twin holding the value last acted on.
// Code that sets a field and refreshes by itself must set the twin too, as CreateMap does, or the
// refresh runs again on the next update.
void MapEditor::WatchInspector() {
    if (章节 != 上一个章节) {
        上一个章节 = 章节;
        RefrshAllItem();
    }
    // The twin is taken by reference and updated before the refresh, so one change leads to one
    // refresh.
    auto watch = [this](int now, int& seen, MapEditorSelectType type) {
        if (now == seen) return;
        seen = now;
        RefrshItem(type);
    };
    watch(普通地板类型, 上一个普通地板类型, MapEditorSelectType::NormalFloor);
    watch(障碍类型, 上一个障碍类型, MapEditorSelectType::Barrier);
    watch(装饰类型, 上一个装饰类型, MapEditorSelectType::Adorn);
    watch(怪物ID, 上一个怪物ID, MapEditorSelectType::MonsterSpawn);
    if (随机装饰类型 != 上一个随机装饰类型) {
        上一个随机装饰类型 = 随机装饰类型;
        RefrshItem(MapEditorSelectType::RandomAdorn);
    }
    // A changed spawn group affects which markers are visible, not which template is loaded.
    if (当前怪物出生点组 != 上一个怪物出生点组) {
        上一个怪物出生点组 = 当前怪物出生点组;
        RefrshMonsterGroupShow();
    }
}

// ---- building the scene --------------------------------------------------------------------------

GameObject* MapEditor::MakeNode(const std::string& name, GameObject* parent) {
    // Without a parent the node is created at the top of the editor's own scene.
    GameObject* go = parent ? parent->AddChild(name) : GameObject::Create(name, gameObject()->scene());
    // Zeroed in world space after parenting, so an offset of the map root does not move the node.
    // Saved positions are local to these nodes, which makes their placement part of the file's
    // meaning.
    go->transform()->setPosition(Vector3());
    go->transform()->setRotation(Quaternion::identity());
    return go;
}

void MapEditor::ClearMapRoot() {
    engine::Transform* root = 地图总节点.get();
    if (!root) return;
    for (int k = root->childCount() - 1; k >= 0; --k) {
        GameObject* child = root->GetChild(k)->gameObject();
        // A child that bears the root's own name is spared; the rest go, last one first. The
        // members that refer to the old nodes are set again by the caller.
        if (child->name() != root->gameObject()->name()) engine::Object::DestroyImmediate(child);
    }
}

// Prefers the position of the live tile and falls back to the grid formula for empty or outside
// cells. Cells are 2 units wide, so cell (3, 1) lies at (6, 0, 2).
Vector3 MapEditor::CellPosition(int i, int j) const {
    if (i >= 0 && i < SizeX() && j >= 0 && j < SizeY())
        if (auto* tile = tileItems[i][j].get()) return tile->transform()->position();
    return Vector3(2.0f * i, 0, 2.0f * j);
}

MapItemEditor* MapEditor::CreateItem(GameObject* tmpl, int type, int i, int j, const Quaternion& rotation) {
    // These checks come before the old tile is destroyed, so a missing template or a bad cell
    // leaves the map as it was.
    if (!tmpl || i < 0 || i >= SizeX() || j < 0 || j >= SizeY() || !地形父节点) return nullptr;
    // A cell holds one tile, so the previous one is removed before its replacement is made.
    if (auto* old = tileItems[i][j].get()) engine::Object::DestroyImmediate(old->gameObject());
    GameObject* go = engine::Instantiate(tmpl, Vector3(2.0f * i, 0, 2.0f * j), rotation, 地形父节点->transform());
    if (!go) return nullptr;
    auto* item = go->AddComponent<MapItemEditor>();
    // Init receives the template's name before the object is renamed below; FillArenaFile saves
    // this one.
    item->Init(i, j, tmpl->name(), type);
    tileItems[i][j] = engine::Ref<MapItemEditor>(item);
    tileItemTypes[i][j] = type;
    go->setName(tmpl->name() + "[" + std::to_string(i) + "," + std::to_string(j) + "]");
    if (go->name().find("tileWater") != std::string::npos)
        if (auto* r = go->GetComponent<engine::MeshRenderer>(); r && r->sharedMaterial()) {
            // Colours a copy, because changing the shared material would tint other objects that
            // use it.
            auto red = std::make_shared<engine::Material>(*r->sharedMaterial());
            red->SetColor("_Color", engine::Color(1, 0, 0, 1));
            r->setSharedMaterials({red});
        }
    return item;
}

GameObject* MapEditor::CreateGroundItem(GameObject* tmpl, const Vector3& pos, float rotate) {
    // These pieces get no MapItemEditor, so PaintStroke ignores a hit on them: the border cannot
    // be painted.
    if (!tmpl || !周围装饰地板父节点) return nullptr;
    GameObject* go = Copy(tmpl, pos, Quaternion::Euler(0, rotate, 0), 周围装饰地板父节点->transform());
    if (auto* r = go ? go->GetComponent<engine::MeshRenderer>() : nullptr; r && r->sharedMaterial()) {
        // The tint goes on a copy of the material for this piece; the template's material keeps
        // its colour.
        auto mat = std::make_shared<engine::Material>(*r->sharedMaterial());
        mat->setName("CloneMat");
        mat->SetColor("_LightCol", engine::Color(1, 0.5f, 0.5f, 1));
        r->setSharedMaterial(mat);
    }
    return go;
}

// Returns the reason for a refusal, or nullopt when both sides are within 1 to kMaxMapSide.
// Callers append what they left undone and log the whole sentence.
std::optional<std::string> MapEditor::SizeRefusal(int x, int y) {
    if (x >= 1 && y >= 1 && x <= kMaxMapSide && y <= kMaxMapSide) return std::nullopt;
    return "MapEditor: 地图尺寸 " + std::to_string(x) + " x " + std::to_string(y) + " is outside 1 to " +
           std::to_string(kMaxMapSide) + " tiles a side";
}

void MapEditor::CreateBaseMap() {
    const int X = 地图尺寸.x, Y = 地图尺寸.y;
    // Size and root are checked before anything is destroyed, so a refused call keeps the present
    // map.
    if (auto why = SizeRefusal(X, Y)) {
        engine::Log::Error(*why + "; nothing built");
        return;
    }
    if (!地图总节点) {
        engine::Log::Error("MapEditor: the map root is not set; nothing built");
        return;
    }
    if (GridGO) {
        // One overlay at a time: an earlier one goes by the name it was made with.
        while (engine::Transform* old = transform()->Find(kGridName))
            engine::Object::DestroyImmediate(old->gameObject());
        GameObject* grid = engine::Instantiate(GridGO.get(), transform());
        grid->setName(kGridName);
        // Tile centres run from 0 to 2 * (X - 1), so X - 1 is the middle: with X = 5 they span 0
        // to 8 and the overlay is centred at 4.
        grid->transform()->setPosition(Vector3(X - 1.0f, -3, Y - 1.0f));
        Vector3 local = grid->transform()->localPosition();
        // The height is fixed in the parent's space and replaces the y set by the world position
        // above; x and z stay.
        local.y = 23;
        grid->transform()->setLocalPosition(local);
        grid->transform()->setLocalScale(Vector3(X + 5.0f, 1, Y + 5.0f));
    }
    engine::Log::Info("生成基础地形");
    ClearMapRoot();
    // The grids take their new size before the first tile is made, because CreateItem checks the
    // cell against the size and stores into them.
    tileItems.assign(X, std::vector<engine::Ref<MapItemEditor>>(Y));
    waterItems.assign(X, std::vector<engine::Ref<WaterItemEditor>>(Y));
    tileItemTypes.assign(X, std::vector<int>(Y, 0));
    GameObject* root = 地图总节点->gameObject();
    // Nodes come before their contents: CreateItem and CreateGroundItem return null without doing
    // anything when their parent node is missing.
    地形父节点 = engine::Ref<GameObject>(MakeNode("基础地形", root));
    周围装饰父节点 = engine::Ref<GameObject>(MakeNode("周围装饰父节点", root));
    周围装饰地板父节点 = engine::Ref<GameObject>(MakeNode("周围装饰地板父节点", 周围装饰父节点.get()));
    周围装饰组父节点 = engine::Ref<GameObject>(MakeNode("周围装饰组父节点", 周围装饰父节点.get()));
    GameObject* floor = 选择地板 == MapEditorBaseType::NormalFloor ? GetBaseTile() : GetFullGrass();
    for (int i = 0; i < X; ++i)
        for (int j = 0; j < Y; ++j) CreateItem(floor, 1, i, j, Quaternion::identity());
    auto ring = [&](float x, float z) {
        CreateGroundItem(floor, Vector3(x, 0, z), 90.0f * static_cast<float>(engine::Random::Cosmetic().Range(0, 4)));
    };
    // Lays a border two tiles wide. This loop does the full height at both sides, corners
    // included; the next one does top and bottom over the map's width alone, so no corner is laid
    // twice. For 5 x 4 tiles that is 4 columns of 8 plus 5 * 4, or 52 pieces, which matches 9 * 8
    // - 5 * 4.
    for (int k = 1; k <= 2; ++k)
        for (int z = -4; z <= 2 * Y + 2; z += 2) {
            ring(2.0f * X + 2 * k - 2, static_cast<float>(z));
            ring(-2.0f * k, static_cast<float>(z));
        }
    for (int i = 0; i < X; ++i) {
        ring(2.0f * i, -2);
        ring(2.0f * i, 2.0f * Y);
        ring(2.0f * i, -4);
        ring(2.0f * i, 2.0f * Y + 2);
    }
    障碍父节点 = engine::Ref<GameObject>(MakeNode("障碍父节点", root));
    装饰父节点 = engine::Ref<GameObject>(MakeNode("装饰父节点", root));
    怪物父节点 = engine::Ref<GameObject>(MakeNode("怪物父节点", root));
    角色父节点 = engine::Ref<GameObject>(MakeNode("角色父节点", root));
    // Has to follow the creation of 角色父节点, since PlaceRole returns silently without it. The marker
    // also matters for saving: FillArenaFile refuses a map without a hero.
    PlaceRole(Vector3(1, 0, 1));
}

// Enlarges the map in place. Shrinking either side is refused, and existing tiles keep their
// objects, types and turns.
void MapEditor::ResetMapSize() {
    const int X = 地图尺寸.x, Y = 地图尺寸.y, oldX = SizeX(), oldY = SizeY();
    if (X < oldX || Y < oldY) {
        engine::Log::Error("不能把尺寸改小");
        return;
    }
    if (auto why = SizeRefusal(X, Y)) {
        engine::Log::Error(*why + "; the map keeps its size");
        return;
    }
    // The existing columns are lengthened first, then whole columns of the new length are
    // appended. The other way round would work too, but all three grids must end up with the same
    // X by Y shape.
    for (auto& col : tileItems) col.resize(Y);
    for (auto& col : waterItems) col.resize(Y);
    for (auto& col : tileItemTypes) col.resize(Y, 0);
    tileItems.resize(X, std::vector<engine::Ref<MapItemEditor>>(Y));
    waterItems.resize(X, std::vector<engine::Ref<WaterItemEditor>>(Y));
    tileItemTypes.resize(X, std::vector<int>(Y, 0));
    GameObject* floor = 选择地板 == MapEditorBaseType::NormalFloor ? GetBaseTile() : GetFullGrass();
    // Fills just the cells outside the old rectangle: going from 3 x 3 to 4 x 5 makes 20 - 9 = 11
    // tiles. The old size was read before the grids grew.
    for (int i = 0; i < X; ++i)
        for (int j = 0; j < Y; ++j)
            if (i >= oldX || j >= oldY) CreateItem(floor, 1, i, j, RandomQuarterTurn());
}

// ---- water ---------------------------------------------------------------------------------------

bool MapEditor::IsWet(int i, int j) const { return i >= 0 && i < SizeX() && j >= 0 && j < SizeY() && waterItems[i][j]; }

// Maps the wet neighbours to one of 47 pieces, 0 to 46. In e, 1 is left, 2 right, 4 up and 8 down.
// A diagonal counts only when both sides next to it are wet: e = 5 (left and up) looks at ul alone
// and gives 38 or 39.
int MapEditor::ShoreVariant(int e, bool ul, bool ur, bool dl, bool dr) {
    switch (e) {
    case 0: return 46;
    case 1: return 45;
    case 2: return 43;
    case 3: return 33;
    case 4: return 44;
    case 5: return ul ? 38 : 39;
    case 6: return ur ? 40 : 41;
    case 7: return ul && ur ? 28 : ur ? 29 : ul ? 30 : 31;
    case 8: return 42;
    case 9: return dl ? 36 : 37;
    case 10: return dr ? 34 : 35;
    case 11: return dl && dr ? 20 : dl ? 21 : dr ? 22 : 23;
    case 12: return 32;
    case 13: return ul && dl ? 24 : ul ? 25 : dl ? 26 : 27;
    case 14: return ur && dr ? 16 : dr ? 17 : ur ? 18 : 19;
    // All four sides are wet here. Four wet corners give 0 and four dry ones 15; with only dl dry
    // the sum is 1 + 2 + 4 = 7, so the piece is 8.
    default: return 15 - (int(ul) + 2 * int(ur) + 4 * int(dr) + 8 * int(dl));
    }
}

// Up means j + 1 and right means i + 1. Water to the left and right alone gives e = 1 + 2 = 3 and
// so piece 33. IsWet is false outside the grid, so the map's edge is treated like dry land.
int MapEditor::GetTileIndex(int i, int j) const {
    const int e = IsWet(i - 1, j) * 1 + IsWet(i + 1, j) * 2 + IsWet(i, j + 1) * 4 + IsWet(i, j - 1) * 8;
    return ShoreVariant(e, IsWet(i - 1, j + 1), IsWet(i + 1, j + 1), IsWet(i - 1, j - 1), IsWet(i + 1, j - 1));
}

// Replaces the water piece of one cell by the one that fits its neighbours, making the cell wet if
// it was dry. It does not check the range, so callers do that first, and it does not touch the
// neighbours.
void MapEditor::ReTile(int i, int j) {
    const int k = GetTileIndex(i, j);
    if (auto* old = waterItems[i][j].get()) engine::Object::DestroyImmediate(old->gameObject());
    // Emptied before the template is looked up, so after a failure the grid does not point at the
    // destroyed piece.
    waterItems[i][j] = nullptr;
    GameObject* tmpl = Template("water", k);
    if (!tmpl || !障碍父节点) {
        engine::Log::Error("找不到对应资源,名称:Tile_water_" + std::to_string(章节) + "_" + std::to_string(k));
        return;
    }
    // Lifted by 0.01 so that the water does not lie level with the floor tile. Its parent is the
    // barrier node, which means water pieces are saved in the barrier list.
    GameObject* go =
        Copy(tmpl, CellPosition(i, j) + Vector3(0, 0.01f, 0), Quaternion::identity(), 障碍父节点->transform());
    auto* water = go->AddComponent<WaterItemEditor>();
    water->type = k;
    water->x = i;
    water->y = j;
    waterItems[i][j] = engine::Ref<WaterItemEditor>(water);
}

// Wets a cell, then refits the wet cells among the eight around it. One pass is enough, because a
// piece depends on which neighbours are wet and not on the variants they show.
void MapEditor::DrawAt(int i, int j) {
    if (i < 0 || i >= SizeX() || j < 0 || j >= SizeY()) return;
    ReTile(i, j);
    for (auto [di, dj] : {std::pair{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}})
        if (IsWet(i + di, j + dj)) ReTile(i + di, j + dj);
}

// The reverse of DrawAt: the cell must be dry before the neighbours are refitted, or they would
// still join up with it.
void MapEditor::ClearAt(int i, int j) {
    if (i < 0 || i >= SizeX() || j < 0 || j >= SizeY()) return;
    if (auto* old = waterItems[i][j].get()) engine::Object::DestroyImmediate(old->gameObject());
    waterItems[i][j] = nullptr;
    for (auto [di, dj] : {std::pair{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}})
        if (IsWet(i + di, j + dj)) ReTile(i + di, j + dj);
}

// ---- spawn groups and markers --------------------------------------------------------------------

void MapEditor::RefrshMonsterGroup() {
    if (!怪物父节点) {
        engine::Log::Error("请确认已刷新怪物出生点");
        return;
    }
    engine::Transform* groups = 怪物父节点->transform();
    for (int k = groups->childCount() - 1; k >= 0; --k) {
        GameObject* g = groups->GetChild(k)->gameObject();
        int n = 0;
        // Removes nodes that are not numbered groups and those above the wanted count, along with
        // their markers. Lowering the count from 3 to 2 drops group "3" for good.
        if (!ParseInt(g->name(), n) || n == 0 || n > 怪物出生点组数) engine::Object::DestroyImmediate(g);
    }
    // Group numbers start at 1, and an existing group is left alone with its markers.
    for (int g = 1; g <= 怪物出生点组数; ++g)
        if (!groups->Find(std::to_string(g)))
            怪物父节点->AddChild(std::to_string(g))->transform()->setLocalPosition({});
    RefrshMonsterGroupShow();
}

// Leaves just the current group active. The others are hidden, not removed, and FillArenaFile
// writes hidden groups as well.
void MapEditor::RefrshMonsterGroupShow() {
    if (!怪物父节点) return;
    engine::Transform* groups = 怪物父节点->transform();
    for (int k = 0; k < groups->childCount(); ++k) {
        GameObject* g = groups->GetChild(k)->gameObject();
        int n = 0;
        g->SetActive(ParseInt(g->name(), n) && n == 当前怪物出生点组);
    }
}

void MapEditor::RemoveCharacterComponet(GameObject* go) {
    if (!go) return;
    // A copy of the list, because destroying components while walking the object's own list would
    // change it underfoot.
    const auto components = go->components();
    engine::Log::Info("componments2的长度：" + std::to_string(components.size()));
    for (const auto& c : components) {
        const auto* info = engine::ComponentRegistry::Find(std::type_index(typeid(*c)));
        engine::Log::Info(std::string("组件的名字：") + (info ? info->name : typeid(*c).name()));
        // The Transform is spared: the marker still needs its place in the scene and a parent to
        // hang under.
        if (c.get() != go->transform()) engine::Object::DestroyImmediate(c.get());
    }
    // The loop above handles the object itself; these two lines reach units and their state
    // machines on child objects. The marker sits under an inactive holder at this point, hence the
    // flag to include inactive objects.
    for (auto* fsm : go->GetComponentsInChildren<FSMCharacterBase>(true)) engine::Object::DestroyImmediate(fsm);
    for (auto* unit : go->GetComponentsInChildren<CharacterBase>(true)) engine::Object::DestroyImmediate(unit);
}

void MapEditor::PlaceMonster(const Vector3& at) {
    // The group is found by its number as a name, so the groups must have been made by
    // RefrshMonsterGroup or by loading a map.
    engine::Transform* group = 怪物父节点 ? 怪物父节点->transform()->Find(std::to_string(当前怪物出生点组)) : nullptr;
    if (!group) {
        engine::Log::Error("请确认已刷新怪物出生点");
        return;
    }
    if (!怪物) {
        engine::Log::Error("MapEditor: 怪物ID " + std::to_string(怪物ID) + " has no monster template; nothing placed");
        return;
    }
    // Made under an inactive holder, so the unit's components never wake in the editor.
    GameObject* holder = GameObject::Create("holder", gameObject()->scene());
    holder->SetActive(false);
    GameObject* marker = engine::Instantiate(怪物.get(), at, Quaternion::identity(), holder->transform());
    // Strips the unit while it is still under the inactive holder; moving it to the group first
    // would let its components wake.
    RemoveCharacterComponet(marker);
    // The game's monsters carry their collider on the unit itself; the marker gets one of its own
    // on a child, so the eraser can find it.
    GameObject* hit = marker->AddChild(kMarkerHit);
    // The right button's ray for monsters looks at this layer alone.
    hit->setLayer(kMarkerLayer);
    // Half of the 1.2 scale, so a unit cube placed here rests with its underside on the marker's
    // origin.
    hit->transform()->setLocalPosition(Vector3(0, 0.6f, 0));
    hit->transform()->setLocalScale(Vector3(1.2f, 1.2f, 1.2f));
    hit->AddComponent<engine::BoxCollider>();
    hit->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::Cube());
    auto paint = std::make_shared<engine::Material>("MonsterMarker");
    paint->SetColor("_Color", engine::Color(0.85f, 0.15f, 0.15f, 1));
    hit->AddComponent<engine::MeshRenderer>()->setSharedMaterial(paint);
    // The enemy id serves as the name, and saving records that name. CreateMap gets the enemy back
    // from the saved id.
    marker->setName(std::to_string(怪物ID));
    // Must happen before the holder is destroyed, which would take the marker with it. The flag
    // keeps the world position.
    marker->transform()->SetParent(group, true);
    engine::Object::DestroyImmediate(holder);
}

void MapEditor::PlaceRole(const Vector3& at) {
    if (!角色父节点) return;
    // Clears earlier markers so that there is a single hero; saving reads the first child.
    DestroyChildren(角色父节点->transform());
    if (!角色) {
        engine::Log::Error("MapEditor: no hero marker template \"Role/Role\"");
        return;
    }
    Copy(角色.get(), at, Quaternion::identity(), 角色父节点->transform());
}

void MapEditor::PlaceAdorn(GameObject* tmpl, const Vector3& at, const Vector2& turn, const Vector2& scale) {
    if (!tmpl || !装饰父节点) return;
    GameObject* go = Copy(tmpl, at, Quaternion::Euler(0, RandomIn(turn), 0), 装饰父节点->transform());
    // The random factor multiplies the template's own scale: a template at 2 with a factor of 0.9
    // ends up at 1.8 on each axis.
    go->transform()->setLocalScale(go->transform()->localScale() * RandomIn(scale));
    // Objects tagged "EditorOnly" get no added collider, and the eraser in Pointer skips them as
    // well.
    if (!go->CompareTag("EditorOnly")) {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->setCenter(Vector3(0, 0.5f, 0));
    }
    // The eraser's ray for decorations is limited to this layer, so it passes over floor, water
    // and barriers.
    go->setLayer(kDecorationLayer);
}

// ---- pointer and keys ----------------------------------------------------------------------------

void MapEditor::Keys(const KeyState& k) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float step = 基础相机偏移系数;
    Vector3 p = cam->transform()->position();
    // Opposite keys held together cancel out.
    p.x += (k.d ? step : 0) - (k.a ? step : 0);
    p.z += (k.w ? step : 0) - (k.s ? step : 0);
    cam->transform()->setPosition(p);
    // E widens the orthographic view and Q narrows it.
    cam->orthographicSize += (k.e ? step : 0) - (k.q ? step : 0);
}

Vector2 MapEditor::ScreenPointOfCell(int i, int j) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return Vector2();
    const Vector3 s = cam->WorldToScreenPoint(CellPosition(i, j));
    return Vector2(s.x, s.y);
}

// Returns true only with an object in hitObject. When the ray misses, both outputs keep their
// former values, so callers read them after a true result.
bool MapEditor::CastRay(const Vector2& screen, int mask, GameObject*& hitObject, Vector3& point) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(Vector3(screen.x, screen.y, 0)), hit, engine::Mathf::Infinity,
                                  mask))
        return false;
    hitObject = hit.collider ? hit.collider->gameObject() : nullptr;
    point = hit.point;
    return hitObject != nullptr;
}

void MapEditor::PaintStroke(GameObject* hit) {
    auto* tile = hit->GetComponent<MapItemEditor>();
    // Ground without a MapItemEditor, such as the border, takes no paint.
    if (!tile) return;
    // Copied now because CreateItem destroys the tile that was hit, together with this component.
    const int i = tile->x, j = tile->y;
    switch (当前选择类型) {
    case MapEditorSelectType::NormalFloor: {
        tileItemTypes[i][j] = 1;
        // With its collider off, the tile is not hit again while the button stays down, so
        // dragging handles each cell once per stroke. ReleaseStroke turns the colliders back on.
        SetCollider(hit, false);
        // The brush paints its chosen variant; without one, the floor kind's first.
        GameObject* brush =
            地板 ? 地板.get() : (选择地板 == MapEditorBaseType::NormalFloor ? GetBaseTile() : GetFullGrass());
        // The replacement is a new object with its own collider, which has to be switched off as
        // well, or the next frame would paint the same cell again.
        if (auto* made = CreateItem(brush, 1, i, j, RandomQuarterTurn())) SetCollider(made->gameObject(), false);
        break;
    }
    case MapEditorSelectType::Barrier: {
        if (!障碍 || !障碍父节点) return;
        tileItemTypes[i][j] = 5;
        SetCollider(hit, false);
        Vector3 at = hit->transform()->position();
        // Barriers stand at height 0 whatever the height of the tile; x and z come from the tile.
        at.y = 0;
        Copy(障碍.get(), at, Quaternion::identity(), 障碍父节点->transform());
        break;
    }
    case MapEditorSelectType::Water:
        SetCollider(hit, false);
        DrawAt(i, j);
        break;
    default: break;
    }
}

void MapEditor::ReleaseStroke() {
    // A stroke keeps no list of the tiles it touched, so the whole grid is switched back on.
    for (int i = 0; i < SizeX(); ++i)
        for (int j = 0; j < SizeY(); ++j) {
            auto* tile = tileItems[i][j].get();
            if (!tile) {
                engine::Log::Error("报错:i:" + std::to_string(i) + ",j:" + std::to_string(j));
                return;
            }
            SetCollider(tile->gameObject(), true);
        }
}

// Applies one frame of mouse input in the order press, hold, release, right button. Decorations,
// monsters and the hero are placed once per press; floor, water and barriers are painted while the
// button is held.
void MapEditor::Pointer(const PointerState& p, float dt) {
    using T = MapEditorSelectType;
    const int ground = Mask(kFloorLayer) | Mask(kWaterLayer);
    GameObject* hit = nullptr;
    Vector3 point;
    auto clicked = [&hit] { engine::Log::Info("点击到了" + hit->name()); };
    const T brush = 当前选择类型;
    if (p.leftPress) {
        if ((brush == T::Adorn || brush == T::MonsterSpawn || brush == T::RoleStart) &&
            CastRay(p.screen, ground, hit, point)) {
            clicked();
            if (brush == T::Adorn) PlaceAdorn(装饰.get(), point, 装饰物旋转范围, 装饰物随机缩放范围);
            if (brush == T::MonsterSpawn) PlaceMonster(point);
            if (brush == T::RoleStart) PlaceRole(point);
        } else if (brush == T::RandomAdorn) {
            // Starts the timer full, so the first decoration appears without a wait. With an
            // interval of 0.2 and frames of 0.016 the hold branch reaches 0.216 and places one,
            // then needs 13 more frames (0.208) for the next.
            curTime = 随机装饰生成间隔;
        } else if (brush == T::Barrier && CastRay(p.screen, Mask(kObstacleLayer), hit, point)) {
            clicked();
            // Pressing on an existing barrier turns it by a quarter instead of adding one.
            hit->transform()->Rotate(Vector3(0, 90, 0));
        }
    }
    if (p.leftHeld) {
        if (brush == T::NormalFloor || brush == T::Water || brush == T::Barrier) {
            // An obstacle under the pointer stops water and barrier strokes, so the press that
            // turns a barrier does not place a second one. Floor can be painted regardless.
            const bool blocked = brush != T::NormalFloor && CastRay(p.screen, Mask(kObstacleLayer), hit, point);
            if (!blocked && CastRay(p.screen, ground, hit, point)) {
                clicked();
                PaintStroke(hit);
            }
        } else if (brush == T::RandomAdorn) {
            curTime += dt;
            if (curTime > 随机装饰生成间隔) {
                curTime = 0;
                if (CastRay(p.screen, ground, hit, point) && !随机装饰组.empty()) {
                    const auto& pick =
                        随机装饰组[engine::Random::Cosmetic().Range(0, static_cast<int>(随机装饰组.size()))];
                    // Shifts each piece by up to 0.3 on x and z, so a pointer held still does not
                    // stack them on one spot.
                    const Vector3 jitter(engine::Random::Cosmetic().Range(-0.3f, 0.3f), 0,
                                         engine::Random::Cosmetic().Range(-0.3f, 0.3f));
                    PlaceAdorn(pick.get(), point + jitter, 随机装饰物旋转范围, 随机装饰物随机缩放范围);
                }
            }
        }
    }
    // Runs for every brush; for those that switched no collider off it changes nothing.
    if (p.leftRelease) ReleaseStroke();
    if (p.rightHeld) {
        if (brush == T::Barrier && CastRay(p.screen, Mask(kObstacleLayer), hit, point)) {
            engine::Object::DestroyImmediate(hit);
        } else if (brush == T::MonsterSpawn && CastRay(p.screen, Mask(kMarkerLayer), hit, point)) {
            // The collider sits on a child of the marker, so the parent is what has to go.
            if (GameObject* marker = hit->parentObject()) engine::Object::DestroyImmediate(marker);
        } else if (brush == T::Water && CastRay(p.screen, Mask(kWaterLayer), hit, point)) {
            // Erases through the grid rather than destroying the object, so that the neighbouring
            // shore pieces are refitted.
            if (auto* water = hit->GetComponent<WaterItemEditor>()) ClearAt(water->x, water->y);
        } else if ((brush == T::Adorn || brush == T::RandomAdorn) &&
                   CastRay(p.screen, Mask(kDecorationLayer), hit, point) && !hit->CompareTag("EditorOnly")) {
            engine::Object::DestroyImmediate(hit);
        }
    }
}

// ---- saving --------------------------------------------------------------------------------------

void MapEditor::FillArenaFile(ArenaMapFile& file, bool& ok) {
    // ok reports whether the file may be written. A failure further down leaves the file partly
    // filled, and the caller must then discard it.
    ok = SizeX() > 0 && SizeY() > 0;
    if (!ok) {
        engine::Log::Error("MapEditor: there is no map to save; press \"生成基础地形\" or \"生成地图\" first");
        return;
    }
    file.chapter = 章节;
    auto euler = [](engine::Transform* t) { return t->localEulerAngles(); };
    for (int i = 0; i < SizeX(); ++i) {
        // The outer list follows x and the inner one y; CreateMap reads tile[i][j] the same way.
        std::vector<ArenaTileEntry> row;
        for (int j = 0; j < SizeY(); ++j) {
            auto* tile = tileItems[i][j].get();
            if (!tile) {
                engine::Log::Error("MapEditor: cell (" + std::to_string(i) + ", " + std::to_string(j) +
                                   ") has no floor tile; nothing written");
                ok = false;
                return;
            }
            engine::Transform* t = tile->transform();
            // Uses prefabName because the object's own name carries the "[i,j]" suffix.
            row.push_back({file.IdFor(tile->prefabName), t->localPosition(), euler(t)});
        }
        file.tile.push_back(std::move(row));
    }
    // Saves the direct children of a node as they stand, so objects moved or scaled by hand in the
    // scene are recorded that way. A missing node adds no entries.
    auto placed = [&](GameObject* node, std::vector<ArenaPlacedEntry>& out) {
        if (!node) return;
        engine::Transform* n = node->transform();
        for (int k = 0; k < n->childCount(); ++k) {
            engine::Transform* t = n->GetChild(k);
            out.push_back({file.IdFor(t->gameObject()->name()), t->localPosition(), t->localScale(), euler(t)});
        }
    };
    placed(障碍父节点.get(), file.barrier);
    placed(装饰父节点.get(), file.adorn);
    if (怪物父节点) {
        engine::Transform* groups = 怪物父节点->transform();
        for (int k = 0; k < groups->childCount(); ++k) {
            engine::Transform* g = groups->GetChild(k);
            ArenaSpawnGroup group;
            // Children whose names are not numbers, or are 0, are not spawn groups and are left
            // out.
            if (!ParseInt(g->gameObject()->name(), group.group) || group.group == 0) continue;
            for (int m = 0; m < g->childCount(); ++m) {
                engine::Transform* t = g->GetChild(m);
                group.spawns.push_back({file.IdFor(t->gameObject()->name()), t->localPosition(), euler(t)});
            }
            file.monster.push_back(std::move(group));
        }
    }
    if (周围装饰地板父节点) {
        engine::Transform* n = 周围装饰地板父节点->transform();
        for (int k = 0; k < n->childCount(); ++k) {
            engine::Transform* t = n->GetChild(k);
            // Border pieces are saved without a scale, unlike the entries made by placed.
            file.groundTile.push_back({file.IdFor(t->gameObject()->name()), t->localPosition(), euler(t)});
        }
    }
    placed(周围装饰组父节点.get(), file.groundAdorn);
    // The flag is set only when the node has children. These entries store the plain name, not an
    // id.
    if (自定义预制体节点 && 自定义预制体节点->transform()->childCount() > 0) {
        file.customPrfabPresent = true;
        engine::Transform* n = 自定义预制体节点->transform();
        for (int k = 0; k < n->childCount(); ++k) {
            engine::Transform* t = n->GetChild(k);
            file.customPrfab.push_back({t->gameObject()->name(), t->localPosition(), t->localScale(), euler(t)});
        }
    }
    engine::Transform* hero =
        角色父节点 && 角色父节点->transform()->childCount() > 0 ? 角色父节点->transform()->GetChild(0) : nullptr;
    // A hero marker is required: without one the map is not written.
    if (!hero) {
        engine::Log::Error("MapEditor: no hero marker under 角色父节点; nothing written");
        ok = false;
        return;
    }
    file.role = ArenaRole{hero->localPosition(), euler(hero)};
}

bool MapEditor::WriteToFile() {
    // Checked first because the id becomes part of the path below.
    if (!IsValidMapId(地图ID)) {
        engine::Log::Error("MapEditor: 地图ID '" + 地图ID +
                           "' may hold letters and digits only (it names the file); nothing written");
        return false;
    }
    ArenaMapFile file;
    bool ok = false;
    FillArenaFile(file, ok);
    if (!ok) return false;
    const std::string path = fullPath + 地图ID + ".json";
    // The map goes first and the id list after it, so a failed map write leaves IdMaps and its
    // file as they were. A false result can also mean that the map was saved and the list was not.
    if (!SaveWithBackup(path, file.Write())) return false;
    IdMaps = file.idMaps;
    engine::Log::Info("保存完毕");
    return SaveIDMaps();
}

bool MapEditor::SaveIDMaps() {
    // The ordered object keeps the names in the order of IdMaps.
    engine::OrderedJson ids = engine::OrderedJson::object();
    for (const auto& [name, id] : IdMaps) ids.emplace(name, id);
    return SaveWithBackup(IDMapPath, engine::Json::Dump(ids));
}

namespace {

// Name -> id pairs of a JSON object, in file order; false (logged) when it is not one.
bool ReadIdList(const std::string& text, const std::string& where, std::vector<std::pair<std::string, int>>& out) {
    std::string why;
    auto json = engine::Json::Parse(text, &why);
    if (!json || !json->is_object()) {
        engine::Log::Error("MapEditor: " + where + " is not a JSON object of ids" + (why.empty() ? "" : ": " + why));
        return false;
    }
    // Collected in a local list and moved out at the end, so one bad entry leaves the caller's
    // list unchanged.
    std::vector<std::pair<std::string, int>> ids;
    for (const auto& [name, value] : json->items()) {
        if (!value.is_number_integer()) {
            engine::Log::Error("MapEditor: " + where + ": \"" + name + "\" has no integer id");
            return false;
        }
        ids.emplace_back(name, value.get<int>());
    }
    out = std::move(ids);
    return true;
}

} // namespace

void MapEditor::LoadIDMaps() {
    // A missing list is not reported, and IdMaps keeps what it held; a malformed one is logged.
    if (auto text = ReadUtf8(IDMapPath)) ReadIdList(*text, IDMapPath, IdMaps);
}

// ---- loading -------------------------------------------------------------------------------------

bool MapEditor::CreateMap() {
    const std::string path = fullPath + 需要生成的地图ID + ".json";
    if (!IsValidMapId(需要生成的地图ID) || !engine::FileSystem::IsFile(path)) {
        engine::Log::Error("地图文件不存在: " + path);
        return false;
    }
    const auto text = ReadUtf8(path);
    std::string error;
    auto parsed = ArenaMapFile::Parse(text.value_or(std::string()), path, &error);
    if (!parsed) {
        engine::Log::Error("MapEditor: " + error);
        return false;
    }
    const ArenaMapFile& file = *parsed;
    // The last check on the file's contents. Clearing begins further down, so a missing, malformed
    // or oversized file leaves the present map in place.
    if (auto why = SizeRefusal(file.Rows(), file.Entries())) {
        engine::Log::Error(*why + " in " + path + "; nothing loaded");
        return false;
    }
    if (!地图总节点) return false;
    ClearMapRoot();
    // The chapter has to be set before templates are fetched: ResourcePath and RefrshAllItem both
    // build their paths from it.
    章节 = file.chapter;
    // The twin is updated too, so the next WatchInspector does not refresh a second time.
    上一个章节 = 章节;
    RefrshAllItem();
    地图ID = 需要生成的地图ID;
    GameObject* root = 地图总节点->gameObject();
    地形父节点 = engine::Ref<GameObject>(MakeNode("基础地形", root));
    IdMaps = file.idMaps;
    // An unknown id becomes an empty name, which load reports and answers with null, so a single
    // bad entry is skipped and the rest still loads.
    auto nameOf = [&file](int id) { return file.NameOf(id).value_or(std::string()); };
    auto load = [this](const std::string& name) -> GameObject* {
        const std::string res = ResourcePath(章节, name);
        GameObject* t = name.empty() || !engine::Resources::HasTemplate(res) ? nullptr : engine::Resources::Load(res);
        if (!t) engine::Log::Error("找不到对应资源,名称:" + name);
        return t;
    };

    const int X = file.Rows(), Y = file.Entries();
    tileItems.assign(X, std::vector<engine::Ref<MapItemEditor>>(Y));
    waterItems.assign(X, std::vector<engine::Ref<WaterItemEditor>>(Y));
    tileItemTypes.assign(X, std::vector<int>(Y, 0));
    地图尺寸 = {X, Y};
    for (int i = 0; i < X; ++i)
        for (int j = 0; j < Y; ++j) {
            const auto& t = file.tile[i][j];
            const std::string name = nameOf(t.id);
            const std::string kind = KindOf(name);
            // A kind that is not listed counts as type 1, like the base floor.
            const int type = kind == "base"        ? 1
                             : kind == "fullGrass" ? 2
                             : kind == "grassPath" ? 3
                             : kind == "water"     ? 4
                                                   : 1;
            // The tile goes to its grid place; the position in the file is not used. A tile
            // without a template leaves the cell empty, and FillArenaFile refuses to save until it
            // is filled.
            CreateItem(load(name), type, i, j, Quaternion::Euler(t.rotate));
        }
    auto placeAll = [&](const std::vector<ArenaPlacedEntry>& list, GameObject* parent, bool adorn) {
        for (const auto& e : list) {
            const std::string name = nameOf(e.id);
            GameObject* tmpl = load(name);
            if (!tmpl) continue;
            GameObject* go = Copy(tmpl, e.pos, Quaternion::Euler(e.rotate), parent->transform());
            go->transform()->setLocalScale(e.ScaleOrOne());
            // Gives decorations the same collider and layer as PlaceAdorn does, so loaded ones can
            // be erased like painted ones. Scale and turn come from the file instead of chance.
            if (adorn) {
                if (!go->CompareTag("EditorOnly"))
                    go->AddComponent<engine::BoxCollider>()->setCenter(Vector3(0, 0.5f, 0));
                go->setLayer(kDecorationLayer);
            }
        }
    };
    障碍父节点 = engine::Ref<GameObject>(MakeNode("障碍父节点", root));
    placeAll(file.barrier, 障碍父节点.get(), false);
    装饰父节点 = engine::Ref<GameObject>(MakeNode("装饰父节点", root));
    placeAll(file.adorn, 装饰父节点.get(), true);

    怪物父节点 = engine::Ref<GameObject>(MakeNode("怪物父节点", root));
    // PlaceMonster reads the current template, id and group from the members, so the loop
    // overwrites them for each spawn. The user's id is put back afterwards.
    const int keepId = 怪物ID;
    for (const auto& group : file.monster) {
        GameObject* node = 怪物父节点->AddChild(std::to_string(group.group));
        node->transform()->setLocalPosition(Vector3());
        // Set once the group's node exists, because PlaceMonster looks the node up by this number.
        当前怪物出生点组 = group.group;
        for (const auto& e : group.spawns) {
            const int enemy = file.EnemyIdOf(e.id).value_or(0);
            auto row = EnemyRow(enemy);
            GameObject* tmpl = row ? engine::Resources::Load("Monster/" + std::to_string(row->model)) : nullptr;
            if (!tmpl) {
                engine::Log::Error("怪物id:" + std::to_string(enemy) + "报错。找不到对应怪物");
                continue;
            }
            怪物 = engine::Ref<GameObject>(tmpl);
            怪物ID = enemy;
            PlaceMonster(e.pos);
            // The marker just placed is the group's last child. This relies on PlaceMonster
            // succeeding, which the template check and the node made above provide for.
            engine::Transform* placed = node->transform()->GetChild(node->transform()->childCount() - 1);
            // PlaceMonster sets no turn, so the saved one is applied here.
            placed->setLocalRotation(Quaternion::Euler(e.rotate));
        }
    }
    怪物ID = keepId;
    上一个怪物ID = 怪物ID;
    // The loop left the last enemy's template in 怪物; this reloads the one for the restored id.
    RefrshItem(MapEditorSelectType::MonsterSpawn);
    怪物出生点组数 = static_cast<int>(file.monster.size());
    当前怪物出生点组 = 1;
    // Twin and value are both 1, so WatchInspector sees no change, and the visibility is refreshed
    // directly below.
    上一个怪物出生点组 = 1;
    RefrshMonsterGroupShow();

    角色父节点 = engine::Ref<GameObject>(MakeNode("角色父节点", root));
    // Copied directly because PlaceRole takes no rotation. 角色 was loaded by RefrshAllItem above.
    if (file.role && 角色)
        Copy(角色.get(), file.role->pos, Quaternion::Euler(file.role->rotate), 角色父节点->transform());

    周围装饰父节点 = engine::Ref<GameObject>(MakeNode("周围装饰父节点", root));
    周围装饰地板父节点 = engine::Ref<GameObject>(MakeNode("周围装饰地板父节点", 周围装饰父节点.get()));
    周围装饰组父节点 = engine::Ref<GameObject>(MakeNode("周围装饰组父节点", 周围装饰父节点.get()));
    // Only the yaw of a border piece is restored. CreateGroundItem ignores a null template, which
    // load has already logged.
    for (const auto& g : file.groundTile) CreateGroundItem(load(nameOf(g.id)), g.pos, g.rotate.y);
    placeAll(file.groundAdorn, 周围装饰组父节点.get(), false);
    return true;
}

// ---- the editor-side reader ----------------------------------------------------------------------

bool MapCreator::Build() {
    // Names come from the separate id list here, whereas MapEditor::CreateMap resolves ids through
    // the map file itself.
    if (auto text = ReadUtf8(IDMapPath)) ReadIdList(*text, IDMapPath, IdMaps);
    const std::string path = fullPath + 地图ID + ".json";
    // An id with other characters than letters and digits is handled like a missing file and never
    // reaches the file system.
    const auto text = MapEditor::IsValidMapId(地图ID) ? ReadUtf8(path) : std::nullopt;
    if (!text) engine::Log::Error("地图文件不存在: " + path);
    // The earlier result is removed even when the new map cannot be read, so a failed build leaves
    // the object without children.
    DestroyChildren(transform());
    if (!text) return false;
    std::string error;
    auto file = ArenaMapFile::Parse(*text, path, &error);
    if (!file) {
        engine::Log::Error("MapCreator: " + error);
        return false;
    }
    auto nameOf = [this](int id) -> std::string {
        // The first name with a matching id wins; no match gives an empty name, which load
        // reports.
        for (const auto& [name, value] : IdMaps)
            if (value == id) return name;
        return {};
    };
    auto load = [&file](const std::string& name) -> GameObject* {
        const std::string res = MapEditor::ResourcePath(file->chapter, name);
        GameObject* t = name.empty() || !engine::Resources::HasTemplate(res) ? nullptr : engine::Resources::Load(res);
        if (!t) engine::Log::Error("找不到对应资源,名称:" + name);
        return t;
    };
    GameObject* tiles = gameObject()->AddChild("基础地形");
    for (int i = 0; i < file->Rows(); ++i)
        for (int j = 0; j < file->Entries(); ++j) {
            const auto& t = file->tile[i][j];
            const std::string name = nameOf(t.id);
            if (GameObject* tmpl = load(name)) {
                // Tiles are laid on the same 2-unit grid as in the editor: cell (3, 1) goes to (6,
                // 0, 2).
                GameObject* go = engine::Instantiate(tmpl, Vector3(2.0f * i, 0, 2.0f * j), Quaternion::Euler(t.rotate),
                                                     tiles->transform());
                go->setName(name + "[" + std::to_string(i) + "," + std::to_string(j) + "]");
            }
        }
    // One loop serves both lists, each paired with the name of its node. These copies get no extra
    // collider or layer, which the editor adds for its eraser.
    for (auto [list, node] : {std::pair{&file->barrier, "障碍父节点"}, std::pair{&file->adorn, "装饰父节点"}}) {
        GameObject* parent = gameObject()->AddChild(node);
        for (const auto& e : *list)
            if (GameObject* tmpl = load(nameOf(e.id)))
                Copy(tmpl, e.pos, Quaternion::Euler(e.rotate), parent->transform());
    }
    return true;
}
