#include "ui/startup/SettingPanel.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/MusicManager.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/startup/PlayerSettingManager.h"

namespace {

class SettingPanelTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        manager = engine::GameObject::Create("Settings")->AddComponent<PlayerSettingManager>();
        panel = ui->OpenUIForms<SettingPanel>(UIPanelType::SettingPanel);
        ASSERT_NE(panel, nullptr);
        Tick();
    }
    static std::string Label(const engine::Ref<SettingButton>& row) { return row->txtSetting->text(); }
    static void Press(const engine::Ref<SettingButton>& row) {
        row->img_BtnBg->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    }
    PlayerSettingManager* manager = nullptr;
    SettingPanel* panel = nullptr;
};

} // namespace

TEST_F(SettingPanelTest, RowsShowTheRecordAndATapSavesAppliesAndRedraws) {
    const std::string on = Vrel::VrelExtend::ToText("战斗背包_设置_按钮_开");
    const std::string off = Vrel::VrelExtend::ToText("战斗背包_设置_按钮_关");
    EXPECT_EQ(Label(panel->setBtnMusic), on);
    Press(panel->setBtnMusic);
    EXPECT_EQ(Label(panel->setBtnMusic), off);
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kBGMusicVolumeKey, -1), 0.0f);
    SettingInfo saved;
    ASSERT_TRUE(Vrel::DataCoder::LoadStruct(PlayerSettingManager::kSettingInfoKey, saved));
    EXPECT_FALSE(saved.isMusic);
    Press(panel->setBtnMusic);
    EXPECT_FLOAT_EQ(engine::PlayerSettings::GetFloat(Vrel::MusicManager::kBGMusicVolumeKey, -1), 0.5f);
}

TEST_F(SettingPanelTest, QualityStartsAtItsTemplateLabelAndFrameRateCycles) {
    // The default quality 3 acts as high and leaves the template's label.
    EXPECT_EQ(Label(panel->setImgQuality), "");
    Press(panel->setImgQuality);
    EXPECT_EQ(manager->Info().ImgQualityLv, 0);
    EXPECT_FLOAT_EQ(manager->sceneScale, 0.65f);
    EXPECT_EQ(Label(panel->setImgQuality), Vrel::VrelExtend::ToText("战斗背包_设置_按钮_低"));
    const int rates[] = {30, 45, 60};
    for (int rate : rates) {
        Press(panel->setFpsLv);
        EXPECT_EQ(engine::Application::targetFrameRate(), rate);
    }
    EXPECT_EQ(manager->Info().fpsLv, 2);
}

TEST_F(SettingPanelTest, TheRedeemCodeEntryNeedsADeveloperBuildAndTheDebugGate) {
    EXPECT_FALSE(SettingPanel::ShowsRedeemCode()); // no debug gate
    EXPECT_FALSE(panel->go_redeemCode->activeSelf());
    EXPECT_FALSE(panel->go_qqQun->activeSelf()); // no notice
    EXPECT_NE(panel->txt_versionNum->text().find(engine::Application::version()), std::string::npos);
    EXPECT_EQ(panel->txt_id->text().rfind("ID: ", 0), 0u);
    Vrel::VrelUtils::SetRemoteDebugMode([] { return true; });
#ifdef ARPG_DEVELOPER_BUILD
    EXPECT_TRUE(SettingPanel::ShowsRedeemCode());
#else
    EXPECT_FALSE(SettingPanel::ShowsRedeemCode());
#endif
    Vrel::VrelUtils::SetRemoteDebugMode(nullptr);
}
