/*
 * Builds and drives a tab strip over three content roots inside one scroll view. BuildOn creates
 * the nodes and fills the lists, and from then on the position in contentList and the tab numbers
 * in itemChangeTypes tie a button to its page. Each tab change ends in OpenTargetAndCloseOther,
 * which records the tab, lights its button, swaps the visible root, refreshes that page and
 * recomputes the marks. The other entry points decide which tab to pass and whether to scroll.
 * Awake and OnDestroy tie the JobPage hooks to whichever object holds Instance.
 */
#include "heroes/RolePanelChange.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipPage.h"
#include "framework/tools/ExTools.h"
#include "heroes/RolePanel.h"
#include "player/Backpack.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/RedPointsManager.h"

using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

// Nothing here reads kKept: the initialiser exists for the Keep call it makes, and maybe_unused
// silences the warning about the constant.
[[maybe_unused]] const bool kKept =
    engine::StateRegistry::Keep(engine::StateLayer::Game, "RolePanelChange::Instance", RolePanelChange::Instance);

// Lays the node out at once instead of leaving it to a later layout pass. A null component, or a
// node without a RectTransform, is skipped.
void Rebuild(engine::Component* c) {
    if (auto* rect = c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr)
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

} // namespace

void RolePanelChange::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("changeType", changeType);
    v("itemChangeTypes", itemChangeTypes);
}

void RolePanelChange::Awake() {
    // An object whose claim is refused leaves the JobPage hooks as they are, so they keep serving
    // the holder.
    if (!Instance.Claim(this)) return;
    // The profession page reaches the strip and the hero screen through its seams.
    JobPage::calls.moveToEnd = [](RolePanelChange* strip) {
        if (strip) strip->MoveToEnd();
    };
    // The hero screen is looked up when the hook runs, not captured here, so the hook does nothing
    // while there is no hero screen.
    JobPage::calls.playSwitchProfessionParticle = [] {
        if (RolePanel* hero = RolePanel::instance.get()) hero->PlaySwitchProfessionParticle();
    };
}

void RolePanelChange::OnDestroy() {
    // The hooks belong to the holder of Instance. Without this test, destroying a second strip
    // would cut the hooks of the one still in use.
    if (!Instance.Is(this)) return;
    Instance.Release(this);
    JobPage::calls.moveToEnd = {};
    JobPage::calls.playSwitchProfessionParticle = {};
}

// A tab chosen before Start survives: if SelectThisPanel has already set 2, Start opens 2 again,
// while 0 falls back to the profession tab.
void RolePanelChange::Start() { OpenTargetAndCloseOther(changeType > 0 ? changeType : kProfessionTab); }

void RolePanelChange::SelectThisPanel() {
    changeType = kEquipTab;
    OpenTargetAndCloseOther(kEquipTab);
    // Scrolling comes after the page is opened, because the content height depends on which root
    // is shown.
    MoveToStart();
}

// Unlike OnClick_Select, this reopens the page even when it is the one shown, so its Init runs
// again.
void RolePanelChange::PageChangeOnePanel() {
    changeType = kProfessionTab;
    OpenTargetAndCloseOther(kProfessionTab);
}

void RolePanelChange::OnClick_Select(int index) {
    Vrel::ExTools::ButtonClickSound("button_tag");
    // Buttons count from 0 and tabs from 1: index 2 gives tab 3, the bag, while index 3 gives 4
    // and is ignored.
    const int tab = index + 1;
    if (tab >= kProfessionTab && tab <= kBagTab && tab != changeType) {
        changeType = tab;
        OpenTargetAndCloseOther(tab);
    }
    // Runs even when the tab did not change, so a click on the open tab still lays out the hero
    // screen.
    if (RolePanel* hero = RolePanel::instance.get()) Rebuild(hero);
}

void RolePanelChange::CheckBtnState() { OpenTargetAndCloseOther(changeType > 0 ? changeType : kProfessionTab); }

void RolePanelChange::MoveToStart() {
    if (auto* s = scrollRect.get()) {
        // The normalized position is a fraction of the scrollable height, so the layout must be
        // current before it is set; a stale height would land the view in the wrong place.
        if (s->content) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(s->content.get());
        // Left-over inertia would otherwise carry the content away from the position set next.
        s->StopMovement();
        s->setVerticalNormalizedPosition(1);
    }
}

void RolePanelChange::MoveToEnd() {
    if (auto* s = scrollRect.get()) {
        if (s->content) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(s->content.get());
        s->StopMovement();
        s->setVerticalNormalizedPosition(0);
    }
}

