/*
 * Checks the button layer of the main scene: which buttons, badges and countdowns it shows, how
 * its columns collapse, and which panels it opens. The layer asks replaceable sources for its
 * facts, and the fixture points them at plain members, so a test sets gifts, packs, clocks or open
 * features, calls a refresh or a click, and reads the objects and the list of opened panels. Only
 * the tests about starting and timed refreshes let frames run. Saved data and the player's data
 * managers are real, which is what lets the unlock test play through a restart.
 */
#include "ui/mainscene/BtnLayer.h"

#include <gtest/gtest.h>

#include "battle/view/MotionWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/ReturnMainScenePopups.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"
#include <algorithm>
#include <map>
#include <set>

namespace {

// Replaces the game around the layer with members the tests can change at will. The sources are
// set before the layer is made, so it never sees the real ones.
class BtnLayerTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        data_go = engine::GameObject::Create("UserDataManager");
        engine::Object::DontDestroyOnLoad(data_go);
        data_go->AddComponent<UserDataManager>();
        data = data_go->AddComponent<UIDataManager>();
        node = engine::GameObject::Create("MainUINode")->AddComponent<MainUINode>();
        node->currentPageId = BtnLayer::kFightPage;
        // Records the request and reports success; no real panel is built, so tests read `opened`
        // to see what would have appeared.
        ReturnMainScenePopups::sources.openPopup = [this](UIPanelType type, const std::vector<int32_t>& args) {
            opened.emplace_back(type, args);
            return true;
        };
        ReturnMainScenePopups::sources.timeLimitOpeningGifts = [this](int32_t, int32_t) { return gifts; };
        BtnLayer::sources.popUpPackLeftSeconds = [this] { return packs; };
        BtnLayer::sources.giftClockMsToFull = [this](int32_t id) {
            auto it = clocks.find(id);
            // -1 stands for a gift without a clock, so an id missing from the map behaves like one
            // that never runs out.
            return it == clocks.end() ? int64_t{-1} : it->second;
        };
        layer = MakeLayer();
    }
    void TearDown() override {
        // The lambdas above capture the fixture, or locals of a test, and the sources are static.
        // Left in place, they would be called after those objects are gone.
        ReturnMainScenePopups::sources = {};
        BtnLayer::sources = {};
    }

    // A layer with the carousel button and its countdown text, not started.
    BtnLayer* MakeLayer() {
        auto* go = engine::GameObject::Create("BtnLayer");
        auto* l = go->AddComponent<BtnLayer>();
        l->riskLimitedBtn = engine::Ref<engine::GameObject>(engine::GameObject::Create("riskLimitedBtn"));
        auto* text = engine::GameObject::Create("riskLimited");
        l->riskLimited = engine::Ref<engine::Text>(text->AddComponent<engine::Text>());
        l->isFightPanel = true;
        return l;
    }
    // A column of `n` buttons with its background, arrow and badge.
    void MakeLeftColumn(int n) {
        auto* column = engine::GameObject::Create("leftParent");
        auto* content = engine::GameObject::Create("leftContent");
        content->transform()->SetParent(column->transform());
        for (int i = 0; i < n; ++i)
            engine::GameObject::Create("btn" + std::to_string(i))->transform()->SetParent(content->transform());
        layer->leftParent = engine::Ref<engine::GameObject>(column);
        layer->leftContent = engine::Ref<engine::GameObject>(content);
        auto* bg = engine::GameObject::Create("leftBg");
        // LeftHeight casts the background's transform to this type and would get null without it.
        bg->AddComponent<engine::RectTransform>();
        layer->leftBg = engine::Ref<engine::Image>(bg->AddComponent<engine::Image>());
        layer->img_leftCheck =
            engine::Ref<engine::Image>(engine::GameObject::Create("arrow")->AddComponent<engine::Image>());
        layer->leftRedPoint = engine::Ref<engine::GameObject>(engine::GameObject::Create("leftRedPoint"));
    }
    float LeftHeight() { return dynamic_cast<engine::RectTransform*>(layer->leftBg->transform())->sizeDelta().y; }
    // Looks through the text components for one that shows the no-network message, so it needs no
    // knowledge of which object displays the tip.
    static bool TipShown() {
        const std::string tip = Vrel::StaticText::GetText("飘分提示_网络未连接");
        for (engine::Text* t : engine::GameObject::FindObjectsOfType<engine::Text>())
            if (t != nullptr && t->text() == tip) return true;
        return false;
    }
    bool CountdownShown() { return layer->riskLimited->gameObject()->activeSelf(); }

    engine::GameObject* data_go = nullptr;
    UIDataManager* data = nullptr;
    MainUINode* node = nullptr;
    BtnLayer* layer = nullptr;
    std::vector<int32_t> gifts;
    std::vector<int64_t> packs;
    std::map<int32_t, int64_t> clocks;
    std::vector<std::pair<UIPanelType, std::vector<int32_t>>> opened;
};

} // namespace

