#pragma once
// The one fixture of the life-cycle tests: a fresh engine, a fixed step of 0.02 s and an empty
// record of the calls the test components make.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace arpg::test {

// Calls recorded by test components, in order.
inline std::vector<std::string>& LifeLog() {
    static std::vector<std::string> log;
    return log;
}

class LifeCycleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        LifeLog().clear();
        engine::Time::setFixedDeltaTime(0.02f);
    }
};

} // namespace arpg::test
