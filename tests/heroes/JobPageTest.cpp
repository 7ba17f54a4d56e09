/*
 * Exercises the hero selection page: the state shown by its cells, the unlock clip, the pop-up
 * opened by a tap, switching heroes and moving the scroll content. A test sets the open states it
 * needs, then Build makes the page inside a scroll view and Open runs Init. A tap on a cell or
 * SetSelectShow opens a pop-up with a second cell for that hero, and its buttons either switch the
 * hero or ask for a trial. Calls to the rest of the game go through JobPage::calls, while sent
 * gathers the events counted in SetUp.
 */
#include "heroes/JobPage.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/text/TextFormat.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/GuideManager.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/support/LevelLog.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIDefine.h"

namespace {

using Status = ProfessionOpenStatus;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::VrelExtend;

class JobPageTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        Count(JobPage::kUnlockSeenEvent);
        Count(JobPage::kChangeProfessionEvent);
        // The order matters: the loop locks the whole list, so unlocking 101 has to follow it, and
        // 101 is then put on as the hero in use.
        for (const int32_t p : RoleProfessions::All) ProfessionManager::SetOpenStatus(p, Status::Locked);
        ProfessionManager::SetOpenStatus(101, Status::Unlocked);
        EquipManager::SwitchProfession(101);
    }
    // The page in a scroll view whose lower edge is `bottom` canvas units above the screen's.
    void Build(float bottom = 0) {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        ASSERT_TRUE(canvas);
        UiNode view = UiNode(canvas).Child("view");
        view.Corner(TextAnchor::LowerCenter, {720, 900}, {0, bottom});
        content = view.Scroll();
        content.Vertical(0, {}, TextAnchor::UpperCenter).Fit(false, true);
        page = JobPage::Build(content.go(), nullptr);
        ASSERT_TRUE(page);
        // More below the page, as on the hero screen, so the content can move up.
        content.Child("below").Size(720, 900).Element(720, 900);
        Tick();
    }
    void Open() {
        page->Init();
        Tick();
    }
    JobSelectItem* Cell(int32_t p) const { return page->CellOf(p); }
    // The pop-ups shown under the page (the template stays inactive).
    std::vector<SelectPageScript*> Popups() const {
        std::vector<SelectPageScript*> shown;
        // A destroyed pop-up can still be listed among the children for the rest of the frame, so
        // it is filtered out here.
        for (auto* s : page->GetComponentsInChildren<SelectPageScript>())
            if (!s->gameObject()->IsDestroyed()) shown.push_back(s);
        return shown;
    }
    // Null means either no pop-up or more than one, so a successful check also proves that a
    // second one did not stay open.
    SelectPageScript* Popup() const {
        auto all = Popups();
        return all.size() == 1 ? all[0] : nullptr;
    }
    // A press and a release at a point of the screen.
    static void TapAt(engine::Vector3 at) {
        // The pointer moves first, then the button goes down and up, each in its own frame, so
        // that the page sees a press and a release rather than a single merged change.
        engine::Input::FeedPointer({at.x, at.y});
        Tick();
        engine::Input::FeedMouseButton(0, true);
        Tick();
        engine::Input::FeedMouseButton(0, false);
        Tick();
    }
    static void TapBeside() { TapAt({2, 2, 0}); }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    template <class C> static bool Active(const engine::Ref<C>& c) { return c && c->gameObject()->activeSelf(); }
    static std::string ShownTip() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        for (auto* t : canvas->GetComponentsInChildren<TipTxt>())
            if (t->tipTxt) return t->tipTxt->text();
        return "";
    }
    static std::string SpriteOf(const engine::Ref<engine::Image>& i) { return i ? i->spritePath() : ""; }

    UiNode content;
    JobPage* page = nullptr;
};

