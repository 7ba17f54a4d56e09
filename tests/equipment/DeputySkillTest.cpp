/*
 * Fills one DeputySkill node, made from its template under a test canvas, with preview items whose
 * skill level and unlock ranks are chosen by the test. Init is the way in: it takes the item, the
 * skill's index, whether this is a first fill, and a position shown as a number. The tests then
 * read the node's texts, widths and visible parts. Two tests stop the game clock and wait in real
 * time, because the node's animations have to run while the game is paused.
 */
#include "equipment/DeputySkill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "tests/equipment/EquipOpsFixture.h"

namespace {

using Vrel::VrelExtend;

constexpr int32_t kPurple = 131010; // a purple sword: ranks up to 14
constexpr int32_t kBlue = 121010;   // a blue sword: ranks up to 6

class DeputySkillTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        canvas = engine::UiNode::Canvas("Skills");
        node = engine::Instantiate(engine::Resources::Load(DeputySkill::kTemplatePath), canvas.go()->transform())
                   ->GetComponent<DeputySkill>();
        ASSERT_TRUE(node);
    }
    // A preview item whose deputy skill 0 has that level and those unlock ranks.
    static std::shared_ptr<EquipData> Item(int32_t id, int curLv, std::vector<int32_t> ranks) {
        auto item = EquipManager::GetEquipData(EquipManager::GetEquipInfo(id));
        EXPECT_TRUE(item) << id;
        // The item gets exactly one skill, so index 0 is the only valid one.
        item->equipDeputySkills = {{3100, curLv, std::move(ranks)}};
        return item;
    }
    static float Width(const engine::Ref<engine::Text>& t) { return t->rectTransform()->sizeDelta().x; }
    // Level 2, for example, reads the text under skillEffect_desc_3100_2.
    static std::string Desc(int lv) { return VrelExtend::ToText("skillEffect_desc_3100_" + std::to_string(lv)); }
    bool SpeciaShown() const { return node->btn_specia->gameObject()->activeSelf(); }

    engine::UiNode canvas;
    DeputySkill* node = nullptr;
};

TEST_F(DeputySkillTest, StatesByLevelQualityAndUnlockRanks) {
    struct Case {
        int32_t id;
        int curLv;
        std::vector<int32_t> ranks;
        int maxLv;
        bool locked;
        bool specia;
    };
    // The top level is the number of unlock ranks within the item's cap: purple, capped at 14,
    // reaches 3, 7 and 11 and gets 3; blue, capped at 6, reaches only rank 3 and gets 1. Level 0
    // means locked, and the extra button shows while the level is below the top.
    const Case cases[] = {
        {kPurple, 0, {3, 7, 11}, 3, true, true},   {kPurple, 2, {3, 7, 11}, 3, false, true},
        {kPurple, 3, {3, 7, 11}, 3, false, false}, // every level reached: nothing left to list
        {kBlue, 0, {3, 7, 11}, 1, true, true},     // a blue item never reaches rank 7
        {kBlue, 1, {3, 7, 11}, 1, false, false},
    };
    for (const Case& c : cases) {
        // One node serves every case, so each Init also has to undo what the case before it left
        // showing.
        node->Init(Item(c.id, c.curLv, c.ranks), 0, true, 1);
        EXPECT_EQ(node->maxLv, c.maxLv) << c.id << " lv " << c.curLv;
        EXPECT_EQ(node->lockGo->activeSelf(), c.locked) << c.id << " lv " << c.curLv;
        EXPECT_EQ(SpeciaShown(), c.specia) << c.id << " lv " << c.curLv;
        EXPECT_EQ(Width(node->descTxt), c.locked ? DeputySkill::kLockedDescWidth : DeputySkill::kUnlockedDescWidth);
        EXPECT_EQ(node->descTxt->text(), Desc(std::max(c.curLv, 1))) << "a locked skill shows level 1";
    }
    // The position passed last counts from 0, so 1 is shown as 2.
    EXPECT_EQ(node->idxTxt->text(), Vrel::TextFormat::Format(VrelExtend::ToText("通用文本_装备信息_属性"), 2));
}

