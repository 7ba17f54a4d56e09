/*
 * Opens the shared dialogs through the UI manager, fills them with texts and callbacks, and checks
 * their layout, their buttons and the manager's count of stacked panels. A dialog is opened first
 * and filled afterwards, and a closed one may be handed out again, so filling it has to undo what
 * the previous use left behind. Buttons are invoked directly, while the blank press goes through
 * the engine's input and needs frames to be noticed.
 */
#include "ui/framework/CommonDialogs.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "tests/ui/framework/PanelTestSupport.h"

using namespace panels::test;
using engine::GameObject;

namespace {

class CommonDialogsTest : public PanelFixture {
protected:
    // Runs the button's handlers without any hit test, so a hidden button would answer too;
    // visibility has to be checked separately. The object must carry a Button.
    static void Click(const engine::Ref<GameObject>& button) { button.get()->GetComponent<engine::Button>()->onClick.Invoke(); }
};

} // namespace

TEST_F(CommonDialogsTest, AQuestionWithOnlyAnOkCallbackShowsOneButtonAndRunsItAfterClosing) {
    auto* dialog = ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel);
    ASSERT_TRUE(dialog);
    // Starts at -1 so that a callback that never ran cannot be mistaken for one that ran with an
    // empty stack, which gives 0.
    int stackedWhenRun = -1;
    dialog->SetCommonTips("提示_标题", "提示_网络异常", "通用_取消", "通用_确定", {},
                          [&] { stackedWhenRun = ui->GetStaCurrentUIFormsCount(); });
    EXPECT_FALSE(dialog->CloseObject.get()->activeSelf());
    EXPECT_TRUE(dialog->OKObject.get()->activeSelf());
    EXPECT_EQ(dialog->tips.get()->text(), Vrel::VrelExtend::ToText("提示_网络异常"));
    EXPECT_FALSE(dialog->tips.get()->text().empty());
    Tick(1);
    Click(dialog->OKObject);
    EXPECT_EQ(stackedWhenRun, 0) << "closed first, then the callback";
    // The stack is already empty during the click, but the object itself is given half a second to
    // disappear.
    Wait(0.5f);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());

    // Reused for the next question, both buttons this time.
    auto* again = ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel);
    EXPECT_EQ(again, dialog);
    bool closed = false;
    // The same object had its close button hidden by the first question, so setting a close
    // callback has to show it again.
    again->SetCommonTips("提示_标题", "提示_网络异常", "通用_取消", "通用_确定", [&] { closed = true; }, [] {});
    EXPECT_TRUE(again->CloseObject.get()->activeSelf());
    Click(again->CloseObject);
    EXPECT_TRUE(closed);
}

TEST_F(CommonDialogsTest, TheScrollingQuestionScrollsOnlyWhenItsTextIsLongerThanTheView) {
    auto* dialog = ui->OpenUIForms<CommonTipsPanel>(UIPanelType::CommonTipsPanel);
    ASSERT_TRUE(dialog);
    dialog->SetCommonTips("title", "short", {}, [] {});
    EXPECT_FALSE(dialog->scrollRect.get()->vertical);
    EXPECT_FLOAT_EQ(dialog->Content.get()->rect().height, dialog->mask.get()->rect().height);
    EXPECT_EQ(dialog->title.get()->text(), "title") << "ready texts, not keys";

    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "a long line of rules text\n";
    // The dialog is refilled without being reopened, so scrolling must be decided again for each
    // text: the short one made the content exactly as high as the mask, sixty lines make it
    // higher.
    dialog->SetCommonTips("title", longText, {}, [] {});
    EXPECT_TRUE(dialog->scrollRect.get()->vertical);
    EXPECT_GT(dialog->Content.get()->rect().height, dialog->mask.get()->rect().height);
}

TEST_F(CommonDialogsTest, AnExplanationNearTheBottomRightOpensAboveAndToTheLeftAndAnyPressClosesIt) {
    auto* panel = ui->OpenUIForms<CommonExplainPanel>(UIPanelType::CommonExplainPanel);
    ASSERT_TRUE(panel);
    auto* canvas = dynamic_cast<engine::RectTransform*>(GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS)->transform());
    const engine::Vector3 c = canvas->position();
    const engine::Rect r = canvas->rect();
    // The point lies 20 units inside the right and bottom edges. On a canvas of 1000 by 600
    // centred on zero it would be (480, -280), which leaves no room to the right or below.
    panel->Init({c.x + r.width * 0.5f - 20, c.y - r.height * 0.5f + 20, 0}, "t", "e");
    EXPECT_EQ(panel->BGNode.get()->pivot(), engine::Vector2(0, 0)) << "stands above the point";
    EXPECT_EQ(panel->describeNode.get()->transform()->localScale(), engine::Vector3(-1, 1, 1)) << "opens left";
    // The title is mirrored a second time, since -1 times -1 gives upright text inside the
    // mirrored node.
    EXPECT_EQ(panel->title.get()->transform()->localScale(), engine::Vector3(-1, 1, 1)) << "texts read normally";

    // The second call on the open panel must also take back the mirroring from the first.
    panel->Init({c.x - r.width * 0.5f + 20, c.y + r.height * 0.5f - 20, 0}, "t", "e");
    EXPECT_EQ(panel->BGNode.get()->pivot(), engine::Vector2(0, 1)) << "top-left: hangs below and right";
    EXPECT_EQ(panel->describeNode.get()->transform()->localScale(), engine::Vector3(1, 1, 1));

    Tick(1);
    engine::Input::FeedMouseButton(0, true);
    // The press is held for one frame so that the panel can see it before the release is fed.
    Tick(1);
    engine::Input::FeedMouseButton(0, false);
    Wait(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(CommonDialogsTest, TheTextDialogsShowTheirTextsAndCloseFromTheirButtons) {
    auto* big = ui->OpenUIForms<CommonBigTipsPanel>(UIPanelType::CommonBigTipsPanel);
    ASSERT_TRUE(big);
    big->Init("Rules", "Every rule");
    EXPECT_EQ(big->tips.get()->text(), "Every rule");
    big->transform()->FindDeep("btn_close")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 0);

    auto* info = ui->OpenUIForms<ShowInfoPanel>(UIPanelType::ShowInfoPanel);
    ASSERT_TRUE(info);
    // The second argument may be null; the texts are still shown.
    info->Init("Gem", nullptr, "Shiny");
    EXPECT_EQ(info->explain.get()->text(), "Shiny");
    ASSERT_TRUE(info->maskButton.alive()) << "closes on a blank touch";
    info->transform()->FindDeep("btn_ok")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 0);
}

TEST_F(CommonDialogsTest, AskingForTheWrongPanelClassGivesNothing) {
    // A mismatch between the requested class and the panel behind the type gives null and not a
    // wrongly typed pointer.
    EXPECT_EQ(ui->OpenUIForms<TipsPanel>(UIPanelType::ShowInfoPanel), nullptr);
}
