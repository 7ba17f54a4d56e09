/*
 * Checks the life of a buff: reading its table row, adding it with the rules for priority,
 * stacking and resistance, ticking it, and ending it by time, attack count or room count. The
 * fixture swaps the shared buff table for a small set of rows and puts the shipped one back
 * afterwards, so the numbers expected here come from those rows alone. Some tests call the
 * system's refresh directly with a chosen time, others run engine frames, which tick buffs only
 * during battle.
 */
#include "battle/buffs/BuffSystem.h"

#include <cmath>

#include <gtest/gtest.h>

#include "battle/buffs/BuffManager.h"
#include "battle/units/AdditionInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

using A = SkillAttribute;

namespace {

// Rows of our own for these tests; the shipped table is read again afterwards.
constexpr const char* kRows = R"({
  "9": {"id": "9", "type": "9", "duration": "2000"},
  "9001": {"id": "9001", "type": "90", "duration": "2000", "priority": "1", "stopInfos": "AddBuff,0,0,9"},
  "9002": {"id": "9002", "type": "90", "duration": "2000", "priority": "0"},
  "9003": {"id": "9003", "type": "90", "duration": "2000", "priority": "1"},
  "9004": {"id": "9004", "type": "91", "duration": "2000", "maxBuffNum": "3", "beginInfos": "ChangeAttribute,Attack,Fixed,10"},
  "9005": {"id": "9005", "type": "92", "duration": "2000", "resistanceId": "4"},
  "9006": {"id": "9006", "type": "93", "duration": "-", "unit": "500", "unitInfos": "0,1,0,1;"},
  "9007": {"id": "9007", "type": "94", "duration": "100", "hasAtkCountLimt": "1", "atkCount": "2"},
  "9008": {"id": "9008", "type": "95", "duration": "-", "roomNum": "0"},
  "9009": {"id": "9009", "type": "96", "duration": "-", "roomNum": "3"},
  "9010": {"id": "9010", "type": "97", "duration": "-", "maxBuffNum": "1000", "beginInfos": "AddBuff,0,0,9010"},
  "9011": {"id": "9011", "type": "98", "duration": "1000", "search": "1403|2|1",
           "takeDamageInfos": "ReplyHpByMaxHp,0,0,0.1", "giveBackInfos": "AddBuff,0,0,9;AddBuff,0,0,8",
           "atkInfos": "8,0,0,7"},
  "9013": {"id": "9013", "type": "100", "duration": "1000", "beginInfos": "TakeFireDamage,0,0,2;ReplyHpByMaxHp,0,0,0"},
  "9012": {"id": "9012", "type": "99", "duration": "1000", "search": "1403|2|1"}
})";

// Row times are in milliseconds and become seconds, so 2000 reads as 2 and a unit of 500 as 0.5; a
// duration of - has no end. Rows 9001 to 9003 share type 90 so that they compete with each other,
// while the remaining rows each have a type of their own.
class BuffSystemTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // The rows go into the table shared by the whole process, not into a copy, which is why
        // TearDown has to load the shipped rows again.
        auto& rows = Vrel::StaticGroup<BuffTableInfo>::Infos();
        ASSERT_TRUE(Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<BuffTableInfo>(
            rows, engine::OrderedJson::parse(kRows),
            [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test"));
        Vrel::StaticGroup<BuffTableInfo>::SetHasReloaded(true);
        map = engine::GameObject::Create("Map")->AddComponent<MapManager>();
        // Without a battle the unit's frames would not tick its buffs, and the timed tests would
        // see durations stand still.
        map->inBattle = true;
        hero = Hero();
        buffs = hero->buffSystem.get();
    }
    void TearDown() override {
        BuffManager::LoadTable();
        BattleSceneFixture::TearDown();
    }
    // Counts entries in the list, not stacks: a buff stacked three times is one entry whose
    // buffCount is 3.
    int Count(int id) const {
        int n = 0;
        for (const auto& b : buffs->buffs) n += b->id == id;
        return n;
    }

    MapManager* map = nullptr;
    CharacterBase* hero = nullptr;
    BuffSystem* buffs = nullptr;
};

} // namespace

