#pragma once
// Fits the portrait layout to the screen: wide (tablet-like) screens keep a 720 x 1280 layout with
// black bars at its sides; tall screens with a notch move the top bars down.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
} // namespace engine

// On the UI canvas; adapts it when it starts, then refreshes the MyScreen metrics.
class ScreenAdaptive : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScreenAdaptive";
    // Below this height / width a screen counts as wide.
    static constexpr float kWideRatio = 1.775f;
    static constexpr float kLayoutWidth = 720;
    static constexpr float kLayoutHeight = 1280;

    std::vector<engine::Ref<engine::RectTransform>> adaptiveList;
    void Fields(engine::FieldVisitor& v) override;

    void Start() override;
};

// Moves its rect's top edge by offsetY on screens taller than 2.03 x their width.
class BangScreenAdjust : public engine::Component {
public:
    static constexpr const char* kTypeName = "BangScreenAdjust";
    static constexpr float kTallRatio = 2.03f;
    float offsetY = -40;
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
};
