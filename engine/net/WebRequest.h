#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/WebForm.h"

namespace engine {

class AssetBundle;

enum class WebResult {
    InProgress,          // not sent yet, or running
    Success,             // the transfer finished (an HTTP status below 400, or a file read)
    ConnectionError,     // no answer: refused, unresolved host, time-out, TLS failure, aborted
    ProtocolError,       // the server answered with a status of 400 or more
    DataProcessingError, // the answer arrived but could not be stored or checked
};

// One HTTP(S) or file:// transfer on libcurl's multi interface. All calls on the main thread.
// The transfers advance in the engine's Input phase, once a frame; the completion callback runs
// there too, in a frame after the one in which Send was called (never inside Send). Certificates
// are always checked.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using DoneCallback = std::function<void(const std::shared_ptr<WebRequest>&)>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    // A URL-encoded form body.
    static std::shared_ptr<WebRequest> Post(std::string url, const StringPairs& form);
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
    // Raw bytes with the given Content-Type (none when empty).
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<uint8_t> body, std::string contentType);
    // A GET whose answer is loaded as an AssetBundle checked against `crc` (0: no check).
    static std::shared_ptr<WebRequest> GetAssetBundle(std::string url, uint32_t crc);

    WebRequest(std::string url, std::string method);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // ---- set-up, before Send ----
    // Replaces a header of the same name (names compare case-insensitively).
    void SetRequestHeader(std::string name, std::string value);
    void SetBody(std::vector<uint8_t> body);
    // Seconds for the whole transfer; 0 or less: no time-out of its own.
    void SetTimeout(double seconds);
    // The body goes to this file instead of memory: written beside it first and moved into
    // place only when the transfer succeeded, so a failed download leaves no partial file.
    void SetDownloadFile(std::filesystem::path path);

    // Starts the transfer. False (and logged) when it was already sent or disposed.
    bool Send(DoneCallback onDone = {});
    // Stops a running transfer: it ends with ConnectionError "Request aborted" and its callback
    // runs in the next frame.
    void Abort();
    // Aborts without a callback and frees the answer. Later reads see an empty body.
    void Dispose();

    // ---- state ----
    const std::string& url() const;
    const std::string& method() const;
    bool isSent() const;
    bool isDone() const;
    bool isDisposed() const;
    WebResult result() const;
    bool isHttpError() const { return result() == WebResult::ProtocolError; }
    // Connection and data-processing errors: no usable answer arrived.
    bool isNetworkError() const {
        return result() == WebResult::ConnectionError || result() == WebResult::DataProcessingError;
    }
    // The HTTP status; 0 before an answer, for file:// reads and for connection errors.
    long responseCode() const;
    // Empty on success.
    const std::string& error() const;

    // 0..1; while the total size is unknown it stays 0 until the transfer is done.
    float downloadProgress() const;
    uint64_t downloadedBytes() const;
    // From Content-Length (or the transfer's own figure); 0 while unknown.
    uint64_t expectedBytes() const;
    float uploadProgress() const;
    uint64_t uploadedBytes() const;

    // Case-insensitive; nullopt when absent. Headers of the last answer after redirects.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const StringPairs& responseHeaders() const;
    // The body kept in memory (empty when it went to a file).
    const std::vector<uint8_t>& data() const;
    std::string text() const;
    // The loaded bundle of a GetAssetBundle request, null otherwise or when it failed its check.
    std::shared_ptr<AssetBundle> assetBundle() const;

private:
    friend class WebClient;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The pump behind every WebRequest.
class WebClient {
public:
    // How long one pump may wait in all for transfers to end while they run, in ms (default 0:
    // never waits). Tests and runs on a set clock set it, so that frames track a local server.
    static void SetPumpWaitMs(int ms);
    static int PumpWaitMs();
    // Transfers sent and not yet delivered.
    static size_t ActiveCount();
    // Aborts every running transfer (their callbacks still run in a later frame).
    static void AbortAll();
    // At quit: abandons every transfer in flight or awaiting delivery without waiting on it (a
    // name look-up still under way is left to end on its own) and without running a callback.
    static void Shutdown();

    // Called by the engine's Input-phase hook; public for the hook only.
    static void Pump();
};

} // namespace engine
