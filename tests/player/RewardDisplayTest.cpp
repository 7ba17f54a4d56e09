/*
 * Drives the reward pop-up, the reward list, the flying icons, the detail views and the run's
 * reward cell against real panels and a real object pool. Rewards are described as item amounts or
 * as BoxUnit values; the pop-up and RewardGrant put them into the profile, while the list and the
 * tapped cells merely show them. Cells and flying widgets come from the shared pool, so several
 * tests judge success by what is still in it. Animations take time, and the tests wait for them
 * before looking at the result.
 */
#include "player/RewardDisplay.h"

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "framework/text/StaticText.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ArtifactPanel.h"
#include "player/Backpack.h"
#include "player/ItemManager.h"
#include "player/PlayerTips.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/TransitionPanel.h"
#include "tests/run/RunMapFixture.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/startup/InterimScene.h"

namespace {

using DataStruct::BoxUnit;
using engine::GameObject;

// A shown object that counts the copies it prepared.
class ShownThing : public engine::Component, public IShowItem {
public:
    static constexpr const char* kTypeName = "ShownThing";
    // Shared by all instances because the panel works on copies: a count kept in the original
    // would not see their calls.
    static inline int prepared = 0;
    void ShowCallBack() override { ++prepared; }
    std::string GetDesc() override { return "a thing"; }
};

class RewardDisplayTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        go = GameObject::Create("UserDataManager");
        engine::Object::DontDestroyOnLoad(go);
        user = go->AddComponent<UserDataManager>();
        go->AddComponent<ItemManager>();
        go->AddComponent<UIDataManager>();
        go->AddComponent<EquipManager>();
    }
    // The mode is a static that some tests change, so it is set back to the normal one for the
    // next test.
    void TearDown() override { GameManager::gameSchemaType = GameSchemaType::NormalSchema; }
    // Collects the direct children in sibling order, which lets the tests address the reward cells
    // by index.
    static std::vector<GameObject*> Children(const engine::Ref<GameObject>& parent) {
        std::vector<GameObject*> out;
        for (int i = 0; i < parent->transform()->childCount(); ++i)
            out.push_back(parent->transform()->GetChild(i)->gameObject());
        return out;
    }
    GameObject* go = nullptr;
    UserDataManager* user = nullptr;
};

TEST_F(RewardDisplayTest, ResourcesPopUpGrantsOnOpenShowsCellsApartAndFliesOnOk) {
    auto* panel = ui->OpenUIForms<GetResourcePanel>(UIPanelType::GetResourcePanel);
    ASSERT_TRUE(panel);
    panel->Init({{ItemType::Coin, 300}, {ItemType::Diamond, 20}, {ItemType::IntensifyStone, 7}}, false);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Coin), 300) << "granted before OK";
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), 20);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::IntensifyStone), 7);
    auto cells = Children(panel->itemParents);
    ASSERT_EQ(cells.size(), 3u);
    // A cell is hidden by its group's opacity and not by being inactive, so alpha tells whether it
    // has appeared.
    auto alpha = [&](int i) { return cells[static_cast<size_t>(i)]->GetComponent<engine::CanvasGroup>()->alpha(); };
    EXPECT_FALSE(cells[0]->GetComponent<ConsumeItem>()->canClick);
    engine::Time::setTimeScale(0); // the cells appear on real time
    Tick(1);
    // The first cell shows at once and the others follow 0.2 s apart; after the first wait the
    // second is visible and the third is not.
    EXPECT_EQ(alpha(0), 1.0f);
    EXPECT_EQ(alpha(1), 0.0f);
    Wait(0.2f);
    EXPECT_EQ(alpha(1), 1.0f);
    EXPECT_EQ(alpha(2), 0.0f);
    // Long enough for the third cell to appear and finish growing to its full scale of 1.
    Wait(0.6f);
    EXPECT_FLOAT_EQ(cells[2]->transform()->localScale().x, 1.0f);
    engine::Time::setTimeScale(1);

    panel->OnOkClick();
    Wait(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Coin), 300) << "OK grants nothing more";
    // The pool lists the widgets at rest. The list may not exist yet or may be empty; a widget in
    // it would mean that one was not in flight.
    auto* flying = pool->GetObjects(GetItem::kPoolName);
    EXPECT_TRUE(flying == nullptr || flying->empty()) << "three GetItem widgets are out flying";
}

