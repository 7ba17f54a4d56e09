/*
 * Opens the in-run pack panel on top of a started battle run and checks what its pages show for
 * the cards, props, attack and equipment held at that moment. A test puts state into the run
 * through CardManager or the hero, opens the panel through UIManager, and then reads the widgets
 * of one page directly. Pages are found by position: 0 holds the attributes, 1 the skills, 2 the
 * props. Closing and tab changes take time, so frames are run after them before anything is read.
 * Several tests also reopen the panel to see what it keeps and what it builds anew.
 */
#include "run/GamePackPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ai/WeaponSystem.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/PropPanels.h"
#include "battle/units/EquipTypes.h"
#include "battle/units/SkillAttribute.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "heroes/RoleManager.h"
#include "player/UserDataManager.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/UIManager.h"

namespace {

class GamePackPanelTest : public BattleSceneFixture {
protected:
    // The base fixture comes first, and StartPanelRun then supplies the hero that the attribute
    // test reads and changes. A fatal failure here, such as the prop table not loading, makes
    // gtest skip the test body, so no test runs half prepared.
    void SetUp() override {
        BattleSceneFixture::SetUp();
        StartPanelRun(run, hero, 6);
        ASSERT_TRUE(PropManager::LoadTable());
        user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        // This agrees with the six slots the skill test expects: four cards plus two slots that
        // are unlocked but empty.
        user->MaxSkillNum.SetValue(6);
    }
    // Two frames are run after opening so that work the pages do in their first updates is
    // finished before a test reads them.
    GamePackPanel* Open() {
        auto* panel = UIManager::GetInstance()->OpenUIForms<GamePackPanel>(UIPanelType::GamePackPanel);
        arpg::test::RunFrames(2, 0.05f);
        return panel;
    }
    // A wrong index, even a negative one, which the cast turns into a huge number, makes at()
    // throw instead of reading past the list.
    template <class C> static C* Page(GamePackPanel* panel, int page) {
        return panel->goPageLists.at(static_cast<size_t>(page))->GetComponent<C>();
    }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<none>"); }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    UserDataManager* user = nullptr;
};

TEST_F(GamePackPanelTest, SixSlotsShowTheFourCardsNotFromEquipmentThenTwoEmptySlots) {
    for (int card : {1100, 1101, 1001}) ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(card)));
    // The equipment card is gained between the others, so the test also shows that leaving it out
    // does not disturb the order of its neighbours.
    ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(1003), CardSource::Equipment));
    ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(1401)));
    GamePackPanel* panel = Open();
    ASSERT_TRUE(panel);
    auto* skills = Page<GamePackSkillContent>(panel, 1);
    ASSERT_EQ(skills->gamePackSkills.size(), 6u);
    std::vector<int> shown;
    std::vector<CardSkillSlotState> states;
    // The state is recorded for every slot but the skill only for equipped ones, since the skill
    // value of an empty slot is not part of what is checked.
    for (const auto& slot : skills->gamePackSkills) {
        states.push_back(slot->cardSkillSlotState);
        if (slot->cardSkillSlotState == CardSkillSlotState::Equipped) shown.push_back(slot->skillType);
    }
    // Latest gain first, as the deck keeps them.
    EXPECT_EQ(shown, (std::vector<int>{1401, 1001, 1101, 1100}));
    using S = CardSkillSlotState;
    EXPECT_EQ(states, (std::vector<S>{S::Equipped, S::Equipped, S::Equipped, S::Equipped, S::UnLockNotEquipped,
                                      S::UnLockNotEquipped}));
    // The job marks: a melee hero's own card, a ranged hero's own card, a card for all.
    struct Look {
        size_t slot;
        const char* family;
        bool weaponBadge;
        const char* badge;
    };
    // Slots run from the latest gain to the earliest: slot 3 is 1100, 2 is 1101, 1 is 1001 and 0
    // is 1401. Slots 3 and 0 share a family picture but only slot 3 has a weapon badge, so the two
    // marks must be decided separately.
    const Look looks[] = {
        {3, "UI/SkillCardType/AttackTypes/img_jinzhan", true, "UI/SkillCardType/Weapons/img_Infighting_101"},
        {2, "UI/SkillCardType/AttackTypes/img_yuancheng", true, "UI/SkillCardType/Weapons/img_Remote_201"},
        {1, "UI/SkillCardType/AttackTypes/img_tongyong", false, ""},
        {0, "UI/SkillCardType/AttackTypes/img_jinzhan", false, ""},
    };
    for (const Look& l : looks) {
        GamePackSkill* slot = skills->gamePackSkills[l.slot].get();
        EXPECT_EQ(slot->skillTypeImage->spritePath(), l.family) << l.slot;
        EXPECT_EQ(slot->minType->activeSelf(), l.weaponBadge) << l.slot;
        // The badge picture is compared only where the badge is visible; a hidden one may hold any
        // sprite.
        if (l.weaponBadge) EXPECT_EQ(slot->minTypeImage->spritePath(), l.badge) << l.slot;
        EXPECT_TRUE(slot->goSkillCard->activeSelf());
        EXPECT_FALSE(slot->goSkillSlot->activeSelf());
    }
    // Slot 4 is the first one past the four cards. It must show the empty frame without the lock,
    // because its state is unlocked and not equipped.
    EXPECT_FALSE(skills->gamePackSkills[4]->goSkillCard->activeSelf());
    EXPECT_TRUE(skills->gamePackSkills[4]->goSkillSlot->activeSelf());
    EXPECT_FALSE(skills->gamePackSkills[4]->goLock->activeSelf());
    EXPECT_EQ(skills->equipCardItems.size(), 6u);

    // A tapped card shows alone, read only.
    skills->gamePackSkills[0]->OnSkillClick();
    auto* shownCard = engine::GameObject::FindObjectOfType<CardSelectPanel>();
    ASSERT_TRUE(shownCard);
    EXPECT_TRUE(shownCard->gameObject()->activeSelf());

    // Closed, the slots go; reopened, they are built again from the run as it is then.
    panel->OnCloseClick();
    // Ten frames of 0.05 give the panel half a second to close. The page pointer is read
    // afterwards, so the page object has to outlive the closing.
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_TRUE(skills->gamePackSkills.empty());
}