TEST_F(DeputySkillTest, LockLineNamesTheFirstUnlockRankInItsColour) {
    node->Init(Item(kPurple, 0, {3, 7, 11}), 0, true, 0);
    const std::string rank3 = DeputySkill::ColoredRankName(3);
    // The expected lock line is built with ColoredRankName too, so the helper is checked here on
    // its own; otherwise a missing colour would go unnoticed.
    EXPECT_NE(rank3.find("<color=#"), std::string::npos);
    EXPECT_NE(rank3.find(VrelExtend::ToText("equip_rank_3")), std::string::npos);
    EXPECT_EQ(node->lockTxt->text(), Vrel::TextFormat::Format(VrelExtend::ToText("装备信息_解锁等级_1"), rank3));
}

TEST_F(DeputySkillTest, LevelsToComeNameTheRankOfTheNextOnly) {
    node->Init(Item(kPurple, 1, {3, 7, 11}), 0, true, 0);
    // Level n unlocks at ranks[n - 1], so from level 1 the next one, level 2, names rank 7, while
    // level 3 is listed without its rank 11.
    const std::string expected =
        Desc(2) + "\n<color=#DE4642>" +
        Vrel::TextFormat::Format(VrelExtend::ToText("装备信息_解锁等级_2"), DeputySkill::ColoredRankName(7)) +
        "</color>\n" + Desc(3);
    EXPECT_EQ(node->SpeciaInfoText(), expected);
    node->OnOpenSpeciaInfoClick(); // shows the bubble
    node->Init(Item(kPurple, 3, {3, 7, 11}), 0, true, 0);
    EXPECT_EQ(node->SpeciaInfoText(), "");
}

TEST_F(DeputySkillTest, ARiseAnimatesOnlyOnARefillWhilePaused) {
    auto item = Item(kPurple, 1, {3, 7, 11});
    node->Init(item, 0, true, 0);
    // The item is changed in place and the node is given the same object again, so comparing item
    // pointers would not reveal the rise.
    item->equipDeputySkills[0].curLv = 2;
    node->Init(item, 0, true, 0); // a first fill shows the new level at once
    EXPECT_EQ(node->descTxt->text(), Desc(2));
    EXPECT_FLOAT_EQ(node->transform()->localScale().y, 1);

    engine::Time::setTimeScale(0);
    item->equipDeputySkills[0].curLv = 3;
    // With the first-fill flag off the rise is animated: the node shrinks in height, takes the new
    // text on the way and is back at full scale within 0.7 seconds.
    node->Init(item, 0, false, -1);
    EXPECT_EQ(node->descTxt->text(), Desc(2)) << "refilled by the animation, not at once";
    Wait(0.2f);
    EXPECT_LT(node->transform()->localScale().y, 1);
    Wait(0.5f);
    EXPECT_EQ(node->descTxt->text(), Desc(3));
    // Level 3 is the top for this item, so the refill also removes the button for levels to come.
    EXPECT_FALSE(SpeciaShown());
    EXPECT_FLOAT_EQ(node->transform()->localScale().y, 1);
}

TEST_F(DeputySkillTest, SlidesInAfterItsDelayOnRealTime) {
    node->Init(Item(kPurple, 1, {3, 7, 11}), 0, true, 0);
    engine::Time::setTimeScale(0);
    node->ShowNode(0.2f);
    engine::Transform* move = node->moveNode->transform();
    // The node jumps to its hidden place at once, before the delay starts to count, so it can't be
    // seen waiting at its final position.
    EXPECT_FLOAT_EQ(move->localPosition().x, DeputySkill::kHiddenX);
    Wait(0.1f);
    EXPECT_FLOAT_EQ(move->localPosition().x, DeputySkill::kHiddenX) << "still waiting";
    Wait(0.3f);
    EXPECT_FLOAT_EQ(move->localPosition().x, 0);
}

TEST_F(DeputySkillTest, AnIndexWithoutASkillIsLoggedAndFillsNothing) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    node->Init(Item(kPurple, 1, {3, 7, 11}), 5, true, 0);
    // The sink holds a reference to the local list, so it is removed before an assertion can leave
    // the test.
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no deputy skill 5"), std::string::npos) << errors[0];
    EXPECT_FALSE(node->equipData);
}

} // namespace
