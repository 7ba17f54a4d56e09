/*
 * Runs HttpSender against a local server and checks what goes out, in which frame progress and
 * completion are reported, how failures are told apart and when a request is released. A test
 * starts a send, ticks the engine until the completion callback has been counted and then compares
 * the callback's record with the requests the server saw. Gates hold a server reply back, so that
 * a test can act while a transfer is surely unfinished. Joining arguments, reading a manifest CRC
 * and the progress arithmetic need no server and are tested directly.
 */
#include "services/net/HttpSender.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Crypto.h"
#include "engine/io/Zip.h"
#include "engine/net/AssetBundle.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

using namespace std::chrono_literals;
using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using arpg::test::LocalHttpServer;

namespace {

constexpr float kDt = 1.0f / 30.0f;

using arpg::test::TickUntil;

// What onCompleted saw; body and data are read inside the callback, as callers must.
struct Got {
    // A count rather than a flag, so that a second completion of the same request would show.
    int calls = 0;
    int frame = -1;
    std::shared_ptr<HttpResponse> response;
    // Empty both before the callback and for a response without a body, so calls has to be looked
    // at first.
    std::optional<std::string> text;
    bool hadData = false;
};

// The callback keeps a reference, so the Got must live until the request has completed or been
// dropped.
HttpSender::OnCompleted Into(Got& g) {
    return [&g](const std::shared_ptr<HttpResponse>& r) {
        ++g.calls;
        g.frame = engine::Time::frameCount();
        g.response = r;
        // Copied here because a request that is not retained is disposed once the callback
        // returns, after which Text gives nothing.
        g.text = r->Text();
        g.hadData = r->Data() != nullptr;
    };
}

// An empty component that can be passed as the holder of a request, so that destroying its object
// shows what happens to the request.
class Holder : public engine::Component {};

class HttpSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::WebClient::SetPumpWaitMs(5);
    }
    void TearDown() override {
        engine::WebClient::SetPumpWaitMs(0);
        engine::DeviceInfo::ClearOverrides();
    }

    LocalHttpServer server;
    // The base has no trailing slash, which is why the paths passed to the sender begin with one.
    HttpSender sender{server.Url()};
};

