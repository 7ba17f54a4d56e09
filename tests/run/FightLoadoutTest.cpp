#include "run/FightLoadout.h"

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/FightSetup.h"
#include "heroes/ArtifactManager.h"
#include "heroes/RoleManager.h"
#include "meta/daily/GuideManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/units/BattleSceneFixture.h"

namespace {

class FightLoadoutTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
    }
    void TearDown() override {
        GuideManager::tutorialLive = false;
        GameManager::isReConnect = false;
        BattleSceneFixture::TearDown();
    }
    UserDataManager* user = nullptr;
    BattleDataManager* run = nullptr;
};

} // namespace

// A new run counts itself on the profile before the run data reads the count, and forgets the
// event rooms of the run before.
TEST_F(FightLoadoutTest, ANewRunCountsItselfBeforeItsDataStarts) {
    user->PlayTimes.SetValue(3);
    user->MaxSkillNum.SetValue(6);
    RoomEventManager::Instance().oneEventRoomEventIDs = {10508};
    StartRunData(*run);
    EXPECT_EQ(user->PlayTimes.Value(), 4);
    EXPECT_EQ(BattleDataManager::setup.playTimes, 4);
    EXPECT_EQ(run->BattleMaxSkillNum.Value(), 6);
    EXPECT_TRUE(RoomEventManager::Instance().oneEventRoomEventIDs.empty());
}

// Only an endless run outside the tutorial and the hero trials counts as an endless run played.
TEST_F(FightLoadoutTest, OnlyAPlainEndlessRunCountsAtItsEnd) {
    struct Case {
        const char* what;
        GameSchemaType mode;
        bool tutorial, trial, counts;
    };
    const Case cases[] = {
        {"endless", GameSchemaType::EndlessDeepSchema, false, false, true},
        {"normal", GameSchemaType::NormalSchema, false, false, false},
        {"endless in the tutorial", GameSchemaType::EndlessDeepSchema, true, false, false},
        {"endless hero trial", GameSchemaType::EndlessDeepSchema, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FightEvents::Current().Clear();
        user->UserPlayEndLessCount.SetValue(2);
        GameManager::gameSchemaType = c.mode;
        GameManager::isInTryOut = c.trial;
        GuideManager::tutorialLive = c.tutorial;
        user->IsInBattleGuide.SetValue(1);
        Hero();
        EndRunData(*run);
        EXPECT_EQ(user->UserPlayEndLessCount.Value(), c.counts ? 3 : 2);
        const std::vector<fight::DailyTask> task =
            c.counts ? std::vector<fight::DailyTask>{{1, 1}} : std::vector<fight::DailyTask>{};
        EXPECT_EQ(arpg::test::PendingFightEvents<fight::DailyTask>(), task);
        EXPECT_TRUE(manager->players.empty()) << "the unit registry starts afresh";
    }
}

// The hero's artifacts reach the fight as ids and ranks per slot, none during a hero trial, and
// the artifact table as icon paths and effect lists per rank, in table order.
TEST_F(FightLoadoutTest, TheWornArtifactsAndTheArtifactTableReachTheFight) {
    ASSERT_TRUE(ArtifactManager::GetArtifact(3, 2, 1));
    ArtifactManager::EquipArtifact(ArtifactManager::GetArtifactData(3));
    FightSetup setup;
    FillFightCards(setup);
    ASSERT_EQ(setup.artifactSlots.size(), 2u);
    EXPECT_EQ(setup.artifactSlots[0].id, 3);
    EXPECT_EQ(setup.artifactSlots[0].rank, 2);
    EXPECT_EQ(setup.artifactSlots[1].id, 0);
    GameManager::isInTryOut = true;
    FillFightCards(setup);
    EXPECT_EQ(setup.artifactSlots[0].id, 0) << "a hero trial carries no artifacts";
    GameManager::isInTryOut = false;

    FillFightArtifacts(setup);
    const auto rows = ArtifactManager::AllRows();
    ASSERT_EQ(setup.artifactRows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(setup.artifactRows[i].id, rows[i]->Id());
        EXPECT_EQ(setup.artifactRows[i].iconPath, "UI/Artifact/" + rows[i]->icon);
        for (int32_t rank : {0, 1, 2, 5, 6})
            EXPECT_EQ(setup.artifactRows[i].Effects(rank), rows[i]->Effects(rank)) << "rank " << rank;
    }
    ASSERT_TRUE(setup.ArtifactRow(3));
    EXPECT_EQ(setup.ArtifactRow(3)->id, 3);
    EXPECT_EQ(setup.ArtifactRow(99), nullptr);
}

// The hero's base is the hero manager's map itself; the run's resume and tutorial flags follow
// the run and the profile.
TEST_F(FightLoadoutTest, TheHerosMapAndTheRunsFlagsReachTheFight) {
    FightSetup setup;
    GameManager::isReConnect = true;
    GuideManager::tutorialLive = true;
    user->IsInBattleGuide.SetValue(1);
    FillFightLoadout(setup);
    EXPECT_EQ(setup.heroAttributes, RoleManager::Instance().finalCharacterAttributes);
    EXPECT_TRUE(setup.resumed);
    EXPECT_TRUE(setup.inBattleGuide);
    GameManager::isReConnect = false;
    user->IsInBattleGuide.SetValue(0);
    FillFightLoadout(setup);
    EXPECT_FALSE(setup.resumed);
    EXPECT_FALSE(setup.inBattleGuide);
}
