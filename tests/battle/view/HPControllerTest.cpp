/*
 * Checks a health bar and the damage numbers that float above it, by calling the bar directly and
 * then stepping frames of fixed length. The fixture builds a fresh engine, an object pool and one
 * bar from its registered template, in that order, before a test runs. Numbers are read back from
 * the children of the bar's number node, where the newest one stands last. Time scale and the
 * random seed are engine-wide state, so the fixture sets both before a test and puts the time
 * scale back after it.
 */
#include "battle/view/HPController.h"

#include <gtest/gtest.h>

#include "battle/skills/ObjectPool.h"
#include "engine/anim/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEnv.h"
#include "ui/startup/PlayerSettingManager.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {
// At 0.01 s a frame, lifetimes turn into whole frame counts: 0.55 s is 55 frames.
constexpr float kDt = 0.01f;

class HPControllerTest : public ::testing::Test {
protected:
    // The templates have to be registered before the load by path, and the pool is in the scene
    // before the first number is asked for. The fixed seed repeats the same random offsets from
    // run to run. The null checks use ASSERT because the tests use bar without checking it again.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        engine::Random::InitState(7);
        RegisterHpBarTemplates();
        pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
        GameObject* tpl = engine::Resources::Load(HPController::kBarPath);
        ASSERT_NE(tpl, nullptr);
        bar = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr))->GetComponent<HPController>();
        ASSERT_NE(bar, nullptr);
    }
    // Restores normal speed even when a test ends early while the game is paused.
    void TearDown() override { engine::Time::setTimeScale(1); }

    // Lists the numbers on show in sibling order, so index 0 is the oldest and back() the newest.
    // Inactive children are skipped, since a finished number is switched off rather than
    // destroyed. The pointers stay owned by the scene and can come to stand for a later number
    // once they are reused.
    std::vector<HPTxt*> ActiveNumbers() const {
        std::vector<HPTxt*> out;
        engine::Transform* node = bar->damageParentNode->transform();
        for (int i = 0; i < node->childCount(); ++i)
            if (GameObject* go = node->GetChild(i)->gameObject(); go->activeSelf())
                out.push_back(go->GetComponent<HPTxt>());
        return out;
    }
    // Goes through the same two steps as a shown number: TextOf picks the characters and the
    // colour, then GetTxtStr turns them into sprite tags. The second step needs an object, so a
    // scratch one stands in without any game object around it.
    static std::string Glyphs(const DamageTxtInfo& info) {
        HPTxt scratch;
        std::string text, colour;
        HPTxt::TextOf(info, text, colour);
        return scratch.GetTxtStr(text, colour);
    }

    ObjectPool* pool = nullptr;
    HPController* bar = nullptr;
};

