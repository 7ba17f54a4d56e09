/*
 * Drives the fighting page's zoomable map on a live UI stack, reading scale, tilt, cloud offsets
 * and labels back from the panel. The fixture builds a profile and then the page, and each test
 * either feeds a pointer position or calls the panel's handlers directly. A pinch step depends on
 * the distance remembered from the step before, so the order of moves inside a test matters. The
 * button tests go through onClick and then wait for the zoom to run.
 */
#include "ui/mainscene/FightingPanel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

using engine::Vector3;

class FightingPanelTest : public panels::test::PanelFixture {
protected:
    // The base SetUp comes first because it provides the UI that the page is attached to. The
    // profile object is created before the page is built and is kept across scene loads, as the
    // start test leaves for another scene.
    void SetUp() override {
        PanelFixture::SetUp();
        auto* data = engine::GameObject::Create("UserDataManager");
        engine::Object::DontDestroyOnLoad(data);
        user = data->AddComponent<UserDataManager>();
        engine::UiNode page = engine::UiNode(ui->_transNormal->gameObject()).Child("FightingPanel");
        page.Stretch();
        panel = FightingPanel::BuildOn(page.go());
        Tick();
    }
    engine::RectTransform* map() const { return panel->rectTransMapView.get(); }
    float scale() const { return map()->localScale().x; }
    Vector3 rotation() const { return map()->localEulerAngles(); }
    // The mouse at canvas units (x, y) from the map's middle, from the next frame on.
    void MouseAt(float x, float y) {
        // The offset is added to the centre of the parent's rect and turned into world space, so a
        // test's numbers stay in canvas units whatever the canvas scale is. The Tick makes the fed
        // point current before the test goes on.
        engine::RectTransform* parent = map()->parentRect();
        const engine::Vector2 c = parent->rect().center();
        const Vector3 w = parent->TransformPoint({c.x + x, c.y + y, 0});
        engine::Input::FeedPointer({w.x, w.y});
        Tick();
    }
    float leftCloudX() const { return panel->leftCloud->GetComponent<engine::RectTransform>()->anchoredPosition().x; }
    float rightCloudX() const { return panel->rightCloud->GetComponent<engine::RectTransform>()->anchoredPosition().x; }

    UserDataManager* user = nullptr;
    FightingPanel* panel = nullptr;
};

TEST_F(FightingPanelTest, ThePageOpensOnChapterOneAtTheSmallestTiltedMapWithoutChapterButtons) {
    EXPECT_TRUE(panel->isPc) << "the desktop pinches with the mouse";
    EXPECT_EQ(panel->currentChanpter, 1);
    EXPECT_FLOAT_EQ(scale(), panel->minMapSize);
    EXPECT_NEAR(rotation().x, 30, 1e-3);
    EXPECT_FALSE(panel->chapterButtonsShown());
    EXPECT_FALSE(panel->endLessGo->activeSelf()) << "the endless block opens by its switch";
    EXPECT_EQ(panel->txt_chapterName->text(), Vrel::VrelExtend::ToText("章节信息_名称_1"));
}

TEST_F(FightingPanelTest, TheProgressLineIsClearedBelowTheBestChapterAndTheBestFloorFromIt) {
    // The best run is chapter 2, floor 3-4. Chapter 1 lies below it and reads as cleared, while
    // chapter 2 and the still unreached chapter 3 both show the 3-4 line.
    user->BestScore.SetValue(Score{2, 3, 4});
    const std::string best = Vrel::VrelExtend::ToText("外部战斗_标题_最高层数") + "3-4";
    const std::string cleared = Vrel::VrelExtend::ToText("外部战斗_标题_已通关");
    for (auto [chapter, line] : {std::pair{1, cleared}, std::pair{2, best}, std::pair{3, best}}) {
        panel->OnChapterSelectClick(chapter);
        EXPECT_EQ(panel->txt_maxLayer->text(), line) << "chapter " << chapter;
        EXPECT_EQ(panel->txt_chapterName->text(), Vrel::VrelExtend::ToText("章节信息_名称_" + std::to_string(chapter)));
    }
}

