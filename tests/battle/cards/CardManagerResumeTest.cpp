/*
 * Plays through the loss and resume of a run. Cards and props are gained through CardManager,
 * KillAndResume throws away the run object, the hero and the cached lists, and the replay from the
 * saved lists has to rebuild the same hero. State copies hero and run values into a HeroState, so
 * one comparison before and after shows what was lost or applied twice. Further tests cover
 * damaged save data, offers, reward panels and prices. Part of the state is static, so SetUp
 * begins a new run and TearDown resets the resume flag and the pending reward.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillManager.h"
#include "engine/core/Random.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "player/UserDataManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"

using A = SkillAttribute;

namespace {

// What of the hero a resumed run must give back.
struct HeroState {
    std::vector<SkillType> cards;
    // Runs parallel to cards: levels[i] belongs to cards[i].
    std::vector<int> levels;
    std::vector<PropType> props;
    float attack, maxHp, defense, bladeMark;
    int shields;
    // Counts the effect records too, so a leftover record of a replaced level shows even where the
    // attributes agree.
    size_t records;
    // Floats are compared exactly, so the replay must reach the same values, not merely close
    // ones.
    friend bool operator==(const HeroState&, const HeroState&) = default;
    // GoogleTest prints a failed comparison through this. Cards and props appear as counts, so
    // states that differ only in order or levels print alike.
    friend void PrintTo(const HeroState& s, std::ostream* os) {
        *os << s.cards.size() << " cards, " << s.props.size() << " props, attack " << s.attack << ", max HP " << s.maxHp
            << ", defense " << s.defense << ", blade mark " << s.bladeMark << ", shields " << s.shields << ", "
            << s.records << " records";
    }
};

class CardManagerResumeTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::InitState(11);
        ASSERT_TRUE(PropManager::LoadTable());
        ASSERT_TRUE(SkillManager::LoadTables());
        engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        FillSetup();
        hero = Hero();
        manager->SetControllPlayer(hero);
        // Empties the static card and prop lists, so holdings of an earlier test do not enter this
        // one. The controlled hero is set before it.
        run->AddNewRunSkills(false);
    }
    void TearDown() override {
        // Both are static and outlive the scene; left as they are, the next test would start with
        // the resume flag up and old rewards.
        GameManager::isReConnect = false;
        CardManager::pendingReward = {};
        BattleSceneFixture::TearDown();
    }
    HeroState State() {
        HeroState s;
        const auto held = CardManager::GetSkill();
        s.cards = held.keys;
        for (SkillType t : held.keys) s.levels.push_back(held.dic.at(t).lv);
        s.props = CardManager::GetCharacterProp();
        s.attack = hero->Final(A::Attack);
        s.maxHp = hero->Final(A::MaxHp);
        s.defense = hero->Final(A::Defense);
        s.bladeMark = hero->Final(A::CurseBladeHpMark);
        s.shields = run->ResistCursedNum.Value();
        s.records = CardManager::GetSkillController(hero)->skillTriggerAttributeInfos.size();
        return s;
    }
    // The process ends: the hero and the run data go; a new process reads the store again.
    void KillAndResume() {
        engine::Object::DestroyImmediate(run->gameObject());
        manager->DeleteCharacter(hero);
        CardManager::ClearCharacterSkillController();
        // Drops the cached values, so the resume works from what was really written and not from
        // memory.
        CardManager::curSkillList.Reload();
        CardManager::curPropLists.Reload();
        CardManager::havedSkillList.Reload();
        // Raised before the new run object exists, so its creation can already see that this is a
        // resume.
        GameManager::isReConnect = true;
        run = engine::GameObject::Create("Run2")->AddComponent<BattleDataManager>();
        hero = Hero();
        manager->SetControllPlayer(hero);
        // Comes last because the replay puts its effects on the controlled hero, which must be the
        // new one by now.
        run->AddResumedRunSkills();
    }
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
};

} // namespace

// The order of the props matters. The amulet comes after both curses, since its two shields would
// resist them and AddProp would return false. The blade stands between the curses, so only
// HeavyHeart earns the bonus and the blade mark is 1, not 2.
TEST_F(CardManagerResumeTest, AResumedRunGetsItsCardsAndPropsBackInOrderWithTheirEffectsOnce) {
    FightEvents::Current().Clear();
    // Sums the pending daily task events by task, so several events for one task count together.
    auto tasks = [] {
        std::map<int, int> out;
        for (const auto& e : arpg::test::PendingFightEvents<fight::DailyTask>()) out[e.task] += e.num;
        return out;
    };
    ASSERT_TRUE(CardManager::AddSkill(Card(1001)));
    ASSERT_TRUE(CardManager::AddSkill(Card(1002)));
    ASSERT_TRUE(CardManager::AddSkill(Card(1003)));
    ASSERT_TRUE(CardManager::AddSkill(Card(1002))); // raised to level 2
    ASSERT_TRUE(CardManager::AddProp(PropType::RustedChain));
    ASSERT_TRUE(CardManager::AddProp(PropType::CursedBlade));
    ASSERT_TRUE(CardManager::AddProp(PropType::HeavyHeart)); // with the blade's bonus
    ASSERT_TRUE(CardManager::AddProp(PropType::WardAmulet)); // two shields at once
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    CardManager::RemoveSkill(Card(1003), false);
    const HeroState before = State();
    ASSERT_EQ(before.cards, Cards({1001, 1002}));
    ASSERT_EQ(before.levels, (std::vector<int>{1, 2}));
    ASSERT_EQ(before.shields, 2);
    ASSERT_FLOAT_EQ(before.bladeMark, 1);

    EXPECT_EQ(tasks(), (std::map<int, int>{{9, 2}, {10, 3}})) << "two curses, three relics";
    FightEvents::Current().Clear();

    // While the cards replay, the saved list stays whole.
    std::vector<size_t> savedDuringReplay;
    auto* listener = engine::GameObject::Create("Listener");
    // Registered after the first gains, so it hears the replay alone: 1001 once and 1002 twice, as
    // level 2 is reached by taking the card again. Each time it loads the stored list itself,
    // which must still hold two entries; saving card by card would show a shorter list.
    Vrel::VrelExtend::AddEventListener(listener, "GetSkill", [&](Vrel::GameEvent& e) {
        EXPECT_EQ(std::any_cast<SkillType>(e.Args()->at(0)), savedDuringReplay.size() == 0 ? Card(1001) : Card(1002));
        savedDuringReplay.push_back(Vrel::DataCoder::LoadCollection<std::vector<SavedHolding>>("curSkillList")->size());
    });
    KillAndResume();

    EXPECT_EQ(State(), before) << "the same cards, levels, props and attributes: nothing applied twice";
    EXPECT_TRUE(tasks().empty()) << "the daily tasks counted the props when they were gained";
    EXPECT_EQ(savedDuringReplay, (std::vector<size_t>{2, 2, 2}));
    const auto& saved = CardManager::curSkillList.Value();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 2u);
    EXPECT_EQ(saved->at(1).type, 1002);
    EXPECT_EQ(saved->at(1).lv, 2);
    EXPECT_EQ(CardManager::curPropLists.Value()->size(), 5u);
    EXPECT_TRUE(CardManager::HavedSkill(Card(1003))) << "a removed card stays in the gained record";

    // The level-2 card carries its level-2 effects only.
    int level2 = 0;
    // Replaying 1002 passes through level 1, so a record left from that step would fail the level
    // check or push the count past two.
    for (const auto& record : CardManager::GetSkillController(hero)->skillTriggerAttributeInfos)
        if (record->id == 1002) {
            EXPECT_EQ(record->lv, 2);
            ++level2;
        }
    EXPECT_EQ(level2, 2);
}

// The saved list is overwritten with a card 1999 and with 1001 at level 7. After the resume both
// are still held, in order; 1001 comes back at its top level 2, and the error names the level that
// was read.
TEST_F(CardManagerResumeTest, ADamagedCardLevelIsLoggedAndClamped) {
    SavedHolding unknown, tooHigh;
    unknown.type = 1999;
    tooHigh.type = 1001;
    tooHigh.lv = 7;
    CardManager::curSkillList.SetValue(std::vector<SavedHolding>{unknown, tooHigh});
    ErrorLog log;
    KillAndResume();
    EXPECT_EQ(CardManager::GetSkill().keys, Cards({1999, 1001})) << "nothing saved is dropped";
    EXPECT_EQ(CardManager::GetSkillLv(Card(1001)), 2);
    EXPECT_TRUE(log.Has("card 1001 at level 7"));
    EXPECT_EQ(CardManager::curSkillList.Value()->size(), 2u);
}

// Card 1013 came from equipment: it may be upgraded but not removed. Had the resume lost the
// source, 1013 would turn up among the removable cards.
TEST_F(CardManagerResumeTest, EquipmentCardsKeepTheirSourceAcrossAResume) {
    ASSERT_TRUE(CardManager::AddSkill(Card(1013), CardSource::Equipment));
    ASSERT_TRUE(CardManager::AddSkill(Card(1001)));
    KillAndResume();
    EXPECT_EQ(CardManager::GetCanRemoveSkill(), Cards({1001}));
    EXPECT_EQ(CardManager::GetCanUpgradeSkill(), Cards({1013, 1001}));
    EXPECT_EQ(CardManager::GetSkillRemoveEquipSkill().keys, Cards({1001}));
}

// Covers a card at its top level and one taken a single time; being held is enough to keep a card
// out of the offers.
TEST_F(CardManagerResumeTest, OffersNeverRepeatAHeldCard) {
    ASSERT_TRUE(CardManager::AddSkill(Card(1001)));
    ASSERT_TRUE(CardManager::AddSkill(Card(1001))); // maxed
    ASSERT_TRUE(CardManager::AddSkill(Card(1010)));
    const auto& lib = Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(1)->skill;
    for (int i = 0; i < 200; ++i)
        for (SkillType card : CardManager::RandomSkill(lib, 3)) {
            ASSERT_NE(card, Card(1001));
            ASSERT_NE(card, Card(1010));
        }
}

TEST_F(CardManagerResumeTest, GrantingEffectsFillTheirPanels) {
    // Six cards held leave 1011 to 1014 for a ranged hero; two choices of three get three and one.
    for (int card : {1001, 1002, 1003, 1004, 1005, 1010}) ASSERT_TRUE(CardManager::AddSkill(Card(card)));
    // Adds the gap to exactly 3, whatever the hero starts with. The next line makes it 3.4, which
    // must still give three cards.
    hero->AddOtherInfos(A::SkillChoiceCardCount, SkillAttributeType::Fixed,
                        3.0f - hero->Final(A::SkillChoiceCardCount));
    hero->AddOtherInfos(A::SkillChoiceCardCount, SkillAttributeType::Fixed, 0.4f);
    CardManager::GetRandomSelectSkill(2);
    // The second choice draws from what the first left: 4 - 3 = 1, so no card is offered in both.
    const auto& boxes = CardManager::pendingReward.boxItems;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].settlementItemType, SettlementItemType::Skill);
    EXPECT_EQ(boxes[0].skillTypes.size(), 3u);
    EXPECT_EQ(boxes[1].skillTypes.size(), 1u);

    CardManager::GetRandomProps(2, 1);
    const auto& props = CardManager::pendingReward.gainedProps;
    ASSERT_EQ(props.size(), 3u);
    // Relics come first and the curse after them, in the order of the arguments.
    EXPECT_EQ(PropManager::GetPropProperty(props[0]), PropProperty::Gain);
    EXPECT_EQ(PropManager::GetPropProperty(props[1]), PropProperty::Gain);
    EXPECT_EQ(PropManager::GetPropProperty(props[2]), PropProperty::Curse);
    EXPECT_NE(props[0], props[1]);

    CardManager::UpdateRandomSkillCards(2);
    EXPECT_EQ(CardManager::pendingReward.upgradeCount, 2);
}

TEST_F(CardManagerResumeTest, CardPricesFollowTheDiscount) {
    hero->AddOtherInfos(A::ShopDiscount, SkillAttributeType::Fixed, 0.25f);
    EXPECT_EQ(CardManager::GetCurrentPrice(Card(1001)), 75); // 100 x 0.75
    BattleDataManager::setup.schema = GameSchemaType::EndlessDeepSchema;
    BattleDataManager::setup.endlessShopDiscount = 0.5f;
    // The two discounts multiply: 100 x 0.75 x 0.5 = 37.5, and the fraction is cut off, not
    // rounded up to 38.
    EXPECT_EQ(CardManager::GetCurrentPrice(Card(1001)), 37);
}
