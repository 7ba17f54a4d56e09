// The hero screen's layout, its power tip template and its animator.
#include <string>

#include "battle/view/FightTip.h"
#include "battle/view/PlayerShow.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipLayoutHelpers.h"
#include "equipment/EquipPackViews.h"
#include "framework/tools/ExTools.h"
#include "heroes/ArtifactViews.h"
#include "heroes/RolePanel.h"
#include "player/Backpack.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/ReuseScrollRect.h"
#include "ui/framework/UiSprites.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using engine::Vector2;

namespace {

using UiSprite::kWhite;
// Side of a worn-piece slot. The right column's x and the scale of the piece inside it both derive
// from this value, so changing it moves and resizes them together. The row step of 110 is a
// separate literal and does not follow.
constexpr float kCell = 100;

// Adds a 20 by 20 dot, by default in the parent's top right corner. It starts inactive, so whoever
// keeps the returned pointer must switch it on, and it ignores raycasts so that a tap on the dot
// still reaches the button under it.
GameObject* Mark(UiNode& parent, const char* name, Color colour, TextAnchor at = TextAnchor::UpperRight) {
    return parent.Child(name).Corner(at, {20, 20}, {-2, -2}).Image(kWhite, colour).NoRaycast().Active(false).go();
}

// A labelled button at the top-left corner offset of its parent.
UiNode Btn(UiNode& parent, const std::string& name, const std::string& labelKey, Vector2 at, Vector2 size,
           std::function<void()> click, Color colour = {0.85f, 0.55f, 0.12f, 1}) {
    UiNode b = parent.Child(name);
    // The click handler is moved in and may be empty, as the star-up lock button passes it.
    // Handlers built in this file capture the panel as a raw pointer, which holds because the
    // buttons are descendants of the panel's own object.
    b.Corner(TextAnchor::UpperLeft, size, at).Image(kWhite, colour).Button(std::move(click));
    UiNode label = b.Child("label");
    label.Stretch().Text("", 20).NoRaycast();
    // An empty key leaves the label blank and unbound. The part buttons rely on this and write
    // their digit into the "label" child themselves, so that child name must stay.
    if (!labelKey.empty()) Vrel::ExTools::AutoToText(label.Get<engine::Text>(), labelKey);
    return b;
}

// An artifact slot: the parts of the cell its Init and RefreshShow draw.
Artifact* ArtifactSlot(UiNode& parent, const std::string& name, Vector2 at) {
    UiNode cell = parent.Child(name);
    cell.Corner(TextAnchor::UpperLeft, {90, 90}, at);
    auto* a = cell.Add<Artifact>();
    // The tap area is created first and fills the cell. The images and texts added after it ignore
    // raycasts, so a tap anywhere in the slot lands here. No click handler is attached at this
    // point.
    UiNode self = cell.Child("btn_self");
    self.Stretch().Image(kWhite, {0.2f, 0.2f, 0.3f, 1}).Button();
    kit::Bind(a->btn_self, self);
    kit::Bind(a->img_unequip,
              cell.Child("img_unequip").Stretch(8, 8, 8, 8).Image(kWhite, {0.3f, 0.3f, 0.3f, 1}).NoRaycast());
    a->img_artifact =
        Ref<engine::Image>(cell.Child("img_artifact").Stretch(10, 10, 10, 10).Image().NoRaycast().Get<engine::Image>());
    kit::Bind(a->img_outline, cell.Child("img_outline").Stretch().Image().NoRaycast());
    a->img_outlineNoLv =
        Ref<engine::Image>(cell.Child("img_outlineNoLv").Stretch().Image().NoRaycast().Get<engine::Image>());
    kit::Bind(a->txt_level, cell.Child("txt_level").Bottom(24).Text("", 18).NoRaycast());
    UiNode stars = cell.Child("starGroup");
    stars.Top(16).Horizontal(2, {}, TextAnchor::MiddleCenter);
    kit::Bind(a->starGroup, stars);
    // Creates the stars in order inside the horizontal group, so index i in starlists is the i-th
    // star of the row. Their number comes from the Artifact class, not from this layout.
    for (int i = 0; i < Artifact::kStars; ++i)
        a->starlists.push_back(Ref<engine::Image>(
            stars.Child("star" + std::to_string(i)).Element(14, 14).Image().NoRaycast().Get<engine::Image>()));
    kit::Bind(a->img_lock, cell.Child("img_lock").Corner(TextAnchor::MiddleCenter, {30, 30}).Image(kWhite).NoRaycast());
    a->startSprites = {kWhite, kWhite};
    return a;
}

// Builds the power tip once as a template and hands over ownership of it. The canvas group is put
// on the root, so one alpha value can fade the background, the power text and the lines together.
std::shared_ptr<GameObject> BuildFightTip() {
    UiNode root;
    auto tpl = UiNode::Template(FightTip::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {420, 260}).Group().NoRaycast();
    auto* tip = root.Add<FightTip>();
    kit::Bind(tip->canvasGroup, root);
    root.Child("bg").Stretch().Image(kWhite, {0, 0, 0, 0.6f}).NoRaycast();
    kit::Bind(tip->txt_fight, root.Child("txt_fight").Top(50, 6).Text("", 30).NoRaycast());
    tip->changeVals.emplace_back(); // the power's entry is not written
    for (int k = 1; k <= 5; ++k) {
        UiNode line = root.Child("line" + std::to_string(k));
        line.Top(34, 20 + 36.0f * static_cast<float>(k)).Active(false);
        tip->changeVals.emplace_back(line.Child("val").Stretch().Text("", 24).NoRaycast().Get<engine::Text>());
    }
    return tpl;
}

} // namespace

