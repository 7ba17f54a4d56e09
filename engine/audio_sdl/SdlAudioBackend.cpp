/*
 * Plays clips and one music stream through SDL2_mixer. InstallSdlAudio opens the device before it
 * hands the backend to Audio, so the methods can count on an open mixer; the backend's destructor
 * closes it. Play returns an id that packs a channel with a serial, and the other voice methods go
 * through Channel, which unpacks it or gives -1 once the channel has been reused.
 */
#include "engine/audio_sdl/SdlAudioBackend.h"

#include <map>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// Clamps to 0..1 before scaling to the mixer's 0..128: 0.5 gives 64, 1.7 gives 128.
int ToMix(float v) { return static_cast<int>((v < 0 ? 0 : v > 1 ? 1 : v) * MIX_MAX_VOLUME); }

// Voices are mixer channels; a voice id carries a serial so a reused channel is not mistaken for
// an old voice. SDL2_mixer has no pitch: it is ignored.
class SdlAudioBackend : public AudioBackend {
public:
    ~SdlAudioBackend() override {
        // Playback halts first and the device closes last, since the mixer may read a chunk or the
        // music until it is halted.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int LoadClip(const std::string& file, float& length) override {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) {
            Log::Warning("sound '" + file + "' could not be read: " + Mix_GetError());
            length = 0;
            return -1;
        }
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        // Chunks are converted to the device's format on loading, so its spec gives the length:
        // 16-bit stereo takes 4 bytes per frame, and 176400 bytes at 44100 Hz last 1 second.
        const int bytesPerSample = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        length = freq > 0 && bytesPerSample > 0 ? static_cast<float>(chunk->alen) / bytesPerSample / freq : 0.0f;
        chunks_[next_] = chunk;
        return next_++;
    }
    void FreeClip(int clip) override {
        auto it = chunks_.find(clip);
        if (it == chunks_.end()) return;
        for (int c = 0; c < kChannels; ++c)
            if (Mix_GetChunk(c) == it->second) Mix_HaltChannel(c);
        Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }
    int Play(int clip, float volume, float, bool loop) override {
        auto it = chunks_.find(clip);
        if (it == chunks_.end()) return -1;
        const int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
        if (channel < 0) return -1; // every channel busy
        // A channel keeps the volume of its last sound, so each play sets it anew.
        Mix_Volume(channel, ToMix(volume));
        serial_[channel] = ++counter_;
        // Channel 5 with serial 3 gives 5 + 32 * 3 = 101; Channel undoes it with 101 % 32 = 5 and
        // 101 / 32 = 3.
        return channel + kChannels * serial_[channel];
    }
    void Stop(int voice) override {
        if (int c = Channel(voice); c >= 0) Mix_HaltChannel(c);
    }
    void Pause(int voice) override {
        if (int c = Channel(voice); c >= 0) Mix_Pause(c);
    }
    void Resume(int voice) override {
        if (int c = Channel(voice); c >= 0) Mix_Resume(c);
    }
    void SetVolume(int voice, float volume) override {
        if (int c = Channel(voice); c >= 0) Mix_Volume(c, ToMix(volume));
    }
    bool IsPlaying(int voice) override {
        const int c = Channel(voice);
        return c >= 0 && Mix_Playing(c);
    }
    bool PlayMusic(const std::string& file, float volume, bool loop) override {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(file.c_str());
        // The old music is already freed, so a failed load must leave music_ null or it would be
        // freed twice.
        if (!music_) {
            Log::Warning("music '" + file + "' could not be read: " + Mix_GetError());
            return false;
        }
        Mix_VolumeMusic(ToMix(volume));
        // Music takes a number of plays, a channel a number of extra repeats: once is 1 here but 0
        // in Play.
        return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
    }
    void StopMusic() override { Mix_HaltMusic(); }
    void PauseMusic() override { Mix_PauseMusic(); }
    void ResumeMusic() override { Mix_ResumeMusic(); }
    void SetMusicVolume(float volume) override { Mix_VolumeMusic(ToMix(volume)); }

private:
    std::map<int, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    int next_ = 1;
    int serial_[kChannels] = {};
    int counter_ = 0;
    int Channel(int voice) const {
        if (voice < 0) return -1;
        const int c = voice % kChannels;
        return serial_[c] == voice / kChannels ? c : -1;
    }
};

} // namespace

bool InstallSdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("no sound device (") + SDL_GetError() + "); running silently");
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info(std::string("no sound device (") + Mix_GetError() + "); running silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // serial_ has kChannels entries, so the mixer must not hand out a higher channel.
    Mix_AllocateChannels(kChannels);
    Audio::SetBackend(std::make_unique<SdlAudioBackend>());
    return true;
}

void ShutdownSdlAudio() { Audio::SetBackend(nullptr); }

} // namespace engine
