// The per-frame passes call a run of components of one type directly and the rest through the
// virtual table: either way every listed component is called once, in wake order, with its own
// override, and what changes during a pass takes effect as the design of record says.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/core/LifeCycleFixture.h"

using namespace engine;

namespace {
std::vector<std::string>& g_log = arpg::test::LifeLog();

class Walker : public Component {
public:
    std::string id;
    void FixedUpdate() override { g_log.push_back(id + ".fixed"); }
    void Update() override { g_log.push_back(id + ".update"); }
    void LateUpdate() override { g_log.push_back(id + ".late"); }
};
// Its own Update; the other two are Walker's.
class Runner : public Walker {
public:
    void Update() override { g_log.push_back(id + ".run"); }
};
// Everything Walker's.
class Stroller : public Walker {};
// Keeps its methods private: the passes reach them through the virtual table only.
class Hermit : public Component {
public:
    std::string id;

private:
    void FixedUpdate() override { g_log.push_back(id + ".fixed"); }
    void Update() override { g_log.push_back(id + ".hidden"); }
    void LateUpdate() override { g_log.push_back(id + ".late"); }
};

// Does what the test hands it during its Update.
class Actor : public Component {
public:
    std::string id;
    std::function<void()> onUpdate;
    void FixedUpdate() override { g_log.push_back(id + ".fixed"); }
    void Update() override {
        g_log.push_back(id + ".update");
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override { g_log.push_back(id + ".late"); }
};

template <class T> T* Make(const std::string& id, GameObject* parent = nullptr) {
    GameObject* go = parent ? parent->AddChild(id) : GameObject::Create(id);
    T* c = go->AddComponent<T>();
    c->id = id;
    return c;
}

// The entries of the log that end with the given suffix, in order.
std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& e : g_log)
        if (e.size() >= suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(e);
    return out;
}

using FramePassTest = arpg::test::LifeCycleFixture;
} // namespace

TEST_F(FramePassTest, MixedTypesRunInWakeOrderEachWithItsOwnOverride) {
    Make<Walker>("w1");
    Make<Walker>("w2");
    Make<Runner>("r1");
    Make<Walker>("w3");
    Make<Stroller>("s1");
    Make<Hermit>("h1");
    Make<Hermit>("h2");
    Make<Walker>("w4");
    Make<Runner>("r2");
    Engine::Tick(0.02f); // one fixed step
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "w1.fixed",  "w2.fixed",  "r1.fixed",  "w3.fixed",  "s1.fixed", "h1.fixed",  "h2.fixed",
                         "w4.fixed",  "r2.fixed",  "w1.update", "w2.update", "r1.run",   "w3.update", "s1.update",
                         "h1.hidden", "h2.hidden", "w4.update", "r2.run",    "w1.late",  "w2.late",   "r1.late",
                         "w3.late",   "s1.late",   "h1.late",   "h2.late",   "w4.late",  "r2.late"}));
}

TEST_F(FramePassTest, ChangesMadeInTheMiddleOfARunOfOneType) {
    std::vector<std::string> exceptions;
    int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Exception) exceptions.emplace_back(line);
    });
    std::vector<Actor*> a;
    for (const char* id : {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"}) a.push_back(Make<Actor>(id));
    Time::setFixedDeltaTime(1.0f); // keep fixed steps out of the record
    Engine::Tick(0.02f);
    g_log.clear();

    a[0]->onUpdate = [&] {
        Object::DestroyImmediate(a[2]->gameObject()); // a gap inside the run
        a[3]->setEnabled(false);
        a[4]->gameObject()->SetActive(false);
        Make<Actor>("n"); // joins the list behind the run: waits for the next frame
    };
    a[5]->onUpdate = [] { throw std::runtime_error("boom"); };
    Engine::Tick(0.02f);
    EXPECT_EQ(Only(".update"),
              (std::vector<std::string>{"a0.update", "a1.update", "a5.update", "a6.update", "a7.update"}));
    EXPECT_EQ(Only(".late"), (std::vector<std::string>{"a0.late", "a1.late", "a5.late", "a6.late", "a7.late"}));
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("Update of Actor on 'a5'"), std::string::npos) << exceptions[0];

    g_log.clear();
    a[3]->setEnabled(true);
    Engine::Tick(0.02f);
    EXPECT_EQ(Only(".update"), (std::vector<std::string>{"a0.update", "a1.update", "a3.update", "a5.update",
                                                         "a6.update", "a7.update", "n.update"}));
    Log::RemoveSink(sink);
}

// Each way a component stops being updated, and its way back: all three passes follow both.
TEST_F(FramePassTest, EveryPassFollowsTheSwitchesOfAComponentAndItsObjects) {
    struct Case {
        const char* name;
        std::function<void(Walker&, GameObject&parent, GameObject&shelf)> off, on;
    };
    const Case cases[] = {
        {"disabled", [](Walker& w, GameObject&, GameObject&) { w.setEnabled(false); },
         [](Walker& w, GameObject&, GameObject&) { w.setEnabled(true); }},
        {"object off", [](Walker& w, GameObject&, GameObject&) { w.gameObject()->SetActive(false); },
         [](Walker& w, GameObject&, GameObject&) { w.gameObject()->SetActive(true); }},
        {"parent off", [](Walker&, GameObject& p, GameObject&) { p.SetActive(false); },
         [](Walker&, GameObject& p, GameObject&) { p.SetActive(true); }},
        {"moved under an inactive object",
         [](Walker& w, GameObject&, GameObject& shelf) { w.transform()->SetParent(shelf.transform()); },
         [](Walker& w, GameObject& p, GameObject&) { w.transform()->SetParent(p.transform()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Time::setFixedDeltaTime(0.02f);
        GameObject* parent = GameObject::Create("parent");
        GameObject* shelf = GameObject::Create("shelf");
        shelf->SetActive(false);
        Make<Walker>("b", parent);
        Walker* w = Make<Walker>("w", parent);
        Make<Walker>("c");
        Engine::Tick(0.02f);
        g_log.clear();
        c.off(*w, *parent, *shelf);
        Engine::Tick(0.02f);
        const std::vector<std::string> without =
            std::string(c.name) == "parent off"
                ? std::vector<std::string>{"c.fixed", "c.update", "c.late"}
                : std::vector<std::string>{"b.fixed", "c.fixed", "b.update", "c.update", "b.late", "c.late"};
        EXPECT_EQ(g_log, without);
        g_log.clear();
        c.on(*w, *parent, *shelf);
        Engine::Tick(0.02f);
        // back in wake order, wherever it now sits in the tree
        const std::vector<std::string> with = {"b.fixed",  "w.fixed", "c.fixed", "b.update", "w.update",
                                               "c.update", "b.late",  "w.late",  "c.late"};
        EXPECT_EQ(g_log, with);
        g_log.clear();
    }
}

TEST_F(FramePassTest, ADestroyedComponentIsNeverCalledAgain) {
    Walker* a = Make<Walker>("a");
    Make<Walker>("b");
    Engine::Tick(0.02f);
    g_log.clear();
    Object::Destroy(a); // deferred: this frame still calls it
    Engine::Tick(0.02f);
    EXPECT_EQ(Only(".update"), (std::vector<std::string>{"a.update", "b.update"}));
    g_log.clear();
    Engine::Tick(0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.fixed", "b.update", "b.late"}));
}
