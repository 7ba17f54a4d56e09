/*
 * Drives the camp room's panel through its public methods, the way its buttons would, and checks
 * the hero, the offered options and the room's pass. A test first gives the hero attributes, cards
 * or props, then opens the camp, whose Init works out the options from them. Choosing one heals,
 * raises attack, or opens a card, prop, purify or forge panel whose closing leads back to the
 * camp. Many results land after animations or locks, so frames are run before they are checked.
 * Attributes, rooms and game modes are shared state that carries over between the cases of one
 * test.
 */
#include "run/CampPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <utility>
#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BtnItemAni.h"
#include "battle/screens/CardSelectPanel.h"
#include "battle/screens/PropPanels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/text/TextFormat.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UserDataManager.h"
#include "run/ForgePanel.h"
#include "run/GameManager.h"
#include "run/PurifyPanel.h"
#include "run/TransitionPanel.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/run/RunMapFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiAnimWidgets.h"

namespace {

using A = SkillAttribute;
using E = CampPanel::Entry;
constexpr int kCampRoom = 81001;    // its prop pool yields props
constexpr int kNoPropsRoom = 91001; // no prop pool

class CampPanelTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal failure in the base setup returns from that function alone; without this check
        // the lines below would go on with a half-built scene.
        if (HasFatalFailure()) return;
        RoomEventManager::Instance().Init();
        InRoom(kCampRoom);
        // The callback captures this fixture, so teardown has to clear it before the fixture is
        // destroyed.
        RoomEventManager::Instance().onPassOneRoom = [this](int row, bool reward) { passes.emplace_back(row, reward); };
    }
    void TearDown() override {
        RoomEventManager::Instance().onPassOneRoom = nullptr;
        // A static flag: left on, it would put the camps of later tests into the tutorial.
        GuideManager::tutorialLive = false;
        BattleSceneFixture::TearDown();
    }
    static void InRoom(int roomID) {
        // The whole record is copied and set again, so the other fields of the entered room keep
        // their values.
        OneMapRoomData entered = RoomEventManager::Instance().playerEnterOneRoomData.Value();
        entered.roomID = roomID;
        RoomEventManager::Instance().playerEnterOneRoomData.SetValue(entered);
    }
    // Adds to the attribute instead of setting it. Callers that need an exact value pass the
    // target minus the current Final value, which may be negative.
    void Give(A attribute, float value) { hero->AddOtherInfos(attribute, SkillAttributeType::Fixed, value); }
    CampPanel* OpenCamp() {
        auto* camp = UIManager::GetInstance()->OpenUIForms<CampPanel>(UIPanelType::CampPanel);
        if (camp) camp->Init();
        return camp;
    }
    // Walks the entries in enum order, so expected lists must be written in that order too.
    static std::vector<int> Offered(const CampPanel* camp) {
        std::vector<int> out;
        for (int e = E::kRest; e <= E::kLeave; ++e)
            if (camp->Offers(static_cast<E>(e))) out.push_back(e);
        return out;
    }
    // Separate from Offers: a greyed forge button is visible but not offered. HideList is indexed
    // by the entry's number.
    static bool Visible(const CampPanel* camp, int entry) {
        return camp->HideList[static_cast<size_t>(entry)]->activeSelf();
    }
    // 15 frames of 0.05 s make 0.75 s, enough for panels to close but shorter than the 1 s
    // training lock.
    static void Settle() { arpg::test::RunFrames(15, 0.05f); }
    // Searches the texts of the whole scene for an exact match, and counts one only if its parents
    // are active as well.
    static bool TipShown(const std::string& text) {
        for (engine::Text* t : engine::GameObject::FindObjectsOfType<engine::Text>())
            if (t && t->text() == text && t->gameObject()->activeInHierarchy()) return true;
        return false;
    }
    // A hero of exactly that maximum HP, hurt down to 1.
    void HeroOf(float maxHp) {
        Give(A::MaxHp, maxHp - hero->Final(A::MaxHp));
        ASSERT_FLOAT_EQ(hero->Final(A::MaxHp), maxHp);
        // Starting from 1 leaves room for a heal to show before the maximum caps it.
        hero->SetCurHp(1);
    }
    // One pair of row and reward flag for each room pass, so its size also reveals a room passed
    // twice.
    std::vector<std::pair<int, bool>> passes;
};

} // namespace

