#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace arpg::test {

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

// A real HTTP server on 127.0.0.1 with an ephemeral port, answering on its own threads. Handlers
// may be added while it runs; a request no handler takes gets 404. The destructor opens every
// gate made by NewGate, then stops the server.
class LocalHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestRecord&)>;
    enum class Transport { Http, HttpsSelfSigned };

    // HttpsSelfSigned serves TLS with a certificate made for this server and trusted by nobody,
    // to show that certificates are checked.
    explicit LocalHttpServer(Transport transport = Transport::Http);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" (or "https://...") followed by `path`.
    std::string Url(std::string_view path = "") const;

    // `method` "GET", "POST", ... or "*" for any; `path` exact, without query.
    void On(std::string method, std::string path, Handler handler);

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

// A port on 127.0.0.1 that refuses connections: bound while this object lives, never listening.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }
    std::string Url(std::string_view path = "") const;

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace arpg::test
