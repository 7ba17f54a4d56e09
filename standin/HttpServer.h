#pragma once
// A small HTTP server for the local stand-ins of the game's servers and for the tests.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the server saw of one request.
struct HttpRequestRecord {
    std::string method;
    std::string path;   // decoded path, no query
    std::string target; // the raw request target as sent: path and query
    std::string body;
    Pairs headers;
    Pairs params; // decoded query arguments, then URL-encoded form fields
    struct FilePart {
        std::string name, fileName, contentType, content;
    };
    std::vector<FilePart> files; // parts of a multipart/form-data body (the body is then empty)

    std::optional<std::string> Header(std::string_view name) const; // case-insensitive
    std::optional<std::string> Param(std::string_view name) const;
};

// A one-way latch the test opens; server handlers wait on it to answer late or in parts.
class Gate {
public:
    void Open();
    bool isOpen() const;
    // True when opened before `max` passed.
    bool Wait(std::chrono::milliseconds max) const;

private:
    struct State;
    std::shared_ptr<State> state_ = MakeState();
    static std::shared_ptr<State> MakeState();
};

struct HttpReply {
    HttpReply() = default;
    HttpReply(int status, std::string body) : status(status), body(std::move(body)) {}

    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    Pairs headers;
    // With a gate: the first `pauseAfter` bytes of the body go out at once (Content-Length is
    // the whole body), the rest once the gate opens.
    size_t pauseAfter = 0;
    std::shared_ptr<Gate> gate;
};

// A real HTTP server on 127.0.0.1 only, with a port the system picks, answering on its own threads.
// Handlers may be added while it runs; a request no handler takes gets 404. The destructor opens
// every gate made by NewGate, then stops the server. Handlers run on the server's threads: they
// must touch no engine object.
class HttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestRecord&)>;
    enum class Transport { Http, HttpsSelfSigned };

    // HttpsSelfSigned serves TLS with a certificate made for this server and trusted by nobody,
    // to show that certificates are checked.
    explicit HttpServer(Transport transport = Transport::Http);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" (or "https://...") followed by `path`.
    std::string Url(std::string_view path = "") const;

    // `method` "GET", "POST", ... or "*" for any; `path` exact, without query, or "*" for any.
    void On(std::string method, std::string path, Handler handler);
    // Requests with a larger body are refused (413) before a handler sees them; 0: no limit.
    void SetMaxBodyBytes(size_t bytes);
    // Called on the server's threads after each request with its path and the status answered.
    void OnServed(std::function<void(const std::string& path, int status)> served);
    // Whether Requests() keeps every request (the default, for tests); a long-running server
    // keeps none.
    void KeepRecords(bool keep);
    // The address the server listens on.
    std::string BindAddress() const;

    std::vector<HttpRequestRecord> Requests() const;
    size_t RequestCount() const;
    // Replies written out to their last byte (one without a gate counts once handed over), and
    // gated replies whose client went away before the body was out.
    size_t CompletedReplies() const;
    size_t BrokenReplies() const;
    // Waits until `count` replies are completed or broken (the server answers in real time);
    // false when `max` passed first.
    bool WaitForSettledReplies(size_t count, std::chrono::milliseconds max = std::chrono::seconds(10)) const;
    std::shared_ptr<Gate> NewGate();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace standin