// Digits map to the sprite of the same index, so 40 ends in sprites 4 and 0. Sprite 15 leads when
// the second field is 1, and the element sprites 16 to 19 carry no colour. Fire with 123 thus
// gives 15, 19, 11, 1, 2, 3. Dodge ignores its value of 5, and Headshot and Protected give no
// glyphs at all.
TEST_F(HPControllerTest, NumbersRenderTheirGlyphsAndColoursByKind) {
    struct Case {
        DamageTxtInfo info;
        const char* glyphs;
    } cases[] = {
        {{HpDamageType::Fire, 1, {}, 123},
         "<sprite=15 color=#f63737><sprite=19><sprite=11 color=#f63737><sprite=1 color=#f63737>"
         "<sprite=2 color=#f63737><sprite=3 color=#f63737>"},
        {{HpDamageType::Dodge, 0, {}, 5},
         "<sprite=12 color=#6affd2><sprite=13 color=#6affd2><sprite=14 color=#6affd2><sprite=14 color=#6affd2>"},
        {{HpDamageType::Heal, 0, {}, 40}, "<sprite=10 color=#a8ff5c><sprite=4 color=#a8ff5c><sprite=0 color=#a8ff5c>"},
        {{HpDamageType::Normal, 0, {}, 7}, "<sprite=11 color=#f7ead2><sprite=7 color=#f7ead2>"},
        {{HpDamageType::Normal, 1, {}, 7},
         "<sprite=15 color=#f26510><sprite=11 color=#f26510><sprite=7 color=#f26510>"},
        {{HpDamageType::Water, 0, {}, 2}, "<sprite=16><sprite=11 color=#3abaf7><sprite=2 color=#3abaf7>"},
        {{HpDamageType::Wind, 0, {}, 2}, "<sprite=17><sprite=11 color=#6affd2><sprite=2 color=#6affd2>"},
        {{HpDamageType::Earth, 0, {}, 2}, "<sprite=18><sprite=11 color=#ffd68e><sprite=2 color=#ffd68e>"},
        {{HpDamageType::AddTime, 0, {}, 3},
         "<sprite=10 color=#a8ff5c><sprite=3 color=#a8ff5c><sprite=14 color=#a8ff5c>"},
        {{HpDamageType::Headshot, 0, {}, 30}, ""},
        {{HpDamageType::Protected, 0, {}, 30}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Glyphs(c.info), c.glyphs) << "kind " << static_cast<int>(c.info.type);
}

// Follows the area bookkeeping: a number takes an area out of availableHpTextAreas, holds it in
// textArea and hands it back when it is recycled.
TEST_F(HPControllerTest, NumbersTakeFreeAreasTheFirstInTheMiddleAndTheSeventhDropsTheOldest) {
    bar->ShowHPTxt({HpDamageType::Normal, 0, {}, 10});
    auto numbers = ActiveNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->transform()->localPosition(), Vector3(0, 5, 0)) << "the first lands on the middle area";
    EXPECT_EQ(numbers[0]->textArea, (HpTextArea{0, 0}));

    // The amounts start at 10 because an amount of zero would show nothing.
    for (int i = 0; i < 5; ++i) bar->ShowHPTxt({HpDamageType::Normal, 0, {}, 10 + i});
    numbers = ActiveNumbers();
    ASSERT_EQ(numbers.size(), 6u);
    EXPECT_TRUE(bar->availableHpTextAreas.empty()) << "six numbers hold all six areas";
    // Starts at 1 because the first number sits exactly on its area's centre. The centres lie 4
    // units apart and the random offset is at most 1 either way, so area x = 1 allows 3 to 5 and
    // neighbouring areas cannot overlap.
    for (size_t i = 1; i < numbers.size(); ++i) {
        const HpTextArea a = *numbers[i]->textArea;
        const Vector3 p = numbers[i]->transform()->localPosition() - Vector3(0, 5, 0);
        const float x0 = 4.0f * a.x - 1, y0 = 4.0f * a.y - 1;
        EXPECT_GE(p.x, x0);
        EXPECT_LE(p.x, x0 + 2);
        EXPECT_GE(p.y, y0);
        EXPECT_LE(p.y, y0 + 2);
    }
    // Keep the pointer now, as the list is read again below and index 0 will then be another
    // number.
    HPTxt* oldest = numbers[0];

    bar->ShowHPTxt({HpDamageType::Normal, 0, {}, 99});
    numbers = ActiveNumbers();
    EXPECT_EQ(numbers.size(), 6u) << "at most six per bar";
    EXPECT_EQ(std::find(numbers.begin(), numbers.end(), oldest), numbers.end() - 1)
        << "the oldest was recycled at once and handed out again as the newest";
    EXPECT_EQ(numbers.back()->textArea, (HpTextArea{0, 0})) << "its middle area came back and was taken again";

    // with every area taken the number goes to a random spot beside the head
    bar->availableHpTextAreas.clear();
    // If it still held an area, that area would be freed first and the new number would take it
    // instead of going to the side.
    numbers[0]->textArea.reset(); // the next one drops it, and it gives back no area
    bar->ShowHPTxt({HpDamageType::Normal, 0, {}, 5});
    HPTxt* side = ActiveNumbers().back();
    EXPECT_FALSE(side->textArea.has_value());
    // The distance is checked without its sign because the random spot may fall on either side.
    const Vector3 p = side->transform()->localPosition() - Vector3(0, 5, 0);
    EXPECT_GE(std::abs(p.x), 20.0f);
    EXPECT_LE(std::abs(p.x), 50.0f);
}

