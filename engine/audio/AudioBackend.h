#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What plays sound. Voices are ids the backend hands out; -1 means nothing plays (no device, a
// clip it cannot read). The engine keeps time and volume itself and only tells the backend.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A clip file; -1 when it cannot be read. `lengthSeconds` is 0 when unknown.
    virtual int LoadClip(const std::string& file, float& lengthSeconds) = 0;
    virtual void FreeClip(int clip) = 0;
    virtual int Play(int clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // False once a voice that does not loop has ended.
    virtual bool IsPlaying(int voice) = 0;
    // The one music stream.
    virtual bool PlayMusic(const std::string& file, float volume, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
};

// Plays nothing: the game runs on silently.
class NullAudioBackend : public AudioBackend {
public:
    int LoadClip(const std::string&, float& length) override {
        length = 0;
        return 0;
    }
    void FreeClip(int) override {}
    int Play(int, float, float, bool) override { return -1; }
    void Stop(int) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void SetVolume(int, float) override {}
    bool IsPlaying(int) override { return false; }
    bool PlayMusic(const std::string&, float, bool) override { return false; }
    void StopMusic() override {}
    void PauseMusic() override {}
    void ResumeMusic() override {}
    void SetMusicVolume(float) override {}
};

// Plays nothing and writes down every call, for tests. Voices last until stopped (the engine's own
// clock ends voices that do not loop); clip lengths come from SetClipLength.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Voice {
        int clip = -1;
        std::string file;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        bool stopped = false;
    };
    std::vector<std::string> calls; // "Play <file> v=<volume> loop=<0|1>", "Stop <voice>", ...
    std::map<int, Voice> voices;
    std::string musicFile;
    float musicVolume = 0;
    bool musicPaused = false;
    bool musicPlaying = false;

    void SetClipLength(const std::string& file, float seconds) { lengths_[file] = seconds; }
    // Voices playing now (not stopped, not paused).
    int Audible() const;

    int LoadClip(const std::string& file, float& length) override;
    void FreeClip(int clip) override;
    int Play(int clip, float volume, float pitch, bool loop) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) override;
    bool PlayMusic(const std::string& file, float volume, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void SetMusicVolume(float volume) override;

private:
    std::map<std::string, float> lengths_;
    std::map<int, std::string> clips_;
    int nextClip_ = 1;
    int nextVoice_ = 1;
};

} // namespace engine
