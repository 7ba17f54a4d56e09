#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

struct Sprite;

// A sprite drawn in the rectangle: whole, sliced by its border, tiled, or filled part way.
class Image : public Graphic, public ILayoutElement {
public:
    static constexpr const char* kTypeName = "Image";
    static void Describe(ComponentTypeInfo& info);
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    // By resource path; an empty path clears it. A missing sprite is logged and leaves none.
    void setSprite(const std::string& path);
    void setSprite(std::shared_ptr<const Sprite> sprite);
    const std::string& spritePath() const { return spritePath_; }

    Type type() const { return type_; }
    void setType(Type t);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    // 0..1; values outside are clamped.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on);
    bool fillCenter() const { return fillCenter_; }
    void setFillCenter(bool on) { fillCenter_ = on; }

    // Sizes the rectangle to the sprite's pixels (in canvas units).
    void SetNativeSize();
    // The part of the rectangle the sprite covers (local space): the whole rect, or the sprite's
    // aspect fitted inside it when preserveAspect is on (simple and filled images).
    Rect drawRect() const;

    float minSize(int axis) const override;
    float preferredSize(int axis) const override;

    void Fields(FieldVisitor& v) override;
    void Awake() override;

private:
    std::shared_ptr<const Sprite> sprite_;
    std::string spritePath_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
};

// A texture drawn with a chosen part of it (uvRect in 0..1 texture space).
class RawImage : public Graphic {
public:
    static constexpr const char* kTypeName = "RawImage";
    static void Describe(ComponentTypeInfo& info);

    const std::string& texture() const { return texture_; }
    void setTexture(std::string path);
    Rect uvRect() const { return uvRect_; }
    void setUvRect(const Rect& r);

    void Fields(FieldVisitor& v) override;

private:
    std::string texture_;
    Rect uvRect_{0, 0, 1, 1};
};

} // namespace engine
