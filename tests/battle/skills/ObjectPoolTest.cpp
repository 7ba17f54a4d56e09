/*
 * Covers the pool's reuse of objects, the effects played through it and the merged monster models
 * it keeps per arena. Copies go out by name, come back through RecycleObj and wait in a queue
 * under the name they carry at that moment. Effects started without a parent return to that queue
 * when they end, while those under a parent stay there and are replayed. Monster models act as
 * named templates, built or dropped as the list of needed ids changes.
 */
#include "battle/skills/ObjectPool.h"

#include <gtest/gtest.h>

#include "battle/skills/ParticleManager.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;

namespace {

// The times set the steps used in the tests: emission runs from 0.5 s to 1.5 s, and a particle
// born last may live 2 s more, so a non-looping effect is over at 3.5 s.
std::shared_ptr<GameObject> Effect(const char* name, bool loop) {
    auto t = GameObject::CreateTemplate(name);
    auto* ps = t->AddComponent<engine::ParticleSystem>();
    ps->loop = loop;
    ps->duration = 1;
    ps->startDelay = 0.5f;
    ps->startLifetime = engine::MinMaxFloat(1, 2);
    return t;
}

// A monster resource whose "model" child is made of two skinned parts on one bone.
std::shared_ptr<GameObject> Monster(const char* name, bool withModel) {
    auto t = GameObject::CreateTemplate(name);
    // A resource without a "model" child is a valid case; the pool then has nothing to merge.
    if (!withModel) return t;
    auto* model = t->AddChild("model");
    auto* bone = model->AddChild("Spine");
    for (const char* part : {"Body", "Head"}) {
        auto* go = model->AddChild(part);
        auto mesh = std::make_shared<engine::Mesh>();
        // Four vertices in each of the two parts make 8 in the merged mesh, which is how the test
        // sees that both were taken in.
        mesh->vertices.assign(4, engine::Vector3(1, 0, 0));
        mesh->uv.assign(4, engine::Vector2(0.5f, 0.5f));
        mesh->setTriangles({0, 1, 2});
        auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
        r->sharedMesh = engine::AssetRef<engine::Mesh>(mesh);
        auto m = std::make_shared<engine::Material>(part);
        m->setMainTexture(std::make_shared<engine::Texture>(part, 64, 64));
        r->setSharedMaterial(m);
        // Both parts refer to the same bone, so the merge has to cope with a bone that is listed
        // twice.
        r->bones = {engine::Ref<engine::Transform>(bone->transform())};
    }
    return t;
}

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Resources::RegisterTemplate("Effect/Hit01", [] { return Effect("Hit01", false); });
        engine::Resources::RegisterTemplate("Effect/Loop01", [] { return Effect("Loop01", true); });
        // Created first, this pool is the one GetInstance returns; a later one does not take its
        // place.
        pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
        GameObject::Create("Particles")->AddComponent<ParticleManager>();
    }
    ObjectPool* pool = nullptr;
};

} // namespace

TEST_F(ObjectPoolTest, CopiesComeBackOnceAndRotateOldestFirst) {
    EXPECT_EQ(ObjectPool::GetPathByName("Hit01"), "Effect/Hit01") << "the first row of a name wins";
    GameObject* a = pool->GetObj("Hit01");
    GameObject* b = pool->GetObj("Hit01");
    GameObject* c = pool->GetObj("Hit01");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->name(), "Hit01");
    EXPECT_EQ(pool->GetObjects("Hit01"), nullptr);
    // The first copy is handed back twice. The second return must be ignored, or the pool would
    // later give the same object to two users.
    for (auto* go : {a, b, c, a}) pool->RecycleObj(go);
    EXPECT_EQ(pool->GetObjects("Hit01")->size(), 3u);
    EXPECT_FALSE(a->activeSelf());
    // The copy that has waited longest goes out first, so a comes before b although c came back
    // last.
    EXPECT_EQ(pool->GetObj("Hit01"), a);
    EXPECT_EQ(pool->GetObj("Hit01"), b);
    EXPECT_TRUE(b->activeSelf());

    // Takes the last waiting copy, which leaves nothing under the old name before the rename.
    EXPECT_EQ(pool->GetObj("Hit01"), c);
    c->setName("Renamed"); // filed under its new name
    pool->RecycleObj(c);
    // No copy waits under "Hit01" any more, so a new one is made instead of returning the renamed
    // object.
    EXPECT_NE(pool->GetObj("Hit01"), c);
    ASSERT_NE(pool->GetObjects("Renamed"), nullptr);
    EXPECT_EQ(pool->GetObjects("Renamed")->front().get(), c);
    EXPECT_EQ(pool->GetObj("NoSuchName"), nullptr);
    EXPECT_NE(GameObject::Create("Second")->AddComponent<ObjectPool>(), nullptr);
    EXPECT_EQ(ObjectPool::GetInstance(), pool) << "a second pool stays unregistered";
}

