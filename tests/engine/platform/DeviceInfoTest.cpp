/*
 * Checks how machine facts and the network state are read from Linux system files. The readers
 * take the root directory as an argument, so most tests build a small tree in a temporary
 * directory and get the same result on every host. The last test covers the overrides, which are
 * shared by the whole process, and reads the real root once they are cleared.
 */
#include "engine/platform/DeviceInfo.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/Crypto.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;
using engine::DeviceInfo;
using engine::NetworkReachability;

namespace {

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read at once.
    std::ofstream(path, std::ios::binary) << text;
}

// A small file-system tree shaped like a Linux machine's /proc, /sys and /etc.
fs::path FakeMachine() {
    fs::path root = arpg::test::MakeTempDir("fake-root");
    // Ends in a newline as the kernel's files do; the expected name has none, so the reader must
    // trim it.
    Write(root / "proc/sys/kernel/hostname", "studio-pc\n");
    Write(root / "proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    Write(root / "etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    Write(root / "proc/meminfo", "MemTotal:       16314300 kB\nMemFree:         1000 kB\n");
    // Two processor blocks give a count of 2. Their clocks differ, and the expected 2596 is that
    // of the first block, cut to whole MHz.
    Write(root / "proc/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU 3000\ncpu MHz\t\t: 2596.124\n\n"
                                 "processor\t: 1\nmodel name\t: Test CPU 3000\ncpu MHz\t\t: 1200.000\n\n");
    Write(root / "sys/devices/virtual/dmi/id/sys_vendor", "ACME\n");
    Write(root / "sys/devices/virtual/dmi/id/product_name", "Box 5\n");
    // In bytes: 8573157376 / 1048576 = 8176 MB.
    Write(root / "sys/class/drm/card0/device/mem_info_vram_total", "8573157376\n");
    // A connector directory beside the card, without a memory file; the search for video memory
    // has to pass over it.
    Write(root / "sys/class/drm/card0-HDMI-A-1/status", "connected\n");
    Write(root / "etc/machine-id", "0123456789abcdef0123456789abcdef\n");
    return root;
}

TEST(DeviceInfo, ReadsTheFactsFromTheSystemFiles) {
    fs::path root = FakeMachine();
    engine::DeviceFacts f = DeviceInfo::ReadFromSystem(root);
    EXPECT_EQ(f.deviceName, "studio-pc");
    EXPECT_EQ(f.deviceModel, "ACME Box 5");
    EXPECT_EQ(f.operatingSystem, "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))");
    // 16314300 / 1024 = 15931.9, cut down rather than rounded.
    EXPECT_EQ(f.systemMemorySize, 15931); // 16314300 kB
    EXPECT_EQ(f.processorCount, 2);
    EXPECT_EQ(f.processorFrequency, 2596);
    EXPECT_EQ(f.graphicsMemorySize, 8176);
    // The hash is taken over the id without its trailing newline.
    EXPECT_EQ(f.deviceUniqueIdentifier, engine::Crypto::Md5Hex(std::string("0123456789abcdef0123456789abcdef")));

    // the frequency limit of the processor wins over the current clock
    Write(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4200000\n");
    // The limit is given in kHz: 4200000 / 1000 = 4200 MHz.
    EXPECT_EQ(DeviceInfo::ReadFromSystem(root).processorFrequency, 4200);
}

TEST(DeviceInfo, FallsBackWhenTheSystemSaysLittle) {
    fs::path root = arpg::test::MakeTempDir("bare-root");
    // The only file in this tree, and it has no clock line. The model falls back to the CPU name
    // and the frequency to 0.
    Write(root / "proc/cpuinfo", "processor\t: 0\nmodel name\t: Lone CPU\n");
    engine::DeviceFacts f = DeviceInfo::ReadFromSystem(root);
    EXPECT_EQ(f.deviceName, "Desktop");
    EXPECT_EQ(f.deviceModel, "Lone CPU");
    EXPECT_EQ(f.operatingSystem, "Linux");
    EXPECT_EQ(f.systemMemorySize, 0);
    EXPECT_EQ(f.processorCount, 1);
    EXPECT_EQ(f.processorFrequency, 0);
    // Unknown video memory gets a default, whereas unknown system memory stays 0.
    EXPECT_EQ(f.graphicsMemorySize, DeviceInfo::kDefaultGraphicsMemoryMB);
    EXPECT_EQ(f.deviceUniqueIdentifier, "");
}

TEST(DeviceInfo, ReachabilityFollowsTheNetworkInterfaces) {
    struct Iface {
        const char* name;
        const char* operstate;
        const char* carrier;
    };
    struct Case {
        const char* what;
        std::vector<Iface> ifaces;
        NetworkReachability expected;
    };
    // wg0 counts as connected with the same state and carrier as lo, so loopback has to be
    // excluded for what it is and not for its state. With wwan0 and wlan0 both up, the local
    // network wins over mobile data.
    std::vector<Case> cases = {
        {"loopback only", {{"lo", "unknown", "1"}}, NetworkReachability::NotReachable},
        {"cable down", {{"lo", "unknown", "1"}, {"eth0", "down", "0"}}, NetworkReachability::NotReachable},
        {"cable up", {{"lo", "unknown", "1"}, {"eth0", "up", "1"}}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"tunnel", {{"wg0", "unknown", "1"}}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"mobile", {{"wwan0", "up", "1"}}, NetworkReachability::ReachableViaCarrierDataNetwork},
        {"mobile and wifi",
         {{"wwan0", "up", "1"}, {"wlan0", "up", "1"}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs its own root, or interfaces written for an earlier case would still be
        // found.
        fs::path root = arpg::test::MakeTempDir("net-" + std::to_string(n++));
        for (const auto& i : c.ifaces) {
            Write(root / "sys/class/net" / i.name / "operstate", std::string(i.operstate) + "\n");
            Write(root / "sys/class/net" / i.name / "carrier", std::string(i.carrier) + "\n");
        }
        EXPECT_EQ(DeviceInfo::ReadReachability(root), c.expected) << c.what;
    }
}

TEST(DeviceInfo, OverridesReplaceWhatTheSystemSays) {
    // Fields not named here stay unset in the overrides.
    DeviceInfo::SetOverrides(
        {.deviceModel = "Pixel 7", .systemMemorySize = 1900, .reachability = NetworkReachability::NotReachable});
    EXPECT_EQ(DeviceInfo::deviceModel(), "Pixel 7");
    EXPECT_EQ(DeviceInfo::systemMemorySize(), 1900);
    EXPECT_EQ(DeviceInfo::internetReachability(), NetworkReachability::NotReachable);
    // Replaces only the reachability; the model set above must survive it.
    DeviceInfo::SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(DeviceInfo::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(DeviceInfo::deviceModel(), "Pixel 7");

    // EXPECT does not stop the test, so this is reached even after a mismatch above and later
    // tests see no overrides.
    DeviceInfo::ClearOverrides();
    // The host's model is not known in advance, so it is compared with a direct read of the real
    // root.
    EXPECT_EQ(DeviceInfo::facts().deviceModel, DeviceInfo::ReadFromSystem("/").deviceModel);
    EXPECT_GT(DeviceInfo::processorCount(), 0);
    EXPECT_GT(DeviceInfo::systemMemorySize(), 0);
    // The language comes from Application, not from the system files.
    engine::Application::SetSystemLanguage("ChineseSimplified");
    EXPECT_EQ(DeviceInfo::systemLanguage(), "ChineseSimplified");
}

} // namespace
