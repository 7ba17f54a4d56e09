/*
 * Turns a finished or never-sent web request into status, body, error text and an optional asset
 * bundle. The body accessors check for errors and disposal first, so callers get an empty result
 * instead of a released body. Disposal happens once and leaves the status readable. Bundle loading
 * is attempted once per response, in a task posted to the main thread, until the bundle is
 * cleared.
 */
#include "services/net/HttpResponse.h"

#include <charconv>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/net/AssetBundle.h"
#include "engine/net/WebRequest.h"

uint64_t DownloadProgress::GetTotalBytesFromWebRequest(const std::shared_ptr<engine::WebRequest>& request) {
    if (!request) return 0;
    auto header = request->GetResponseHeader("Content-Length");
    if (!header || header->empty()) return 0;
    uint64_t value = 0;
    // The whole header must be digits: "2048" gives 2048, while "2048x" stops before the end and
    // gives 0, as does a number too large for 64 bits.
    auto [end, ec] = std::from_chars(header->data(), header->data() + header->size(), value);
    if (ec != std::errc() || end != header->data() + header->size()) return 0;
    return value;
}

// hasHolder_ records whether a holder was given, so a holder that has since gone can be told from
// none at all.
HttpResponse::HttpResponse(engine::Component* holder, std::shared_ptr<engine::WebRequest> request)
    : Holder(holder), Request(std::move(request)), hasHolder_(holder != nullptr) {}

HttpResponse::~HttpResponse() = default;

bool HttpResponse::IsAnyError() const {
    return !Request || Request->isHttpError() || Request->isNetworkError() || IsCrcError;
}

bool HttpResponse::IsHttpError() const { return Request && Request->isHttpError(); }
bool HttpResponse::IsNetworkError() const { return !Request || Request->isNetworkError(); }
int64_t HttpResponse::ResponseCode() const { return Request ? static_cast<int64_t>(Request->responseCode()) : -1; }

std::optional<std::string> HttpResponse::Text() const {
    if (IsAnyError() || hasDisposed_) return std::nullopt;
    return Request->text();
}

const std::vector<uint8_t>* HttpResponse::Data() const {
    if (IsAnyError() || hasDisposed_) return nullptr;
    return &Request->data();
}

std::string HttpResponse::ErrorMessage() const {
    if (Request && Request->isHttpError())
        return "Http Error: " + std::to_string(ResponseCode()) + ", Message: " + Request->error();
    if (Request && Request->isNetworkError())
        return "Network Error: " + std::to_string(ResponseCode()) + ", Message: " + Request->error();
    if (!Request) return "Network Error: -1, Message: No Network";
    if (IsCrcError) return "Network Error: " + std::to_string(ResponseCode()) + ", Message: File crc check failed";
    return {};
}

void HttpResponse::DisposeRequest() {
    if (hasDisposed_) return;
    hasDisposed_ = true;
    // the request stays for its status; only its transfer and body are released
    if (Request) Request->Dispose();
}

void HttpResponse::InternalDisposeRequest() {
    if (!IsRetainRequest) DisposeRequest();
}

void HttpResponse::GetOrLoadAssetBundleAsync(std::function<void(std::shared_ptr<engine::AssetBundle>)> onGetFinished,
                                             uint32_t crc) {
    if (hasTriedToGetBundle_ || IsAnyError() || hasDisposed_) {
        hasTriedToGetBundle_ = true;
        if (onGetFinished) onGetFinished(AssetBundle);
        return;
    }
    hasTriedToGetBundle_ = true;
    // Keeps the response alive until the task runs; the response must already be owned by a
    // shared_ptr.
    auto self = shared_from_this();
    engine::Engine::PostToMainThread([self, onGetFinished = std::move(onGetFinished), crc] {
        // the load belongs to the holder: it ends with it
        if (self->hasHolder_ && !self->Holder) return;
        // The body is read only now, so a request disposed in the meantime yields a null bundle. A
        // caller inside the completion callback must set IsRetainRequest before returning.
        const std::vector<uint8_t>* data = self->Data();
        self->AssetBundle = data ? engine::AssetBundle::LoadFromMemory(*data, crc) : nullptr;
        self->IsAssetBundleLoaded = true;
        if (onGetFinished) onGetFinished(self->AssetBundle);
    });
}

void HttpResponse::ManualSetAssetBundle(std::shared_ptr<engine::AssetBundle> bundle) {
    AssetBundle = std::move(bundle);
    IsAssetBundleLoaded = true;
    // Makes later load calls pass on this bundle instead of loading over it.
    hasTriedToGetBundle_ = true;
}

void HttpResponse::ClearAssetBundle(bool unloadIt) {
    if (unloadIt && AssetBundle) AssetBundle->Unload(false);
    AssetBundle.reset();
    IsAssetBundleLoaded = false;
    // Allows a fresh load, which still needs an undisposed request.
    hasTriedToGetBundle_ = false;
}
