// The main scene "MainUIScene", built by code: the pages side by side under a fixed top bar and a
// fixed row of bottom buttons. The pages of later subsystems carry their node now and their
// content later.
#include <array>

#include "battle/ai/ControlManager.h"
#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "heroes/RolePanel.h"
#include "heroes/RolePanelChange.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/FightingPanel.h"
#include "ui/mainscene/MainScenePopupSources.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

// Every image in this scene uses this one sprite and gets its look from the tint colour alone.
constexpr const char* kWhite = "UI/Common/white";
constexpr float kPageWidth = MainUINode::kLayoutWidth;
// The size handed to the hero screen, 40 narrower than the 720 wide page it sits on.
constexpr float kHeroWidth = 680, kHeroHeight = 800;
// What a page and its bottom button have in common: labelKey names the label node of both, while
// name and colour belong to the page.
struct PageLook {
    const char* name;
    const char* labelKey;
    Color colour;
};
// The position in this array is the page index used everywhere: by the buttons' idx, by kChestPage
// (0) and kLockableIdx (3), by the start page choice and by the checks for 1 and 2 below.
// Reordering the entries means changing all of those.
const std::array<PageLook, 5> kPages{{
    {"TreasuryPanel", "主界面_按钮_宝箱", {0.30f, 0.20f, 0.12f, 1}},
    {"RolePanel", "主界面_按钮_英雄", {0.14f, 0.22f, 0.30f, 1}},
    {"FightingPanel", "主界面_按钮_战斗", {0.24f, 0.12f, 0.14f, 1}},
    {"BuildingPanel", "主界面_按钮_领地", {0.14f, 0.26f, 0.16f, 1}},
    {"CardViewPanel", "主界面_按钮_图鉴", {0.22f, 0.16f, 0.28f, 1}},
}};

