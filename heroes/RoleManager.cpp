#include "heroes/RoleManager.h"

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ArtifactManager.h"
#include "run/GameManager.h"

RoleManager& RoleManager::Instance() {
    static RoleManager manager;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "RoleManager", manager);
    return manager;
}

bool RoleManager::EnsureTable() {
    if (Vrel::StaticGroup<RoleInfo>::HasReloaded() && !Vrel::StaticGroup<RoleInfo>::Infos().empty()) return true;
    if (Vrel::StaticGroup<RoleInfo>::ReloadFromJsonFile(kTablePath)) return true;
    engine::Log::Error(std::string("RoleManager: the role table '") + kTablePath + "' could not be read");
    return false;
}

void RoleManager::ApplyHeroDefaults(AttributeValues& values) {
    values.values.fill(0.0f);
    using A = SkillAttribute;
    for (A a : {A::HealBonus, A::IceFactor, A::FireFactor, A::EarthFactor, A::WindFactor, A::HitRate, A::ActionSpeed,
                A::WindElementFactor, A::WaterElementFactor, A::FireElementFactor, A::EarthElementFactor,
                A::ElementSwordSpinFactor, A::ChargeDamageFactor, A::AttackSpeed})
        values[a] = 1.0f;
    values[A::CritMultiplier] = 2.0f;
    values[A::BulletSpeed] = 20.0f;
    values[A::BulletLifetime] = 5.0f;
    values[A::ElementSwordDamageInterval] = 0.5f;
    values[A::AttackSpeedCap] = 5.0f;
}

bool RoleManager::RefreshFinalAttributes(int32_t profession) {
    curProfession = profession;
    ApplyHeroDefaults(*finalAttributes);
    EnsureTable();
    auto row = Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(profession);
    if (!row) {
        engine::Log::Error("RoleManager: no role row " + std::to_string(profession) + " in " + kTablePath +
                           "; the hero keeps the default attributes");
        return false;
    }
    for (const auto& o : row->attribute) {
        const auto i = static_cast<int32_t>(o.skillAttribute);
        if (i < 0 || i >= kSkillAttributeCount) {
            engine::Log::Error("RoleManager: role row " + std::to_string(profession) + " names attribute " +
                               std::to_string(i) + ", which does not exist; skipped");
            continue;
        }
        (*finalAttributes)[o.skillAttribute] = o.value;
    }
    // Every owned artifact adds its main values, except in a try-out or a challenge run.
    if (!GameManager::isInTryOut && GameManager::gameSchemaType != GameSchemaType::ChallengeModeSchma) {
        using A = SkillAttribute;
        const auto sums = ArtifactManager::GetAllArtifactEffect(3);
        const A order[] = {A::Attack, A::MaxHp, A::PhysicalDefense, A::MagicDefense};
        for (size_t i = 0; i < sums.size(); ++i) (*finalAttributes)[order[i]] += static_cast<float>(sums[i]);
    }
    return true;
}
