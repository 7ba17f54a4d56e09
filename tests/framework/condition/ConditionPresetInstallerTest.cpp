#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "framework/condition/VrelCondition.h"
#include "tests/support/TestEnv.h"

using Vrel::ConditionUnitVariable;
using Vrel::VrelCondition;

namespace {

// The installer runs once, on the first use, and what it registers is there for that use already;
// it registers through the language itself without running again.
TEST(ConditionPresetInstallerTest, RunsOnceOnTheFirstUse) {
    int runs = 0;
    VrelCondition::SetPresetInstaller([&runs] {
        ++runs;
        VrelCondition::AddConditionVariableTemplate(
            ConditionUnitVariable("预设值", [](const auto&, bool) { return 7.0; }));
    });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(VrelCondition::Evaluate("预设值 == 7"), true);
    EXPECT_EQ(runs, 1);
    VrelCondition::Init();
    EXPECT_EQ(VrelCondition::Evaluate("预设值 == 7"), true);
    EXPECT_EQ(runs, 1);

    // Installed already: a later installer would overwrite the game's variables, so it is not run.
    VrelCondition::SetPresetInstaller([&runs] { ++runs; });
    VrelCondition::Init();
    EXPECT_EQ(runs, 1);
}

// The installer belongs to what set it up: a reset drops it with the installed flag, so a later
// use neither runs it again nor reaches what it held.
TEST(ConditionPresetInstallerTest, StartsOverOnAReset) {
    int runs = 0;
    VrelCondition::SetPresetInstaller([&runs] { ++runs; });
    engine::Engine::Reset();
    VrelCondition::Init();
    EXPECT_EQ(runs, 0);

    VrelCondition::SetPresetInstaller([&runs] { ++runs; });
    VrelCondition::Init();
    EXPECT_EQ(runs, 1);
}

} // namespace
