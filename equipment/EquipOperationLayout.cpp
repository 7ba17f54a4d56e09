// The code-built layouts of the operation screen, its rules dialog and the awakening pop-ups.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/AwakenPanels.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipLayoutHelpers.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/EquipOperationReset.h"
#include "equipment/EquipPackViews.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/ReuseScrollRect.h"
#include "ui/framework/UIPanelType.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using engine::Vector2;
using namespace equip_layout;

namespace {

// The largest material count of the rank table, and so the slots the awaken tab holds.
constexpr int kMaterialSlots = 4;
constexpr float kCell = equip_layout::kCellSize;
const Color kButton = equip_layout::kButtonColor;
const Color kRed{0.9f, 0.15f, 0.15f, 1};

// Built inactive, so a fresh tab button carries no badge until RefreshRedPoint turns it on. The
// raycast is off because the dot lies over the button's corner and would otherwise swallow taps
// there.
Ref<GameObject> RedPoint(UiNode& parent) {
    UiNode r = parent.Child("redPoint");
    r.Corner(TextAnchor::UpperRight, {30, 30}, {5, 5}).Image(kWhiteSpr, kRed).NoRaycast();
    r.go()->SetActive(false);
    return Ref<GameObject>(r.go());
}

// Builds the picture of what a material slot wants and binds its parts to the component's fields.
// It is placed on the same spot as the slot's own cell, so it has to be one cell in size, kCell by
// kCell, and its pictures take no taps.
OtherEquipAwankeMaterial* MaterialTip(UiNode& parent, const std::string& name, Vector2 at) {
    UiNode root = parent.Child(name);
    root.Corner(TextAnchor::MiddleCenter, {kCell, kCell}, at);
    auto* tip = root.Add<OtherEquipAwankeMaterial>();
    tip->spritesEquipBg = Sprites("material_bg_", 6);
    tip->spritesEquipParts = Sprites("part_", 6);
    UiNode line = root.Child("img_line");
    line.Stretch().Image(kWhiteSpr, {1, 1, 1, 0.15f}).NoRaycast();
    kit::Bind(tip->img_line, line);
    UiNode tips = root.Child("tips");
    tips.Stretch();
    kit::Bind(tip->tips, tips);
    UiNode bg = tips.Child("img_bg");
    bg.Stretch().Image(kWhiteSpr, {0.4f, 0.3f, 0.6f, 0.6f}).NoRaycast();
    kit::Bind(tip->img_bg, bg);
    UiNode part = bg.Child("img_part");
    part.Corner(TextAnchor::MiddleCenter, {90, 90}).Image().NoRaycast();
    kit::Bind(tip->img_part, part);
    UiNode plus = bg.Child("go_UpSign");
    plus.Corner(TextAnchor::UpperRight, {40, 40}, {-6, -6}).Text("+", 36).NoRaycast();
    kit::Bind(tip->go_UpSign, plus);
    UiNode sample = tips.Child("tipsEquipItem");
    sample.Stretch();
    // The sample is a full equipment cell made by the shared cell builder, so a change to that
    // cell's layout changes this tip too.
    tip->tipsEquipItem = Ref<EquipItem>(BuildEquipItemCell(sample));
    // The sample is a picture: its taps reach the slot under it.
    tips.Group(0.6f, false, false);
    return tip;
}

// The awaken tab: main and next slots, the material slots with their tips, the hint and the buttons;
// the show sits over the whole body.
void BuildAwakenTab(EquipOperationPanel* p, UiNode& body, UiNode& area) {
    // The whole tab hangs under awakenGos, because the screen shows or hides a tab by switching
    // that one group. A control added outside it would stay visible on the other tabs.
    UiNode tab = area.Child("awakenGos");
    tab.Stretch();
    kit::Bind(p->awakenGos, tab);
    p->mainEquipItem = Cell(tab, "mainEquipItem", {-250, 150}, 190);
    tab.Child("arrow").Corner(TextAnchor::MiddleCenter, {120, 60}, {0, 150}).Text("→", 50).NoRaycast();
    p->nextEquipItem = Cell(tab, "nextEquipItem", {250, 150}, 190);
    // Tip and cell of one slot share a position and an index. The x values run -285, -95, 95 and
    // 285, so the four slots stand centred on 0. The cell is created after the tip and so comes
    // later among the siblings. The index matters as well: a picked material flies to
    // equipMaterialTips at the number GetNextMaterial gives.
    for (int i = 0; i < kMaterialSlots; ++i) {
        const Vector2 at{-285.0f + 190.0f * static_cast<float>(i), -60};
        p->equipMaterialTips.emplace_back(MaterialTip(tab, "materialTip" + std::to_string(i), at));
        p->materialsEquipItems.push_back(Cell(tab, "materialEquip" + std::to_string(i), at));
    }
    p->materialTipTxt = Txt(tab, "materialTipTxt", {0, -175}, {800, 44}, 26);
    // The button gets an empty text key, and the literal "?" is then written straight into its
    // "label" child, since a plain sign needs no translation entry. Both lookups are checked, so a
    // button without that child just stays blank.
    p->materialTipBtn = Btn(tab, "materialTipBtn", "", {440, -60}, {60, 60}, {0.4f, 0.4f, 0.4f, 1});
    if (auto* l = p->materialTipBtn->gameObject()->transform()->Find("label"))
        if (auto* t = l->gameObject()->GetComponent<engine::Text>()) t->setText("?");
    p->quickAwakenBtn = Btn(tab, "quickAwakenBtn", "装备觉醒_按钮_一键觉醒", {-250, -240}, {260, 84});
    p->AwakenBtn = Btn(tab, "AwakenBtn", "装备觉醒_按钮_觉醒", {250, -240}, {260, 84}, {0.85f, 0.55f, 0.1f, 1});

    // Parented to body and not to the tab area, so stretching it covers the whole screen body. Its
    // dark image keeps its raycast, unlike the glow inside it, and so takes the taps that land on
    // it while the show is up.
    UiNode show = body.Child("awakenParticleGo");
    show.Stretch().Image(kWhiteSpr, {0, 0, 0, 0.7f});
    kit::Bind(p->awakenParticleGo, show);
    // Both cells have the same place and size, {0, 200} and 260, so the later item can take the
    // place of the earlier one without a jump. The glow is centred on the same point.
    p->awakenBeforeItem = Cell(show, "awakenBeforeItem", {0, 200}, 260);
    p->awakenLaterItem = Cell(show, "awakenLaterItem", {0, 200}, 260);
    UiNode fx = show.Child("awakenParticle");
    fx.Corner(TextAnchor::MiddleCenter, {500, 500}, {0, 200}).Image(kWhiteSpr, {1, 0.85f, 0.4f, 0.25f}).NoRaycast();
    kit::Bind(p->awakenParticle, fx);
    show.go()->SetActive(false);
}

// The resolve tab's controls; the tab's own code binds them.
void BuildResolveTab(EquipOperationPanel* p, UiNode& body, UiNode& area) {
    UiNode tab = area.Child("resolveGos");
    tab.Stretch();
    kit::Bind(p->resolveGos, tab);
    UiNode fx = tab.Child("resolveParticle");
    fx.Corner(TextAnchor::MiddleCenter, {360, 360}, {0, 80}).Image(kWhiteSpr, {0.6f, 0.8f, 1, 0.2f}).NoRaycast();
    kit::Bind(p->resolveParticle, fx);
    p->btn_quickResolve = Btn(tab, "btn_quickResolve", "装备分解_按钮_一键分解", {-250, -240}, {260, 84});
    p->btn_resolve = Btn(tab, "btn_resolve", "装备分解_按钮_分解", {250, -240}, {260, 84}, {0.85f, 0.55f, 0.1f, 1});
    p->btn_resolveShop = Btn(tab, "btn_resolveShop", "装备分解_按钮_分解商店", {400, 200}, {180, 70});

    // This row hangs under body, outside resolveGos, so switching the tab group does not touch it;
    // SetType shows it for the resolve tab on its own. It fills the band between the tab area,
    // which ends at 860 from the top, and the part selector, which starts at 950: 870 + 70 = 940.
    UiNode autoGo = body.Child("autoResolveGo");
    autoGo.Corner(TextAnchor::UpperCenter, {1000, 70}, {0, -870});
    kit::Bind(p->autoResolveGo, autoGo);
    // The two toggles are 480 apart. Toggle boxes start at x 40 and 520, their labels at 100 and
    // 580. A label is 400 wide, so the first ends at 500 and leaves 20 before the second box.
    for (int i = 0; i < 2; ++i) {
        UiNode t = autoGo.Child("autoResolveRank" + std::to_string(i + 1));
        t.Corner(TextAnchor::MiddleLeft, {50, 50}, {40.0f + 480.0f * static_cast<float>(i), 0})
            .Image(kWhiteSpr, {0.3f, 0.3f, 0.3f, 1})
            .Toggle(false);
        UiNode check = t.Child("check");
        check.Corner(TextAnchor::MiddleCenter, {34, 34}).Image(kWhiteSpr, {0.3f, 0.9f, 0.3f, 1}).NoRaycast();
        auto* toggle = t.Get<engine::Toggle>();
        // The check mark is handed to the toggle as its graphic, so the toggle itself shows and
        // hides it with its state. The mark has to exist first, which is why this follows its
        // creation.
        toggle->graphic = Ref<engine::Graphic>(check.Get<engine::Image>());
        // The label is a sibling of the box, not a child, and takes no taps, so only the 50 by 50
        // box toggles. Its text starts empty.
        UiNode label = autoGo.Child("autoResolveRankTxt" + std::to_string(i + 1));
        label.Corner(TextAnchor::MiddleLeft, {400, 50}, {100.0f + 480.0f * static_cast<float>(i), 0})
            .Text("", 26, TextAnchor::MiddleLeft)
            .NoRaycast();
        (i == 0 ? p->autoResolveRank1 : p->autoResolveRank2) = Ref<engine::Toggle>(toggle);
        (i == 0 ? p->autoResolveRankTxt1 : p->autoResolveRankTxt2) = Ref<engine::Text>(label.Get<engine::Text>());
    }
}

// The reset, link and transform tabs: the groups and the controls the screen itself switches.
void BuildShellTabs(EquipOperationPanel* p, UiNode& body, UiNode& area) {
    UiNode reset = area.Child("resetGos");
    reset.Stretch();
    kit::Bind(p->resetGos, reset);
    p->diamondNumTxt = Txt(reset, "diamondNumTxt", {250, -180}, {200, 44}, 26);
    UiNode transform = area.Child("transfromGos");
    transform.Stretch();
    kit::Bind(p->transfromGos, transform);
    // The reset and transform groups are made and bound first, because this builder puts its
    // controls into them. It gets body too, for parts that do not belong inside the tab area.
    BuildEquipResetTabs(p, body, reset, transform);

    // The link group lies under body because it needs more height than the tab area offers. It can
    // use that space since the role picture, the part selector and the candidate list are hidden
    // while the link tab is open.
    UiNode link = body.Child("linkGos");
    link.Stretch(0, 0, 320, 150);
    kit::Bind(p->linkGos, link);
    UiNode materials = link.Child("linkMaterialsGO");
    materials.Corner(TextAnchor::UpperCenter, {1000, 220}, {0, 0});
    kit::Bind(p->linkMaterialsGO, materials);
    // Six cells at x -400 to 400 in steps of 160, each 140 wide, which leaves gaps of 20.
    // RefreshLinkShow fills them from the left and hides the rest, so this count caps how many
    // materials can be seen.
    for (int i = 0; i < 6; ++i)
        p->linkMaterialList.push_back(
            Cell(materials, "linkMaterial" + std::to_string(i), {-400.0f + 160.0f * static_cast<float>(i), 0}, 140));
    UiNode bar = link.Child("linkScrollbar");
    bar.Corner(TextAnchor::MiddleRight, {16, 900}, {-8, -100}).Image(kWhiteSpr, {1, 1, 1, 0.1f});
    p->linkScrollbar = Ref<engine::Scrollbar>(bar.Add<engine::Scrollbar>());
    // With this direction the value 1 means the top of the list. SetType relies on it when it sets
    // the bar to 1 on entering the link tab.
    p->linkScrollbar->direction = engine::Scrollbar::Direction::BottomToTop;

    UiNode drop = body.Child("dropdown");
    drop.Corner(TextAnchor::UpperLeft, {240, 64}, {30, -250}).Image(kWhiteSpr, kButton);
    // Only the caption is built here; the options come from the panel's Awake. The caption must be
    // bound to captionText for the chosen option to be written on the control.
    auto* d = drop.Add<engine::Dropdown>();
    UiNode caption = drop.Child("caption");
    caption.Stretch().Text("", 26).NoRaycast();
    kit::Bind(d->captionText, caption);
    p->dropdown = Ref<engine::Dropdown>(d);
    UiNode coins = body.Child("linkItemGO");
    coins.Corner(TextAnchor::UpperRight, {240, 64}, {-30, -250}).Image(kWhiteSpr, {0, 0, 0, 0.4f});
    kit::Bind(p->linkItemGO, coins);
    p->linkItemNumTxt = Txt(coins, "linkItemNumTxt", {30, 0}, {160, 60}, 28);
}

// PanelRoot fills root, body and p, so nothing may touch them before that call. The tab area is
// made before the three tab builders that hang their groups in it, and the finished template is
// left inactive until an opening activates it.
std::shared_ptr<GameObject> BuildEquipOperationPanel() {
    UiNode root, body;
    EquipOperationPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::EquipOperationPanel, root, body, p, 1060, 1880);
    // Awake writes this number into diamondNumTxt, so the text shown on the reset tab follows from
    // here and needs no second edit.
    p->diamondNum = 50;

