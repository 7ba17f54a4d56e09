/*
 * Drives the settings panel through its own buttons and follows each tap to its effects: the row's
 * label, the manager's record, the saved store and the engine's volume, frame rate or scale. The
 * fixture first lets a test seed the save, then creates the PlayerSettingManager, then opens the
 * panel, because the rows are drawn from the manager's record. Other tests cover when the redeem
 * code entry is offered, the question asked about a newer cloud save, and a full round that ends
 * in a simulated restart. Debug gate, login state, language and version number are static, so
 * tests set them explicitly.
 */
#include "ui/startup/SettingPanel.h"

#include <string>
#include <unordered_map>

#include <gtest/gtest.h>

#include "battle/screens/ControlPanel.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "framework/tools/MusicManager.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/cloud/VrelGameService.h"
#include "services/login/GameLoginManager.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/ToolboxSeams.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"
#include "ui/startup/PlayerSettingManager.h"

namespace {

class SettingPanelTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // Called between the base set-up and the creation of the manager, so values saved by an
        // override are in place before anything here reads them.
        BeforeOpen();
        manager = engine::GameObject::Create("Settings")->AddComponent<PlayerSettingManager>();
        panel = ui->OpenUIForms<SettingPanel>(UIPanelType::SettingPanel);
        ASSERT_NE(panel, nullptr);
        Tick();
    }
    // What the save holds before the panel opens.
    virtual void BeforeOpen() {}
    static std::string Label(const engine::Ref<SettingButton>& row) { return row->txtSetting->text(); }
    // Invokes the click handler on the object that carries the row's background image, so a test
    // takes the button's own route without pointer events.
    static void Press(const engine::Ref<SettingButton>& row) {
        row->img_BtnBg->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    }
    PlayerSettingManager* manager = nullptr;
    SettingPanel* panel = nullptr;
};

} // namespace

TEST_F(SettingPanelTest, RowsShowTheRecordAndATapSavesAppliesAndRedraws) {
    // Expected labels go through the same text lookup as the panel, so the test holds in whichever
    // language is in use.
    const std::string on = Vrel::VrelExtend::ToText("战斗背包_设置_按钮_开");
    const std::string off = Vrel::VrelExtend::ToText("战斗背包_设置_按钮_关");
    EXPECT_EQ(Label(panel->setBtnMusic), on);
    Press(panel->setBtnMusic);
    EXPECT_EQ(Label(panel->setBtnMusic), off);
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kBGMusicVolumeKey, -1), 0.0f);
    SettingInfo saved;
    // Loaded from the store and not taken from the manager, which shows that the tap saved the
    // record as well as changing it.
    ASSERT_TRUE(Vrel::DataCoder::LoadStruct(PlayerSettingManager::kSettingInfoKey, saved));
    EXPECT_FALSE(saved.isMusic);
    Press(panel->setBtnMusic);
    // Turning music back on gives the fixed 0.5.
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kBGMusicVolumeKey, -1), 0.5f);
}

TEST_F(SettingPanelTest, QualityStartsAtItsTemplateLabelAndFrameRateCycles) {
    // The default quality 3 acts as high and leaves the template's label.
    EXPECT_EQ(Label(panel->setImgQuality), "");
    // Quality wraps from its default 3 to 0, the low level, and from then on the row shows a label
    // of its own.
    Press(panel->setImgQuality);
    EXPECT_EQ(manager->Info().ImgQualityLv, 0);
    EXPECT_FLOAT_EQ(manager->sceneScale, 0.65f);
    EXPECT_EQ(Label(panel->setImgQuality), Vrel::VrelExtend::ToText("战斗背包_设置_按钮_低"));
    // The frame rate level starts at 2, so three taps go 2 to 0 to 1 to 2, which is 30, 45 and 60
    // frames per second.
    const int rates[] = {30, 45, 60};
    for (int rate : rates) {
        Press(panel->setFpsLv);
        EXPECT_EQ(engine::Application::targetFrameRate(), rate);
    }
    EXPECT_EQ(manager->Info().fpsLv, 2);
}

namespace {
// The redeem panel comes with its own feature; the entry is offered only where one is built.
struct RedeemPanelStandIn {
    // Registration lasts as long as the object: the constructor adds the template and the
    // destructor takes it away, so later tests again see a build without the panel.
    RedeemPanelStandIn() { panels::test::RegisterTestPanel(UIPanelType::RedeemCodePanel, {}); }
    ~RedeemPanelStandIn() { engine::Resources::UnregisterTemplate(UIPanelTypePath(UIPanelType::RedeemCodePanel)); }
};
} // namespace

