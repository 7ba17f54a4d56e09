/*
 * Helpers shared by run panels: one defers a callback through the panel's delay call, one empties
 * a list while sparing its background, and one builds a small animator controller in code.
 */
#include "run/RunPanelTemplate.h"

#include <vector>

#include "engine/anim/AnimatorController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/VrelExtend.h"

void AnswerNextFrame(BaseUIForm* panel, std::function<void()> answer) {
    Vrel::VrelExtend::DelayCall(panel, 0, std::move(answer), false);
}

void DestroyChildrenBut(engine::GameObject* parent, std::string_view keep) {
    engine::Transform* t = parent ? parent->transform() : nullptr;
    if (!t) return;
    // Children are gathered before any is destroyed, since immediate destruction shrinks the child
    // list and a loop by index would skip siblings. Several children named `keep` would all stay.
    std::vector<engine::GameObject*> doomed;
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (child->name() != keep) doomed.push_back(child);
    }
    for (engine::GameObject* child : doomed) engine::Object::DestroyImmediate(child);
}

std::shared_ptr<const engine::AnimatorController> OneShowController(const std::string& name, const std::string& state,
                                                                    float seconds,
                                                                    std::vector<engine::AnimationEvent> events) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    engine::AnimationClip clip{state, seconds, false, std::move(events)};
    c->clips = {clip};
    engine::AnimatorLayerSpec layer;
    layer.name = "Base Layer";
    engine::AnimatorStateSpec idle;
    idle.name = "Idle";
    engine::AnimatorStateSpec show;
    show.name = state;
    // The state finds its clip by name, so both carry `state`; Idle above names no clip and has
    // nothing to play.
    show.clip = state;
    layer.states = {idle, show};
    c->layers = {layer};
    return c;
}
