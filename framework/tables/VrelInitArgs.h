#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/tables/ToleranceJsonData.h"

namespace Vrel {

// The framework's start-up arguments from "table/VrelInitArgs.txt", by section, and three build
// flags. Main thread only.
class VrelInitArgs {
public:
    static constexpr const char* kArgsPath = "table/VrelInitArgs.txt";

    // The first call reads the arguments file; later calls do nothing.
    static void Init();
    // Reads the file again (the hot-fixed copy when in use); the cached build flags stay.
    static void ReloadArgsFromResources();
    // Development only: reads the file from the resource folder on disk on the first call. Throws
    // std::runtime_error when it is not there.
    static void ReloadArgsFromOriginPath();

    // The section; the whole (error) view when there are no arguments.
    static ToleranceJsonData GetBase(std::string_view argsKey);
    // The section's "Value".
    static ToleranceJsonData GetValue(std::string_view argsKey);
    // The section's "Editor": the value used in the development environment.
    static ToleranceJsonData GetEditor(std::string_view argsKey);

    // Build flags: read once from section "VersionManager", unless written first.
    static bool IsInlandVersion();
    static void SetIsInlandVersion(bool value);
    static bool IsNoPurchaseVersion();
    static void SetIsNoPurchaseVersion(bool value);
    static bool IsSelfDeliveryVersion();
    static void SetIsSelfDeliveryVersion(bool value);

    // Points every server address of the arguments (a value that is a web address) at `origin`
    // ("http://127.0.0.1:8080"): only scheme, host and port change. Holds for the arguments read
    // now and every later read; empty: the addresses as written.
    static void SetServerOrigin(std::string origin);
    // Every server address of the arguments as they are now, as "section.key" and the address.
    static std::vector<std::pair<std::string, std::string>> ServerAddresses();

    // Forgets everything read or cached, as in a new process.
    static void ResetForTests();
};

} // namespace Vrel
