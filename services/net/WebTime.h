#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/events/ActionEvent.h"

// The game's clock for everything that counts real time independently of the device clock. It
// asks a time server once, then runs on a monotonic stopwatch from that answer; until an answer
// arrives it runs on the device's UTC time taken at start. Main thread only.
//
// The addresses of the two time sources are the init arguments "webTimeSite" and
// "webTimeSiteBackup" of section "WebTime". Both answer in plain text: Unix seconds, '.', the
// fraction of the second in 1/10,000 s, optionally a space and more text.
class WebTime {
public:
    // 100-nanosecond ticks; an instant is UTC, counted from 1970-01-01 00:00:00.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    using DateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

    static constexpr int kRequestTimeoutMain = 12;
    static constexpr int kRequestTimeoutBackup = 8;
    // The save key of the last stored trusted time.
    static constexpr const char* kLastWebTimeSaveKey = "-1WTLW";

    // Runs the class set-up (device begin time, time zone, per-frame update, pause handler).
    static void Init();

    // True once a time server's answer has been accepted; never false again in this launch.
    static bool IsWebTimeAvailable();
    // Trusted now; the same instant for every read within one frame.
    static DateTime Now();
    static int64_t NowUnixSeconds();
    static int64_t NowUnixMilliseconds();
    // The local day number every daily counter counts by: (Now + the time zone at start) in
    // Unix seconds / 86,400.
    static int NowUnixLocalDays();
    // Now shifted by the hours (to whole seconds), or by a span.
    static DateTime GetNowTimeByTimeZone(float timeZone);
    static DateTime GetNowTimeByTimeZone(Ticks span);
    static DateTime GetTimeFromTimestampSeconds(int64_t seconds);
    static DateTime GetTimeFromTimestampMilliseconds(int64_t milliseconds);
    // The device's local time minus its UTC time, taken once at start.
    static Ticks timeZoneSpan();

    // Settles the order of the sources once: inland players ask the maker's server first. No
    // request is made before this has been called. The SDK bridge's start-up calls it.
    static void NormalWebTimeSite(bool isInland);
    // One time request: the primary source, then on any failure the backup. Does nothing while a
    // request runs or before the sources are settled.
    static void RequestWebTime(int timeoutMain = kRequestTimeoutMain, int timeoutBackup = kRequestTimeoutBackup);
    // Calls back once trusted time is known or no request is pending (at once when so already;
    // otherwise from the schedule "CheckWebTimeRequest"). With resendRequestWhenNeeded a request
    // is started when none runs. A second wait replaces a pending one.
    static void WaitWebTimeRequestFinished(std::function<void()> onFinishedCall, bool resendRequestWhenNeeded);

    // Raised once, when the first answer is accepted; its handlers are dropped afterwards.
    static Vrel::ActionEvent<>& OnWebTimeFirstBeAvailableEvent();

    // The last stored trusted time in Unix milliseconds ("-1WTLW"); 0 when never stored.
    static int64_t LastSavedWebTimestamp();
    // Stores now under "-1WTLW", only while trusted time is available.
    static void SaveLastWebTime();
    // Stores now under "-1WTLW"; with the flag, only while trusted time is available.
    static void RefreshAndSaveLastWebTimeSave(bool checkWebTimeAvailable);
    // After a save replace: writes the held "-1WTLW" value into the new save.
    static void ResaveNeededSave();

    static bool IsInRequest();
    static void SetIsInRequest(bool value);

    // The source addresses (settings, read at start-up; tests point them at local servers).
    static std::string& webTimeSite();
    static std::string& webTimeSiteBackup();
};
