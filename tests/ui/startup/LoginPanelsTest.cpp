/*
 * Checks the log-in panel and the new-version dialog on their own, without the start-up steps
 * around them. Both are passive: a type or status number picks which views are visible, and the
 * buttons run whatever actions the owner handed in. The tests therefore call the handlers directly
 * and look at active objects, texts and counters.
 */
#include "ui/startup/LoginPanels.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

class LoginPanelsTest : public panels::test::PanelFixture {
protected:
    InlandLoginPanel* Login() {
        auto* p = ui->OpenUIForms<InlandLoginPanel>(UIPanelType::InlandLoginPanel);
        EXPECT_NE(p, nullptr);
        return p;
    }
};

} // namespace

TEST_F(LoginPanelsTest, EachTypeShowsItsViewAndTitle) {
    InlandLoginPanel* p = Login();
    struct Case {
        int type;
        bool login, loggingIn, check, restart, change;
        const char* titleKey;
    };
    // Types 2 and 3 share the logging-in view and differ only in the change-account button. Type 0
    // hides everything, and its title is simply the one type 5 left, so it has to follow a row
    // with that title.
    const Case cases[] = {
        {1, true, false, false, false, false, "登录_登录方式"}, {2, false, true, false, false, false, "登录_登录方式"},
        {3, false, true, false, false, true, "登录_登录方式"},  {4, false, false, true, false, false, "登录_提示"},
        {5, false, false, false, true, false, "登录_提示"},     {0, false, false, false, false, false, "登录_提示"},
    };
    // One panel goes through all the types in turn, so a view left on by the previous type fails
    // the row after it.
    for (const auto& c : cases) {
        p->ChangePanelType(c.type);
        EXPECT_EQ(p->loginGo->activeSelf(), c.login) << c.type;
        EXPECT_EQ(p->loginIngGo->activeSelf(), c.loggingIn) << c.type;
        EXPECT_EQ(p->loadCheckGo->activeSelf(), c.check) << c.type;
        EXPECT_EQ(p->RestartGame->activeSelf(), c.restart) << c.type;
        EXPECT_EQ(p->btn_changeAcount->activeSelf(), c.change) << c.type;
        EXPECT_EQ(p->txt_title->text(), Vrel::VrelExtend::ToText(c.titleKey)) << c.type; // 0 keeps the title
    }
    // Statuses 1 and 2 show the same choice.
    p->SetLoginPanelStatus(GameLoginPanelStatus::SelectWithoutGuest);
    EXPECT_TRUE(p->loginGo->activeSelf());
}

TEST_F(LoginPanelsTest, ButtonsRunTheRegisteredActionsAndNothingWithoutThem) {
    InlandLoginPanel* p = Login();
    p->OnclickQuit(); // no action: the sound only
    int left = 0, right = 0;
    p->RegisterAction([&] { ++left; }, [&] { ++right; });
    p->OnclickQuit();
    p->OnclickUpdate();
    // Registering replaces both actions, and null removes one. The next quit leaves left at 1,
    // while right goes from 1 to 11; a kept old action would have made it 12.
    p->RegisterAction(nullptr, [&] { right += 10; });
    p->OnclickQuit();
    p->OnclickUpdate();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 11);

    auto* dialog = ui->OpenUIForms<NewVersionPanel>(UIPanelType::NewVersionPanel);
    ASSERT_NE(dialog, nullptr);
    dialog->OnclickUpdate(); // nothing set yet
    // Only the first action is set, so quit raises left to 2 and update must cope with null.
    dialog->Init(
        "登录_立即更新", [&] { ++left; }, nullptr);
    EXPECT_EQ(dialog->txt_desc->text(), "登录_立即更新"); // shown as given, not looked up
    dialog->OnclickQuit();
    dialog->OnclickUpdate();
    EXPECT_EQ(left, 2);
    EXPECT_TRUE(dialog->gameObject()->activeSelf()); // the dialog never closes itself
}
