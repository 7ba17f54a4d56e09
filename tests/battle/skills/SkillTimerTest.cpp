/*
 * Small scripts are loaded, started on a unit with UseSkill and played by running frames, and the
 * probe's verbs write their name, arguments and time into calls. Keys wait in the unit's own time,
 * which is game time multiplied by its animator speed, so the expected times are worked out from
 * both. The other tests cover what stops a key: a frozen unit, a paused game, the end of the
 * attack, an action that throws, or a group that cannot be found.
 */
#include "battle/skills/SkillTimer.h"

#include "engine/anim/Animator.h"
#include "tests/battle/skills/SkillScriptProbe.h"
#include "tests/support/TestEnv.h"

namespace {

// Frames of 1/16 s keep every sum of time exact.
constexpr float kDt = 0.0625f;

class SkillTimerTest : public SkillScriptTest {
protected:
    ProbeTimer* Unit(float animSpeed) {
        // The animator has its speed before the timer joins the object. That speed is the rate of
        // the unit's clock: 2 halves every wait and 0 stops it.
        auto* go = engine::GameObject::Create("unit");
        go->AddComponent<engine::Animator>()->speed = animSpeed;
        return go->AddComponent<ProbeTimer>();
    }
};

} // namespace

TEST_F(SkillTimerTest, KeysFallDueInTheUnitsAnimationTime) {
    Load("Skill3:0:0:false:ProbeTimer\n{\n0.75,Mark(2)\n0.25,Mark(1)\n0.25,Count()\n0.25,Probe(bolt,TRUE)\n"
         "0.75,Probe(arc,false,7,1.5,y)\n}\n");
    ProbeTimer* unit = Unit(2);
    unit->UseSkill(3);
    // Eight frames are 0.5 s of game time and so one second of the unit's, past the last key at
    // 0.75.
    arpg::test::RunFrames(8, kDt);
    // At animator speed 2 a key t falls due after t / 2 seconds of game time.
    EXPECT_EQ(unit->calls, (std::vector<std::string>{"mark 1 @0.125", "bolt true 3 0.5 x @0.125", "mark 2 @0.375",
                                                     "arc false 7 1.5 y @0.375"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SkillTimerTest, AFrozenUnitOrAPausedGameHoldsEveryKey) {
    Load("Skill3:0:0:false:ProbeTimer\n{\n0.25,Mark(1)\n}\n");
    ProbeTimer* frozen = Unit(0);
    frozen->UseSkill(3);
    arpg::test::RunFrames(10, kDt);
    EXPECT_TRUE(frozen->calls.empty());
    // The unit is released only while the game is stopped, so each of the two brakes is shown to
    // hold the key by itself.
    frozen->SetAnimSpeedScale(1);
    engine::Time::setTimeScale(0);
    arpg::test::RunFrames(10, kDt);
    EXPECT_TRUE(frozen->calls.empty());
    engine::Time::setTimeScale(1);
    // Four frames of 1/16 s are exactly the 0.25 s the key asks for.
    arpg::test::RunFrames(4, kDt);
    EXPECT_EQ(frozen->calls.size(), 1u);
}

TEST_F(SkillTimerTest, TwoGroupsInterleaveAndTheAttackEndDropsWhatIsPending) {
    Load("Skill3:0:0:false:ProbeTimer\n{\n0,Later(0.5)\n0.25,Mark(1)\n0.5,AtkEnd()\n1,Mark(2)\n}\n"
         "Skill4:0:0:false:ProbeTimer\n{\n0.375,Mark(4)\n}\n");
    ProbeTimer* unit = Unit(1);
    unit->UseSkill(3);
    unit->UseSkill(4);
    // The run lasts 1.5 s, well past the key at 1, so a step that was merely late would still show
    // up.
    arpg::test::RunFrames(24, kDt);
    // The verb's own step at 0.5 and the key at 1 were pending when the attack ended.
    EXPECT_EQ(unit->calls, (std::vector<std::string>{"mark 1 @0.25", "mark 4 @0.375"}));
    EXPECT_EQ(unit->atkSpd, 1);
}

TEST_F(SkillTimerTest, AFailingActionEndsItsKeyAndIsLoggedWithTheKeyIndex) {
    Load("Skill21:0:0:false:ProbeTimer\n{\n0,Mark(1)\n0.125,Mark(2)\n0.25,Mark(3)\n0.25,Fail()\n0.25,Mark(4)\n"
         "0.25,Probe(bolt)\n0.375,Mark(5)\n}\n");
    ProbeTimer* unit = Unit(1);
    unit->UseSkill(21);
    arpg::test::RunFrames(8, kDt);
    // Four entries mean that Mark(4) and the Probe behind Fail() were skipped, while Mark(3)
    // before it had already run. The size is asserted because the next checks index into the list.
    ASSERT_EQ(unit->calls.size(), 4u);
    EXPECT_EQ(unit->calls[2], "mark 3 @0.25");
    EXPECT_EQ(unit->calls[3], "mark 5 @0.375") << "the later keys run";
    // The index counts keys from 0, not actions: 0, 0.125 and 0.25 make the failing key number 2.
    EXPECT_TRUE(Logged(infos, "技能组21第2个技能出错,请检查"));
    EXPECT_TRUE(Logged(errors, "probe failure"));
}

TEST_F(SkillTimerTest, CallsThatCannotBeMadeFailAsVerbs) {
    // A required argument left out, a verb with parameters written with empty parentheses, and a
    // verb of another class than the unit's.
    Load("Skill1:0:0:false:ProbeTimer\n{\n0,Probe(bolt)\n0.125,Mark()\n0.25,Mark(1)\n}\n");
    ProbeTimer* probe = Unit(1);
    probe->UseSkill(1);
    // This unit is a bare SkillTimer, so all three keys fail on it. The message for key 2 can come
    // only from here, as the probe plays Mark(1) properly.
    auto* plain = engine::GameObject::Create("plain")->AddComponent<SkillTimer>();
    plain->UseSkill(1);
    arpg::test::RunFrames(6, kDt);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"mark 1 @0.25"});
    for (const char* m : {"技能组1第0个技能出错,请检查", "技能组1第1个技能出错,请检查", "技能组1第2个技能出错,请检查"})
        EXPECT_TRUE(Logged(infos, m)) << m;
    EXPECT_TRUE(Logged(errors, "argument 1 has no value"));
    EXPECT_TRUE(Logged(errors, "without its arguments"));
    EXPECT_TRUE(Logged(errors, "not a ProbeTimer"));
}

TEST_F(SkillTimerTest, AnUnknownGroupSchedulesNothingAndIsReportedOnce) {
    Load("Skill1:0:0:false:ProbeTimer\n{\n0,Mark(1)\n}\n");
    ProbeTimer* unit = Unit(1);
    unit->UseSkill(404);
    unit->UseSkill(404);
    arpg::test::RunFrames(2, kDt);
    EXPECT_TRUE(unit->calls.empty());
    int reported = 0;
    for (const auto& e : errors) reported += e.find("no skill script 404") != std::string::npos;
    EXPECT_EQ(reported, 1);
}

TEST_F(SkillTimerTest, ClampDistancesAndTimelinesAreCachedPerUnit) {
    Load("Skill9:2:7:false:ProbeTimer\n{\n0,Mark(1)\n}\n");
    ProbeTimer* unit = Unit(1);
    // Asking for the distances already stores them in the unit, so the same question can be
    // answered after the system is emptied.
    EXPECT_EQ(unit->GetSkillGroupClampDistanceById(9), std::make_pair(2.0f, 7.0f));
    unit->UseSkill(9);
    EXPECT_EQ(unit->loadedTimeLine.at(9), system->GetTimeLine(9)) << "the unit shares the system's timeline";
    // The system now knows no group, so whatever still works below lives in the unit.
    Load("");
    EXPECT_EQ(unit->GetSkillGroupClampDistanceById(9), std::make_pair(2.0f, 7.0f));
    unit->UseSkill(9);
    arpg::test::RunFrames(1, kDt);
    // One call comes from each use of the skill, as no frame had run since the first.
    EXPECT_EQ(unit->calls.size(), 2u) << "played from the unit's own cache";
    unit->ClearCache();
    unit->UseSkill(9);
    arpg::test::RunFrames(1, kDt);
    // With the cache gone and nothing in the system to refill it, the third use adds no call.
    EXPECT_EQ(unit->calls.size(), 2u);
}