// Input is in milliseconds. 90061 s is 1 day, 1 hour, 1 minute and 1 second, and the seconds are
// dropped once days appear; 86399 s is one second short of a day and keeps them. The hour form
// never turns into days, and a zero part is still written, as in 100h0m5s.
TEST(BtnLayerCountdown, DaysShowFromOneWholeDayOnAndHoursAreNotCapped) {
    EXPECT_EQ(BtnLayer::GiftCountdownText(90061 * 1000LL), "1d1h1m");
    EXPECT_EQ(BtnLayer::GiftCountdownText(3661 * 1000LL), "1h1m1s");
    EXPECT_EQ(BtnLayer::GiftCountdownText(86399 * 1000LL), "23h59m59s");
    EXPECT_EQ(BtnLayer::HourCountdownText(100 * 3600 * 1000LL + 5000), "100h0m5s");
}

// A gift or a pack is enough to show the button, but the countdown also needs something that
// expires. Packs are given in seconds and gift clocks in milliseconds, so they have to be brought
// to one unit before the shortest is taken.
TEST_F(BtnLayerTest, TheCarouselCountdownTakesTheShortestClockAndSkipsPacksWithoutExpiry) {
    struct Case {
        std::vector<int32_t> gifts;
        std::vector<int64_t> packs;
        std::map<int32_t, int64_t> clocks;
        bool button, countdown;
        std::string text;
    };
    const Case cases[] = {
        {{}, {}, {}, false, false, ""},
        {{7}, {}, {}, true, false, ""},  // a gift without a clock
        {{}, {-1}, {}, true, false, ""}, // a pack without expiry
        {{}, {-1, 3661}, {}, true, true, "1h1m1s"},
        {{7, 8}, {90061}, {{8, 4000 * 1000LL}}, true, true, "1h6m40s"},
    };
    for (const auto& c : cases) {
        gifts = c.gifts;
        packs = c.packs;
        clocks = c.clocks;
        data->AutoOpenGiftIDList.SetValue(std::vector<int32_t>{7, 8}); // no pop-up here
        layer->RefreshBtn();
        EXPECT_EQ(layer->riskLimitedBtn->activeSelf(), c.button) << c.text;
        EXPECT_EQ(CountdownShown(), c.countdown) << c.text;
        if (c.countdown) {
            EXPECT_EQ(layer->riskLimited->text(), c.text);
        }
    }
}

// Gift 9 is already in the list, so 5 and 6 are new. The panel receives a position in the
// carousel, not a gift id: 2 packs plus index 1 of gift 6 gives 3. The pack without expiry still
// takes up a place.
TEST_F(BtnLayerTest, ANewGiftPopsUpOnceAndOnlyWhileTheFightingPageIsCurrent) {
    gifts = {5, 6, 9};
    packs = {-1, 100};
    data->AutoOpenGiftIDList.SetValue(std::vector<int32_t>{9});
    data->IsCanAutoOpenGift.SetValue(true);
    GameManager::isNewGame = true;

    // On another page nothing opens and the flag stays set, so the pop-up is put off and not lost.
    node->currentPageId = 1;
    layer->RefreshBtn();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(data->IsCanAutoOpenGift.Value());

    node->currentPageId = BtnLayer::kFightPage;
    layer->RefreshBtn();
    EXPECT_FALSE(data->IsCanAutoOpenGift.Value());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, UIPanelType::RiskLimitedPanel);
    EXPECT_EQ(opened[0].second, std::vector<int32_t>{3}); // two packs first, then the last new gift

    // The flag was cleared by the pop-up, so a second refresh on the same page must not open it
    // again.
    layer->RefreshBtn();
    EXPECT_EQ(opened.size(), 1u);
}

