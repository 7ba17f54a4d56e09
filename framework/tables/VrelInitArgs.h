#pragma once
#include <string_view>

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

    // Forgets everything read or cached, as in a new process.
    static void ResetForTests();
};

} // namespace Vrel
