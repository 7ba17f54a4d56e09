#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class AssetBundle;
class Component;
class WebRequest;
} // namespace engine

// Progress of a download as the loading screen shows it.
struct DownloadProgress {
    float progress = 0; // 0..1
    uint64_t downloadedBytes = 0;
    uint64_t totalBytes = 0;
    int downloadedFileCount = 0;
    int totalFileCount = 0;

    DownloadProgress() = default;
    DownloadProgress(float progress, uint64_t downloadedBytes, uint64_t totalBytes, int downloadedFileCount,
                     int totalFileCount)
        : progress(progress), downloadedBytes(downloadedBytes), totalBytes(totalBytes),
          downloadedFileCount(downloadedFileCount), totalFileCount(totalFileCount) {}

    float Percent() const { return progress * 100.0f; }
    float DownloadedBytesInKB() const { return static_cast<float>(downloadedBytes) / 1024.0f; }
    float DownloadedBytesInMB() const { return static_cast<float>(downloadedBytes) / 1024.0f / 1024.0f; }
    float TotalBytesInKB() const { return static_cast<float>(totalBytes) / 1024.0f; }
    float TotalBytesInMB() const { return static_cast<float>(totalBytes) / 1024.0f / 1024.0f; }

    // The answer's "Content-Length" as a number; 0 when missing, empty, not a number or no request.
    static uint64_t GetTotalBytesFromWebRequest(const std::shared_ptr<engine::WebRequest>& request);
};

// The outcome of one request sent through HttpSender. Use Text, Data and Request inside the
// completion callback: the request is released right after it returns, unless the callback sets
// IsRetainRequest (then the caller calls DisposeRequest when done).
class HttpResponse : public std::enable_shared_from_this<HttpResponse> {
public:
    HttpResponse(engine::Component* holder, std::shared_ptr<engine::WebRequest> request);
    ~HttpResponse();

    engine::Ref<engine::Component> Holder;
    // Null when nothing was sent because the device had no network.
    std::shared_ptr<engine::WebRequest> Request;
    bool IsCrcError = false;
    bool IsRetainRequest = false;
    std::shared_ptr<engine::AssetBundle> AssetBundle;
    bool IsAssetBundleLoaded = false;
    std::optional<std::string> AssetBundleManifestString;

    bool IsAnyError() const;
    bool IsHttpError() const;
    bool IsNetworkError() const;
    // The HTTP status; -1 without a request.
    int64_t ResponseCode() const;
    // The body; nullopt / null when IsAnyError, and once the request was released.
    std::optional<std::string> Text() const;
    const std::vector<uint8_t>* Data() const;
    std::string ErrorMessage() const;

    // Releases the request once, retained or not.
    void DisposeRequest();
    // The same, except while IsRetainRequest is set.
    void InternalDisposeRequest();

    // Loads a bundle from Data in a later frame (bound to Holder when there is one), stores it
    // and passes it on (null when it failed); with an error, passes null at once. Later calls
    // pass the stored bundle at once.
    void GetOrLoadAssetBundleAsync(std::function<void(std::shared_ptr<engine::AssetBundle>)> onGetFinished,
                                   uint32_t crc);
    void ManualSetAssetBundle(std::shared_ptr<engine::AssetBundle> bundle);
    void ClearAssetBundle(bool unloadIt);

private:
    bool hasHolder_ = false;
    bool hasTriedToGetBundle_ = false;
    bool hasDisposed_ = false;
};
