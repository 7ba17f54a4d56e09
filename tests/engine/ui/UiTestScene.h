#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "tests/support/TestEnv.h"

// A 1000x1000 screen with a canvas of the same units (its centre at screen (500, 500)) and an
// event system; clicks go through engine Input as the window would send them.
struct UiTestScene : ::testing::Test {
    engine::UiNode canvas;
    std::vector<std::string> clicks;
    void SetUp() override {
        engine::Screen::SetSize(1000, 1000);
        canvas = engine::UiNode::Canvas("Canvas", {1000, 1000}, 0);
        engine::UiNode::EventSystemObject();
    }
    engine::UiNode AddButton(engine::UiNode parent, const std::string& name, engine::Vector2 size,
                             engine::Vector2 pos) {
        return parent.Child(name).Size(size.x, size.y).Pos(pos.x, pos.y).Image().Button([this, name] {
            clicks.push_back(name);
        });
    }
    static void Press(engine::Vector2 p, bool down, float dt = 1.0f / 30) {
        engine::Input::FeedPointer(p);
        engine::Input::FeedMouseButton(0, down);
        arpg::test::RunFrames(1, dt);
    }
    static void MoveTo(engine::Vector2 p, float dt = 1.0f / 30) {
        engine::Input::FeedPointer(p);
        arpg::test::RunFrames(1, dt);
    }
    static void Click(engine::Vector2 p) {
        Press(p, true);
        Press(p, false);
    }
};
