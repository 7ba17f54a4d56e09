#include "run/RunPanelTemplate.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/VrelExtend.h"

void AnswerNextFrame(BaseUIForm* panel, std::function<void()> answer) {
    Vrel::VrelExtend::DelayCall(panel, 0, std::move(answer), false);
}

void DestroyChildrenBut(engine::GameObject* parent, std::string_view keep) {
    engine::Transform* t = parent ? parent->transform() : nullptr;
    if (!t) return;
    std::vector<engine::GameObject*> doomed;
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (child->name() != keep) doomed.push_back(child);
    }
    for (engine::GameObject* child : doomed) engine::Object::DestroyImmediate(child);
}