// Builds the managers first, then the pages, the top bar and the bottom buttons, and hands each
// widget to the component that drives it. Components wake as they are added, before their widgets
// are assigned, so work that needs the widgets is left to their Start.
void BuildMainScene(engine::Scene& scene) {
    // Comes before the UI because MainUINode takes bubbles from the pool when it wakes.
    GameObject::Create("ObjectPool", &scene)->AddComponent<ObjectPool>();
    GameObject::Create("RedPointsManager", &scene)->AddComponent<RedPointsManager>();
    GameObject::Create("ControlManager", &scene)->AddComponent<ControlManager>();
    MainScenePopupSources::Wire();
    auto* ui = UIManager::GetInstance();
    // Without a UI layer to build on, the scene keeps its managers but gets no pages or bars.
    if (!ui || !ui->_transNormal.get()) return;
    UiNode layer(ui->_transNormal->gameObject());
    UiNode root = layer.Child("MainUINode");
    root.Stretch();
    auto* node = root.Add<MainUINode>();

    const float n = static_cast<float>(kPages.size());
    // The pages side by side, as tall as the layout; the node slides them by their parent's x.
    UiNode parent = root.Child("panelParent");
    // Five pages of 720 make the parent 3600 wide. Its left edge starts 360 left of the centre,
    // which is what PageOffsetX gives for page 0 and matches the initial currentPageId.
    parent.Anchors({0.5f, 0}, {0.5f, 1}).Size(kPageWidth * n, 0).Pivot(0, 0.5f).Pos(-kPageWidth / 2, 0);
    node->panelParent = Ref<GameObject>(parent.go());
    for (size_t i = 0; i < kPages.size(); ++i) {
        UiNode page = parent.Child(kPages[i].name);
        // Pages are placed from the parent's left edge, so page 2 starts at 1440. The height of 0
        // adds nothing to the vertical stretch, which leaves each page as tall as the parent.
        page.Anchors({0, 0}, {0, 1})
            .Size(kPageWidth, 0)
            .Pivot(0, 0.5f)
            .Pos(kPageWidth * static_cast<float>(i), 0)
            .Image(kWhite, kPages[i].colour)
            .Group(1, true, true);
        // The text starts empty and the node's name carries the label key; MainUINode::Start runs
        // BindI18nTexts over this tree.
        page.Child(std::string("I18n_") + kPages[i].labelKey).Corner(TextAnchor::MiddleCenter, {540, 80}).Text("", 43);
        // The list must follow page order, as MainUINode uses the page index directly as the
        // position in it.
        node->pageCanvasGroupList.push_back(Ref<engine::CanvasGroup>(page.Get<engine::CanvasGroup>()));
        // The fighting page: chapter selection, the world map and the side buttons.
        if (i == 2) FightingPanel::BuildOn(page.go());
        // The hero page: the hero screen heads its scrolled area, above the tab strip.
        if (i == 1)
            if (RolePanelChange* change = RolePanelChange::BuildOn(page.go()); change && change->scrollRect->content)
                RolePanel::BuildOn(change->scrollRect->content->gameObject(), kHeroWidth, kHeroHeight);
    }

    // A sibling of panelParent and not its child, so both bars stay in place while the pages
    // slide.
    UiNode top = root.Child("MainUIButtonNode");
    top.Stretch();
    auto* bar = top.Add<MainUIButtonNode>();
    // Has to be set before the delayed call of MainUINode::Start selects the first page. Without
    // the bar that selection would skip the highlight and the button states.
    node->mainUIButtonNode = Ref<MainUIButtonNode>(bar);
    UiNode topBar = top.Child("topBar");
    topBar.Top(94).Image(kWhite, {0, 0, 0, 0.55f});
    // Each counter is an anchor (where its flying icons land) holding its icon and its text; a
    // counter that is a button takes touches on its whole rectangle.
    auto counter = [&](const char* anchor, const char* name, TextAnchor at, engine::Vector2 offset, engine::Color icon,
                       Ref<engine::Text>& text) {
        UiNode go = topBar.Child(anchor);
        go.Corner(at, {170, 54}, offset).Image(kWhite, Color::clear());
        go.Child("icon").Corner(TextAnchor::MiddleLeft, {44, 44}).Image(kWhite, icon).NoRaycast();
        // The text goes straight into the bar's widget through the reference. Its insets of 50 and
        // 30 leave room for the 44 wide icon and the 28 wide add sign.
        text = Ref<engine::Text>(go.Child(name).Stretch(50, 0, 30, 0).Text("", 27).NoRaycast().Get<engine::Text>());
        return go;
    };
    // The add sign at a counter's right end.
    auto addSign = [](UiNode& on, engine::Color colour) {
        // Returns the sign so that the caller can keep it. Only the diamond counter does, because
        // its sign can be hidden.
        UiNode sign = on.Child("addSign");
        sign.Corner(TextAnchor::MiddleRight, {28, 28}).Image(kWhite, colour).NoRaycast();
        sign.Child("plus").Stretch().Text("+", 24).NoRaycast();
        return sign;
    };
    // The parameter hides the outer node, so inside this lambda it means the UI node that becomes
    // a button.
    auto asButton = [](UiNode& node) {
        node.Button();
        return Ref<engine::Button>(node.Get<engine::Button>());
    };
    UiNode account =
        counter("accountGo", "accountLv", TextAnchor::MiddleLeft, {14, 0}, {0.4f, 0.7f, 1, 1}, bar->accountLv);
    bar->accountGo = Ref<GameObject>(account.go());
    bar->btnLv = asButton(account);
    // The experience bar under the level, its numbers over it.
    UiNode lvBar = account.Child("lvSlider");
    lvBar.Corner(TextAnchor::LowerLeft, {120, 14}, {50, 0}).Image(kWhite, {0.15f, 0.15f, 0.2f, 1}).NoRaycast();
    UiNode lvFill = lvBar.Child("Fill");
    lvFill.Stretch().Image(kWhite, {0.4f, 0.8f, 0.3f, 1}).NoRaycast();
    // The slider is display only: its fill follows the value RefreshPanel writes, and it takes no
    // input from the player.
    auto* slider = lvBar.Add<engine::Slider>();
    slider->fillRect = Ref<engine::RectTransform>(lvFill.rect());
    slider->setInteractable(false);
    bar->lvSlider = Ref<engine::Slider>(slider);
    bar->lvSliderText =
        Ref<engine::Text>(lvBar.Child("lvSliderText").Stretch().Text("", 12).NoRaycast().Get<engine::Text>());
    UiNode coin = counter("coinGo", "coinNum", TextAnchor::MiddleCenter, {-50, 0}, {1, 0.8f, 0.2f, 1}, bar->coinNum);
    bar->coinGo = Ref<GameObject>(coin.go());
    bar->btnAddCoin = asButton(coin);
    addSign(coin, {0.3f, 0.7f, 0.3f, 1});
    UiNode diamond =
        counter("diamondGo", "diamondNum", TextAnchor::MiddleCenter, {125, 0}, {0.5f, 0.9f, 1, 1}, bar->diamondNum);
    bar->diamondGo = Ref<GameObject>(diamond.go());
    bar->btnDiamond = asButton(diamond);
    // Kept so that the bar's Start can hide the sign and disable the button together on the
    // diamond-paying channel.
    bar->addDiamondGo = Ref<GameObject>(addSign(diamond, {0.3f, 0.7f, 0.3f, 1}).go());
    UiNode power = topBar.Child("btn_addPower");
    // Placed from the right edge: the settings button takes 14 to 81 and this one begins at 90,
    // which leaves a gap of 9.
    power.Corner(TextAnchor::MiddleRight, {54, 54}, {-90, 0}).Image(kWhite, {0.3f, 0.6f, 0.9f, 1});
    power.Child("plus").Stretch().Text("+", 30).NoRaycast();
    bar->btnAddPower = asButton(power);
    UiNode setting = topBar.Child("btn_setting");
    setting.Corner(TextAnchor::MiddleRight, {67, 67}, {-14, 0}).Image(kWhite, {0.85f, 0.55f, 0.12f, 1});
    bar->btnSetting = asButton(setting);

    UiNode bottom = top.Child("bottomBar");
    bottom.Bottom(120).Image(kWhite, {0, 0, 0, 0.7f});
    UiNode highlight = bottom.Child("img_selectBg");
    // As wide as one button, 720 / 5 = 144, and anchored the same way. MoveSelectBg can therefore
    // copy a button's x and cover it exactly.
    highlight.Corner(TextAnchor::MiddleLeft, {kPageWidth / n, 120}).Image(kWhite, {1, 1, 1, 0.18f}).NoRaycast();
    bar->img_selectBg = Ref<GameObject>(highlight.go());
    for (size_t i = 0; i < kPages.size(); ++i) {
        UiNode b = bottom.Child("BottomBtn" + std::to_string(i));
        // Button i starts at 144 * i, so button 3 starts at 432. The clear image gives the whole
        // cell a surface for touches.
        b.Corner(TextAnchor::MiddleLeft, {kPageWidth / n, 120}, {kPageWidth / n * static_cast<float>(i), 0})
            .Image(kWhite, Color::clear())
            .Button();
        auto* btn = b.Add<BottomBtn>();
        // Index and button arrive after the component woke, so the click is bound in
        // BottomBtn::Start.
        btn->idx = static_cast<int32_t>(i);
        btn->button = Ref<engine::Button>(b.Get<engine::Button>());
        UiNode on = b.Child("selectIcon");
        // Both icons start out visible. The first page selection calls Select or NoSelect on each
        // button and leaves one of the two showing.
        on.Corner(TextAnchor::UpperCenter, {60, 60}, {0, -13}).Image(kWhite, {1, 0.9f, 0.58f, 1}).NoRaycast();
        UiNode off = b.Child("noSelectIcon");
        off.Corner(TextAnchor::UpperCenter, {54, 54}, {0, -17}).Image(kWhite, {0.6f, 0.6f, 0.6f, 1}).NoRaycast();
        UiNode lock = b.Child("img_lock");
        // The lock also starts out visible, until RefreshBtnState in the bar's Start hides it on
        // the open buttons.
        lock.Corner(TextAnchor::UpperRight, {27, 27}, {-13, -13}).Image(kWhite, {0.3f, 0.3f, 0.3f, 1}).NoRaycast();
        UiNode red = b.Child("goRedPoint");
        // The red and the new badge share one spot. The badge rules turn on at most one of them,
        // and both stay off until RefreshRedPoint has run.
        red.Corner(TextAnchor::UpperRight, {16, 16}, {-20, -11})
            .Image(kWhite, {0.9f, 0.1f, 0.1f, 1})
            .NoRaycast()
            .Active(false);
        UiNode fresh = b.Child("goNewRedPoint");
        fresh.Corner(TextAnchor::UpperRight, {16, 16}, {-20, -11})
            .Image(kWhite, {1, 0.85f, 0.1f, 1})
            .NoRaycast()
            .Active(false);
        UiNode green = b.Child("goGreenPoint");
        green.Corner(TextAnchor::UpperRight, {27, 27}, {-16, -7})
            .Image(kWhite, {0.2f, 0.75f, 0.3f, 1})
            .NoRaycast()
            .Active(false);
        auto* greenItem = green.Add<GreenPointItem>();
        // The number's text is assigned before the item is given to the button, which passes it
        // the count on each badge refresh.
        greenItem->txt_num =
            Ref<engine::Text>(green.Child("txt_num").Stretch().Text("", 16).NoRaycast().Get<engine::Text>());
        UiNode label = b.Child(std::string("I18n_") + kPages[i].labelKey);
        // Select and NoSelect recolour this label, so its colour here only lasts until the first
        // page selection.
        label.Bottom(34, 10).Text("", 20).NoRaycast();
        btn->selectIcon = Ref<GameObject>(on.go());
        btn->noSelectIcon = Ref<GameObject>(off.go());
        btn->img_lock = Ref<GameObject>(lock.go());
        btn->goRedPoint = Ref<GameObject>(red.go());
        btn->goNewRedPoint = Ref<GameObject>(fresh.go());
        btn->goGreenPoint = Ref<GreenPointItem>(greenItem);
        btn->text = Ref<engine::Text>(label.Get<engine::Text>());
        // Added in idx order, because BottomButton looks buttons up by position and EnterMainNode
        // takes the first one as the chest.
        bar->bottomBtnsList.push_back(Ref<BottomBtn>(btn));
    }
}

} // namespace

// Registers the builder under the scene's name, so this has to run before the scene is loaded by
// that name.
void MainUINode::RegisterScene() { engine::SceneManager::Register(kSceneName, BuildMainScene); }
