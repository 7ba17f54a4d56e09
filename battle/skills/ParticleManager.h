#pragma once
// Plays visual effects by name: replays one already hanging under the parent, or takes a copy from
// the object pool, starts it and lets a free-standing copy return to the pool by itself.
#include <string>

#include "battle/skills/EffectType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/tables/StaticInfo.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace DataStruct {
enum class ParticlePosType : int { None = 0, Head = 1, Center = 2, Foot = 3 };
}

// A row of "table/table_particle": an effect a unit wears while a buff lasts.
class ParticleTableInfo : public Vrel::StaticInfo {
public:
    std::string paritcleName;
    std::string info;
    int layer = 0;
    DataStruct::ParticlePosType effectPos = DataStruct::ParticlePosType::None;
    float size = 0;               // the column is in thousandths
    bool followModelSize = false; // the column is 1 for true
    void Fields(engine::FieldVisitor& v) {
        v("paritcleName", paritcleName);
        v("info", info);
        v("layer", layer);
        v("effectPos", effectPos);
        v("size", size);
        v("followModelSize", followModelSize);
        StaticInfo::Fields(v);
    }
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progress) override;
};

class ParticleManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "ParticleManager";
    static constexpr const char* kTablePath = "table/table_particle";
    static inline engine::Single<ParticleManager> instance;
    // Where free-standing effects go while an arena runs, so they are cleared with it; the arena
    // sets it. Null: they stay at the scene root.
    static inline engine::Ref<engine::Transform> freeEffectParent;

    static engine::GameObject* PlayParticle(PrefabTypes::EffectType effectType, engine::Transform* parent = nullptr);
    static engine::GameObject* PlayParticle(const std::string& prefabName, engine::Transform* parent = nullptr,
                                            float particleSpeedScale = 1, bool isCanPause = true);

    void Awake() override;
};
