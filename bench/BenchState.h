#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace bench {

// What a benchmark may change in the process that an engine reset does not take back: both folders,
// the clock and the shared random streams. A benchmark that changes any of them holds one of these
// for the whole row; when it goes, the engine is reset (scenes and every layer's kept state, with
// the benchmark's folders still in place, so the store finishes its writes there) and the rest is
// given back, so the rows after it run as they would alone.
class StateGuard {
public:
    StateGuard() { Take(); }
    ~StateGuard() { Restore(); }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

    // Whether the folders or the clock differ from what was taken (the streams move with every draw).
    bool Changed() const {
        return engine::Application::dataPath() != dataPath_ ||
               engine::Application::persistentDataPath() != persistentPath_ ||
               engine::Clock::IsFixed() != clockFixed_ || (clockFixed_ && engine::Clock::NowMs() != clockMs_);
    }
    // What differs, for a note; empty when nothing does.
    std::string What() const {
        std::string what;
        auto add = [&](const char* part) { what += what.empty() ? part : std::string(", ") + part; };
        if (engine::Application::dataPath() != dataPath_) add("the data folder");
        if (engine::Application::persistentDataPath() != persistentPath_) add("the save folder");
        if (engine::Clock::IsFixed() != clockFixed_ || (clockFixed_ && engine::Clock::NowMs() != clockMs_))
            add("the clock");
        return what;
    }
    void Restore() {
        engine::Engine::Reset();
        engine::Application::SetDataPath(dataPath_);
        engine::Application::SetPersistentDataPath(persistentPath_);
        if (clockFixed_)
            engine::Clock::Set(clockMs_);
        else
            engine::Clock::UseSystem();
        engine::Random::Gameplay() = gameplay_;
        engine::Random::Cosmetic() = cosmetic_;
    }

private:
    void Take() {
        dataPath_ = engine::Application::dataPath();
        persistentPath_ = engine::Application::persistentDataPath();
        clockFixed_ = engine::Clock::IsFixed();
        clockMs_ = engine::Clock::NowMs();
        gameplay_ = engine::Random::Gameplay();
        cosmetic_ = engine::Random::Cosmetic();
    }

    std::string dataPath_;
    std::string persistentPath_;
    bool clockFixed_ = false;
    int64_t clockMs_ = 0;
    engine::Random gameplay_;
    engine::Random cosmetic_;
};

} // namespace bench
