// The manager's feedback operations with the real tip, bubble and wait-panel templates.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/Tips.h"
#include "ui/framework/VrelWebView.h"

using namespace panels::test;
using engine::GameObject;

namespace {

// Adds a target to point at and a mouse press to the panel fixture. The tests look at objects
// while animations run, so the waits are chosen to fall before or after the end of a given
// animation.
class FeedbackTest : public PanelFixture {
protected:
    // Creates a free-standing rectangle centred on the given world position. A size of 100 by 60
    // at the origin therefore has its top edge at y 30 and its bottom edge at y -30, which the
    // bubble tests build on.
    static GameObject* Target(engine::Vector3 at, engine::Vector2 size) {
        auto* go = GameObject::Create("target");
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->setSizeDelta(size);
        rt->setPosition(at);
        return go;
    }
    static void Press() {
        engine::Input::FeedMouseButton(0, true);
        // The frame must run while the button is down, otherwise nothing would ever see the press.
        Tick(1);
        engine::Input::FeedMouseButton(0, false);
    }
};

} // namespace

TEST_F(FeedbackTest, ANewStandardTipReplacesTheOneOnScreenAndRisesInRealTime) {
    // Scaled time now stands still, so the rise and the return to the pool can only pass if the
    // tip runs on real time.
    engine::Time::setTimeScale(0);
    engine::Text* first = ui->ShowTip("first");
    ASSERT_TRUE(first);
    // ShowTip returns the text component; the tip object that is pooled and moved is its parent.
    GameObject* firstTip = first->transform()->parent()->gameObject();
    EXPECT_EQ(firstTip->transform()->parent()->gameObject(), Layer(SystemDefine::SYS_TIPS_NODE));
    Tick(2);
    engine::Text* second = ui->ShowTip("second");
    GameObject* tip = second->transform()->parent()->gameObject();
    // The pool may hand the same object straight back for the second tip, so the first must be
    // either inactive or that very object.
    EXPECT_FALSE(firstTip->activeSelf() && firstTip != tip) << "the first went back to the pool at once";
    EXPECT_EQ(second->text(), "second");
    EXPECT_EQ(second->fontSize(), 45);
    EXPECT_TRUE(tip->GetComponent<engine::Image>()->enabled());

    const float startY = tip->transform()->position().y;
    Wait(0.6f);
    EXPECT_NEAR(tip->transform()->position().y - startY, TipTxt::kRise, 0.01f) << "paused game, real-time rise";
    EXPECT_TRUE(tip->activeSelf());
    // Together with the wait before it this makes 1.5 s since the second tip, just past its life
    // of 1.4 s.
    Wait(0.9f);
    EXPECT_FALSE(tip->activeSelf()) << "back in the pool after 1.4 s";
    EXPECT_EQ(ui->ShowTip("third")->transform()->parent()->gameObject(), tip) << "the pooled tip is reused";
}

