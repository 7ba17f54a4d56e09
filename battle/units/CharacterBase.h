#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/FightModes.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/skills/ArtifactInfo.h"
#include "battle/skills/BulletInfos.h"
#include "battle/skills/SkillCollectInfo.h"
#include "battle/skills/SkillTimer.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/BattleTypes.h"
#include "battle/units/DamageInfo.h"
#include "battle/units/DamageResolver.h"
#include "battle/units/HitPresentation.h"
#include "battle/units/UnitAttributes.h"
#include "battle/units/UnitHealth.h"
#include "battle/units/UnitMovement.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Animator;
class AudioSource;
class CapsuleCollider;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
struct Sprite;
enum class AnimatorUpdateMode;
} // namespace engine
class AdditionInfo;
class BuffSystem;
class BulletBase;
class CameraShake;
class EnemyTableInfo;
class MoveBase;
class SimpleIK;
class SkillCollect;
class SkillPet;
class SkillSurround;
enum class CardSource : int32_t;
enum class SkillType : int32_t;
namespace DataStruct {
class SkillInfo;
}

// A running effect of a unit and whether the attack's end stops it.
struct ParticleInfo {
    engine::Ref<engine::GameObject> particle;
    bool atkEndStop = false;
};

// The one class of every battle unit: the hero, monsters, bosses and traps. The registry sets its
// camp and id and calls Init; Begin starts it; afterwards the engine drives it. The state machine
// and decision triggers move, turn, animate and attack it through the operations here.
class CharacterBase : public SkillTimer {
public:
    static constexpr const char* kTypeName = "CharacterBase";

    struct ModelInfo {
        engine::Vector3 head{};
        engine::Vector3 center{};
        float warpUpSize = 0.0f;
        engine::Vector3 modelCenter{};
        engine::Vector3 modelHead{};
        float curScale = 1.0f;
        float targetScale = 1.0f;
    };

    // ---- identity and set-up ----
    int id = 0;
    Camp characterCamp = Camp::Player;
    Camp enemyCamp = Camp::Enemy;
    CharacterTag characterTag = CharacterTag::Player;
    std::string enemyTag = "Enemy";
    engine::Ref<FSMCharacterBase> FSM;
    engine::Ref<MoveBase> mover;
    engine::Ref<engine::Rigidbody> rig;
    engine::Ref<BuffSystem> buffSystem;
    std::shared_ptr<const EnemyTableInfo> enemyData;
    bool isTrap = false;
    // Set once Init has run through; false after a failed set-up.
    bool isInitialised = false;

    // ---- enemy AI data, copied from the row ----
    std::vector<std::vector<int>> skillGroup;
    std::vector<int> skillWeights;
    std::vector<engine::Vector2> skillDistance;
    std::vector<MoveMode> moveModes;
    std::vector<int> moveModelWeights;
    std::vector<engine::Vector2> moveModelDistance;
    std::vector<float> skillCDs;
    std::vector<float> lastSkillTime;
    float atkStatusCD = 0.0f;
    MoveMode moveMode = MoveMode::RandomMove;

    // ---- attack flow ----
    float lastDoAtkTime = 0.0f;
    int deadEventId = 1;
    int beginEventId = 0;
    int breakEventId = 0;
    int curSkillGroupIndex = -1;
    std::vector<int> nextSkillids;
    Vrel::ExTools::DicPlus<CharacterStatus, int> llimitStatus;
    bool isAttacking = false;
    bool isMoveCasting = false;
    bool lookTarget = false;
    bool atkEndWhenTouch = false;
    bool hasHitDamage = true;
    float atkTime = 1.0f;
    ElementAttribute characterElement = ElementAttribute::None;
    ElementAttribute nextSkillElement = ElementAttribute::None;
    std::function<void()> onBreakEvent;
    bool summonSacrificeMonster = false;
    // A monster summoned while its summoner marked its summons for sacrifice.
    bool canSacrifice = false;
    int upanishadCritNum = 0;
    bool isReleaseUpanishad = false;
    std::vector<engine::Vector3> targetPots;
    std::vector<engine::Ref<engine::GameObject>> warningObjs;
    // Settings the attack's verbs give the next bullets it fires; reset with the attack.
    DataStruct::BulletFollowInfo tempBulletFollowInfo;
    DataStruct::BezierInfo tempBezierInfo;
    DataStruct::BulletSplitInfo tempBulletSplitInfo;
    DataStruct::BulletWaitInfo tempBulletWaitInfo;
    DataStruct::BulletBounceInfo tempBulletBounceInfo;
    DataStruct::BulletBackInfo tempBulletBackInfo;
    std::vector<DataStruct::BulletExplosionInfo> tempExplosions;
    engine::Vector3 lastFireTargetPos{};

