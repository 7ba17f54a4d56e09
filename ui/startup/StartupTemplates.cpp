/*
 * Builds the node trees of the loading, login, new-version and settings panels in code and
 * registers each builder under its panel's path. A builder gets the root, the body node and the
 * panel component from PanelRoot, adds children to the body, and stores references to them in the
 * component's fields. Node names are part of the contract, since some nodes are looked up by name
 * and not through a field. Most labels start empty here and carry a localisation key in their node
 * name.
 */
#include "ui/startup/StartupTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UiSprites.h"
#include "ui/startup/LoadingPanel.h"
#include "ui/startup/LoginPanels.h"
#include "ui/startup/SettingPanel.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using engine::Vector2;

namespace {

using UiSprite::kWhite;
const Color kBack{0.07f, 0.08f, 0.12f, 1.0f};
const Color kGold{0.85f, 0.55f, 0.12f, 1.0f};

// PanelRoot fills in both body and p, so neither may be used before that call.
std::shared_ptr<GameObject> BuildLoadingPanel() {
    UiNode body;
    LoadingPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::LoadingPanel, body, p, 0, 0);
    body.Image(kWhite, kBack);
    body.Child("title").Corner(TextAnchor::UpperCenter, {900, 200}, {0, -360}).Text("", 96).NoRaycast();
    UiNode inland = body.Child("inlandGo");
    inland.Corner(TextAnchor::LowerCenter, {900, 60}, {0, 40}).Text("", 24).NoRaycast();
    body.Child("outsideGo").Corner(TextAnchor::LowerCenter, {900, 60}, {0, 40}).Text("", 24).NoRaycast();

    // Makes a button and its translucent frame. The frame is added first, so as the earlier
    // sibling it is drawn behind the button; at 460 x 150 against 420 x 120 it shows as a rim.
    // Both ignore nothing but the frame's raycast: the button itself must keep receiving taps.
    auto startButton = [&](const char* name) {
        UiNode frame = body.Child(std::string(name) + "_frame");
        frame.Corner(TextAnchor::LowerCenter, {460, 150}, {0, 385}).Image(kWhite, {1, 1, 1, 0.35f}).NoRaycast();
        UiNode b = body.Child(name);
        b.Corner(TextAnchor::LowerCenter, {420, 120}, {0, 400}).Image(kWhite, kGold).Button();
        b.Child("I18n_登录_开始游戏").Stretch().Text("", 44).NoRaycast();
        return std::pair{b.go(), frame.Get<engine::Image>()};
    };
    auto [overseas, frame] = startButton("btnStartGame");
    auto [inlandButton, inlandFrame] = startButton("btnStartGame_inland");
    // The two start buttons share one position, so the inland pair starts hidden and the template
    // shows just one of them.
    inlandFrame->gameObject()->SetActive(false);
    inlandButton->SetActive(false);
    p->btnStartGame = Ref<GameObject>(overseas);
    p->btnStartGame_inland = Ref<GameObject>(inlandButton);
    p->startGameFarme = Ref<engine::Image>(frame);

    UiNode bar = body.Child("slider");
    bar.Corner(TextAnchor::LowerCenter, {800, 36}, {0, 300}).Image(kWhite, {0.2f, 0.2f, 0.25f, 1});
    UiNode fill = bar.Child("Fill");
    fill.Stretch().Image(kWhite, kGold).NoRaycast();
    auto* slider = bar.Add<engine::Slider>();
    // The slider sizes the bar through fillRect, so the fill node must exist before this binding.
    kit::Bind(slider->fillRect, fill);
    p->slider = Ref<engine::Slider>(slider);
    kit::Bind(
        p->txt_bar_status,
        body.Child("txt_bar_status").Corner(TextAnchor::LowerCenter, {900, 50}, {0, 240}).Text("", 30).NoRaycast());
    kit::Bind(p->txt_bar,
              body.Child("txt_bar").Corner(TextAnchor::LowerCenter, {900, 50}, {0, 200}).Text("", 26).NoRaycast());
    UiNode wait = body.Child("waitImg");
    wait.Corner(TextAnchor::LowerCenter, {60, 60}, {0, 160}).Image(kWhite, kGold).NoRaycast();
    kit::Bind(p->waitImg, wait);
    kit::Bind(p->inlandGo, inland);
    // The outside node was built without keeping a handle, so it is fetched by name. The name here
    // must match the child created above, because the result is used without a null check.
    p->outsideGo = Ref<GameObject>(body.go()->transform()->Find("outsideGo")->gameObject());
    return tpl;
}

