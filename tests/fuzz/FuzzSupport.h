#pragma once
// What every fuzz target shares: one set-up per process (a temporary persistent data folder, a
// fixed clock, seeded random streams, a quiet log, the frame scheduler) and a way to run the frames that hand worker
// results back to the main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace arpg::fuzz {

// Runs once per process; later calls do nothing. The folder is removed when the process exits.
// With ARPG_FUZZ_WRITE_SEEDS=<dir> set, writeSeeds(dir) then writes the target's seed inputs.
void SetUpOnce(const std::function<void(const std::string& dir)>& writeSeeds = {});
// The temporary persistent data folder, and the folder it lies in (nothing else is in that one).
const std::string& DataFolder();
const std::string& RootFolder();
// Puts the clock back to the fixed start, so that no input sees time left by an earlier one.
void ResetClock();
// Deletes everything in the data folder, keeping the folder itself.
void ClearDataFolder();
// Runs one engine frame of a fixed length.
void RunFrame();

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

} // namespace arpg::fuzz