    // ---- targets and selection ----
    int tauntValue = 0;
    bool canSelect = true;
    engine::Ref<CharacterBase> target;
    engine::Ref<CharacterBase> lastTarget;
    // Scratch list of a volley's extra-target candidates, rebuilt by every volley.
    std::vector<engine::Ref<CharacterBase>> canSelectedEnemy;

    // ---- model and animation ----
    float modelHeight = 2.0f;
    float useModelHeight = 0.0f;
    ModelInfo modelInfo;
    engine::Ref<engine::Transform> model;
    float baseAnimSpeed = 1.0f;
    std::vector<engine::Ref<engine::Transform>> particleBones;
    bool isStrike = false;
    bool notSyncOtherLayer = false;
    std::string idleClip = "Idle";
    // Put on the hero's shadow clones.
    std::shared_ptr<engine::Material> shadowMaterial;
    std::string walkClip = "Walk";
    std::vector<engine::Ref<engine::Animator>> otherAnim;
    engine::Vector3 modelRotation{};
    CharacterMoveType moveType = CharacterMoveType::Ground;
    float stopDistance = 1.0f;
    float rotateSpeed = 720.0f;

    // ---- effects, sounds, colliders ----
    Vrel::ExTools::DicPlus<std::string, std::vector<ParticleInfo>> particles;
    // Running explosions by name; the attack verbs record them.
    Vrel::ExTools::DicPlus<std::string, std::vector<engine::Ref<engine::GameObject>>> explosions;
    Vrel::ExTools::DicPlus<ColliderType, engine::Ref<engine::Collider>> colliders;
    float characterRadius = 0.0f;
    std::vector<engine::Ref<engine::AudioSource>> atkEndStopLoopAudio;
    std::vector<engine::Ref<engine::AudioSource>> deadStopLoopAudio;
    // The kept loop sounds are paused (game paused, unit dead or the chapter map open).
    bool lastPauseStatus = false;

    // ---- the unit's parts: each owns its state and is changed only through its operations ----
    // HP, the charge counters, revive and death.
    UnitHealth health{*this};
    // Building and resolving hits; the hurt interval's clock and the room's headshot rolls.
    DamageResolver damageResolver{*this};
    // What a resolved hit shows and sounds like.
    HitPresentation hitPresentation{*this};
    // Movement orders to the mover, the sprint and the allowed ground.
    UnitMovement movement{*this};
    float CurHp() const { return health.Hp(); }
    bool IsDead() const { return health.IsDead(); }

    // The lock-on marker effect that follows the unit; hidden until the unit is locked on.
    engine::Ref<engine::GameObject> lockedHelo;
    engine::Ref<SimpleIK> simpleIK;
    // The main camera's shake; looked up again when a shake finds none (the unit may be made
    // before the battle camera).
    engine::Ref<CameraShake> cameraShake;

    // ---- per-frame work ----
    std::array<engine::Vector4, 1> positions{};
    float jumpThunderTimer = 0.0f;
    float absorbCD = 0.5f;
    float lastAbsorbTime = 0.0f;
    float lastSpwanUpanishadTime = 0.0f;
    float lastElementPowerTime = -1000.0f;
    float weaponSkillTimer = 0.0f;
    bool canUseWeaponSkill = false;
    bool canStepWeaponCD = true;
    float closeAttackCd = 0.5f;
    float lastCloseAttackTime = 0.0f;
    bool canFission = true;
    int walkParticleIndex = -1;

