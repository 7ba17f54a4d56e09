/*
 * Drives the hero page through its button handlers and global events, then checks what it shows:
 * worn slots, the power number and its tips, pack pages, and the panels it opens. The main fixture
 * installs a recording audio backend and sets up the role data first, so that sounds can be
 * counted and the power is known before a screen exists. A change such as wearing an item reaches
 * the screen on a later tick, so the tests tick between acting and looking. A second fixture
 * covers the tab strip that shares the page with the screen.
 */
#include "heroes/RolePanel.h"
#include "meta/daily/GuideManager.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "battle/units/AttributeInfo.h"
#include "battle/units/SkillAttribute.h"
#include "battle/view/FightTip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/EquipPackViews.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ArtifactViews.h"
#include "heroes/PlayerInfoPanel.h"
#include "heroes/RoleManager.h"
#include "heroes/RolePanelChange.h"
#include "heroes/RoleStarUpPanel.h"
#include "player/Backpack.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/UIDefine.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using A = SkillAttribute;

constexpr int32_t kSword = 131010;     // a melee weapon (hero 101: pack page 1)
constexpr int32_t kMeleeHelm = 231010; // a melee helmet

class RolePanelTest : public equip_test::EquipOpsFixture {
protected:
    // The order matters: the base fixture comes first, the recording backend goes in before the
    // music manager is created, and the role data is ready before any test builds a screen.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        auto made = std::make_unique<engine::RecordingAudioBackend>();
        // Take the raw pointer before the move, because the unique_ptr is empty afterwards.
        audio = made.get();
        engine::Audio::SetBackend(std::move(made));
        engine::GameObject::Create("MusicManager")->AddComponent<Vrel::MusicManager>();
        RoleManager::Instance();
        RoleManager::InitAllRoleStarLv();
        // Raised before the tick, so that the attributes can settle in that pass and not in the
        // middle of a test.
        RoleManager::Instance().IsCharacterAttributes = true;
        Tick();
    }
    // Hosts the screen on a centred 720 by 1160 area of the tagged canvas and lets three ticks
    // pass before returning it. The screen picks its pack page from what is worn at that moment,
    // so a test that needs a worn item on entry has to equip it before calling this.
    RolePanel* Build() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        engine::UiNode host = engine::UiNode(canvas).Child("heroPage");
        host.Corner(engine::TextAnchor::MiddleCenter, {720, 1160});
        RolePanel* screen = RolePanel::BuildOn(host.go(), 680, 800);
        EXPECT_TRUE(screen);
        Tick(3);
        return screen;
    }
    // The power tips on screen.
    static int TipsShown() {
        // Each tip adds 1 or 0. A tip that is switched off, or that sits under a hidden parent,
        // adds nothing, so finished tips do not disturb the count.
        int n = 0;
        for (FightTip* tip : engine::GameObject::FindObjectsOfType<FightTip>())
            n += tip->gameObject()->activeInHierarchy();
        return n;
    }
    // Counts recorded calls that begin with "Play " and the resolved path of the sound; rfind with
    // position 0 is a prefix test, so whatever follows the path is ignored. The record is not
    // cleared between steps, so the result is the total since the start of the test.
    int Played(const std::string& sound) const {
        int n = 0;
        for (const auto& c : audio->calls)
            n += c.rfind("Play " + *engine::Resources::Resolve("Sound/" + sound), 0) == 0;
        return n;
    }
    // A missing object counts as hidden. Only the object's own switch is read, not its parents'.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    // The last entry of the open forms is the top one. The result is null when nothing is open and
    // also when the top form has another type, so one check on it covers both.
    template <class P> P* Top() const {
        return ui->_staCurrentUIForms.empty() ? nullptr : dynamic_cast<P*>(ui->_staCurrentUIForms.back().get());
    }

    // Not owned: the backend belongs to engine::Audio once it is set, and the pointer is good only
    // while that backend stays installed.
    engine::RecordingAudioBackend* audio = nullptr;
};

