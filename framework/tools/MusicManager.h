#pragma once
// All music and sound of the game, on a fixed set of audio sources on one kept-across-scenes
// object: one looping background source, one shared one-shot source, ten pooled effect sources
// and a growing set of looping effect sources. Volumes live in the stored player settings.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/tools/ExTools.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace Vrel {

class MusicManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "MusicManager";
    static constexpr int Max = 10;
    static constexpr int soundFrame = 5;
    // Same clip on at most this many pooled sources at once.
    static constexpr int kMaxSameClip = 3;
    static constexpr const char* kBGMusicVolumeKey = "BGMusicV";
    static constexpr const char* kEFMusicVolumeKey = "EFMusicV";

    static inline engine::Ref<MusicManager> instance;
    static inline engine::Ref<engine::AudioSource> backMusicSource;
    static inline engine::Ref<engine::AudioSource> soundSource;
    static inline std::array<engine::Ref<engine::AudioSource>, Max> audios{};
    std::vector<engine::Ref<engine::AudioSource>> loopAudio;
    static inline std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> clipPool;
    engine::Ref<engine::AudioSource> roomMusic;
    // Battle sound path -> frames during which it may not start again.
    static inline ExTools::DicPlus<std::string, int> soundPools;

    // ---- seams the game fills (the framework cannot see the game's classes) ----
    // True while a battle runs and its chapter map is not shown; battle sounds play only then.
    // Empty: no battle, so battle sounds are dropped.
    static inline std::function<bool()> battleSoundGate;
    // Called once when the manager starts: subscribes the manager's ad handlers
    // (OnAdsStarted/OnAdsClosed) to the ad events where ads mute the music. Empty: music plays on.
    static inline std::function<void(MusicManager&)> adsMuteSubscriber;

    static void PlayMusic(const std::string& musicPath);
    static void StopMusic();
    static void PlaySoundMustPlay(const std::string& soundPath);
    static void PlaySound(const std::string& soundPath, float speed);
    static void PlaySoundA(const std::string& soundPath);
    static void PlayBattleSound(const std::string& soundPath);
    engine::AudioSource* PlaySoundLoop(const std::string& soundPath);
    void PlaySoundByTime(const std::string& soundPath, float duration);
    void PlayRoomMusic(const std::string& path, bool isLoop);
    void StopRoomMusic();
    void ClearAll();
    static void SetBGMusicVolume(float value);
    void SetEFMusicVolume(float value);
    // The cached clip of a path; a path without a clip is cached as null, so it is looked up
    // (and logged) once.
    static std::shared_ptr<engine::AudioClip> GetClip(const std::string& musicPath);

    // Ad handlers: the music goes silent while an ad shows and comes back at the stored volume.
    void OnAdsStarted();
    void OnAdsClosed();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static bool IsFree(const engine::AudioSource* s);
    static float EffectVolume();
    static engine::AudioSource* FreePooledSource();
    // The background volume before an ad muted it, for when none is stored.
    float volumeBeforeAd_ = 1;
};

} // namespace Vrel
