/*
 * Exercises the UI helper functions one group at a time: loading the grey and colour materials,
 * shortening numbers, finding and equipping child nodes, reparenting and measuring text. The
 * resource tests read the shipped files, or an empty root for the failure case. The tests that
 * build a scene reset the engine first, so objects from an earlier test cannot be found or
 * measured by mistake.
 */
#include "ui/framework/EngineHelper.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Material.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "ui/startup/MyScreen.h"

TEST(EngineHelperTest, GreyMaterialsComeFromTheShippedResources) {
    auto grey = EngineHelper::GetImageGreyShader();
    auto greyObject = EngineHelper::GetImageGreyShader1();
    ASSERT_TRUE(grey);
    ASSERT_TRUE(greyObject);
    EXPECT_EQ(grey->name(), "ImageGreyShader");
    EXPECT_EQ(greyObject->name(), "ImageGreyShader 1");
    EXPECT_NE(grey, greyObject);
    EXPECT_FLOAT_EQ(grey->GetFloat("_GreyAmount"), 1.0f);
    EXPECT_TRUE(greyObject->HasProperty("_Color"));
    // One shared material per resource.
    EXPECT_EQ(EngineHelper::GetImageGreyShader(), grey);
}

TEST(EngineHelperTest, MissingGreyMaterialIsNone) {
    // While this root is in place the materials cannot be found. A material loaded by an earlier
    // test must not be returned in their place.
    Vrel::test::ResourceRoot empty("no-materials");
    EXPECT_EQ(EngineHelper::GetImageGreyShader(), nullptr);
    EXPECT_EQ(EngineHelper::GetImageGreyShader1(), nullptr);
}

TEST(EngineHelperTest, ColourAdjustMaterialAndGreyButtonPictureAreShipped) {
    auto adjust = EngineHelper::GetColorAdjustShader();
    ASSERT_TRUE(adjust);
    EXPECT_EQ(adjust->name(), "ColorAdjustEffect");
    EXPECT_TRUE(EngineHelper::GetImageGreyBtnImage());
}

TEST(EngineHelperTest, LongNumbersAreShortenedAtTheirThresholds) {
    // A threshold itself is still written the shorter way: 10000 stays whole and 10001 becomes
    // 10k. The remainder is cut, so 25500 gives 25k. 19999999 gives 20m and not 19m, which is the
    // result in single precision, where that number becomes 20000000 before the cut. Negative
    // numbers are left as they are.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0"},           {10000, "10000"},     {10001, "10k"},          {25500, "25k"},
        {9999999, "9999k"}, {10000000, "10000k"}, {10000001, "10m"},       {25500000, "25m"},
        {19999999, "20m"},  {-5, "-5"},           {5000000000LL, "5000m"},
    };
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(EngineHelper::LongNumberShow(n), text) << n;
        // Calls with a 32-bit argument must agree with the 64-bit ones. 5000000000 is skipped
        // because the cast would change its value.
        if (n >= INT32_MIN && n <= INT32_MAX) {
            EXPECT_EQ(EngineHelper::LongNumberShow(static_cast<int32_t>(n)), text) << n;
        }
    }
}

TEST(EngineHelperTest, FindTheChildNodePrefersADirectChildThenSearchesDepthFirst) {
    engine::Engine::Reset();
    auto* root = engine::GameObject::Create("root");
    auto* a = root->AddChild("a");
    auto* deep = a->AddChild("target");
    auto* b = root->AddChild("b");
    EXPECT_EQ(EngineHelper::FindTheChildNode(root, "target"), deep->transform()) << "a grandchild";
    auto* direct = root->AddChild("target");
    EXPECT_EQ(EngineHelper::FindTheChildNode(root, "target"), direct->transform()) << "a direct child first";
    b->AddChild("c")->AddChild("d");
    // The root has no direct path c/d, so the path has to be tried again from the nodes below it,
    // and it matches under b.
    EXPECT_EQ(EngineHelper::FindTheChildNode(root, "c/d"), b->transform()->Find("c/d")) << "a path below a child";
    EXPECT_EQ(EngineHelper::FindTheChildNode(root, "none"), nullptr);
    EXPECT_EQ(EngineHelper::AddChildNodeCompnent<engine::Text>(root, "none"), nullptr);
    // Held in a Ref because the next call destroys this component; the Ref can then report that it
    // is gone, where a plain pointer would dangle.
    engine::Ref<engine::Text> first(EngineHelper::AddChildNodeCompnent<engine::Text>(root, "b"));
    auto* again = EngineHelper::AddChildNodeCompnent<engine::Text>(root, "b");
    EXPECT_FALSE(first.alive()) << "the old one was replaced";
    EXPECT_EQ(b->GetComponents<engine::Text>(), std::vector<engine::Text*>{again});
}

TEST(EngineHelperTest, UiReparentingKeepsTheWorldPositionAndTakesTheCanvasScale) {
    engine::Engine::Reset();
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->transform()->setLocalScale({0.5f, 0.5f, 1});
    // Runs after the canvas has its scale of 0.5, the factor that the expected item scale below
    // depends on.
    MyScreen::UpdataMyScreen();
    auto* parent = canvas->AddChild("parent");
    parent->transform()->setLocalPosition({100, 0, 0});
    auto* item = engine::GameObject::Create("item");
    item->transform()->setPosition({30, 40, 0});
    // With the canvas at the origin, the parent stands at world x 50, which is 100 times 0.5. To
    // stay at world (30, 40) the item needs the local position (-40, 80).
    EngineHelper::MyUISetParent(item, parent->transform());
    EXPECT_EQ(item->transform()->parent(), parent->transform());
    EXPECT_NEAR(item->transform()->position().x, 30, 1e-3);
    EXPECT_NEAR(item->transform()->position().y, 40, 1e-3);
    EXPECT_EQ(item->transform()->localScale(), engine::Vector3(1, 1, 1))
        << "2 after keeping the world scale under the half-scale canvas, times its 0.5";

    auto* child = engine::GameObject::Create("child");
    child->transform()->setLocalScale({3, 3, 3});
    // Unlike the call above, this one keeps nothing of the child's former placement: position goes
    // to zero and scale to one, relative to the parent.
    EngineHelper::AddChildNodeToParentNode(parent->transform(), child->transform());
    EXPECT_EQ(child->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(child->transform()->localScale(), engine::Vector3(1, 1, 1));
}

TEST(EngineHelperTest, TextWidthSumsTheAdvancesAtTheTextsSize) {
    engine::Engine::Reset();
    auto* text = engine::GameObject::Create("t")->AddComponent<engine::Text>();
    text->setFontSize(20);
    text->setText("ab");
    EXPECT_EQ(EngineHelper::CalculateLengthOfText(text), 20) << "two narrow characters of half the size";
    // The string passed in is measured in place of the text's own, at the same font size: two
    // full-width characters of 20 and one narrow one of 10 make 50.
    EXPECT_EQ(EngineHelper::CalculateLengthOfText(text, std::string("确定a")), 50);
}
