/*
 * Tests the card view made by BuildCardView: the look it takes from a skill row's job and quality,
 * and the manager it tells about a tap. SetShowInfo2 and SetSkillQuality read skillShowInfo, so
 * the look tests put a hand-made row there first, while the tap test lets Init find the row by id.
 * Looks are compared as sprite paths and active flags.
 */
#include "battle/screens/CardViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/cards/SkillInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"

namespace {

// Records the last card reported and does nothing else. Being a component, it dies with its game
// object, which the destroyed-owner check relies on.
struct Picker : engine::Component, ICardSelectManager {
    ManagerItem* picked = nullptr;
    void SelectCard(ManagerItem* script) override { picked = script; }
};

class CardViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::UiNode canvas = engine::UiNode::Canvas("Canvas");
        card = BuildCardView(canvas.go(), "card");
        owner = engine::GameObject::Create("Owner")->AddComponent<Picker>();
    }
    static std::shared_ptr<SkillTableInfo> Row(int job, int quality) {
        auto row = std::make_shared<SkillTableInfo>();
        row->job = job;
        // The cast is unchecked, so a test can pass 0 to reach the default case.
        row->quality = static_cast<SkillQuality>(quality);
        row->icon = "icon";
        return row;
    }
    static std::string Sprite(const engine::Ref<engine::Image>& i) { return i->spritePath(); }
    CardItem* card = nullptr;
    Picker* owner = nullptr;
};

} // namespace

TEST_F(CardViewsTest, ProfessionLookByJob) {
    struct Case {
        int job;
        int bg;
        const char* family;
        std::string weapon; // empty: the weapon badge is hidden
    };
    // In these rows the hundreds digit picks the family, and a round hundred or 0 hides the badge.
    // Job 150 takes background 2 and the badge whose name ends in 150.
    const Case cases[] = {
        {0, 0, "img_tongyong", ""},
        {100, 2, "img_jinzhan", ""},
        {150, 2, "img_jinzhan", "UI/SkillCardType/Weapons/img_Infighting_150"},
        {200, 1, "img_yuancheng", ""},
        {202, 1, "img_yuancheng", "UI/SkillCardType/Weapons/img_Remote_202"},
        {300, 3, "img_fashu", ""},
        {301, 3, "img_fashu", "UI/SkillCardType/Weapons/img_Spell_301"},
    };
    // One card goes through all the rows, so 200 after 150 also checks that a badge already shown
    // is hidden again.
    for (const Case& c : cases) {
        card->skillShowInfo = Row(c.job, 1);
        card->SetShowInfo2();
        EXPECT_EQ(Sprite(card->BG), card->BGSprite[static_cast<size_t>(c.bg)]) << c.job;
        EXPECT_EQ(Sprite(card->skillTypeImage), std::string("UI/SkillCardType/AttackTypes/") + c.family) << c.job;
        EXPECT_EQ(card->minType->activeSelf(), !c.weapon.empty()) << c.job;
        if (!c.weapon.empty()) {
            EXPECT_EQ(Sprite(card->minTypeImage), c.weapon);
        }
        EXPECT_EQ(Sprite(card->Icon), "UI/SkillCard/icon");
    }
    // Another job leaves the look as it was.
    card->skillShowInfo = Row(999, 1);
    card->SetShowInfo2();
    EXPECT_EQ(Sprite(card->skillTypeImage), "UI/SkillCardType/AttackTypes/img_fashu");
}

TEST_F(CardViewsTest, QualityFramesAndTheDefaultWarning) {
    std::vector<std::string> warnings;
    // The sink holds a reference to the local warnings, so it is removed before the ASSERT below,
    // which may leave the test early.
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning && text.find("Quality") != std::string_view::npos)
            warnings.emplace_back(text);
    });
    card->skillShowInfo = Row(0, 3);
    card->SetSkillQuality();
    // Quality counts from 1 and the sprites from 0, so 3 gives index 2. Quality 0 falls back to
    // index 0 and logs the single warning expected.
    EXPECT_EQ(Sprite(card->bg2), card->bg2Sprite[2]);
    EXPECT_EQ(Sprite(card->miniBg), card->miniBgSprite[2]);
    card->skillShowInfo = Row(0, 0);
    card->SetSkillQuality();
    EXPECT_EQ(Sprite(card->bg2), card->bg2Sprite[0]);
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "SkillQuality is into Default");
}

TEST_F(CardViewsTest, TapTellsTheOwnerAndSelectionScales) {
    card->Init(owner, 1001, true, false);
    EXPECT_EQ(card->skillShowInfo->Id(), 1001);
    card->ClickInCard();
    EXPECT_EQ(owner->picked, card);
    // Picker only records the tap, so the selection is made by hand.
    card->SelectCard();
    EXPECT_TRUE(card->isSelect && card->Effect->activeSelf());
    EXPECT_FLOAT_EQ(card->transform()->localScale().x, CardItem::kSelectScale);
    card->CancelSelectCard();
    EXPECT_FALSE(card->isSelect || card->Effect->activeSelf());
    EXPECT_FLOAT_EQ(card->transform()->localScale().x, 1.0f);
    // A destroyed owner is never called.
    owner->picked = nullptr;
    // The card still holds its link to the owner; the check is that the tap returns without a
    // crash.
    engine::Object::DestroyImmediate(owner->gameObject());
    card->ClickInCard();
    // A card without a row shows empty and keeps working.
    card->Init(nullptr, 424242);
    EXPECT_EQ(card->skillShowInfo->Id(), 0);
}
