#pragma once
#include <initializer_list>

#include "tests/battle/skills/SkillVolumeFixture.h"

// The hero at the origin facing +z, bullets at speed 10 for 3 s, and a foe 6 ahead as its target.
class WeaponVerbsFixture : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        hero->transform()->setPosition({0, 0, 0});
        hero->transform()->setRotation(engine::Quaternion::identity());
        Set(SkillAttribute::BulletSpeed, 10);
        Set(SkillAttribute::BulletLifetime, 3);
        foe = Enemy({0, 0, 6});
        ASSERT_TRUE(foe);
        hero->target = engine::Ref<CharacterBase>(foe);
    }
    // Stand-in templates for the orbiting objects the element attributes make.
    void Prefabs(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            auto* prefab = engine::GameObject::Create(name);
            prefab->SetActive(false);
            pool->prefabs[name] = engine::Ref<engine::GameObject>(prefab);
        }
    }
    void Set(SkillAttribute a, float v) {
        hero->attributes.Base()[a] = v;
        hero->RefreshAllAttributes();
    }

    CharacterBase* foe = nullptr;
};
