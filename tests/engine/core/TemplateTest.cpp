/*
 * Checks how templates are built, loaded by path and cloned. A template comes from a registered
 * builder or from a .prefab JSON file under the data folder; Resources::Load returns it and
 * Instantiate makes a live copy whose components then wake. The Gun component carries values and
 * references through that path, so the tests can compare a clone with its source. Later tests
 * cover refused input, templates that ask for themselves while waking, and templates nested in one
 * another.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "tests/support/LevelLog.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
// Its defaults differ from the values the tests set, so a field that was not carried over shows up
// as its default.
class Gun : public Component {
public:
    // The text by which JSON names this type, both in "type" and after the # of a reference such
    // as "Tip#Gun".
    static constexpr const char* kTypeName = "Gun";
    int ammo = 5;
    float rate = 1.0f;
    std::string bullet = "none";
    Color tint = Color::white();
    std::vector<int> levels;
    Ref<Transform> muzzle;   // inside the tree: remapped to the clone's
    Ref<GameObject> outside; // outside the tree: kept
    Ref<Component> self;
    // Left out of Fields, so a clone starts at 0 even when its source holds 9.
    int notSerialised = 0;
    // Also left out of Fields: a clone counts from 0, so a 1 means that it woke exactly once.
    int awakeCount = 0;
    // The names given here are also the keys of a JSON "fields" object; renaming one breaks the
    // templates that use it.
    void Fields(FieldVisitor& v) override {
        v("ammo", ammo);
        v("rate", rate);
        v("bullet", bullet);
        v("tint", tint);
        v("levels", levels);
        v("muzzle", muzzle);
        v("outside", outside);
        v("self", self);
    }
    void Awake() override { ++awakeCount; }
};

class TemplateTest : public ::testing::Test {
protected:
    // Ensure makes Gun known by name, since a JSON template refers to it by text only. The data
    // path points at a temporary folder, which is where the tests write the files that Resources
    // then loads.
    void SetUp() override {
        Engine::Reset();
        ComponentRegistry::Ensure<Gun>();
        assets_ = arpg::test::MakeTempDir("assets");
        Application::SetDataPath(assets_);
    }
    std::string assets_;
};
} // namespace

TEST_F(TemplateTest, BuilderTemplateInstantiatesWithFieldsAndRemappedRefs) {
    auto* world = GameObject::Create("World");
    Resources::RegisterTemplate("Prefabs/Turret", [world] {
        auto root = GameObject::CreateTemplate("Turret");
        auto* barrel = root->AddChild("Barrel");
        auto* muzzle = barrel->AddChild("Muzzle");
        muzzle->transform()->setLocalPosition({0, 0, 2});
        auto* gun = root->AddComponent<Gun>();
        gun->ammo = 42;
        gun->levels = {1, 2, 3};
        gun->muzzle = muzzle->transform();
        gun->outside = world;
        gun->self = gun;
        gun->notSerialised = 9;
        return root;
    });
    GameObject* tmpl = Resources::Load("Prefabs/Turret");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(Resources::Load("Prefabs/Turret"), tmpl);  // cached
    EXPECT_EQ(tmpl->GetComponent<Gun>()->awakeCount, 0); // templates have no life cycle

    // Two clones are made so that the references of one can be told from those of the other, not
    // just from the template's.
    GameObject* a = Instantiate(tmpl, Vector3{5, 0, 0}, Quaternion::identity());
    GameObject* b = Instantiate(tmpl);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Turret(Clone)");
    auto* gun = a->GetComponent<Gun>();
    EXPECT_EQ(gun->ammo, 42);
    EXPECT_EQ(gun->levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(gun->notSerialised, 0);
    EXPECT_EQ(gun->awakeCount, 1);
    EXPECT_EQ(gun->muzzle.get(), a->transform()->Find("Barrel/Muzzle"));
    EXPECT_NE(gun->muzzle.get(), b->GetComponent<Gun>()->muzzle.get());
    EXPECT_EQ(gun->self.get(), gun);
    EXPECT_EQ(gun->outside.get(), world);
    // The root stands at (5, 0, 0) unrotated and the muzzle's local offset is (0, 0, 2), which
    // gives (5, 0, 2).
    EXPECT_FLOAT_EQ(gun->muzzle->position().x, 5.0f);
    EXPECT_FLOAT_EQ(gun->muzzle->position().z, 2.0f);
}

TEST_F(TemplateTest, CloningALiveObjectCopiesItsCurrentState) {
    auto* go = GameObject::Create("Live");
    auto* gun = go->AddComponent<Gun>();
    gun->ammo = 7;
    // The enabled flag is not among Gun's own fields, yet the clone must take it over.
    gun->setEnabled(false);
    auto* clone = Instantiate(go);
    EXPECT_EQ(clone->GetComponent<Gun>()->ammo, 7);
    EXPECT_FALSE(clone->GetComponent<Gun>()->enabled());
    // Changing the source after cloning must leave the clone at 7, as the two share no state.
    gun->ammo = 1;
    EXPECT_EQ(clone->GetComponent<Gun>()->ammo, 7);
}

TEST_F(TemplateTest, JsonTemplateFileBuildsTheTree) {
    FileSystem::CreateDirectories(assets_ + "/Bullet");
    // References are written as paths from the template's root: "Tip" gives the Transform of that
    // child, "Tip#Gun" the Gun component on it.
    FileSystem::WriteText(assets_ + "/Bullet/Fireball.prefab", R"({
      "name": "Fireball", "tag": "Bullet", "layer": 3,
      "components": [
        {"type": "Gun", "fields": {"ammo": 3, "tint": "#FF8000", "bullet": "fire", "muzzle": "Tip", "self": "Tip#Gun"}}
      ],
      "children": [
        {"name": "Tip", "position": {"x": 0, "y": 0, "z": 1.5}, "active": false,
         "components": [{"type": "Gun", "fields": {"ammo": 1}}]}
      ]
    })");
    GameObject* tmpl = Resources::Load("Bullet/Fireball");
    ASSERT_NE(tmpl, nullptr);
    GameObject* go = Instantiate(tmpl);
    auto* gun = go->GetComponent<Gun>();
    EXPECT_EQ(go->tag(), "Bullet");
    EXPECT_EQ(go->layer(), 3);
    EXPECT_EQ(gun->ammo, 3);
    EXPECT_EQ(gun->bullet, "fire");
    EXPECT_FLOAT_EQ(gun->rate, 1.0f); // not named: default kept
    // The green part of #FF8000 is hex 80, that is 128 of 255.
    EXPECT_NEAR(gun->tint.g, 128.0f / 255.0f, 1e-6);
    Transform* tip = go->transform()->Find("Tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->gameObject()->activeSelf());
    EXPECT_EQ(gun->muzzle.get(), tip);
    EXPECT_EQ(gun->self.get(), tip->GetComponent<Gun>());
    EXPECT_EQ(tip->GetComponent<Gun>()->awakeCount, 0); // inactive child not woken
}

TEST_F(TemplateTest, BadTemplatesGiveNullOrSkipWhatIsWrong) {
    FileSystem::WriteText(assets_ + "/Broken.prefab", "{ not json");
    // Valid JSON with wrong parts still loads: the unknown type is skipped, and text given for a
    // number leaves ammo at its default of 5.
    FileSystem::WriteText(assets_ + "/Odd.prefab",
                          R"({"components": [{"type": "NoSuchThing"}, {"type": "Gun", "fields": {"ammo": "many"}}]})");
    EXPECT_EQ(Resources::Load("Broken"), nullptr);
    EXPECT_EQ(Resources::Load("Missing"), nullptr);
    GameObject* odd = Resources::Load("Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetComponent<Gun>()->ammo, 5);
    // A path that climbs out of the data folder yields no text.
    EXPECT_EQ(Resources::LoadText("../outside"), std::nullopt);
}

TEST_F(TemplateTest, ResourcesLoadByExtensionlessPath) {
    FileSystem::CreateDirectories(assets_ + "/table");
    // The two files differ in extension, and both are asked for below without it.
    FileSystem::WriteText(assets_ + "/table/table_item.json", R"({"1": {"id": "1"}})");
    FileSystem::WriteText(assets_ + "/table/VrelInitArgs.txt", "[Base]\n");
    EXPECT_EQ(Resources::LoadText("table/VrelInitArgs"), std::optional<std::string>("[Base]\n"));
    nlohmann::ordered_json j;
    ASSERT_TRUE(Resources::LoadJson("table/table_item", j));
    EXPECT_EQ(Resources::LoadBytes("table/none"), std::nullopt);
}

TEST_F(TemplateTest, DeeplyNestedJsonTemplateIsRefusedNotACrash) {
    // Wraps an empty object in the given number of "children" lists; nested(2) gives {"children":
    // [{"children": [{}]}]}.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += R"({"children": [)";
        text += "{}";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text;
    };
    // The depth limit itself is not pinned: 30 levels must load and 100000 must be refused, so it
    // may lie anywhere between.
    FileSystem::WriteText(assets_ + "/Deep.prefab", nested(100000));
    FileSystem::WriteText(assets_ + "/Tall.prefab", nested(30));
    EXPECT_EQ(Resources::Load("Deep"), nullptr);
    EXPECT_NE(Resources::Load("Tall"), nullptr);
}

// No code in this test names the engine's Text type: the template alone does.
TEST_F(TemplateTest, AJsonTemplateNamesAnyEngineTypeBeforeCodeUsedIt) {
    FileSystem::WriteText(assets_ + "/Label.prefab",
                          R"({"name": "Label", "components": [{"type": "Text", "fields": {}}]})");
    GameObject* label = Resources::Load("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetComponent("Text"), nullptr);
}

namespace {
// Plays an effect on waking, as units do: an instance of the template at `effect`, under it.
class PlaysOnAwake : public Component {
public:
    static constexpr const char* kTypeName = "PlaysOnAwake";
    std::string effect;
    bool asked = false;
    Ref<GameObject> played;
    void Fields(FieldVisitor& v) override { v("effect", effect); }
    void Awake() override {
        // Set before the load, so a test can tell an Awake that ran and was refused from one that
        // never ran.
        asked = true;
        // Runs while the owner's own instantiation is still in progress, which is what makes a
        // template that plays itself recursive. A refusal leaves the reference null.
        played = Ref<GameObject>(Instantiate(Resources::Load(effect), transform()));
    }
};

// The builder is kept after this call returns, so it captures both strings by value.
void RegisterPlayer(const std::string& path, const std::string& effect) {
    Resources::RegisterTemplate(path, [path, effect] {
        auto t = GameObject::CreateTemplate(Resources::NameOf(path));
        t->AddComponent<PlaysOnAwake>()->effect = effect;
        return t;
    });
}
} // namespace

// An effect row that points back at a unit (itself or one that plays the first) would clone
// without end; the instantiation asked for from inside its own is refused, naming the template.
TEST_F(TemplateTest, ATemplateAskedForInsideItsOwnInstantiationIsRefused) {
    // Hero plays itself, while Orc and Ghost play each other.
    RegisterPlayer("Unit/Hero", "Unit/Hero");
    RegisterPlayer("Unit/Orc", "Unit/Ghost");
    RegisterPlayer("Unit/Ghost", "Unit/Orc");
    arpg::test::LevelLog errors(LogLevel::Error);
    GameObject* hero = Instantiate(Resources::Load("Unit/Hero"));
    ASSERT_NE(hero, nullptr);
    auto* self = hero->GetComponent<PlaysOnAwake>();
    EXPECT_TRUE(self->asked);
    EXPECT_FALSE(self->played);
    EXPECT_EQ(hero->transform()->childCount(), 0);
    EXPECT_EQ(errors.Count({"template 'Hero'", "refused"}), 1);

    // a cycle of two: the second is made, the first again is not
    GameObject* orc = Instantiate(Resources::Load("Unit/Orc"));
    ASSERT_NE(orc, nullptr);
    // Orc's Awake made this Ghost, whose own Awake asked for Orc again and was refused.
    GameObject* ghost = orc->GetComponent<PlaysOnAwake>()->played.get();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->transform()->parent(), orc->transform());
    EXPECT_FALSE(ghost->GetComponent<PlaysOnAwake>()->played);
    EXPECT_EQ(errors.Count({"template 'Orc'", "refused"}), 1);

    // once done, the template instantiates again as before
    EXPECT_NE(Instantiate(Resources::Load("Unit/Ghost")), nullptr);
    // Started from Ghost, the same cycle runs Ghost, Orc, Ghost, so this time Ghost is the name
    // refused.
    EXPECT_EQ(errors.Count({"template 'Ghost'", "refused"}), 1);
    // One refusal for each of the three outer instantiations: Hero, Orc and Ghost.
    EXPECT_EQ(errors.Lines().size(), 3u);
}

// A builder that places clones of one template inside another (a panel's cards) makes them part of
// the outer template: nothing lands in the scene or wakes until the outer template is instantiated,
// and then the cards come with it, under their parent, with references into them remapped.
TEST_F(TemplateTest, AnInstanceMadeUnderATemplateBelongsToThatTemplate) {
    Resources::RegisterTemplate("Prefabs/Card", [] {
        auto root = GameObject::CreateTemplate("Card");
        root->AddComponent<Gun>()->ammo = 7;
        return root;
    });
    Resources::RegisterTemplate("Prefabs/Hand", [] {
        auto root = GameObject::CreateTemplate("Hand");
        auto* row = root->AddChild("Row");
        // The parent row is part of a template, and that alone makes the new card a template
        // object instead of a live one.
        GameObject* card = Instantiate(Resources::Load("Prefabs/Card"), row->transform());
        EXPECT_NE(card, nullptr);
        // An ASSERT macro returns without a value, which a lambda returning the root cannot do, so
        // the null case is guarded by hand.
        if (card) {
            EXPECT_TRUE(card->isTemplate());
            EXPECT_EQ(card->GetComponent<Gun>()->awakeCount, 0);
            // A reference from the outer root into the nested card, checked below to point at the
            // live card after cloning.
            root->AddComponent<Gun>()->self = card->GetComponent<Gun>();
        }
        return root;
    });
    GameObject* hand = Resources::Load("Prefabs/Hand");
    ASSERT_NE(hand, nullptr);
    ASSERT_EQ(hand->transform()->Find("Row")->childCount(), 1);

    GameObject* shown = Instantiate(hand);
    ASSERT_NE(shown, nullptr);
    Transform* row = shown->transform()->Find("Row");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->childCount(), 1);
    GameObject* card = row->GetChild(0)->gameObject();
    EXPECT_FALSE(card->isTemplate());
    EXPECT_EQ(card->scene(), shown->scene());
    auto* gun = card->GetComponent<Gun>();
    EXPECT_EQ(gun->ammo, 7);
    // One wake in total: neither the build of Hand nor the copying of the card into it counted.
    EXPECT_EQ(gun->awakeCount, 1);
    EXPECT_EQ(shown->GetComponent<Gun>()->self.get(), gun);
    // nothing of the build was left at the scene's root
    for (GameObject* r : shown->scene()->GetRootGameObjects()) EXPECT_NE(r->name(), "Card(Clone)");
}
