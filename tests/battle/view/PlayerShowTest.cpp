/*
 * Checks how worn equipment becomes a displayed character: pieces are hung on attach points, skins
 * are merged, and a copy goes to the object pool for later use. The manager tests sit one level
 * higher, where a look is compared with the saved model names and the model is rebuilt when they
 * differ. The last two tests turn the model by dragging and by pressing on it. The display
 * template and the pool must exist before the first model is dressed.
 */
#include "battle/view/PlayerShow.h"

#include <gtest/gtest.h>

#include "battle/skills/ObjectPool.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Mesh.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/save/AutoSaveValue.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Transform;

namespace {

// modelName may hold several model names joined by "|", and the pieces then go to different attach
// points. The defaults suit parts that are not weapons.
WornPiece Item(const std::string& modelName, int32_t weaponPos = 0, int32_t profession = 0) {
    return WornPiece{modelName, weaponPos, profession};
}

// Cuts the name from "(Clone)" onwards, so an instantiated piece compares equal to its template
// name. The order is that of the children.
std::vector<std::string> Children(Transform* t) {
    std::vector<std::string> names;
    for (int i = 0; i < t->childCount(); ++i) {
        std::string name = t->GetChild(i)->gameObject()->name();
        if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at);
        names.push_back(name);
    }
    return names;
}

using Names = std::vector<std::string>;

class PlayerShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        RegisterPlayerShowTemplates();
        pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
        stage = GameObject::Create("Stage");
        shown = engine::Instantiate(engine::Resources::Load(PlayerShowManager::kDisplayTemplate), stage->transform());
        show = shown->GetComponent<PlayerShow>();
    }
    // Builds a complete look, because a part that is left out must read as an empty piece and not
    // as a missing entry. The count check comes first so that the lookup does not add entries to
    // given.
    WornLook Equips(std::map<EquipPart, WornPiece> given) {
        WornLook all = PlayerShowManager::EmptyLook();
        for (auto& [part, item] : all) item = given.count(part) ? given[part] : WornPiece{};
        return all;
    }
    // Passing true includes inactive objects, so hidden pieces are counted as well.
    int Renderers(GameObject* root) {
        return static_cast<int>(root->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true).size());
    }
    ObjectPool* pool = nullptr;
    GameObject* stage = nullptr;
    GameObject* shown = nullptr;
    PlayerShow* show = nullptr;
};

} // namespace