// Does not compare the tab with the one shown, so passing the current tab serves as a refresh. A
// number outside 1 to 3 closes the buttons and leaves the three roots hidden.
void RolePanelChange::OpenTargetAndCloseOther(int tab) {
    changeType = tab;
    for (size_t i = 0; i < ItemList.size(); ++i)
        if (OpenCloseItem* item = ItemList[i].get())
            item->setOpenClose(i < itemChangeTypes.size() && itemChangeTypes[i] == tab ? OpenClose::Open
                                                                                       : OpenClose::Close);
    // Hiding all roots first means the previously open tab need not be known.
    for (const auto& root : contentList) kit::Show(root, false);
    // An index past the end yields an empty Ref rather than an invalid access.
    auto root = [this](size_t i) { return i < contentList.size() ? contentList[i] : Ref<engine::GameObject>(); };
    if (tab == kBagTab) {
        // In each branch the root is made visible before its page refreshes, so the refresh works
        // on an active node.
        kit::Show(root(2), true);
        if (ItemPage* bag = itemPage.get()) bag->ResetItem();
    } else if (tab == kEquipTab) {
        kit::Show(root(1), true);
        if (EquipPage* page = equipPage.get()) {
            page->EnterEquipPage();
            page->ResetEquip();
        }
    } else if (tab == kProfessionTab) {
        kit::Show(root(0), true);
        if (auto* s = scrollRect.get(); s && s->content)
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(s->content.get());
        if (JobPage* jobs = jobPage.get()) jobs->Init();
    }
    RedPointsManager* badges = RedPointsManager::instance.get();
    // Without a manager the value is kNoBadge and the pointer tests below fail, so no mark is lit.
    const int32_t consume = badges ? badges->IsHaveConsumeRedPoint() : RedPointsManager::kNoBadge;
    // A tab's mark is hidden while that tab is open. With the bag shown, both consume marks stay
    // off whatever the value, while the equipment and profession marks may still light.
    kit::Show(consumeRedPoint, tab != kBagTab && consume == RedPointsManager::kRedBadge);
    kit::Show(consumeNewRedPoint, tab != kBagTab && consume == RedPointsManager::kNewBadge);
    kit::Show(goNewEquipPoint, tab != kEquipTab && badges && badges->IsHvaeEquipItemNewRedPoint());
    kit::Show(goNewRolePoint, tab != kProfessionTab && badges && badges->IsHaveNewRoleRedPoint());
}

namespace {

engine::Dropdown* MakeDropdown(UiNode& parent, const char* name, engine::Vector2 at) {
    UiNode drop = parent.Child(name);
    drop.Corner(TextAnchor::UpperLeft, {220, 56}, at).Image(UiSprite::kWhite, {0.25f, 0.45f, 0.7f, 1});
    auto* d = drop.Add<engine::Dropdown>();
    UiNode caption = drop.Child("caption");
    caption.Stretch().Text("", 24).NoRaycast();
    kit::Bind(d->captionText, caption);
    return d;
}

// A 1 by 1 node pinned to an edge, whose transform tells where that edge is. BuildOn hangs the
// markers on the view, not on the content, so scrolling does not move them.
Ref<engine::Transform> Marker(UiNode& parent, const char* name, TextAnchor at) {
    UiNode m = parent.Child(name);
    m.Corner(at, {1, 1});
    return Ref<engine::Transform>(m.go()->transform());
}

} // namespace

