#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "battle/skills/BulletBase.h"
#include "battle/skills/BulletTemplates.h"
#include "battle/skills/ExplosionBase.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "tests/battle/units/BattleSceneFixture.h"

// A battle scene with the arena's recycle node, the bullet and explosion templates, a fixed step
// of 0.02 s (one physics step per frame) and units whose hits land exactly as dealt.
class SkillVolumeFixture : public BattleSceneFixture {
protected:
    static constexpr float kDt = 0.02f;
    // The middle of the meadow's floor: a scene set round it stays clear of the arena's walls.
    inline static const engine::Vector3 kMiddle{10, 0, 14};

    void SetUp() override {
        BattleSceneFixture::SetUp();
        engine::Time::setFixedDeltaTime(kDt);
        RegisterBulletTemplates();
        map = BuildArena("1001");
        ASSERT_TRUE(map);
        hero = Hero();
        ASSERT_TRUE(hero);
        Plain(*hero);
        // A test may set up again midway: its earlier sink goes first, or it outlives the fixture.
        if (sink != 0) engine::Log::RemoveSink(sink);
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            if (level != engine::LogLevel::Warning) logged.emplace_back(m);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        BattleSceneFixture::TearDown();
    }
    // Whether a line logged since set-up (warnings aside) holds `part`.
    bool Logged(const std::string& part) const {
        return std::any_of(logged.begin(), logged.end(), [&](const auto& m) { return m.find(part) != m.npos; });
    }

    // No defence, no dodge, no hurt interval, 10000 HP.
    static void Plain(CharacterBase& u) {
        using A = SkillAttribute;
        auto& base = u.attributes.Base();
        for (A a : {A::Defense, A::PhysicalDefense, A::MagicDefense, A::TrapDefense, A::DamageReduction, A::Dodge,
                    A::HurtInterval, A::HeadshotResist, A::MaxHitShareOfMaxHp, A::MinorHitThreshold, A::CritRate,
                    A::Headshot})
            base[a] = 0;
        // No roll of the gameplay stream turns a hit of it into a miss, a crit or a headshot.
        base[A::HitRate] = 1;
        base[A::MaxHp] = 10000;
        u.RefreshAllAttributes();
        u.health.SetHpForSetUp(10000);
    }
    CharacterBase* Enemy(engine::Vector3 at) {
        CharacterBase* u = Monster(10101, at);
        if (u) Plain(*u);
        return u;
    }
    float Lost(const CharacterBase* u) const { return 10000 - u->CurHp(); }
    // Game times at which the unit lost HP over `frames` frames.
    std::vector<float> HitTimes(CharacterBase* u, int frames) {
        std::vector<float> times;
        float last = u->CurHp();
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (u->CurHp() != last) times.push_back(engine::Time::time());
            last = u->CurHp();
        }
        return times;
    }

    DamageInfo Hit(float damage, Camp camp = Camp::Enemy) {
        DamageInfo d;
        d.damage = damage;
        d.source = engine::Ref<CharacterBase>(hero);
        d.checkCamp = camp;
        d.damageType = DamageType::Attack;
        return d;
    }
    // A pooled bullet placed and armed directly, flying along +z unless turned.
    BulletBase* Launch(const std::string& name, engine::Vector3 at, float speed, float liveTime, DamageInfo hit,
                       const std::function<void(BulletBase&)>& setUp = nullptr) {
        BulletBase* b = BulletBase::TakeFromPool(name, at, engine::Quaternion::identity());
        if (!b) return nullptr;
        b->speed = speed;
        b->liveTime = liveTime;
        if (setUp) setUp(*b);
        b->SetDamageAndInit(hit);
        return b;
    }
    // A static wall on the wall layer.
    engine::GameObject* Wall(engine::Vector3 center, engine::Vector3 size) {
        engine::GameObject* go = engine::GameObject::Create("Wall");
        go->setLayer(TriggerCollision::kBarrierLayer);
        go->transform()->setPosition(center);
        go->AddComponent<engine::BoxCollider>()->setSize(size);
        return go;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(kDt);
    }
    // The active objects under the recycle node whose name `keep` accepts.
    template <class Keep> std::vector<engine::GameObject*> LiveObjects(Keep&& keep) const {
        std::vector<engine::GameObject*> out;
        auto* node = map->BulletRecycleNode->transform();
        for (int i = 0; i < node->childCount(); ++i) {
            auto* go = node->GetChild(i)->gameObject();
            if (go->activeSelf() && keep(go->name())) out.push_back(go);
        }
        return out;
    }
    // Live bullets of a template name (active ones under the recycle node).
    std::vector<BulletBase*> Live(const std::string& name) const {
        std::vector<BulletBase*> out;
        for (auto* go : LiveObjects([&](const std::string& n) { return n == name; }))
            out.push_back(go->GetComponent<BulletBase>());
        return out;
    }
    int LiveUnder(const std::string& name) const { return static_cast<int>(Live(name).size()); }

    MapManager* map = nullptr;
    CharacterBase* hero = nullptr;
    int sink = 0;
    std::vector<std::string> logged;
};
