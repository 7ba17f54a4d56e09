/*
 * Drives the map editor through simulated pointer and key input and checks the scene it builds,
 * the files it writes and the messages it logs. EditorRig sets up the camera, the map root and the
 * editor, and its strokes turn cells into screen points for the editor's Pointer call, so picking
 * is exercised along with painting. Fields are set directly, and WatchInspector is then called
 * where the editor has to pick the change up. Files go to a temporary folder and are read back
 * through ArenaMapFile. The last test hands a saved file to the arena fixture and fights in the
 * resulting map.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Camera.h"
#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/physics/Collider.h"
#include "map/editor/MapEditor.h"
#include "map/editor/MapEditorScene.h"
#include "tests/map/arena/ArenaFixture.h"

using engine::GameObject;
using engine::Vector3;
using T = MapEditorSelectType;
using Vrel::test::LogCatcher;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The editor scene's pieces in the active scene: the top-down camera, the map root and the editor,
// writing under a folder of the test's own. The pointer goes through the editor's own path.
struct EditorRig {
    MapEditor* e = nullptr;
    engine::Camera* camera = nullptr;
    std::string folder;

    // Sets up the scene in dependency order: the camera and the map root exist before the base map
    // is made, and the view is framed last, once the map has its size. With the default size the
    // grid is 8 cells along i and 6 along j.
    void Build(const std::string& name, Vector2Int size = {8, 6}) {
        MapEditorScene::RegisterTemplates();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        GameObject* host = GameObject::Create("MapEditor");
        e = host->AddComponent<MapEditor>();
        e->地图总节点 = engine::Ref<engine::Transform>(GameObject::Create("地图总节点")->transform());
        e->章节 = 1;
        e->怪物ID = 10101;
        e->WatchInspector();
        folder = arpg::test::MakeTempDir(name) + "/";
        // Both paths have to be replaced before anything is saved. The editor's defaults point at
        // the folder the game reads its maps from, so a WriteToFile without these lines would
        // write there.
        e->fullPath = folder;
        e->IDMapPath = folder + "IDmap.txt";
        e->地图尺寸 = size;
        e->CreateBaseMap();
        e->RefrshMonsterGroup();
        MapEditorScene::FrameCamera(*e);
    }
    // Aims at a cell by its screen point instead of passing indices, so what lies on top of the
    // cell, such as water or an obstacle, can take the hit before the floor does.
    MapEditor::PointerState At(int i, int j) const {
        MapEditor::PointerState p;
        p.screen = e->ScreenPointOfCell(i, j);
        return p;
    }
    // One left stroke across the cells (a press on the first), then the release.
    void Stroke(T brush, const Cells& cells, float dt = 1.0f / 30) {
        e->当前选择类型 = brush;
        for (size_t k = 0; k < cells.size(); ++k) {
            auto p = At(cells[k].first, cells[k].second);
            // Only the first sample is a press; the later ones are the button held down. The
            // editor tells these apart: a press on an obstacle turns it, while a held sample over
            // it does nothing.
            p.leftPress = k == 0;
            p.leftHeld = true;
            e->Pointer(p, dt);
        }
        // The release carries a default screen position, so it is not aimed at a cell. It ends the
        // stroke, and the next one starts with a new press.
        MapEditor::PointerState up;
        up.leftRelease = true;
        e->Pointer(up, dt);
    }
    // Sends a single frame with the right button held, with no press or release around it. One
    // call therefore takes away one piece, of the kind the brush selects.
    void Erase(T brush, int i, int j) {
        e->当前选择类型 = brush;
        auto p = At(i, j);
        p.rightHeld = true;
        e->Pointer(p, 1.0f / 30);
    }
    // Selecting a group takes both steps: the field alone is just a number, and WatchInspector
    // lets the editor react to it. No group node is created here, so a number without a node stays
    // without one.
    void Group(int g) {
        e->当前怪物出生点组 = g;
        e->WatchInspector();
    }
    int Children(const engine::Ref<GameObject>& node) const { return node->transform()->childCount(); }
    std::vector<std::string> GroupNames() const {
        std::vector<std::string> names;
        for (int k = 0; k < Children(e->怪物父节点); ++k)
            names.push_back(e->怪物父节点->transform()->GetChild(k)->gameObject()->name());
        return names;
    }
    // Group nodes are found by their number written as a name, so group 2 is the child called "2",
    // whatever its place among the siblings.
    engine::Transform* GroupNode(int g) const { return e->怪物父节点->transform()->Find(std::to_string(g)); }
    // Uses EXPECT because the ASSERT macros need a function returning void. On a failure the test
    // is marked as failed and goes on with an empty ArenaMapFile, so the caller still has a value
    // to compare.
    ArenaMapFile Saved(const std::string& id) const {
        const auto text = engine::FileSystem::ReadText(folder + id + ".json");
        EXPECT_TRUE(text) << id;
        std::string error;
        auto file = ArenaMapFile::Parse(text.value_or(""), id, &error);
        EXPECT_TRUE(file) << error;
        return file.value_or(ArenaMapFile{});
    }
    // A small map with every kind of piece: a pond, obstacles, decoration, two groups, the hero.
    void PaintSample() {
        // Other tests depend on the exact totals painted here: three water pieces and three
        // obstacles, which share one parent and so give 6 children, two decorations, two markers
        // in group 1, one in group 2, and the hero on cell (1,1). Changing a stroke means changing
        // those expectations as well.
        e->普通地板类型 = 2;
        e->WatchInspector();
        Stroke(T::NormalFloor, {{0, 0}, {0, 1}, {0, 0}});
        Stroke(T::Water, {{2, 2}, {3, 2}, {3, 3}});
        Stroke(T::Barrier, {{6, 1}, {6, 2}, {6, 3}});
        Stroke(T::Adorn, {{1, 4}});
        Stroke(T::Adorn, {{7, 5}});
        Stroke(T::MonsterSpawn, {{5, 4}});
        Stroke(T::MonsterSpawn, {{7, 0}});
        Group(2);
        Stroke(T::MonsterSpawn, {{4, 5}});
        Stroke(T::RoleStart, {{1, 1}});
        // Goes back to group 1, so that later strokes and erasures of markers work on the first
        // group.
        Group(1);
    }
};

class MapEditorTest : public ::testing::Test {
protected:
    // The running test's name becomes the name of its temporary folder, which keeps the files of
    // different tests apart.
    void SetUp() override { rig.Build(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    EditorRig rig;
    // A reference to the rig's pointer, not a copy. Build assigns the pointer in SetUp, after the
    // fixture is constructed, so a copy made here would stay null.
    MapEditor*& e = rig.e;
};

// ---- painting, erasing, saving and loading -----------------------------------------------------

TEST_F(MapEditorTest, APaintedMapWithErasuresSavesAndLoadsBackEqual) {
    rig.PaintSample();
    EXPECT_EQ(e->tileItems[0][0]->prefabName, "Tile_fullGrass_1_2") << "the floor brush paints its chosen variant";
    EXPECT_EQ(e->tileItems[1][0]->prefabName, "Tile_fullGrass_1_1");
    // A second stroke over painted water does nothing: the water takes the ray.
    rig.Stroke(T::NormalFloor, {{2, 2}});
    EXPECT_TRUE(e->IsWet(2, 2));
    // Erasers: one obstacle, one decoration, one marker, one water piece.
    rig.Erase(T::Barrier, 6, 3);
    rig.Erase(T::Adorn, 7, 5);
    rig.Erase(T::MonsterSpawn, 7, 0);
    rig.Erase(T::Water, 3, 3);
    EXPECT_FALSE(e->IsWet(3, 3));
    e->地图ID = "Sample1";
    ASSERT_TRUE(e->WriteToFile());

    const ArenaMapFile saved = rig.Saved("Sample1");
    EXPECT_EQ(saved.chapter, 1);
    EXPECT_EQ(saved.Rows(), 8);
    EXPECT_EQ(saved.Entries(), 6);
    // Water is saved in the same list as obstacles. From the sample's 3 + 3 pieces one of each was
    // erased, which leaves 4.
    EXPECT_EQ(saved.barrier.size(), 4u) << "two obstacles and two water pieces";
    EXPECT_EQ(saved.adorn.size(), 1u);
    ASSERT_EQ(saved.monster.size(), 2u);
    EXPECT_EQ(saved.monster[0].group, 1);
    EXPECT_EQ(saved.monster[0].spawns.size(), 1u);
    EXPECT_EQ(saved.monster[1].spawns.size(), 1u);
    EXPECT_EQ(saved.EnemyIdOf(saved.monster[1].spawns[0].id), 10101);
    ASSERT_TRUE(saved.role);
    // Cells are 2 world units apart, so the hero's cell (1,1) lies at (2, 0, 2).
    EXPECT_LT(Vector3::Distance(saved.role->pos, Vector3(2, 0, 2)), 1e-3f);
    // The border is two tiles wide. Two side strips of 2 x (6 + 4) tiles give 40, and the strips
    // above and below add 4 x 8 = 32, so 72 tiles in all.
    EXPECT_EQ(saved.groundTile.size(), static_cast<size_t>(2 * 2 * (6 + 4) + 4 * 8));
    EXPECT_EQ(e->IdMaps, saved.idMaps) << "the write rebuilt the editor's ids";

    // Loaded into a fresh scene of the editor, the map is the same and writes the same file.
    e->CreateBaseMap();
    e->需要生成的地图ID = "Sample1";
    ASSERT_TRUE(e->CreateMap());
    EXPECT_EQ(e->地图ID, "Sample1");
    EXPECT_EQ(e->地图尺寸, (Vector2Int{8, 6}));
    EXPECT_EQ(e->tileItems[0][1]->prefabName, "Tile_fullGrass_1_2");
    EXPECT_EQ(e->tileItemTypes[0][1], 2);
    EXPECT_EQ(rig.Children(e->障碍父节点), 4);
    for (int i = 0; i < e->SizeX(); ++i)
        for (int j = 0; j < e->SizeY(); ++j) EXPECT_FALSE(e->IsWet(i, j)) << "water comes back as obstacle objects";
    EXPECT_EQ(rig.GroupNames(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(e->怪物出生点组数, 2);
    EXPECT_TRUE(rig.GroupNode(1)->gameObject()->activeSelf());
    EXPECT_FALSE(rig.GroupNode(2)->gameObject()->activeSelf());
    EXPECT_EQ(rig.GroupNode(2)->GetChild(0)->gameObject()->name(), "10101");
    EXPECT_EQ(rig.Children(e->角色父节点), 1);
    // Loading set the id to "Sample1". A new id keeps the first file as it was and lets the second
    // save be compared with it, which also shows that water reloaded as obstacle objects is
    // written out as the same data.
    e->地图ID = "Sample2";
    ASSERT_TRUE(e->WriteToFile());
    EXPECT_EQ(rig.Saved("Sample2"), saved);
}

TEST_F(MapEditorTest, SavingOverAMapKeepsTheOldOneAsABackupAndLeavesNoTemporaryFile) {
    e->地图ID = "Twice";
    ASSERT_TRUE(e->WriteToFile());
    // Both texts are captured between the two saves, since the second save moves this content into
    // the .bak files.
    const auto first = engine::FileSystem::ReadText(rig.folder + "Twice.json");
    const auto firstIds = engine::FileSystem::ReadText(rig.folder + "IDmap.txt");
    rig.Stroke(T::Barrier, {{4, 4}});
    ASSERT_TRUE(e->WriteToFile());
    EXPECT_EQ(engine::FileSystem::ReadText(rig.folder + "Twice.json.bak"), first);
    EXPECT_EQ(engine::FileSystem::ReadText(rig.folder + "IDmap.txt.bak"), firstIds);
    EXPECT_EQ(rig.Saved("Twice").barrier.size(), 1u);
    std::set<std::string> files;
    for (const auto& f : engine::FileSystem::List(rig.folder).value_or(std::vector<std::filesystem::path>{}))
        files.insert(f.filename().string());
    // Compares the complete listing, so a leftover temporary file or a missing backup fails the
    // test just as a missing map would.
    EXPECT_EQ(files, (std::set<std::string>{"IDmap.txt", "IDmap.txt.bak", "Twice.json", "Twice.json.bak"}));
}

TEST_F(MapEditorTest, ABadMapIdOrAnEmptySceneIsRefusedAndNothingWritten) {
    for (const char* id : {"../up", "a b", "", "地图", "x.json", "Ok1/"}) {
        SCOPED_TRACE(id);
        // A new catcher for each id, so the message logged for one id cannot satisfy the check for
        // the next.
        LogCatcher log;
        e->地图ID = id;
        EXPECT_FALSE(e->WriteToFile());
        EXPECT_TRUE(log.HasError("letters and digits only"));
    }
    EXPECT_TRUE(MapEditor::IsValidMapId("Map1001"));
    // Nor is a scene without a map.
    LogCatcher log;
    e->地图ID = "Empty";
    // The id is valid this time, so the refusal has to come from the missing grid and not from the
    // id check.
    e->tileItems.clear();
    EXPECT_FALSE(e->WriteToFile());
    EXPECT_TRUE(log.HasError("there is no map to save"));
    // Covers the whole test: none of the refused saves left a file, and building the map in SetUp
    // wrote none either.
    EXPECT_TRUE(engine::FileSystem::List(rig.folder).value_or(std::vector<std::filesystem::path>{}).empty());
}

TEST_F(MapEditorTest, LoadingAMissingFileLogsAndKeepsTheMap) {
    rig.Stroke(T::Barrier, {{1, 1}});
    LogCatcher log;
    e->需要生成的地图ID = "9999";
    EXPECT_FALSE(e->CreateMap());
    EXPECT_TRUE(log.HasError("地图文件不存在"));
    EXPECT_EQ(e->SizeX(), 8);
    // The obstacle painted beforehand is still there, so a missing file has to be noticed before
    // the current map is cleared.
    EXPECT_EQ(rig.Children(e->障碍父节点), 1);
}

TEST_F(MapEditorTest, ByDefaultTheEditorOpensTheMapsWhereTheGameReadsThem) {
    const MapEditor fresh;
    EXPECT_EQ(fresh.fullPath, MapEditor::DefaultMapFolder());
    EXPECT_EQ(fresh.IDMapPath, MapEditor::DefaultMapFolder() + "IDmap.txt");
    // Compares contents and not just paths: the file under the editor's default folder must hold
    // the same text as the game's own loader returns.
    EXPECT_EQ(engine::FileSystem::ReadText(fresh.fullPath + "1001.json"),
              Vrel::HotFix::GetTextFromSmartPath("Map/1001.json"));
    // A shipped map opens for editing (read only: nothing is saved here).
    e->fullPath = fresh.fullPath;
    e->需要生成的地图ID = "1001";
    ASSERT_TRUE(e->CreateMap());
    EXPECT_EQ(e->地图尺寸, (Vector2Int{11, 15}));
    EXPECT_EQ(rig.Children(e->装饰父节点), 36);
    EXPECT_GT(rig.Children(e->周围装饰地板父节点), 0);
}

// ---- water -------------------------------------------------------------------------------------

TEST_F(MapEditorTest, WaterTakesItsShoreFromItsWetNeighbours) {
    // The wet cells are painted in the listed order as one stroke, and then a single cell's
    // variant is checked. Order matters where a later neighbour must change a piece that is
    // already down: (3,3) alone is 46, and painting (3,4) after it turns it into 44.
    struct Case {
        const char* what;
        Cells wet;
        std::pair<int, int> cell;
        int variant;
    };
    const Case cases[] = {
        {"a lone cell", {{3, 3}}, {3, 3}, 46},
        {"water all round", {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}, {3, 3}, 0},
        {"four sides, no corner", {{3, 3}, {2, 3}, {4, 3}, {3, 2}, {3, 4}}, {3, 3}, 15},
        {"a neighbour painted later re-tiles it", {{3, 3}, {3, 4}}, {3, 3}, 44},
        {"the outside is dry", {{0, 0}, {1, 0}}, {0, 0}, 43},
        {"a corner of the grid", {{7, 5}}, {7, 5}, 46},
        {"left and up with the corner", {{3, 3}, {2, 3}, {3, 4}, {2, 4}}, {3, 3}, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the water of the previous case, which would otherwise count as neighbours in this
        // one.
        e->CreateBaseMap();
        rig.Stroke(T::Water, c.wet);
        const auto& piece = e->waterItems[c.cell.first][c.cell.second];
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->type, c.variant);
        EXPECT_EQ(piece->gameObject()->name(), "Tile_water_1_" + std::to_string(c.variant));
        EXPECT_EQ(piece->gameObject()->layer(), MapEditor::kWaterLayer);
    }
    // Removing the middle of a plus leaves four lone arms.
    e->CreateBaseMap();
    rig.Stroke(T::Water, {{3, 3}, {2, 3}, {4, 3}, {3, 2}, {3, 4}});
    rig.Erase(T::Water, 3, 3);
    // The arms touch each other only diagonally once the middle is gone. A diagonal neighbour is
    // not a shared side, so each arm returns to 46, the variant of a lone cell, and erasing must
    // have re-tiled the neighbours.
    for (auto [i, j] : Cells{{2, 3}, {4, 3}, {3, 2}, {3, 4}}) EXPECT_EQ(e->waterItems[i][j]->type, 46);
    EXPECT_EQ(rig.Children(e->障碍父节点), 4);
}

TEST(MapEditorShore, EveryEdgeMaskGivesItsVariant) {
    // A set bit in edges means that side is wet: 0 gives 46, as for a lone cell, and 15 with all
    // corners wet gives 0, as for water all round. The four flags are the diagonal cells. They
    // make no difference when no side is wet, but with mask 15 they choose between variants such
    // as 0 and 9.
    struct Case {
        int edges;
        bool ul, ur, dl, dr;
        int variant;
    };
    for (const Case& c : {Case{0, 1, 1, 1, 1, 46}, Case{3, 0, 0, 0, 0, 33}, Case{7, 0, 1, 0, 0, 29},
                          Case{11, 0, 0, 0, 1, 22}, Case{13, 1, 0, 1, 0, 24}, Case{14, 0, 0, 0, 1, 17},
                          Case{15, 1, 1, 1, 1, 0}, Case{15, 0, 1, 0, 1, 9}, Case{12, 1, 1, 1, 1, 32}})
        EXPECT_EQ(MapEditor::ShoreVariant(c.edges, c.ul, c.ur, c.dl, c.dr), c.variant) << c.edges;
}

// ---- size, groups, markers -----------------------------------------------------------------------

TEST_F(MapEditorTest, EnlargingKeepsEveryPieceAndShrinkingIsRefused) {
    e->地图尺寸 = {15, 15};
    e->CreateBaseMap();
    rig.Stroke(T::Water, {{14, 14}, {13, 14}});
    rig.Stroke(T::Barrier, {{0, 14}});
    // Raw pointers are kept to test identity: enlarging must carry over the same objects, not
    // build equal ones in their place.
    MapItemEditor* corner = e->tileItems[14][14].get();
    WaterItemEditor* pond = e->waterItems[13][14].get();
    e->地图尺寸 = {20, 15};
    e->ResetMapSize();
    ASSERT_EQ(e->SizeX(), 20);
    ASSERT_EQ(e->SizeY(), 15);
    EXPECT_EQ(e->tileItems[14][14].get(), corner);
    EXPECT_EQ(e->waterItems[13][14].get(), pond);
    EXPECT_EQ(e->tileItemTypes[0][14], 5);
    ASSERT_TRUE(e->tileItems[19][0]);
    // Column 19 is new, and at 2 units a cell it starts at x = 38, in line with the old columns.
    EXPECT_EQ(e->tileItems[19][0]->transform()->position(), Vector3(38, 0, 0));

    LogCatcher log;
    // One smaller side is enough for a refusal: 10 is below 20 although the other side stays at
    // 15.
    e->地图尺寸 = {10, 15};
    e->ResetMapSize();
    EXPECT_TRUE(log.HasError("不能把尺寸改小"));
    EXPECT_EQ(e->SizeX(), 20);
    EXPECT_EQ(e->tileItems[14][14].get(), corner);
}

// A size outside what the game's arenas use is refused with a message before anything is built
// or allocated: the map in the scene stays as it was.
TEST_F(MapEditorTest, SizesBeyondTheGamesMapsAreRefused) {
    e->地图尺寸 = {15, 15};
    e->CreateBaseMap();
    MapItemEditor* corner = e->tileItems[14][14].get();
    struct Case {
        Vector2Int size;
        bool fresh; // a new map, else the map enlarged
    };
    // The cases go one past the limit on either side, then to zero, a negative number and values
    // whose product or padding would not fit in an int. The check therefore has to look at each
    // side before any arithmetic on the size.
    for (const Case& c :
         {Case{{MapEditor::kMaxMapSide + 1, 15}, true}, Case{{15, MapEditor::kMaxMapSide + 1}, true},
          Case{{0, 15}, true}, Case{{15, -4}, true}, Case{{2147483647, 1}, true}, Case{{100000, 100000}, true},
          Case{{MapEditor::kMaxMapSide + 1, 15}, false}, Case{{2147483647, 2147483647}, false}}) {
        LogCatcher log;
        e->地图尺寸 = c.size;
        c.fresh ? e->CreateBaseMap() : e->ResetMapSize();
        EXPECT_TRUE(log.HasError("outside 1 to " + std::to_string(MapEditor::kMaxMapSide) + " tiles a side"))
            << c.size.x << " x " << c.size.y;
        EXPECT_EQ(e->SizeX(), 15);
        EXPECT_EQ(e->SizeY(), 15);
        EXPECT_EQ(e->tileItems[14][14].get(), corner);
    }
    // The limit itself is allowed. The short second side keeps the number of tiles low.
    e->地图尺寸 = {MapEditor::kMaxMapSide, 2};
    e->CreateBaseMap();
    EXPECT_EQ(e->SizeX(), MapEditor::kMaxMapSide) << "the largest side is built";
}

TEST_F(MapEditorTest, SpawnGroupsFollowTheCountAndOnlyTheCurrentOneShows) {
    e->怪物出生点组数 = 3;
    // Two children that match no group number are planted here. Refreshing must remove them, and
    // doing it three times must give the same result as once.
    e->怪物父节点->AddChild("0");
    e->怪物父节点->AddChild("extra");
    for (int press = 0; press < 3; ++press) e->RefrshMonsterGroup();
    EXPECT_EQ(rig.GroupNames(), (std::vector<std::string>{"1", "2", "3"}));
    rig.Group(3);
    rig.Stroke(T::MonsterSpawn, {{2, 2}});
    rig.Stroke(T::MonsterSpawn, {{3, 2}});
    EXPECT_EQ(rig.GroupNode(3)->childCount(), 2);
    EXPECT_TRUE(rig.GroupNode(3)->gameObject()->activeSelf());
    EXPECT_FALSE(rig.GroupNode(1)->gameObject()->activeSelf());
    // Leaves group 3 before the count drops to 2, since the refresh then removes that node
    // together with its two markers.
    rig.Group(1);
    e->怪物出生点组数 = 2;
    e->RefrshMonsterGroup();
    EXPECT_EQ(rig.GroupNames(), (std::vector<std::string>{"1", "2"}));

    // Without its group node a marker is refused.
    LogCatcher log;
    // Only groups 1 and 2 have nodes now, so selecting 5 leaves the marker without a parent and
    // the stroke has to log an error.
    rig.Group(5);
    rig.Stroke(T::MonsterSpawn, {{4, 4}});
    EXPECT_TRUE(log.HasError("请确认已刷新怪物出生点"));
}

TEST_F(MapEditorTest, AMonsterMarkerIsTheMonsterStrippedToItsLookAndAChildToHit) {
    // Has to exist before the stroke, because the messages checked below are logged while the
    // marker is being placed.
    LogCatcher log;
    rig.Stroke(T::MonsterSpawn, {{2, 3}});
    ASSERT_EQ(rig.GroupNode(1)->childCount(), 1);
    GameObject* marker = rig.GroupNode(1)->GetChild(0)->gameObject();
    // The marker's name is the monster id that Build set. A loaded marker carries its id the same
    // way.
    EXPECT_EQ(marker->name(), "10101");
    EXPECT_EQ(marker->components().size(), 1u) << "only its transform stays";
    // Passing true also searches inactive children, so a character component that was merely
    // switched off would still be found.
    EXPECT_TRUE(marker->GetComponentsInChildren<CharacterBase>(true).empty());
    EXPECT_TRUE(marker->GetComponentsInChildren<FSMCharacterBase>(true).empty());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "componments2的长度："));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "组件的名字："));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "点击到了Tile_fullGrass_1_1[2,3]"));
    EXPECT_LT(Vector3::Distance(marker->transform()->position(), Vector3(4, 0, 6)), 1e-3f);
}

TEST_F(MapEditorTest, ASecondHeroMarkerReplacesTheFirst) {
    ASSERT_EQ(rig.Children(e->角色父节点), 1) << "a new map starts with one";
    rig.Stroke(T::RoleStart, {{2, 2}});
    rig.Stroke(T::RoleStart, {{5, 3}});
    ASSERT_EQ(rig.Children(e->角色父节点), 1);
    // The survivor must be the last one placed: cell (5,3) lies at (10, 0, 6).
    EXPECT_LT(Vector3::Distance(e->角色父节点->transform()->GetChild(0)->position(), Vector3(10, 0, 6)), 1e-3f);
}

TEST_F(MapEditorTest, ObstaclesTurnOnAPressAndStrokesNeverStackThem) {
    // The second sample is on the same cell with the button still held, so it must neither stack
    // an obstacle nor turn the first. Two different cells give two children.
    rig.Stroke(T::Barrier, {{3, 3}, {3, 3}, {4, 3}});
    ASSERT_EQ(rig.Children(e->障碍父节点), 2);
    EXPECT_EQ(e->tileItemTypes[3][3], 5);
    // A press on an obstacle turns it and places nothing.
    rig.Stroke(T::Barrier, {{3, 3}});
    EXPECT_EQ(rig.Children(e->障碍父节点), 2);
    const Vector3 turned = e->障碍父节点->transform()->GetChild(0)->localEulerAngles();
    // One press turns the obstacle by a quarter. The earlier held sample did not add a turn, or
    // the angle would be further round.
    EXPECT_NEAR(turned.y, 90, 0.01f);
    // Water is not painted under an obstacle either.
    rig.Stroke(T::Water, {{4, 3}});
    EXPECT_FALSE(e->IsWet(4, 3));
}

TEST_F(MapEditorTest, TheSprayPlacesAtOnceThenAtItsInterval) {
    e->随机装饰类型 = {1, 3};
    e->随机装饰生成间隔 = 0.25f;
    // Builds the list of decorations to spray from the types chosen above, so it has to run before
    // the first pointer event.
    e->WatchInspector();
    ASSERT_EQ(e->随机装饰组.size(), 2u);
    e->当前选择类型 = T::RandomAdorn;
    // Nine frames of 1/30 s make 0.3 s, enough for the piece at the press and one more after 0.25
    // s. A third would not be due before 0.5 s, so the count does not hinge on a frame more or
    // less.
    for (int frame = 0; frame < 9; ++frame) {
        auto p = rig.At(4, 2);
        p.leftPress = frame == 0;
        p.leftHeld = true;
        e->Pointer(p, 1.0f / 30);
    }
    engine::Transform* adorn = e->装饰父节点->transform();
    ASSERT_EQ(adorn->childCount(), 2) << "one at the press, one after 0.25 s";
    for (int k = 0; k < adorn->childCount(); ++k) {
        GameObject* go = adorn->GetChild(k)->gameObject();
        EXPECT_EQ(go->layer(), MapEditor::kDecorationLayer);
        EXPECT_TRUE(go->GetComponent<engine::BoxCollider>());
        // Cell (4,2) is centred on x = 8, z = 4. Pieces are scattered up to 0.3 around it on each
        // axis, and the small excess in the bound allows for float rounding.
        EXPECT_LE(std::abs(go->transform()->position().x - 8), 0.3001f);
        EXPECT_LE(std::abs(go->transform()->position().z - 4), 0.3001f);
    }
    // The eraser takes what it hits.
    rig.Erase(T::RandomAdorn, 4, 2);
    // Both pieces lie close together, yet one frame of erasing removes just one of them.
    EXPECT_EQ(adorn->childCount(), 1);
}

TEST_F(MapEditorTest, ANewMapHasOneGridOverlayAndATwoTileGroundRing) {
    e->GridGO = engine::Ref<GameObject>(engine::Resources::Load("MapEditor/GridGO"));
    e->CreateBaseMap();
    // The second call is the point of the test: a rebuilt map must replace the grid overlay and
    // the ground ring, not add another set.
    e->CreateBaseMap();
    int grids = 0;
    for (int k = 0; k < e->transform()->childCount(); ++k)
        grids += e->transform()->GetChild(k)->gameObject()->name() == "Grid";
    EXPECT_EQ(grids, 1);
    engine::Transform* grid = e->transform()->Find("Grid");
    EXPECT_EQ(grid->localScale(), Vector3(13, 1, 11));
    std::set<std::pair<int, int>> ring;
    engine::Transform* tiles = e->周围装饰地板父节点->transform();
    for (int k = 0; k < tiles->childCount(); ++k) {
        const Vector3 p = tiles->GetChild(k)->position();
        // Rounding to whole units gives exact keys for the set, so tiles sharing a position
        // collapse into one entry. The set and the child count both come to 72, which shows that
        // no two tiles overlap.
        ring.insert({static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))});
    }
    // Every cell of the 12 x 10 square around the 8 x 6 grid that is off the grid.
    EXPECT_EQ(ring.size(), static_cast<size_t>(12 * 10 - 8 * 6));
    EXPECT_EQ(tiles->childCount(), 2 * 2 * 10 + 4 * 8);
    // In cells these are (-2,-2) and (9,7), opposite outer corners of the ring, and (-1,6), just
    // beyond the grid's top left.
    EXPECT_TRUE(ring.count({-4, -4}) && ring.count({18, 14}) && ring.count({-2, 12}));
}

TEST_F(MapEditorTest, TheKeysMoveAndZoomTheCamera) {
    struct Case {
        MapEditor::KeyState keys;
        Vector3 move;
        float zoom;
    };
    const float s = e->基础相机偏移系数;
    for (const Case& c :
         {Case{{.a = true}, {-s, 0, 0}, 0}, Case{{.d = true}, {s, 0, 0}, 0}, Case{{.s = true}, {0, 0, -s}, 0},
          Case{{.w = true}, {0, 0, s}, 0}, Case{{.q = true}, {}, -s}, Case{{.e = true}, {}, s}}) {
        // Position and size are read again for each case because the camera is not reset, so the
        // steps add up. Each Keys call moves by the full coefficient, with no frame time involved.
        const Vector3 before = rig.camera->transform()->position();
        const float size = rig.camera->orthographicSize;
        e->Keys(c.keys);
        EXPECT_LT(Vector3::Distance(rig.camera->transform()->position(), before + c.move), 1e-4f);
        EXPECT_NEAR(rig.camera->orthographicSize, size + c.zoom, 1e-4f);
    }
}

TEST_F(MapEditorTest, TheEditorSideReaderRebuildsFloorObstaclesAndDecoration) {
    rig.PaintSample();
    e->地图ID = "ForCreator";
    ASSERT_TRUE(e->WriteToFile());
    auto* creator = GameObject::Create("Creator")->AddComponent<MapCreator>();
    creator->fullPath = rig.folder;
    creator->IDMapPath = rig.folder + "IDmap.txt";
    creator->地图ID = "ForCreator";
    ASSERT_TRUE(creator->Build());
    engine::Transform* t = creator->transform();
    // Floor tiles under water and obstacles are counted too, so all 8 x 6 = 48 cells are present.
    EXPECT_EQ(t->Find("基础地形")->childCount(), 48);
    // The slash makes Find go down one level. The tile's name joins its prefab name and its cell,
    // so this also checks that the painted variant reached the right cell.
    EXPECT_TRUE(t->Find("基础地形/Tile_fullGrass_1_2[0,0]"));
    EXPECT_EQ(t->Find("障碍父节点")->childCount(), 6);
    EXPECT_EQ(t->Find("装饰父节点")->childCount(), 2);
    LogCatcher log;
    creator->地图ID = "Gone";
    EXPECT_FALSE(creator->Build());
    EXPECT_TRUE(log.HasError("地图文件不存在"));
    // A failed build leaves the creator empty, with the previous map removed. The editor's own
    // CreateMap behaves differently and keeps its map when the file is missing.
    EXPECT_EQ(t->childCount(), 0);
}

// ---- the game builds what the editor writes ------------------------------------------------------

class MapEditorArenaTest : public ArenaFixture {};

TEST_F(MapEditorArenaTest, TheArenaBuilderBuildsTheWrittenMapIntoAFightThatPasses) {
    // A local rig, because this test takes its base from the arena fixture. The editor serves only
    // to produce the file, and its text is then passed to the fixture under the same map id.
    EditorRig rig;
    rig.Build("ArenaFromEditor");
    rig.PaintSample();
    rig.e->地图ID = "9101";
    ASSERT_TRUE(rig.e->WriteToFile());
    const auto text = engine::FileSystem::ReadText(rig.folder + "9101.json");
    ASSERT_TRUE(text);
    WriteMap("9101", *text);
    AddStage(90901, "9101", "1|1;2");
    // Puts the hero on the start cell painted in the sample, (1,1), before the stage is loaded.
    hero->transform()->setPosition(Vector3(2, 0, 2));
    ASSERT_TRUE(Load(90901));
    EXPECT_EQ(map->col, 8);
    EXPECT_EQ(map->row, 6);
    EXPECT_EQ(map->BarrierNode->transform()->childCount(), 6) << "three obstacles and three water pieces";
    arpg::test::RunFrames(3);
    ASSERT_TRUE(map->inBattle);
    // The marker painted in group 2 is not among the living yet, so the two groups must have
    // stayed separate from the editor through the file into the fight.
    EXPECT_EQ(Alive(), 2) << "group 1 holds two markers";
    KillAll();
    EXPECT_EQ(roomsPassed, 1);
}

} // namespace
