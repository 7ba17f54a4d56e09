/*
 * Plays sounds by path: GetClip turns a path into a cached clip, and each kind of playback then
 * picks its source. Awake creates the fixed sources, so it has to run before music or pooled
 * effects can be heard. Source references, the clip cache and the battle locks are static, while
 * looping sources and the room music belong to the instance. The volume of soundSource doubles as
 * the current effect volume, which pooled and looping sources copy when they start.
 */
#include "framework/tools/MusicManager.h"

#include <unordered_set>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/StateRegistry.h"
#include "engine/tween/Tween.h"

namespace Vrel {

using engine::AudioClip;
using engine::AudioSource;

namespace {

AudioSource* AddSource(engine::GameObject* go) {
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    return s;
}

// Compares names, not objects or paths, so clips from two paths that carry the same name count as
// one.
bool SameClipName(AudioSource& s, const AudioClip& clip) {
    const auto& held = s.clip.shared();
    return held && held->name == clip.name;
}

void StoreVolume(const char* key, float value) {
    engine::PlayerSettings::SetFloat(key, value);
    engine::PlayerSettings::Save();
}

} // namespace

// The class's own statics start over on Engine::Reset (the sources went with their objects).
[[maybe_unused]] const bool kClassStateKept =
    engine::StateRegistry::Add(engine::StateLayer::Framework, "Vrel::MusicManager", [] {
        // Only state built up while running is dropped here; battleSoundGate and adsMuteSubscriber
        // are left as they were set.
        MusicManager::instance = {};
        MusicManager::backMusicSource = {};
        MusicManager::soundSource = {};
        MusicManager::audios = {};
        MusicManager::clipPool.clear();
        MusicManager::soundPools = {};
    });

void MusicManager::Awake() {
    instance = this;
    auto* go = gameObject();
    auto* back = AddSource(go);
    back->loop = true;
    backMusicSource = back;
    loopAudio.clear();
    soundSource = AddSource(go);
    clipPool.clear();
    soundPools.Clear();
    for (auto& slot : audios) slot = AddSource(go);
    // Without a stored value the sources keep the volume they were created with.
    if (engine::PlayerSettings::HasKey(kBGMusicVolumeKey))
        back->setVolume(engine::PlayerSettings::GetFloat(kBGMusicVolumeKey));
    if (engine::PlayerSettings::HasKey(kEFMusicVolumeKey)) {
        const float v = engine::PlayerSettings::GetFloat(kEFMusicVolumeKey);
        soundSource.get()->setVolume(v);
        for (auto& slot : audios) slot.get()->setVolume(v);
    }
    engine::Object::DontDestroyOnLoad(go);
}

void MusicManager::Start() {
    if (adsMuteSubscriber) adsMuteSubscriber(*this);
}

void MusicManager::OnAdsStarted() {
    if (auto* back = backMusicSource.get()) {
        // A second ad start finds the volume already at 0, and the test keeps that from
        // overwriting the remembered one. The music is muted, not stopped, so it plays on unheard.
        if (back->volume() > 0) volumeBeforeAd_ = back->volume();
        back->setVolume(0);
    }
}

void MusicManager::OnAdsClosed() {
    // Nothing stored yet: the volume the music had before the ad, never a silent default.
    if (auto* back = backMusicSource.get())
        back->setVolume(engine::PlayerSettings::GetFloat(kBGMusicVolumeKey, volumeBeforeAd_));
}

void MusicManager::Update() {
    // Goes backwards because Remove shortens the list, and copies the key because the list's own
    // string goes with it. With soundFrame at 5 the count runs 4, 3, 2, 1, 0, so the path is free
    // again at the fifth update.
    for (size_t i = soundPools.keys.size(); i-- > 0;) {
        const std::string key = soundPools.keys[i];
        int& left = soundPools.dic[key];
        if (--left <= 0) soundPools.Remove(key);
    }
}

std::shared_ptr<AudioClip> MusicManager::GetClip(const std::string& musicPath) {
    // A null entry is a hit too, so a failed load is not tried again until the pool is cleared, as
    // Awake does.
    if (auto it = clipPool.find(musicPath); it != clipPool.end()) return it->second;
    auto clip = AudioClip::Load(musicPath); // logs the path when nothing is there
    clipPool.emplace(musicPath, clip);
    return clip;
}

// A disabled source is not handed out, even when it is silent.
bool MusicManager::IsFree(const AudioSource* s) { return s && !s->isPlaying() && s->enabled(); }

float MusicManager::EffectVolume() {
    auto* s = soundSource.get();
    return s ? s->volume() : 1.0f;
}

AudioSource* MusicManager::FreePooledSource() {
    for (auto& slot : audios)
        if (auto* s = slot.get(); IsFree(s)) return s;
    return nullptr;
}

void MusicManager::PlayMusic(const std::string& musicPath) {
    auto* back = backMusicSource.get();
    if (!back) return;
    auto clip = GetClip(musicPath);
    // A missing clip keeps whatever plays now; its path was logged on the first look-up.
    if (!clip) return;
    // Asking for the track that already plays does not restart it; after StopMusic the same call
    // starts it again.
    if (back->isPlaying() && SameClipName(*back, *clip)) return;
    back->setClip(clip);
    back->Play();
}

void MusicManager::StopMusic() {
    if (auto* back = backMusicSource.get()) back->Stop();
}

void MusicManager::PlaySoundMustPlay(const std::string& soundPath) {
    auto* s = soundSource.get();
    auto clip = GetClip(soundPath);
    if (!s || !clip) return;
    // One-shots overlap on the one source, so this way of playing takes nothing from the pool and
    // has no limit per clip.
    s->PlayOneShot(clip);
}

void MusicManager::PlaySound(const std::string& soundPath, float speed) {
    PlaySoundMustPlay(soundPath);
    if (auto* s = soundSource.get()) s->setPitch(speed);
}

void MusicManager::PlaySoundA(const std::string& soundPath) {
    auto clip = GetClip(soundPath);
    // A missing clip was logged at its first look-up; every later call is silent.
    if (!clip) return;
    int same = 0;
    for (auto& slot : audios) {
        auto* s = slot.get();
        // ++same stands last so that only matches are counted. With three sources playing this
        // clip, the third match reaches kMaxSameClip and the new sound is dropped.
        if (s && clip && s->enabled() && s->isPlaying() && SameClipName(*s, *clip) && ++same >= kMaxSameClip) return;
    }
    auto* s = FreePooledSource();
    // With no pooled source free the sound is dropped rather than cutting another one off.
    if (!s) return;
    s->setEnabled(true);
    s->setClip(clip);
    // PlaySoundByTime leaves loop set on the pooled sources it has used.
    s->loop = false;
    s->setVolume(EffectVolume());
    s->Play();
}

void MusicManager::PlayBattleSound(const std::string& soundPath) {
    if (!battleSoundGate || !battleSoundGate()) return;
    if (soundPools.ContainsKey(soundPath)) return;
    // Locked before playing, so a sound that PlaySoundA then drops still blocks its path for these
    // frames.
    soundPools.Add(soundPath, soundFrame);
    PlaySoundA(soundPath);
}

// Reuses a looping source that has stopped and adds one only when none is free. A caller should
// let go of the returned source after stopping it, since a later call may hand it out again.
AudioSource* MusicManager::PlaySoundLoop(const std::string& soundPath) {
    auto clip = GetClip(soundPath);
    AudioSource* source = nullptr;
    for (auto& ref : loopAudio)
        if (auto* s = ref.get(); IsFree(s)) {
            source = s;
            break;
        }
    if (!source) {
        source = AddSource(gameObject());
        loopAudio.emplace_back(source);
    }
    source->loop = true;
    source->setClip(clip);
    source->setVolume(EffectVolume());
    source->Play();
    return source;
}

void MusicManager::PlaySoundByTime(const std::string& soundPath, float duration) {
    auto clip = GetClip(soundPath);
    auto* chosen = clip ? FreePooledSource() : nullptr;
    if (!chosen) return;
    // The callbacks run later, when the source may be gone, so they hold a reference they can test
    // instead of a raw pointer.
    engine::Ref<AudioSource> source(chosen);
    auto value = std::make_shared<float>(0.0f);
    // The tweened value drives nothing: the tween is a timer whose start and end switch the sound
    // on and off. The clip loops meanwhile, so a 2 second clip over 5 seconds is heard two and a
    // half times.
    auto t =
        engine::Tweens::To<float>([value] { return *value; }, [value](const float& v) { *value = v; }, 1.0f, duration);
    t->SetTarget(this);
    t->OnStart([source, clip] {
        if (auto* s = source.get()) {
            s->loop = true;
            s->setClip(clip);
            s->setVolume(EffectVolume());
            s->Play();
        }
    });
    t->OnComplete([source] {
        if (auto* s = source.get()) s->Stop();
    });
}

void MusicManager::PlayRoomMusic(const std::string& path, bool isLoop) {
    if (path.empty()) return;
    if (!isLoop) {
        PlaySoundMustPlay(path);
        return;
    }
    auto clip = GetClip(path);
    // Clip objects can be compared directly because GetClip returns the same cached one for the
    // same path.
    if (auto* room = roomMusic.get(); room && room->isPlaying() && clip && room->clip.shared() == clip) return;
    // Stopping first frees the source, so PlaySoundLoop can take it again.
    StopRoomMusic();
    roomMusic = PlaySoundLoop(path);
}

void MusicManager::StopRoomMusic() {
    if (auto* room = roomMusic.get()) room->Stop();
}

void MusicManager::ClearAll() {
    // This includes the background music; the sources themselves stay for later use.
    for (auto* s : gameObject()->GetComponentsInChildren<AudioSource>(false)) s->Stop();
}

void MusicManager::SetBGMusicVolume(float value) {
    if (auto* back = backMusicSource.get()) back->setVolume(value);
    StoreVolume(kBGMusicVolumeKey, value);
}

void MusicManager::SetEFMusicVolume(float value) {
    if (auto* s = soundSource.get()) s->setVolume(value);
    for (auto& slot : audios)
        if (auto* s = slot.get()) s->setVolume(value);
    // Looping sources copy the effect volume only when they start, so those already running, room
    // music included, are updated here.
    for (auto& ref : loopAudio)
        if (auto* s = ref.get()) s->setVolume(value);
    StoreVolume(kEFMusicVolumeKey, value);
}

} // namespace Vrel