TEST_F(RolePanelTest, EnteringShowsTheWornSetThePowerAndTheWeaponsPackPage) {
    auto sword = Wear(Own(kSword, 3, 1));
    // Lets the new weapon settle before the screen exists. Otherwise the power could still move
    // after entering and the last check, that no tip shows, would mean nothing.
    Tick();
    RolePanel* screen = Build();
    ASSERT_EQ(screen->alreadyEquipItems.size(), 6u);
    EXPECT_TRUE(screen->alreadyEquipItems[0]->gameObject()->activeSelf());
    EXPECT_EQ(screen->alreadyEquipItems[0]->equipData, sword);
    for (size_t i = 1; i < 6; ++i) EXPECT_FALSE(screen->alreadyEquipItems[i]->gameObject()->activeSelf()) << i;
    EXPECT_EQ(screen->artifacts.size(), 2u);
    const int power = RoleManager::Instance().GetFight();
    EXPECT_GT(power, 0);
    // fightNum is the power the screen last took over, and the figure to compare with after a
    // later change.
    EXPECT_EQ(screen->fightNum, power);
    EXPECT_EQ(screen->txtFighting->text(), Vrel::VrelExtend::ToText(FightTip::kPowerLabel) + std::to_string(power));
    // The pack opens on the worn hero's set, all parts.
    EXPECT_EQ(screen->currentPage, 1);
    EXPECT_EQ(screen->equipPartPage, 0);
    EXPECT_TRUE(screen->showsAllParts());
    EXPECT_EQ(TipsShown(), 0) << "entering is no change";
}

// The counterpart of the sword case above: with no weapon worn there is no hero set to open on, so
// the pack falls back to page 0, which carries the caption for all equipment.
TEST_F(RolePanelTest, WithoutAWeaponThePackStaysOnPageZero) {
    RolePanel* screen = Build();
    EXPECT_EQ(screen->currentPage, 0);
    EXPECT_EQ(screen->selectUpCaption->text(), Vrel::VrelExtend::ToText("外部角色_切页按钮_所有装备"));
}

TEST_F(RolePanelTest, MainValuesRoundHalfToEven) {
    RolePanel* screen = Build();
    auto& a = *RoleManager::Instance().finalCharacterAttributes;
    // A copy, while the name above it is a reference into the shared manager. The edits below
    // change the real values, so they are put back at the end.
    const AttributeValues kept = a;
    a[A::MaxHp] = 2.5f;
    a[A::Attack] = 3.5f;
    a[A::PhysicalDefense] = 10.49f;
    a[A::MagicDefense] = -0.5f;
    // Called directly, without a tick, so nothing can recompute the attributes between the edits
    // and the drawing.
    screen->RefreshBaseAttributeText();
    std::vector<std::string> shown;
    for (const auto& t : screen->baseAttributeList) shown.push_back(t->text());
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 10.49 is no tie and goes down to
    // 10, and -0.5 has to read "0", not "-0".
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "4", "10", "0"}));
    a = kept;
}

TEST_F(RolePanelTest, PagesAndPartFilter) {
    Own(kSword, 3, 1);
    Own(kMeleeHelm, 3, 1);
    Hold(ItemType::CoinPack2h, 2); // a bag item
    RolePanel* screen = Build();
    // The page for consumables swaps views: the equipment list and its part filter go away and the
    // item list takes their place.
    screen->OnChangeEquipPackClick(RolePanel::kConsumePage);
    Tick(2);
    EXPECT_FALSE(screen->equipPackView->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(screen->equipPartFilter));
    EXPECT_TRUE(Shown(screen->consumeView));
    EXPECT_EQ(screen->selectUpCaption->text(), Vrel::VrelExtend::ToText("外部角色_切页按钮_消耗品"));
    EXPECT_EQ(screen->consumeContent->transform()->childCount(), static_cast<int>(ItemPage::ListedItems().size()));
    // Guards the comparison above, which two empty lists would also satisfy.
    EXPECT_GT(screen->consumeContent->transform()->childCount(), 0);

    // A part keeps the page; "all" drops the part filter again.
    screen->OnChangeEquipPackClick(1);
    screen->OnChangeEquipPartClick(1);
    EXPECT_EQ(screen->currentPage, 1);
    EXPECT_EQ(screen->equipPartPage, 1);
    EXPECT_FALSE(screen->showsAllParts());
    EXPECT_FALSE(screen->selectUpCaption->gameObject()->activeSelf()) << "a set page has no caption";
    Tick(2);
    ASSERT_EQ(screen->equipPackView->equipDataRows.size(), 1u);
    EXPECT_EQ(screen->equipPackView->equipDataRows[0].size(), 1u) << "only the helmet";
    // Only the filter is dropped; equipPartPage keeps its 1. Whether all parts are listed
    // therefore has to be asked through showsAllParts(), since the part number alone does not
    // tell.
    screen->OnSelectEquipPartClick();
    EXPECT_TRUE(screen->showsAllParts());
    EXPECT_EQ(screen->equipPartPage, 1);
    Tick(2);
    EXPECT_EQ(screen->equipPackView->equipDataRows[0].size(), 3u) << "the first weapon, the sword and the helmet";
}