TEST_F(CampPanelTest, AHeroWithoutCampAttributesCanRestOrLeaveAndTheForgeIsGreyWithoutCards) {
    InRoom(kNoPropsRoom);
    Give(A::CampDigProp, 1); // the room yields no prop: no excavation either
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    EXPECT_EQ(Offered(camp), (std::vector<int>{E::kRest, E::kLeave}));
    EXPECT_TRUE(Visible(camp, E::kUpgrade)) << "the forge button stays, greyed";
    EXPECT_FALSE(camp->HideList.back()->activeSelf());
    EXPECT_EQ(camp->restText->text(), Vrel::VrelExtend::ToText(CampPanel::kRestPlain));
    EXPECT_EQ(camp->Tips->text(), Vrel::VrelExtend::ToText(CampPanel::kTips));
    camp->UpgradeCard(); // no touches on a grey button
    EXPECT_FALSE(Shown<GoldForgePanel>());

    // Closed twice on purpose: the room must still be passed once.
    camp->Close();
    camp->Close();
    Settle();
    EXPECT_EQ(passes, (std::vector<std::pair<int, bool>>{{-1, true}}));
    EXPECT_FALSE(Shown<CampPanel>());
    EXPECT_FLOAT_EQ(hero->CurHp(), hero->Final(A::MaxHp)) << "leaving does not heal";
}

TEST_F(CampPanelTest, OptionsFollowTheHerosAttributes) {
    // The skill gives the forge something to upgrade, and prop 501 is a curse, which gives the
    // purify option something to remove.
    ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(1001)));
    ASSERT_TRUE(CardManager::AddProp(static_cast<PropType>(501)));
    Give(A::CampDigProp, 1);
    Give(A::CampRemoveCurse, 1);
    Give(A::CampUpgradeAttack, 1);
    Give(A::CampGainSkill, 1);
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    EXPECT_EQ(Offered(camp), (std::vector<int>{E::kRest, E::kUpgrade, E::kExcavate, E::kPurify, E::kTrain, E::kLeave}));
    EXPECT_EQ(camp->restText->text(), Vrel::VrelExtend::ToText(CampPanel::kRestWithCard));
    ASSERT_EQ(camp->excavateProps().size(), 1u);
    // The draw must not offer a prop the hero already holds.
    EXPECT_FALSE(CardManager::GetPlayerIsHaveProp(camp->excavateProps().front()));

    Give(A::CampCannotUpgradeSkill, 1);
    // Init works the options out again after the new attribute: the forge is no longer offered,
    // but its button stays in view.
    camp->Init();
    EXPECT_FALSE(camp->Offers(E::kUpgrade));
    EXPECT_TRUE(Visible(camp, E::kUpgrade));
}

TEST_F(CampPanelTest, RestHealsAShareOfMaxHpAndPassesTheRoom) {
    struct Case {
        GameSchemaType mode;
        float discount;
        int amount;
    };
    // 1000 x 0.25 = 250; in the endless deep mode with a discount of 0.5, 125.
    for (const Case& c :
         {Case{GameSchemaType::NormalSchema, 1, 250}, Case{GameSchemaType::EndlessDeepSchema, 0.5f, 125}}) {
        SCOPED_TRACE(c.amount);
        passes.clear();
        GameManager::gameSchemaType = c.mode;
        EndLessDeepManager::SetEndLessCampRoomHpDiscount(c.discount);
        // Set up in the first case and kept for the second, since attributes last through the
        // test.
        if (c.amount == 250) {
            HeroOf(1000);
            Give(A::CampHealRatio, 0.25f - hero->Final(A::CampHealRatio));
        }
        hero->SetCurHp(1);
        CampPanel* camp = OpenCamp();
        ASSERT_TRUE(camp);
        // Read just before the rest, because the progress carries on from one case to the next.
        const int rests = AchievementManager::GetEveryDayTaskProgress(EveryDayTaskType::CampRests);
        camp->Rest();
        camp->Rest(); // a second tap does nothing: one heal, one pass
        EXPECT_EQ(AchievementManager::GetEveryDayTaskProgress(EveryDayTaskType::CampRests), rests + 1);
        // The tip names the amount before the heal bonuses, while the HP check below includes
        // them.
        EXPECT_TRUE(TipShown(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("飘分提示_回复血量"), c.amount)));
        const float bonus = hero->Final(A::HealBonus) + hero->Final(A::CampHealBonus);
        // With bonuses adding up to 1, the hero would go from 1 to 251 in the first case and to
        // 126 in the second; the maximum of 1000 caps larger heals.
        EXPECT_FLOAT_EQ(hero->CurHp(), std::min(1000.0f, 1 + std::round(bonus * static_cast<float>(c.amount))));
        Settle();
        EXPECT_EQ(passes, (std::vector<std::pair<int, bool>>{{-1, true}}));
        EXPECT_FALSE(Shown<CampPanel>());
    }
    // The mode is static, so it is put back for the tests that follow.
    GameManager::gameSchemaType = GameSchemaType::NormalSchema;
}

