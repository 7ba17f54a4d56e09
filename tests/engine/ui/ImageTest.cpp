/*
 * Checks how an image takes its picture from a sprite path, sizes itself by it, and works out the
 * alpha it is drawn with. A small helper builds each image under its own canvas, and the tests
 * read the results back through getters without running a frame. Failed and substituted sprite
 * lookups are judged by the log as well, through a sink that gathers lines until it is removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {
Image* MakeImage(Vector2 size) {
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* go = canvas->AddChild("img");
    go->AddComponent<RectTransform>()->setSizeDelta(size);
    return go->AddComponent<Image>();
}
} // namespace

TEST(ImageTest, SpriteFromAFileGivesNativeSizeAndAspect) {
    Image* img = MakeImage({200, 200});
    img->setSprite("UI/Common/white");
    ASSERT_NE(img->sprite(), nullptr);
    EXPECT_EQ(img->sprite()->size, Vector2(64, 32));
    EXPECT_FLOAT_EQ(img->preferredSize(0), 64);
    // a 2:1 sprite kept in shape inside a square: full width, half height, centred
    img->setPreserveAspect(true);
    // The scale is the smaller of 200/64 and 200/32, so 3.125, which gives 200 x 100. The rect is
    // measured from a pivot in the middle, so its lower edge is at -50.
    Rect r = img->drawRect();
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(r.height, 100);
    EXPECT_FLOAT_EQ(r.y, -50);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(64, 32));
}

TEST(ImageTest, MissingSpriteIsLoggedAndLeavesNone) {
    std::string logged;
    int sink = Log::AddSink([&](LogLevel, std::string_view m) { logged += std::string(m); });
    Image* img = MakeImage({10, 10});
    img->setSprite("UI/Common/no_such_picture");
    // The sink writes to a local string by reference, so it has to go before that string does.
    Log::RemoveSink(sink);
    EXPECT_EQ(img->sprite(), nullptr);
    EXPECT_NE(logged.find("UI/Common/no_such_picture"), std::string::npos);
    // The path is kept even though loading failed, so a path that is set does not prove there is a
    // sprite.
    EXPECT_EQ(img->spritePath(), "UI/Common/no_such_picture");
}

TEST(ImageTest, FillSlicingMaterialAndGroupAlpha) {
    Sprite::Register("UI/Test/frame", {30, 30}, {8, 6, 8, 6});
    Image* img = MakeImage({100, 50});
    img->setSprite("UI/Test/frame");
    img->setType(Image::Type::Sliced);
    // Opposite borders add up on each axis: 8 + 8 across and 6 + 6 down.
    EXPECT_FLOAT_EQ(img->minSize(0), 16);
    EXPECT_FLOAT_EQ(img->minSize(1), 12);
    img->setType(Image::Type::Filled);
    img->setFillAmount(1.5f);
    // Fill amounts are clamped to 0..1 rather than rejected.
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
    img->setFillAmount(-1);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);

    auto mat = std::make_shared<Material>("grey", "UI/Grey");
    mat->SetFloat("_Amount", 0.7f);
    img->setMaterial(mat);
    EXPECT_FLOAT_EQ(img->material()->GetFloat("_Amount"), 0.7f);

    // groups multiply down the tree until one ignores its parents
    img->setColor({1, 1, 1, 0.5f});
    auto* outer = img->transform()->parent()->gameObject()->AddComponent<CanvasGroup>();
    outer->setAlpha(0.5f);
    // 0.5 from the image's colour times 0.5 from the group on the canvas.
    EXPECT_FLOAT_EQ(img->drawnColor().a, 0.25f);
    auto* own = img->gameObject()->AddComponent<CanvasGroup>();
    own->setIgnoreParentGroups(true);
    // The image's own group adds no fading and cuts off the outer one, so only the colour's 0.5 is
    // left.
    EXPECT_FLOAT_EQ(img->drawnColor().a, 0.5f);
}

TEST(ImageTest, StandInsAreRegisteredWhereNoFileIsAndMissingArtIsNoError) {
    std::vector<std::pair<LogLevel, std::string>> logged;
    const int sink = Log::AddSink([&](LogLevel level, std::string_view m) { logged.emplace_back(level, m); });
    // a folder that does not exist holds nothing: the path is not found, and that is no fault
    EXPECT_FALSE(Resources::Resolve("UI/NoSuchFolder/icon").has_value());
    const int before = Sprite::StandInCount();
    Sprite::RegisterStandIn("UI/NoSuchFolder/icon", {128, 96});
    Sprite::RegisterStandIn("UI/Common/white", {10, 10}); // an image file keeps its own size
    Sprite::RegisterStandIn("", {10, 10});
    auto standIn = Sprite::Load("UI/NoSuchFolder/icon");
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->size, Vector2(128, 96));
    EXPECT_EQ(Sprite::Load("UI/Common/white")->size, Vector2(64, 32));
    EXPECT_EQ(Sprite::StandInCount(), before + 1);
    // a picture nobody registered: one warning however often it is asked for
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Sprite::Load("UI/NoSuchFolder/other"), nullptr);
    Log::RemoveSink(sink);
    int warnings = 0;
    for (const auto& [level, line] : logged) {
        EXPECT_LT(level, LogLevel::Error) << line;
        if (line.find("UI/NoSuchFolder/other") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}
