/*
 * Covers the general helpers: text and colour conversion, frame time, sounds and button animation,
 * text binding, timers and layout refreshes. Tests that need objects or time reset the engine
 * first and then step it with RunFrames, which takes a number of frames and the seconds for each.
 * The audio backend and the text binder are static, so the tests that set them clear them again at
 * the end.
 */
#include "framework/tools/ExTools.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/tools/MusicManager.h"
#include "tests/support/TestEnv.h"

using Vrel::ExTools;

TEST(ExToolsTest, VisibleTextOfMarkedUpStrings) {
    // The brackets that come from entities are dropped, but the word between them stays; it is not
    // taken for a tag.
    EXPECT_EQ(ExTools::GetNoHtmlString("<b>Gold</b> &amp; &lt;Silver&gt;"), "Gold & Silver");
    // A "\r\n" disappears together with the spaces after it, while a lone "\n" becomes a space.
    EXPECT_EQ(ExTools::GetNoHtmlString("a\r\n   b"), "ab");
    EXPECT_EQ(ExTools::GetNoHtmlString("a\nb"), "a b");
    // The numeric entity is dropped, the spaces left around it shrink to one, and a comment that
    // never ends takes the rest of the string with it.
    EXPECT_EQ(ExTools::GetNoHtmlString("  x &#8364;  y <!-- note"), "x y");
}

TEST(ExToolsTest, ColoursSortValuesAndSmallHelpers) {
    // Six digits are opaque, eight carry the alpha last (80 is 128 of 255), and three are short
    // for doubled digits. A wrong length or a character that is not a hex digit gives transparent
    // black.
    const struct {
        const char* text;
        engine::Color c;
    } colours[] = {{"FF0000", {1, 0, 0, 1}},
                   {"00ff0080", {0, 1, 0, 128 / 255.0f}},
                   {"fff", {1, 1, 1, 1}},
                   {"nothex", {0, 0, 0, 0}},
                   {"12345", {0, 0, 0, 0}}};
    for (auto& c : colours) EXPECT_EQ(ExTools::GetColor(c.text), c.c) << c.text;
    EXPECT_EQ(ExTools::GetHtmlColor({1, 0, 0, 1}), "FF0000");
    EXPECT_EQ(ExTools::GetSortValue(7), 1);
    EXPECT_EQ(ExTools::GetSortValue(0), 0);
    EXPECT_EQ(ExTools::GetSortValue(-5), -1);
    // The value is divided by 100000 and held between 0 and 1, so 250000 gives 1 and 50000 gives
    // 0.5.
    EXPECT_EQ(ExTools::GetSortFloatValue(250000), 1.0f);
    EXPECT_EQ(ExTools::GetSortFloatValue(50000), 0.5f);
    EXPECT_EQ(ExTools::GetSortFloatValue(-1), 0.0f);
    EXPECT_EQ(ExTools::CharToInt(u'7'), 7);
    // Everything before "Assets" is cut and backslashes become slashes.
    EXPECT_EQ(ExTools::GetReleasePathByFullName("C:\\proj\\Assets\\UI\\a.png"), "Assets/UI/a.png");
    // An empty list yields the default value of its element type.
    EXPECT_EQ(ExTools::Random(std::vector<int>{}), 0);
}

TEST(ExToolsTest, UnscaledFrameTimeIsCappedOnlyAboveHalfASecond) {
    engine::Engine::Reset();
    arpg::test::RunFrames(1, 0.6f);
    // A frame above half a second counts as 0.02, not as 0.5; exactly 0.5 is passed through.
    EXPECT_FLOAT_EQ(ExTools::GetUnScaledDeltaTime(), 0.02f);
    arpg::test::RunFrames(1, 0.5f);
    EXPECT_FLOAT_EQ(ExTools::GetUnScaledDeltaTime(), 0.5f);
}

TEST(ExToolsTest, ButtonsSoundAndPunch) {
    engine::Engine::Reset();
    auto made = std::make_unique<engine::RecordingAudioBackend>();
    // The pointer is taken before ownership moves to Audio and is not used after the backend is
    // replaced at the end.
    auto* rec = made.get();
    engine::Audio::SetBackend(std::move(made));
    engine::GameObject::Create("MusicManager")->AddComponent<Vrel::MusicManager>();
    ExTools::ButtonClickSound();
    ExTools::FailButtonSound();
    ExTools::ButtonFailSound();
    ExTools::CloseButtonSound("no_such_sound"); // silent
    ASSERT_EQ(rec->calls.size() >= 3, true);
    int clicks = 0, fails = 0;
    for (auto& c : rec->calls) {
        // Finding the text at position 0 makes this a prefix test, so whatever the backend records
        // after the path does not matter. Each match adds 1 to its counter.
        clicks += c.rfind("Play " + *engine::Resources::Resolve("Sound/button_click_2"), 0) == 0;
        fails += c.rfind("Play " + *engine::Resources::Resolve("Sound/button_fail"), 0) == 0;
    }
    EXPECT_EQ(clicks, 1);
    // FailButtonSound and ButtonFailSound play the same clip.
    EXPECT_EQ(fails, 2);

    auto* button = engine::GameObject::Create("button");
    button->transform()->setLocalScale({0.5f, 0.5f, 0.5f});
    ExTools::ButtonAnimation(button);
    bool grew = false;
    // The scale rises and falls again within this half second, so the peak is remembered as it
    // passes; by the end it is back at 1.
    for (int i = 0; i < 10; ++i) {
        arpg::test::RunFrames(1, 0.05f);
        grew = grew || button->transform()->localScale().x > 1.04f;
    }
    EXPECT_TRUE(grew);
    EXPECT_NEAR(button->transform()->localScale().x, 1.0f, 1e-4f) << "absolute, whatever it was";

    ExTools::ButtonAnimationBig(button);
    arpg::test::RunFrames(12, 0.05f);
    // This animation settles at 1.05 and does not return to 1.
    EXPECT_NEAR(button->transform()->localScale().x, 1.05f, 1e-4f);
    ExTools::ButtonAnimation(nullptr);
    engine::Audio::SetBackend(nullptr);
}