// Walks through the weapon positions: 1 goes to the left hand, 2 to the right, and 3 to both,
// using the models with the _L and _R endings. The same display is dressed again for each case, so
// a leftover from the case before would fail the comparison.
TEST_F(PlayerShowTest, PiecesGoToTheirAttachPoints) {
    struct Case {
        const char* what;
        std::string modelName;
        int32_t weaponPos;
        Names left, right;
    };
    const Case cases[] = {
        {"right-hand sword with one arm guard", "Weapon_1001|Shoubi_1001", 2, {}, {"Weapon_1001"}},
        {"left-hand weapon", "Weapon_2001", 1, {"Weapon_2001"}, {}},
        {"two-handed weapon", "Weapon_3001", 3, {"Weapon_3001_L"}, {"Weapon_3001_R"}},
    };
    for (const auto& c : cases) {
        show->SetEquips(Equips({{EquipPart::Weapon, Item(c.modelName, c.weaponPos, 101)}}));
        EXPECT_EQ(Children(show->WuqiNode_L.get()), c.left) << c.what;
        EXPECT_EQ(Children(show->WuqiNode_R.get()), c.right) << c.what;
    }
    // Joined names are placed piece by piece, and only the left arm guard turns up here.
    show->SetEquips(Equips({{EquipPart::Weapon, Item("Weapon_1001|Shoubi_1001", 2, 101)}}));
    EXPECT_EQ(Children(show->ShoubiNode_L.get()), Names{"Shoubi_1001_L"});
    EXPECT_TRUE(Children(show->ShoubiNode_R.get()).empty()) << "a missing side is skipped";

    // One helmet entry fills both shoulders and the cloak, while the unknown name is passed over
    // without stopping the rest. The weapon part is empty in this look, so the right hand must end
    // up bare.
    show->SetEquips(Equips({{EquipPart::Helmet, Item("Jianbang_2001|Cloak_4001|Unknown_1")}}));
    EXPECT_EQ(Children(show->JianbangNode_L.get()), Names{"Jianbang_2001_L"});
    EXPECT_EQ(Children(show->JianbangNode_R.get()), Names{"Jianbang_2001_R"});
    EXPECT_EQ(Children(show->ShanshenNode.get()), Names{"Cloak_4001"});
    EXPECT_TRUE(Children(show->WuqiNode_R.get()).empty()) << "old pieces are cleared";
    auto* piece = show->ShanshenNode.get()->GetChild(0);
    // A piece sits exactly on its attach point, whatever offset or scale it might have brought
    // along.
    EXPECT_EQ(piece->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(piece->localScale(), engine::Vector3(1, 1, 1));
}

// With no armour the body falls back to Clothes_3001, so the character is never without one. The
// bare head is switched off rather than removed when a head piece is worn, which lets it come back
// later.
TEST_F(PlayerShowTest, DefaultBodyAndBareHead) {
    show->SetEquips(Equips({}));
    EXPECT_EQ(Children(show->ClothesNode.get()), Names{"Clothes_3001"});
    EXPECT_TRUE(show->defaultHear.get()->activeSelf());

    show->SetEquips(Equips({{EquipPart::Helmet, Item("Head_2001")}, {EquipPart::Armor, Item("Clothes_3002")}}));
    EXPECT_EQ(Children(show->ClothesNode.get()), Names{"Clothes_3002"});
    EXPECT_EQ(Children(show->HearNode.get()), Names{"Head_2001"});
    EXPECT_FALSE(show->defaultHear.get()->activeSelf());
}

TEST_F(PlayerShowTest, SkinsMergeIntoOneAndWeaponsStaySeparate) {
    show->SetEquips(Equips({{EquipPart::Weapon, Item("Weapon_3001", 3, 102)},
                            {EquipPart::Helmet, Item("Head_2001")},
                            {EquipPart::Armor, Item("Clothes_3002")}}));
    GameObject* model = shown->transform()->Find("model")->gameObject();
    // Passing false leaves out inactive objects, so this counts what is actually drawn.
    auto renderers = model->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false);
    int weapons = 0, others = 0;
    // The conditional picks which of the two counters to increase.
    for (auto* r : renderers) (r->gameObject()->CompareTag("Weapon") ? weapons : others)++;
    EXPECT_EQ(weapons, 2);
    EXPECT_EQ(others, 1) << "body, head and bare head merged into the one on \"model\"";
    EXPECT_NE(model->GetComponent<engine::SkinnedMeshRenderer>(), nullptr);

    GameObject* pooled = pool->dynamicPrefabs["PlayerModel"].get();
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->name(), "model");
    EXPECT_NE(pooled->GetComponent<engine::SkinnedMeshRenderer>(), nullptr) << "the copy carries the merged skin";
    // The hidden bare head is inactive, so this count has to include inactive objects. The
    // separate body and head skins are not in the copy, as their meshes now live in the merged
    // one.
    EXPECT_EQ(Renderers(pooled), 4) << "merged skin, two weapons and the hidden bare head";
}

// Takes one manager through four calls: a change, the same look again, a removal, and a forced
// rebuild. haveChange drops back to false once a change has been handled.
TEST_F(PlayerShowTest, CheckRebuildsOnlyOnChangeAndSavesNames) {
    // Models are told apart by instance id: a new model may take a destroyed one's address.
    auto id = [](GameObject* go) { return go ? go->GetInstanceID() : 0; };
    // Taken before the manager runs, because a rebuild destroys this model and the pointer must
    // not be used afterwards.
    const int shownId = id(shown);
    auto* manager = GameObject::Create("Show")->AddComponent<PlayerShowManager>();
    ASSERT_NE(manager->playerShowMode.get(), nullptr);
    EXPECT_EQ(manager->equipsName.Value(), PlayerShowManager::DefaultNames());

    auto armour = Item("Clothes_3002");
    manager->Check(Equips({{EquipPart::Armor, armour}}));
    GameObject* rebuilt = GameObject::FindWithTag("PlayerModel");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(id(rebuilt), shownId);
    const int rebuiltId = id(rebuilt);
    EXPECT_EQ(rebuilt->transform()->parent(), stage->transform());
    EXPECT_EQ(Children(rebuilt->GetComponent<PlayerShow>()->ClothesNode.get()), Names{"Clothes_3002"});
    // The saved map is keyed by the part's number; 3 is the armour here, and the test below reads
    // 2 for the helmet and 5 for the ring.
    EXPECT_EQ(manager->equipsName.Value().at(3), "Clothes_3002");
    EXPECT_FALSE(manager->haveChange);

    manager->Check(Equips({{EquipPart::Armor, armour}}));
    EXPECT_EQ(id(GameObject::FindWithTag("PlayerModel")), rebuiltId) << "no change, no rebuild";

    // Taking the armour off counts as a change too. The model shows the default body, but the
    // saved name stays empty, so the fallback is not recorded as something worn.
    manager->Check(Equips({}));
    GameObject* bare = GameObject::FindWithTag("PlayerModel");
    EXPECT_NE(id(bare), rebuiltId);
    const int bareId = id(bare);
    EXPECT_EQ(Children(bare->GetComponent<PlayerShow>()->ClothesNode.get()), Names{"Clothes_3001"});
    EXPECT_EQ(manager->equipsName.Value().at(3), "");
    // A second value under the same key reads what was stored, which shows that the change went
    // beyond the manager's own copy.
    Vrel::AutoSaveValue<std::map<int32_t, std::string>> reread{"EquipsNames"};
    EXPECT_EQ(reread.Value().at(3), "") << "saved whole after the change";

    // The look is the same as in the last call, so the rebuild can come only from this request.
    manager->SetIsNeedMergeMesh();
    manager->Check(Equips({}));
    EXPECT_NE(id(GameObject::FindWithTag("PlayerModel")), bareId) << "a screen's request rebuilds";
}