    // ---- attributes: the store of base values, modifiers and computed values ----
    UnitAttributes attributes{*this};

    // Orbiting element balls and swords (two per element) and element pets, rebuilt from attributes.
    using ElementSurrounds = Vrel::ExTools::DicPlus<ElementAttribute, std::vector<engine::Ref<SkillSurround>>>;
    ElementSurrounds elementBalls;
    ElementSurrounds elementSwords;
    Vrel::ExTools::DicPlus<ElementAttribute, engine::Ref<SkillPet>> elementPets;
    void RefreshElementBall();
    void RefreshElementSword();
    void RefreshElementBallDamage(ElementAttribute element);
    void RefreshElementSwordDamage(ElementAttribute element);
    void RefreshElementSwordDamage(SkillSurround& sword, ElementAttribute element, float damageScale);
    void RefreshSwordRotateSpeed();
    void RefreshSwordDamageCD();
    void RefrshSkillPet(ElementAttribute element);
    // The pets end with their owner.
    void DeadPets();
    // Element orb weights the staff's orb spawning reads; an element with no weight is absent.
    std::map<ElementAttribute, float> upanishadRates;
    // The staff's element orbs: the one held, the one cast in the current attack (cleared by the
    // attack reset), whether the unit picks orbs up, and the holder of the held orb's effect.
    DataStruct::SkillCollectInfo curUpanishad;
    DataStruct::SkillCollectInfo lockUpanishad;
    bool canPickUpanishad = false;
    engine::Ref<engine::Transform> upanishadParticleParent;
    // Spawns orbs of the learned spell elements on free floor around the unit; empty when no
    // element has a weight.
    std::vector<SkillCollect*> SpawnUpanishad(bool isRandom = false, bool playSound = true);
    // The staff's element power: every element pet casts its special skill, once per cooldown.
    void CheckElementPowerStaff();
    // Orbs lying within range drift toward the unit at absorbSpeed, keeping their height.
    void AbsorbUpanishadBall(float range, float absorbSpeed);
    // The unit touched an orb: its pick-up bonuses, then it holds the orb (replacing any held one).
    void PickUp(DataStruct::SkillCollectInfo ballInfo);
    // The held orb becomes the orb of this attack; nothing is held any more.
    void ReleaseUpanishad();
    // The orb template of an element; empty for None and unknown values.
    static std::string GetUpanishadBallNameByElement(ElementAttribute element);
    void RefreshLockUpanishadParticle();
    // The element spells of the released orb; each does nothing without a target or a released orb.
    void UpanishadFire(const std::string& bulletName, const std::string& subBulletName,
                       const std::string& explosionName, float height, float euler, float fallSpeed);
    void UpanishadIce(const std::string& bulletName, float shotDelay, float offsetY);
    void UpanishadGround(const std::string& bulletName, float radius, float shotDelay);
    void UpanishadWind(const std::string& lineName, int lineNum, float offsetX = 0, float offsetY = 0,
                       float offsetZ = 0);
    DamageInfo SpellDamage(ElementAttribute element, float orbFactor);
    // Chain lightning from this unit: it is struck, then the nearest unit of checkCamp not yet struck
    // within jumpDis, up to maxJumpCount jumps. Without ignoreCD a unit struck in the last 0.3 s is
    // neither hurt nor jumped to.
    void JumpThunder(const DamageInfo& damage, std::vector<CharacterBase*>& lastCharacters, const std::string& lineName,
                     float jumpDis, Camp checkCamp, int maxJumpCount, int lineNum = 1, bool ignoreCD = false);
    // Hurts every enemy within range by the unit's max HP (base type 0), attack (1) or hit (other)
    // times damageScale; a heart flies back from each and heals the hit as dealt on arrival.
    void Absorb(const std::string& heartName, float range, float damageScale, int damageBaseType);
    void PlayReleaseEffect(const char* name);
    engine::GameObject* PlayParticleByModelCenter(const std::string& particleName, int effectPos,
                                                  bool hasParent = false, bool followSize = false,
                                                  float particleSize = 1, bool ingoreY = false,
                                                  float maxLocalScale = 5);
    // ---- artifacts: one record per equipped slot of the hero, with its uses left in this run ----
    std::vector<DataStruct::ArtifactInfo> artifacts;
    // Fills `artifacts` from the equipped artifacts; a resumed run takes the saved uses.
    void LoadArtifactSkill(bool isReConnect);
    // Changes the uses of one slot; the hero's count is saved in the run data and shown on the HUD.
    void AddArtifactCount(int index, int value);
    // The values an effect list gives each attribute it names, from zero: per attribute, the last
    // modifier of each value type counts, and the result is its fixed total times its multiplier.
    std::map<SkillAttribute, float>
    GetFinnalValueByArtifactTableInfo(const std::vector<std::shared_ptr<DataStruct::SkillInfo>>& data);
    // Spends one use of the slot and runs its artifact's skill; the records of every artifact
    // skill that ran. An empty slot, a slot out of range or one without uses runs nothing (logged).
    std::vector<DataStruct::ArtifactInfo> UseArtifact(int index);
    void TriggerArtifactSkill(int id, int lv, std::vector<DataStruct::ArtifactInfo>& artifactInfos);
    void RandomKillEnemy(const std::string& particleName, int id, int lv);
    void RandomArtifactSkill(int id, int lv, std::vector<DataStruct::ArtifactInfo>& artifactInfos);
    void MedusaVertigo(int id, int lv);
    void SunAttack(int id, int lv);
    void KingTreasure(int id, int lv, const std::string& bulletName, float delay);
    void EternalSpring(int id, int lv);