// A process killed at any write of the rest keeps both its healing and the room's pass, or
// neither: a relaunch never finds the hero healed in a camp it can rest in again.
TEST_F(CampPanelTest, TheRestsHealingAndTheRoomsPassLandTogetherWhereverAKillFalls) {
    // No recorder is needed here: the pass is looked for among the saved keys instead.
    RoomEventManager::Instance().onPassOneRoom = nullptr;
    hero->SetCurHp(1);
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    const Vrel::test::WriteKills kills = Vrel::test::KillBeforeEachWrite([camp] { camp->Rest(); });
    const std::vector<std::string> changed = Vrel::test::ChangedKeys(kills);
    // This check and the next prove that the rest wrote both things; without them, an empty result
    // below could simply mean that nothing was saved.
    EXPECT_NE(std::find(changed.begin(), changed.end(), "BattleCurHp"), changed.end()) << "the rest healed";
    EXPECT_GT(changed.size(), 1u) << "and passed the room";
    EXPECT_EQ(Vrel::test::PartLanded(kills), "");
}

TEST_F(CampPanelTest, RestOffersACardByItsAttributesAndHealsWhetherTakenOrSkipped) {
    struct Case {
        float gainSkill;
        float chance;
        bool offered;
    };
    // The cases are no card, a card by chance, and a card by the gain attribute. A chance of 1.5
    // is above 1, so that offer does not hang on a lucky draw.
    for (const Case& c : {Case{0, 0, false}, Case{0, 1.5f, true}, Case{1, 0, true}}) {
        // Gives each case its own number in a failure message: 0, 1.5 and 10.
        SCOPED_TRACE(c.chance + 10 * c.gainSkill);
        passes.clear();
        Give(A::CampGainSkill, c.gainSkill - hero->Final(A::CampGainSkill));
        // The difference also takes back what the case before gave: the last one adds 0 - 1.5 =
        // -1.5.
        Give(A::CampExtraSkillChoiceChance, c.chance - hero->Final(A::CampExtraSkillChoiceChance));
        hero->SetCurHp(1);
        CampPanel* camp = OpenCamp();
        ASSERT_TRUE(camp);
        camp->Rest();
        auto* picker = Shown<CardSelectPanel>();
        ASSERT_EQ(picker != nullptr, c.offered);
        if (picker) {
            EXPECT_EQ(picker->PanelType, SelectPanelType::GiveOne);
            EXPECT_EQ(picker->skillList.size(), 1u);
            // Resting has not finished while the picker is open: passing now would leave the room
            // before the card is settled.
            EXPECT_TRUE(passes.empty()) << "the heal waits for the card";
            picker->BtnCloseFunc(); // skipped
        }
        Settle();
        EXPECT_GT(hero->CurHp(), 1.0f);
        EXPECT_EQ(passes.size(), 1u);
        EXPECT_FALSE(Shown<CampPanel>());
    }
}

TEST_F(CampPanelTest, ExcavateIsOfferedOnlyWhenTheRoomsPropPoolYieldsAProp) {
    struct Case {
        int room;
        float dig;
        bool holdsThePool;
        bool offered;
    };
    // The case that holds the pool has to come last, because the props it adds stay with the hero
    // and would empty the draw for any camp case after it.
    const Case cases[] = {{kCampRoom, 1, false, true},
                          {kCampRoom, 0, false, false},
                          {kNoPropsRoom, 1, false, false},
                          {kCampRoom, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + (c.holdsThePool ? " held" : ""));
        InRoom(c.room);
        Give(A::CampDigProp, c.dig - hero->Final(A::CampDigProp));
        if (c.holdsThePool) // every prop of the camp's pool is held: the draw skips them all
            for (int prop : {101, 102, 109, 110, 111, 126})
                if (!CardManager::GetPlayerIsHaveProp(static_cast<PropType>(prop)))
                    ASSERT_TRUE(CardManager::AddProp(static_cast<PropType>(prop)));
        CampPanel* camp = OpenCamp();
        ASSERT_TRUE(camp);
        EXPECT_EQ(camp->Offers(E::kExcavate), c.offered);
        // The drawn list and the option must agree: an option without a prop would open an empty
        // offer.
        EXPECT_EQ(camp->excavateProps().empty(), !c.offered);
    }
}

