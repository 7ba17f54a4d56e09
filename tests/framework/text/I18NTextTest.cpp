/*
 * Checks how a text with several languages is split and picked from, and how numbered placeholders
 * are filled in. I18NText takes an origin string made of <lang=...> parts, finds the part for a
 * language and falls back to the Default part, or to the whole string when it has no valid part.
 * The language used by ToString is process-wide state, set through Application and StaticText, so
 * that test sets it itself. The origin string is the stored form, and the parts are rebuilt from
 * it after loading.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/FieldJson.h"
#include "engine/io/Json.h"
#include "framework/text/I18NText.h"
#include "framework/text/StaticText.h"
#include "framework/text/TextFormat.h"

using namespace Vrel;

namespace {

// Found says whether the language itself has a part, so it is false when expected holds the
// Default text or the plain string.
struct PartCase {
    const char* text;
    const char* language;
    const char* expected;
    bool found;
    int languageCount;
};

// The count is of distinct language names, not of parts: "ChineseSimplified|Chinese" and "English"
// make 3, "English|English" followed by another English part makes 1, and the first part wins.
// German gets "" from the text without a Default part. A header that is empty, broken by a line
// break or never closed is no part, so the string comes back whole.
TEST(I18NTextTest, ServerTextsPickTheirLanguagePart) {
    const char* two = "<lang=ChineseSimplified|Chinese>新版本上线</lang><lang=English>New version</lang>";
    const char* withDefault = "<lang=Default>维护公告</lang><lang=English>Maintenance</lang>";
    const PartCase cases[] = {
        {two, "Chinese", "新版本上线", true, 3},
        {two, "ChineseSimplified", "新版本上线", true, 3},
        {two, "English", "New version", true, 3},
        {two, "German", "", false, 3},
        {withDefault, "German", "维护公告", false, 2},
        {withDefault, "Default", "维护公告", true, 2},
        {withDefault, "English", "Maintenance", true, 2},
        {"<lang=Default>只有默认</lang>", "English", "只有默认", false, 1},
        {"plain text", "English", "plain text", false, 0},
        {"<lang=>empty list</lang>", "English", "<lang=>empty list</lang>", false, 0},
        {"before <lang=English>inside</lang> after", "English", "inside", true, 1},
        {"<lang=English|English>first</lang><lang=English>second</lang>", "English", "first", true, 1},
        {"<lang=English>multi\nline</lang>", "English", "multi\nline", true, 1},
        {"<lang=Eng\nlish>broken header</lang>", "English", "<lang=Eng\nlish>broken header</lang>", false, 0},
        {"<lang=English>unclosed", "English", "<lang=English>unclosed", false, 0},
        {"<lang=English></lang>", "English", "", true, 1},
        {"<lang=||English||>a</lang>", "English", "a", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.language);
        I18NText t(c.text);
        auto [text, found] = t.ToStringByLanguage(c.language);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(t.LanguageCount(), c.languageCount);
        // A text counts as pure when no language was recognised in it, even if it contains
        // something that looks like a tag.
        EXPECT_EQ(t.IsPureText(), c.languageCount == 0);
        EXPECT_EQ(t.ToOriginString(), c.text);
    }
}

TEST(I18NTextTest, ToStringFollowsTheCurrentLanguageAndTheLatestText) {
    engine::Application::SetSystemLanguage("English");
    I18NText t("<lang=Chinese>中文</lang><lang=English>English</lang>");
    EXPECT_EQ(t.ToString(), "English");
    EXPECT_EQ(static_cast<std::string>(t), "English");
    // The language set here takes over from the system language, and the existing object follows
    // at once because ToString looks it up on each call.
    StaticText::SetNowUseLanguage("Chinese");
    EXPECT_EQ(t.ToString(), "中文");
    t.Set("<lang=Chinese>新的</lang>");
    EXPECT_EQ(t.ToString(), "新的");
    EXPECT_TRUE(I18NText().IsOriginStringNull());
    EXPECT_FALSE(t.IsOriginStringNull());
}

// The JSON holds the origin string alone. The parts are not stored, so OnAfterDeserialize has to
// be called after FromJsonText.
TEST(I18NTextTest, StoredAsItsOriginalTextAndRebuiltAfterLoading) {
    I18NText saved("<lang=English>Hi</lang>");
    const std::string text = engine::ToJsonText(saved);
    EXPECT_EQ(text, R"({"originString":"<lang=English>Hi</lang>"})");
    I18NText loaded;
    ASSERT_TRUE(engine::FromJsonText(loaded, text));
    loaded.OnAfterDeserialize();
    EXPECT_EQ(loaded.ToStringByLanguage("English").first, "Hi");
    EXPECT_EQ(loaded.LanguageCount(), 1);
}

// Arguments are 3 and "x". A placeholder with no argument, such as {2}, stays as written, a width
// or format after the number is accepted but has no effect, and doubled braces become single ones,
// so "{{0}}" prints as "{0}".
TEST(TextFormatTest, SubstitutesNumberedArgumentsOnly) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"第{0}章", "第3章"},
        {"{1}/{0}", "x/3"},
        {"{0}{0}", "33"},
        {"{{0}} is {0}", "{0} is 3"},
        {"{2} stays", "{2} stays"},
        {"{0:F1} and {1,5}", "3 and x"},
        {"%s %d {x} { 0}", "%s %d {x} { 0}"},
        {"open { and }", "open { and }"},
        {"{0", "{0"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextFormat::Format(c.format, 3, "x"), c.expected) << c.format;
    // Other argument types take their text form too; a bool is written "True" with a capital
    // letter.
    EXPECT_EQ(TextFormat::Format("{0}|{1}|{2}", 1.5, true, int64_t{-9}), "1.5|True|-9");
}

} // namespace
