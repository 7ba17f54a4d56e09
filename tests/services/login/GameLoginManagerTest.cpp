/*
 * Drives the static login manager through two inputs, the channel manager's result event and the
 * save store, and checks what it reports, keeps in memory and writes back. Tests that need an
 * account seed the store and read the manager before they change the store, because the later
 * checks tell the values in memory from the stored ones. Init must run before a channel result is
 * invoked, since that is where the manager subscribes.
 */
#include "services/login/GameLoginManager.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/events/EventListener.h"
#include "framework/events/EventSender.h"
#include "framework/save/DataCoder.h"
#include "services/login/ChannelLoginManager.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/support/TestEnv.h"

using Set = std::unordered_set<std::string>;
using Vrel::DataCoder;

namespace {

std::shared_ptr<UserGraph> User(std::string id, std::string nick) {
    auto user = std::make_shared<UserGraph>();
    user->userID = std::move(id);
    user->nickName = std::move(nick);
    return user;
}

} // namespace

TEST(GameLoginManagerTest, AFailedChannelLogInLogsOutAndIsReportedOnce) {
    // The flag starts as true, so the false values read at the end can only come from the failed
    // log-in.
    DataCoder::SaveValue(GameLoginManager::kIsLoginKey, true);
    std::vector<std::pair<bool, std::string>> results;
    GameLoginManager::OnLoginResultEvent().Add(
        [&](bool ok, std::string message) { results.emplace_back(ok, message); });
    int refreshes = 0;
    Vrel::EventSender::DefaultInstance().Add(std::make_shared<Vrel::EventListener>(
        nullptr, GameLoginManager::kGameLoginRefreshEvent, [&](Vrel::GameEvent&) { ++refreshes; }));
    GameLoginManager::Init();
    GameLoginManager::Init(); // one subscription only
    ASSERT_TRUE(GameLoginManager::IsLogin());

    ChannelLoginManager::OnLoginResultEvent().Invoke("test", false, "-3");
    // A second subscription would turn this one Invoke into two results and two refreshes.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(false, std::string("-3")));
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(GameLoginManager::IsLogin());
    // The stored flag is read as well as the one in memory, because a log-out kept only in memory
    // would be undone at the next load.
    EXPECT_FALSE(DataCoder::LoadValue<bool>(GameLoginManager::kIsLoginKey));
    EXPECT_FALSE(GameLoginManager::IsInLoginOrOut());
}

TEST(GameLoginManagerTest, AChannelAccountCannotReachThePublisherServiceAndTheAttemptFails) {
    std::vector<std::pair<bool, std::string>> results;
    GameLoginManager::OnLoginResultEvent().Add(
        [&](bool ok, std::string message) { results.emplace_back(ok, message); });
    GameLoginManager::Init();
    ChannelLoginManager::OnLoginResultEvent().Invoke("test", true, "wx-1|Rin|http://img|1");
    ASSERT_EQ(results.size(), 1u);
    // The channel reports true, yet the game result is false: a channel success only starts the
    // publisher step, and that step's failure decides the outcome and the message.
    EXPECT_FALSE(results[0].first);
    EXPECT_EQ(results[0].second, "Publisher account service unavailable");
    EXPECT_EQ(GameLoginManager::LocalUser(), nullptr);
}

TEST(GameLoginManagerTest, ReloadWritesTheAccountInMemoryIntoTheNewSave) {
    // The other save has account ids but no user, token or login flag, so finding those in it
    // after the reload proves they were written from memory.
    const auto cloud = save_swap::MakeOtherSave([] {
        DataCoder::SaveValue(GameLoginManager::kHasLoginAccountsKey, Set{"u-7", "u-8"});
    });
    DataCoder::SaveValue(GameLoginManager::kLocalUserKey, *User("u-100", "Rin"));
    DataCoder::SaveValue(GameLoginManager::kTokenKey, std::string("tk-abc"));
    DataCoder::SaveValue(GameLoginManager::kIsLoginKey, true);
    DataCoder::SaveValue(GameLoginManager::kHasLoginAccountsKey, Set{"u-100"});
    ASSERT_EQ(GameLoginManager::LocalUser()->userID, "u-100");
    ASSERT_EQ(GameLoginManager::Token(), "tk-abc");
    ASSERT_TRUE(GameLoginManager::IsLogin());
    ASSERT_TRUE(GameLoginManager::IsGuestSave());

    save_swap::ReplaceSave(cloud);
    GameLoginManager::ReloadNeededSave();
    EXPECT_TRUE(GameLoginManager::IsLogin());
    // The account list goes the other way: it is taken from the new save and not merged, so u-100
    // is absent.
    EXPECT_EQ(GameLoginManager::HasLoginAccounts(), (Set{"u-7", "u-8"}));
    // The new save is bound to the account that is logged in.
    EXPECT_FALSE(GameLoginManager::IsGuestSave());
    EXPECT_EQ(DataCoder::LoadValue<std::string>(GameLoginManager::kFirstSavedUserIdKey), "u-100");
    EXPECT_EQ(DataCoder::LoadValue<std::string>(GameLoginManager::kTokenKey), "tk-abc");
    EXPECT_TRUE(DataCoder::LoadValue<bool>(GameLoginManager::kIsLoginKey));
    UserGraph saved;
    ASSERT_TRUE(DataCoder::LoadValue(GameLoginManager::kLocalUserKey, saved));
    EXPECT_EQ(saved.nickName, "Rin");
}

TEST(GameLoginManagerTest, ForcedSaveWritesWhileSavingIsOffAndLeavesItOff) {
    DataCoder::SaveValue(GameLoginManager::kTokenKey, std::string("tk-1"));
    // This read puts tk-1 in memory before the key is removed, which leaves the manager as its
    // only source.
    ASSERT_EQ(GameLoginManager::Token(), "tk-1");
    DataCoder::RemoveKey(GameLoginManager::kTokenKey);
    // The switch is shared by the whole store. The checks up to its reset are EXPECTs, which do
    // not return early, so the reset is reached even when one fails.
    DataCoder::enableSave = false;
    GameLoginManager::ForcedSaveUserInfo(true);
    EXPECT_FALSE(DataCoder::enableSave);
    EXPECT_EQ(DataCoder::LoadValue<std::string>(GameLoginManager::kTokenKey), "tk-1");
    DataCoder::enableSave = true;
}