// Three visible buttons make the background 385 high and one makes it 205, so the two hidden
// buttons account for 180.
TEST_F(BtnLayerTest, CollapsingKeepsTheFirstButtonAndAColumnWithNothingVisibleIsHidden) {
    MakeLeftColumn(3);
    layer->RefreshBtn();
    EXPECT_EQ(layer->leftShowNum, 3);
    EXPECT_FLOAT_EQ(LeftHeight(), 385);

    // The argument picks the left column, and each call flips it between open and collapsed.
    // Hidden buttons stay active and only lose their alpha and their raycasts, so they can still
    // be asked whether they want attention.
    layer->OnCheckShowTypeClick(true);
    EXPECT_FLOAT_EQ(LeftHeight(), 205);
    EXPECT_EQ(layer->img_leftCheck->transform()->localScale().y, -1);
    EXPECT_FLOAT_EQ(layer->leftItemsCanvasGroup[0]->alpha(), 1);
    for (int i : {1, 2}) {
        EXPECT_FLOAT_EQ(layer->leftItemsCanvasGroup[i]->alpha(), 0);
        EXPECT_FALSE(layer->leftItemsCanvasGroup[i]->blocksRaycasts());
    }
    EXPECT_FALSE(layer->LeftRedPoint());
    layer->leftItemsCanvasGroup[2]->gameObject()->AddComponent<ShakeAnim>();
    EXPECT_TRUE(layer->LeftRedPoint()) << "a shaking hidden button shows on the collapsed column";

    layer->OnCheckShowTypeClick(true);
    EXPECT_FLOAT_EQ(LeftHeight(), 385);
    // The button is still shaking, but the column is open and it shows that itself, so the
    // column's own badge goes off again.
    EXPECT_FALSE(layer->LeftRedPoint());
    EXPECT_FLOAT_EQ(layer->leftItemsCanvasGroup[2]->alpha(), 1);

    engine::Transform* content = layer->leftContent->transform();
    for (int i = 0; i < content->childCount(); ++i) content->GetChild(i)->gameObject()->SetActive(false);
    layer->RefreshBtn();
    EXPECT_FALSE(layer->leftParent->activeSelf());
    EXPECT_FLOAT_EQ(LeftHeight(), 385) << "the hidden column keeps its layout";
}

// Five effects are listed and number 2 is inactive, so four are played and saved. Its index must
// stay out of the record, or it would never play once it becomes active.
TEST_F(BtnLayerTest, AnUnlockEffectPlaysOnceAcrossARestart) {
    std::vector<std::string> logged;
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) { logged.emplace_back(m); });
    for (int i = 0; i < 5; ++i) {
        auto* effect = engine::GameObject::Create("effect" + std::to_string(i));
        effect->SetActive(i != 2); // an inactive effect waits
        layer->effectList.emplace_back(effect);
    }
    layer->ChangeShowAni();
    auto count = [&](const std::string& part) {
        return std::count_if(logged.begin(), logged.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count("Guide=完成签到开启"), 1);
    EXPECT_EQ(count("Guide=完成离线收益开启"), 1);
    EXPECT_EQ(count("Guide=完成任务开启"), 1);
    // A copy, so these checks do not depend on the live value, which the reset below may affect.
    const auto saved = *layer->FirstUnlock.Value();
    EXPECT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved.count(2), 0u);

    // The order matters: changed keys are written out first, then the coder is reset as if the
    // game had been restarted. The other way round the record would be lost and the effects would
    // play again.
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    Vrel::DataCoder::ResetForTests();
    BtnLayer* again = MakeLayer();
    // The same objects are reused, so the four effects are still active and only the saved record
    // can keep them quiet. Effect 2 is still inactive, which keeps the saved count at 4.
    again->effectList = layer->effectList;
    logged.clear();
    again->ChangeShowAni();
    EXPECT_EQ(count("Guide="), 0);
    EXPECT_EQ(again->FirstUnlock.Value()->size(), 4u);
    engine::Log::RemoveSink(sink);
}

