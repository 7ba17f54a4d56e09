/*
 * Gathers facts about a Linux machine from its /proc, /sys and /etc files and serves them through
 * plain getters. The first fact asked for runs ReadFromSystem and caches the result in a
 * mutex-guarded state; later calls copy that cache and lay the set overrides over it, so clearing
 * them brings the real values back. Reachability takes another path: an override wins, else
 * ReadReachability looks at the network interfaces afresh. Both readers take a root folder and
 * touch neither cache nor overrides, so they can run over a made-up file tree.
 */
#include "engine/platform/DeviceInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Strings.h"
#include "engine/io/Crypto.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// /proc files report a size of 0, so they are read as streams.
std::optional<std::string> ReadSmallFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file is not a failure: it comes back as an empty string, while a read error gives
    // nullopt.
    if (in.bad()) return std::nullopt;
    return out.str();
}

std::string ReadTrimmed(const fs::path& path) {
    auto text = ReadSmallFile(path);
    return text ? std::string(TrimAsciiWhitespace(*text)) : std::string();
}

template <class T> std::optional<T> ParseNumber(std::string_view s) {
    std::string_view t = TrimAsciiWhitespace(s);
    T value{};
    // from_chars stops at the first character that does not fit, and what follows is ignored:
    // "2400.5 x" parses as 2400.5. A value out of the type's range gives nullopt.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || t.empty()) return std::nullopt;
    return value;
}

// "key\t: value" lines of /proc/meminfo and /proc/cpuinfo.
std::string_view ValueOf(std::string_view line, std::string_view key) {
    // An empty result means no match, and a matching line with nothing after the colon looks the
    // same. For the key "cpu MHz", the line "cpu MHz : 2399.998" gives " 2399.998", still
    // untrimmed.
    if (line.substr(0, key.size()) != key) return {};
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    // the key must be the whole name before the colon
    std::string_view name = TrimAsciiWhitespace(line.substr(0, colon));
    if (name != key) return {};
    return line.substr(colon + 1);
}

template <class Fn> void ForEachLine(const std::string& text, Fn&& fn) {
    std::string_view rest = text;
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // fn returns false to end the walk early. The line is a view into text, so fn must copy
        // what it keeps.
        if (!fn(line)) return;
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
}

struct State {
    std::mutex mutex;
    // Filled at the first use of Effective and then kept; ClearOverrides leaves it alone.
    std::optional<DeviceFacts> system;
    DeviceInfo::Overrides overrides;
};

State& S() {
    static State s;
    [[maybe_unused]] static const bool kept =
        StateRegistry::Add(StateLayer::Engine, "engine::DeviceInfo", [] { DeviceInfo::ClearOverrides(); });
    return s;
}

DeviceFacts Effective() {
    auto& s = S();
    // The lock also covers the first read, so two threads asking at once do not both read the
    // system.
    std::lock_guard lock(s.mutex);
    if (!s.system) s.system = DeviceInfo::ReadFromSystem("/");
    DeviceFacts f = *s.system;
    const auto& o = s.overrides;
    if (o.deviceName) f.deviceName = *o.deviceName;
    if (o.deviceModel) f.deviceModel = *o.deviceModel;
    if (o.operatingSystem) f.operatingSystem = *o.operatingSystem;
    if (o.deviceUniqueIdentifier) f.deviceUniqueIdentifier = *o.deviceUniqueIdentifier;
    if (o.systemMemorySize) f.systemMemorySize = *o.systemMemorySize;
    if (o.graphicsMemorySize) f.graphicsMemorySize = *o.graphicsMemorySize;
    if (o.processorCount) f.processorCount = *o.processorCount;
    if (o.processorFrequency) f.processorFrequency = *o.processorFrequency;
    return f;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

} // namespace