TEST_F(FeedbackTest, ATipOfAnotherTypeHasNoBackgroundASmallFontAndSurvivesClearTip) {
    engine::Text* other = ui->ShowTip("hp", 2, 300, true);
    GameObject* otherTip = other->transform()->parent()->gameObject();
    EXPECT_EQ(other->fontSize(), 30);
    EXPECT_FALSE(otherTip->GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(otherTip->GetComponent<TipTxt>()->replyHpGO.get()->activeSelf());
    // Showing a standard tip clears the previous standard one; the tip of type 2 must not be swept
    // away with it.
    ui->ShowTip("standard");
    EXPECT_TRUE(otherTip->activeSelf());
}

TEST_F(FeedbackTest, ABubbleAtTheRightEdgeIsPulledInWhileItsArrowStaysOverTheTarget) {
    GameObject* target = Target({330, 0, 0}, {100, 60});
    GameObject* go = ui->ShowBubbleByStr(1, "words", target, BubbleDir::Up, 350);
    ASSERT_TRUE(go);
    auto* bubble = go->GetComponent<BubbleItem>();
    EXPECT_EQ(go->transform()->parent()->gameObject(), Layer(SystemDefine::SYS_POPUP_NODE));
    EXPECT_EQ(bubble->bubbleTxt.get()->text(), "words");
    engine::RectTransform* frame = bubble->bubbleFrame.get();
    // The frame is 350 wide, so half of it is 175.
    const float x = BubbleItem::kPullBack - 175; // the centre after the pull-back
    // The pivot is the target's place within the frame, as a fraction of its width. Were the
    // centre pulled in to 155, it would be (330 - 155) / 350 + 0.5 = 1, the right edge. Setting
    // the frame's position to the target's x then keeps the body pulled in while pivot and arrow
    // stay at 330.
    EXPECT_NEAR(frame->pivot().x, (330 - x) / 350 + 0.5f, 1e-4);
    EXPECT_NEAR(frame->position().x, 330, 1e-3);
    EXPECT_NEAR(frame->position().y, 0 + 30 + 10, 1e-3) << "its bottom edge 10 above the target";
    EXPECT_NEAR(bubble->arraw.get()->position().x, 330, 1e-3);
    // The bubble opens by growing, so its full scale is checked only after the animation.
    Wait(0.3f);
    EXPECT_EQ(frame->localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(FeedbackTest, ADownBubbleIsFlippedWithUprightTextAndAnyTouchClosesIt) {
    GameObject* target = Target({0, 0, 0}, {100, 60});
    GameObject* go = ui->ShowBubble(1, "通用_确定", target, BubbleDir::Down);
    ASSERT_TRUE(go);
    auto* bubble = go->GetComponent<BubbleItem>();
    Wait(0.3f);
    EXPECT_EQ(bubble->bubbleFrame.get()->localScale(), engine::Vector3(1, -1, 1));
    EXPECT_EQ(bubble->bubbleTxtRectTra.get()->localScale(), engine::Vector3(1, -1, 1)) << "flipped back";
    // Half the target's height of 60 plus the gap of 10, downwards this time.
    EXPECT_NEAR(bubble->bubbleFrame.get()->position().y, -40, 1e-3);
    EXPECT_EQ(BubbleItem::instance.get(), bubble);
    // The flag falls with the press, but the object stays active until the closing animation ends.
    // Both states are checked for that reason.
    Press();
    EXPECT_FALSE(bubble->isShow);
    Wait(0.25f);
    EXPECT_FALSE(go->activeSelf()) << "closed within 0.2 s and pooled";
}

TEST_F(FeedbackTest, ABubbleWithoutATargetIsNotShown) {
    EXPECT_EQ(ui->ShowBubble(1, "k", nullptr), nullptr);
    EXPECT_EQ(ui->ShowBubble(1, "k", GameObject::Create("plain")), nullptr) << "no rect transform";
    // The target has to be checked before a bubble is taken out, otherwise a refused call would
    // leave one in the scene and instance set.
    EXPECT_EQ(ui->ShowBubbleByStr(1, "k", nullptr), nullptr) << "no bubble left behind out of the pool";
    EXPECT_EQ(BubbleItem::instance.get(), nullptr);
}

TEST_F(FeedbackTest, ASecondBubbleShownByKeyClosesTheFirst) {
    GameObject* a = ui->ShowBubble(1, "通用_确定", Target({0, 0, 0}, {50, 50}));
    GameObject* b = ui->ShowBubble(1, "通用_取消", Target({0, 200, 0}, {50, 50}));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The first bubble may still be shrinking, so its flag is checked and not its object. It is
    // also not yet free for reuse, which is why the second is a different object.
    EXPECT_FALSE(a->GetComponent<BubbleItem>()->isShow);
    EXPECT_TRUE(b->GetComponent<BubbleItem>()->isShow);
}

TEST_F(FeedbackTest, TheWaitPanelOpensOnceStaysOnTopAndClosesAtOnce) {
    RegisterTestPanel(UIPanelType::AssessPanel, {});
    ui->ShowLoading();
    ui->ShowLoading();
    ASSERT_TRUE(ui->loadingPanel.alive());
    // Taken before closing, because the object is still examined after CloseLoading.
    GameObject* wait = ui->loadingPanel.get()->gameObject();
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 1);
    ui->OpenUIForms(UIPanelType::AssessPanel);
    Tick(1);
    // Later siblings are drawn over earlier ones, so the last index means that the wait panel lies
    // above the panel opened after it.
    EXPECT_EQ(wait->transform()->GetSiblingIndex(), wait->transform()->parent()->childCount() - 1);
    ui->CloseLoading();
    EXPECT_FALSE(wait->activeSelf()) << "no close animation";
    // The one panel still counted below is the assess panel; a repeated close must not take it
    // down instead.
    ui->CloseLoading(); // nothing open: nothing happens
    EXPECT_EQ(ui->GetStaCurrentUIFormsCount(), 1);
}

TEST_F(FeedbackTest, RewardFlightsCountWhileTheyRunAndFlyToTheOriginWithoutADestination) {
    GameObject* icon = Target({120, 80, 0}, {60, 60});
    ui->ShowGetEquip(icon);
    ui->ShowGetEquip(icon);
    EXPECT_EQ(ui->equipSoundCount, 2);
    // The flying copies are placed beside the tips node under its parent. The newest is the last
    // child, so this is the copy from the second call.
    GameObject* copy = Layer(SystemDefine::SYS_TIPS_NODE)
                           ->transform()
                           ->parent()
                           ->GetChild(Layer(SystemDefine::SYS_TIPS_NODE)->transform()->parent()->childCount() - 1)
                           ->gameObject();
    // The flight is still under way here: the copy has left x 120 towards 0 and has shrunk.
    Wait(0.9f);
    EXPECT_LT(copy->transform()->position().x, 120.0f);
    EXPECT_LT(copy->transform()->localScale().x, 0.8f);
    // Created while the copy still exists, so that its destruction can be observed without
    // touching a dead pointer.
    engine::Ref<GameObject> copyRef(copy);
    Wait(0.2f);
    EXPECT_EQ(ui->equipSoundCount, 0);
    Tick(1);
    EXPECT_FALSE(copyRef.alive()) << "the clone is destroyed at the end";
}

TEST_F(FeedbackTest, APageOpensInThePooledWebViewOverThePopUpLayerNotInTheBrowser) {
    std::vector<std::string> opened;
    // Records every address handed to the system browser. The list has to stay empty to the end of
    // the test.
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "intent://x", "http://", "https:///x",
                            "market://details?id=a", "HTTP://bad host/"}) {
        ui->ShowWebView(bad, 1);
    }
    EXPECT_EQ(engine::GameObject::FindObjectOfType<VrelWebView>(), nullptr) << "no page for what is not http(s)";

    const std::string url = "https://notice.example/page?token=secret";
    ui->ShowWebView(url, 2);
    VrelWebView* view = engine::GameObject::FindObjectOfType<VrelWebView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ui->mwv.get(), view);
    GameObject* go = view->gameObject();
    EXPECT_EQ(go->transform()->parent()->gameObject(), Layer(SystemDefine::SYS_POPUP_NODE));
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    // Anchors at opposite corners with all offsets at zero make the view fill its layer whatever
    // the screen size.
    EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(rt->offsetMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->offsetMax(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(view->typeNum, 2);
    EXPECT_TRUE(view->titleBar->activeSelf());
    EXPECT_TRUE(view->page->gameObject()->activeSelf());
    EXPECT_EQ(view->pageText->text(), url) << "the desktop stand-in shows the address";
    EXPECT_EQ(view->page->offsetMax().y, -VrelWebView::kTopMargin);
    const float canvasScale = Layer(SystemDefine::SYS_POPUP_NODE)->transform()->lossyScale().y;
    // The margin is the title bar's height of 150 canvas units turned into screen units and
    // rounded: a canvas scale of 0.5 would give 75.
    EXPECT_EQ(view->margins.top, static_cast<int>(std::lround(150 * canvasScale)));

    // A second page reuses the view on screen.
    ui->ShowWebView("HTTP://notice.example/", 0);
    // The scheme is accepted in capitals as well, and the address is passed on unchanged.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<VrelWebView>().size(), 1u);
    EXPECT_EQ(view->typeNum, 0);
    EXPECT_EQ(view->pageText->text(), "HTTP://notice.example/");

    // Closed, it goes back to the pool; the next page takes it out again.
    view->closeBtn->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(go->activeSelf());
    // The search does not return inactive objects, so the pooled view no longer counts as a page
    // on screen.
    EXPECT_EQ(engine::GameObject::FindObjectOfType<VrelWebView>(), nullptr);
    ui->ShowWebView(url, 1);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(ui->mwv.get(), view);
    EXPECT_EQ(view->typeNum, 1);
    EXPECT_TRUE(opened.empty()) << "nothing goes to the system browser";
    // The opener holds a reference to the local list and must not outlive it.
    engine::Application::SetUrlOpener(nullptr);
}
