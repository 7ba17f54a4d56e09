// Small verbs of a unit's scripts: decision weights and cooldowns, the next bullets' bounce and
// return, loop sounds kept by the unit, camera and screen, bones, the second animation layer and
// the controlled hero.
#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/skills/SkillScript.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/view/BattleCamera.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/tools/MusicManager.h"

using SkillScript::VerbError;

namespace {

// Turns a script's index into one that can be used on the list, or throws before the caller writes
// anything. With a size of 3, index 2 passes while 3 and -1 throw; an empty list rejects every
// index.
size_t Checked(int index, size_t size, const char* verb, const char* list) {
    if (index < 0 || static_cast<size_t>(index) >= size)
        throw VerbError(std::string(verb) + ": index " + std::to_string(index) + " outside " + list + " (" +
                        std::to_string(size) + ")");
    return static_cast<size_t>(index);
}

// A missing manager and a missing hero both end in a warning and null. Callers then skip their
// work, so unlike a bad index this does not fail the verb.
CharacterBase* ControlledHero(const char* verb) {
    auto* manager = CharacterManager::instance.get();
    CharacterBase* hero = manager ? manager->CurrentControllerPalyer.get() : nullptr;
    if (!hero) engine::Log::Warning(std::string(verb) + ": no controlled hero");
    return hero;
}

} // namespace

void CharacterBase::SetSkillWeight(int index, int weight) {
    skillWeights[Checked(index, skillWeights.size(), "SetSkillWeight", "skillWeights")] = weight;
}

void CharacterBase::SetSkillCD(int index, float skillCD) {
    const size_t i = Checked(index, skillCDs.size(), "SetSkillCD", "skillCDs");
    // Both lists are checked before either is written, so a lastSkillTime shorter than skillCDs
    // leaves the unit unchanged.
    Checked(index, lastSkillTime.size(), "SetSkillCD", "lastSkillTime");
    skillCDs[i] = skillCD;
    // Backdates the last use by one full cooldown: a cooldown of 8 stores -8, so at time 0 the
    // span since the last use is already 8.
    lastSkillTime[i] = -skillCD;
}

void CharacterBase::SetNormalSkillCD(float skillCD) { atkStatusCD = skillCD; }

void CharacterBase::SetStutasWeight(int status, int weight) {
    // The cast also gives null for a unit without a state machine, which therefore fails the verb
    // in the same way.
    auto* random = dynamic_cast<FSMAIRandom*>(FSM.get());
    if (!random) throw VerbError("SetStutasWeight: the unit's state machine does not choose at random");
    random->weights[Checked(status, random->weights.size(), "SetStutasWeight", "the state weights")] =
        static_cast<float>(weight);
}

void CharacterBase::SetAtkEndWhenTouch(bool value) { atkEndWhenTouch = value; }

// Holds one setting, not a queue: a second call overwrites the count and both angles of the first.
void CharacterBase::AddBulletBounceInfo(int bulletNum, float beginEuler, float endEuler) {
    tempBulletBounceInfo.enable = true;
    tempBulletBounceInfo.spawnNum = bulletNum;
    tempBulletBounceInfo.beginEuler = beginEuler;
    tempBulletBounceInfo.endEuler = endEuler;
}

void CharacterBase::AddBulletBackInfo(int backType, float backTime, float backDamageScale) {
    tempBulletBackInfo.enable = true;
    // Cleared explicitly because the struct is reused, and a value left from earlier would
    // otherwise carry over.
    tempBulletBackInfo.isBacking = false;
    tempBulletBackInfo.backType = backType;
    tempBulletBackInfo.backTime = backTime;
    tempBulletBackInfo.backDamageScale = backDamageScale;
}