RolePanelChange* RolePanelChange::BuildOn(engine::GameObject* pageGo) {
    if (!pageGo) return nullptr;
    UiNode page(pageGo);
    UiNode area = page.Child("RolePanelChange");
    area.Stretch(0, 0, 120, 140);
    auto* change = area.Add<RolePanelChange>();

    UiNode view = area.Child("scrollView");
    view.Stretch();
    UiNode content = view.Scroll();
    content.Vertical(10, {20, 20, 10, 30}, TextAnchor::UpperCenter).Fit(false, true);
    kit::Bind(change->scrollRect, view);
    change->checkItemTopList = {Marker(view, "upper", TextAnchor::UpperCenter),
                                Marker(view, "lower", TextAnchor::LowerCenter)};
    change->checkItemBottomList = {Marker(view, "left", TextAnchor::MiddleLeft),
                                   Marker(view, "right", TextAnchor::MiddleRight)};

    // The tab strip heads the content roots, with its marks.
    UiNode strip = content.Child("RolePanelChangeTabs");
    strip.Corner(TextAnchor::UpperCenter, {680, kStripHeight}).Element(680, kStripHeight);
    static const char* kTabKeys[] = {"外部角色_页签_职业", "外部角色_页签_装备库", "外部角色_页签_背包"};
    for (int i = 0; i < 3; ++i) {
        UiNode b = strip.Child("tab" + std::to_string(i + 1));
        // Tabs start at x 6, 232 and 458: 220 wide with a gap of 6, the last ending at 678 of the
        // strip's 680.
        b.Corner(TextAnchor::MiddleLeft, {220, kStripHeight - 6}, {6 + 226.0f * static_cast<float>(i), 0})
            .Image(UiSprite::kWhite, {0.2f, 0.25f, 0.35f, 1})
            .Button([change, i] { change->OnClick_Select(i); });
        auto* item = b.Add<OpenCloseItem>();
        UiNode label = b.Child("label");
        label.Stretch().Text("", 26).NoRaycast();
        Vrel::ExTools::AutoToText(label.Get<engine::Text>(), kTabKeys[i]);
        kit::Bind(item->text, label);
        // ItemList and itemChangeTypes must grow together, since OpenTargetAndCloseOther pairs
        // them by index.
        change->ItemList.push_back(Ref<OpenCloseItem>(item));
        change->itemChangeTypes.push_back(i + 1);
        // Marks start inactive and are lit by OpenTargetAndCloseOther. The bag's two share one
        // corner, as one badge value selects between them.
        auto mark = [&b](const char* name, engine::Color colour) {
            return Ref<engine::GameObject>(b.Child(name)
                                               .Corner(TextAnchor::UpperRight, {18, 18}, {-4, -4})
                                               .Image(UiSprite::kWhite, colour)
                                               .NoRaycast()
                                               .Active(false)
                                               .go());
        };
        if (i == 0) change->goNewRolePoint = mark("goNewRolePoint", {1, 0.85f, 0.1f, 1});
        if (i == 1) change->goNewEquipPoint = mark("goNewEquipPoint", {1, 0.85f, 0.1f, 1});
        if (i == 2) {
            change->consumeRedPoint = mark("consumeRedPoint", {0.9f, 0.1f, 0.1f, 1});
            change->consumeNewRedPoint = mark("consumeNewRedPoint", {1, 0.85f, 0.1f, 1});
        }
    }

    // Content root 0: the profession page.
    UiNode jobRoot = content.Child("JobPage");
    jobRoot.Vertical(12, {}, TextAnchor::UpperCenter).Fit(false, true).Element(680, -1);
    change->jobPage = Ref<JobPage>(JobPage::Build(jobRoot.go(), change));
    // The order of the three pushes into contentList is fixed: OpenTargetAndCloseOther picks the
    // roots by index 0, 1 and 2.
    change->contentList.push_back(Ref<engine::GameObject>(jobRoot.go()));

    // Content root 1: the equipment library.
    UiNode pageNode = content.Child("EquipPage");
    pageNode.Vertical(12, {}, TextAnchor::UpperCenter).Fit(false, true).Element(680, -1);
    // Rows keep their own sizes: the grids are sized by their item count.
    if (auto* g = pageNode.Get<engine::VerticalLayoutGroup>()) {
        g->setChildControl(false, false);
        g->setChildForceExpand(false, false);
    }
    auto* equip = pageNode.Add<EquipPage>();
    equip->manager = Ref<RolePanelChange>(change);
    equip->equipParent = Ref<engine::Transform>(pageNode.go()->transform());
    UiNode header = pageNode.Child("header");
    header.Corner(TextAnchor::UpperCenter, {680, 160}).Element(680, 160);
    header.Image(UiSprite::kWhite, {0.3f, 0.1f, 0.15f, 1});
    kit::Bind(equip->bg, header);
    equip->spriteBg = {"UI/Common/class_bg_0", "UI/Common/class_bg_1", "UI/Common/class_bg_2"};
    UiNode icon = header.Child("icon");
    icon.Corner(TextAnchor::MiddleLeft, {110, 110}, {20, 10}).Image().NoRaycast();
    kit::Bind(equip->icon, icon);
    UiNode title = header.Child("text");
    title.Corner(TextAnchor::UpperLeft, {400, 60}, {150, -20}).Text("", 30, TextAnchor::MiddleLeft).Outline();
    kit::Bind(equip->text, title);
    equip->dropdown = Ref<engine::Dropdown>(MakeDropdown(header, "dropdown", {150, -90}));
    equip->equipFilter = Ref<engine::Dropdown>(MakeDropdown(header, "equipFilter", {400, -90}));
    change->equipPage = Ref<EquipPage>(equip);
    // Comes after the fields above are filled, so both dropdowns exist when the controls are
    // bound.
    equip->BindControls();
    change->contentList.push_back(Ref<engine::GameObject>(pageNode.go()));

    // Content root 2: the bag.
    UiNode bagRoot = content.Child("ItemPage");
    bagRoot.Vertical(0, {}, TextAnchor::UpperCenter).Fit(false, true).Element(680, -1);
    UiNode cells = bagRoot.Child("content");
    cells.Grid({120, 120}, {10, 10}, ItemPage::kColumns).Fit(false, true).Element(ItemPage::kWidth, -1);
    auto* bag = bagRoot.Add<ItemPage>();
    kit::Bind(bag->content, cells);
    change->itemPage = Ref<ItemPage>(bag);
    change->contentList.push_back(Ref<engine::GameObject>(bagRoot.go()));

    // Start, or an earlier call that selects a tab, shows the first root.
    for (const auto& root : change->contentList) root->SetActive(false);
    return change;
}

KIT_WIDGET_TYPE_OPS(RolePanelChange)
