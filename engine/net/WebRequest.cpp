/*
 * Runs HTTP and file transfers on one libcurl multi handle, driven from a frame hook instead of
 * threads of its own. Send sets up an easy handle and puts the request in the running list; Pump
 * advances the transfers, moves ended ones to the finished list and calls their callbacks in a
 * later frame than the one they were sent in. Failures while starting and aborts go through the
 * finished list too, so callers learn of them the same way. The lists hold shared pointers, which
 * keep a request alive until it is delivered, and the hook exists only while there is work.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "engine/net/AssetBundle.h"
#include "engine/net/Url.h"

namespace engine {

namespace {

// Local paths arrive as written ("file:///data/my assets/x.txt"); curl wants a URL, so bytes
// that cannot stand in a URL path are escaped. Existing %XX escapes pass through.
std::string NormaliseFileUrl(std::string_view url) {
    // Expects an address that IsFileUrl accepted. A space becomes "%20"; '?' and '#' are escaped
    // as well, since in a local path they are part of the name.
    constexpr std::string_view prefix = "file://";
    return std::string(url.substr(0, prefix.size())) + UrlEscape(url.substr(prefix.size()), "/%:@!$&'()*+,;=");
}

std::string DescribeCurlError(CURLcode code, const char* detail) {
    std::string msg;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: msg = "Request timeout"; break;
    case CURLE_COULDNT_CONNECT: msg = "Cannot connect to destination host"; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: msg = "Cannot resolve destination host"; break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: msg = "Unable to complete SSL connection"; break;
    case CURLE_FILE_COULDNT_READ_FILE: msg = "Cannot read file"; break;
    case CURLE_UNSUPPORTED_PROTOCOL: msg = "Unsupported protocol"; break;
    case CURLE_URL_MALFORMAT: msg = "Malformed URL"; break;
    case CURLE_TOO_MANY_REDIRECTS: msg = "Redirect limit exceeded"; break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: msg = "Connection lost"; break;
    default: msg = curl_easy_strerror(code); break;
    }
    // The error buffer can be empty, and then the general message stands alone.
    if (detail && *detail) msg += std::string(" (") + std::string(TrimAsciiWhitespace(detail)) + ")";
    return msg;
}

void GlobalInit() {
    // libcurl's global set-up has to be done once, ahead of the first handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// ---- request state ----------------------------------------------------------------------------

struct WebRequest::Impl {
    std::string url, method;
    StringPairs requestHeaders;
    std::vector<uint8_t> body;
    bool hasBody = false;
    double timeoutSeconds = 0;
    // A non-empty tempPath means there is a partial file that this request has to remove.
    std::filesystem::path downloadPath, tempPath;
    std::ofstream file;
    bool writeFailed = false;
    // Being set marks a bundle request, even with the value 0, which only skips the CRC check.
    std::optional<uint32_t> bundleCrc;
    std::shared_ptr<AssetBundle> bundle;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // libcurl writes here during the transfer, so the buffer has to live as long as the easy
    // handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool sent = false, done = false, disposed = false, aborted = false;
    // Pump compares this with the current frame to hold back callbacks.
    int sentFrame = 0;
    WebResult result = WebResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::string statusLine;
    StringPairs responseHeaders;
    std::vector<uint8_t> data;
    uint64_t downloaded = 0, expected = 0, uploaded = 0, uploadTotal = 0;
    DoneCallback onDone;

    // The easy handle goes first because it still points at the header list and the error buffer.
    ~Impl() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        DropTempFile();
    }

    // Sets the outcome of a transfer that libcurl reports done.
    void Finish(CURLcode code);

    void DropTempFile() {
        // Closed before removal, since some platforms refuse to delete an open file.
        if (file.is_open()) file.close();
        if (!tempPath.empty()) {
            std::error_code ec;
            std::filesystem::remove(tempPath, ec);
            tempPath.clear();
        }
    }

    static size_t OnWrite(char* ptr, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        size_t n = size * count;
        if (self->file.is_open()) {
            self->file.write(ptr, static_cast<std::streamsize>(n));
            if (!self->file) {
                self->writeFailed = true;
                // Accepting fewer bytes than offered makes libcurl end the transfer with a write
                // error; writeFailed lets Finish name the disk as the cause.
                return 0;
            }
        } else {
            self->data.insert(self->data.end(), ptr, ptr + n);
        }
        self->downloaded += n;
        return n;
    }

    static size_t OnHeader(char* ptr, size_t size, size_t count, void* user) {
        auto* self = static_cast<Impl*>(user);
        size_t n = size * count;
        std::string_view line = TrimAsciiWhitespace(std::string_view(ptr, n));
        if (line.substr(0, 5) == "HTTP/") {
            // a new answer (after a redirect or 100 Continue) replaces the headers seen so far
            self->statusLine = std::string(line);
            self->responseHeaders.clear();
            self->expected = 0;
        } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            std::string name(TrimAsciiWhitespace(line.substr(0, colon)));
            std::string value(TrimAsciiWhitespace(line.substr(colon + 1)));
            // known as soon as the headers are in, before the first progress report
            if (EqualsNoCase(name, "Content-Length")) {
                uint64_t length = 0;
                // The whole value has to be a number: "120" counts, "120x" is ignored and the
                // length stays unknown.
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
                if (ec == std::errc() && end == value.data() + value.size()) self->expected = length;
            }
            self->responseHeaders.emplace_back(std::move(name), std::move(value));
        }
        // Unrecognised and blank lines are accepted too, because a smaller count would end the
        // transfer.
        return n;
    }

    static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
        auto* self = static_cast<Impl*>(user);
        // The total is 0 while unknown, and must not wipe out a length already read from the
        // headers.
        if (dlTotal > 0) self->expected = static_cast<uint64_t>(dlTotal);
        self->uploadTotal = static_cast<uint64_t>(ulTotal > 0 ? ulTotal : 0);
        self->uploaded = static_cast<uint64_t>(ulNow > 0 ? ulNow : 0);
        // Any other value would tell libcurl to abort.
        return 0;
    }
};

// ---- the pump ---------------------------------------------------------------------------------

namespace {

struct ClientState {
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<WebRequest>> running;  // handles in the multi
    std::vector<std::shared_ptr<WebRequest>> finished; // done, callback not yet delivered
    FrameHook hook;
    // The longest time Pump may block for network activity; 0 means it does not wait.
    int waitMs = 0;

    std::vector<CURL*> attached; // the easy handles of `running`

    // At exit: detach every transfer before the multi goes; the requests clean up after it.
    ~ClientState() {
        if (!multi) return;
        for (CURL* e : attached) curl_multi_remove_handle(multi, e);
        curl_multi_cleanup(multi);
    }

    // Only ends the multi's use of the handle. The handle still belongs to its request, which
    // frees it in its destructor.
    void Detach(CURL* e) {
        curl_multi_remove_handle(multi, e);
        std::erase(attached, e);
    }

    CURLM* Multi() {
        if (!multi) {
            GlobalInit();
            multi = curl_multi_init();
        }
        return multi;
    }
};

ClientState& State() {
    // Made on first use. The static below registers the reset action once, along with it.
    static ClientState state;
    [[maybe_unused]] static const bool kept =
        StateRegistry::Add(StateLayer::Engine, "engine::WebClient", [] { WebClient::AbortAll(); });
    return state;
}

// Also after Engine::Reset, which drops every hook.
void EnsureHook() {
    State().hook.Ensure(FramePhase::Input, [] { WebClient::Pump(); });
}

} // namespace

void WebClient::SetPumpWaitMs(int ms) { State().waitMs = ms < 0 ? 0 : ms; }
int WebClient::PumpWaitMs() { return State().waitMs; }
size_t WebClient::ActiveCount() { return State().running.size() + State().finished.size(); }

void WebClient::AbortAll() {
    // A copy, because Abort takes the request out of the running list. The callbacks still follow
    // from a later Pump.
    auto running = State().running;
    for (auto& r : running) r->Abort();
}

// Unlike AbortAll this delivers nothing: Dispose drops the callback before it aborts. The loop
// runs over a copy because Dispose changes both lists.
void WebClient::Shutdown() {
    auto& s = State();
    auto pending = s.running;
    pending.insert(pending.end(), s.finished.begin(), s.finished.end());
    for (auto& r : pending) r->Dispose();
    s.running.clear();
    s.finished.clear();
    s.hook.Remove();
}

// Works in three steps: advance the transfers, wait for more activity if allowed, then deliver
// what is due. Callbacks run last, when the lists are consistent, so they may send, abort or
// dispose requests.
void WebClient::Pump() {
    auto& s = State();
    auto performAndCollect = [&s] {
        int stillRunning = 0;
        curl_multi_perform(s.multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // libcurl reports the easy handle only, so the request is looked up by it.
            auto it = std::find_if(s.running.begin(), s.running.end(),
                                   [&](const auto& r) { return r->impl_->easy == msg->easy_handle; });
            if (it == s.running.end()) {
                s.Detach(msg->easy_handle);
                continue;
            }
            // Holds the request while it is in neither list.
            auto req = *it;
            s.running.erase(it);
            s.Detach(req->impl_->easy);
            req->impl_->Finish(msg->data.result);
            s.finished.push_back(std::move(req));
        }
    };

    if (!s.running.empty()) {
        performAndCollect();
        // Up to waitMs in all: a transfer takes several exchanges, so one wake-up is rarely its end.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.waitMs);
        while (s.waitMs > 0 && !s.running.empty()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            if (left <= 0) break;
            // Returns early on network activity and otherwise when the remaining time is over.
            curl_multi_poll(s.multi, nullptr, 0, static_cast<int>(left), nullptr);
            performAndCollect();
        }
    }

    const int frame = Time::frameCount();
    std::vector<std::shared_ptr<WebRequest>> due, later;
    // A request that fails at once in frame 10 is held back by a Pump in frame 10 and delivered in
    // frame 11, so a callback does not run within the frame of its Send.
    for (auto& r : s.finished) (r->impl_->sentFrame != frame ? due : later).push_back(r);
    // Replaced before any callback runs, so requests that callbacks add to the list are not lost.
    s.finished = std::move(later);
    for (auto& r : due) {
        // Moved out so that it runs once, and whatever it captured is released afterwards.
        auto callback = std::move(r->impl_->onDone);
        r->impl_->onDone = nullptr;
        // Also covers a request disposed by an earlier callback in this loop.
        if (!callback) continue;
        const std::string url = UrlForLog(r->impl_->url);
        Guard(GuardPlace{"web request completion", nullptr, url}, [&] { callback(r); });
    }

    // A callback may have sent a new request, so the lists are looked at only now. The next Send
    // puts the hook back.
    if (s.running.empty() && s.finished.empty()) s.hook.Remove();
}

// Settles the result in stages: the transfer itself, then the download file, then the bundle. A
// later stage can turn a success into a processing error but does not replace an earlier failure.
void WebRequest::Impl::Finish(CURLcode code) {
    Impl& impl = *this;
    impl.done = true;
    curl_easy_getinfo(impl.easy, CURLINFO_RESPONSE_CODE, &impl.responseCode);
    // Tested ahead of the general case, which would report a full disk as a connection error.
    if (code == CURLE_WRITE_ERROR && impl.writeFailed) {
        impl.result = WebResult::DataProcessingError;
        impl.error = "Cannot write the download to " + impl.tempPath.string();
    } else if (code != CURLE_OK) {
        impl.result = WebResult::ConnectionError;
        impl.error = DescribeCurlError(code, impl.errorBuffer);
        // A status may have arrived before the connection broke; it is cleared so that it is not
        // taken for a complete answer.
        impl.responseCode = 0;
    } else if (impl.responseCode >= 400) {
        impl.result = WebResult::ProtocolError;
        impl.error = impl.statusLine.empty() ? "HTTP error " + std::to_string(impl.responseCode) : impl.statusLine;
    } else {
        impl.result = WebResult::Success;
    }
    // When no length was announced, the size received stands in for it.
    if (impl.expected == 0) impl.expected = impl.downloaded;

    if (impl.file.is_open()) {
        // Closing flushes the last buffered bytes, so a write failure may show only here.
        impl.file.close();
        if (!impl.file && impl.result == WebResult::Success) {
            impl.result = WebResult::DataProcessingError;
            impl.error = "Cannot write the download to " + impl.tempPath.string();
        }
        if (impl.result == WebResult::Success) {
            std::error_code ec;
            // The final name appears only after the file is complete and closed.
            std::filesystem::rename(impl.tempPath, impl.downloadPath, ec);
            if (ec) {
                impl.result = WebResult::DataProcessingError;
                impl.error = "Cannot move the download to " + impl.downloadPath.string() + ": " + ec.message();
            } else {
                // The partial file has become the download; clearing the name keeps DropTempFile
                // from looking for it.
                impl.tempPath.clear();
            }
        }
        impl.DropTempFile();
    }

    if (impl.bundleCrc && impl.result == WebResult::Success) {
        impl.bundle = AssetBundle::LoadFromMemory(impl.data, *impl.bundleCrc);
        if (!impl.bundle) {
            impl.result = WebResult::DataProcessingError;
            impl.error = "AssetBundle check failed";
        }
    }
}

// ---- WebRequest -------------------------------------------------------------------------------

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), "GET");
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const StringPairs& form) {
    auto r = std::make_shared<WebRequest>(std::move(url), "POST");
    std::string body = UrlEncodeForm(form);
    r->SetBody(std::vector<uint8_t>(body.begin(), body.end()));
    r->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    auto r = std::make_shared<WebRequest>(std::move(url), "POST");
    r->SetBody(form.Encode());
    // Encode has already fixed the boundary in the form, so the header names the one used in the
    // body.
    r->SetRequestHeader("Content-Type", form.ContentType());
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<uint8_t> body, std::string contentType) {
    auto r = std::make_shared<WebRequest>(std::move(url), "POST");
    r->SetBody(std::move(body));
    // With no type given, libcurl's own default for a POST applies.
    if (!contentType.empty()) r->SetRequestHeader("Content-Type", std::move(contentType));
    return r;
}

std::shared_ptr<WebRequest> WebRequest::GetAssetBundle(std::string url, uint32_t crc) {
    auto r = Get(std::move(url));
    r->impl_->bundleCrc = crc;
    return r;
}

WebRequest::WebRequest(std::string url, std::string method) : impl_(std::make_unique<Impl>()) {
    impl_->url = std::move(url);
    impl_->method = std::move(method);
}

WebRequest::~WebRequest() = default;

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    // a line break in a header would let the caller's data start a header of its own
    auto clean = [](std::string& s) { std::erase_if(s, [](char c) { return c == '\r' || c == '\n'; }); };
    clean(name);
    clean(value);
    if (name.empty()) return;
    // Names match without regard to case and the last value wins, so a caller can replace the
    // content type set by Post.
    for (auto& [k, v] : impl_->requestHeaders)
        if (EqualsNoCase(k, name)) {
            v = std::move(value);
            return;
        }
    impl_->requestHeaders.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetBody(std::vector<uint8_t> body) {
    impl_->body = std::move(body);
    // Kept apart from the size, so an empty body can still be sent on purpose.
    impl_->hasBody = true;
}

void WebRequest::SetTimeout(double seconds) { impl_->timeoutSeconds = seconds; }
void WebRequest::SetDownloadFile(std::filesystem::path path) { impl_->downloadPath = std::move(path); }

// False means only that the request was sent or disposed before. Other failures return true and
// reach the callback through Pump, so a caller must not treat true as success.
bool WebRequest::Send(DoneCallback onDone) {
    auto& impl = *impl_;
    if (impl.sent || impl.disposed) {
        Log::Error("WebRequest: " + UrlForLog(impl.url) + " was already " + (impl.disposed ? "disposed" : "sent"));
        return false;
    }
    auto& s = State();
    impl.sent = true;
    impl.sentFrame = Time::frameCount();
    impl.onDone = std::move(onDone);
    // Requires that a shared_ptr owns the request. The lists keep this copy, so the caller may let
    // go of its own.
    auto self = shared_from_this();

    // Queues the failure like an ended transfer, so the callback does not run inside Send.
    auto failNow = [&](WebResult result, std::string error) {
        impl.done = true;
        impl.result = result;
        impl.error = std::move(error);
        s.finished.push_back(self);
        EnsureHook();
        return true;
    };

    if (!impl.downloadPath.empty()) {
        // An error in creating folders is not looked at here; opening the file then fails and
        // reports it.
        std::error_code ec;
        if (impl.downloadPath.has_parent_path())
            std::filesystem::create_directories(impl.downloadPath.parent_path(), ec);
        impl.tempPath = impl.downloadPath;
        // "save.bin" is written as "save.bin.part" until it is complete.
        impl.tempPath += ".part";
        impl.file.open(impl.tempPath, std::ios::binary | std::ios::trunc);
        if (!impl.file) {
            // Nothing was opened, so nothing may be removed later.
            impl.tempPath.clear();
            return failNow(WebResult::DataProcessingError, "Cannot create " + impl.downloadPath.string() + ".part");
        }
    }

    CURLM* multi = s.Multi();
    impl.easy = curl_easy_init();
    if (!multi || !impl.easy) return failNow(WebResult::ConnectionError, "Cannot start a transfer");
    CURL* e = impl.easy;
    std::string url = IsFileUrl(impl.url) ? NormaliseFileUrl(impl.url) : impl.url;
    // libcurl copies this string, so the local may go out of scope. That does not hold for the
    // body and the header list below.
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, impl.errorBuffer);
    // Keeps libcurl from using signals for timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // An abort never joins a name look-up that hangs: its thread is left to finish on its own,
    // so quitting (or dropping a request) while a server's name does not resolve takes no time.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    // certificate checks are never switched off
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate matches the host name.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the line above: a local file can be asked for directly, but a redirect cannot
    // lead to one.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "arpg-engine");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &impl);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &impl);
    // The progress callback is called only with this switched off.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &impl);
    // Rounds to whole milliseconds: 0.0126 s gives 12.6 + 0.5, cut to 13. Zero or a negative value
    // sets no limit.
    if (impl.timeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(impl.timeoutSeconds * 1000.0 + 0.5));

    if (impl.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (impl.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
    } else if (impl.method == "HEAD") {
        // Tells libcurl to expect no body, which it would otherwise wait for.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, impl.method.c_str());
    }
    // A POST without a body still gets a size of 0 and a valid pointer; with none set, libcurl
    // would try to read the body through its read callback.
    if (impl.hasBody || impl.method == "POST") {
        static const char empty = 0;
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(impl.body.size()));
        // libcurl keeps this pointer without copying, so body must not change while the transfer
        // runs.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                         impl.body.empty() ? &empty : reinterpret_cast<const char*>(impl.body.data()));
    }
    for (const auto& [k, v] : impl.requestHeaders)
        impl.headerList = curl_slist_append(impl.headerList, (k + ": " + v).c_str());
    // no 100-continue round trip before bodies
    impl.headerList = curl_slist_append(impl.headerList, "Expect:");
    // The list is not copied either, so the request keeps it until its easy handle is gone.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, impl.headerList);

    if (curl_multi_add_handle(multi, e) != CURLM_OK)
        return failNow(WebResult::ConnectionError, "Cannot start a transfer");
    // Both lists change together: ClientState uses attached at exit, where it must not depend on
    // the requests.
    s.attached.push_back(e);
    s.running.push_back(self);
    EnsureHook();
    return true;
}

// Does nothing unless the transfer is running, so a result already reached is kept. The callback
// still comes, from a later Pump, with "Request aborted".
void WebRequest::Abort() {
    auto& impl = *impl_;
    auto& s = State();
    auto it = std::find_if(s.running.begin(), s.running.end(), [this](const auto& r) { return r.get() == this; });
    if (it == s.running.end()) return;
    // Keeps the request alive after it leaves the running list.
    auto self = *it;
    s.running.erase(it);
    s.Detach(impl.easy);
    impl.done = true;
    impl.aborted = true;
    impl.result = WebResult::ConnectionError;
    impl.error = "Request aborted";
    impl.responseCode = 0;
    impl.DropTempFile();
    s.finished.push_back(std::move(self));
    EnsureHook();
}

void WebRequest::Dispose() {
    auto& impl = *impl_;
    if (impl.disposed) return;
    // Dropped before Abort, which would otherwise queue the request for delivery.
    impl.onDone = nullptr;
    Abort();
    auto& s = State();
    std::erase_if(s.finished, [this](const auto& r) { return r.get() == this; });
    impl.disposed = true;
    impl.data.clear();
    // clear alone would keep the memory reserved for as long as someone holds the request.
    impl.data.shrink_to_fit();
    impl.bundle.reset();
}

const std::string& WebRequest::url() const { return impl_->url; }
const std::string& WebRequest::method() const { return impl_->method; }
bool WebRequest::isSent() const { return impl_->sent; }
bool WebRequest::isDone() const { return impl_->done; }
bool WebRequest::isDisposed() const { return impl_->disposed; }
WebResult WebRequest::result() const { return impl_->result; }
long WebRequest::responseCode() const { return impl_->responseCode; }
const std::string& WebRequest::error() const { return impl_->error; }

float WebRequest::downloadProgress() const {
    // Means "over", not "succeeded": a failed or aborted request reports 1 as well.
    if (impl_->done) return 1.0f;
    if (impl_->expected == 0) return 0.0f;
    // Capped, since more bytes may arrive than were announced. 50 of 200 bytes give 0.25.
    return std::min(1.0f,
                    static_cast<float>(static_cast<double>(impl_->downloaded) / static_cast<double>(impl_->expected)));
}
uint64_t WebRequest::downloadedBytes() const { return impl_->downloaded; }
uint64_t WebRequest::expectedBytes() const { return impl_->expected; }
float WebRequest::uploadProgress() const {
    if (impl_->done) return 1.0f;
    if (impl_->uploadTotal == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(impl_->uploaded) / static_cast<double>(impl_->uploadTotal));
}
uint64_t WebRequest::uploadedBytes() const { return impl_->uploaded; }

// The first match wins when a header repeats; responseHeaders() has them all. After a redirect
// only the last answer's headers are left.
std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [k, v] : impl_->responseHeaders)
        if (EqualsNoCase(k, name)) return v;
    return std::nullopt;
}
const StringPairs& WebRequest::responseHeaders() const { return impl_->responseHeaders; }
const std::vector<uint8_t>& WebRequest::data() const { return impl_->data; }
// The bytes are taken as they are, without converting from the charset the server names.
std::string WebRequest::text() const { return std::string(impl_->data.begin(), impl_->data.end()); }
std::shared_ptr<AssetBundle> WebRequest::assetBundle() const { return impl_->bundle; }

} // namespace engine
