#pragma once
#include <string>
#include <vector>

#include "battle/skills/SkillTimer.h"
#include "battle/units/BattleTypes.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterBase;
class ExplosionBase;
namespace engine {
class AudioSource;
}

namespace DataStruct {
enum class FindTargetType : int32_t { minDistance = 0, canAtkMinDistance = 1 };
}

// An element pet: a companion hanging under its owner's "RotatePets" that finds enemies in range
// by itself, turns towards them and attacks by playing its script groups on its own timeline. The
// owner arms it from its final attributes; a kill by the owner can make it attack at its fastest.
class SkillPet : public SkillTimer {
public:
    static constexpr const char* kTypeName = "SkillPet";
    static void Describe(engine::ComponentTypeInfo& info);
    // The frenzy's addition to the interval: whatever the interval, the pet attacks at maxAtkSpd.
    static constexpr float kFrenzy = -100.0f;

    engine::Ref<CharacterBase> character;
    int buffId = 0;
    bool runEnable = false;
    float atkTime = 0.0f;
    float addAtkTime = 0.0f;
    ElementAttribute element = ElementAttribute::None;
    float atkRange = 0.0f;
    std::vector<engine::Ref<CharacterBase>> canAtkCharacter;
    DataStruct::FindTargetType findTargetType = DataStruct::FindTargetType::minDistance;
    std::vector<engine::Ref<CharacterBase>> targets;
    int skillId = 0;
    int spcialSkillId = 0;
    bool useSpcialSkill = false;
    bool isAttacking = false;
    float baseAnimSpeed = 1.0f;
    float bulletSpeed = 10.0f;
    float damageScale = 0.0f;
    int targetNum = 0;
    float rotateTime = 0.0f;
    engine::Quaternion tragetRotate = engine::Quaternion::identity();
    int rotateSymbol = 1;
    float curRotaSpeed = 360.0f;
    bool lookTarget = false;
    float violentTime = 0.0f;
    float maxAtkSpd = 0.2f;
    engine::Ref<ExplosionBase> laser;
    bool isLookPos = false;
    engine::Vector3 lookPot;
    std::vector<engine::Ref<engine::AudioSource>> atkEndStopLoopAudio;
    std::vector<engine::Ref<engine::AudioSource>> deadStopLoopAudio;
    bool lastPauseStatus = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void AtkEnd() override;

    void SetDamageAndInit(CharacterBase* owner, float scale, float interval, float range, int count,
                          ElementAttribute petElement);
    virtual void FindTarget();
    virtual void FindTargetByDistance();
    void DoAtkEvent();
    void BreakEvent();
    void Dead();

    // ---- script verbs ----
    void PetShot(const std::string& bulletName, float offsetX, float offsetY, float offsetZ, bool canCheckBarrier,
                 bool canCheckDefault);
    void Pet_ReleaseLaser(const std::string& laserName, float laserLength, bool canCheckBarrier, bool canCheckDefult,
                          float offsetX, float offsetY, float offsetZ);
    void ClearPetLaser();
    void Pet_SpcialSkill();
    void PetViolent(float duration, float addSpeed);
    void SetBaseBulletSpeed(float value) { bulletSpeed = value; }
    void FaceToTarget();
    void LookAt(const engine::Vector3& pot);
    void SetLookAtTarget(bool value) { lookTarget = isLookPos = value; }
    void SetLookAtPos(const engine::Vector3& pos);
    void LookAtOwnerTarget();
    void PlaySoundOnce(const std::string& name);
    void PlayLoopSound(const std::string& soundPath, bool atkEndStop);
    void StopLoopSound(const std::string& soundName);
    void RefreshAnimSpeed();

private:
    // Where the held laser sits on the pet and the point it aims at, fixed at release.
    engine::Vector3 laserOffset_, laserAim_;
    void PlaceLaser();
    void SetAnimatorSpeed(float speed);
};

// Registers the four pets' templates ("Skill/GroundSprite", "FireSprite", "IceSprite", "WindSprite").
void RegisterPetTemplates();
