#pragma once

namespace engine {

// Opens the sound device through SDL2_mixer and makes it the audio backend. Without a device it
// logs that and leaves the silent backend in place: the game runs on without sound. False then.
bool InstallSdlAudio();
// Closes the device and puts the silent backend back.
void ShutdownSdlAudio();

} // namespace engine
