/*
 * Checks the hero info panel on two levels: AttributeTexts as a plain conversion from attribute
 * values to twelve strings, and the opened panel with its labels and equipment lines. The panel
 * tests wear pieces, let a tick pass, then open the panel and compare its public fields. Because
 * they write into the attribute map that RoleManager shares, the fixture keeps a copy and puts it
 * back after each test.
 */
#include "heroes/PlayerInfoPanel.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/units/AttributeInfo.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "equipment/EquipSkillCards.h"
#include "heroes/RoleManager.h"
#include "tests/equipment/EquipOpsFixture.h"

namespace {

using A = SkillAttribute;

constexpr int32_t kSword = 131010;      // melee weapon
constexpr int32_t kMeleeHelm = 231010;  // a melee card
constexpr int32_t kRangedHelm = 232010; // a ranged card

TEST(PlayerInfoTexts, RoundingAndPercentRules) {
    // The values are set in the order the texts come back. Crit rate and crit multiplier show
    // value * 100, so 1.5 gives 150%, while the element factors show their distance from 1: 1.25
    // gives 25% and 0.9 gives -10%. Block keeps its plain number.
    AttributeValues a;
    a[A::Attack] = 12.5f; // a half goes to the even neighbour
    a[A::MaxHp] = 13.5f;
    a[A::PhysicalDefense] = 99.4f;
    a[A::MagicDefense] = -0.4f; // never "-0"
    a[A::Dexterity] = 1.0f / 3.0f;
    a[A::CritRate] = 0.05f;
    a[A::Block] = 0.1f;
    a[A::CritMultiplier] = 1.5f;
    a[A::WindFactor] = 1.0f;
    a[A::EarthFactor] = 1.25f;
    a[A::IceFactor] = 1.1f;
    a[A::FireFactor] = 0.9f;
    const std::vector<std::string> expected = {"12",  "14",   "99", "0",   "0.3333333", "5%",
                                               "0.1", "150%", "0%", "25%", "10%",       "-10%"};
    EXPECT_EQ(PlayerInfoPanel::AttributeTexts(a), expected);
}

TEST(PlayerInfoTexts, BaseElementFactorsReadZeroPercentAndBrokenValuesReadZero) {
    AttributeValues a;
    for (A f : {A::WindFactor, A::EarthFactor, A::IceFactor, A::FireFactor}) a[f] = 1.0f;
    // Index 0 is rounded to a whole number and index 4 prints decimals, so a broken value is tried
    // on both kinds of text.
    a[A::Attack] = std::nanf("");
    a[A::Dexterity] = INFINITY;
    const auto texts = PlayerInfoPanel::AttributeTexts(a);
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[0], "0");
    EXPECT_EQ(texts[4], "0");
    for (size_t i = 8; i < 12; ++i) EXPECT_EQ(texts[i], "0%") << i;
}

class PlayerInfoPanelTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        // Copies the values and not the pointer, which would follow whatever the test writes.
        kept = *RoleManager::Instance().finalCharacterAttributes;
    }
    void TearDown() override {
        *RoleManager::Instance().finalCharacterAttributes = kept;
        EquipOpsFixture::TearDown();
    }
    static std::vector<EquipUseType> States(const PlayerInfoPanel& panel) {
        std::vector<EquipUseType> states;
        // A null line is reported as None, so a missing line shows up as a mismatch instead of a
        // crash.
        for (const auto& line : panel.equipEffectItems)
            states.push_back(line ? line->equipUseType : EquipUseType::None);
        return states;
    }
    AttributeValues kept;
};

TEST_F(PlayerInfoPanelTest, ShowsTheFinalAttributesAndOneEffectLinePerPart) {
    Wear(Own(kSword, 3, 1));
    Wear(Own(kMeleeHelm, 3, 1));
    Tick();
    auto& final = *RoleManager::Instance().finalCharacterAttributes;
    // Written after Tick, since a recompute still due from wearing the pieces would replace these
    // values.
    final[A::Attack] = 250.5f;
    final[A::CritRate] = 0.05f;
    final[A::FireFactor] = 1.0f;
    auto* panel = PlayerInfoPanel::Open();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->textAtk->text(), "250");
    EXPECT_EQ(panel->textCrit->text(), "5%");
    EXPECT_EQ(panel->textFire->text(), "0%");
    using U = EquipUseType;
    EXPECT_EQ(States(*panel), (std::vector<U>{U::HaveSkill, U::HaveSkill, U::NoEquipment, U::NoEquipment,
                                              U::NoEquipment, U::NoEquipment}));
    EXPECT_TRUE(panel->equipEffectItems[2]->lockText->gameObject()->activeSelf());

    panel->closeBtn->GetComponent<engine::Button>()->onClick.Invoke();
    Wait(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
}

TEST_F(PlayerInfoPanelTest, ACardThatDoesNotSuitTheWeaponShowsAsNotTakingEffectAndReopeningReusesTheLines) {
    Wear(Own(kSword, 3, 1));
    Wear(Own(kMeleeHelm, 3, 1));
    Tick();
    auto* panel = PlayerInfoPanel::Open();
    ASSERT_TRUE(panel);
    panel->OnClick_Close();
    Wait(0.5f);

    Wear(Own(kRangedHelm, 3, 1));
    Tick();
    auto* again = PlayerInfoPanel::Open();
    ASSERT_EQ(again, panel);
    ASSERT_EQ(again->equipEffectItems.size(), 6u);
    // Still six children after the second opening; building the lines anew without reuse would
    // leave twelve.
    EXPECT_EQ(again->equipEffectRoot->transform()->childCount(), 6);
    EXPECT_EQ(again->equipEffectItems[0]->equipUseType, EquipUseType::HaveSkill);
    EXPECT_EQ(again->equipEffectItems[1]->equipUseType, EquipUseType::NoTakeEffect);

    // Without a weapon no card takes effect.
    again->OnClick_Close();
    Wait(0.5f);
    EquipManager::TakeDownEquip(EquipPart::Weapon);
    Tick();
    ASSERT_TRUE(PlayerInfoPanel::Open());
    EXPECT_EQ(panel->equipEffectItems[0]->equipUseType, EquipUseType::NoEquipment);
    EXPECT_EQ(panel->equipEffectItems[1]->equipUseType, EquipUseType::NoTakeEffect);
}

} // namespace
