// The code-built layouts of the link frames, the frames list of the link tab and the link panels.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipLayoutHelpers.h"
#include "equipment/EquipLinkPanels.h"
#include "equipment/EquipOperationPanel.h"
#include "framework/tools/ExTools.h"
#include "meta/daily/GuideManager.h"
#include "shop/OpenTreasureBoxTipsPanel.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIPanelType.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using engine::Vector2;
using namespace equip_layout;

namespace {

// Side of one square link frame. The template's root and text strips and the link tab's grid cells
// all take it, so changing it here resizes the frame and its slot together.
constexpr float kFrame = 170;

// Builds a tinted cover over the whole parent with one glyph in the middle, and hands it back
// inactive. Neither the tint nor the glyph takes raycasts, so a visible mark does not swallow a
// tap meant for the frame's button.
Ref<GameObject> Mark(UiNode& parent, const std::string& name, const std::string& glyph, Color color) {
    UiNode m = parent.Child(name);
    m.Stretch().Image(kWhiteSpr, color).NoRaycast();
    m.Child("glyph").Stretch().Text(glyph, 60).NoRaycast();
    m.go()->SetActive(false);
    return Ref<GameObject>(m.go());
}

// Lays every look of a frame into one template: empty, locked, price, cooldown, item and big lock.
// The marks, the cooldown cover and the item cell start inactive, while the unlock strip is left
// active, so whoever fills a frame must set each of them for its state.
std::shared_ptr<GameObject> BuildEquipLinkItem() {
    UiNode root;
    auto tpl = UiNode::Template(EquipLinkItem::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {kFrame, kFrame}).Pivot(0.5f, 0.5f).Image(kWhiteSpr, {1, 1, 1, 0.1f});
    auto* c = root.Add<EquipLinkItem>();
    UiNode button = root.Child("btn");
    // The image is fully transparent: it gives the button the whole frame as its area without
    // tinting what the root draws.
    button.Stretch().Image(kWhiteSpr, {0, 0, 0, 0}).Button();
    kit::Bind(c->btn, button);
    c->addImg = Mark(root, "addImg", "+", {0.2f, 0.5f, 0.3f, 0.6f});
    c->lockImg = Mark(root, "lockImg", "🔒", {0, 0, 0, 0.5f});
    UiNode unlock = root.Child("unlockGo");
    unlock.Corner(TextAnchor::LowerCenter, {kFrame, 50}).NoRaycast();
    kit::Bind(c->unlockGo, unlock);
    // costGo and mapLockGo both stretch over the same 50-high strip, so they are alternatives:
    // with both active, the price and the map text would overlap.
    UiNode cost = unlock.Child("costGo");
    cost.Stretch();
    kit::Bind(c->costGo, cost);
    UiNode icon = cost.Child("costTypeIcon");
    icon.Corner(TextAnchor::MiddleLeft, {44, 44}, {10, 0}).Image().NoRaycast();
    kit::Bind(c->costTypeIcon, icon);
    c->costNum = Txt(cost, "costNum", {25, 0}, {110, 44}, 24);
    UiNode map = unlock.Child("mapLockGo");
    map.Stretch();
    kit::Bind(c->mapLockGo, map);
    c->mapLockTxt = Txt(map, "mapLockTxt", {0, 0}, {kFrame, 44}, 18);
    UiNode cd = root.Child("cdGo");
    cd.Stretch().Image(kWhiteSpr, {0, 0, 0, 0.6f}).NoRaycast();
    kit::Bind(c->cdGo, cd);
    c->cdTime = Txt(cd, "cdTime", {0, 0}, {kFrame, 50}, 26);
    cd.go()->SetActive(false);
    UiNode item = root.Child("equipItem");
    item.Stretch();
    c->equipItem = Ref<EquipItem>(BuildEquipItemCell(item));
    item.go()->SetActive(false);
    // Added after the item cell and the other marks so that it covers them all. Its 0.85 alpha is
    // darker than lockImg's 0.5, which tells the two locks apart although they share a glyph.
    c->bigLockImg = Mark(root, "bigLockImg", "🔒", {0, 0, 0, 0.85f});
    return tpl;
}

// The frames list of the link tab: a grid of frames under the link materials.
void BuildLinkItemView(EquipOperationPanel& p) {
    // Builds straight onto the live panel instead of a registered template. It does nothing
    // without linkGos or when the view already exists, so a repeated call cannot stack a second
    // list on the first.
    auto* linkGos = p.linkGos.get();
    if (!linkGos || p.equipLinkItemView) return;
    UiNode link(linkGos);
    UiNode view = link.Child("equipLinkItemView");
    view.Stretch(20, 40, 240, 0);
    UiNode content = view.Scroll();
    // Five cells of 170 with four gaps of 20 take 930 units across; only the height follows the
    // number of frames.
    content.Grid({kFrame, kFrame}, {20, 20}, 5).Fit(false, true);
    auto* v = view.Add<EquipLinkItemView>();
    v->content = Ref<engine::Transform>(content.go()->transform());
    p.equipLinkItemView = Ref<EquipLinkItemView>(v);
}

// Part tabs on top, a scrolled grid of items below them and a confirm button at the bottom.
// PanelRoot sets root, body and p, so it has to run before any field of p is bound.
std::shared_ptr<GameObject> BuildSelectLinkEquipPanel() {
    UiNode root, body;
    SelectLinkEquipPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::SelectLinkEquipPanel, root, body, p, 1000, 1500);
    Txt(body, "title", {0, 680}, {700, 70}, 40, "装备共鸣_选择装备_标题");
    UiNode tabs = body.Child("tabs");
    tabs.Corner(TextAnchor::UpperCenter, {980, 100}, {0, -130});
    p->allPartBtn = Btn(tabs, "allPartBtn", "装备信息_筛选_全部装备", {-420, 0}, {120, 90}, {0.3f, 0.3f, 0.4f, 1});
    // Each pass adds one entry to partBtnList, goSelectBgTrans and imgSelectSprite, so one index
    // finds a part's button, highlight position and sprite; keep the three in step. Tabs stand 130
    // apart: i = 0 is at -277, i = 1 at -147, i = 2 at -17, leaving 10 between buttons 120 wide.
    // The empty key leaves the label blank.
    for (int i = 0; i < SelectLinkEquipPanel::kParts; ++i) {
        const Vector2 at{-277.0f + 130.0f * static_cast<float>(i), 0};
        p->partBtnList.push_back(Btn(tabs, "part" + std::to_string(i + 1), "", at, {120, 90}, {0.25f, 0.45f, 0.7f, 1}));
        p->goSelectBgTrans.emplace_back(p->partBtnList.back()->transform());
        p->imgSelectSprite.push_back("UI/Common/part_" + std::to_string(i));
    }
    // Made after the tabs so that it lies over them, half transparent and without raycasts, so the
    // tab beneath can still be tapped. It starts on the first part's tab at -277 and stands out 2
    // units on each side of the 120 by 90 button.
    UiNode highlight = tabs.Child("goSelectBg");
    highlight.Corner(TextAnchor::MiddleCenter, {124, 94}, {-277, 0})
        .Image(kWhiteSpr, {1, 0.8f, 0.2f, 0.4f})
        .NoRaycast();
    kit::Bind(p->goSelectBg, highlight);
    UiNode name = highlight.Child("img_SelectName");
    name.Corner(TextAnchor::MiddleCenter, {60, 60}).Image().NoRaycast();
    kit::Bind(p->img_SelectName, name);
    UiNode list = body.Child("list");
    list.Stretch(30, 30, 250, 180);
    UiNode content = list.Scroll();
    content.Grid({170, 170}, {15, 15}, 5).Fit(false, true);
    p->listContent = Ref<engine::Transform>(content.go()->transform());
    // A child of the list, not of its content, so the grid does not place the empty-list notice as
    // if it were an item.
    UiNode none = list.Child("nullImg");
    none.Corner(TextAnchor::MiddleCenter, {600, 60}).Text("", 30).NoRaycast();
    Vrel::ExTools::AutoToText(none.Get<engine::Text>(), "装备操作_提示_无装备");
    kit::Bind(p->nullImg, none);
    p->sureBtn = Btn(body, "sureBtn", "通用文本_按钮_确定", {0, -660}, {280, 90}, {0.85f, 0.55f, 0.1f, 1});
    p->closeBtn = Ref<engine::Button>(kit::CloseButton(body).go()->GetComponent<engine::Button>());
    root.go()->SetActive(false);
    return tpl;
}

