/*
 * Builds the room icon legend and a titled divider, and fills them with data. The panel loads the
 * legend table in Awake, and Start then gives each row the icon numbers stored under its one-based
 * position. A row turns those numbers into a question mark, an empty row or icons from the object
 * pool, and each icon looks up its own sprite by number. The builders near the end create these
 * objects in code, and RegisterCutlineTemplates makes them available under their template paths.
 */
#include "run/CutlinePanel.h"

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

void CutlineItemInfo::Fields(engine::FieldVisitor& v) {
    v("content", content);
    Vrel::StaticInfo::Fields(v);
}

// ---- CutlineItem ----

void CutlineItem::Fields(engine::FieldVisitor& v) { v("iconList", iconList); }

// Icon numbers start at 1: with the twelve icons of LegendIcons, 12 reads iconList[11], while 0 or
// 13 logs a warning and hides the object.
void CutlineItem::Init(int32_t n) {
    auto* image = gameObject()->GetComponent<engine::Image>();
    if (!image) return;
    // Zero needs its own test: it is not greater than the list size, and 0 - 1 cast to size_t
    // would index far past the end.
    if (n <= 0 || static_cast<size_t>(n) > iconList.size()) {
        engine::Log::Warning("CutlineItem: icon " + std::to_string(n) + " is not one of the " +
                             std::to_string(iconList.size()) + " legend icons; none shown");
        gameObject()->SetActive(false);
        return;
    }
    image->setSprite(iconList[static_cast<size_t>(n - 1)]);
}

// ---- CutlineTypeItem ----

void CutlineTypeItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("type", type);
}

// Only a list of exactly one 7 shows the question mark. A list such as {7, 3} goes through the
// pool, where 7 is drawn as an ordinary icon. The first two cases merely hide itemParent; icons
// already under it stay there until a later list with icons recycles them.
void CutlineTypeItem::Init(const std::vector<int32_t>& list) {
    GameObject* mark = question.get();
    GameObject* parent = itemParent.get();
    if (list.size() == 1 && list.front() == kQuestionIcon) {
        Vrel::ExTools::MySetActive(mark, true);
        Vrel::ExTools::MySetActive(parent, false);
        return;
    }
    if (list.empty()) {
        Vrel::ExTools::MySetActive(mark, false);
        Vrel::ExTools::MySetActive(parent, false);
        return;
    }
    Vrel::ExTools::MySetActive(mark, false);
    Vrel::ExTools::MySetActive(parent, true);
    if (!parent) return;
    engine::Transform* under = parent->transform();
    // The children are collected before any is recycled, because recycling may take a child from
    // this parent and so shift the indexes during the loop.
    std::vector<GameObject*> old;
    for (int i = 0; i < under->childCount(); ++i) old.push_back(under->GetChild(i)->gameObject());
    for (GameObject* child : old) ObjectPool::Recycle(child);
    ObjectPool* pool = ObjectPool::GetInstance();
    if (!pool) {
        engine::Log::Error("CutlineTypeItem: no object pool; legend row " + std::to_string(type) + " shows no icons");
        return;
    }
    for (int32_t n : list) {
        GameObject* icon = pool->GetObj(CutlineItem::kPoolName);
        if (!icon) continue;
        icon->transform()->SetParent(under, false);
        // A pooled icon can come back with the scale and sibling place of its last use. Both are
        // set again, and moving each icon to the end makes the sibling order follow the list.
        icon->transform()->setLocalScale({1, 1, 1});
        icon->transform()->SetAsLastSibling();
        if (auto* item = icon->GetComponent<CutlineItem>()) item->Init(n);
    }
}

// ---- CutlinePanel ----

void CutlinePanel::Awake() {
    BaseUIForm::Awake();
    // The table has to be loaded before Start looks up its rows by id. A failed load is only
    // logged, and the panel still opens.
    if (!Vrel::StaticGroup<CutlineItemInfo>::ReloadFromJsonFile(CutlineItemInfo::kTablePath))
        engine::Log::Error(std::string("CutlinePanel: ") + CutlineItemInfo::kTablePath +
                           " has no rows; the legend is empty");
}

// The position in cutlineTypeItems picks the table row, not the row's type field: slot 0 reads id
// 1 and slot 6 reads id 7.
void CutlinePanel::Start() {
    for (size_t i = 0; i < cutlineTypeItems.size(); ++i) {
        CutlineTypeItem* row = cutlineTypeItems[i].get();
        if (!row) continue;
        const int32_t id = static_cast<int32_t>(i) + 1;
        auto info = Vrel::StaticGroup<CutlineItemInfo>::GetStaticInfoById(id);
        if (!info)
            engine::Log::Warning("CutlinePanel: " + std::string(CutlineItemInfo::kTablePath) + " has no row " +
                                 std::to_string(id) + "; its legend row shows nothing");
        // A missing table row is passed on as an empty list, so Init hides both the question mark
        // and the icons.
        row->Init(info ? info->content : std::vector<int32_t>{});
    }
}

void CutlinePanel::ClosePanel() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    if (UIManager* ui = UIManager::GetInstance()) ui->CloseUIForms(uiPanelName);
}

// ---- CutOffLineItem ----

void CutOffLineItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("sprList", sprList);
}