TEST_F(RolePanelTest, ChangesOfOneFrameRedrawOnceWithOneTipAndTheNewBaseline) {
    RolePanel* screen = Build();
    const int before = screen->fightNum;
    auto sword = Wear(Own(kSword, 3, 1));
    Hold(ItemType::IntensifyStone, 5); // an item in the same frame
    Tick();
    // One pass has to lower all the change flags, not only those raised by this frame's events. A
    // flag left up would cause another redraw on a later frame.
    EXPECT_FALSE(screen->haveEquipItemChange || screen->haveItemChange || screen->haveArtifactItemChange ||
                 screen->haveActiveAttribute || screen->haveRoleStarChange || screen->haveRefreshRedPoint);
    EXPECT_EQ(screen->alreadyEquipItems[0]->equipData, sword);
    EXPECT_TRUE(screen->alreadyEquipItems[0]->gameObject()->activeSelf());
    // Two changes, one tip: the changes are gathered until the tick and reported as one difference
    // in power.
    EXPECT_EQ(TipsShown(), 1);
    const int power = RoleManager::Instance().GetFight();
    EXPECT_GT(power, before);
    // The field jumps to the new total at once, while the text still counts up towards it.
    EXPECT_EQ(screen->fightNum, power);

    // The power counts up over half a second.
    Wait(0.25f);
    const std::string label = Vrel::VrelExtend::ToText(FightTip::kPowerLabel);
    // Cuts off the label by its length in bytes, which leaves only digits for stoi. The same label
    // constant is used for the expected text below.
    const int midway = std::stoi(screen->txtFighting->text().substr(label.size()));
    EXPECT_GT(midway, before);
    EXPECT_LT(midway, power);
    // Together with the first wait this makes 0.55 seconds, just past the end of the count.
    Wait(0.3f);
    EXPECT_EQ(screen->txtFighting->text(), label + std::to_string(power));
    // The stored values have caught up with freshly computed ones. They are what the next refresh
    // measures against, so a stale set would report the same gain twice.
    EXPECT_EQ(RoleManager::Instance().curAttributeVal, RoleManager::Instance().GetNewAttributeVal());

    // A second refresh with nothing changed shows no tip.
    Wait(2);
    EXPECT_EQ(TipsShown(), 0);
    // An equipment event with no real change behind it. The difference from the stored values is
    // zero, so no tip may appear.
    Vrel::VrelExtend::SendEvent(nullptr, EquipManager::kChangeEvent);
    Tick();
    EXPECT_EQ(TipsShown(), 0);
}

TEST_F(RolePanelTest, OnlyAStarUpOfTheWornHeroRedraws) {
    RolePanel* screen = Build();
    for (const bool worn : {false, true}) {
        // A marker that no real power can equal. A redraw overwrites it, so finding -1 after the
        // tick proves that the screen was left alone.
        screen->fightNum = -1;
        // The event's first argument tells whether the hero who gained the star is the worn one.
        Vrel::VrelExtend::SendEvent(nullptr, RoleManager::kStarUpEvent, Vrel::MakeEventArgs(worn));
        Tick();
        EXPECT_EQ(screen->fightNum == -1, !worn) << worn;
    }
}

TEST_F(RolePanelTest, AtMostThreeTipsAreQueued) {
    RolePanel* screen = Build();
    for (int i = 0; i < 4; ++i) screen->ShowFightTip();
    // fightTipPool holds the tips in use, not the spare ones: four calls leave 3, and after the
    // wait one more call makes it 1.
    EXPECT_EQ(screen->fightTipPool.size(), 3u);
    EXPECT_EQ(TipsShown(), 3);
    // Tips back in the pool no longer count.
    Wait(2);
    screen->ShowFightTip();
    EXPECT_EQ(screen->fightTipPool.size(), 1u);
}

