#include "engine/net/WebRequest.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebForm.h"
#include "tests/support/LevelLog.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

using namespace std::chrono_literals;
using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using arpg::test::LocalHttpServer;
using engine::WebRequest;
using engine::WebResult;

namespace {

constexpr float kDt = 1.0f / 30.0f;

using arpg::test::TickUntil;

// What a completion callback saw.
struct Outcome {
    bool called = false;
    int frame = -1;
    std::thread::id thread;
    std::shared_ptr<WebRequest> request;
};

engine::WebRequest::DoneCallback Record(Outcome& out) {
    return [&out](const std::shared_ptr<WebRequest>& r) {
        out.called = true;
        out.frame = engine::Time::frameCount();
        out.thread = std::this_thread::get_id();
        out.request = r;
    };
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override { engine::WebClient::SetPumpWaitMs(5); }
    void TearDown() override {
        engine::WebClient::AbortAll();
        TickUntil([] { return engine::WebClient::ActiveCount() == 0; }, 10);
        engine::WebClient::SetPumpWaitMs(0);
    }

    // Sends and ticks until the callback ran; checks it came on this thread in a later frame.
    Outcome SendAndWait(const std::shared_ptr<WebRequest>& request) {
        Outcome out;
        int sentFrame = engine::Time::frameCount();
        EXPECT_TRUE(request->Send(Record(out)));
        EXPECT_FALSE(out.called) << "completion ran inside Send";
        EXPECT_TRUE(TickUntil([&] { return out.called; })) << request->url();
        EXPECT_GT(out.frame, sentFrame);
        EXPECT_EQ(out.thread, std::this_thread::get_id());
        return out;
    }

    LocalHttpServer server;
};

TEST_F(WebRequestTest, GetDeliversBodyHeadersAndStatusOnTheMainThreadInALaterFrame) {
    server.On("GET", "/hello", [](const HttpRequestRecord& r) {
        HttpReply reply;
        reply.body = "hi " + r.Param("name").value_or("?");
        reply.headers = {{"X-Answer", "42"}};
        return reply;
    });
    auto request = WebRequest::Get(server.Url("/hello?name=ann"));
    Outcome out = SendAndWait(request);
    EXPECT_EQ(out.request, request);
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_FALSE(request->isHttpError());
    EXPECT_FALSE(request->isNetworkError());
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "hi ann");
    EXPECT_EQ(request->GetResponseHeader("x-answer"), "42");
    EXPECT_EQ(request->downloadProgress(), 1.0f);
    EXPECT_EQ(engine::WebClient::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, PostBodiesArriveAsSent) {
    std::vector<uint8_t> binary = {0, 1, 2, 0xff, 0, 'z'};
    engine::WebForm multipart;
    multipart.AddField("kind", "save");
    multipart.AddBinaryData("file", binary, "save.bin");

    struct Case {
        const char* name;
        std::shared_ptr<WebRequest> request;
        std::string contentTypePrefix;
        std::function<void(const HttpRequestRecord&)> check;
    };
    std::vector<Case> cases = {
        {"form", WebRequest::Post(server.Url("/echo"), engine::StringPairs{{"a", "1&2"}, {"b", "x y"}}),
         "application/x-www-form-urlencoded",
         [](const HttpRequestRecord& r) {
             EXPECT_EQ(r.body, "a=1%262&b=x%20y");
             EXPECT_EQ(r.Param("a"), "1&2");
             EXPECT_EQ(r.Param("b"), "x y");
         }},
        {"raw", WebRequest::Post(server.Url("/echo"), binary, "application/octet-stream"), "application/octet-stream",
         [&](const HttpRequestRecord& r) { EXPECT_EQ(r.body, std::string(binary.begin(), binary.end())); }},
        {"multipart", WebRequest::Post(server.Url("/echo"), multipart), "multipart/form-data; boundary=",
         [&](const HttpRequestRecord& r) {
             ASSERT_EQ(r.files.size(), 2u);
             auto part = [&](const std::string& name) {
                 for (const auto& f : r.files)
                     if (f.name == name) return f;
                 return HttpRequestRecord::FilePart{};
             };
             EXPECT_EQ(part("kind").content, "save");
             EXPECT_EQ(part("file").fileName, "save.bin");
             EXPECT_EQ(part("file").contentType, "application/octet-stream");
             EXPECT_EQ(part("file").content, std::string(binary.begin(), binary.end()));
         }},
    };
    server.On("POST", "/echo", [](const HttpRequestRecord& r) {
        return HttpReply{200, "got " + std::to_string(r.body.size())};
    });

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = server.RequestCount();
        SendAndWait(c.request);
        ASSERT_EQ(c.request->result(), WebResult::Success) << c.request->error();
        ASSERT_EQ(server.RequestCount(), before + 1);
        HttpRequestRecord seen = server.Requests().back();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.Header("Content-Type").value_or("").rfind(c.contentTypePrefix, 0), 0u)
            << seen.Header("Content-Type").value_or("(none)");
        EXPECT_FALSE(seen.Header("Expect").has_value());
        c.check(seen);
        EXPECT_EQ(c.request->text().substr(0, 4), "got ");
    }
}