DeviceFacts DeviceInfo::ReadFromSystem(const fs::path& root) {
    DeviceFacts f;

    f.deviceName = ReadTrimmed(root / "proc/sys/kernel/hostname");
    if (f.deviceName.empty()) f.deviceName = ReadTrimmed(root / "etc/hostname");
    if (f.deviceName.empty()) f.deviceName = "Desktop";

    std::string cpuModel;
    int processors = 0;
    double cpuMhz = 0;
    if (auto cpuinfo = ReadSmallFile(root / "proc/cpuinfo")) {
        ForEachLine(*cpuinfo, [&](std::string_view line) {
            // Each logical processor has its own block in cpuinfo, so these lines are counted,
            // while the name and clock are taken from the first block that has them.
            if (!ValueOf(line, "processor").empty()) ++processors;
            if (auto v = ValueOf(line, "model name"); !v.empty() && cpuModel.empty()) cpuModel = TrimAsciiWhitespace(v);
            if (auto v = ValueOf(line, "cpu MHz"); !v.empty() && cpuMhz == 0)
                cpuMhz = ParseNumber<double>(v).value_or(0);
            return true;
        });
    }
    // This fallback asks the running machine, not root, and hardware_concurrency may itself return
    // 0.
    f.processorCount = processors > 0 ? processors : static_cast<int>(std::thread::hardware_concurrency());
    // The kernel gives this file in kHz: 3600000 becomes 3600 MHz. Without it the clock from
    // cpuinfo is rounded, 2399.998 to 2400.
    if (auto maxKhz = ParseNumber<long>(ReadTrimmed(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")))
        f.processorFrequency = static_cast<int>(*maxKhz / 1000);
    else
        f.processorFrequency = static_cast<int>(std::lround(cpuMhz));

    std::string vendor = ReadTrimmed(root / "sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = ReadTrimmed(root / "sys/devices/virtual/dmi/id/product_name");
    if (!product.empty())
        f.deviceModel = vendor.empty() ? product : vendor + " " + product;
    else if (!cpuModel.empty())
        f.deviceModel = cpuModel;
    else
        f.deviceModel = "PC";

    std::string release = ReadTrimmed(root / "proc/sys/kernel/osrelease");
    std::string pretty;
    if (auto osRelease = ReadSmallFile(root / "etc/os-release")) {
        ForEachLine(*osRelease, [&](std::string_view line) {
            if (!StartsWith(line, "PRETTY_NAME=")) return true;
            std::string v(TrimAsciiWhitespace(line.substr(12)));
            // Quotes come off only as a matching pair; the size check keeps a lone quote from
            // pairing with itself.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            pretty = v;
            return false;
        });
    }
    f.operatingSystem = "Linux";
    if (!release.empty()) f.operatingSystem += " " + release;
    if (!pretty.empty()) f.operatingSystem += " (" + pretty + ")";

    if (auto meminfo = ReadSmallFile(root / "proc/meminfo")) {
        ForEachLine(*meminfo, [&](std::string_view line) {
            auto v = ValueOf(line, "MemTotal");
            if (v.empty()) return true;
            std::string kb(TrimAsciiWhitespace(v));
            // "16384000 kB" is cut at the space to "16384000", and the division by 1024 below
            // makes that 16000 MB.
            if (auto sp = kb.find(' '); sp != std::string::npos) kb.resize(sp);
            f.systemMemorySize = static_cast<int>(ParseNumber<long long>(kb).value_or(0) / 1024);
            return false;
        });
    }

    int vramMb = 0;
    std::error_code ec;
    // With the error_code forms a missing folder ends the loop at once instead of throwing, and
    // vramMb stays 0.
    for (fs::directory_iterator it(root / "sys/class/drm", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // card0 is a graphics card, card0-HDMI-A-1 one of its connectors, which is skipped.
        if (!StartsWith(name, "card") || name.find('-') != std::string::npos) continue;
        // The file holds bytes: 8589934592 becomes 8192 MB. With several cards the largest figure
        // wins.
        if (auto bytes = ParseNumber<long long>(ReadTrimmed(it->path() / "device/mem_info_vram_total")))
            vramMb = std::max(vramMb, static_cast<int>(*bytes / (1024 * 1024)));
    }
    // no portable source on a desktop; a mid-range figure keeps quality presets sensible
    f.graphicsMemorySize = vramMb > 0 ? vramMb : kDefaultGraphicsMemoryMB;

    std::string machineId = ReadTrimmed(root / "etc/machine-id");
    if (machineId.empty()) machineId = ReadTrimmed(root / "var/lib/dbus/machine-id");
    // the raw machine id is not handed out; its digest identifies the device just as well
    if (!machineId.empty()) f.deviceUniqueIdentifier = Crypto::Md5Hex(machineId);
    return f;
}

NetworkReachability DeviceInfo::ReadReachability(const fs::path& root) {
    bool lan = false, carrier = false;
    std::error_code ec;
    for (fs::directory_iterator it(root / "sys/class/net", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name == "lo") continue;
        std::string state = ReadTrimmed(it->path() / "operstate");
        // tunnels report "unknown" while they carry traffic
        bool up = state == "up" || (state == "unknown" && ReadTrimmed(it->path() / "carrier") == "1");
        if (!up) continue;
        // The name decides the kind: wwan0 is mobile data, while eth0, wlan0 or a tunnel such as
        // tun0 counts as local network.
        if (StartsWith(name, "wwan") || StartsWith(name, "rmnet") || StartsWith(name, "ppp") ||
            StartsWith(name, "ccmni"))
            carrier = true;
        else
            lan = true;
    }
    // With both kinds up, the local network wins.
    if (lan) return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
    return NetworkReachability::NotReachable;
}

std::string DeviceInfo::deviceName() { return Effective().deviceName; }
std::string DeviceInfo::deviceModel() { return Effective().deviceModel; }
std::string DeviceInfo::operatingSystem() { return Effective().operatingSystem; }
std::string DeviceInfo::deviceUniqueIdentifier() { return Effective().deviceUniqueIdentifier; }
int DeviceInfo::systemMemorySize() { return Effective().systemMemorySize; }
int DeviceInfo::graphicsMemorySize() { return Effective().graphicsMemorySize; }
int DeviceInfo::processorCount() { return Effective().processorCount; }
int DeviceInfo::processorFrequency() { return Effective().processorFrequency; }
DeviceFacts DeviceInfo::facts() { return Effective(); }
std::string DeviceInfo::systemLanguage() { return Application::systemLanguage(); }

NetworkReachability DeviceInfo::internetReachability() {
    {
        auto& s = S();
        // The lock ends with this block, so reading the interfaces below does not hold up other
        // callers.
        std::lock_guard lock(s.mutex);
        if (s.overrides.reachability) return *s.overrides.reachability;
    }
    return ReadReachability("/");
}

void DeviceInfo::SetOverrides(Overrides overrides) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Replaces the whole set: a field left empty here drops an earlier override, a reachability
    // set through SetReachability included.
    s.overrides = std::move(overrides);
}

void DeviceInfo::SetReachability(NetworkReachability reachability) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.overrides.reachability = reachability;
}

void DeviceInfo::ClearOverrides() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.overrides = {};
}

} // namespace engine
