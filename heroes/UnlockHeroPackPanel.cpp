/*
 * Shows the open hero-unlock gifts as a horizontal strip of cards, one gift per page, with a dot
 * for each page and an arrow at either side. Open gets the form from UIManager and runs Init,
 * which rebuilds cards and dots from the sorted gift list and resets the page state. After that
 * count and index decide which arrows show. The page changes from two sides: arrow clicks request
 * a scroll through ToPage, and the pager's SelectPointPage event writes index back. The last part
 * builds the panel template in code and registers it under the panel's resource path.
 */
#include "heroes/UnlockHeroPackPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/tools/ExTools.h"
#include "player/UIDataManager.h"
#include "services/net/DayImpression.h"
#include "shop/gifts/BtnPoint.h"
#include "shop/gifts/LimitedUnlockPack.h"
#include "shop/gifts/TimeLimitGift.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiAnimWidgets.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

void UnlockHeroPackPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void UnlockHeroPackPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("count", count);
    v("index", index);
}

// The click and page handlers hold a Ref and check it before use, so a call that comes after the
// panel is gone does nothing.
void UnlockHeroPackPanel::Awake() {
    BaseUIForm::Awake();
    instance.Claim(this);
    Ref<UnlockHeroPackPanel> self(this);
    OnButtonClick(btn_left.get(), [self] {
        if (auto* p = self.get()) p->BtnToPage(true);
    });
    OnButtonClick(btn_right.get(), [self] {
        if (auto* p = self.get()) p->BtnToPage(false);
    });
    BindClick(closeBtn.get(), this, &UnlockHeroPackPanel::Close);
    // The pager reports its page, also after a drag.
    pageListener_ = Vrel::VrelExtend::AddEventListener(this, "SelectPointPage", [self](Vrel::GameEvent& e) {
        UnlockHeroPackPanel* p = self.get();
        const int* page = e.Arg<int>(0);
        if (!p || !page || !p->gameObject()->activeInHierarchy()) return;
        // An empty pager has count 0, so this rejects each reported page and index stays as it
        // was.
        if (*page < 0 || *page >= p->count) return;
        p->index = *page;
        p->ShowLeftRightBtn();
    });
}

void UnlockHeroPackPanel::OnDestroy() {
    // The handle is needed to unregister, so it is reset only afterwards.
    if (pageListener_) Vrel::VrelExtend::RemoveEventListener(this, pageListener_);
    pageListener_.reset();
    instance.Release(this);
}

// Init already leaves the pager on page 0, so only another page needs a jump. A page outside the
// gift list is ignored by ToPage, and the panel then stays on the first page.
UnlockHeroPackPanel* UnlockHeroPackPanel::Open(int32_t page) {
    UIManager* ui = UIManager::GetInstance();
    auto* panel = ui ? ui->OpenUIForms<UnlockHeroPackPanel>(UIPanelType::UnlockHeroPackPanel) : nullptr;
    if (!panel) {
        engine::Log::Error("UnlockHeroPackPanel: the panel could not be opened");
        return nullptr;
    }
    panel->Init();
    if (page != 0) panel->SwithProfession(page);
    return panel;
}

namespace {
// Destroys the old copies and makes `count` new ones of the template under parent, each set up.
template <class T, class F> void RespawnCopies(std::vector<Ref<T>>& copies, const Ref<GameObject>& templ,
                                               const Ref<GameObject>& parent, int32_t count, F setUp) {
    // Copies from an earlier Init go first, so running Init again replaces cards and dots instead
    // of adding to them.
    for (auto& old : copies)
        if (T* c = old.get()) engine::Object::DestroyImmediate(c->gameObject());
    copies.clear();
    for (int32_t i = 0; i < count; ++i) {
        GameObject* go = templ && parent ? engine::Instantiate(templ.get(), parent->transform()) : nullptr;
        T* c = go ? go->GetComponent<T>() : nullptr;
        // The first copy that fails ends the loop, since the rest would come from the same
        // template.
        if (!c) {
            engine::Log::Error(std::string("UnlockHeroPackPanel: no ") + T::kTypeName + " template; none is shown");
            return;
        }
        // The card and dot templates are switched off when the panel is built, so each copy is
        // switched on here, before its setup runs.
        go->SetActive(true);
        setUp(*c, i);
        copies.emplace_back(c);
    }
}
} // namespace