TEST_F(JobPageTest, EveryCellShowsItsStateClassAndUnlockCondition) {
    ProfessionManager::SetOpenStatus(203, Status::NotOpen);
    Build();
    Open();
    struct Case {
        int32_t profession;
        // 0 is the locked picture, 1 the unlocked one and 2 that of a hero not open yet.
        size_t sprite;
        bool black, lock, icon, bg;
        std::string tips, unlock;
    };
    // The number in the text key does not follow the row's first value: 103 with [1, 5] uses text
    // 5, 102 with [2, 3] text 2 and 302 with [3, 7] text 1, with the row's second value filled in.
    // Kind 4 of 303 falls back to the general locked text, without a number.
    const auto fmt = [](const char* key, int v) { return Vrel::TextFormat::Format(VrelExtend::ToText(key), v); };
    const std::string locked = VrelExtend::ToText("职业选择_提示_未解锁");
    // Rows: 102 [2, 3], 103 [1, 5], 302 [3, 7], 303 [4, 30] (a kind without a text of its own).
    const std::vector<Case> cases = {
        {101, 1, false, false, true, false, "装备信息_提示_剑魂", ""},
        {102, 0, false, true, true, false, "装备信息_提示_圣骑", fmt("装备信息_提示_解锁信息2", 3)},
        {103, 0, false, true, true, false, "装备信息_提示_刺客", fmt("装备信息_提示_解锁信息5", 5)},
        {302, 0, false, true, true, false, "装备信息_提示_工程师", fmt("装备信息_提示_解锁信息1", 7)},
        {303, 0, false, true, true, false, "装备信息_提示_魔法师", locked},
        {203, 2, true, false, false, true, "装备信息_提示_解锁信息6", ""},
    };
    for (const auto& c : cases) {
        auto* cell = Cell(c.profession);
        ASSERT_TRUE(cell) << c.profession;
        EXPECT_TRUE(cell->gameObject()->activeSelf()) << c.profession;
        EXPECT_EQ(SpriteOf(cell->bigIcon), cell->bigIconSprites[c.sprite]) << c.profession;
        EXPECT_EQ(SpriteOf(cell->bigIconBlack), cell->bigIconSprites[c.sprite]) << c.profession;
        EXPECT_EQ(Active(cell->bigIconBlack), c.black) << c.profession;
        EXPECT_EQ(Active(cell->lockObject), c.lock) << c.profession;
        EXPECT_EQ(Active(cell->iconObject), c.icon) << c.profession;
        EXPECT_EQ(Active(cell->bgObject), c.bg) << c.profession;
        EXPECT_EQ(cell->tipsText->text(), VrelExtend::ToText(c.tips)) << c.profession;
        if (c.lock) EXPECT_EQ(cell->unlockText->text(), c.unlock) << c.profession;
        EXPECT_EQ(Active(cell->flag), c.profession == 101) << "only the worn hero is marked";
    }

    // A damaged saved state shows as locked, and says so.
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    auto* damaged = Cell(102);
    // Written past SetOpenStatus to get a value outside the known states; CheckState then has to
    // fall back to sprite 0 with the lock and log the error exactly once.
    damaged->dynamicData->open = 9;
    damaged->CheckState();
    EXPECT_TRUE(Active(damaged->lockObject));
    EXPECT_EQ(SpriteOf(damaged->bigIcon), damaged->bigIconSprites[0]);
    EXPECT_EQ(errors.Count({"JobSelectItem", "102", "unknown state 9"}), 1);
}

TEST_F(JobPageTest, ANewHeroPlaysItsUnlockClipOnceAndIsThenUnlocked) {
    int movedToEnd = 0;
    JobPage::calls.moveToEnd = [&](RolePanelChange*) { ++movedToEnd; };
    ProfessionManager::SetOpenStatus(202, Status::UnlockedUnseen);
    Build();
    Open();
    auto* cell = Cell(202);
    EXPECT_EQ(cell->animator->GetCurrentAnimatorStateInfo(0).name, JobSelectItem::kUnlockState);
    EXPECT_EQ(movedToEnd, 1);
    EXPECT_TRUE(Active(cell->lockObject));
    cell->OnClick_SelectThis();
    Tick();
    EXPECT_TRUE(Popups().empty()) << "a tap waits for the clip";

    // Long enough for the clip to end, which is when the state moves on to Unlocked and the seen
    // event goes out.
    Wait(1.5f);
    EXPECT_EQ(cell->dynamicData->Status(), Status::Unlocked);
    EXPECT_EQ(sent[JobPage::kUnlockSeenEvent].size(), 1u);
    EXPECT_EQ(sent[JobPage::kUnlockSeenEvent][0], 0u);
    EXPECT_FALSE(Active(cell->lockObject));
    EXPECT_EQ(SpriteOf(cell->bigIcon), cell->bigIconSprites[1]);
    // Reads the saved states again; 0 means that no hero is waiting for its clip.
    ProfessionManager::Reload();
    EXPECT_EQ(ProfessionManager::GetNewProfession(), 0) << "the state is saved";

    // A second Init on the same page: 202 is Unlocked now, so neither the move to the end nor the
    // event may repeat.
    Open();
    Wait(1.5f);
    EXPECT_EQ(movedToEnd, 1);
    EXPECT_EQ(sent[JobPage::kUnlockSeenEvent].size(), 1u) << "the clip plays only for a new hero";
}