TEST_F(CampPanelTest, ExcavateOffersOnePropOnceAndAClosedOfferKeepsTheOption) {
    Give(A::CampDigProp, 1);
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    ASSERT_TRUE(camp->Offers(E::kExcavate));
    // Drawn when the camp opened; kept to check later that refusing it did not hand it over.
    const PropType first = camp->excavateProps().front();
    camp->Excavate();
    auto* offer = Shown<PropInfoPanel>();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->panelType, PropPanelType::Get);
    EXPECT_TRUE(camp->BtnSkip->activeSelf());

    // Closed by its own control: the skip stays, the option too, and a new prop is drawn.
    offer->Close();
    Settle();
    EXPECT_TRUE(camp->BtnSkip->activeSelf());
    EXPECT_TRUE(camp->Offers(E::kExcavate));
    camp->Excavate();
    offer = Shown<PropInfoPanel>();
    ASSERT_TRUE(offer);
    ASSERT_TRUE(offer->propShowInfo);
    // Read from the panel and not from the earlier draw, since the reopened offer may show another
    // prop.
    const PropType second = offer->propShowInfo->type;
    offer->BtnOK();
    Settle();
    EXPECT_TRUE(CardManager::GetPlayerIsHaveProp(second));
    // The new draw may repeat the first prop, and then holding it is right; it is wrong only when
    // the two differ.
    EXPECT_FALSE(CardManager::GetPlayerIsHaveProp(first) && first != second);
    EXPECT_FALSE(camp->BtnSkip->activeSelf());
    EXPECT_FALSE(camp->Offers(E::kExcavate)) << "used for the rest of this camp";
    EXPECT_TRUE(passes.empty());

    // Refusing by the skip uses the option as well; a new camp offers it again.
    camp->Init();
    // Init clears the used mark, so the same panel stands in for a new camp.
    ASSERT_TRUE(camp->Offers(E::kExcavate));
    camp->Excavate();
    camp->Skip();
    Settle();
    EXPECT_FALSE(Shown<PropInfoPanel>());
    EXPECT_FALSE(camp->Offers(E::kExcavate));
}

TEST_F(CampPanelTest, TrainingRaisesAttackOnceBehindALockAndTheOthersSlideInAgain) {
    Give(A::CampUpgradeAttack, 1);
    Give(A::CampAttackUpgradeValue, 0.1f);
    // With a JumpAni in the scene the change to daytime runs behind the battle's blackout; the
    // next test leaves it out and gets the curtain.
    auto* jump = engine::GameObject::Create("Screen")->AddComponent<JumpAni>();
    (void)jump;
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    // Lets the entrance slide finish, so the slide seen later can only be a new one.
    Settle();
    const float attack = hero->Final(A::Attack);
    camp->AddAttack();
    // The second call comes while the first still holds the lock and must add nothing.
    camp->AddAttack();
    EXPECT_GT(hero->Final(A::Attack), attack);
    const float raised = hero->Final(A::Attack);
    // The gain is measured across both calls, so a second raise would make it larger than the
    // amount a single tip names.
    EXPECT_TRUE(TipShown(
        Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("飘分提示_攻击力提高"), static_cast<int>(raised - attack))));
    EXPECT_EQ(UIManager::GetInstance()->stopBlocksRaycastsCount > 0, true) << "input locked";
    // 30 frames of 0.05 s are 1.5 s.
    arpg::test::RunFrames(30, 0.05f); // the 1 s lock, then the daytime
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), raised);
    EXPECT_FALSE(Visible(camp, E::kTrain));
    ASSERT_TRUE(camp->campImage->sprite());
    EXPECT_EQ(camp->campImage->sprite(), engine::Sprite::Load(camp->camps[1]));
    arpg::test::RunFrames(2, 0.05f);
    auto* rest = camp->HideList[E::kRest]->GetComponent<BtnItemAni>();
    // The button's place at rest is local x 0, so a negative x means it is still on its way in
    // from the left.
    EXPECT_LT(rest->moveNode->transform()->localPosition().x, 0) << "sliding in again";
    arpg::test::RunFrames(30, 0.05f);
    EXPECT_FLOAT_EQ(rest->moveNode->transform()->localPosition().x, 0);
    // Init would offer training again while the attribute lasts, so the used option has to stay
    // hidden through the second slide.
    EXPECT_FALSE(Visible(camp, E::kTrain)) << "still gone while the attribute lasts";
}

