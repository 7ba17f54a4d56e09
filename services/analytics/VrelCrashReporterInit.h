#pragma once

// Starts the crash reporter of the Android side once per run, after the framework start-up, with
// the app id of the SDK settings row (its "CrashReporter" list) or the build's default.
class VrelCrashReporterInit {
public:
    static constexpr const char* kDefaultAppId = "b94e0c13d5";

    // A second call does nothing. Before the start-up has finished the start waits for its
    // post-init calls; afterwards it happens at once.
    static void Init();
};
