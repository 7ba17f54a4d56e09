/*
 * Builds panel templates with the kit's helpers and checks what comes out: the root taken from the
 * panel table, the standard buttons, the binding of widgets and the setters that accept missing
 * targets. The widgets are members that know their owner, so cloning a template can point each of
 * them at the clone's own nodes. The sample panels here have two levels, a nested view and lists
 * to prove this. Templates are owned by the returned shared pointer, which must be kept while the
 * panel pointer is in use. Binding mistakes appear as error lines, which the tests count.
 */
#include "ui/framework/PanelKit.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/LevelLog.h"
#include "tests/ui/framework/PanelTestSupport.h"

using namespace panels::test;
using arpg::test::LevelLog;
using engine::GameObject;
using engine::Ref;
using engine::UiNode;

namespace {

// A cell view and a panel whose widgets bind themselves; the derived panel adds a widget of its own
// and a plain value, so both levels and the value must reach a clone.
class BoundCell : public kit::View {
public:
    static constexpr const char* kTypeName = "BoundCell";
    // Handing over the owner is what makes the widget known to it; no list of fields has to name
    // the icon for a clone to get its own.
    kit::Widget<engine::Image> icon{this};
};
class BoundPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "BoundPanel";
    kit::Widget<engine::Text> title{this};
    // Starts empty and grows as the builder pushes images, unlike corners, whose two places exist
    // from the start and are filled by index. Only a list with a fixed size can have a place left
    // empty.
    kit::WidgetList<engine::Image> stars{this};
    kit::Widget<BoundCell> cell{this};
    // bound by place
    kit::WidgetList<engine::Image> corners{this, 2};
};
class WiderBoundPanel : public BoundPanel {
public:
    static constexpr const char* kTypeName = "WiderBoundPanel";
    kit::Widget<GameObject> footer{this};
    int count = 0;
    // Plain values do need to be listed here to reach a clone. The base call comes along so that
    // the values of the lower level are visited too.
    void Fields(engine::FieldVisitor& v) override {
        BoundPanel::Fields(v);
        v("count", count);
    }
};

// Builds the sample tree under mainGO and binds every widget of both levels. The panel comes back
// through p, but it belongs to the returned template and dies with it.
std::shared_ptr<GameObject> BoundTemplate(WiderBoundPanel*& p) {
    UiNode root, body;
    auto tpl = kit::PanelRoot(UIPanelType::AddPowerPanel, root, body, p, 400, 300);
    kit::Bind(p->title, body.Child("title").Top(80).Text("hello", 40));
    for (int i = 0; i < 3; ++i) p->stars.push_back(body.Child("star" + std::to_string(i)).Image().Get<engine::Image>());
    UiNode cellNode = body.Child("cell");
    auto* cell = cellNode.Add<BoundCell>();
    kit::Bind(cell->icon, cellNode.Child("icon").Image());
    // The nested view is bound like any other widget, while its own icon was bound on the view
    // itself one line earlier.
    p->cell = cell;
    for (size_t i = 0; i < p->corners.size(); ++i)
        kit::Bind(p->corners[i], body.Child("corner" + std::to_string(i)).Image());
    kit::Bind(p->footer, body.Child("footer"));
    // Differs from the default of 0, so a clone that reads 7 must have copied it.
    p->count = 7;
    return tpl;
}

class PanelKitTest : public PanelFixture {
protected:
    // Accepts null, so a panel that did not open counts as not shown.
    static bool Shown(const BaseUIForm* f) { return f && f->gameObject()->activeSelf(); }
};

// The settings expected on a new root for one panel type: its layer, how it is stacked, whether it
// pauses the game and whether a blank touch closes it.
struct RootCase {
    UIPanelType type;
    UIFormsType layer;
    UIFormsShowMode mode;
    bool pause;
    bool blankClose;
};