// The four views lie on top of each other in the area below the title: the top margin of 100
// equals the title's offset of 20 plus its height of 80. They are meant to be shown one at a time.
std::shared_ptr<GameObject> BuildInlandLoginPanel() {
    UiNode body;
    InlandLoginPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::InlandLoginPanel, body, p, 760, 520);
    kit::Bind(p->txt_title, body.Child("txt_title").Top(80, 20).Text("", 40));
    UiNode login = body.Child("loginGo");
    login.Stretch(0, 0, 100, 0);
    ButtonNode(login, "btn_weixin", TextAnchor::LowerLeft, "登录_微信登录");
    ButtonNode(login, "btn_qq", TextAnchor::LowerRight, "登录_QQ登录");
    UiNode loggingIn = body.Child("loginIngGo");
    loggingIn.Stretch(0, 0, 100, 0);
    // The bottom margin of 140 keeps the message clear of the button row.
    loggingIn.Child("I18n_登录_登录中").Stretch(20, 20, 20, 140).Text("", 32);
    p->btn_changeAcount =
        Ref<GameObject>(ButtonNode(loggingIn, "btn_changeAcount", TextAnchor::LowerRight, "登录_切换账号"));
    UiNode check = body.Child("loadCheckGo");
    check.Stretch(0, 0, 100, 0);
    check.Child("I18n_登录_存档不匹配").Stretch(20, 20, 20, 140).Text("", 30);
    ButtonNode(check, "btn_quit", TextAnchor::LowerLeft, "登录_退出游戏");
    ButtonNode(check, "btn_update", TextAnchor::LowerRight, "登录_立即更新");
    UiNode restart = body.Child("RestartGame");
    restart.Stretch(0, 0, 100, 0);
    restart.Child("I18n_登录_需要重启").Stretch(20, 20, 20, 140).Text("", 30);
    // Named differently from btn_quit in the check view, so a search by name through the whole
    // panel can tell the two apart.
    ButtonNode(restart, "btn_quit_restart", TextAnchor::LowerRight, "登录_退出游戏");
    kit::Bind(p->loginGo, login);
    kit::Bind(p->loginIngGo, loggingIn);
    kit::Bind(p->loadCheckGo, check);
    kit::Bind(p->RestartGame, restart);
    // All the views start inactive, so the panel shows none of them until one is activated.
    for (GameObject* view : {login.go(), loggingIn.go(), check.go(), restart.go()}) view->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildNewVersionPanel() {
    UiNode body;
    NewVersionPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::NewVersionPanel, body, p, 760, 560);
    body.Child("I18n_登录_发现新版本").Top(80, 20).Text("", 40);
    // The margins of 110 and 140 leave room for the title above and the two buttons below.
    kit::Bind(p->txt_desc, body.Child("txt_desc").Stretch(40, 40, 110, 140).Text("", 30, TextAnchor::UpperLeft));
    ButtonNode(body, "btn_quit", TextAnchor::LowerLeft, "登录_暂不更新");
    ButtonNode(body, "btn_update", TextAnchor::LowerRight, "登录_立即更新");
    return tpl;
}