// Returns null without a parent. Otherwise the returned pointer is not owned by the caller: the
// panel is a component of the new object under the parent and lives as long as that object does.
RolePanel* RolePanel::BuildOn(GameObject* parentGo, float width, float height) {
    if (!parentGo) return nullptr;
    UiNode parent(parentGo);
    UiNode root = parent.Child("RolePanelView");
    root.Corner(TextAnchor::UpperCenter, {width, height}).Element(width, height);
    // Moves the new object ahead of whatever the parent already holds, which is what makes it the
    // first child as promised to callers.
    root.go()->transform()->SetAsFirstSibling();
    auto* p = root.Add<RolePanel>();
    auto* anim = root.Add<engine::Animator>();
    anim->controllerPath = kAnimatorPath;
    anim->setRuntimeAnimatorController(engine::AnimatorController::Load(kAnimatorPath));
    // Unscaled time keeps the screen's clips running at normal speed while the game's time scale
    // is slowed or set to zero.
    anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    p->animator = Ref<engine::Animator>(anim);

    // The display model between the two columns of worn pieces; its hair and cloak jiggle.
    UiNode stage = root.Child("modelStage");
    // Unlike the decorative images, this one keeps its raycasts, so the drag component added to
    // the same node has an area that can be touched.
    stage.Corner(TextAnchor::UpperCenter, {300, 300}, {0, -10}).Image(kWhite, {0, 0, 0, 0.2f});
    p->modelStage = Ref<engine::Transform>(stage.go()->transform());
    stage.Add<DragRorationPlayer>();
    // An existing manager is reused; one is created under this panel only when there is none. The
    // instance is read again afterwards, and if it or its model is still missing, the stage stays
    // empty and the drag component gets no target, while the rest of the screen is built as usual.
    if (!PlayerShowManager::Instance) root.Child("PlayerShowManager").Add<PlayerShowManager>();
    if (PlayerShowManager* shows = PlayerShowManager::Instance.get(); shows && shows->playerShowMode.get()) {
        GameObject* model = engine::Instantiate(shows->playerShowMode.get(), stage.go()->transform());
        stage.Get<DragRorationPlayer>()->tagret = Ref<engine::Transform>(model->transform());
    }
    kit::Bind(
        p->switchProfessionParticle,
        stage.Child("switchProfessionParticle").Stretch().Image(kWhite, {1, 1, 0.6f, 0.3f}).NoRaycast().Active(false));

    // Six worn pieces: parts 1..3 on the left, 4..6 on the right.
    const GameObject* cellTpl = engine::Resources::Load(EquipItem::kTemplatePath);
    // Index i stands for part i + 1, with i / 3 choosing the column and i % 3 the row. For a width
    // of 700, i = 4 is part 5: x = 700 - 10 - 100 = 590 and y = -10 - 110 = -120.
    for (int i = 0; i < kParts; ++i) {
        UiNode slot = root.Child("equipSlot" + std::to_string(i + 1));
        const float x = i < 3 ? 10 : width - 10 - kCell;
        slot.Corner(TextAnchor::UpperLeft, {kCell, kCell}, {x, -10 - 110.0f * static_cast<float>(i % 3)})
            .Image(kWhite, {0, 0, 0, 0.35f});
        EquipItem* cell = nullptr;
        if (cellTpl) {
            GameObject* go = engine::Instantiate(cellTpl, slot.go()->transform());
            // Scales the piece by 100 / 180, about 0.56, so a template 180 units wide fills the
            // slot exactly. The slot itself keeps scale 1.
            go->transform()->setLocalScale({kCell / 180, kCell / 180, 1});
            cell = go->GetComponent<EquipItem>();
        }
        // Pushed even when the template is absent and the cell is null. This keeps six entries
        // with index i meaning part i + 1, so readers of the list have to check the reference.
        p->alreadyEquipItems.push_back(Ref<EquipItem>(cell));
    }
    kit::Bind(p->upgradeParticle,
              root.Child("upgradeParticle").Top(340).Image(kWhite, {0.4f, 0.9f, 1, 0.25f}).NoRaycast().Active(false));

    // The artifact slots under the model.
    for (int i = 0; i < 2; ++i) {
        // The second slot lands at x = 130 + width - 350 = width - 220. Being 90 wide, it ends 130
        // from the right edge, mirroring the first slot's 130 from the left, and both clear the
        // worn-piece columns by 20.
        Artifact* a =
            ArtifactSlot(root, "artifact" + std::to_string(i), {130.0f + (width - 350) * static_cast<float>(i), -230});
        p->artifacts.push_back(Ref<Artifact>(a));
        p->artifactBtnList.push_back(Ref<GameObject>(a->gameObject()));
        UiNode cell(a->gameObject());
        (i == 0 ? p->goLeftArtifactRedPoint : p->goRightArtifactRedPoint) =
            Ref<GameObject>(Mark(cell, "redPoint", {0.9f, 0.1f, 0.1f, 1}));
    }

    // The power and the four main values (a tap shows what the value is).
    kit::Bind(p->txtFighting,
              root.Child("txtFighting").Corner(TextAnchor::UpperCenter, {400, 40}, {0, -345}).Text("", 30).Outline());
    // The index is captured by value, so the button at position i asks for the same entry that
    // baseAttributeList holds at i. The four boxes start at 4, 173, 342 and 511, the last one
    // ending at 677.
    for (int i = 0; i < 4; ++i) {
        UiNode value = root.Child("baseAttribute" + std::to_string(i));
        value.Corner(TextAnchor::UpperLeft, {166, 36}, {4 + 169.0f * static_cast<float>(i), -390})
            .Image(kWhite, {0, 0, 0, 0.3f})
            .Button([p, i] { p->ShowAttributeDesc(i); });
        value.Text("", 24);
        p->baseAttributeList.push_back(Ref<engine::Text>(value.Get<engine::Text>()));
    }

    // The buttons: operation panel, its tabs, star-up, one-key equip and strengthen, player info.
    const float row = -432;
    UiNode op = Btn(root, "equipOperationBtn", "外部角色_按钮_装备进阶", {4, row}, {104, 52},
                    [p] { p->OnClick_EquippedWithAdvanced(); });
    kit::Bind(p->equipOperationBtn, op);
    UiNode middle = root.Child("middleBtn");
    // A bare container with no image of its own: hiding it takes its four buttons away in one
    // step. They are placed relative to it at steps of 60, the last ending at 238 of its 240
    // width.
    middle.Corner(TextAnchor::UpperLeft, {240, 52}, {112, row});
    kit::Bind(p->middleBtn, middle);
    Btn(middle, "awakenBtn", "外部角色_按钮_觉醒", {0, 0}, {58, 52}, [p] { p->OnAwakenClick(); });
    kit::Bind(p->resolveBtn,
              Btn(middle, "resolveBtn", "外部角色_按钮_分解", {60, 0}, {58, 52}, [p] { p->OnResolveClick(); }));
    Btn(middle, "restBtn", "外部角色_按钮_重置", {120, 0}, {58, 52}, [p] { p->OnRestClick(); });
    Btn(middle, "linkBtn", "外部角色_按钮_共鸣", {180, 0}, {58, 52}, [p] { p->OnLinkClick(); });
    UiNode up =
        Btn(root, "roleUpBtn", "外部角色_按钮_升星", {356, row}, {76, 52}, [p] { p->OnClick_OpenRoleStarUpPanel(); });
    kit::Bind(p->roleUpBtn, up);
    p->roleStarUpRedPoint = Ref<GameObject>(Mark(up, "redPoint", {0.9f, 0.1f, 0.1f, 1}));
    // Occupies exactly the same rectangle as the star-up button and starts hidden, so swapping the
    // two does not shift the row. Just one of them should be active at a time. The red dot belongs
    // to the other button and disappears with it.
    kit::Bind(p->roleUpLockBtn,
              Btn(root, "roleUpLockBtn", "外部角色_按钮_升星", {356, row}, {76, 52}, {}, {0.4f, 0.4f, 0.4f, 1})
                  .Active(false));
    UiNode equip = Btn(root, "btnAkeyEquip", "外部角色_按钮_一键装备", {436, row}, {78, 52},
                       [p] { p->OnClick_AkeyToEquipment(); });
    p->onceEquipRedPoint = Ref<GameObject>(Mark(equip, "redPoint", {0.9f, 0.1f, 0.1f, 1}));
    UiNode strengthen = Btn(root, "btnAkeyEquipUpgrade", "外部角色_按钮_一键强化", {518, row}, {78, 52},
                            [p] { p->OnClick_AkeyToStrengthen(); });
    kit::Bind(p->btnAkeyEquipUpgrade, strengthen);
    // Larger than the plain dots because it carries a count. The number is a child of the green
    // point, so hiding the point hides the number as well.
    UiNode green = strengthen.Child("onceUpgradeGreenPoint");
    green.Corner(TextAnchor::UpperRight, {26, 26}, {-2, -2})
        .Image(kWhite, {0.2f, 0.75f, 0.3f, 1})
        .NoRaycast()
        .Active(false);
    kit::Bind(p->onceUpgradeGreenPoint, green);
    p->onceUpgradeGreenCount =
        Ref<engine::Text>(green.Child("txt_num").Stretch().Text("", 16).NoRaycast().Get<engine::Text>());
    // This dot hangs on the operation button built at the start of the row, not on the one-key
    // strengthen button above.
    p->equipUpRedPoint = Ref<GameObject>(Mark(op, "redPoint", {0.9f, 0.1f, 0.1f, 1}));
    Btn(root, "btnPlayerInfo", "外部角色_按钮_角色详情", {600, row}, {76, 52}, [p] { p->OnClick_PlayerInfo(); });

    // The pack's pages (0..3, then 5) with their highlight.
    UiNode tabs = root.Child("packPages");
    tabs.Corner(TextAnchor::UpperLeft, {width, 46}, {2, -492});
    UiNode upBg = tabs.Child("goSelectUpBg");
    upBg.Corner(TextAnchor::UpperLeft, {132, 46}).Image(kWhite, {1, 0.9f, 0.5f, 0.5f}).NoRaycast();
    upBg.Child("all").Stretch().NoRaycast();
    upBg.Child("suit").Stretch().NoRaycast().Active(false);
    kit::Bind(p->goSelectUpBg, upBg);
    p->selectUpCaption =
        Ref<engine::Text>(upBg.Child("caption").Stretch().Text("", 20).NoRaycast().Get<engine::Text>());
    // Page numbers skip 4, so a position in pageTabs is not always the page number: page 5 is at
    // index 4. Code that starts from currentPage has to convert before indexing. The label keys
    // below follow the same order as this array.
    const int pages[] = {0, 1, 2, 3, kConsumePage};
    const char* pageKeys[] = {"外部角色_切页按钮_所有装备", "equip_attribute_type_1", "equip_attribute_type_2",
                              "equip_attribute_type_3", "外部角色_切页按钮_消耗品"};
    for (int i = 0; i < 5; ++i) {
        const int pageNum = pages[i];
        UiNode t = Btn(tabs, "page" + std::to_string(pageNum), pageKeys[i], {135.0f * static_cast<float>(i), 0},
                       {132, 46}, [p, pageNum] { p->OnChangeEquipPackClick(pageNum); }, {0.2f, 0.25f, 0.35f, 1});
        // pageTabs and pageSprites grow together, so one index serves both. Add or remove tabs in
        // both lists at once.
        p->pageTabs.push_back(Ref<engine::RectTransform>(t.rect()));
        p->pageSprites.push_back(kWhite);
        if (pageNum == kConsumePage)
            p->consumeRedPoint = Ref<GameObject>(Mark(t, "consumeRedPoint", {0.9f, 0.1f, 0.1f, 1}));
    }
    // The highlight was created before the tabs, so it is moved to the end to draw over them with
    // its caption. It ignores raycasts, which leaves the tab underneath tappable.
    upBg.go()->transform()->SetAsLastSibling();

    // The part filter: all parts, or one part with its highlight.
    UiNode parts = root.Child("equipPartFilter");
    parts.Corner(TextAnchor::UpperLeft, {width, 46}, {2, -542});
    kit::Bind(p->equipPartFilter, parts);
    Btn(parts, "allParts", "装备操作_按钮_全部", {0, 0}, {94, 46}, [p] { p->OnSelectEquipPartClick(); },
        {0.2f, 0.25f, 0.35f, 1});
    for (int i = 0; i < kParts; ++i) {
        // The handler receives the zero-based index while the label shows the part number: the
        // button reading 3 passes 2. Positions run from 98 in steps of 96, so the sixth button
        // spans 578 to 672.
        UiNode b = Btn(parts, "part" + std::to_string(i + 1), "", {98 + 96.0f * static_cast<float>(i), 0}, {94, 46},
                       [p, i] { p->OnChangeEquipPartClick(i); }, {0.2f, 0.25f, 0.35f, 1});
        if (engine::Transform* label = b.go()->transform()->Find("label"))
            label->gameObject()->GetComponent<engine::Text>()->setText(std::to_string(i + 1));
        p->partButtons.push_back(Ref<engine::RectTransform>(b.rect()));
        p->partSprites.push_back(kWhite);
    }
    UiNode downBg = parts.Child("goSelectDownBg");
    // Has the size of a part button so that it can be laid over one. It starts hidden, which
    // stands for the state where the filter shows all parts.
    downBg.Corner(TextAnchor::UpperLeft, {94, 46}).Image(kWhite, {1, 0.9f, 0.5f, 0.5f}).NoRaycast().Active(false);
    kit::Bind(p->goSelectDownBg, downBg);

    // The pack list and, in its place on page 5, the consumables.
    const float listTop = 592, listHeight = height - listTop - 4;
    UiNode list = root.Child("equipPackView");
    // The height left below the tabs and filter, less a margin of 4. With a height of 1000 the
    // list is 404 high and spans 592 to 996, so a panel of 596 or less leaves it no room.
    list.Corner(TextAnchor::UpperCenter, {width, listHeight}, {0, -listTop}).Image(kWhite, {0, 0, 0, 0.25f});
    auto* view = equip_layout::RowsList<EquipPackView>(list);
    UiNode none = list.Child("nullShowImg");
    none.Corner(TextAnchor::MiddleCenter, {600, 60}).Text("", 26).NoRaycast().Active(false);
    Vrel::ExTools::AutoToText(none.Get<engine::Text>(), "装备操作_提示_无装备");
    kit::Bind(view->nullShowImg, none);
    p->equipPackView = Ref<EquipPackView>(view);

    UiNode consume = root.Child("consumeView");
    // Starts 50 higher than the pack list, at 542, which is where the part filter sits. The filter
    // therefore has to be hidden while this view is shown. The height is the list's, so for a
    // panel of 1000 it spans 542 to 946.
    consume.Corner(TextAnchor::UpperCenter, {width, listHeight}, {0, -(listTop - 50)})
        .Image(kWhite, {0, 0, 0, 0.25f})
        .Active(false);
    kit::Bind(p->consumeView, consume);
    UiNode items = consume.Scroll(true, false);
    // Five cells of 120 with four gaps of 10 take 640 units, so a narrower panel would not fit a
    // full row.
    items.Grid({120, 120}, {10, 10}, 5).Fit(false, true);
    kit::Bind(p->consumeContent, items);
    auto* bag = consume.Add<ItemPage>();
    // The page component sits on the outer view, but its content is the scrolled grid, the same
    // node the panel keeps as consumeContent. Cells put in through either one end up in the same
    // place.
    kit::Bind(bag->content, items);
    p->consumePage = Ref<ItemPage>(bag);
    // Parented to the view rather than to the grid, so the message is not laid out as a cell and
    // does not scroll with the items.
    UiNode empty = consume.Child("consumeNullImg");
    empty.Corner(TextAnchor::MiddleCenter, {600, 60}).Text("", 26).NoRaycast().Active(false);
    Vrel::ExTools::AutoToText(empty.Get<engine::Text>(), "外部角色_提示_没有道具");
    kit::Bind(p->consumeNullImg, empty);
    return p;
}

// Passes the builder itself instead of calling it. The registration has to come before the first
// load of this path, or the power tip's template will not be found.
void RegisterRolePanelTemplates() { engine::Resources::RegisterTemplate(RolePanel::kFightTipPath, BuildFightTip); }