// Compares the item before and after it leaves the frame: current values stand at x = -30, later
// ones at 230, and the arrows midway at 100. Only the level row's title has a key; attributeTxt is
// created blank and needs its text set when the panel is filled.
std::shared_ptr<GameObject> BuildTakeDownLinkItemPanel() {
    UiNode root, body;
    TakeDownLinkItemPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::TakeDownLinkItemPanel, root, body, p, 880, 900);
    Txt(body, "title", {0, 400}, {700, 70}, 40, "装备共鸣_卸下装备_标题");
    p->curEquipItem = Cell(body, "curEquipItem", {0, 240}, 180);
    p->equipRankTxt = Txt(body, "equipRankTxt", {0, 120}, {400, 44}, 28);
    Txt(body, "lvTitle", {-280, 40}, {220, 44}, 26, "装备信息_提示_等级");
    p->curLvTxt = Txt(body, "curLvTxt", {-30, 40}, {160, 44}, 28);
    // No key is passed, so the arrow is set as a plain symbol and is not bound to a localised
    // text.
    Txt(body, "lvArrow", {100, 40}, {60, 44}, 28).get()->setText("→");
    p->takeDownLvTxt = Txt(body, "takeDownLvTxt", {230, 40}, {160, 44}, 28);
    p->attributeTxt = Txt(body, "attributeTxt", {-280, -30}, {220, 44}, 26);
    p->curAttributeValueTxt = Txt(body, "curAttributeValueTxt", {-30, -30}, {160, 44}, 28);
    Txt(body, "valueArrow", {100, -30}, {60, 44}, 28).get()->setText("→");
    p->takeDownAttributeValueTxt = Txt(body, "takeDownAttributeValueTxt", {230, -30}, {160, 44}, 28);
    p->cdTimeTxt = Txt(body, "cdTimeTxt", {0, -160}, {760, 120}, 24);
    p->sureBtn = Btn(body, "sureBtn", "装备共鸣_按钮_卸下", {0, -350}, {280, 90}, {0.85f, 0.55f, 0.1f, 1});
    p->closeBtn = Ref<engine::Button>(kit::CloseButton(body).go()->GetComponent<engine::Button>());
    root.go()->SetActive(false);
    return tpl;
}

