/*
 * Holds what a picture in the UI shows and how it fits its rectangle, for sprites and for plain
 * textures. Changing the sprite or the type marks the layout dirty, since the size queries depend
 * on both; the other setters here that report a change only raise the draw version. drawRect and
 * the size queries work from the current state on each call, so they have no cached result to
 * refresh.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

void Image::Describe(ComponentTypeInfo& info) { info.Inherits<Graphic>(); }

void Image::setSprite(const std::string& path) {
    spritePath_ = path;
    // On a failed load spritePath_ stays set while sprite_ is null, and Awake tries the path
    // again.
    sprite_ = path.empty() ? nullptr : Sprite::Load(path);
    SetLayoutDirty();
}

void Image::setSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    // The path follows the sprite, so Fields never exposes the path of an earlier one.
    spritePath_ = sprite_ ? sprite_->path : std::string();
    SetLayoutDirty();
}

void Image::setType(Type t) {
    type_ = t;
    SetLayoutDirty();
}
void Image::setFillMethod(FillMethod m) {
    fillMethod_ = m;
    Redraw();
}
void Image::setFillAmount(float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    // Compared after clamping: setting 1.5 on a full image changes nothing and causes no redraw.
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    Redraw();
}
void Image::setPreserveAspect(bool on) {
    preserveAspect_ = on;
    Redraw();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite_) return;
    // With both anchors at one point the parent's size adds nothing, so sizeDelta is the full
    // size.
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta(sprite_->size);
}

Rect Image::drawRect() const {
    const RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    // The height checks also guard the two divisions below.
    if (!preserveAspect_ || !sprite_ || sprite_->size.y <= 0 || r.height <= 0 ||
        (type_ != Type::Simple && type_ != Type::Filled))
        return r;
    float spriteAspect = sprite_->size.x / sprite_->size.y;
    float rectAspect = r.width / r.height;
    Vector2 pivot = rt->pivot();
    // The sprite is relatively wider, so width limits it. A 200x100 sprite in a 100x100 rect gets
    // h = 50, and a pivot of 0.5 puts it 25 up.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
    }
    float w = r.height * spriteAspect;
    return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
}

float Image::minSize(int axis) const {
    // The borders on both sides must fit: 10 and 12 along an axis give 22.
    if (type_ == Type::Sliced && sprite_)
        return axis == 0 ? sprite_->border.x + sprite_->border.z : sprite_->border.y + sprite_->border.w;
    return 0;
}

float Image::preferredSize(int axis) const {
    if (!sprite_) return 0;
    if (type_ == Type::Sliced || type_ == Type::Tiled) return minSize(axis);
    return sprite_->size[axis];
}

void Image::Awake() {
    Graphic::Awake();
    // Loads a path that came through Fields; a sprite already set is kept.
    if (!spritePath_.empty() && !sprite_) sprite_ = Sprite::Load(spritePath_);
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", spritePath_);
    v("type", type_);
    v("fillMethod", fillMethod_);
    v("fillAmount", fillAmount_);
    v("fillOrigin", fillOrigin_);
    v("fillClockwise", fillClockwise_);
    v("preserveAspect", preserveAspect_);
    v("fillCenter", fillCenter_);
}

void RawImage::Describe(ComponentTypeInfo& info) { info.Inherits<Graphic>(); }

void RawImage::setTexture(std::string path) {
    texture_ = std::move(path);
    Redraw();
}

void RawImage::setUvRect(const Rect& r) {
    uvRect_ = r;
    Redraw();
}

void RawImage::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("texture", texture_);
    v("uvRect", uvRect_);
}

} // namespace engine
