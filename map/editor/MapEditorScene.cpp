/*
 * Builds the top-down map editing scene and its panel, and can paint a sample map with no hand on
 * the mouse. Build registers the templates, creates the camera, map root and editor, then attaches
 * a panel whose edits go straight into the public fields of MapEditor. The sample path drives the
 * same editor: strokes become pointer states, the map is written to disk and loaded back, and a
 * report is put together after that. Cells lie 2 units apart with cell (0, 0) centred on the
 * origin; the grid lines and the camera framing both rely on this.
 */
#include "map/editor/MapEditorScene.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include "battle/units/UnitTemplates.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/core/Application.h"
#include "engine/core/DevGui.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "map/arena/ArenaTemplates.h"
#include "map/editor/MapEditor.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kDefaultMonster = 10101;

// The grid overlay draws the cell borders of the grid it is scaled to: the editor scales it to
// (X + 5, 1, Y + 5) over an X x Y grid, so the lines are laid out when it starts.
class GridOverlay : public engine::Component {
public:
    static constexpr const char* kTypeName = "GridOverlay";
    void Start() override {
        const Vector3 s = transform()->localScale();
        // Undoes the scaling: a 12 x 9 grid arrives as scale (17, 1, 14). Adding 0.5 before the
        // cast rounds to the nearest whole number, so 16.9999 still gives 12 columns. A scale that
        // rounds to less than 6 on either axis leaves no cell, and nothing is drawn.
        const int X = static_cast<int>(s.x + 0.5f) - 5, Y = static_cast<int>(s.z + 0.5f) - 5;
        if (X < 1 || Y < 1) return;
        const Vector3 centre = transform()->position();
        auto paint = PaintMaterial("GridLine", {0.1f, 0.1f, 0.1f, 1});
        const float thick = 0.08f;
        // X cells have X + 1 borders, hence the <=. Cell i is centred at 2 * i, so its lower
        // border is at 2 * i - 1: 12 columns give lines from x = -1 to x = 23. Sizes and offsets
        // are divided by the scale because the boxes are children and inherit it; undivided, a
        // line would come out 17 times too thick on that grid.
        for (int i = 0; i <= X; ++i) {
            const float x = 2.0f * i - 1 - centre.x;
            PaintedBox(*gameObject(), "line", Vector3(thick / s.x, 0.01f, 2.0f * Y / s.z),
                       Vector3(x / s.x, 0, (Y - 1 - centre.z) / s.z), paint);
        }
        // Each row line is 2 * X long and centred on X - 1, halfway between the outer borders at
        // -1 and 2 * X - 1.
        for (int j = 0; j <= Y; ++j) {
            const float z = 2.0f * j - 1 - centre.z;
            PaintedBox(*gameObject(), "line", Vector3(2.0f * X / s.x, 0.01f, thick / s.z),
                       Vector3((X - 1 - centre.x) / s.x, 0, z / s.z), paint);
        }
    }
};

// ---- the inspector -------------------------------------------------------------------------------

bool ParseInt(const std::string& s, int& out) {
    // from_chars stops at the first character it can't use and still reports success, so the end
    // pointer is checked too: "12x" is refused rather than read as 12. Empty text, a leading
    // space, a leading '+' and a number too large for int are refused as well.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The decimal separator is a point whatever the locale, which leaves the comma free to separate
// the two ends of a range.
bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Trims spaces around each part but keeps empty parts in the middle: "1, ,2" gives "1", "" and
// "2", and the empty one then fails to parse. Empty text gives no parts, and a single trailing
// comma adds none.
std::vector<std::string> SplitComma(const std::string& s) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ',');) {
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        parts.push_back(part);
    }
    return parts;
}

// %g keeps six significant digits and drops trailing zeros, so 0.1f reads "0.1" and not the longer
// digits of its double value.
std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

// The editor's fields as the designer sets them: each field a text that is parsed on Enter, the
// brush fields only for their brush, and the four command buttons.
class MapEditorInspector : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapEditorInspector";
    engine::Ref<MapEditor> editor;

    void Update() override {
        MapEditor* e = editor.get();
        if (!e || !engine::DevGui::available()) return;
        // Along the left edge, as tall as the window allows; the map shows to its right.
        const float h = std::min(760.0f, static_cast<float>(engine::Screen::height()) - 16);
        // The panel keeps 8 units free at both ends: a screen 1080 high gives h = 760 and y = 312,
        // one 600 high gives h = 584 and y = 8. EndPanel is called whether or not BeginPanel
        // returned true, so the two calls stay paired.
        if (engine::DevGui::BeginPanel("MapEditor", engine::Rect(8, engine::Screen::height() - 8 - h, 360, h)))
            Draw(*e);
        engine::DevGui::EndPanel();
    }