// Runs the kinds one after another on the same bar, so a later case also proves that the number
// from the case before was really returned and can be used again.
TEST_F(HPControllerTest, NumbersLiveByKindGoBackToThePoolAndFreezeWhilePaused) {
    struct Case {
        DamageTxtInfo info;
        float life;
        float maxScale;
    } cases[] = {
        {{HpDamageType::Normal, 0, {}, 10}, 0.55f, 0.9f},
        {{HpDamageType::Heal, 0, {}, 10}, 0.70f, 0.9f},
        {{HpDamageType::Fire, 1, {}, 10}, 0.95f, 1.35f},
        {{HpDamageType::Headshot, 0, {}, 10}, 0.95f, 1.35f},
    };
    for (const auto& c : cases) {
        bar->ShowHPTxt(c.info);
        HPTxt* n = ActiveNumbers().back();
        const bool headshot = c.info.type == HpDamageType::Headshot;
        EXPECT_EQ(n->headshotGo->activeSelf(), headshot);
        EXPECT_EQ(n->hpGo->activeSelf(), !headshot);
        // After 0.30 s the number has reached its full size and has not begun to fade, so scale
        // and alpha are both steady here.
        arpg::test::RunFrames(30, kDt); // past grow and settle
        EXPECT_NEAR(n->transform()->localScale().x, c.maxScale, 1e-4);
        EXPECT_FLOAT_EQ(n->txt->color().a, 1.0f);

        // The 200 paused frames make 2 s, more than twice the longest life in the table, so a
        // number that ignored the pause would be gone.
        engine::Time::setTimeScale(0);
        arpg::test::RunFrames(200, kDt);
        EXPECT_TRUE(n->gameObject()->activeSelf()) << "a paused game freezes its numbers";
        engine::Time::setTimeScale(1);

        // Brackets the end of life. For 0.55 s, 0.25 s remain, which is 25 frames less 3, so the
        // number is still alive at about 0.52 s; six more frames carry it past 0.55 s. The margin
        // also absorbs the cast rounding down.
        arpg::test::RunFrames(static_cast<int>((c.life - 0.30f) / kDt) - 3, kDt);
        EXPECT_TRUE(n->gameObject()->activeSelf()) << "kind " << static_cast<int>(c.info.type);
        arpg::test::RunFrames(6, kDt);
        EXPECT_FALSE(n->gameObject()->activeSelf()) << "kind " << static_cast<int>(c.info.type);
        EXPECT_EQ(n->phase, 4);
        EXPECT_EQ(bar->availableHpTextAreas.size(), 6u) << "its area went back";
        ASSERT_NE(pool->GetObjects(HPController::kNumberPoolName), nullptr);
        // A count of one after each kind shows that the same object is reused rather than a new
        // copy made.
        EXPECT_EQ(pool->GetObjects(HPController::kNumberPoolName)->size(), 1u) << "one copy, back in the pool";
    }
}

// The other tests show numbers without a settings manager, so here it is added only to switch them
// off and on again. Each change to Info() is followed by a refresh before the bar is tried.
TEST_F(HPControllerTest, ZeroAndSwitchedOffNumbersAreDropped) {
    bar->ShowHPTxt({HpDamageType::Normal, 0, {}, 0});
    EXPECT_TRUE(ActiveNumbers().empty());
    auto* settings = GameObject::Create("Settings")->AddComponent<PlayerSettingManager>();
    settings->Info().isFlyWord = false;
    settings->RefrshPlayerSettingInfo();
    bar->ShowHPTxt({HpDamageType::Normal, 0, {}, 10});
    EXPECT_TRUE(ActiveNumbers().empty());
    settings->Info().isFlyWord = true;
    settings->RefrshPlayerSettingInfo();
    bar->ShowHPTxt({HpDamageType::Normal, 0, {}, 10});
    EXPECT_EQ(ActiveNumbers().size(), 1u);
}

// The fill takes its new width at once while hpBgSprite follows over time. With a width of 1.5,
// going from 50 to 80 percent puts the fill at 1.2 and starts the trail at 0.75.
TEST_F(HPControllerTest, HealthBarJumpsAndItsTrailCatchesUpInAThirdOfASecond) {
    const float width = bar->baseSprWidth;
    EXPECT_FLOAT_EQ(width, 1.5f) << "the fill picture's pixel width / 100";
    bar->UpdateHealthBar(50, 100);
    // Lets the trail settle at half width first, so that the next change has a known start.
    arpg::test::RunFrames(40, kDt);
    bar->UpdateHealthBar(80, 100);
    EXPECT_FLOAT_EQ(bar->hpSprite->size.x, 0.8f * width);
    EXPECT_FLOAT_EQ(bar->hpBgSprite->size.x, 0.5f * width) << "the trail starts at the old width";
    EXPECT_EQ(bar->hpTxt->text, "80");
    arpg::test::RunFrames(15, kDt);
    EXPECT_GT(bar->hpBgSprite->size.x, 0.5f * width);
    EXPECT_LT(bar->hpBgSprite->size.x, 0.8f * width);
    // Together with the 15 frames above this is 0.31 s, by which time the trail has landed on the
    // fill's width.
    arpg::test::RunFrames(16, kDt);
    EXPECT_FLOAT_EQ(bar->hpBgSprite->size.x, 0.8f * width);

    bar->UpdateHealthBar(12.2f, 100);
    EXPECT_EQ(bar->hpTxt->text, "13") << "the number rounds up";
    // A plain division of zero by zero would give NaN as the width, so a maximum of zero needs its
    // own answer.
    bar->UpdateHealthBar(0, 0);
    EXPECT_FLOAT_EQ(bar->hpSprite->size.x, 0) << "no max HP shows an empty bar";
}