    UiNode bg = body.Child("be_eff");
    bg.Stretch(0, 0, 90, 0).Image(kWhiteSpr, {0.3f, 0.2f, 0.5f, 0.12f}).NoRaycast();
    kit::Bind(p->be_eff, bg);

    p->txt_tile = Txt(body, "txt_tile", {0, 880}, {600, 70}, 44);
    kit::Bind(p->returnBtn, kit::BackButton(body, "returnBtn", TextAnchor::MiddleCenter, {150, 80}, {-440, 880},
                                            "装备操作_按钮_返回"));
    p->infoBtn = Btn(body, "infoBtn", "", {460, 880}, {70, 70}, {0.4f, 0.4f, 0.4f, 1});
    if (auto* l = p->infoBtn->gameObject()->transform()->Find("label"))
        if (auto* t = l->gameObject()->GetComponent<engine::Text>()) t->setText("!");

    UiNode role = body.Child("roleGo");
    role.Corner(TextAnchor::UpperLeft, {200, 200}, {30, -110}).Image(kWhiteSpr, {0.3f, 0.35f, 0.45f, 1});
    kit::Bind(p->roleGo, role);
    UiNode bubble = body.Child("go_diglog");
    bubble.Corner(TextAnchor::UpperLeft, {760, 130}, {250, -120}).Image(kWhiteSpr, {1, 1, 1, 0.9f}).NoRaycast();
    kit::Bind(p->go_diglog, bubble);
    UiNode talk = bubble.Child("txt_dialog");
    talk.Stretch(20, 20, 10, 10).Text("", 28, TextAnchor::MiddleLeft, {0.1f, 0.1f, 0.1f, 1}).NoRaycast();
    kit::Bind(p->txt_dialog, talk);