    // ---- the HP view: the unit's HP bar (attached by the registry) follows every HP change and
    // pops the floating number of every resolved hit and heal. The HUD reads the hero's HP itself.
    engine::Ref<HPController> hpController;
    void ShowHpTxt(const DamageTxtInfo& info);
    void UpdateHealthBar();

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;

    // ---- life cycle ----
    void Awake() override;
    // Sets the unit up for its camp and id. False (logged) when its row, model or body is missing;
    // the caller then disables it.
    bool Init();
    void Begin();
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnDestroy() override;
    void SetShowStatus(bool isShow);
    void SetUpdateMode(engine::AnimatorUpdateMode mode);
    void DeleteEnemy();

    // ---- animators: the main one through the base, then every other animator ----
    void SetAnimSpeedScale(float scale) override;
    void SetAtkSpd(float value) override;
    void PlayClip(const std::string& clipName, int layer, float timePot, float fadeCrossTime) override;

    // ---- attack flow ----
    void DoAtkEvent();
    void AtkEnd() override;
    void ResetAtkInfo();
    void BreakEvent();
    void ResetTempValue();
    void ClearTempExplosion() { tempExplosions.clear(); }
    void ClearTargetPots() { targetPots.clear(); }
    // Launches one pooled bullet with the attack's settings; it writes the carrier (and a zero
    // damage when explosions carry the hit) into `damage`. Null when the pool has no such bullet.
    BulletBase* Fire(const std::string& bulletName, DamageInfo& damage, const engine::Vector3& bulletPos,
                     const engine::Quaternion& rotation, bool canCheckBarrier = true, bool canCheckDefault = true,
                     std::optional<engine::Vector3> targetPos = std::nullopt);
    // Places a pooled explosion at `pos`, sized and armed with `damage`; an alive time or interval
    // of 0 or less keeps the explosion's own. Null when the pool has no such explosion.
    engine::GameObject* SummonStrikeimmediately(const std::string& explosionName, const engine::Vector3& pos,
                                                DamageInfo damage, float scale = 1, float aliveTime = -1,
                                                float dmageCD = -1);
    Camp GetDamageCamp() const { return characterCamp == Camp::Player ? Camp::Enemy : Camp::Player; }

