#include "heroes/RolePanelChange.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipPage.h"

using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

void RolePanelChange::Fields(engine::FieldVisitor& v) {
    v("jobPage", jobPage);
    v("equipPage", equipPage);
    v("scrollRect", scrollRect);
    v("checkItemTopList", checkItemTopList);
    v("checkItemBottomList", checkItemBottomList);
    v("curTab", curTab);
}

void RolePanelChange::Start() {
    // The profession tab comes later: the equipment tab is the one shown.
    ChangeTab(kEquipTab);
}

void RolePanelChange::MoveToStart() {
    if (auto* s = scrollRect.get()) {
        s->StopMovement();
        s->setVerticalNormalizedPosition(1);
    }
}

void RolePanelChange::ChangeTab(int tab) {
    curTab = tab;
    auto* page = equipPage.get();
    if (!page) return;
    const bool equip = tab == kEquipTab;
    if (page->gameObject()->activeSelf() != equip) page->gameObject()->SetActive(equip);
    if (!equip) return;
    page->EnterEquipPage();
    page->ResetEquip();
    MoveToStart();
}

namespace {

engine::Dropdown* MakeDropdown(UiNode& parent, const char* name, engine::Vector2 at) {
    UiNode drop = parent.Child(name);
    drop.Corner(TextAnchor::UpperLeft, {220, 56}, at).Image("UI/Common/white", {0.25f, 0.45f, 0.7f, 1});
    auto* d = drop.Add<engine::Dropdown>();
    UiNode caption = drop.Child("caption");
    caption.Stretch().Text("", 24).NoRaycast();
    d->captionText = Ref<engine::Text>(caption.Get<engine::Text>());
    return d;
}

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
    change->jobPage = Ref<JobPage>(JobPage::Build(area.go(), change));

    UiNode view = area.Child("scrollView");
    view.Stretch();
    UiNode content = view.Scroll();
    content.Vertical(10, {20, 20, 10, 30}, TextAnchor::UpperCenter).Fit(false, true);
    change->scrollRect = Ref<engine::ScrollRect>(view.Get<engine::ScrollRect>());
    change->checkItemTopList = {Marker(view, "upper", TextAnchor::UpperCenter),
                                Marker(view, "lower", TextAnchor::LowerCenter)};
    change->checkItemBottomList = {Marker(view, "left", TextAnchor::MiddleLeft),
                                   Marker(view, "right", TextAnchor::MiddleRight)};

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
    header.Image("UI/Common/white", {0.3f, 0.1f, 0.15f, 1});
    equip->bg = Ref<engine::Image>(header.Get<engine::Image>());
    equip->spriteBg = {"UI/Common/class_bg_0", "UI/Common/class_bg_1", "UI/Common/class_bg_2"};
    UiNode icon = header.Child("icon");
    icon.Corner(TextAnchor::MiddleLeft, {110, 110}, {20, 10}).Image().NoRaycast();
    equip->icon = Ref<engine::Image>(icon.Get<engine::Image>());
    UiNode title = header.Child("text");
    title.Corner(TextAnchor::UpperLeft, {400, 60}, {150, -20}).Text("", 30, TextAnchor::MiddleLeft).Outline();
    equip->text = Ref<engine::Text>(title.Get<engine::Text>());
    equip->dropdown = Ref<engine::Dropdown>(MakeDropdown(header, "dropdown", {150, -90}));
    equip->equipFilter = Ref<engine::Dropdown>(MakeDropdown(header, "equipFilter", {400, -90}));
    change->equipPage = Ref<EquipPage>(equip);
    equip->BindControls();
    pageNode.go()->SetActive(false);
    return change;
}