TEST_F(RewardDisplayTest, OkButtonReadsReturnOnlyAtTheEndOfAChallengeRun) {
    auto* panel = ui->OpenUIForms<GetResourcePanel>(UIPanelType::GetResourcePanel);
    ASSERT_TRUE(panel);
    struct Case {
        GameSchemaType mode;
        bool end;
        const char* label;
    };
    // Both conditions are needed for the return label: the first case has the challenge mode and
    // the end of the run, the other two lack one of them.
    for (const Case& c : {Case{GameSchemaType::ChallengeModeSchma, true, "结算_按钮_返回"},
                          Case{GameSchemaType::ChallengeModeSchma, false, "通用文本_按钮_确定"},
                          Case{GameSchemaType::NormalSchema, true, "通用文本_按钮_确定"}}) {
        // Init picks the label from the current mode, so the mode is set first.
        GameManager::gameSchemaType = c.mode;
        panel->Init({{ItemType::Coin, 1}}, c.end);
        // Compares through the same text lookup, which keeps the test independent of the wording
        // and the language.
        EXPECT_EQ(panel->txt_OKBtn->text(), Vrel::StaticText::GetText(c.label)) << c.label;
    }
}

TEST_F(RewardDisplayTest, TheLastRewardsOfAnEndlessRunLeadBackToTheHubBehindTheCurtain) {
    InterimScene::RegisterScene();
    // A small replacement for the hub scene. Its one object tells the loop below that the scene
    // has been loaded.
    engine::SceneManager::Register("MainUIScene", [](engine::Scene& scene) { GameObject::Create("Hub", &scene); });
    TransitionPanel* curtain = TransitionPanel::Create();
    ASSERT_TRUE(curtain);
    const std::string before = engine::SceneManager::GetActiveScene()->name();
    auto* panel = ui->OpenUIForms<GetResourcePanel>(UIPanelType::GetResourcePanel);
    ASSERT_TRUE(panel);
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    // The true marks the end of the run; together with the endless mode it makes OK lead out of
    // the run instead of just closing the panel.
    panel->Init({{ItemType::Coin, 1}}, true);
    panel->OnOkClick();
    EXPECT_TRUE(curtain->isAnim);
    Tick(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), before) << "the scene stays until the curtain is closed";
    std::vector<std::string> seen;
    // Notes the active scene whenever its name changes. The limit of 40 frames ends the loop if
    // the hub never comes.
    for (int i = 0; i < 40 && !GameObject::Find("Hub"); ++i) {
        Tick();
        const std::string name = engine::SceneManager::GetActiveScene()->name();
        if (seen.empty() || seen.back() != name) seen.push_back(name);
    }
    // The way leads through the interim scene; a direct jump to the hub would leave the middle
    // entry out.
    EXPECT_EQ(seen, (std::vector<std::string>{before, InterimScene::kSceneName, "MainUIScene"}));
}

TEST_F(RewardDisplayTest, ShardsOfAMaxRankArtifactShowAsChallengeCoins) {
    ASSERT_TRUE(ArtifactManager::GetArtifactInfo(1));
    ArtifactManager::GetArtifact(1, ArtifactDynamicData::kMaxRank, 1);
    ASSERT_TRUE(ArtifactManager::IsArtifactMaxRank(1));
    // Shard ids follow the artifact ids: 513 belongs to artifact 1, 514 to artifact 2. Only the
    // first is at its max rank, so one unit is converted and the other passes through.
    auto units = RewardGrant::ExpandUnits({BoxUnit(BoxUnit::Item, 513, 60), BoxUnit(BoxUnit::Item, 514, 5)});
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].id, ItemIds::Id(ItemType::ChallengeCoin));
    // The expected amount comes from the manager's own conversion, so a changed exchange rate does
    // not break this test.
    EXPECT_EQ(units[0].num, ArtifactManager::ShardsToChallengeCoins(1, 60));
    EXPECT_EQ(units[1], BoxUnit(BoxUnit::Item, 514, 5)) << "an artifact below its max rank keeps its shards";
}