    // ---- damage, HP, revive and death: the parts' operations under the unit's names ----
    DamageInfo GetDamage(bool hasAtkCountChange, ElementAttribute element) {
        return damageResolver.GetDamage(hasAtkCountChange, element);
    }
    void TakeDamage(DamageInfo damageInfo) { damageResolver.TakeDamage(std::move(damageInfo)); }
    void SetCurHp(int hp) { health.SetCurHp(hp, false); }
    // SetCurHp where the caller refreshed every attribute just before and changed nothing since
    // but the HP: only what follows the HP is refreshed.
    void SetCurHpAfterRefresh(int hp) { health.SetCurHp(hp, true); }
    void ReplyHp(int replyValue, ReplyType replyType) { health.ReplyHp(replyValue, replyType); }
    void RefreshHp() { health.RefreshHp(); }
    void CheckHpEvent() { health.CheckHpEvent(); }
    void Dead(bool triggerDeadEvent, bool immediatelyDead) { health.Dead(triggerDeadEvent, immediatelyDead); }
    void DeadAfter() { health.DeadAfter(); }
    void Resurgence() { health.Resurgence(); }
    void AddShieldNum(int num) { health.AddShieldNum(num); }
    void AddPass(int num) { health.AddPass(num); }
    void AddRaid(int num) { health.AddRaid(num); }
    void AddWaitForWorkAddAtk(int num) { health.AddWaitForWorkAddAtk(num); }
    void AddAtkByPassRoom(float value) { health.AddAtkByPassRoom(value); }
    void AddReduceByPassRoom(float value) { health.AddReduceByPassRoom(value); }
    void AddSaveLifeCount(int value) { health.AddSaveLifeCount(value); }
    void AddResurgenceCount(int value) { health.AddResurgenceCount(value); }
    // A resumed run gives the hero back its charges from the run data.
    void RestoreRunCharges() { health.RestoreRunCharges(); }
    // Cards raised a level for the current room only, with the source they were held by.
    Vrel::ExTools::DicPlus<SkillType, CardSource> tempLevelUpSkills;
    // Room start: starts the unit, the once-per-room entry heal, the battle-start card triggers and
    // the room's temporary card upgrades. Safe to call twice in a room: the heal comes once.
    void CallOnEnterMap();
    // Room end: breaks off the attack, the room-clear heal, the elite-room bonuses, and one room
    // counted off room-limited buffs and modifiers.
    void CallOnFinishMap();
    // Every element pet into frenzy for the kill frenzy time, or out of it when `reset`.
    void PetViolent(bool reset);
    int takeDamageEventId = 0;

    // ---- selection, ground, weapon charge ----
    void SetDisable(bool value);
    void SetCanSelect(bool value);
    bool RacastInWall() const;
    bool RacastInWater() const;
    void CheckMoveHit() { movement.CheckMoveHit(); }
    bool RefreshWeaponSkillTimer(float step, bool reset, bool refresh);

    // ---- buffs ----
    std::shared_ptr<AdditionInfo> AddBuff(int buffId, CharacterBase* source, engine::GameObject* sourceObj,
                                          bool atkEndClear);
    void AddBuffById(int buffId);
    void StopBuffById(int buffId);
    static void BindBuffById(AdditionInfo& buff, int sourceId, AttributeSource sourceType);

