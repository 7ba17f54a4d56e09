/*
 * Keeps a renderer's material slots, handing out either the shared materials or copies of its own,
 * and tells an object when it comes into or leaves the cameras' view. Renderers on objects with a
 * component that watches visibility join one frame list. Each pass takes the cameras once, tests
 * the listed renderers against them and sends a message only where the answer changed. A renderer
 * outside the list stores no answer, so asking it tests the cameras on the spot.
 */
#include "engine/anim/Renderer.h"

#include <optional>

#include "engine/anim/Camera.h"
#include "engine/anim/FrameList.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

struct RendererVisibility {
    // The cameras and their frusta, taken once per pass rather than for every renderer.
    struct View {
        int cullingMask;
        FrustumPlanes planes;
    };
    static void TakeViews(std::vector<View>& views) {
        views.clear();
        for (Camera* c : Camera::allCameras()) views.push_back({c->cullingMask, c->frustumPlanes()});
    }
    static std::vector<View>& PassViews() {
        static std::vector<View> views;
        return views;
    }
    static bool InView(const Renderer& r, const std::vector<View>& views) {
        // The mask keeps the shift within 32 bits: layer 5 gives 32, and layer 33 would share bit
        // 1.
        const int layerBit = 1 << (r.gameObject()->layer() & 31);
        std::optional<Bounds> b; // only for a renderer some camera draws
        for (const View& v : views) {
            if (!(v.cullingMask & layerBit)) continue;
            if (!b) b = r.bounds();
            if (TestPlanesAABB(v.planes, *b)) return true;
        }
        return false;
    }
    // Only the renderers of objects that hear of visibility changes: the floor, the crowd and
    // their bullets are not walked every frame for an answer nobody waits for.
    static FrameList<Renderer>& List() {
        // before anything is drawn
        static FrameList<Renderer>& list = []() -> FrameList<Renderer>& {
            static FrameList<Renderer> l(FramePhase::Render, -100,
                                         [](Renderer& r) { r.SetVisible(InView(r, PassViews())); });
            l.OnBegin([] { TakeViews(PassViews()); });
            // Set in the one-time initialiser, so the first List() call installs it.
            GameObject::SetVisibilityWatcherHook(&ListWatched);
            return l;
        }();
        return list;
    }
    static bool Watched(const GameObject& go) {
        for (const auto& c : go.components())
            if (!c->IsDestroyed() && c->typeInfo() && c->typeInfo()->WatchesVisibility()) return true;
        return false;
    }
    static void Join(Renderer& r) {
        if (r.listed_) return;
        // OnEnable and ListWatched can both reach the same renderer; the flag keeps it from being
        // added twice.
        r.listed_ = true;
        List().Add(&r);
    }
    // A watcher joined an object that may already have enabled renderers.
    static void ListWatched(GameObject& go) {
        for (const auto& c : go.components())
            if (auto* r = GameObject::As<Renderer>(c.get()); r && r->isActiveAndEnabled()) Join(*r);
    }
};

void Renderer::Fields(FieldVisitor& v) {
    v("materials", materials_);
    v("sortingOrder", sortingOrder);
    v("sortingLayerName", sortingLayerName);
    v("receiveShadows", receiveShadows);
}

std::shared_ptr<Material> Renderer::sharedMaterial() { return materials_.empty() ? nullptr : materials_[0].shared(); }

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = AssetRef<Material>(std::move(m));
    // The slot holds a shared material again, so the next materials() call must copy it anew. The
    // flags may still be empty here, because only materials() sizes them.
    if (!instanced_.empty()) instanced_[0] = false;
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() {
    std::vector<std::shared_ptr<Material>> out;
    for (auto& m : materials_) out.push_back(m.shared());
    return out;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
    materials_.clear();
    instanced_.clear();
    for (auto& m : ms) materials_.emplace_back(std::move(m));
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    instanced_.resize(materials_.size(), false);
    std::vector<std::shared_ptr<Material>> out;
    for (size_t i = 0; i < materials_.size(); ++i) {
        auto& slot = materials_[i];
        // An empty slot stays unflagged, so a material put there later is still copied.
        if (!instanced_[i] && slot.get()) {
            auto copy = std::make_shared<Material>(*slot.asset);
            copy->setName(slot.asset->name() + " (Instance)");
            slot = AssetRef<Material>(copy);
            instanced_[i] = true;
        }
        out.push_back(slot.asset);
    }
    return out;
}

// Goes through materials(), so asking for the first material gives every filled slot its own copy.
std::shared_ptr<Material> Renderer::material() {
    auto all = materials();
    return all.empty() ? nullptr : all[0];
}

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3()); }

// A listed renderer answers from the last pass; any other gathers all cameras again on each call,
// which costs more.
bool Renderer::isVisible() const {
    if (listed_) return visible_;
    if (!isActiveAndEnabled()) return false;
    std::vector<RendererVisibility::View> views;
    RendererVisibility::TakeViews(views);
    return RendererVisibility::InView(*this, views);
}

void Renderer::OnEnable() {
    RendererVisibility::List(); // the watcher hook is set before any watcher may join
    if (RendererVisibility::Watched(*gameObject())) RendererVisibility::Join(*this);
}

void Renderer::OnDisable() {
    if (listed_) {
        RendererVisibility::List().Remove(this);
        listed_ = false;
    }
    // Sends "OnBecameInvisible" if the last pass had it in view. An unlisted renderer's flag is
    // already false, so nothing is sent.
    SetVisible(false);
}

void Renderer::SetVisible(bool visible) {
    if (visible == visible_) return;
    // Stored before the message goes out, so a handler that asks isVisible() or disables this
    // renderer meets the new state.
    visible_ = visible;
    GameObject* go = gameObject();
    if (!go || go->IsDestroyed()) return;
    go->SendMessage(visible ? "OnBecameVisible" : "OnBecameInvisible");
}

void Renderer::UpdateVisibility() { RendererVisibility::List().StepAll(); }

} // namespace engine
