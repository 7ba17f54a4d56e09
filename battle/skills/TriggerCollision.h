#pragma once
#include <string_view>

#include "battle/ai/PersonalTimer.h"
#include "battle/units/BattleTypes.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine
class CharacterBase;

// The base of every volume that hurts on contact (bullets, explosions, orbiting blades). It sorts
// each contact once by what was touched: a unit of the aimed camp, a wall, or the ground and
// scenery, and hands it to the matching handler. Contacts arrive in the physics step.
class TriggerCollision : public PersonalTimer {
public:
    static constexpr const char* kTypeName = "TriggerCollision";
    // Layers the dispatch knows, and the layer of the volumes themselves.
    static constexpr int kDefaultLayer = 0;
    static constexpr int kBarrierLayer = 9;
    static constexpr int kVolumeLayer = 10;
    static constexpr int kCharacterLayer = 12;

    bool checkBarrier = false;
    bool checkDefault = false;
    Camp checkCharacterCamp = Camp::Player;
    bool checkOnEnter = true;
    bool checkOnStay = false;
    bool checkOnExit = false;
    float spawnTime = 0.0f;
    float checkTime = 0.0f;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // Sorts one contact: ignored within checkTime of spawnTime, then by the touched layer.
    virtual void CheckCollider(engine::Collider* other);
    virtual void CheckBarrier(engine::Collider* other) = 0;
    virtual void CheckDefault(engine::Collider* other) = 0;
    virtual void CheckCharacter(engine::Collider* other) = 0;

    // The unit a collider belongs to, or null.
    static CharacterBase* CharacterOf(const engine::Collider* other);
    // The tag name of a camp ("Player", "Enemy").
    static std::string_view CampTag(Camp camp);
    // Volumes touch units, walls and the ground, never each other nor the units' own ground
    // checks. Set once; the physics matrix is rebuilt only when it changes.
    static void SetUpLayerMatrix();
};