TEST(BuffTableInfoTest, CellsParseAndABadOneIsLoggedWithTheRowKept) {
    // An event reads as type, attribute, value type, value and other value, separated by commas,
    // with semicolons between events. Type and attribute may be names or numbers: 9 gives BeatBack
    // with value 1.5 and other value 2.
    const auto events = BuffTableInfo::ParseEvents("ChangeAttribute,MoveSpeed,PercentOfBase,-0.3;;9,0,0,1.5,2;13");
    ASSERT_EQ(events.size(), 3u) << "empty pieces are skipped";
    EXPECT_EQ(events[0].buffAttribute, A::MoveSpeed);
    EXPECT_EQ(events[0].valueType, SkillAttributeType::PercentOfBase);
    EXPECT_FLOAT_EQ(events[0].value, -0.3f);
    EXPECT_EQ(events[1].eventType, BuffEvent::BeatBack);
    EXPECT_FLOAT_EQ(events[1].otherValue, 2.0f);
    EXPECT_EQ(events[2].eventType, BuffEvent::AddBuffToAllEnemy);
    EXPECT_FLOAT_EQ(events[2].value, 0.0f) << "missing fields are 0";
    // A cell of just 0 means no events, although 0 is also a valid event type once fields follow
    // it, as in 0,1,0,5 below.
    EXPECT_TRUE(BuffTableInfo::ParseEvents("0").empty());
    // Each text breaks another rule: an unknown event name, an attribute number out of range, a
    // value that is not a number, and a sixth field.
    for (const char* bad : {"Explode,1,0,1", "0,400", "0,1,0,x", "0,1,0,1,2,3"})
        EXPECT_THROW(BuffTableInfo::ParseEvents(bad), Vrel::ConvertError) << bad;

    Vrel::InfoDictionary<int32_t, std::shared_ptr<BuffTableInfo>> rows;
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    // Two cells of this row are bad: Boom is no event, and 1|2 has two parts where the other rows'
    // search has three. The load still succeeds; the bad cells stay empty and the good ones keep
    // their values.
    const bool loaded = Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<BuffTableInfo>(
        rows, engine::OrderedJson::parse(R"({"5": {"id": "5", "type": "3", "duration": "-", "unit": "250",
            "search": "1|2", "beginInfos": "0,1,0,5", "stopInfos": "Boom", "hasAtkCountLimt": "1"}})"),
        [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test");
    // Removed before the first ASSERT that follows, because a failed one returns at once and would
    // leave a sink that refers to the local errors list.
    engine::Log::RemoveSink(sink);
    ASSERT_TRUE(loaded);
    const auto& row = **rows.Find(5);
    EXPECT_TRUE(std::isinf(row.duration));
    EXPECT_FLOAT_EQ(row.unit, 0.25f);
    EXPECT_TRUE(row.hasAtkCountLimt);
    EXPECT_TRUE(row.search.empty());
    EXPECT_EQ(row.Events(BuffPoint::Add).size(), 1u);
    EXPECT_TRUE(row.Events(BuffPoint::End).empty());
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& e : errors) EXPECT_NE(e.find("row \"5\""), std::string::npos) << e;
    // The errors do not follow the order of the JSON text, where search stands before stopInfos.
    EXPECT_NE(errors[0].find("\"stopInfos\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Boom"), std::string::npos);
    EXPECT_NE(errors[1].find("\"search\""), std::string::npos) << errors[1];
}