TEST_F(BtnLayerTest, AWebTimeButtonWithoutNetworkShowsTheTipAndOpensNothing) {
    engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable);
    layer->OnClick_OffLineEarning();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(TipShown());
    layer->OnClick_FiftyBox(); // needs no web time
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, UIPanelType::FiftyBoxPanel);
}

TEST_F(BtnLayerTest, ButtonsFollowTheirOpeningsEveryHalfSecondAndTheMonthCardOnlyAtStart) {
    std::set<std::string> open;
    // Reads the set by reference, so assigning a new one later changes the answers while the layer
    // is running.
    BtnLayer::sources.isOpen = [&](const std::string& feature) { return open.count(feature) > 0; };
    layer->offlineEarning = engine::Ref<engine::GameObject>(engine::GameObject::Create("offlineEarning"));
    layer->vipBtn = engine::Ref<engine::GameObject>(engine::GameObject::Create("vipBtn"));
    Tick(); // starts the layer
    EXPECT_FALSE(layer->offlineEarning->activeSelf());
    EXPECT_FALSE(layer->vipBtn->activeSelf());

    open = {"Offline", "VipGift"};
    Wait(0.4f);
    EXPECT_FALSE(layer->offlineEarning->activeSelf()) << "no refresh before half a second";
    // 0.4 s plus 0.15 s passes the half-second mark, so the refresh falls within this wait.
    Wait(0.15f);
    EXPECT_TRUE(layer->offlineEarning->activeSelf());
    EXPECT_FALSE(layer->vipBtn->activeSelf()) << "decided once when the layer starts";
}

// Here the layer builds its own columns. With one feature open the left column still has three
// buttons, which gives the same height of 385 as three hand-made ones, and the right column is
// empty and therefore hidden.
TEST_F(BtnLayerTest, TheBuiltLayerShowsTheOpenButtonsAndTheAlwaysShownShopAndHandbook) {
    BtnLayer::sources.isOpen = [](const std::string& feature) { return feature == "Offline"; };
    BtnLayer* built = BtnLayer::BuildOn(engine::GameObject::Create("FightingPanel"), true);
    Tick();
    EXPECT_EQ(built->leftShowNum, 3); // offline earnings, redeem shop, handbook
    EXPECT_EQ(built->rightShowNum, 0);
    EXPECT_FALSE(built->rightParent->activeSelf());
    EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(built->leftBg->transform())->sizeDelta().y, 385);
    EXPECT_EQ(built->effectList.size(), 5u);
}

TEST_F(BtnLayerTest, BadgesFollowTheirRulesAndShowNothingWithoutTheBadgeManager) {
    // New objects start active, so a badge found hidden was switched off by the refresh.
    auto make = [] { return engine::Ref<engine::GameObject>(engine::GameObject::Create("go")); };
    layer->passCardLayerBtn = make();
    layer->passCardAccountLvBtn = make();
    layer->goPassCardLayerRedPoint = make();
    layer->goPassCardAccountLvRedPoint = make();
    layer->firstPayRedPoint = make();
    layer->RefreshRedPoint();
    EXPECT_FALSE(layer->goPassCardLayerRedPoint->activeSelf());
    EXPECT_FALSE(layer->goPassCardAccountLvRedPoint->activeSelf());
    EXPECT_FALSE(layer->firstPayRedPoint->activeSelf());

    // With the manager present the refresh takes its other path, and the pass card badges must
    // stay off there too, for want of a reward.
    data_go->AddComponent<RedPointsManager>(); // the pass cards are not built: no reward to claim
    layer->RefreshRedPoint();
    EXPECT_FALSE(layer->goPassCardLayerRedPoint->activeSelf());
    EXPECT_FALSE(layer->goPassCardAccountLvRedPoint->activeSelf());
}