TEST_F(RolePanelTest, OneKeyEquipWearsTheBestAndWithNothingBetterFailsAndChangesNothing) {
    RolePanel* screen = Build();
    screen->OnClick_AkeyToEquipment();
    Tick();
    EXPECT_EQ(Played("button_click_2"), 1);
    // Copied by value, so that the set after the second press can be compared with the set after
    // the first.
    const EquippedMap worn = EquipManager::EquippedEquipment();
    ASSERT_TRUE(worn.at(EquipPart::Weapon));
    EXPECT_EQ(screen->alreadyEquipItems[0]->equipData, worn.at(EquipPart::Weapon));
    Wait(2); // the tip of the first equip ends

    // The best items are already on, so this press finds nothing better. It must answer with the
    // failure sound, leave the set alone and show no tip.
    screen->OnClick_AkeyToEquipment();
    Tick();
    EXPECT_EQ(Played("button_fail"), 1);
    EXPECT_EQ(EquipManager::EquippedEquipment(), worn);
    EXPECT_EQ(TipsShown(), 0);
}

TEST_F(RolePanelTest, OneKeyStrengthenRaisesTheWornSetAndShowsItsEffectForASecond) {
    auto helm = Wear(Own(kMeleeHelm, 3, 5));
    RolePanel* screen = Build();
    // coins, stones -> raised, sound
    const std::tuple<int64_t, int64_t, bool, const char*> cases[] = {{299, 10, false, "button_fail"},
                                                                     {900, 10, true, "yijianqianghua"}};
    for (const auto& [coins, stones, raised, sound] : cases) {
        // Hold sets the count and does not add to it, so the second row starts from exactly 900
        // coins.
        Hold(ItemType::Coin, coins);
        Hold(ItemType::IntensifyStone, stones);
        const int32_t before = helm->Lv();
        screen->OnClick_AkeyToStrengthen();
        // Checked before any tick, because the level rises within the click itself. Only the
        // particle effect has to wait for the scheduler.
        EXPECT_EQ(helm->Lv() > before, raised) << sound;
        EXPECT_EQ(Played(sound), 1) << sound;
        Tick(2); // the scheduler's next pass
        EXPECT_EQ(Shown(screen->upgradeParticle), raised) << sound;
    }
    Wait(1.1f);
    EXPECT_FALSE(Shown(screen->upgradeParticle));
}

TEST_F(RolePanelTest, TheResolveButtonWaitsForTheSecondEndlessRun) {
    RolePanel* screen = Build();
    for (const auto& [runs, shown] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}}) {
        // The button depends on the number of endless runs: 0 and 1 keep it hidden, 2 shows it.
        // ReStart reads the count again, so one screen serves all three rows.
        user->UserPlayEndLessCount.SetValue(runs);
        screen->ReStart();
        EXPECT_EQ(Shown(screen->resolveBtn), shown) << runs;
    }
}

TEST_F(RolePanelTest, EntriesOpenTheirPanels) {
    GuideManager::isSkipGuide = true; // every tab open: the advanced entry opens the first
    RolePanel* screen = Build();
    // Pairs each click handler with the tab it has to open. Awakening and the advanced entry both
    // lead to tab 1.
    const std::pair<void (RolePanel::*)(), int> tabs[] = {{&RolePanel::OnAwakenClick, 1},
                                                          {&RolePanel::OnResolveClick, 2},
                                                          {&RolePanel::OnRestClick, 3},
                                                          {&RolePanel::OnLinkClick, 4},
                                                          {&RolePanel::OnClick_EquippedWithAdvanced, 1}};
    for (const auto& [click, tab] : tabs) {
        (screen->*click)();
        auto* op = Top<EquipOperationPanel>();
        ASSERT_TRUE(op);
        EXPECT_TRUE(op->gameObject()->activeSelf());
        EXPECT_EQ(op->equipOperationType, tab);
        EXPECT_TRUE(op->isShowAll);
        // Closed on each pass, so that the next lookup of the top form finds a panel opened by its
        // own click and not the one left from the row before.
        ui->CloseUIForms(UIPanelType::EquipOperationPanel);
        Tick();
    }
    screen->OnClick_OpenRoleStarUpPanel();
    EXPECT_TRUE(Top<RoleStarUpPanel>());
    ui->CloseUIForms(UIPanelType::RoleStarUpPanel);
    Tick();
    screen->OnClick_PlayerInfo();
    EXPECT_TRUE(Top<PlayerInfoPanel>());
}

TEST_F(RolePanelTest, AnArtifactSlotOpensTheArtifactScreenOnItsArtifact) {
    int opened = 0;
    bool empty = false;
    // The slot reports its click through this callback and passes its artifact along. Nothing is
    // worn in the second slot here, so the callback has to run once with null, not be skipped.
    RolePanel::calls.openArtifact = [&](const std::shared_ptr<ArtifactDynamicData>& data) {
        ++opened;
        empty = data == nullptr;
    };
    RolePanel* screen = Build();
    screen->artifacts[1]->btn_self->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(empty);
}

