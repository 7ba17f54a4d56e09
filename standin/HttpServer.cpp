#include "standin/HttpServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/Strings.h"

namespace standin {

using engine::EqualsNoCase;

std::optional<std::string> HttpRequestRecord::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (EqualsNoCase(k, name)) return v;
    return std::nullopt;
}

std::optional<std::string> HttpRequestRecord::Param(std::string_view name) const {
    for (const auto& [k, v] : params)
        if (k == name) return v;
    return std::nullopt;
}

// ---- Gate ---------------------------------------------------------------------------------------

struct Gate::State {
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    bool open = false;
};

std::shared_ptr<Gate::State> Gate::MakeState() { return std::make_shared<State>(); }

void Gate::Open() {
    {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
    }
    state_->cv.notify_all();
}

bool Gate::isOpen() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
}

bool Gate::Wait(std::chrono::milliseconds max) const {
    std::unique_lock lock(state_->mutex);
    return state_->cv.wait_for(lock, max, [this] { return state_->open; });
}

// ---- server -------------------------------------------------------------------------------------

struct HttpServer::Impl {
    explicit Impl(std::unique_ptr<httplib::Server> s, bool tls) : owned(std::move(s)), server(*owned), tls(tls) {}

    struct Route {
        std::string method, path;
        Handler handler;
    };

    std::unique_ptr<httplib::Server> owned;
    httplib::Server& server;
    bool tls = false;
    std::thread thread;
    std::atomic<bool> finished{false};
    size_t completed = 0, broken = 0; // under `mutex`
    std::condition_variable settled;
    int port = 0;

    mutable std::mutex mutex;
    std::vector<Route> routes;
    std::vector<HttpRequestRecord> requests;
    std::vector<std::shared_ptr<Gate>> gates;
    std::function<void(const std::string&, int)> served;
    bool keepRecords = true;
    size_t seen = 0;

    void Settle(bool complete) {
        {
            std::lock_guard lock(mutex);
            ++(complete ? completed : broken);
        }
        settled.notify_all();
    }

    // Once for every request, refused ones (a body over the limit) included.
    void Tell(const httplib::Request& req, const httplib::Response& res) {
        std::function<void(const std::string&, int)> tell;
        {
            std::lock_guard lock(mutex);
            tell = served;
        }
        if (tell) tell(req.path, res.status);
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        HttpRequestRecord rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.target = req.target;
        rec.body = req.body;
        for (const auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
        for (const auto& [k, v] : req.params) rec.params.emplace_back(k, v);
        for (const auto& [k, f] : req.files) rec.files.push_back({f.name, f.filename, f.content_type, f.content});

        Handler handler;
        {
            std::lock_guard lock(mutex);
            ++seen;
            if (keepRecords) requests.push_back(rec);
            for (auto it = routes.rbegin(); it != routes.rend(); ++it)
                if ((it->method == "*" || it->method == rec.method) && (it->path == "*" || it->path == rec.path)) {
                    handler = it->handler;
                    break;
                }
        }
        if (!handler) {
            res.status = 404;
            res.set_content("no handler for " + rec.method + " " + rec.path, "text/plain");
            return;
        }
        HttpReply reply = handler(rec);
        res.status = reply.status;
        for (const auto& [k, v] : reply.headers) res.set_header(k, v);
        if (!reply.gate) {
            res.set_content(reply.body, reply.contentType);
            Settle(true);
            return;
        }
        auto body = std::make_shared<std::string>(std::move(reply.body));
        size_t pause = std::min(reply.pauseAfter, body->size());
        auto gate = reply.gate;
        res.set_content_provider(body->size(), reply.contentType,
                                 [this, body, pause, gate](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (offset < pause) {
                                         bool ok = sink.write(body->data() + offset, pause - offset);
                                         if (!ok) Settle(false);
                                         return ok;
                                     }
                                     // the test opens the gate; the destructor opens it at the latest
                                     bool ok = gate->Wait(std::chrono::seconds(30)) &&
                                               sink.write(body->data() + offset, length);
                                     Settle(ok);
                                     return ok;
                                 });
    }
};

namespace {

// Only this machine may reach a stand-in.
constexpr const char* kBindAddress = "127.0.0.1";

// A throw-away EC key and a self-signed certificate for 127.0.0.1, valid for a day.
std::unique_ptr<httplib::Server> MakeSelfSignedServer() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("HttpServer: cannot make a key");
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("HttpServer: cannot sign");
    auto server = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!server->is_valid()) throw std::runtime_error("HttpServer: TLS set-up failed");
    return server;
}

} // namespace

