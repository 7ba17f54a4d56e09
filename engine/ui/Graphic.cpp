/*
 * Keeps the colour, material and canvas lookup shared by drawable UI components. Changes made
 * through the setters here end in Redraw, which raises the draw version; those that affect size go
 * through SetLayoutDirty, which does both.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/anim/Material.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

// An equal colour returns early, so setting it every frame does not spoil renderers' caches.
void Graphic::setColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    Redraw();
}

void Graphic::setAlpha(float a) {
    Color c = color_;
    c.a = a;
    setColor(c);
}

// Alpha 0.8 with tint alpha 0.5 inside groups worth 0.5 draws at 0.2.
Color Graphic::drawnColor() const {
    float groups = CanvasGroup::EffectiveAlpha(gameObject());
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * groups};
}

void Graphic::setMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    // Without this, the old path would no longer describe the material in use.
    materialPath_.clear();
    Redraw();
}

void Graphic::setMaterial(const std::string& path) {
    material_ = path.empty() ? nullptr : Material::Load(path);
    if (!path.empty() && !material_) Log::Warning("UI material '" + path + "' not found on '" + name() + "'");
    // The path is kept even when loading failed, so Awake can try again.
    materialPath_ = path;
    Redraw();
}

void Graphic::SetLayoutDirty() {
    if (auto* rt = rectTransform()) rt->MarkLayoutDirty();
    Redraw();
}

void Graphic::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
    // Fields exposes the path alone, without loading, so the material may still be absent here.
    if (!materialPath_.empty() && !material_) setMaterial(materialPath_);
}

void Graphic::OnEnable() { SetLayoutDirty(); }
void Graphic::OnDisable() { SetLayoutDirty(); }

void Graphic::Fields(FieldVisitor& v) {
    v("color", color_);
    v("raycastTarget", raycastTarget_);
    v("materialPath", materialPath_);
}

} // namespace engine