void UnlockHeroPackPanel::Init() {
    UIDataManager* data = UIDataManager::Instance();
    if (!data) {
        engine::Log::Error("UnlockHeroPackPanel: no gift data; the pager stays empty");
        return;
    }
    // Both marks are made before the gifts are fetched, so opening the panel with no gifts counts
    // as a look too.
    data->IsOpenUnLockPack.SetValue(true);
    DayImpression::GainTodaySubImpressionCount(kLookKey, 1);
    std::vector<int32_t> gifts = data->GetTimeLimitOpeningGift(
        static_cast<int32_t>(TimeGiftType::Activity), static_cast<int32_t>(TimeGiftShowSceneType::ProfessionUnlock));
    // Sorting comes before the ids are stored and handed out, so giftIds[i], card i and dot i all
    // belong to page i.
    data->SortGift(gifts);
    giftIds = gifts;
    count = static_cast<int32_t>(gifts.size());
    index = 0;
    // The first page is set without a scroll: a scroll running now would drop the page asked
    // for right after opening (the return from a trial opens on its gift's page).
    if (AutoScroll* scroll = autoScroll.get()) {
        scroll->Init(count);
        if (engine::ScrollRect* rect = scroll->scrollRect.get()) rect->setHorizontalNormalizedPosition(0);
    }
    ShowLeftRightBtn();
    // The x size is one page less than count pages: 3 gifts give 3 * 720 - 720 = 1440. The y size
    // is kept from the template.
    if (auto* rt = content ? dynamic_cast<engine::RectTransform*>(content->transform()) : nullptr)
        rt->setSizeDelta({static_cast<float>(count) * kPageWidth - kPageWidth, rt->sizeDelta().y});
    // Card i sits at i * 720 + 20, so the third card is at x = 1460. Capturing gifts by reference
    // is fine because the setup runs before RespawnCopies returns.
    RespawnCopies(packs, packGo, content, count, [&gifts](LimitedUnlockPack& card, int32_t i) {
        if (auto* rt = dynamic_cast<engine::RectTransform*>(card.transform()))
            rt->setAnchoredPosition({static_cast<float>(i) * kPageWidth + 20, rt->anchoredPosition().y});
        card.Init(i, gifts[i]);
    });
    // Dots get no position here; the horizontal layout on pointGro places them.
    RespawnCopies(points, pointGo, pointGro, count, [](Btn_point& dot, int32_t i) { dot.Init(i, 0); });
    ShowLeftRightBtn();
}

// A request is dropped while the pager is still moving or when the page is out of range. Otherwise
// index takes the target at once, without waiting for the pager's event, so the arrows already
// match the page being scrolled to.
void UnlockHeroPackPanel::ToPage(int32_t page) {
    AutoScroll* scroll = autoScroll.get();
    if (scroll && page >= 0 && page < count && !scroll->isMoving) {
        scroll->ScrollToPage(page);
        index = page;
    }
    ShowLeftRightBtn();
}

// The ends do not wrap around: left on page 0 and right on the last page do nothing.
void UnlockHeroPackPanel::BtnToPage(bool left) {
    if (left) {
        if (index > 0) ToPage(index - 1);
    } else if (index < count - 1) {
        ToPage(index + 1);
    }
}

// With 3 pages, page 0 shows only the right arrow, page 1 both and page 2 only the left. With one
// page or none, both are hidden.
void UnlockHeroPackPanel::ShowLeftRightBtn() {
    if (GameObject* l = btn_left.get()) l->SetActive(index > 0 && count > 1);
    if (GameObject* r = btn_right.get()) r->SetActive(index < count - 1 && count > 1);
}

void UnlockHeroPackPanel::Close() { BaseUIForm::Close(); }

// ---- template ----

namespace {

using engine::TextAnchor;
using engine::UiNode;
using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildUnlockHeroPackPanel() {
    UiNode body;
    UnlockHeroPackPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::UnlockHeroPackPanel, body, p, UnlockHeroPackPanel::kPageWidth, 1300);
    UiNode view = body.Child("autoScroll");
    view.Corner(TextAnchor::MiddleCenter, {UnlockHeroPackPanel::kPageWidth, 1140}, {0, 40})
        .Image(kWhite, engine::Color::clear());
    UiNode content = view.Scroll(false, true);
    auto* scroll = view.Get<engine::ScrollRect>();
    content.Corner(TextAnchor::MiddleLeft, {0, 1140});
    auto* contentRt = content.rect();
    auto* pager = view.Add<AutoScroll>();
    pager->content = Ref<engine::RectTransform>(contentRt);
    pager->scrollRect = Ref<engine::ScrollRect>(scroll);
    p->autoScroll = Ref<AutoScroll>(pager);
    kit::Bind(p->content, content);
    // The card and dot templates hang under body, not under content or pointGro, so they are not
    // among the children of the strip or the dot row.
    LimitedUnlockPack* card = BuildLimitedUnlockPackCard(body);
    card->gameObject()->SetActive(false);
    p->packGo = Ref<GameObject>(card->gameObject());
    UiNode dots = body.Child("pointGro");
    dots.Corner(TextAnchor::LowerCenter, {600, 50}, {0, 20}).Horizontal(24, {}, TextAnchor::MiddleCenter);
    kit::Bind(p->pointGro, dots);
    Btn_point* dot = BuildBtnPoint(body);
    dot->gameObject()->SetActive(false);
    p->pointGo = Ref<GameObject>(dot->gameObject());
    // The y offset of 40 matches that of the scroll view, which keeps the arrows level with the
    // cards' middle.
    auto arrow = [&body](const char* name, TextAnchor at, engine::Vector2 offset) {
        UiNode b = body.Child(name);
        b.Corner(at, {90, 140}, offset).Image(kWhite, {1, 1, 1, 0.8f}).Button();
        return Ref<GameObject>(b.go());
    };
    p->btn_left = arrow("btn_left", TextAnchor::MiddleLeft, {-60, 40});
    p->btn_right = arrow("btn_right", TextAnchor::MiddleRight, {60, 40});
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    return tpl;
}

} // namespace

void RegisterUnlockHeroPackPanelTemplate() {
    // The builder function itself is handed over; no panel is built at this point.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::UnlockHeroPackPanel), BuildUnlockHeroPackPanel);
}
