/*
 * Exercises resource loading with its template cache, and the guard that waits for a web time
 * request. The loading tests register or leave out a template, load by path, and then look at the
 * cache table and the logged errors. The guard test forces the network state and the request flag,
 * both static, and uses the manager's loading panel to see when waiting starts and ends.
 */
#include "ui/framework/ResourcesManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceInfo.h"
#include "services/net/WebTime.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/EngineHelper.h"

using namespace panels::test;

namespace {

class ResourcesManagerTest : public PanelFixture {};

// Returns the error lines logged while `fn` runs. The sink writes into a local vector by
// reference, so it has to be removed before the function returns.
std::vector<std::string> CollectErrors(const std::function<void()>& fn) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    fn();
    engine::Log::RemoveSink(sink);
    return errors;
}

} // namespace

TEST_F(ResourcesManagerTest, TemplatesAreCachedByPathAndEachAssetIsAFreshCopy) {
    int builds = 0;
    // Counting builder runs tells a cached template from one built again.
    engine::Resources::RegisterTemplate("Test/Piece", [&builds] {
        ++builds;
        return engine::GameObject::CreateTemplate("Piece");
    });
    auto* mgr = ResourcesManager::GetInstance();
    EXPECT_EQ(mgr->transform()->parent()->gameObject()->name(), SystemDefine::SYS_SCRIPTMANAGER_NODE);
    engine::GameObject* a = mgr->LoadAsset("Test/Piece", true);
    engine::GameObject* b = mgr->LoadAsset("Test/Piece", true);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->isTemplate());
    // Two loads gave two objects but one build: the second copy was cloned from the cached
    // template.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(mgr->ht.count("Test/Piece"), 1u);
    mgr->LoadResource("Test/Other", false);
    EXPECT_EQ(mgr->ht.count("Test/Other"), 0u);
}

TEST_F(ResourcesManagerTest, AMissingResourceIsLoggedWithItsPathAndNotCached) {
    auto* mgr = ResourcesManager::GetInstance();
    const auto errors = CollectErrors([&] { EXPECT_EQ(mgr->LoadAsset("Test/Missing", true), nullptr); });
    // One failure logs twice, in this order: first the lookup that found nothing, then the clone
    // that had nothing to copy.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("TResource 提取的资源找不到，请检查。 路径 = Test/Missing"), std::string::npos);
    EXPECT_NE(errors[1].find("克隆资源不成功，请检查。 路径=Test/Missing"), std::string::npos);
    EXPECT_TRUE(mgr->ht.empty());
}

TEST_F(ResourcesManagerTest, TheWebTimeGuardWaitsBehindOneWaitPanelAndRunsOneCallback) {
    int have = 0, none = 0;
    engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable);
    EngineHelper::OneWedTimeConfirm(
        nullptr, [&] { ++have; }, [&] { ++none; });
    // The callback ran inside the call, with no tick in between, and no loading panel was made for
    // it.
    EXPECT_EQ(none, 1) << "no network: at once";
    EXPECT_FALSE(ui->loadingPanel.alive());

    engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    WebTime::SetIsInRequest(true); // a request is under way
    EngineHelper::OneWedTimeConfirm(
        nullptr, [&] { ++have; }, [&] { ++none; });
    // Asks for loading a second time while the guard is already waiting; both requests have to
    // share one panel.
    ui->ShowLoading();
    Tick(3);
    ASSERT_TRUE(ui->loadingPanel.alive());
    EXPECT_TRUE(ui->loadingPanel.get()->gameObject()->activeSelf());
    EXPECT_EQ(ui->_dicAllUIForms.size(), 1u) << "one wait panel";
    // Clearing the flag without a web time having arrived is how a failed request looks to the
    // guard.
    WebTime::SetIsInRequest(false); // it failed
    Tick(3);
    EXPECT_EQ(have, 0);
    // One count from the offline call and one from the failed request. `have` stays at 0, so a
    // call never ran both of its callbacks.
    EXPECT_EQ(none, 2);
    // The panel is hidden, not destroyed, so the reference can still be followed.
    EXPECT_FALSE(ui->loadingPanel.get()->gameObject()->activeSelf());
    // The overrides are static and would carry over into later tests.
    engine::DeviceInfo::ClearOverrides();
}
