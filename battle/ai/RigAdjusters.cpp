/*
 * Adjusts transforms in two independent ways. SimpleIK turns a model toward a direction within a
 * limit, then spreads the opposite turn over lists of bones and puts the excluded bones back. It
 * works only when Rebind is called, and builds on the pose it finds. ConstraintTransform instead
 * copies another transform onto its own in each Update.
 */
#include "battle/ai/RigAdjusters.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/tools/ExTools.h"

using engine::Quaternion;
using engine::Vector3;

// ---- SimpleIK ----

void SimpleIK::Fields(engine::FieldVisitor& v) {
    v("xBones", xBones);
    v("yBones", yBones);
    v("zBones", zBones);
    v("xBonesFlip", xBonesFlip);
    v("yBonesFlip", yBonesFlip);
    v("zBonesFlip", zBonesFlip);
    v("onlySelfBonesX", onlySelfBonesX);
    v("onlySelfBonesY", onlySelfBonesY);
    v("onlySelfBonesZ", onlySelfBonesZ);
    v("onlySelfBonesFilpX", onlySelfBonesFilpX);
    v("onlySelfBonesFilpY", onlySelfBonesFilpY);
    v("onlySelfBonesFilpZ", onlySelfBonesFilpZ);
    v("excludeBones", excludeBones);
    v("model", model);
    v("maxRotate", maxRotate);
}

void SimpleIK::Awake() {
    auto found = GetComponentsInChildren<engine::Animator>(true);
    anim.Reset(found.empty() ? nullptr : found.front());
    excludePots.clear();
    excludeRotates.clear();
}

float SimpleIK::ClampTurn(float a, float limit) {
    // With a limit of 60, angles of 30 and 330 pass unchanged. In between, the angle is measured
    // from 180: 200 gives 20, 260 gives 60 and 100 gives -60.
    if (limit < a && a < 360 - limit) {
        const float d = a - 180;
        const float sign = d >= 0 ? 1.0f : -1.0f;
        return sign * std::min(std::abs(d), limit);
    }
    return a;
}

void SimpleIK::Rebind(const Vector3& dir) {
    engine::Transform* m = model.get();
    if (!m) return;
    curFrameRotate = Vrel::ExTools::GetAngleLessSemicircle(m->forward(), dir);
    // The step is added to the model's present local rotation, so the limit applies to the whole
    // local turn and not to this call's share.
    const Quaternion turned = m->localRotation() * Quaternion::Euler(0, curFrameRotate, 0);
    const float a = ClampTurn(turned.eulerAngles().y, maxRotate);
    m->setLocalRotation(Quaternion::Euler(0, a, 0));

    // Poses are taken after the model's turn and before the bones', so excluded bones follow the
    // first but not the second.
    excludePots.clear();
    excludeRotates.clear();
    for (auto& b : excludeBones) {
        engine::Transform* t = b.get();
        // A missing bone still gets an entry, which keeps both lists in step with excludeBones.
        excludePots.push_back(t ? t->position() : Vector3{});
        excludeRotates.push_back(t ? t->rotation() : Quaternion{});
    }

    // Each turn is added to the bone's current rotation, so calls without a fresh pose in between
    // add up.
    auto turn = [](const Bones& bones, const Vector3& euler) {
        const Quaternion q = Quaternion::Euler(euler);
        for (auto& b : bones)
            if (engine::Transform* t = b.get()) t->setRotation(t->rotation() * q);
    };
    turn(xBones, {-a, 0, 0});
    turn(yBones, {0, -a, 0});
    turn(zBones, {0, 0, -a});
    turn(xBonesFlip, {a, 0, 0});
    turn(yBonesFlip, {0, a, 0});
    turn(zBonesFlip, {0, 0, a});

    // Restored last, since turning a parent bone also moves the excluded bones below it.
    for (size_t i = 0; i < excludeBones.size(); ++i)
        if (engine::Transform* t = excludeBones[i].get()) {
            t->setRotation(excludeRotates[i]);
            t->setPosition(excludePots[i]);
        }
}

// ---- ConstraintTransform ----

void ConstraintTransform::Fields(engine::FieldVisitor& v) {
    v("m_version", m_version);
    v("m_target", m_target);
    v("scaleMode", scaleMode);
}

void ConstraintTransform::Start() { m_transform.Reset(transform()); }

void ConstraintTransform::Update() {
    engine::Transform* target = m_target.get();
    // Falls back to the component's own transform while m_transform is unset.
    engine::Transform* self = m_transform ? m_transform.get() : transform();
    if (!target || !self) return;
    self->SetPositionAndRotation(target->position(), target->rotation());
    // A target of scale 2 under a parent of scale 3 gives 2 in LocalScale and 6 in HierarchyScale.
    self->setLocalScale(scaleMode == ScaleMode::HierarchyScale ? target->lossyScale() : target->localScale());
}