    UiNode area = body.Child("tabArea");
    // The bands below the header are stacked by hand from the top edge: this area takes 300 to
    // 860, the automatic resolve row 870 to 940, the part selector 950 to 1060, and the candidate
    // list starts at 1070. Changing one height means moving those under it.
    area.Corner(TextAnchor::UpperCenter, {1040, 560}, {0, -300});
    BuildAwakenTab(p, body, area);
    BuildResolveTab(p, body, area);
    BuildShellTabs(p, body, area);

    // The part selector: six stops with the highlight among them, and the all-parts button.
    UiNode page = body.Child("pageGo");
    page.Corner(TextAnchor::UpperCenter, {1040, 110}, {0, -950});
    kit::Bind(p->pageGo, page);
    // The highlight starts on the first stop, x -420. It takes no taps, because it lies over the
    // part button it marks and would otherwise block it.
    UiNode highlight = page.Child("goSelectBg");
    highlight.Corner(TextAnchor::MiddleCenter, {140, 100}, {-420, 0}).Image(kWhiteSpr, {1, 0.85f, 0.3f, 0.6f});
    highlight.NoRaycast();
    kit::Bind(p->goSelectBg, highlight);
    p->img_SelectBgY = 0;
    UiNode plate = highlight.Child("img_SelectName");
    plate.Corner(TextAnchor::MiddleCenter, {120, 40}, {0, -50}).Image().NoRaycast();
    kit::Bind(p->img_SelectName, plate);
    // Name plates, text keys, buttons and stops all use the same part order. SelectMove takes one
    // page number for both the sprite and the stop, so reordering one list alone would show the
    // wrong name over a part.
    p->imgSelectSprite = Sprites("part_name_", EquipOperationPanel::kParts);
    static const char* kPartKeys[EquipOperationPanel::kParts] = {"装备觉醒_材料提示_武器", "装备觉醒_材料提示_头盔",
                                                                 "装备觉醒_材料提示_防具", "装备觉醒_材料提示_鞋子",
                                                                 "装备觉醒_材料提示_戒指", "装备觉醒_材料提示_项链"};
    // Stops lie at x -420 to 330 in steps of 150. The last button ends at 330 + 65 = 395, and the
    // all-parts button starts at 460 - 55 = 405, so there is no room for a further part in this
    // row.
    for (int i = 0; i < EquipOperationPanel::kParts; ++i) {
        const Vector2 at{-420.0f + 150.0f * static_cast<float>(i), 0};
        auto btn = Btn(page, "part" + std::to_string(i + 1), kPartKeys[i], at, {130, 90}, {0.2f, 0.25f, 0.35f, 1});
        p->partBtnList.push_back(btn);
        p->goSelectBgTrans.emplace_back(btn->gameObject()->transform());
    }
    // The highlight was created before the part buttons and would be drawn under them, so it is
    // moved behind them in the sibling order once they exist.
    highlight.go()->transform()->SetAsLastSibling();
    p->allPartBtn = Btn(page, "allPartBtn", "装备操作_按钮_全部", {460, 0}, {110, 90}, {0.2f, 0.25f, 0.35f, 1});

