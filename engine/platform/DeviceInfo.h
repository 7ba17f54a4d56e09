#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the device says about itself.
struct DeviceFacts {
    std::string deviceName;             // host name
    std::string deviceModel;            // maker and product, else the processor's name
    std::string operatingSystem;        // "Linux 6.1.0 (Debian GNU/Linux 12 (bookworm))"
    std::string deviceUniqueIdentifier; // MD5 of the machine id; empty when there is none
    int systemMemorySize = 0;           // MB
    int graphicsMemorySize = 0;         // MB
    int processorCount = 0;
    int processorFrequency = 0; // MHz
};

// Device facts read once from the system (/proc, /sys, /etc), with overrides for tests. Network
// reachability is read at each call. Thread-safe.
class DeviceInfo {
public:
    static std::string deviceName();
    static std::string deviceModel();
    static std::string operatingSystem();
    static std::string deviceUniqueIdentifier();
    static int systemMemorySize();
    static int graphicsMemorySize();
    static int processorCount();
    static int processorFrequency();
    // The language the engine uses for the system (Application::systemLanguage).
    static std::string systemLanguage();
    static NetworkReachability internetReachability();
    static DeviceFacts facts();

    struct Overrides {
        std::optional<std::string> deviceName = {};
        std::optional<std::string> deviceModel = {};
        std::optional<std::string> operatingSystem = {};
        std::optional<std::string> deviceUniqueIdentifier = {};
        std::optional<int> systemMemorySize = {};
        std::optional<int> graphicsMemorySize = {};
        std::optional<int> processorCount = {};
        std::optional<int> processorFrequency = {};
        std::optional<NetworkReachability> reachability = {};
    };
    static void SetOverrides(Overrides overrides);
    static void SetReachability(NetworkReachability reachability);
    static void ClearOverrides();

    // The readers, over a file-system root ("/" for the real system).
    static DeviceFacts ReadFromSystem(const std::filesystem::path& root = "/");
    static NetworkReachability ReadReachability(const std::filesystem::path& root = "/");

    // Used when the system does not tell the graphics memory.
    static constexpr int kDefaultGraphicsMemoryMB = 2048;
};

} // namespace engine