TEST_F(JobPageTest, ATapOpensThePopupByState) {
    ProfessionManager::SetOpenStatus(203, Status::NotOpen);
    Build();
    Open();
    struct Case {
        int32_t profession;
        bool popup, play, tryOut;
        const char* tip;
    };
    const std::vector<Case> cases = {
        {101, true, true, true, nullptr},
        {102, true, false, true, nullptr},
        {203, false, false, false, "装备信息_提示_职业未开放"},
    };
    for (const auto& c : cases) {
        Cell(c.profession)->OnClick_SelectThis();
        auto* popup = Popup();
        EXPECT_EQ(popup != nullptr, c.popup) << c.profession;
        if (popup) {
            // The swelling is read after two frames, while the scale is still above 1; 0.3 seconds
            // later it must be back at 1.
            Tick(2);
            EXPECT_GT(popup->transform()->localScale().x, 1.0f) << "it swells as it opens";
            Wait(0.3f);
            EXPECT_FLOAT_EQ(popup->transform()->localScale().x, 1.0f);
            // node1 is the play button and node2 the try-out button; an unlocked hero gets both, a
            // locked one just the try-out.
            EXPECT_EQ(Active(popup->node1), c.play) << c.profession;
            EXPECT_EQ(Active(popup->node2), c.tryOut) << c.profession;
            ASSERT_TRUE(popup->item);
            EXPECT_EQ(popup->item->transform()->position(), Cell(c.profession)->transform()->position());
            EXPECT_EQ(popup->item->GetComponent<JobSelectItem>()->jobType, c.profession);
        }
        if (c.tip) EXPECT_EQ(ShownTip(), VrelExtend::ToText(c.tip));
        // Cleared between cases, because a leftover pop-up would make Popup return null for the
        // next hero.
        page->ClearAllShowSelectPage();
        Tick();
        EXPECT_TRUE(Popups().empty());
    }
}

TEST_F(JobPageTest, ThePopupClosesOnAReleaseBesideItsButtonsUnlessTheTutorialHoldsIt) {
    std::vector<std::tuple<int32_t, int, int>> offers;
    JobPage::calls.openTryOut = [&](int32_t p, int kind, int gift) { offers.emplace_back(p, kind, gift); };
    Build();
    Open();
    TapAt(Cell(102)->transform()->position());
    auto* first = Popup();
    ASSERT_TRUE(first);
    // Tapping another hero closes this one and opens that one's.
    TapAt(Cell(103)->transform()->position());
    ASSERT_TRUE(Popup());
    EXPECT_NE(Popup(), first);
    EXPECT_EQ(Popup()->showInfo.get(), Cell(103));
    TapBeside();
    EXPECT_TRUE(Popups().empty());

    // A tap on a button keeps it open.
    page->SetSelectShow(102);
    Tick();
    auto* popup = Popup();
    ASSERT_TRUE(popup);
    TapAt(popup->node2->transform()->position());
    ASSERT_EQ(Popup(), popup);
    EXPECT_FALSE(popup->isClickBtn) << "cleared by the release";
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0], std::make_tuple(102, 1, 0));
    // With isClickBtn cleared again, the flag no longer protects the pop-up and the next release
    // beside it closes it.
    TapBeside();
    EXPECT_TRUE(Popups().empty());

    // The hero trial guide points at the try button, then holds the pop-up open.
    GuideManager::tutorialLive = true;
    GuideManager::stepNum = 116;
    // Progress 4 puts the highlight on the try button, 5 keeps the pop-up open against outside
    // taps, and 6 lets them close it again.
    GuideManager::progress = 4;
    page->SetSelectShow(102);
    Tick();
    popup = Popup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(GuideManager::lastHighlight, popup->node2.get());
    GuideManager::progress = 5;
    TapBeside();
    TapAt(popup->item->transform()->position());
    EXPECT_EQ(Popup(), popup);
    GuideManager::progress = 6;
    TapBeside();
    EXPECT_TRUE(Popups().empty());
}

