/*
 * Checks that NativeMessages::Send only queues a message, addressed by object name and method
 * name, and that a later frame delivers it on the main thread. The receiver notes the text, frame
 * number and thread of each delivery, so the tests can compare when and where it happened with the
 * moment of sending.
 */
#include "engine/platform/NativeMessages.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/TestEnv.h"

namespace {

class MessageReceiver : public engine::Component {
public:
    static constexpr const char* kTypeName = "NativeMessagesTest.MessageReceiver";
    static void Describe(engine::ComponentTypeInfo& info) {
        // Send names the method as text, so this registered name must match the one passed there.
        info.Message("OnPlatformMessage", &MessageReceiver::OnPlatformMessage);
    }
    void OnPlatformMessage(const std::string& message) {
        messages.push_back(message);
        // The three lists grow together: the same index in each belongs to one delivery.
        frames.push_back(engine::Time::frameCount());
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> messages;
    std::vector<int> frames;
    std::vector<std::thread::id> threads;
};

// Collects warnings while it lives; the sink points to this object, so the destructor has to
// remove it.
struct LogCapture {
    LogCapture() {
        id = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::Warning) warnings.emplace_back(m);
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(id); }
    int id;
    std::vector<std::string> warnings;
};

// Objects made by one test must not receive the next test's messages.
class NativeMessagesTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(NativeMessagesTest, MessageFromAWorkerThreadReachesItsReceiverOnTheMainThreadLater) {
    auto* go = engine::GameObject::Create("PerFrameCallbacker");
    auto* receiver = go->AddComponent<MessageReceiver>();
    arpg::test::RunFrames(1);

    int sentAt = engine::Time::frameCount();
    std::thread worker([] {
        engine::NativeMessages::Send("PerFrameCallbacker", "OnPlatformMessage", "VrelChannelEvent|0n!z/b9OnClickAds");
        engine::NativeMessages::Send("PerFrameCallbacker", "OnPlatformMessage", "second");
    });
    // After the join both sends are complete, so an empty inbox means that the messages are
    // waiting, not that the worker was slow.
    worker.join();
    EXPECT_TRUE(receiver->messages.empty()) << "delivered before any frame ran";

    arpg::test::RunFrames(1);
    ASSERT_EQ(receiver->messages.size(), 2u);
    EXPECT_EQ(receiver->messages[0], "VrelChannelEvent|0n!z/b9OnClickAds");
    EXPECT_EQ(receiver->messages[1], "second"); // in the order sent
    EXPECT_EQ(receiver->frames[0], sentAt + 1);
    EXPECT_EQ(receiver->threads[0], std::this_thread::get_id());
}

TEST_F(NativeMessagesTest, MessageSentDuringAFrameWaitsForTheNextOne) {
    auto* go = engine::GameObject::Create("Receiver");
    auto* receiver = go->AddComponent<MessageReceiver>();
    int hookFrame = -1;
    engine::Engine::AddHook(engine::FramePhase::PostUpdate, [&] {
        // The hook runs in each frame. Without this guard the second frame would send again and
        // overwrite hookFrame, and the final comparison would fail.
        if (hookFrame >= 0) return;
        hookFrame = engine::Time::frameCount();
        engine::NativeMessages::Send("Receiver", "OnPlatformMessage", "from inside");
    });
    arpg::test::RunFrames(1);
    EXPECT_TRUE(receiver->messages.empty());
    arpg::test::RunFrames(1);
    ASSERT_EQ(receiver->frames.size(), 1u);
    // A message sent in frame N arrives in N + 1, even though it was sent while N was still
    // running.
    EXPECT_EQ(receiver->frames[0], hookFrame + 1);
}

TEST_F(NativeMessagesTest, MissingObjectOrReceiverIsLoggedNotDelivered) {
    LogCapture log;
    engine::GameObject::Create("Silent"); // no component takes the method
    engine::NativeMessages::Send("Nobody", "OnPlatformMessage", "x");
    engine::NativeMessages::Send("Silent", "OnPlatformMessage", "y");
    arpg::test::RunFrames(1);
    // The warnings follow the order of sending: first no object has the name, then the object
    // exists but none of its components takes the method.
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_NE(log.warnings[0].find("\"Nobody\""), std::string::npos);
    EXPECT_NE(log.warnings[1].find("no receiver for OnPlatformMessage"), std::string::npos);
}

} // namespace
