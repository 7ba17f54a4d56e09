/*
 * Checks when registered reset callbacks run and what an engine reset puts back. Test entries
 * append a word to a shared static log, or guard a static counter; a test then resets through the
 * registry or the whole engine and reads the log or the restored values. Registrations outlive the
 * test that made them, so the tests that read the log clear it just before the reset they measure.
 */
#include "engine/core/StateRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Material.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Sprite.h"
#include "tests/support/TestEnv.h"

using engine::StateLayer;
using engine::StateRegistry;

namespace {
// Entries stay registered for the whole process, so they write to statics only.
std::vector<std::string>& Calls() {
    // Built on the first call, so an entry can write to it whatever the order in which statics are
    // set up.
    static std::vector<std::string> calls;
    return calls;
}
int g_counter = 0;

class NotesItsEnd : public engine::Component {
public:
    // Logs the counter as it stands at destruction: 7 means the objects went before the state was
    // reset, 0 would mean after.
    void OnDestroy() override { Calls().push_back("destroyed, counter " + std::to_string(g_counter)); }
};
} // namespace

TEST(StateRegistryTest, ResetsRunGameThenFrameworkThenEngineEachNameOnce) {
    // Added with the engine layer first, so the expected game, framework, engine order can come
    // from the layers alone, not from the order of registration.
    StateRegistry::Add(StateLayer::Engine, "test engine", [] { Calls().push_back("engine"); });
    StateRegistry::Add(StateLayer::Game, "test game", [] { Calls().push_back("game"); });
    StateRegistry::Add(StateLayer::Framework, "test framework", [] { Calls().push_back("framework"); });
    // The name is already taken in this layer, so this callback must not run; the filter below
    // lets "game again" through so that it would show up.
    StateRegistry::Add(StateLayer::Game, "test game", [] { Calls().push_back("game again"); });
    // Throws only while this test runs: the entry stays for the rest of the process.
    static bool throwing = false;
    StateRegistry::Add(StateLayer::Framework, "test throws", [] {
        if (throwing) throw std::runtime_error("broken reset");
    });
    Calls().clear();
    throwing = true;
    StateRegistry::ResetAll();
    throwing = false;
    std::vector<std::string> ours;
    // Entries of other tests may have run in the same reset, so their words are dropped before
    // comparing.
    for (const auto& c : Calls())
        if (c == "engine" || c == "game" || c == "framework" || c == "game again") ours.push_back(c);
    // A reset that throws is logged and the others still run.
    EXPECT_EQ(ours, (std::vector<std::string>{"game", "framework", "engine"}));
    EXPECT_TRUE(StateRegistry::Has("test game"));
}

TEST(StateRegistryTest, ASaveReplacementRunsOnlyTheEntriesThatFollowTheSave) {
    // The trailing true marks the entry as one that follows the save; "test kept" leaves it out
    // and must stay silent.
    StateRegistry::Add(
        StateLayer::Game, "test saved", [] { Calls().push_back("saved"); }, true);
    StateRegistry::Add(StateLayer::Game, "test kept", [] { Calls().push_back("kept"); });
    Calls().clear();
    StateRegistry::ResetSaved();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "saved"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "kept"), 0);
}

TEST(StateRegistryTest, EngineResetRunsTheRegistryAfterTheObjectsAreGone) {
    // Registered while the counter still holds 0, the value expected back once the reset has run.
    engine::StateRegistry::Keep(StateLayer::Game, "test counter", g_counter);
    g_counter = 7;
    engine::GameObject::Create("Holder")->AddComponent<NotesItsEnd>();
    Calls().clear();
    engine::Engine::Reset();
    // The component still saw the state it lived with; the state then went back to its start.
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().front(), "destroyed, counter 7");
    EXPECT_EQ(g_counter, 0);
}

TEST(StateRegistryTest, EngineResetPutsBackWhatTheEngineKeepsButNotTheHostsFolders) {
    const std::string data = engine::Application::persistentDataPath();
    engine::Time::setFixedDeltaTime(0.05f);
    engine::Shader::EnableKeyword("TEST_KEYWORD");
    engine::Sprite::Register("Test/registered", {8, 8});
    engine::PlayerSettings::SetInt("testSetting", 3);
    engine::DeviceInfo::Overrides device;
    device.deviceName = "Test device";
    engine::DeviceInfo::SetOverrides(device);

    engine::Engine::Reset();

    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("TEST_KEYWORD"));
    EXPECT_EQ(engine::Sprite::Load("Test/registered"), nullptr);
    // The default of -1 differs from the 3 set above, so a value that survived the reset would be
    // seen.
    EXPECT_EQ(engine::PlayerSettings::GetInt("testSetting", -1), -1) << "never saved, so not read back";
    EXPECT_NE(engine::DeviceInfo::deviceName(), "Test device");
    EXPECT_EQ(engine::Application::persistentDataPath(), data);
}