TEST_F(SettingPanelTest, TheRedeemCodeEntryNeedsADeveloperBuildAndTheDebugGate) {
    EXPECT_FALSE(SettingPanel::ShowsRedeemCode()); // no debug gate
    EXPECT_FALSE(panel->go_redeemCode->activeSelf());
    EXPECT_FALSE(panel->go_qqQun->activeSelf()); // no notice
    // The label may hold more than the version, so it is searched for it and not compared whole.
    EXPECT_NE(panel->txt_versionNum->text().find(engine::Application::version()), std::string::npos);
    // rfind with position 0 tests for a prefix; the ID after it is left open.
    EXPECT_EQ(panel->txt_id->text().rfind("ID: ", 0), 0u);
    // With the gate open and the panel registered, the outcome depends on the build macro alone:
    // without ARPG_DEVELOPER_BUILD the entry stays hidden.
    Vrel::VrelUtils::SetRemoteDebugMode([] { return true; });
    const RedeemPanelStandIn redeemPanel;
#ifdef ARPG_DEVELOPER_BUILD
    EXPECT_TRUE(SettingPanel::ShowsRedeemCode());
#else
    EXPECT_FALSE(SettingPanel::ShowsRedeemCode());
#endif
    // The gate is static and would stay open for later tests.
    Vrel::VrelUtils::SetRemoteDebugMode(nullptr);
}

// The whole round: a language switch rewrites the bound rows, taps set the volumes, the control
// entry's dialog sets the layout, and a restart reads all of it back from the disk.
TEST_F(SettingPanelTest, SettingsAreSavedAppliedAndSurviveARestart) {
    // Created before the dialog opens, since the layout chosen there is read back from this
    // manager.
    auto* control = engine::GameObject::Create("ControlManager")->AddComponent<ControlManager>();
    int layoutRefreshes = 0;
    Vrel::VrelExtend::AddEventListener(nullptr, ControlManager::kRefreshEvent,
                                       [&](Vrel::GameEvent&) { ++layoutRefreshes; });

    InstallToolboxSeams(); // bound texts go to the language-change table, as in the game
    Vrel::StaticText::SetNowUseLanguage("English");
    // The panel opened in SetUp(), before the seams were installed. Setting up the rows again
    // binds their texts through the seams, so the language change below can rewrite them.
    panel->InitAllSettingButton();
    EXPECT_EQ(Label(panel->setBtnMusic), "On");
    const std::string english = "English";
    PlayerSettingManager::ChangeLanguage(&english);
    // ChangeLanguage() settles on Chinese even when given "English", and the bound row is
    // rewritten without reopening the panel.
    EXPECT_EQ(Label(panel->setBtnMusic), "开");

    Press(panel->setBtnMusic);
    Press(panel->setBtnSoundEffect);
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kBGMusicVolumeKey, -1), 0.0f);
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kEFMusicVolumeKey, -1), 0.0f);

    auto* entry = panel->transform()->FindDeep(SettingPanel::kControlButton);
    ASSERT_NE(entry, nullptr);
    entry->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    Tick();
    auto* layout = engine::GameObject::FindObjectOfType<ControlPanel>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->curControlType, ControlType::Right);
    // The first button is the left layout; the dialog opened on Right, so this is a real change
    // and raises one refresh event.
    layout->btns[0]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(control->CurControlType(), ControlType::Left);
    EXPECT_EQ(layoutRefreshes, 1);

    // A restart: the managers go, the store forgets, the next ones read the disk.
    engine::Object::DestroyImmediate(manager->gameObject());
    engine::Object::DestroyImmediate(control->gameObject());
    // Written to the disk before the store is emptied; otherwise the taps above would be lost with
    // the memory.
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    Vrel::DataCoder::ResetForTests();
    // Sets the language in use apart from the stored one, so the check of the saved key below
    // cannot pass by reading the current language.
    Vrel::StaticText::SetNowUseLanguage("English");
    auto* next = engine::GameObject::Create("Settings")->AddComponent<PlayerSettingManager>();
    auto* nextControl = engine::GameObject::Create("ControlManager")->AddComponent<ControlManager>();
    EXPECT_FALSE(next->Info().isMusic);
    EXPECT_FALSE(next->Info().isSoundEffect);
    // Never tapped, so it still has its default: saving the other switches left it alone.
    EXPECT_TRUE(next->Info().isFlyWord);
    EXPECT_EQ(nextControl->CurControlType(), ControlType::Left);
    EXPECT_EQ(Vrel::DataCoder::LoadValue<std::string>(PlayerSettingManager::kSystemLanguageKey), "ChineseSimplified");
    // A volume that contradicts the record. If it is 0 after the refresh, the value came from the
    // restored record and not from what was left in the player settings.
    engine::PlayerSettings::SetFloat(Vrel::MusicManager::kBGMusicVolumeKey, 1);
    next->RefrshPlayerSettingInfo();
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kBGMusicVolumeKey, -1), 0.0f);
}