TEST_F(PlayerShowTest, CheckWithoutShownModelStillSaves) {
    // Removed before the manager exists, so it finds nothing to show. Saving must not depend on a
    // model being there.
    engine::Object::DestroyImmediate(shown);
    auto* manager = GameObject::Create("Show")->AddComponent<PlayerShowManager>();
    manager->Check(Equips({{EquipPart::Helmet, Item("Head_2001")}, {EquipPart::Ring, Item("-")}}));
    EXPECT_EQ(GameObject::FindWithTag("PlayerModel"), nullptr);
    EXPECT_EQ(manager->equipsName.Value().at(2), "Head_2001");
    EXPECT_EQ(manager->equipsName.Value().at(5), "") << "a \"-\" cell names no model";
    EXPECT_FALSE(manager->haveChange);
}

TEST_F(PlayerShowTest, SidewaysDragTurnsTheModel) {
    // The drag handlers are called outside a frame and use the last frame's time, so one frame of
    // 0.05 s has to run first.
    arpg::test::RunFrames(1, 0.05f);
    auto* area = GameObject::Create("DragArea")->AddComponent<DragRorationPlayer>();
    area->tagret = engine::Ref<Transform>(shown->transform());
    engine::PointerEventData e;
    e.position = {100, 100};
    area->OnBeginDrag(e);
    e.position = {110, 101};
    area->OnDrag(e);
    // 10 pixels x 0.05 s x 40 is 20 degrees, turned against the drag, so the yaw reads 340.
    EXPECT_NEAR(shown->transform()->eulerAngles().y, 360 - 10 * 0.05f * 40, 1e-3) << "-dx x dt x speed";
    const float after = shown->transform()->eulerAngles().y;
    // Moves 1 across and 19 up, which counts as vertical. The next move is only 0.3 across, too
    // small to turn anything. oldPosition still follows both, so a later drag does not make up for
    // the ignored distance.
    e.position = {111, 120};
    area->OnDrag(e);
    e.position = {111.3f, 120};
    area->OnDrag(e);
    EXPECT_NEAR(shown->transform()->eulerAngles().y, after, 1e-4) << "vertical and tiny moves do not turn";
    EXPECT_EQ(area->oldPosition, e.position);
}

TEST_F(PlayerShowTest, PressOnTheModelTurnsItOnlyWhenItStartedThere) {
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    camera->gameObject()->setTag("MainCamera");
    auto* target = GameObject::Create("Hero");
    target->transform()->setPosition({0, 0, 5});
    target->AddComponent<engine::BoxCollider>();
    auto* turn = target->AddComponent<PalyerRotation>();
    const engine::Vector3 centre = camera->WorldToScreenPoint({0, 0, 5});
    const float dt = 0.05f;
    // Plays one full press over three frames: button down, pointer moved, button up. The move
    // needs its own frame, because the turn comes from the distance since the frame before.
    // Rotation is reset first so that the returned yaw belongs to this press alone.
    auto press = [&](float x0, float y0, float dx) {
        target->transform()->setRotation(engine::Quaternion::identity());
        engine::Input::FeedPointer({x0, y0});
        engine::Input::FeedMouseButton(0, true);
        arpg::test::RunFrames(1, dt);
        engine::Input::FeedPointer({x0 + dx, y0});
        arpg::test::RunFrames(1, dt);
        engine::Input::FeedMouseButton(0, false);
        arpg::test::RunFrames(1, dt);
        EXPECT_FALSE(turn->isPointDown) << "released";
        return target->transform()->eulerAngles().y;
    };
    EXPECT_NEAR(press(centre.x, centre.y, 10), 360 - 10 * dt * 40, 1e-3) << "press on the model";
    // The press starts in the screen corner, away from the model, so the same 10 pixel move has no
    // effect.
    EXPECT_NEAR(press(5, 5, 10), 0, 1e-4) << "press elsewhere";
    turn->isRota = false;
    EXPECT_NEAR(press(centre.x, centre.y, 10), 0, 1e-4) << "turning off";
}