TEST_F(PanelKitTest, ARootTakesItsNameAndLooksFromThePanelTable) {
    const RootCase cases[] = {
        // a panel without a row: the base defaults
        {UIPanelType::AddPowerPanel, UIFormsType::PopUp, UIFormsShowMode::ReverseChange, true, false},
        {UIPanelType::CommonExplainPanel, UIFormsType::PopUp, UIFormsShowMode::ReverseChange, false, false},
        {UIPanelType::GameMapPanel, UIFormsType::Normal, UIFormsShowMode::Normal, true, false},
        {UIPanelType::AwakenSuccessPanel, UIFormsType::PopUp, UIFormsShowMode::ReverseChange, true, true},
    };
    for (const RootCase& c : cases) {
        const std::string name(UIPanelTypeName(c.type));
        SCOPED_TRACE(name);
        UiNode root, body;
        BaseUIForm* p = nullptr;
        auto tpl = kit::PanelRoot(c.type, root, body, p, 400, 300);
        ASSERT_TRUE(tpl && p);
        EXPECT_EQ(tpl->name(), name);
        EXPECT_EQ(p->gameObject(), tpl.get());
        EXPECT_EQ(p->uiPanelName, c.type);
        EXPECT_EQ(p->_UIForms_Type, c.layer);
        EXPECT_EQ(p->_UIForms_ShowMode, c.mode);
        EXPECT_EQ(p->isPauseGame, c.pause);
        EXPECT_EQ(p->isBlankClose, c.blankClose);
        // The mask exists exactly when the panel closes on a blank touch, so a panel without that
        // setting gets no such child.
        EXPECT_EQ(tpl->transform()->Find(BaseUIForm::kMaskChild) != nullptr, c.blankClose);
        EXPECT_FALSE(tpl->activeSelf()) << "a template is parked inactive";
        EXPECT_EQ(body.go()->name(), BaseUIForm::kMainChild);
        EXPECT_EQ(body.go()->transform()->parent(), tpl->transform());
        EXPECT_EQ(body.rect()->sizeDelta(), engine::Vector2(400, 300));
    }
}

// Panels that close on a blank touch must have the blank area to touch.
TEST_F(PanelKitTest, APanelThatClosesOnABlankTouchClosesWhenTheBlankAreaIsTapped) {
    for (UIPanelType type :
         {UIPanelType::EquipLinkSuccessPanel, UIPanelType::EquipOperationTipsPanel, UIPanelType::AwakenSuccessPanel}) {
        SCOPED_TRACE(std::string(UIPanelTypeName(type)));
        BaseUIForm* form = ui->OpenUIForms(type);
        ASSERT_TRUE(form);
        // The opening is allowed to finish before the tap, and the closing before the final check.
        Wait(0.5f);
        ASSERT_TRUE(Shown(form));
        ASSERT_TRUE(form->maskButton) << "no blank area to tap";
        form->maskButton->onClick.Invoke();
        Wait(0.5f);
        EXPECT_FALSE(Shown(form));
    }
}

TEST_F(PanelKitTest, BindingStoresTheWidgetAndAMissingPartIsLoggedNotACrash) {
    UiNode root, body;
    BaseUIForm* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::AddPowerPanel, root, body, p, 400, 300);
    Ref<engine::Text> title;
    // Bind returns the node it was given, so a builder can store the widget and go on working with
    // the same node.
    UiNode node = kit::Bind(title, body.Child("title").Top(80).Text("hello", 40));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->gameObject(), node.go());
    EXPECT_EQ(node.go()->name(), "title");
    Ref<GameObject> titleGo;
    kit::Bind(titleGo, node);
    EXPECT_EQ(titleGo.get(), node.go());

    // Listens only from here on, so the counts below cover the deliberate mistakes and not the
    // building above.
    LevelLog errors(engine::LogLevel::Error);
    Ref<engine::Image> picture;
    // The node carries a Text but no Image. The Ref stays empty and the line names both the node
    // and the missing component.
    kit::Bind(picture, node);
    EXPECT_FALSE(picture);
    EXPECT_EQ(errors.Count({"title", "has no Image"}), 1);

    Ref<engine::Text> found;
    // The title lies below mainGO and not directly under the root, so a bare name is searched for
    // through the whole tree.
    EXPECT_TRUE(kit::Find(found, tpl.get(), "title"));
    EXPECT_EQ(found.get(), title.get());
    EXPECT_TRUE(kit::Find(found, tpl.get(), "mainGO/title")) << "a path works too";

    // A failed search also empties the Ref, which still held the title from before. A caller
    // cannot go on using an old widget by accident.
    EXPECT_FALSE(kit::Find(found, tpl.get(), "subtitle"));
    EXPECT_FALSE(found);
    EXPECT_EQ(errors.Count({"AddPowerPanel", "no widget \"subtitle\""}), 1);
    EXPECT_FALSE(kit::Find(found, nullptr, "title"));
    EXPECT_EQ(errors.Count({"no root", "\"title\""}), 1);
}

