#pragma once
#include <memory>
#include <string>

#include "framework/tables/ToleranceJsonData.h"

class HttpResponse;
class HttpSender;

// The parsed reply of the maker's analytics and configuration servers.
struct DromletHttpResponse {
    bool IsHttpError = false;
    int resultCode = 0;
    std::string errorMessage;
    Vrel::ToleranceJsonData data; // the reply's "data"; an empty view by default
    int specSuccessCode = 0;      // 0 for the analytics server, 1 for the configuration server

    bool IsAnyError() const { return resultCode != specSuccessCode; }
};

// The client of the maker's own analytics server: the installation's tracker id, the pay-log
// buffer and the persistent message queue (DromletRequestSaver). Class-wide; set up on first use.
// Building and sending the messages, the registration and the pay logs come with the tracker
// protocol. Main thread only.
class DromletTracker {
public:
    static constexpr const char* kDromletIdKey = "_DT_UID";
    static constexpr const char* kBufferPayTrackKey = "_DT_BPT";
    static constexpr const char* kPlatformName = "Android";
    static constexpr int onceSendCount = 20;
    static constexpr int autoSendDuration = 120;

    static void Init();
    // After a save replace: takes the tracker id of the new save, or keeps this run's registration
    // in it; reloads the pay-log buffer, resets the send state and empties the message queue.
    static void ReloadNeededSave();

    // Messages are built and sent only when true (the attribution platforms are on).
    static bool EnableTracker();
    // Registered: the tracker id is known.
    static bool IsReg();
    static const std::string& DromletId();
    static const std::string& DromletIdOnStartGame();
    // AppID + "-Android", then + "-" + channel unless the channel is empty or "Default".
    static const std::string& appName();
    // AppID + "-Android".
    static const std::string& shortAppName();
    static const std::string& PlatformChannelTypeID();
    // The analytics server's base URL (init argument "url" of section "DromletTracker").
    static const std::string& url();
    static HttpSender& httpSender();
    static int BufferPayTrackCount();

    // An HTTP response as the maker's servers answer: transport errors keep the HTTP code (-2 for
    // none), a text that is not JSON gives -3, a reply without "resultCode" -4.
    static DromletHttpResponse ConvertToDromletHttpResponse(const std::shared_ptr<HttpResponse>& response,
                                                            int specSuccessCode);
};