TEST_F(ObjectPoolTest, DestroyedWaitingCopiesAreSkippedAndDynamicTemplatesReplaceTheirCopies) {
    GameObject* a = pool->GetObj("Hit01");
    pool->RecycleObj(a);
    // The object dies while the queue still refers to it; the next request has to pass over the
    // dead entry and still return a usable copy.
    engine::Object::DestroyImmediate(a);
    GameObject* fresh = pool->GetObj("Hit01");
    ASSERT_NE(fresh, nullptr);

    auto* model = GameObject::Create("model");
    pool->AddDynamicPrefab("7Model", model);
    GameObject* inUse = pool->GetObjByDynamicName("7Model");
    GameObject* waiting = pool->GetObjByDynamicName("7Model");
    pool->RecycleObj(waiting);
    // Registering another template under a name in use makes the waiting copies outdated, so they
    // are dropped from the queue. The copy in use is left to its user.
    pool->AddDynamicPrefab("7Model", GameObject::Create("model2"));
    // A frame passes so that a destruction put off until later would have happened by now, and the
    // check on the copy in use means something.
    arpg::test::RunFrames(1);
    EXPECT_TRUE(pool->GetObjects("7Model")->empty());
    EXPECT_FALSE(engine::Ref<GameObject>(inUse).get() == nullptr) << "copies in use stay";
}

TEST_F(ObjectPoolTest, FreeEffectsEndByThemselvesAndReturnToThePool) {
    GameObject* fx = ParticleManager::PlayParticle("Hit01");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->activeSelf());
    arpg::test::RunFrames(14, 0.1f); // 1.4 s: still emitting
    EXPECT_TRUE(fx->GetComponent<engine::ParticleSystem>()->emissionEnabled);
    arpg::test::RunFrames(3, 0.1f); // past 1.5 s: emission ends
    EXPECT_FALSE(fx->GetComponent<engine::ParticleSystem>()->emissionEnabled);
    EXPECT_TRUE(fx->activeSelf());
    // 14 + 3 + 19 steps of 0.1 s make 3.6 s, just past the 3.5 s at which the last particle can be
    // gone.
    arpg::test::RunFrames(19, 0.1f); // past 3.5 s: stopped, inactive, pooled
    EXPECT_FALSE(fx->activeSelf());
    ASSERT_NE(pool->GetObjects("Hit01"), nullptr);
    EXPECT_EQ(pool->GetObjects("Hit01")->size(), 1u);
    EXPECT_EQ(ParticleManager::PlayParticle("Hit01"), fx) << "the pooled copy is played again";

    GameObject* loop = ParticleManager::PlayParticle("Loop01");
    // Six seconds is well beyond the 3.5 s after which the same effect without looping would have
    // ended.
    arpg::test::RunFrames(60, 0.1f);
    EXPECT_TRUE(loop->activeSelf()) << "looping effects never stop by themselves";
    EXPECT_EQ(ParticleManager::PlayParticle(PrefabTypes::EffectType::Null), nullptr);
}