private:
    // Both maps are keyed by label: text_ holds what is being typed, shown_ the bound value last
    // copied into it. A label must be unique across the panel, or two fields would keep replacing
    // each other's text.
    std::map<std::string, std::string> text_, shown_;
    // One message for the whole panel: the next valid entry in any field clears it.
    std::string error_;

    // A text field bound to a value: shows the value until edited, applies it on Enter.
    void Field(const std::string& label, const std::string& value,
               const std::function<bool(const std::string&)>& apply) {
        auto& buffer = text_[label];
        auto& seen = shown_[label];
        // The text is reloaded only when the bound value has changed, so half-typed input survives
        // from frame to frame. Entering "3,5" over "0, 90" in a range field reads "3, 5" on the
        // next frame, since the new value is formatted again. Refused text stays as typed, ready
        // to be corrected.
        if (seen != value) buffer = seen = value;
        if (engine::DevGui::TextField(label, buffer)) {
            if (apply(buffer))
                error_.clear();
            else
                error_ = label + ": '" + buffer + "' is not a valid value";
        }
    }
    void IntField(const std::string& label, int& v, int lo, int hi) {
        Field(label, std::to_string(v), [&v, lo, hi](const std::string& s) {
            // Parsed into a local first, so v keeps its old value when the text is no number or
            // lies outside lo..hi, both ends included.
            int n = 0;
            if (!ParseInt(s, n) || n < lo || n > hi) return false;
            v = n;
            return true;
        });
    }
    void FloatField(const std::string& label, float& v) {
        Field(label, Num(v), [&v](const std::string& s) { return ParseFloat(s, v); });
    }
    void RangeField(const std::string& label, Vector2& v, float lo, float hi) {
        Field(label, Num(v.x) + ", " + Num(v.y), [&v, lo, hi](const std::string& s) {
            const auto parts = SplitComma(s);
            float a = 0, b = 0;
            // With a >= lo, b <= hi and a <= b, both ends are within the limits, so a > hi needs
            // no test of its own. For 0 to 360, "90, 90" is accepted and "30, 400" and "90, 30"
            // are refused.
            if (parts.size() != 2 || !ParseFloat(parts[0], a) || !ParseFloat(parts[1], b) || a < lo || b > hi || a > b)
                return false;
            v = Vector2(a, b);
            return true;
        });
    }
    void TextField(const std::string& label, std::string& v) {
        Field(label, v, [&v](const std::string& s) {
            v = s;
            return true;
        });
    }
    static std::string NameOf(const engine::Ref<GameObject>& go) { return go ? go->name() : "(none)"; }

    void Draw(MapEditor& e) {
        using T = MapEditorSelectType;
        engine::DevGui::Label("GridGO: " + NameOf(e.GridGO));
        IntField("地图章节", e.章节, 1, 10);
        TextField("需要保存的地图id，作为文件名", e.地图ID);
        engine::DevGui::Label("最终保存的地图文件名称为: 地图ID.json, 例如地图ID为1001，保存后的文件名称:1001.json");
        Field("地图尺寸", std::to_string(e.地图尺寸.x) + ", " + std::to_string(e.地图尺寸.y),
              [&e](const std::string& s) {
                  const auto parts = SplitComma(s);
                  int x = 0, y = 0;
                  if (parts.size() != 2 || !ParseInt(parts[0], x) || !ParseInt(parts[1], y)) return false;
                  // SizeRefusal gives a reason only when it rejects the size. The reason goes to
                  // the log, while the panel shows the general message from Field. An accepted
                  // size is only stored here; the button below is what calls CreateBaseMap.
                  if (auto why = MapEditor::SizeRefusal(x, y)) {
                      engine::Log::Error(*why);
                      return false;
                  }
                  e.地图尺寸 = {x, y};
                  return true;
              });
        if (engine::DevGui::Button("生成基础地形")) e.CreateBaseMap();
        engine::DevGui::Label(std::string("当前选择类型: ") + MapEditorSelectTypeLabel(e.当前选择类型));
        // The brush buttons come before the switch, so a click already shows the new brush's
        // fields in the same frame.
        for (T t : {T::NormalFloor, T::Water, T::Barrier, T::Adorn, T::MonsterSpawn, T::RoleStart, T::RandomAdorn})
            if (engine::DevGui::Button(std::string(MapEditorSelectTypeLabel(t)) + "##brush")) e.当前选择类型 = t;
        switch (e.当前选择类型) {
        case T::NormalFloor:
            engine::DevGui::Label(std::string("选择地板: ") + MapEditorBaseTypeLabel(e.选择地板));
            for (auto b : {MapEditorBaseType::NormalFloor, MapEditorBaseType::FullGrass})
                if (engine::DevGui::Button(std::string(MapEditorBaseTypeLabel(b)) + "##floor")) {
                    // The choice is stored before RefrshItem is called, so that call finds the new
                    // floor kind in place.
                    e.选择地板 = b;
                    e.RefrshItem(T::NormalFloor);
                }
            IntField("普通地板类型", e.普通地板类型, 1, 99);
            engine::DevGui::Label("地板: " + NameOf(e.地板));
            break;
        case T::Barrier:
            IntField("障碍类型", e.障碍类型, 1, 999);
            engine::DevGui::Label("障碍: " + NameOf(e.障碍));
            break;
        case T::Adorn:
            IntField("装饰类型", e.装饰类型, 1, 999);
            engine::DevGui::Label("装饰: " + NameOf(e.装饰));
            RangeField("装饰物旋转范围", e.装饰物旋转范围, 0, 360);
            RangeField("装饰物随机缩放范围", e.装饰物随机缩放范围, 0.1f, 5);
            break;
        case T::RandomAdorn: {
            std::string list;
            for (int n : e.随机装饰类型) list += (list.empty() ? "" : ", ") + std::to_string(n);
            Field("随机装饰类型", list, [&e](const std::string& s) {
                // Collected in a separate list and assigned at the end, so one bad number leaves
                // the old list whole. Clearing the field is valid and gives an empty list.
                std::vector<int> v;
                for (const auto& part : SplitComma(s)) {
                    int n = 0;
                    if (!ParseInt(part, n)) return false;
                    v.push_back(n);
                }
                e.随机装饰类型 = v;
                return true;
            });
            std::string group;
            for (const auto& g : e.随机装饰组) group += (group.empty() ? "" : ", ") + NameOf(g);
            engine::DevGui::Label("随机装饰组: " + group);
            RangeField("随机装饰物旋转范围", e.随机装饰物旋转范围, 0, 360);
            RangeField("随机装饰物随机缩放范围", e.随机装饰物随机缩放范围, 0.1f, 5);
            FloatField("随机装饰生成间隔", e.随机装饰生成间隔);
            break;
        }
        case T::MonsterSpawn:
            IntField("怪物出生点组数", e.怪物出生点组数, 0, 99);
            if (engine::DevGui::Button("刷新怪物出生点")) e.RefrshMonsterGroup();
            engine::DevGui::Label("改了组数后请点击\"刷新怪物出生点\"。");
            engine::DevGui::Label("如果当前怪物父节点的怪物出生点组数不足设定组数，则会新建新的空组。");
            engine::DevGui::Label("如果当前怪物父节点的怪物出生点组数超过设定组数，则会删除多余组数");
            // Groups count from 1. The max keeps the range at 1..1 when the group count is 0,
            // instead of an impossible 1..0 that would refuse every entry.
            IntField("当前怪物出生点组", e.当前怪物出生点组, 1, std::max(1, e.怪物出生点组数));
            IntField("怪物ID", e.怪物ID, 1, 999999);
            engine::DevGui::Label("怪物: " + NameOf(e.怪物));
            break;
        case T::RoleStart: engine::DevGui::Label("角色: " + NameOf(e.角色)); break;
        case T::Water: break;
        }
        FloatField("基础相机偏移系数", e.基础相机偏移系数);
        TextField("fullPath", e.fullPath);
        TextField("IDMapPath", e.IDMapPath);
        TextField("需要生成的地图ID", e.需要生成的地图ID);
        if (engine::DevGui::Button("生成地图")) e.CreateMap();
        if (engine::DevGui::Button("保存到文件")) e.WriteToFile();
        if (!error_.empty()) engine::DevGui::Label("错误: " + error_);
    }
};