// The picture changes exactly at the full value: 5 of 10 keeps the first one, 10 of 10 shows the
// second. At 15 of 10 the ratio is held at 1, so the bar does not grow past its frame.
TEST_F(HPControllerTest, WeaponSkillBarSwitchesToReadyAtFullAndStaysFullAbove) {
    const float width = bar->baseSprWidth;
    bar->UpdateWeaponSkillBar(5, 10);
    EXPECT_FLOAT_EQ(bar->weaponSkill->size.x, 0.5f * width);
    EXPECT_EQ(bar->weaponSkill->sprite.path, bar->weaponSkillSpr[0]);
    bar->UpdateWeaponSkillBar(10, 10);
    EXPECT_EQ(bar->weaponSkill->sprite.path, bar->weaponSkillSpr[1]);
    bar->UpdateWeaponSkillBar(15, 10);
    EXPECT_FLOAT_EQ(bar->weaponSkill->size.x, width);
    EXPECT_EQ(bar->weaponSkill->sprite.path, bar->weaponSkillSpr[1]);
}

// The clock needs both an enemy camp and the last argument: camp 0 with true hides it, and so does
// camp 1 with false. For camp 1 the second argument changes the colour, which is also kept in
// initColor.
TEST_F(HPControllerTest, InitPaintsByCampAndTypeAndShowsTheClock) {
    bar->Init(0, 1, true);
    EXPECT_EQ(bar->hpSprite->sprite.path, bar->hpSprList[0]);
    EXPECT_EQ(bar->hpSprite->color, Color(104 / 255.0f, 219 / 255.0f, 53 / 255.0f, 1));
    EXPECT_FALSE(bar->clockImg->activeSelf()) << "the clock is for enemies";
    bar->Init(1, 2, true);
    EXPECT_EQ(bar->hpSprite->sprite.path, bar->hpSprList[1]);
    EXPECT_EQ(bar->hpSprite->color, *Color::ParseHtml("#a149c2"));
    EXPECT_TRUE(bar->clockImg->activeSelf());
    bar->Init(1, 3, false);
    EXPECT_EQ(bar->initColor, *Color::ParseHtml("#b82b35"));
    EXPECT_FALSE(bar->clockImg->activeSelf());
}

TEST_F(HPControllerTest, LowHpPulsesToTheLineColourAndBack) {
    bar->Init(0, 1, false);
    const Color red(1, 0, 0, 1);
    // One line at 0.3 of full health: 20 of 100 falls below it and 90 of 100 does not. The pulse
    // takes 1 s, so red peaks at 0.5 s and 1.5 s with the starting colour in between.
    bar->hpLineColorInfos = {{true, 0.3f, red, 1.0f, 0}};
    bar->UpdateHealthBar(20, 100);
    arpg::test::RunFrames(50, kDt);
    // The tolerance leaves room for the pulse being about a frame away from its peak.
    EXPECT_NEAR(bar->hpSprite->color.r, red.r, 0.03f);
    EXPECT_NEAR(bar->hpSprite->color.g, red.g, 0.03f);
    arpg::test::RunFrames(50, kDt);
    EXPECT_NEAR(bar->hpSprite->color.g, bar->initColor.g, 0.03f);
    arpg::test::RunFrames(50, kDt);
    EXPECT_NEAR(bar->hpSprite->color.g, red.g, 0.03f) << "it repeats";
    EXPECT_EQ(bar->lastHpLineIndex, 0);

    // Rising above the line ends the pulse within a frame, exactly on initColor rather than at
    // some blend, and index -1 stands for no line.
    bar->UpdateHealthBar(90, 100);
    arpg::test::RunFrames(1, kDt);
    EXPECT_EQ(bar->hpSprite->color, bar->initColor);
    EXPECT_EQ(bar->lastHpLineIndex, -1);
}

} // namespace
