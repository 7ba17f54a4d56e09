/*
 * Sends HTTP requests and hands the outcome back at the end of a later frame. The public calls
 * build a URL from BaseUrl and pass the request to Send, which lists it through Launch; Pass polls
 * that list once a frame and turns finished requests into delayed calls, which reach the caller
 * one pass later. Bundle downloads chain two such trips, manifest first and bundle second, joined
 * by AfterManifest. The lists have no lock, so sends belong on the thread that runs the
 * end-of-frame hook.
 */
#include "services/net/HttpSender.h"

#include <charconv>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Strings.h"
#include "engine/net/AssetBundle.h"
#include "engine/net/Url.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"

namespace {

using engine::Component;
using engine::WebRequest;
using RequestPtr = std::shared_ptr<WebRequest>;

// The component a request runs for; null stands for "no holder", which never goes away.
struct HolderRef {
    engine::Ref<Component> ref;
    // Kept apart from ref so that a holder given as null is not mistaken for one that was
    // destroyed.
    bool has = false;

    explicit HolderRef(Component* c) : ref(c), has(c != nullptr) {}
    bool alive() const { return !has || ref.alive(); }
    Component* get() const { return ref.get(); }
};

struct Flight {
    HolderRef holder;
    RequestPtr request;
    HttpSender::OnDownloadProgress progress;
    std::function<void(const RequestPtr&)> onFinished;
};

struct Delayed {
    HolderRef holder;
    std::function<void()> fn;
    // Set by the first pass that meets the call; the next pass runs it.
    bool seen = false;
};

// Requests in flight and zero-delay calls, walked once a frame at the end of the frame.
struct Driver {
    std::vector<Flight> flights;
    std::vector<Delayed> delayed;
    engine::FrameHook hook;
};

Driver& D() {
    static Driver d;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "HttpSender requests", d);
    return d;
}

void Pass();

// Also after Engine::Reset, which drops every hook.
void EnsureHook() {
    D().hook.Ensure(engine::FramePhase::EndOfFrame, [] { Pass(); });
}

// A request found done in pass N queues its completion before the delayed calls are walked, so the
// same pass marks it seen and pass N+1 runs it. A call queued by another delayed call during pass
// N is first seen in N+1 and runs in N+2.
void Pass() {
    auto& d = D();

    // The list is moved out before the walk because callbacks may start new requests. Those go
    // into the emptied d.flights, where a push_back cannot disturb this loop, and are appended
    // after the survivors below.
    std::vector<Flight> flights = std::move(d.flights);
    d.flights.clear();
    std::vector<Flight> running;
    for (auto& f : flights) {
        if (!f.holder.alive()) {
            // the holder's request ends with it, unanswered
            f.request->Dispose();
            continue;
        }
        // Progress comes before the isDone test, so the pass that finds the request finished still
        // reports it once more.
        if (f.progress) engine::Guard({"HttpSender: download progress callback"}, [&] { f.progress(f.request); });
        if (f.request->isDone())
            engine::Guard({"HttpSender: request completion"}, [&] { f.onFinished(f.request); });
        else
            running.push_back(std::move(f));
    }
    for (auto& f : d.flights) running.push_back(std::move(f));
    d.flights = std::move(running);

    // a call fires in the pass after the one that first saw it
    std::vector<Delayed> calls = std::move(d.delayed);
    d.delayed.clear();
    std::vector<Delayed> later;
    for (auto& c : calls) {
        if (!c.holder.alive()) continue;
        if (!c.seen) {
            c.seen = true;
            later.push_back(std::move(c));
            continue;
        }
        engine::Guard({"HttpSender: completion callback"}, c.fn);
    }
    for (auto& c : d.delayed) later.push_back(std::move(c));
    d.delayed = std::move(later);

    // With nothing left to walk the hook goes; DelayCall and Launch put it back through
    // EnsureHook.
    if (d.flights.empty() && d.delayed.empty() && d.hook.registered()) {
        d.hook.Remove();
    }
}

