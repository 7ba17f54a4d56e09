/*
 * Tests the pop-up that adds medals during a run, either free or for a watched advert. The medals
 * land in the run's data object, which the fixture creates with 0, so each check reads a plain
 * total. A test that needs an advert must write the scene before opening the panel, because
 * opening decides whether the option is shown. The end of an advert is played by calling the ads
 * manager's close callback directly.
 */
#include "player/AddPowerPanel.h"

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shop/ads/AdsManager.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/shop/ads/AdsTestSupport.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/UIManager.h"

namespace {

class AddPowerPanelTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        run->SetCurMedal(0);
    }
    // One rewarded-video scene for the pop-up with one unit; ready says whether it can show now.
    AdsManager::UnitPtr WriteAds(bool ready) {
        shop_test::WriteOneRewardedAdScene(assets, AddPowerPanel::kAdsScene);
        AdsManager::Init();
        auto queue = AdsManager::GetAdsQueue(AddPowerPanel::kAdsScene);
        if (!queue || queue->adsUnitsInfos.empty()) return nullptr;
        auto unit = queue->adsUnitsInfos.front();
        unit->_isReady = ready;
        return unit;
    }
    // Gives null when the form can't be opened; Init is called only on a panel that exists.
    AddPowerPanel* Open() {
        auto* panel = ui->OpenUIForms<AddPowerPanel>(UIPanelType::AddPowerPanel);
        if (panel) panel->Init();
        return panel;
    }
    // Goes through the button's own event, so the wiring is tested as well. A missing object fails
    // the test but returns only from this helper.
    static void Click(const engine::Ref<engine::GameObject>& go) {
        ASSERT_TRUE(go);
        go->GetComponent<engine::Button>()->onClick.Invoke();
    }

    services_test::TempAssets assets;
    BattleDataManager* run = nullptr;
};

TEST_F(AddPowerPanelTest, TheFreeOptionAddsTwentyMedalsOnEveryPress) {
    AddPowerPanel* panel = Open();
    ASSERT_TRUE(panel);
    // There is no limit and no waiting between presses: 20, 40, 60.
    for (int press = 1; press <= 3; ++press) {
        Click(panel->getPowerBtn);
        EXPECT_EQ(run->BattleMedal.Value(), 20 * press);
    }
    panel->SetGemCount();
    EXPECT_EQ(panel->gemCount->text(), "30/100");
    Click(panel->closeBtn);
    Wait(0.5f); // the closing animation
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
}

TEST_F(AddPowerPanelTest, TheAdOptionGrantsOnlyAfterAnAdvertPlayedToTheEnd) {
    auto unit = WriteAds(true);
    ASSERT_TRUE(unit);
    AddPowerPanel* panel = Open();
    ASSERT_TRUE(panel);
    // Asserted before any press, since a hidden option couldn't be clicked by a player.
    ASSERT_TRUE(panel->Node2->activeSelf());
    EXPECT_EQ(panel->seeAdsCount->text(), "剩余次数：1");
    auto queue = AdsManager::GetAdsQueue(AddPowerPanel::kAdsScene);

    // Closed early: nothing granted, nothing counted, the option stays.
    Click(panel->adsBtn);
    ASSERT_EQ(AdsManager::InShowUnit().size(), 1u);
    Click(panel->adsBtn); // ignored while the advert runs
    EXPECT_EQ(AdsManager::InShowUnit().size(), 1u);
    // The second argument says whether the advert played to the end. False must leave the medals
    // and the counter at 0, yet free the option for another try.
    AdsManager::DelegateAdsClosed(unit, false);
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_EQ(queue->showCount, 0);
    EXPECT_TRUE(panel->Node2->activeSelf());

    // Each advert watched to the end adds five medals and is counted.
    for (int watched = 1; watched <= 2; ++watched) {
        Click(panel->adsBtn);
        AdsManager::DelegateAdsClosed(unit, true);
        EXPECT_EQ(run->BattleMedal.Value(), 5 * watched);
        EXPECT_EQ(queue->showCount, watched);
        EXPECT_EQ(panel->seeAdsCount->text(), "剩余次数：1");
        EXPECT_FALSE(panel->AdPending());
    }
}

TEST_F(AddPowerPanelTest, TheAdOptionIsHiddenWhenNoAdvertCanShow) {
    ASSERT_TRUE(WriteAds(false));
    AddPowerPanel* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->Node2->activeSelf());
    // A press that still arrives shows the tip and grants nothing.
    panel->OnClickAdsGetPower();
    EXPECT_EQ(run->BattleMedal.Value(), 0);
    EXPECT_TRUE(AdsManager::InShowUnit().empty());
    EXPECT_FALSE(panel->AdPending());
}

} // namespace
