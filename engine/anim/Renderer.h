#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Asset.h"
#include "engine/core/Geometry.h"
#include "engine/anim/Material.h"
#include "engine/core/Component.h"

namespace engine {

// Something drawn with materials. When its object has a component answering "OnBecameVisible" /
// "OnBecameInvisible" (methods by name), the cameras decide each frame whether it is in view and
// the object is told when that changes; otherwise isVisible() asks the cameras as they stand.
class Renderer : public Component {
public:
    static constexpr const char* kTypeName = "Renderer";
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    bool receiveShadows = true;
    void Fields(FieldVisitor& v) override;

    // The shared first material; null without one.
    std::shared_ptr<Material> sharedMaterial();
    void setSharedMaterial(std::shared_ptr<Material> material);
    std::vector<std::shared_ptr<Material>> sharedMaterials();
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of the first material, made on first use ("<name> (Instance)");
    // later changes do not reach the other users of the shared one.
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

    // World-space box used for culling.
    virtual Bounds bounds() const;
    bool isVisible() const;

    void OnEnable() override;
    void OnDisable() override;

    // Runs the visibility pass now (the frame runs it before drawing).
    static void UpdateVisibility();

private:
    friend struct RendererVisibility;
    std::vector<AssetRef<Material>> materials_;
    std::vector<bool> instanced_;
    MaterialPropertyBlock block_;
    bool visible_ = false;
    bool listed_ = false; // in the per-frame visibility pass
    void SetVisible(bool visible);
};

} // namespace engine
