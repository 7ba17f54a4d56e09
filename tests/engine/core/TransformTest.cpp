/*
 * Checks placement, parenting and child order of transforms. World values are derived from local
 * ones through the chain of parents and are cached, so many tests read a value, change an ancestor
 * or a parent, and read again. The last part turns to the child list: children leave in different
 * ways, the rest must keep their order, and the work this takes is counted. Tests that depend on a
 * fresh world or on deferred destruction reset and tick the engine themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {
// Compares each axis on its own with an absolute tolerance, since rotations leave small rounding
// errors.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(TransformTest, HierarchyComposesPositionRotationAndScale) {
    auto* parent = GameObject::Create("p");
    auto* child = parent->AddChild("c");
    parent->transform()->setPosition({1, 0, 0});
    parent->transform()->setRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->setLocalScale({2, 2, 2});
    // Scale applies first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), turns to (2,
    // 0, 0) and moves by (1, 0, 0) to (3, 0, 0).
    child->transform()->setLocalPosition({0, 0, 1});
    // forward of a parent turned 90 degrees about y points along +x
    ExpectNear(child->transform()->position(), {3, 0, 0});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    ExpectNear(child->transform()->forward(), {1, 0, 0});
    ExpectNear(parent->transform()->InverseTransformPoint({3, 0, 0}), {0, 0, 1});
    // A direction is rotated but not scaled or moved, so the length stays 1 under a parent of
    // scale 2.
    ExpectNear(parent->transform()->TransformDirection({0, 0, 1}), {1, 0, 0});
}

TEST(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    a->transform()->setPosition({10, 0, 0});
    b->transform()->setPosition({1, 2, 3});
    // With true the world position stays and the local one is recomputed: 1 - 10 = -9 on x.
    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), {1, 2, 3});
    ExpectNear(b->transform()->localPosition(), {-9, 2, 3});
    auto* c = GameObject::Create("c");
    c->transform()->setPosition({1, 0, 0});
    // With false the local position (1, 0, 0) stays, so the world position jumps to 10 + 1 = 11 on
    // x.
    c->transform()->SetParent(a->transform(), false);
    ExpectNear(c->transform()->position(), {11, 0, 0});
    EXPECT_EQ(a->transform()->GetChild(1), c->transform());
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 0);
    EXPECT_FALSE(a->transform()->SetParent(c->transform())); // cycle refused
    // Without a second argument the world placement is kept, as the last check shows.
    b->transform()->SetParent(nullptr);
    EXPECT_EQ(a->transform()->childCount(), 1);
    ExpectNear(b->transform()->position(), {1, 2, 3});
}

TEST(TransformTest, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
    };
    // The last case combines both turns: y is -sin 30 = -0.5, while x and z are cos 30 times sin
    // 45, about 0.6124.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}}, // pitch down
        {{0, 0, 90}, {0, 0, 1}},  // roll keeps forward
        {{30, 45, 0}, {0.6123724f, -0.5f, 0.6123724f}},
    };
    for (const auto& c : cases) ExpectNear(Quaternion::Euler(c.euler) * Vector3::forward(), c.forward);
    // Angles read back lie in the range from 0 to 360: -30 returns as 330 and 370 as 10.
    Vector3 e = Quaternion::Euler(-30, 370, 10).eulerAngles();
    ExpectNear(e, {330, 10, 10}, 1e-3f);
    // z before x: rolling then pitching differs from pitching then rolling
    Quaternion q = Quaternion::Euler(90, 0, 90);
    // The product applies its right side first. Rolling takes right to up and pitching takes up to
    // forward, giving (0, 0, 1); the other order would end at (0, 1, 0).
    ExpectNear(q * Vector3::right(), Quaternion::AngleAxis(90, Vector3::right()) *
                                         (Quaternion::AngleAxis(90, Vector3::forward()) * Vector3::right()));
}

TEST(TransformTest, LookAtRotateAroundAndRotate) {
    auto* go = GameObject::Create("g");
    go->transform()->LookAt(Vector3{0, 0, -5});
    ExpectNear(go->transform()->forward(), {0, 0, -1});
    go->transform()->setPosition({1, 0, 0});
    // A quarter turn about the y axis through the origin takes +x to -z.
    go->transform()->RotateAround({0, 0, 0}, Vector3::up(), 90);
    ExpectNear(go->transform()->position(), {0, 0, -1});
    go->transform()->setRotation(Quaternion::identity());
    // Rotate adds to the current rotation, so two turns of 45 degrees make 90 and forward ends on
    // +x.
    go->transform()->Rotate({0, 45, 0});
    go->transform()->Rotate({0, 45, 0});
    ExpectNear(go->transform()->forward(), {1, 0, 0});
}

TEST(TransformTest, ATemplateChildCannotLeaveItsTemplate) {
    auto root = GameObject::CreateTemplate("t");
    auto* child = root->AddChild("c");
    // A refused move must change nothing, so the child count and the parent are checked as well as
    // the result.
    EXPECT_FALSE(child->transform()->SetParent(nullptr));
    EXPECT_EQ(root->transform()->childCount(), 1);
    EXPECT_EQ(child->transform()->parent(), root->transform()); // still owned, still usable
    auto* live = GameObject::Create("live");
    EXPECT_FALSE(child->transform()->SetParent(live->transform())); // no template/scene mix
}

TEST(TransformTest, CachedWorldPlacementFollowsAncestorsAndParentChanges) {
    auto* root = GameObject::Create("root");
    auto* mid = root->AddChild("mid");
    auto* leaf = mid->AddChild("leaf");
    leaf->transform()->setLocalPosition({0, 0, 1});
    ExpectNear(leaf->transform()->position(), {0, 0, 1}); // cached from here on
    root->transform()->setLocalPosition({5, 0, 0});
    ExpectNear(leaf->transform()->position(), {5, 0, 1});
    mid->transform()->setLocalScale({2, 2, 2});
    // The leaf's local z of 1 is doubled by the new scale of its parent, on top of the root's 5 on
    // x.
    ExpectNear(leaf->transform()->position(), {5, 0, 2});
    // The inverse has to follow the same change: the leaf's own world position maps back to its
    // origin.
    ExpectNear(leaf->transform()->InverseTransformPoint({5, 0, 2}), {0, 0, 0});
    // Turning the root swings the leaf's offset from (0, 0, 2) to (2, 0, 0), so x becomes 5 + 2 =
    // 7.
    root->transform()->setLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(leaf->transform()->position(), {7, 0, 0});
    ExpectNear(leaf->transform()->forward(), {1, 0, 0});
    // a new parent, keeping the local placement
    auto* other = GameObject::Create("other");
    other->transform()->setLocalPosition({0, 3, 0});
    leaf->transform()->SetParent(other->transform(), false);
    ExpectNear(leaf->transform()->position(), {0, 3, 1});
    // The scale of 2 came from the former parent and must not linger in the cache.
    ExpectNear(leaf->transform()->lossyScale(), {1, 1, 1});
    leaf->transform()->SetParent(nullptr, false);
    ExpectNear(leaf->transform()->position(), {0, 0, 1});
}

// Moves mark only children that may have been read since the last mark; each step reads some of
// the tree and then moves the root, and every descendant must still follow.
TEST(TransformTest, AMoveReachesEveryDescendantWhateverWasReadSinceTheLastOne) {
    auto* root = GameObject::Create("root");
    auto* a = root->AddChild("a");
    auto* b = root->AddChild("b");
    auto* leaf = a->AddChild("leaf");
    a->transform()->setLocalPosition({1, 0, 0});
    b->transform()->setLocalPosition({0, 1, 0});
    leaf->transform()->setLocalPosition({0, 0, 1});
    // Each entry lists what is read before one move of the root. The checks after a move read b,
    // leaf and a as well, so an empty entry still follows those reads.
    const std::vector<std::vector<Transform*>> reads = {
        {}, {a->transform()}, {b->transform()}, {leaf->transform()}, {}, {a->transform(), b->transform()}, {}};
    float x = 0;
    uint32_t leafWorld = leaf->transform()->worldVersion();
    for (size_t step = 0; step < reads.size(); ++step) {
        for (Transform* t : reads[step]) (void)t->position();
        x += 2;
        root->transform()->setPosition({x, 0, 0});
        ExpectNear(b->transform()->position(), {x, 1, 0});
        ExpectNear(leaf->transform()->position(), {x + 1, 0, 1});
        // The version only has to differ from the last one seen; by how much it moves is not
        // checked.
        EXPECT_NE(leaf->transform()->worldVersion(), leafWorld) << "step " << step;
        leafWorld = leaf->transform()->worldVersion();
        ExpectNear(a->transform()->position(), {x + 1, 0, 0});
    }
    // Reading a's position since then must not count as a change of the leaf.
    EXPECT_EQ(leaf->transform()->worldVersion(), leafWorld) << "unchanged while nothing moves";
}

namespace {
// Also checks that the index a child reports matches its place in the parent's list, so each use
// tests both sides of the link.
std::vector<std::string> ChildNames(const Transform* t) {
    std::vector<std::string> out;
    for (int i = 0; i < t->childCount(); ++i) {
        out.push_back(t->GetChild(i)->name());
        EXPECT_EQ(t->GetChild(i)->GetSiblingIndex(), i) << out.back();
    }
    return out;
}
using Names = std::vector<std::string>;
// Adds nothing of its own; being derived from Transform is enough for AddComponent to put it in
// place of the object's transform.
struct SpecialTransform : Transform {};
} // namespace

TEST(TransformTest, ChildrenLeavingFromAnywhereKeepTheOthersInOrder) {
    Engine::Reset();
    auto* p = GameObject::Create("p");
    std::vector<GameObject*> k;
    for (int i = 0; i < 6; ++i) k.push_back(p->AddChild("c" + std::to_string(i)));
    // Three ways out of the list: destroyed at once, moved to no parent, and destroyed only when
    // the engine ticks.
    Object::DestroyImmediate(k[1]);
    k[3]->transform()->SetParent(nullptr);
    Object::Destroy(k[4]);
    Engine::Tick(0.02f);
    EXPECT_EQ(ChildNames(p->transform()), (Names{"c0", "c2", "c5"}));
    EXPECT_EQ(p->transform()->Find("c5"), k[5]->transform());
    Object::DestroyImmediate(k[2]); // a gap again, then a reorder and an insert over it
    k[5]->transform()->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(p->transform()), (Names{"c5", "c0"}));
    Object::DestroyImmediate(k[5]);
    // c3 was only detached earlier, so it is still alive and can come back; c1, c2, c4 and c5 are
    // gone, and their pointers in k must not be used again.
    k[3]->transform()->SetParent(p->transform());
    k[3]->transform()->SetSiblingIndex(0);
    p->AddChild("n");
    EXPECT_EQ(ChildNames(p->transform()), (Names{"c3", "c0", "n"}));
    // a transform swapped for a specialised one keeps its place and its children, gaps and all
    k[0]->AddChild("x");
    // Leaves a gap between x and z just before the transform is swapped.
    Object::DestroyImmediate(k[0]->AddChild("y"));
    k[0]->AddChild("z");
    k[0]->AddComponent<SpecialTransform>();
    EXPECT_EQ(ChildNames(p->transform()), (Names{"c3", "c0", "n"}));
    EXPECT_EQ(ChildNames(k[0]->transform()), (Names{"x", "z"}));
    std::vector<std::string> walked;
    // The walk visits a parent before its children and finishes one child's subtree before the
    // next sibling.
    p->WalkTree(true, [&](GameObject& g) {
        walked.push_back(g.name());
        return true;
    });
    EXPECT_EQ(walked, (Names{"p", "c3", "c0", "x", "z", "n"}));
}

// Many children leaving one parent cost each a step: the slots written are counted, where a
// shift of the others on every removal would write about N * N / 2 of them.
TEST(TransformTest, ManyChildrenLeaveOneParentInLinearSteps) {
    // With 2000 children the bound used below is 6000 writes, where shifting on every removal
    // would need about 2000000.
    constexpr int kN = 2000;
    struct Way {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get what they
        // need as arguments.
        void (*run)(GameObject* parent, const std::vector<GameObject*>& kids);
    };
    const Way ways[] = {
        {"parent destroyed at the end of the frame",
         [](GameObject* p, const std::vector<GameObject*>&) {
             Object::Destroy(p);
             Engine::Tick(0.02f);
         }},
        {"parent destroyed at once", [](GameObject* p, const std::vector<GameObject*>&) { Object::DestroyImmediate(p); }},
        {"each child destroyed at the end of the frame",
         [](GameObject*, const std::vector<GameObject*>& kids) {
             for (auto* c : kids) Object::Destroy(c);
             Engine::Tick(0.02f);
         }},
        {"each child destroyed at once, first to last",
         [](GameObject*, const std::vector<GameObject*>& kids) {
             for (auto* c : kids) Object::DestroyImmediate(c);
         }},
        {"children detached", [](GameObject* p, const std::vector<GameObject*>&) { p->transform()->DetachChildren(); }},
        {"each child moved to another parent",
         [](GameObject*, const std::vector<GameObject*>& kids) {
             Transform* other = GameObject::Create("other")->transform();
             for (auto* c : kids) c->transform()->SetParent(other);
         }},
    };
    for (const Way& way : ways) {
        Engine::Reset();
        GameObject* parent = GameObject::Create("parent");
        std::vector<GameObject*> kids;
        for (int i = 0; i < kN; ++i) kids.push_back(parent->AddChild("c"));
        // Some ways destroy the parent, and then this reference reads as null where the raw
        // pointer would dangle; the child count is checked only if the parent survived.
        Ref<GameObject> keep(parent);
        // The counter is static and keeps running, so only the difference counts; it is read after
        // the children were added to leave their setup out.
        const uint64_t before = Transform::childSlotWrites();
        way.run(parent, kids);
        EXPECT_LE(Transform::childSlotWrites() - before, 3u * kN) << way.name;
        if (keep) {
            EXPECT_EQ(keep->transform()->childCount(), 0) << way.name;
        }
    }
    Engine::Reset();
}
