/*
 * Checks the HUD strip that shows props and equipment as icons, from the gain of an item until its
 * icon returns to the pool. Props are added or removed through CardManager, the queued fight
 * events are drained so that the strip reacts, and frames are then stepped by hand before the
 * icon's play count, counter text and grey state are read. The order matters: the strip does not
 * change before the drain, and a flash needs frames to run before it is counted. Some tests skip
 * the events and call the strip or one icon directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillController.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/screens/ItemShowLayout.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "framework/tables/StaticGroup.h"
#include "player/UserDataManager.h"
#include "tests/battle/cards/CardTestHelpers.h"
#include "tests/battle/cards/StripTestHelpers.h"
#include "tests/battle/units/BattleSceneFixture.h"

using E = SkillItemEvent;

namespace {

// Frames of 0.05 s; the icon's clip is 0.4 s, 8 frames.
constexpr float kDt = 0.05f;

class ItemShowLayoutTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        const StartedRun started = StartRun();
        run = started.run;
        hero = started.hero;
        scene = std::make_unique<StripScene>();
        strip = scene->strip;
    }
    void TearDown() override {
        // One suite sets the time scale to 0. It is global state, so it is put back here or later
        // tests would run paused. The strip scene then goes before the base fixture takes down
        // what it was built on.
        engine::Time::setTimeScale(1);
        scene.reset();
        BattleSceneFixture::TearDown();
    }
    // Turns seconds into whole frames, rounding to the nearest: 0.2 s gives 4 frames and 0.4 s
    // gives 8. Without the added 0.5, a float quotient just under a whole number would be cut down
    // and lose a frame.
    static void Seconds(float s) { arpg::test::RunFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
    static bool CounterShown(const ItemBase& item) { return item.text && item.text->gameObject()->activeSelf(); }

    std::unique_ptr<StripScene> scene;
    // Borrowed from scene, which owns the strip; invalid once TearDown has reset scene.
    ItemShowLayout* strip = nullptr;
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
};

} // namespace

TEST_F(ItemShowLayoutTest, GainedPropsShowAsPooledIconsThatLeaveWithTheProp) {
    ASSERT_TRUE(CardManager::AddProp(PropType::SoulRing));
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    EXPECT_TRUE(strip->items.empty()) << "the icons come with the room's drain";
    DrainFightEvents();
    ASSERT_EQ(strip->items.size(), 2u);
    // Icons are looked up by the number of the prop together with its source; 133 is SoulRing.
    ItemBase* ring = strip->GetItemByIdAndSource(133, AttributeSource::Prop);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->transform()->parent(), strip->propContent.get());
    EXPECT_TRUE(ring->info.enable) << "show type 1";
    EXPECT_FALSE(strip->items[1]->info.enable) << "show type 0";
    EXPECT_EQ(ring->info.skillItemEvents, PropManager::GetPropInfo(PropType::SoulRing)->skillItemEvents);
    // The ring's charge, counted after its icon was asked for, reaches the icon in the same drain.
    EXPECT_EQ(ring->info.value, 1);
    EXPECT_EQ(ring->text->text(), "1");
    EXPECT_TRUE(CounterShown(*ring));

    Seconds(0.2f);
    EXPECT_EQ(ring->plays, 1) << "\"0:1\": one flash when gained";
    EXPECT_EQ(strip->items[1]->plays, 0) << "\"0:6\": Show does nothing on the strip";

    CardManager::RemoveProp(PropType::SoulRing);
    DrainFightEvents();
    ASSERT_EQ(strip->items.size(), 1u);
    // The icon pointer may still be read after the removal because the icon is switched off and
    // kept, not destroyed. The re-gain further down relies on the same thing when it compares
    // pointers.
    EXPECT_FALSE(ring->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_FALSE(strip->GetItemByIdAndSource(133, AttributeSource::Prop));
    EXPECT_FALSE(strip->RemoveItem(133, AttributeSource::Prop)) << "no icon left to remove";
    EXPECT_EQ(strip->items.size(), 1u);

    ASSERT_TRUE(CardManager::AddProp(PropType::SoulRing));
    DrainFightEvents();
    EXPECT_EQ(strip->GetItemByIdAndSource(133, AttributeSource::Prop), ring) << "the pooled icon again";
}

TEST_F(ItemShowLayoutTest, AResumedRunShowsItsPropsWithoutTheGainAnimation) {
    // The last argument is the difference from an ordinary gain: the same ring flashes once in the
    // test above, but here a full second passes with no play at all.
    ASSERT_TRUE(CardManager::AddProp(PropType::SoulRing, CardSource::SelfChosen, true));
    DrainFightEvents();
    ItemBase* ring = strip->GetItemByIdAndSource(133, AttributeSource::Prop);
    ASSERT_TRUE(ring);
    Seconds(1);
    EXPECT_EQ(ring->plays, 0);
}

TEST_F(ItemShowLayoutTest, AMonsterLosingAPropLeavesTheHerosIcon) {
    CharacterBase* wolf = Monster(10101);
    ASSERT_TRUE(wolf);
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    // Hero and wolf hold the same prop, so both icons would have the same number, 138. A removal
    // matched by number alone, without asking whose prop it was, would take the hero's icon.
    ASSERT_TRUE(CardManager::AddProp(wolf, PropType::GemCoat));
    CardManager::RemoveProp(wolf, PropType::GemCoat);
    DrainFightEvents();
    EXPECT_TRUE(strip->GetItemByIdAndSource(138, AttributeSource::Prop));
}

TEST_F(ItemShowLayoutTest, EquipmentIconsGoToTheirOwnRow) {
    ASSERT_TRUE(Vrel::StaticGroup<EquipInfo>::ReloadFromJsonFile("table/table_Equipment"));
    // Equipment is put on the strip by a direct call, so no drain is needed. The equipment table
    // has to be loaded first, as the id names one of its rows.
    ItemBase* bow = strip->AddItem(100001, AttributeSource::Equipment);
    ASSERT_TRUE(bow);
    EXPECT_EQ(bow->transform()->parent(), strip->equipContent.get());
    EXPECT_TRUE(bow->info.enable);
    EXPECT_TRUE(bow->info.skillItemEvents.empty());
    // An icon without a counter holds -1, which keeps it apart from a real counter that stands at
    // 0.
    EXPECT_EQ(bow->info.value, -1);
    EXPECT_TRUE(strip->RemoveItem(100001, AttributeSource::Equipment));
}

// Each sequence as the strip plays it with the game paused, sampled between clip ends.
struct EventCase {
    const char* name;
    std::vector<SkillItemEvent> events;
    std::vector<int> playsAt; // after 0.2, 0.6, 1.0 and 1.4 s
    // Expected for both the grey tint and the icon's invalid flag, which have to agree at the end
    // of the sequence.
    bool grey;
};

class ItemEventSequenceTest : public ItemShowLayoutTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ItemEventSequenceTest, OnlyFlashDelaysWhatFollows) {
    const EventCase& c = GetParam();
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    DrainFightEvents();
    ItemBase* item = strip->items.at(0).get();
    // Paused only after the drain, so the sequence itself has to advance on real time. If it used
    // scaled time, the play counts would stop moving.
    engine::Time::setTimeScale(0);
    item->SetItemStatus(c.events);
    std::vector<int> plays;
    Seconds(0.2f);
    plays.push_back(item->plays);
    for (int i = 0; i < 3; ++i) {
        Seconds(0.4f);
        plays.push_back(item->plays);
    }
    EXPECT_EQ(plays, c.playsAt);
    EXPECT_EQ(StripScene::Grey(*item), c.grey);
    EXPECT_EQ(item->IsInvalid(), c.grey);
}

// Worked through with the 0.4 s clip: two flashes start at 0 and 0.4 s, the loop starts at 0.8 s
// and repeats at 1.2 s, so the samples at 0.2, 0.6, 1.0 and 1.4 s read 1, 2, 3, 4. A stopped loop
// still finishes the clip it began, hence a steady 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ItemEventSequenceTest,
    ::testing::Values(EventCase{"TwoFlashesThenALoop", {E::Flash, E::Flash, E::LoopFlash}, {1, 2, 3, 4}, false},
                      EventCase{"AFlashThenGrey", {E::Flash, E::Invalid}, {1, 1, 1, 1}, true},
                      EventCase{"ALoopStoppedAtOncePlaysOnce", {E::LoopFlash, E::StopFlash}, {1, 1, 1, 1}, false},
                      EventCase{"ValueAndShowPlayNothing", {E::RefreshValue, E::Show, E::None}, {0, 0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemShowLayoutTest, ACounterAtZeroHidesFlashesOnceAndThenGreys) {
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    DrainFightEvents();
    ItemBase* item = strip->items.at(0).get();
    item->SetValue(2, "", true, false);
    EXPECT_TRUE(CounterShown(*item));
    // The change to 2 must not have flashed; with the count still at 0, the single play seen later
    // belongs to the drop to zero.
    Seconds(0.2f);
    ASSERT_EQ(item->plays, 0);

    item->SetValue(0, "", true, true);
    EXPECT_FALSE(CounterShown(*item));
    // Half a clip: the flash is running and the grey still waits behind it. The next 0.4 s carry
    // the icon past the end of the clip, where the grey is applied.
    Seconds(0.2f);
    EXPECT_EQ(item->plays, 1);
    EXPECT_FALSE(StripScene::Grey(*item)) << "grey only after the flash";
    Seconds(0.4f);
    EXPECT_TRUE(StripScene::Grey(*item));
    EXPECT_TRUE(item->IsInvalid());

    const int before = item->plays;
    item->SetValue(0, "", true, true);
    Seconds(0.4f);
    EXPECT_EQ(item->plays, before) << "the same value again plays nothing";
}

TEST_F(ItemShowLayoutTest, CountersFromTheUnitsShowInShortestFormWithTheirSign) {
    ASSERT_TRUE(CardManager::AddProp(PropType::CursedBlade));
    DrainFightEvents();
    ItemBase* blade = strip->GetItemByIdAndSource(126, AttributeSource::Prop);
    ASSERT_TRUE(blade);
    EXPECT_EQ(blade->info.value, 0) << "no curse gained yet";
    EXPECT_FALSE(CounterShown(*blade)) << "0 without autoFail leaves the counter hidden";

    // The blade's mark, raised by a curse, reaches the icon once the room drains the fight's events.
    ASSERT_TRUE(CardManager::AddProp(PropType::RustedChain));
    EXPECT_EQ(blade->info.value, 0) << "not before the drain";
    DrainFightEvents();
    EXPECT_EQ(blade->text->text(), "5%");
    EXPECT_TRUE(CounterShown(*blade));
    Seconds(0.2f);
    EXPECT_EQ(blade->plays, 1);

    // The counter arrives as text and is shown in its shortest form, so 2.5 stays "2.5%" with no
    // padding zeros. Text that does not parse must leave the previous counter standing.
    ItemShowLayout::HudItemValue(126, "2.5", "%", false, false);
    EXPECT_EQ(blade->text->text(), "2.5%");
    ErrorLog log;
    ItemShowLayout::HudItemValue(126, "many", "%", false, false);
    EXPECT_EQ(blade->text->text(), "2.5%") << "a counter that is no number is left as it was";
    ItemShowLayout::HudItemValue(999, "3", "", true, true); // no icon: nothing happens
    EXPECT_FALSE(blade->IsInvalid());
}

TEST_F(ItemShowLayoutTest, RunMomentsPlayOnTheIconsThatListThem) {
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));     // 19:1
    ASSERT_TRUE(CardManager::AddProp(PropType::RustedChain)); // nothing at 19
    DrainFightEvents();
    // Longer than one clip, so nothing begun by the gain can still be playing when the moments are
    // sent.
    Seconds(0.6f);
    ItemShowLayout::HudGameTimePoint(static_cast<int>(GameTimePoint::HeroHurt));
    ItemShowLayout::HudGameTimePoint(kGameTimePointCount); // unknown: ignored
    Seconds(0.2f);
    EXPECT_EQ(strip->items[0]->plays, 1);
    EXPECT_EQ(strip->items[1]->plays, 0);
    // The gem coat's cut of a hit flashes its icon.
    ItemShowLayout::HudItemStatus(138, static_cast<int>(E::Flash));
    Seconds(0.2f);
    EXPECT_EQ(strip->items[0]->plays, 2);
}

TEST_F(ItemShowLayoutTest, AGreyedIconTakenFromThePoolAgainStartsEnabledAndInColour) {
    ASSERT_TRUE(CardManager::AddProp(PropType::GemCoat));
    DrainFightEvents();
    ItemBase* item = strip->items.at(0).get();
    // Leaves the icon looping, invalid and grey at once, the three leftovers that reuse has to
    // clear.
    item->SetItemStatus({E::LoopFlash, E::Invalid});
    Seconds(0.2f);
    ASSERT_TRUE(item->IsInvalid());
    ASSERT_TRUE(StripScene::Grey(*item));
    // Not drained on its own: the removal and the next gain are handled in one drain, and the
    // pointer check below proves that the ring received this very icon.
    CardManager::RemoveProp(PropType::GemCoat);

    ASSERT_TRUE(CardManager::AddProp(PropType::SoulRing));
    DrainFightEvents();
    ASSERT_EQ(strip->items.at(0).get(), item);
    EXPECT_FALSE(item->IsInvalid());
    EXPECT_FALSE(StripScene::Grey(*item));
    EXPECT_FALSE(item->isLoop);
    Seconds(0.2f);
    EXPECT_EQ(item->info.id, 133);
    EXPECT_GE(item->plays, 1) << "its timers run again: the ring's gain flash plays";
}
