/*
 * Exercises reading materials from JSON, caching them by resource path and supplying them from
 * code. The parsing test hands parsed text straight to FromJson and touches no files. The loading
 * tests first point the application's data path at a folder, either a temporary one filled by the
 * helper below or the source assets, because resources are looked up under that path. Builders
 * registered by code go through the same Load call as files do, and failures surface as a null
 * pointer, with the log checked where a message is expected.
 */
#include "engine/anim/Material.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Json.h"
#include "tests/support/LevelLog.h"
#include "tests/support/TestEnv.h"

using engine::Color;
using engine::Material;

namespace {

// The data path must be set before this is called, since the target is built from it. A failed
// write ends only this helper, not the calling test, because ASSERT_TRUE returns from the function
// it stands in.
void WriteResource(const std::string& relativePath, const std::string& text) {
    const std::string path = engine::Application::dataPath() + "/" + relativePath;
    engine::FileSystem::CreateDirectories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(engine::FileSystem::WriteText(path, text));
}

} // namespace

TEST(MaterialTest, FileFormRejectsBadMembersAndLeavesTheTargetAlone) {
    // Each row pairs a document with text the error must contain, so a refusal has to say which
    // member was at fault. The two-number colour fails on its length, while three numbers are
    // accepted further down.
    const std::pair<const char*, const char*> bad[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"name": 3})", "name"},
        {R"({"shader": [1]})", "shader"},
        {R"({"properties": [1]})", "properties"},
        {R"({"properties": {"_Tint": [1, 2]}})", "_Tint"},
        {R"({"properties": {"_Tint": [1, "x", 2]}})", "_Tint"},
        {R"({"properties": {"_Tint": "#12"}})", "_Tint"},
        {R"({"properties": {"_On": true}})", "_On"},
    };
    for (const auto& [text, named] : bad) {
        Material target("kept");
        std::string error;
        // Dereferencing the parse result is fine for these rows because each text is well-formed
        // JSON; only its meaning is refused.
        EXPECT_FALSE(Material::FromJson(*engine::Json::Parse(text), target, &error)) << text;
        EXPECT_NE(error.find(named), std::string::npos) << error;
        EXPECT_EQ(target.name(), "kept");
    }

    Material made;
    ASSERT_TRUE(Material::FromJson(*engine::Json::Parse(
                                       R"({"shader": "UI/Grey", "properties": {"_Amount": 0.5, "_Tint": [1, 0, 0],
                                            "_Edge": "#00FF0080"}})"),
                                   made));
    EXPECT_EQ(made.shader(), "UI/Grey");
    EXPECT_FLOAT_EQ(made.GetFloat("_Amount"), 0.5f);
    // Three numbers leave alpha at 1.
    EXPECT_EQ(made.GetColor("_Tint"), Color(1, 0, 0, 1));
    // The last hex pair is alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(made.GetColor("_Edge").a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(made.GetColor("_Missing"), Color::clear());
    EXPECT_FALSE(made.HasProperty("_Missing"));
}

TEST(MaterialTest, LoadReadsOnceCodeWinsAndABadFileIsLogged) {
    engine::Application::SetDataPath(arpg::test::MakeTempDir("res"));
    WriteResource("Mat/Glow.mat", R"({"properties": {"_Power": 2}})");
    WriteResource("Mat/Broken.mat", R"({"properties": {"_Power": "strong"}})");

    auto glow = Material::Load("Mat/Glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->name(), "Glow"); // named after its resource when the file has no name
    // The same pointer comes back, so a change made through one holder is seen by the others. That
    // is why the next step copies the material before altering it.
    EXPECT_EQ(Material::Load("Mat/Glow"), glow);

    // A copy is its own material.
    Material copy(*glow);
    copy.SetFloat("_Power", 5);
    EXPECT_FLOAT_EQ(glow->GetFloat("_Power"), 2.0f);

    int errors = 0;
    // The sink captures a local by reference, so it has to be removed before the test ends. It
    // counts only errors naming the broken resource, which keeps other log lines out of the tally.
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error && line.find("Mat/Broken") != std::string_view::npos) ++errors;
    });
    EXPECT_EQ(Material::Load("Mat/Broken"), nullptr);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Material::Load("Mat/None"), nullptr);

    // The file's material has already been loaded here, yet the builder must win on the next Load
    // instead of the cached one.
    Material::Register("Mat/Glow", [] { return std::make_shared<Material>("CodeGlow"); });
    EXPECT_EQ(Material::Load("Mat/Glow")->name(), "CodeGlow");
}

TEST(MaterialTest, TheShippedMaterialsRead) {
    engine::Application::SetDataPath(arpg::test::SourceAssetsDir());
    auto grey = Material::Load("UI/Material/ImageGreyShader");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->shader(), "UI/Grey");
    EXPECT_FLOAT_EQ(grey->GetFloat("_GreyAmount"), 1.0f);
    EXPECT_EQ(grey->GetColor("_Color"), Color(1, 1, 1, 1));
    auto dim = Material::Load("UI/Material/ImageGreyShader 1");
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->name(), "ImageGreyShader 1");
    EXPECT_FLOAT_EQ(dim->GetFloat("_Brightness"), 0.8f);
}

TEST(MaterialTest, ABuilderThrowingAnythingIsLoggedWithItsPathAndGivesNone) {
    arpg::test::LevelLog log(engine::LogLevel::Exception);
    // An int is not a std::exception, so only a catch-all handler can stop it.
    Material::Register("Mat/Throws", []() -> std::shared_ptr<Material> { throw 7; });
    EXPECT_EQ(Material::Load("Mat/Throws"), nullptr);
    EXPECT_EQ(log.Count({"material builder 'Mat/Throws' threw"}), 1) << log.Lines().size();
}
