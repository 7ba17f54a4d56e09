#include "heroes/RoleManager.h"

#include <gtest/gtest.h>

#include "heroes/ArtifactManager.h"
#include "run/GameManager.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using A = SkillAttribute;

class RoleManagerTest : public player::test::ProfileTest {
protected:
    void TearDown() override {
        GameManager::isInTryOut = false;
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        ProfileTest::TearDown();
    }
    static std::array<float, 4> Values() {
        const auto& v = *RoleManager::Instance().finalAttributes;
        return {v[A::Attack], v[A::MaxHp], v[A::PhysicalDefense], v[A::MagicDefense]};
    }
};

TEST_F(RoleManagerTest, OwnedArtifactsAddTheirMainValuesOutsideTryOutsAndChallengeRuns) {
    ASSERT_TRUE(RoleManager::Instance().RefreshFinalAttributes(101));
    const auto bare = Values();
    ASSERT_TRUE(ArtifactManager::GetArtifact(1, 1, 3)); // main values 13|65|2|5
    struct Case {
        bool tryOut;
        GameSchemaType mode;
        std::array<float, 4> added;
    };
    for (const Case& c :
         {Case{false, GameSchemaType::NormalSchema, {13, 65, 2, 5}}, Case{true, GameSchemaType::NormalSchema, {}},
          Case{false, GameSchemaType::ChallengeModeSchma, {}}}) {
        GameManager::isInTryOut = c.tryOut;
        GameManager::gameSchemaType = c.mode;
        ASSERT_TRUE(RoleManager::Instance().RefreshFinalAttributes(101));
        const auto now = Values();
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_FLOAT_EQ(now[i], bare[i] + c.added[i]) << "value " << i << " try-out " << c.tryOut;
    }
}

} // namespace
