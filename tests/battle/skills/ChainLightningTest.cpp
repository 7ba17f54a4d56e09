#include <gtest/gtest.h>

#include "battle/skills/ChainLightning.h"
#include "battle/skills/SkillSystem.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;

namespace {

class ChainLightningTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        RegisterLightningTemplates();
        line.clear();
        for (int i = 0; i < 4; ++i) line.push_back(Enemy(Vector3(0, 0, 10.0f + 3 * i)));
    }
    std::vector<bool> Struck() const {
        std::vector<bool> out;
        for (const CharacterBase* u : line) out.push_back(Lost(u) > 0);
        return out;
    }
    std::vector<CharacterBase*> line;
};

} // namespace

TEST_F(ChainLightningTest, TheChainJumpsToTheNearestWithinReachUpToItsCount) {
    struct Case {
        float jumpDis;
        int maxJumpCount;
        std::vector<bool> struck;
    };
    const Case cases[] = {
        {5, 2, {true, true, true, false}},
        {2, 2, {true, false, false, false}},
        {5, 1000, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<CharacterBase*> last;
        line[0]->JumpThunder(Hit(100), last, "ThunderLight", c.jumpDis, Camp::Enemy, c.maxJumpCount, 1, true);
        EXPECT_EQ(Struck(), c.struck) << "reach " << c.jumpDis << ", jumps " << c.maxJumpCount;
    }
}

TEST_F(ChainLightningTest, AUnitStruckInTheLastMomentIsNeitherHurtNorJumpedTo) {
    line[1]->jumpThunderTimer = 0.3f;
    std::vector<CharacterBase*> last;
    line[0]->JumpThunder(Hit(100), last, "ThunderLight", 5, Camp::Enemy, 10, 1, false);
    EXPECT_EQ(Struck(), (std::vector<bool>{true, false, false, false}));

    // The first unit of a chain passes it on even while its own timer runs.
    line[1]->jumpThunderTimer = 0;
    last.clear();
    line[0]->JumpThunder(Hit(100), last, "ThunderLight", 5, Camp::Enemy, 10, 1, false);
    EXPECT_FLOAT_EQ(Lost(line[0]), 100) << "not hurt twice within 0.3 s";
    EXPECT_EQ(Struck(), (std::vector<bool>{true, true, true, true}));
}

// A monster script calls chain lightning with the arguments a script can write: the caster's
// target is struck by the caster's hit and the lightning jumps on through the target's camp.
TEST_F(ChainLightningTest, AScriptCallsTheChainAtItsTarget) {
    hero->target = engine::Ref<CharacterBase>(line[0]);
    SkillStruct::SkillInfo action;
    action.Init("JumpThunder", "false,5,2", "CharacterBase", "test script");
    ASSERT_TRUE(action.method);
    action.UseMethod(*hero);
    EXPECT_EQ(Struck(), (std::vector<bool>{true, true, true, false}));
    EXPECT_FLOAT_EQ(Lost(line[1]), Lost(line[0])) << "every link is struck by the same hit";

    // Without a target nothing is struck.
    SetUp();
    hero->target = engine::Ref<CharacterBase>();
    action.UseMethod(*hero);
    EXPECT_EQ(Struck(), (std::vector<bool>{false, false, false, false}));
}