// Follows one request frame by frame: a report inside the call, one in each later frame up to the
// one that sees it finished, and the completion in the frame after that.
TEST_F(HttpSenderTest, GetAppendsItsFormAndCompletesAFrameAfterTheRequestEnded) {
    server.On("GET", "/q", [](const HttpRequestRecord&) { return HttpReply{200, "answer"}; });
    struct Seen {
        int frame;
        bool sent, done;
    };
    std::vector<Seen> progress;
    Got got;
    int sendFrame = engine::Time::frameCount();
    sender.HttpGet(nullptr, "/q", {{"a", "1"}, {"b", "2"}, {"c", "x&y=z"}}, Into(got), 0,
                   HttpGetAssetBundleOption::None, [&](const std::shared_ptr<engine::WebRequest>& r) {
                       progress.push_back({engine::Time::frameCount(), r->isSent(), r->isDone()});
                   });
    ASSERT_EQ(progress.size(), 1u) << "progress reports once when the request starts";
    // The first report comes before the request is sent, so a progress callback must cope with a
    // request that has not started.
    EXPECT_FALSE(progress[0].sent);
    EXPECT_EQ(got.calls, 0);

    ASSERT_TRUE(TickUntil([&] { return got.calls > 0; }));
    EXPECT_EQ(got.calls, 1);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    // The characters & and = inside a value are escaped; left as they are, "x&y=z" would reach the
    // server as two parameters.
    EXPECT_EQ(seen[0].target, "/q?a=1&b=2&c=x%26y%3Dz");
    EXPECT_EQ(seen[0].Param("c"), "x&y=z"); // one value, '&' and '=' included
    EXPECT_EQ(got.text, "answer");
    EXPECT_TRUE(got.hadData);
    EXPECT_FALSE(got.response->IsAnyError());
    EXPECT_EQ(got.response->ResponseCode(), 200);
    EXPECT_EQ(got.response->ErrorMessage(), "");

    // progress once a frame while running, once more in the frame it was seen finished, then no more
    // (a quick answer may already be in when the first frame after the start reports)
    ASSERT_GE(progress.size(), 2u);
    // Skips the report from inside the call and the last one. Writing i + 1 on the left avoids
    // subtracting from an unsigned size, and with two reports the loop does not run.
    for (size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_FALSE(progress[i].done);
    EXPECT_TRUE(progress.back().done);
    EXPECT_EQ(progress[1].frame, sendFrame + 1);
    EXPECT_EQ(got.frame, progress.back().frame + 1);
    engine::Engine::Tick(kDt);
    EXPECT_TRUE(progress.back().done);
    EXPECT_EQ(got.calls, 1);
    // released after the callback
    EXPECT_EQ(got.response->Text(), std::nullopt);
    // The response keeps its request object, but the object has been disposed, so the body is
    // gone.
    EXPECT_TRUE(got.response->Request->isDisposed());
}

TEST_F(HttpSenderTest, UrlIsBaseUrlFollowedDirectlyBySwitcher) {
    server.On("GET", "/apiv1", [](const HttpRequestRecord&) { return HttpReply{200, "v1"}; });
    // No slash is inserted: "/api" and "v1" give "/apiv1". The default instance has an empty base
    // and therefore takes complete addresses.
    HttpSender api(server.Url("/api"));
    Got got;
    api.HttpGet(nullptr, "v1", {}, Into(got));
    ASSERT_TRUE(TickUntil([&] { return got.calls > 0; }));
    EXPECT_EQ(got.text, "v1");
    EXPECT_EQ(server.Requests().at(0).target, "/apiv1");
    EXPECT_EQ(HttpSender::DefaultInstance().BaseUrl, "");
}

TEST_F(HttpSenderTest, PostsSendWhatEachOverloadPromises) {
    // The reply states how many bytes arrived, which ties the answer in the callback to the body
    // of that very request.
    server.On("POST", "/p", [](const HttpRequestRecord& r) {
        return HttpReply{200, "len " + std::to_string(r.body.size())};
    });
    // Starts with a zero byte and holds one above 0x7F, so a body handled as a C string would
    // arrive empty.
    std::vector<uint8_t> bytes = {0, 0x10, 0xfe, 'j'};
    // A field together with a file makes the form go out as multipart, where the server counts two
    // parts.
    engine::WebForm form;
    form.AddField("name", "ann");
    form.AddBinaryData("save", bytes, "s.bin");

    struct Case {
        const char* name;
        std::function<void(Got&)> send;
        std::function<void(const HttpRequestRecord&)> check;
    };
    std::vector<Case> cases = {
        {"form map",
         [&](Got& g) {
             // Naming the Form type picks the overload that puts the pairs into the body. A joined
             // string instead goes into the address.
             sender.HttpPost(nullptr, "/p", HttpSender::Form{{"k", "v 1"}, {"t", "a&b"}}, Into(g));
         },
         [](const HttpRequestRecord& r) {
             EXPECT_EQ(r.body, "k=v%201&t=a%26b");
             EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
         }},
        {"built form", [&](Got& g) { sender.HttpPost(nullptr, "/p", form, Into(g)); },
         [&](const HttpRequestRecord& r) {
             ASSERT_EQ(r.files.size(), 2u);
             EXPECT_EQ(r.Header("Content-Type").value_or("").rfind("multipart/form-data", 0), 0u);
         }},
        {"arguments in the URL",
         [&](Got& g) {
             sender.HttpPost(nullptr, "/p", HttpSender::HttpArgsJoin({{"a", "1"}, {"b", "2"}}), Into(g));
         },
         [](const HttpRequestRecord& r) {
             // The string follows a question mark in the address and the body stays empty,
             // although the method is POST.
             EXPECT_EQ(r.target, "/p?a=1&b=2");
             EXPECT_EQ(r.body, "");
         }},
        {"raw bytes", [&](Got& g) { sender.HttpPost(nullptr, "/p", bytes, Into(g), 5, "application/x-data"); },
         [&](const HttpRequestRecord& r) {
             EXPECT_EQ(r.body, std::string(bytes.begin(), bytes.end()));
             EXPECT_EQ(r.Header("Content-Type"), "application/x-data");
         }},
        {"raw bytes with headers",
         [&](Got& g) {
             // The content type is passed as one of the headers here, not as a separate argument.
             sender.HttpPostWithHeader(nullptr, "/p", bytes, Into(g), 0,
                                       {{"Content-Type", "application/octet-stream"}, {"X-Sign", "abc"}});
         },
         [&](const HttpRequestRecord& r) {
             EXPECT_EQ(r.body, std::string(bytes.begin(), bytes.end()));
             EXPECT_EQ(r.Header("X-Sign"), "abc");
             EXPECT_EQ(r.Header("Content-Type"), "application/octet-stream");
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must add exactly one request, which also makes the last recorded request the
        // one to check.
        size_t before = server.RequestCount();
        Got got;
        c.send(got);
        ASSERT_TRUE(TickUntil([&] { return got.calls > 0; }));
        ASSERT_FALSE(got.response->IsAnyError()) << got.response->ErrorMessage();
        ASSERT_EQ(server.RequestCount(), before + 1);
        auto r = server.Requests().back();
        EXPECT_EQ(r.method, "POST");
        c.check(r);
        EXPECT_EQ(got.text, "len " + std::to_string(r.body.size()));
    }
}

// Shows the two kinds of failure. Without an answer from the server it is a network error with
// code 0, while an error status is an HTTP error that carries the status.
TEST_F(HttpSenderTest, FailuresReachTheCallbackByKindWithoutABody) {
    arpg::test::ClosedPort closed;
    // Holds the reply to "/slow" back beyond the one-second time-out of the first case. It is
    // opened at the end so that the server thread need not sit out its ten seconds.
    auto gate = server.NewGate();
    server.On("GET", "/slow", [gate](const HttpRequestRecord&) {
        gate->Wait(10s);
        return HttpReply{200, "late"};
    });
    server.On("GET", "/fail", [](const HttpRequestRecord&) { return HttpReply{500, "stack trace"}; });
    server.On("GET", "/none", [](const HttpRequestRecord&) { return HttpReply{404, "nothing"}; });
    HttpSender refused(closed.Url());

    struct Case {
        const char* name;
        HttpSender* via;
        std::string switcher;
        int timeout;
        bool http, network;
        int64_t code;
        std::string message; // prefix
    };
    std::vector<Case> cases = {
        {"time-out", &sender, "/slow", 1, false, true, 0, "Network Error: 0, Message: Request timeout"},
        {"refused", &refused, "/x", 0, false, true, 0, "Network Error: 0, Message: Cannot connect to destination host"},
        {"500", &sender, "/fail", 0, true, false, 500, "Http Error: 500, Message: HTTP/1.1 500 Internal Server Error"},
        {"404", &sender, "/none", -1, true, false, 404, "Http Error: 404, Message: HTTP/1.1 404 Not Found"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Got got;
        c.via->HttpGet(nullptr, c.switcher, {}, Into(got), c.timeout);
        ASSERT_TRUE(TickUntil([&] { return got.calls > 0; }));
        const auto& r = *got.response;
        EXPECT_TRUE(r.IsAnyError());
        EXPECT_EQ(r.IsHttpError(), c.http);
        EXPECT_EQ(r.IsNetworkError(), c.network);
        EXPECT_EQ(r.ResponseCode(), c.code);
        // The server did send text with its 500 and 404 replies, but it is withheld: a failed
        // response offers neither text nor data.
        EXPECT_EQ(got.text, std::nullopt);
        EXPECT_FALSE(got.hadData);
        // Searching at position 0 makes this a prefix check, so further text may follow the
        // expected part.
        EXPECT_EQ(r.ErrorMessage().rfind(c.message, 0), 0u) << r.ErrorMessage();
    }
    gate->Open();
}

TEST_F(HttpSenderTest, NoTimeoutOfItsOwnWaitsForALateAnswer) {
    // Zero and a negative number both mean that the sender sets no time-out of its own.
    for (int timeout : {0, -1}) {
        SCOPED_TRACE(timeout);
        auto gate = server.NewGate();
        // Turns 0 and -1 into "/late0" and "/late1", so each round has a route bound to its own
        // gate.
        std::string path = "/late" + std::to_string(-timeout);
        server.On("GET", path, [gate](const HttpRequestRecord&) {
            gate->Wait(10s);
            return HttpReply{200, "finally"};
        });
        Got got;
        size_t before = server.RequestCount();
        sender.HttpGet(nullptr, path, {}, Into(got), timeout);
        // Waits until the server holds the request; otherwise the frames below could pass before
        // it had arrived and would prove nothing.
        ASSERT_TRUE(TickUntil([&] { return server.RequestCount() == before + 1; }));
        arpg::test::RunFrames(30);
        EXPECT_EQ(got.calls, 0);
        gate->Open();
        ASSERT_TRUE(TickUntil([&] { return got.calls > 0; }));
        EXPECT_EQ(got.text, "finally");
    }
}

TEST_F(HttpSenderTest, OfflineSendsNothingAndAnswersLaterWithoutRequest) {
    engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable);
    server.On("GET", "/x", [](const HttpRequestRecord&) { return HttpReply{200, "x"}; });
    Got got;
    int sendFrame = engine::Time::frameCount();
    sender.HttpGet(nullptr, "/x", {}, Into(got));
    engine::Engine::Tick(kDt);
    EXPECT_EQ(got.calls, 0) << "not in the frame of the call either";
    ASSERT_TRUE(TickUntil([&] { return got.calls > 0; }));
    // One frame has passed without an answer, and the response comes in the second, so offline
    // callers get no reply inside their own call either.
    EXPECT_EQ(got.frame, sendFrame + 2);
    EXPECT_EQ(server.RequestCount(), 0u);
    const auto& r = *got.response;
    // There is no request behind this response, yet its status, text and error methods can still
    // be called; the status is then -1.
    EXPECT_EQ(r.Request, nullptr);
    EXPECT_TRUE(r.IsAnyError());
    EXPECT_TRUE(r.IsNetworkError());
    EXPECT_FALSE(r.IsHttpError());
    EXPECT_EQ(r.ResponseCode(), -1);
    EXPECT_EQ(r.ErrorMessage(), "Network Error: -1, Message: No Network");
    EXPECT_EQ(got.text, std::nullopt);

    // local files are still read: that is how shipped data is loaded
    auto file = std::filesystem::path(arpg::test::MakeTempDir("offline")) / "a.txt";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the request reads it.
    std::ofstream(file) << "local";
    Got local;
    // The default instance is used because its empty base leaves the file address as it is.
    HttpSender::DefaultInstance().HttpGet(nullptr, "file://" + file.string(), {}, Into(local), -1);
    ASSERT_TRUE(TickUntil([&] { return local.calls > 0; }));
    EXPECT_EQ(local.text, "local");
}

TEST_F(HttpSenderTest, DestroyedHolderEndsItsRequestUnanswered) {
    // More than any socket buffer holds, so the rest of the body cannot go out once the client
    // has hung up: only an aborted transfer leaves the server with a broken reply.
    auto gate = server.NewGate();
    server.On("GET", "/hold", [gate](const HttpRequestRecord&) {
        HttpReply r{200, std::string(16 * 1024 * 1024, 'x')};
        // The server stops after 16 bytes, so the client has received something while nearly the
        // whole body is still outstanding.
        r.pauseAfter = 16;
        r.gate = gate;
        return r;
    });
    server.On("GET", "/fast", [](const HttpRequestRecord&) { return HttpReply{200, "fast"}; });

    // destroyed while the request runs
    auto* go = engine::GameObject::Create("holder");
    auto* holder = go->AddComponent<Holder>();
    Got got;
    int progressCalls = 0;
    uint64_t received = 0;
    sender.HttpGet(holder, "/hold", {}, Into(got), 0, HttpGetAssetBundleOption::None,
                   [&](const std::shared_ptr<engine::WebRequest>& r) {
                       ++progressCalls;
                       received = r->downloadedBytes();
                   });
    // Waiting for received bytes makes sure that the holder is destroyed in the middle of the
    // transfer and not before it began.
    ASSERT_TRUE(TickUntil([&] { return received > 0; }));
    engine::Object::Destroy(go);
    engine::Engine::Tick(kDt);
    int callsAtDestroy = progressCalls;
    gate->Open();
    // frames go on while the server writes, as a transfer left running would need them
    ASSERT_TRUE(TickUntil([&] { return server.WaitForSettledReplies(1, 1ms); }));
    EXPECT_EQ(server.BrokenReplies(), 1u);
    EXPECT_EQ(server.CompletedReplies(), 0u);
    arpg::test::RunFrames(5);
    EXPECT_EQ(got.calls, 0);
    // One more report is tolerated after the destruction; a request that kept running would go on
    // reporting in each frame.
    EXPECT_LE(progressCalls, callsAtDestroy + 1);

    // destroyed after the request ended, before the completion fired
    auto* go2 = engine::GameObject::Create("holder2");
    auto* holder2 = go2->AddComponent<Holder>();
    Got got2;
    bool finished = false;
    sender.HttpGet(holder2, "/fast", {}, Into(got2), 0, HttpGetAssetBundleOption::None,
                   [&](const std::shared_ptr<engine::WebRequest>& r) { finished = r->isDone(); });
    // The finished report comes one frame before the completion, so the wait ends exactly in the
    // gap between them.
    ASSERT_TRUE(TickUntil([&] { return finished; }));
    // Destroyed at once, with no frame in between, so the completion due next is still pending
    // when its holder goes away. It must be dropped even though the answer is already in.
    engine::Object::DestroyImmediate(go2);
    arpg::test::RunFrames(5);
    EXPECT_EQ(got2.calls, 0);
    EXPECT_EQ(engine::WebClient::ActiveCount(), 0u);
}

TEST_F(HttpSenderTest, RetainedRequestOutlivesTheCallbackUntilDisposed) {
    server.On("GET", "/keep", [](const HttpRequestRecord&) { return HttpReply{200, "kept bytes"}; });
    std::shared_ptr<HttpResponse> kept;
    sender.HttpGet(nullptr, "/keep", {}, [&](const std::shared_ptr<HttpResponse>& r) {
        // The flag has to be set inside the callback, since the release follows as soon as the
        // callback returns.
        r->IsRetainRequest = true;
        kept = r;
    });
    ASSERT_TRUE(TickUntil([&] { return kept != nullptr; }));
    arpg::test::RunFrames(2);
    ASSERT_NE(kept->Data(), nullptr);
    EXPECT_EQ(kept->Text(), "kept bytes");
    kept->InternalDisposeRequest(); // leaves a retained request alone
    EXPECT_EQ(kept->Text(), "kept bytes");
    kept->DisposeRequest();
    // Disposing a second time must do no harm, so owners need not keep track of whether they did
    // it already.
    kept->DisposeRequest();
    EXPECT_EQ(kept->Data(), nullptr);
    EXPECT_TRUE(kept->Request->isDisposed());
    EXPECT_EQ(kept->ResponseCode(), 200); // the status stays readable

    // a null callback is allowed: the request still runs and is released
    sender.HttpGet(nullptr, "/keep");
    // The count includes the first request of this test, and no active request left means that the
    // second was released without a callback to do it.
    ASSERT_TRUE(TickUntil([&] { return server.RequestCount() == 2 && engine::WebClient::ActiveCount() == 0; }));
}

TEST_F(HttpSenderTest, DownloadProgressFollowsTheTransfer) {
    std::string body(40000, 'd');
    auto gate = server.NewGate();
    server.On("GET", "/apk", [&body, gate](const HttpRequestRecord&) {
        HttpReply r;
        r.body = body;
        r.contentType = "application/vnd.android.package-archive";
        r.pauseAfter = 10000;
        r.gate = gate;
        return r;
    });
    DownloadProgress shown;
    Got got;
    sender.HttpGet(nullptr, "/apk", {}, Into(got), -1, HttpGetAssetBundleOption::None,
                   [&](const std::shared_ptr<engine::WebRequest>& r) {
                       uint64_t total = DownloadProgress::GetTotalBytesFromWebRequest(r);
                       // Built afresh in each report, so shown holds the newest state. The last
                       // two arguments say that none of one file is complete.
                       shown = DownloadProgress(r->downloadProgress(), r->downloadedBytes(), total, 0, 1);
                   });
    // The server pauses at 10000 of 40000 bytes, so the progress stands at 25 percent until the
    // gate opens.
    ASSERT_TRUE(TickUntil([&] { return shown.downloadedBytes >= 10000; }));
    EXPECT_EQ(shown.totalBytes, 40000u);
    EXPECT_FLOAT_EQ(shown.Percent(), 25.0f);
    EXPECT_EQ(got.calls, 0);
    gate->Open();
    ASSERT_TRUE(TickUntil([&] { return got.calls > 0; }));
    // The report that sees the request finished comes before the completion, so the full figure is
    // already stored here.
    EXPECT_FLOAT_EQ(shown.Percent(), 100.0f);
    EXPECT_EQ(shown.downloadedBytes, 40000u);
    EXPECT_EQ(got.text->size(), body.size());
}

TEST(HttpSender, ArgsJoinEscapesEachKeyAndValue) {
    EXPECT_EQ(HttpSender::HttpArgsJoin({}), "");
    EXPECT_EQ(HttpSender::HttpArgsJoin({{"a", "1"}}), "a=1");
    EXPECT_EQ(HttpSender::HttpArgsJoin({{"a", "1"}, {"b", "2"}}), "a=1&b=2");
    // Keys are escaped like values: the character becomes its three UTF-8 bytes, a space becomes
    // %20 and not a plus, and the = in "k=" becomes %3D, which leaves the bare = as the separator.
    // The characters ~-._ pass unchanged.
    EXPECT_EQ(HttpSender::HttpArgsJoin({{"名", "a b"}, {"k=", "~-._"}}), "%E5%90%8D=a%20b&k%3D=~-._");
}

TEST(HttpSender, ManifestCrcIsReadAfterTheCrcMark) {
    struct Case {
        std::string text;
        uint32_t crc;
    };
    // The number runs from one character after the mark to the line feed. The first value is
    // larger than a signed int can hold, so it must be read as unsigned, while 99999999999 exceeds
    // 32 bits and gives 0, as do text and a missing mark.
    for (const auto& c : std::vector<Case>{
             {"ManifestFileVersion: 0\nCRC: 2931839291\nHashes:\n", 2931839291u},
             {"CRC: 17\r\nAssetFileHash:\n", 17},
             {"CRC: 42", 42}, // no line feed: up to the end of the text
             {"CRC: 0\n", 0},
             {"CRC: abc\n", 0},
             {"CRC: 99999999999\n", 0},
             {"CRC:123\n", 23}, // the character after the mark is always skipped
             {"no mark here\n", 0},
             {"CRC:", 0},
         })
        EXPECT_EQ(HttpSender::GetCrcFromAssetsBundleManifestString(c.text), c.crc) << c.text;
}

TEST(HttpSender, DownloadProgressViews) {
    DownloadProgress p(0.5f, 3u * 1024 * 1024, 6u * 1024 * 1024, 1, 2);
    EXPECT_FLOAT_EQ(p.Percent(), 50.0f);
    // Three times 1024 times 1024 bytes are 3072 KB or 3 MB, so the units step by 1024. The
    // percentage is 0.5 times 100, which agrees with 3 of 6 MB.
    EXPECT_FLOAT_EQ(p.DownloadedBytesInKB(), 3072.0f);
    EXPECT_FLOAT_EQ(p.DownloadedBytesInMB(), 3.0f);
    EXPECT_FLOAT_EQ(p.TotalBytesInKB(), 6144.0f);
    EXPECT_FLOAT_EQ(p.TotalBytesInMB(), 6.0f);
    EXPECT_EQ(p.downloadedFileCount, 1);
    EXPECT_EQ(p.totalFileCount, 2);
    // A null request counts as zero total bytes, so callers need not check it first.
    EXPECT_EQ(DownloadProgress::GetTotalBytesFromWebRequest(nullptr), 0u);
}

TEST_F(HttpSenderTest, BundleDownloadsAreCheckedAgainstTheManifestCrc) {
    // A real archive with one entry, so that a bundle which passes the check can also be opened
    // and read.
    auto bundle = engine::Zip::Create({{"Prefabs/Hero.json", {'{', '}'}, 0}});
    ASSERT_TRUE(bundle.has_value());
    std::string bundleBytes(bundle->begin(), bundle->end());
    // Taken over the whole archive as it is sent, which is what the manifest's number is compared
    // with.
    uint32_t crc = engine::Crypto::Crc32(*bundle);

    struct Case {
        const char* name;
        bool viaGetAssets;
        HttpGetAssetBundleOption option;
        std::string manifest; // empty: no manifest (404)
        bool crcError;
        bool bundleFetched;
        bool bundleKept;
    };
    std::string good = "ManifestFileVersion: 0\nCRC: " + std::to_string(crc) + "\n";
    std::string wrong = "CRC: " + std::to_string(crc + 1) + "\n";
    // The manifest is fetched first. A CRC of 0 or none at all fails before the bundle is
    // requested, a wrong one after its download, and a missing manifest is an error but no CRC
    // error. HttpGetAssets takes no option and behaves like the check that loads.
    std::vector<Case> cases = {
        {"load", false, HttpGetAssetBundleOption::CheckCrcAndLoadAsset, good, false, true, true},
        {"check only", false, HttpGetAssetBundleOption::CheckCrcAndUnloadAsset, good, false, true, false},
        {"crc 0", false, HttpGetAssetBundleOption::CheckCrcAndLoadAsset, "CRC: 0\n", true, false, false},
        {"no crc", false, HttpGetAssetBundleOption::CheckCrcAndLoadAsset, "Hashes:\n", true, false, false},
        {"wrong crc", false, HttpGetAssetBundleOption::CheckCrcAndLoadAsset, wrong, true, true, false},
        {"no manifest", false, HttpGetAssetBundleOption::CheckCrcAndLoadAsset, "", false, false, false},
        {"assets", true, HttpGetAssetBundleOption::None, good, false, true, true},
        {"assets wrong crc", true, HttpGetAssetBundleOption::None, wrong, true, true, false},
        {"assets crc 0", true, HttpGetAssetBundleOption::None, "CRC: 0\n", true, false, false},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path for each case keeps its requests apart, as the server's record covers the whole
        // test.
        std::string path = "/b" + std::to_string(n++);
        // With an empty manifest text no route is added, so the request for it fails.
        if (!c.manifest.empty())
            server.On("GET", path + ".manifest", [m = c.manifest](const HttpRequestRecord&) {
                return HttpReply{200, m};
            });
        server.On("GET", path, [bundleBytes](const HttpRequestRecord&) { return HttpReply{200, bundleBytes}; });
        Got got;
        if (c.viaGetAssets)
            sender.HttpGetAssets(nullptr, path, Into(got), 5);
        else
            sender.HttpGet(nullptr, path, {}, Into(got), 5, c.option);
        ASSERT_TRUE(TickUntil([&] { return got.calls > 0; }));
        const auto& r = *got.response;
        EXPECT_EQ(r.IsCrcError, c.crcError);
        EXPECT_EQ(r.IsAnyError(), c.crcError || c.manifest.empty());
        bool fetched = false;
        // The paths must match exactly, so the request for the ".manifest" address does not count
        // as fetching the bundle.
        for (const auto& seen : server.Requests()) fetched = fetched || seen.path == path;
        EXPECT_EQ(fetched, c.bundleFetched);
        EXPECT_EQ(r.AssetBundle != nullptr, c.bundleKept);
        if (c.bundleKept) {
            EXPECT_EQ(r.AssetBundle->LoadAsset("Prefabs/Hero.json"), (std::vector<uint8_t>{'{', '}'}));
        }
        if (std::string(c.name) == "wrong crc") {
            // The code in the text is 200 because the download itself succeeded; the failure lies
            // in the content.
            EXPECT_EQ(r.ErrorMessage(), "Network Error: 200, Message: File crc check failed");
        }
        if (!c.manifest.empty() && c.bundleFetched) {
            EXPECT_EQ(r.AssetBundleManifestString, c.manifest);
        }
    }
}

} // namespace
