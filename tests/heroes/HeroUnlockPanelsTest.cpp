/*
 * Checks the pop-up for a newly unlocked hero, the pager that sells hero packs, its cards and
 * dots, and how the main scene queues them. The fixture builds the managers these panels rely on,
 * and Packs fills the static gift table that the pager turns into cards, so it has to run before
 * the pager opens. Payment and the try-out are replaced through LimitedUnlockPack::calls, which
 * lets a test choose the outcome and record the arguments. A successful buy closes the pager and
 * leads to the hero pop-up, which leaves its trace in ControlManager's LookedHeros.
 */
#include <array>

#include <gtest/gtest.h>

#include "battle/ai/ControlManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "heroes/NewHeroUnlockPanel.h"
#include "heroes/ProfessionManager.h"
#include "heroes/UnlockHeroPackPanel.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "services/net/DayImpression.h"
#include "shop/gifts/BtnPoint.h"
#include "shop/gifts/LimitedUnlockPack.h"
#include "shop/gifts/TimeLimitGift.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/ReturnMainScenePopups.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/BtnLayer.h"
#include "ui/mainscene/MainScenePopupSources.h"

namespace {

using Group = Vrel::StaticGroup<TimeLimitGiftStaticInfo>;

class HeroUnlockPanelsTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        Vrel::PerFrameCallbacker::Instance();
        PurchaseManager::ReloadPurchaseInfos();
        go = engine::GameObject::Create("UserDataManager");
        engine::Object::DontDestroyOnLoad(go);
        go->AddComponent<UserDataManager>();
        go->AddComponent<ItemManager>();
        data = go->AddComponent<UIDataManager>();
        control = engine::GameObject::Create("ControlManager")->AddComponent<ControlManager>();
        Tick();
    }
    // Open hero packs for these locked professions, in sort order.
    static void Packs(const std::vector<int32_t>& professions) {
        // The table is static and outlives a pager, so rows from an earlier call must go before
        // the new ones are added.
        Group::Infos().Clear();
        int32_t id = 0;
        for (int32_t profession : professions) {
            auto row = std::make_shared<TimeLimitGiftStaticInfo>();
            // The id also serves as the sort key, so cards follow the order of the argument: {303,
            // 203} gives 303 id 1 and page 0, and 203 id 2 and page 1.
            row->SetId(++id);
            row->type = 1;
            row->type1 = 3;
            row->isOff = 1;
            row->sort = id;
            row->type2 = profession;
            row->boxInfo = {GiftRole{1, 123030, 1}};
            row->text = "英雄解锁礼包_描述_303";
            row->payScenes = "HeroUnlock_303";
            Group::Infos().Add(id, row);
        }
    }
    // alive() comes first because a Ref may point to an object that is gone; such a one counts as
    // not shown.
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o.alive() && o->activeSelf(); }

    engine::GameObject* go = nullptr;
    UIDataManager* data = nullptr;
    ControlManager* control = nullptr;
};

TEST(HeroUnlockLooks, GroupsPicturesAndModelsFollowTheProfession) {
    struct Case {
        int32_t profession;
        HeroGroupType group;
        int build;
    };
    // The hundreds digit does not decide the group: 104 is a Mage while 101 to 103 are Melee. A
    // build index of -1 means the profession has no picture of its own, and a caller must not use
    // it as an array index.
    for (const Case& c : std::vector<Case>{{101, HeroGroupType::Melee, 0},
                                           {103, HeroGroupType::Melee, -1},
                                           {201, HeroGroupType::Shooter, 1},
                                           {203, HeroGroupType::Shooter, -1},
                                           {303, HeroGroupType::Mage, 3},
                                           {102, HeroGroupType::Melee, 4},
                                           {104, HeroGroupType::Mage, -1},
                                           {301, HeroGroupType::Mage, -1}}) {
        EXPECT_EQ(HeroUnlockLooks::GroupOf(c.profession), c.group) << c.profession;
        EXPECT_EQ(HeroUnlockLooks::BuildSpriteIndex(c.profession), c.build) << c.profession;
    }
}