TEST_F(RewardDisplayTest, RewardListOfTwelveScrollsShowsWithoutGrantingAndFliesEachKindOnConfirm) {
    auto* panel = ui->OpenUIForms<ShowRewardPanel>(UIPanelType::ShowRewardPanel);
    ASSERT_TRUE(panel);
    std::vector<BoxUnit> units;
    // Ten units of the same item stay ten cells; the list does not merge them, which gives twelve
    // together with the two pieces of equipment.
    for (int i = 0; i < 10; ++i) units.emplace_back(BoxUnit::Item, ItemIds::Id(ItemType::Coin), 100);
    units.emplace_back(BoxUnit::EquipById, 100000, 1);
    units.emplace_back(BoxUnit::EquipWithRank, 100000, 1, 2, 1);
    int closed = 0;
    // The first argument is called once when the list is confirmed, which the counter checks.
    panel->Init([&] { ++closed; }, units);
    EXPECT_EQ(panel->objectList.size(), 12u);
    EXPECT_TRUE(panel->VerticalScroll());
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Coin), 0) << "shown for viewing only";
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), 0u);
    auto* first = panel->objectList[0]->GetComponent<ShowAwardItem>();
    EXPECT_EQ(first->count->text(), "x100");

    panel->OnConfirmClick();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ui->equipSoundCount, 2) << "the two equipment cells fly as equipment";
    auto* flying = pool->GetObjects(GetItem::kPoolName);
    EXPECT_TRUE(flying == nullptr || flying->empty());
    // Lets the flights land and the cells go back; the equipment sound count has then dropped from
    // 2 to 0.
    Wait(1.2f);
    EXPECT_EQ(ui->equipSoundCount, 0);
    auto* cells = pool->GetObjects(ShowAwardItem::kPoolName);
    ASSERT_TRUE(cells);
    // Equipment flies as copies of the award cell taken from the same pool, whereas coins fly as
    // GetItem widgets. That is why two more than the twelve listed cells come back.
    EXPECT_EQ(cells->size(), 12u + 2u) << "the panel's cells and the two pooled flying copies are back in the pool";
}

TEST_F(RewardDisplayTest, ASecondRewardListKeepsEveryCellItTookFromThePool) {
    auto* panel = ui->OpenUIForms<ShowRewardPanel>(UIPanelType::ShowRewardPanel);
    ASSERT_TRUE(panel);
    // A null callback is accepted. This one-cell list exists to leave a used cell behind in the
    // pool.
    panel->Init(nullptr, {BoxUnit(BoxUnit::EquipById, 100000, 1)});
    panel->OnConfirmClick();
    Wait(1.2f);
    // The closed list's cell waits in the pool under the list's content; the next list takes it.
    panel = ui->OpenUIForms<ShowRewardPanel>(UIPanelType::ShowRewardPanel);
    ASSERT_TRUE(panel);
    // Two cells are needed while one waits in the pool, so the list mixes a reused cell with a new
    // one.
    panel->Init(nullptr, {BoxUnit(BoxUnit::Item, ItemIds::Id(ItemType::Coin), 100),
                          BoxUnit(BoxUnit::Item, ItemIds::Id(ItemType::IntensifyStone), 5)});
    // Destroying an object takes effect later than the call. Without this wait, a cell wrongly
    // cleared as a leftover would still look alive below.
    Wait(0.1f);
    ASSERT_EQ(panel->objectList.size(), 2u);
    for (const auto& cell : panel->objectList) {
        ASSERT_TRUE(cell) << "a cell of the list was destroyed";
        EXPECT_TRUE(cell->activeInHierarchy());
        EXPECT_EQ(cell->transform()->parent(), panel->content->transform());
    }
}

