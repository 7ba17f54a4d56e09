#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebForm.h"
#include "services/net/HttpResponse.h"

namespace engine {
class Component;
class WebRequest;
} // namespace engine

enum class HttpGetAssetBundleOption { None = 0, CheckCrcAndLoadAsset = 1, CheckCrcAndUnloadAsset = 2 };

// The one way the game talks HTTP. A request's URL is BaseUrl followed directly by the caller's
// `switcher`. Every request completes through `onCompleted` on the main thread at the end of a
// frame, at least one frame after the request ended and never inside the sending call. A request
// runs for its `holder` (a component, or null): when the holder is destroyed first the request is
// dropped and `onCompleted` never runs. `timeoutSeconds` applies only when greater than 0. No
// retries, no caching. With no network nothing is sent (file:// reads still are) and
// `onCompleted` gets a response without request.
class HttpSender {
public:
    using Form = engine::StringPairs;
    using OnCompleted = std::function<void(const std::shared_ptr<HttpResponse>&)>;
    using OnDownloadProgress = std::function<void(const std::shared_ptr<engine::WebRequest>&)>;

    explicit HttpSender(std::string baseUrl = {});

    std::string BaseUrl;

    // The shared sender with an empty BaseUrl, made on first use under a lock.
    static HttpSender& DefaultInstance();

    // GET; a non-empty `form` is appended as "?k=v&..." (escaped, in order). `onDownloadProgress`
    // is called once at once and then once per frame until the request has finished (the frame
    // after it finished included). An option other than None first fetches switcher + ".manifest"
    // and checks the bundle against its CRC.
    void HttpGet(engine::Component* holder, const std::string& switcher, const Form& form = {},
                 OnCompleted onCompleted = {}, int timeoutSeconds = 0,
                 HttpGetAssetBundleOption assetBundleOption = HttpGetAssetBundleOption::None,
                 OnDownloadProgress onDownloadProgress = {});
    // Fetches switcher + ".manifest", then the bundle checked against its CRC (in AssetBundle).
    void HttpGetAssets(engine::Component* holder, const std::string& switcher, OnCompleted onCompleted = {},
                       int timeoutSeconds = 0);

    // A URL-encoded form body.
    void HttpPost(engine::Component* holder, const std::string& switcher, const Form& form,
                  OnCompleted onCompleted = {}, int timeoutSeconds = 0);
    // A form built by the caller (fields and files).
    void HttpPost(engine::Component* holder, const std::string& switcher, const engine::WebForm& form,
                  OnCompleted onCompleted = {}, int timeoutSeconds = 0);
    // The arguments go in the URL (switcher + "?" + formArgsString); the body is empty.
    void HttpPost(engine::Component* holder, const std::string& switcher, const std::string& formArgsString,
                  OnCompleted onCompleted = {}, int timeoutSeconds = 0);
    // Raw bytes with the single header Content-Type.
    void HttpPost(engine::Component* holder, const std::string& switcher, const std::vector<uint8_t>& buffer,
                  OnCompleted onCompleted, int timeoutSeconds, const std::string& contentType);
    // Raw bytes with every entry of `headerToBuild` as a request header.
    void HttpPostWithHeader(engine::Component* holder, const std::string& switcher, const std::vector<uint8_t>& buffer,
                            OnCompleted onCompleted, int timeoutSeconds, const Form& headerToBuild);

    // "k=v&k2=v2", escaped as in HttpGet, no leading '?'; empty for no entries.
    static std::string HttpArgsJoin(const Form& form);
    // The CRC written after "CRC:" in a manifest text, up to the line feed (or the end of the
    // text); 0 when absent or unreadable.
    static uint32_t GetCrcFromAssetsBundleManifestString(const std::string& text);

private:
    // Gets the bundle once its manifest gave a CRC (never 0).
    using OnManifest =
        std::function<void(uint32_t crc, const std::string& manifestText, const OnCompleted& onCompleted)>;

    // Shared by every operation; holds no state of the sender, so a request may outlive it.
    static void Send(engine::Component* holder, std::shared_ptr<engine::WebRequest> request, OnCompleted onCompleted,
                     int timeoutSeconds, OnDownloadProgress onDownloadProgress, bool checkNetwork);
    // The checked download of both bundle operations: fetches switcher + ".manifest" (with `form`)
    // and reads its CRC. A failed manifest or a CRC of 0 goes to `onCompleted` as it is (with a
    // null bundle set when `nullBundleOnFailure`); otherwise `download` fetches the bundle.
    void AfterManifest(engine::Component* holder, const std::string& switcher, const Form& form, int timeoutSeconds,
                       bool nullBundleOnFailure, OnCompleted onCompleted, OnManifest download);
};