// The unit keeps a reference to the loop in one of two lists, chosen by `atkEndStop`;
// StopLoopSound and CheckLoopSoundStatus work through these lists. Returns null, with nothing
// kept, when no loop could be started.
engine::AudioSource* CharacterBase::PlayLoopSound(const std::string& soundPath, bool atkEndStop) {
    auto* music = Vrel::MusicManager::instance.get();
    if (!music) {
        engine::Log::Warning("PlayLoopSound: no MusicManager to loop '" + soundPath + "'");
        return nullptr;
    }
    engine::AudioSource* source = music->PlaySoundLoop(soundPath);
    if (!source) return nullptr;
    // A loop started while the unit's loops are paused waits with them.
    if (lastPauseStatus) {
        source->Pause();
        source->setEnabled(false);
    }
    (atkEndStop ? atkEndStopLoopAudio : deadStopLoopAudio).emplace_back(source);
    return source;
}

// Stops every loop whose clip carries this name, in both lists, and drops entries whose source no
// longer exists. The comparison uses the clip's own name, not the path given to PlayLoopSound. A
// source without a clip stays listed.
void CharacterBase::StopLoopSound(const std::string& soundName) {
    for (auto* list : {&atkEndStopLoopAudio, &deadStopLoopAudio})
        std::erase_if(*list, [&soundName](const engine::Ref<engine::AudioSource>& ref) {
            engine::AudioSource* s = ref.get();
            if (!s) return true;
            const engine::AudioClip* clip = s->clip.get();
            if (!clip || clip->name != soundName) return false;
            // A paused loop was also disabled, so the source is enabled again before it is stopped
            // and let go.
            s->setEnabled(true);
            s->Stop();
            return true;
        });
}

void CharacterBase::CheckLoopSoundStatus() {
    auto* run = BattleDataManager::instance.get();
    const bool paused = engine::Time::timeScale() <= 0 || IsDead() || (run && run->isGameMapOpen);
    // Acts only when the state changes, so the sources are not paused or resumed again on each
    // call. PlayLoopSound reads the stored state for loops started in between.
    if (paused != lastPauseStatus) SetLoopSoundsPaused(atkEndStopLoopAudio, deadStopLoopAudio, paused);
    lastPauseStatus = paused;
}

void CharacterBase::ShakeCameraByArgs(float duration, float shakeMaxX, int shakeNum, float shakeRotate,
                                      float shakeFov) {
    // Looked up on first use and kept; an empty reference leads to a new lookup on the next shake.
    // Without a camera shake the verb does nothing.
    if (!cameraShake) cameraShake = engine::Ref<CameraShake>(MainCameraShake());
    if (CameraShake* shake = cameraShake.get()) shake->Shake(duration, shakeMaxX, shakeNum, shakeRotate, shakeFov);
}

void CharacterBase::ScreenBlind(float r, float g, float b, float a, float duration) {
    // Scripts give colour and alpha on a 0 to 255 scale, the event takes 0 to 1: 51 becomes 0.2.
    // The duration is passed on unchanged.
    FightEvents::Current().Push(fight::ScreenBlind{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f, duration});
}

void CharacterBase::OpenParticleBoneByIndex(int index) {
    engine::Transform* bone =
        particleBones[Checked(index, particleBones.size(), "OpenParticleBoneByIndex", "particleBones")].get();
    // An index outside the list throws, but an empty slot within it is skipped.
    if (bone) bone->gameObject()->SetActive(true);
}

void CharacterBase::PlayScendLayerWalkClip(const std::string& clipName) {
    if (!anim) return;
    // The qualified call runs SkillTimer's version even if a derived class overrides PlayClip. The
    // other animators get the clip on the same layer 1, and only when the main animator exists.
    SkillTimer::PlayClip(clipName, 1, -1, 0);
    for (auto& ref : otherAnim)
        if (engine::Animator* a = ref.get()) a->Play(clipName, 1);
}

void CharacterBase::AddBuffToPlayerById(int id) {
    // The buff goes to the controlled hero, not to the unit whose script runs the verb.
    if (CharacterBase* hero = ControlledHero("AddBuffToPlayerById")) hero->AddBuffById(id);
}

void CharacterBase::StopBuffToPlayerById(int id) {
    if (CharacterBase* hero = ControlledHero("StopBuffToPlayerById")) hero->StopBuffById(id);
}

void CharacterBase::ResetPlayerWeaponSkillTimer() {
    if (CharacterBase* hero = ControlledHero("ResetPlayerWeaponSkillTimer"))
        hero->RefreshWeaponSkillTimer(0, true, false);
}
