/*
 * Exercises the components that fill labels by text id, using the localisation files under the
 * default data path with English as the device language. Each test builds its labels, adds the
 * component and then runs one frame, because the texts are written when the component starts and
 * not when it is added.
 */
#include "framework/text/I18nAutoAssignment.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkComponentTypes.h"
#include "framework/text/LauguageMgr.h"
#include "framework/text/StaticText.h"
#include "framework/text/TisI18n.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

namespace {

// The "?" shown by default tells a label nobody wrote to from one that was set to empty text. A
// null parent leaves the object at the root.
engine::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& shown = "?") {
    auto* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform());
    auto* text = go->AddComponent<engine::Text>();
    text->setText(shown);
    return text;
}

class I18nComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language has to be set before Init, which reads it once to choose the column to
        // load.
        engine::Application::SetSystemLanguage("English");
        StaticText::Init();
    }
};

// Labels named "I18n_" + id get the id's text when the component starts and on Refresh, inactive
// ones too; other labels keep what they show.
TEST_F(I18nComponentsTest, AutoAssignmentFillsPrefixedLabels) {
    auto* root = engine::GameObject::Create("Panel");
    auto* own = root->AddComponent<engine::Text>();
    auto* child = Label("I18n_通用_确定", root);
    auto* hidden = Label("I18n_角色_星级", child->gameObject());
    hidden->gameObject()->SetActive(false);
    auto* plain = Label("Title", root, "kept");
    auto* unknown = Label("I18n_没有_这个", root);
    root->AddComponent<I18nAutoAssignment>();
    arpg::test::RunFrames(1);

    EXPECT_EQ(child->text(), "OK");
    // The placeholder stays as it is: this component assigns the text without formatting it.
    EXPECT_EQ(hidden->text(), "{0}星");
    EXPECT_EQ(plain->text(), "kept");
    // An id that is not in the tables empties the label instead of leaving the "?" in place.
    EXPECT_EQ(unknown->text(), "");
    EXPECT_EQ(own->text(), ""); // the object itself is named without the prefix

    child->setText("changed");
    root->GetComponent<I18nAutoAssignment>()->Refresh();
    EXPECT_EQ(child->text(), "OK");
}

TEST_F(I18nComponentsTest, TisI18nFormatsItsTextWithTheCount) {
    auto* label = Label("Stars", nullptr);
    auto* tis = label->gameObject()->AddComponent<TisI18n>();
    // The fields are filled in before the first frame, since the component uses them when it
    // starts: "{0}星" with the count "3" becomes "3星".
    tis->TextName = "角色_星级";
    tis->count = "3";
    tis->text = engine::Ref<engine::Text>(label);
    arpg::test::RunFrames(1);
    EXPECT_EQ(label->text(), "3星");
}

// Templates name the three by type.
TEST_F(I18nComponentsTest, TypesAreRegisteredByName) {
    RegisterFrameworkComponentTypes(); // what the framework's start-up does
    auto* go = engine::GameObject::Create("Texts");
    for (const char* type : {"I18nAutoAssignment", "TisI18n", "LauguageMgr"})
        EXPECT_NE(go->AddComponent(type), nullptr) << type;
    EXPECT_NE(go->GetComponent<LauguageMgr>(), nullptr);
}

} // namespace