TEST_F(WebRequestTest, ErrorsAreReportedByKind) {
    arpg::test::ClosedPort closed;
    auto gate = server.NewGate();
    server.On("GET", "/slow", [gate](const HttpRequestRecord&) {
        gate->Wait(10s);
        return HttpReply{200, "late"};
    });
    server.On("GET", "/broken", [](const HttpRequestRecord&) { return HttpReply{500, "oops"}; });
    server.On("GET", "/to-file", [](const HttpRequestRecord&) {
        HttpReply r;
        r.status = 302;
        r.headers = {{"Location", "file:///etc/hostname"}};
        return r;
    });

    LocalHttpServer untrusted(LocalHttpServer::Transport::HttpsSelfSigned);
    untrusted.On("GET", "/x", [](const HttpRequestRecord&) { return HttpReply{200, "should not be read"}; });

    auto slow = WebRequest::Get(server.Url("/slow"));
    slow->SetTimeout(0.2);

    struct Case {
        const char* name;
        std::shared_ptr<WebRequest> request;
        WebResult result;
        long code;
        std::string errorPrefix;
    };
    std::vector<Case> cases = {
        {"time-out", slow, WebResult::ConnectionError, 0, "Request timeout"},
        {"refused", WebRequest::Get(closed.Url("/x")), WebResult::ConnectionError, 0,
         "Cannot connect to destination host"},
        {"500", WebRequest::Get(server.Url("/broken")), WebResult::ProtocolError, 500, "HTTP/1.1 500"},
        {"untrusted certificate", WebRequest::Get(untrusted.Url("/x")), WebResult::ConnectionError, 0,
         "Unable to complete SSL connection"},
        {"redirect to a local file", WebRequest::Get(server.Url("/to-file")), WebResult::ConnectionError, 0, ""},
        {"missing file", WebRequest::Get("file:///nonexistent-arpg-dir/none.txt"), WebResult::ConnectionError, 0,
         "Cannot read file"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SendAndWait(c.request);
        EXPECT_EQ(c.request->result(), c.result) << c.request->error();
        EXPECT_EQ(c.request->responseCode(), c.code);
        EXPECT_EQ(c.request->error().rfind(c.errorPrefix, 0), 0u) << c.request->error();
        EXPECT_FALSE(c.request->error().empty());
        EXPECT_TRUE(c.request->isDone());
    }
    EXPECT_TRUE(cases[3].request->data().empty());
    EXPECT_EQ(untrusted.RequestCount(), 0u);
    EXPECT_EQ(cases[2].request->text(), "oops"); // an error page's body stays readable
    EXPECT_TRUE(cases[2].request->isHttpError());
    EXPECT_TRUE(cases[0].request->isNetworkError());
    gate->Open();
}

TEST_F(WebRequestTest, DownloadToFileReportsProgressAndAppearsOnlyWhenComplete) {
    std::string body(64 * 1024, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    auto gate = server.NewGate();
    server.On("GET", "/big.bin", [&body, gate](const HttpRequestRecord&) {
        HttpReply r;
        r.body = body;
        r.contentType = "application/octet-stream";
        r.pauseAfter = 16 * 1024;
        r.gate = gate;
        return r;
    });
    auto target = std::filesystem::path(arpg::test::MakeTempDir("download")) / "sub" / "big.bin";
    auto request = WebRequest::Get(server.Url("/big.bin"));
    request->SetDownloadFile(target);
    Outcome out;
    ASSERT_TRUE(request->Send(Record(out)));
    EXPECT_EQ(request->downloadProgress(), 0.0f);

    ASSERT_TRUE(TickUntil([&] { return request->downloadedBytes() >= 16 * 1024; }));
    EXPECT_FALSE(out.called);
    EXPECT_EQ(request->expectedBytes(), body.size());
    EXPECT_NEAR(request->downloadProgress(), 0.25f, 1e-6);
    EXPECT_FALSE(std::filesystem::exists(target)) << "a partial download is visible";

    gate->Open();
    ASSERT_TRUE(TickUntil([&] { return out.called; }));
    ASSERT_EQ(request->result(), WebResult::Success) << request->error();
    EXPECT_EQ(request->downloadProgress(), 1.0f);
    EXPECT_EQ(request->downloadedBytes(), body.size());
    EXPECT_TRUE(request->data().empty());
    std::ifstream in(target, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, body);
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
}

TEST_F(WebRequestTest, FailedDownloadLeavesNoFileAndKeepsAnOldOne) {
    server.On("GET", "/gone", [](const HttpRequestRecord&) { return HttpReply{404, "not here"}; });
    auto target = std::filesystem::path(arpg::test::MakeTempDir("download-fail")) / "file.txt";
    { std::ofstream(target) << "old"; }
    auto request = WebRequest::Get(server.Url("/gone"));
    request->SetDownloadFile(target);
    SendAndWait(request);
    EXPECT_EQ(request->result(), WebResult::ProtocolError);
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "old");
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
}

TEST_F(WebRequestTest, AbortEndsATransferWithItsCallbackInTheNextFrame) {
    auto gate = server.NewGate();
    server.On("GET", "/hang", [gate](const HttpRequestRecord&) {
        gate->Wait(10s);
        return HttpReply{200, "never read"};
    });
    auto request = WebRequest::Get(server.Url("/hang"));
    Outcome out;
    request->Send(Record(out));
    ASSERT_TRUE(TickUntil([&] { return server.RequestCount() == 1; }));
    int abortFrame = engine::Time::frameCount();
    request->Abort();
    EXPECT_FALSE(out.called);
    EXPECT_TRUE(request->isDone());
    engine::Engine::Tick(kDt);
    ASSERT_TRUE(out.called);
    EXPECT_EQ(out.frame, abortFrame + 1);
    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_FALSE(request->Send()) << "a request is sent once";
    gate->Open();
}

TEST_F(WebRequestTest, DisposedRequestNeverCallsBack) {
    server.On("GET", "/x", [](const HttpRequestRecord&) { return HttpReply{200, "x"}; });
    auto request = WebRequest::Get(server.Url("/x?token=secret"));
    Outcome out;
    request->Send(Record(out));
    request->Dispose();
    arpg::test::RunFrames(5);
    EXPECT_FALSE(out.called);
    EXPECT_TRUE(request->isDisposed());
    EXPECT_EQ(engine::WebClient::ActiveCount(), 0u);

    // a second send is refused and logged without the query
    std::vector<std::string> logged;
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    EXPECT_FALSE(request->Send());
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(logged, std::vector<std::string>{"WebRequest: " + server.Url("/x") + " was already disposed"});
}

TEST_F(WebRequestTest, ShutdownAbandonsEveryRequestWithoutACallback) {
    // One transfer half way through its answer, one that failed at once and awaits its callback.
    auto gate = server.NewGate();
    server.On("GET", "/slow", [gate](const HttpRequestRecord&) {
        HttpReply reply{200, "a long answer"};
        reply.pauseAfter = 2;
        reply.gate = gate;
        return reply;
    });
    auto running = WebRequest::Get(server.Url("/slow"));
    auto failed = WebRequest::Get(server.Url("/never"));
    Outcome runningOut, failedOut;
    ASSERT_TRUE(running->Send(Record(runningOut)));
    ASSERT_TRUE(TickUntil([&] { return running->downloadedBytes() > 0; }));
    // A download under a plain file cannot even start.
    const std::string blocker = arpg::test::MakeTempDir("shutdown") + "/file";
    ASSERT_TRUE(std::ofstream(blocker).good());
    failed->SetDownloadFile(blocker + "/under/a/file");
    ASSERT_TRUE(failed->Send(Record(failedOut)));
    EXPECT_TRUE(failed->isDone());

    engine::WebClient::Shutdown();
    EXPECT_EQ(engine::WebClient::ActiveCount(), 0u);
    EXPECT_TRUE(running->isDisposed());
    EXPECT_TRUE(failed->isDisposed());
    gate->Open();
    EXPECT_TRUE(server.WaitForSettledReplies(1));
    EXPECT_EQ(server.BrokenReplies(), 1u) << "the transfer was not stopped";
    arpg::test::RunFrames(5);
    EXPECT_FALSE(runningOut.called);
    EXPECT_FALSE(failedOut.called);

    // Requests after it work as before (the next test, a restarted engine).
    server.On("GET", "/x", [](const HttpRequestRecord&) { return HttpReply{200, "x"}; });
    EXPECT_EQ(SendAndWait(WebRequest::Get(server.Url("/x"))).request->text(), "x");
}

TEST_F(WebRequestTest, FileUrlsReadLocalFilesWithAwkwardNames) {
    auto dir = std::filesystem::path(arpg::test::MakeTempDir("stream assets")) / "数据";
    std::filesystem::create_directories(dir);
    auto file = dir / "table 1.txt";
    { std::ofstream(file, std::ios::binary) << "{\"1\":{\"id\":\"1\"}}"; }
    auto request = WebRequest::Get("file://" + file.string());
    SendAndWait(request);
    ASSERT_EQ(request->result(), WebResult::Success) << request->error();
    EXPECT_EQ(request->text(), "{\"1\":{\"id\":\"1\"}}");
    EXPECT_EQ(request->responseCode(), 0);
}

TEST_F(WebRequestTest, ACallbackThrowingWhatIsNoStdExceptionIsLoggedWithItsPlace) {
    arpg::test::LevelLog log(engine::LogLevel::Exception);
    auto file = std::filesystem::path(arpg::test::MakeTempDir("thrown")) / "a.txt";
    { std::ofstream(file, std::ios::binary) << "a"; }
    auto request = WebRequest::Get("file://" + file.string());
    bool called = false;
    ASSERT_TRUE(request->Send([&](const std::shared_ptr<WebRequest>&) {
        called = true;
        throw 7;
    }));
    EXPECT_TRUE(TickUntil([&] { return called; }));
    EXPECT_EQ(log.Count({"web request completion 'file://", "a.txt' threw an unknown exception"}), 1)
        << log.Lines().size();
}

TEST_F(WebRequestTest, HeaderValuesCannotStartHeadersOfTheirOwn) {
    server.On("GET", "/h", [](const HttpRequestRecord&) { return HttpReply{200, ""}; });
    auto request = WebRequest::Get(server.Url("/h"));
    request->SetRequestHeader("X-Token", "abc\r\nX-Evil: 1");
    request->SetRequestHeader("x-token", "abc\r\nX-Evil: 2"); // same name: replaced, not added
    SendAndWait(request);
    auto seen = server.Requests().back();
    EXPECT_EQ(seen.Header("X-Token"), "abcX-Evil: 2");
    EXPECT_FALSE(seen.Header("X-Evil").has_value());
}

TEST(WebForm, MultipartBoundaryNeverOccursInTheContent) {
    engine::WebForm form;
    std::string trap = "----arpgFormBoundary0x7Qp";
    form.AddField("a", trap);
    form.AddBinaryData("f", std::vector<uint8_t>(trap.begin(), trap.end()));
    std::string type = form.ContentType();
    std::string boundary = type.substr(type.find("boundary=") + 9);
    EXPECT_NE(boundary, trap);
    auto body = form.Encode();
    std::string text(body.begin(), body.end());
    EXPECT_EQ(text.rfind("--" + boundary + "--\r\n"), text.size() - boundary.size() - 6);
    EXPECT_EQ(engine::WebForm{}.ContentType(), "application/x-www-form-urlencoded");
}

} // namespace
