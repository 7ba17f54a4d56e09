/*
 * Runs zip packing and unpacking on worker threads, one thread per job, and hands the results to
 * PerFrameCallbacker::RunOnEngineThread. The public calls move their arguments into a job, so it
 * owns its paths, bytes and callbacks after the call returns. StartWorker counts the job and
 * starts its thread, RunGuarded puts the thread hook and exception handling around the work, and
 * Post passes the outcome on. The unpack variants differ only in their source and share
 * StartUnzip. The thread list and the running count are shared by all callers and guarded by one
 * mutex.
 */
#include "framework/save/SimpleZipUtility.h"

#include <condition_variable>
#include <exception>
#include <istream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "framework/events/PerFrameCallbacker.h"

namespace Vrel {
namespace {

// The workers started and not yet joined. Never destroyed: a worker may still be ending while the
// process exits.
struct Workers {
    std::mutex lock;
    std::condition_variable idle;
    std::vector<std::thread> threads;
    // Jobs begun whose JobEnded has not run yet, including one that runs on its caller's thread.
    int running = 0;
};

Workers& W() {
    static Workers* workers = new Workers();
    return *workers;
}

// Last step of a job. Its thread may still be returning when the count reaches 0, so a zero count
// means a join is short, not that the thread is gone.
void JobEnded() {
    auto& w = W();
    {
        std::lock_guard guard(w.lock);
        --w.running;
    }
    w.idle.notify_all();
}

void StartWorker(std::function<void()> job) {
    auto& w = W();
    // The thread's lambda and this function share the job, so it is still here to run when the
    // thread cannot be created.
    auto shared = std::make_shared<std::function<void()>>(std::move(job));
    std::vector<std::thread> ended;
    bool started = false;
    {
        std::lock_guard guard(w.lock);
        // With nothing running, every thread on the list has left its job: join them now.
        if (w.running == 0) ended.swap(w.threads);
        // Counted before the thread exists and under the lock, so WaitForAllTasks cannot see 0
        // between the start and the job's first step.
        ++w.running;
        try {
            w.threads.emplace_back([shared]() {
                (*shared)();
                JobEnded();
            });
            started = true;
        } catch (const std::system_error& e) {
            engine::Log::Error(std::string("SimpleZipUtility: cannot start a worker (") + e.what() +
                               "); the job runs on this thread");
        }
    }
    // Joined outside the lock, so other callers and ending jobs are not held up. A job that starts
    // another is itself counted, so its own thread is not in this list.
    for (auto& t : ended) t.join();
    // Runs only after the lock is released, because JobEnded takes the same mutex. The caller is
    // blocked until the job is done.
    if (!started) {
        (*shared)();
        JobEnded();
    }
}

void LogJobError(const char* what) {
    engine::Log::Exception(std::string("SimpleZipUtility: the zip job failed: ") + what);
}

// Runs the job between the in/out calls; the out call follows a successful in call on every path.
template <class Job, class OnError>
void RunGuarded(const SimpleZipUtility::OnInOutThread& onInOutThread, Job&& job, OnError&& onError) {
    bool entered = false;
    try {
        if (onInOutThread) onInOutThread(true);
        // Set only once the in call has returned. If that call throws, the job is skipped, onError
        // reports the failure and no out call is made.
        entered = true;
        job();
    } catch (const std::exception& e) {
        LogJobError(e.what());
        onError();
    } catch (...) {
        LogJobError("unknown error");
        onError();
    }
    if (entered && onInOutThread) {
        // The outcome is already decided here, so an exception from the out call is only logged;
        // let through, it would end the process on a worker thread.
        try {
            onInOutThread(false);
        } catch (...) {
            LogJobError("leaving the job's thread hook threw");
        }
    }
}

template <class T> void Post(const std::function<void(T)>& callback, T result) {
    if (!callback) return;
    // The lambda is mutable so that the result can be moved into the callback; a packed archive
    // would otherwise be copied again. It is therefore good for one run.
    PerFrameCallbacker::RunOnEngineThread(
        [callback, result = std::move(result)]() mutable { callback(std::move(result)); });
}

using Unpack = std::function<bool(ZipUtility::UnzipCallback*, const std::string& password)>;

void StartUnzip(Unpack unpack, std::function<void(bool)> onFinishedCallback, std::string password,
                SimpleZipUtility::OnInOutThread onInOutThread, SimpleZipUtility::AcceptEntry acceptEntry) {
    StartWorker([unpack = std::move(unpack), onFinishedCallback = std::move(onFinishedCallback),
                 password = std::move(password), onInOutThread = std::move(onInOutThread),
                 acceptEntry = std::move(acceptEntry)]() {
        bool posted = false;
        // Lets only the first result through. If the unpack reports true and then throws, the
        // later post(false) calls do nothing and the caller gets true; if it throws before
        // reporting, the caller gets one false.
        auto post = [&](bool result) {
            if (posted) return;
            posted = true;
            Post(onFinishedCallback, result);
        };
        SimpleZipUtility::SimpleUnzipCallback callback(post, acceptEntry);
        // The bool that unpack returns is ignored; only what arrives through post counts.
        RunGuarded(
            onInOutThread, [&] { unpack(&callback, password); }, [&] { post(false); });
        post(false); // an unpack that ended without reporting
    });
}

} // namespace

void SimpleZipUtility::UnzipFileInThread(std::string filePathName, std::string outputPath,
                                         std::function<void(bool)> onFinishedCallback, std::string password,
                                         OnInOutThread onInOutThread, AcceptEntry acceptEntry) {
    StartUnzip([filePathName = std::move(filePathName), outputPath = std::move(outputPath)](
                   ZipUtility::UnzipCallback* callback,
                   const std::string& pw) { return ZipUtility::UnzipFile(filePathName, outputPath, pw, callback); },
               std::move(onFinishedCallback), std::move(password), std::move(onInOutThread), std::move(acceptEntry));
}

void SimpleZipUtility::UnzipFileInThread(std::vector<uint8_t> fileBytes, std::string outputPath,
                                         std::function<void(bool)> onFinishedCallback, std::string password,
                                         OnInOutThread onInOutThread, AcceptEntry acceptEntry) {
    StartUnzip(
        [fileBytes = std::move(fileBytes), outputPath = std::move(outputPath)](ZipUtility::UnzipCallback* callback,
                                                                               const std::string& pw) {
            // The span views the vector held by this job, which outlives the unpack.
            return ZipUtility::UnzipFile(std::span<const uint8_t>(fileBytes), outputPath, pw, callback);
        },
        std::move(onFinishedCallback), std::move(password), std::move(onInOutThread), std::move(acceptEntry));
}

void SimpleZipUtility::UnzipFileInThread(std::shared_ptr<std::istream> inputStream, std::string outputPath,
                                         std::function<void(bool)> onFinishedCallback, std::string password,
                                         OnInOutThread onInOutThread, AcceptEntry acceptEntry) {
    StartUnzip(
        [inputStream = std::move(inputStream), outputPath = std::move(outputPath)](ZipUtility::UnzipCallback* callback,
                                                                                   const std::string& pw) {
            // A null stream is reported as a failed unpack on the usual path, so the caller still
            // gets its callback.
            if (!inputStream) {
                callback->OnFinished(false);
                return false;
            }
            return ZipUtility::UnzipFile(*inputStream, outputPath, pw, callback);
        },
        std::move(onFinishedCallback), std::move(password), std::move(onInOutThread), std::move(acceptEntry));
}

void SimpleZipUtility::CreateZipMemoryInThread(std::function<void(std::optional<std::vector<uint8_t>>)> onResult,
                                               std::vector<std::string> fileOrDirectoryArray, std::string password,
                                               std::vector<uint8_t> header, OnInOutThread onInOutThread,
                                               ZipUtility::IncludeFile include) {
    StartWorker([onResult = std::move(onResult), paths = std::move(fileOrDirectoryArray),
                 password = std::move(password), header = std::move(header), onInOutThread = std::move(onInOutThread),
                 include = std::move(include)]() {
        // The result is posted as the job's last step, so an exception while packing means nothing
        // was posted yet and the empty optional is the only answer.
        RunGuarded(
            onInOutThread, [&] { Post(onResult, ZipUtility::CreateZipMemory(paths, password, header, include)); },
            [&] { Post(onResult, std::optional<std::vector<uint8_t>>()); });
    });
}

void SimpleZipUtility::CreateZipFileInThread(std::function<void(bool)> onResult, std::string outputPathName,
                                             std::vector<std::string> fileOrDirectoryArray, std::string password,
                                             std::vector<uint8_t> header, OnInOutThread onInOutThread) {
    StartWorker([onResult = std::move(onResult), output = std::move(outputPathName),
                 paths = std::move(fileOrDirectoryArray), password = std::move(password), header = std::move(header),
                 onInOutThread = std::move(onInOutThread)]() {
        RunGuarded(
            onInOutThread, [&] { Post(onResult, ZipUtility::CreateZipFile(paths, output, password, header)); },
            [&] { Post(onResult, false); });
    });
}

// Also waits for jobs started during the wait. Must not be called from inside a job: that job
// counts as running, so the count could not reach 0.
void SimpleZipUtility::WaitForAllTasks() {
    auto& w = W();
    std::vector<std::thread> threads;
    {
        std::unique_lock guard(w.lock);
        w.idle.wait(guard, [&] { return w.running == 0; });
        threads.swap(w.threads);
    }
    for (auto& t : threads) t.join();
}

// A snapshot: the count can change as soon as the lock is released.
int SimpleZipUtility::RunningTaskCount() {
    auto& w = W();
    std::lock_guard guard(w.lock);
    return w.running;
}

} // namespace Vrel
