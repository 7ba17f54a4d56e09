#pragma once
#include <cstdint>

namespace Vrel {

// A monotonic stopwatch in 100-nanosecond ticks, created stopped. It runs on the engine's real
// time (advanced by every frame's unscaled delta), so it is deterministic under a fixed frame dt.
class VrelStopwatch {
public:
    static constexpr int64_t TicksPerSecond = 10000000;
    static constexpr int64_t TicksPerMillisecond = 10000;

    bool IsRunning() const { return running_; }
    // No effect while running.
    void Start();
    // No effect while stopped.
    void Stop();
    // Zero and start.
    void Restart();
    // Zero and stop.
    void Reset();

    int64_t ElapsedTicks() const;
    int64_t ElapsedMilliseconds() const { return ElapsedTicks() / TicksPerMillisecond; }
    int64_t ElapsedSeconds() const { return ElapsedTicks() / TicksPerSecond; }

    // The time source in ticks: the engine's real time since start-up.
    static int64_t NowTicks();

private:
    bool running_ = false;
    int64_t startedAt_ = 0;   // NowTicks() when last started
    int64_t accumulated_ = 0; // ticks of running time before the last start
};

} // namespace Vrel