TEST_F(PanelKitTest, TheCloseButtonIsARedButtonInTheUpperRightOfItsParent) {
    UiNode root, body;
    BaseUIForm* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::AddPowerPanel, root, body, p, 400, 300);
    for (const char* name : {"closeBtn", "btn_close"}) {
        // The first round leaves the name out to check that closeBtn is the default; the second
        // passes its own.
        UiNode close = name == std::string("closeBtn") ? kit::CloseButton(body) : kit::CloseButton(body, name);
        EXPECT_EQ(close.go()->name(), name);
        EXPECT_EQ(close.go()->transform()->parent(), body.go()->transform());
        EXPECT_TRUE(close.Get<engine::Button>());
        ASSERT_TRUE(close.Get<engine::Image>());
        EXPECT_EQ(close.Get<engine::Image>()->color(), kit::kCloseColour);
        // Both anchors in the parent's upper right corner keep the button there when the parent's
        // size changes.
        EXPECT_EQ(close.rect()->anchorMin(), engine::Vector2(1, 1));
        EXPECT_EQ(close.rect()->anchorMax(), engine::Vector2(1, 1));
    }
}

// A close at a side by design is a text button with its label bound to its key, at the corner
// asked for: by default 240 by 90 and in from the side, else at its own size and offset.
TEST_F(PanelKitTest, TheBackButtonIsALabelledButtonAtItsCorner) {
    UiNode root, body;
    BaseUIForm* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::AddPowerPanel, root, body, p, 400, 300);
    struct Case {
        UiNode back;
        engine::Vector2 anchor, size;
    };
    // The anchor is given as a fraction of the parent, so LowerLeft is (0, 0) and UpperLeft is (0,
    // 1). The first button takes the default size and offset, the second brings both.
    const Case cases[] = {
        {kit::BackButton(body, "backBtn", engine::TextAnchor::LowerLeft, "通用_取消"), {0, 0}, {240, 90}},
        {kit::BackButton(body, "btn_return", engine::TextAnchor::UpperLeft, {160, 80}, {30, -30}, "通用_返回"),
         {0, 1},
         {160, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back.go()->name());
        EXPECT_EQ(c.back.go()->transform()->parent(), body.go()->transform());
        EXPECT_TRUE(c.back.Get<engine::Button>());
        EXPECT_EQ(c.back.rect()->anchorMin(), c.anchor);
        EXPECT_EQ(c.back.rect()->sizeDelta(), c.size);
        ASSERT_EQ(c.back.go()->transform()->childCount(), 1);
        const std::string label = c.back.go()->transform()->GetChild(0)->gameObject()->name();
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the name begins with the prefix.
        EXPECT_EQ(label.rfind(BaseUIForm::kI18nPrefix, 0), 0u) << label << ": its text follows the language";
    }
}

TEST_F(PanelKitTest, TheSettersLeaveMissingAndDestroyedTargetsAlone) {
    kit::Show(Ref<GameObject>(), true);
    // The cast selects the overload for a plain pointer, which has to accept null just as the Ref
    // versions do.
    kit::Show(static_cast<GameObject*>(nullptr), true);
    kit::Show(Ref<engine::Text>(), false);
    kit::SetSprite(Ref<engine::Image>(), UiSprite::kWhite);
    kit::SetSpriteAt(Ref<engine::Image>(), {UiSprite::kWhite}, 0);
    kit::SetTextKey(Ref<engine::Text>(), "通用_确定");

    UiNode node(GameObject::Create("kitWidget"));
    node.Image();
    Ref<engine::Image> image(node.Get<engine::Image>());
    kit::Show(image, false);
    EXPECT_FALSE(node.go()->activeSelf()) << "a component's object is shown or hidden";
    kit::Show(Ref<GameObject>(node.go()), true);
    EXPECT_TRUE(node.go()->activeSelf());
    kit::SetSpriteAt(image, {"UI/Kit/a", "UI/Kit/b"}, 1);
    EXPECT_EQ(image->spritePath(), "UI/Kit/b");
    // Index 3 lies beyond the single entry, so the picture set just before has to remain.
    kit::SetSpriteAt(image, {"UI/Kit/a"}, 3);
    EXPECT_EQ(image->spritePath(), "UI/Kit/b") << "an index outside the list changes nothing";

    // The object is destroyed at once while image still refers to it. The calls below must notice
    // that and do nothing.
    engine::Object::DestroyImmediate(node.go());
    kit::Show(image, true);
    kit::SetSprite(image, UiSprite::kWhite);
    EXPECT_FALSE(image);
}

} // namespace