TEST_F(RolePanelTest, JiggleBonesFollowTheSwitch) {
    RolePanel* screen = Build();
    // Without at least one bone the loops below would pass without checking anything.
    ASSERT_FALSE(screen->soxAtkDragTransforms.empty());
    for (const bool on : {false, true}) {
        screen->IsShowAtkDrag(on);
        for (const auto& bone : screen->soxAtkDragTransforms) EXPECT_EQ(bone->enabled(), on);
    }
}

TEST_F(RolePanelTest, TheMainScenesHeroPageHoldsTheScreenAndItFollowsThePageSwitch) {
    MainUINode::RegisterScene();
    // Uses the real main scene in place of Build(), so both objects are reached through their
    // static instances.
    engine::SceneManager::LoadScene(MainUINode::kSceneName);
    Tick(3);
    RolePanel* screen = RolePanel::instance.get();
    RolePanelChange* change = RolePanelChange::Instance.get();
    ASSERT_TRUE(screen && change);
    EXPECT_EQ(screen->transform()->parent(), static_cast<engine::Transform*>(change->scrollRect->content.get()))
        << "above the tab strip";
    EXPECT_EQ(screen->transform()->GetSiblingIndex(), 0);
    ASSERT_FALSE(screen->soxAtkDragTransforms.empty());
    // page -> the jiggle bones run, the clip
    const std::pair<int, const char*> pages[] = {{1, "RolePanel"}, {2, "Nothing"}};
    for (const auto& [page, clip] : pages) {
        // The page switch drives the screen: page 1 is the hero page, and leaving it stops the
        // jiggle bones and puts the animator on its idle clip.
        MainUINode::instance->SelectBottomBtnNoSound(page);
        Tick();
        EXPECT_EQ(screen->soxAtkDragTransforms.front()->enabled(), page == 1) << page;
        EXPECT_TRUE(screen->animator->GetCurrentAnimatorStateInfo(0).IsName(clip)) << page;
    }
}

// ---- the tab strip ----

class RolePanelChangeTest : public equip_test::EquipOpsFixture {};

TEST_F(RolePanelChangeTest, TabsShowOneContentRootAndMarkTheirButton) {
    auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
    engine::UiNode host = engine::UiNode(canvas).Child("heroPage");
    host.Corner(engine::TextAnchor::MiddleCenter, {720, 1160});
    // Created before the strip and given one unseen item, so that there is a badge to show when
    // the strip first draws.
    auto* badges = engine::GameObject::Create("RedPointsManager")->AddComponent<RedPointsManager>();
    badges->equipItemNewRedPoints.push_back(std::make_shared<EquipData>()); // a new item not yet seen
    RolePanelChange* change = RolePanelChange::BuildOn(host.go());
    ASSERT_TRUE(change);
    EXPECT_EQ(RolePanelChange::Instance.get(), change);
    Tick(2);
    EXPECT_EQ(change->changeType, RolePanelChange::kProfessionTab) << "the profession page opens first";
    // index -> tab -> content root shown
    const std::pair<int, int> cases[] = {{2, 3}, {1, 2}, {0, 1}};
    for (const auto& [index, tab] : cases) {
        change->OnClick_Select(index);
        EXPECT_EQ(change->changeType, tab);
        for (size_t root = 0; root < 3; ++root)
            EXPECT_EQ(change->contentList[root]->activeSelf(), static_cast<int>(root) == tab - 1) << tab;
        for (size_t b = 0; b < 3; ++b)
            EXPECT_EQ(change->ItemList[b]->openClose(),
                      static_cast<int>(b) == index ? OpenClose::Open : OpenClose::Close);
        // The badge for new equipment is hidden while the equipment tab is open and shown on both
        // other tabs.
        EXPECT_EQ(change->goNewEquipPoint->activeSelf(), tab != RolePanelChange::kEquipTab) << tab;
        Tick();
    }
    // The loop ended on tab 1, so this call really has to switch; the equipment tab is number 2
    // and its root has index 1.
    change->SelectThisPanel();
    EXPECT_EQ(change->changeType, RolePanelChange::kEquipTab);
    EXPECT_TRUE(change->contentList[1]->activeSelf());
}

} // namespace
