/*
 * Runs a page dot that grows and takes a colour when its index is the current page. Init gives the
 * dot its index and type, and the "SelectPointPage" event or a click then refreshes it through
 * ShowFor. For type 0 the current page comes from UnlockHeroPackPanel.
 */
#include "shop/gifts/BtnPoint.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/tools/ExTools.h"
#include "heroes/UnlockHeroPackPanel.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UiSprites.h"

void Btn_point::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("colors", colors);
    v("index", index);
    v("type", type);
}

void Btn_point::Awake() {
    engine::Ref<Btn_point> self(this);
    listener_ = Vrel::VrelExtend::AddEventListener(this, "SelectPointPage", [self](Vrel::GameEvent& e) {
        Btn_point* dot = self.get();
        if (!dot) return;
        // An event without a page argument falls back to the panel's own current page.
        const int* page = e.Arg<int>(0);
        dot->ShowFor(page ? *page : dot->CurrentPage());
    });
}

void Btn_point::OnDestroy() {
    if (listener_) Vrel::VrelExtend::RemoveEventListener(this, listener_);
    listener_.reset();
}

void Btn_point::Init(int32_t dotIndex, int32_t dotType) {
    index = dotIndex;
    type = dotType;
    // Init may run again with a new index or type, yet the click handler is bound once. It reads
    // both fields at click time, so it follows the latest values.
    if (!clickBound_) {
        clickBound_ = true;
        engine::Ref<Btn_point> self(this);
        OnButtonClick(gameObject(), [self] {
            Btn_point* dot = self.get();
            if (!dot) return;
            dot->ShowSelected(true);
            if (dot->type == 0)
                if (UnlockHeroPackPanel* pager = UnlockHeroPackPanel::instance.get()) pager->ToPage(dot->index);
            dot->ShowFor(dot->CurrentPage());
        });
    }
    ShowFor(CurrentPage());
}

int32_t Btn_point::CurrentPage() const {
    // -1 stands for no known page and matches no dot numbered from 0.
    if (type != 0) return -1;
    UnlockHeroPackPanel* pager = UnlockHeroPackPanel::instance.get();
    return pager ? pager->index : -1;
}

void Btn_point::ShowFor(int32_t page) { ShowSelected(page == index); }

void Btn_point::ShowSelected(bool selected) {
    const float s = selected ? kSelectedScale : 1.0f;
    transform()->setLocalScale({s, s, s});
    engine::Image* img = image.get();
    // The scale is already applied, so a dot without an image still shows its state by size.
    if (!img) return;
    if (!selected) {
        img->setColor(engine::Color::white());
        return;
    }
    // Types 0 and 2 use the first colour and other types the second; a missing entry falls back to
    // white.
    const size_t which = type == 0 || type == 2 ? 0 : 1;
    img->setColor(which < colors.size() ? Vrel::ExTools::GetColor(colors[which]) : engine::Color::white());
}

Btn_point* BuildBtnPoint(engine::UiNode& parent) {
    engine::UiNode dot = parent.Child("pointGo");
    dot.Corner(engine::TextAnchor::MiddleCenter, {28, 28}).Image(UiSprite::kWhite).Button();
    auto* d = dot.Add<Btn_point>();
    // Fills the image field that ShowSelected tints.
    kit::Bind(d->image, dot);
    return d;
}

KIT_WIDGET_TYPE_OPS(Btn_point)