TEST_F(JobPageTest, PlaySwitchesTheHeroAndReportsItOncePerDay) {
    int effects = 0;
    JobPage::calls.playSwitchProfessionParticle = [&] { ++effects; };
    ProfessionManager::SetOpenStatus(201, Status::Unlocked);
    Build();
    Open();
    arpg::test::LevelLog log(engine::LogLevel::Info);
    // Counts the matching lines logged since log was created, so the totals build up: 1 after the
    // first play, still 1 after the second, 2 after the next day's.
    const auto reports = [&] { return log.Count({"EventTracker: event DifferentHero {DifferentHero=弓箭|出战}"}); };

    page->SetSelectShow(201);
    Tick();
    auto* popup = Popup();
    ASSERT_TRUE(popup);
    popup->OnClick_Played();
    EXPECT_EQ(EquipManager::curProfession(), 201);
    EXPECT_EQ(page->selectJob(), 201);
    EXPECT_TRUE(Active(Cell(201)->flag));
    EXPECT_FALSE(Active(Cell(101)->flag));
    EXPECT_TRUE(Active(popup->item->GetComponent<JobSelectItem>()->flag));
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(sent[JobPage::kChangeProfessionEvent].size(), 1u);
    EXPECT_EQ(sent[JobPage::kChangeProfessionEvent][0], 0u);
    EXPECT_EQ(reports(), 1);

    // Playing the hero already in use still sends the change event; the daily limit holds back
    // just the report.
    popup->OnClick_Played();
    EXPECT_EQ(sent[JobPage::kChangeProfessionEvent].size(), 2u);
    EXPECT_EQ(reports(), 1) << "once a day per hero";

    // One frame of 24 * 3600 = 86400 seconds carries the clock into the next day.
    arpg::test::RunFrames(1, 24 * 3600.0f);
    popup->OnClick_Played();
    EXPECT_EQ(reports(), 2) << "again the next day";
}

TEST_F(JobPageTest, ALowCellMovesTheContentUpSoItsPopupFits) {
    Build();
    Open();
    auto* canvas = page->GetComponentInParent<engine::Canvas>()->rootCanvas();
    const auto* ct = canvas->transform();
    const float scale = ct->lossyScale().y;
    const float popupH = page->selectInfoShow->GetComponent<engine::RectTransform>()->rect().height;
    // The lowest cell height at which the pop-up still fits: the canvas's lower edge plus the
    // pop-up and its margin, scaled from canvas to world units. For example, with the centre at
    // 640, height 1280, scale 1 and 400 for pop-up and margin, it is 640 - 640 + 400 = 400.
    const float threshold = ct->position().y -
                            canvas->GetComponent<engine::RectTransform>()->rect().height * scale / 2 +
                            (popupH + JobPage::kPopupMargin) * scale;

    // The top row's pop-up fits: nothing moves.
    const float startY = content.go()->transform()->position().y;
    ASSERT_GE(Cell(101)->transform()->position().y, threshold);
    page->SetSelectShow(101);
    Wait(0.3f);
    EXPECT_FLOAT_EQ(content.go()->transform()->position().y, startY);
    page->ClearAllShowSelectPage();

    // Read before the pop-up opens, since opening moves the content and the cell with it.
    const float cellY = Cell(303)->transform()->position().y;
    ASSERT_LT(cellY, threshold) << "the bottom row sits low on the screen";
    page->SetSelectShow(303);
    Wait(0.3f);
    // The content rises by what the cell lacks: a cell at 250 under a threshold of 400 gives 150.
    EXPECT_NEAR(content.go()->transform()->position().y, startY + (threshold - cellY), 0.5f);
}

} // namespace