TEST_F(RewardDisplayTest, FlyingIconsShowUpToTheirCountAndTheWidgetReturnsAfterItsLife) {
    // A battle HUD and the run's medals, which a landing medal icon shows.
    auto* run = GameObject::Create("Run")->AddComponent<BattleDataManager>();
    // The run holds 7 medals while the text is set to 0 further down, so a refresh is visible as a
    // change from 0 to 7.
    run->SetCurMedal(7);
    // The cast picks the overload that takes a parent transform; a bare nullptr would not name
    // one.
    GameObject* hudObject = engine::Instantiate(engine::Resources::Load(BattleGamePanel::kTemplatePath),
                                                static_cast<engine::Transform*>(nullptr));
    hudObject->SetActive(true);
    Tick();
    auto* hud = hudObject->GetComponent<BattleGamePanel>();
    ASSERT_EQ(BattleGamePanel::instance.get(), hud);
    hud->SetMedalNumTxt(0);

    ui->ShowGetItem(ItemType::Coin, 3);
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_TRUE(canvas);
    // The newest widget is the last child of the canvas.
    GameObject* widget = canvas->transform()->GetChild(canvas->transform()->childCount() - 1)->gameObject();
    auto* getItem = widget->GetComponent<GetItem>();
    ASSERT_TRUE(getItem);
    int shown = 0;
    // The widget has a fixed set of icons and activates as many as the gain calls for, here 3.
    for (int i = 0; i < widget->transform()->childCount(); ++i)
        shown += widget->transform()->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    const float life = getItem->LifeSeconds();
    // The life counts every child, shown or not: with ten icons it would be 0.4 + 0.3 + 0.7 = 1.4
    // s.
    EXPECT_FLOAT_EQ(life, 0.4f + static_cast<float>(widget->transform()->childCount()) * 0.03f + 0.7f);
    // Checks on both sides of the end: 0.1 s before it the widget is still out, 0.1 s after it the
    // widget is back.
    Wait(life - 0.1f);
    EXPECT_TRUE(widget->activeSelf());
    Wait(0.2f);
    EXPECT_FALSE(widget->activeSelf()) << "back in the pool";
    EXPECT_EQ(hud->medalNumTxt->text(), "0") << "coins refresh no medal text";

    ui->ShowGetItem(ItemType::Medal, 2);
    // Right after the start the icons are still in the air, so the old text must remain.
    EXPECT_EQ(hud->medalNumTxt->text(), "0");
    Wait(1.0f);
    EXPECT_EQ(hud->medalNumTxt->text(), "7") << "the medal text refreshes as the icons land";
}

TEST_F(RewardDisplayTest, AGainWithAnimationFliesThroughThePanelManager) {
    // An empty function removes any replacement display, so the gain takes its usual way to the
    // panel manager. The true in the next line asks for the animation.
    PlayerTips::SetGetItemShower({});
    user->AddUserItem(ItemType::Diamond, 5, true);
    GameObject* canvas = GameObject::Find("Canvas");
    GameObject* last = canvas->transform()->GetChild(canvas->transform()->childCount() - 1)->gameObject();
    EXPECT_TRUE(last->GetComponent<GetItem>());
}

TEST_F(RewardDisplayTest, GrantByKindAndNothingForAnUnknownKind) {
    // The result tells whether the unit was granted. The kind decides what the id means: the same
    // number may name an item, an equipment row or an artifact.
    EXPECT_TRUE(RewardGrant::Grant(BoxUnit(BoxUnit::Item, ItemIds::Id(ItemType::Coin), 40), false));
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Coin), 40);
    EXPECT_TRUE(RewardGrant::Grant(BoxUnit(BoxUnit::EquipById, 100000, 1), false));
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), 1u);
    EXPECT_TRUE(RewardGrant::Grant(BoxUnit(BoxUnit::Artifact, 2, 1), false));
    ASSERT_TRUE(ArtifactManager::GetArtifactData(2));
    EXPECT_TRUE(ArtifactManager::GetArtifactData(2)->isHave);
    EXPECT_FALSE(RewardGrant::Grant(BoxUnit(BoxUnit::EquipById, 1, 1), false)) << "no such equipment row";
    // Kind 7 names no way of granting, so the call returns false.
    EXPECT_FALSE(RewardGrant::Grant(BoxUnit(7, 1, 1), false));
}

