// Every class and verb the skill scripts may call, in one list (a registrar per file would be
// dropped by the linker from the static library). Parameter names, order and defaults are part of
// the script language.
#include <limits>

#include "battle/skills/ChainLightning.h"
#include "battle/skills/ChargeVerbs.h"
#include "battle/skills/DrainVerbs.h"
#include "battle/skills/LaserVerbs.h"
#include "battle/skills/OrbitVerbs.h"
#include "battle/skills/RingVerbs.h"
#include "battle/skills/ShadowCharacter.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillTimer.h"
#include "battle/skills/StrikeVerbs.h"
#include "battle/skills/WarningVerbs.h"
#include "battle/skills/WeaponVerbs.h"
#include "battle/units/CharacterBase.h"

namespace SkillScript {

// Fills the registry in two steps: the four script classes first, then the verbs of each. An Add
// call ties a script class name and a verb name to a C++ function and lists its arguments. In that
// list a bare string is a parameter without a default, and a {name, value} pair is one with a
// default. The short type aliases and the name strings declared along the way must be used as
// pairs, so that the C++ type and the script class of a call agree.
void RegisterGameVerbs(Registry& r) {
    // The second string is the parent class. SkillTimer has none and the other three name it, so
    // its verbs are listed once, under its own name, instead of being repeated for units, pets and
    // shadows.
    r.AddClass<SkillTimer>("SkillTimer", "");
    r.AddClass<CharacterBase>("CharacterBase", "SkillTimer");
    r.AddClass<SkillPet>("SkillPet", "SkillTimer");
    r.AddClass<ShadowCharacter>("ShadowCharacter", "SkillTimer");
    {
        using S = ShadowCharacter;
        const std::string shadow = "ShadowCharacter";
        // Same names, order and default values as the unit's RangeAttack further down, so one
        // script line fits both. A change to either list has to be repeated in the other to keep
        // that. Binding by address also relies on the method having a single overload: a second
        // one would leave &S::RangeAttack naming two functions.
        r.Add<S>(shadow, "RangeAttack", &S::RangeAttack,
                 {"atkCount",
                  "euler",
                  "castRange",
                  "length",
                  {"offsetX", 0.0f},
                  {"offsetY", 0.0f},
                  {"offsetZ", 0.0f},
                  {"layerMask", 4096},
                  {"hitParticle", ""}});
        // Matches the unit's PlayParticle up to isRelyAtkSpd. The unit has one more parameter,
        // particleSize, so a call that sets a size fits the unit but not the shadow.
        r.Add<S>(shadow, "PlayParticle", &S::PlayParticle,
                 {"particleName",
                  "hasParent",
                  {"forwardOffset", 0.0f},
                  {"rightOffset", 0.0f},
                  {"upOffset", 0.0f},
                  {"euler", 0.0f},
                  {"atkEndStop", true},
                  {"xEuler", 0.0f},
                  {"zEuler", 0.0f},
                  {"particleBoneIndex", -1},
                  {"isRelyAtkSpd", false}});
        // An empty list registers a verb without arguments. The unit has its own DeadAfter: both
        // classes have SkillTimer as parent, but neither is registered as a child of the other, so
        // each needs an entry.
        r.Add<S>(shadow, "DeadAfter", &S::DeadAfter, {});
    }

    using T = SkillTimer;
    const std::string timer = "SkillTimer";
    r.Add<T>(timer, "UseSkill", &T::UseSkill, {"id"});
    // The optional arguments come in a different order from PlayClip below. After the clip name
    // this verb takes duration and then layer, while PlayClip takes layer first. By position, a
    // second argument of 1 means a duration of 1 here and layer 1 there.
    r.Add<T>(timer, "PlayAnimationClip", &T::PlayAnimationClip, {"clipName", {"duration", -1.0f}, {"layer", 0}});
    // Leaving out timePot passes -1, which is not the same call as passing 0. To set fadeCrossTime
    // by position, a script has to fill the two places before it as well, for example 0, -1, 0.2
    // after the clip name.
    r.Add<T>(timer, "PlayClip", &T::PlayClip, {"clipName", {"layer", 0}, {"timePot", -1.0f}, {"fadeCrossTime", 0.5f}});
    r.Add<T>(timer, "SetAtkSpd", &T::SetAtkSpd, {"value"});
    r.Add<T>(timer, "SetAnimSpeedScale", &T::SetAnimSpeedScale, {"scale"});
    r.Add<T>(timer, "AtkEnd", &T::AtkEnd, {});
    r.Add<T>(timer, "ClearCache", &T::ClearCache, {});
    r.Add<T>(timer, "GetSkillGroupClampDistanceById", &T::GetSkillGroupClampDistanceById, {"id"});

    using C = CharacterBase;
    // This variable holds the script class name for the calls below. The quoted "unit" in
    // ShotOverTime and RangeAttackOverTime is something else: a script parameter of those verbs.
    const std::string unit = "CharacterBase";
    // Attack flow and death.
    r.Add<C>(unit, "DeadAfter", &C::DeadAfter, {});
    r.Add<C>(unit, "BreakEvent", &C::BreakEvent, {});
    r.Add<C>(unit, "ClearTargetPots", &C::ClearTargetPots, {});
    // Movement and facing.
    r.Add<C>(unit, "Idle", &C::Idle, {});
    r.Add<C>(unit, "Stop", &C::Stop, {});
    r.Add<C>(unit, "FaceToTarget", &C::FaceToTarget, {});
    r.Add<C>(unit, "BeginSprint", &C::BeginSprint, {});
    r.Add<C>(unit, "EndSprint", &C::EndSprint, {});
    r.Add<C>(unit, "BeginFollowTarget", &C::BeginFollowTarget, {});
    r.Add<C>(unit, "EndFollowTarget", &C::EndFollowTarget, {});
    r.Add<C>(unit, "SetChaos", &C::SetChaos, {"value"});
    r.Add<C>(unit, "SetSkillSpeed", &C::SetSkillSpeed, {"value"});
    r.Add<C>(unit, "SetSkillRotateSpeed", &C::SetSkillRotateSpeed, {"value"});
    r.Add<C>(unit, "SetBaseAnimSpeed", &C::SetBaseAnimSpeed, {"value"});
    // Effects, sounds, camera.
    r.Add<C>(unit, "PlayParticle", &C::PlayParticle,
             {"particleName",
              "hasParent",
              {"forwardOffset", 0},
              {"rightOffset", 0},
              {"upOffset", 0},
              {"euler", 0},
              {"atkEndStop", true},
              {"xEuler", 0},
              {"zEuler", 0},
              {"particleBoneIndex", -1},
              {"isRelyAtkSpd", false},
              {"particleSize", 1}});
    r.Add<C>(unit, "StopParticle", &C::StopParticle, {"particleName"});
    // stopAll has no default, so a script has to state it, while StopAllExplosion takes no
    // argument at all.
    r.Add<C>(unit, "StopAllParticle", &C::StopAllParticle, {"stopAll"});
    r.Add<C>(unit, "PlayParticleByParticleBoneIndex", &C::PlayParticleByParticleBoneIndex, {"index"});
    r.Add<C>(unit, "StopParticleByParticleBoneIndex", &C::StopParticleByParticleBoneIndex, {"index"});
    r.Add<C>(unit, "StopExplosion", &C::StopExplosion, {"explosionName"});
    r.Add<C>(unit, "StopAllExplosion", &C::StopAllExplosion, {});
    r.Add<C>(unit, "PlaySoundOnce", &C::PlaySoundOnce, {"name"});
    r.Add<C>(unit, "Shake", &C::Shake, {"shakeDeviceMode"});
    r.Add<C>(unit, "ShakeCamera", &C::ShakeCamera, {"shakeLv"});
    r.Add<C>(unit, "StrikeEffect", &C::StrikeEffect, {"type"});
    // Starting a loop takes soundPath and stopping it takes soundName, so an argument passed by
    // name cannot be carried over from one verb to the other.
    r.Add<C>(unit, "PlayLoopSound", &C::PlayLoopSound, {"soundPath", {"atkEndStop", true}});
    r.Add<C>(unit, "StopLoopSound", &C::StopLoopSound, {"soundName"});
    r.Add<C>(unit, "ShakeCameraByArgs", &C::ShakeCameraByArgs,
             {"duration", "shakeMaxX", "shakeNum", "shakeRotate", "shakeFov"});
    r.Add<C>(unit, "ScreenBlind", &C::ScreenBlind, {"r", "g", "b", "a", "duration"});
    // hasParent is optional here and false by default, while PlayParticle requires it. Scripts
    // know the Y flag as ingoreY, so that spelling has to stay as long as a script passes it by
    // name.
    r.Add<C>(unit, "PlayParticleByModelCenter", &C::PlayParticleByModelCenter,
             {"particleName",
              "effectPos",
              {"hasParent", false},
              {"followSize", false},
              {"particleSize", 1},
              {"ingoreY", false},
              {"maxLocalScale", 5}});
    r.Add<C>(unit, "OpenParticleBoneByIndex", &C::OpenParticleBoneByIndex, {"index"});
    // The three offsets are required here, unlike in the verbs where they default to 0.
    r.Add<C>(unit, "PlayCameraParticle", &C::PlayCameraParticle, {"particleName", "offsetX", "offsetY", "offsetZ"});
    r.Add<C>(unit, "PlayScendLayerWalkClip", &C::PlayScendLayerWalkClip, {"clipName"});
    // Decision tuning and the settings of the attack's later bullets.
    r.Add<C>(unit, "SetSkillWeight", &C::SetSkillWeight, {"index", "weight"});
    r.Add<C>(unit, "SetSkillCD", &C::SetSkillCD, {"index", "skillCD"});
    r.Add<C>(unit, "SetNormalSkillCD", &C::SetNormalSkillCD, {"skillCD"});
    r.Add<C>(unit, "SetStutasWeight", &C::SetStutasWeight, {"status", "weight"});
    r.Add<C>(unit, "SetAtkEndWhenTouch", &C::SetAtkEndWhenTouch, {"value"});
    r.Add<C>(unit, "AddBulletBounceInfo", &C::AddBulletBounceInfo, {"bulletNum", "beginEuler", "endEuler"});
    r.Add<C>(unit, "AddBulletBackInfo", &C::AddBulletBackInfo, {"backType", "backTime", "backDamageScale"});
    // Charges and spins.
    r.Add<C>(unit, "CheckFrontStatusOverTime", &ChargeVerbs::CheckFrontStatusOverTime,
             {"duration", "useSkillId", "stopSkillId", "canDestoryBarrier"});
    // This function belongs to ChargeVerbs, not to CharacterBase, but it is registered under the
    // unit's class name, so a script calls it like the unit's own verbs. The same goes for the
    // other Verbs groups below. Its offsets are named yOffset and zOffset, while the next verb
    // calls them offsetY and offsetZ.
    r.Add<C>(unit, "SprintRangeAttack", &ChargeVerbs::SprintRangeAttack,
             {"castRange", "length", "yOffset", "zOffset", "sprintType", {"hitParticle", ""}});
    r.Add<C>(unit, "RotateAttackCheckSkill", &ChargeVerbs::RotateAttackCheckSkill,
             {"castRange", "length", "offsetX", "offsetY", "offsetZ", {"hitParticle", ""}});
    // All five arguments are required, while SpawnExplosion further down can be called with the
    // name alone.
    r.Add<C>(unit, "SpawnExplosionCheckSkill", &ChargeVerbs::SpawnExplosionCheckSkill,
             {"explosionName", "euler", "offsetX", "offsetY", "offsetZ"});
    // The controlled hero, from a monster's script.
    r.Add<C>(unit, "AddBuffToPlayerById", &C::AddBuffToPlayerById, {"id"});
    r.Add<C>(unit, "StopBuffToPlayerById", &C::StopBuffToPlayerById, {"id"});
    r.Add<C>(unit, "ResetPlayerWeaponSkillTimer", &C::ResetPlayerWeaponSkillTimer, {});
    r.Add<C>(unit, "AddModelSize", &C::AddModelSize, {"addValue", "duration", {"clipName", ""}});
    // Shots and the settings of the attack's later bullets.
    const std::vector<Arg> tail = {
        {"offsetX", 0}, {"offsetY", 0}, {"offsetZ", 0}, {"canCheckBarrier", true}, {"canCheckDefault", true}};
    // Appends the five shared bullet arguments to a verb's own. The head is taken by value and
    // that copy is returned, so tail stays unchanged for the next call. For example, Shot gives
    // three arguments and ends up with eight: bulletName, atkCount, euler, the three offsets and
    // the two check flags. A change to tail therefore alters the signature of each verb built this
    // way. The lambda refers to tail by reference and must not outlive this function.
    auto with = [&tail](std::vector<Arg> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // euler already has a default and the tail follows it, so a script that sets offsetX by
    // position has to give euler too.
    r.Add<C>(unit, "Shot", &ShotVerbs::Shot, with({"bulletName", "atkCount", {"euler", 0}}));
    r.Add<C>(unit, "ShotOverTime", &ShotVerbs::ShotOverTime,
             with({"bulletName", "atkCount", "bulletNum", "minEuler", "maxEuler", "unit"}));
    // Takes no atkCount, so its second argument by position is bulletNum; in Shot and ShotOverTime
    // that place belongs to atkCount.
    r.Add<C>(unit, "SectorShot", &ShotVerbs::SectorShot, with({"bulletName", "bulletNum", "minEuler", "maxEuler"}));
    r.Add<C>(unit, "ShotBulletsToAllTargetPot", &ShotVerbs::ShotBulletsToAllTargetPot,
             with({"bulletName", "atkCount"}));
    r.Add<C>(unit, "ShotHightBulletsToAllTargetPot", &ShotVerbs::ShotHightBulletsToAllTargetPot,
             with({"bulletName", "atkCount", "height"}));
    // The added index is required and stands before the shared tail. The fourth argument by
    // position is thus index here, but offsetX in ShotHightBulletsToAllTargetPot.
    r.Add<C>(unit, "ShotHightBulletToTargetPot", &ShotVerbs::ShotHightBulletToTargetPot,
             with({"bulletName", "atkCount", "height", "index"}));
    r.Add<C>(unit, "SaveFloorPotAroundTarget", &ShotVerbs::SaveFloorPotAroundTarget,
             {"num", "targetType", "findType", {"radius", 0}});
    // All four arguments have defaults, so a call without any is valid. By position,
    // controlPotDisY comes before controlPotDisX.
    r.Add<C>(unit, "DrawBulletBezier", &ShotVerbs::DrawBulletBezier,
             {{"controlPotDis", 0}, {"duration", 0}, {"controlPotDisY", 0}, {"controlPotDisX", 0}});
    r.Add<C>(unit, "AddTempBulletFollow", &ShotVerbs::AddTempBulletFollow, {"rotateSpeed", "followTarget"});
    r.Add<C>(unit, "AddTempBulletSplit", &ShotVerbs::AddTempBulletSplit,
             {"childrenNum", "highBullet", "damageScale", "splitCount", {"speedScale", 1}, {"splitTime", 0}});
    // The two names are easy to mix up: by position, timeToWait comes first and waitTime second.
    r.Add<C>(unit, "AddTempBulletWaitInfo", &ShotVerbs::AddTempBulletWaitInfo, {"timeToWait", "waitTime"});
    r.Add<C>(unit, "SetBaseBulletSpeed", &ShotVerbs::SetBaseBulletSpeed, {"value"});
    // Strikes, explosions, moves, attributes and the model.
    const std::vector<Arg> strikeTail = {
        {"warnningEffect", ""}, {"warnningTime", 0}, {"scale", 1}, {"aliveTime", -1}, {"damageCD", -1}};
    // Appends the five shared strike arguments, then renames the last one, because the two verbs
    // using this helper spell the cooldown differently. After the insert, back() is the copied
    // damageCD entry, so the rename leaves strikeTail itself alone. This relies on damageCD
    // staying last in strikeTail: an entry added behind it would receive the cooldown's name
    // instead.
    auto strike = [&strikeTail](std::vector<Arg> head, const char* cdName) {
        head.insert(head.end(), strikeTail.begin(), strikeTail.end());
        head.back().name = cdName;
        return head;
    };
    // Two arguments of its own plus five shared ones make seven, with explosionName the sole
    // required one.
    r.Add<C>(unit, "SummonStrike", &StrikeVerbs::SummonStrike,
             strike({"explosionName", {"toPlayerPos", false}}, "damageCD"));
    // Here the last argument is damageCd, with a small d, so a script naming it must use that
    // spelling. potIndex is required, while toPlayerPos, which holds the same place in
    // SummonStrike, is optional.
    r.Add<C>(unit, "SummonStrikeByPotIndex", &StrikeVerbs::SummonStrikeByPotIndex,
             strike({"explosionName", "potIndex"}, "damageCd"));
    // atkCount has the boolean default false here, although RangeAttack requires it. The defaults
    // of scale, aliveTime and damageCD equal those in strikeTail but are a separate copy, so a
    // change there does not reach this verb.
    r.Add<C>(unit, "SpawnExplosion", &StrikeVerbs::SpawnExplosion,
             {"explosionName",
              {"hasParent", false},
              {"atkCount", false},
              {"euler", 0},
              {"offsetX", 0},
              {"offsetY", 0},
              {"offsetZ", 0},
              {"atkEndStop", true},
              {"scale", 1},
              {"aliveTime", -1},
              {"damageCD", -1}});
    r.Add<C>(unit, "RotateExplosionOverTime", &StrikeVerbs::RotateExplosionOverTime,
             {"explosionName", "rotateSpeed", "duration"});
    r.Add<C>(unit, "WarpToRandomFloor", &StrikeVerbs::WarpToRandomFloor, {"savePotIndex"});
    r.Add<C>(unit, "GetStopDistance", &StrikeVerbs::GetStopDistance, {});
    r.Add<C>(unit, "SetStopDistance", &StrikeVerbs::SetStopDistance, {"value"});
    r.Add<C>(unit, "GetCurStatus", &StrikeVerbs::GetCurStatus, {});
    r.Add<C>(unit, "AddTempAdditionToDamage", &StrikeVerbs::AddTempAdditionToDamage, {"buffId"});
    r.Add<C>(unit, "AddTempAttribute", &StrikeVerbs::AddTempAttribute, {"attributeId", "value", {"valueType", 0}});
    r.Add<C>(unit, "SetAttribute", &StrikeVerbs::SetAttribute, {"id", "value"});
    r.Add<C>(unit, "ModelFly", &StrikeVerbs::ModelFly, {{"speed", 0}, {"duration", 0}, {"clipName", ""}});
    r.Add<C>(unit, "ModelDissolveByClipDuration", &StrikeVerbs::ModelDissolveByClipDuration, {"clipName", "duration"});
    r.Add<C>(unit, "CallOnEnterMap", &C::CallOnEnterMap, {});
    r.Add<C>(unit, "CallOnFinishMap", &C::CallOnFinishMap, {});
    // SkillPet registers a verb of the same name that requires duration and addSpeed. Which of the
    // two a script line means depends on the class it is called on.
    r.Add<C>(unit, "PetViolent", &C::PetViolent, {{"reset", false}});
    r.Add<C>(unit, "Fission", &StrikeVerbs::Fission, {});
    r.Add<C>(unit, "Summon", &StrikeVerbs::Summon, {"warnningTime"});
    // The hero's weapons: the bow and staff volley, the weapon skill, bomb splits, the close blast.
    r.Add<C>(unit, "ShotCheckSkill", &WeaponVerbs::ShotCheckSkill, with({"bulletName", "atkCount", {"euler", 0}}));
    r.Add<C>(unit, "CheckElementPowerBow", &WeaponVerbs::CheckElementPowerBow, {});
    r.Add<C>(unit, "UseWeaponSkill", &WeaponVerbs::UseWeaponSkill, {});
    r.Add<C>(unit, "RefreshHighBulletSplitBySkill", &WeaponVerbs::RefreshHighBulletSplitBySkill, {});
    r.Add<C>(unit, "CheckCloseAttack", &WeaponVerbs::CheckCloseAttack, {});
    // Written out instead of built with the shared tail because it has no barrier or default check
    // flags. By position, height comes before the offsets, so a lone second argument sets the
    // height.
    r.Add<C>(unit, "ShotBombCheckSkill", &WeaponVerbs::ShotBombCheckSkill,
             {"bulletName", {"height", 15}, {"offsetX", 0}, {"offsetY", 0}, {"offsetZ", 0}});
    // Takes no bulletName, unlike ShotBombCheckSkill. minRadius comes before maxRadius, the
    // reverse of SavePotAroundTarget below.
    r.Add<C>(
        unit, "SectRandomAreaShotBombCheckSkill", &WeaponVerbs::SectRandomAreaShotBombCheckSkill,
        {"num", "euler", "minRadius", "maxRadius", {"height", 15}, {"offsetX", 0}, {"offsetY", 0}, {"offsetZ", 0}});
    r.Add<C>(unit, "CheckElementPowerBomb", &WeaponVerbs::CheckElementPowerBomb, {});
    // The first parameter is named explosion, not explosionName as in the strike verbs. An omitted
    // element arrives as the text "None", not as an empty string.
    r.Add<C>(unit, "AddTempExplosion", &WeaponVerbs::AddTempExplosion,
             {"explosion", "damageScale", {"element", "None"}, {"scale", 1}, {"aliveTime", -1}, {"damageCD", -1}});
    r.Add<C>(unit, "DelayToNextWhenInShot", &WeaponVerbs::DelayToNextWhenInShot, {"type"});
    // There is no offsetX and no layerMask here. The fifth argument by position is therefore
    // offsetY, where RangeAttack has offsetX, and a RangeAttack line with offsets cannot be reused
    // by changing the verb name alone.
    r.Add<C>(unit, "RangeAttackCheckSkill", &WeaponVerbs::RangeAttackCheckSkill,
             {"atkCount",
              "euler",
              "castRange",
              "length",
              {"offsetY", 0},
              {"offsetZ", 0},
              {"hitParticle", ""},
              {"hitParticleFollow", false}});
    // duration stands between length and the offsets. Turning a RangeAttack line into this one
    // takes more than putting unit in front: the value after length, which was offsetX, would land
    // in duration.
    r.Add<C>(unit, "RangeAttackOverTime", &WeaponVerbs::RangeAttackOverTime,
             {"unit",
              "atkCount",
              "euler",
              "castRange",
              "length",
              {"duration", 1000},
              {"offsetX", 0},
              {"offsetY", 0},
              {"offsetZ", 0},
              {"layerMask", 4096}});
    // Unlike SprintRangeAttack, this verb has no hitParticle, and all five of its arguments are
    // required.
    r.Add<C>(unit, "JumpHackRangeAttack", &WeaponVerbs::JumpHackRangeAttack,
             {"castRange", "length", "yOffset", "zOffset", "jumpType"});
    r.Add<C>(unit, "Shockwave", &WeaponVerbs::Shockwave, {"bulletName", {"euler", 0}, {"offsetY", 0}, {"offsetZ", 0}});
    // Aim points, element and the ray fan.
    r.Add<C>(unit, "SetSkillElement", &ShotVerbs::SetSkillElement, {"id"});
    r.Add<C>(unit, "SetLookAtTarget", &ShotVerbs::SetLookAtTarget, {"value"});
    // maxRadius comes before minRadius. With 8 and 3 in the third and fourth places, the larger
    // radius is 8 and the smaller 3; a single radius given by position sets the maximum and leaves
    // the minimum at 0.
    r.Add<C>(unit, "SavePotAroundTarget", &ShotVerbs::SavePotAroundTarget,
             {"num", "hasTargetPot", {"maxRadius", 0}, {"minRadius", 0}, {"chooseType", 4}});
    r.Add<C>(unit, "SavePotByTargetAndOffset", &ShotVerbs::SavePotByTargetAndOffset,
             {"targetType", "useTargetDir", {"offsetX", 0}, {"offsetY", 0}, {"offsetZ", 0}});
    // The layerMask default 4096 also stands in RangeAttackOverTime and in the shadow's
    // RangeAttack. The three are separate literals, so a new default has to be entered in each.
    r.Add<C>(unit, "RangeAttack", &ShotVerbs::RangeAttack,
             {"atkCount",
              "euler",
              "castRange",
              "length",
              {"offsetX", 0},
              {"offsetY", 0},
              {"offsetZ", 0},
              {"layerMask", 4096},
              {"hitParticle", ""}});
    // The staff's element orbs and spells.
    r.Add<C>(unit, "SpawnUpanishad", &C::SpawnUpanishad, {{"isRandom", false}, {"playSound", true}});
    r.Add<C>(unit, "CheckElementPowerStaff", &C::CheckElementPowerStaff, {});
    r.Add<C>(unit, "AbsorbUpanishadBall", &C::AbsorbUpanishadBall, {"range", "absorbSpeed"});
    r.Add<C>(unit, "ReleaseUpanishad", &C::ReleaseUpanishad, {});
    r.Add<C>(unit, "UpanishadFire", &C::UpanishadFire,
             {"bulletName", "subBulletName", "explosionName", "height", "euler", "fallSpeed"});
    r.Add<C>(unit, "UpanishadIce", &C::UpanishadIce, {"bulletName", "shotDelay", "offsetY"});
    r.Add<C>(unit, "UpanishadGround", &C::UpanishadGround, {"bulletName", "radius", "shotDelay"});
    // The offsets are written out because the helper that appends them is declared further down.
    r.Add<C>(unit, "UpanishadWind", &C::UpanishadWind,
             {"lineName", "lineNum", {"offsetX", 0}, {"offsetY", 0}, {"offsetZ", 0}});
    // Attack warnings, the distance guard and aim points without a target.
    const std::vector<Arg> offsets = {{"offsetX", 0}, {"offsetY", 0}, {"offsetZ", 0}};
    // Works like the bullet helper but adds just the three offsets, for verbs without check flags.
    // PlaySectorWarnning gives six arguments and ends up with nine, the offsets last.
    auto offset = [&offsets](std::vector<Arg> head) {
        head.insert(head.end(), offsets.begin(), offsets.end());
        return head;
    };
    r.Add<C>(unit, "PlayWarnningByPotIndex", &WarningVerbs::PlayWarnningByPotIndex,
             {"index", "particleName", "warnningTime"});
    // hasParent defaults to true here and in DrawLineWarning, while ReleaseLaser and
    // SpawnExplosion default it to false.
    r.Add<C>(unit, "PlaySectorWarnning", &WarningVerbs::PlaySectorWarnning,
             offset({"particleName", "warnningTime", "angle", "length", {"euler", 0}, {"hasParent", true}}));
    r.Add<C>(unit, "DrawLineWarning", &WarningVerbs::DrawLineWarning,
             offset({"particleName", "warnningTime", "length", "width", {"euler", 0}, {"hasParent", true}}));
    // offsetY defaults to 0.2 instead of 0, so this list cannot use the offset helper. Its first
    // and fourth parameters are warningName and warningTime, where the neighbouring verbs say
    // particleName and warnningTime.
    r.Add<C>(unit, "DrawRingWarning", &WarningVerbs::DrawRingWarning,
             {"warningName",
              "radius",
              "width",
              "warningTime",
              {"atkEndStop", true},
              {"bindSelf", true},
              {"offsetX", 0},
              {"offsetY", 0.2f},
              {"offsetZ", 0}});
    // Without euler and hasParent, the offsets follow the required arguments directly, so the
    // fourth argument by position is offsetX.
    r.Add<C>(unit, "DrawLinkWarning", &WarningVerbs::DrawLinkWarning,
             offset({"particleName", "warnningTime", "width"}));
    r.Add<C>(unit, "GuidanceByDistance", &WarningVerbs::GuidanceByDistance, {"duration", "minDis", "maxDis"});
    r.Add<C>(unit, "SavePotByCoordinate", &WarningVerbs::SavePotByCoordinate, {"x", "y", "z"});
    r.Add<C>(unit, "SavePotRoundSelf", &WarningVerbs::SavePotRoundSelf, {"num", "length"});
    r.Add<C>(unit, "SaveSpecialPot", &WarningVerbs::SaveSpecialPot, {"type"});
    r.Add<C>(unit, "LookAtPot", &WarningVerbs::LookAtPot, {"potIndex"});
    // Lasers, reflected lines and turning.
    r.Add<C>(unit, "DrawLine", &LaserVerbs::DrawLine,
             {"lineObjName",
              "euler",
              {"canCheckBarrier", true},
              {"canCheckDefult", true},
              {"reflexCount", 0},
              {"beginWidth", 0.2f},
              {"endWidth", 0.2f},
              {"maxLength", LaserVerbs::kLineMaxLength},
              {"offsetX", 0},
              {"offsetY", 0.2f},
              {"offsetZ", 0}});
    // The line and laser verbs spell the second check flag canCheckDefult, while the bullet verbs
    // use canCheckDefault. Both are names scripts may pass, which is one reason these lists do not
    // share the bullet tail.
    r.Add<C>(unit, "ReleaseLaser", &LaserVerbs::ReleaseLaser,
             {"laserName",
              "laserLength",
              {"canCheckBarrier", true},
              {"canCheckDefult", true},
              {"hasParent", false},
              {"atkCount", false},
              {"euler", 0},
              {"offsetX", 0},
              {"offsetY", 0},
              {"offsetZ", 0},
              {"atkEndStop", true}});
    // Not just ReleaseLaser with a point added: three shared arguments have the opposite default.
    // canCheckBarrier goes from true to false, while hasParent and atkCount go from false to true,
    // so a script switching between the two should state these flags.
    r.Add<C>(unit, "ReleaseLaserToPot", &LaserVerbs::ReleaseLaserToPot,
             {"laserName",
              "laserLength",
              "potIndex",
              {"canCheckBarrier", false},
              {"canCheckDefult", true},
              {"hasParent", true},
              {"atkCount", true},
              {"euler", 0},
              {"offsetX", 0},
              {"offsetY", 0},
              {"offsetZ", 0},
              {"atkEndStop", true},
              {"followTargetSpeed", 0},
              {"particleBoneIndex", -1},
              {"moveEuler", 0},
              {"moveSpeed", 0},
              {"endPotOffsetY", 0.3f}});
    r.Add<C>(unit, "RotateByEuler", &LaserVerbs::RotateByEuler, {"euler"});
    r.Add<C>(unit, "RotateOverTime", &LaserVerbs::RotateOverTime, {"totalEuler", "duration"});
    // Drain, sacrifice and the strikes around the unit.
    r.Add<C>(unit, "Absorb", &C::Absorb, {"heartName", "range", "damageScale", "damageBaseType"});
    r.Add<C>(unit, "AbsorbFromTarget", &DrainVerbs::AbsorbFromTarget,
             {"hasAtkChange", {"hitParticleName", ""}, {"absorbScale", 0}});
    // The script name is JumpThunder although the function is JumpThunderToTarget. The string is
    // what scripts depend on, so the C++ function can be renamed without touching them.
    r.Add<C>(
        unit, "JumpThunder", &ChainLightningVerbs::JumpThunderToTarget,
        {"atkCount", "jumpDis", "maxJumpCount", {"lineName", "ThunderLight"}, {"lineNum", 1}, {"ignoreCD", false}});
    r.Add<C>(unit, "SetTempSummonSacrificeMonster", &DrainVerbs::SetTempSummonSacrificeMonster, {"value"});
    r.Add<C>(unit, "SummonByIndex", &DrainVerbs::SummonByIndex, {"index", "warnningTime"});
    r.Add<C>(unit, "SacrifaceAllMate", &DrainVerbs::SacrifaceAllMate, {"replyHpScale"});
    // The last five entries repeat strikeTail with the damageCD spelling, as a separate copy. A
    // change to the shared strike defaults has to be made here too if the strike verbs are to stay
    // alike.
    r.Add<C>(unit, "SummonStrikeRoundSelf", &DrainVerbs::SummonStrikeRoundSelf,
             {"num",
              "length",
              "explosionName",
              {"warnningEffect", ""},
              {"warnningTime", 0},
              {"scale", 1},
              {"aliveTime", -1},
              {"damageCD", -1}});
    // Orbiting and returning bullets, and the moving parts of traps.
    r.Add<C>(unit, "SummonBulletRoundSelf", &OrbitVerbs::SummonBulletRoundSelf,
             {"bulletName",
              "num",
              "roundSpeed",
              "radius",
              {"beginEuler", 0},
              {"frontSpeed", 0},
              {"offsetY", 0},
              {"canCheckBarrier", true},
              {"canCheckDefault", true},
              {"potIndex", -1}});
    // Eight required arguments plus the shared five make thirteen, the longest list built with the
    // bullet helper.
    r.Add<C>(unit, "ShotBulletsToAllPotsAndStopAround", &OrbitVerbs::ShotBulletsToAllPotsAndStopAround,
             with({"bulletName", "arriveTime", "stopTime", "aroundDis", "aroundSpeed", "aroundTime", "followSpeed",
                   "followRotateSpeed"}));
    r.Add<C>(unit, "InitTrapSkillSurround", &OrbitVerbs::InitTrapSkillSurround, {});
    r.Add<C>(unit, "SetTrapRotation", &OrbitVerbs::SetTrapRotation, {"rotateSpeed"});
    // Bullet rings, dropped bullets, loot and jumps. JumpAttack takes a point and is for code only.
    r.Add<C>(unit, "ReleaseBulletRoundAndShot", &RingVerbs::ReleaseBulletRoundAndShot,
             {"bulletName",
              "num",
              "roundSpeed",
              "radius",
              "minRoundTime",
              "shotDelay",
              "offsetY",
              {"canCheckBarrier", true},
              {"canCheckDefault", true},
              {"spawnBoneIndex", -1},
              {"bezierTime", 0},
              {"beginEuler", 0},
              {"shotSound", ""}});
    // No default text: a script always names the warning effect ("-" for none).
    r.Add<C>(unit, "SummonBullet", &RingVerbs::SummonBullet,
             {"bulletName", {"toPlayerPos", false}, {"bulletHeight", 15}, {"warnningEffect", nullptr},
              {"warnningTime", 0}});
    // Same defaults as SummonBullet, including the null one for the warning effect. The required
    // potIndex takes the place of the optional toPlayerPos.
    r.Add<C>(unit, "SummonBulletByIndex", &RingVerbs::SummonBulletByIndex,
             {"bulletName", "potIndex", {"bulletHeight", 15}, {"warnningEffect", nullptr}, {"warnningTime", 0}});
    r.Add<C>(unit, "SpawnLoot", &RingVerbs::SpawnLoot,
             {"num", "itemType", "disableTime", "dropUnit", {"offsetX", 0}, {"offsetY", 0}, {"offsetZ", 0}});
    r.Add<C>(unit, "SaveJumpPot", &RingVerbs::SaveJumpPot,
             {"length", "castSphereNum", "angle", "castLineNum", "offsetDis"});
    r.Add<C>(unit, "JumpHack", &RingVerbs::JumpHack, {"jumpHackClip", "duration", "index"});
    r.Add<C>(unit, "ClearMoveFixedEvent", &C::ClearMoveFixedEvent, {});

    // Element pets; LookAt and SetLookAtPos take a vector and are for code only.
    using P = SkillPet;
    const std::string pet = "SkillPet";
    // The five defaults equal the shared bullet tail but are written out, so an edit to tail
    // changes the unit's shots and not the pet's.
    r.Add<P>(pet, "PetShot", &P::PetShot,
             {"bulletName",
              {"offsetX", 0},
              {"offsetY", 0},
              {"offsetZ", 0},
              {"canCheckBarrier", true},
              {"canCheckDefault", true}});
    // Shorter than the unit's ReleaseLaser: hasParent, atkCount, euler and atkEndStop are absent.
    // The fifth argument by position is offsetX here and hasParent there.
    r.Add<P>(pet, "Pet_ReleaseLaser", &P::Pet_ReleaseLaser,
             {"laserName",
              "laserLength",
              {"canCheckBarrier", true},
              {"canCheckDefult", true},
              {"offsetX", 0},
              {"offsetY", 0},
              {"offsetZ", 0}});
    r.Add<P>(pet, "ClearPetLaser", &P::ClearPetLaser, {});
    r.Add<P>(pet, "Pet_SpcialSkill", &P::Pet_SpcialSkill, {});
    r.Add<P>(pet, "PetViolent", &P::PetViolent, {"duration", "addSpeed"});
    // Several verbs from here on repeat names and argument lists of the unit. The pet is
    // registered as a child of SkillTimer, not of CharacterBase, so it needs entries of its own,
    // bound to its own methods.
    r.Add<P>(pet, "SetBaseBulletSpeed", &P::SetBaseBulletSpeed, {"value"});
    r.Add<P>(pet, "FaceToTarget", &P::FaceToTarget, {});
    r.Add<P>(pet, "SetLookAtTarget", &P::SetLookAtTarget, {"value"});
    r.Add<P>(pet, "LookAtOwnerTarget", &P::LookAtOwnerTarget, {});
    r.Add<P>(pet, "PlaySoundOnce", &P::PlaySoundOnce, {"name"});
    r.Add<P>(pet, "PlayLoopSound", &P::PlayLoopSound, {"soundPath", {"atkEndStop", true}});
    r.Add<P>(pet, "StopLoopSound", &P::StopLoopSound, {"soundName"});
    r.Add<P>(pet, "RefreshAnimSpeed", &P::RefreshAnimSpeed, {});
    r.Add<P>(pet, "Dead", &P::Dead, {});
}

} // namespace SkillScript
