#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Single.h"
#include "tests/engine/core/LifeCycleFixture.h"

using namespace engine;

namespace {
std::vector<std::string>& g_log = arpg::test::LifeLog();

// A class reached by its class: it claims the instance as it wakes and gives it up as it goes.
class Keeper : public Component {
public:
    static inline Single<Keeper> instance;
    bool registered = false;
    void Awake() override { registered = instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }
};

class Named : public Component {
public:
    void OnDestroy() override { g_log.push_back(gameObject()->name() + "." + tag); }
    std::string tag;
};

using SingleTest = arpg::test::LifeCycleFixture;
} // namespace

TEST_F(SingleTest, TheFirstRegisteredStaysUntilItGoes) {
    auto* first = GameObject::Create("first")->AddComponent<Keeper>();
    auto* second = GameObject::Create("second")->AddComponent<Keeper>();
    EXPECT_TRUE(first->registered);
    EXPECT_FALSE(second->registered) << "a later one stands down";
    EXPECT_EQ(Keeper::instance.get(), first);

    Keeper::instance.Release(second);
    EXPECT_EQ(Keeper::instance.get(), first) << "only the holder gives the instance up";
    EXPECT_FALSE(Keeper::instance.Claim(nullptr));

    Object::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(Keeper::instance) << "nobody holds it once the first is gone";
    auto* third = GameObject::Create("third")->AddComponent<Keeper>();
    EXPECT_TRUE(third->registered);
    EXPECT_EQ(Keeper::instance.get(), third);

    // A holder destroyed without releasing (a reset) reads as null, and the next one takes over.
    Engine::Reset();
    EXPECT_FALSE(Keeper::instance);
    auto* fourth = GameObject::Create("fourth")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::instance.get(), fourth);
}

// Objects go in reverse of their creation, so each OnDestroy still sees what was made before it:
// the components of an object, the roots of a scene, and the scenes (the kept one, the first, last).
TEST_F(SingleTest, AResetAndASceneChangeDestroyInReverseOfCreation) {
    SceneManager::Register("Room", [](Scene& scene) {
        for (const char* name : {"a", "b"}) GameObject::Create(name, &scene)->AddComponent<Named>()->tag = "room";
    });
    SceneManager::LoadScene("Room");
    Engine::Tick(0.02f);
    auto* kept = GameObject::Create("kept");
    Object::DontDestroyOnLoad(kept);
    for (const char* tag : {"first", "second", "third"}) kept->AddComponent<Named>()->tag = tag;

    SceneManager::LoadScene("Room");
    Engine::Tick(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.room", "a.room"})) << "a scene change";

    g_log.clear();
    Engine::Reset();
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.room", "a.room", "kept.third", "kept.second", "kept.first"}));
}
