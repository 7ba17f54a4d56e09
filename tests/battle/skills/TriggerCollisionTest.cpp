/*
 * Checks how TriggerCollision turns a collider contact into a call of the barrier, default or
 * character handler. A Probe overrides those three handlers and logs the calls, so a test can read
 * from one list what was reached. The first test feeds contacts straight to CheckCollider to cover
 * sorting by layer and tag. The others cover the quiet time after spawning and the enter, stay and
 * exit callbacks that sit in front of the same check.
 */
#include "battle/skills/TriggerCollision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace {

// Records which handler each contact reached.
class Probe : public TriggerCollision {
public:
    std::vector<std::string> calls;
    void CheckBarrier(engine::Collider*) override { calls.push_back("barrier"); }
    void CheckDefault(engine::Collider*) override { calls.push_back("default"); }
    void CheckCharacter(engine::Collider*) override { calls.push_back("character"); }
};

// One contact and the handler it should reach; checkBarrier and checkDefault are copied to the
// probe before the contact.
struct DispatchCase {
    const char* name;
    int layer;
    const char* ownTag;    // tag of the collider's object
    const char* parentTag; // tag of its parent; null: no parent
    bool checkBarrier, checkDefault;
    const char* expected; // handler reached, or "" for none
};

class TriggerCollisionTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
};

} // namespace

TEST_F(TriggerCollisionTest, ContactsAreSortedByLayerAndCampTag) {
    // The rows that reach the character handler leave both switches off, which shows that it
    // depends on neither. The rows for the other camp and for layer 14 turn both on, so a contact
    // that fell through to another handler would be noticed.
    const std::vector<DispatchCase> cases = {
        {"ground with default checks", 0, "Untagged", nullptr, false, true, "default"},
        {"ground without", 0, "Untagged", nullptr, true, false, ""},
        {"wall with barrier checks", 9, "Untagged", nullptr, true, false, "barrier"},
        {"wall without", 9, "Untagged", nullptr, false, true, ""},
        {"aimed camp on the unit's object", 12, "Enemy", nullptr, false, false, "character"},
        {"aimed camp on the parent", 12, "Untagged", "Enemy", false, false, "character"},
        {"the other camp", 12, "Player", nullptr, true, true, ""},
        {"the other camp's child", 12, "Untagged", "Player", true, true, ""},
        {"another layer", 14, "Enemy", nullptr, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* probe = engine::GameObject::Create("Volume")->AddComponent<Probe>();
        probe->checkBarrier = c.checkBarrier;
        probe->checkDefault = c.checkDefault;
        probe->checkCharacterCamp = Camp::Enemy;
        engine::GameObject* target = engine::GameObject::Create("Target");
        if (c.parentTag) {
            target->setTag(c.parentTag);
            // From here target is the child, so ownTag, the layer and the collider go on the part
            // while parentTag stays on the object above it.
            target = target->AddChild("Part");
        }
        target->setTag(c.ownTag);
        target->setLayer(c.layer);
        auto* collider = target->AddComponent<engine::SphereCollider>();
        probe->CheckCollider(collider);
        const std::vector<std::string> expected =
            std::string(c.expected).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(probe->calls, expected);
    }
}

TEST_F(TriggerCollisionTest, ContactsWithinTheGraceTimeAreIgnored) {
    engine::Time::setFixedDeltaTime(0.1f);
    auto* probe = engine::GameObject::Create("Volume")->AddComponent<Probe>();
    probe->checkDefault = true;
    auto* ground = engine::GameObject::Create("Ground")->AddComponent<engine::BoxCollider>();
    probe->spawnTime = engine::Time::time();
    // With steps of 0.1 s the second contact comes at 0.2 s, still inside 0.25 s, and the third at
    // 0.3 s, just past it.
    probe->checkTime = 0.25f;
    probe->CheckCollider(ground);
    engine::Engine::Tick(0.1f);
    engine::Engine::Tick(0.1f);
    probe->CheckCollider(ground);
    EXPECT_TRUE(probe->calls.empty());
    engine::Engine::Tick(0.1f);
    probe->CheckCollider(ground);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"default"});
}

TEST_F(TriggerCollisionTest, EachContactPhaseHasItsSwitch) {
    auto* probe = engine::GameObject::Create("Volume")->AddComponent<Probe>();
    probe->checkDefault = true;
    auto* ground = engine::GameObject::Create("Ground")->AddComponent<engine::BoxCollider>();
    probe->OnTriggerEnter(ground);
    probe->OnTriggerStay(ground);
    probe->OnTriggerExit(ground);
    EXPECT_EQ(probe->calls.size(), 1u) << "enter only after construction";
    probe->checkOnEnter = false;
    probe->checkOnStay = true;
    probe->checkOnExit = true;
    probe->OnTriggerEnter(ground);
    probe->OnTriggerStay(ground);
    probe->OnTriggerExit(ground);
    // The list is not cleared in between: one call from the first round plus stay and exit makes
    // 3. An enter that ignored its switch would make it 4.
    EXPECT_EQ(probe->calls.size(), 3u);
}
