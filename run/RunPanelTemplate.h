#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Resources.h"
#include "ui/framework/PanelTemplates.h"

// Registers the template of a run panel whose content comes later: the panel's root (its look
// from the panel table) over a full-screen body. Included by the panels' own sources only.
namespace engine {
class AnimatorController;
}

// A panel's controller of one show: "Idle" rests, `state` plays its clip once with its events.
std::shared_ptr<const engine::AnimatorController> OneShowController(const std::string& name, const std::string& state,
                                                                    float seconds,
                                                                    std::vector<engine::AnimationEvent> events = {});

template <class P> void RegisterPlainRunPanel(UIPanelType type) {
    engine::Resources::RegisterTemplate(UIPanelTypePath(type), [type] {
        engine::UiNode body;
        P* panel = nullptr;
        return kit::PanelRoot(type, body, panel, 0, 0);
    });
}

// Runs answer on the next frame, on real time, unless the panel is gone by then: the opener has
// finished opening it (and a fight that ended has finished its arena) before the answer moves the
// run on.
void AnswerNextFrame(BaseUIForm* panel, std::function<void()> answer);

// Destroys every child of `parent` but the one named `keep` (a list's background), at once, so a
// list rebuilt in the same frame starts empty.
void DestroyChildrenBut(engine::GameObject* parent, std::string_view keep);