TEST_F(GamePackPanelTest, PropsListGainsThenCursesOrOnlyTheEmptyPicture) {
    GamePackPanel* panel = Open();
    ASSERT_TRUE(panel);
    auto* props = Page<GamePackPropContent>(panel, 2);
    EXPECT_TRUE(props->nullPropImg->activeSelf());
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<GamePackProp>().size() <= 1) << "only the hidden template";
    panel->OnCloseClick();
    arpg::test::RunFrames(10, 0.05f);

    // 501 is gained first yet expected last, so plain gain order would fail here.
    for (int prop : {501, 101, 102}) ASSERT_TRUE(CardManager::AddProp(static_cast<PropType>(prop)));
    arpg::test::RunFrames(2, 0.05f);
    panel = Open();
    // The page pointer comes from the first opening, so this check relies on the panel being
    // reopened as the same object with the same pages.
    EXPECT_FALSE(props->nullPropImg->activeSelf());
    std::vector<int> cells;
    engine::Transform* list = props->transContent->transform();
    // Children are read in their order in the hierarchy, and those without the cell component are
    // skipped.
    for (int i = 0; i < list->childCount(); ++i)
        if (auto* cell = list->GetChild(i)->gameObject()->GetComponent<GamePackProp>()) cells.push_back(cell->propType);
    EXPECT_EQ(cells, (std::vector<int>{101, 102, 501}));

    // Child 2 is the cell of 501 only while the first three children are all prop cells, which the
    // loop above would not notice by itself.
    auto* curse = list->GetChild(2)->gameObject()->GetComponent<GamePackProp>();
    curse->OnPropClick();
    auto* info = engine::GameObject::FindObjectOfType<PropInfoPanel>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->panelType, PropPanelType::Show);
}