// Paints the demo on the first frame, once every object of the scene is awake.
class MapEditorDemo : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapEditorDemo";
    engine::Ref<MapEditor> editor;
    void Update() override {
        if (done_ || !editor) return;
        // Set before the work starts, so a failed run is not tried again on the next frame.
        done_ = true;
        const std::string report =
            MapEditorScene::PaintDemo(*editor, engine::Application::persistentDataPath() + "/Map/");
        std::printf("%s", report.empty() ? "map editor: the demo map failed; see the log\n" : report.c_str());
        // Frames the view again, since PaintDemo ends by loading a map and the camera should fit
        // the size the editor now holds.
        MapEditorScene::FrameCamera(*editor);
    }

private:
    bool done_ = false;
};

// One stroke of the left button across cells, then its release.
void Stroke(MapEditor& e, MapEditorSelectType brush, const std::vector<std::pair<int, int>>& cells) {
    e.当前选择类型 = brush;
    for (size_t k = 0; k < cells.size(); ++k) {
        MapEditor::PointerState p;
        p.screen = e.ScreenPointOfCell(cells[k].first, cells[k].second);
        // Only the first cell carries the press, while the button counts as held on every cell.
        // Five cells therefore make six Pointer calls, the last being the release, each standing
        // for a thirtieth of a second.
        p.leftPress = k == 0;
        p.leftHeld = true;
        e.Pointer(p, 1.0f / 30);
    }
    MapEditor::PointerState up;
    up.leftRelease = true;
    e.Pointer(up, 1.0f / 30);
}

} // namespace