TEST_F(RewardDisplayTest, ItemViewShowsAnEnlargedPreparedCopyAndLeavesTheOriginal) {
    // The component type is defined in this test, so it is registered before the engine has to
    // copy an object carrying it.
    engine::ComponentRegistry::Ensure<ShownThing>();
    ShownThing::prepared = 0; // counted across the tests of this process
    GameObject* original = GameObject::Create("thing");
    auto* rt = original->AddComponent<engine::RectTransform>();
    rt->setSizeDelta({90, 70});
    auto* owner = original->AddComponent<ShownThing>();
    auto* panel = ui->OpenUIForms<ShowItemPanel>(UIPanelType::ShowItemPanel);
    ASSERT_TRUE(panel);
    panel->Init(original, owner);
    panel->Init(original, owner); // opened again: one copy
    // The first copy may still hang here until the frame ends, so more than one child is allowed
    // now and exactly one after the tick.
    ASSERT_EQ(panel->Content->transform()->childCount() >= 1, true);
    Tick(1);
    ASSERT_EQ(panel->Content->transform()->childCount(), 1);
    GameObject* copy = panel->Content->transform()->GetChild(0)->gameObject();
    // The copy keeps the size of 90 and is enlarged through its scale, so its inner layout stays
    // that of the original.
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(copy->transform())->sizeDelta().x, 90.0f);
    EXPECT_GT(copy->transform()->localScale().x, original->transform()->localScale().x);
    // Two Init calls made two copies, and each was prepared once; a third count would mean that
    // the original had been touched.
    EXPECT_EQ(ShownThing::prepared, 2) << "only the copies are prepared";
    EXPECT_EQ(panel->Info->text(), "a thing");
}