HttpServer::HttpServer(Transport transport)
    : impl_(std::make_unique<Impl>(transport == Transport::HttpsSelfSigned ? MakeSelfSignedServer()
                                                                           : std::make_unique<httplib::Server>(),
                                   transport == Transport::HttpsSelfSigned)) {
    // a client that hangs up mid-reply must fail the write, not end the process
    std::signal(SIGPIPE, SIG_IGN);
    // A routed request is told before its reply is written, so a client that has its answer finds
    // the line already there; one refused before routing (a body over the limit) after its reply.
    // A request is routed, written and logged on one worker thread.
    static thread_local bool told = false;
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        impl_->Serve(req, res);
        impl_->Tell(req, res);
        told = true;
    };
    auto& server = impl_->server;
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (!told) impl_->Tell(req, res);
        told = false;
    });
    // one request per connection: an idle kept-alive connection would hold up stopping
    server.set_keep_alive_max_count(1);
    impl_->port = server.bind_to_any_port(kBindAddress);
    if (impl_->port <= 0) throw std::runtime_error("HttpServer: cannot bind 127.0.0.1");
    // the socket already listens; connections wait in its backlog until the loop accepts them
    impl_->thread = std::thread([this] {
        impl_->server.listen_after_bind();
        impl_->finished = true;
    });
}

HttpServer::~HttpServer() {
    std::vector<std::shared_ptr<Gate>> gates;
    {
        std::lock_guard lock(impl_->mutex);
        gates = impl_->gates;
    }
    for (auto& g : gates) g->Open();
    // stop() does nothing until the loop has started, so repeat it until the loop is gone
    while (!impl_->finished) {
        impl_->server.stop();
        std::this_thread::yield();
    }
    impl_->thread.join();
}

int HttpServer::port() const { return impl_->port; }

std::string HttpServer::BindAddress() const { return kBindAddress; }

void HttpServer::SetMaxBodyBytes(size_t bytes) {
    impl_->server.set_payload_max_length(bytes == 0 ? std::numeric_limits<size_t>::max() : bytes);
}

void HttpServer::KeepRecords(bool keep) {
    std::lock_guard lock(impl_->mutex);
    impl_->keepRecords = keep;
}

void HttpServer::OnServed(std::function<void(const std::string& path, int status)> served) {
    std::lock_guard lock(impl_->mutex);
    impl_->served = std::move(served);
}

std::string HttpServer::Url(std::string_view path) const {
    return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
           std::string(path);
}

void HttpServer::On(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.push_back(Impl::Route{std::move(method), std::move(path), std::move(handler)});
}

std::vector<HttpRequestRecord> HttpServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

size_t HttpServer::RequestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->seen;
}

size_t HttpServer::CompletedReplies() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->completed;
}

size_t HttpServer::BrokenReplies() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->broken;
}

bool HttpServer::WaitForSettledReplies(size_t count, std::chrono::milliseconds max) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->settled.wait_for(lock, max, [&] { return impl_->completed + impl_->broken >= count; });
}

std::shared_ptr<Gate> HttpServer::NewGate() {
    auto g = std::make_shared<Gate>();
    std::lock_guard lock(impl_->mutex);
    impl_->gates.push_back(g);
    return g;
}

} // namespace standin
