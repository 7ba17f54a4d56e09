/*
 * Writes a panel template as JSON into a temporary asset folder, loads it through Resources and
 * instantiates it under the test canvas. The checks then follow the JSON fields into the live
 * components: stretched anchors, text size, a reference to another component and the layout
 * group's placement. A final click at the computed screen position shows that the loaded button
 * really works.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/io/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

struct UiTemplateTest : UiTestScene {
    std::string assets;
    void SetUp() override {
        // The base SetUp comes first because it creates the screen and canvas that the tests
        // instantiate into.
        UiTestScene::SetUp();
        assets = arpg::test::MakeTempDir("assets");
        // Resources paths are resolved under this folder, so the template has to be written there
        // before it is loaded.
        Application::SetDataPath(assets);
    }
};

TEST_F(UiTemplateTest, JsonTemplatesNameUiComponentsAndFields) {
    FileSystem::CreateDirectories(assets + "/UIPanelPrefabs");
    FileSystem::WriteText(assets + "/UIPanelPrefabs/OkPanel.prefab", R"({
      "name": "OkPanel",
      "components": [
        {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeDelta": {"x": -100, "y": -100}}},
        {"type": "VerticalLayoutGroup", "fields": {"spacing": 10, "padding": {"left": 5, "top": 5},
                                                 "childControlHeight": false, "childForceExpandHeight": false}}
      ],
      "children": [
        {"name": "title", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": {"x": 0, "y": 60}}},
          {"type": "Text", "fields": {"text": "<b>确定</b>", "fontSize": 30, "alignment": 4}}]},
        {"name": "btn_ok", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": {"x": 0, "y": 80}}},
          {"type": "Image", "fields": {"color": "#00FF00"}},
          {"type": "Button", "fields": {"interactable": true, "targetGraphic": "btn_ok#Image"}}]}
      ]
    })");
    // The path is relative to the data folder and leaves out the .prefab ending.
    GameObject* tmpl = Resources::Load("UIPanelPrefabs/OkPanel");
    ASSERT_NE(tmpl, nullptr);
    UiNode panel(Instantiate(tmpl, canvas.rect()));
    Canvas::ForceUpdateCanvases();
    // Anchors from 0 to 1 stretch the panel over the 1000x1000 canvas, and the sizeDelta of -100
    // takes 100 off each axis.
    EXPECT_EQ(panel.rect()->rect().size(), Vector2(900, 900));
    auto* title = panel.go()->transform()->Find("title")->GetComponent<Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontSize(), 30);
    // Two full-width glyphs at size 30 make 60; the bold tags add no width.
    EXPECT_FLOAT_EQ(title->preferredWidth(), 60);
    auto* ok = panel.go()->transform()->Find("btn_ok");
    auto* button = ok->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The JSON names the target as "btn_ok#Image", an object and a component on it, and it must
    // resolve to the instance's own Image, not the template's.
    EXPECT_EQ(button->targetGraphic(), ok->GetComponent<Graphic>());
    // the group placed the button under the title: 5 + 60 + 10 from the top
    auto* okRect = dynamic_cast<RectTransform*>(ok);
    // The last 40 is half the button's height of 80, as the position is measured to its centre.
    EXPECT_FLOAT_EQ(okRect->anchoredPosition().y, -(5 + 60 + 10 + 40));
    int clicked = 0;
    button->onClick.AddListener([&] { ++clicked; });
    // The panel's top edge is 50 below the screen's top, so the button's centre is at 950 - 115 =
    // 835.
    Click({500, 1000 - 50 - 5 - 60 - 10 - 40});
    EXPECT_EQ(clicked, 1);
}