    // ---- attributes: the store's operations under the unit's names ----
    // The base values, then (enemy) the AI data of the row.
    void InitCharacterAttributes();
    void InitChangeCharacterAttributes() { attributes.InitStores(); }
    void InitAttributeEffect();
    float RefreshAttribute(SkillAttribute attribute, bool isSkill) {
        return attributes.RefreshAttribute(attribute, isSkill);
    }
    void ClearTotalValue() { attributes.Totals().Clear(); }
    float GetValue(float baseValue) { return attributes.Totals().Apply(baseValue); }
    float GetBaseValue(SkillAttribute attribute) const { return attributes.Base()[attribute]; }
    float GetAttributesValue(SkillAttribute skillAttribute, bool isFinal = true) const {
        return isFinal ? attributes.Final(skillAttribute) : attributes.Skill()[skillAttribute];
    }
    float Final(SkillAttribute a) const { return attributes.Final(a); }
    void AddCharacterAttribute(int id, AttributeSource attributeSource, SkillTriggerType triggerType,
                               SkillAttribute attribute, SkillAttributeType type, float value, int room,
                               bool dependAtkCountEffect, int atkCount) {
        attributes.Add(id, attributeSource, triggerType, attribute, type, value, room, dependAtkCountEffect, atkCount);
    }
    void RefreshAllAttributes() { attributes.RefreshAll(); }
    // One attribute's final and skill values (and its effect when the final one changed).
    void RefreshAttributePair(SkillAttribute attribute) { attributes.RefreshPair(attribute); }
    // Only what follows the current HP: after a hit that changed nothing else. Attack is the one
    // value whose rule reads the current HP (rage).
    void RefreshHpAttributes() { attributes.RefreshPair(SkillAttribute::Attack); }
    // The one-off action of an immediate attribute; nothing while a saved run resumes.
    void TriggerAttribute(SkillAttribute attribute, SkillAttributeType type, float value, bool isReConnect);
    // Pushes a changed final value into the unit's parts; nothing when it did not change.
    void RefreshAttributeEffect(SkillAttribute attribute, float oldValue, float newValue);
    // One counted attack / one room passed: the countdowns of buffs and modifiers.
    void AtkCount();
    void RoomCount();
    void ClearAttributeByTrigger(SkillTriggerType triggerType);
    void ClearAttributeBySkillId(int skillId, AttributeSource attributeSource);
    void ClearBuffBySkillId(int skillId, AttributeSource attributeSource);
    void AddOtherInfos(SkillAttribute skillAttribute, SkillAttributeType valueType, float value) {
        attributes.AddOtherInfos(skillAttribute, valueType, value);
    }
    void ClearOtherInfos(SkillAttribute skillAttribute) { attributes.ClearOtherInfos(skillAttribute); }
    void SetChangeCharacterAttributes(SkillAttribute skillAttribute, std::shared_ptr<BaseAttributeList> infos) {
        attributes.SetOtherInfos(skillAttribute, std::move(infos));
    }
    void SaveOtherInfos() { attributes.SaveOtherInfos(); }
    ChangeCharacterAttribute& Store(SkillAttribute a) { return attributes.Store(a); }

    // ---- movement: the part's operations under the unit's names ----
    void Idle() { movement.Idle(); }
    void Stop() { movement.Stop(); }
    void MoveTo(const engine::Vector3& pot) { movement.MoveTo(pot); }
    void FollowWith(const engine::Vector3& dir, bool lookAtTarget) { movement.FollowWith(dir, lookAtTarget); }
    void FollowTarget() { movement.FollowTarget(); }
    void BeginFollowTarget() { movement.BeginFollowTarget(); }
    void EndFollowTarget() { movement.EndFollowTarget(); }
    void BeginSprint() { movement.BeginSprint(); }
    void EndSprint() { movement.EndSprint(); }
    void SetChaos(bool value) { movement.SetChaos(value); }
    void SetSkillSpeed(float value) { movement.SetSkillSpeed(value); }
    void SetSkillRotateSpeed(float value) { movement.SetSkillRotateSpeed(value); }
    void LookAt(const engine::Vector3& pot) { movement.LookAt(pot); }
    void FaceToTarget() { movement.FaceToTarget(); }
    void AddMoveFixedEvent(std::function<void()> action) { movement.AddMoveFixedEvent(std::move(action)); }
    void ClearMoveFixedEvent() { movement.ClearMoveFixedEvent(); }

    // ---- animation ----
    void SetBaseAnimSpeed(float value);
    void RefreshAnimSpeed();
    void SetMoveAnimWeight(float weight);
    void AddModelSize(float addValue, float duration, const std::string& clipName);
    void StrikeEffect(int type);