// Two item cells mirrored at x = -220 and 220 with an arrow between them, then a row for the level
// and one for the main value. nextMainValueType stands in the title column and names the second
// row, although its name groups it with the next item's values.
std::shared_ptr<GameObject> BuildEquipLinkSuccessPanel() {
    UiNode root, body;
    EquipLinkSuccessPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::EquipLinkSuccessPanel, root, body, p, 900, 800);
    Txt(body, "title", {0, 340}, {700, 70}, 44, "装备共鸣_成功");
    p->curRankEquipItem = Cell(body, "curRankEquipItem", {-220, 170}, 190);
    p->curEquipItemRankText = Txt(body, "curEquipItemRankText", {-220, 40}, {300, 44}, 28);
    Txt(body, "arrow", {0, 170}, {120, 60}, 50).get()->setText("→");
    p->nextRankEquipItem = Cell(body, "nextRankEquipItem", {220, 170}, 190);
    p->nextEquipItemRankText = Txt(body, "nextEquipItemRankText", {220, 40}, {300, 44}, 28);
    Txt(body, "lvTitle", {-320, -60}, {160, 44}, 26, "装备信息_提示_等级");
    p->curMaxLv = Txt(body, "curMaxLv", {-120, -60}, {160, 44}, 28);
    p->nextMaxLv = Txt(body, "nextMaxLv", {200, -60}, {160, 44}, 28);
    p->nextMainValueType = Txt(body, "nextMainValueType", {-320, -140}, {160, 44}, 26);
    p->curMainValue = Txt(body, "curMainValue", {-120, -140}, {160, 44}, 28);
    p->nextMainValue = Txt(body, "nextMainValue", {200, -140}, {160, 44}, 28);
    p->closeBtn = Ref<engine::Button>(kit::CloseButton(body).go()->GetComponent<engine::Button>());
    p->animator = Ref<engine::Animator>(root.Add<engine::Animator>());
    // The same entrance as the awakening's result pop-up.
    p->animator->controllerPath = "UI/Animators/AwakenSuccessPanel";
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// Hands over the builder functions without calling them, so no tree is built here. The
// registration must come before the first load of these paths. The link tab's list is absent
// because BuildLinkItemView makes it on the panel itself.
void RegisterEquipLinkTemplates() {
    engine::Resources::RegisterTemplate(EquipLinkItem::kTemplatePath, BuildEquipLinkItem);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::SelectLinkEquipPanel), BuildSelectLinkEquipPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::TakeDownLinkItemPanel),
                                        BuildTakeDownLinkItemPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::EquipLinkSuccessPanel),
                                        BuildEquipLinkSuccessPanel);
    RegisterOpenTreasureBoxTipsPanelTemplate();
}

// Plugs the link tab into EquipOperationPanel through its calls. The lambdas capture nothing and
// work only on the panel passed in, so installing again merely replaces them. linkCreated has to
// run first for a panel: until it has built the view, the other two find none and do nothing.
void InstallEquipLinkPanels() {
    EquipOperationPanel::calls.linkCreated = [](EquipOperationPanel& p) { BuildLinkItemView(p); };
    EquipOperationPanel::calls.refreshLinkItemViewShow = [](EquipOperationPanel& p) {
        if (auto* view = p.equipLinkItemView.get()) view->Init(static_cast<PackageSortType>(p.curLinkPageageSortType));
    };
    // The link guide points at the first open frame in the list.
    EquipOperationPanel::calls.checkGuideLink = [](EquipOperationPanel& p) {
        auto* view = p.equipLinkItemView.get();
        // Without a view the loop runs over an empty vector. Otherwise it stops at the first match
        // so that only one frame is pointed at: with cells linked, cooling, open, open, the guide
        // gets the third. If no cell is open, no guide starts.
        for (auto* cell : view ? view->Cells() : std::vector<EquipLinkItem*>{})
            if (cell->state == static_cast<int32_t>(EquipLinkFrameState::Open) && !cell->isBigLock) {
                GuideManager::GuideEquipLink(cell->gameObject());
                return;
            }
    };
}
