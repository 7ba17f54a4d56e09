/*
 * Makes no sound: clips, voices and music are kept as plain data, and the calls that change them
 * are written down as text in the order they came. LoadClip ties a new id to a file name, Play
 * copies that name into a new voice, and Stop, Pause, Resume and SetVolume find the voice by its
 * id. Ids count up from 1 and are not reused.
 */
#include "engine/audio/AudioBackend.h"

#include <cstdio>

namespace engine {
namespace {
std::string Num(float v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 1.0f is written as 1, 0.5f as 0.5.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
} // namespace

int RecordingAudioBackend::Audible() const {
    int n = 0;
    for (auto& [id, v] : voices) n += !v.stopped && !v.paused;
    return n;
}

int RecordingAudioBackend::LoadClip(const std::string& file, float& length) {
    auto it = lengths_.find(file);
    // The length is looked up at load time, so SetClipLength must come before LoadClip; a file
    // without one gets 0.
    length = it == lengths_.end() ? 0.0f : it->second;
    clips_[nextClip_] = file;
    calls.push_back("LoadClip " + file);
    return nextClip_++;
}

void RecordingAudioBackend::FreeClip(int clip) {
    clips_.erase(clip);
    calls.push_back("FreeClip " + std::to_string(clip));
}

int RecordingAudioBackend::Play(int clip, float volume, float pitch, bool loop) {
    auto it = clips_.find(clip);
    // An unknown or freed clip gives -1 and leaves no line in calls.
    if (it == clips_.end()) return -1;
    Voice v{clip, it->second, volume, pitch, loop};
    voices[nextVoice_] = v;
    calls.push_back("Play " + it->second + " v=" + Num(volume) + " loop=" + (loop ? "1" : "0"));
    return nextVoice_++;
}

void RecordingAudioBackend::Stop(int voice) {
    // An unknown voice changes nothing, yet the call is still recorded.
    if (auto it = voices.find(voice); it != voices.end()) it->second.stopped = true;
    calls.push_back("Stop " + std::to_string(voice));
}

void RecordingAudioBackend::Pause(int voice) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.paused = true;
    calls.push_back("Pause " + std::to_string(voice));
}

void RecordingAudioBackend::Resume(int voice) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.paused = false;
    calls.push_back("Resume " + std::to_string(voice));
}

void RecordingAudioBackend::SetVolume(int voice, float volume) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.volume = volume;
    calls.push_back("SetVolume " + std::to_string(voice) + " " + Num(volume));
}

bool RecordingAudioBackend::IsPlaying(int voice) {
    auto it = voices.find(voice);
    // A paused voice still counts as playing here, unlike in Audible.
    return it != voices.end() && !it->second.stopped;
}

bool RecordingAudioBackend::PlayMusic(const std::string& file, float volume, bool loop) {
    musicFile = file;
    musicVolume = volume;
    musicPlaying = true;
    musicPaused = false;
    calls.push_back("PlayMusic " + file + " v=" + Num(volume) + " loop=" + (loop ? "1" : "0"));
    return true;
}

void RecordingAudioBackend::StopMusic() {
    musicPlaying = false;
    calls.push_back("StopMusic");
}
void RecordingAudioBackend::PauseMusic() {
    musicPaused = true;
    calls.push_back("PauseMusic");
}
void RecordingAudioBackend::ResumeMusic() {
    musicPaused = false;
    calls.push_back("ResumeMusic");
}
void RecordingAudioBackend::SetMusicVolume(float volume) {
    musicVolume = volume;
    calls.push_back("SetMusicVolume " + Num(volume));
}

} // namespace engine