// Type 0 takes the first picture at y = -19, type 1 the second at y = -10. Another type, or one
// without a picture in sprList, leaves picture and place as they were, but the title is set in
// each case.
void CutOffLineItem::Init(int32_t type, const std::string& titleKey) {
    engine::Image* picture = image.get();
    if (picture && (type == 0 || type == 1) && static_cast<size_t>(type) < sprList.size()) {
        picture->setSprite(sprList[static_cast<size_t>(type)]);
        if (auto* rect = picture->gameObject()->GetComponent<engine::RectTransform>())
            rect->setAnchoredPosition({0, type == 0 ? -19.0f : -10.0f});
    }
    Vrel::ExTools::AutoToText(title.get(), titleKey);
}

// ---- templates ----

namespace {

using engine::TextAnchor;
using engine::UiNode;

using UiSprite::kWhite;
constexpr const char* kUnknownIcon = "UI/Cutline/Unknown";
constexpr const char* kQuestionMark = "UI/Cutline/Question";
// The rows get types 1 to 7, so the legend table is read for ids 1 to 7.
constexpr int kLegendRows = 7;

// Icon numbers 1 to 12: the map's own room pictures, the unknown room 7 our own.
std::vector<std::string> LegendIcons() {
    std::vector<std::string> out;
    // The position in this list is the icon number, and the null entry holds the place of number
    // 7. Without it each later icon would move down by one, and 8 would show Camp instead of Shop.
    for (const char* kind : std::initializer_list<const char*>{"Normal", "Elite", "Boss", "Story", "Event", "Chest",
                                                               nullptr, "Shop", "Camp", "Dice", "Cards", "Darts"})
        out.push_back(kind ? std::string("UI/GameMap/") + kind : std::string(kUnknownIcon));
    return out;
}

// The order matches the type given to CutOffLineItem::Init: 0 is the wide art, 1 the narrow.
std::vector<std::string> DividerArt() { return {"UI/Cutline/DividerWide", "UI/Cutline/DividerNarrow"}; }

std::shared_ptr<GameObject> BuildIcon() {
    UiNode root;
    auto tpl = UiNode::Template(CutlineItem::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {84, 84}).Element(84, 84).Image(kWhite).NoRaycast();
    // The icon is plain white until Init picks a sprite from this list.
    root.Add<CutlineItem>()->iconList = LegendIcons();
    return tpl;
}

std::shared_ptr<GameObject> BuildDivider() {
    UiNode root;
    auto tpl = UiNode::Template(CutOffLineItem::kPoolName, &root);
    root.Corner(TextAnchor::MiddleCenter, {680, 60}).Element(680, 60);
    auto* item = root.Add<CutOffLineItem>();
    // The list must be filled before the image is built below, which starts with its first entry.
    item->sprList = DividerArt();
    kit::Bind(item->image,
              root.Child("image").Corner(TextAnchor::MiddleCenter, {680, 12}).Image(item->sprList[0]).NoRaycast());
    kit::Bind(item->title, root.Child("title").Stretch().Text("", 28));
    return tpl;
}

std::shared_ptr<GameObject> BuildPanel() {
    UiNode body;
    CutlinePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CutlinePanel, body, p, 680, 1080);
    body.Child("I18n_地图_图例").Top(90, 10).Text("", 42);
    UiNode list = body.Child("rows");
    list.Stretch(20, 20, 110, 130).Vertical(10, {}, engine::TextAnchor::UpperCenter, false, false);
    for (int i = 0; i < kLegendRows; ++i) {
        const int type = i + 1;
        UiNode row = list.Child("CutlineTypeItem_" + std::to_string(type));
        row.Element(640, 110).Image(kWhite, {1, 1, 1, 0.06f});
        auto* item = row.Add<CutlineTypeItem>();
        item->type = type;
        UiNode mark = row.Child("question");
        // The mark starts hidden; the row's Init decides whether it appears.
        mark.Corner(TextAnchor::MiddleLeft, {84, 84}, {14, 0}).Image(kQuestionMark).NoRaycast().Active(false);
        kit::Bind(item->question, mark);
        UiNode icons = row.Child("itemParent");
        icons.Corner(TextAnchor::MiddleLeft, {300, 90}, {10, 0})
            .Horizontal(6, {}, TextAnchor::MiddleLeft, false, false);
        kit::Bind(item->itemParent, icons);
        row.Child("I18n_图例_说明_" + std::to_string(type))
            .Corner(TextAnchor::MiddleRight, {320, 100}, {-10, 0})
            .Text("", 26, TextAnchor::MiddleLeft)
            .NoRaycast();
        // Rows are appended in type order, so index i holds type i + 1, the match Start relies on.
        p->cutlineTypeItems.emplace_back(item);
    }
    GameObject* close =
        kit::BackButton(body, "btn_close", TextAnchor::LowerCenter, {240, 90}, {0, 24}, "通用文本_按钮_确定").go();
    BindClick(close, p, &CutlinePanel::ClosePanel);
    return tpl;
}

} // namespace

// The sprite sizes equal the nodes that show them: 84 by 84 for the icons, 680 by 12 for the
// dividers. A template is registered as its builder function.
void RegisterCutlineTemplates() {
    for (const char* path : {kUnknownIcon, kQuestionMark}) engine::Sprite::Register(path, {84, 84});
    for (const std::string& path : DividerArt()) engine::Sprite::Register(path, {680, 12});
    engine::Resources::RegisterTemplate(CutlineItem::kTemplatePath, BuildIcon);
    engine::Resources::RegisterTemplate(CutOffLineItem::kTemplatePath, BuildDivider);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CutlinePanel), BuildPanel);
}