    // The candidates.
    UiNode list = body.Child("equipPackForPartViewGo");
    list.Corner(TextAnchor::UpperCenter, {1000, 700}, {0, -1070}).Image(kWhiteSpr, {0, 0, 0, 0.25f});
    kit::Bind(p->equipPackForPartViewGo, list);
    auto* view = RowsList<EquipPackForPartView>(list);
    UiNode none = list.Child("nullImg");
    none.Corner(TextAnchor::MiddleCenter, {600, 60}).Text("", 30).NoRaycast();
    Vrel::ExTools::AutoToText(none.Get<engine::Text>(), "装备操作_提示_无装备");
    kit::Bind(view->nullImg, none);
    p->equipPackForPartView = Ref<EquipPackForPartView>(view);

    // The tab buttons.
    static const char* kTabKeys[EquipOperationPanel::kTabs] = {"装备觉醒_标题", "装备分解_标题", "装备重置_标题",
                                                               "装备共鸣_标题", "装备转换_标题"};
    // Pointers to the five separate sprite lists let the loop fill them by index. Tab i belongs to
    // operation type i + 1, and the same order is used by the open checks in OpenUIAnim and by
    // RefreshBtns, so all of them have to change together. In each list entry 0 is the unselected
    // look and entry 1 the selected one.
    std::vector<std::string>* sprites[EquipOperationPanel::kTabs] = {&p->btnSpr0List, &p->btnSpr1List, &p->btnSpr2List,
                                                                     &p->btnSpr3List, &p->btnSpr4List};
    UiNode tabs = body.Child("tabs");
    tabs.Bottom(110, 10);
    for (int i = 0; i < EquipOperationPanel::kTabs; ++i) {
        Ref<engine::Text> label;
        auto btn = Btn(tabs, "tab" + std::to_string(i + 1), kTabKeys[i], {-420.0f + 210.0f * static_cast<float>(i), 0},
                       {200, 96}, Color::white(), &label);
        p->btnList.push_back(btn);
        p->btnTxtList.push_back(label);
        *sprites[i] = {"UI/Common/tab_off", "UI/Common/tab_on"};
        UiNode b(btn->gameObject());
        // Only the awaken tab (index 0) and the link tab (index 3) carry a badge. These indices
        // follow the order of kTabKeys.
        if (i == 0) p->goAwakenBtnRedPoint = RedPoint(b);
        if (i == 3) p->goLinkBtnRedPoint = RedPoint(b);
    }
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildTipsPanel() {
    UiNode root, body;
    EquipOperationTipsPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::EquipOperationTipsPanel, root, body, p, 860, 1000);
    p->txt_title = Txt(body, "txt_title", {0, 430}, {700, 70}, 40);
    UiNode desc = body.Child("txt_desc");
    desc.Stretch(50, 50, 140, 140).Text("", 28, TextAnchor::UpperLeft).NoRaycast();
    kit::Bind(p->txt_desc, desc);
    p->tipTxt = Txt(body, "tipTxt", {0, -440}, {700, 44}, 24, "装备操作_提示_点击关闭");
    // The close button comes from the shared kit as a node, so its Button component is looked up
    // to fill the field that Awake binds.
    p->closeBtn = Ref<engine::Button>(kit::CloseButton(body).go()->GetComponent<engine::Button>());
    root.go()->SetActive(false);
    return tpl;
}

