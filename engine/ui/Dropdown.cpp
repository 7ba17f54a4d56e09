/*
 * Keeps a chosen option index, mirrors it in a caption, and builds a temporary list to pick from.
 * Both setters go through Set, which clamps, updates the caption and then notifies if asked to.
 * Show creates two objects, a blocker under the outermost canvas and a list under the dropdown
 * itself; Hide destroys both. Whether list_ still refers to an object decides if the dropdown
 * counts as open.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

namespace engine {

// ---- Dropdown ---------------------------------------------------------------------------------
void Dropdown::Describe(ComponentTypeInfo& info) { info.Inherits<Selectable>(); }

void Dropdown::OptionData::Fields(FieldVisitor& v) {
    v("text", text);
    v("image", image);
}

void Dropdown::Set(int v, bool notify) {
    // With 3 options, 7 becomes 2 and -1 becomes 0; with none the value is 0.
    int clamped = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    bool changed = clamped != value_;
    value_ = clamped;
    // Refreshed even when the index is unchanged, since the option's text may not be; the caption
    // is current before the event goes out.
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}
void Dropdown::setValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Goes back to 0 without notifying.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // options is public and Fields visits value_ directly, so the index is checked here again; out
    // of range empties the caption.
    const OptionData* o =
        value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
    if (Text* t = captionText.get()) t->setText(o ? o->text : std::string());
    if (Image* i = captionImage.get()) {
        i->setSprite(o ? o->image : std::string());
        i->setEnabled(o && !o->image.empty());
    }
}

void Dropdown::Show() {
    if (isExpanded() || !IsInteractable() || !isActiveAndEnabled()) return;
    Canvas* root = nullptr;
    // Goes on to the top, so the last enabled canvas found is the outermost.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->enabled()) root = c;
    if (!root) return;
    // a full-screen catcher under the list: a click outside closes it
    UiNode blocker = UiNode(root->gameObject()).Child("Blocker").Stretch().Image("", Color::clear());
    auto* bc = blocker.Add<Canvas>();
    bc->setOverrideSorting(true);
    bc->setSortingOrder(29999);
    // The callbacks hold a Ref, and do nothing once the dropdown is gone.
    Ref<Dropdown> self(this);
    blocker.Button([self] {
        if (self) self->Hide();
    });
    blocker_.Reset(blocker.go());

    UiNode list = UiNode(gameObject()).Child("Dropdown List");
    // Hangs from the dropdown's bottom edge at its full width; 4 options of 60 make it 240 high.
    list.Anchors({0, 0}, {1, 0}).Pivot(0.5f, 1).Size(0, itemHeight * static_cast<float>(options.size())).Pos(0, 0);
    list.Image("", Color(1, 1, 1, 1)).Vertical(0, {}, TextAnchor::UpperLeft, true, false);
    auto* lc = list.Add<Canvas>();
    lc->setOverrideSorting(true);
    lc->setSortingOrder(30000);
    for (size_t i = 0; i < options.size(); ++i) {
        int index = static_cast<int>(i);
        UiNode item = list.Child("Item " + std::to_string(i) + ": " + options[i].text).Element(-1, itemHeight);
        item.Image("", index == value_ ? Color(0.8f, 0.9f, 1, 1) : Color::white()).Button([self, index] {
            if (!self) return;
            // The value is set first because Hide destroys the list this item is in.
            self->setValue(index);
            self->Hide();
        });
        item.Child("Item Label")
            .Stretch(10, 10, 0, 0)
            .Text(options[i].text, itemFontSize, TextAnchor::MiddleLeft, Color::black());
    }
    list_.Reset(list.go());
    Canvas::ForceUpdateCanvases();
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Object::DestroyImmediate(l);
    if (GameObject* b = blocker_.get()) Object::DestroyImmediate(b);
    list_.Reset();
    blocker_.Reset();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (isExpanded())
        Hide();
    else
        Show();
}
void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The blocker lives under the root canvas, so it would stay and cover the screen if it were
    // not removed here.
    Hide();
}

void Dropdown::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("options", options);
    v("captionText", captionText);
    v("captionImage", captionImage);
    v("itemHeight", itemHeight);
    v("itemFontSize", itemFontSize);
    v("value", value_);
}

} // namespace engine
