#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

// Placement in the hierarchy. The parent owns its children; children are kept in sibling order.
class Transform : public Component {
public:
    static constexpr const char* kTypeName = "Transform";
    Transform();
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q) {
        localRotation_ = q.normalized();
        Moved();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& e) { setRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void setForward(const Vector3& f) { setRotation(Quaternion::LookRotation(f)); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // World placement is cached and rebuilt on the first read after a change of this transform,
    // of an ancestor or of the parent.
    const glm::mat4& localToWorldMatrix() const { return World(); }
    const glm::mat4& worldToLocalMatrix() const {
        const glm::mat4& world = World();
        if (inverseDirty_) RebuildInverse(world);
        return worldToLocal_;
    }
    Vector3 TransformPoint(const Vector3& p) const { return MulPoint(World(), p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return MulPoint(worldToLocalMatrix(), p); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up());

    Transform* parent() const { return parent_; }
    // Keeps the world placement when worldPositionStays, else the local one. Null moves the object
    // to the root of its scene. Refuses cycles and template/live mixes.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(Children().size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a "child/grandchild" path.
    Transform* Find(std::string_view nameOrPath) const;
    // Depth-first search of all descendants (inactive included) by name.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    // Bumped on every change of this placement; lets caches tell when to rebuild.
    uint32_t version() const { return version_; }
    // Changes whenever the world placement may have changed, by this transform or one above it
    // (reading it brings the placement up to date first).
    uint32_t worldVersion() const {
        World();
        return worldBuilds_;
    }
    // Counts placement changes of every transform; mirrors of placements (physics bodies) skip
    // their pass when it has not moved.
    static uint64_t changeCount() { return changeCount_; }
    // Counts the children slots written when children leave, are inserted or reordered (a child
    // joining at the end or leaving from it writes one), so that tests can show that removing
    // many children from one parent stays linear.
    static uint64_t childSlotWrites() { return childSlotWrites_; }

    void Fields(FieldVisitor& v) override;

protected:
    virtual void Changed() {
        ++version_;
        ++changeCount_;
    }

private:
    friend class GameObject;
    friend class Scene;
    friend class EngineState;
    friend GameObject* InstantiateTree(const GameObject&, Transform*, bool, const Vector3*, const Quaternion*);

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    // In sibling order. A child that leaves from the middle leaves a null slot, closed on the
    // next read of the list: many children leaving one parent then cost a step each instead of
    // a shift of all the others each. Read it through Children().
    mutable std::vector<std::shared_ptr<GameObject>> children_;
    mutable uint32_t childGaps_ = 0;
    // This transform's place in its parent's children_, while it has a parent.
    mutable int32_t slot_ = -1;
    uint32_t version_ = 0;
    static inline uint64_t changeCount_ = 0;
    static inline uint64_t childSlotWrites_ = 0;

    // World cache. Invariant: a clean transform has clean ancestors, so a dirty one has dirty
    // descendants and marking can stop at the first dirty one. The flags sit by the parent link
    // and the version, which every placement read or change touches as well.
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    // False while every child is known dirty: a move then has no children to mark. A child that
    // rebuilds its world sets it again.
    mutable bool childMayBeClean_ = true;
    mutable uint32_t worldBuilds_ = 0;
    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable Quaternion worldRotation_{};
    mutable Vector3 lossyScale_{1, 1, 1};

    void Moved() {
        if (!worldDirty_) InvalidateWorld();
        Changed();
    }
    // Marks this transform and its descendants for a rebuild (all of them when forced: after a
    // parent change the old state says nothing).
    void InvalidateWorld(bool force = false);
    void RebuildWorld() const;
    void RebuildInverse(const glm::mat4& world) const;
    // m * (p, 1), summed in the order glm's own product uses
    static Vector3 MulPoint(const glm::mat4& m, const Vector3& p) {
        return Vector3((m[0][0] * p.x + m[1][0] * p.y) + (m[2][0] * p.z + m[3][0]),
                       (m[0][1] * p.x + m[1][1] * p.y) + (m[2][1] * p.z + m[3][1]),
                       (m[0][2] * p.x + m[1][2] * p.y) + (m[2][2] * p.z + m[3][2]));
    }
    const glm::mat4& World() const {
        if (worldDirty_) RebuildWorld();
        return localToWorld_;
    }
    // Cut loose from a parent being destroyed.
    void Detached() {
        parent_ = nullptr;
        slot_ = -1;
        InvalidateWorld(true);
    }

    // Takes the child over from wherever it lives now (scene roots or another parent).
    void AdoptChild(std::shared_ptr<GameObject> child, int index = -1);
    // The children without gaps.
    const std::vector<std::shared_ptr<GameObject>>& Children() const {
        if (childGaps_ != 0) CloseChildGaps();
        return children_;
    }
    void CloseChildGaps() const;
    // Renumbers the slots of children_[from, to).
    void Renumber(size_t from, size_t to) const;
    // Takes a child out of children_ and hands back its owning pointer; its object may already
    // be marked destroyed.
    std::shared_ptr<GameObject> ReleaseChild(const GameObject& child);
};

} // namespace engine