TEST_F(BuffSystemTest, SameTypeBuffsReplaceByPriorityAndStackById) {
    ASSERT_TRUE(buffs->AddBuff(9001, hero, hero->gameObject()));
    buffs->AddBuff(9002, hero, hero->gameObject());
    EXPECT_EQ(Count(9002), 0) << "a lower priority changes nothing";
    EXPECT_EQ(Count(9001), 1);
    // 9003 ties with 9001 at priority 1 and takes its place. Ending 9001 runs its stopInfos, which
    // add buff 9.
    buffs->AddBuff(9003, hero, hero->gameObject());
    EXPECT_EQ(Count(9001), 0) << "an equal priority replaces";
    EXPECT_EQ(Count(9003), 1);
    EXPECT_EQ(Count(9), 1) << "the replaced buff's end events ran";

    const float attack = hero->Final(A::Attack);
    buffs->AddBuff(9004, hero, hero->gameObject());
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), attack + 10);
    // The second add leaves a single instance with a count of 2 that gives 10 x 2 = 20. Had the
    // first instance kept its own 10, the total would be 30.
    auto second = buffs->AddBuff(9004, hero, hero->gameObject());
    EXPECT_EQ(second->buffCount, 2);
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), attack + 20) << "the new instance applies value x count, alone";
    buffs->AddBuff(9004, hero, hero->gameObject());
    second = buffs->buffs.back();
    // Shortened so that a refresh can be told from no change: the full stack of 3 must bring it
    // back to 2 s.
    second->duration = 0.5f;
    auto refreshed = buffs->AddBuff(9004, hero, hero->gameObject());
    EXPECT_EQ(Count(9004), 1);
    EXPECT_EQ(buffs->buffs.back()->buffCount, 3) << "a full stack only refreshes";
    EXPECT_FLOAT_EQ(buffs->buffs.back()->duration, 2.0f);
    // On a full stack the returned buff is not the one in the list, so a caller must not treat the
    // result as the live instance.
    EXPECT_NE(refreshed, buffs->buffs.back());
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), attack + 30);

    buffs->StopBuffById(9004);
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), attack) << "ending removes its modifiers";
}

// A null result stands for three refusals alike: a resisted buff, an id with no row, and id 0. A
// Dodge of 1 makes the hero resist 9005 for certain.
TEST_F(BuffSystemTest, ResistanceAndUnknownIdsAddNothing) {
    hero->attributes.OwnBaseCopy();
    hero->attributes.Base()[A::Dodge] = 1;
    hero->RefreshAllAttributes();
    EXPECT_EQ(buffs->AddBuff(9005, hero, hero->gameObject()), nullptr);
    EXPECT_EQ(buffs->AddBuff(424242, hero, hero->gameObject()), nullptr);
    EXPECT_EQ(buffs->AddBuff(0, hero, hero->gameObject()), nullptr);
    EXPECT_TRUE(buffs->buffs.empty());
}

TEST_F(BuffSystemTest, IntervalsAreClippedToOnePerFrameAndAnEndlessBuffNeverTimesOut) {
    const float attack = hero->Final(A::Attack);
    auto b = buffs->AddBuff(9006, hero, hero->gameObject());
    // The timer counts down from 0.5: the first 0.3 leaves 0.2, the second passes zero and fires
    // the event.
    buffs->RefreshPersistentBuff(0.3f);
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), attack);
    buffs->RefreshPersistentBuff(0.3f);
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), attack + 1) << "the first interval fires on the second frame";
    // The timer restarts at the full 0.5 and drops the 0.1 of overshoot. With frames of 0.3 s the
    // event thus comes every 0.6 s, and a long frame cannot fire it twice.
    EXPECT_FLOAT_EQ(b->unitTimer, 0.5f);
    for (int i = 0; i < 100; ++i) buffs->RefreshPersistentBuff(0.3f);
    EXPECT_EQ(Count(9006), 1);

    // The unit's own frames tick only while the arena fights.
    auto timed = buffs->AddBuff(9002, hero, hero->gameObject());
    map->inBattle = false;
    arpg::test::RunFrames(30, 0.1f);
    EXPECT_FLOAT_EQ(timed->duration, 2.0f);
    map->inBattle = true;
    // 21 frames of 0.1 s are 2.1 s, one frame more than the buff's 2 s to absorb rounding.
    arpg::test::RunFrames(21, 0.1f);
    EXPECT_EQ(Count(9002), 0);
}