// The bonus is the final attack less the base. It is rounded to the nearest whole number before
// the choice to show it: 0.4 becomes 0 and stays hidden, 12.4 becomes +12 and 12.6 becomes +13.
TEST_F(GamePackPanelTest, TheAttackBonusShowsOnlyWhenItRoundsAboveZero) {
    struct Case {
        float bonus;
        bool shown;
        const char* text;
    };
    const Case cases[] = {{0, false, ""}, {0.4f, false, ""}, {12.4f, true, "+12"}, {12.6f, true, "+13"}};
    GamePackPanel* panel = Open();
    ASSERT_TRUE(panel);
    auto* page = Page<GamePackAttributeContent>(panel, 0);
    const float base = hero->GetAttributesValue(SkillAttribute::Attack, false);
    for (const Case& c : cases) {
        // The final value is written directly and the page refreshed by hand, so all rows run
        // within one opening. Adding to the same base each time keeps the bonuses from piling up.
        hero->attributes.SetFinal(SkillAttribute::Attack, base + c.bonus);
        page->Refresh();
        EXPECT_EQ(page->txtTempAtk->gameObject()->activeSelf(), c.shown) << c.bonus;
        if (c.shown) EXPECT_EQ(Text(page->txtTempAtk), c.text);
    }
    // The final attack is still base plus 12.6 at this point, so the main number must come from
    // the base and not from the total.
    EXPECT_EQ(Text(page->txtAtk), std::to_string(std::lround(base)));
    EXPECT_EQ(Text(page->txtFighting),
              Vrel::VrelExtend::ToText("战斗背包_战斗力") + std::to_string(RoleManager::Instance().GetFight()));
    // An empty part hides its cell; a worn one shows it.
    const EquippedMap worn = EquipManager::EquippedEquipment();
    // Parts are numbered from 1 and cells from 0, so part 1 uses cell 0. The size is asserted
    // first because the indexing below does no bounds check.
    ASSERT_EQ(page->alreadyEquipItems.size(), 6u);
    for (const auto& [part, item] : worn)
        EXPECT_EQ(page->alreadyEquipItems[static_cast<size_t>(part) - 1]->gameObject()->activeSelf(), item != nullptr)
            << static_cast<int>(part);
}

TEST_F(GamePackPanelTest, EachOpeningTakesAFreshHeroModelPlayingTheWeaponsIdle) {
    GamePackPanel* panel = Open();
    ASSERT_TRUE(panel);
    engine::GameObject* model = panel->playerModel.get();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transform()->parent(), panel->PlayerNode->transform());
    EXPECT_EQ(model->transform()->localScale(), engine::Vector3(1.8f, 2, 1.8f));
    // The expected state is built from the weapon in use, as its name followed by "_Idle", so the
    // test holds for whichever weapon the profile wears.
    const std::string idle =
        std::string(WeaponSystem::WeaponName(EquipManager::GetWeaponTypeByCurEquipProfession())) + "_Idle";
    auto animators = model->GetComponentsInChildren<engine::Animator>(true);
    // Without this assertion an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(animators.empty());
    for (auto* a : animators) EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName(idle));

    panel->OnCloseClick();
    arpg::test::RunFrames(10, 0.05f);
    panel = Open();
    ASSERT_TRUE(panel->playerModel.get());
    // The last model went back to the pool: one model under the holder, however often it opens.
    int shownModels = 0;
    engine::Transform* holder = panel->PlayerNode->transform();
    // Each active child adds one. Inactive children may remain under the holder without failing
    // the test.
    for (int i = 0; i < holder->childCount(); ++i) shownModels += holder->GetChild(i)->gameObject()->activeSelf();
    EXPECT_EQ(shownModels, 1);
}

TEST_F(GamePackPanelTest, TabsMoveTheMarkerAndTitleAndTheStripCentresThePage) {
    GamePackPanel* panel = Open();
    ASSERT_TRUE(panel);
    // The order jumps in both directions and ends on page 1, which the check after reopening
    // depends on.
    for (int page : {2, 0, 3, 1}) {
        panel->OnChangePakeClick(page);
        // Eight frames of 0.05 allow 0.4 seconds for the strip to slide to its place.
        arpg::test::RunFrames(8, 0.05f);
        EXPECT_EQ(panel->currentPake, page);
        EXPECT_EQ(Text(panel->txt_title), Vrel::VrelExtend::ToText(GamePackPanel::kTitleKeys[page]));
        for (int i = 0; i < GamePackPanel::kPageCount; ++i)
            EXPECT_EQ(panel->btn_attributes[static_cast<size_t>(i)]->isSelect, i == page);
        // pageWidth covers the whole strip, so one page is that width divided by the page count,
        // and the strip moves left to the middle of the chosen page. With four pages in a strip
        // 4000 wide, page 1 gives -(1000 * 1.5) = -1500.
        EXPECT_NEAR(panel->pageStrip->transform()->localPosition().x,
                    -(panel->pageWidth / GamePackPanel::kPageCount) * (page + 0.5f), 0.01f);
    }
    // The page last shown stays for the next opening.
    panel->OnCloseClick();
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_EQ(Open()->currentPake, 1);
}

} // namespace