TEST_F(FightingPanelTest, AMousePinchStepZoomsByItsDistanceCappedAtFifteenUnits) {
    // With the remembered distance at 0, the whole 9 units from the map's middle count as the
    // step: 0.35 + 9/45 * 0.45 = 0.44. The factor 0.45 is the span between the scales 0.35 and
    // 0.8.
    panel->lastDistance = 0;
    MouseAt(9, 0);
    panel->MoveWorldMap(rotation());
    EXPECT_NEAR(scale(), 0.35f + 9.0f / 45 * 0.45f, 1e-4);
    // The distance is stored after each move, which makes the next step 200 - 9 = 191. That is cut
    // to 15 and adds 0.15, giving 0.59.
    EXPECT_FLOAT_EQ(panel->lastDistance, 9);

    MouseAt(200, 0); // a step of 191 units
    panel->MoveWorldMap(rotation());
    EXPECT_NEAR(scale(), 0.44f + 15.0f / 45 * 0.45f, 1e-4);
    EXPECT_FLOAT_EQ(panel->eulerAngleNum, 15);

    panel->size = 0.5f; // the tuning factor halves the step
    // The cap limits the step but not the stored distance, which is now 200. The step is therefore
    // 10, halved to 5, and the scale goes from 0.59 to 0.64.
    MouseAt(210, 0);
    panel->MoveWorldMap(rotation());
    EXPECT_NEAR(scale(), 0.59f + 5.0f / 45 * 0.45f, 1e-4);
}

TEST_F(FightingPanelTest, AtTheLargestScaleOnlyTheCloudsMoveAndFadeAndBeyondTheTiltLimitNothing) {
    panel->sizeRatio = 0.1f;
    map()->setLocalScale({0.8f, 0.8f, 1});
    // MoveMap takes its direction, tilt and scale as arguments, so no pointer is needed; true
    // zooms in. At scale 0.8 the ratio of 0.1 goes into the clouds instead, shifting them to -25
    // and 40 and taking 0.1 off their alpha.
    panel->MoveMap(true, rotation(), map()->localScale());
    EXPECT_FLOAT_EQ(scale(), 0.8f);
    EXPECT_FLOAT_EQ(leftCloudX(), -25);
    EXPECT_FLOAT_EQ(rightCloudX(), 40);
    EXPECT_NEAR(panel->cloudCanvasGroup->alpha(), 0.9f, 1e-5);

    // The tilt of 50 is only passed in and the map itself is not turned. Both directions must
    // leave scale, clouds and alpha as the previous call set them.
    panel->MoveMap(true, {50, 0, 0}, map()->localScale());
    panel->MoveMap(false, {50, 0, 0}, map()->localScale());
    EXPECT_FLOAT_EQ(scale(), 0.8f);
    EXPECT_FLOAT_EQ(leftCloudX(), -25);
    EXPECT_NEAR(panel->cloudCanvasGroup->alpha(), 0.9f, 1e-5);

    // Back at the real tilt, one step out shrinks the map to 0.8 - 0.045 = 0.755 and returns both
    // clouds to 0 in the same call.
    panel->MoveMap(false, rotation(), map()->localScale());
    EXPECT_NEAR(scale(), 0.8f - 0.1f * 0.45f, 1e-5);
    EXPECT_FLOAT_EQ(leftCloudX(), 0);
    EXPECT_FLOAT_EQ(rightCloudX(), 0);
}

TEST_F(FightingPanelTest, MovingThePivotWithTheAnchorKeepsTheTiltedMapInPlace) {
    map()->setLocalScale({0.5f, 0.5f, 1});
    // The two marker points serve as probes: pivot and anchored position change together, and the
    // markers must stay within 0.05 units. At half scale and a 30 degree tilt the two shifts are
    // not simply equal, so a correction that ignored either would move the markers.
    const Vector3 before = panel->rightPoint->position();
    const Vector3 top = panel->topPoint->position();
    panel->ChangePivotPosition({120, -80, 0}, rotation());
    EXPECT_NEAR(map()->anchoredPosition().x, 120, 1e-3);
    EXPECT_NEAR(panel->rightPoint->position().x, before.x, 0.05f);
    EXPECT_NEAR(panel->rightPoint->position().y, before.y, 0.05f);
    EXPECT_NEAR(panel->topPoint->position().y, top.y, 0.05f);
}

