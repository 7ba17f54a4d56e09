/*
 * Reads files below StreamingAssets through DataCoder, once with the URL getter that registration
 * supplies and once with none. Read starts the request, checks that the callback has not run yet
 * and ticks frames until it has.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "framework/save/DataCoder.h"
#include "services/ServerServicesRegistration.h"
#include "tests/support/TestEnv.h"

namespace {
// The called flag tells a read that failed from a callback that never came, since ok is false in
// both cases.
struct Result {
    bool called = false;
    bool ok = false;
    std::optional<std::vector<uint8_t>> data;
};

Result Read(const std::string& path) {
    Result r;
    Vrel::DataCoder::GetFileDataFromStreamingAssetsPath(path, [&r](bool ok, std::optional<std::vector<uint8_t>> data) {
        r.called = true;
        r.ok = ok;
        r.data = std::move(data);
    });
    EXPECT_FALSE(r.called); // never inside the call
    arpg::test::TickUntil([&r] { return r.called; }, 200);
    return r;
}
} // namespace

TEST(StreamingAssetsReadTest, ReadsShippedFilesThroughTheHttpSender) {
    std::string assets = arpg::test::MakeTempDir("assets");
    // The space in the folder name checks that the path survives the way through a URL.
    std::filesystem::create_directories(assets + "/StreamingAssets/sub dir");
    std::ofstream(assets + "/StreamingAssets/sub dir/data.bin", std::ios::binary) << "abc";
    engine::Application::SetDataPath(assets);
    RegisterServerServices();

    Result hit = Read("sub dir/data.bin");
    ASSERT_TRUE(hit.called);
    EXPECT_TRUE(hit.ok);
    ASSERT_TRUE(hit.data);
    EXPECT_EQ(std::string(hit.data->begin(), hit.data->end()), "abc");

    Result miss = Read("missing.bin");
    ASSERT_TRUE(miss.called);
    EXPECT_FALSE(miss.ok);
    EXPECT_FALSE(miss.data);
}

TEST(StreamingAssetsReadTest, WithoutANetworkLayerTheReadFailsInALaterFrame) {
    // Takes the getter away; the failure must still reach the callback.
    Vrel::DataCoder::SetUrlGetter({});
    Result r = Read("anything.bin");
    EXPECT_TRUE(r.called);
    EXPECT_FALSE(r.ok);
}
