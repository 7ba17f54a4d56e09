#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Asset.h"
#include "engine/core/Component.h"

namespace engine {

class AudioBackend;

// The backend every source plays through. Starts silent (NullAudioBackend); the window installs a
// device backend when it can open one.
struct Audio {
    static AudioBackend& backend();
    // Null puts the silent backend back. Playing voices are forgotten, clips reloaded on next use.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static int generation();
};

// A sound file by resource path ("Sound/Battle/hit"), loaded through the backend once.
class AudioClip {
public:
    std::string name;
    std::string path;
    std::string file;
    float length = 0; // seconds; 0 when the backend cannot tell
    // Null (and a warning naming the path) when no file is there.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static void UnloadAll();
    // The backend's handle, loaded again after a backend change.
    int handle();

private:
    int handle_ = -1;
    int generation_ = -1;
};

// The ear: `volume` scales every source and the music; `pause` holds them all.
class AudioListener : public Component {
public:
    static constexpr const char* kTypeName = "AudioListener";
    static float volume();
    static void setVolume(float volume);
    static bool pause();
    static void setPause(bool paused);
};

// Plays a clip on its object. Volumes multiply (source × one-shot scale × listener, 0 when muted);
// there are no mixer groups. Time runs in real time times pitch; a clip that does not loop stops
// at its length.
class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    AssetRef<AudioClip> clip;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0; // kept; sounds are not placed in space
    void Fields(FieldVisitor& v) override;

    float volume() const { return volume_; }
    void setVolume(float v);
    float pitch() const { return pitch_; }
    void setPitch(float p);
    void setMute(bool m);
    void setClip(std::shared_ptr<AudioClip> c) { clip = AssetRef<AudioClip>(std::move(c)); }

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays over whatever runs, without touching clip, time or isPlaying.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    bool isPlaying() const { return playing_ && !paused_; }
    float time() const { return time_; }
    void setTime(float t) { time_ = t < 0 ? 0 : t; }
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // Advances by dt seconds of real time; the frame does this itself.
    void Step(float dt);
    // Tells the backend the volume of every voice again (after a listener change).
    void RefreshVolume();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        int voice = -1;
        float left = 0; // seconds of real time; <= 0 with an unknown length
        float scale = 1;
    };
    float volume_ = 1;
    float pitch_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    bool listenerPaused_ = false;
    float time_ = 0;
    int voice_ = -1;
    int generation_ = -1;
    std::vector<OneShot> oneShots_;
    float Effective(float scale) const;
    void StopVoices();
};

// The one music stream, by resource path.
struct BackgroundMusic {
    // False (and a warning) when no file is at the path.
    static bool Play(const std::string& path, float volume = 1, bool loop = true);
    static void Stop();
    static void Pause();
    static void Resume();
    static void SetVolume(float volume);
    static float volume();
    static const std::string& current();
    static bool isPlaying();
};

} // namespace engine
