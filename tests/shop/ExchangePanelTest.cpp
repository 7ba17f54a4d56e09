#include "shop/ExchangePanel.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/text/StaticText.h"
#include "meta/daily/GuideManager.h"
#include "shop/RedeemShopManager.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

// The tutorial skipped: the resolve shop's gate is open.
class ExchangePanelTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        GuideManager::isSkipGuide = true;
    }
    ExchangePanel* Open() {
        auto* panel = ui->OpenUIForms<ExchangePanel>(UIPanelType::ExchangePanel);
        EXPECT_TRUE(panel);
        return panel;
    }
    static bool Selected(ExchangePanel& panel, int shop) {
        return panel.redeemBtns[static_cast<size_t>(shop - 1)]
            ->transform()
            ->Find("img_select")
            ->gameObject()
            ->activeSelf();
    }
};

TEST_F(ExchangePanelTest, OpenShopsAreTheOpenRowsWhoseGateHolds) {
    auto& shops = RedeemShopManager::Shops();
    ASSERT_EQ(RedeemShopManager::GetOpenRedeemShopType(), (std::vector<RedeemShopType>{RedeemShopType::Resolve}));
    bool gate = false;
    shops[0].gate = [&gate] { return gate; };
    EXPECT_TRUE(RedeemShopManager::GetOpenRedeemShopType().empty()) << "the gate is closed";
    gate = true;
    shops.push_back({RedeemShopType::Game, false, {}});
    shops.push_back({RedeemShopType::Arena, true, {}});
    EXPECT_EQ(RedeemShopManager::GetOpenRedeemShopType(),
              (std::vector<RedeemShopType>{RedeemShopType::Resolve, RedeemShopType::Arena}))
        << "a closed row is left out";
}

TEST_F(ExchangePanelTest, InitShowsTheOpenShopsAndTheSecondTabShowsTheResolveShop) {
    auto* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_EQ(ExchangePanel::instance.get(), panel);
    EXPECT_EQ(panel->curRedeemShopType, 1);
    panel->Init();
    for (int shop = 1; shop <= ExchangePanel::kShops; ++shop)
        EXPECT_EQ(panel->redeemBtns[static_cast<size_t>(shop - 1)]->activeSelf(), shop == 2) << shop;
    panel->ClickRedeemBtn(1);
    EXPECT_EQ(panel->curRedeemShopType, 2);
    EXPECT_EQ(RedeemShopManager::curRedeemShopType, 2) << "the detail panels buy in the shown shop";
    EXPECT_TRUE(Selected(*panel, 2));
    EXPECT_FALSE(Selected(*panel, 1));
    EXPECT_EQ(panel->txt_desc->text(), Vrel::StaticText::GetText("redeemshop_des_2_1"));
    panel->ClickRedeemBtn(7);
    EXPECT_EQ(panel->curRedeemShopType, 2) << "no such shop: the shown one stays";
}

} // namespace