TEST_F(BuffSystemTest, AttackAndRoomLimitsEndTheirBuffs) {
    buffs->AddBuff(9007, hero, hero->gameObject());
    buffs->AddBuff(9008, hero, hero->gameObject());
    buffs->AddBuff(9009, hero, hero->gameObject());
    // 5 s is far beyond the 0.1 s in row 9007, yet only its two attacks may end it.
    buffs->RefreshPersistentBuff(5.0f);
    EXPECT_EQ(Count(9007), 1) << "an attack-limited buff does not time out";
    buffs->AtkCount();
    EXPECT_EQ(Count(9007), 1);
    buffs->AtkCount();
    EXPECT_EQ(Count(9007), 0);

    buffs->RoomCount();
    EXPECT_EQ(Count(9008), 0) << "room count 0 ends at the first room end";
    // Second room end for 9009, whose room count is 3: it survives this one and goes at the third.
    buffs->RoomCount();
    EXPECT_EQ(Count(9009), 1);
    buffs->RoomCount();
    EXPECT_EQ(Count(9009), 0);
}

TEST_F(BuffSystemTest, HitPointsSearchAndDamage) {
    int id = 0;
    // Rows 9011 and 9012 carry the same search key, so the order of the table decides between
    // them.
    EXPECT_TRUE(BuffManager::SearchBuffId(1403, 2, 1, id));
    EXPECT_EQ(id, 9011) << "the first row in table order";
    // A miss overwrites the id with -1, so the value found before does not survive a failed
    // search.
    EXPECT_FALSE(BuffManager::SearchBuffId(1403, 0, 1, id));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(BuffManager::SearchBuffId(1403, 3, 1, id));

    CharacterBase* wolf = Monster(10101);
    auto b = buffs->AddBuff(9011, wolf, wolf->gameObject());
    EXPECT_EQ(b->takeDamageAddToSourceBuffId, 8) << "the last AddBuff of the list";
    EXPECT_EQ(b->atkBuffId, 7);
    // One buff is listed under several points, one for each kind of event its row holds. Row 9011
    // has no beginInfos, hence nothing under Add.
    for (auto point : {BuffPoint::TakeDamage, BuffPoint::TakeDamageToSource, BuffPoint::BeforeAtk})
        EXPECT_EQ(buffs->GetBuffListByPoint(static_cast<int>(point)).size(), 1u);
    EXPECT_TRUE(buffs->GetBuffListByPoint(static_cast<int>(BuffPoint::Add)).empty());

    AttributeValues snapshot;
    snapshot[A::Attack] = 10;
    snapshot[A::FireFactor] = 1.5f;
    snapshot[A::CritRate] = 0.2f;
    // Fire damage is attack times the fire factor, 10 x 1.5 = 15. The camp passed in is the
    // source's, and checkCamp comes out as the opposite one, the camp to be hit.
    const DamageInfo fire = buffs->GetDamage(snapshot, ElementAttribute::Fire, Camp::Enemy, wolf);
    EXPECT_FLOAT_EQ(fire.damage, 15);
    EXPECT_EQ(fire.damageType, DamageType::Magic);
    EXPECT_EQ(fire.checkCamp, Camp::Player);
    EXPECT_FLOAT_EQ(fire.critRate, 0.2f);
    EXPECT_FALSE(fire.AtkCountChange());
    EXPECT_EQ(buffs->GetDamage(snapshot, ElementAttribute::None, Camp::Player).damageType, DamageType::Attack);

    // A damage event hurts the buffed unit with the source's snapshot.
    const float hp = wolf->CurHp();
    // The wolf carries the buff and the hero is its source. The row's second event heals with a
    // value of 0, so the loss from the first still shows.
    ASSERT_TRUE(wolf->buffSystem->AddBuff(9013, hero, hero->gameObject()));
    EXPECT_LT(wolf->CurHp(), hp);
}

TEST_F(BuffSystemTest, ABuffThatAddsItselfIsCutOff) {
    // The row's begin event adds the same row again, and its stack limit of 1000 would let that
    // nest very deep. The count of at most 8 shows that something else stops the chain much
    // earlier.
    buffs->AddBuff(9010, hero, hero->gameObject());
    ASSERT_EQ(Count(9010), 1);
    EXPECT_LE(buffs->buffs.back()->buffCount, 8);
}