TEST_F(HeroUnlockPanelsTest, ThePopUpShowsTheHeroRevealsLateAndRecordsItOnce) {
    NewHeroUnlockPanel* panel = NewHeroUnlockPanel::Open(303);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->heroGroupType, HeroGroupType::Mage);
    EXPECT_EQ(panel->txt_herotitle->text(), Vrel::VrelExtend::ToText("装备信息_提示_魔法师"));
    EXPECT_EQ(panel->txt_heroGroup->text(), Vrel::VrelExtend::ToText("装备信息_提示_法系职业"));
    EXPECT_TRUE(Shown(panel->fashi));
    EXPECT_FALSE(Shown(panel->chuizi) || Shown(panel->jujian) || Shown(panel->zhadan) || Shown(panel->gongjian));
    EXPECT_EQ(panel->img_build->spritePath(), panel->buildSprites[3]);
    EXPECT_EQ(panel->img_heroTile->spritePath(), panel->heroTitleSprites[2]);
    // star2 is still hidden on opening and appears within the next 1.3 seconds, so a check without
    // the wait would see the pop-up half revealed.
    EXPECT_FALSE(Shown(panel->star2));
    Wait(1.3f);
    EXPECT_TRUE(Shown(panel->star2));
    // A second Init for the same hero must not add a second entry, so the list still equals {303}.
    panel->Init(303);
    EXPECT_EQ(*control->LookedHeros.Value(), std::vector<RoleProfession>{303});
    panel->Close();
    Wait(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(HeroUnlockPanelsTest, ThePagerMakesOneCardAndDotPerOpenPackWithItsArrows) {
    struct Case {
        std::vector<int32_t> professions;
        int32_t page;
        bool left, right;
    };
    // Page 1 of three has a neighbour on both sides, page 2 is the last and keeps just the left
    // arrow, and with no or one pack neither arrow shows.
    for (const Case& c : std::vector<Case>{{{}, 0, false, false},
                                           {{303}, 0, false, false},
                                           {{303, 203, 302}, 1, true, true},
                                           {{303, 203, 302}, 2, true, false}}) {
        Packs(c.professions);
        UnlockHeroPackPanel* pager = UnlockHeroPackPanel::Open();
        ASSERT_TRUE(pager);
        const auto n = c.professions.size();
        EXPECT_EQ(pager->packs.size(), n);
        EXPECT_EQ(pager->points.size(), n);
        // A page is 720 wide and the first needs no extra width: three packs give 1440, one gives
        // 0 and none gives -720.
        EXPECT_EQ(pager->content->GetComponent<engine::RectTransform>()->sizeDelta().x,
                  static_cast<float>(n) * 720 - 720);
        Wait(0.4f);
        pager->ToPage(c.page);
        Wait(0.4f);
        EXPECT_EQ(pager->index, c.page);
        EXPECT_EQ(Shown(pager->btn_left), c.left) << n << "/" << c.page;
        EXPECT_EQ(Shown(pager->btn_right), c.right) << n << "/" << c.page;
        for (size_t i = 0; i < pager->points.size(); ++i)
            EXPECT_EQ(pager->points[i]->transform()->localScale().x, static_cast<int32_t>(i) == c.page ? 1.2f : 1.0f);
        pager->Close();
        Tick();
    }
    EXPECT_TRUE(data->IsOpenUnLockPack.Value());
    // The loop opened the pager four times, once per case, and the opening with no packs counts
    // too.
    EXPECT_EQ(DayImpression::GetTodaySubImpressions(UnlockHeroPackPanel::kLookKey), 4);
}

TEST_F(HeroUnlockPanelsTest, ACardShowsItsHeroAndKeepsTheLayoutPicturesOfHeroesWithoutArt) {
    Packs({303, 103});
    UnlockHeroPackPanel* pager = UnlockHeroPackPanel::Open();
    ASSERT_TRUE(pager);
    ASSERT_EQ(pager->packs.size(), 2u);
    LimitedUnlockPack* mage = pager->packs[0].get();
    EXPECT_EQ(mage->roleProfession, 303);
    EXPECT_EQ(mage->img_hero->spritePath(), mage->heros[3]);
    EXPECT_EQ(mage->img_bg->spritePath(), mage->bgs[2]);
    EXPECT_TRUE(Shown(mage->fashi));
    EXPECT_EQ(mage->txt_name->text(), Vrel::VrelExtend::ToText("装备信息_提示_魔法师"));
    EXPECT_EQ(mage->giftRole.id, 123030);
    LimitedUnlockPack* assassin = pager->packs[1].get();
    // 103 has no build picture (index -1), so the card leaves the hero image alone; the background
    // is still set by group, bgs[0] here where the Mage card uses bgs[2].
    EXPECT_EQ(assassin->img_hero->spritePath(), "") << "the layout's picture stays";
    EXPECT_EQ(assassin->img_bg->spritePath(), assassin->bgs[0]);
    EXPECT_EQ(assassin->txt_name->text(), Vrel::VrelExtend::ToText("装备信息_提示_刺客"));
    EXPECT_FALSE(Shown(assassin->fashi) || Shown(assassin->chuizi) || Shown(assassin->jujian));
}

TEST_F(HeroUnlockPanelsTest, ABuyClosesThePagerAndQueuesTheHeroPopUpAFailedOneChangesNothing) {
    Packs({303});
    std::vector<std::string> paid;
    bool succeed = false;
    // Answers at once with succeed, captured by reference, so flipping the flag between two clicks
    // turns a failed payment into a successful one.
    LimitedUnlockPack::calls.pay = [&](const std::string& scene, std::function<void(bool)> done) {
        paid.push_back(scene);
        done(succeed);
    };
    UnlockHeroPackPanel* pager = UnlockHeroPackPanel::Open();
    ASSERT_TRUE(pager && pager->packs.size() == 1);
    LimitedUnlockPack* card = pager->packs[0].get();
    ASSERT_TRUE(LimitedUnlockPack::IsPriceReady(card->payScenes)) << "the shipped product of the pack";
    card->ClickPay();
    EXPECT_TRUE(pager->gameObject()->activeSelf());
    succeed = true;
    card->ClickPay();
    Wait(1.0f);
    EXPECT_EQ(paid, (std::vector<std::string>{"HeroUnlock_303", "HeroUnlock_303"}));
    EXPECT_FALSE(pager->gameObject()->activeSelf());
    EXPECT_EQ(*control->LookedHeros.Value(), std::vector<RoleProfession>{303}) << "the new hero pop-up opened";

    // A scene without a product must be stopped before the pay call; the list is cleared first so
    // that an entry could only come from this click.
    card->payScenes = "no such product";
    paid.clear();
    card->ClickPay();
    EXPECT_TRUE(paid.empty());
}

TEST_F(HeroUnlockPanelsTest, TheTryOutHandsTheTrialOfferTheHeroKindAndPage) {
    Packs({303, 203});
    std::vector<std::array<int32_t, 3>> offers;
    LimitedUnlockPack::calls.openTryOut = [&](int32_t p, int32_t kind, int32_t idx) {
        offers.push_back({p, kind, idx});
    };
    UnlockHeroPackPanel* pager = UnlockHeroPackPanel::Open();
    ASSERT_TRUE(pager && pager->packs.size() == 2);
    // Card 1 belongs to 203, so the offer has to be that hero, kind 2 and page index 1.
    pager->packs[1]->OnClick_TryPlaye();
    EXPECT_EQ(offers, (std::vector<std::array<int32_t, 3>>{{203, 2, 1}}));
    // Closing from card 0 takes the whole pager down, not just that card.
    pager->packs[0]->OnCloseClick();
    Wait(0.5f);
    EXPECT_FALSE(pager->gameObject()->activeSelf());
}

TEST_F(HeroUnlockPanelsTest, DotsTakeTheColourOfTheirKindWhenSelected) {
    struct Case {
        int32_t type;
        size_t colour;
    };
    // Type 1 picks colors[1]; types 0 and 2 share colors[0], so the type is not itself the index.
    for (const Case& c : std::vector<Case>{{0, 0}, {2, 0}, {1, 1}}) {
        auto* dot = engine::GameObject::Create("dot")->AddComponent<Btn_point>();
        dot->image = engine::Ref<engine::Image>(dot->gameObject()->AddComponent<engine::Image>());
        dot->Init(0, c.type);
        dot->ShowSelected(true);
        EXPECT_EQ(dot->image->color(), Vrel::ExTools::GetColor(dot->colors[c.colour])) << c.type;
        EXPECT_EQ(dot->transform()->localScale().x, 1.2f);
        dot->ShowSelected(false);
        EXPECT_EQ(dot->image->color(), engine::Color::white());
    }
}

TEST_F(HeroUnlockPanelsTest, TheMainSceneAnswersNewHeroesOpensPopUpsWithArgsAndCopiesTheHandOver) {
    ProfessionManager::SetOpenStatus(201, ProfessionOpenStatus::UnlockedUnseen);
    ProfessionManager::SetOpenStatus(202, ProfessionOpenStatus::UnlockedUnseen);
    // Both heroes are unlocked but unseen; recording 202 as looked at takes it out, which leaves
    // 201.
    control->AddLookedHero(202);
    EXPECT_EQ(MainScenePopupSources::NewProfessions(), std::vector<int32_t>{201});

    Packs({303, 203});
    MainScenePopupSources::Wire();
    GameManager::isGoOpenUnlockRole = true;
    GameManager::tryoutGiftIdx = 1;
    // Has to follow the two GameManager assignments above, since it copies them for the main
    // scene; gift index 1 ends up as page 1, the pack of 203.
    MainScenePopupSources::CopyHandOverFlags();
    EndLessDeepManager::SetEndLessDeepdifficulty(3);
    EXPECT_TRUE(BtnLayer::sources.isOpen("UnLockGift"));
    EXPECT_FALSE(BtnLayer::sources.isOpen("VipGift"));
    // Starts the queue of pop-ups; closing one lets the next open, so the pack pager can be
    // checked only after the hero pop-up is closed.
    ui->ReturnMainSceneCheckEnter();
    Wait(0.5f);
    // The new hero first; once it closes, the pack of the trial's gift.
    auto* hero = engine::GameObject::FindObjectOfType<NewHeroUnlockPanel>();
    ASSERT_TRUE(hero && hero->gameObject()->activeSelf());
    EXPECT_EQ(hero->roleProfession, 201);
    hero->Close();
    Wait(0.5f);
    UnlockHeroPackPanel* pager = UnlockHeroPackPanel::instance.get();
    ASSERT_TRUE(pager && pager->gameObject()->activeSelf());
    EXPECT_EQ(pager->index, 1);
}

} // namespace
