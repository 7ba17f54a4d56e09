/*
 * Plays pointer, wheel, key and text input into single widgets on a 1000x1000 canvas and checks
 * their values, visuals and callbacks. Each test builds its widget from UiNode parts, wires the
 * graphics or text it drives, and runs frames so that the input is handled. Positions are worked
 * out by hand from the canvas centre at screen (500, 500). The recorded callback lists matter as
 * much as the final values, since they also show a missing, repeated or misordered notification.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using WidgetTest = UiTestScene;

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    auto* group = canvas.Add<ToggleGroup>();
    Toggle* t[3];
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The toggles stand at x -300, 0 and 300 from the centre, so the middle one covers screen
        // (500, 500).
        UiNode n = canvas.Child("t" + std::to_string(i)).Size(100, 100).Pos(-300.0f + 300 * i, 0).Image();
        n.Toggle(i == 0, [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        t[i] = n.Get<Toggle>();
        t[i]->graphic.Reset(n.Child("check").Stretch().Image().Get<Image>());
        t[i]->setGroup(group);
    }
    Click({500, 500}); // the middle one
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[1]->isOn());
    // The check mark is hidden through its alpha; its object is not what the test looks at.
    EXPECT_EQ(t[0]->graphic->tint().a, 0.0f);
    Click({500, 500}); // the only one on stays on
    EXPECT_TRUE(t[1]->isOn());
    // The old toggle reports off before the new one reports on, and the second click on the active
    // toggle reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    // With this set, a click may turn off the last active toggle and leave the group with none.
    group->allowSwitchOff = true;
    Click({500, 500});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetTest, SliderFollowsThePointerAndKeepsItsRange) {
    UiNode s = canvas.Child("slider").Size(400, 40).Image(); // the track takes the pointer
    UiNode fill = s.Child("fill").Stretch().Image();
    UiNode handle = s.Child("handle").Size(20, 40).Image();
    auto* slider = s.Add<Slider>();
    slider->fillRect.Reset(fill.rect());
    slider->handleRect.Reset(handle.rect());
    slider->setRange(0, 10);
    slider->setWholeNumbers(true);
    std::vector<float> values;
    // The listener is added after the range and whole-number setup, so only later changes are
    // recorded.
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The 400-wide track runs from x 300 to 700, so 380 is (380 - 300) / 400 = 0.2, which is 2 in
    // the range 0 to 10.
    Press({380, 500}, true); // a fifth of the way
    EXPECT_FLOAT_EQ(slider->value(), 2);
    MoveTo({900, 500}); // far past the end
    Press({900, 500}, false);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // At the maximum the fill's right anchor reaches the end of the track.
    EXPECT_FLOAT_EQ(fill.rect()->anchorMax().x, 1.0f);
    slider->setValue(5);
    EXPECT_FLOAT_EQ(handle.rect()->anchorMin().x, 0.5f);
    slider->SetValueWithoutNotify(7);
    // Setting 5 from code notifies like a drag does, while the silent 7 is missing. Releasing the
    // pointer at 900 adds no second 10.
    EXPECT_EQ(values, (std::vector<float>{2, 10, 5}));
}

TEST_F(WidgetTest, ScrollbarDrivesAndFollowsItsScrollView) {
    UiNode view = canvas.Child("view").Size(400, 400);
    UiNode content = view.Scroll();
    content.Size(0, 1600);
    UiNode bar = canvas.Child("bar").Size(20, 400).Pos(220, 0).Image();
    UiNode handle = bar.Child("handle").Stretch().Image();
    auto* sb = bar.Add<Scrollbar>();
    sb->direction = Scrollbar::Direction::BottomToTop;
    sb->handleRect.Reset(handle.rect());
    auto* sr = view.Get<ScrollRect>();
    sr->verticalScrollbar.Reset(sb);
    arpg::test::RunFrames(2);
    // The handle shows the visible share of the content: 400 / 1600 = 0.25. A value of 1 is the
    // top.
    EXPECT_FLOAT_EQ(sb->size(), 0.25f);
    EXPECT_FLOAT_EQ(sb->value(), 1.0f);
    sb->setValue(0); // to the bottom
    arpg::test::RunFrames(1);
    // The content can travel 1600 - 400 = 1200 units, all of them used at value 0.
    EXPECT_NEAR(content.rect()->anchoredPosition().y, 1200, 0.5f);
    // Now the other way round: the view is moved and the bar must take over the position on the
    // next frame.
    sr->setVerticalNormalizedPosition(0.5f);
    arpg::test::RunFrames(1);
    EXPECT_NEAR(sb->value(), 0.5f, 1e-3f);
}

TEST_F(WidgetTest, DropdownOpensChoosesAndClosesOnAClickOutside) {
    UiNode d = canvas.Child("dd").Size(300, 60).Image();
    UiNode caption = d.Child("Label").Stretch().Text("");
    auto* dd = d.Add<Dropdown>();
    dd->captionText.Reset(caption.Get<Text>());
    dd->AddOptions({"一", "二", "三"});
    std::vector<int> chosen;
    dd->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    // The caption shows the first option as soon as options are added, before anything is chosen.
    EXPECT_EQ(caption.Get<Text>()->text(), "一");
    Click({500, 500});
    ASSERT_TRUE(dd->isExpanded());
    // the list hangs below: items of 60 from y 470 down; the third is at 470 - 150
    Click({500, 470 - 150});
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(caption.Get<Text>()->text(), "三");
    Click({500, 500});
    Click({50, 950}); // outside: closes, nothing chosen
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(chosen.size(), 1u);
    dd->setValue(99);
    // With three options 99 is out of range, and the value stays at 2, the last valid index.
    EXPECT_EQ(dd->value(), 2);
}

TEST_F(WidgetTest, InputFieldFiltersByContentTypeAndLimit) {
    UiNode f = canvas.Child("input").Size(300, 60).Image();
    UiNode label = f.Child("Text").Stretch().Text("");
    UiNode hint = f.Child("Placeholder").Stretch().Text("输入");
    auto* input = f.Add<InputField>();
    input->textComponent.Reset(label.Get<Text>());
    input->placeholder.Reset(hint.Get<Text>());
    std::string ended;
    input->onEndEdit.AddListener([&](const std::string& s) { ended = s; });

    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* result;
    };
    // A limit of 0 means no limit. Limits count characters, not bytes: three Chinese characters
    // pass a limit of 3 although they take nine bytes in UTF-8. Characters that a type refuses are
    // dropped and typing goes on after them, as in "-12-3a4" giving "-1234", while a line break in
    // the single-line field loses all that follows it.
    const Case cases[] = {
        {InputField::ContentType::Standard, 0, "ab\n中文", "ab"},
        {InputField::ContentType::Standard, 3, "名字很长", "名字很"},
        {InputField::ContentType::IntegerNumber, 0, "-12-3a4", "-1234"},
        {InputField::ContentType::DecimalNumber, 0, "3.1.4", "3.14"},
        {InputField::ContentType::Alphanumeric, 0, "a_b-1!", "ab1"},
        {InputField::ContentType::Pin, 4, "12a345", "1234"},
        {InputField::ContentType::Name, 0, " Ann  Lee", "Ann Lee"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty text so that the previous result cannot use up the limit
        // or affect the filter.
        input->SetTextWithoutNotify("");
        input->setContentType(c.type);
        input->setCharacterLimit(c.limit);
        // Typed text reaches only a focused field, so the field is activated before the text is
        // fed.
        input->ActivateInputField();
        EventSystem::FeedText(c.typed);
        arpg::test::RunFrames(1);
        EXPECT_EQ(input->text(), c.result) << c.typed;
    }
    // The placeholder is off while the field holds text.
    EXPECT_FALSE(hint.Get<Text>()->enabled());
    // backspace removes one character, whatever its byte length
    input->setContentType(InputField::ContentType::Standard);
    input->setCharacterLimit(0);
    // The field still has the focus from the last case, which is why Backspace works without
    // another activation.
    input->setText("密码");
    Input::FeedKey(KeyCode::Backspace, true);
    arpg::test::RunFrames(1);
    Input::FeedKey(KeyCode::Backspace, false);
    EXPECT_EQ(input->text(), "密");
    input->setContentType(InputField::ContentType::Password);
    // The mask is only in the label. The field keeps the real text, and the end-edit callback
    // below receives that and not the asterisk.
    EXPECT_EQ(label.Get<Text>()->text(), "*");
    // Return ends the edit
    Input::FeedKey(KeyCode::Return, true);
    arpg::test::RunFrames(1);
    Input::FeedKey(KeyCode::Return, false);
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ended, "密");
    // typing while not focused does nothing
    EventSystem::FeedText("x");
    arpg::test::RunFrames(1);
    EXPECT_EQ(input->text(), "密");
}

TEST_F(WidgetTest, WheelScrollsTheViewUnderThePointerWithinItsEnds) {
    UiNode view = canvas.Child("view").Size(400, 400);
    UiNode content = view.Scroll();
    content.Size(0, 1000);
    auto* sr = view.Get<ScrollRect>();
    sr->movementType = ScrollRect::MovementType::Clamped;
    sr->scrollSensitivity = 10;
    EventSystem::FeedScroll({500, 500}, {0, -5}); // wheel down: the content moves up
    arpg::test::RunFrames(1);
    // Five wheel steps at a sensitivity of 10 move the content 50 units.
    EXPECT_FLOAT_EQ(content.rect()->anchoredPosition().y, 50);
    EventSystem::FeedScroll({500, 500}, {0, -500});
    arpg::test::RunFrames(1);
    // The content is 1000 high in a 400-high view, so 600 is as far as it can go, not the 5000 the
    // wheel asks for.
    EXPECT_FLOAT_EQ(content.rect()->anchoredPosition().y, 600); // stops at the bottom end
    EventSystem::FeedScroll({50, 50}, {0, 50});                 // not over the view: nothing moves
    arpg::test::RunFrames(1);
    // The view covers 300 to 700 on both axes. The wheel was turned upwards here, so a view that
    // wrongly reacted would have left its bottom end and been noticed.
    EXPECT_FLOAT_EQ(content.rect()->anchoredPosition().y, 600);
}