TEST(ExToolsTest, BoundTextsAreFiledOncePerObject) {
    engine::Engine::Reset();
    std::map<int, std::function<void()>> table;
    // This binder files each action under the object's instance id and runs it at once, so a
    // second action for the same object replaces the first.
    ExTools::textBinder = [&](engine::Text* text, std::function<void()> act) {
        table[text->gameObject()->GetInstanceID()] = act;
        act();
    };
    auto* text = engine::GameObject::Create("label")->AddComponent<engine::Text>();
    int dynamicRuns = 0;
    ExTools::AutoToText(text, "some_id");
    ExTools::ToDynamicText(text, [&] { ++dynamicRuns; });
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(dynamicRuns, 1);
    table.begin()->second();
    EXPECT_EQ(dynamicRuns, 2) << "the dynamic action replaced the binding";
    ExTools::SetText(text, "x");
    EXPECT_EQ(text->text(), "x");
    // The binder refers to the local table and must not outlive it.
    ExTools::textBinder = nullptr;
}

TEST(ExToolsTest, SetActiveChangesOnlyTheOwnFlagWhenItDiffers) {
    engine::Engine::Reset();
    auto* parent = engine::GameObject::Create("parent");
    auto* child = parent->AddChild("child");
    parent->SetActive(false);
    // The child's own flag is already true, although its inactive parent hides it. The helper
    // compares that own flag, so nothing changes here and the call below does switch it off.
    ExTools::MySetActive(child, true);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    ExTools::MySetActive(child, false);
    EXPECT_FALSE(child->activeSelf());
}

TEST(ExToolsTest, TimersEndAtTheirTimeAndDieWithASceneSwitch) {
    engine::Engine::Reset();
    // LoadScene needs a registered scene to go to; an empty one will do.
    engine::SceneManager::Register("A", [](engine::Scene&) {});
    auto* owner = engine::GameObject::Create("owner");
    bool completed = false, killed = false;
    ExTools::GetTimer(owner, 0.5f)->OnComplete([&] { completed = true; });
    // Six frames of 0.1 seconds carry the timer past its 0.5.
    arpg::test::RunFrames(6, 0.1f);
    EXPECT_TRUE(completed);
    auto t = ExTools::GetTimer(owner, 5.0f);
    completed = false;
    t->OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    arpg::test::RunFrames(1, 0.1f);
    // The switch comes 0.1 seconds into a 5 second timer: it is killed, which runs OnKill but not
    // OnComplete.
    EXPECT_TRUE(ExTools::LoadScene("A", engine::LoadSceneMode::Single, true));
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
}

TEST(ExToolsTest, LayoutRefreshesRelayOutAChangedPanelAtOnce) {
    using namespace engine;
    Engine::Reset();
    Screen::SetSize(1000, 1000);
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto rect = [](GameObject* parent, const char* name) {
        return parent->AddChild(name)->AddComponent<RectTransform>();
    };
    // a row of two cells, and a list whose fitter grows with its rows
    RectTransform* row = rect(canvas, "row");
    row->setSizeDelta({600, 100});
    // Without forced expansion each cell gets exactly its preferred width, which keeps the
    // positions below easy to work out.
    row->gameObject()->AddComponent<HorizontalLayoutGroup>()->setChildForceExpand(false, false);
    RectTransform* cells[2] = {rect(row->gameObject(), "a"), rect(row->gameObject(), "b")};
    LayoutElement* first = cells[0]->gameObject()->AddComponent<LayoutElement>();
    first->setPreferredWidth(100);
    cells[1]->gameObject()->AddComponent<LayoutElement>()->setPreferredWidth(50);
    RectTransform* list = rect(canvas, "list");
    list->gameObject()->AddComponent<VerticalLayoutGroup>()->setChildForceExpand(true, false);
    list->gameObject()->AddComponent<ContentSizeFitter>()->setFit(ContentSizeFitter::FitMode::Unconstrained,
                                                                  ContentSizeFitter::FitMode::PreferredSize);
    rect(list->gameObject(), "r0")->gameObject()->AddComponent<LayoutElement>()->setPreferredHeight(30);
    // Lays everything out once, so that the later checks compare with a settled state.
    Canvas::ForceUpdateCanvases();
    const float bAt = cells[1]->localPosition().x;
    ASSERT_FLOAT_EQ(list->rect().height, 30);

    first->setPreferredWidth(300); // the panel changes; no frame runs
    ExTools::LayoutVGroupRefresh(row->gameObject());
    EXPECT_FLOAT_EQ(cells[1]->localPosition().x, bAt) << "a vertical refresh leaves a row alone";
    // The canvas has no group of its own; the refresh finds the row below it. The first cell grows
    // from 100 to 300, which pushes the second one 200 to the right.
    ExTools::LayoutHGroupRefresh(canvas);
    EXPECT_FLOAT_EQ(cells[0]->rect().width, 300);
    EXPECT_FLOAT_EQ(cells[1]->localPosition().x, bAt + 200);

    rect(list->gameObject(), "r1")->gameObject()->AddComponent<LayoutElement>()->setPreferredHeight(20);
    list->gameObject()->SetActive(false);
    ExTools::LayoutRefresh(canvas); // fitters of inactive objects too
    // The two rows of 30 and 20 add up to 50, although the list is inactive.
    EXPECT_FLOAT_EQ(list->rect().height, 50);
}