void DelayCall(const HolderRef& holder, std::function<void()> fn) {
    D().delayed.push_back(Delayed{holder, std::move(fn)});
    EnsureHook();
}

// Hands the response to the caller in a later end-of-frame pass, then releases its request.
void Complete(const HolderRef& holder, std::shared_ptr<HttpResponse> response, HttpSender::OnCompleted onCompleted) {
    DelayCall(holder, [response = std::move(response), onCompleted = std::move(onCompleted)] {
        if (onCompleted) engine::Guard({"HttpSender: onCompleted"}, [&] { onCompleted(response); });
        response->InternalDisposeRequest();
    });
}

// Answers a request that was never sent for want of network.
void AnswerOffline(const HolderRef& holder, HttpSender::OnCompleted onCompleted) {
    // The answer takes the delayed route too, so the callback does not run inside the sending
    // call. The response is built when the call fires, and its null request shows that nothing was
    // sent.
    DelayCall(holder, [holder, onCompleted = std::move(onCompleted)] {
        if (onCompleted)
            engine::Guard({"HttpSender: onCompleted"},
                          [&] { onCompleted(std::make_shared<HttpResponse>(holder.get(), nullptr)); });
    });
}

// Puts a request in flight: progress is reported once before it goes out and then once a frame.
void Launch(const HolderRef& holder, RequestPtr request, HttpSender::OnDownloadProgress progress,
            std::function<void(const RequestPtr&)> onFinished) {
    Flight f{holder, request, std::move(progress), std::move(onFinished)};
    if (f.progress) engine::Guard({"HttpSender: download progress callback"}, [&] { f.progress(request); });
    D().flights.push_back(std::move(f));
    request->Send();
    EnsureHook();
}

bool Offline() { return engine::DeviceInfo::internetReachability() == engine::NetworkReachability::NotReachable; }

} // namespace

HttpSender::HttpSender(std::string baseUrl) : BaseUrl(std::move(baseUrl)) {}

// The mutex covers creation and the registry's reset, not the use of the sender afterwards: the
// returned reference is good until the reset callback runs, so fetch it anew instead of storing
// it.
HttpSender& HttpSender::DefaultInstance() {
    static std::mutex lock;
    static std::unique_ptr<HttpSender> sender;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "HttpSender default", [] {
            std::lock_guard guard(lock);
            sender.reset();
        });
    std::lock_guard guard(lock);
    if (!sender) sender = std::make_unique<HttpSender>();
    return *sender;
}

std::string HttpSender::HttpArgsJoin(const Form& form) { return engine::UrlEncodeForm(form); }

// 0 means no CRC, so a manifest that really states 0 counts as unreadable too. For a text of "CRC:
// 123" and a line feed, start is 5 and end is 8, which leaves "123" and gives 123.
uint32_t HttpSender::GetCrcFromAssetsBundleManifestString(const std::string& text) {
    auto pos = text.find("CRC:");
    if (pos == std::string::npos) return 0;
    // the value starts one character after "CRC:" (the space the manifest writes there)
    size_t start = pos + 5;
    // Text that ends right after "CRC:" has size 4 and start 5, and substr throws for a position
    // past the end. With the space present start equals the size, the value is empty and
    // from_chars refuses it.
    if (start > text.size()) return 0;
    auto end = text.find('\n', start);
    std::string_view value = engine::TrimAsciiWhitespace(
        std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
    uint32_t crc = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), crc);
    // The number must fill the whole value: "12x" stops at the x and gives 0, and so does a value
    // above 4294967295, which from_chars reports as out of range.
    if (ec != std::errc() || p != value.data() + value.size()) return 0;
    return crc;
}

void HttpSender::Send(Component* holder, RequestPtr request, OnCompleted onCompleted, int timeoutSeconds,
                      OnDownloadProgress onDownloadProgress, bool checkNetwork) {
    HolderRef h(holder);
    // local files need no network: streaming assets are read this way
    if (checkNetwork && !engine::IsFileUrl(request->url()) && Offline()) {
        AnswerOffline(h, std::move(onCompleted));
        return;
    }
    if (timeoutSeconds > 0) request->SetTimeout(timeoutSeconds);
    Launch(h, std::move(request), std::move(onDownloadProgress),
           [h, onCompleted = std::move(onCompleted)](const RequestPtr& done) {
               Complete(h, std::make_shared<HttpResponse>(h.get(), done), onCompleted);
           });
}

