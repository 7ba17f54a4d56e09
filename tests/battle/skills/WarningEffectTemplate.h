#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"

// A pooled effect `name` (prefab row `rowId`) whose animator has a "Warning" clip of `length`
// seconds. Listed until the pool next reloads its table.
inline void RegisterWarningEffect(const std::string& name, float length, int rowId) {
    auto controller = std::make_shared<engine::AnimatorController>();
    std::string error;
    const std::string text = R"({"name": "Warn", "clips": [{"name": "Warning", "length": )" + std::to_string(length) +
                             R"(}], "layers": [{"name": "Base", "default": "Warning", "states": [{"name": "Warning",
                             "clip": "Warning"}]}]})";
    ASSERT_TRUE(engine::AnimatorController::FromJson(*engine::Json::Parse(text), *controller, &error)) << error;
    engine::AnimatorController::Register("Anim/" + name, controller);
    auto row = std::make_shared<PrefabInfo>();
    row->name = name;
    row->path = "Effect/" + name;
    Vrel::StaticGroup<PrefabInfo>::Infos().Add(rowId, row);
    engine::Resources::RegisterTemplate("Effect/" + name, [name] {
        auto t = engine::GameObject::CreateTemplate(name);
        t->AddComponent<engine::ParticleSystem>()->duration = 0.1f;
        t->AddComponent<engine::Animator>()->controllerPath = "Anim/" + name;
        return t;
    });
}

// The animator of the live effect whose name holds `name`; null when none.
inline engine::Animator* WarningAnimator(const std::string& name) {
    for (auto* a : engine::GameObject::FindObjectsOfType<engine::Animator>())
        if (a->gameObject()->name().find(name) != std::string::npos) return a;
    return nullptr;
}
