/*
 * Pins down the behaviour of the framework's small helpers: time formatting, bit switches, step
 * queues, weighted draws, container and JSON lookups, saved pairs, weak references, string
 * ordering and frame scheduling. Most tests use plain values and need no order among themselves.
 * Within a test the order matters where state is carried along: the save test writes, resets and
 * then reads back, and the weak-reference test destroys an object before it releases the last
 * strong reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Json.h"
#include "framework/ActionQueue.h"
#include "framework/IntBitSwitch.h"
#include "framework/StringSensitiveCompartor.h"
#include "framework/TimestampFormator.h"
#include "framework/VrelExtend.h"
#include "framework/WeightInfo.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

namespace {

// Milliseconds in an hour, a minute, a second and a day.
constexpr int64_t kH = 3600000, kM = 60000, kS = 1000, kD = 86400000;

// The rows are filled by position, so the field order matters; the five flags stand in the order
// that Format takes them. With complement, parts are padded with zeros; with ignoreLeftZero,
// leading parts that are zero are left out.
struct FormatCase {
    int64_t ms;
    bool s, m, h, d, msWanted;
    std::vector<std::string> delims;
    bool complement, ignoreLeftZero;
    const char* expected;
};

TEST(TimestampFormatorTest, PartsAndDelimiters) {
    // A given delimiter follows its part, as in "1d01h"; with an empty list the parts are joined
    // by colons.
    const std::vector<std::string> units{"d", "h", "m", "s"};
    const std::vector<std::string> hms{"h", "m", "s"};
    const int64_t t1 = kH + 2 * kM + 3 * kS + 4;
    const int64_t t2 = kD + kH + kM + kS;
    // t1 is 1 h 2 min 3 s 4 ms, and t2 is one each of day, hour, minute and second. A larger unit
    // that is not wanted spills into the next wanted one: t2 without days has 24 + 1 = 25 hours,
    // and 61 minutes without hours stay 61. With ignoreLeftZero, 65000 ms loses its hour together
    // with the "h", giving "01m05s". Zero gives no text at all unless milliseconds are wanted,
    // which stay as "000".
    const FormatCase cases[] = {
        {t1, true, true, true, false, false, {}, true, false, "01:02:03"},
        {t1, true, true, true, false, false, {}, false, false, "1:2:3"},
        {t1, true, true, true, false, true, {}, true, false, "01:02:03:004"},
        {t2, true, true, true, true, false, units, true, false, "1d01h01m01s"},
        {t2, true, true, true, false, false, {}, true, false, "25:01:01"},
        {t2, false, false, true, true, false, {}, true, false, "1:01"},
        {0, true, true, true, false, false, {}, true, true, ""},
        {0, true, true, true, false, true, {}, true, true, "000"},
        {65000, true, true, true, false, false, hms, true, true, "01m05s"},
        {120 * kH, true, true, true, false, false, {}, true, false, "120:00:00"},
        {5 * kM + 7 * kS, true, true, false, false, false, {}, true, false, "05:07"},
        {61 * kM, true, true, false, false, false, {}, true, false, "61:00"},
    };
    // One formatter serves all the cases, so Format must leave nothing over from the case before.
    TimestampFormator f;
    for (const auto& c : cases) {
        f.Timestamp = c.ms;
        f.Format(c.s, c.m, c.h, c.d, c.msWanted);
        EXPECT_EQ(f.ToFormatString(c.delims, c.complement, c.ignoreLeftZero), c.expected) << c.ms;
    }
    // Changing a flag alone does not recompute the parts.
    TimestampFormator g(t2, true, true, true, true, false);
    EXPECT_EQ(g.D, 1);
    g.NeedDay = false;
    EXPECT_EQ(g.H, 1);
    g.RefreshFormat();
    EXPECT_EQ(g.H, 25);
}

TEST(IntBitSwitchTest, SwitchesAreBitsModulo32) {
    IntBitSwitch s;
    // SetSwitch returns whether the bit changed, not its new state, so setting the same bit twice
    // gives true, then false.
    EXPECT_TRUE(s.SetSwitch(5, true));
    EXPECT_FALSE(s.SetSwitch(5, true));
    EXPECT_TRUE(s.IsSwitchEnabled(37));
    EXPECT_TRUE(s.SetSwitch(-1, true));
    // 37 is 5 modulo 32 and -1 wraps to bit 31, so bits 31 and 5 are set: 0x80000000 + 0x20.
    EXPECT_EQ(s.nowFlagStatus, static_cast<int32_t>(0x80000020u));
    EXPECT_TRUE(s.SetSwitch(37, false));
    EXPECT_FALSE(s.IsSwitchEnabled(5));
    // Bit 4 was already off, so clearing it changes nothing.
    EXPECT_FALSE(s.SetSwitch(4, false));
}

TEST(ActionQueueTest, StepsStartOneAfterAnother) {
    std::vector<std::pair<int, bool>> seen;
    std::shared_ptr<ActionQueue> pending;
    auto q = ActionQueue::RunActionQueue(3, [&](const std::shared_ptr<ActionQueue>& queue) {
        seen.emplace_back(queue->GetNowActionIndex(), queue->IsNowLastAction());
        pending = queue; // the step finishes later
    });
    // Step 0 runs inside RunActionQueue itself; each later step waits for a RunNext.
    EXPECT_EQ(seen.size(), 1u);
    pending->RunNext();
    pending->RunNext();
    pending->RunNext(); // after the last: nothing
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}}));

    int calls = 0;
    ActionQueue::RunActionQueue(0, [&](const std::shared_ptr<ActionQueue>&) { ++calls; });
    EXPECT_EQ(calls, 0);
    ActionQueue plain;
    std::vector<bool> last;
    // A queue can also live on the stack: Start passes the index and the last-step flag instead of
    // a shared pointer to the queue.
    plain.Start(2, [&](int32_t, bool isLast) { last.push_back(isLast); });
    EXPECT_EQ(plain.GetNowActionIndex(), 0);
    plain.RunNext();
    EXPECT_EQ(last, (std::vector<bool>{false, true}));
}

struct Reward : WeightInfo {
    int id = 0;
};

TEST(WeightInfoTest, DrawsFollowTheWeights) {
    std::vector<Reward> rows(3);
    rows[0].id = 1, rows[0].weight = 1;
    rows[1].id = 2, rows[1].weight = 0;
    rows[2].id = 3, rows[2].weight = 3;
    // A fixed seed keeps the counts repeatable. Weights 1, 0 and 3 share 4000 draws as 1000, 0 and
    // 3000; the tolerance of 120 is over four standard deviations (about 27).
    engine::Random random(7);
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[WeightInfo::GetRandomInfo(rows, false, random)->id];
    EXPECT_EQ(counts.count(2), 0u);
    EXPECT_NEAR(counts[1], 1000, 120);
    EXPECT_NEAR(counts[3], 3000, 120);

    std::vector<std::shared_ptr<Reward>> shared{std::make_shared<Reward>(), std::make_shared<Reward>()};
    shared[1]->weight = 5;
    // The second argument removes the drawn entry from the list. The entry left over has weight 0,
    // so the next draw returns null and removes nothing.
    auto taken = VrelExtend::GetRandomInfo(shared, true);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->weight, 5);
    EXPECT_EQ(shared.size(), 1u);
    EXPECT_EQ(VrelExtend::GetRandomInfo(shared, true), nullptr); // only weight 0 left
    EXPECT_EQ(shared.size(), 1u);

    const std::vector<Reward> readOnly = rows;
    // From a const list the draw comes back as an optional, and asking for removal leaves the list
    // as it was.
    EXPECT_TRUE(WeightInfo::GetRandomInfo(readOnly, true).has_value());
    EXPECT_EQ(readOnly.size(), 3u);
    std::vector<Reward> none(2);
    // A negative weight can't be drawn either, so with -4 and 0 there is no result.
    none[0].weight = -4;
    EXPECT_FALSE(WeightInfo::GetRandomInfo(none).has_value());
}

TEST(VrelExtendTest, DictionaryAndListHelpers) {
    std::unordered_map<std::string, int> counts{{"a", 1}};
    EXPECT_EQ(VrelExtend::TryGetValue(counts, std::string("a")), 1);
    // A missing key yields the value type's default: 0 here, null for the pointer map below.
    EXPECT_EQ(VrelExtend::TryGetValue(counts, std::string("b")), 0);
    EXPECT_FALSE(VrelExtend::TryAdd(counts, std::string("a"), 9));
    EXPECT_EQ(counts["a"], 1);
    EXPECT_TRUE(VrelExtend::TryAdd(counts, std::string("b"), 2));
    // The result says whether the map changed: the same value again gives false, while a new key
    // gives true even when its value is 0.
    EXPECT_FALSE(VrelExtend::TryAddOrReplaceValue(counts, std::string("b"), 2));
    EXPECT_TRUE(VrelExtend::TryAddOrReplaceValue(counts, std::string("b"), 3));
    EXPECT_TRUE(VrelExtend::TryAddOrReplaceValue(counts, std::string("c"), 0));
    EXPECT_EQ(counts["b"], 3);

    // Equal contents at two addresses, to tell comparison by pointer from comparison by value.
    auto one = std::make_shared<int>(1), same = std::make_shared<int>(1);
    std::map<int, std::shared_ptr<int>> byId{{1, one}};
    EXPECT_FALSE(VrelExtend::TryAddOrReplaceValue(byId, 1, one));
    EXPECT_TRUE(VrelExtend::TryAddOrReplaceValue(byId, 1, same)); // by identity
    EXPECT_EQ(VrelExtend::TryGetValue(byId, 2), nullptr);

    std::vector<int> list{1, 2, 3, 4};
    std::vector<int> visited;
    VrelExtend::ForEachQuick(
        list,
        [&](int i, int& item) {
            // item refers into the list, and the erase or push_back below can invalidate it, so
            // the value is copied first.
            const int v = item;
            visited.push_back(v);
            if (v % 2 == 0) list.erase(list.begin() + i); // the reverse walk may remove its item
            if (v == 1) list.push_back(99);
            return true;
        },
        true);
    // Walking back, erasing index i moves only items already visited: 4 goes, 3 stays, 2 goes,
    // then 1 appends 99, which the walk doesn't reach.
    EXPECT_EQ(visited, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(list, (std::vector<int>{1, 3, 99}));
    visited.clear();
    VrelExtend::ForEachQuick(list, [&](int, int& item) {
        const int v = item;
        visited.push_back(v);
        list.push_back(7); // not visited
        return v != 3;
    });
    // Returning false ends the walk, so 99 after the 3 is not visited.
    EXPECT_EQ(visited, (std::vector<int>{1, 3}));

    auto json = engine::Json::Parse(R"({"a": {"b": 2}, "n": 1})");
    ASSERT_TRUE(json);
    ASSERT_NE(VrelExtend::TryGetValue(*json, "a"), nullptr);
    EXPECT_EQ(VrelExtend::TryGetValue(*json, "a")->at("b"), 2);
    EXPECT_EQ(VrelExtend::TryGetValue(*json, "x"), nullptr);
    // "n" holds a number, not an object; the lookup answers null just as for a missing key.
    EXPECT_EQ(VrelExtend::TryGetValue((*json)["n"], "a"), nullptr);
}

// The pair's key is the save key; values of every kind go through the store and back.
TEST(VrelExtendTest, SavedPairShortcuts) {
    UniPair<std::string, std::string> email("_FB_EMAIL", "none");
    EXPECT_FALSE(VrelExtend::Load(email)); // absent: the pair keeps its default
    EXPECT_EQ(email.Value(), "none");
    email.SetValue("a@b.c");
    ASSERT_TRUE(VrelExtend::Save(email));
    UniPair<std::string, std::unordered_set<std::string>> days("_ET_9", {"d1", "d2"});
    ASSERT_TRUE(VrelExtend::Save(days));
    // Pending keys must be written out before the reset, because only stored data can be loaded
    // after it.
    DataCoder::CheckDirtyToSaveKeys();
    DataCoder::ResetForTests(); // as a new process on the same folder

    UniPair<std::string, std::string> emailBack("_FB_EMAIL", "");
    ASSERT_TRUE(VrelExtend::Load(emailBack));
    EXPECT_EQ(emailBack.Value(), "a@b.c");
    UniPair<std::string, std::unordered_set<std::string>> daysBack("_ET_9", {});
    ASSERT_TRUE(VrelExtend::Load(daysBack));
    EXPECT_EQ(daysBack.Value(), (std::unordered_set<std::string>{"d1", "d2"}));

    // Removing deletes the stored entry only; the pair in memory keeps its value, and a later Load
    // fails without touching it.
    EXPECT_TRUE(VrelExtend::RemoveSave(emailBack));
    EXPECT_EQ(emailBack.Value(), "a@b.c");
    EXPECT_FALSE(VrelExtend::Load(emailBack));
    EXPECT_FALSE(DataCoder::HasKey("_FB_EMAIL"));
}

TEST(VrelExtendTest, WeakReferencesOfDestroyedObjects) {
    struct Mover : engine::Component {};
    auto* go = engine::GameObject::Create("unit");
    auto* mover = go->AddComponent<Mover>();
    EXPECT_EQ(VrelExtend::GetFirstBehaviour(go), mover);
    std::weak_ptr<engine::Object> untyped = go->weak_from_this();
    std::weak_ptr<engine::GameObject> typed = std::static_pointer_cast<engine::GameObject>(go->shared_from_this());
    WeakHolder holder(go);
    EXPECT_TRUE(VrelExtend::IsTargetAlive(untyped));
    EXPECT_EQ(VrelExtend::TryGetTarget<engine::GameObject>(untyped).get(), go);
    // The target is alive but is a GameObject, so asking for it as a Mover gives null.
    EXPECT_EQ(VrelExtend::TryGetTarget<Mover>(untyped), nullptr);

    // This strong reference keeps the memory after DestroyImmediate, which separates "destroyed"
    // from "released" in the checks below.
    auto keep = go->shared_from_this();
    engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(VrelExtend::IsTargetAlive(untyped)); // destroyed, not yet released
    EXPECT_FALSE(VrelExtend::IsTargetAlive(holder));
    EXPECT_EQ(VrelExtend::TryGetTarget(untyped), nullptr);
    EXPECT_TRUE(VrelExtend::IsTargetAlive(typed)); // the typed form asks the reference only
    // Wrapped in a Ref, the same pointer does report the destruction.
    EXPECT_FALSE(VrelExtend::IsTargetAlive(engine::Ref<engine::GameObject>(typed.lock())));
    // The last strong reference goes here, so now the typed weak pointer expires too.
    keep.reset();
    EXPECT_FALSE(VrelExtend::IsTargetAlive(typed));
    EXPECT_FALSE(VrelExtend::IsTargetAlive(std::weak_ptr<engine::Object>()));
    EXPECT_EQ(VrelExtend::GetFirstBehaviour(nullptr), nullptr);
}

TEST(StringSensitiveCompartorTest, OrdinalByUtf16CodeUnits) {
    StringSensitiveCompartor c;
    const std::string a = "a", B = "B";
    EXPECT_GT(c.Compare(&a, &B), 0); // 'a' after 'B': case-sensitive, no culture
    EXPECT_LT(c.Compare(nullptr, &a), 0);
    EXPECT_EQ(c.Compare(nullptr, nullptr), 0);
    // When one string is a prefix of the other, the shorter comes first.
    EXPECT_LT(c.Compare("ab", "abc"), 0);
    EXPECT_EQ(c.Compare("金币", "金币"), 0);
    // U+1F600 is a surrogate pair (0xD83D...), so it sorts before U+FF01, unlike by code point.
    EXPECT_LT(c.Compare("\xF0\x9F\x98\x80", "\xEF\xBC\x81"), 0);
    std::vector<std::string> keys{"sign", "Time", "appId", "_v"};
    std::sort(keys.begin(), keys.end(), c);
    // In code units 'T' is 0x54, '_' is 0x5F and 'a' is 0x61, so the underscore sorts between
    // upper and lower case.
    EXPECT_EQ(keys, (std::vector<std::string>{"Time", "_v", "appId", "sign"}));
}

TEST(VrelExtendTest, SchedulerShortcutsReachTheFrameScheduler) {
    struct Owner : engine::Component {};
    PerFrameCallbacker::Instance();
    auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
    int delayed = 0, scheduled = 0;
    VrelExtend::DelayCall(
        owner, 0.0f, [&] { ++delayed; }, false);
    // The callback runs until it returns false, with {3} as its arguments: 1 < 3 and 2 < 3 go on,
    // 3 < 3 stops. The five frames leave room for extra calls that would show up in the count.
    VrelExtend::Schedule(owner, "count",
                         [&](const ScheduleArgs& args) { return ++scheduled < std::any_cast<int>(args.at(0)); }, {3});
    EXPECT_TRUE(VrelExtend::IsScheduled(owner, "count"));
    arpg::test::RunFrames(5);
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(scheduled, 3);
    EXPECT_FALSE(VrelExtend::IsScheduled(owner, "count"));

    VrelExtend::Schedule(owner, "a", [](const ScheduleArgs&) { return true; });
    VrelExtend::Schedule(owner, "b", [](const ScheduleArgs&) { return true; });
    // Schedules are told apart by owner and name, so dropping "a" leaves "b" running until
    // UnscheduleAll clears the owner.
    VrelExtend::Unschedule(owner, "a");
    EXPECT_FALSE(VrelExtend::IsScheduled(owner, "a"));
    EXPECT_TRUE(VrelExtend::IsScheduled(owner, "b"));
    VrelExtend::UnscheduleAll(owner);
    EXPECT_FALSE(VrelExtend::IsScheduled(owner, "b"));
}

} // namespace
