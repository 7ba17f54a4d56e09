/*
 * Checks how an event bus orders, skips and drops listeners when an event is sent. A send walks
 * the listeners of one name from the lowest order up, and from newest to oldest inside an order;
 * the expected lists follow from that rule. Several tests change the bus from inside a running
 * callback, to pin down what a walk in progress still sees. The fixture gives a test its own bus
 * and a list of tags that the callbacks append to, while the last test goes through the shared
 * default bus.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/VrelExtend.h"
#include "framework/events/EventSender.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

namespace {

class EventSenderTest : public ::testing::Test {
protected:
    EventSender bus;
    std::vector<std::string> calls;

    // Subscribes a callback that appends its tag. The tag is captured by copy because the argument
    // is gone by the time of a send. The result may be dropped, since the bus keeps the listener;
    // tests keep it to remove, disable or inspect the listener later.
    std::shared_ptr<EventListener> Listen(const std::string& tag, int order = 0, const engine::Object* holder = nullptr,
                                          const std::string& name = "E") {
        auto l = std::make_shared<EventListener>(
            holder, name, [this, tag](GameEvent&) { calls.push_back(tag); }, order);
        bus.Add(l);
        return l;
    }
    // Clears before sending, so the result holds the calls of this one send.
    std::vector<std::string> SendAndTake(const std::string& name = "E") {
        calls.clear();
        bus.Send(name);
        return calls;
    }
};

using V = std::vector<std::string>;

TEST_F(EventSenderTest, LowerOrdersFirstAndWithinAnOrderTheLastAddedFirst) {
    Listen("o1", 1);
    Listen("A");
    Listen("m1", -1);
    Listen("B");
    Listen("C");
    EXPECT_EQ(SendAndTake(), (V{"m1", "C", "B", "A", "o1"}));
    EXPECT_EQ(SendAndTake("Unknown"), V{});
    // Sending a name nobody listens to must not create an entry for it.
    EXPECT_FALSE(bus.HasEvent("Unknown"));
}

// In the first send "once" (order 0) notes a false flag and then sets it, and the checker at order
// 1 must read false again. In the second send "once" is gone and the checker adds the third false.
TEST_F(EventSenderTest, DeleteOnceFlagUnsubscribesOnlyItsOwnListenerAndIsClearedForTheNext) {
    Listen("A");
    std::vector<bool> flagSeen;
    bus.Add(std::make_shared<EventListener>(nullptr, "E", [&](GameEvent& e) {
        flagSeen.push_back(e.DeleteOnceCurrentEventListenerWhenTriggerListener);
        calls.push_back("once");
        e.DeleteOnceCurrentEventListenerWhenTriggerListener = true;
    }));
    // Added last: called first; the flag it set is false again when A runs.
    bus.Add(std::make_shared<EventListener>(
        nullptr, "E", [&](GameEvent& e) { calls.push_back("first"); }, -1));
    auto checker = std::make_shared<EventListener>(
        nullptr, "E", [&](GameEvent& e) { flagSeen.push_back(e.DeleteOnceCurrentEventListenerWhenTriggerListener); },
        1);
    bus.Add(checker);
    EXPECT_EQ(SendAndTake(), (V{"first", "once", "A"}));
    EXPECT_EQ(SendAndTake(), (V{"first", "A"}));
    EXPECT_EQ(flagSeen, (std::vector<bool>{false, false, false}));
}

// The stopper was added after "before", so it runs ahead of it in the same order. Stopping
// therefore has to cut off both the rest of its own order and the later order, while "earlier" has
// already run.
TEST_F(EventSenderTest, StopPropagateEndsTheDispatch) {
    Listen("before");
    bus.Add(std::make_shared<EventListener>(nullptr, "E", [&](GameEvent& e) {
        calls.push_back("stopper");
        e.StopPropagate();
    }));
    Listen("later", 1);
    Listen("earlier", -1);
    EXPECT_EQ(SendAndTake(), (V{"earlier", "stopper"}));
}

TEST_F(EventSenderTest, DestroyedHolderIsNeverCalledAndLeavesAtTheNextDispatch) {
    auto* go = engine::GameObject::Create("holder");
    auto* other = engine::GameObject::Create("other");
    struct Probe : engine::Component {};
    auto* component = other->AddComponent<Probe>();
    Listen("object", 0, go);
    Listen("component", 0, component);
    Listen("free");
    EXPECT_EQ(SendAndTake(), (V{"free", "component", "object"}));

    engine::Object::Destroy(go);
    engine::Object::DestroyImmediate(component);
    // Destroy, unlike DestroyImmediate, takes effect later; the frame lets it finish before the
    // bus is looked at.
    arpg::test::RunFrames(1);
    EXPECT_EQ(bus.ListenerCount("E"), 3u); // dead entries stay until their event is sent
    EXPECT_EQ(SendAndTake(), V{"free"});
    EXPECT_EQ(bus.ListenerCount("E"), 1u);
}

// The extra shared_ptr keeps the memory in place, so a check for an expired pointer alone would
// still find the holder. Destruction itself has to count as the end.
TEST_F(EventSenderTest, DestroyedButNotYetReleasedHolderCountsAsGone) {
    auto* go = engine::GameObject::Create("holder");
    auto listener = Listen("object", 0, go);
    auto keep = go->shared_from_this(); // the object outlives its destruction here
    engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(listener->IsAlive());
    EXPECT_EQ(listener->Holder(), nullptr);
    EXPECT_EQ(SendAndTake(), V{});
}

TEST_F(EventSenderTest, DisabledListenerIsSkippedKeptAndCalledAgainOnceEnabled) {
    auto* go = engine::GameObject::Create("holder");
    auto disabled = Listen("disabled");
    auto deadButDisabled = Listen("dead", 0, go);
    disabled->isEnabled = false;
    deadButDisabled->isEnabled = false;
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(SendAndTake(), V{});
    // Both stay: the disabled state is looked at before the holder, so even the listener with a
    // dead holder is not dropped while it is disabled.
    EXPECT_EQ(bus.ListenerCount("E"), 2u);
    disabled->isEnabled = true;
    EXPECT_EQ(SendAndTake(), V{"disabled"});
}

// A holder that is dead before the listener is built counts as none given, so the listener lives
// on like a free one. A holder that dies afterwards ends its listener instead.
TEST_F(EventSenderTest, HolderAlreadyDestroyedGivesAListenerWithoutHolder) {
    auto* go = engine::GameObject::Create("gone");
    auto keep = go->shared_from_this();
    engine::Object::DestroyImmediate(go);
    auto listener = Listen("orphan", 0, go);
    EXPECT_FALSE(listener->HasHolderReference());
    EXPECT_TRUE(listener->IsAlive());
    // Releases the object's memory too, so the sends below show that the listener does not depend
    // on it.
    keep.reset();
    EXPECT_EQ(SendAndTake(), V{"orphan"});
    EXPECT_EQ(SendAndTake(), V{"orphan"});
}

TEST_F(EventSenderTest, ListenersAddedDuringADispatchWaitForTheNextOne) {
    bool added = false;
    bus.Add(std::make_shared<EventListener>(nullptr, "E", [&](GameEvent&) {
        calls.push_back("adder");
        // Without this guard the second send would subscribe the three listeners again.
        if (added) return;
        added = true;
        Listen("sameOrder");   // appended to the list being walked
        Listen("newOrder", 5); // first listener of an order made during the walk
        Listen("lowOrder", -5);
    }));
    Listen("old", 1);
    EXPECT_EQ(SendAndTake(), (V{"adder", "old"}));
    EXPECT_EQ(SendAndTake(), (V{"lowOrder", "sameOrder", "adder", "old", "newOrder"}));
}

TEST_F(EventSenderTest, ListenersRemovedDuringADispatchAreNotCalledWhereverTheyStand) {
    auto a = Listen("A");
    auto b = Listen("B");
    auto later = Listen("later", 1);
    bus.Add(std::make_shared<EventListener>(nullptr, "E", [&](GameEvent&) {
        calls.push_back("remover");
        bus.Remove(a);     // not yet visited, same list
        bus.Remove(later); // not yet visited, later order
    }));
    EXPECT_EQ(SendAndTake(), (V{"remover", "B"}));
    EXPECT_EQ(bus.ListenerCount("E"), 2u);
    // The callback removes the same two listeners a second time here; removing one that is no
    // longer on the bus changes nothing.
    EXPECT_EQ(SendAndTake(), (V{"remover", "B"}));
}

TEST_F(EventSenderTest, RemovingTheNameOrClearingDuringADispatchEndsIt) {
    Listen("A");
    bus.Add(std::make_shared<EventListener>(nullptr, "E", [&](GameEvent&) {
        calls.push_back("remover");
        // The bus held the only lasting reference to this listener, yet its callback goes on to
        // use its captures on the next line. The dispatch has to keep the running listener alive
        // until the call returns.
        bus.Remove(std::string_view("E"));
        Listen("fresh"); // a new entry for the name, after the removal
    }));
    EXPECT_EQ(SendAndTake(), V{"remover"});
    EXPECT_EQ(SendAndTake(), V{"fresh"});

    bus.Add(std::make_shared<EventListener>(nullptr, "E", [&](GameEvent&) {
        calls.push_back("clearer");
        bus.Clear();
    }));
    // "fresh" is still subscribed but older than the clearer, so it would have come next; Clear
    // ends the walk before it.
    EXPECT_EQ(SendAndTake(), V{"clearer"});
    EXPECT_FALSE(bus.HasEvent("E"));
}

// The nesting callback was added last, so it runs before the victim. The outer walk logs "nest0",
// the inner one "nest1" and "victim", and only then is the victim removed, so the outer walk has
// to skip it. The single "victim" comes from the inner walk.
TEST_F(EventSenderTest, NestedSendOfTheSameEventKeepsBothWalksCorrect) {
    int depth = 0;
    auto victim = Listen("victim");
    bus.Add(std::make_shared<EventListener>(nullptr, "E", [&](GameEvent&) {
        calls.push_back("nest" + std::to_string(depth));
        if (depth++ == 0) {
            bus.Send("E"); // the inner walk removes the victim; the outer one must not call it
            bus.Remove(victim);
        }
    }));
    calls.clear();
    bus.Send("E");
    EXPECT_EQ(calls, (V{"nest0", "nest1", "victim"}));
    // Any depth other than 0 keeps the callback from nesting again.
    depth = 5;
    EXPECT_EQ(SendAndTake(), V{"nest5"});
}

TEST_F(EventSenderTest, RemoveFormsMatchHolderNameAndIdentity) {
    auto* go = engine::GameObject::Create("holder");
    Listen("goE", 0, go, "E");
    Listen("goF", 0, go, "F");
    Listen("freeE", 0, nullptr, "E");
    Listen("freeF", 0, nullptr, "F");

    // A null holder is a value to match, not a wildcard, so "goF" stays. An empty name is the
    // wildcard, as the next removal shows.
    bus.Remove(nullptr, std::optional<std::string>("F")); // listeners without holder, of F
    EXPECT_EQ(SendAndTake("F"), V{"goF"});
    bus.Remove(go, std::nullopt); // the holder's listeners of every name
    EXPECT_EQ(SendAndTake("E"), V{"freeE"});
    EXPECT_EQ(SendAndTake("F"), V{});

    auto twice = Listen("twice");
    // Adding the same listener twice makes two entries, and a removal takes away one at a time.
    bus.Add(twice);
    EXPECT_EQ(SendAndTake(), (V{"twice", "twice", "freeE"}));
    bus.Remove(twice);
    EXPECT_EQ(SendAndTake(), (V{"twice", "freeE"}));
    bus.Remove(twice);
    EXPECT_EQ(SendAndTake(), V{"freeE"});

    auto held = Listen("held", 0, go);
    bus.Remove(nullptr, held); // wrong holder: stays
    EXPECT_EQ(bus.ListenerCount("E"), 2u);
    bus.Remove(go, held);
    EXPECT_EQ(SendAndTake(), V{"freeE"});
}

// Unlike the delayed calls of the scheduler, an exception here leaves Send and reaches the sender,
// and "A" is not called. The second send gives the same result, so the aborted walk neither
// unsubscribes the thrower nor blocks later sends.
TEST_F(EventSenderTest, ThrowingCallbackEndsTheSendAndStaysSubscribed) {
    Listen("A");
    bus.Add(std::make_shared<EventListener>(nullptr, "E", [&](GameEvent&) {
        calls.push_back("thrower");
        throw std::runtime_error("bad listener");
    }));
    calls.clear();
    EXPECT_THROW(bus.Send("E"), std::runtime_error);
    EXPECT_EQ(calls, V{"thrower"});
    calls.clear();
    EXPECT_THROW(bus.Send("E"), std::runtime_error);
    EXPECT_EQ(calls, V{"thrower"});
    EXPECT_EQ(bus.ListenerCount("E"), 2u);
}

TEST_F(EventSenderTest, ArgumentsReachEveryListenerUnchanged) {
    std::vector<const EventArgs*> seen;
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i)
        bus.Add(std::make_shared<EventListener>(nullptr, "AddUserItem", [&](GameEvent& e) {
            seen.push_back(e.Args().get());
            names.push_back(e.Name());
            // ASSERT leaves only the lambda on failure, which is enough to protect the dereference
            // below.
            ASSERT_NE(e.Arg<int>(0), nullptr);
            EXPECT_EQ(*e.Arg<int>(0), 1001);
            // A wrong type and an index past the end both give null rather than throwing.
            EXPECT_EQ(e.Arg<std::string>(0), nullptr);
            EXPECT_EQ(e.Arg<int>(7), nullptr);
            EXPECT_EQ(e.NowEventListener()->eventName, "AddUserItem");
        }));
    auto args = MakeEventArgs(1001, std::string("gold"));
    bus.Send("AddUserItem", args);
    // Comparing addresses shows that both listeners got the sender's own argument object, not a
    // copy.
    EXPECT_EQ(seen, (std::vector<const EventArgs*>{args.get(), args.get()}));

    seen.clear();
    bus.Add(std::make_shared<EventListener>(nullptr, "Absent", [&](GameEvent& e) { seen.push_back(e.Args().get()); }));
    bus.Send("Absent");
    // A send without arguments hands over a null pointer, not an empty argument list.
    EXPECT_EQ(seen, (std::vector<const EventArgs*>{nullptr}));
}

// Traces one counter: 1 + 10 = 11, then 10 more for 21 once the first listener is gone, no change
// after removal by name, and 100 more for 121 through the default bus.
TEST(VrelExtendEventsTest, ShortcutsWorkOnTheDefaultBus) {
    auto* go = engine::GameObject::Create("panel");
    int got = 0;
    auto listener = VrelExtend::AddEventListener(go, "EquipItemChange", [&](GameEvent&) { ++got; });
    VrelExtend::AddEventListener(
        go, "EquipItemChange", [&](GameEvent&) { got += 10; }, 1);
    VrelExtend::SendEvent(nullptr, "EquipItemChange");
    EXPECT_EQ(got, 11);
    // The null is no holder filter here: the listener belongs to the panel object and is removed
    // all the same, where Remove(nullptr, held) on the bus leaves a held listener in place.
    VrelExtend::RemoveEventListener(nullptr, listener);
    VrelExtend::SendEvent(nullptr, "EquipItemChange");
    EXPECT_EQ(got, 21);
    VrelExtend::RemoveEventListener(go, std::string("EquipItemChange"));
    VrelExtend::SendEvent(nullptr, "EquipItemChange");
    EXPECT_EQ(got, 21);
    VrelExtend::AddEventListener(go, "EquipItemChange", [&](GameEvent&) { got += 100; });
    EventSender::DefaultInstance().Send("EquipItemChange");
    EXPECT_EQ(got, 121) << "the shortcuts and the default bus are one bus";
}

} // namespace
