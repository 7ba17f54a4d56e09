#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Material;
class RectTransform;

// Something the UI draws in its rectangle: a colour, an optional material, and whether pointers
// hit it. The drawn colour is colour x tint (set by widget transitions) x the canvas groups' alpha.
class Graphic : public Component {
public:
    static constexpr const char* kTypeName = "Graphic";

    Color color() const { return color_; }
    void setColor(const Color& c);
    // A widget's transition colour, multiplied into the drawn colour.
    Color tint() const { return tint_; }
    void setTint(const Color& c) { tint_ = c; }
    Color drawnColor() const;
    float alpha() const { return color_.a; }
    void setAlpha(float a);

    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // The material by resource path ("UI/Material/ImageGreyShader"), or set directly. Null: the
    // default UI look.
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m);
    void setMaterial(const std::string& path);
    const std::string& materialPath() const { return materialPath_; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) this object.
    Canvas* canvas() const;

    // Bumped when anything that changes the look changes (for renderers' caches).
    uint32_t drawVersion() const { return drawVersion_; }
    void SetLayoutDirty();

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Redraw() { ++drawVersion_; }

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
    std::shared_ptr<Material> material_;
    std::string materialPath_;
    uint32_t drawVersion_ = 0;
};

} // namespace engine