// The rise both awakening pop-ups show, on the upper half of the body.
void BuildRise(AwakenRiseView* p, UiNode& body) {
    // Works on the view type both pop-ups pass themselves as, so each fills the same fields
    // through one builder. Everything here stays above y -70, which leaves the lower half free for
    // the material row and confirm button of the info pop-up.
    p->curRankEquipItem = Cell(body, "curRankEquipItem", {-220, 330}, 190);
    p->curEquipItemRankText = Txt(body, "curEquipItemRankText", {-220, 200}, {300, 44}, 28);
    body.Child("arrow").Corner(TextAnchor::MiddleCenter, {120, 60}, {0, 330}).Text("→", 50).NoRaycast();
    p->nextRankEquipItem = Cell(body, "nextRankEquipItem", {220, 330}, 190);
    p->nextEquipItemRankText = Txt(body, "nextEquipItemRankText", {220, 200}, {300, 44}, 28);
    UiNode effect = body.Child("upgradeEffectGo");
    effect.Corner(TextAnchor::MiddleCenter, {760, 130}, {0, 80}).Image(kWhiteSpr, {1, 1, 1, 0.08f});
    kit::Bind(p->upgradeEffectGo, effect);
    // Title and text are children of the effect plate, so hiding upgradeEffectGo removes all three
    // for a rise that has no effect to tell.
    p->upgradeEffectTitle = Txt(effect, "upgradeEffectTitle", {0, 35}, {700, 44}, 28);
    p->upgradeEffectTxt = Txt(effect, "upgradeEffectTxt", {0, -25}, {700, 60}, 24);
    p->nextMainValueType = Txt(body, "nextMainValueType", {-250, -40}, {240, 44}, 28);
    p->curMainValue = Txt(body, "curMainValue", {0, -40}, {200, 44}, 28);
    p->nextMainValue = Txt(body, "nextMainValue", {250, -40}, {200, 44}, 28);
    p->closeBtn = Ref<engine::Button>(kit::CloseButton(body).go()->GetComponent<engine::Button>());
}