TEST_F(FightingPanelTest, ZoomingOutWithAMapEdgeInsideTheViewShrinksTowardsTheViewsEdge) {
    map()->setLocalScale({0.8f, 0.8f, 1});
    const float halfH = map()->parentRect()->rect().height / 2;
    // A lambda rather than a stored number, because the top edge has to be measured again after
    // each change of position or scale.
    auto topY = [this] { return panel->CanvasPosition(engine::Vector2(panel->topPoint->position())).y; };
    // The map pulled down until its top edge is 100 units inside the view.
    map()->setAnchoredPosition({0, map()->anchoredPosition().y + halfH - 100 - topY()});
    MouseAt(90, 0);
    const float inside = halfH - topY(); // the scroll view's elastic edge has pulled at it meanwhile
    ASSERT_GT(inside, 0);
    // The mouse is at 90 and the remembered distance is 100, so the step is -10 and zooms out,
    // from 0.8 to 0.7.
    panel->lastDistance = 100;
    panel->MoveWorldMap(rotation());
    EXPECT_NEAR(scale(), 0.8f - 10.0f / 45 * 0.45f, 1e-4);
    EXPECT_NEAR(map()->anchoredPosition().y, halfH, 1e-3) << "the pivot went to the view's top";
    // With the pivot on the view's top, the gap shrinks by the same ratio as the map, 0.7 / 0.8 =
    // 0.875. A gap of 80 units would become 70.
    EXPECT_NEAR(topY(), halfH - inside * scale() / 0.8f, 0.05f) << "the edge moves towards the view's top";
}

TEST_F(FightingPanelTest, TheZoomButtonsRunTheMapOverItsRangeAndTheChapterButtonsFollow) {
    // One click starts a zoom that runs on by itself. After the first wait it has passed the scale
    // that shows the chapter buttons, and after the second it rests at the maximum. The way back
    // gets the same total, 3 + 8 = 11.
    panel->zoomInBtn->GetComponent<engine::Button>()->onClick.Invoke();
    Wait(3);
    EXPECT_GT(scale(), FightingPanel::kChapterBtnScale);
    EXPECT_TRUE(panel->chapterButtonsShown());
    Wait(8);
    EXPECT_FLOAT_EQ(scale(), FightingPanel::kMaxMapSize);

    panel->ChapterButton(2)->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(panel->currentChanpter, 2);

    panel->zoomOutBtn->GetComponent<engine::Button>()->onClick.Invoke();
    Wait(11);
    EXPECT_FLOAT_EQ(scale(), panel->minMapSize);
    EXPECT_FALSE(panel->chapterButtonsShown());
}

TEST_F(FightingPanelTest, TheStartBeginsAChapterRunOnThePickedChapter) {
    int built = 0;
    // The scene's builder only counts its calls, so the test proves that the battle scene is built
    // exactly once without needing its contents.
    engine::SceneManager::Register("BattleScene", [&built](engine::Scene&) { ++built; });
    auto* go = engine::GameObject::Create("Manager");
    engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<GameManager>();
    panel->zoomInBtn->GetComponent<engine::Button>()->onClick.Invoke();
    Wait(3);
    panel->ChapterButton(2)->GetComponent<engine::Button>()->onClick.Invoke();
    panel->startBtn->GetComponent<engine::Button>()->onClick.Invoke();
    // The chapter and the mode are checked before any frame runs: the click itself has to store
    // them, since the battle scene is built only in the frames after it.
    EXPECT_EQ(Vrel::DataCoder::LoadValue<int32_t>("curChapter"), 2);
    EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::NormalSchema);
    Tick(2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "BattleScene");
}

TEST_F(FightingPanelTest, TheEndlessEntryTogglesAndTheSpeedFieldTakesWholeNumbersOnly) {
    panel->OnChangeClick();
    EXPECT_TRUE(panel->endLessGo->activeSelf());
    panel->OnChangeClick();
    EXPECT_FALSE(panel->endLessGo->activeSelf());

    // The field's whole number is divided by 100, so 250 gives 2.5. Text that is not a number, or
    // no text, leaves the last good value in place.
    panel->GetSize("250");
    EXPECT_FLOAT_EQ(panel->size, 2.5f);
    panel->GetSize("fast");
    panel->GetSize("");
    EXPECT_FLOAT_EQ(panel->size, 2.5f);
}

} // namespace
