#pragma once
// Zip jobs on worker threads. Each call starts one worker and returns at once; its single result
// comes back on the main thread, in the frame scheduler's next pass.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/save/ZipUtility.h"

namespace Vrel {

class SimpleZipUtility {
public:
    // Called on the worker with true before the job and with false after it, on every path.
    using OnInOutThread = std::function<void(bool)>;
    // Whether to extract an entry; called on the worker.
    using AcceptEntry = std::function<bool(const ZipUtility::Entry&)>;

    class SimpleZipCallback : public ZipUtility::ZipCallback {
    public:
        explicit SimpleZipCallback(std::function<void(bool)> onFinished = {}) : onFinished_(std::move(onFinished)) {}
        void OnFinished(bool result) override {
            if (onFinished_) onFinished_(result);
        }

    private:
        std::function<void(bool)> onFinished_;
    };

    class SimpleUnzipCallback : public ZipUtility::UnzipCallback {
    public:
        explicit SimpleUnzipCallback(std::function<void(bool)> onFinished = {}, AcceptEntry accept = {})
            : onFinished_(std::move(onFinished)), accept_(std::move(accept)) {}
        bool OnPreUnzip(const ZipUtility::Entry& entry) override { return !accept_ || accept_(entry); }
        void OnFinished(bool result) override {
            if (onFinished_) onFinished_(result);
        }

    private:
        std::function<void(bool)> onFinished_;
        AcceptEntry accept_;
    };

    // Unpacks on a worker; onFinishedCallback(result) on the main thread. `acceptEntry` may leave
    // entries out. A stream is read on the worker: leave it alone until the result has come.
    static void UnzipFileInThread(std::string filePathName, std::string outputPath,
                                  std::function<void(bool)> onFinishedCallback, std::string password = {},
                                  OnInOutThread onInOutThread = {}, AcceptEntry acceptEntry = {});
    static void UnzipFileInThread(std::vector<uint8_t> fileBytes, std::string outputPath,
                                  std::function<void(bool)> onFinishedCallback, std::string password = {},
                                  OnInOutThread onInOutThread = {}, AcceptEntry acceptEntry = {});
    static void UnzipFileInThread(std::shared_ptr<std::istream> inputStream, std::string outputPath,
                                  std::function<void(bool)> onFinishedCallback, std::string password = {},
                                  OnInOutThread onInOutThread = {}, AcceptEntry acceptEntry = {});

    // Builds the header and zip on a worker; onResult(block, or none on failure) on the main thread.
    // `include` (called on the worker) may leave files out.
    static void CreateZipMemoryInThread(std::function<void(std::optional<std::vector<uint8_t>>)> onResult,
                                        std::vector<std::string> fileOrDirectoryArray, std::string password = {},
                                        std::vector<uint8_t> header = {}, OnInOutThread onInOutThread = {},
                                        ZipUtility::IncludeFile include = {});
    static void CreateZipFileInThread(std::function<void(bool)> onResult, std::string outputPathName,
                                      std::vector<std::string> fileOrDirectoryArray, std::string password = {},
                                      std::vector<uint8_t> header = {}, OnInOutThread onInOutThread = {});

    // Waits until every started job has ended and joins its worker (application exit, tests). Their
    // results are queued for the main thread, not yet run.
    static void WaitForAllTasks();
    // Jobs started and not yet ended.
    static int RunningTaskCount();
};

} // namespace Vrel