std::shared_ptr<GameObject> BuildAwakenInfoPanel() {
    UiNode root, body;
    AwakenInfoPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::AwakenInfoPanel, root, body, p, 900, 1000);
    BuildRise(p, body);
    // Cell and rank text of a slot share their x, the same -285 to 285 spacing as on the awaken
    // tab. The texts are 180 wide on a step of 190, so longer ones have no room to grow.
    for (int i = 0; i < kMaterialSlots; ++i) {
        const float x = -285.0f + 190.0f * static_cast<float>(i);
        p->materialsEquips.push_back(Cell(body, "materialsEquip" + std::to_string(i), {x, -190}, 150));
        p->materialsRankText.push_back(Txt(body, "materialsRankText" + std::to_string(i), {x, -290}, {180, 40}, 22));
    }
    p->sureBtn = Btn(body, "sureBtn", "装备觉醒_按钮_觉醒", {0, -400}, {280, 90}, {0.85f, 0.55f, 0.1f, 1});
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildAwakenSuccessPanel() {
    UiNode root, body;
    AwakenSuccessPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::AwakenSuccessPanel, root, body, p, 900, 900);
    body.Child("title").Corner(TextAnchor::UpperCenter, {700, 70}, {0, -20}).Text("", 44).NoRaycast();
    // The title has no field in the panel, so it is found again by its node name to receive its
    // text key. Renaming the node above without this string would leave the lookup with nothing.
    Vrel::ExTools::AutoToText(body.go()->transform()->Find("title")->gameObject()->GetComponent<engine::Text>(),
                              "装备觉醒_成功");
    BuildRise(p, body);
    p->animator = Ref<engine::Animator>(root.Add<engine::Animator>());
    p->animator->controllerPath = "UI/Animators/AwakenSuccessPanel";
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// Ties each panel type's path to the function that builds it. This has to run before one of these
// four panels is opened, and a builder must match its type, since PanelRoot is given the same type
// inside it.
void RegisterEquipOperationPanelTemplates() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::EquipOperationPanel), BuildEquipOperationPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::EquipOperationTipsPanel), BuildTipsPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::AwakenInfoPanel), BuildAwakenInfoPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::AwakenSuccessPanel), BuildAwakenSuccessPanel);
}