void MapEditorScene::RegisterTemplates() {
    RegisterArenaTemplates();
    RegisterUnitTemplates();
    engine::Resources::RegisterTemplate("Role/Role", [] {
        auto t = GameObject::CreateTemplate("Role");
        // The box is centred at half its height, so the marker stands on y = 0. The smaller box
        // sits forward along z to show which way the hero faces.
        PaintedBox(*t, "Body", Vector3(0.9f, 1.8f, 0.9f), Vector3(0, 0.9f, 0),
                   PaintMaterial("RoleMarker", {1, 0.85f, 0.1f, 1}));
        PaintedBox(*t, "Facing", Vector3(0.3f, 0.3f, 0.6f), Vector3(0, 1.9f, 0.5f),
                   PaintMaterial("RoleFacing", {0.9f, 0.5f, 0, 1}));
        return t;
    });
    engine::Resources::RegisterTemplate("MapEditor/GridGO", [] {
        auto t = GameObject::CreateTemplate("GridGO");
        t->AddComponent<GridOverlay>();
        return t;
    });
}

void MapEditorScene::RegisterScene() {
    // Registers only the builder; the templates are registered inside Build, so they needn't exist
    // before then.
    engine::SceneManager::Register(kSceneName, [](engine::Scene& scene) { Build(&scene); });
}

void MapEditorScene::FrameCamera(const MapEditor& editor) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Uses the size of the grid already built, or the requested size while that is still 0. The
    // lower limit of 1 keeps the view from collapsing.
    const float X = static_cast<float>(std::max(1, editor.SizeX() ? editor.SizeX() : editor.地图尺寸.x));
    const float Y = static_cast<float>(std::max(1, editor.SizeY() ? editor.SizeY() : editor.地图尺寸.y));
    // The first tile is centred at 0 and the last at 2 * X - 2, so the middle is X - 1: a 12 x 9
    // grid is viewed from (11, 40, 8), straight down.
    cam->transform()->setPosition(Vector3(X - 1, 40, Y - 1));
    cam->transform()->setRotation(engine::Quaternion::Euler(90, 0, 0));
    // The grid and its two-tile ring, with a margin.
    const float halfZ = Y + 5, halfX = X + 5;
    // Half the grid is X units wide, the ring adds 4 and the margin 1. The orthographic size is
    // half the view's height, so the width is divided by the aspect before comparing: 12 x 9 gives
    // 17 and 14, hence 14 on a 16:9 screen and 17 on a square one. The 0.1 floor avoids dividing
    // by zero.
    cam->orthographicSize = std::max(halfZ, halfX / std::max(0.1f, cam->aspect()));
}

void MapEditorScene::Build(engine::Scene* scene) {
    // Comes first because the grid overlay is loaded by its template name further down.
    RegisterTemplates();
    GameObject* cam = GameObject::Create("Main Camera", scene);
    cam->setTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.16f, 0.17f, 0.2f, 1};
    GameObject* root = GameObject::Create("地图总节点", scene);
    GameObject* host = GameObject::Create("MapEditor", scene);
    auto* editor = host->AddComponent<MapEditor>();
    editor->地图总节点 = engine::Ref<engine::Transform>(root->transform());
    editor->GridGO = engine::Ref<GameObject>(engine::Resources::Load("MapEditor/GridGO"));
    editor->章节 = 1;
    // The first monster of the shipped enemy table.
    editor->怪物ID = kDefaultMonster;
    // The root, grid, chapter and monster are set before the editor is first put to work by these
    // calls. FrameCamera follows CreateBaseMap so that it can use the built size.
    editor->WatchInspector();
    editor->CreateBaseMap();
    editor->RefrshMonsterGroup();
    FrameCamera(*editor);
    host->AddComponent<MapEditorInspector>()->editor = engine::Ref<MapEditor>(editor);
    // The flag is read only here, so it must be set before the scene is built; setting it later
    // has no effect on this scene.
    if (demo) host->AddComponent<MapEditorDemo>()->editor = engine::Ref<MapEditor>(editor);
}