// Runs the manifest request through HttpGet without an asset option, so this does not recurse, and
// puts its check in the place of the caller's callback. If that request is found done in pass N,
// the check runs in N+1 and the bundle request is first polled in N+2.
void HttpSender::AfterManifest(Component* holder, const std::string& switcher, const Form& form, int timeoutSeconds,
                               bool nullBundleOnFailure, OnCompleted onCompleted, OnManifest download) {
    auto checked = [nullBundleOnFailure, onCompleted = std::move(onCompleted),
                    download = std::move(download)](const std::shared_ptr<HttpResponse>& manifest) {
        uint32_t crc = 0;
        if (!manifest->IsAnyError()) {
            manifest->AssetBundleManifestString = manifest->Text();
            crc = GetCrcFromAssetsBundleManifestString(*manifest->AssetBundleManifestString);
            if (crc == 0) manifest->IsCrcError = true;
        }
        if (manifest->IsAnyError()) {
            // the bundle itself is never asked for
            if (nullBundleOnFailure) manifest->ManualSetAssetBundle(nullptr);
            if (onCompleted) onCompleted(manifest);
            return;
        }
        download(crc, *manifest->AssetBundleManifestString, onCompleted);
    };
    HttpGet(holder, switcher + ".manifest", form, std::move(checked), timeoutSeconds, HttpGetAssetBundleOption::None,
            {});
}

void HttpSender::HttpGet(Component* holder, const std::string& switcher, const Form& form, OnCompleted onCompleted,
                         int timeoutSeconds, HttpGetAssetBundleOption assetBundleOption,
                         OnDownloadProgress onDownloadProgress) {
    std::string url = BaseUrl + switcher;
    // BaseUrl and switcher are joined with no separator. With the form k=v, switcher "ui" gives
    // "ui?k=v" and its manifest "ui.manifest?k=v".
    if (!form.empty()) url += "?" + HttpArgsJoin(form);
    if (assetBundleOption == HttpGetAssetBundleOption::None) {
        Send(holder, WebRequest::Get(url), std::move(onCompleted), timeoutSeconds, std::move(onDownloadProgress), true);
        return;
    }

    HolderRef h(holder);
    // Only the bundle request reports progress; the manifest one gets no progress callback.
    // timeoutSeconds applies to each of the two requests separately, so waiting for both may take
    // twice as long.
    auto download = [h, url, assetBundleOption, timeoutSeconds, onDownloadProgress = std::move(onDownloadProgress)](
                        uint32_t crc, const std::string& manifestText, const OnCompleted& onCompleted) {
        Send(
            h.get(), WebRequest::Get(url),
            [h, crc, manifestText, assetBundleOption, onCompleted](const std::shared_ptr<HttpResponse>& response) {
                // the bundle check runs before the caller sees the response
                response->IsRetainRequest = true;
                response->AssetBundleManifestString = manifestText;
                response->GetOrLoadAssetBundleAsync(
                    [h, response, assetBundleOption, onCompleted](std::shared_ptr<engine::AssetBundle> bundle) {
                        if (!bundle) response->IsCrcError = true;
                        // The unload option keeps only the verdict: the bundle goes before the
                        // caller sees the response.
                        if (assetBundleOption == HttpGetAssetBundleOption::CheckCrcAndUnloadAsset)
                            response->ClearAssetBundle(true);
                        // Raised before the load began, because the delayed call that runs the
                        // outer lambda calls InternalDisposeRequest on this same response once the
                        // lambda returns. It has to be down again before Complete queues the final
                        // release.
                        response->IsRetainRequest = false;
                        Complete(h, response, onCompleted);
                    },
                    crc);
            },
            timeoutSeconds, onDownloadProgress, false);
    };
    // the manifest request's URL carries the same form
    AfterManifest(holder, switcher, form, timeoutSeconds,
                  assetBundleOption == HttpGetAssetBundleOption::CheckCrcAndLoadAsset, std::move(onCompleted),
                  std::move(download));
}