std::shared_ptr<GameObject> BuildSettingPanel() {
    UiNode body;
    SettingPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::SettingPanel, body, p, 860, 1300);
    body.Child("I18n_设置_标题").Top(90, 20).Text("", 44);
    // Top offset of the next row. The row lambda holds it by reference and lowers it by 105 per
    // call, so the order of the calls is the order on screen: the seven rows sit at -140, -245 and
    // so on to -770, with gaps of 15 between heights of 90.
    float y = -140;
    auto row = [&](const char* name, const char* labelKey) {
        UiNode line = body.Child(name);
        line.Corner(TextAnchor::UpperCenter, {760, 90}, {0, y});
        y -= 105;
        line.Child(std::string("I18n_") + labelKey)
            .Corner(TextAnchor::MiddleLeft, {400, 90})
            .Text("", 34, TextAnchor::MiddleLeft);
        UiNode button = line.Child("button");
        button.Corner(TextAnchor::MiddleRight, {220, 80}).Image(kWhite, kGold).Button();
        UiNode label = button.Child("txtSetting");
        label.Stretch().Text("", 32).NoRaycast();
        // The component sits on the line, while its background image is on the button child.
        // SettingPanel binds the click to the background's object, so only the button reacts, not
        // the whole row.
        auto* b = line.Add<SettingButton>();
        kit::Bind(b->txtSetting, label);
        kit::Bind(b->img_BtnBg, button);
        // RefreshBoolBtnState picks entry 0 for on and 1 for off, so two entries are needed. As
        // both are the same sprite, the state is told by the label alone.
        b->spritesBtnBg = {kWhite, kWhite};
        return Ref<SettingButton>(b);
    };
    p->setBtnMusic = row("setBtnMusic", "设置_音乐");
    p->setBtnSoundEffect = row("setBtnSoundEffect", "设置_音效");
    p->setBtnFlyWord = row("setBtnFlyWord", "设置_飘字");
    p->setBtnShake = row("setBtnShake", "设置_震动");
    p->setBtnSpecialEffects = row("setBtnSpecialEffects", "设置_特效");
    p->setImgQuality = row("setImgQuality", "设置_画质");
    p->setFpsLv = row("setFpsLv", "设置_帧率");
    // Entries form two rows of three. With a body 860 wide, the 240 wide buttons and side offsets
    // of 40 leave gaps of 30. Positions are fixed, so an entry that is hidden leaves its place
    // empty.
    auto entry = [&](const char* name, TextAnchor at, Vector2 offset) {
        UiNode e = body.Child(name);
        e.Corner(at, {240, 80}, offset).Image(kWhite, {0.3f, 0.35f, 0.45f, 1}).Button();
        return Ref<GameObject>(e.go());
    };
    p->cloudDataBtn = entry("cloudDataBtn", TextAnchor::LowerLeft, {40, 260});
    p->restorePurchaseBtn = entry("restorePurchaseBtn", TextAnchor::LowerCenter, {0, 260});
    p->go_rateUs = entry("go_rateUs", TextAnchor::LowerRight, {-40, 260});
    p->go_moreGame = entry("go_moreGame", TextAnchor::LowerLeft, {40, 160});
    p->go_redeemCode = entry("go_redeemCode", TextAnchor::LowerCenter, {0, 160});
    // Uses the panel's own constant for the name, because SettingPanel::Awake finds this button by
    // that name and has no field for it.
    UiNode(entry(SettingPanel::kControlButton, TextAnchor::LowerRight, {-40, 160}).get())
        .Child("I18n_设置_操作模式")
        .Stretch()
        .Text("", 28)
        .NoRaycast();
    // The text is a child of the notice node, so hiding go_qqQun removes the text with it.
    UiNode notice = body.Child("go_qqQun");
    notice.Bottom(50, 110);
    kit::Bind(p->go_qqQun, notice);
    kit::Bind(p->txt_qqQun, notice.Child("txt_qqQun").Stretch().Text("", 26));
    kit::Bind(
        p->txt_id,
        body.Child("txt_id").Corner(TextAnchor::LowerLeft, {400, 50}, {40, 40}).Text("", 26, TextAnchor::MiddleLeft));
    kit::Bind(p->txt_versionNum, body.Child("txt_versionNum")
                                     .Corner(TextAnchor::LowerRight, {360, 50}, {-40, 40})
                                     .Text("", 26, TextAnchor::MiddleRight));
    return tpl;
}

} // namespace

// Registers the functions, not finished panels, so nothing is built at this point. The paths come
// from UIPanelTypePath, the same source that template lookups such as ShowsRedeemCode use;
// registration has to precede the first lookup of these panels.
void RegisterStartupTemplates() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::SettingPanel), BuildSettingPanel);
    using engine::Resources;
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::LoadingPanel), BuildLoadingPanel);
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::InlandLoginPanel), BuildInlandLoginPanel);
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::NewVersionPanel), BuildNewVersionPanel);
}
