/*
 * Checks which suit rows and god-suit tiers the bonus panel lights, by comparing text colours and
 * icon materials. The first test covers the state that Init sets up and the closing of the panel;
 * the second calls ChangeState directly with numbers outside the tier list.
 */
#include "equipment/SuitBonusPanel.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/LevelLog.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/EngineHelper.h"

namespace {

using arpg::test::LevelLog;

// A null text is neither lit nor white, so a missing text in an unlit row passes the Lit check and
// fails the White one; that is why both run.
bool Lit(const engine::Ref<engine::Text>& t) { return t && t->color() == kSuitBonusLit; }
bool White(const engine::Ref<engine::Text>& t) { return t && t->color() == engine::Color::white(); }

class SuitBonusPanelTest : public panels::test::PanelFixture {};

TEST_F(SuitBonusPanelTest, InitLightsOnlyTheSecondSuitAndTheFirstTier) {
    auto* p = ui->OpenUIForms<SuitBonusPanel>(UIPanelType::SuitBonusPanel);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->suitBonusItems.size(), 3u);
    p->Init();
    for (size_t i = 0; i < p->suitBonusItems.size(); ++i) {
        SCOPED_TRACE(i);
        const SuitBonusItem& row = *p->suitBonusItems[i];
        const bool lit = i == 1;
        ASSERT_FALSE(row.textList.empty());
        for (const auto& t : row.textList) EXPECT_EQ(Lit(t), lit);
        for (const auto& t : row.textList) EXPECT_EQ(White(t), !lit);
        EXPECT_EQ(row.Icon->material() == EngineHelper::GetImageGreyShader(), !lit);
        EXPECT_EQ(row.Icon->material() == nullptr, lit);
    }
    const auto& tiers = p->godSuitBonusItem->textList;
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_TRUE(Lit(tiers[0]));
    EXPECT_TRUE(White(tiers[1]) && White(tiers[2]));
    // Colour channels are fractions of 1, hence the scaling to compare with 33, 239 and 231.
    EXPECT_FLOAT_EQ(kSuitBonusLit.r * 255, 33);
    EXPECT_FLOAT_EQ(kSuitBonusLit.g * 255, 239);
    EXPECT_FLOAT_EQ(kSuitBonusLit.b * 255, 231);
    p->OnClick_Close();
    Wait(0.5f);
    EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(SuitBonusPanelTest, TierOutsideTheListIsLoggedAndLeavesEveryTierWhite) {
    auto* p = ui->OpenUIForms<SuitBonusPanel>(UIPanelType::SuitBonusPanel);
    ASSERT_TRUE(p);
    GodSuitBonusItem& god = *p->godSuitBonusItem;
    // Tiers count from 1: with three of them, 0, -1 and 4 all fall outside.
    for (int num : {0, -1, 4}) {
        SCOPED_TRACE(num);
        // Tier 2 is lit first, so that all-white afterwards proves the bad number cleared it.
        god.ChangeState(2);
        ASSERT_TRUE(Lit(god.textList[1]));
        // Created anew in each round after the valid call, so the expected count is 1 every time.
        LevelLog errors(engine::LogLevel::Error);
        god.ChangeState(num);
        EXPECT_EQ(errors.Count({"GodSuitBonusItem改变状态:num 错误"}), 1);
        for (const auto& t : god.textList) EXPECT_TRUE(White(t));
    }
}

} // namespace