void HttpSender::HttpGetAssets(Component* holder, const std::string& switcher, OnCompleted onCompleted,
                               int timeoutSeconds) {
    HolderRef h(holder);
    if (Offline()) {
        AnswerOffline(h, std::move(onCompleted));
        return;
    }
    std::string url = BaseUrl + switcher;
    auto download = [h, url, timeoutSeconds](uint32_t crc, const std::string& manifestText,
                                             const OnCompleted& onCompleted) {
        auto request = WebRequest::GetAssetBundle(url, crc);
        if (timeoutSeconds > 0) request->SetTimeout(timeoutSeconds);
        // Launch is used in place of Send because the result is read differently: the bundle comes
        // from the request itself, which was given the CRC, with no separate load step. The
        // timeout is therefore set by hand above.
        Launch(h, std::move(request), {}, [h, manifestText, onCompleted](const RequestPtr& done) {
            auto response = std::make_shared<HttpResponse>(h.get(), done);
            // A request that was answered but yields no bundle counts as a CRC error. Other
            // results keep their own error, unless the response code is -1, which is counted the
            // same way.
            bool answered = done->result() == engine::WebResult::Success ||
                            done->result() == engine::WebResult::DataProcessingError;
            if (response->ResponseCode() == -1 || (answered && !done->assetBundle())) response->IsCrcError = true;
            response->AssetBundleManifestString = manifestText;
            // Must follow the IsCrcError line, since IsAnyError takes it into account; a failed
            // download gets an explicit null bundle.
            response->ManualSetAssetBundle(response->IsAnyError() ? nullptr : done->assetBundle());
            Complete(h, response, onCompleted);
        });
    };
    AfterManifest(holder, switcher, {}, timeoutSeconds, true, std::move(onCompleted), std::move(download));
}

void HttpSender::HttpPost(Component* holder, const std::string& switcher, const Form& form, OnCompleted onCompleted,
                          int timeoutSeconds) {
    Send(holder, WebRequest::Post(BaseUrl + switcher, form), std::move(onCompleted), timeoutSeconds, {}, true);
}

void HttpSender::HttpPost(Component* holder, const std::string& switcher, const engine::WebForm& form,
                          OnCompleted onCompleted, int timeoutSeconds) {
    Send(holder, WebRequest::Post(BaseUrl + switcher, form), std::move(onCompleted), timeoutSeconds, {}, true);
}

void HttpSender::HttpPost(Component* holder, const std::string& switcher, const std::string& formArgsString,
                          OnCompleted onCompleted, int timeoutSeconds) {
    // formArgsString goes in as given, with no escaping here; HttpArgsJoin builds a string in the
    // right form.
    auto request = std::make_shared<WebRequest>(BaseUrl + switcher + "?" + formArgsString, "POST");
    request->SetBody({});
    Send(holder, std::move(request), std::move(onCompleted), timeoutSeconds, {}, true);
}

void HttpSender::HttpPost(Component* holder, const std::string& switcher, const std::vector<uint8_t>& buffer,
                          OnCompleted onCompleted, int timeoutSeconds, const std::string& contentType) {
    Send(holder, WebRequest::Post(BaseUrl + switcher, buffer, contentType), std::move(onCompleted), timeoutSeconds, {},
         true);
}

void HttpSender::HttpPostWithHeader(Component* holder, const std::string& switcher, const std::vector<uint8_t>& buffer,
                                    OnCompleted onCompleted, int timeoutSeconds, const Form& headerToBuild) {
    auto request = std::make_shared<WebRequest>(BaseUrl + switcher, "POST");
    request->SetBody(buffer);
    for (const auto& [name, value] : headerToBuild) request->SetRequestHeader(name, value);
    Send(holder, std::move(request), std::move(onCompleted), timeoutSeconds, {}, true);
}