TEST_F(CampPanelTest, WithoutTheBattleBlackoutTheSceneCurtainCoversTheDaytime) {
    TransitionPanel* curtain = TransitionPanel::Create();
    ASSERT_TRUE(curtain);
    Give(A::CampUpgradeAttack, 1);
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    camp->AddAttack();
    // 23 frames are 1.15 s: late enough for the lock to end, early enough to catch the curtain
    // still moving.
    arpg::test::RunFrames(23, 0.05f); // past the 1 s lock
    EXPECT_TRUE(curtain->isAnim) << "the curtain covers the change";
    arpg::test::RunFrames(30, 0.05f);
    EXPECT_FALSE(curtain->isAnim) << "and opens on the daytime";
    EXPECT_FALSE(Visible(camp, E::kTrain));
    EXPECT_EQ(camp->campImage->sprite(), engine::Sprite::Load(camp->camps[1]));
    // The curtain covers a change inside the camp, so the panel must still be open afterwards.
    EXPECT_TRUE(Shown<CampPanel>());
}

TEST_F(CampPanelTest, ClosingThePurifyListUsesTheOption) {
    ASSERT_TRUE(CardManager::AddProp(static_cast<PropType>(501)));
    Give(A::CampRemoveCurse, 1);
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    ASSERT_TRUE(camp->Offers(E::kPurify));
    camp->Purification();
    auto* purify = Shown<PurifyPanel>();
    ASSERT_TRUE(purify);
    // Closes the list without choosing a curse: the option is spent, yet the curse stays with the
    // hero.
    purify->OnBtnClose();
    Settle();
    EXPECT_FALSE(camp->Offers(E::kPurify));
    EXPECT_EQ(CardManager::GetCharacterProp(PropProperty::Curse).size(), 1u);
}

TEST_F(CampPanelTest, TheCampForgeClosedFromItsListLeavesTheCampAsItWas) {
    ASSERT_TRUE(CardManager::AddSkill(static_cast<SkillType>(1001)));
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    camp->UpgradeCard();
    auto* forge = Shown<GoldForgePanel>();
    ASSERT_TRUE(forge);
    // The forge keeps the camp that opened it as its manager, which ties it to this camp and not
    // to another room.
    EXPECT_EQ(forge->manager.get(), camp);
    forge->OnClick_TopRight();
    Settle();
    EXPECT_FALSE(Shown<GoldForgePanel>());
    EXPECT_TRUE(Shown<CampPanel>());
    // Unlike the purify list, leaving the forge's list costs nothing: the option stays and the
    // room is not passed.
    EXPECT_TRUE(camp->Offers(E::kUpgrade));
    EXPECT_TRUE(passes.empty());
}

TEST_F(CampPanelTest, DuringTheBattleTutorialOnlyRestAndTheTutorialButton) {
    auto* user = engine::GameObject::Create("User")->AddComponent<UserDataManager>();
    // The tutorial is set up in two places, the user's own value here and the static flag below.
    user->IsInBattleGuide.SetValue(1);
    GuideManager::tutorialLive = true;
    // Would normally add training to the options, so its absence from the list shows that the
    // tutorial holds it back.
    Give(A::CampUpgradeAttack, 1);
    CampPanel* camp = OpenCamp();
    ASSERT_TRUE(camp);
    EXPECT_EQ(Offered(camp), (std::vector<int>{E::kRest}));
    ASSERT_TRUE(camp->guideBtn->activeSelf());
    // The tutorial button answers with a tip and must not open the forge.
    camp->ShowGuideUpgrade();
    EXPECT_TRUE(TipShown(Vrel::VrelExtend::ToText("飘分提示_序章解锁")));
    EXPECT_FALSE(Shown<GoldForgePanel>());
}
