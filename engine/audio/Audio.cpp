/*
 * Plays clips and one music stream through a replaceable backend; the backend, clip cache,
 * listener and music state live in one AudioState. Voice numbers and clip handles mean something
 * only to the backend that issued them, so clips and sources remember the generation they got them
 * under and compare it before use. The frame steps enabled sources in real time: a step first
 * takes over a backend change, then the listener's pause, then advances the source's own clock.
 * That clock ends a clip of known length even when no voice is sounding.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <map>

#include "engine/anim/FrameList.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct AudioState {
    // Starts as the silent backend, and SetBackend swaps null for one too, so Audio::backend() has
    // an object to refer to.
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    int generation = 0;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    float listenerVolume = 1;
    bool listenerPaused = false;
    std::string music;
    float musicVolume = 1;
    bool musicPlaying = false;
    bool musicPaused = false;
};
AudioState& S() {
    static AudioState s;
    // The device stays (the host installed it); clips, the listener and the music start over.
    [[maybe_unused]] static const bool kept = StateRegistry::Add(StateLayer::Engine, "engine::Audio", [] {
        // Moved out first, since assigning a fresh AudioState would otherwise destroy the
        // installed device.
        auto backend = std::move(s.backend);
        const int generation = s.generation;
        s = AudioState{};
        s.backend = std::move(backend);
        s.generation = generation + 1; // voices started before it are not stopped twice
    });
    return s;
}

FrameList<AudioSource>& Sources() {
    // sound runs in real time, whatever the time scale
    static FrameList<AudioSource> list(FramePhase::PostUpdate, 40,
                                       [](AudioSource& a) { a.Step(Time::unscaledDeltaTime()); });
    return list;
}

float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

void PushMusicVolume() { Audio::backend().SetMusicVolume(S().musicVolume * S().listenerVolume); }

} // namespace

AudioBackend& Audio::backend() { return *S().backend; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    auto& s = S();
    s.backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // Makes every stored voice number and clip handle stale at once, without visiting their
    // holders.
    ++s.generation;
    s.musicPlaying = false;
}

int Audio::generation() { return S().generation; }

// ---- clips ----

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    auto& s = S();
    // Callers asking for the same path share one clip. A missing file is not remembered, so a
    // later call looks again.
    if (auto it = s.clips.find(path); it != s.clips.end()) return it->second;
    auto file = Resources::Resolve(path);
    if (!file) {
        Log::Warning("AudioClip '" + path + "': no sound file there");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->file = *file;
    clip->name = Resources::NameOf(path);
    // Loads through the backend now, so that `length` is filled in before anyone plays the clip.
    clip->handle();
    s.clips[path] = clip;
    return clip;
}

void AudioClip::UnloadAll() { S().clips.clear(); }

int AudioClip::handle() {
    if (generation_ != Audio::generation()) {
        // Recorded before loading, so a file that cannot be read is tried, and warned about, once
        // per backend rather than on every play.
        generation_ = Audio::generation();
        float len = 0;
        handle_ = Audio::backend().LoadClip(file, len);
        if (len > 0) length = len;
        if (handle_ < 0) Log::Warning("AudioClip '" + path + "': the sound could not be read from " + file);
    }
    return handle_;
}

// ---- listener ----

float AudioListener::volume() { return S().listenerVolume; }

void AudioListener::setVolume(float v) {
    S().listenerVolume = Clamp01(v);
    for (AudioSource* a : Sources().Live()) a->RefreshVolume();
    PushMusicVolume();
}

bool AudioListener::pause() { return S().listenerPaused; }

void AudioListener::setPause(bool paused) {
    S().listenerPaused = paused;
    // With zero time, Step handles a backend or pause change and returns before any clock moves.
    for (AudioSource* a : Sources().Live()) a->Step(0); // takes the pause over at once
}

// ---- sources ----

void AudioSource::Fields(FieldVisitor& v) {
    v("clip", clip);
    v("volume", volume_);
    v("pitch", pitch_);
    v("loop", loop);
    v("mute", mute);
    v("playOnAwake", playOnAwake);
    v("spatialBlend", spatialBlend);
}

// The clamp comes before the listener's factor: volume 0.8 with scale 2 gives 1.6, cut to 1, and a
// listener at 0.5 makes it 0.5.
float AudioSource::Effective(float scale) const { return mute ? 0.0f : Clamp01(volume_ * scale) * S().listenerVolume; }

void AudioSource::RefreshVolume() {
    auto& b = Audio::backend();
    // Voices from an earlier backend are left alone, as their numbers could name other sounds in
    // this one.
    if (generation_ != Audio::generation()) return;
    if (voice_ >= 0) b.SetVolume(voice_, Effective(1));
    for (auto& o : oneShots_)
        if (o.voice >= 0) b.SetVolume(o.voice, Effective(o.scale));
}

void AudioSource::setVolume(float v) {
    volume_ = Clamp01(v);
    RefreshVolume();
}

void AudioSource::setPitch(float p) { pitch_ = p; }

void AudioSource::setMute(bool m) {
    mute = m;
    RefreshVolume();
}

void AudioSource::Awake() {}

void AudioSource::Start() {
    if (playOnAwake && clip.get()) Play();
}

void AudioSource::OnEnable() { Sources().Add(this); }

void AudioSource::OnDisable() {
    Sources().Remove(this);
    Stop();
}

void AudioSource::OnDestroy() { StopVoices(); }

void AudioSource::StopVoices() {
    auto& b = Audio::backend();
    // Voices of a replaced backend are forgotten without a Stop call, which would reach the wrong
    // backend.
    const bool same = generation_ == Audio::generation();
    if (same && voice_ >= 0) b.Stop(voice_);
    for (auto& o : oneShots_)
        if (same && o.voice >= 0) b.Stop(o.voice);
    voice_ = -1;
    oneShots_.clear();
}

void AudioSource::Play() {
    auto& b = Audio::backend();
    // Playing again restarts the clip from zero, while one-shots keep sounding.
    if (generation_ == Audio::generation() && voice_ >= 0) b.Stop(voice_);
    voice_ = -1;
    AudioClip* c = clip.get();
    if (!c) {
        Log::Warning("AudioSource on '" + name() + "': Play without a clip");
        playing_ = false;
        return;
    }
    generation_ = Audio::generation();
    const int h = c->handle();
    voice_ = h >= 0 ? b.Play(h, Effective(1), pitch_, loop) : -1;
    // Set even when no voice could be had, so isPlaying() and time() still run for a clip that
    // makes no sound.
    playing_ = true;
    paused_ = false;
    time_ = 0;
    if (S().listenerPaused && voice_ >= 0) {
        b.Pause(voice_);
        // Records that the pause was already applied, so Step resumes this voice once the
        // listener's pause ends.
        listenerPaused_ = true;
    }
}

void AudioSource::Stop() {
    StopVoices();
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    auto& b = Audio::backend();
    if (generation_ != Audio::generation()) return;
    if (voice_ >= 0) b.Pause(voice_);
    for (auto& o : oneShots_)
        if (o.voice >= 0) b.Pause(o.voice);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Under a listener pause the voices stay held; with paused_ now cleared, Step resumes them
    // when the listener does.
    if (generation_ != Audio::generation() || S().listenerPaused) return;
    auto& b = Audio::backend();
    if (voice_ >= 0) b.Resume(voice_);
    for (auto& o : oneShots_)
        if (o.voice >= 0) b.Resume(o.voice);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) {
        Log::Warning("AudioSource on '" + name() + "': PlayOneShot without a clip");
        return;
    }
    // Old voices are dropped before the new generation is recorded; otherwise they would pass for
    // voices of this backend.
    if (generation_ != Audio::generation()) {
        generation_ = Audio::generation();
        voice_ = -1;
        oneShots_.clear();
    }
    const int h = c->handle();
    const int voice = h >= 0 ? Audio::backend().Play(h, Effective(volumeScale), pitch_, false) : -1;
    if (voice < 0) return; // silent: nothing to follow
    const float p = pitch_ > 0 ? pitch_ : 1;
    // Length becomes real seconds: 3 seconds at pitch 1.5 leaves 2. A pitch of zero or less counts
    // as 1 here, and an unknown length is stored as 0.
    oneShots_.push_back({voice, c->length > 0 ? c->length / p : 0, volumeScale});
}

void AudioSource::Step(float dt) {
    auto& b = Audio::backend();
    if (generation_ != Audio::generation()) { // the backend changed under us
        voice_ = -1;
        oneShots_.clear();
        generation_ = Audio::generation();
    }
    // the listener's pause holds every voice
    if (S().listenerPaused != listenerPaused_) {
        listenerPaused_ = S().listenerPaused;
        const bool hold = listenerPaused_;
        // A source paused on its own is skipped, so the end of the listener's pause does not start
        // it again.
        if (voice_ >= 0 && !paused_) hold ? b.Pause(voice_) : b.Resume(voice_);
        for (auto& o : oneShots_)
            if (o.voice >= 0 && !paused_) hold ? b.Pause(o.voice) : b.Resume(o.voice);
    }
    if (paused_ || listenerPaused_ || dt <= 0) return;

    for (auto& o : oneShots_) {
        // One-shots of known length are counted down; for the others the backend is asked whether
        // they still play.
        if (o.left > 0) {
            o.left -= dt;
            if (o.left <= 0) {
                b.Stop(o.voice);
                o.voice = -1;
            }
        } else if (!b.IsPlaying(o.voice)) {
            o.voice = -1;
        }
    }
    std::erase_if(oneShots_, [](const OneShot& o) { return o.voice < 0; });

    if (!playing_) return;
    AudioClip* c = clip.get();
    const float length = c ? c->length : 0;
    time_ += dt * pitch_;
    if (loop) {
        // Subtracting keeps the overshoot: with a length of 2, a time of 2.2 becomes 0.2. The loop
        // covers a long frame that spans several rounds.
        if (length > 0)
            while (time_ >= length) time_ -= length;
        return;
    }
    // A known length is judged by the clock alone. With an unknown one, the clip ends when the
    // backend says so, or at this step if there is no voice.
    const bool ended = length > 0 ? time_ >= length : (voice_ < 0 || !b.IsPlaying(voice_));
    if (ended) {
        if (voice_ >= 0) b.Stop(voice_);
        voice_ = -1;
        playing_ = false;
        time_ = 0;
    }
}

// ---- music ----

bool BackgroundMusic::Play(const std::string& path, float volume, bool loop) {
    auto& s = S();
    auto file = Resources::Resolve(path);
    if (!file) {
        Log::Warning("BackgroundMusic '" + path + "': no sound file there");
        return false;
    }
    // State changes only after the file is found, so a wrong path leaves the current music
    // running.
    s.music = path;
    s.musicVolume = Clamp01(volume);
    s.musicPlaying = true;
    s.musicPaused = false;
    // A refusal by the backend is only logged: the result is still true and isPlaying() reports
    // the music as running.
    if (!Audio::backend().PlayMusic(*file, s.musicVolume * s.listenerVolume, loop))
        Log::Info("BackgroundMusic '" + path + "': not played (no sound device)");
    return true;
}

void BackgroundMusic::Stop() {
    // The path is kept, so current() still names the last music after a stop.
    S().musicPlaying = false;
    Audio::backend().StopMusic();
}

void BackgroundMusic::Pause() {
    if (!S().musicPlaying) return;
    S().musicPaused = true;
    Audio::backend().PauseMusic();
}

void BackgroundMusic::Resume() {
    if (!S().musicPaused) return;
    S().musicPaused = false;
    Audio::backend().ResumeMusic();
}

void BackgroundMusic::SetVolume(float volume) {
    // The music's own volume is stored without the listener's factor, so a later listener change
    // can rescale it: 0.5 under a listener at 0.5 is sent as 0.25.
    S().musicVolume = Clamp01(volume);
    PushMusicVolume();
}

float BackgroundMusic::volume() { return S().musicVolume; }
const std::string& BackgroundMusic::current() { return S().music; }
bool BackgroundMusic::isPlaying() { return S().musicPlaying && !S().musicPaused; }

} // namespace engine