std::string MapEditorScene::PaintDemo(MapEditor& e, const std::string& folder) {
    using T = MapEditorSelectType;
    e.地图尺寸 = {12, 9};
    e.CreateBaseMap();
    // Strokes are sent as screen points, so the camera is fitted to the new grid before the first
    // one.
    FrameCamera(e);
    // A pond of five cells, a wall of three obstacles, a flower and a sprayed patch.
    Stroke(e, T::Water, {{3, 4}, {4, 4}, {4, 5}, {5, 5}, {3, 5}});
    // Counted now, from the painted map, because CreateMap replaces it later; the other counts in
    // the report are taken after loading. Each wet cell adds 1, since a bool converts to 0 or 1.
    const int waterPieces = [&e] {
        int n = 0;
        for (int i = 0; i < e.SizeX(); ++i)
            for (int j = 0; j < e.SizeY(); ++j) n += e.IsWet(i, j);
        return n;
    }();
    Stroke(e, T::Barrier, {{8, 2}, {8, 3}, {8, 4}});
    Stroke(e, T::Adorn, {{1, 7}});
    e.装饰类型 = 2;
    // After a field is written directly, WatchInspector runs before the next stroke. Keep that
    // order when adding steps, here and at the change of spawn group below.
    e.WatchInspector();
    Stroke(e, T::Adorn, {{10, 7}});
    // Two spawn groups: three monsters, then two.
    e.怪物出生点组数 = 2;
    // Both groups must be made before the strokes that place monsters in them; the second is
    // selected only after the first has its three.
    e.RefrshMonsterGroup();
    Stroke(e, T::MonsterSpawn, {{6, 7}});
    Stroke(e, T::MonsterSpawn, {{10, 5}});
    Stroke(e, T::MonsterSpawn, {{6, 1}});
    e.当前怪物出生点组 = 2;
    e.WatchInspector();
    Stroke(e, T::MonsterSpawn, {{9, 7}});
    Stroke(e, T::MonsterSpawn, {{10, 1}});
    Stroke(e, T::RoleStart, {{1, 1}});
    // The file name is appended directly, so folder must end with a separator, as the caller's
    // "/Map/" does.
    e.fullPath = folder;
    e.IDMapPath = folder + "IDmap.txt";
    e.地图ID = "EditorDemo";
    // An empty report is the failure signal, which the demo component turns into its own message.
    // Loading is not tried if saving failed.
    if (!e.WriteToFile()) return {};
    e.需要生成的地图ID = e.地图ID;
    if (!e.CreateMap()) return {};
    std::ostringstream out;
    out << "map editor: painted a " << e.SizeX() << " x " << e.SizeY() << " map with " << waterPieces
        << " water pieces, saved " << e.fullPath << e.地图ID << ".json and loaded it back\n";
    out << "map editor: " << e.SizeX() * e.SizeY() << " tiles, " << e.障碍父节点->transform()->childCount()
        << " obstacles (water pieces included), " << e.装饰父节点->transform()->childCount() << " decorations, "
        << e.怪物出生点组数 << " spawn groups (";
    engine::Transform* groups = e.怪物父节点->transform();
    for (int k = 0; k < groups->childCount(); ++k)
        out << (k ? ", " : "") << "group " << groups->GetChild(k)->gameObject()->name() << ": "
            << groups->GetChild(k)->childCount() << " markers";
    // Falls back to (0, 0, 0) when the loaded map has no hero marker, rather than asking for a
    // child that isn't there.
    const Vector3 hero =
        e.角色父节点->transform()->childCount() ? e.角色父节点->transform()->GetChild(0)->position() : Vector3();
    out << "), hero at (" << Num(hero.x) << ", " << Num(hero.y) << ", " << Num(hero.z) << "), " << e.IdMaps.size()
        << " template ids\n";
    return out.str();
}