TEST_F(ObjectPoolTest, EffectsUnderAParentAreReplayedInPlace) {
    auto* unit = GameObject::Create("Unit");
    GameObject* fx = ParticleManager::PlayParticle("Hit01", unit->transform(), 2.0f);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->parent(), unit->transform());
    // Four seconds lets the effect finish. It is switched off but not queued, since queueing it
    // would let another user take it from the unit.
    arpg::test::RunFrames(40, 0.1f);
    EXPECT_FALSE(fx->activeSelf()) << "it stops but stays under its unit";
    EXPECT_EQ(pool->GetObjects("Hit01"), nullptr);
    // The stopped effect under the same parent is found and restarted, so repeated plays do not
    // pile up children on the unit.
    EXPECT_EQ(ParticleManager::PlayParticle("Hit01", unit->transform()), fx);
    EXPECT_TRUE(fx->activeSelf());
}

TEST_F(ObjectPoolTest, MonsterModelsAreMergedOncePerArenaAndReleasedWhenNoLongerNeeded) {
    engine::Resources::RegisterTemplate("Monster/101", [] { return Monster("101", true); });
    engine::Resources::RegisterTemplate("Monster/102", [] { return Monster("102", true); });
    engine::Resources::RegisterTemplate("Monster/103", [] { return Monster("103", false); });
    pool->CombinNextMonsters({"101", "102"});
    // Held through a reference that reads null once the object is destroyed, so the release
    // further down can be checked without touching a dead pointer.
    engine::Ref<GameObject> model101(pool->dynamicPrefabs["101Model"].get());
    GameObject* model102 = pool->dynamicPrefabs["102Model"].get();
    ASSERT_TRUE(model101.get() && model102);
    EXPECT_EQ(model102->name(), "model");
    EXPECT_FALSE(model102->activeSelf());
    // The merged model is only a template: it waits inactive under the pool's own node, and users
    // get copies of it.
    EXPECT_EQ(model102->transform()->parent(), pool->dynamicPrefabPool.get()->transform());
    auto skinned = model102->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_EQ(skinned.size(), 1u) << "the parts are merged into one renderer on the model";
    EXPECT_EQ(skinned[0]->gameObject(), model102);
    EXPECT_EQ(skinned[0]->sharedMesh.shared()->vertexCount(), 8);

    GameObject* copy = pool->GetObjByDynamicName("102Model");
    ASSERT_NE(copy, nullptr);
    // Leaves one waiting copy in the queue; it survives the next call only if the model is not
    // rebuilt, as a new template would empty the queue.
    pool->RecycleObj(copy);
    pool->CombinNextMonsters({"101", "102"});
    EXPECT_EQ(pool->dynamicPrefabs["102Model"].get(), model102) << "the same ids build nothing again";
    EXPECT_EQ(pool->GetObjects("102Model")->size(), 1u);

    // The new list is compared with the old: 101 is dropped, 102 is kept as the same object, and
    // 103 is new but has no model to build. Its id is still recorded.
    pool->CombinNextMonsters({"102", "103"});
    arpg::test::RunFrames(1);
    EXPECT_EQ(model101.get(), nullptr) << "a model the next arena does not need is released";
    EXPECT_EQ(pool->dynamicPrefabs.count("101Model"), 0u);
    EXPECT_EQ(pool->dynamicPrefabs["102Model"].get(), model102);
    EXPECT_EQ(pool->GetObjByDynamicName("103Model"), nullptr) << "a resource without a model builds none";
    EXPECT_EQ(pool->curPoolMonsterIds, (std::vector<std::string>{"102", "103"}));

    pool->ReleaseAllMonsterPrefab();
    EXPECT_TRUE(pool->dynamicPrefabs.empty());
    // The queues of the models go as well, so the lookup gives null here and not an empty list.
    EXPECT_EQ(pool->GetObjects("102Model"), nullptr);
    EXPECT_TRUE(pool->curPoolMonsterIds.empty());
}