// A clone's widgets are the clone's own, at every level of the panel and in its views, though no
// class lists them.
TEST_F(PanelKitTest, AClonedPanelsBoundWidgetsPointIntoTheClone) {
    WiderBoundPanel* p = nullptr;
    auto tpl = BoundTemplate(p);
    GameObject* clone = engine::Instantiate(tpl.get());
    // Cloned from the inactive template without being shown, so the widgets have to be in place
    // before the panel is ever activated.
    ASSERT_TRUE(clone);
    auto* c = clone->GetComponent<WiderBoundPanel>();
    ASSERT_TRUE(c && c->cell);
    EXPECT_EQ(c->count, 7) << "the panel's plain values are copied beside its widgets";
    // Looks a path up inside the clone, which gives the object each widget is expected to sit on.
    auto at = [clone](const std::string& path) { return clone->transform()->Find(path)->gameObject(); };
    const std::pair<const engine::Component*, std::string> cases[] = {
        {c->title.get(), "mainGO/title"},          {c->stars[0].get(), "mainGO/star0"},
        {c->stars[2].get(), "mainGO/star2"},       {c->cell.get(), "mainGO/cell"},
        {c->cell->icon.get(), "mainGO/cell/icon"}, {c->corners[1].get(), "mainGO/corner1"},
    };
    for (const auto& [widget, path] : cases) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->gameObject(), at(path));
    }
    ASSERT_EQ(c->stars.size(), 3u);
    ASSERT_EQ(c->corners.size(), 2u);
    EXPECT_EQ(c->footer.get(), at("mainGO/footer"));
    // the template keeps its own
    EXPECT_EQ(p->title->gameObject()->transform()->root(), tpl->transform());
}

// A widget bound by name to a tree that lacks it stays empty, and one line names the panel and the
// widget; the other widgets stay bound.
TEST_F(PanelKitTest, AWidgetMissingFromTheTreeIsLoggedOnceWithItsPanel) {
    WiderBoundPanel* p = nullptr;
    auto tpl = BoundTemplate(p);
    GameObject* clone = engine::Instantiate(tpl.get());
    auto* c = clone->GetComponent<WiderBoundPanel>();
    ASSERT_TRUE(c);
    LevelLog errors(engine::LogLevel::Error);
    // The footer was bound in the clone; looking for a name that does not exist has to empty it
    // and leave the title alone.
    EXPECT_FALSE(kit::Find(c->footer, clone, "header"));
    EXPECT_FALSE(c->footer);
    // The name in the line is that of the clone, so the message leads to the instance at fault and
    // not to the template.
    EXPECT_EQ(errors.Count({"AddPowerPanel(Clone)", "no widget \"header\""}), 1);
    EXPECT_EQ(errors.Lines().size(), 1u) << "one line, not one per lookup step";
    EXPECT_TRUE(kit::Find(c->footer, clone, "footer"));
    EXPECT_EQ(c->footer->transform()->root(), clone->transform());
    EXPECT_TRUE(c->title);
}

// A sized list whose builder left a place empty is one error line naming the panel and the place
// when a panel of that template is created; a whole list is silent.
TEST_F(PanelKitTest, ASizedListsEmptyPlaceIsLoggedOnceWhenThePanelIsCreated) {
    WiderBoundPanel* p = nullptr;
    auto tpl = BoundTemplate(p);
    LevelLog errors(engine::LogLevel::Error);
    // The check runs when a panel is first activated, so the clone has to be switched on before
    // silence proves anything.
    engine::Instantiate(tpl.get())->SetActive(true);
    EXPECT_TRUE(errors.Lines().empty());

    // Emptied in the template, so each later clone starts with the gap. Place 1 is the second of
    // two, as places count from 0.
    p->corners[1] = Ref<engine::Image>();
    GameObject* clone = engine::Instantiate(tpl.get());
    clone->SetActive(true);
    EXPECT_EQ(errors.Count({"AddPowerPanel(Clone)", "2 places", "place 1 empty"}), 1);
    clone->SetActive(false);
    clone->SetActive(true);
    EXPECT_EQ(errors.Lines().size(), 1u) << "once per panel, not per showing";
    // The gap affects its own place only; the other corner is still bound in the clone.
    EXPECT_TRUE(clone->GetComponent<WiderBoundPanel>()->corners[0]);
}