// A tapped cell opens its unit's own view: equipment (by id or with its rank) a preview in the
// equipment info panel, an artifact or one of the eight artifacts' shards the artifact info panel,
// another item its detail. Looking owns nothing.
TEST_F(RewardDisplayTest, ATappedCellOpensTheViewOfItsUnit) {
    ASSERT_TRUE(EquipManager::LoadTables());
    ArtifactManager::Reload();
    GameObject* go = pool->GetObj(ShowAwardItem::kPoolName);
    ASSERT_TRUE(go);
    auto* cell = go->GetComponent<ShowAwardItem>();
    // Closes the three possible views before each tap, so a view left open by the previous unit
    // cannot pass for the new one. The same pooled cell is filled again each time, and its button
    // is invoked directly.
    auto tap = [&](const BoxUnit& unit) {
        for (UIPanelType type :
             {UIPanelType::EquipInfoPanel, UIPanelType::ArtifactInfoPanel, UIPanelType::BackItemShowPanel})
            ui->CloseUIForms(type);
        Wait(1.0f); // the closing animations end
        cell->ShowInit(unit, 0);
        cell->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
        Tick(1);
    };
    // A closed panel may still be found as an object, so it counts only while active in the
    // hierarchy; otherwise the result is null.
    auto shownEquip = [] {
        auto* p = GameObject::FindObjectOfType<EquipInfoPanel>();
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    };
    auto shownArtifact = [] {
        auto* p = GameObject::FindObjectOfType<ArtifactInfoPanel>();
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    };

    tap(BoxUnit(BoxUnit::EquipById, 100000, 1));
    EquipInfoPanel* equip = shownEquip();
    ASSERT_TRUE(equip);
    EXPECT_EQ(equip->type, EquipInfoPanelType::Show);
    EXPECT_EQ(equip->equipData->Id(), 100000);

    // Taken before the tap, so the comparison afterwards shows that the preview added nothing to
    // the owned equipment.
    const size_t owned = EquipManager::OwnedEquipment().Infos().size();
    tap(BoxUnit(BoxUnit::EquipWithRank, 231010, 1, 4, 1));
    equip = shownEquip();
    ASSERT_TRUE(equip);
    EXPECT_EQ(equip->equipData->Id(), 231010);
    EXPECT_EQ(equip->equipData->EquipRank(), 4);
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), owned) << "a preview, not an owned item";

    struct Case {
        BoxUnit unit;
        int artifact;
    };
    // An artifact unit names its artifact directly. A shard item is mapped to it: 515 is the third
    // shard id and gives artifact 3, 520 is the eighth and gives artifact 8.
    for (const Case& c : {Case{BoxUnit(BoxUnit::Artifact, 2, 1), 2}, Case{BoxUnit(BoxUnit::Item, 515, 10), 3},
                          Case{BoxUnit(BoxUnit::Item, 520, 10), 8}}) {
        tap(c.unit);
        ArtifactInfoPanel* artifact = shownArtifact();
        ASSERT_TRUE(artifact) << c.unit.id;
        ASSERT_TRUE(artifact->curData);
        EXPECT_EQ(artifact->curData->Id(), c.artifact);
        EXPECT_FALSE(shownEquip());
    }

    tap(BoxUnit(BoxUnit::Item, ItemIds::Id(ItemType::Coin), 100));
    EXPECT_FALSE(shownArtifact());
    auto* detail = GameObject::FindObjectOfType<BackItemShowPanel>();
    EXPECT_TRUE(detail && detail->gameObject()->activeInHierarchy());

    // A unit naming no row opens nothing.
    tap(BoxUnit(BoxUnit::EquipById, 1, 1));
    EXPECT_FALSE(shownEquip());
}

// The run's reward cell: one of the item, with the arrow while the hero holds the item's
// extra-large prop.
class AwardItemTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // The cell takes its icon from the item's table row, so the item manager must exist beside
        // the run's objects.
        engine::GameObject::Create("Items")->AddComponent<ItemManager>();
    }
};

TEST_F(AwardItemTest, ShowsOneOfTheItemAndAnArrowWhileTheHeroHoldsItsProp) {
    GameObject* go = pool->GetObj(AwardItem::kPoolName);
    ASSERT_TRUE(go);
    auto* cell = go->GetComponent<AwardItem>();
    ASSERT_TRUE(cell && cell->icon && cell->count && cell->arrows);
    const std::pair<ItemType, PropType> pairs[] = {{ItemType::Coin, PropType::ExtraLargeCoin},
                                                   {ItemType::IntensifyStone, PropType::ExtraLargeUpgradeStone},
                                                   {ItemType::BreakthroughStone, PropType::ExtraLargeBreakStone}};
    for (const auto& [item, prop] : pairs) {
        // Clears the prop first, so the check without it holds whatever the hero was given before.
        CardManager::RemoveProp(prop);
        cell->Init(item);
        EXPECT_EQ(cell->itemType, item);
        EXPECT_EQ(cell->count->text(), "1");
        auto row = ItemManager::GetOneItem(item);
        ASSERT_TRUE(row);
        EXPECT_EQ(cell->icon->sprite(), row->Icon());
        EXPECT_FALSE(cell->arrows->activeSelf()) << ItemIds::Id(item) << " without its prop";
        ASSERT_TRUE(CardManager::AddProp(prop));
        // The arrow is decided inside Init; a prop gained later shows once the cell is set up
        // again.
        cell->Init(item);
        EXPECT_TRUE(cell->arrows->activeSelf()) << ItemIds::Id(item) << " with its prop";
    }
    // The hero now holds all three props from the loop, and still none of them applies to
    // diamonds.
    cell->Init(ItemType::Diamond);
    EXPECT_FALSE(cell->arrows->activeSelf()) << "no prop raises diamonds";
}

} // namespace