    // ---- effects and sounds ----
    engine::GameObject* PlayParticle(const std::string& particleName, bool hasParent, float forwardOffset,
                                     float rightOffset, float upOffset, float euler, bool atkEndStop, float xEuler,
                                     float zEuler, int particleBoneIndex, bool isRelyAtkSpd, float particleSize);
    void StopParticle(const std::string& particleName);
    void StopAllParticle(bool stopAll);
    void PlayParticleByParticleBoneIndex(int index);
    void StopParticleByParticleBoneIndex(int index);
    void SetParticleSizeByBase(engine::GameObject* particle, float particleMaxAxis, float particleMaxSize) const;
    void SetParticlePos(engine::GameObject* particle, ParticlePosType posType) const;
    // An effect under the main camera, offset along its right, up and forward axes.
    engine::GameObject* PlayCameraParticle(const std::string& particleName, float offsetX, float offsetY,
                                           float offsetZ);
    void StopExplosion(const std::string& explosionName);
    void StopAllExplosion();
    void StopAllLines();
    void StopAllLoopSound(bool includeDeadStop);
    // ---- script tuning of decisions, the next bullets, loop sounds, camera, screen and the hero ----
    // Index errors throw SkillScript::VerbError.
    void SetSkillWeight(int index, int weight);
    // The new cooldown applies and the group is ready at once.
    void SetSkillCD(int index, float skillCD);
    void SetNormalSkillCD(float skillCD);
    // The weight of one decision state; the unit's machine must be a random one.
    void SetStutasWeight(int status, int weight);
    void SetAtkEndWhenTouch(bool value);
    void AddBulletBounceInfo(int bulletNum, float beginEuler, float endEuler);
    void AddBulletBackInfo(int backType, float backTime, float backDamageScale);
    // A looping sound kept until the attack reset (atkEndStop) or else until death.
    engine::AudioSource* PlayLoopSound(const std::string& soundPath, bool atkEndStop);
    // Stops every kept loop whose clip is named soundName (the clip's name, not its path).
    void StopLoopSound(const std::string& soundName);
    // Pauses the kept loops while the game is paused, the unit is dead or the chapter map is open;
    // resumes them after. Run every frame.
    void CheckLoopSoundStatus();
    void ShakeCameraByArgs(float duration, float shakeMaxX, int shakeNum, float shakeRotate, float shakeFov);
    // The battle screen's blind overlay, colour in 0..255 per channel.
    void ScreenBlind(float r, float g, float b, float a, float duration);
    void OpenParticleBoneByIndex(int index);
    // The timeline player's clip on layer 1, then the same state on layer 1 of every other animator.
    void PlayScendLayerWalkClip(const std::string& clipName);
    void AddBuffToPlayerById(int id);
    void StopBuffToPlayerById(int id);
    void ResetPlayerWeaponSkillTimer();
    void PlaySoundOnce(const std::string& name);
    // A shadow clone 5 units from `targetPot` striking with the weapon's clone script.
    void SpawnShadowAttack(const engine::Vector3& targetPot, float damageScale);
    void Shake(int shakeDeviceMode);
    void ShakeCamera(int shakeLv);
    // The shake on the main camera, if any.
    static CameraShake* MainCameraShake();

    // ---- model and colliders ----
    void RefreshModelInfo(bool centerIngoreOther);
    engine::Collider* SpawnColliderByCharacterCollider(ColliderType type, engine::Collider* characterCollider);
    void SetCurModelHeight(float value);
    // Whether a collider belongs to a unit tagged `tag`: the tag sits on the collider's own object
    // (a body collider on the unit's root) or on its parent (a collider on a child of the unit).
    static bool IsColliderOfTagged(const engine::Collider* collider, std::string_view tag);

    // The scene's game time in seconds.
    static float Now();

private:
    bool InitModel();
    void CopyEnemyAiData();
    void SpawnRotateHolders();
    void StepModelSize(float dt);
    void RefreshEnemySkillCDs(float percent);
    void RefreshAtkTime();
    engine::Transform* RotateHolder(const char* name) const;
    void RebuildSurround(ElementSurrounds& objects, const char* holderName, bool swords);
    void ClearBuffsOfSkill(int skillId, AttributeSource attributeSource);
    float sizeGrowRate_ = 0.0f;
    float sizeGrowLeft_ = 0.0f;
};
