/*
 * Stores placement relative to the parent and derives world placement from it on demand. A setter
 * for a world value converts it to a local one, which marks the cached world data of this
 * transform and its descendants dirty; the next read rebuilds it from the topmost dirty ancestor
 * down. The other half keeps the child lists: each child remembers its slot, so leaving a parent
 * needs no search, and gaps are closed before the list is read in order. Reparenting joins the
 * two, moving ownership first and then restoring the world placement if asked.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/EngineState.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::Fields(FieldVisitor& v) {
    v("localPosition", localPosition_);
    v("localRotation", localRotation_);
    v("localScale", localScale_);
}

namespace {
// The product applies scale first, then rotation, then translation: with scale 2, no rotation and
// position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
glm::mat4 TRS(const Vector3& p, const Quaternion& r, const Vector3& s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p));
    m = m * glm::mat4_cast(r.ToGlm());
    return glm::scale(m, glm::vec3(s));
}
} // namespace

void Transform::InvalidateWorld(bool force) {
    // Already dirty means the descendants are dirty too, so the walk can stop here. A forced walk
    // ignores that, because a new parent makes the old flags meaningless.
    if (worldDirty_ && !force) return;
    worldDirty_ = inverseDirty_ = true;
    if (!childMayBeClean_ && !force) return;
    childMayBeClean_ = false;
    for (auto& child : children_)
        if (child)
            if (Transform* t = child->transform_) t->InvalidateWorld(force);
}

void Transform::RebuildWorld() const {
    glm::mat4 local = TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // This child is about to become clean, so the parent's next move must visit its children
        // again. Without this the parent would skip them and the child would keep a stale matrix.
        parent_->childMayBeClean_ = true;
        // This call has to come before the parent's rotation and scale are read below, since it is
        // what brings those cached fields up to date.
        const glm::mat4& parentWorld = parent_->World();
        localToWorld_ = parentWorld * local;
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        // Multiplied per axis: parent (2, 2, 2) and local (1, 3, 1) give (2, 6, 2). Skew from a
        // rotated child under an uneven scale shows in the matrix but not in this value.
        lossyScale_ = Vector3::Scale(parent_->lossyScale_, localScale_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldDirty_ = false;
    // The inverse is left for its first reader, so transforms that are just drawn or read forward
    // don't pay for it.
    inverseDirty_ = true;
    ++worldBuilds_;
}

void Transform::RebuildInverse(const glm::mat4& world) const {
    worldToLocal_ = glm::inverse(world);
    inverseDirty_ = false;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    const glm::mat4& m = World();
    // glm matrices are indexed by column first, so m[3] is the translation.
    return Vector3(m[3][0], m[3][1], m[3][2]);
}
void Transform::setPosition(const Vector3& p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    World();
    return worldRotation_;
}
void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent * local, so the local part is the parent's inverse * q.
    setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    World();
    return lossyScale_;
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setPosition(p);
    setRotation(q);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    // With w = 0 the translation drops out while rotation and scale still apply.
    return Vector3(glm::vec3(localToWorldMatrix() * glm::vec4(glm::vec3(v), 0.0f)));
}

// In Self space the delta is turned by the rotation but not scaled, so a delta of length 1 moves 1
// world unit even under a scaled parent.
void Transform::Translate(const Vector3& d, Space space) {
    if (space == Space::World)
        setPosition(Vector3(position() + d));
    else
        setPosition(Vector3(position() + TransformDirection(d)));
}
void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}
void Transform::Rotate(const Vector3& axis, float angle, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else
        setRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Turning the offset swings the object around the point: from (3, 0, 0) around (1, 0, 0) by
    // 180 degrees about y, the offset (2, 0, 0) becomes (-2, 0, 0) and the position (-1, 0, 0).
    Vector3 offset = Vector3(position() - point);
    setPosition(Vector3(point + q * offset));
    setRotation(q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = Vector3(target - position());
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("GetChild(" + std::to_string(index) + ") out of range on '" + name() + "'");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)]->transform();
}

void Transform::CloseChildGaps() const {
    std::erase(children_, nullptr);
    childGaps_ = 0;
    Renumber(0, children_.size());
}

// The range must hold no null slots, as each one is dereferenced; callers close the gaps first.
void Transform::Renumber(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) children_[i]->transform_->slot_ = static_cast<int32_t>(i);
    childSlotWrites_ += to - from;
}

// Leaves the child's parent_ untouched, so the caller must set it. Returns null if the child isn't
// in the list.
std::shared_ptr<GameObject> Transform::ReleaseChild(const GameObject& child) {
    Transform* ct = child.transform_;
    auto at = static_cast<size_t>(ct->slot_);
    if (ct->slot_ < 0 || at >= children_.size() || children_[at].get() != &child) {
        // not where its slot says: only a list that lost its numbering gets here
        auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == &child; });
        if (it == children_.end()) return nullptr;
        at = static_cast<size_t>(it - children_.begin());
    }
    auto owned = std::move(children_[at]);
    ct->slot_ = -1;
    ++childSlotWrites_;
    if (at + 1 == children_.size()) {
        // from the end (a tree destroyed last child first): no gap, and none left behind it
        children_.pop_back();
        // Gaps that now end the list go too: taking B from [A, B, C] leaves [A, null, C], and
        // taking C then leaves [A] with no gaps.
        while (!children_.empty() && !children_.back()) {
            children_.pop_back();
            --childGaps_;
        }
    } else {
        ++childGaps_;
    }
    return owned;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        // Closing the gaps renumbers the slots, so slot_ is a true sibling index afterwards.
        parent_->Children();
        return std::max(0, slot_);
    }
    const Scene* scene = gameObject()->scene();
    return scene ? std::max(0, scene->RootIndex(*gameObject())) : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        parent_->Children();
        auto from = static_cast<size_t>(slot_);
        if (slot_ < 0 || from >= list.size() || list[from].get() != gameObject()) return;
        // Too large an index means last, which is how SetAsLastSibling works: 1 << 30 in a list of
        // three becomes 2.
        auto to = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1));
        // Rotating shifts just the children between the two places: moving 0 to 2 turns [A, B, C,
        // D] into [B, C, A, D], and slots 0 to 2 are renumbered.
        if (from < to)
            std::rotate(list.begin() + static_cast<std::ptrdiff_t>(from),
                        list.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                        list.begin() + static_cast<std::ptrdiff_t>(to) + 1);
        else if (to < from)
            std::rotate(list.begin() + static_cast<std::ptrdiff_t>(to), list.begin() + static_cast<std::ptrdiff_t>(from),
                        list.begin() + static_cast<std::ptrdiff_t>(from) + 1);
        parent_->Renumber(std::min(from, to), std::max(from, to) + 1);
        Changed();
        return;
    }
    Scene* scene = gameObject()->scene();
    if (!scene || scene->RootIndex(*gameObject()) < 0) return;
    scene->MoveRoot(*gameObject(), index);
    Changed();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Follows the first child of a matching name at each level and doesn't go back to try a second one
// of that name. An empty path gives null, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& c : cur->Children())
            if (c->name() == part) {
                next = c->transform();
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A child is tested before its own descendants, and those before its next sibling. This transform
// itself is not tested.
Transform* Transform::FindDeep(std::string_view name) const {
    for (auto& c : Children()) {
        if (c->name() == name) return c->transform();
        if (Transform* t = c->transform()->FindDeep(name)) return t;
    }
    return nullptr;
}

// A transform counts as a child of itself, so SetParent also refuses to parent an object to
// itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::AdoptChild(std::shared_ptr<GameObject> child, int index) {
    Transform* ct = child->transform();
    if (ct->parent_) {
        ct->parent_->ReleaseChild(*child);
    } else if (Scene* s = child->scene()) {
        s->ReleaseRoot(*child);
    }
    ct->parent_ = this;
    // A negative index appends without closing gaps, which is fine because the new slot is the raw
    // list size. Any other index goes through childCount(), which closes them, so the insert
    // position and the renumbering below see no nulls.
    if (index < 0 || index >= childCount()) {
        ct->slot_ = static_cast<int32_t>(children_.size());
        children_.push_back(child);
        ++childSlotWrites_;
    } else {
        children_.insert(children_.begin() + index, child);
        Renumber(static_cast<size_t>(index), children_.size());
    }
    Scene* scene = gameObject()->scene();
    child->WalkTree(true, [&](GameObject& g) {
        g.scene_ = scene;
        return true;
    });
    EngineState::UpdateHierarchyActive(*child);
    ct->InvalidateWorld(true);
    ct->Changed();
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    ENGINE_MAIN_THREAD_ONLY("Transform::SetParent");
    GameObject* go = gameObject();
    if (newParent == parent_) return true;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: '" + go->name() + "' cannot become a child of its own descendant");
        return false;
    }
    if (!newParent && go->isTemplate()) {
        // a template child has no other owner than its parent
        Log::Error("SetParent: the template child '" + go->name() + "' cannot leave its template");
        return false;
    }
    if (newParent && newParent->gameObject()->isTemplate() != go->isTemplate()) {
        Log::Error("SetParent: '" + go->name() + "' cannot mix template and scene objects");
        return false;
    }
    // World values must be read before the object is relinked, while they still come from the old
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    // Keeps the object alive between leaving its old owner and joining the new one.
    auto self = std::static_pointer_cast<GameObject>(go->shared_from_this());
    if (newParent) {
        newParent->AdoptChild(self);
    } else {
        parent_->ReleaseChild(*go);
        parent_ = nullptr;
        if (!go->isTemplate()) {
            Scene* scene = go->scene() ? go->scene() : EngineState::Get().EnsureActiveScene();
            scene->AddRoot(self);
        }
        EngineState::UpdateHierarchyActive(*go);
        InvalidateWorld(true);
        Changed();
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // Divides the parent's scale out per axis: world 6 under a parent of 2 gives local 3. A
        // parent axis of 0 can't be divided out, so the world value is used as it is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    EngineState::RefreshTree(*go);
    return true;
}

void Transform::DetachChildren() {
    // A copy, because each SetParent takes its child out of the list being walked.
    auto kids = Children();
    for (auto& k : kids) k->transform()->SetParent(nullptr, true);
}

} // namespace engine
