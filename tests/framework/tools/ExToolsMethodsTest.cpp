/*
 * Checks how a method is looked up by name among the listeners of a configured event, and that
 * invoking the event calls the same listeners. The two component types below publish their methods
 * through Describe; a lookup reports the type that declares the method, which may be a base of the
 * listener's own type.
 */
#include "framework/tools/ExToolsMethods.h"

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/tools/ExTools.h"

using Vrel::ConfiguredEvent;
using Vrel::ExTools;

namespace {

struct Door : engine::Component {
    static constexpr const char* kTypeName = "TestDoor";
    int opened = 0;
    void Open() { ++opened; }
    static void Describe(engine::ComponentTypeInfo& info) { info.Message("Open", &Door::Open); }
};
struct LockedDoor : Door {
    static constexpr const char* kTypeName = "TestLockedDoor";
    std::string key;
    void Unlock(const std::string& k) { key = k; }
    static void Describe(engine::ComponentTypeInfo& info) {
        // Inherits makes the base's messages reachable here, so "Open" works on a LockedDoor while
        // Door remains its declaring type.
        info.Inherits<Door>().Message("Unlock", &LockedDoor::Unlock);
    }
};

} // namespace

TEST(ExToolsMethodsTest, MethodsAreFoundThroughTheFirstListenerOfThatName) {
    engine::Engine::Reset();
    auto* go = engine::GameObject::Create("Gate");
    auto* door = go->AddComponent<Door>();
    auto* locked = go->AddComponent<LockedDoor>();
    // Kept as references because the checks below compare the addresses of the type records.
    const auto& doorType = engine::ComponentRegistry::Ensure<Door>();
    const auto& lockedType = engine::ComponentRegistry::Ensure<LockedDoor>();

    ConfiguredEvent onHit{{{engine::Ref<engine::Component>(locked), "Unlock"},
                           {engine::Ref<engine::Component>(locked), "Open"},
                           {engine::Ref<engine::Component>(door), "Open"}}};
    auto unlock = ExTools::HasMethod(onHit, "Unlock");
    ASSERT_TRUE(unlock);
    EXPECT_EQ(unlock.declaringType, &lockedType);
    EXPECT_EQ(ExTools::HasMethod(onHit, "Open").declaringType, &doorType) << "declared on the base";
    EXPECT_FALSE(ExTools::HasMethod(onHit, "Close"));

    ConfiguredEvent onWrongTarget{{{engine::Ref<engine::Component>(door), "Unlock"}}};
    EXPECT_FALSE(ExTools::HasMethod(onWrongTarget, "Unlock")) << "a door has no Unlock";
    // A null event and an event whose target lacks the method are both passed over, so the third
    // one answers.
    EXPECT_EQ(ExTools::HasMethodByList({nullptr, &onWrongTarget, &onHit}, "Unlock").declaringType, &lockedType);
    EXPECT_FALSE(ExTools::HasMethodByList({}, "Open"));

    engine::MessageArg arg;
    arg.stringParameter = "brass";
    // The same argument goes to every listener; Unlock takes its string and Open has no use for
    // it.
    onHit.Invoke(arg);
    EXPECT_EQ(locked->key, "brass");
    EXPECT_EQ(locked->opened, 1);
    EXPECT_EQ(door->opened, 1);
    onWrongTarget.Invoke(arg); // nothing to call: skipped
    // The event still holds its references, so the lookup and the second Invoke have to notice
    // that the targets are gone.
    engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(ExTools::HasMethod(onHit, "Open")) << "a destroyed target has no methods";
    onHit.Invoke(arg);
}
