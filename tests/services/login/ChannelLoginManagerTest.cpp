/*
 * Checks the channel log-in manager and the Facebook log-in where no real channel answers:
 * initialising succeeds, but nobody becomes logged in and no email turns up. Results arrive
 * through events during the call itself, so the listeners are added before Init or LogIn. The save
 * tests fill a second save, swap it in and call ReloadNeededSave, which has to replace what Init
 * loaded.
 */
#include "services/login/ChannelLoginManager.h"

#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "services/login/FacebookLogin.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/support/TestEnv.h"

using Set = std::unordered_set<std::string>;
using Vrel::DataCoder;

TEST(ChannelLoginManagerTest, InitSucceedsAtOnceAndOnlyOnce) {
    std::vector<bool> results;
    ChannelLoginManager::OnInitResultEvent().Add([&](bool ok) { results.push_back(ok); });
    ChannelLoginManager::Init();
    // The repeated call must raise no second event, so the vector still holds a single true.
    ChannelLoginManager::Init();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(ChannelLoginManager::IsInit());
    EXPECT_FALSE(ChannelLoginManager::IsInInit());
    // Initialised, but nobody has logged in.
    EXPECT_FALSE(ChannelLoginManager::IsLogin());
    EXPECT_EQ(ChannelLoginManager::LocalUser(), nullptr);
    // Logging out with nobody logged in is allowed and changes nothing.
    ChannelLoginManager::LogOut();
    EXPECT_FALSE(ChannelLoginManager::IsLogin());
}

TEST(ChannelLoginManagerTest, AccountsSeenComeFromTheNewSaveAfterAReplacement) {
    const auto cloud = save_swap::MakeOtherSave(
        [] { DataCoder::SaveValue(ChannelLoginManager::kHasLoginAccountsKey, Set{"wx-2001"}); });
    // The two saves share no account, so a reload that merged them would leave three entries and
    // fail.
    DataCoder::SaveValue(ChannelLoginManager::kHasLoginAccountsKey, Set{"qq-1001", "qq-1002"});
    ChannelLoginManager::Init();
    EXPECT_EQ(ChannelLoginManager::HasLoginAccounts(), (Set{"qq-1001", "qq-1002"}));
    save_swap::ReplaceSave(cloud);
    ChannelLoginManager::ReloadNeededSave();
    EXPECT_EQ(ChannelLoginManager::HasLoginAccounts(), Set{"wx-2001"});
}

TEST(FacebookLoginTest, LogInFailsAtOnceAndNoEmailIsEverAvailable) {
    // Both listeners write to one list, which also fixes the order: the email result comes before
    // the log-in result.
    std::vector<std::string> events;
    FacebookLogin::OnLoginResultEvent().Add([&](bool ok) { events.push_back(ok ? "login ok" : "login failed"); });
    FacebookLogin::OnGetUserEmailEvent().Add([&](bool ok) { events.push_back(ok ? "email" : "no email"); });
    FacebookLogin::Init();
    FacebookLogin::LogIn();
    EXPECT_EQ(events, (std::vector<std::string>{"no email", "login failed"}));
    EXPECT_FALSE(FacebookLogin::IsEmailAvailable());
    EXPECT_FALSE(FacebookLogin::Email().has_value());
    EXPECT_FALSE(FacebookLogin::IsLogin());
}

TEST(FacebookLoginTest, SavedEmailRecordIsReadAgainFromTheNewSave) {
    const auto cloud = save_swap::MakeOtherSave(
        [] { DataCoder::SaveValue(FacebookLogin::kEmailSaveKey, std::string("rin@mail.example")); });
    FacebookLogin::Init();
    EXPECT_FALSE(FacebookLogin::SavedEmailRecord().has_value());
    save_swap::ReplaceSave(cloud);
    FacebookLogin::ReloadNeededSave();
    EXPECT_EQ(FacebookLogin::SavedEmailRecord(), "rin@mail.example");
    // The record kept in the save and the email of a live log-in are separate: reading the first
    // back does not make the second available.
    EXPECT_FALSE(FacebookLogin::IsEmailAvailable());
}