TEST_F(SettingPanelTest, ANewerCloudCopyIsAskedAboutWithYesAndNoAndYesDownloadsIt) {
    GameLoginManager::SetIsLogin(true);
    VrelGameService::Cloud().sync = VrelGameService::CloudStandIn::Sync::ServerNotOlder;
    // Packs at once, handing over three bytes, and ignores the failure callback, so the flow needs
    // no real save archive.
    VrelGameService::Cloud().pack = [](auto onPacked, auto) { onPacked(std::vector<uint8_t>{1, 2, 3}); };
    // Clears earlier calls, so a download found in the log belongs to this click.
    VrelGameService::ClearCallLog();
    panel->OnCloudDataClick();
    Tick();
    TipsPanel* ask = nullptr;
    // More than one tips panel may exist, some inactive, so the question is picked out by being
    // active and by its text key.
    for (TipsPanel* p : engine::GameObject::FindObjectsOfType<TipsPanel>())
        if (p->gameObject()->activeInHierarchy() && p->tipsKey == "云数据_内容1") ask = p;
    ASSERT_TRUE(ask) << "the newer server copy is asked about";
    EXPECT_EQ(ask->closeKey, "通用文本_提示_否");
    EXPECT_EQ(ask->OkKey, "通用文本_提示_是");
    ask->OnClickOK();
    Tick();
    bool downloaded = false;
    // The log entry is matched by its prefix, so whatever follows the call's name does not matter.
    for (const auto& call : VrelGameService::CallLog())
        downloaded = downloaded || call.rfind("DownloadAndReplaceSave", 0) == 0;
    EXPECT_TRUE(downloaded);
    GameLoginManager::SetIsLogin(false);
}

namespace {
// A gift-code switch stored by an earlier run: on up to version 105.
class SettingPanelGiftSwitchTest : public SettingPanelTest {
protected:
    void BeforeOpen() override {
        // Stored as text under the key for the last received values; the number is the highest
        // version for which the switch is on.
        Vrel::DataCoder::SaveValue(VrelServerArgs::kLastSaveKeyValuesKey,
                                   std::unordered_map<std::string, std::string>{{"Gift Code Below 2", "105"}});
    }
};
} // namespace

TEST_F(SettingPanelGiftSwitchTest, TheRemoteGiftCodeSwitchShowsTheRedeemCodeEntryForThisVersion) {
    Vrel::VrelUtils::SetThisVersionNameIntValue(105);
    EXPECT_FALSE(SettingPanel::ShowsRedeemCode()); // no redeem panel in this build: no entry
    const RedeemPanelStandIn redeemPanel;
    // No debug gate is set in this test, so the switch is enough once a panel exists. The limit is
    // inclusive: 105 shows the entry and 106 hides it.
    EXPECT_TRUE(SettingPanel::ShowsRedeemCode());
    Vrel::VrelUtils::SetThisVersionNameIntValue(106);
    EXPECT_FALSE(SettingPanel::ShowsRedeemCode());
    // The entry opens the redeem panel.
    Vrel::VrelUtils::SetThisVersionNameIntValue(105);
    panel->OnRedeemCodeClick();
    Tick();
    bool shown = false;
    // Looks for an active form by name prefix, skipping empty slots in the manager's table.
    for (const auto& form : UIManager::GetInstance()->_dicAllUIForms)
        shown = shown || (form && form->gameObject()->name().rfind("RedeemCodePanel", 0) == 0 &&
                          form->gameObject()->activeInHierarchy());
    EXPECT_TRUE(shown);
}
